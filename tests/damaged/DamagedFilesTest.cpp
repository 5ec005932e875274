// A file the program keeps that is there but does not read whole (a read
// that fails on the way, or an open that fails) is not an empty or shorter
// file: before the program writes it again it is copied aside as
// "NAME.damaged", and the user is told once, however often it is read.
#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "conditions/images/core/ExtraImages.h"
#include "conditions/images/ui/ImageSettingsWindows.h"
#include "conditions/images/ui/PictureWindow.h"
#include "stations/beacons/core/Beacons.h"
#include "stations/beacons/ui/BeaconWindows.h"
#include "tests/kit/AppWindowFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SyscallShim.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <tuple>

using namespace qm;
namespace shim = qm::test::shim;

namespace {

using qm::test::fileBytes;
using qm::test::shownWindow;

struct KeptFile {
    const char* name;
    const char* what;                 // how the message names it
    std::function<QString()> path;
    QByteArray bytes;                 // what the user's file holds
    std::function<void()> read;       // the program reads it, as often as it does
    std::function<void()> change;     // a change of the user's, saved
    std::function<bool(const QByteArray&)> holdsChange;
};

const KeptFile kFiles[] = {
    {"beacon_log", "The beacon log", [] { return Paths::documentsFile(ndb::kLogFileName); },
     "0\tOLD\t356\tON\tCAN\t3788166840\n1\tTWO\t400\t\t\t3788166900\n", [] { qm::App()->ReadNDBLogs(); },
     [] {
         auto log = std::make_shared<NDBLogClass>();
         log->id = QStringLiteral("NEW");
         log->khz = 329;
         log->timestamp = 3788167000;
         beacons::addLog(log);
     },
     [](const QByteArray& b) { return b.contains("\tNEW\t"); }},
    {"extra_images", "The extra images file", [] { return images::extraImagesPath(); },
     "One\nhttp://127.0.0.1:9/1.png\nTwo\nhttp://127.0.0.1:9/2.png\n",
     [] {
         // The viewer reads it at its opening and at each rebuild, the list at its opening.
         auto* viewer = shownWindow<PictureWindow>("PictureWindow");
         ASSERT_TRUE(viewer);
         ASSERT_TRUE(shownWindow<ExtraImagesWindow>("ExtraImagesWindow"));
         viewer->UpdateSettings();
     },
     [] {
         shownWindow<ExtraImagesWindow>("ExtraImagesWindow")->AddButton->click();
         auto* e = shownWindow<EditExtraImageWindow>("EditExtraImageWindow");
         ASSERT_TRUE(e);
         e->EditName->setText(QStringLiteral("New image"));
         e->EditURL->setText(QStringLiteral("http://127.0.0.1:9/new.png"));
         e->OKButton->click();
     },
     [](const QByteArray& b) {
         for (const images::ExtraImage& i : images::parseExtraImages(b))
             if (i.name == QLatin1String("New image"))
                 return true;
         return false;
     }},
};

enum class Fault { ReadFailsPartway, CannotBeOpened };

using Case = std::tuple<KeptFile, Fault>;

void PrintTo(const KeptFile& k, std::ostream* os) { *os << k.name; }

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(std::get<0>(info.param).name)
           + (std::get<1>(info.param) == Fault::ReadFailsPartway ? "_read_fails_partway" : "_cannot_be_opened");
}

class DamagedFiles : public test::AppWindowFixture<::testing::TestWithParam<Case>> {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        QDir().mkpath(Paths::documentsFolder());
        QDir().mkpath(Paths::appDataFolder());
    }
    const KeptFile& file() const { return std::get<0>(GetParam()); }

    QStringList damagedMessages() const
    {
        QStringList out;
        for (const QString& m : platform.messages)
            if (m.contains("is damaged"))
                out << m;
        return out;
    }
};

TEST_P(DamagedFiles, ItsOldBytesAreKeptAsideBeforeTheNextSaveAndTheUserIsToldOnce)
{
    shim::ResetAtEnd resetAtEnd;
    const QString path = file().path();
    ASSERT_TRUE(writeFileAtomically(path, file().bytes));
    if (std::get<1>(GetParam()) == Fault::ReadFailsPartway)
        shim::failReadsFrom(path.toStdString(), 10, EIO);
    else
        shim::failOpens(path.toStdString(), EACCES);
    file().read();
    shim::reset();
    QCoreApplication::processEvents();

    file().change();
    QCoreApplication::processEvents();
    EXPECT_TRUE(file().holdsChange(fileBytes(path)));
    EXPECT_EQ(fileBytes(path + ".damaged"), file().bytes);
    const QStringList told = damagedMessages();
    ASSERT_EQ(told.size(), 1) << platform.messages.join('\n').toStdString();
    EXPECT_TRUE(told[0].startsWith(QString::fromLatin1(file().what) + " \"" + path + "\""))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(path + ".damaged")) << told[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryKeptFile, DamagedFiles,
                         ::testing::Combine(::testing::ValuesIn(kFiles),
                                            ::testing::Values(Fault::ReadFailsPartway, Fault::CannotBeOpened)),
                         caseName);

} // namespace
