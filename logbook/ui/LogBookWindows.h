#pragma once
// The three logbook list windows: LogBookWindow (shortwave, kind 22),
// LogBookMediumwaveWindow (28) and LogBookFmWindow (36). Each holds its
// logbook's connection (dbSQL), fills its list from it, keeps a UTC clock in
// its title and leads to the entry editors, the search dialogs and the
// station windows.
//
// Other subsystems are reached by class name through the application's window
// registry, so this library links none of their windows. A class that is not
// registered yet makes its command do nothing. What is called:
//   editors (a new window per use): LogDetailsWindow, LogMediumwaveDetailsWindow,
//     LogFmDetailsWindow with the invokable slots
//       InitFromID(qint64 ID)
//       InitFromData(QDateTime, QString freq, QString station, QString country)            (shortwave)
//       InitFromData(QDateTime, QString freq, QString station, QString city, QString country,
//                    QString state, QString watts, double lat, double lon)              (mediumwave, FM)
//   search dialogs (one instance, brought to the front): LogbookSearchWindow,
//     LogbookMediumwaveSearchWindow, LogbookFmSearchWindow
//   OtherBroadcastsWindow (a new window per use): showForStation(QString),
//     showForFrequency(QString), showForCountry(QString), showForStationOnNow(QString)
//   AMStationsWindow, FMStationsWindow (one instance): the QLineEdit named
//     "TextFieldSearch" and the button named "PushButtonSearchCall".
// The marking of logged stations: qm::logbook::setMarkingRunFactory.
#include "app/ui/QmWindow.h"
#include "logbook/core/LogListModel.h"
#include "logbook/core/LogSearch.h"
#include "logbook/core/LogStore.h"
#include "logbook/core/MarkingGate.h"

#include <QDateTime>
#include <memory>

class QAction;
class QMenu;
class QTimer;
class QTreeView;

// The class name of a band's logbook list window.
QString logBookWindowClass(qm::logbook::Band band);

class LogBookListWindow : public QmWindow {
    Q_OBJECT
public:
    LogBookListWindow(qm::logbook::Band band, const QString& className, int kind, const QString& crashLine);
    ~LogBookListWindow() override;

    qm::logbook::Band band() const { return band_; }

    // Opens or creates the logbook file in the Documents folder.
    void OpenDatabase();
    // How long the windows' connection waits for another program's lock.
    static constexpr int kWindowBusyMs = 250;
    // What a save says when another program holds the logbook's lock.
    static QString busyMessage();
    // Refills the list with every entry and puts the row of that ID at the
    // top (-1: the first row).
    Q_INVOKABLE void PopulateListFromDatabase(qint64 ID);
    // Refills the list with the entries that meet the criteria.
    void populate(qint64 ID, const qm::logbook::SearchCriteria& criteria);
    QString ZapSomeChars(const QString& text) const;

    bool _EditNewLogging_Action();
    bool _EditSearchLogbook_Action();
    bool _EditShowAllLogs_Action();
    bool _FileExportLogbook_Action();

    // The text of a cell as the list shows it (after a sort), "" outside.
    QString cellText(int row, int column) const;
    int rowCount() const;
    int topRow() const;   // the first visible row

    // The logbook's connection; held for the window's life.
    std::unique_ptr<qm::logbook::LogStore> dbSQL;
    bool gDBError = false;
    QTreeView* Listbox1 = nullptr;
    QTimer* Timer1 = nullptr;
    qm::logbook::LogListModel* listModel = nullptr;
    qm::logbook::LogSortModel* sortModel = nullptr;
    int contextualRow = -1;

public slots:
    void Timer1_Action();
    void Listbox1_DoubleClick();
    // Fills base with the band's items; false: no menu is shown.
    bool Listbox1_ConstructContextualMenu(QMenu* base, int x, int y);
    bool Listbox1_ContextualMenuAction(QAction* item);

protected:
    void Event_Open() override;
    // Stores an entry (Add when id < 1) and brings the list up to date; the
    // date's time of day is set to 00:00:00 on the caller's object.
    bool storeEntry(qint64 id, QDateTime& date, qm::logbook::LogEntry entry);
    virtual void afterStore() {}
    virtual void openEditorForNew() = 0;
    QString editorClass() const;

private:
    void showContextMenu(const QPoint& pos);
    qm::logbook::Band band_;
};

class LogBookWindow : public LogBookListWindow {
    Q_OBJECT
public:
    LogBookWindow();
    // The one shortwave logbook window, created and opened when closed.
    static LogBookWindow* instance();

    bool AddLogToDatabase(QDateTime& date, qint64 UTC, qint64 End, double Freq, const QString& Mode,
                          const QString& SIO, const QString& Station, const QString& Country, const QString& Type,
                          const QDateTime& Sent, const QDateTime& QSL, const QString& Details, const QString& Notes);
    bool UpdateLogInDatabase(qint64 ID, QDateTime& date, qint64 UTC, qint64 End, double Freq, const QString& Mode,
                             const QString& SIO, const QString& Station, const QString& Country,
                             const QString& Type, const QDateTime& Sent, const QDateTime& QSL,
                             const QString& Details, const QString& Notes);
    virtual void DoSearch(const QString& station, const QString& country, const QString& date, const QString& time,
                          const QString& frequency, const QString& mode, const QString& type,
                          const QString& details, const QString& notes, bool reportSentNoQsl, bool qslReceived);
    void PopulateListFromDatabaseSearch(qint64 ID, const QString& station, const QString& country,
                                        const QString& date, const QString& time, const QString& frequency,
                                        const QString& mode, const QString& type, const QString& details,
                                        const QString& notes, bool reportSentNoQsl, bool qslReceived);

protected:
    void openEditorForNew() override;
};

// The mediumwave and FM windows: one table, one row layout, and a marking
// run of logged stations after each change.
class LogBookStationsWindow : public LogBookListWindow {
    Q_OBJECT
public:
    using LogBookListWindow::LogBookListWindow;

    bool AddLogToDatabase(QDateTime& date, qint64 UTC, qint64 End, double Freq, const QString& SIO,
                          const QString& Station, const QString& City, const QString& State, const QString& Country,
                          const QString& Watts, const QString& Latitude, const QString& Longitude,
                          const QDateTime& Sent, const QDateTime& QSL, const QString& Details, const QString& Notes);
    bool UpdateLogInDatabase(qint64 ID, QDateTime& date, qint64 UTC, qint64 End, double Freq, const QString& SIO,
                             const QString& Station, const QString& City, const QString& State,
                             const QString& Country, const QString& Watts, const QString& Latitude,
                             const QString& Longitude, const QDateTime& Sent, const QDateTime& QSL,
                             const QString& Details, const QString& Notes);
    virtual void DoSearch(const QString& station, const QString& country, const QString& date, const QString& time,
                          const QString& frequency, const QString& city, const QString& state,
                          const QString& details, const QString& notes, bool reportSentNoQsl, bool qslReceived);
    void PopulateListFromDatabaseSearch(qint64 ID, const QString& station, const QString& city,
                                        const QString& country, const QString& date, const QString& time,
                                        const QString& frequency, const QString& state, const QString& details,
                                        const QString& notes, bool reportSentNoQsl, bool qslReceived);

    // Starts a marking run unless one is held.
    Q_INVOKABLE void SetLoggedStations();
    // The run held (none: nullptr).
    qm::logbook::MarkingRun* setLoggedThread() const { return gate_.held(); }

protected:
    void Event_Open() override;
    void afterStore() override { SetLoggedStations(); }
    void openEditorForNew() override;

private:
    qm::logbook::MarkingGate gate_{band()};
    friend class LogBookListWindow;
    void tickMarking() { gate_.tick(); }
};

class LogBookMediumwaveWindow : public LogBookStationsWindow {
    Q_OBJECT
public:
    LogBookMediumwaveWindow();
    static LogBookMediumwaveWindow* instance();
};

class LogBookFmWindow : public LogBookStationsWindow {
    Q_OBJECT
public:
    LogBookFmWindow();
    static LogBookFmWindow* instance();
};

// Registers the three logbook windows with the application.
void registerLogbookWindows();
