#pragma once
// What the AM, FM and TV station windows share: the map canvas with its pan,
// zoom, picture (marks stamped from kept masks) and pick, the county and
// fuzzy boxes, the search field, the status line, the update button, and the
// loading of the station file on a worker. Each window adds its band, its
// popup rows and its own buttons.
#include "app/ui/QmWindow.h"
#include "base/core/Paths.h"
#include "base/core/BackgroundLoad.h"
#include "stations/core/StationFiles.h"
#include "stations/map/core/MarkStamps.h"
#include "stations/map/core/StationMap.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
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
    // update calls it when it has written new files. The file is read on a
    // worker: the list changes when the read is done.
    Q_INVOKABLE virtual void LoadFCCFiles() = 0;
    virtual void DIsplayInfoForStation(int64_t index) = 0;
    // A station file is being read; the list is still the one before.
    bool loading() const { return loader_.running(); }

public slots:
    void ZoomInButton_Action();
    void ZoomOutButton_Action();
    void PushButton1_Action();
    void Canvas1_DoubleClick(QPoint at);

protected:
    StationBandWindow(const QString& className, int kind, const QString& crashLine);

    virtual const qm::stations::map::BandPolicy& band() const = 0;
    virtual std::unique_ptr<qm::stations::map::StationSource> source() const = 0;

    // The map, the status line, the widgets under it and the bottom row,
    // left to right; the map's top edge `top` pixels down.
    void layOut(const QList<QWidget*>& bottomRow, const QList<QWidget*>& underStatus = {}, int top = 21);
    // The steps of opening shared by every window, before the popup is set.
    void openView(int64_t savedZoom);
    // The zoom closing saves: the scale's whole part.
    int64_t savedZoom() const;
    // Selects the row delta rows away; false (nothing selected) past either end.
    bool stepRow(int delta);

    template <class T>
    using Reader = qm::stations::StationFileLoad<T> (*)(const QString&, const std::atomic<bool>*);
    // Reads the station file of the data folder on a worker while the status
    // line says so. A good read replaces `list` in one step (the old records
    // are let go on a worker), then the date and the title follow the file
    // and the map is redrawn; one that is not Ok, or that failed on an error,
    // shows the file's message and changes nothing.
    template <class T>
    void loadStationFile(const char* fileName, Reader<T> read, std::vector<std::shared_ptr<T>>& list);
    // Runs action now, or, while a station file is being read, once its list
    // has been handed over (true then).
    bool deferWhileLoading(std::function<void()> action);
    virtual QString titleFor(const std::optional<QDateTime>& updated) const = 0;
    // The logbook window whose marks of logged stations a new list needs;
    // empty for none.
    virtual QString logbookClass() const { return {}; }

    // The zoom, the row and the county box go to the application's fields
    // when the window closes, and also as they change once the window is
    // open.
    virtual void storeChoices() = 0;
    void Event_Close() override;
    // Called last by the opening: from then on changes are stored.
    void opened();

    // The wait cursor for the length of a search.
    struct WaitCursor {
        WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    };

private:
    void loadStarted(const QString& fileName);
    // A read that failed on an error brings the words for it in why.
    void loadEnded(qm::stations::StationFileStatus status, const QString& fileName, const QString& path,
                   const std::function<void()>& replaceList, const QString& why = {});

    bool opened_ = false;
    // The station marks the pictures stamp, kept from paint to paint.
    mutable std::unique_ptr<qm::stations::map::MarkStamps> stamps_;
    QString loadingText_;     // what the status line says while reading
    QString statusBefore_;    // and what it said before
    std::vector<std::function<void()>> afterLoad_;
    qm::BackgroundLoad loader_;
};

template <class T>
void StationBandWindow::loadStationFile(const char* fileName, Reader<T> read, std::vector<std::shared_ptr<T>>& list)
{
    using Load = qm::stations::StationFileLoad<T>;
    const QString name = QString::fromLatin1(fileName);
    const QString path = qm::Paths::appDataFile(name);
    loadStarted(name);
    loader_.start<Load>(
        [path, read](const std::atomic<bool>& cancel) { return read(path, &cancel); },
        [this, name, path, &list](Load& load) {
            // The old records stay in load, which is freed on a worker.
            loadEnded(load.status, name, path, [&] { list.swap(load.stations); });
        },
        [this, name, path](const QString& why) {
            loadEnded(qm::stations::StationFileStatus::Unreadable, name, path, {}, why);
        });
}
