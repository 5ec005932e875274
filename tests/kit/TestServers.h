#pragma once
// Local servers and a test root for tests that touch the network. Every
// server runs as a child process on 127.0.0.1 at a free port and stops when
// its object goes; nothing ever leaves the machine.
//
//   qm::test::HttpServer srv;                       // also HttpsServer
//   srv.serve("/text/wwv.txt", bytes);              // 200 with these bytes
//   srv.serve("/p.png", bytes, 200, {{"Content-Type", "image/png"}});
//   srv.serveFile("/sked.csv", "/path/to/fixture"); // a fixture file
//   srv.serveStatus("/gone", 404);                  // small HTML error page
//   srv.serveSlow("/big", bytes, 10, 100);          // 10 bytes every 100 ms
//   srv.serveHang("/hung");                         // accepts, never answers
//   srv.url("/text/wwv.txt?x=1")                    // http://127.0.0.1:PORT/text/wwv.txt?x=1
//   srv.requests()                                  // what arrived, oldest first:
//       r.method, r.path, r.query, r.queryItem("p"), r.header("user-agent"), r.body
//   Unknown paths answer 404 with an HTML page.
//
//   qm::test::HttpsServer tls;  tls.caFile()        // the CA that signed its certificate
//   qm::test::FtpServer ftp;  ftp.serve("/pub/a.txt", bytes);  ftp.url("/pub/a.txt")
//       ftp.serveStall("/pub/b.zip", bytes)        // sends 1 byte, then nothing
//       a path never served answers 550
//   qm::test::ProxyServer proxy;  proxy.port()      // recording HTTP proxy (also CONNECT);
//       proxy.requests()[0].target is the absolute URL it was asked for
//   qm::test::ClosedPort closed;  closed.url("/x")  // connections are refused
//
//   qm::test::TestRoot root;                        // every program folder below a temp dir
//   root.writeServices({{"version-server", srv.url()}, {"ca-bundle", tls.caFile()}});
//
//   qm::test::waitFor([&] { return spy.count() == 1; });   // runs the event loop (and
//                                                           // deleteLater): WaitFor.h
//   qm::test::waitForWorkers();                             // workers ended, their posts taken
//
// Create servers on the test's own thread. Starting one takes some tens of
// milliseconds (an HTTPS server a little more: it makes its certificates),
// so a fixture shared by a test suite is worthwhile when many tests use one.
#include "tests/support/WaitFor.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class QProcess;

namespace qm::test {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// One request as the server saw it.
struct Request {
    QString method;                  // GET, POST, CONNECT; RETR for FTP
    QString target;                  // the request line's target as sent
    QString path;                    // without the query
    QString query;                   // without the '?', still percent-encoded
    QList<QPair<QString, QString>> headers;
    QByteArray body;

    QString queryItem(const QString& key) const;   // decoded; empty when absent
    QString header(const QString& name) const;     // any letter case; empty when absent
    bool hasHeader(const QString& name) const;
};

// The child process and its request log; the servers below build on it.
class ServerProcess {
public:
    virtual ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    quint16 port() const { return port_; }
    std::vector<Request> requests() const;
    void clearRequests();
    // Waits (running the event loop) until at least n requests arrived.
    bool waitForRequests(size_t n, int timeoutMs = kWaitMs) const;

protected:
    explicit ServerProcess(const char* mode);
    QString workDir() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> proc_;
    quint16 port_ = 0;
};

class HttpServer : public ServerProcess {
public:
    HttpServer() : HttpServer("http") {}

    void serve(const QString& path, const QByteArray& body, int status = 200, const Headers& headers = {});
    void serveFile(const QString& path, const QString& file, int status = 200, const Headers& headers = {});
    void serveStatus(const QString& path, int status);
    void serveSlow(const QString& path, const QByteArray& body, int chunkBytes, int intervalMs);
    void serveHang(const QString& path);
    QString url(const QString& pathAndQuery = QStringLiteral("/")) const;

protected:
    explicit HttpServer(const char* mode);

private:
    void setRoute(const QString& path, const QByteArray& body, int status, const Headers& headers,
                  const QString& kind, int chunk = 0, int intervalMs = 0);
    QMap<QString, QByteArray> routes_;   // path -> JSON of the route
    int bodies_ = 0;
    QString scheme_;
};

class HttpsServer : public HttpServer {
public:
    HttpsServer();
    QString caFile() const;
};

class FtpServer : public ServerProcess {
public:
    FtpServer();
    void serve(const QString& path, const QByteArray& bytes);
    // The transfer starts, sends the first byte and then stalls.
    void serveStall(const QString& path, const QByteArray& bytes);
    QString url(const QString& path) const;

private:
    QStringList stalled_;
};

class ProxyServer : public ServerProcess {
public:
    ProxyServer();
    QString address() const { return QStringLiteral("127.0.0.1"); }
};

// A port on 127.0.0.1 that refuses connections while the object lives.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    quint16 port() const { return port_; }
    QString url(const QString& pathAndQuery = QStringLiteral("/")) const;

private:
    int fd_ = -1;
    quint16 port_ = 0;
};

// Points every program folder (qm::Paths) below a temporary directory for
// the object's lifetime, and forgets services.conf on the way in and out.
class TestRoot {
public:
    TestRoot();
    ~TestRoot();
    TestRoot(const TestRoot&) = delete;
    TestRoot& operator=(const TestRoot&) = delete;

    QString path() const { return dir_.path(); }
    // Writes services.conf ("key = value" lines) and makes it take effect.
    void writeServices(const QList<QPair<QString, QString>>& entries);

private:
    QTemporaryDir dir_;
};

// Waits until every worker of qm::runInBackground (transfers among them) has
// ended and the event loop has taken what they posted, again for work that
// this starts; false when work still runs after timeoutMs. What a test
// expects not to happen after some work has then had every chance to.
bool waitForWorkers(int timeoutMs = kWaitMs);

// What a file holds; empty when it cannot be read.
QByteArray fileBytes(const QString& path);

} // namespace qm::test
