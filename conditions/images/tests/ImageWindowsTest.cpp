#include "base/core/CrashFile.h"
#include "base/net/Transfer.h"
#include "app/ui/App.h"
#include "conditions/current/core/ProductUrls.h"
#include "conditions/graphs/ui/Canvas.h"
#include "base/core/Paths.h"
#include "conditions/images/core/ExtraImages.h"
#include "conditions/images/core/ImageList.h"
#include "conditions/images/ui/ImageSettingsWindows.h"
#include "conditions/images/ui/PictureWindow.h"
#include "tests/kit/HttpSuite.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/FullDisk.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::waitFor;

namespace {

QByteArray encoded(QSize size, QColor colour, const char* format)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return out;
}

QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(QM_IMAGES_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QStringList crashLines()
{
    QFile f(crash::filePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class OtherWindow : public QmWindow {
public:
    OtherWindow() : QmWindow(QStringLiteral("CurrentWindow"), 6, QString()) {}
};

void writeExtras(const QByteArray& text)
{
    Paths::ensureFolder(Paths::appDataFolder());
    QFile f(images::extraImagesPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class ImageWindowsTest : public qm::test::HttpSuite {
protected:

    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        root = std::make_unique<qm::test::TestRoot>();
        const QString base = srv->url("/");
        root->writeServices({{"space-weather-data", base}, {"aurora-map-site", base}, {"muf-map-site", base},
                             {"ionospheric-maps", base}, {"soho-images", base}, {"sdo-images", base},
                             {"stereo-images", base}});
        conditions::SetWindowURLs(app->urlList);
        registerImageWindows();
        app->registerWindowClass(QStringLiteral("CurrentWindow"), [] { return new OtherWindow(); });
        app->showWindow(QStringLiteral("CurrentWindow"));
        app->internetAlive = true;
        srv->clearRequests();
    }
    void TearDown() override
    {
        app->resetForTest();
        root.reset();
        net::setTimeoutsForTest(0, 0);
    }

    // The path of viewer entry i on the test server.
    QString pathOf(int entry) const { return QUrl(app->urlList[size_t(urlIndexOf(entry))]).path(QUrl::FullyEncoded); }
    static int urlIndexOf(int entry) { return images::fixedImages()[size_t(entry)].urlIndex; }
    void flags(std::initializer_list<int> on)
    {
        std::fill(app->imageDisplayFlag.begin(), app->imageDisplayFlag.end(), false);
        for (int i : on)
            app->imageDisplayFlag[size_t(i)] = true;
    }
    PictureWindow* openViewer()
    {
        app->dispatchMenu(QStringLiteral("WindowsImages"));
        return qobject_cast<PictureWindow*>(app->existingWindow(QStringLiteral("PictureWindow")));
    }
    std::vector<QString> paths() const
    {
        std::vector<QString> out;
        for (const auto& r : srv->requests())
            out.push_back(r.path);
        return out;
    }

    std::unique_ptr<qm::test::TestRoot> root;
    FakePlatform platform;
    ::App* app = nullptr;
};

TEST_F(ImageWindowsTest, PassDownloadsTheFlaggedEntriesInOrder)
{
    srv->serve(pathOf(0), encoded(QSize(300, 200), Qt::red, "JPEG"));
    srv->serve(pathOf(1), encoded(QSize(512, 512), Qt::blue, "JPEG"));
    flags({0, 1});
    QStringList titles;
    PictureWindow* w = nullptr;
    w = openViewer();
    ASSERT_TRUE(w);
    QObject::connect(w, &QWidget::windowTitleChanged, [&](const QString& t) { titles << t; });
    titles << w->windowTitle();
    EXPECT_EQ(w->numPics, 32);
    EXPECT_EQ(w->PicturePopup->count(), 32);
    EXPECT_EQ(w->PicturePopup->itemText(29), "Sun STEREO Ahead171");
    ASSERT_TRUE(waitFor([&] { return !w->Timer1.isActive(); }));
    EXPECT_EQ(titles, (QStringList{"Images", "Downloading image 1", "Images"}));
    EXPECT_EQ(paths(), (std::vector<QString>{pathOf(0), pathOf(1)}));
    EXPECT_EQ(w->PicturePopup->currentIndex(), 1);
    EXPECT_EQ(w->pics[0].size(), QSize(300, 200));
    EXPECT_FALSE(w->Timer2.isActive());
    EXPECT_TRUE(crashLines().contains("PictureWindow open"));

    // The canvas has the layout's size; the picture is drawn fitted at the top left.
    ASSERT_EQ(w->Canvas1->size(), QSize(601, 393));
    w->selectRow(0);
    const QImage shot = w->Canvas1->grab().toImage();
    auto isRed = [&](int x, int y) {
        const QColor c(shot.pixel(x, y));
        return c.red() > 200 && c.green() < 60;
    };
    EXPECT_TRUE(isRed(580, 380));
    EXPECT_FALSE(isRed(595, 380));   // past 589: not drawn

    // A row without a picture shows the label in the middle.
    w->selectRow(5);
    EXPECT_TRUE(w->NotValidText->isVisible());
    EXPECT_EQ(w->NotValidText->pos(), QPoint(211, 174));
    w->FWDButton_Action();   // from 5 the next row with a picture is 0
    EXPECT_EQ(w->PicturePopup->currentIndex(), 0);
    EXPECT_FALSE(w->NotValidText->isVisible());
    w->RevButton_Action();
    EXPECT_EQ(w->PicturePopup->currentIndex(), 1);
    QWheelEvent up(QPointF(5, 5), w->Canvas1->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->Canvas1, &up);
    EXPECT_EQ(w->PicturePopup->currentIndex(), 0);

    // The menu command on an open viewer starts nothing.
    srv->clearRequests();
    EXPECT_EQ(openViewer(), w);
    EXPECT_FALSE(w->Timer1.isActive());
}

TEST_F(ImageWindowsTest, EveryFixedEntryArrivesFromItsOwnPath)
{
    const QSize sizes[3] = {{300, 200}, {512, 512}, {1024, 1024}};
    std::vector<QSize> expected;
    for (int i = 0; i < 32; ++i) {
        const QString path = pathOf(i);
        if (path.endsWith(".gif")) {
            srv->serve(path, fixture("picture-300x200.gif"));
            expected.push_back(QSize(300, 200));
        } else {
            ASSERT_TRUE(path.endsWith(".jpg") || path.endsWith(".jpeg")) << path.toStdString();
            srv->serve(path, encoded(sizes[i % 3], Qt::darkCyan, "JPEG"));
            expected.push_back(sizes[i % 3]);
        }
    }
    ASSERT_TRUE(pathOf(9).endsWith(".jpeg"));
    flags({0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
           16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31});
    PictureWindow* w = openViewer();
    w->Timer1.setInterval(10);   // the pass's steps, not its pace, are under test
    ASSERT_TRUE(waitFor([&] { return !w->Timer1.isActive(); }));
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(w->pics[size_t(i)].size(), expected[size_t(i)]) << i;
    std::vector<QString> want;
    for (int i = 0; i < 32; ++i)
        want.push_back(pathOf(i));
    EXPECT_EQ(paths(), want);
    EXPECT_EQ(w->PicturePopup->currentIndex(), 31);
}

TEST_F(ImageWindowsTest, FailedReloadKeepsThePicture)
{
    srv->serve(pathOf(0), encoded(QSize(300, 200), Qt::red, "JPEG"));
    srv->serve(pathOf(1), encoded(QSize(512, 512), Qt::red, "JPEG"));
    flags({0, 1});
    PictureWindow* w = openViewer();
    w->Timer1.setInterval(10);
    ASSERT_TRUE(waitFor([&] { return !w->Timer1.isActive(); }));
    srv->serveStatus(pathOf(0), 404);
    srv->serve(pathOf(1), encoded(QSize(1024, 1024), Qt::red, "JPEG"));
    srv->clearRequests();
    w->ReloadButton_Action();
    ASSERT_TRUE(waitFor([&] { return !w->Timer1.isActive(); }));
    EXPECT_EQ(paths(), (std::vector<QString>{pathOf(0), pathOf(1)}));
    EXPECT_EQ(w->pics[0].size(), QSize(300, 200));
    EXPECT_EQ(w->pics[1].size(), QSize(1024, 1024));
}

TEST_F(ImageWindowsTest, NoFlagDownloadsEntryZeroAndCyclesAfterThePass)
{
    srv->serve(pathOf(0), encoded(QSize(20, 20), Qt::green, "JPEG"));
    flags({});
    app->prefsCycleImages = true;
    app->prefsCycleImagesSeconds = 1;
    PictureWindow* w = openViewer();
    ASSERT_TRUE(waitFor([&] { return !w->Timer1.isActive(); }));
    EXPECT_EQ(paths(), std::vector<QString>{pathOf(0)});
    EXPECT_EQ(w->windowTitle(), "Images");
    EXPECT_TRUE(w->Timer2.isActive());
    EXPECT_EQ(w->Timer2.interval(), 2000);
}

TEST_F(ImageWindowsTest, ExtraEntriesPercentPathsAndFailuresGiveThePlaceholder)
{
    QTemporaryDir dir;
    const QString local = dir.filePath("real.png");
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(encoded(QSize(30, 30), Qt::red, "PNG"));
    }
    ASSERT_TRUE(pathOf(4).contains("%20"));
    srv->serve(pathOf(4), fixture("picture-300x200.gif"));
    srv->serveHang(pathOf(3));
    net::setStallTimeoutForTest(app->urlList[size_t(urlIndexOf(3))], 1);
    writeExtras("Local\nfile://" + local.toUtf8() + "\nHalf\n");
    flags({3, 4, 32, 33});
    PictureWindow* w = openViewer();
    EXPECT_EQ(w->numPics, 34);
    EXPECT_EQ(w->PicturePopup->itemText(33), "Half");
    ASSERT_TRUE(waitFor([&] { return !w->Timer1.isActive(); }));
    // The hung transfer ended in the time-out and the pass went on.
    EXPECT_EQ(w->pics[3].size(), QSize(200, 200));
    EXPECT_EQ(w->pics[4].size(), QSize(300, 200));
    EXPECT_EQ(w->pics[32].size(), QSize(200, 200));   // file:// is not fetched
    EXPECT_EQ(w->pics[33].size(), QSize(200, 200));   // no address
    bool sawPercent = false;
    for (const auto& r : srv->requests())
        sawPercent |= r.target.contains("HF%20Systems");
    EXPECT_TRUE(sawPercent);
}

TEST_F(ImageWindowsTest, TooManyExtraImagesAreCutAndToldOnce)
{
    QByteArray text;
    for (int i = 0; i < 1000; ++i)
        text += "Image " + QByteArray::number(i) + "\nhttp://127.0.0.1:1/x.png\n";
    writeExtras(text);
    flags({});
    PictureWindow* w = openViewer();
    EXPECT_EQ(w->numPics, 1001);
    EXPECT_EQ(w->GetPictureName(1000), "Image 968");
    ASSERT_TRUE(waitFor([&] { return !platform.messages.isEmpty(); }));
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains("31"));
    w->UpdateSettings();
    EXPECT_EQ(platform.messages.size(), 1);
}

TEST_F(ImageWindowsTest, FaultInThePassStopsItWithOneMessage)
{
    srv->serve(pathOf(0), encoded(QSize(20, 20), Qt::green, "JPEG"));
    flags({0});
    PictureWindow* w = openViewer();
    ASSERT_TRUE(waitFor([&] { return w->picThread->done(); }));
    w->picDownloadState = 5000;   // past the list: the tick faults
    w->Timer1_Action();
    EXPECT_FALSE(w->Timer1.isActive());
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_EQ(platform.messages[0], "Exception in Timer1 5000 32");
}

TEST_F(ImageWindowsTest, ChoiceWindowNoneThenCloseFetchesEntryZeroOnly)
{
    srv->serve(pathOf(0), encoded(QSize(20, 20), Qt::green, "JPEG"));
    srv->serve(pathOf(2), fixture("picture-300x200.gif"));
    flags({2});
    app->prefsCycleImagesSeconds = 7;
    PictureWindow* w = openViewer();
    ASSERT_TRUE(waitFor([&] { return !w->Timer1.isActive(); }));
    w->OptionsButton_Action();
    auto* c = qobject_cast<ImagesListWindow*>(app->existingWindow(QStringLiteral("ImagesListWindow")));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->ListBox1->topLevelItemCount(), 32);
    EXPECT_EQ(c->ListBox1->headerItem()->text(0), "Images");
    EXPECT_EQ(c->ListBox1->topLevelItem(2)->checkState(0), Qt::Checked);
    EXPECT_EQ(c->TextFieldSeconds->text(), "7");
    EXPECT_TRUE(c->TextFieldSeconds->isEnabled());
    EXPECT_TRUE(crashLines().contains("ImagesListWindow open"));

    // The seconds rule, each text typed and the field left.
    struct Case {
        const char* text;
        int64_t stored;
    } cases[] = {{"1", 2}, {"2.9", 2}, {"-5", 2}, {"12abc", 12}, {"", 2}, {"30", 30}};
    const auto type = [c](const char* text) {
        c->TextFieldSeconds->selectAll();
        c->TextFieldSeconds->insert(QString::fromLatin1(text));
    };
    for (const Case& k : cases) {
        type(k.text);
        EXPECT_EQ(app->prefsCycleImagesSeconds, k.stored) << k.text;
        emit c->TextFieldSeconds->editingFinished();
    }
    type("abc");
    EXPECT_EQ(app->prefsCycleImagesSeconds, 30);
    EXPECT_TRUE(platform.messages.isEmpty());
    emit c->TextFieldSeconds->editingFinished();
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains("seconds"));
    EXPECT_EQ(c->TextFieldSeconds->text(), "30");   // the refused text gives way to the number from before it
    emit c->TextFieldSeconds->editingFinished();
    EXPECT_EQ(platform.messages.size(), 1);

    c->CheckBoxCycle->setChecked(true);
    c->CheckBoxCycle->setChecked(false);
    EXPECT_FALSE(app->prefsCycleImages);
    EXPECT_FALSE(c->TextFieldSeconds->isEnabled());
    EXPECT_FALSE(c->Label1->isEnabled());

    app->imageDisplayFlag[40] = true;   // beyond the rows: kept
    c->PushButtonNone_Action();
    srv->clearRequests();
    c->close();
    EXPECT_FALSE(app->imageDisplayFlag[2]);
    EXPECT_TRUE(app->imageDisplayFlag[40]);
    ASSERT_TRUE(waitFor([&] { return !w->Timer1.isActive(); }));
    EXPECT_EQ(paths(), std::vector<QString>{pathOf(0)});

    // Closed after the viewer (as Quit does), the choice window stores its
    // marks and opens no new viewer.
    w->OptionsButton_Action();
    c = qobject_cast<ImagesListWindow*>(app->existingWindow(QStringLiteral("ImagesListWindow")));
    ASSERT_TRUE(c);
    c->PushButtonAll_Action();
    w->close();
    QCoreApplication::processEvents();
    ASSERT_FALSE(app->existingWindow(QStringLiteral("PictureWindow")));
    srv->clearRequests();
    c->close();
    EXPECT_TRUE(app->imageDisplayFlag[2]);
    EXPECT_FALSE(app->existingWindow(QStringLiteral("PictureWindow")));
    ASSERT_TRUE(qm::test::waitForWorkers());   // a transfer it started would have asked by now
    EXPECT_TRUE(paths().empty());
}

TEST_F(ImageWindowsTest, ExtraImagesListAddEditDelete)
{
    writeExtras("One\nhttp://x/1.png\n");
    flags({});
    PictureWindow* w = openViewer();
    w->BevelButton1_Action();
    auto* list = qobject_cast<ExtraImagesWindow*>(app->existingWindow(QStringLiteral("ExtraImagesWindow")));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->ListBox1->topLevelItemCount(), 1);
    EXPECT_TRUE(list->ListBox1->isColumnHidden(1));
    EXPECT_TRUE(crashLines().contains("ExtraImagesWindow open"));

    // Add opens the editor on a new last row; OK writes the whole list.
    list->AddButton_Action();
    auto* ed = qobject_cast<EditExtraImageWindow*>(app->existingWindow(QStringLiteral("EditExtraImageWindow")));
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->LocRow, 1);
    ed->EditName->setText("Two");
    ed->EditURL->setText("http://x/2.png");
    ed->OKButton_Action();
    EXPECT_EQ(images::readExtraImages().images,
              (std::vector<images::ExtraImage>{{"One", "http://x/1.png"}, {"Two", "http://x/2.png"}}));
    // Not in the open viewer until it rebuilds.
    EXPECT_EQ(w->numPics, 33);

    // Delete the first, then the only row left: a 0-byte file.
    list->ListBox1->topLevelItem(0)->setSelected(true);
    list->DeleteButton_Action();
    ASSERT_EQ(list->ListBox1->topLevelItemCount(), 1);
    list->ListBox1->topLevelItem(0)->setSelected(true);
    list->Timer1_Action();
    EXPECT_TRUE(list->DeleteButton->isEnabled());
    list->DeleteButton_Action();
    EXPECT_EQ(QFileInfo(images::extraImagesPath()).size(), 0);
    list->Timer1_Action();
    EXPECT_FALSE(list->DeleteButton->isEnabled());
    EXPECT_FALSE(list->EditButton->isEnabled());

    // Add stops at 99 rows.
    for (int i = 0; i < 120; ++i)
        list->AddButton_Action();
    EXPECT_EQ(list->ListBox1->topLevelItemCount(), 99);
}

TEST_F(ImageWindowsTest, ExtraImagesFailedWriteIsReportedAndKeepsTheFile)
{
    writeExtras("One\nhttp://x/1.png\n");
    auto* list = qobject_cast<ExtraImagesWindow*>(app->showWindow(QStringLiteral("ExtraImagesWindow")));
    ASSERT_TRUE(list);
    // The folder is swapped for a file of that name: no file can be created in it.
    const QString folder = Paths::appDataFolder();
    const QString aside = folder + ".aside";
    ASSERT_TRUE(QDir().rename(folder, aside));
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    list->ListBox1->topLevelItem(0)->setSelected(true);
    list->DeleteButton_Action();
    EXPECT_EQ(platform.messages.size(), 1);
    QFile::remove(folder);
    ASSERT_TRUE(QDir().rename(aside, folder));
    EXPECT_EQ(images::readExtraImages().images.size(), 1u);
}

// A list whose save failed is what the viewer lists, as the list window
// does, not the older file.
TEST_F(ImageWindowsTest, TheViewerListsWhatAFailedSaveOfTheListKept)
{
    writeExtras("One\nhttp://x/1.png\n");
    flags({});
    auto* list = qobject_cast<ExtraImagesWindow*>(app->showWindow(QStringLiteral("ExtraImagesWindow")));
    ASSERT_TRUE(list);
    list->AddButton_Action();
    auto* ed = qobject_cast<EditExtraImageWindow*>(app->existingWindow(QStringLiteral("EditExtraImageWindow")));
    ASSERT_TRUE(ed);
    ed->EditName->setText("Two");
    ed->EditURL->setText("http://x/2.png");
    {
        qm::test::FullDisk disk;
        ASSERT_TRUE(disk.ok());
        ed->OKButton_Action();
    }
    ASSERT_EQ(images::readExtraImages().images.size(), 1u);
    ASSERT_TRUE(app->unsavedFiles().kept(images::extraImagesPath()));

    PictureWindow* w = openViewer();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->numPics, 34);
    EXPECT_EQ(w->GetPictureName(32), "One");
    EXPECT_EQ(w->GetPictureName(33), "Two");
    EXPECT_EQ(w->PicturePopup->itemText(33), "Two");
}

TEST_F(ImageWindowsTest, HundredTwentyPairsOpenAsRowsAndAddDoesNothing)
{
    QByteArray text;
    for (int i = 0; i < 120; ++i)
        text += "Image " + QByteArray::number(i) + "\nhttp://x/" + QByteArray::number(i) + ".png\n";
    writeExtras(text);
    auto* list = qobject_cast<ExtraImagesWindow*>(app->showWindow(QStringLiteral("ExtraImagesWindow")));
    EXPECT_EQ(list->ListBox1->topLevelItemCount(), 120);
    list->AddButton_Action();
    EXPECT_EQ(list->ListBox1->topLevelItemCount(), 120);
    EXPECT_FALSE(app->existingWindow(QStringLiteral("EditExtraImageWindow")));
}

} // namespace
