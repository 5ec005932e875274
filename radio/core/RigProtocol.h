#pragma once
// The receiver-control text protocol: one message is ASCII items
// "key:value" joined by "|" and ended by one NUL. Helpers to build the
// messages we send, to read the items of one we receive, and to cut a TCP
// byte stream into messages.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class QTcpSocket;

namespace qm::rig {

// The one debug sink of the receiver links. It discards everything unless a
// test has installed a sink.
void WriteDebugMessage(const QString& line);
void setDebugSinkForTest(std::function<void(const QString&)> sink);

// Frequency in kHz to whole hertz, rounded; NaN and negative give 0.
int64_t roundedHz(double kHz);
// Frequency in kHz to whole hertz with any fraction of a hertz dropped. A
// product that lands a hair below a whole number by binary rounding counts
// as that whole number.
int64_t truncatedHz(double kHz);
// Hertz as at least eleven digits with leading zeros ("00007100000").
QString hz11(int64_t hz);

// Messages we send, each with its NUL.
QString ofreqMessage(double kHz);   // "ofreq:<Hz>"
QString dfreqMessage(double kHz);   // "dfreq:<Hz>"
QString modeMessage(int64_t mode);  // "mode:<n>"
QString pollMessage();              // "poll:0"
QString gimmeMessage();             // "gimme:1"
// The "freq:" report that the ELAD and SDR# links hand to the windows.
QString freqReport(int64_t hz);     // "freq:<11 digits>", no NUL

// One item of a received message.
struct RigItem {
    QString key;    // text before the first ':' (whole item without one), unchanged
    QString value;  // text between the first and second ':', trailing controls and blanks removed
};
// Splits a message at "|" into its items, in order.
QList<RigItem> splitItems(const QString& message);

// True when the message's first nine characters are "spectrum:" (any case).
bool isSpectrumMessage(const QString& message);
// The bin count of a spectrum message: the four characters after its prefix
// when all four are ASCII digits; -1 otherwise, and for any other message.
// A message with the prefix but no such count is text, not a spectrum.
int spectrumBinCount(const QString& message);

// Received bytes as message text: one character per byte, so binary
// spectrum bins survive unchanged.
inline QString messageText(const QByteArray& bytes) { return QString::fromLatin1(bytes); }
// Message text to bytes for the wire.
inline QByteArray messageBytes(const QString& text) { return text.toLatin1(); }

// Cuts a TCP byte stream into messages. Text messages end at a NUL; a
// message may arrive in pieces and several may arrive at once. A spectrum
// message ("spectrum:", four digits of bin count, one byte, the bins) may
// hold any byte, NUL included, and is framed by its declared bin count; a
// NUL right after it is its terminator. A message that starts with
// "spectrum:" without four digits after it is a text message, whole up to
// its NUL. Empty messages are skipped.
class RigMessageFramer {
public:
    // Longest text message taken. A longer one is garbage and is dropped
    // whole, up to and including its NUL, however the stream is cut: none of
    // it may run as a message of its own.
    static constexpr qsizetype kMaxPending = 256 * 1024;

    QList<QByteArray> feed(const QByteArray& bytes);
    void clear()
    {
        buf_.clear();
        dropping_ = false;
    }
    qsizetype pending() const { return buf_.size(); }

private:
    QByteArray buf_;
    bool dropping_ = false;  // inside an over-long message: everything up to its NUL goes
};

// A link closed on purpose first hands on the replies already on this
// machine (read runs the link's reader; it does not wait for more) and pushes
// out what was written, so a reopened link loses neither.
void takeWhatHasArrived(QTcpSocket& socket, const std::function<void()>& read);

} // namespace qm::rig
