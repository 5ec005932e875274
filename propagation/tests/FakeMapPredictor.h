#pragma once
// A stand-in for the prediction entry: records every block it is given,
// answers a set value (or one by place) with a set hop count, and can be slow.
// Safe to call from the map's worker thread.
#include "geo/model/PropagationBlock.h"
#include "propagation/core/MufMap.h"

#include <QtEndian>
#include <atomic>
#include <cstring>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace qm::test {

class FakeMapPredictor {
public:
    struct Call {
        double month, day, hour, flux, freq, latA, lonA, latB, lonB, dBtx;
        std::thread::id thread;
    };

    double value = 0;
    int64_t hops = 1;
    // When set, the answer for the receiving place (lat, lon).
    std::function<double(double lat, double lon)> byPlace;
    // Time each prediction takes.
    std::chrono::microseconds delay{0};
    // Thrown by every prediction when set (a missing prediction entry).
    bool fail = false;

    qm::prop::mufmap::MapPredictor predictor()
    {
        auto s = state_;
        return [this, s](const QByteArray& block, int64_t& h) {
            const qm::prop::PathRequest r = qm::prop::requestFromBlock(block);
            Call c{get(block, qm::prop::PropagationBlock::Month), get(block, qm::prop::PropagationBlock::Day),
                   get(block, qm::prop::PropagationBlock::Hour),  get(block, qm::prop::PropagationBlock::Flux),
                   r.freqMHz, r.latA, r.lonA, r.latB, r.lonB, r.txDbw, std::this_thread::get_id()};
            {
                std::lock_guard<std::mutex> lock(s->m);
                s->calls.push_back(c);
            }
            if (fail)
                throw std::runtime_error("prediction entry not found");
            if (delay.count() > 0)
                std::this_thread::sleep_for(delay);
            h = hops;
            return byPlace ? byPlace(r.latB, r.lonB) : value;
        };
    }

    std::vector<Call> calls() const
    {
        std::lock_guard<std::mutex> lock(state_->m);
        return state_->calls;
    }
    size_t callCount() const
    {
        std::lock_guard<std::mutex> lock(state_->m);
        return state_->calls.size();
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(state_->m);
        state_->calls.clear();
    }

private:
    static double get(const QByteArray& block, qm::prop::PropagationBlock::Offset o)
    {
        const quint64 bits = qFromLittleEndian<quint64>(block.constData() + o);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    struct State {
        mutable std::mutex m;
        std::vector<Call> calls;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace qm::test
