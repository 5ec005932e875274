#pragma once
// One terminal connection to a DX cluster node: a plain TCP text stream,
// UTF-8 both ways, every line sent ending in a single LF. The node's first
// data logs in with the call sign; an initial command follows once, a few
// seconds later. Received text goes through the node's erase rule before
// the window shows it.
#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace qm::cluster {

// What one received chunk does to the output area.
struct ChunkEffect {
    bool erase = false;   // erase the last received character shown, append nothing
    QString append;       // otherwise the text to append (may be empty)
};

// The erase rule. Nodes erase their last character with a lone backspace or
// delete and then resend a blank, a backspace and the rest: after a lone
// erase the next chunk loses its first two characters. swallowNext carries
// that over from one chunk to the next.
ChunkEffect applyEraseRule(QString chunk, bool& swallowNext);

class ClusterSession : public QObject {
    Q_OBJECT
public:
    // initialCommand gives the command to send after the login; it is asked
    // at the login and again when the command goes out.
    explicit ClusterSession(std::function<QString()> initialCommand, QObject* parent = nullptr);
    ~ClusterSession() override;

    // Resets the login state and connects; address, port and call sign go
    // to the socket unchanged.
    void init(const QString& address, int port, const QString& callsign);
    // Sends text and one LF; nothing once the connection has ended.
    void sendLine(const QString& text);
    // Closes the connection without reporting it.
    void close();

    int parseState() const { return parseState_; }
    bool swallowNext() const { return swallowNext_; }
    bool ended() const { return ended_; }
    // The wait between the login and the initial command (3000 ms).
    void setCommandDelayMs(int ms) { commandDelayMs_ = ms; }

signals:
    void textArrived(const QString& text);
    void eraseLast();
    // A refused, failed or dropped connection, with the socket's reason.
    void connectionEnded(const QString& reason);

private:
    void TCPSocket1_DataAvailable();
    void ParseNewText(const QString& chunk);
    void Timer1_Action();
    void end(const QString& reason);
    void showErase();
    void showText(const QString& text);

    std::function<QString()> initialCommand_;
    QTcpSocket TCPSocket1;
    QTimer Timer1;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    QString sCallsign;
    // The last characters shown as the node sent them: the area keeps CR LF
    // as one line break, so an erase must know whether it takes only the LF.
    QString shownTail_;
    int parseState_ = 0;
    bool swallowNext_ = false;
    bool ended_ = false;
    int commandDelayMs_ = 3000;
};

} // namespace qm::cluster
