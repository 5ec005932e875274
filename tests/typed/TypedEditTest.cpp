// Fields checked as they are typed: the user types keystroke by keystroke,
// so every prefix of his text passes through the field and may be applied
// on the way ("1" on the way to "15"). When the finished text is refused,
// the field and what it stores go back to the value from before the edit,
// never to the last prefix that read, and the message quotes that value.
#include "app/ui/App.h"
#include "base/core/Clock.h"
#include "conditions/images/ui/ImageSettingsWindows.h"
#include "conditions/ionosphere/ui/IonosondesWindow.h"
#include "jupiter/ui/JupiterWindow.h"
#include "propagation/ui/MUFCalcWindow.h"
#include "propagation/ui/MufMapWindow.h"
#include "propagation/ui/PropChartWindow.h"
#include "stations/beacons/ui/NDBLogsMapWindow.h"
#include "tests/kit/AppWindowFixture.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>


using namespace qm;

namespace {

// How the user ends an edit.
enum class Finish { Leave, Button, Close };

// One field: its window, how to reach it, how its edit ends by a button,
// and the value the window keeps from it, as text (none: the field's text
// is all there is).
struct Field {
    const char* name;
    const char* window;
    std::function<QLineEdit*(QmWindow*)> edit;
    std::function<void(QmWindow*)> button;
    std::function<QString(QmWindow*)> stored;
};

template <class W>
W* as(QmWindow* w)
{
    return dynamic_cast<W*>(w);
}

const Field kAlarm{"ionosonde foF2 alarm", "IonosondesWindow",
                   [](QmWindow* w) {
                       auto* i = as<IonosondesWindow>(w);
                       i->PopupMenuType->setCurrentIndex(0);
                       return i->TextFieldAlarmMhz;
                   },
                   {}, [](QmWindow*) { return QString::number(qm::App()->prefsLastIonosondeMhzF); }};
const Field kLatB{"MUF / LUF Location B latitude", "IdealPropPathWindow",
                  [](QmWindow* w) { return as<prop::PropChartWindow>(w)->EditLatB; },
                  [](QmWindow* w) { as<prop::PropChartWindow>(w)->CalcButton->click(); },
                  [](QmWindow* w) { return QString::number(as<prop::PropChartWindow>(w)->latB); }};
const Field kLonA{"frequency chart Location A longitude", "PropTimeWindow",
                  [](QmWindow* w) { return as<prop::PropChartWindow>(w)->EditLonA; },
                  [](QmWindow* w) { as<prop::PropChartWindow>(w)->CalcButton->click(); },
                  [](QmWindow* w) { return QString::number(as<prop::PropChartWindow>(w)->lonA); }};
const Field kFoF2{"MUF calculator foF2", "MUFCalcWindow", [](QmWindow* w) { return as<prop::MUFCalcWindow>(w)->TextField1; },
                  {}, [](QmWindow* w) { return as<prop::MUFCalcWindow>(w)->Label11->text(); }};
const Field kMapMHz{"propagation map MHz", "MufMapWindow", [](QmWindow* w) { return as<prop::MufMapWindow>(w)->EditFreq; },
                    [](QmWindow* w) { as<prop::MufMapWindow>(w)->UpdateMapBevelButton->click(); },
                    [](QmWindow*) { return qm::App()->defaultMHz; }};
const Field kSeconds{"image cycle seconds", "ImagesListWindow",
                     [](QmWindow* w) { return as<ImagesListWindow>(w)->TextFieldSeconds; }, {},
                     [](QmWindow*) { return QString::number(qm::App()->prefsCycleImagesSeconds); }};
const Field kMonth{"Jupiter month", "JupiterWindow",
                   [](QmWindow* w) {
                       auto* j = as<jupiter::JupiterWindow>(w);
                       j->CheckBoxCurrentTime->setChecked(false);   // the date fields take typing
                       return j->TextFieldMonth;
                   },
                   {},
                   [](QmWindow* w) {
                       auto* j = as<jupiter::JupiterWindow>(w);
                       j->Timer1_Action();
                       return QString::number(j->displayDate.date().month());
                   }};
const Field kRange{"NDB map date range", "NDBLogsMapWindow",
                   [](QmWindow* w) { return as<NDBLogsMapWindow>(w)->TextFieldDateRange; }, {}, {}};

struct Row {
    const Field* field;
    QString before;    // the field's text, written by the program
    QString typed;     // keystrokes over the selected text; a leading '\b' clears the field first
    Finish finish;
    QString stored;    // the value kept afterwards: the one from before the edit
    QString message;   // how the refusal's message begins; empty: no message
};

void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.field->name << ": \"" << QString(r.typed).replace(u'\b', QStringLiteral("<BS>")).toStdString()
        << "\" over \"" << r.before.toStdString() << "\"";
}

const QString kAlarmNeeds = QStringLiteral("The alarm field needs a number of MHz from 0.1 to 12 (0 switches the "
                                           "alarm off); it stays at %1 MHz.");

const Row kRows[] = {
    {&kAlarm, "3", "15", Finish::Leave, "3", kAlarmNeeds.arg(3)},
    {&kAlarm, "5", "0.05", Finish::Leave, "5", kAlarmNeeds.arg(5)},
    {&kAlarm, "5", "1e9", Finish::Leave, "5", kAlarmNeeds.arg(5)},
    {&kAlarm, "3", "15", Finish::Close, "3", ""},   // Quit saves what closing leaves
    {&kLatB, "44.9537", "95", Finish::Button, "44.9537",
     "Location B Latitude: \"95\" is not a latitude from -90 to 90. It stays 44.9537."},
    {&kLatB, "44.9537", "-95", Finish::Button, "44.9537",
     "Location B Latitude: \"-95\" is not a latitude from -90 to 90. It stays 44.9537."},
    {&kLonA, "-75.5", "1800", Finish::Button, "-75.5",
     "Location A Longitude: \"1800\" is not a longitude from -180 to 180. It stays -75.5."},
    // An empty field reads (it has a meaning of its own) on the way to a word.
    {&kFoF2, "9", "\babc", Finish::Leave, "15.5", "foF2: \"abc\" is not a number. It stays 9."},
    {&kMapMHz, "14.2", "\babc", Finish::Button, "14.2", "MHz: \"abc\" is not a number. It stays 14.2."},
    {&kMapMHz, "14.2", "\babc", Finish::Close, "14.2", ""},
    {&kSeconds, "30", "\babc", Finish::Leave, "30", "The seconds field needs a number; it stays at 30 seconds."},
    {&kMonth, "6", "\babc", Finish::Leave, "6", "The month of the date must be a number."},
    {&kMonth, "6", "1e99", Finish::Leave, "6", "The month of the date must be a number."},
    {&kRange, "2024-02-20", "2024-01-155", Finish::Leave, "", "Date Range: \"2024-01-155\" is not a date."},
};

class TypedEditTest : public test::AppWindowFixture<::testing::TestWithParam<Row>> {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        // A day on which month 6 keeps the day of the month.
        qm::Clock::setForTest([] { return QDateTime(QDate(2024, 3, 7), QTime(13, 20), Qt::UTC); });
        app->myLong = -75.5;
        app->defaultMHz = QStringLiteral("14.2");
    }
    void TearDown() override
    {
        AppWindowFixture::TearDown();
        qm::Clock::setForTest({});
    }
};

TEST_P(TypedEditTest, ARefusedEditGoesBackToTheValueFromBeforeIt)
{
    const Row& r = GetParam();
    QPointer<QmWindow> w = app->showWindow(QString::fromLatin1(r.field->window));
    ASSERT_TRUE(w);
    QLineEdit* edit = r.field->edit(w);
    ASSERT_TRUE(edit && edit->isEnabled());
    edit->setText(r.before);
    platform.messages.clear();

    // Keystrokes, each a change of the field's text.
    edit->selectAll();
    QString keys = r.typed;
    if (keys.startsWith(u'\b')) {
        QTest::keyClick(edit, Qt::Key_Backspace);
        ASSERT_EQ(edit->text(), "");
        keys.remove(0, 1);
    }
    QTest::keyClicks(edit, keys);
    ASSERT_EQ(edit->text(), keys);

    switch (r.finish) {
    case Finish::Leave:
        emit edit->editingFinished();
        break;
    case Finish::Button:
        r.field->button(w);
        break;
    case Finish::Close:
        w->close();
        break;
    }
    if (r.finish != Finish::Close) {
        EXPECT_EQ(edit->text(), r.before);
    }
    if (r.field->stored) {   // a closed window's field stores only into the preferences
        EXPECT_EQ(r.field->stored(w), r.stored);
    }
    if (r.message.isEmpty()) {
        EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join(u'|').toStdString();
    } else {
        ASSERT_EQ(platform.messages.size(), 1) << platform.messages.join(u'|').toStdString();
        EXPECT_TRUE(platform.messages[0].startsWith(r.message)) << platform.messages[0].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, TypedEditTest, ::testing::ValuesIn(kRows));

} // namespace
