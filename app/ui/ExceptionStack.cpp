#include "ExceptionStack.h"

#include "base/core/CrashReport.h"

#include <QString>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <exception>
#include <stdexcept>
#include <typeinfo>

namespace qm::detail {
extern thread_local void* t_frames[];
extern thread_local int t_frameCount;
} // namespace qm::detail

namespace {

QString demangleFrame(const char* line)
{
    // "binary(mangled+0x12) [0x…]" -> "binary(demangled+0x12) [0x…]"
    QString s = QString::fromLocal8Bit(line);
    const qsizetype open = s.indexOf(QLatin1Char('('));
    const qsizetype plus = s.indexOf(QLatin1Char('+'), open);
    if (open < 0 || plus < 0)
        return s;
    const QByteArray mangled = s.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    if (status == 0 && name) {
        s = s.left(open + 1) + QString::fromLocal8Bit(name) + s.mid(plus);
        free(name);
    }
    return s;
}

} // namespace

namespace qm {

QStringList lastThrowStack()
{
    QStringList lines;
    using detail::t_frameCount;
    using detail::t_frames;
    if (t_frameCount <= 1)
        return lines;
    char** symbols = backtrace_symbols(t_frames, t_frameCount);
    if (!symbols)
        return lines;
    for (int i = 1; i < t_frameCount; ++i)   // frame 0 is the hook itself
        lines << demangleFrame(symbols[i]);
    free(symbols);
    return lines;
}

ErrorInfo describeCurrentException()
{
    ErrorInfo e;
    e.stack = lastThrowStack();
    try {
        throw;
    } catch (const std::exception& ex) {
        const char* type = typeid(ex).name();
        int status = 0;
        char* readable = abi::__cxa_demangle(type, nullptr, nullptr, &status);
        const QString typeName = status == 0 && readable ? QString::fromLatin1(readable) : QString::fromLatin1(type);
        free(readable);
        e.message = typeName + QStringLiteral(": ") + QString::fromUtf8(ex.what());
    } catch (...) {
        e.message = QStringLiteral("unknown exception");
    }
    return e;
}

} // namespace qm
