#pragma once
// The image viewer: the 32 fixed space-weather and solar images and the
// user's extra images, downloaded one after the other (the download pass),
// shown scaled to fit, stepped with a menu, buttons, the wheel or a timer.
#include "base/net/DownloadUrlClass.h"
#include "app/ui/QmWindow.h"

#include <QImage>
#include <QTimer>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
namespace qm::graphs {
class Canvas;
}

class PictureWindow : public QmWindow {
    Q_OBJECT
public:
    PictureWindow();

    int GetNumberOfPics() const { return numPics; }
    QString GetPictureName(int i) const;
    void UpdateSettings();
    void AddURL(const QString& name, const QString& url);
    // False when the window was closed while its box about the file was up.
    bool AddExtraURLs();
    void DownloadImageFile(const QString& url);

    void Timer1_Action();
    void Timer2_Action() { FWDButton_Action(); }
    void PicturePopup_Change();
    void FWDButton_Action();
    void RevButton_Action();
    void ReloadButton_Action();
    void OptionsButton_Action();
    void BevelButton1_Action();

    // Selects a row from code and runs the change handling even when the
    // row was already selected (the popup raises no signal then).
    void selectRow(int row);

    std::vector<QString> names;
    std::vector<QString> urls;
    std::vector<QImage> pics;
    int picDownloadState = 0;
    int numPics = 0;
    bool readyForNextPic = false;
    std::shared_ptr<DownloadUrlClass> picThread;

    qm::graphs::Canvas* Canvas1 = nullptr;
    QLabel* NotValidText = nullptr;
    QComboBox* PicturePopup = nullptr;
    QPushButton* RevButton = nullptr;
    QPushButton* FWDButton = nullptr;
    QPushButton* ReloadButton = nullptr;
    QPushButton* OptionsButton = nullptr;
    QPushButton* BevelButton1 = nullptr;
    QTimer Timer1;
    QTimer Timer2;

protected:
    void Event_Open() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void passStep();
    void paintCanvas(QPainter& p);
    void layoutControls();
    bool toldOfLeftOut_ = false;
};
