#include "app/update/VersionCheck.h"

#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/QtPrinters.h"

#include <QPointer>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace qm::update;
using qm::test::waitFor;

namespace {

TEST(VersionQuery, FieldsAndValue)
{
    struct Case {
        int64_t program;
        int64_t lastSkipped;
        const char* os;
        const char* osVersion;
        const char* expected;
    };
    const Case cases[] = {
        {1210, 0, "M", "1015", "1210640M1015"},
        {1210, 0, "M", "1102", "1210640M1102"},
        {1210, 650, "M", "1015", "1210650M1015"},   // a skipped version above ours
        {1210, 600, "M", "1015", "1210640M1015"},   // one below ours is ignored
        {1210, 6101, "M", "1015", "1210610M1015"},  // first three characters
        {1210, 0, "Linux", "061844", "1210640L0618"},
        {12, 0, "L", "0601", "0012640L0601"},
        {123456, 0, "L", "0601", "1234640L0601"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(queryFields(c.program, VersionNumbers{}, c.lastSkipped, c.os, c.osVersion).value(), c.expected);
    }
}

TEST(VersionQuery, OsDigitsFromTheSystemVersion)
{
    EXPECT_EQ(twoDigitPair(10, 15), "1015");
    EXPECT_EQ(twoDigitPair(11, 2), "1102");
    EXPECT_EQ(twoDigitPair(13, 4), "1304");
    EXPECT_EQ(twoDigitPair(100, 9), "10009");
    struct Case {
        const char* type;
        const char* version;
        const char* letter;
        const char* digits;
    };
    const Case cases[] = {
        {"linux", "6.1.0-18-amd64", "L", "0601"},
        {"linux", "6.18.44-fc-v2771", "L", "0618"},
        {"linux", "5", "L", "0500"},
        {"linux", "", "L", "0000"},
        {"", "4.19.0", "L", "0419"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const OsId id = osIdFrom(c.type, c.version);
        EXPECT_EQ(id.letter, c.letter);
        EXPECT_EQ(id.digits, c.digits);
    }
}

TEST(VersionQuery, OnlyA200ReplyWithAVersionNumberAnnouncesOne)
{
    struct Case {
        int status;
        QByteArray body;
        const char* announced;
    };
    const Case cases[] = {
        {200, "LATEST", ""},
        {200, "latest", ""},
        {200, "LATEST and more", ""},
        {200, "LATEST\n", ""},
        {200, "6.5.0", "6.5.0"},
        {200, "6.5.0 is out", "6.5.0"},
        {200, "6.5.0\r\n", "6.5.0"},
        {200, "7", "7"},
        {200, "", ""},
        {200, " 6.5.0", ""},
        {200, "<html><body>Maintenance</body></html>", ""},
        {200, "6.5.0beta", ""},
        {404, "6.5.0", ""},
        {500, "<html>6.5.0</html>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString() + " / " + std::to_string(c.status));
        EXPECT_EQ(announcedVersion(c.status, c.body), c.announced);
    }
    EXPECT_EQ(skipNumber("6.5.0"), 650);
    EXPECT_EQ(skipNumber("7"), 7);
    EXPECT_EQ(newVersionMessage("6.5.0"),
              "A new version of this program, 6.5.0, is now available. Would you like your web browser to open the "
              "download page so you can get a copy?");
}

class VersionCheckServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.writeServices({{"version-server", srv.url("")}, {"download-page", srv.url("/download.html")}});
    }
    void TearDown() override { qm::net::setTimeoutsForTest(0, 0); }

    // Runs one start-up query to its end.
    void check()
    {
        auto* vc = new VersionCheck(app, VersionNumbers{}, [this] {
            ++prefsWritten;
            valueWhenWritten = app.lastUpdateCheckVersion;
        });
        QPointer<VersionCheck> alive(vc);
        vc->CheckForLatestVersion(kProgramNumber, kDownloadPage.value());
        ASSERT_TRUE(waitFor([&] { return alive.isNull(); })) << "the query never ended";
    }

    qm::test::TestRoot root;
    qm::test::HttpServer srv;
    qm::FakePlatform platform;
    AppState app;
    int prefsWritten = 0;
    int64_t valueWhenWritten = -1;
};

TEST_F(VersionCheckServer, QueryCarriesProgramVersionAndSystem)
{
    srv.serve("/version/versionb.html", "LATEST");
    check();
    const auto seen = srv.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/version/versionb.html");
    const OsId os = systemOsId();
    EXPECT_EQ(os.letter, "L");
    EXPECT_EQ(seen[0].queryItem("p"), "1210640L" + os.digits);
    EXPECT_EQ(QUrlQuery(seen[0].query).queryItems().size(), 1);
    EXPECT_FALSE(seen[0].hasHeader("user-agent"));
    EXPECT_TRUE(platform.dialogs.empty());
}

TEST_F(VersionCheckServer, NewerVersionOffersDownloadWaitOrSkip)
{
    srv.serve("/version/versionb.html", "6.5.0");

    platform.dialogAnswers = {qm::DialogResult::Default};
    check();
    ASSERT_EQ(platform.dialogs.size(), 1u);
    const qm::MessageDialog& d = platform.dialogs[0];
    EXPECT_EQ(d.message, newVersionMessage("6.5.0"));
    EXPECT_EQ(d.defaultButton, "Yes");
    EXPECT_EQ(d.cancelButton, "Not Now");
    EXPECT_EQ(d.alternateButton, "Skip This Version");
    ASSERT_EQ(platform.openedUrls.size(), 1u);
    EXPECT_EQ(platform.openedUrls[0], QUrl(srv.url("/download.html")));
    EXPECT_EQ(app.lastUpdateCheckVersion, 0);

    platform.dialogAnswers = {qm::DialogResult::Cancel};
    check();
    EXPECT_EQ(platform.dialogs.size(), 2u);
    EXPECT_EQ(platform.openedUrls.size(), 1u);
    EXPECT_EQ(app.lastUpdateCheckVersion, 0);
    EXPECT_EQ(prefsWritten, 0);

    platform.dialogAnswers = {qm::DialogResult::Alternate};
    check();
    EXPECT_EQ(app.lastUpdateCheckVersion, 650);
    EXPECT_EQ(prefsWritten, 1);
    EXPECT_EQ(valueWhenWritten, 650); // the preferences are written with the skip in them

    // The next query asks about the skipped version.
    srv.clearRequests();
    srv.serve("/version/versionb.html", "LATEST");
    check();
    ASSERT_EQ(srv.requests().size(), 1u);
    EXPECT_EQ(srv.requests()[0].queryItem("p").left(7), "1210650");
    EXPECT_EQ(platform.dialogs.size(), 3u);
}

TEST_F(VersionCheckServer, ErrorPagesAndFailuresEndSilently)
{
    srv.serve("/version/versionb.html", "6.5.0 moved", 404);
    check();
    srv.serveStatus("/version/versionb.html", 500);
    check();
    srv.serveHang("/version/versionb.html");
    qm::net::setStallTimeoutForTest(srv.url("/version/versionb.html"), 1);
    check();
    qm::test::ClosedPort closed;
    root.writeServices({{"version-server", closed.url("")}});
    check();
    EXPECT_TRUE(platform.dialogs.empty());
    EXPECT_TRUE(platform.openedUrls.empty());
    EXPECT_EQ(app.lastUpdateCheckVersion, 0);
}

TEST_F(VersionCheckServer, SwitchedOffSendsNothing)
{
    srv.serve("/version/versionb.html", "6.5.0");
    app.noUpdateCheck = true;
    CheckForTheLatestVersion(app, VersionNumbers{}, nullptr);
    EXPECT_FALSE(srv.waitForRequests(1, 500));

    app.noUpdateCheck = false;
    platform.dialogAnswers = {qm::DialogResult::Cancel};
    CheckForTheLatestVersion(app, VersionNumbers{}, nullptr);
    EXPECT_TRUE(waitFor([&] { return platform.dialogs.size() == 1; }));
}

TEST_F(VersionCheckServer, MenuCommandOpensTheVersionPage)
{
    root.writeServices({{"version-page", "http://127.0.0.1:9/version.html"}});
    app.noUpdateCheck = true;
    EXPECT_FALSE(AppleCheckForLatestVersion("6.4.0"));
    ASSERT_EQ(platform.openedUrls.size(), 1u);
    EXPECT_EQ(platform.openedUrls[0], QUrl("http://127.0.0.1:9/version.html?prog=quillmere&version=6.4.0"));
    EXPECT_TRUE(srv.requests().empty());
}

TEST(VersionServices, DefaultsAreTheMakersSite)
{
    qm::test::TestRoot root;
    EXPECT_EQ(queryUrl("1210640L0601"), "https://www.quillmere.net/version/versionb.html?p=1210640L0601");
    EXPECT_EQ(versionPageUrl("6.4.0"), QUrl("https://www.quillmere.net/version.html?prog=quillmere&version=6.4.0"));
    EXPECT_EQ(kDownloadPage.value(),
              "https://www.quillmere.net/software/rev-edarirada-viriz-oredazadeva-zizidazu.html");
    EXPECT_EQ(kProductPage.value(), "https://www.quillmere.net/software/quillmere.html");
}

} // namespace
