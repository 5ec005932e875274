// The stall probe: each benchmark runs one window action offscreen with
// generated data and reports how long the GUI thread's event loop did not
// turn (stall_ms) and how long the action took to finish (done_ms).
#include "StallProbe.h"

#include "app/ui/App.h"
#include "base/core/Paths.h"
#include "base/net/Transfer.h"

#include <QDir>
#include <QTemporaryDir>

void qmRegisterAllWindows();

namespace qm::test {

namespace {
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}
} // namespace

QString stallRoot(const QString& name)
{
    const QString root = scratch().filePath(name);
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    qm::Paths::setTestRoot(root);
    return root;
}

void reportStall(benchmark::State& state, const StallResult& r)
{
    // The worst run counts.
    auto& stall = state.counters["stall_ms"];
    stall = std::max(double(stall), r.longestMs);
    auto& done = state.counters["done_ms"];
    done = std::max(double(done), r.totalMs);
    if (!r.finished)
        state.SkipWithError("the action did not finish");
}

} // namespace qm::test

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    qm::test::stallRoot("start");
    App app(argc, argv);
    qmRegisterAllWindows();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qm::net::abortAllTransfersAtExit(3000);
    return 0;
}
