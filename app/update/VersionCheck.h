#pragma once
// The new-version check: at start-up one query to the maker's version
// server, whose reply may name a newer version (then a dialog offers the
// download page, waiting, or skipping that version); on demand the maker's
// version page in the browser.
//
// App calls:
//     qm::update::CheckForTheLatestVersion(app, versions, [&] { app.WritePrefs(); });
//     return qm::update::AppleCheckForLatestVersion(versions.shortVersion);
#include "base/core/AppState.h"
#include "base/core/CrashReport.h"
#include "base/net/HTTPSocket.h"
#include "base/net/Services.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

namespace qm::update {

inline constexpr ServiceKey kVersionServer{"version-server", "https://www.quillmere.net"};
inline constexpr ServiceKey kDownloadPage{"download-page",
                                          "https://www.quillmere.net/software/rev-edarirada-viriz-oredazadeva-zizidazu.html"};
inline constexpr ServiceKey kVersionPage{"version-page", "https://www.quillmere.net/version.html"};
inline constexpr ServiceKey kProductPage{"product-page", "https://www.quillmere.net/software/quillmere.html"};

inline constexpr int64_t kProgramNumber = 1210;

struct VersionNumbers {
    int major = 6;
    int minor = 4;
    int bug = 0;
    QString shortVersion = QStringLiteral("6.4.0");
};

// The operating-system letter and version digits the query sends.
struct OsId {
    QString letter;   // "L" for Linux: the kernel type's first letter
    QString digits;   // kernel major and minor, two digits each: 6.1 -> "0601"
};
// From the running system (QSysInfo::kernelType / kernelVersion, i.e. uname).
OsId systemOsId();
OsId osIdFrom(const QString& kernelType, const QString& kernelVersion);
using qm::twoDigitPair;

// The parts of the query key "p", each cut to its width: program number (4),
// version (3; a skipped version above ours is sent instead), OS letter (1)
// and OS digits (4). value() joins them: "1210640M1015".
struct QueryFields {
    QString programNumber;
    QString version;
    QString OS;
    QString osVersion;
    QString value() const { return programNumber + version + OS + osVersion; }
};
QueryFields queryFields(int64_t programNumber, const VersionNumbers& v, int64_t lastUpdateCheckVersion,
                        const QString& os, const QString& osVersion);
QString queryUrl(const QString& value);

// The version a reply announces: the first word of a 200 reply when it is a
// version number ("6.5.0"); empty for "LATEST", for an error page and for
// anything else.
QString announcedVersion(int httpStatus, const QByteArray& body);
// The number "Skip This Version" stores: "6.5.0" -> 650.
int64_t skipNumber(const QString& version);
QString newVersionMessage(const QString& version);
QUrl versionPageUrl(const QString& shortVersion);

// One start-up query. It deletes itself once its reply has been handled or
// its request has failed; a failure ends silently.
class VersionCheck : public HTTPSocket {
    Q_OBJECT
public:
    VersionCheck(AppState& app, VersionNumbers versions, std::function<void()> writePrefs);

    QString OS;
    QString version;
    QString osVersion;
    QString programNumber;
    QString downloadUrl;

    // Fills the fields, sends the query and returns at once.
    void CheckForLatestVersion(int64_t programNumber, const QString& downloadPage);
    void Event_PageReceived(const QString& url, int httpStatus, const QByteArray& headers, const QByteArray& body);

private:
    AppState& app_;
    VersionNumbers versions_;
    std::function<void()> writePrefs_;
};

// Start-up: sends the query unless app.noUpdateCheck. writePrefs is called
// after "Skip This Version" has changed app.lastUpdateCheckVersion.
void CheckForTheLatestVersion(AppState& app, const VersionNumbers& versions, std::function<void()> writePrefs);

// The menu command: opens the version page in the browser; returns false.
bool AppleCheckForLatestVersion(const QString& shortVersion);

} // namespace qm::update
