/*
 * Imports beacon lists, loads and saves the beacon log, and matches logs to beacons.
 * TryToImportNDBStations goes through the candidate files and passes each to the CSV path
 * (ImportNDBStations, parseSignalList) or the table path (ImportStations, ProcessLine); both
 * produce NDBClass objects. logFileText and parseLogFile are a pair and must agree on the field
 * order. The matching rule is held twice, pair by pair in logMatches and as a key in keyOf for
 * BeaconIndex and LoggedSet, so a change to one has to be made in the other.
 */
#include "Beacons.h"

#include "base/core/NumberFormat.h"
#include "base/core/SafeFile.h"
#include "base/core/TextUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qm::ndb {

int64_t cutToInteger(double v)
{
    // Casting a double that does not fit int64_t is undefined in C++. NaN and infinities therefore
    // become 0, and huge values are held at 9.2e18, just inside the type's limit of about 9.22e18.
    // The final cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (!std::isfinite(v))
        return 0;
    if (v > 9.2e18)
        return INT64_C(9200000000000000000);
    if (v < -9.2e18)
        return -INT64_C(9200000000000000000);
    return static_cast<int64_t>(v);
}

namespace {

// List files come from the web as UTF-8; an older or re-saved file may be Latin-1.
QString decodeText(const QByteArray& data)
{
    // One malformed UTF-8 sequence sends the whole file through Latin-1, where each byte stands
    // for a character and decoding cannot fail.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8.decode(data);
    if (!utf8.hasError())
        return s;
    return QString::fromLatin1(data);
}

// The number a text begins with (as qm::leadingNumber reads it), without
// its detours through other string types: lists have many thousand lines.
double numberOf(QStringView s)
{
    // Text after the number is ignored: " 384.5x" gives 384.5, and a text with no leading digits
    // gives 0.
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i].isSpace())
        ++i;
    // digits() stores nothing once len reaches 60. A point, an 'e' and a sign can still follow,
    // which makes 63 at most and stays within the buffer.
    char buf[64];
    int len = 0;
    bool negative = false;
    // The sign is kept out of buf because std::from_chars does not accept a leading plus; a minus
    // is applied at the end.
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    auto digits = [&] {
        int count = 0;
        while (i < n && s[i] >= u'0' && s[i] <= u'9' && len < 60) {
            buf[len++] = char(s[i++].unicode());
            ++count;
        }
        return count;
    };
    int mantissa = digits();
    if (i < n && s[i] == u'.') {
        buf[len++] = '.';
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return 0;
    // An 'e' is an exponent only if digits follow. Otherwise i and len return to where they stood,
    // so "12east" reads as 12.
    if (i + 1 < n && (s[i] == u'e' || s[i] == u'E')) {
        const qsizetype save = i;
        const int saveLen = len;
        buf[len++] = 'e';
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            buf[len++] = char(s[i++].unicode());
        if (digits() == 0) {
            i = save;
            len = saveLen;
        }
    }
    // A number too large for a double, such as 1e999, ends as 0.
    double v = 0;
    std::from_chars(buf, buf + len, v);
    if (!std::isfinite(v))
        return 0;
    return negative ? -v : v;
}

int64_t intOf(const QString& s) { return cutToInteger(numberOf(s)); }

// One record of a CSV text: its fields, unquoted.
struct CsvRecord {
    QStringList fields;
    int line = 0;   // line number (from 1) where it starts
};

// Splits CSV text into records. A field that starts with a quote runs to the
// closing quote (a doubled quote inside is one quote; commas and line ends
// inside are text); anything after the closing quote up to the comma is kept.
// Unquoted fields lose a stray quote at either end, as the list's own reader did.
// Each record goes to take as soon as it is read, so a long list is never
// held twice.
template <class Take> void parseCsv(const QString& text, Take take)
{
    // The same record object is reused for the whole text, so take must copy or use its fields
    // before it returns.
    CsvRecord rec;
    const int n = int(text.size());
    const QChar* s = text.constData();
    int i = 0;
    int line = 1;
    while (i < n) {
        rec.fields.clear();
        rec.line = line;
        bool endOfRecord = false;
        while (!endOfRecord) {
            QString field;
            bool quoted = false;
            if (i < n && s[i] == u'"') {
                quoted = true;
                ++i;
                // Runs of text up to each quote; a doubled quote is one quote.
                while (i < n) {
                    int q = int(text.indexOf(u'"', i));
                    if (q < 0)
                        q = n;
                    const QStringView chunk(s + i, q - i);
                    // Line ends inside quotes do not end the record but still count, so that later
                    // records report their true line number.
                    line += int(chunk.count(u'\n'));
                    field += chunk;
                    i = q;
                    if (i >= n)
                        break;
                    // Here "a ""b"" c" becomes a "b" c: the first quote of a pair is kept, both
                    // are stepped over and the field goes on.
                    if (i + 1 < n && s[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
            }
            const int start = i;
            while (i < n && s[i] != u',' && s[i] != u'\n' && s[i] != u'\r')
                ++i;
            if (quoted)
                field += QStringView(s + start, i - start);
            else
                field = RemoveDoubleQuotes(QString(s + start, i - start));
            rec.fields << field;
            if (i >= n) {
                endOfRecord = true;
            } else if (s[i] == u',') {
                // The record stays open after a comma, even at the end of the text, so "a," gives
                // two fields, the second one empty.
                ++i;
            } else {
                // CR LF is taken as one line end; a lone CR or LF ends the record as well.
                if (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n')
                    ++i;
                ++i;
                ++line;
                endOfRecord = true;
            }
        }
        // A final line end gives no extra record, because the outer loop stops at n. An empty line
        // does arrive here, as a record with one empty field.
        take(rec);
    }
}

bool beginsWithNumber(const QString& s)
{
    // Accepts "384", "-7" and ".5" and refuses a word such as "kHz"; this is how a heading line is
    // told from data.
    const QString t = s.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    if (i < t.size() && t[i] == u'.')
        ++i;
    return i < t.size() && t[i].isDigit();
}

void fillFromSignalFields(NDBClass& b, const QStringList& f)
{
    // The indexes run up to 20 without a check, so the caller must have made sure of at least 21
    // fields. Fields 2, 11, 13, 14 and 19, and those after 20, are not used.
    b.khz = numberOf(f[0]);
    b.ID = f[1];
    // The service writes "Y" or "N"; an empty mark is inactive too.
    b.Active = !f[3].isEmpty() && f[3].compare(QLatin1String("N"), Qt::CaseInsensitive) != 0;
    b.lsb = intOf(f[4]);
    b.usb = intOf(f[5]);
    b.seconds = numberOf(f[6]);
    b.format = f[7];
    b.qth = f[8];
    b.state = f[9];
    b.itu = f[10];
    b.gridSquare = f[12];
    b.power = intOf(f[15]);
    b.notes = f[16];
    b.heardIn = f[17];
    b.numLogs = intOf(f[18]);
    b.lastHeard = f[20];
}

} // namespace

QString RemoveDoubleQuotes(const QString& s)
{
    // Each end is handled on its own and loses one quote at most; a text that is a single quote
    // becomes empty.
    QString t = s;
    if (t.startsWith(u'"'))
        t.remove(0, 1);
    if (t.endsWith(u'"'))
        t.chop(1);
    return t;
}

void parseSignalList(const QByteArray& data, Beacons& out, ImportResult& result, std::shared_ptr<NDBClass>* current)
{
    bool first = true;
    parseCsv(decodeText(data), [&](const CsvRecord& r) {
        if (r.fields.size() == 1 && r.fields[0].trimmed().isEmpty())
            return;   // a blank line
        // Only the first record that is not blank can be a heading. If it begins with a number it
        // is kept as data, so a list without a heading loses nothing.
        if (first) {
            first = false;
            if (!beginsWithNumber(r.fields[0]))
                return;   // the heading line
        }
        if (r.fields.size() != 21 && r.fields.size() != 25) {
            // The old count is compared before it goes up, so only the first skipped record sets
            // the line number.
            if (result.skippedLines++ == 0)
                result.firstSkippedLine = r.line;
            return;
        }
        auto b = std::make_shared<NDBClass>();
        // Shares the object with the list, so after the import the caller holds the last beacon
        // read.
        if (current)
            *current = b;
        fillFromSignalFields(*b, r.fields);
        out.push_back(std::move(b));
        ++result.beacons;
    });
}

ImportResult ImportNDBStations(const QString& path, Beacons& out, std::shared_ptr<NDBClass>* current)
{
    ImportResult r;
    r.fileName = QFileInfo(path).fileName();
    QFileInfo info(path);
    // A missing file leaves out untouched and found false, which lets TryToImportNDBStations go on
    // to the next candidate.
    if (!info.exists() || info.isDir())
        return r;
    r.found = true;
    // From here on the old list is gone: a file that exists but cannot be read leaves out empty,
    // with readError set.
    out.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.readError = true;
        return r;
    }
    const QByteArray data = f.readAll();
    // readAll can return part of the file when reading fails, so the error state is checked before
    // anything is parsed.
    if (f.error() != QFileDevice::NoError) {
        r.readError = true;
        return r;
    }
    Beacons read;
    parseSignalList(data, read, r, current);
    out = std::move(read);
    return r;
}

void ProcessLine(const QString& line, int cell, Beacons& out, std::shared_ptr<NDBClass>& current)
{
    QString text;
    // The text runs from the first '>' to the next angle bracket: <td>384.5</td> gives 384.5. A
    // cell that opens with another tag gives an empty text.
    const int gt = int(line.indexOf(u'>'));
    if (gt >= 0) {
        int end = gt + 1;
        while (end < line.size() && line[end] != u'<' && line[end] != u'>')
            ++end;
        text = line.mid(gt + 1, end - gt - 1);
    }
    if (text.compare(QLatin1String("&nbsp;"), Qt::CaseInsensitive) == 0)
        text.clear();
    // Cell 1 begins a new beacon and the following calls fill it. It joins out only at cell 16, so
    // a row that breaks off earlier never reaches the list.
    if (cell == 1) {
        current = std::make_shared<NDBClass>();
        current->khz = qm::leadingNumber(text);
        return;
    }
    // Drops cells that come before a beacon was begun, and those past the sixteenth.
    if (!current || cell < 2 || cell > 16)
        return;
    NDBClass& b = *current;
    switch (cell) {
    case 2: b.ID = text; break;
    // This table marks an inactive beacon with "0", where the CSV list has "N".
    case 3: b.Active = text != QLatin1String("0"); break;
    case 4: b.lsb = intOf(text); break;
    case 5: b.usb = intOf(text); break;
    case 6: b.seconds = qm::leadingNumber(text); break;
    case 7: b.format = text; break;
    case 8: b.qth = text; break;
    case 9: b.state = text; break;
    case 10: b.itu = text; break;
    case 11: b.gridSquare = text; break;
    case 12: b.power = intOf(text); break;
    case 13: b.notes = text; break;
    case 14: b.heardIn = text; break;
    case 15: b.numLogs = intOf(text); break;
    case 16:
        b.lastHeard = text;
        out.push_back(current);
        break;
    default: break;
    }
}

ImportResult ImportStations(const QString& path, Beacons& out, std::shared_ptr<NDBClass>* current)
{
    ImportResult r;
    r.fileName = QFileInfo(path).fileName();
    QFile f(path);
    // Unlike the CSV import, a file that cannot be opened counts as not found, so the search goes
    // on.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return r;
    r.found = true;
    const QString text = decodeText(f.readAll());
    std::shared_ptr<NDBClass> cur;
    int counter = 0;
    // Beacons are appended to what out already holds, so only the growth is reported.
    const size_t before = out.size();
    for (QStringView lineView : QStringView(text).split(u'\n')) {
        if (lineView.endsWith(u'\r'))
            lineView.chop(1);
        const QString line = lineView.toString();
        // The table is read line by line and each line yields one cell at most. A line with both
        // tags restarts the count and supplies cell 1.
        if (line.contains(QLatin1String("<tr")))
            counter = 1;
        if (line.contains(QLatin1String("<td"))) {
            ProcessLine(line, counter, out, cur);
            ++counter;
        }
    }
    if (current)
        *current = cur;
    r.beacons = int(out.size() - before);
    return r;
}

std::vector<Candidate> importCandidates(const QStringList& folders)
{
    static const struct {
        const char* name;
        bool csv;
    } kNames[] = {
        {"rww_signals.csv", true}, {"reu_signals.csv", true}, {"rna_signals.csv", true},
        {"export_RWW.xls", false}, {"export_REU.xls", false}, {"export_RNA.xls", false},
    };
    QStringList unique;
    for (const QString& f : folders) {
        // Cleaning makes "lists" and "lists/" the same folder, so it is searched once.
        const QString c = QDir::cleanPath(f);
        if (!unique.contains(c))
            unique << c;
    }
    std::vector<Candidate> out;
    // The file name is the outer loop, so an earlier name in the last folder wins over a later
    // name in the first folder.
    for (const auto& n : kNames)
        for (const QString& folder : unique)
            out.push_back({QDir(folder).filePath(QString::fromLatin1(n.name)), n.csv});
    return out;
}

ImportResult TryToImportNDBStations(const QStringList& folders, Beacons& out, std::shared_ptr<NDBClass>* current)
{
    out.clear();
    for (const Candidate& c : importCandidates(folders)) {
        ImportResult r = c.signalList ? ImportNDBStations(c.path, out, current) : ImportStations(c.path, out, current);
        // The first file found ends the search even if it could not be read or held no beacons, so
        // its result reaches the caller.
        if (r.found)
            return r;
    }
    return {};
}

QString importMessage(const ImportResult& r)
{
    // A read error takes precedence over skipped lines. The text is empty when there is nothing to
    // report, which includes no file being found.
    if (r.readError)
        return QStringLiteral("Error trying to read ") + r.fileName;
    if (r.skippedLines == 1)
        return QStringLiteral("1 line of %1 is not a beacon line and was skipped (line %2).")
            .arg(r.fileName)
            .arg(r.firstSkippedLine);
    if (r.skippedLines > 1)
        return QStringLiteral("%1 lines of %2 are not beacon lines and were skipped (the first is line %3).")
            .arg(r.skippedLines)
            .arg(r.fileName)
            .arg(r.firstSkippedLine);
    return {};
}

// ---------------------------------------------------------------- log file

QByteArray logFileText(const Logs& logs)
{
    QString text;
    for (size_t i = 0; i < logs.size(); ++i) {
        const NDBLogClass& l = *logs[i];
        // The frequency is written in the shortest form that reads back as the same double;
        // logMatches compares with ==, so a rounded value would lose its beacon.
        text += QString::number(i) + u'\t' + l.id + u'\t' + QString::number(l.khz, 'g', QLocale::FloatingPointShortest) + u'\t' + l.state + u'\t' + l.itu +
                u'\t' + qm::formatNumber(l.timestamp, QStringLiteral("-################")) + u'\n';
    }
    return text.toUtf8();
}

Logs parseLogFile(const QByteArray& data)
{
    Logs out;
    const QString text = decodeText(data);
    QList<QStringView> parts = QStringView(text).split(u'\n');
    // The line end after the last log leaves an empty piece, which would otherwise become an empty
    // log.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    for (QStringView line : parts) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QList<QStringView> f = line.split(u'\t');
        // Missing fields read as empty text, so a short line still gives a log. Field 0, the
        // running number, is not read; the order of the lines decides.
        auto field = [&](int i) { return i < f.size() ? f[i].toString() : QString(); };
        out.push_back(makeLog(field(1), qm::leadingNumber(field(2)), field(3), field(4), qm::leadingNumber(field(5))));
    }
    return out;
}

LogsLoad ReadNDBLogs(const QString& path, Logs& logs)
{
    LogsLoad load;
    // With no log file, logs keeps what it held and found stays false.
    if (!QFileInfo(path).isFile())
        return load;
    load.found = true;
    QByteArray bytes;
    // A failed read empties logs, so the caller does not go on with old entries as if they came
    // from this file; damaged and message carry the reason.
    if (!qm::readWholeFile(path, bytes)) {
        logs.clear();
        load.damaged = true;
        load.copy = qm::copyAsideDamaged(path);
        load.message = qm::damagedFileMessage(QStringLiteral("The beacon log"), path, load.copy);
        return load;
    }
    logs = parseLogFile(bytes);
    return load;
}

bool WriteNDBLogs(const QString& path, const Logs& logs, QString* error)
{
    return qm::writeFileAtomically(path, logFileText(logs), error);
}

// ---------------------------------------------------------------- matching

bool logMatches(const NDBLogClass& log, const NDBClass& beacon)
{
    // Letter case is ignored but the frequency must be exactly equal: a log at 384.5 does not
    // match an entry at 384.6.
    return log.id.compare(beacon.ID, Qt::CaseInsensitive) == 0 && log.itu.compare(beacon.itu, Qt::CaseInsensitive) == 0 &&
           log.state.compare(beacon.state, Qt::CaseInsensitive) == 0 && log.khz == beacon.khz;
}

std::shared_ptr<NDBLogClass> makeLog(const QString& id, double khz, const QString& state, const QString& itu,
                                     double timestamp)
{
    auto l = std::make_shared<NDBLogClass>();
    l->id = id;
    l->khz = khz;
    l->state = state;
    l->itu = itu;
    l->timestamp = timestamp;
    return l;
}

std::shared_ptr<NDBLogClass> logOf(const NDBClass& b, double timestamp)
{
    // The log takes its own copy of the identifying values and no pointer to the beacon, so it can
    // be matched again after another list is imported.
    return makeLog(b.ID, b.khz, b.state, b.itu, timestamp);
}

namespace {
quint64 bitsOf(double khz)
{
    // Keys compare bit patterns, and the two zeros differ in the sign bit although == calls them
    // equal. The assignment clears that bit.
    if (khz == 0)
        khz = 0;   // -0 equals 0
    quint64 bits;
    std::memcpy(&bits, &khz, sizeof bits);
    return bits;
}
} // namespace

size_t qHash(const BeaconKey& k, size_t seed)
{
    // The multipliers keep equal texts in different fields from cancelling out under XOR, for
    // example when itu and state are both empty.
    return ::qHash(k.id, seed) ^ (::qHash(k.itu, seed) * 31) ^ (::qHash(k.state, seed) * 131) ^ ::qHash(k.khzBits, seed);
}

// Case folding stands in for the case-insensitive comparisons of logMatches. Both keyOf functions
// must fill the fields in the same order, or a log would not find its beacon.
BeaconKey keyOf(const NDBClass& b) { return {b.ID.toCaseFolded(), b.itu.toCaseFolded(), b.state.toCaseFolded(), bitsOf(b.khz)}; }

BeaconKey keyOf(const NDBLogClass& l) { return {l.id.toCaseFolded(), l.itu.toCaseFolded(), l.state.toCaseFolded(), bitsOf(l.khz)}; }

BeaconIndex::BeaconIndex(const Beacons& beacons)
{
    map_.reserve(qsizetype(beacons.size()));
    // Entries with the same key share one vector, in list order. The index holds places and not
    // pointers, so it has to be built again when the list changes.
    for (size_t i = 0; i < beacons.size(); ++i)
        map_[keyOf(*beacons[i])].push_back(int(i));
}

const std::vector<int>& BeaconIndex::beaconsOf(const NDBLogClass& log) const
{
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call. Other answers point into map_ and last no longer than the index.
    static const std::vector<int> kNone;
    auto it = map_.constFind(keyOf(log));
    return it == map_.cend() ? kNone : it.value();
}

LoggedSet::LoggedSet(const Logs& logs)
{
    // Only keys are kept, so the set can tell whether a beacon has been logged but not when.
    for (const auto& l : logs)
        keys_.insert(keyOf(*l));
}

} // namespace qm::ndb
