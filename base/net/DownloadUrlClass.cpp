/*
 * Runs a transfer on a worker thread and keeps its result in a block that object and worker both
 * hold, so the block lasts until the later of them lets go. Each init() raises the generation, and
 * a worker whose number is no longer current drops its result. The worker stores code, status and
 * body under the mutex, sets done, then posts Finished to the owner's thread. Byte counts, error
 * texts and Cancel go to the latest transfer's handle instead, which exists as soon as init()
 * returns.
 */
#include "DownloadUrlClass.h"

#include "base/core/SafeFile.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

using qm::net::TransferHandle;

struct DownloadUrlClass::Shared {
    explicit Shared(QObject* target) : box(target) {}

    std::mutex m;
    uint64_t generation = 0; // written on the owner's thread only
    std::shared_ptr<TransferHandle> d;
    int64_t e = 0;
    long status = 0;
    QByteArray str;
    std::atomic<bool> done{false};
    qm::net::PostBox box;
};

DownloadUrlClass::DownloadUrlClass(QObject* parent) : QObject(parent), s_(std::make_shared<Shared>(this)) {}

DownloadUrlClass::~DownloadUrlClass()
{
    // A posted call holds a bare pointer to this object, so the box must be detached before the
    // object goes.
    s_->box.detach();
}

void DownloadUrlClass::init(const QString& url)
{
    url_ = url;
    qm::net::TransferRequest req = qm::net::requestFor(url);
    // The handle exists from here on, so a Cancel right after init is not lost.
    auto h = std::make_shared<TransferHandle>();
    uint64_t gen;
    {
        std::lock_guard lock(s_->m);
        gen = ++s_->generation;
        s_->d = h;
        s_->done.store(false);
    }
    qm::net::runOnWorker([s = s_, h, req = std::move(req), gen, self = this] {
        const int64_t code = qm::net::performTransfer(req, *h);
        {
            std::lock_guard lock(s->m);
            // init() does not cancel an earlier transfer. If transfer 1 is still running when a
            // second init() makes the generation 2, its worker finds 2 != 1 here and leaves the
            // fields alone.
            if (s->generation != gen)
                return; // superseded by a later init
            s->e = code;
            s->status = h->httpStatus();
            s->str = h->body();
            s->done.store(true, std::memory_order_release);
        }
        s->box.post([self, s, gen] {
            // Read without the lock because this runs on the owner's thread, the only one that
            // writes generation. An init() made since the post silences the signal.
            if (s->generation == gen)
                emit self->Finished();
        });
    });
}

std::shared_ptr<TransferHandle> DownloadUrlClass::d() const
{
    std::lock_guard lock(s_->m);
    return s_->d;
}

// Takes no lock; the acquire pairs with the worker's release store.
bool DownloadUrlClass::done() const { return s_->done.load(std::memory_order_acquire); }

int64_t DownloadUrlClass::e() const
{
    std::lock_guard lock(s_->m);
    return s_->e;
}

long DownloadUrlClass::status() const
{
    std::lock_guard lock(s_->m);
    return s_->status;
}

QByteArray DownloadUrlClass::str() const
{
    std::lock_guard lock(s_->m);
    return s_->str;
}

bool DownloadUrlClass::ok() const
{
    std::lock_guard lock(s_->m);
    // One lock covers all three reads, so they describe the same transfer. A status of 0 passes if
    // e is 0.
    return s_->done.load() && s_->e == 0 && s_->status < 400;
}

QImage DownloadUrlClass::fallbackPicture()
{
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    QPainter p(&img);
    const QString text = QStringLiteral("No valid image");
    QFont f;
    // Pixel sizes, smaller where the desktop's font is wider, so the words
    // always fit inside the picture.
    int size = 24;
    f.setPixelSize(size);
    // The limit is 200 - 34 = 166 pixels; drawn from x = 30, such a text ends by 196. Shrinking
    // stops at size 8.
    while (size > 8 && QFontMetrics(f).horizontalAdvance(text) > img.width() - 34)
        f.setPixelSize(--size);
    p.setFont(f);
    p.setPen(QColor(0, 0, 0));
    p.drawText(30, 30, text);
    return img;
}

QImage DownloadUrlClass::ReturnPic() const
{
    // Only the end of the URL counts, so "a.png?x=1" matches no format and gets the fallback
    // picture.
    const QString lower = url_.toLower();
    const char* format = nullptr;
    if (lower.endsWith(QLatin1String("jpg")) || lower.endsWith(QLatin1String("jpeg")))
        format = "JPEG";
    else if (lower.endsWith(QLatin1String("png")))
        format = "PNG";
    else if (lower.endsWith(QLatin1String("gif")))
        format = "GIF";

    const QByteArray data = str();
    QImage decoded;
    if (!format || data.isEmpty() || !decoded.loadFromData(data, format) || decoded.isNull())
        return fallbackPicture();

    // Transparent pixels show white in the opaque copy.
    QImage out(decoded.size(), QImage::Format_RGB32);
    out.fill(QColor(255, 255, 255));
    QPainter p(&out);
    p.drawImage(0, 0, decoded);
    return out;
}

bool DownloadUrlClass::WriteDataToFile(const QString& path, QString* error) const
{
    if (path.isEmpty())
        return true;
    return qm::writeFileAtomically(path, str(), error);
}

int64_t DownloadUrlClass::GetTotalBytes() const
{
    // The local shared_ptr keeps the handle alive after d() has released the lock, even if init()
    // replaces it meanwhile.
    auto h = d();
    return h ? h->totalBytes() : 0;
}

int64_t DownloadUrlClass::GetReceivedBytes() const
{
    auto h = d();
    return h ? h->receivedBytes() : 0;
}

int64_t DownloadUrlClass::GetLastErrorNumber() const
{
    auto h = d();
    return h ? h->lastErrorNumber() : 0;
}

QString DownloadUrlClass::GetLastErrorMessage() const
{
    auto h = d();
    return h ? h->lastErrorMessage() : QString();
}

QString DownloadUrlClass::GetLastErrorText() const
{
    auto h = d();
    return h ? h->lastErrorText() : QString();
}

void DownloadUrlClass::Cancel()
{
    // Does nothing before the first init(), when there is no handle.
    if (auto h = d())
        h->cancel();
}
