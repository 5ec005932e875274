#pragma once
// The grid-square calculator: a position in degrees, minutes and seconds to
// its six-character locator and back, and the position handed to a chart
// window as its place B.
#include "app/ui/QmWindow.h"

#include <array>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qm::prop {

class GridWindow : public QmWindow {
    Q_OBJECT
public:
    GridWindow();

    QLabel* StaticText1 = nullptr;
    QLineEdit* LatDegEdit = nullptr;
    QLineEdit* LatMinEdit = nullptr;
    QLineEdit* LatSecEdit = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    std::array<QRadioButton*, 2> LatSign{};   // 0 "N", 1 "S"
    QLabel* StaticText2 = nullptr;
    QLineEdit* LonDegEdit = nullptr;
    QLineEdit* LonMinEdit = nullptr;
    QLineEdit* LonSecEdit = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    std::array<QRadioButton*, 2> LonSign{};   // 0 "W", 1 "E"
    QLabel* StaticText9 = nullptr;
    QLineEdit* EditGrid = nullptr;
    QPushButton* CalcButton = nullptr;
    QPushButton* CalcPosButton = nullptr;
    QPushButton* MUFLUFButton = nullptr;
    QPushButton* FreqButton = nullptr;
    QPushButton* TimeButton = nullptr;

    // Position fields to locator; fields that do not give a position on
    // the earth are named in a message and nothing changes.
    void DoCalc();
    // Locator to position fields; a text that is not a locator is named in
    // a message and changes nothing.
    void DoPosCalc();

    // The position as the fields give it, north and east positive (letters
    // count 0 here; DoCalc and the buttons refuse them).
    double latitude() const;
    double longitude() const;

protected:
    void Event_Open() override;

private:
    void handOff(const QString& chartClass);
    // Both coordinates, or nothing after telling the user which field is wrong.
    bool readPositionFields(double& lat, double& lon);

    QButtonGroup* latGroup_ = nullptr;
    QButtonGroup* lonGroup_ = nullptr;
};

} // namespace qm::prop
