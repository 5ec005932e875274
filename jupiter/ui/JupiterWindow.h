#pragma once
// The Jupiter window: where Jupiter and the Sun stand now, Jupiter's CML,
// Io phase and emission probability, once a second; the probability map
// with Jupiter's track for a chosen date; and the search for upcoming
// events, run on a worker.
#include "app/ui/QmWindow.h"
#include "jupiter/core/JupiterData.h"
#include "jupiter/core/JupiterMap.h"

#include <QDateTime>
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
namespace qm {
class TypedLineEdit;
}

namespace qm::jupiter {

class UpcomingSearch;

// A canvas that hands its paint and pointer events to the window.
class JupiterCanvas : public QWidget {
public:
    explicit JupiterCanvas(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void(QPainter&)> onPaint;
    std::function<void(int, int)> onMove;
    std::function<void()> onEnter, onExit;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
};

class JupiterWindow : public QmWindow {
    Q_OBJECT
public:
    JupiterWindow();
    ~JupiterWindow() override;

    // The calculators, made on opening.
    std::unique_ptr<JupiterCalculators> calcs;
    QDateTime displayDate;   // UTC; its date is the chosen date
    double cml = 0;
    double phase = 0;
    const QByteArray* m = nullptr;   // the grid the map shows
    QByteArray mA, mB, mC, mD, mnonA, mnonB, mnonC, mnonD, mCombined;
    QImage thePic;
    int64_t probability = 0;

    QLabel *Label15 = nullptr, *Label1 = nullptr, *Label2 = nullptr;
    QLabel *Label3 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label5 = nullptr,
           *Label4 = nullptr, *Label9 = nullptr;
    QLabel *Label_J_RA = nullptr, *Label_J_DEC = nullptr, *Label_J_ALT = nullptr, *Label_J_AZ = nullptr;
    QLabel *Label_S_RA = nullptr, *Label_S_DEC = nullptr, *Label_S_ALT = nullptr, *Label_S_AZ = nullptr;
    QLabel *Label_J_CML = nullptr, *Label_J_PHASE = nullptr, *Label_J_PROB = nullptr;
    QCheckBox* CheckBoxCurrentTime = nullptr;
    QLineEdit *TextFieldMonth = nullptr, *TextFieldDay = nullptr, *TextFieldYear = nullptr;
    QLabel *Label14 = nullptr, *Label13 = nullptr;
    QWidget* UpDownArrowsDate = nullptr;
    QToolButton *UpArrow = nullptr, *DownArrow = nullptr;
    QTimer* Timer1 = nullptr;
    JupiterCanvas* ProbabilityCanvas = nullptr;
    JupiterCanvas* Canvas1 = nullptr;
    JupiterCanvas* YCanvas = nullptr;
    QLabel* Label16 = nullptr;
    QComboBox* TypePopupMenu = nullptr;
    QLabel *CMLLabel = nullptr, *PhaseLabel = nullptr, *ProbabilityLabel = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel *Label17 = nullptr, *Label18 = nullptr, *Label19 = nullptr;
    QLineEdit *TextFieldMinProb = nullptr, *TextFieldMinAlt = nullptr, *TextFieldDaysOut = nullptr;
    QPushButton* PushButtonCalcUpcoming = nullptr;
    // Shown while a search runs: the share of its minutes examined.
    QProgressBar* ProgressBarSearch = nullptr;
    QTimer* TimerSearchProgress = nullptr;

    void Timer1_Action();
    void CheckBoxCurrentTime_Action();
    void UpDownArrowsDate_Up();
    void UpDownArrowsDate_Down();
    void UpdateJupiter();
    void DrawJupiterHour(QPainter& g, int year, int month, int day, int hour, const QString& text, int x, int y);
    void TypePopupMenu_Change();
    void ProbabilityCanvas_Paint(QPainter& g);
    void ProbabilityCanvas_MouseMove(int x, int y);
    void ProbabilityCanvas_MouseEnter();
    void ProbabilityCanvas_MouseExit();
    void PushButtonCalcUpcoming_Action();
    void ComputeUpcoming(double minProb, double minAlt, int64_t days);
    void SetForTimestamp(double ts);
    bool searchRunning() const;

protected:
    void Event_Open() override;

private:
    QDate dateFromFields() const;
    MapScene mapScene() const;
    void writeDateFields(const QDate& d);
    void stepDate(int days);
    void searchEnded();
    void searchFinished(const QStringList& lines, const std::vector<double>& times);
    void searchFailed(const QString& why);
    void showSearchProgress();

    UpcomingSearch* search_ = nullptr;
    TypedLineEdit* dateTyped_[3] = {};   // month, day, year
    MapView shownView_;   // the view the last repaint of the map was asked for
};

// The picture "jupiter19.png", loaded on first use; tried again while none loaded.
const QImage& jupiter19();

} // namespace qm::jupiter
