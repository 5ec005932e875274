#include "ELadFdmSw2Class.h"

#include "RigProtocol.h"
#include "base/core/TextUtil.h"

using namespace qm::rig;

ELadFdmSw2Class::ELadFdmSw2Class(QObject* parent) : QTcpSocket(parent)
{
    connect(this, &QTcpSocket::readyRead, this, &ELadFdmSw2Class::Event_DataAvailable);
    connect(this, &QAbstractSocket::errorOccurred, this, &ELadFdmSw2Class::Event_Error);
}

// The base destructor still emits the socket's signals; end the connection
// while this object is whole.
ELadFdmSw2Class::~ELadFdmSw2Class()
{
    disconnect(this, nullptr, this, nullptr);
    abort();
}

void ELadFdmSw2Class::init()
{
    if (!theTimer) {
        theTimer = new QTimer(this);
        connect(theTimer, &QTimer::timeout, this, &ELadFdmSw2Class::TimerRun);
    }
    if (!sendTimer) {
        sendTimer = new QTimer(this);
        connect(sendTimer, &QTimer::timeout, this, &ELadFdmSw2Class::SendTimerRun);
    }
    theTimer->start(pollMs_);
    sendTimer->start(drainMs_);
}

void ELadFdmSw2Class::closeLink()
{
    if (theTimer) theTimer->stop();
    if (sendTimer) sendTimer->stop();
    qm::rig::takeWhatHasArrived(*this, [this] { Event_DataAvailable(); });
    abort();
    sendBuf.clear();
    recBuf.clear();
    dropping_ = false;
    loFreq = minFreq = maxFreq = minSpectrum = maxSpectrum = currentFreq = 0;
}

void ELadFdmSw2Class::setIntervalsForTest(int pollMs, int drainMs)
{
    pollMs_ = pollMs;
    drainMs_ = drainMs;
    if (theTimer && theTimer->isActive()) theTimer->start(pollMs_);
    if (sendTimer && sendTimer->isActive()) sendTimer->start(drainMs_);
}

int ELadFdmSw2Class::modeCode(int64_t mode)
{
    static const int codes[10] = {5, 9, 6, 4, 4, 1, 2, 8, 4, 3};
    return (mode >= 0 && mode <= 9) ? codes[mode] : 0;
}

void ELadFdmSw2Class::SendFreq(double kHz)
{
    const int64_t hz = truncatedHz(kHz);
    if (hz == currentFreq) return;
    if (hz < minFreq || hz > maxFreq) SetLocalOscillatorFreq(hz);
    SendString(QStringLiteral("FX00") + hz11(hz));
    currentFreq = hz;
}

void ELadFdmSw2Class::SetLocalOscillatorFreq(int64_t hz)
{
    SendString(QStringLiteral("CF00") + hz11(hz));
    currentFreq = hz;
    loFreq = hz;
    minFreq = hz + minSpectrum;
    maxFreq = hz + maxSpectrum;
}

void ELadFdmSw2Class::SendMode(int64_t mode)
{
    SendString(QStringLiteral("MD00%1").arg(modeCode(mode)));
}

void ELadFdmSw2Class::SendString(const QString& command) { sendBuf.append(command + QLatin1Char(';')); }

void ELadFdmSw2Class::TimerRun()
{
    SendString(QStringLiteral("GS03"));
    SendString(QStringLiteral("FX00"));
}

void ELadFdmSw2Class::SendTimerRun()
{
    if (sendBuf.isEmpty()) return;
    const QString command = sendBuf.takeFirst();
    // A command that finds no connection is lost, as on a dead line.
    if (state() == QAbstractSocket::ConnectedState) write(command.toLatin1());
}

void ELadFdmSw2Class::ReadDataStateMachine(const QByteArray& text)
{
    for (char c : text) {
        if (c == ';') {
            if (!dropping_) StateMachineParse();
            recBuf.clear();
            dropping_ = false;
        } else if (!dropping_) {
            recBuf.append(c);
            if (recBuf.size() > kMaxReply) {
                recBuf.clear();
                dropping_ = true;
            }
        }
    }
}

namespace {
// Characters from position first to last (counted from 1) as a number;
// 0 when the reply is shorter.
int64_t field(const QByteArray& reply, int first, int last)
{
    return qm::leadingInteger(QString::fromLatin1(reply.mid(first - 1, last - first + 1)));
}
} // namespace

void ELadFdmSw2Class::StateMachineParse()
{
    if (recBuf.startsWith("GS03")) {
        loFreq = field(recBuf, 71, 81);
        minSpectrum = field(recBuf, 82, 92);
        maxSpectrum = field(recBuf, 93, 103);
        minFreq = loFreq + minSpectrum + 3000;
        maxFreq = loFreq + maxSpectrum - 3000;
    }
    if (recBuf.startsWith("FX")) {
        const int64_t hz = field(recBuf, 5, 15);
        if (hz != currentFreq) PassToWindowsAsSdrDxString(freqReport(hz));
        currentFreq = hz;
    }
}

void ELadFdmSw2Class::PassToWindowsAsSdrDxString(const QString& message) { emit sdrDxMessage(message); }

void ELadFdmSw2Class::Event_DataAvailable() { ReadDataStateMachine(readAll()); }

void ELadFdmSw2Class::Event_Error(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::SocketTimeoutError) return;  // closeLink's look for data found none
    WriteDebugMessage(QStringLiteral("Elad socket error %1").arg(static_cast<int>(error)));
}
