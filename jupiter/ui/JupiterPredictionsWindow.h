#pragma once
// The list of upcoming Jupiter events; a double click shows an event's date
// in the Jupiter window.
#include "app/ui/QmWindow.h"

#include <QStringList>
#include <vector>

class QListWidget;

namespace qm::jupiter {

class JupiterPredictionsWindow : public QmWindow {
    Q_OBJECT
public:
    JupiterPredictionsWindow();

    QListWidget* Listbox1 = nullptr;

    void init(const QStringList& lines, const std::vector<double>& times);
    void Listbox1_DoubleClick();
};

} // namespace qm::jupiter
