#pragma once
// A line- or message-oriented TCP peer on 127.0.0.1 for tests of programs
// that connect out: it takes one client at a time, records every read with
// its arrival time, can greet the client, writes queued chunks one by one
// (10 ms apart, so each reaches the client in a read of its own) and can
// close the connection. Subclasses answer commands through consume().
//
//   qm::test::TcpPeer peer;                 // listening at once
//   peer.greeting = "login: ";              // sent when a client connects
//   peer.send("\b");                        // queued chunk
//   peer.received()                         // every byte so far
//   peer.arrivals()[i].ms                   // ms since the client connected
//   peer.closeAfterSent();                  // close once the queue is empty
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace qm::test {

// What a socket wrote has reached its peer's side (none is in Qt's buffer
// or unacknowledged in the kernel's).
bool allSent(const QAbstractSocket& s);
// What reached the socket has been read out of it (none waits in the
// kernel's queue or in Qt's buffer).
bool allRead(const QAbstractSocket& s);

class TcpPeer : public QObject {
    Q_OBJECT
public:
    TcpPeer();
    quint16 port() const { return server_.serverPort(); }
    bool connected() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }
    int connections() const { return connections_; }

    // One read of the client's bytes, timed from the client's connection.
    struct Arrival {
        QByteArray bytes;
        qint64 ms = 0;
    };
    const QList<Arrival>& arrivals() const { return arrivals_; }
    QByteArray received() const;

    QByteArray greeting;         // written when a client connects (when not empty)
    bool splitReplies = false;   // write each chunk longer than 3 bytes in two pieces

    // Queues a chunk for the client.
    void send(const QByteArray& bytes) { reply(bytes); }
    // Closes the client's connection now (what was written still goes out).
    void dropClient();
    // Closes it once every queued chunk is written.
    void closeAfterSent();
    // The client's commands are all read and answered, and every answer has
    // reached the client's side. With allSent() of the client before it and
    // allRead() after, nothing is on its way either way.
    bool quiet() const;

protected:
    // Takes the complete commands off the front of pending; the default
    // leaves them (the peer only records).
    virtual void consume(QByteArray& pending) { (void)pending; }
    void reply(const QByteArray& bytes);

private:
    void writeNext();

    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray pending_;
    QList<QByteArray> out_;
    QTimer outTimer_;
    QElapsedTimer since_;
    QList<Arrival> arrivals_;
    int connections_ = 0;
    bool closeWhenSent_ = false;
};

} // namespace qm::test
