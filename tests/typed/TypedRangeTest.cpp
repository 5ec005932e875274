// Typed numbers that a field cannot mean, across the windows that take
// them: each is refused with a message naming the field and its bounds, and
// the field and the value the window works with stay as they were; the
// bounds themselves are taken. The AM search posts to a local server, the
// beacon window tunes no receiver, and the ionosonde window fetches nothing.
#include "app/ui/App.h"
#include "base/core/Paths.h"
#include "conditions/ionosphere/ui/IonosondesWindow.h"
#include "jupiter/ui/JupiterWindow.h"
#include "stations/am/core/AmStations.h"
#include "stations/am/ui/WindowAMBC.h"
#include "stations/beacons/ui/NDBWindow.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

void registerAmWindows();
void registerBeaconWindows();
void registerIonosphereWindows();
void registerJupiterWindows();

namespace {

using qm::test::waitFor;

// One number field: how to reach it, how the user hands it over, and the
// value the window then works with, as text.
struct Field {
    const char* name;
    const char* window;
    std::function<QLineEdit*(QmWindow*)> edit;
    std::function<void(QmWindow*)> submit;
    std::function<QString(QmWindow*)> taken;
    QStringList inMessage;   // the field's name and its bounds
};

class TypedRangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        qm::Paths::setTestResources(QStringLiteral(QM_RESOURCES_DIR));
        registerAmWindows();
        registerBeaconWindows();
        registerIonosphereWindows();
        registerJupiterWindows();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        waitFor([] { return false; }, 50);
        app->resetForTest();
        qm::Paths::setTestResources({});
    }

    qm::test::TestRoot root;
    qm::FakePlatform platform;
    ::App* app = nullptr;
};

// The frequency of one search the AM window posted.
QString khzOf(const qm::test::Request& posted)
{
    const QByteArray& body = posted.body;
    return QString::fromLatin1(body.left(body.indexOf('&')).mid(int(qstrlen("freq="))));
}

// The frequency of the last search posted; empty before one.
QString postedKhz(const qm::test::HttpServer& server)
{
    const std::vector<qm::test::Request> got = server.requests();
    return got.empty() ? QString() : khzOf(got.back());
}

TEST_F(TypedRangeTest, NumbersOutsideAFieldsBoundsAreRefusedAndItsBoundsTaken)
{
    qm::test::HttpServer search;
    search.serve(QString::fromLatin1(qm::am::kAmSearchPath), "<html></html>");
    root.writeServices({{"am-search-form", search.url()}});
    app->prefsLastIonosondeMhzF = 7.5;
    app->prefsLastIonosondeMhzEs = 3;

    const auto chart = [](QmWindow* w, int row) {
        auto* iono = static_cast<IonosondesWindow*>(w);
        iono->PopupMenuType->setCurrentIndex(row);
        return iono->TextFieldAlarmMhz;
    };
    const auto leave = [](QmWindow* w) { emit static_cast<IonosondesWindow*>(w)->TextFieldAlarmMhz->editingFinished(); };
    const Field am{"AM search", "WindowAMBC",
                   [](QmWindow* w) { return static_cast<WindowAMBC*>(w)->TextEditSearchFrequency; },
                   [](QmWindow* w) { static_cast<WindowAMBC*>(w)->PushButtonSearch->click(); },
                   [&](QmWindow*) { return postedKhz(search); },
                   {"Frequency", "530 to 1710 kHz"}};
    const Field days{"Jupiter days out", "JupiterWindow",
                     [](QmWindow* w) { return static_cast<qm::jupiter::JupiterWindow*>(w)->TextFieldDaysOut; },
                     [](QmWindow* w) {
                         auto* jupiter = static_cast<qm::jupiter::JupiterWindow*>(w);
                         // The button is off while a search runs.
                         ASSERT_TRUE(waitFor([&] { return !jupiter->searchRunning(); }));
                         jupiter->PushButtonCalcUpcoming->click();
                     },
                     [&](QmWindow*) { return QString::number(app->prefsJupiterDaysOut); },
                     {"Days out to calculate", "1 to 36,500 days"}};
    const Field foF2{"foF2 alarm", "IonosondesWindow", [&](QmWindow* w) { return chart(w, 0); }, leave,
                     [&](QmWindow*) { return QString::number(app->prefsLastIonosondeMhzF); },
                     {"alarm", "0.1 to 12"}};
    const Field foEs{"foEs alarm", "IonosondesWindow", [&](QmWindow* w) { return chart(w, 1); }, leave,
                     [&](QmWindow*) { return QString::number(app->prefsLastIonosondeMhzEs); },
                     {"alarm", "0.1 to 20"}};
    const Field ndb{"NDB Set", "NDBWindow", [](QmWindow* w) { return static_cast<NDBWindow*>(w)->TextField1; },
                    [](QmWindow* w) { static_cast<NDBWindow*>(w)->PushButtonSet->click(); },
                    [](QmWindow* w) { return QString::number(static_cast<NDBWindow*>(w)->lastSetFreq); },
                    {"Frequency", "5 to 140000"}};

    struct Case {
        const Field& field;
        QString typed;
        QString taken;   // empty: refused
    };
    const Case cases[] = {
        {am, "-5", ""},
        {am, "99999999999", ""},
        {am, "529", ""},
        {am, "1711", ""},
        {am, "530", "530"},
        {am, "1710", "1710"},
        {days, "0", ""},
        {days, "-5", ""},
        {days, "0.9", ""},
        {days, "36501", ""},
        {days, "1", "1"},
        {days, "2", "2"},
        {foF2, "0.05", ""},
        {foF2, "1e9", ""},
        {foF2, "12.01", ""},
        {foF2, "0.1", "0.1"},
        {foF2, "12", "12"},
        {foF2, "0", "0"},   // off, as an empty field
        {foEs, "20.5", ""},
        {foEs, "0.09", ""},
        {foEs, "20", "20"},
        {ndb, "1e9", ""},
        {ndb, "4.9", ""},
        {ndb, "140001", ""},
        {ndb, "-5", ""},
        {ndb, "5", "5"},
        {ndb, "140000", "140000"},
    };

    std::map<QString, QmWindow*> windows;
    for (const char* cls : {"WindowAMBC", "JupiterWindow", "IonosondesWindow", "NDBWindow"}) {
        windows[QString::fromLatin1(cls)] = app->showWindow(QString::fromLatin1(cls));
        ASSERT_TRUE(windows[QString::fromLatin1(cls)]) << cls;
    }
    // The AM window searches its frequency on opening; the beacon window says it has no beacons.
    ASSERT_TRUE(waitFor([&] { return postedKhz(search) == "1280"; }));
    ASSERT_TRUE(waitFor([&] { return !platform.messages.isEmpty(); }));
    QStringList accepted{"1280"};

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field.name) + " " + c.typed.toStdString());
        QmWindow* w = windows.at(QString::fromLatin1(c.field.window));
        QLineEdit* edit = c.field.edit(w);
        const QString textBefore = edit->text();
        const QString takenBefore = c.field.taken(w);
        platform.messages.clear();
        edit->selectAll();
        edit->insert(c.typed);   // typed, as the user does
        c.field.submit(w);
        if (c.taken.isEmpty()) {
            // The box may still be open when submit returns.
            EXPECT_TRUE(waitFor([&] { return platform.messages.size() == 1 && edit->text() == textBefore; }))
                << platform.messages.join(u'|').toStdString() << " / " << edit->text().toStdString();
            for (const QString& part : c.field.inMessage)
                EXPECT_TRUE(platform.messages.value(0).contains(part)) << platform.messages.value(0).toStdString();
            EXPECT_EQ(c.field.taken(w), takenBefore);
        } else {
            EXPECT_TRUE(waitFor([&] { return c.field.taken(w) == c.taken; })) << c.field.taken(w).toStdString();
            EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join(u'|').toStdString();
            EXPECT_EQ(edit->text(), c.typed);
            if (&c.field == &am)
                accepted << c.taken;
        }
    }
    // A refused frequency was never posted, not even late.
    QmWindow* amWindow = windows.at(QStringLiteral("WindowAMBC"));
    am.edit(amWindow)->setText(QStringLiteral("1000"));
    am.submit(amWindow);
    accepted << QStringLiteral("1000");
    ASSERT_TRUE(search.waitForRequests(size_t(accepted.size())));
    QStringList posted;
    for (const qm::test::Request& r : search.requests())
        posted << khzOf(r);
    EXPECT_EQ(posted, accepted);
}

} // namespace
