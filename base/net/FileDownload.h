#pragma once
// Streams one transfer into a file on a worker thread:
//
//     auto dl = new FileDownload(this);
//     connect(dl, &FileDownload::Finished, this, [=](bool ok) { ... dl->errorText() ... });
//     dl->start(url, dataFolder + "/sked.csv", [](const QString& part, QString* why) {
//         return looksLikeASchedule(part, why);
//     });
//
// The body is written to NAME.part as it arrives. Only after a 2xx status
// (FTP: a 2xx reply) and the caller's check of the .part file does it replace
// NAME (by rename, then a sync of its folder); otherwise NAME stays as it was
// and the .part is removed, as it is when the run is cancelled or its owner
// lets go (a later run of the same file waits for the earlier one to end, and
// so finds no .part of it). When only the folder's sync fails, NAME is the new
// file but the download counts as failed, inPlace() is true and errorText()
// says that a power cut may bring back the old one.
// The body is never held in memory, so archives of any size fit.
#include "base/net/PostBox.h"
#include "base/net/Transfer.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace qm::net {

class FileDownload : public QObject {
    Q_OBJECT
public:
    // Runs on the worker with the finished .part file; false (with a reason
    // for the user in *why) keeps the old file.
    using ContentCheck = std::function<bool(const QString& partPath, QString* why)>;

    explicit FileDownload(QObject* parent = nullptr);
    ~FileDownload() override;

    // Starts the transfer; a running one is cancelled and never reported.
    void start(const QString& url, const QString& path, ContentCheck check = {});
    void cancel();

    bool running() const;
    int64_t receivedBytes() const;
    int64_t totalBytes() const;      // 0 while unknown
    // Of the last finished transfer:
    bool ok() const;                 // the file was replaced
    bool inPlace() const;            // the new file took NAME's place (ok(), or only the sync failed)
    int64_t curlCode() const;        // libcurl's result code
    long status() const;             // HTTP status or FTP reply code, 0 when none came
    QString errorText() const;       // empty when ok(); else a sentence naming the URL or file
    QString url() const { return url_; }
    QString path() const { return path_; }

signals:
    // Queued to this object's thread when a response's headers arrive.
    void StatusKnown(long status);
    // Queued once per start() that was not superseded or cancelled.
    void Finished(bool ok);

private:
    struct Shared;
    QString url_;
    QString path_;
    std::shared_ptr<Shared> s_;
};

// Tests only: called on a run's worker, with the file's absolute path, when
// the run is about to wait for an earlier run of the same file to end; it may
// hold the worker there. Empty: none.
using TurnWaitHook = std::function<void(const QString& path)>;
void setTurnWaitHookForTest(TurnWaitHook hook);

} // namespace qm::net
