// libFuzzer's start-up hook: the target's -max_len, and a Qt application
// object for readers that load image plugins or ask for the application's
// folders.
#include <QCoreApplication>

#include <vector>

#define QM_TEXT2(x) #x
#define QM_TEXT(x) QM_TEXT2(x)

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // libFuzzer reads its flags after this hook; put first, the target's
    // size gives way to a -max_len on the command line.
    static char maxLen[] = "-max_len=" QM_TEXT(QM_FUZZ_MAX_LEN);
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, maxLen);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    static QCoreApplication app(*argc, *argv);
    return 0;
}
