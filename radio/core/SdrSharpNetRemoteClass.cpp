/*
 * Keeps an SDR# receiver and the application's windows on the same frequency by exchanging JSON
 * over TCP. Commands and the regular frequency query share one queue, which a second timer empties
 * one entry at a time. Received bytes are cut into whole objects, and a frequency found in one is
 * reported only when it differs from currentFreq, which sending also updates. init() must run
 * before anything leaves the queue, and closeLink() resets all of this state.
 */
#include "SdrSharpNetRemoteClass.h"

#include "RigProtocol.h"
#include "base/core/TextUtil.h"

using namespace qm::rig;

namespace {
// Matched byte for byte, so a reply with other spacing or key order is passed over. The number is
// read from right behind the final colon.
const QByteArray kMarker = QByteArrayLiteral("\"Result\":\"OK\",\"Method\":\"Frequency\",\"Value\":");
}

SdrSharpNetRemoteClass::SdrSharpNetRemoteClass(QObject* parent) : QTcpSocket(parent)
{
    connect(this, &QTcpSocket::readyRead, this, &SdrSharpNetRemoteClass::Event_DataAvailable);
    connect(this, &QAbstractSocket::errorOccurred, this, &SdrSharpNetRemoteClass::Event_Error);
}

// The base destructor still emits the socket's signals; end the connection
// while this object is whole.
SdrSharpNetRemoteClass::~SdrSharpNetRemoteClass()
{
    disconnect(this, nullptr, this, nullptr);
    abort();
}

void SdrSharpNetRemoteClass::init()
{
    // Timers are created and connected only once, so calling init() again restarts them without
    // making a slot run twice per tick.
    if (!theTimer) {
        theTimer = new QTimer(this);
        connect(theTimer, &QTimer::timeout, this, &SdrSharpNetRemoteClass::TimerRun);
    }
    if (!sendTimer) {
        sendTimer = new QTimer(this);
        connect(sendTimer, &QTimer::timeout, this, &SdrSharpNetRemoteClass::SendTimerRun);
    }
    theTimer->start(pollMs_);
    sendTimer->start(drainMs_);
}

void SdrSharpNetRemoteClass::closeLink()
{
    if (theTimer) theTimer->stop();
    if (sendTimer) sendTimer->stop();
    // This read still needs the parsing state and currentFreq, so both are reset only afterwards.
    // Commands still in sendBuf were never written and are discarded.
    qm::rig::takeWhatHasArrived(*this, [this] { Event_DataAvailable(); });
    abort();
    sendBuf.clear();
    currentFreq = 0;
    recBuf.clear();
    depth_ = 0;
    inString_ = escaped_ = dropping_ = false;
    scanned_ = 0;
}

void SdrSharpNetRemoteClass::setIntervalsForTest(int pollMs, int drainMs)
{
    pollMs_ = pollMs;
    drainMs_ = drainMs;
    // A running timer restarts with the new interval; a stopped one stays stopped until init()
    // uses the stored value.
    if (theTimer && theTimer->isActive()) theTimer->start(pollMs_);
    if (sendTimer && sendTimer->isActive()) sendTimer->start(drainMs_);
}

QString SdrSharpNetRemoteClass::detectorName(int64_t mode)
{
    static const char* const names[10] = {"AM", "AM", "NFM", "USB", "LSB", "CW", "CW", "WFM", "LSB", "USB"};
    return (mode >= 0 && mode <= 9) ? QString::fromLatin1(names[mode]) : QString();
}

void SdrSharpNetRemoteClass::SendFreq(double kHz)
{
    const int64_t hz = truncatedHz(kHz);
    // Recorded when the command is queued, so a reply that confirms this frequency is not reported
    // to the windows as a change.
    currentFreq = hz;
    SendString(QStringLiteral("{\"Command\": \"Set\", \"Method\": \"Frequency\", \"Value\": ") + hz11(hz) + QLatin1Char('}'));
}

void SdrSharpNetRemoteClass::SendMode(int64_t mode)
{
    const QString name = detectorName(mode);
    if (name.isEmpty()) return;
    SendString(QStringLiteral("{\"Command\": \"Set\", \"Method\": \"DetectorType\", \"Value\":\"%1\"}").arg(name));
}

void SdrSharpNetRemoteClass::SendString(const QString& command) { sendBuf.append(command); }

void SdrSharpNetRemoteClass::TimerRun()
{
    // The query joins the end of the queue, so commands queued earlier go out before it.
    SendString(QStringLiteral("{\"Command\": \"Get\", \"Method\": \"Frequency\"}"));
}

void SdrSharpNetRemoteClass::SendTimerRun()
{
    if (sendBuf.isEmpty()) return;
    // The entry is taken off even when the link is down, and is then lost. This keeps the queue
    // from growing: at the default intervals ten entries can leave for each query added.
    const QString command = sendBuf.takeFirst();
    if (state() == QAbstractSocket::ConnectedState) write(command.toLatin1());
}

void SdrSharpNetRemoteClass::ReadData(const QByteArray& text)
{
    // The replies are JSON objects one after another; a reply may arrive in
    // pieces and several may arrive together, so the stream is cut at the
    // brace that closes each top-level object.
    recBuf.append(text);
    qsizetype start = 0;
    // Bytes before scanned_ were examined by an earlier call, and depth_ and the string flags
    // carry their result. After "{"a":1}{"b" the first object is parsed, "{"b" stays at the front
    // of recBuf, scanned_ is 3, depth_ is 1 and inString_ is true.
    qsizetype i = scanned_;
    for (; i < recBuf.size(); ++i) {
        const char c = recBuf.at(i);
        if (depth_ == 0) {
            if (c == '{') {
                depth_ = 1;
                start = i;
            } else {
                start = i + 1;  // text between replies means nothing
            }
            continue;
        }
        // An object of exactly kMaxReply bytes is still read; the next byte turns dropping on.
        if (!dropping_ && i - start >= kMaxReply) dropping_ = true;
        // Braces inside a string must not change the depth, and a quote after a backslash does not
        // end the string.
        if (inString_) {
            if (escaped_) escaped_ = false;
            else if (c == '\\') escaped_ = true;
            else if (c == '"') inString_ = false;
            continue;
        }
        if (c == '"') inString_ = true;
        else if (c == '{') ++depth_;
        else if (c == '}' && --depth_ == 0) {
            if (!dropping_) ParseReply(recBuf.mid(start, i + 1 - start));
            dropping_ = false;
            start = i + 1;
        }
    }
    // An over-long reply is still followed to its end, but not kept.
    if (dropping_) recBuf.clear();
    else recBuf.remove(0, start);
    // Whatever remains has been scanned in full, so the next call begins at the first new byte.
    scanned_ = recBuf.size();
}

void SdrSharpNetRemoteClass::ParseReply(const QByteArray& reply)
{
    const qsizetype at = reply.indexOf(kMarker);
    if (at < 0) return;
    const int64_t hz = qm::leadingInteger(QString::fromLatin1(reply.mid(at + kMarker.size())));
    // With currentFreq at 7100000, a reply of 7101000 emits "freq:00007101000"; the same value
    // again emits nothing.
    if (hz != currentFreq) PassToWindowsAsSdrDxString(freqReport(hz));
    currentFreq = hz;
}

void SdrSharpNetRemoteClass::PassToWindowsAsSdrDxString(const QString& message) { emit sdrDxMessage(message); }

void SdrSharpNetRemoteClass::Event_DataAvailable() { ReadData(readAll()); }

// Errors are only logged; the timers keep running and the connection is not reopened here.
void SdrSharpNetRemoteClass::Event_Error(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::SocketTimeoutError) return;  // closeLink's look for data found none
    WriteDebugMessage(QStringLiteral("Sdr# socket error %1").arg(static_cast<int>(error)));
}
