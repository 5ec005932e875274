#pragma once
// The list of upcoming Jupiter events; a double click shows an event's date
// in the Jupiter window. A century's search lists tens of thousands of
// events, so the lines stay in the window and the view reads only those it
// shows.
#include "app/ui/QmWindow.h"

#include <QStringList>
#include <vector>

class QTreeView;

namespace qm {
class RowListModel;
}

namespace qm::jupiter {

class JupiterPredictionsWindow : public QmWindow {
    Q_OBJECT
public:
    JupiterPredictionsWindow();

    QTreeView* Listbox1 = nullptr;
    qm::RowListModel* listModel = nullptr;

    void init(const QStringList& lines, const std::vector<double>& times);
    void Listbox1_DoubleClick();

    // A row's text and tag (the event's middle; 0 for a row without one).
    QString rowText(int row) const;
    double rowTag(int row) const;

private:
    QStringList lines_;
    std::vector<double> times_;
};

} // namespace qm::jupiter
