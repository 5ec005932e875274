/*
 * Checks how service addresses and the CA bundle path are looked up in a settings file, with
 * defaults for what it lacks. Each test creates a TestRoot before it writes or reads anything.
 * Values stay in memory once read, so a changed file counts only after reload(), which writeRaw
 * calls last.
 */
#include "base/net/Services.h"

#include "base/core/Paths.h"

#include "tests/kit/TestServers.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr qm::ServiceKey kSample{"sample-server", "https://www.example.org/"};

void writeRaw(const QByteArray& text)
{
    qm::Paths::ensureFolder(qm::Paths::appDataFolder());
    QFile f(qm::services::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    qm::services::reload();
}

TEST(Services, MissingFileGivesDefaults)
{
    qm::test::TestRoot root;
    EXPECT_EQ(kSample.value(), "https://www.example.org/");
    // base() is value() without the closing slash, so a path starting with a slash can be
    // appended.
    EXPECT_EQ(kSample.base(), "https://www.example.org");
    EXPECT_EQ(qm::services::caBundleFile(), "");
}

TEST(Services, FileOverridesOnlyTheKeysItHolds)
{
    qm::test::TestRoot root;
    // The key matches in spite of its capitals, and the blanks and carriage return around the
    // value are dropped. The last two lines lack an equals sign or a key and must not disturb the
    // others.
    writeRaw("# local servers\n"
             "\n"
             "  Sample-Server =  http://127.0.0.1:8080/x/  \r\n"
             "other = ftp://127.0.0.1/a=b\n"
             "empty =\n"
             "no equals sign here\n"
             "= orphan value\n");
    EXPECT_EQ(kSample.value(), "http://127.0.0.1:8080/x/");
    EXPECT_EQ(kSample.base(), "http://127.0.0.1:8080/x");
    EXPECT_EQ(qm::services::value("other", "d"), "ftp://127.0.0.1/a=b");  // only the first '=' splits
    EXPECT_EQ(qm::services::value("empty", "d"), "d");                    // empty value: default
    EXPECT_EQ(qm::services::value("missing", "d"), "d");
}

TEST(Services, ReadOnceUntilReload)
{
    qm::test::TestRoot root;
    writeRaw("sample-server = http://first\n");
    EXPECT_EQ(kSample.value(), "http://first");
    // Written by hand, since writeRaw would reload and hide the stored value.
    QFile f(qm::services::filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("sample-server = http://second\n");
    f.close();
    EXPECT_EQ(kSample.value(), "http://first");
    qm::services::reload();
    EXPECT_EQ(kSample.value(), "http://second");
}

TEST(Services, CaBundleRelativeNameLiesInTheDataFolder)
{
    qm::test::TestRoot root;
    root.writeServices({{"ca-bundle", "certs/local.pem"}});
    EXPECT_EQ(qm::services::caBundleFile(), QDir(qm::Paths::appDataFolder()).filePath("certs/local.pem"));
    root.writeServices({{"ca-bundle", "/etc/quillmere/ca.pem"}});
    EXPECT_EQ(qm::services::caBundleFile(), "/etc/quillmere/ca.pem");
}

} // namespace
