#pragma once
// The passes of one satellite over up to 30 days on the window's own copy
// of its orbit model, filtered by a minimum elevation, saved as Passes.txt.
#include "satellites/core/Satellite.h"

#include "app/ui/QmWindow.h"

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qm::sat {

class WindowUpcomingPasses : public QmWindow {
    Q_OBJECT
public:
    WindowUpcomingPasses();

    QTreeWidget* ListboxSatellitePasses;
    QLabel* Label1;
    QLineEdit* TextFieldDays;
    QLabel* Label2;
    QLineEdit* TextFieldMinEl;
    QPushButton* PushButtonCalc;
    QPushButton* PushButtonSave;

    std::shared_ptr<KeplerClass> kepler;
    QString name;
    std::shared_ptr<PassesClass> passes;

    // The home position, read at each calculation.
    std::function<Site()> siteSource;
    // Tests: date seconds of now (empty: qm::Clock).
    std::function<int64_t()> clock;

    void init(std::shared_ptr<KeplerClass> model, const QString& satelliteName);
    void PushButtonCalc_Action();
    void PushButtonSave_Action();

    // The rows as listed: AOS, LOS, Seconds, Max El.
    std::vector<QStringList> rows() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

} // namespace qm::sat
