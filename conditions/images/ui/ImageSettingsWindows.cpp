/*
 * Lets the user choose which pictures are downloaded, set the cycling and edit a list of own
 * images. The cycling preferences are stored in the application object as they change, while the
 * ticks are copied to imageDisplayFlag when the choice window closes, after which an open viewer
 * rebuilds. In the extra images window the tree rows are the working data: a deletion and the
 * editor's OK both end in WriteRows, which saves the whole list. The windows find each other by
 * the names that registerImageWindows ties to their classes.
 */
#include "ImageSettingsWindows.h"

#include "app/ui/App.h"
#include "base/ui/ListColumns.h"
#include "base/platform/Platform.h"
#include "base/ui/TypedLineEdit.h"
#include "conditions/images/core/ExtraImages.h"
#include "conditions/images/core/ImageList.h"
#include "conditions/images/ui/PictureWindow.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace qm::images;

namespace {

// Null when there is no such window or it is of another class, so callers test the result.
PictureWindow* viewer() { return qobject_cast<PictureWindow*>(qm::App()->sharedWindow(QStringLiteral("PictureWindow"))); }

} // namespace

ExtraImagesRead qm::images::extraImagesNow(QWidget* teller, size_t limit)
{
    ::App* app = qm::App();
    // The unsaved texts go in as well, because a failed WriteRows leaves the newest list there and
    // not in the file.
    ExtraImagesRead r = currentExtraImages(app->unsavedFiles(), limit);
    // Kept aside before the list's next save writes over it.
    if (r.damaged) {
        // An empty answer means there is nothing to tell, and the notice is skipped.
        const QString told = app->damagedFiles().found(extraImagesPath(), QStringLiteral("The extra images file"));
        if (!told.isEmpty())
            qm::noticeLater(told, teller);
    }
    return r;
}

// ---------------------------------------------------------------- image choice

ImagesListWindow::ImagesListWindow()
    : QmWindow(QStringLiteral("ImagesListWindow"), -1, QStringLiteral("ImagesListWindow open"))
{
    setWindowTitle(QStringLiteral("Images"));
    auto* body = new QWidget(this);
    setCentralWidget(body);
    ListBox1 = new QTreeWidget(body);
    ListBox1->setColumnCount(1);
    ListBox1->setRootIsDecorated(false);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PushButtonAll = new QPushButton(QStringLiteral("All"), body);
    PushButtonNone = new QPushButton(QStringLiteral("None"), body);
    CheckBoxCycle = new QCheckBox(QStringLiteral("Cycle"), body);
    TextFieldSeconds = new QLineEdit(body);
    Label1 = new QLabel(QStringLiteral("sec"), body);
    setMinimumSize(64, 64);
    // No layout manager places the controls. resizeEvent does it and uses every one of them, so
    // they are all created before the window gets a size.
    resize(400, 300);

    connect(PushButtonAll, &QPushButton::clicked, this, &ImagesListWindow::PushButtonAll_Action);
    connect(PushButtonNone, &QPushButton::clicked, this, &ImagesListWindow::PushButtonNone_Action);
    connect(CheckBoxCycle, &QCheckBox::toggled, this, &ImagesListWindow::CheckBoxCycle_Action);
    // The same cycleSeconds test decides here what is refused and in TextFieldSeconds_TextChange
    // what is stored, so a text the field accepts is also one that reached the preference.
    secondsTyped_ = new qm::TypedLineEdit(TextFieldSeconds,
                                          [](const QString& t) { return qm::images::cycleSeconds(t).has_value(); });
    connect(TextFieldSeconds, &QLineEdit::textChanged, this, &ImagesListWindow::TextFieldSeconds_TextChange);
    connect(TextFieldSeconds, &QLineEdit::editingFinished, this, &ImagesListWindow::secondsEditingFinished);
}

void ImagesListWindow::resizeEvent(QResizeEvent* e)
{
    QmWindow::resizeEvent(e);
    QWidget* body = centralWidget();
    const int h = body->height();
    // Offsets are taken from a 300 pixel high layout: the button row stays 40 pixels above the
    // bottom, so a height of 300 gives 260 and one of 500 gives 460.
    const int row = h - (300 - 260);
    // The list ends 59 pixels above the bottom; the floor of 0 avoids a negative height in a very
    // low window.
    ListBox1->setGeometry(0, 0, body->width(), std::max(0, h - (300 - 241)));
    PushButtonAll->setGeometry(20, row, 80, 20);
    PushButtonNone->setGeometry(112, row, 80, 20);
    CheckBoxCycle->setGeometry(204, row, 69, 20);
    TextFieldSeconds->setGeometry(285, row - 1, 40, 22);
    Label1->setGeometry(337, row, 45, 20);
}

void ImagesListWindow::Event_Open()
{
    ::App* app = qm::App();
    {
        // Loading the preference must not run CheckBoxCycle_Action, which would write it straight
        // back. Each blocker ends with its own braces, so later edits raise signals again.
        const QSignalBlocker block(CheckBoxCycle);
        CheckBoxCycle->setChecked(app->prefsCycleImages);
    }
    {
        const QSignalBlocker block(TextFieldSeconds);
        TextFieldSeconds->setText(QString::number(app->prefsCycleImagesSeconds));
    }
    secondsTyped_->finish();   // written with the signals blocked, and still what edits go back to
    ListBox1_Open();
}

void ImagesListWindow::ListBox1_Open()
{
    // Cleared first because each opening fills the list anew; without it the rows would double and
    // no longer match the picture numbers.
    ListBox1->clear();
    PictureWindow* v = viewer();
    // Without a viewer the list stays empty, and Event_Close then changes no flag.
    const int n = v ? v->GetNumberOfPics() : 0;
    const std::vector<bool>& flags = qm::App()->imageDisplayFlag;
    for (int i = 0; i < n; ++i) {
        auto* item = new QTreeWidgetItem(ListBox1, QStringList{v->GetPictureName(i)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Row i stands for picture i and flag i, a match Event_Close relies on. A picture past the
        // end of the flags shows as unticked.
        item->setCheckState(0, size_t(i) < flags.size() && flags[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    ListBox1->setHeaderLabels({QStringLiteral("Images")});
}

// Changes the ticks alone; the flags follow in Event_Close, so nothing is downloaded yet.
void ImagesListWindow::PushButtonAll_Action()
{
    for (int i = 0; i < ListBox1->topLevelItemCount(); ++i)
        ListBox1->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void ImagesListWindow::PushButtonNone_Action()
{
    for (int i = 0; i < ListBox1->topLevelItemCount(); ++i)
        ListBox1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void ImagesListWindow::CheckBoxCycle_Action()
{
    const bool on = CheckBoxCycle->isChecked();
    // Stored at once, unlike the ticks. A viewer reads it when its download pass ends.
    qm::App()->prefsCycleImages = on;
    TextFieldSeconds->setEnabled(on);
    Label1->setEnabled(on);
}

void ImagesListWindow::TextFieldSeconds_TextChange()
{
    // A text without a number keeps the stored value; the user hears of it
    // when he leaves the field, not at every keystroke.
    if (const std::optional<int64_t> s = cycleSeconds(TextFieldSeconds->text()))
        qm::App()->prefsCycleImagesSeconds = *s;
}

void ImagesListWindow::secondsEditingFinished()
{
    // The field gets back its text from before the edit, and the stored
    // value with it.
    if (!secondsTyped_->finish())
        return;
    // Built after finish() has put the old text back, so the number named is the restored one and
    // not a half-typed one.
    qm::platform().messageBox(QStringLiteral("The seconds field needs a number; it stays at %1 seconds.")
                                  .arg(qm::App()->prefsCycleImagesSeconds),
                              this);
}

void ImagesListWindow::Event_Close()
{
    secondsTyped_->finish();   // a refused number is not saved
    std::vector<bool>& flags = qm::App()->imageDisplayFlag;
    // Bounded by both lengths: flags without a row keep their value, and rows without a flag are
    // passed over. This has to come before UpdateSettings, which picks its downloads from these
    // flags.
    for (int i = 0; i < ListBox1->topLevelItemCount() && size_t(i) < flags.size(); ++i)
        flags[size_t(i)] = ListBox1->topLevelItem(i)->checkState(0) == Qt::Checked;
    // Only a viewer that is still open rebuilds: one closed before (or by
    // Quit) is not opened again just to start downloading.
    if (auto* v = qobject_cast<PictureWindow*>(qm::App()->existingWindow(QStringLiteral("PictureWindow"))))
        v->UpdateSettings();
}

// ---------------------------------------------------------------- extra images list

ExtraImagesWindow::ExtraImagesWindow()
    : QmWindow(QStringLiteral("ExtraImagesWindow"), -1, QStringLiteral("ExtraImagesWindow open"))
{
    setWindowTitle(QStringLiteral("Extra Images"));
    auto* body = new QWidget(this);
    setCentralWidget(body);
    ListBox1 = new QTreeWidget(body);
    ListBox1->setColumnCount(2);
    ListBox1->setHeaderHidden(true);
    ListBox1->setRootIsDecorated(false);
    ListBox1->setSortingEnabled(false);   // rows keep file order
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    AddButton = new QPushButton(QStringLiteral("Add"), body);
    DeleteButton = new QPushButton(QStringLiteral("Delete"), body);
    EditButton = new QPushButton(QStringLiteral("Edit"), body);
    setMinimumSize(64, 64);
    resize(300, 300);
    // The second column gets no width but holds each row's URL, which WriteRows and the editor
    // read from there.
    qm::setColumnWidths(ListBox1, QStringLiteral("100%,0%"));

    connect(AddButton, &QPushButton::clicked, this, &ExtraImagesWindow::AddButton_Action);
    connect(DeleteButton, &QPushButton::clicked, this, &ExtraImagesWindow::DeleteButton_Action);
    connect(ListBox1, &QTreeWidget::itemDoubleClicked, this, [this] { ListBox1_DoubleClick(); });
    // The selection is polled once a second to enable or disable the buttons, so they can lag
    // behind a click by up to that long.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &ExtraImagesWindow::Timer1_Action);
    Timer1.start();
    // ListBox1_Open appends without clearing, so it is called once, here; a second call would list
    // every image twice.
    ListBox1_Open();
}

void ExtraImagesWindow::resizeEvent(QResizeEvent* e)
{
    QmWindow::resizeEvent(e);
    QWidget* body = centralWidget();
    const int h = body->height();
    const int row = h - (300 - 265);
    // The list keeps its width of 300 whatever the window's width, and ends 50 pixels above the
    // bottom. The buttons start 35 above it.
    ListBox1->setGeometry(0, 0, 300, std::max(0, h - 50));
    AddButton->setGeometry(9, row, 69, 20);
    DeleteButton->setGeometry(107, row, 69, 20);
    EditButton->setGeometry(198, row, 69, 20);
}

void ExtraImagesWindow::ListBox1_Open()
{
    // No limit is passed, unlike in the viewer's call. Images beyond what the viewer can hold are
    // still listed here and so survive the next save, which writes exactly these rows.
    for (const ExtraImage& e : extraImagesNow(this).images)
        new QTreeWidgetItem(ListBox1, QStringList{e.name, e.url});
}

bool ExtraImagesWindow::WriteRows()
{
    // Rebuilt from the widget at every save, since no other copy of the list is held by the
    // window.
    std::vector<ExtraImage> rows;
    for (int i = 0; i < ListBox1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = ListBox1->topLevelItem(i);
        rows.push_back({it->text(0), it->text(1)});
    }
    QString error;
    qm::UnsavedFiles& unsaved = qm::App()->unsavedFiles();
    if (writeExtraImages(rows, &error)) {
        // Both keepers hear of the success: the unsaved texts may hold this list from an earlier
        // failed save, and the damaged files may have an entry from extraImagesNow.
        unsaved.written(extraImagesPath());
        qm::App()->damagedFiles().written(extraImagesPath());
        return true;
    }
    // Kept past this window: its next opening lists them, and Quit writes them.
    unsaved.keep(extraImagesPath(), QStringLiteral("The extra images"), extraImagesText(rows));
    // The general sentence stands in for a failure that gave no text of its own.
    qm::platform().messageBox((error.isEmpty() ? QStringLiteral("The extra images could not be saved.") : error)
                                  + QStringLiteral(" The list is kept, and written again with the next change or "
                                                   "when Quillmere quits."),
                              this);
    return false;
}

void ExtraImagesWindow::AddButton_Action()
{
    // The list takes 99 rows through this button: with 98 the new one gets index 98, and with 99
    // the click does nothing.
    if (ListBox1->topLevelItemCount() >= 99)
        return;
    // The blank row exists in the widget alone for now; the editor's OK fills it in and saves.
    // Sorting is off, so it lands last and the next line finds its index from the count.
    new QTreeWidgetItem(ListBox1, QStringList{QString(), QString()});
    const int row = ListBox1->topLevelItemCount() - 1;
    auto* editor = qobject_cast<EditExtraImageWindow*>(qm::App()->showWindow(QStringLiteral("EditExtraImageWindow")));
    if (editor)
        editor->init(QString(), QString(), row);
}

void ExtraImagesWindow::ListBox1_DoubleClick()
{
    QTreeWidgetItem* it = ListBox1->currentItem();
    // An item can be current without being selected, for example after its selection was taken
    // away, and is then not edited.
    if (!it || !it->isSelected())
        return;
    auto* editor = qobject_cast<EditExtraImageWindow*>(qm::App()->showWindow(QStringLiteral("EditExtraImageWindow")));
    // The editor gets copies of the texts and an index, not the item, which could be deleted while
    // the editor is open.
    if (editor)
        editor->init(it->text(0), it->text(1), ListBox1->indexOfTopLevelItem(it));
}

void ExtraImagesWindow::DeleteButton_Action()
{
    const QList<QTreeWidgetItem*> sel = ListBox1->selectedItems();
    if (sel.isEmpty())
        return;
    // Deleting the item also takes it out of the tree, so WriteRows sees just the rows that
    // remain. Its result can be ignored because it reports a failure itself.
    delete sel.front();
    WriteRows();
}

void ExtraImagesWindow::Timer1_Action()
{
    const bool any = !ListBox1->selectedItems().isEmpty();
    DeleteButton->setEnabled(any);
    EditButton->setEnabled(any);
}

// ---------------------------------------------------------------- editor

EditExtraImageWindow::EditExtraImageWindow()
    : QmWindow(QStringLiteral("EditExtraImageWindow"), -1, QStringLiteral("EditExtraImageWindow open"))
{
    setWindowTitle(QStringLiteral("Edit Extra Image"));
    auto* body = new QWidget(this);
    setCentralWidget(body);
    auto* l1 = new QLabel(QStringLiteral("Name:"), body);
    l1->setGeometry(9, 14, 45, 20);
    EditName = new QLineEdit(body);
    EditName->setGeometry(60, 13, 440, 22);
    auto* l2 = new QLabel(QStringLiteral("URL:"), body);
    l2->setGeometry(9, 44, 45, 20);
    EditURL = new QLineEdit(body);
    EditURL->setGeometry(60, 43, 440, 22);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), body);
    CancelButton->setGeometry(84, 87, 69, 20);
    OKButton = new QPushButton(QStringLiteral("OK"), body);
    OKButton->setGeometry(311, 87, 69, 20);
    OKButton->setDefault(true);
    // The body has a fixed size, which is why the controls are placed once here and need no
    // resizeEvent.
    body->setFixedSize(512, 125);
    connect(OKButton, &QPushButton::clicked, this, &EditExtraImageWindow::OKButton_Action);
    connect(CancelButton, &QPushButton::clicked, this, &EditExtraImageWindow::CancelButton_Action);
    // The keys run the same two functions as the buttons, so accepting from the keyboard saves
    // too.
    setDialogKeys([this] { OKButton_Action(); }, [this] { CancelButton_Action(); });
}

// Called after the window is shown. Texts and row are replaced together, so OK writes the texts to
// the row they came from.
void EditExtraImageWindow::init(const QString& name, const QString& url, int row)
{
    EditName->setText(name);
    EditURL->setText(url);
    LocRow = row;
}

void EditExtraImageWindow::OKButton_Action()
{
    // Shown rather than just looked up, because the rows to be saved live in that window and it
    // may have been closed meanwhile.
    auto* list = qobject_cast<ExtraImagesWindow*>(qm::App()->showWindow(QStringLiteral("ExtraImagesWindow")));
    if (list) {
        // The row may be gone (deleted meanwhile, or the list reopened from
        // the file): the image is then appended rather than lost.
        QTreeWidgetItem* it = list->ListBox1->topLevelItem(LocRow);
        // topLevelItem gives null for an index past the end: with rows 0 to 4 left, a LocRow of 5
        // adds a new last row.
        if (!it)
            it = new QTreeWidgetItem(list->ListBox1, QStringList{QString(), QString()});
        it->setText(0, EditName->text());
        it->setText(1, EditURL->text());
        list->WriteRows();
    }
    // Closes even when the save failed, as the edited row stays in the list and its text is kept
    // for a later save.
    close();
}

// ---------------------------------------------------------------- registration

void registerImageWindows()
{
    ::App* app = qm::App();
    // The names must match the strings given to showWindow, sharedWindow and existingWindow. Each
    // factory call makes a new window.
    app->registerWindowClass(QStringLiteral("PictureWindow"), [] { return new PictureWindow; });
    app->registerWindowClass(QStringLiteral("ImagesListWindow"), [] { return new ImagesListWindow; });
    app->registerWindowClass(QStringLiteral("ExtraImagesWindow"), [] { return new ExtraImagesWindow; });
    app->registerWindowClass(QStringLiteral("EditExtraImageWindow"), [] { return new EditExtraImageWindow; });
}
