// The desktop's modal dialog shows the icon the caller asks for, and a box,
// file dialog or context menu whose window goes while it is up neither takes the
// window's code down with it nor is freed twice.
#include "base/platform/Platform.h"

#include "base/core/Paths.h"
#include "tests/support/WaitFor.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

using qm::test::waitFor;

namespace {

struct IconCase {
    qm::DialogIcon icon;
    QMessageBox::Icon shown;
};

class DesktopDialogIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(DesktopDialogIcon, TheBoxShowsTheIconAsked)
{
    QMessageBox::Icon seen = QMessageBox::Icon(-1);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        seen = box->icon();
        box->defaultButton()->click();
    });
    poll.start(5);
    qm::MessageDialog d;
    d.icon = GetParam().icon;
    d.message = QStringLiteral("Do you want to clear all entries?");
    d.defaultButton = QStringLiteral("Clear");
    d.cancelButton = QStringLiteral("Cancel");
    EXPECT_EQ(qm::platform().showModal(d), qm::DialogResult::Default);
    EXPECT_EQ(seen, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Icons, DesktopDialogIcon,
                         ::testing::Values(IconCase{qm::DialogIcon::None, QMessageBox::NoIcon},
                                           IconCase{qm::DialogIcon::Note, QMessageBox::Information},
                                           IconCase{qm::DialogIcon::Caution, QMessageBox::Warning},
                                           IconCase{qm::DialogIcon::Stop, QMessageBox::Critical},
                                           IconCase{qm::DialogIcon::Question, QMessageBox::Question}));

// A window that deletes itself when closed, as the program's windows do.
QWidget* newWindow()
{
    auto* w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->resize(200, 100);
    w->show();
    return w;
}

// Does something to the first box that comes up, once.
void whenBoxUp(QTimer& poll, std::function<void(QMessageBox*)> act)
{
    QObject::connect(&poll, &QTimer::timeout, [&poll, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        act(box);
    });
    poll.start(5);
}

struct GoneCase {
    const char* what;
    bool question;   // showModal, else messageBox
    bool destroyed;  // the window is destroyed outright, else closed
};

class WindowGoesUnderBox : public ::testing::TestWithParam<GoneCase> {};

// The caller learns that its window went; a closed window outlives the
// box's return (its code may still be running) and goes after, and its box
// goes with it.
TEST_P(WindowGoesUnderBox, TheBoxReturnsAndTheCallerLearnsItsWindowWent)
{
    const GoneCase c = GetParam();
    QPointer<QWidget> window = newWindow();
    QPointer<QMessageBox> shown;
    QTimer poll;
    whenBoxUp(poll, [&](QMessageBox* box) {
        shown = box;
        if (c.destroyed)
            delete window.data();
        else
            window->close();
    });
    bool windowThere = false;
    bool wentToo = false;
    if (c.question) {
        qm::MessageDialog d;
        d.message = QStringLiteral("Add it again?");
        d.defaultButton = QStringLiteral("Yes");
        d.cancelButton = QStringLiteral("Cancel");
        wentToo = qm::platform().showModal(d, window) == qm::DialogResult::WindowClosed;
    } else {
        wentToo = !qm::platform().messageBox(QStringLiteral("Frequency: \"abc\" is not a number."), window);
    }
    windowThere = !window.isNull();
    EXPECT_TRUE(wentToo) << c.what;
    EXPECT_TRUE(shown.isNull()) << c.what;
    EXPECT_EQ(windowThere, !c.destroyed) << c.what;
    EXPECT_TRUE(waitFor([&] { return window.isNull(); })) << c.what;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Boxes, WindowGoesUnderBox,
                         ::testing::Values(GoneCase{"question, window closed", true, false},
                                           GoneCase{"message, window closed", false, false},
                                           GoneCase{"question, window destroyed", true, true},
                                           GoneCase{"message, window destroyed", false, true}));

// Nested boxes: the outer box's window, closed under the inner box, stays
// until the outer box has returned; the inner box's own window stays open.
TEST(WindowGoesUnderBox, NestedBoxesHoldTheWindowUntilTheOutermostReturns)
{
    QPointer<QWidget> outer = newWindow();
    QPointer<QWidget> inner = newWindow();
    bool innerOk = false;
    bool outerAliveAfterInner = false;
    QTimer outerPoll, innerPoll;
    whenBoxUp(outerPoll, [&](QMessageBox*) {
        whenBoxUp(innerPoll, [&](QMessageBox* box) {
            outer->close();
            // Let the close be carried out while the inner box is up.
            QTimer::singleShot(20, box, [box] { box->buttons().first()->click(); });
        });
        innerOk = qm::platform().messageBox(QStringLiteral("inner"), inner);
        outerAliveAfterInner = !outer.isNull();
    });
    EXPECT_FALSE(qm::platform().messageBox(QStringLiteral("outer"), outer));
    EXPECT_TRUE(innerOk);
    EXPECT_TRUE(outerAliveAfterInner);
    EXPECT_TRUE(waitFor([&] { return outer.isNull(); }));
    EXPECT_FALSE(inner.isNull());
    delete inner.data();
}

// A window closed under a box is gone for good: a further box for it, asked
// before it is deleted, is not shown.
TEST(WindowGoesUnderBox, NoBoxForAWindowAlreadyGoing)
{
    QPointer<QWidget> window = newWindow();
    QTimer poll;
    whenBoxUp(poll, [&](QMessageBox*) { window->close(); });
    EXPECT_FALSE(qm::platform().messageBox(QStringLiteral("first"), window));
    ASSERT_FALSE(window.isNull());
    int boxes = 0;
    QTimer count;
    QObject::connect(&count, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->buttons().first()->click();
        }
    });
    count.start(5);
    qm::MessageDialog d;
    d.message = QStringLiteral("second");
    EXPECT_EQ(qm::platform().showModal(d, window), qm::DialogResult::WindowClosed);
    EXPECT_EQ(boxes, 0);
    EXPECT_TRUE(waitFor([&] { return window.isNull(); }));
}

// A file dialog runs an event loop of its own too: its window, closed or
// destroyed while it is up, takes the dialog along without freeing it twice,
// and the caller gets no file.
TEST(WindowGoesUnderFileDialog, TheDialogGoesAndNoFileIsChosen)
{
    for (const bool save : {false, true}) {
        for (const bool destroyed : {false, true}) {
            SCOPED_TRACE(testing::Message() << (save ? "save" : "open") << (destroyed ? ", destroyed" : ", closed"));
            QTemporaryDir root;
            qm::Paths::setTestRoot(root.path());
            QPointer<QWidget> window = newWindow();
            QPointer<QFileDialog> shown;
            QString startedIn;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                poll.stop();
                shown = dialog;
                startedIn = dialog->directory().absolutePath();
                if (destroyed)
                    delete window.data();
                else
                    window->close();
            });
            poll.start(5);
            const QString path = save ? qm::platform().saveFileName(QStringLiteral("Save passes"),
                                                                    QStringLiteral("Passes.txt"), window)
                                      : qm::platform().openFileName(QStringLiteral("Import Locations"), QString(), window);
            EXPECT_TRUE(path.isEmpty());
            EXPECT_TRUE(shown.isNull());
            if (save) {   // in the Documents folder, at the suggested name
                EXPECT_EQ(startedIn, qm::Paths::documentsFolder());
            }
            qm::Paths::setTestRoot(QString());
            EXPECT_EQ(window.isNull(), destroyed);
            EXPECT_TRUE(waitFor([&] { return window.isNull(); }));
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
    }
}

// A context menu runs an event loop of its own, as a box does: its window,
// closed while it is up, stays until the menu has returned (the menu lives
// in the code that showed it), the menu closes with it and nothing is chosen.
TEST(WindowGoesUnderMenu, TheMenuClosesAndNothingIsChosen)
{
    QPointer<QWidget> window = newWindow();
    bool up = false;
    bool windowThere = false;
    {
        QMenu menu(window);
        menu.addAction(QStringLiteral("Log broadcast"));
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QApplication::activePopupWidget() != &menu)
                return;
            poll.stop();
            up = true;
            window->close();
        });
        poll.start(5);
        EXPECT_EQ(qm::execMenu(menu, QPoint(20, 20), window), nullptr);
        windowThere = !window.isNull();
        EXPECT_FALSE(menu.isVisible());
    }
    EXPECT_TRUE(up);
    EXPECT_TRUE(windowThere);
    EXPECT_TRUE(waitFor([&] { return window.isNull(); }));
}

// Code of one window's that runs another window's box: its own window,
// closed meanwhile, stays until that code is done, and the code learns that
// it went. A window with no code on the stack goes at once, box or not.
TEST(WindowGoesUnderBox, ACallerOfAnotherWindowsBoxLearnsItsOwnWindowWent)
{
    QPointer<QWidget> caller = newWindow();
    QPointer<QWidget> other = newWindow();
    QPointer<QWidget> idle = newWindow();
    QPointer<QWidget> tip = new QWidget(nullptr, Qt::ToolTip);
    tip->show();
    bool idleGoneUnderBox = false;
    bool tipGoneUnderBox = false;
    QTimer poll;
    whenBoxUp(poll, [&](QMessageBox* box) {
        caller->close();
        idle->close();
        tip->deleteLater();
        // The box's loop carries out the deletions first.
        QTimer::singleShot(50, box, [&, box] {
            idleGoneUnderBox = idle.isNull();
            tipGoneUnderBox = tip.isNull();
            box->buttons().first()->click();
        });
    });
    bool answered = false;
    bool callerGone = false;
    bool callerThere = false;
    {
        const qm::KeepWindowWhileRunning keep(caller);
        answered = qm::platform().messageBox(QStringLiteral("The Frequency field's \"0\" is outside the band."), other);
        callerGone = keep.windowGone();
        callerThere = !caller.isNull();
    }
    EXPECT_TRUE(answered);   // the box's own window stayed
    EXPECT_TRUE(callerGone);
    EXPECT_TRUE(callerThere);
    EXPECT_TRUE(idleGoneUnderBox);
    EXPECT_TRUE(tipGoneUnderBox);
    EXPECT_TRUE(waitFor([&] { return caller.isNull(); }));
    EXPECT_FALSE(other.isNull());
    delete other.data();
}


// The message boxes of the program's on the screen now.
std::vector<QMessageBox*> boxesUp()
{
    std::vector<QMessageBox*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            out.push_back(box);
    return out;
}

// Answers every box that comes up and records its text, until stopped.
struct Answerer {
    QStringList texts;
    QTimer poll;
    Answerer()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            for (QMessageBox* box : boxesUp()) {
                texts << box->text();
                box->buttons().first()->click();
            }
        });
        poll.start(5);
    }
};

// A box asked for while a window opens is not run there: it comes once the
// opening has returned, with its window or with none.
TEST(BoxDuringAnOpening, ComesOnceTheOpeningHasReturned)
{
    for (const bool withWindow : {true, false}) {
        QPointer<QWidget> window = withWindow ? newWindow() : nullptr;
        Answerer answers;
        bool answered = false;
        size_t upInOpening = 1;
        {
            const qm::WindowOpening opening;
            answered = qm::platform().messageBox(QStringLiteral("The NDB data files are missing."), window);
            upInOpening = boxesUp().size() + size_t(answers.texts.size());
        }
        EXPECT_TRUE(answered) << withWindow;
        EXPECT_EQ(upInOpening, 0u) << withWindow;
        EXPECT_TRUE(waitFor([&] { return !answers.texts.isEmpty(); })) << withWindow;
        EXPECT_EQ(answers.texts, QStringList{"The NDB data files are missing."}) << withWindow;
        delete window.data();
    }
}

// What asks for a box with an answer, a file dialog or a menu; each gives
// true when it got its "nothing chosen" answer.
struct RefusedAsk {
    const char* name;
    std::function<bool()> askRefused;
};

std::vector<RefusedAsk> asksOf(const QPointer<QWidget>& window, QMenu* menu)
{
    return {
        {"showModal", [=] {
             qm::MessageDialog d;
             d.message = QStringLiteral("Delete?");
             d.cancelButton = QStringLiteral("Cancel");
             return qm::platform().showModal(d, window) == qm::DialogResult::WindowClosed;
         }},
        {"openFileName", [=] { return qm::platform().openFileName("Open", "*.txt", window).isEmpty(); }},
        {"saveFileName", [=] { return qm::platform().saveFileName("Save", "a.txt", window).isEmpty(); }},
        {"execMenu", [=] { return qm::execMenu(*menu, QPoint(10, 10), window) == nullptr; }},
    };
}

#ifdef QT_NO_DEBUG
// A box with an answer, a file dialog or a menu cannot wait for the opening
// to return: asked for inside one, it is refused where a test sees it (its
// "nothing chosen" answer, a line on the log, no dialog up) instead of
// running an event loop there.
TEST(BoxDuringAnOpening, ADialogFileDialogOrMenuIsRefused)
{
    static QStringList logged;
    const QtMessageHandler old = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtCriticalMsg)
            logged << m;
    });
    QPointer<QWidget> window = newWindow();
    auto* menu = new QMenu(window);   // goes with its window
    menu->addAction(QStringLiteral("Copy"));
    for (const auto& ask : asksOf(window, menu)) {
        SCOPED_TRACE(ask.name);
        logged.clear();
        // Anything that did come up would be answered, so the test cannot hang.
        QTimer answer;
        bool cameUp = false;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (QWidget* up = QApplication::activeModalWidget()) {
                cameUp = true;
                up->close();
            }
            if (QWidget* up = QApplication::activePopupWidget()) {
                cameUp = true;
                up->close();
            }
        });
        answer.start(5);
        bool refused = false;
        {
            const qm::WindowOpening opening;
            EXPECT_TRUE(qm::insideWindowOpening());
            refused = ask.askRefused();
        }
        EXPECT_FALSE(qm::insideWindowOpening());
        EXPECT_TRUE(refused);
        EXPECT_FALSE(cameUp);
        ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
        EXPECT_TRUE(logged[0].contains("during a window's opening")) << logged[0].toStdString();
    }
    qInstallMessageHandler(old);
    delete window.data();
}
#else
// A debug build stops where a box with an answer, a file dialog or a menu is
// asked for inside an opening, so that its developer learns of it at once.
TEST(BoxDuringAnOpening, ADialogFileDialogOrMenuStopsADebugBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");   // a fresh program, not a fork of this one's threads
    QPointer<QWidget> window = newWindow();
    auto* menu = new QMenu(window);
    menu->addAction(QStringLiteral("Copy"));
    for (const auto& ask : asksOf(window, menu)) {
        SCOPED_TRACE(ask.name);
        EXPECT_DEATH(
            {
                const qm::WindowOpening opening;
                ask.askRefused();
            },
            "asked for during a window's opening");
    }
    delete window.data();
}
#endif

// A box for later: not shown for a window closed before its turn (its
// deletion still queued), nor on top of another box, but after it.
TEST(MessageBoxLater, NotForAWindowClosedBeforeItsTurn)
{
    QPointer<QWidget> window = newWindow();
    Answerer answers;
    qm::messageBoxLater(QStringLiteral("The schedule could not be read."), window);
    // Its deletion waits until this code has returned to the event loop.
    window->close();
    qm::test::runEventsFor(100);
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join('\n').toStdString();
    delete window.data();
}

TEST(MessageBoxLater, AskedUnderAnotherBoxItComesOnceThatIsAnswered)
{
    QPointer<QWidget> first = newWindow();
    QPointer<QWidget> second = newWindow();
    bool laterShown = false;
    bool withFirst = false;
    QTimer answerLater;
    QObject::connect(&answerLater, &QTimer::timeout, [&] {
        const std::vector<QMessageBox*> up = boxesUp();
        for (QMessageBox* b : up) {
            if (b->text() != QLatin1String("later"))
                continue;
            laterShown = true;
            withFirst = up.size() > 1;
            b->buttons().first()->click();
        }
    });
    answerLater.start(5);
    QTimer poll;
    whenBoxUp(poll, [&](QMessageBox* box) {
        qm::messageBoxLater(QStringLiteral("later"), second);
        QTimer::singleShot(50, box, [box] { box->buttons().first()->click(); });
    });
    EXPECT_TRUE(qm::platform().messageBox(QStringLiteral("first"), first));
    EXPECT_TRUE(waitFor([&] { return laterShown; }));
    EXPECT_FALSE(withFirst);
    delete first.data();
    delete second.data();
}

// A notice for later is not lost with its window: on that window while it
// is there; closed before the notice's turn, or while the notice is up and
// not answered yet, the notice comes on its own; answered, it is done.
TEST(NoticeLater, ComesOnItsOwnWhenItsWindowGoesFirstAndOnceItIsAnswered)
{
    enum class Goes { Never, BeforeItsTurn, UnderIt };
    for (const Goes goes : {Goes::Never, Goes::BeforeItsTurn, Goes::UnderIt}) {
        const QString notice = QStringLiteral("The extra images file is damaged.");
        const QString marker = QStringLiteral("asked after the notice was answered");
        QPointer<QWidget> window = newWindow();
        std::vector<QPointer<QMessageBox>> seen;
        QList<bool> onWindow;   // each time the notice came: on its window, else on its own
        bool answered = false;
        bool markerCame = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QMessageBox* box : boxesUp()) {
                if (std::find(seen.begin(), seen.end(), box) != seen.end())
                    continue;
                seen.emplace_back(box);
                if (box->text() == marker) {
                    markerCame = true;
                } else {
                    onWindow << (box->parentWidget() && box->parentWidget()->window() == window);
                    if (goes == Goes::UnderIt && onWindow.size() == 1) {
                        window->close();
                        continue;
                    }
                    answered = true;
                }
                box->buttons().first()->click();
            }
        });
        poll.start(5);
        qm::noticeLater(notice, window);
        if (goes == Goes::BeforeItsTurn)
            window->close();
        EXPECT_TRUE(waitFor([&] { return answered; })) << int(goes);
        qm::messageBoxLater(marker, nullptr);
        EXPECT_TRUE(waitFor([&] { return markerCame; })) << int(goes);
        const QList<bool> expected = goes == Goes::Never         ? QList<bool>{true}
                                     : goes == Goes::UnderIt ? QList<bool>{true, false}
                                                             : QList<bool>{false};
        EXPECT_EQ(onWindow, expected) << int(goes);
        delete window.data();
    }
}

} // namespace
