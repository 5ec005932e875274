#pragma once
// The satellite tracking window: the world map with the selected satellite,
// the satellite list, the merged and the selected satellite's pass lists,
// the frequency rows, the status line and Doppler-corrected tuning. Its data
// and the display-free work live in SatelliteTrackingData (a child object,
// which the satellite dialogs find) and satellites/core/TrackingLogic.
#include "app/ui/QmWindow.h"

#include <QImage>

#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPushButton;
class QScrollBar;
class QTimer;
class QTreeWidget;

namespace qm::sat {

class SatelliteTrackingData;
class SatelliteClass;
class imSplitter;

class SatellliteTrackingWindow : public QmWindow {
    Q_OBJECT
public:
    SatellliteTrackingWindow();
    ~SatellliteTrackingWindow() override;

    SatelliteTrackingData* data = nullptr;

    // View and settings fields of the window itself; the rest are in data.
    double picMag = 1;
    double prefsSatMapScaling = 1;
    int64_t prefsSatMapHorzOffset = 0;
    int64_t prefsSatMapVertOffset = 0;
    int64_t lastSelectedSatNum = 0;

    // Controls, in creation order.
    QTreeWidget* Listbox1 = nullptr;
    QTreeWidget* ListboxFreqInfo = nullptr;
    QTimer* Timer1 = nullptr;
    QWidget* Canvas1 = nullptr;
    QTreeWidget* ListboxSatellitePasses = nullptr;
    QTreeWidget* ListboxSortedPassed = nullptr;
    QTimer* Timer2 = nullptr;
    QLineEdit* TextFieldMinimumPassElevation = nullptr;
    QLabel* LabelCurrentSatStatus = nullptr;
    QLineEdit* TextFieldFilterSatList = nullptr;
    QLabel* Label1 = nullptr;
    QScrollBar* ScrollBarCanvasVertical = nullptr;
    QScrollBar* ScrollBarCanvasHorizontal = nullptr;
    imSplitter* ImSplitter2 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* PushButtonZoomOut = nullptr;
    QPushButton* PushButtonZoomIn = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* PushButtonDataFolder = nullptr;
    QTimer* Timer3 = nullptr;
    QCheckBox* CheckBoxSetFrequency = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* TextFieldTuningFreqOffset = nullptr;
    QCheckBox* CheckBoxNoaaOnly = nullptr;

    // Settings file.
    void ReadPrefs();
    void WritePrefs();

    // Once a second.
    void Timer1_Action();
    void Timer2_Action();
    // Once after each change of selection.
    void Timer3_Action();
    void UpdateAllSatPositions();
    void UpdateSelectedSatellite();
    void UpdateCurrentSatStatus();
    void DisplayPasses();
    void UpdatePassesListbox();

    // Selection.
    void ChangeSelectedSatellite(int64_t index);
    void SelectSatelliteWithIndex(int64_t index);
    void Listbox1_Change();
    void Listbox1_CellClick();
    void ListboxSortedPassed_Change();
    // Contextual menus: fill menu and return true when there is one.
    bool Listbox1_ConstructContextualMenu(QMenu* menu);
    bool ListboxSortedPassed_ConstructContextualMenu(QMenu* menu);
    // item 1 "Don't track this satellite", 2 "Upcoming passes window".
    void ContextualMenuAction(int item);

    // Map.
    void Canvas1_Paint(QPainter& g);
    bool Canvas1_MouseWheel(int deltaX, int deltaY);
    void DrawFootprint(QPainter& g, double lat, double lon, double km);
    // The 1600 x 800 picture a paint copies to the canvas.
    QImage mapPicture();
    void UpdateScrollbars();
    void PushButtonZoomOut_Action();
    void PushButtonZoomIn_Action();
    void ScrollBarCanvasHorizontal_ValueChanged();
    void ScrollBarCanvasVertical_ValueChanged();

    // Receiver.
    void SetSdrDxFreq(double kHz);
    void SendSatDIstance(int64_t range, double elevation, double latitude, double longitude, double altitude,
                         int64_t time, double rangeRate);
    void CheckBoxSetFrequency_Action();
    void TextFieldTuningFreqOffset_Open();
    void TextFieldTuningFreqOffset_TextChange();

    void PushButtonDataFolder_Action();
    void ImSplitter2_Open();
    void ImSplitter2_Paint(QPainter* g);

    // Whether the opening read the settings (closing writes them only then).
    bool openedFully() const { return openedFully_; }
    // The pass list's minimum elevation: the field's number, or the last
    // accepted one while the field holds no number or one above 90.
    double minimumElevation() const;

protected:
    void Event_Open() override;
    void Event_Close() override;
    void Event_Resized(const QSize& oldSize, const QSize& newSize);

private:
    QString settingsPath() const;
    QString acceptedOffsetText;         // last text of the offset field that held a number
    QString acceptedMinElevationText;   // likewise for the minimum-elevation field
    int selectedRow(QTreeWidget* list) const;
    void selectRow(QTreeWidget* list, int row);

    bool openedFully_ = false;
    bool offsetsPinned_ = false;   // the stored map offsets hold until the user scrolls or zooms
    int pinnedHorz_ = 0, pinnedVert_ = 0;
    int64_t menuNoradID_ = 0;
    std::shared_ptr<SatelliteClass> menuSatellite_;
    friend class TrackingContent;
};

} // namespace qm::sat
