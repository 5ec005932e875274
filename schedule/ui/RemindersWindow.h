#pragma once
// The one reminders window (kind 23): the user's broadcast reminders, read
// from the reminders file when it opens and written back when it closes,
// listed by what comes next with the ones on the air in bold. While it is
// open, a one-second timer notices each new UTC minute, refreshes the title
// and list, and raises one desktop notification for the broadcasts that
// start the lead time ahead.
#include "app/ui/QmWindow.h"
#include "schedule/core/Reminders.h"

class QMenu;
class QStandardItemModel;
class QTimer;
class QTreeView;

class RemindersWindow : public QmWindow {
    Q_OBJECT
public:
    static constexpr int kKind = 23;
    RemindersWindow();

    qm::sked::ReminderStore store;
    qm::sked::MinuteTicker ticker;   // ticker.lastSecond is the window's lastSecond
    QTreeView* Listbox1 = nullptr;
    QStandardItemModel* listModel = nullptr;
    QTimer* Timer1 = nullptr;
    int64_t contextualRow = -1;
    int64_t contextualID = 0;

    QString cell(int row, int column) const;
    int rowCount() const;
    bool rowIsBold(int row) const;
    // The entry the load would drop is refused with a message naming the field.
    bool refuseShortEntry(const qm::sked::BroadcastEntry& e);

public slots:
    void addReminder(const QString& station, const QString& frequency, const QString& time, const QString& days,
                     const QString& country, const QString& target, const QString& language, const QString& site);
    void updateReminder(qint64 id, const QString& station, const QString& frequency, const QString& time,
                        const QString& days, const QString& country, const QString& target, const QString& language,
                        const QString& site);
    void updateList();
    void Timer1_Action();
    void CheckForReminders();
    void Listbox1_CellClick(int row);
    void Listbox1_DoubleClick();
    bool Listbox1_ConstructContextualMenu(QMenu* menu, int x, int y);
    bool Listbox1_ContextualMenuAction(int index);
    bool _EditNewReminder_Action();

protected:
    void Event_Open() override;
    void Event_Close() override;
};
