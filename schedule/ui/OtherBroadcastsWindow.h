#pragma once
// A lookup window: the schedule entries that share one attribute with an
// entry picked in another list, one new window per lookup. Bold rows were
// on the air when the lookup ran. A click tunes the receiver and draws the
// path to the site; the context menu logs, reminds or looks up further.
#include "app/ui/QmWindow.h"
#include "schedule/core/Lookups.h"

class QMenu;
class QTreeView;
class ScheduleListModel;

class OtherBroadcastsWindow : public QmWindow {
    Q_OBJECT
public:
    OtherBroadcastsWindow();

    QTreeView* Listbox1 = nullptr;
    ScheduleListModel* listModel = nullptr;
    int64_t contextualRow = -1;
    QString columnWidths;   // as the query set them

public slots:
    void showForFrequency(const QString& frequency);
    void showForStation(const QString& station);
    void showForCountry(const QString& country);
    void showForLanguage(const QString& language);
    void showForTarget(const QString& target);
    void showForStationOnNow(const QString& station);

    void Listbox1_CellClick(int row);
    bool Listbox1_ConstructContextualMenu(QMenu* menu, int x, int y);
    bool Listbox1_ContextualMenuAction(int index);
    bool _EditMoveOnNowToTop_Action();

private:
    void runQuery(qm::sked::LookupKind kind, const QString& argument);
};

// Registers the lookup, reminders and reminder-dialog windows.
void registerBroadcastWindows();
