#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/core/SatSettingsFile.h"

#include "base/core/Clock.h"
#include "base/core/NumberFormat.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "base/core/TextUtil.h"
#include "base/net/FileDownload.h"
#include "base/net/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <map>

namespace qm::sat {

namespace {

constexpr qm::ServiceKey kElementService{"satellite-elements", "https://celestrak.org"};
constexpr qm::ServiceKey kSatListHost{"satellite-list", "https://www.quillmere.net"};
constexpr qm::ServiceKey kSatStatusHost{"satellite-status", "https://www.quillmere.net"};

// A file's lines as a text reader gives them: without their line ends, and
// no empty last line for a file that ends with a line end.
QStringList textLines(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The columns of an element line, its checksum digit the last.
constexpr int kElementLineColumns = 69;

bool startsWithNumber(const QString& s)
{
    int i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    if (i < s.size() && s[i] == QLatin1Char('.'))
        ++i;
    return i < s.size() && s[i].isDigit();
}

// A group worth reading: line 2 holds a catalogue number from column 3 and
// a positive mean motion (86400 / n is the period of the track and passes).
bool usableGroup(const QString& line1, const QString& line2, KeplerClass& k)
{
    if (!startsWithNumber(line2.mid(2, line2.size() - 3)))
        return false;
    k.ParseTwoLineElement(QString(), line1, line2);
    return hasUsableElements(k);
}


QByteArray resourceText(const QString& name)
{
    static std::map<QString, QByteArray> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return it->second;
    QByteArray data;
    if (!qm::readWholeFile(qm::Paths::resourceFile(QStringLiteral("satellites/") + name), data))
        data.clear();
    cache[name] = data;
    return data;
}

} // namespace

QString defaultSatListUrl() { return kSatListHost.base() + QStringLiteral("/satslist.csv"); }

QStringList defaultKeplerUrls()
{
    const QString base = kElementService.base();
    return {base + QStringLiteral("/NORAD/elements/weather.txt"), base + QStringLiteral("/NORAD/elements/amateur.txt"),
            base + QStringLiteral("/NORAD/elements/nnss.txt"), base + QStringLiteral("/NORAD/elements/musson.txt")};
}

QString presentElementHost()
{
    const QUrl url(kElementService.base());
    return url.port() > 0 ? url.host() + QLatin1Char(':') + QString::number(url.port()) : url.host();
}

QString satelliteStatusUrl() { return kSatStatusHost.base() + QStringLiteral("/ham_sat_status.txt"); }

std::vector<std::pair<int64_t, bool>> parseStatusList(const QByteArray& text)
{
    std::vector<std::pair<int64_t, bool>> out;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int64_t id = qm::leadingInteger(line);
        const int64_t status = qm::leadingInteger(line.right(2));
        out.emplace_back(id, status > 0);
    }
    return out;
}

bool looksLikeElementFile(const QString& path, QString* why)
{
    QByteArray bytes;
    if (!qm::readWholeFile(path, bytes))
        bytes.clear();
    const QStringList lines = textLines(bytes);
    bool usable = false;
    int last = -1;   // the last group with anything in it
    for (int i = 0; i < lines.size(); i += 3) {
        const QString l1 = lines.value(i + 1), l2 = lines.value(i + 2);
        KeplerClass k;
        if (!usable && l1.startsWith(QLatin1String("1 ")) && l2.startsWith(QLatin1String("2 "))
            && usableGroup(l1, l2, k))
            usable = true;
        for (int j = i; j < i + 3 && j < lines.size(); ++j)
            if (!lines[j].trimmed().isEmpty())
                last = i;
    }
    if (!usable) {
        if (why)
            *why = QStringLiteral("The reply holds no two-line element set.");
        return false;
    }
    // A reply cut inside its last set still reads up to there: its element
    // lines end short of their 69 columns, or are missing.
    auto whole = [&](int at, const char* start) {
        const QString l = lines.value(at);
        int end = int(l.size());
        while (end > 0 && l[end - 1].isSpace())
            --end;
        return l.startsWith(QLatin1String(start)) && end >= kElementLineColumns;
    };
    if (!whole(last + 1, "1 ") || !whole(last + 2, "2 ")) {
        if (why)
            *why = QStringLiteral("The reply ends inside an element set: it was cut short.");
        return false;
    }
    return true;
}

bool looksLikeFrequencyList(const QString& path, QString* why)
{
    QByteArray bytes;
    if (!qm::readWholeFile(path, bytes))
        bytes.clear();
    const QStringList lines = textLines(bytes);
    bool any = false;
    QString last;
    for (const QString& line : lines) {
        if (line.split(QLatin1Char(';')).size() == 8)
            any = true;
        if (!line.trimmed().isEmpty())
            last = line;
    }
    if (!any) {
        if (why)
            *why = QStringLiteral("The reply is not a satellite frequency list.");
        return false;
    }
    // A line cut short has lost its last fields.
    if (last.split(QLatin1Char(';')).size() < 8) {
        if (why)
            *why = QStringLiteral("The reply ends inside a line of the list: it was cut short.");
        return false;
    }
    return true;
}

SatelliteTrackingData::SatelliteTrackingData(QObject* parent) : QObject(parent) { setDefaultSettings(); }

SatelliteTrackingData::~SatelliteTrackingData() { StopUpdatingPasses(); }

Site SatelliteTrackingData::site() const { return siteSource ? siteSource() : Site{}; }

int64_t SatelliteTrackingData::now() const { return clock ? clock() : dateSecondsNow(); }

void SatelliteTrackingData::setDefaultSettings()
{
    prefsSatListUrl = defaultSatListUrl();
    prefsKeplerUrls = defaultKeplerUrls();
    notOKToTrackNoradIDs.clear();
    prefsAutoDownload = false;
    prefsInvertTuning = false;
    prefsTuneOffsetMHz = 0;
    prefsTuneIFMHz = 0;
    prefsMinimumElevation = 20;
}

// ---------------------------------------------------------------- element sets

void SatelliteTrackingData::ProcessKeplerFiles()
{
    QDir dir(keplersFolder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names)
        if (name.right(4).toLower() == QLatin1String(".txt"))
            ProcessKeplerFile(dir.filePath(name));
}

void SatelliteTrackingData::ProcessKeplerFile(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists()) {
        emit showMessage(QStringLiteral("Kepler file not found: ") + info.fileName());
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        emit showMessage(QStringLiteral("Could not open kepler file ") + info.fileName());
        return;
    }
    const QStringList lines = textLines(f.readAll());
    f.close();
    const Site here = site();
    for (int i = 0; i < lines.size(); i += 3) {
        const QString nameLine = lines.value(i), line1 = lines.value(i + 1), line2 = lines.value(i + 2);
        auto k = std::make_shared<KeplerClass>();
        KeplerClass probe;
        if (!usableGroup(line1, line2, probe))
            continue;   // trailing blank lines, a lettered catalogue number, no mean motion
        const int64_t id = k->ParseTwoLineElement(nameLine, line1, line2);
        std::shared_ptr<SatelliteClass> sat = GetSatWithNoradID(id);
        if (sat) {
            if (sat->kepler->EpochDay < k->EpochDay) {
                k->SetSiteParameters(here.lat, here.lon, here.altitude, 1.0);
                sat->kepler = k;
            }
        } else {
            k->SetSiteParameters(here.lat, here.lon, here.altitude, 1.0);
            k->appstepTime = 2;
            sat = CreateNewSatellite(nameLine);
            sat->kepler = k;
        }
        sat->okToTrack = std::find(notOKToTrackNoradIDs.begin(), notOKToTrackNoradIDs.end(), sat->kepler->noradID)
            == notOKToTrackNoradIDs.end();
    }
}

std::shared_ptr<SatelliteClass> SatelliteTrackingData::GetSatWithNoradID(int64_t id) const
{
    for (const auto& s : satellites)
        if (s && s->kepler && s->kepler->noradID == id)
            return s;
    return nullptr;
}

std::shared_ptr<SatelliteClass> SatelliteTrackingData::CreateNewSatellite(const QString& name)
{
    auto s = std::make_shared<SatelliteClass>();
    s->name = name;
    s->okToTrack = true;
    satellites.push_back(s);
    satelliteListFilterText = QStringLiteral("********");
    return s;
}

void SatelliteTrackingData::RemoveEmptySats()
{
    for (int n = int(satellites.size()) - 1; n >= 0; --n) {
        const auto& s = satellites[size_t(n)];
        const bool loaded = s && s->kepler && s->kepler->elementsLoaded;
        if (!loaded || s->active.compare(QLatin1String("inactive"), Qt::CaseInsensitive) == 0)
            satellites.erase(satellites.begin() + n);
    }
}

// ---------------------------------------------------------------- frequency lists

void SatelliteTrackingData::ReadSatFreqFiles()
{
    for (auto& s : satellites)
        if (s)
            s->modes.clear();
    ReadHamSatFreqFile(QDir(satFilesFolder).filePath(QStringLiteral("satslist.csv")));
    ReadHamSatFreqFile(QDir(satFilesFolder).filePath(QStringLiteral("customsatlist.csv")));
}

void SatelliteTrackingData::ReadHamSatFreqFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        emit showMessage(QStringLiteral("Could not open ") + QFileInfo(path).absoluteFilePath());
        return;
    }
    const QStringList lines = textLines(f.readAll());
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(';'));
        if (fields.size() != 8)
            continue;
        const int64_t id = qm::leadingInteger(fields[1]);
        std::shared_ptr<SatelliteClass> sat = GetSatWithNoradID(id);
        if (!sat) {
            sat = CreateNewSatellite(fields[0]);
            sat->active = fields[7];
            sat->kepler = std::make_shared<KeplerClass>();
            sat->kepler->noradID = id;
        }
        ModeClass mode;
        mode.name = fields[5];
        mode.uplink = fields[2];
        mode.downlink = fields[3];
        mode.beacon = fields[4];
        mode.active = fields[7];
        sat->modes.push_back(mode);
        if (fields[7].compare(QLatin1String("active"), Qt::CaseInsensitive) == 0)
            sat->active = fields[7];
    }
}

void SatelliteTrackingData::ParseSatFreqModes(const SatelliteClass& sat, const ModeClass& mode)
{
    if (!mode.uplink.isEmpty())
        ParseSatFreqMode(mode.name, QStringLiteral("Uplink"), sat, mode.uplink, mode.active);
    if (!mode.downlink.isEmpty())
        ParseSatFreqMode(mode.name, QStringLiteral("Downlink"), sat, mode.downlink, mode.active);
    if (!mode.beacon.isEmpty())
        ParseSatFreqMode(mode.name, QStringLiteral("Beacon"), sat, mode.beacon, mode.active);
}

void SatelliteTrackingData::ParseSatFreqMode(const QString& modeName, const QString& typeName,
                                             const SatelliteClass& sat, const QString& freqText,
                                             const QString& status)
{
    if (freqText.contains(QLatin1Char('-'))) {
        MaybeAddSatFreqMode(modeName, typeName, freqText, status);
        return;
    }
    const QStringList parts = freqText.contains(QLatin1Char('/')) ? freqText.split(QLatin1Char('/'))
                                                                    : QStringList{freqText};
    const double velocity = sat.kepler ? sat.kepler->Velocity : 0;
    const double c = sat.kepler && sat.kepler->C != 0 ? sat.kepler->C : 299792.5;
    // An uplink is sent on the frequency the satellite hears as f, so its
    // correction has the opposite sign of a downlink's.
    const bool uplink = typeName == QLatin1String("Uplink");
    for (const QString& part : parts) {
        const double f = qm::leadingNumber(part);
        const double shift = (uplink ? f : -f) * velocity / c;
        QString text = qm::formatNumber(f + shift, QStringLiteral("###.000000")) + QStringLiteral("  ");
        if (shift >= 0)
            text += QLatin1Char('+');
        text += qm::formatNumber(shift * 1000000, QStringLiteral("-#####"));
        MaybeAddSatFreqMode(modeName, typeName, text, status);
    }
}

void SatelliteTrackingData::MaybeAddSatFreqMode(const QString& modeName, const QString& typeName,
                                                const QString& freqText, const QString& status)
{
    auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    for (const FreqRow& r : freqRows)
        if (same(r.mode, modeName) && same(r.type, typeName) && same(r.frequency, freqText) && same(r.active, status))
            return;
    freqRows.push_back({modeName, typeName, freqText, status});
}

// ---------------------------------------------------------------- seeds and downloads

QStringList SatelliteTrackingData::AddInitialFiles()
{
    QStringList failed;
    QString why;
    auto add = [&](const QString& folder, const QString& name) {
        if (!AddInitialFile(folder, resourceText(name), name, &why))
            failed << QStringLiteral("%1 (%2)").arg(name, why);
    };
    add(satFilesFolder, QStringLiteral("satslist.csv"));
    for (const char* name : {"amateur.txt", "cubesat.txt", "custom.txt", "goes.txt", "noaa.txt", "weather.txt"})
        add(keplersFolder, QLatin1String(name));
    return failed;
}

bool SatelliteTrackingData::AddInitialFile(const QString& folder, const QByteArray& text, const QString& fileName,
                                           QString* why)
{
    if (folder.isEmpty() || fileName.isEmpty())
        return true;
    // Replaced atomically: a failed write leaves the old file as it was.
    return qm::writeFileAtomically(QDir(folder).filePath(fileName), text, nullptr, why);
}

void SatelliteTrackingData::DownloadFiles()
{
    AddFileToDownload(prefsSatListUrl, satFilesFolder);
    for (const QString& url : prefsKeplerUrls)
        AddFileToDownload(url, keplersFolder);
    okToDownloadNextFile = true;
}

void SatelliteTrackingData::AddFileToDownload(const QString& url, const QString& folder)
{
    parentsToDownload.append(folder);
    urlsToDownload.append(url);
}

bool SatelliteTrackingData::downloadRunning() const { return download_ && download_->running(); }

void SatelliteTrackingData::DownloadNextFile()
{
    if (!okToDownloadNextFile)
        return;
    // One transfer at a time, also when a new batch opened the gate meanwhile.
    if (downloadRunning())
        return;
    if (urlsToDownload.isEmpty()) {
        const QDateTime local = qm::Clock::nowLocal();
        QDateTime asUtc(local.date(), local.time(), Qt::UTC);
        const bool replaced = elementsReplaced_;
        elementsReplaced_ = false;
        okToDownloadNextFile = false;
        const std::vector<RoundFailure> failures = std::exchange(roundFailures_, {});
        emit batchEnded(double(asUtc.toSecsSinceEpoch() + kUnixToDateSeconds), replaced);
        // One box for the round, once it has ended, however many files failed.
        if (!failures.empty())
            emit showMessage(roundFailureMessage(failures));
        return;
    }
    const QString url = urlsToDownload.takeFirst();
    const QString folder = parentsToDownload.takeFirst();
    const QString name = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    QString refused;
    if (url.isEmpty())
        refused = QStringLiteral("An entry of the satellite downloads has no address.");
    else if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        refused = QStringLiteral("The address names no file to save it as.");
    else if (folder.isEmpty())
        refused = QStringLiteral("There is no folder to save it in.");
    if (!refused.isEmpty()) {
        roundFailures_.push_back({url, refused});
        return;   // the gate stays open: the next tick takes the next entry
    }
    okToDownloadNextFile = false;
    if (!download_) {
        download_ = new qm::net::FileDownload(this);
        connect(download_, &qm::net::FileDownload::Finished, this, &SatelliteTrackingData::downloadFinished);
    }
    downloadUrl_ = url;
    const bool elements = QDir(folder) == QDir(keplersFolder) && !keplersFolder.isEmpty();
    downloadIsElements_ = elements;
    download_->start(url, QDir(folder).filePath(name),
                     elements ? qm::net::FileDownload::ContentCheck(looksLikeElementFile)
                              : qm::net::FileDownload::ContentCheck(looksLikeFrequencyList));
}

void SatelliteTrackingData::downloadFinished(bool ok)
{
    okToDownloadNextFile = true;
    // A new copy in place is what the next opening reads, synced or not.
    const bool inPlace = ok || (download_ && download_->inPlace());
    if (inPlace && downloadIsElements_)
        elementsReplaced_ = true;
    if (!ok)
        roundFailures_.push_back({downloadUrl_, download_ ? download_->errorText() : QString(), inPlace});
}

QString SatelliteTrackingData::roundFailureMessage(const std::vector<RoundFailure>& failures)
{
    // The transfer's own sentence names the address already: say it once.
    // An entry without an address has only its reason.
    auto named = [](const RoundFailure& f, const QString& before) {
        if (f.url.isEmpty() || f.why.contains(f.url))
            return f.why;
        QString text = QStringLiteral("Error downloading ") + f.url;
        if (!f.why.isEmpty())
            text += before + f.why;
        return text;
    };
    std::vector<const RoundFailure*> kept, unsynced;
    for (const RoundFailure& f : failures)
        (f.inPlace ? unsynced : kept).push_back(&f);
    QStringList parts;
    if (kept.size() == 1) {
        parts << named(*kept.front(), QStringLiteral("\n\n"));
    } else if (kept.size() > 1) {
        parts << QStringLiteral("%1 satellite files could not be downloaded; the copies already there stay as "
                                "they were.")
                     .arg(kept.size());
        for (const RoundFailure* f : kept)
            parts << named(*f, QStringLiteral(": "));
    }
    // Its sentence names the file and says that the new copy is in place.
    for (const RoundFailure* f : unsynced)
        parts << f->why;
    return parts.join(QStringLiteral("\n\n"));
}

// ---------------------------------------------------------------- copies

void SatelliteTrackingData::CopyKepler(const KeplerClass& s, KeplerClass& t) const
{
    copyElementFields(s, t, true);
    const Site here = site();
    t.SetSiteParameters(here.lat, here.lon, here.altitude, 1);
    t.Range = s.Range;
    t.PrevRange = s.PrevRange;
    t.PrevTime = s.PrevTime;
}

void SatelliteTrackingData::CopySatellite(const SatelliteClass& s, SatelliteClass& t) const
{
    t.kepler = std::make_shared<KeplerClass>();
    if (s.kepler)
        CopyKepler(*s.kepler, *t.kepler);
    t.active = s.active;
    t.name = s.name;
    t.okToTrack = s.okToTrack;
    t.lat = s.lat;
    t.lon = s.lon;
    t.mm = std::make_shared<QByteArray>(kTrackBlockBytes, '\0');
    for (const ModeClass& m : s.modes)
        t.modes.push_back(m);
    t.passes = std::make_shared<PassesClass>();
    t.passes->hasUpdateDate = true;
    t.passes->updateDate = (s.passes && s.passes->hasUpdateDate) ? s.passes->updateDate : now();
    if (s.currentTrack) {
        auto track = std::make_shared<TrackForDisplayClass>();
        track->maxElevation = s.currentTrack->maxElevation;
        track->hasUpdateDate = true;
        track->updateDate = s.currentTrack->hasUpdateDate ? s.currentTrack->updateDate : now();
        track->lat = s.currentTrack->lat;
        track->lon = s.currentTrack->lon;
        t.currentTrack = track;
    } else {
        t.currentTrack.reset();
    }
}

void SatelliteTrackingData::ChangeSelectedSatellite(int index)
{
    selectedSatellite = std::make_shared<SatelliteClass>();
    if (index >= 0 && index < int(satellites.size()) && satellites[size_t(index)])
        CopySatellite(*satellites[size_t(index)], *selectedSatellite);
}

// ---------------------------------------------------------------- pass thread

void SatelliteTrackingData::StartUpdatingPasses()
{
    satellitePassesToCalc = 0;
    if (!calcPassesThread) {
        calcPassesThread = std::make_unique<CalcPassesThreadClass>();
        std::vector<std::shared_ptr<const KeplerClass>> models;
        std::vector<int64_t> dates;
        for (const auto& s : satellites) {
            std::shared_ptr<KeplerClass> copy;
            if (s && s->kepler && s->kepler->elementsLoaded) {
                copy = std::make_shared<KeplerClass>(*s->kepler);
                copy->name.clear();   // the thread needs the elements only
            }
            models.push_back(copy);
            dates.push_back(s && s->passes && s->passes->hasUpdateDate ? s->passes->updateDate : 0);
        }
        calcPassesThread->setModels(std::move(models), std::move(dates));
        calcPassesThread->setSite(site());
        if (clock)
            calcPassesThread->clock = clock;
        calcPassesThread->deliver = [this](int index, std::shared_ptr<PassesClass> passes) {
            QMetaObject::invokeMethod(
                this,
                [this, index, passes] {
                    if (index >= 0 && index < int(satellites.size()) && satellites[size_t(index)]) {
                        satellites[size_t(index)]->passes = passes;
                        emit passesUpdated(index);
                    }
                },
                Qt::QueuedConnection);
        };
    }
    calcPassesThread->start();
}

void SatelliteTrackingData::StopUpdatingPasses()
{
    if (calcPassesThread)
        calcPassesThread->stop();
}

} // namespace qm::sat
