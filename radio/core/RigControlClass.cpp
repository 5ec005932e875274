/*
 * Owns one socket object per transport and keeps at most the chosen link open. After init has
 * created the sockets, InitSdrDxInterface closes them and opens the one picked by prefSdrDxMode;
 * the send methods read that same preference at each call, so a request follows the current
 * setting. Incoming text takes the opposite path: link signal, queueIncoming, one posted call,
 * deliverQueued, then one of the two outgoing signals. The flags deliveryPosted_ and delivering_
 * keep that path single file, even when a handler runs its own event loop.
 */
#include "RigControlClass.h"

#include "ELadFdmSw2Class.h"
#include "RigProtocol.h"
#include "SdrDxLinks.h"
#include "SdrSharpNetRemoteClass.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QPointer>
#include <chrono>
#include <memory>

using namespace qm::rig;

namespace {
// Microseconds since the machine started, grouped in thousands with three
// decimals ("12,345,678.000"), for the connect debug lines.
QString microsecondsText()
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count();
    QString digits = QString::number(us);
    // Commas go in from the right, so the positions still to come do not shift: "12345678" gets
    // one at 5, then at 2, giving "12,345,678". Stopping at 0 keeps "123456" from starting with a
    // comma.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return digits + QStringLiteral(".000");
}
} // namespace

RigControlClass::RigControlClass(QObject* parent) : QObject(parent) {}

RigControlClass::~RigControlClass() = default;

void RigControlClass::init()
{
    // The objects are created together, so this one pointer also tells the other methods whether
    // init has run.
    if (theSdrDxUDPSocket) return;  // created once for the whole run
    theSdrDxUDPSocket = new SdrDxUDPSocketClass(this);
    theSdrDxTCPSocket = new SdrDxTCPSocketClass(this);
    theEladSocket = new ELadFdmSw2Class(this);
    theSdrSharpSocket = new SdrSharpNetRemoteClass(this);
    udpPollTimer = new PollUdpSocketTimerClass(this);  // runs only while a UDP link is open

    // The flag travels with the message and decides in deliverQueued which signal carries it.
    const auto fromSdrProgram = [this](const QString& m) { queueIncoming(m, false); };
    const auto windowsOnly = [this](const QString& m) { queueIncoming(m, true); };
    connect(theSdrDxTCPSocket, &SdrDxTCPSocketClass::messageReceived, this, fromSdrProgram);
    connect(theSdrDxUDPSocket, &SdrDxUDPSocketClass::packetReceived, this, fromSdrProgram);
    connect(theEladSocket, &ELadFdmSw2Class::sdrDxMessage, this, windowsOnly);
    connect(theSdrSharpSocket, &SdrSharpNetRemoteClass::sdrDxMessage, this, windowsOnly);
}

void RigControlClass::queueIncoming(const QString& message, bool windowsOnly)
{
    incoming_.push_back({message, windowsOnly});
    // A running hand-on takes it in turn.
    if (!delivering_)
        postDelivery();
}

void RigControlClass::postDelivery()
{
    // Messages that arrive before the posted call runs share that one call.
    if (deliveryPosted_)
        return;
    deliveryPosted_ = true;
    // With this object as context, Qt drops the posted call if the object is destroyed first.
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the hand-on starts: if a handler throws, Done posts a new call, and a
        // flag still set would make postDelivery return and leave the queue waiting.
        deliveryPosted_ = false;
        deliverQueued();
    }, Qt::QueuedConnection);
}

void RigControlClass::deliverQueued()
{
    if (delivering_)
        return;
    delivering_ = true;
    // A handler may delete this object (the application resets its receiver)
    // or throw to the application's handler; the queue must not stay stuck.
    struct Done {
        // Becomes null when the object is deleted, so neither the loop nor the destructor touches
        // members that are gone.
        QPointer<RigControlClass> rig;
        ~Done()
        {
            if (!rig)
                return;
            rig->delivering_ = false;
            // The loop itself ends with an empty queue, so messages are left here only after an
            // exception.
            if (!rig->incoming_.empty())
                rig->postDelivery();
        }
    } done{this};
    // The pointer is tested first because incoming_ is itself a member of the object that may be
    // gone.
    while (done.rig && !incoming_.empty()) {
        // Taken out before the signal: a handler that throws does not get the same message again,
        // and messages may be appended while it runs.
        const Incoming in = std::move(incoming_.front());
        incoming_.pop_front();
        if (in.windowsOnly)
            emit passToWindows(in.message);
        else
            emit sdrDxStringReceived(in.message);
    }
}

bool RigControlClass::reopenIfChanged()
{
    if (!theSdrDxUDPSocket) return false;
    const RigPrefs& now = *this;
    // Until the first opening opened_ is false, so the first call opens the link whatever the
    // settings are. Spaces around the address do not count as a change.
    const bool same = opened_ && now.prefSdrDxMode == openedWith_.prefSdrDxMode &&
                      now.prefSdrDxUdpRxPort == openedWith_.prefSdrDxUdpRxPort &&
                      now.prefSdrDxUdpTxPort == openedWith_.prefSdrDxUdpTxPort &&
                      now.prefsSdrDxTcpPort == openedWith_.prefsSdrDxTcpPort &&
                      now.prefsEladSw2Address.trimmed() == openedWith_.prefsEladSw2Address.trimmed();
    if (same && !linkDown()) return false;
    InitSdrDxInterface();
    return true;
}

// A TCP socket that is still looking up or connecting is not down, so repeated calls do not
// restart an attempt in progress. A port that InitSdrDxInterface would refuse gives false, since
// opening again could not help.
bool RigControlClass::linkDown() const
{
    switch (prefSdrDxMode) {
    case 1:
        return validPort(prefsSdrDxTcpPort) && theSdrDxTCPSocket->state() == QAbstractSocket::UnconnectedState;
    case 2:
        return prefSdrDxUdpRxPort > 1023 && validPort(prefSdrDxUdpRxPort) && !theSdrDxUDPSocket->isOpen();
    case 3:
        return !theSdrDxUDPSocket->isOpen();
    case 4:
        return theEladSocket->state() == QAbstractSocket::UnconnectedState;
    case 5:
        return theSdrSharpSocket->state() == QAbstractSocket::UnconnectedState;
    default:
        return false;
    }
}

void RigControlClass::InitSdrDxInterface()
{
    if (!theSdrDxUDPSocket) return;  // init has not run
    opened_ = true;
    // Recorded before the attempt, so a refused port also counts as opened with these settings and
    // is not tried again until one changes.
    openedWith_ = static_cast<const RigPrefs&>(*this);

    // Every link closes first, so a receiver left behind by an earlier
    // choice cannot go on reporting.
    theSdrDxTCPSocket->Close();
    theSdrDxUDPSocket->close();
    udpPollTimer->stop();
    theEladSocket->closeLink();
    theSdrSharpSocket->closeLink();

    // Datagrams are taken from this machine (loopback and its own
    // interfaces, where a local program's broadcasts come from) and from the
    // configured receiver.
    QList<QHostAddress> senders = QNetworkInterface::allAddresses();
    senders.append(QHostAddress(prefsEladSw2Address.trimmed()));
    theSdrDxUDPSocket->setAcceptedSenders(senders);

    switch (prefSdrDxMode) {
    case 1:
        if (!validPort(prefsSdrDxTcpPort)) {
            WriteDebugMessage(QStringLiteral("TCP port %1 is not a valid port").arg(prefsSdrDxTcpPort));
            break;
        }
        WriteDebugMessage(QStringLiteral("theSdrDxTCPSocket will connect ") + microsecondsText());
        // The call returns before the connection is made, so the two debug lines time the call and
        // not the connection.
        theSdrDxTCPSocket->connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(prefsSdrDxTcpPort));
        WriteDebugMessage(QStringLiteral("theSdrDxTCPSocket after connect call ") + microsecondsText());
        break;
    case 2:
        // The same test as in linkDown; the two must agree. Port 1023 is refused and leaves
        // interface 2 closed.
        if (prefSdrDxUdpRxPort > 1023 && validPort(prefSdrDxUdpRxPort)) {
            theSdrDxUDPSocket->port = prefSdrDxUdpRxPort;
            theSdrDxUDPSocket->secondPort = ports_.secondReceive;
            theSdrDxUDPSocket->connect();
            udpPollTimer->start();
        }
        break;
    case 3:
        theSdrDxUDPSocket->port = ports_.sdrunoReceive;
        theSdrDxUDPSocket->secondPort = ports_.secondReceive;
        theSdrDxUDPSocket->connect();
        udpPollTimer->start();
        break;
    case 4:
        theEladSocket->connectToHost(prefsEladSw2Address.trimmed(), ports_.elad);
        // Starts the timers at once, without waiting for the connection.
        theEladSocket->init();
        break;
    case 5:
        theSdrSharpSocket->connectToHost(prefsEladSw2Address.trimmed(), ports_.sdrSharp);
        theSdrSharpSocket->init();
        break;
    default:
        break;
    }
}

void RigControlClass::SendStringToSdrDx(const QString& message)
{
    if (!theSdrDxUDPSocket) return;
    switch (prefSdrDxMode) {
    case 1:
        theSdrDxTCPSocket->WriteMessage(messageBytes(message));
        break;
    case 2:
        theSdrDxUDPSocket->Write(messageBytes(message), prefSdrDxUdpTxPort);
        break;
    case 3:
        theSdrDxUDPSocket->Write(messageBytes(message), ports_.sdrunoSend);
        break;
    default:
        break;
    }
}

void RigControlClass::SendStringToSdrDxWhenConnected(const QString& message, QObject* context)
{
    // Only TCP has a connection to wait for; the other interfaces send, or ignore the message,
    // right away.
    if (prefSdrDxMode != 1 || !theSdrDxTCPSocket || theSdrDxTCPSocket->IsConnected()) {
        SendStringToSdrDx(message);
        return;
    }
    // The handle exists only after connect returns, but the lambda is built before that. Sharing
    // it lets the lambda see the value filled in later.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(theSdrDxTCPSocket, &QTcpSocket::connected, context ? context : this, [this, message, once] {
        // Without this, each later reconnection would send the old message again.
        QObject::disconnect(*once);
        // The user may have chosen another interface while the connection was pending.
        if (prefSdrDxMode == 1)
            SendStringToSdrDx(message);
    });
}

void RigControlClass::SendStringToTheSdrDxRecPort(const QString& message)
{
    if (!theSdrDxUDPSocket) return;
    switch (prefSdrDxMode) {
    case 1:
        theSdrDxTCPSocket->WriteMessage(messageBytes(message));
        break;
    case 2:
        theSdrDxUDPSocket->Write(messageBytes(message), prefSdrDxUdpRxPort);
        break;
    case 3:
    case 4:
    case 5: {
        // Both receive ports get the same bytes.
        const QByteArray bytes = messageBytes(message);
        sendUdpCommand(bytes, ports_.sdrunoReceive);
        sendUdpCommand(bytes, ports_.secondReceive);
        break;
    }
    default:
        break;
    }
}

void RigControlClass::sendUdpCommand(const QByteArray& bytes, int64_t port)
{
    theSdrDxUDPSocket->Write(bytes, port);
}

void RigControlClass::SetFreqKHz(double kHz)
{
    // ELAD and SDR# have their own tuning calls. The rest get an "ofreq" message, which
    // SendStringToSdrDx drops when no SDR program is chosen or init has not run.
    if (prefSdrDxMode == 4 && theEladSocket) theEladSocket->SendFreq(kHz);
    else if (prefSdrDxMode == 5 && theSdrSharpSocket) theSdrSharpSocket->SendFreq(kHz);
    else SendStringToSdrDx(ofreqMessage(kHz));
}

void RigControlClass::SetMode(int64_t mode)
{
    if (prefSdrDxMode == 4 && theEladSocket) theEladSocket->SendMode(mode);
    else if (prefSdrDxMode == 5 && theSdrSharpSocket) theSdrSharpSocket->SendMode(mode);
    else SendStringToSdrDx(modeMessage(mode));
}

void RigControlClass::PollFreqMode() { SendStringToSdrDx(pollMessage()); }

void RigControlClass::RequestSdrDxSpectrum() { SendStringToSdrDx(gimmeMessage()); }

// Has no ELAD or SDR# counterpart: with those interfaces nothing is sent.
void RigControlClass::SetFreqDemod(double kHz) { SendStringToSdrDx(dfreqMessage(kHz)); }
