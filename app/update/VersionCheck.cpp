#include "VersionCheck.h"

#include "base/core/CrashReport.h"
#include "base/core/TextUtil.h"
#include "base/platform/Platform.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrlQuery>
#include <QVersionNumber>

namespace qm::update {

OsId osIdFrom(const QString& kernelType, const QString& kernelVersion)
{
    OsId id;
    id.letter = kernelType.isEmpty() ? QStringLiteral("L") : kernelType.left(1).toUpper();
    id.digits = qm::osVersionDigits(kernelVersion);
    return id;
}

OsId systemOsId()
{
    return osIdFrom(QSysInfo::kernelType(), QSysInfo::kernelVersion());
}

QueryFields queryFields(int64_t programNumber, const VersionNumbers& v, int64_t lastUpdateCheckVersion,
                        const QString& os, const QString& osVersion)
{
    QString version = QString::number(v.major) + QString::number(v.minor) + QString::number(v.bug);
    if (lastUpdateCheckVersion > version.toLongLong())
        version = QString::number(lastUpdateCheckVersion);
    QueryFields f;
    f.programNumber = QStringLiteral("%1").arg(programNumber, 4, 10, QLatin1Char('0')).left(4);
    f.version = version.left(3);
    f.OS = os.left(1);
    f.osVersion = osVersion.left(4);
    return f;
}

QString queryUrl(const QString& value)
{
    return kVersionServer.base() + QStringLiteral("/version/versionb.html?p=") + value;
}

QString announcedVersion(int httpStatus, const QByteArray& body)
{
    if (httpStatus != 200)
        return {};
    const QString text = QString::fromUtf8(body);
    qsizetype end = 0;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    const QString word = text.left(end);
    static const QRegularExpression versionNumber(QStringLiteral("^[0-9]{1,4}(\\.[0-9]{1,4}){0,3}$"));
    if (word.compare(QLatin1String("LATEST"), Qt::CaseInsensitive) == 0 || !versionNumber.match(word).hasMatch())
        return {};
    return word;
}

int64_t skipNumber(const QString& version)
{
    return qm::leadingInteger(QString(version).remove(QLatin1Char('.')));
}

QString newVersionMessage(const QString& version)
{
    return QStringLiteral("A new version of this program, ") + version
           + QStringLiteral(", is now available. Would you like your web browser to open the download page so you "
                            "can get a copy?");
}

QUrl versionPageUrl(const QString& shortVersion)
{
    QUrl url(kVersionPage.value());
    QUrlQuery q(url);
    q.addQueryItem(QStringLiteral("prog"), QStringLiteral("quillmere"));
    q.addQueryItem(QStringLiteral("version"), shortVersion);
    url.setQuery(q);
    return url;
}

VersionCheck::VersionCheck(AppState& app, VersionNumbers versions, std::function<void()> writePrefs)
    : HTTPSocket(QCoreApplication::instance()), app_(app), versions_(std::move(versions)),
      writePrefs_(std::move(writePrefs))
{
    connect(this, &HTTPSocket::PageReceived, this,
            [this](QString url, int status, QByteArray headers, QByteArray body) {
                Event_PageReceived(url, status, headers, body);
                deleteLater();
            });
    connect(this, &HTTPSocket::Error, this, [this] { deleteLater(); });
}

void VersionCheck::CheckForLatestVersion(int64_t program, const QString& downloadPage)
{
    const OsId os = systemOsId();
    const QueryFields f = queryFields(program, versions_, app_.lastUpdateCheckVersion, os.letter, os.digits);
    OS = f.OS;
    version = f.version;
    osVersion = f.osVersion;
    programNumber = f.programNumber;
    downloadUrl = downloadPage;
    Get(queryUrl(f.value()));
}

void VersionCheck::Event_PageReceived(const QString&, int httpStatus, const QByteArray&, const QByteArray& body)
{
    const QString newer = announcedVersion(httpStatus, body);
    if (newer.isEmpty())
        return;
    MessageDialog d;
    d.message = newVersionMessage(newer);
    d.defaultButton = QStringLiteral("Yes");
    d.cancelButton = QStringLiteral("Not Now");
    d.alternateButton = QStringLiteral("Skip This Version");
    switch (platform().showModal(d)) {
    case DialogResult::Default:
        openUrlOrSay(QUrl(downloadUrl), QStringLiteral("the download page"));
        break;
    case DialogResult::Cancel:
    case DialogResult::WindowClosed:   // has no window
        break;
    case DialogResult::Alternate:
        app_.lastUpdateCheckVersion = skipNumber(newer);
        if (writePrefs_)
            writePrefs_();
        break;
    }
}

void CheckForTheLatestVersion(AppState& app, const VersionNumbers& versions, std::function<void()> writePrefs)
{
    if (app.noUpdateCheck)
        return;
    auto* check = new VersionCheck(app, versions, std::move(writePrefs));
    check->CheckForLatestVersion(kProgramNumber, kDownloadPage.value());
}

bool AppleCheckForLatestVersion(const QString& shortVersion)
{
    openUrlOrSay(versionPageUrl(shortVersion), QStringLiteral("the page of the latest version"));
    return false;
}

} // namespace qm::update
