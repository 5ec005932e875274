#pragma once
// The image viewer's settings windows: the image choice window (which
// entries are downloaded, cycling), the extra images list and the editor of
// one extra image.
#include "app/ui/QmWindow.h"
#include "conditions/images/core/ExtraImages.h"

#include <QTimer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
namespace qm {
class TypedLineEdit;
}

class ImagesListWindow : public QmWindow {
    Q_OBJECT
public:
    ImagesListWindow();

    void ListBox1_Open();
    void PushButtonAll_Action();
    void PushButtonNone_Action();
    void CheckBoxCycle_Action();
    void TextFieldSeconds_TextChange();

    QTreeWidget* ListBox1 = nullptr;
    QPushButton* PushButtonAll = nullptr;
    QPushButton* PushButtonNone = nullptr;
    QCheckBox* CheckBoxCycle = nullptr;
    QLineEdit* TextFieldSeconds = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void Event_Open() override;
    void Event_Close() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void secondsEditingFinished();
    qm::TypedLineEdit* secondsTyped_ = nullptr;
};

class ExtraImagesWindow : public QmWindow {
    Q_OBJECT
public:
    ExtraImagesWindow();

    // Saves every row as the whole extra images file; false (and the user
    // told) when it cannot be written, which leaves the old file.
    bool WriteRows();
    void ListBox1_Open();
    void AddButton_Action();
    void DeleteButton_Action();
    void ListBox1_DoubleClick();
    void Timer1_Action();

    QTreeWidget* ListBox1 = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* EditButton = nullptr;
    QTimer Timer1;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

class EditExtraImageWindow : public QmWindow {
    Q_OBJECT
public:
    EditExtraImageWindow();

    void init(const QString& name, const QString& url, int row);
    void OKButton_Action();
    void CancelButton_Action() { close(); }

    QLineEdit* EditName = nullptr;
    QLineEdit* EditURL = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* OKButton = nullptr;
    int LocRow = 0;
};

// Registers the image viewer's window classes with the application.
void registerImageWindows();

namespace qm::images {
// The extra images as the list window and the viewer both list them: what a
// failed save kept, else the file. A file that does not read whole is copied
// aside and the user told once, on teller's window when control is back in
// the event loop (a window's opening reads it), or on its own when that
// window is gone by then.
ExtraImagesRead extraImagesNow(QWidget* teller, size_t limit = std::numeric_limits<size_t>::max());
} // namespace qm::images
