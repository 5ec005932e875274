// Closing the last window quits: the window's own close runs before the
// preferences are written, as it does under Quit, so what it hands over as
// it closes is in the file whichever way the program ends.
#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "conditions/images/ui/ImageSettingsWindows.h"
#include "conditions/ionosphere/ui/IonosondesWindow.h"
#include "prefs/core/PrefsFile.h"
#include "propagation/ui/MufMapWindow.h"
#include "tests/kit/AppWindowFixture.h"
#include "tests/support/QtPrinters.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace qm;

namespace {

template <class W>
W* as(QmWindow* w)
{
    auto* t = dynamic_cast<W*>(w);
    EXPECT_TRUE(t);
    return t;
}

// Keystrokes over the field's selected text, as the user types them.
void typeOver(QLineEdit* e, const QString& before, const QString& keys)
{
    e->setText(before);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, keys);
}

// The close the window manager sends (its close box): a spontaneous close
// event to the window's platform window.
void windowManagerClose(QWidget* w)
{
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    QCoreApplication::instance()->notify(w->windowHandle(), &e);
}

// A window whose close hands something to the preferences: what the test
// changes in it, and what the preferences file then holds.
struct HandOver {
    const char* name;
    const char* window;
    std::function<void(QmWindow*)> change;
    std::function<QString(const AppState&)> stored;
    QString expected;
};

const HandOver kHandOvers[] = {
    // A refused alarm goes back to 3 as the window closes; typing went by "5".
    {"ionosonde_alarm", "IonosondesWindow",
     [](QmWindow* w) {
         auto* i = as<IonosondesWindow>(w);
         i->PopupMenuType->setCurrentIndex(0);
         typeOver(i->TextFieldAlarmMhz, QStringLiteral("3"), QStringLiteral("5000"));
     },
     [](const AppState& s) { return QString::number(s.prefsLastIonosondeMhzF); }, QStringLiteral("3")},
    // The ticks are handed over only as the choice window closes.
    {"image_ticks", "ImagesListWindow",
     [](QmWindow* w) {
         auto* c = as<ImagesListWindow>(w);
         ASSERT_GT(c->ListBox1->topLevelItemCount(), 2);
         c->PushButtonNone->click();
         c->ListBox1->topLevelItem(2)->setCheckState(0, Qt::Checked);
     },
     [](const AppState& s) {
         QString ticks;
         for (size_t i = 0; i < 4; ++i)
             ticks += s.imageDisplayFlag[i] ? u'x' : u'-';
         return ticks;
     },
     QStringLiteral("--x-")},
    // The map's refused MHz is put back as it closes.
    {"muf_map_mhz", "MufMapWindow",
     [](QmWindow* w) { typeOver(as<prop::MufMapWindow>(w)->EditFreq, QStringLiteral("14.2"), QStringLiteral("abc")); },
     [](const AppState& s) { return s.defaultMHz; }, QStringLiteral("14.2")},
};

// The last window closed by File > Close, or by the window manager's close
// box. The expected values are what Quit stores.
enum class Ending { FileClose, WindowManager };

struct Case {
    const HandOver* handOver;
    Ending ending;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    const char* how[] = {"_file_close", "_window_manager"};
    return std::string(info.param.handOver->name) + how[int(info.param.ending)];
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.handOver->name << " ending " << int(c.ending); }

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const HandOver& h : kHandOvers)
        for (Ending e : {Ending::FileClose, Ending::WindowManager})
            out.push_back({&h, e});
    return out;
}

class LastWindowClose : public test::AppWindowFixture<::testing::TestWithParam<Case>> {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        app->defaultMHz = QStringLiteral("14.2");
        app->imageDisplayFlagCheck = 1234;   // the file's mark that its image ticks are set
    }
};

TEST_P(LastWindowClose, TheFileHoldsWhatTheWindowHandsOverAsItCloses)
{
    const HandOver& h = *GetParam().handOver;
    QPointer<QmWindow> w = app->showWindow(QString::fromLatin1(h.window));
    ASSERT_TRUE(w);
    // Windows it opened itself (the image viewer, the current conditions) go first.
    for (QWidget* other : app->windowList())
        if (other != w)
            other->close();
    ASSERT_TRUE(test::waitFor([&] { return app->windowList().size() == 1; }));
    w->activateWindow();
    ASSERT_TRUE(test::waitFor([&] { return app->frontWindow() == w; }));
    h.change(w);

    switch (GetParam().ending) {
    case Ending::FileClose:
        app->dispatchMenu(QStringLiteral("FileClose"));
        break;
    case Ending::WindowManager:
        windowManagerClose(w);
        break;
    }
    EXPECT_TRUE(test::waitFor([&] { return w.isNull(); }));

    AppState written;
    RigPrefs rig;
    ASSERT_TRUE(prefs::ReadPrefs(written, rig).found);
    EXPECT_EQ(h.stored(written), h.expected);
}

INSTANTIATE_TEST_SUITE_P(WindowsThatHandOver, LastWindowClose, ::testing::ValuesIn(cases()), caseName);

} // namespace
