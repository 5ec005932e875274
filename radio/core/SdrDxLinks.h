#pragma once
// The links to an SDR program that speaks the receiver-control protocol: a
// TCP client (interface 1), UDP receive sockets and the UDP send path
// (interfaces 2 and 3), and the timer that polls the first receive socket.
// All live on the GUI thread and never block.
#include "RigProtocol.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <cstdint>

class RigControlClass;

// TCP client to the SDR program on the local host. The stream is cut into
// messages (RigMessageFramer) and each is reported by messageReceived.
class SdrDxTCPSocketClass : public QTcpSocket {
    Q_OBJECT
public:
    explicit SdrDxTCPSocketClass(QObject* parent = nullptr);
    ~SdrDxTCPSocketClass() override;

    // Ends a connection or a connection attempt and forgets any partial
    // message; harmless when nothing is open. The whole messages that have
    // arrived are reported first, and what was written is pushed out.
    void Close();
    bool IsConnected() const { return state() == QAbstractSocket::ConnectedState; }
    // Writes one complete message and pushes it out at once. While the link
    // connects it waits for the connection; dropped when the link is down.
    void WriteMessage(const QByteArray& bytes);

signals:
    void messageReceived(const QString& message);

private:
    void Event_DataAvailable();
    void Event_Error(QAbstractSocket::SocketError error);
    void Event_Connected();

    qm::rig::RigMessageFramer framer_;
};

// One UDP receive socket. Each datagram from an accepted sender (loopback,
// or one of the accepted addresses: the configured receiver and this
// machine's own interfaces) is reported whole, NUL included; datagrams from
// anyone else are dropped.
class SdrDxUDPSocketDataClass : public QUdpSocket {
    Q_OBJECT
public:
    explicit SdrDxUDPSocketDataClass(QObject* parent = nullptr);

    void setAcceptedSenders(const QList<QHostAddress>& senders) { accepted_ = senders; }
    bool acceptsSender(const QHostAddress& sender) const;
    // Reads every datagram waiting on the socket.
    void Event_DataAvailable();
    bool isBound() const { return state() == QAbstractSocket::BoundState; }
    void handleDatagram(const QNetworkDatagram& datagram);

signals:
    void packetReceived(const QString& packet);

private:
    QList<QHostAddress> accepted_;
};

// Owner of the two UDP receive sockets (the configured port and a fixed
// second port) and of the datagram send path. Datagrams go to the local host.
class SdrDxUDPSocketClass : public QObject {
    Q_OBJECT
public:
    explicit SdrDxUDPSocketClass(QObject* parent = nullptr);

    SdrDxUDPSocketDataClass* theSocket = nullptr;   // on port; absent until connect()
    int64_t port = 0;
    SdrDxUDPSocketDataClass* theSocket2 = nullptr;  // on secondPort; absent until connect()
    quint16 secondPort = 58287;

    // Closes both receive sockets where they exist, once the datagrams
    // waiting on them are reported.
    void close();
    // True when each receive socket with a valid port is bound.
    bool isOpen() const;
    // Opens new receive sockets on port and on secondPort. A port outside
    // 1..65535 or one that cannot be bound leaves that socket closed.
    void connect();
    // Sends data as one datagram to port on the local host; a port outside
    // 1..65535 sends nothing.
    void Write(const QByteArray& data, int64_t port);
    // Reads at once whatever waits on the first receive socket.
    void poll();
    // The addresses whose datagrams are accepted besides loopback.
    void setAcceptedSenders(const QList<QHostAddress>& senders);

signals:
    void packetReceived(const QString& packet);

private:
    SdrDxUDPSocketDataClass* openSocket(int64_t port);

    QUdpSocket sender_;
    QList<QHostAddress> accepted_;
};

// Every 100 ms while a UDP link is open, polls the first UDP receive socket.
class PollUdpSocketTimerClass : public QTimer {
    Q_OBJECT
public:
    explicit PollUdpSocketTimerClass(RigControlClass* rig);

private:
    void Event_Action();
    RigControlClass* rig_;
};

namespace qm::rig {
// A port number usable on the wire.
inline bool validPort(int64_t port) { return port >= 1 && port <= 65535; }
} // namespace qm::rig
