#pragma once
// The VOLMET and maritime weather broadcasts due around the current UTC
// time, rebuilt every second; a double click tunes the receiver, the context
// menu logs the row.
#include "app/ui/QmWindow.h"
#include "stations/volmet/core/VolmetTables.h"

#include <QTimer>
#include <vector>

class QTreeWidget;

namespace qm::volmet {

class VolmetWindow : public QmWindow {
    Q_OBJECT
public:
    VolmetWindow();

    QTreeWidget* Listbox1 = nullptr;
    QTimer* Timer1 = nullptr;

    VolmetTable volmet;
    MaritimeTable maritime;
    std::vector<Row> tempStr;

    void ParseMaritime();
    void CreateList();
    void BuildList();

    void Listbox1_DoubleClick();
    // The context menu's item for the selected row; empty without a selection.
    bool Listbox1_ConstructContextualMenu(QMenu* base);
    bool Listbox1_ContextualMenuAction(QAction* item);

protected:
    void Event_Open() override;
};

} // namespace qm::volmet
