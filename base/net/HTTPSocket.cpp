/*
 * Turns each Get or Post into one TransferRequest, runs it on a worker with performTransfer and
 * posts the outcome back through the PostBox, so the signals are emitted on the socket's own
 * thread. A request captures generation_ when it starts, and its posted calls compare that number
 * before they emit, which silences a superseded request. The worker uses the socket pointer only
 * inside posted calls, so busy_, current_ and generation_ need no lock. Progress calls are queued
 * before the single closing event.
 */
#include "HTTPSocket.h"

#include "base/core/SafeFile.h"

#include <QElapsedTimer>
#include <curl/curl.h>

using qm::net::TransferHandle;

// An inactive proxy leaves the address empty and the port 0, which start() turns into "no proxy".
// A later setProxy() does not reach this socket.
HTTPSocket::HTTPSocket(QObject* parent) : QObject(parent), box_(std::make_shared<qm::net::PostBox>(this))
{
    const qm::net::ProxySettings p = qm::net::proxy();
    if (p.active()) {
        HTTPProxyAddress = p.address;
        HTTPProxyPort = p.port;
    }
}

// The worker shares ownership of the box and the handle, so both may outlive the socket.
HTTPSocket::~HTTPSocket()
{
    box_->detach();
}

void HTTPSocket::Get(const QString& url)
{
    start(qm::net::requestFor(url), QString());
}

void HTTPSocket::Get(const QString& url, const QString& file)
{
    start(qm::net::requestFor(url), file);
}

void HTTPSocket::Post(const QString& url, const QByteArray& body, const QByteArray& contentType)
{
    qm::net::TransferRequest req = qm::net::requestFor(url);
    req.post = true;
    req.postBody = body;
    req.contentType = contentType;
    start(std::move(req), QString());
}

void HTTPSocket::Close()
{
    if (current_)
        current_->cancel();
    current_.reset();
    // cancel() cannot recall calls that are already queued; the new number does. A call posted for
    // generation 4 finds 5 here and returns without emitting.
    ++generation_;
    busy_ = false;
}

namespace {
// Progress of one request, gathered on its worker.
struct Progress {
    QElapsedTimer sinceLast;
    QByteArray pending;
    qint64 received = 0;
};
} // namespace

void HTTPSocket::start(qm::net::TransferRequest req, const QString& file)
{
    // Must come before generation_ is read below: it raises the number, so this request gets one
    // of its own.
    Close();
    // Replaces the proxy that requestFor() filled in, so the socket's public fields decide.
    req.proxy = qm::net::ProxySettings{!HTTPProxyAddress.isEmpty(), HTTPProxyAddress, HTTPProxyPort};
    auto h = std::make_shared<TransferHandle>();
    current_ = h;
    busy_ = true;
    const uint64_t gen = generation_;
    const QString url = req.url;
    auto box = box_;
    auto progress = std::make_shared<Progress>();
    HTTPSocket* self = this;

    // Runs on the worker, during the transfer and once after it, never at the same time, so
    // Progress needs no lock.
    auto flush = [box, self, gen, progress, h] {
        if (progress->pending.isEmpty())
            return;
        const qint64 received = progress->received;
        const qint64 total = h->totalBytes();
        QByteArray chunk = std::move(progress->pending);
        progress->pending.clear();
        progress->sinceLast.restart();
        box->post([self, gen, received, total, chunk] {
            if (self->generation_ == gen)
                emit self->ReceiveProgress(received, total, chunk);
        });
    };
    req.onData = [progress, flush](const char* p, size_t n) {
        if (!progress->sinceLast.isValid())
            progress->sinceLast.start();
        progress->pending.append(p, qsizetype(n));
        progress->received += qint64(n);
        // The clock starts with the first chunk. Chunks at 0, 40 and 110 ms leave as one event at
        // 110 ms, and the clock restarts.
        if (progress->sinceLast.elapsed() >= 100)
            flush();
        return true;
    };

    qm::net::runOnWorker([req = std::move(req), h, box, self, gen, url, file, flush] {
        const int64_t code = qm::net::performTransfer(req, *h);
        // Sends the data gathered since the last event, before the closing event is queued, also
        // when the transfer failed.
        flush();
        const int status = int(h->httpStatus());
        if (code != CURLE_OK) {
            const QString message = h->lastErrorMessage();
            box->post([self, gen, code, message] {
                if (self->generation_ != gen)
                    return;
                // State is cleared before the signal: a slot may start the next request, whose
                // busy_ and current_ must not be wiped afterwards.
                self->busy_ = false;
                self->current_.reset();
                emit self->Error(code, message);
            });
            return;
        }
        const QByteArray headers = h->headers();
        if (file.isEmpty()) {
            const QByteArray body = h->body();
            box->post([self, gen, url, status, headers, body] {
                if (self->generation_ != gen)
                    return;
                self->busy_ = false;
                self->current_.reset();
                emit self->PageReceived(url, status, headers, body);
            });
            return;
        }
        QString written;
        QString writeError;
        if (status >= 200 && status < 300) {
            if (qm::writeFileAtomically(file, h->body(), &writeError))
                written = file;
        }
        box->post([self, gen, url, status, headers, written, writeError] {
            if (self->generation_ != gen)
                return;
            self->busy_ = false;
            self->current_.reset();
            if (!writeError.isEmpty())
                emit self->Error(-1, writeError);
            else
                emit self->DownloadComplete(url, status, headers, written);
        });
    });
}
