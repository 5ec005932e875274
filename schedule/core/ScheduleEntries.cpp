#include "ScheduleEntries.h"

#include "Utes.h"
#include "base/core/Paths.h"
#include "base/core/BinaryStream.h"
#include "base/core/SafeFile.h"
#include "base/core/TextUtil.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace qm::sked {

void ScheduleEntries::clear()
{
    freqArray.clear();
    timeArray.clear();
    daysArray.clear();
    ituArray.clear();
    stationArray.clear();
    langArray.clear();
    targetArray.clear();
    transmitterArray.clear();
    startTimeArray.clear();
    endTimeArray.clear();
    uteArray.clear();
}

namespace {

// The number a field begins with: optional blanks, sign, digits, and a
// decimal point followed by digits; 0 when it begins with none.
double fieldValue(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n && t[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    double v = 0;
    bool digits = false;
    while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
        v = v * 10 + (t[i].unicode() - '0');
        digits = true;
        ++i;
    }
    if (i + 1 < n && t[i] == QLatin1Char('.') && t[i + 1].unicode() >= '0' && t[i + 1].unicode() <= '9') {
        double scale = 0.1;
        for (++i; i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9'; ++i, scale /= 10)
            v += (t[i].unicode() - '0') * scale;
        digits = true;
    }
    if (!digits)
        return 0;
    return negative ? -v : v;
}

} // namespace

void ScheduleEntries::appendLine(const QString& line)
{
    // Fields 1 to 8; a field the line does not reach is empty.
    QStringView f[8];
    const QStringView l(line);
    int field = 0;
    qsizetype start = 0;
    while (field < 8) {
        const qsizetype semi = l.indexOf(QLatin1Char(';'), start);
        if (semi < 0) {
            f[field++] = l.mid(start);
            break;
        }
        f[field++] = l.mid(start, semi - start);
        start = semi + 1;
    }
    freqArray.push_back(qm::wholeNumber(fieldValue(f[0])));
    timeArray.push_back(f[1].toString());
    daysArray.push_back(f[2].toString());
    ituArray.push_back(f[3].toString());
    stationArray.push_back(f[4].toString());
    langArray.push_back(f[5].toString());
    targetArray.push_back(f[6].toString());
    transmitterArray.push_back(f[7].toString());
    startTimeArray.push_back(qm::wholeNumber(fieldValue(f[1].left(4))));
    endTimeArray.push_back(qm::wholeNumber(fieldValue(f[1].right(4))));
}

void ScheduleEntries::appendLines(const QStringList& lines)
{
    const size_t want = size() + size_t(lines.size());
    freqArray.reserve(want);
    timeArray.reserve(want);
    daysArray.reserve(want);
    ituArray.reserve(want);
    stationArray.reserve(want);
    langArray.reserve(want);
    targetArray.reserve(want);
    transmitterArray.reserve(want);
    startTimeArray.reserve(want);
    endTimeArray.reserve(want);
    for (const QString& l : lines)
        appendLine(l);
}

namespace {
bool isValidUtf8(const QByteArray& b)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int more = 0;
        if (c < 0x80)
            more = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3;
        else
            return false;
        if (i + more >= n + (more ? 0 : 1) && more)
            return false;
        for (int k = 1; k <= more; ++k)
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return false;
        i += 1 + more;
    }
    return true;
}

enum class Codec { Windows1252, MacRoman, Utf8 };

// Punctuation that real schedule text holds besides ASCII.
bool commonPunctuation(char16_t c)
{
    switch (c) {
    case 0x00A0: case 0x00AB: case 0x00BB: case 0x00B0: case 0x00BF: case 0x00A1:
    case 0x00A9: case 0x00AE: case 0x00A7: case 0x2122:
    case 0x2018: case 0x2019: case 0x201C: case 0x201D: case 0x2013: case 0x2014:
    case 0x2026: case 0x20AC: case 0x2022:
        return true;
    default:
        return false;
    }
}

// The 128 high characters of an 8-bit encoding.
QString highHalf(QString (*decode)(const QByteArray&))
{
    QByteArray b(128, '\0');
    for (int i = 0; i < 128; ++i)
        b[i] = char(0x80 + i);
    return decode(b);
}

QString windows1252(const QByteArray& b) { return fromWindows1252(b); }

// Characters that do not belong where a reading puts them: symbols, control
// codes, and a capital letter straight after a small one ("CafŽ", "ParÁ").
qsizetype implausible(const QByteArray& bytes, const QString& high)
{
    qsizetype n = 0;
    QChar prev;
    for (char ch : bytes) {
        const auto u = static_cast<unsigned char>(ch);
        const QChar c = u < 0x80 ? QChar(u) : high.at(u - 0x80);
        if (u >= 0x80) {
            if (c.isLetter()) {
                if (c.isUpper() && prev.isLower())
                    ++n;
            } else if (!commonPunctuation(c.unicode())) {
                ++n;
            }
        }
        prev = c;
    }
    return n;
}

// UTF-8 when valid; otherwise the reading that explains the high bytes better:
// Windows-1252 (ISO-8859-1 with its punctuation) unless Mac OS Roman does
// clearly better, so one stray quote byte does not decide for a whole file.
Codec detectCodec(const QByteArray& bytes)
{
    bool high = false;
    for (char ch : bytes)
        if (static_cast<unsigned char>(ch) >= 0x80) {
            high = true;
            break;
        }
    if (!high)
        return Codec::Windows1252;
    if (isValidUtf8(bytes))
        return Codec::Utf8;
    static const QString macHigh = highHalf(fromMacRoman);
    static const QString windowsHigh = highHalf(windows1252);
    return implausible(bytes, macHigh) < implausible(bytes, windowsHigh) ? Codec::MacRoman : Codec::Windows1252;
}

} // namespace

QString decodeScheduleText(const QByteArray& bytes)
{
    switch (detectCodec(bytes)) {
    case Codec::Utf8:
        return QString::fromUtf8(bytes);
    case Codec::MacRoman:
        return fromMacRoman(bytes);
    case Codec::Windows1252:
        break;
    }
    return fromWindows1252(bytes);
}

QStringList splitTextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QStringList mainScheduleLines(const QByteArray& bytes)
{
    QStringList lines = splitTextLines(decodeScheduleText(bytes));
    if (!lines.isEmpty())
        lines.removeFirst();   // the header
    // The last line is a broadcast like any other; only a blank one goes.
    if (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList userScheduleLines(const QByteArray& bytes)
{
    return splitTextLines(decodeScheduleText(bytes));
}

QString workingCopyPath() { return Paths::appDataFile(QStringLiteral("eibi-sked.csv")); }
QString fallbackCopyPath() { return Paths::appSupportFile(QStringLiteral("quillmere-eibi-sked.csv")); }

QString userFilePath()
{
    const QString name = QStringLiteral("extra-swbc-sked.txt");
    QString p = Paths::appDataFile(name);
    if (QFileInfo(p).isFile())
        return p;
    p = Paths::documentsFile(name);
    if (QFileInfo(p).isFile())
        return p;
    return {};
}

namespace {
std::mutex gShippedMutex;
bool gShippedRead = false;
QByteArray gShipped;
} // namespace

QByteArray shippedScheduleBytes()
{
    std::lock_guard<std::mutex> lock(gShippedMutex);
    if (!gShippedRead) {
        QFile f(Paths::resourceFile(QStringLiteral("eibi-sked.csv")));
        if (f.open(QIODevice::ReadOnly))
            gShipped = f.readAll();
        gShippedRead = true;
    }
    return gShipped;
}

void forgetShippedScheduleForTest()
{
    std::lock_guard<std::mutex> lock(gShippedMutex);
    gShippedRead = false;
    gShipped.clear();
}

namespace {
bool readFile(const QString& path, QByteArray* out)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    *out = f.readAll();
    return true;
}
} // namespace

namespace {

// The lines of a file as byte ranges (the same cut as splitTextLines);
// decoding line by line spares a copy of the whole text.
struct Range {
    qsizetype start, length;
};
std::vector<Range> byteLines(const QByteArray& b)
{
    std::vector<Range> lines;
    lines.reserve(size_t(b.size() / 40 + 1));
    const char* p = b.constData();
    const qsizetype n = b.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == '\n' || p[i] == '\r') {
            lines.push_back({start, i - start});
            if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.push_back({start, n - start});
    return lines;
}

QString decodeField(const char* p, qsizetype n, Codec c)
{
    if (n == 0)
        return {};
    switch (c) {
    case Codec::Utf8:
        return QString::fromUtf8(p, n);
    case Codec::MacRoman:
        return fromMacRoman(QByteArray::fromRawData(p, n));
    case Codec::Windows1252:
        break;
    }
    return fromWindows1252(QByteArrayView(p, n));
}

// One line's entry straight from its bytes: ';' is one byte in every
// encoding here, so the fields can be cut before they are decoded.
void appendByteLine(ScheduleEntries& e, const char* p, qsizetype n, Codec c)
{
    const char* f[8] = {};
    qsizetype len[8] = {};
    int field = 0;
    qsizetype start = 0;
    while (field < 8) {
        const void* hit = start < n ? std::memchr(p + start, ';', size_t(n - start)) : nullptr;
        const qsizetype semi = hit ? static_cast<const char*>(hit) - p : -1;
        f[field] = p + start;
        if (semi < 0) {
            len[field++] = n - start;
            break;
        }
        len[field++] = semi - start;
        start = semi + 1;
    }
    const QString time = decodeField(f[1], len[1], c);
    e.freqArray.push_back(qm::wholeNumber(fieldValue(QString::fromLatin1(f[0], std::min<qsizetype>(len[0], 32)))));
    e.startTimeArray.push_back(qm::wholeNumber(fieldValue(QStringView(time).left(4))));
    e.endTimeArray.push_back(qm::wholeNumber(fieldValue(QStringView(time).right(4))));
    e.timeArray.push_back(time);
    e.daysArray.push_back(decodeField(f[2], len[2], c));
    e.ituArray.push_back(decodeField(f[3], len[3], c));
    e.stationArray.push_back(decodeField(f[4], len[4], c));
    e.langArray.push_back(decodeField(f[5], len[5], c));
    e.targetArray.push_back(decodeField(f[6], len[6], c));
    e.transmitterArray.push_back(decodeField(f[7], len[7], c));
}

bool blank(const QByteArray& b, Range r)
{
    for (qsizetype i = 0; i < r.length; ++i)
        if (!QChar::isSpace(static_cast<unsigned char>(b[r.start + i])))
            return false;
    return true;
}

// Appends the entries of a file's bytes; a main schedule skips its header
// line and a blank last line. Stops short once cancel is set.
void appendFileEntries(ScheduleEntries& e, const QByteArray& bytes, bool mainSchedule,
                       const std::atomic<bool>* cancel = nullptr)
{
    const Codec codec = detectCodec(bytes);
    std::vector<Range> lines = byteLines(bytes);
    size_t first = 0, end = lines.size();
    if (mainSchedule) {
        first = std::min<size_t>(1, end);
        if (end > first && blank(bytes, lines[end - 1]))
            --end;
    }
    const size_t want = e.size() + (end - first);
    e.freqArray.reserve(want);
    e.timeArray.reserve(want);
    e.daysArray.reserve(want);
    e.ituArray.reserve(want);
    e.stationArray.reserve(want);
    e.langArray.reserve(want);
    e.targetArray.reserve(want);
    e.transmitterArray.reserve(want);
    e.startTimeArray.reserve(want);
    e.endTimeArray.reserve(want);
    for (size_t i = first; i < end; ++i) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return;
        appendByteLine(e, bytes.constData() + lines[i].start, lines[i].length, codec);
    }
}

} // namespace

ScheduleEntries parseMainSchedule(const QByteArray& bytes)
{
    ScheduleEntries e;
    appendFileEntries(e, bytes, true);
    FindUtes(e);
    return e;
}

ScheduleLoad loadSchedule(const std::atomic<bool>* cancel)
{
    ScheduleLoad load;
    load.result = ScheduleLoad::Loaded;
    QString main = workingCopyPath();
    QByteArray bytes;
    bool haveMain = false;
    if (!QFileInfo(main).isFile()) {
        main = fallbackCopyPath();
        QString why;
        if (!Paths::ensureFolder(QFileInfo(main).absolutePath(), &why)
            || !writeFileAtomically(main, shippedScheduleBytes(), nullptr, &why)) {
            // The shipped copy is in memory: it is shown all the same.
            load.result = ScheduleLoad::NotCreated;
            load.copyError = why;
            main = Paths::resourceFile(QStringLiteral("eibi-sked.csv"));
            bytes = shippedScheduleBytes();
            haveMain = true;
        } else if (!QFileInfo(main).isFile()) {
            load.result = ScheduleLoad::NotFound;
            return load;
        }
    }
    load.mainFile = main;
    if (haveMain || readFile(main, &bytes)) {
        appendFileEntries(load.entries, bytes, true, cancel);
        load.entries.updateDate = QFileInfo(main).lastModified();
    }
    const QString user = userFilePath();
    if (!user.isEmpty() && readFile(user, &bytes)) {
        load.userFile = user;
        appendFileEntries(load.entries, bytes, false, cancel);
    }
    FindUtes(load.entries, cancel);
    return load;
}

} // namespace qm::sked
