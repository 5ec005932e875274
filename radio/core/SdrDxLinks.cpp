/*
 * Carries receiver-control messages between the application and an SDR program over TCP or UDP. On
 * TCP, arriving bytes pass through a framer that joins split messages, and each whole one goes out
 * as a signal. On UDP, an owner object holds two receive sockets that check the sender of each
 * datagram, and it relays what they accept through its own signal. The owner creates those sockets
 * in connect(), so the port numbers must be set before that call, while the accepted senders may
 * change later.
 */
#include "SdrDxLinks.h"

#include "RigControlClass.h"

using qm::rig::WriteDebugMessage;

// ---- TCP ----

SdrDxTCPSocketClass::SdrDxTCPSocketClass(QObject* parent) : QTcpSocket(parent)
{
    QObject::connect(this, &QTcpSocket::readyRead, this, &SdrDxTCPSocketClass::Event_DataAvailable);
    QObject::connect(this, &QAbstractSocket::errorOccurred, this, &SdrDxTCPSocketClass::Event_Error);
    QObject::connect(this, &QAbstractSocket::connected, this, &SdrDxTCPSocketClass::Event_Connected);
    // A half message from a dropped connection must not prefix the next one.
    QObject::connect(this, &QAbstractSocket::disconnected, this, [this] { framer_.clear(); });
}

// The base destructor still emits the socket's signals; end the connection
// while this object is whole.
SdrDxTCPSocketClass::~SdrDxTCPSocketClass()
{
    QObject::disconnect(this, nullptr, this, nullptr);
    abort();
}

// Reading comes first because abort() throws away unread input, so handlers of messageReceived can
// run inside this call. The framer is cleared last so that a piece left over from that final read
// is forgotten too.
void SdrDxTCPSocketClass::Close()
{
    qm::rig::takeWhatHasArrived(*this, [this] { Event_DataAvailable(); });
    abort();
    framer_.clear();
}

void SdrDxTCPSocketClass::WriteMessage(const QByteArray& bytes)
{
    // The socket keeps what is written while it connects and sends it once
    // connected.
    if (state() == QAbstractSocket::HostLookupState || state() == QAbstractSocket::ConnectingState) {
        write(bytes);
        return;
    }
    if (!IsConnected()) return;
    write(bytes);
    flush();
}

void SdrDxTCPSocketClass::Event_DataAvailable()
{
    // Take every complete message out before handing any on: a handler may
    // close this socket.
    const QList<QByteArray> messages = framer_.feed(readAll());
    int n = 0;
    for (const QByteArray& m : messages) {
        const QString text = qm::rig::messageText(m);
        // The number restarts at 0 with each read: it gives a message's place in one batch, not in
        // the whole stream.
        WriteDebugMessage(QStringLiteral("TCP%1:").arg(n++) + text);
        emit messageReceived(text);
    }
}

void SdrDxTCPSocketClass::Event_Error(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::SocketTimeoutError) return;  // Close's look for data found none
    WriteDebugMessage(QStringLiteral("TCP Error: %1").arg(static_cast<int>(error)));
}

void SdrDxTCPSocketClass::Event_Connected() { WriteDebugMessage(QStringLiteral("TCP Connected")); }

// ---- UDP receive socket ----

SdrDxUDPSocketDataClass::SdrDxUDPSocketDataClass(QObject* parent) : QUdpSocket(parent)
{
    QObject::connect(this, &QUdpSocket::readyRead, this, &SdrDxUDPSocketDataClass::Event_DataAvailable);
}

namespace {
// A socket bound to Any can report an IPv4 sender in its IPv6-mapped form. Reducing both forms to
// plain IPv4 lets them compare equal; an address with no IPv4 form comes back unchanged.
QHostAddress plainAddress(const QHostAddress& a)
{
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : a;
}
} // namespace

// With an empty list only loopback passes. A null sender is refused before the list is searched,
// and null list entries match nothing.
bool SdrDxUDPSocketDataClass::acceptsSender(const QHostAddress& sender) const
{
    const QHostAddress s = plainAddress(sender);
    if (s.isNull()) return false;
    if (s.isLoopback()) return true;
    for (const QHostAddress& a : accepted_)
        if (!a.isNull() && s.isEqual(plainAddress(a))) return true;
    return false;
}

void SdrDxUDPSocketDataClass::Event_DataAvailable()
{
    // The state is checked again before each datagram because a handler of packetReceived may
    // close the socket. The check also makes this a no-op on a socket that is not bound.
    while (state() == QAbstractSocket::BoundState && hasPendingDatagrams())
        handleDatagram(receiveDatagram());
}

void SdrDxUDPSocketDataClass::handleDatagram(const QNetworkDatagram& datagram)
{
    if (!datagram.isValid()) return;
    if (!acceptsSender(datagram.senderAddress())) {
        WriteDebugMessage(QStringLiteral("UDP datagram from %1 dropped").arg(datagram.senderAddress().toString()));
        return;
    }
    emit packetReceived(qm::rig::messageText(datagram.data()));
}

// ---- UDP owner ----

SdrDxUDPSocketClass::SdrDxUDPSocketClass(QObject* parent) : QObject(parent) {}

void SdrDxUDPSocketClass::close()
{
    // The closed socket objects stay in place until connect() replaces them, so a non-null pointer
    // does not mean an open socket.
    for (SdrDxUDPSocketDataClass* s : {theSocket, theSocket2}) {
        if (!s) continue;
        s->Event_DataAvailable();
        s->close();
    }
}

// An invalid port counts as open, since no socket can be expected there. With port 0 and
// secondPort 58287 the answer rests on theSocket2 alone, and is false while that is null.
bool SdrDxUDPSocketClass::isOpen() const
{
    const auto open = [](const SdrDxUDPSocketDataClass* s, int64_t p) {
        return !qm::rig::validPort(p) || (s && s->isBound());
    };
    return open(theSocket, port) && open(theSocket2, secondPort);
}

SdrDxUDPSocketDataClass* SdrDxUDPSocketClass::openSocket(int64_t p)
{
    auto* s = new SdrDxUDPSocketDataClass(this);
    // Set before bind(), so that no datagram is judged against an empty list.
    s->setAcceptedSenders(accepted_);
    QObject::connect(s, &SdrDxUDPSocketDataClass::packetReceived, this, &SdrDxUDPSocketClass::packetReceived);
    if (!qm::rig::validPort(p))
        WriteDebugMessage(QStringLiteral("UDP port %1 is not a valid port").arg(p));
    else if (!s->bind(QHostAddress::Any, static_cast<quint16>(p)))
        WriteDebugMessage(QStringLiteral("UDP bind to %1 failed: %2").arg(p).arg(s->errorString()));
    // Returned even when the port was invalid or bind() failed; isBound() tells the difference.
    return s;
}

void SdrDxUDPSocketClass::connect()
{
    // The old sockets may be inside their own read handler; let them go later.
    if (theSocket) theSocket->deleteLater();
    theSocket = openSocket(port);
    if (theSocket2) theSocket2->deleteLater();
    theSocket2 = openSocket(secondPort);
}

void SdrDxUDPSocketClass::Write(const QByteArray& data, int64_t p)
{
    if (!qm::rig::validPort(p)) {
        WriteDebugMessage(QStringLiteral("UDP send port %1 is not a valid port").arg(p));
        return;
    }
    if (sender_.writeDatagram(data, QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(p)) < 0)
        WriteDebugMessage(QStringLiteral("UDP send failed: ") + sender_.errorString());
}

void SdrDxUDPSocketClass::poll()
{
    // Reading a datagram removes it from the socket, so this poll and readyRead cannot both report
    // the same one.
    if (theSocket) theSocket->Event_DataAvailable();
}

void SdrDxUDPSocketClass::setAcceptedSenders(const QList<QHostAddress>& senders)
{
    // Kept here as well because openSocket() hands this list to sockets created later.
    accepted_ = senders;
    if (theSocket) theSocket->setAcceptedSenders(senders);
    if (theSocket2) theSocket2->setAcceptedSenders(senders);
}

// ---- poll timer ----

PollUdpSocketTimerClass::PollUdpSocketTimerClass(RigControlClass* rig) : QTimer(rig), rig_(rig)
{
    setInterval(100);
    setSingleShot(false);
    QObject::connect(this, &QTimer::timeout, this, &PollUdpSocketTimerClass::Event_Action);
}

void PollUdpSocketTimerClass::Event_Action()
{
    // The owner is looked up at each tick, so it may be absent while the timer runs.
    if (rig_ && rig_->theSdrDxUDPSocket) rig_->theSdrDxUDPSocket->poll();
}
