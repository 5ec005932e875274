// A program that returns from main while a download it has let go of is
// still on its worker, checking the file: the exit's clean-up runs first,
// then the exit waits for the worker, whose run must still end cleanly.
// Usage: download_exit URL PATH; ends with 0, or 3 when the check never ran.
#include "base/core/BackgroundLoad.h"
#include "base/net/FileDownload.h"
#include "tests/support/HoldGate.h"

namespace {

// Made before the download starts, these go after all that the download
// made on first use: the check is held until the exit's clean-up reaches them.
qm::test::HoldGate& inCheck()
{
    static qm::test::HoldGate gate;
    return gate;
}

struct LetGoAtExit {
    ~LetGoAtExit()
    {
        inCheck().release();
        qm::waitForBackgroundWork(qm::test::kWaitMs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    inCheck();
    static LetGoAtExit letGo;
    qm::net::FileDownload dl;
    dl.start(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), [](const QString&, QString*) {
        inCheck().hold();
        return true;
    });
    return inCheck().waitHeld() ? 0 : 3;
}
