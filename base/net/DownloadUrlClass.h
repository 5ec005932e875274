#pragma once
// One HTTP, HTTPS or FTP transfer into memory on a worker thread.
//
//     auto dl = std::make_shared<DownloadUrlClass>();
//     dl->init(url);                       // returns at once
//     ... poll dl->done() from a timer, or connect to Finished ...
//     if (dl->ok()) parse(dl->str());      // e() == 0 and status() < 400
//
// The transfer's state is shared with its worker: an owner may drop the
// object at any time; the transfer then runs on and its result goes nowhere.
// init() may be called again once done() is true; str() and e() keep the
// previous result until the new transfer ends.
#include "base/net/PostBox.h"
#include "base/net/Transfer.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

class DownloadUrlClass : public QObject {
    Q_OBJECT
public:
    explicit DownloadUrlClass(QObject* parent = nullptr);
    ~DownloadUrlClass() override;

    // Starts a transfer of url with the current proxy and CA settings.
    void init(const QString& url);

    QString url() const { return url_; }
    // What the latest transfer collected; null before the first init().
    std::shared_ptr<qm::net::TransferHandle> d() const;
    // True once e(), status() and str() hold the latest transfer's result.
    bool done() const;
    // libcurl's result code (0 = the transfer worked).
    int64_t e() const;
    // HTTP status of the response (FTP reply code for ftp), 0 when none came.
    long status() const;
    // The whole body as received, binary-safe.
    QByteArray str() const;
    // done, e() == 0 and a status below 400: the body is the data asked for.
    bool ok() const;

    // The body decoded as JPEG, PNG or GIF by the URL's extension, as an
    // opaque 32-bit picture; a 200x200 "No valid image" picture otherwise.
    QImage ReturnPic() const;
    // Replaces the file with the body (written through a temporary file).
    // An empty path does nothing. False with a message on failure.
    bool WriteDataToFile(const QString& path, QString* error = nullptr) const;

    int64_t GetTotalBytes() const;
    int64_t GetReceivedBytes() const;
    int64_t GetLastErrorNumber() const;
    QString GetLastErrorMessage() const;
    QString GetLastErrorText() const;
    // Stops the running transfer within about a second; it then ends with
    // e() != 0 and what had arrived.
    void Cancel();

    // The picture ReturnPic() gives for anything it cannot decode.
    static QImage fallbackPicture();

signals:
    // Queued to the object's thread once for each transfer that ends,
    // unless a later init() superseded it.
    void Finished();

private:
    struct Shared;
    QString url_;
    std::shared_ptr<Shared> s_;
};
