/*
 * Gives network tests real local servers by running a Python script as a child process that shares
 * a temporary folder with the test. The base constructor waits for the child's READY line and
 * takes the port from it; from then on the two sides meet through files in that folder, with
 * routes and contents written here and the request log read back. Failed set-up throws
 * std::runtime_error. The rest supplies a port that refuses connections, separate program folders,
 * and a wait for background work to settle.
 */
#include "TestServers.h"

#include "base/core/BackgroundLoad.h"
#include "base/core/Paths.h"
#include "base/net/Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QUrlQuery>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#ifndef QM_TESTSERVER_SCRIPT
#error "QM_TESTSERVER_SCRIPT must name testserver.py"
#endif

namespace qm::test {

namespace {

void writeOrThrow(const QString& path, const QByteArray& data)
{
    // QSaveFile puts the new file in place only at commit(), so a process reading the path
    // meanwhile finds the old contents or the new, not half of them.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw std::runtime_error(("test kit: cannot write " + path).toStdString());
}

} // namespace

// ---- Request

QString Request::queryItem(const QString& key) const
{
    // Full decoding turns "a%20b" into "a b", but a '+' stays a '+'. A repeated key gives its
    // first value.
    return QUrlQuery(query).queryItemValue(key, QUrl::FullyDecoded);
}

QString Request::header(const QString& name) const
{
    // The first match wins when a header is repeated; the others can be seen only in the headers
    // list.
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool Request::hasHeader(const QString& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---- ServerProcess

ServerProcess::ServerProcess(const char* mode) : proc_(std::make_unique<QProcess>())
{
    if (!dir_.isValid())
        throw std::runtime_error("test kit: no temporary directory");
    // Keeps error output out of the stream searched for the READY line; it is read separately for
    // the exception's text.
    proc_->setProcessChannelMode(QProcess::SeparateChannels);
    proc_->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    proc_->start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QM_TESTSERVER_SCRIPT), QString::fromLatin1(mode), dir_.path()});
    if (!proc_->waitForStarted(kWaitMs))
        throw std::runtime_error("test kit: cannot start /usr/bin/python3");
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // The line may come in pieces, so output is gathered until a newline. Waiting in slices of 200
    // ms lets the loop notice a child that has ended instead of using up all of kWaitMs.
    while (!out.contains('\n') && t.elapsed() < kWaitMs) {
        if (proc_->state() != QProcess::Running)
            break;
        proc_->waitForReadyRead(200);
        out += proc_->readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("READY ")) {
        proc_->kill();
        proc_->waitForFinished(2000);
        throw std::runtime_error(("test kit: " + QString::fromLatin1(mode) + " server did not start: "
                                  + QString::fromUtf8(out + proc_->readAllStandardError()))
                                     .toStdString());
    }
    // Skips the six characters of "READY ", so "READY 40123" gives port 40123.
    port_ = quint16(line.mid(6).toUInt());
}

ServerProcess::~ServerProcess()
{
    proc_->closeWriteChannel(); // the server also exits on its own when stdin closes
    proc_->kill();
    // The child is waited for here because dir_ is destroyed after this body, and its folder
    // should not be removed under a running server.
    proc_->waitForFinished(3000);
}

std::vector<Request> ServerProcess::requests() const
{
    std::vector<Request> out;
    QFile f(QDir(dir_.path()).filePath(QStringLiteral("requests.jsonl")));
    // No log file counts as no requests, which is also the state after clearRequests().
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        // The piece after the final newline is empty and a half-written line does not parse; both
        // give an empty object and are passed over. A later call reads the log afresh and picks up
        // the finished line.
        if (o.isEmpty())
            continue;
        Request r;
        r.method = o.value("method").toString();
        r.target = o.value("target").toString();
        r.path = o.value("path").toString();
        r.query = o.value("query").toString();
        for (const QJsonValue& h : o.value("headers").toArray()) {
            const QJsonArray pair = h.toArray();
            r.headers.append({pair.at(0).toString(), pair.at(1).toString()});
        }
        // The log holds bodies in base64 because JSON text cannot carry arbitrary bytes.
        r.body = QByteArray::fromBase64(o.value("body").toString().toLatin1());
        out.push_back(std::move(r));
    }
    return out;
}

void ServerProcess::clearRequests()
{
    QFile::remove(QDir(dir_.path()).filePath(QStringLiteral("requests.jsonl")));
}

bool ServerProcess::waitForRequests(size_t n, int timeoutMs) const
{
    // Each check reads the whole log again, so n counts from the last clearRequests(), not from
    // this call.
    return waitFor([&] { return requests().size() >= n; }, timeoutMs);
}

// ---- HttpServer

HttpServer::HttpServer(const char* mode) : ServerProcess(mode), scheme_(QString::fromLatin1(mode)) {}

void HttpServer::setRoute(const QString& path, const QByteArray& body, int status, const Headers& headers,
                          const QString& kind, int chunk, int intervalMs)
{
    QDir(workDir()).mkpath(QStringLiteral("bodies"));
    // Bodies are numbered bodies/1, bodies/2 and so on. Setting a path again takes a new number,
    // so a body file already in use is not overwritten.
    const QString bodyName = QStringLiteral("bodies/%1").arg(++bodies_);
    writeOrThrow(QDir(workDir()).filePath(bodyName), body);
    QJsonArray hs;
    for (const auto& h : headers)
        hs.append(QJsonArray{QString::fromLatin1(h.first), QString::fromLatin1(h.second)});
    QJsonObject route{{"status", status}, {"headers", hs}, {"body", bodyName}, {"kind", kind}};
    if (chunk > 0) {
        route.insert("chunk", chunk);
        route.insert("interval_ms", intervalMs);
    }
    routes_.insert(path, QJsonDocument(route).toJson(QJsonDocument::Compact));
    QJsonObject all;
    // The file is written whole each time, so the routes set earlier have to be put in again from
    // routes_.
    for (auto it = routes_.cbegin(); it != routes_.cend(); ++it)
        all.insert(it.key(), QJsonDocument::fromJson(it.value()).object());
    // Written after the body, so the table does not name a body file that is not there yet.
    writeOrThrow(QDir(workDir()).filePath(QStringLiteral("routes.json")), QJsonDocument(all).toJson());
}

void HttpServer::serve(const QString& path, const QByteArray& body, int status, const Headers& headers)
{
    setRoute(path, body, status, headers, QStringLiteral("normal"));
}

void HttpServer::serveFile(const QString& path, const QString& file, int status, const Headers& headers)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("test kit: no fixture " + file).toStdString());
    setRoute(path, f.readAll(), status, headers, QStringLiteral("normal"));
}

void HttpServer::serveStatus(const QString& path, int status)
{
    // One arg() fills both places: 404 gives the title "404" and the heading "Error 404".
    const QByteArray page = QStringLiteral("<html><head><title>%1</title></head><body><h1>Error %1</h1></body></html>\n")
                                .arg(status)
                                .toUtf8();
    setRoute(path, page, status, {{"Content-Type", "text/html"}}, QStringLiteral("normal"));
}

void HttpServer::serveSlow(const QString& path, const QByteArray& body, int chunkBytes, int intervalMs)
{
    setRoute(path, body, 200, {}, QStringLiteral("slow"), chunkBytes, intervalMs);
}

void HttpServer::serveHang(const QString& path)
{
    setRoute(path, {}, 200, {}, QStringLiteral("hang"));
}

QString HttpServer::url(const QString& pathAndQuery) const
{
    // The path goes in last, so a "%20" in it is not taken for a place marker by a later arg(). It
    // must begin with '/', as nothing separates it from the port.
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme_).arg(port()).arg(pathAndQuery);
}

// ---- HttpsServer, FtpServer, ProxyServer

HttpsServer::HttpsServer() : HttpServer("https") {}

QString HttpsServer::caFile() const { return QDir(workDir()).filePath(QStringLiteral("tls/ca.pem")); }

FtpServer::FtpServer() : ServerProcess("ftp") {}

void FtpServer::serve(const QString& path, const QByteArray& bytes)
{
    // The path needs its leading '/': "/pub/a.txt" becomes root/pub/a.txt in the work folder.
    const QString full = QDir(workDir()).filePath(QStringLiteral("root") + path);
    QDir().mkpath(QFileInfo(full).absolutePath());
    writeOrThrow(full, bytes);
}

void FtpServer::serveStall(const QString& path, const QByteArray& bytes)
{
    // The file is put in place before the stall list names it.
    serve(path, bytes);
    stalled_ << path;
    QJsonArray list;
    for (const QString& p : stalled_)
        list.append(p);
    writeOrThrow(QDir(workDir()).filePath(QStringLiteral("stall.json")), QJsonDocument(list).toJson());
}

QString FtpServer::url(const QString& path) const
{
    return QStringLiteral("ftp://127.0.0.1:%1%2").arg(port()).arg(path);
}

ProxyServer::ProxyServer() : ServerProcess("proxy") {}

// ---- ClosedPort

ClosedPort::ClosedPort()
{
    // Bound but not listening: the kernel refuses every connection, and no
    // other process can take the port meanwhile.
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free one; getsockname() then tells which.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("test kit: cannot reserve a port");
    port_ = ntohs(a.sin_port);
}

ClosedPort::~ClosedPort()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString ClosedPort::url(const QString& pathAndQuery) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(pathAndQuery);
}

// ---- TestRoot

TestRoot::TestRoot()
{
    // The root changes before the reload, so services read afterwards come from the new folder.
    Paths::setTestRoot(dir_.path());
    services::reload();
}

TestRoot::~TestRoot()
{
    Paths::setTestRoot(QString());
    services::reload();
}

void TestRoot::writeServices(const QList<QPair<QString, QString>>& entries)
{
    Paths::ensureFolder(Paths::appDataFolder());
    QByteArray text;
    for (const auto& e : entries)
        text += e.first.toUtf8() + " = " + e.second.toUtf8() + "\n";
    // Replaces the whole file, so entries from an earlier call are gone unless passed again.
    writeOrThrow(services::filePath(), text);
    services::reload();
}

bool waitForWorkers(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        // Counted before the wait, so work started during it or by the events below shows as a
        // difference and causes another round.
        const uint64_t started = qm::backgroundWorkStarted();
        // All rounds share one time limit: with 1000 ms allowed and 300 gone, the next wait gets
        // 700. The max() keeps a spent limit at 0 instead of negative.
        if (!qm::waitForBackgroundWork(int(std::max<qint64>(0, timeoutMs - t.elapsed()))))
            return false;
        QCoreApplication::processEvents();
        // processEvents() does not by itself carry out each pending deleteLater(), so those are
        // sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // What they posted started nothing more.
        if (qm::backgroundWorkStarted() == started)
            return true;
    }
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace qm::test
