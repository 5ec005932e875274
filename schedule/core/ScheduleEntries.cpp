#include "ScheduleEntries.h"

#include "Utes.h"
#include "app/core/Paths.h"
#include "app/core/BinaryStream.h"
#include "app/core/SafeFile.h"
#include "app/core/TextUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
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

void ScheduleEntries::appendLine(const QString& line)
{
    // Fields 1 to 8; a field the line does not reach is empty.
    QString f[8];
    int field = 0;
    qsizetype start = 0;
    const qsizetype n = line.size();
    while (field < 8) {
        qsizetype semi = line.indexOf(QLatin1Char(';'), start);
        if (semi < 0) {
            f[field++] = line.mid(start);
            break;
        }
        f[field++] = line.mid(start, semi - start);
        start = semi + 1;
        if (start > n)
            break;
    }
    freqArray.push_back(static_cast<int64_t>(leadingNumber(f[0])));
    timeArray.push_back(f[1]);
    daysArray.push_back(f[2]);
    ituArray.push_back(f[3]);
    stationArray.push_back(f[4]);
    langArray.push_back(f[5]);
    targetArray.push_back(f[6]);
    transmitterArray.push_back(f[7]);
    startTimeArray.push_back(static_cast<int64_t>(leadingNumber(f[1].left(4))));
    endTimeArray.push_back(static_cast<int64_t>(leadingNumber(f[1].right(4))));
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

QString decodeScheduleText(const QByteArray& bytes)
{
    bool high = false;
    bool c1 = false;
    for (char ch : bytes) {
        auto u = static_cast<unsigned char>(ch);
        if (u >= 0x80) {
            high = true;
            if (u < 0xA0) {
                c1 = true;
                break;
            }
        }
    }
    if (!high)
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return c1 ? fromMacRoman(bytes) : QString::fromLatin1(bytes);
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

ScheduleEntries parseMainSchedule(const QByteArray& bytes)
{
    ScheduleEntries e;
    e.appendLines(mainScheduleLines(bytes));
    FindUtes(e);
    return e;
}

ScheduleLoad loadSchedule()
{
    ScheduleLoad load;
    QString main = workingCopyPath();
    if (!QFileInfo(main).isFile()) {
        main = fallbackCopyPath();
        Paths::ensureFolder(QFileInfo(main).absolutePath());
        if (!writeFileAtomically(main, shippedScheduleBytes())) {
            load.result = ScheduleLoad::NotCreated;
            return load;
        }
        if (!QFileInfo(main).isFile()) {
            load.result = ScheduleLoad::NotFound;
            return load;
        }
    }
    load.result = ScheduleLoad::Loaded;
    load.mainFile = main;
    QByteArray bytes;
    if (readFile(main, &bytes)) {
        load.entries.appendLines(mainScheduleLines(bytes));
        load.entries.updateDate = QFileInfo(main).lastModified();
    }
    const QString user = userFilePath();
    if (!user.isEmpty() && readFile(user, &bytes)) {
        load.userFile = user;
        load.entries.appendLines(userScheduleLines(bytes));
    }
    FindUtes(load.entries);
    return load;
}

} // namespace qm::sked
