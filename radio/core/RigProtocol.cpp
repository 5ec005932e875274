/*
 * Builds the outgoing text messages, takes incoming ones apart and cuts a TCP byte stream into
 * whole messages. Text messages end at a NUL, while a spectrum is measured by the bin count in its
 * header, since its bins may contain NUL bytes themselves. RigMessageFramer keeps unfinished bytes
 * between calls of feed, so the pieces of a stream must be fed in order. spectrumBinCount and the
 * framer share binCountOf and so agree on what a spectrum is.
 */
#include "RigProtocol.h"

#include <QTcpSocket>

#include <cmath>
#include <limits>

namespace qm::rig {

namespace {
std::function<void(const QString&)>& debugSink()
{
    static std::function<void(const QString&)> sink;
    return sink;
}

// Below the int64_t maximum of about 9.22e18, so casting the limit cannot overflow.
constexpr double kMaxHz = 9.0e18;
} // namespace

void WriteDebugMessage(const QString& line)
{
    if (auto& sink = debugSink())
        sink(line);
}

void setDebugSinkForTest(std::function<void(const QString&)> sink) { debugSink() = std::move(sink); }

int64_t roundedHz(double kHz)
{
    const double hz = kHz * 1000.0;
    // Written as a negation so that NaN gives 0 too, along with zero and negative input.
    if (!(hz > 0)) return 0;
    if (hz >= kMaxHz) return static_cast<int64_t>(kMaxHz);
    // To the nearest hertz: 1234.5678 kHz is 1234567.8 Hz and gives 1234568.
    return std::llround(hz);
}

// Unlike roundedHz it keeps negative values and cuts towards zero: 1234.5678 kHz gives 1234567.
int64_t truncatedHz(double kHz)
{
    double hz = kHz * 1000.0;
    if (std::isnan(hz)) return 0;
    if (hz >= kMaxHz) return static_cast<int64_t>(kMaxHz);
    if (hz <= -kMaxHz) return -static_cast<int64_t>(kMaxHz);
    const double nearest = std::round(hz);
    // The multiplication can land just under a whole number. 7099999.9999999 is within the
    // tolerance and becomes 7100000, where plain truncation would lose one hertz.
    if (std::fabs(hz - nearest) < 1e-6) hz = nearest;
    return static_cast<int64_t>(std::trunc(hz));
}

// Pads to at least 11 characters: 7100000 becomes "00007100000". Longer numbers are not cut.
QString hz11(int64_t hz) { return QString::asprintf("%011lld", static_cast<long long>(hz)); }

QString ofreqMessage(double kHz) { return QStringLiteral("ofreq:%1").arg(roundedHz(kHz)) + QChar(0); }
QString dfreqMessage(double kHz) { return QStringLiteral("dfreq:%1").arg(roundedHz(kHz)) + QChar(0); }
QString modeMessage(int64_t mode) { return QStringLiteral("mode:%1").arg(mode) + QChar(0); }
QString pollMessage() { return QStringLiteral("poll:0") + QChar(0); }
QString gimmeMessage() { return QStringLiteral("gimme:1") + QChar(0); }
QString freqReport(int64_t hz) { return QStringLiteral("freq:") + hz11(hz); }

// An empty message still gives one item, with an empty key and value, and so does the gap in
// "a||b".
QList<RigItem> splitItems(const QString& message)
{
    QList<RigItem> items;
    const QStringList parts = message.split(QLatin1Char('|'));
    items.reserve(parts.size());
    for (const QString& part : parts) {
        RigItem item;
        const qsizetype c1 = part.indexOf(QLatin1Char(':'));
        if (c1 < 0) {
            item.key = part;
        } else {
            item.key = part.left(c1);
            // The value ends at a second colon: in "mode:5:x" the colons are at 4 and 6, so the
            // value is "5". Blanks and control characters, the closing NUL among them, are then
            // trimmed from its end.
            const qsizetype c2 = part.indexOf(QLatin1Char(':'), c1 + 1);
            QString v = c2 < 0 ? part.mid(c1 + 1) : part.mid(c1 + 1, c2 - c1 - 1);
            qsizetype end = v.size();
            while (end > 0 && v.at(end - 1).unicode() < 33) --end;
            v.truncate(end);
            item.value = v;
        }
        items.append(item);
    }
    return items;
}

bool isSpectrumMessage(const QString& message)
{
    return message.left(9).compare(QLatin1String("spectrum:"), Qt::CaseInsensitive) == 0;
}

namespace {
// Both are negative, so neither can be mistaken for a count, which runs from 0 to 9999.
constexpr int kNotACount = -1;
constexpr int kCountIncomplete = -2;

// What the characters after "spectrum:" say: a bin count when the first four
// are ASCII digits; kNotACount when one of them is not; kCountIncomplete
// while fewer than four are there, all digits.
int binCountOf(QByteArrayView count)
{
    int bins = 0;
    for (qsizetype i = 0; i < qMin<qsizetype>(count.size(), 4); ++i) {
        const char c = count[i];
        // One wrong character settles it early: "1x" is no count at once, while "12" may still
        // become one.
        if (c < '0' || c > '9') return kNotACount;
        bins = bins * 10 + (c - '0');
    }
    return count.size() < 4 ? kCountIncomplete : bins;
}
} // namespace

int spectrumBinCount(const QString& message)
{
    if (!isSpectrumMessage(message)) return -1;
    const int bins = binCountOf(messageBytes(message.mid(9, 4)));
    // A whole message gets no further digits, so an incomplete count is final here.
    return bins == kCountIncomplete ? kNotACount : bins;
}

QList<QByteArray> RigMessageFramer::feed(const QByteArray& bytes)
{
    static const QByteArray kSpectrum("spectrum:");
    QList<QByteArray> out;
    qsizetype from = 0;
    if (dropping_) {
        // The rest of an over-long message is skipped up to its NUL, which may be several calls
        // away.
        const qsizetype nul = bytes.indexOf('\0');
        if (nul < 0) return out;
        dropping_ = false;
        from = nul + 1;
    }
    buf_.append(bytes.constData() + from, bytes.size() - from);
    qsizetype pos = 0;
    while (pos < buf_.size()) {
        const qsizetype avail = buf_.size() - pos;
        const qsizetype nul = buf_.indexOf('\0', pos);
        const QByteArray head = buf_.mid(pos, qMin<qsizetype>(avail, 9)).toLower();

        if (avail >= 9 && head == kSpectrum) {
            // Only four digits make a bin count. Anything else is a text
            // message that merely starts with the same word: it ends at its
            // NUL, and none of it is taken for a message of its own.
            const int bins = binCountOf(QByteArrayView(buf_).sliced(pos + 9, qMin<qsizetype>(avail - 9, 4)));
            // The bytes from pos on stay in the buffer and are examined again on the next call.
            if (bins == kCountIncomplete) break;
            if (bins >= 0) {
                // Nine for the word, four digits and the byte after them: "spectrum:0003" makes a
                // message of 17 bytes.
                const qsizetype total = 14 + bins;
                if (avail < total) break;
                out.append(buf_.mid(pos, total));
                pos += total;
                // The NUL after a spectrum is optional. If it arrives only with the next call, it
                // is skipped there as an empty message.
                if (pos < buf_.size() && buf_.at(pos) == '\0') ++pos;
                continue;
            }
        } else if (avail < 9 && (nul < 0) && kSpectrum.startsWith(head)) {
            break;  // might still become a spectrum message
        }

        if (nul < 0) {
            if (avail > kMaxPending) {
                // Discards everything held, so a sender that never ends its message cannot make
                // the buffer grow without limit.
                pos = buf_.size();
                dropping_ = true;
            }
            break;
        }
        // Empty messages and those over the limit are consumed but not reported.
        if (nul > pos && nul - pos <= kMaxPending) out.append(buf_.mid(pos, nul - pos));
        pos = nul + 1;
    }
    buf_.remove(0, pos);
    return out;
}

void takeWhatHasArrived(QTcpSocket& socket, const std::function<void()>& read)
{
    if (socket.state() != QAbstractSocket::ConnectedState)
        return;
    // Lets the socket take in data the system already holds without returning to the event loop.
    socket.waitForReadyRead(0);   // a look, not a wait: it reports a time-out when nothing came
    // Asks for the bytes and not for the result of the wait, as data may have been buffered
    // earlier.
    if (socket.bytesAvailable() > 0)
        read();
    // Passes on what it can of the output still waiting, without blocking.
    socket.flush();
}

} // namespace qm::rig
