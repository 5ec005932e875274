#include "ReceiverPeers.h"

#include <QRegularExpression>

namespace rigtest {

namespace {
QByteArray signed11(int64_t v)
{
    const QByteArray digits = QByteArray::number(static_cast<qlonglong>(v < 0 ? -v : v));
    return v < 0 ? "-" + digits.rightJustified(10, '0') : digits.rightJustified(11, '0');
}
} // namespace

void EladPeer::consume(QByteArray& pending)
{
    qsizetype semi;
    while ((semi = pending.indexOf(';')) >= 0) {
        const QString command = QString::fromLatin1(pending.left(semi));
        pending.remove(0, semi + 1);
        commands.append(command);
        handle(command);
    }
}

QByteArray EladPeer::gs03Reply() const
{
    // Positions 71 to 103 (from 1) carry the local oscillator and the two
    // spectrum edges; the rest is filler here.
    QByteArray r = "GS03";
    r += QByteArray(70 - r.size(), 'x');
    r += QByteArray::number(static_cast<qlonglong>(lo)).rightJustified(11, '0');
    r += signed11(minOffset);
    r += signed11(maxOffset);
    return r + ";";
}

QByteArray EladPeer::fxReply() const
{
    return "FX00" + QByteArray::number(static_cast<qlonglong>(freq)).rightJustified(11, '0') + ";";
}

QStringList EladPeer::commandsStartingWith(const QString& prefix) const
{
    QStringList out;
    for (const QString& c : commands)
        if (c.startsWith(prefix)) out.append(c);
    return out;
}

void EladPeer::handle(const QString& command)
{
    if (command == QLatin1String("GS03")) reply(gs03Reply());
    else if (command == QLatin1String("FX00")) reply(fxReply());
    else if (command.startsWith(QLatin1String("FX00"))) freq = command.mid(4).toLongLong();
    else if (command.startsWith(QLatin1String("CF00"))) lo = command.mid(4).toLongLong();
    else if (command.startsWith(QLatin1String("MD00"))) mode = command.mid(4).toInt();
}

void SdrSharpPeer::consume(QByteArray& pending)
{
    // Commands come one after another with nothing between them.
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        if (pending[i] == '{' && depth++ == 0) start = i;
        else if (pending[i] == '}' && --depth == 0) {
            const QByteArray object = pending.mid(start, i + 1 - start);
            commands.append(QString::fromLatin1(object));
            handle(object);
            pending.remove(0, i + 1);
            i = -1;
        }
    }
}

QByteArray SdrSharpPeer::frequencyReply() const
{
    return "{\"Result\":\"OK\",\"Method\":\"Frequency\",\"Value\":" + frequencyValue.toLatin1() + "}";
}

int SdrSharpPeer::countStartingWith(const QString& prefix) const
{
    int n = 0;
    for (const QString& c : commands)
        if (c.startsWith(prefix)) ++n;
    return n;
}

void SdrSharpPeer::handle(const QByteArray& object)
{
    // The frequency value comes with leading zeros, which strict JSON
    // readers refuse; the plug-in reads the fields leniently, and so do we.
    const QString text = QString::fromLatin1(object);
    auto field = [&text](const char* name) {
        const QRegularExpression re(QStringLiteral("\"%1\":\\s*\"?([^\",}]*)").arg(QLatin1String(name)));
        const QRegularExpressionMatch m = re.match(text);
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    };
    const QString command = field("Command");
    const QString method = field("Method");
    if (command == QLatin1String("Get") && method == QLatin1String("Frequency")) {
        reply(frequencyReply());
    } else if (command == QLatin1String("Set") && method == QLatin1String("Frequency")) {
        frequencyValue = QString::number(field("Value").toLongLong());
        reply("{\"Result\":\"OK\"}");
    } else if (command == QLatin1String("Set") && method == QLatin1String("DetectorType")) {
        detector = field("Value");
        reply("{\"Result\":\"OK\"}");
    }
}


} // namespace rigtest
