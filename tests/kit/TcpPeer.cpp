/*
 * Plays the server side of a TCP connection on the test's own event loop. A new connection becomes
 * the current client with an empty command buffer and a restarted clock, while the recorded
 * arrivals run on across connections. What is read is recorded first and then offered to
 * consume(); replies go into a queue that a timer empties by one chunk a tick.
 */
#include "tests/kit/TcpPeer.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>

namespace qm::test {

namespace {

// Bytes in the kernel's queue of the socket (SIOCINQ: unread; SIOCOUTQ:
// unsent or unacknowledged); -1 when it cannot tell.
int queued(const QAbstractSocket& s, unsigned long which)
{
    int bytes = 0;
    const qintptr fd = s.socketDescriptor();
    return fd >= 0 && ::ioctl(int(fd), which, &bytes) == 0 ? bytes : -1;
}

} // namespace

// A socket without a descriptor gives -1 from queued(), so it counts as neither sent nor read.
bool allSent(const QAbstractSocket& s) { return s.bytesToWrite() == 0 && queued(s, SIOCOUTQ) == 0; }

bool allRead(const QAbstractSocket& s) { return queued(s, SIOCINQ) == 0 && s.bytesAvailable() == 0; }

bool TcpPeer::quiet() const
{
    return client_ && allRead(*client_) && out_.isEmpty() && allSent(*client_);
}

TcpPeer::TcpPeer()
{
    outTimer_.setInterval(10);
    connect(&outTimer_, &QTimer::timeout, this, &TcpPeer::writeNext);
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            ++connections_;
            client_ = s;
            pending_.clear();
            since_.start();
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                const QByteArray bytes = s->readAll();
                arrivals_.append({bytes, since_.elapsed()});
                pending_ += bytes;
                consume(pending_);
            });
            if (!greeting.isEmpty()) {
                s->write(greeting);
                s->flush();
            }
        }
    });
}

QByteArray TcpPeer::received() const
{
    QByteArray all;
    for (const Arrival& a : arrivals_)
        all += a.bytes;
    return all;
}

void TcpPeer::dropClient()
{
    if (client_) client_->disconnectFromHost();
}

void TcpPeer::closeAfterSent()
{
    closeWhenSent_ = true;
    if (!outTimer_.isActive()) outTimer_.start();
}

void TcpPeer::reply(const QByteArray& bytes)
{
    // Five bytes become chunks of 2 and 3, written on separate ticks.
    if (splitReplies && bytes.size() > 3) {
        out_.append(bytes.left(bytes.size() / 2));
        out_.append(bytes.mid(bytes.size() / 2));
    } else {
        out_.append(bytes);
    }
    if (!outTimer_.isActive()) outTimer_.start();
}

void TcpPeer::writeNext()
{
    // The queue is found empty one tick after its last chunk was written, so a requested close
    // follows that chunk.
    if (out_.isEmpty()) {
        outTimer_.stop();
        if (closeWhenSent_) {
            closeWhenSent_ = false;
            dropClient();
        }
        return;
    }
    // The chunk leaves the queue even without a client, and is then dropped.
    const QByteArray chunk = out_.takeFirst();
    if (client_) {
        client_->write(chunk);
        client_->flush();
    }
}

} // namespace qm::test
