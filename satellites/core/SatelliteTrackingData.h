#pragma once
// The satellite tracking window's data and its display-free work: the
// satellite list read from the element files and the frequency lists, the
// seed files, the download queue, the satellite copies and the pass thread.
//
// How the tracking window uses it: the window owns one object as a child
// (QObject parent = the window), so the satellite dialogs find it with
// findChild<SatelliteTrackingData*>() on the window that
// App::sharedWindow("SatellliteTrackingWindow") returns. The window
//   - sets siteSource to read App.myLat, App.myLong, App.myAltitude at each use;
//   - connects showMessage to qm::platform().messageBox and batchEnded to
//     App.prefsLastSatKeplerUpdate (when the batch replaced an element file);
//   - on opening: sets satFilesFolder and keplersFolder (AddInitialFiles when
//     "keplers" was created), reads its settings file into the prefs* fields
//     and notOKToTrackNoradIDs, then ReadSatFreqFiles, ProcessKeplerFiles,
//     RemoveEmptySats, StartUpdatingPasses, and DownloadFiles when
//     prefsAutoDownload;
//   - forwards its own methods of the same names here; Timer2 calls
//     DownloadNextFile once a second; Timer3, once after each change of
//     selection, writes selectedSatNum into
//     calcPassesThread->userSelectedSatelite (and may hand a changed home
//     position to calcPassesThread->setSite(site()));
//   - the map's paint: satellites[selectedSatNum]->UpdateCurrentTrack(site(), now());
//     the upcoming-passes menu item: MakeUpcomingPassesWindow (satellites/ui);
//   - UpdateSelectedSatellite: freqRows.clear(), CalculateCurrentPosition on
//     selectedSatellite->kepler, ParseSatFreqModes for each mode, then shows
//     freqRows (the ListboxFreqInfo rows);
//   - passesUpdated(index) tells it a satellite's passes were replaced;
//   - closing: StopUpdatingPasses() (also done by the destructor) waits for
//     the pass thread, then the window writes its settings file.
#include "satellites/core/CalcPassesThread.h"
#include "satellites/core/Satellite.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qm::net {
class FileDownload;
}

namespace qm::sat {

// One row of the frequency list box: Mode, Type, Frequency, Active.
struct FreqRow {
    QString mode;
    QString type;
    QString frequency;
    QString active;
};

// The default addresses of the frequency list and the element sets.
QString defaultSatListUrl();
QStringList defaultKeplerUrls();
// The status list's address (the satellites-to-track dialog's "Active").
QString satelliteStatusUrl();

// A satellite status list: for each line in order, the NORAD number at its
// start (0 when none) and whether the number of its last two characters is
// above 0.
std::vector<std::pair<int64_t, bool>> parseStatusList(const QByteArray& text);

// Checks a downloaded file before it replaces the old one.
bool looksLikeElementFile(const QString& path, QString* why);
bool looksLikeFrequencyList(const QString& path, QString* why);

class SatelliteTrackingData : public QObject {
    Q_OBJECT
public:
    explicit SatelliteTrackingData(QObject* parent = nullptr);
    ~SatelliteTrackingData() override;

    // ---- the window's properties these methods use
    std::vector<std::shared_ptr<SatelliteClass>> satellites;
    QString satFilesFolder;
    QString keplersFolder;
    std::vector<int64_t> notOKToTrackNoradIDs;
    QString satelliteListFilterText;
    QString prefsSatListUrl;
    QStringList prefsKeplerUrls;
    bool prefsAutoDownload = false;
    bool prefsInvertTuning = false;
    double prefsTuneOffsetMHz = 0;
    double prefsTuneIFMHz = 0;
    int64_t prefsMinimumElevation = 20;
    QStringList urlsToDownload;
    QStringList parentsToDownload;
    bool okToDownloadNextFile = false;
    int selectedSatNum = -1;
    std::shared_ptr<SatelliteClass> selectedSatellite;
    int satellitePassesToCalc = 0;
    std::unique_ptr<CalcPassesThreadClass> calcPassesThread;
    std::vector<FreqRow> freqRows;   // ListboxFreqInfo

    // The observer, read at each use (the window reads App's home position).
    std::function<Site()> siteSource;
    Site site() const;
    // The defaults the window uses without a settings file.
    void setDefaultSettings();

    // ---- element sets and the satellite list
    void ProcessKeplerFiles();
    void ProcessKeplerFile(const QString& path);
    std::shared_ptr<SatelliteClass> GetSatWithNoradID(int64_t id) const;
    bool DoesNoradIdExist(int64_t id) const { return GetSatWithNoradID(id) != nullptr; }
    std::shared_ptr<SatelliteClass> CreateNewSatellite(const QString& name);
    void RemoveEmptySats();

    // ---- frequency lists
    void ReadSatFreqFiles();
    void ReadHamSatFreqFile(const QString& path);
    void ParseSatFreqModes(const SatelliteClass& sat, const ModeClass& mode);
    void ParseSatFreqMode(const QString& modeName, const QString& typeName, const SatelliteClass& sat,
                          const QString& freqText, const QString& status);
    void MaybeAddSatFreqMode(const QString& modeName, const QString& typeName, const QString& freqText,
                             const QString& status);

    // ---- seeds and downloads
    // The seed files that could not be written, each with the system's reason.
    QStringList AddInitialFiles();
    bool AddInitialFile(const QString& folder, const QByteArray& text, const QString& fileName, QString* why = nullptr);
    void DownloadFiles();
    void AddFileToDownload(const QString& url, const QString& folder);
    void DownloadNextFile();
    bool downloadRunning() const;

    // ---- copies
    void CopyKepler(const KeplerClass& source, KeplerClass& target) const;
    void CopySatellite(const SatelliteClass& source, SatelliteClass& target) const;
    void ChangeSelectedSatellite(int index);

    // ---- pass thread
    void StartUpdatingPasses();
    void StopUpdatingPasses();

    // Tests: the date seconds of "now" (empty: qm::Clock).
    std::function<int64_t()> clock;
    int64_t now() const;

signals:
    // A message for the user (the window shows it in a message box). A
    // download round's failures come in one, once the round has ended.
    void showMessage(const QString& text);
    // The download queue ran empty: the moment as seconds since 1904 in local
    // time, and whether the batch replaced an element file (only then is it
    // the last kepler update).
    void batchEnded(double localSeconds, bool elementsReplaced);
    // The pass thread replaced the passes of the satellite at this index.
    void passesUpdated(int index);

private:
    void downloadFinished(bool ok);
    // A file of the round that failed: its address, and why (empty when it
    // was never asked for).
    struct RoundFailure {
        QString url;
        QString why;
        bool inPlace = false;   // the new copy took the old one's place, but is not sure to be on the disk
    };
    static QString roundFailureMessage(const std::vector<RoundFailure>& failures);
    qm::net::FileDownload* download_ = nullptr;
    std::vector<RoundFailure> roundFailures_;   // of the round running now
    QString downloadUrl_;
    bool downloadIsElements_ = false;
    bool elementsReplaced_ = false;   // by a transfer of the batch running now
};

} // namespace qm::sat
