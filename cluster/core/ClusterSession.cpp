#include "cluster/core/ClusterSession.h"


namespace qm::cluster {

namespace {
constexpr int kLoggedIn = 6;

// text without its first n characters (a surrogate pair counts as one).
QString dropCharacters(const QString& text, int n)
{
    qsizetype at = 0;
    for (int i = 0; i < n && at < text.size(); ++i)
        at += text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
    return text.mid(at);
}
} // namespace

ChunkEffect applyEraseRule(QString chunk, bool& swallowNext)
{
    if (swallowNext) {
        chunk = dropCharacters(chunk, 2);
        swallowNext = false;
    }
    if (chunk.size() == 1 && (chunk[0] == QChar(8) || chunk[0] == QChar(127))) {
        swallowNext = true;
        return {true, QString()};
    }
    return {false, chunk};
}

ClusterSession::ClusterSession(std::function<QString()> initialCommand, QObject* parent)
    : QObject(parent), initialCommand_(std::move(initialCommand))
{
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &ClusterSession::Timer1_Action);
    connect(&TCPSocket1, &QTcpSocket::readyRead, this, &ClusterSession::TCPSocket1_DataAvailable);
    connect(&TCPSocket1, &QTcpSocket::errorOccurred, this, [this] { end(TCPSocket1.errorString()); });
    connect(&TCPSocket1, &QTcpSocket::disconnected, this,
            [this] { end(QStringLiteral("The node closed the connection")); });
}

ClusterSession::~ClusterSession() { close(); }

void ClusterSession::init(const QString& address, int port, const QString& callsign)
{
    parseState_ = 0;
    sCallsign = callsign;
    swallowNext_ = false;
    shownTail_.clear();
    ended_ = false;
    decoder_.resetState();
    TCPSocket1.connectToHost(address, quint16(port));
}

void ClusterSession::sendLine(const QString& text)
{
    if (ended_)
        return;
    TCPSocket1.write(text.toUtf8() + '\n');
}

void ClusterSession::close()
{
    ended_ = true;
    Timer1.stop();
    TCPSocket1.abort();
}

void ClusterSession::TCPSocket1_DataAvailable()
{
    const QByteArray bytes = TCPSocket1.readAll();
    if (bytes.isEmpty())
        return;
    // One decoder for the connection: a character split over two reads
    // comes out whole with the second.
    const QString chunk = decoder_.decode(bytes);
    ParseNewText(chunk);
    if (chunk.isEmpty())   // only the first bytes of a character so far
        return;
    const ChunkEffect effect = applyEraseRule(chunk, swallowNext_);
    if (effect.erase)
        showErase();
    else
        showText(effect.append);
}

void ClusterSession::showText(const QString& text)
{
    constexpr qsizetype kKept = 64;
    // A CR LF split between two chunks is one line break, as it is within one.
    const bool lfOfSplitPair = shownTail_.endsWith(u'\r') && text.startsWith(u'\n');
    shownTail_ += text;
    if (shownTail_.size() > kKept)
        shownTail_.remove(0, shownTail_.size() - kKept);
    if (!lfOfSplitPair)
        emit textArrived(text);
    else if (text.size() > 1)
        emit textArrived(text.mid(1));
}

void ClusterSession::showErase()
{
    // Erasing the LF of a CR LF leaves the CR, which still ends the line:
    // the area, holding the pair as one break, stays as it is.
    if (shownTail_.endsWith(QLatin1String("\r\n"))) {
        shownTail_.chop(1);
        return;
    }
    const qsizetype n = shownTail_.size();
    shownTail_.chop(n >= 2 && shownTail_[n - 1].isLowSurrogate() && shownTail_[n - 2].isHighSurrogate() ? 2 : 1);
    emit eraseLast();
}

void ClusterSession::ParseNewText(const QString& /*chunk: the login does not look at it*/)
{
    if (parseState_ == kLoggedIn)
        return;
    TCPSocket1.write(sCallsign.toUtf8() + '\n');
    if (!initialCommand_().isEmpty()) {
        Timer1.setInterval(commandDelayMs_);
        Timer1.setSingleShot(true);
        Timer1.start();
    }
    parseState_ = kLoggedIn;
}

void ClusterSession::Timer1_Action() { sendLine(initialCommand_()); }

void ClusterSession::end(const QString& reason)
{
    if (ended_)
        return;
    // What the node sent before it went is still shown.
    if (TCPSocket1.bytesAvailable() > 0)
        TCPSocket1_DataAvailable();
    ended_ = true;
    Timer1.stop();
    emit connectionEnded(reason);
}

} // namespace qm::cluster
