#pragma once
// The shortwave broadcast schedule window (kind 15): the schedule list with
// its filters, band buttons and search rows, the row actions, the receiver
// link (following, queries, labels and markers) and the schedule update.
//
// Other windows reach the one window through the application,
// qm::App()->sharedWindow("EIBIWIndow"), and read its loaded schedule:
// entries (the entry arrays), tables (code tables and site positions),
// GetCountry, GetLanguage, GetTransmitterSite and IsEntryOnNow.
//
// The windows it drives belong to other subsystems and are reached by class
// name through the application, with these invokable methods:
//   GraylineWindow        DrawGreatCircleToStation(double lat, double lon)
//                         DrawGreatCircleToStations(QList<double> lats, QList<double> lons)
//   LogDetailsWindow      InitFromData(QDateTime, QString freq, QString station, QString country)
//   RemindersWindow       addReminder(QString x 8: station, frequency, time, days,
//                                     country, target, language, site)
//   OtherBroadcastsWindow showForStation, showForFrequency, showForCountry,
//                         showForLanguage, showForTarget, showForStationOnNow (QString)
#include "app/ui/QmWindow.h"
#include "radio/core/RigDispatch.h"
#include "schedule/core/Schedule.h"
#include "schedule/core/ScheduleLink.h"
#include "schedule/core/ScheduleLoader.h"
#include "schedule/core/ScheduleUpdate.h"

#include <QList>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class DownloadUrlClass;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QTreeView;
class ScheduleListModel;
namespace qm::net {
class FileDownload;
}

class EIBIWIndow : public QmWindow, public qm::rig::ReceiverFollower, public qm::sked::ScheduleLinkHost {
    Q_OBJECT
public:
    EIBIWIndow();
    ~EIBIWIndow() override;

    static constexpr int kKind = 15;

    // The loaded schedule.
    qm::sked::ScheduleEntries entries;
    qm::sked::CodeTables tables;
    int64_t currentUTC = 0;
    int64_t lastUTC = 0;
    int64_t contextualRow = 0;
    QString downloadedVersion;
    bool isAutoCheckingVersion = false;
    int64_t downloadedVersionNum = 0;
    qm::sked::ScheduleLink link{*this};

    QString GetCountry(const QString& code) const { return tables.GetCountry(code); }
    QString GetLanguage(const QString& code) const { return tables.GetLanguage(code); }
    QString GetTransmitterSite(const QString& country, const QString& site) const
    {
        return tables.GetTransmitterSite(country, site);
    }
    bool IsEntryOnNow(size_t i) const { return qm::sked::IsEntryOnNow(entries, i, currentUTC); }

    // Controls.
    QTreeView* ListboxSWBC = nullptr;
    ScheduleListModel* listModel = nullptr;
    std::array<QPushButton*, 12> BandButton{};
    QPushButton* PushButton1 = nullptr;        // "Folder"
    QPushButton* PushButtonAll = nullptr;
    QCheckBox* CheckBoxOnlyDisplayStationsOnNow = nullptr;
    QLineEdit* TextFieldSearch1 = nullptr;
    QComboBox* PopupMenuSearch1 = nullptr;
    QPushButton* PushButtonSearch = nullptr;
    QPushButton* PushButtonDownloadSked = nullptr;
    QCheckBox* CheckBoxShowTxSite = nullptr;
    QCheckBox* CheckBoxNoUTEs = nullptr;
    QLineEdit* TextFieldSearch2 = nullptr;
    QComboBox* PopupMenuSearch2 = nullptr;
    QPushButton* PushButton2 = nullptr;        // "X"
    QTimer* Timer1 = nullptr;
    QTimer* TimerRequestSdrDxFreq = nullptr;
    QTimer* TimerSendSpectrumMarkers = nullptr;
    DownloadUrlClass* DownloadVersionSocket = nullptr;
    qm::net::FileDownload* DownloadSocket = nullptr;

    // The list's first visible row.
    int firstVisibleRow() const;

    // The schedule is read on a worker; meanwhile the window says so.
    QLabel* LabelLoading = nullptr;
    bool scheduleLoading() const;
    // Runs f once the schedule being read has been taken in (at once when
    // none is being read); nothing when context has gone by then.
    void whenLoaded(QObject* context, std::function<void()> f);

    // ReceiverFollower
    void SdrDxDataAvailable(const QString& message) override;

    // ScheduleLinkHost
    const qm::sked::ScheduleEntries& linkEntries() const override { return entries; }
    const qm::sked::CodeTables& linkTables() const override { return tables; }
    int64_t linkCurrentUTC() const override { return currentUTC; }
    void showEntries(const std::vector<size_t>& list) override;
    void SetSdrDxMsg(const QString& message) override;
    void drawPaths(const QList<double>& lats, const QList<double>& lons) override;
    void restartMarkerTimer() override;
    void tuneKHz(double kHz) override;
    void whenScheduleLoaded(std::function<void()> f) override { whenLoaded(this, std::move(f)); }

public slots:
    void OpenDefaultSchedule() override;
    void SetCurrentUTC();
    void UpdateListToStationsOnNow();
    void PushButtonAll_Action();
    void CheckBoxOnlyDisplayStationsOnNow_Action();
    void CheckBoxShowTxSite_Action();
    void CheckBoxNoUTEs_Action();
    void BandButton_Action(int index);
    void PositionBandButtons();
    void PushButtonSearch_Action();
    void PushButton2_Action();
    void ListboxSWBC_CellClick(int row);
    void ListboxSWBC_DoubleClick();
    bool ListboxSWBC_ConstructContextualMenu(QMenu* menu, int x, int y);
    void ListboxSWBC_ContextualMenuAction(int number);
    void PushButtonDownloadSked_Action();
    void PushButton1_Action();
    void InitSdrDxStuff();

protected:
    void Event_Open() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fullRebuild();
    qm::sked::ListFilters filters() const;
    void setRows(std::vector<qm::sked::ScheduleRow> rows);
    bool locateWorkingCopy(QString* path);
    void versionReceived();
    void startScheduleDownload(std::optional<qm::sked::ScheduleVersion> version);
    void downloadFinished(bool ok);
    void layoutControls();
    void scheduleOpened(qm::sked::ScheduleOpening& opening);

    bool userDownload_ = false;
    std::optional<qm::sked::ScheduleVersion> pendingVersion_;
    qm::sked::ScheduleLoader* loader_ = nullptr;
    bool tablesRead_ = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterLoad_;
};

// Registers EIBIWIndow with the application.
void registerScheduleWindows();
