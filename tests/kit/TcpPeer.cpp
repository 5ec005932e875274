#include "tests/kit/TcpPeer.h"

namespace qm::test {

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
    if (out_.isEmpty()) {
        outTimer_.stop();
        if (closeWhenSent_) {
            closeWhenSent_ = false;
            dropClient();
        }
        return;
    }
    const QByteArray chunk = out_.takeFirst();
    if (client_) {
        client_->write(chunk);
        client_->flush();
    }
}

} // namespace qm::test
