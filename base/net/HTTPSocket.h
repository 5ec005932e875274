#pragma once
// Asynchronous HTTP client on libcurl, for windows that fetch a page or a
// file and want events on the GUI thread:
//
//     MyHTTPSocket sock;
//     connect(&sock, &HTTPSocket::PageReceived, ...);  // (url, status, headers, body)
//     sock.Get(url);                  // body in memory    -> PageReceived
//     sock.Get(url, path);            // body into a file  -> DownloadComplete
//     sock.Post(url, formBody);       // form post         -> PageReceived
//
// A socket takes the proxy preferences when it is created and keeps them
// (HTTPProxyAddress / HTTPProxyPort; an empty address means no proxy).
// Starting a request abandons the one still under way: only the newest
// request delivers events. A transfer that fails raises Error instead.
//
// Get(url, path) writes the file (through a temporary file and a rename)
// only for a 2xx status; otherwise the old file stays and DownloadComplete
// carries an empty path. A caller that must check the body before it
// replaces a file uses Get(url) and writes the file itself.
#include "base/net/PostBox.h"
#include "base/net/Transfer.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class HTTPSocket : public QObject {
    Q_OBJECT
public:
    explicit HTTPSocket(QObject* parent = nullptr);
    ~HTTPSocket() override;

    QString HTTPProxyAddress;
    int64_t HTTPProxyPort = 0;

    void Get(const QString& url);
    void Get(const QString& url, const QString& file);
    void Post(const QString& url, const QByteArray& body,
              const QByteArray& contentType = QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Abandons the running request; nothing more is raised for it.
    void Close();
    bool IsBusy() const { return busy_; }

signals:
    // While data arrives, at most about ten times a second.
    void ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, QByteArray newData);
    void PageReceived(QString url, int httpStatus, QByteArray headers, QByteArray content);
    void DownloadComplete(QString url, int httpStatus, QByteArray headers, QString file);
    // code is libcurl's result code, or -1 when the file could not be written.
    void Error(qint64 code, QString message);

private:
    void start(qm::net::TransferRequest req, const QString& file);

    std::shared_ptr<qm::net::PostBox> box_;
    std::shared_ptr<qm::net::TransferHandle> current_;
    uint64_t generation_ = 0;
    bool busy_ = false;
};

// The HTTP socket of the windows that use the proxy preferences. Every
// HTTPSocket already takes them, so it adds nothing.
class MyHTTPSocket : public HTTPSocket {
    Q_OBJECT
public:
    using HTTPSocket::HTTPSocket;
};
