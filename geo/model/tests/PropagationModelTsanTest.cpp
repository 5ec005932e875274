// The model built with ThreadSanitizer: map workers start at once, so the
// first calls load the ionosphere data together and each keeps its own caches.
#include "geo/model/PropagationModel.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using qm::prop::PathRequest;
using qm::prop::predict;

TEST(PropagationModelTsan, WorkersStartingTogetherShareOnlyTheLoadedData)
{
    std::vector<PathRequest> requests;
    for (int h = 0; h < 24; h += 5)
        for (int f = 3; f <= 28; f += 5) {
            PathRequest r;
            r.month = 3;
            r.day = 15;
            r.hourUtc = h;
            r.solarFlux = 120;
            r.freqMHz = f;
            r.latA = 40;
            r.lonA = -75;
            r.latB = -10 + h * 3;
            r.lonB = -120 + f * 8;
            requests.push_back(r);
        }
    constexpr int kThreads = 4;
    std::vector<std::vector<double>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (const PathRequest& r : requests)
                results[size_t(t)].push_back(predict(r).signalDb);
        });
    for (std::thread& th : threads)
        th.join();
    std::vector<double> serial;
    for (const PathRequest& r : requests)
        serial.push_back(predict(r).signalDb);
    for (const auto& res : results)
        EXPECT_EQ(res, serial);
}
