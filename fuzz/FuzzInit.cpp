// libFuzzer's start-up hook: a Qt application object for readers that load
// image plugins or ask for the application's folders.
#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}
