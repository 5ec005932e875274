#pragma once
// What the FM and TV station windows share: the map canvas with its pan,
// zoom, picture and pick, the county and fuzzy boxes, the search field, the
// update button, and the loading of the station file. Each window adds its
// band, its popup rows and its own buttons.
#include "app/ui/QmWindow.h"
#include "stations/core/StationFiles.h"
#include "stations/map/core/MarkStamps.h"
#include "stations/map/core/StationMap.h"

#include <QDateTime>
#include <QImage>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class StationMapCanvas;

class StationBandWindow : public QmWindow {
    Q_OBJECT
public:
    qm::stations::map::MapView view;   // centerLat, centerLon, mapScale
    int64_t lastDragX = 0;
    int64_t lastDragY = 0;
    std::optional<QDateTime> updateDate;

    StationMapCanvas* Canvas1 = nullptr;
    QLabel* LabelStatus = nullptr;
    QCheckBox* CheckBoxCounties = nullptr;
    QComboBox* PopupMenuFrequency = nullptr;
    QLineEdit* TextFieldSearch = nullptr;
    QCheckBox* CheckBoxFuzzy = nullptr;
    QPushButton* ZoomInButton = nullptr;
    QPushButton* ZoomOutButton = nullptr;
    QPushButton* PushButton1 = nullptr;

    // The picture the canvas shows, width by height pixels.
    QImage DrawMap(int width, int height) const;
    // The number the selected popup row starts with (0 for "All", "Logged").
    double selectedValue() const;

    // Reloads the band's station list from its file; the station database
    // update calls it when it has written new files.
    Q_INVOKABLE virtual void LoadFCCFiles() = 0;
    virtual void DIsplayInfoForStation(int64_t index) = 0;

public slots:
    void ZoomInButton_Action();
    void ZoomOutButton_Action();
    void PushButton1_Action();
    void Canvas1_DoubleClick(QPoint at);

protected:
    StationBandWindow(const QString& className, int kind, const QString& crashLine);

    virtual const qm::stations::map::BandPolicy& band() const = 0;
    virtual std::unique_ptr<qm::stations::map::StationSource> source() const = 0;

    // The bottom row, left to right, under the map and the status line.
    void layOut(const QList<QWidget*>& bottomRow);
    // The steps of opening shared by both windows, before the popup is set.
    void openView(int64_t savedZoom);
    // The zoom closing saves: the scale's whole part.
    int64_t savedZoom() const;

    // The loaders' common steps: a load that is not Ok shows the file's
    // message and the caller changes nothing; after a good one has replaced
    // the list, the date and the title follow the file.
    bool loadFailed(qm::stations::StationFileStatus status, const QString& fileName);
    void loadDone(const QString& path);
    virtual QString titleFor(const std::optional<QDateTime>& updated) const = 0;

    // The zoom, the row and the county box go to the application's fields
    // when the window closes, and also as they change once the window is
    // open: the quit writes the preferences before the windows close.
    virtual void storeChoices() = 0;
    void Event_Close() override;
    // Called last by the opening: from then on changes are stored.
    void opened();

private:
    bool opened_ = false;
    // The station marks the pictures stamp, kept from paint to paint.
    mutable std::unique_ptr<qm::stations::map::MarkStamps> stamps_;
};

