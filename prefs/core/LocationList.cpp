#include "prefs/core/LocationList.h"

#include "base/core/SafeFile.h"
#include "base/core/TextUtil.h"
#include "prefs/core/LocaleNumber.h"

#include <algorithm>

namespace qm::prefs {

namespace {

uint64_t nextId()
{
    static uint64_t counter = 0;
    return ++counter;
}

bool nameLess(const LocationRow& a, const LocationRow& b)
{
    return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
}

const QString& cell(const LocationRow& r, int column)
{
    return column == 1 ? r.lat : column == 2 ? r.lon : r.name;
}

// One text per value, so cells written in different forms compare equal.
QString canonical(const QString& cellText, const QLocale& locale)
{
    return numText(localeNumber(cellText, locale));
}

QString decodeLine(const QByteArray& bytes)
{
    QString s = QString::fromUtf8(bytes);
    if (s.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD"))
        s = QString::fromLatin1(bytes);
    return s;
}

} // namespace

void LocationList::LoadEntries(const AppState& store, const QLocale& locale)
{
    rows_.clear();
    load_ = nextId();
    for (int i = 0; i < kLocationSlots; ++i) {
        const QString& name = store.LocationNames[size_t(i)];
        if (name.isEmpty())
            continue;
        rows_.push_back({nextId(), name, localeNumberText(store.LocationLats[size_t(i)], locale),
                         localeNumberText(store.LocationLons[size_t(i)], locale)});
    }
}

void LocationList::SortListbox() { std::stable_sort(rows_.begin(), rows_.end(), nameLess); }

void LocationList::sortByColumn(int column, bool ascending)
{
    std::stable_sort(rows_.begin(), rows_.end(), [column, ascending](const LocationRow& a, const LocationRow& b) {
        const int c = QString::compare(cell(a, column), cell(b, column), Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
}

void LocationList::CopyRowsToApp(AppState& store, const QLocale& locale)
{
    SortListbox();
    const size_t n = std::min(rows_.size(), size_t(kLocationSlots));
    for (size_t i = 0; i < n; ++i) {
        LocationRow& r = rows_[i];
        r.name = limitText(r.name);
        store.LocationNames[i] = r.name;
        store.LocationLats[i] = localeNumber(r.lat, locale);
        store.LocationLons[i] = localeNumber(r.lon, locale);
    }
    for (size_t j = n; j < size_t(kLocationSlots); ++j) {
        store.LocationNames[j].clear();
        store.LocationLats[j] = 0;
        store.LocationLons[j] = 0;
    }
}

std::optional<uint64_t> LocationList::append(const QString& name, const QString& lat, const QString& lon)
{
    if (!canAdd())
        return std::nullopt;
    rows_.push_back({nextId(), limitText(name), lat, lon});
    return rows_.back().id;
}

bool LocationList::remove(uint64_t id)
{
    const int i = indexOf(id);
    if (i < 0)
        return false;
    rows_.erase(rows_.begin() + i);
    return true;
}

int LocationList::indexOf(uint64_t id) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id)
            return int(i);
    return -1;
}

bool LocationList::setCells(uint64_t id, const QString& name, const QString& lat, const QString& lon)
{
    const int i = indexOf(id);
    if (i < 0)
        return false;
    rows_[size_t(i)].name = limitText(name);
    rows_[size_t(i)].lat = lat;
    rows_[size_t(i)].lon = lon;
    return true;
}

LocationTarget LocationList::targetAt(int index, const QLocale& locale) const
{
    LocationTarget t;
    if (index < 0 || index >= size())
        return t;
    const LocationRow& r = rows_[size_t(index)];
    t.rowId = r.id;
    t.listLoad = load_;
    t.name = r.name;
    t.latText = canonical(r.lat, locale);
    t.lonText = canonical(r.lon, locale);
    return t;
}

int LocationList::resolve(const LocationTarget& t, const QLocale& locale) const
{
    if (t.rowId == 0)
        return -1;
    const int i = indexOf(t.rowId);
    if (i >= 0 || t.listLoad == load_ || t.name.isEmpty())
        return i;
    // The list was loaded again from the store since: the same entry, if
    // it is still there.
    for (size_t j = 0; j < rows_.size(); ++j) {
        const LocationRow& r = rows_[j];
        if (r.name == t.name && canonical(r.lat, locale) == t.latText && canonical(r.lon, locale) == t.lonText)
            return int(j);
    }
    return -1;
}

void clearStore(AppState& store)
{
    for (int i = 0; i < kLocationSlots; ++i) {
        store.LocationNames[size_t(i)].clear();
        store.LocationLats[size_t(i)] = 0;
        store.LocationLons[size_t(i)] = 0;
    }
}

std::optional<double> importedCoordinate(const QString& field, double limit)
{
    const std::optional<double> v = typedNumber(field, QLocale::c());
    if (!v || *v < -limit || *v > limit)
        return std::nullopt;
    return v;
}

QString importReport(const ImportResult& r)
{
    QStringList parts;
    if (r.skipped > 0)
        parts << QStringLiteral("%1 %2 skipped because %3 not a name, a latitude (-90 to 90) and a longitude "
                                "(-180 to 180) separated by commas; the first is line %4.")
                     .arg(r.skipped)
                     .arg(r.skipped == 1 ? QStringLiteral("line was") : QStringLiteral("lines were"))
                     .arg(r.skipped == 1 ? QStringLiteral("it is") : QStringLiteral("they are"))
                     .arg(r.firstSkippedLine);
    if (r.full > 0)
        parts << QStringLiteral("%1 %2 not added because the list holds %3 locations, its limit.")
                     .arg(r.full)
                     .arg(r.full == 1 ? QStringLiteral("location was") : QStringLiteral("locations were"))
                     .arg(kLocationAddLimit);
    if (parts.isEmpty())
        return {};
    return QStringLiteral("Imported %1 %2. ").arg(r.added).arg(r.added == 1 ? QStringLiteral("location")
                                                                            : QStringLiteral("locations"))
           + parts.join(QLatin1Char(' '));
}

ImportResult importLocationFile(const QString& path, LocationList& list, AppState& store, const QLocale& locale)
{
    ImportResult result;
    // A file read only in part is not a shorter list: nothing of it is added.
    QByteArray bytes;
    if (!readWholeFile(path, bytes))
        return result;
    result.opened = true;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    int lineNumber = 0;
    for (const QByteArray& raw : lines) {
        // "\r\n" and old Mac "\r" line ends.
        QList<QByteArray> pieces = raw.split('\r');
        if (pieces.size() > 1 && pieces.last().isEmpty())
            pieces.removeLast();
        for (const QByteArray& piece : pieces) {
            ++lineNumber;
            const QString line = decodeLine(piece);
            if (line.trimmed().isEmpty())
                continue;
            const QStringList fields = line.split(QLatin1Char(','));
            const QString name = fields.value(0);
            const std::optional<double> lat = importedCoordinate(fields.value(1), 90);
            const std::optional<double> lon = importedCoordinate(fields.value(2), 180);
            // A name needs a visible character: control bytes of a binary file are none.
            bool named = false;
            for (QChar c : name)
                named = named || c.isLetterOrNumber() || c.isPunct() || c.isSymbol();
            if (!named || !lat || !lon) {
                if (result.skipped++ == 0)
                    result.firstSkippedLine = lineNumber;
                continue;
            }
            if (!list.canAdd()) {
                ++result.full;
                continue;
            }
            list.append(name, localeNumberText(*lat, locale), localeNumberText(*lon, locale));
            ++result.added;
        }
    }
    if (result.added > 0)
        list.CopyRowsToApp(store, locale);
    return result;
}

} // namespace qm::prefs
