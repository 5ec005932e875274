/*
 * Performs libcurl transfers synchronously on the calling thread; runOnWorker() supplies a
 * background one. performTransfer() sets up an easy handle whose callbacks collect body, headers
 * and trace in a TransferRunner without locking, then publishes them to the TransferHandle under
 * its lock. While the transfer runs, only the byte counts reach the handle. Cancelling one
 * transfer or aborting them all takes effect in the progress callback. The proxy, the test
 * timeouts and the abort counter are shared by the whole process.
 */
#include "Transfer.h"

#include "Services.h"

#include "base/core/BackgroundLoad.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QDateTime>
#include <QUrl>

#include <curl/curl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace qm::net {

namespace {

constexpr int kConnectTimeoutSec = 30;
constexpr int kLowSpeedTimeSec = 60;
constexpr long kMaxRedirects = 5;

std::mutex g_proxyMutex;
ProxySettings g_proxy;
// 0 means not set: the constants above apply.
std::atomic<int> g_testConnectTimeout{0};
std::atomic<int> g_testLowSpeedTime{0};
std::mutex g_testStallMutex;
QHash<QString, int> g_testStallSeconds;   // URL without its query -> seconds

// Lets one stall entry cover a URL whatever its query: "a/b?x=1" and "a/b?x=2" both become "a/b".
QString withoutQuery(const QString& url)
{
    const qsizetype q = url.indexOf(QLatin1Char('?'));
    return q < 0 ? url : url.left(q);
}

int testStallSeconds(const QString& url)
{
    std::lock_guard lock(g_testStallMutex);
    return g_testStallSeconds.value(withoutQuery(url), 0);
}

// libcurl's global setup is done once and explicitly, so that it is not left to the first
// curl_easy_init(), which may run on several workers at once.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Raised to abort every transfer running; never destroyed, as workers may
// outlive statics.
std::atomic<uint64_t>& abortEpoch()
{
    static auto* epoch = new std::atomic<uint64_t>(0);
    return *epoch;
}

// Runs during static destruction. Being declared after the proxy and stall tables, it is destroyed
// before them, so workers that are still ending can use those during the wait.
struct ExitGuard {
    ~ExitGuard() { abortAllTransfersAtExit(3000); }
} g_exitGuard;

// The system's CA bundle followed by the extra CA file, handed to libcurl
// as one blob so the extra CA adds to the system's instead of replacing them.
std::shared_ptr<const QByteArray> caBlob(const QString& extraFile)
{
    if (extraFile.isEmpty())
        return nullptr;
    static std::mutex m;
    static QString cachedKey;
    static std::shared_ptr<const QByteArray> cached;
    const QFileInfo fi(extraFile);
    if (!fi.isFile() || !fi.isReadable())
        return nullptr;
    // Path, size and modification time together identify the file's content, so an edited CA file
    // gives a new key and the blob is rebuilt.
    const QString key = fi.absoluteFilePath() + QLatin1Char('|') + QString::number(fi.size()) + QLatin1Char('|')
                        + QString::number(fi.lastModified().toMSecsSinceEpoch());
    std::lock_guard lock(m);
    // Callers share ownership, so replacing the cached blob later does not free one still in use.
    if (key == cachedKey && cached)
        return cached;
    QByteArray blob;
    // This handle transfers nothing; it only tells the path of libcurl's default CA bundle. The
    // string belongs to libcurl, so the file is read before the cleanup.
    if (CURL* probe = curl_easy_init()) {
        char* sys = nullptr;
        if (curl_easy_getinfo(probe, CURLINFO_CAINFO, &sys) == CURLE_OK && sys) {
            QFile f(QString::fromLocal8Bit(sys));
            if (f.open(QIODevice::ReadOnly))
                blob = f.readAll();
        }
        curl_easy_cleanup(probe);
    }
    QFile extra(extraFile);
    if (!extra.open(QIODevice::ReadOnly))
        return nullptr;
    // Keeps the last line of the first bundle and the first line of the extra file apart when the
    // former has no final newline.
    blob += '\n';
    blob += extra.readAll();
    cachedKey = key;
    cached = std::make_shared<const QByteArray>(std::move(blob));
    return cached;
}

bool isHttpUrl(const QString& url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

// A blank address or a port outside 1 to 65535 counts as no proxy, even with use set.
bool ProxySettings::active() const
{
    return use && !address.trimmed().isEmpty() && port >= 1 && port <= 65535;
}

void setProxy(bool use, const QString& address, int64_t port)
{
    std::lock_guard lock(g_proxyMutex);
    g_proxy = ProxySettings{use, address.trimmed(), port};
}

ProxySettings proxy()
{
    std::lock_guard lock(g_proxyMutex);
    return g_proxy;
}

void setTimeoutsForTest(int connectSeconds, int lowSpeedSeconds)
{
    g_testConnectTimeout.store(connectSeconds);
    g_testLowSpeedTime.store(lowSpeedSeconds);
    // Only a reset of both values clears the stall table: (0, 0) empties it, (0, 5) leaves it
    // alone.
    if (connectSeconds == 0 && lowSpeedSeconds == 0) {
        std::lock_guard lock(g_testStallMutex);
        g_testStallSeconds.clear();
    }
}

void setStallTimeoutForTest(const QString& url, int seconds)
{
    std::lock_guard lock(g_testStallMutex);
    if (seconds > 0)
        g_testStallSeconds.insert(withoutQuery(url), seconds);
    else
        g_testStallSeconds.remove(withoutQuery(url));
}

// This and the getters below return copies taken under the lock. Their fields are filled together
// at the end of performTransfer(), so during a transfer they do not show its partial data.
QString TransferHandle::lastErrorMessage() const
{
    std::lock_guard lock(m_);
    return errorMessage_;
}

QString TransferHandle::lastErrorText() const
{
    std::lock_guard lock(m_);
    return errorText_;
}

QByteArray TransferHandle::body() const
{
    std::lock_guard lock(m_);
    return body_;
}

QByteArray TransferHandle::headers() const
{
    std::lock_guard lock(m_);
    return headers_;
}

QByteArray TransferHandle::trace() const
{
    std::lock_guard lock(m_);
    return trace_;
}

// Takes a snapshot: a proxy or CA setting changed afterwards does not affect a request already
// built.
TransferRequest requestFor(const QString& url)
{
    TransferRequest r;
    r.url = url;
    r.proxy = proxy();
    r.caBundleFile = services::caBundleFile();
    return r;
}

// Collects a transfer's data on its thread; published to the handle at the end.
struct TransferRunner {
    const TransferRequest& req;
    TransferHandle& h;
    uint64_t epoch;
    CURL* curl = nullptr;
    QByteArray body;
    QByteArray headers;
    QByteArray trace;

    static size_t onBody(char* p, size_t size, size_t n, void* self)
    {
        auto* r = static_cast<TransferRunner*>(self);
        const size_t len = size * n;
        if (r->req.keepBody)
            r->body.append(p, qsizetype(len));
        // Any count other than len makes libcurl end with a write error. The refused chunk is
        // already in body when keepBody is set.
        if (r->req.onData && !r->req.onData(p, len))
            return 0; // aborts the transfer
        return len;
    }

    static size_t onHeader(char* p, size_t size, size_t n, void* self)
    {
        auto* r = static_cast<TransferRunner*>(self);
        // Headers of all responses pile up here. A redirect from 302 to 200 leaves both blocks,
        // and onStatus is called with 302, then with 200.
        r->headers.append(p, qsizetype(size * n));
        // The blank line ends one response's headers.
        if (r->req.onStatus && r->curl && size * n <= 2 && (n == 0 || p[0] == '\r' || p[0] == '\n')) {
            long status = 0;
            curl_easy_getinfo(r->curl, CURLINFO_RESPONSE_CODE, &status);
            r->req.onStatus(status);
        }
        return size * n;
    }

    static int onDebug(CURL*, curl_infotype type, char* p, size_t len, void* self)
    {
        // Text and headers only: the body is kept once, not twice.
        if (type == CURLINFO_TEXT || type == CURLINFO_HEADER_IN || type == CURLINFO_HEADER_OUT)
            static_cast<TransferRunner*>(self)->trace.append(p, qsizetype(len));
        return 0;
    }

    // libcurl calls this regularly even when no data flows, so a stalled transfer also notices a
    // cancel.
    static int onProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
    {
        auto* r = static_cast<TransferRunner*>(self);
        r->h.total_.store(dltotal);
        r->h.received_.store(dlnow);
        // A transfer that began at epoch 3 stops once the counter reads 4; one that begins
        // afterwards takes 4 as its own and runs on.
        if (r->h.cancel_.load() || abortEpoch().load() != r->epoch)
            return 1; // aborts the transfer
        return 0;
    }
};

int64_t performTransfer(const TransferRequest& req, TransferHandle& h)
{
    globalInit();
    TransferRunner run{req, h, abortEpoch().load(), nullptr, {}, {}, {}};
    // libcurl writes here until the handle is cleaned up, so the buffer must live as long. It
    // stays empty when there is no detail to report.
    char errbuf[CURL_ERROR_SIZE] = {0};
    // Stands if no handle can be created: the publishing code below then reports this failure with
    // status 0.
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    CURL* c = curl_easy_init();
    run.curl = c;
    if (c) {
        const QByteArray url = req.url.toUtf8();
        curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &TransferRunner::onDebug);
        curl_easy_setopt(c, CURLOPT_DEBUGDATA, &run);
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TransferRunner::onBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &run);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &TransferRunner::onHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &run);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
        // Without this libcurl may use signals for name lookup timeouts, which does not work in a
        // program with several threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &TransferRunner::onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &run);

        // Verification is never switched off.
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        const auto blob = caBlob(req.caBundleFile);
        if (blob) {
            // With the copy flag libcurl keeps its own bytes, so neither b nor the blob has to
            // outlive the call.
            curl_blob b{const_cast<char*>(blob->constData()), size_t(blob->size()), CURL_BLOB_COPY};
            curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &b);
        }

        const int ct = g_testConnectTimeout.load();
        const int stall = testStallSeconds(req.url);
        // The URL's own stall time wins, then the general test value, then the constant: 2 and 5
        // give 2, 0 and 5 give 5, 0 and 0 give 60.
        const int ls = stall > 0 ? stall : g_testLowSpeedTime.load();
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(ct > 0 ? ct : kConnectTimeoutSec));
        // Together with the next option this gives up after that many seconds below one byte per
        // second. There is no limit on total time, so a slow but moving download may finish.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(ls > 0 ? ls : kLowSpeedTimeSec));
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
        // FTP is allowed only as the requested URL; a redirect cannot lead to it.
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);

        // An empty proxy also keeps libcurl from taking one from the environment.
        QByteArray proxyHost;
        // FTP requests go direct even when a proxy is active.
        if (req.proxy.active() && isHttpUrl(req.url)) {
            proxyHost = req.proxy.address.toUtf8();
            curl_easy_setopt(c, CURLOPT_PROXY, proxyHost.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPORT, long(req.proxy.port));
            // An empty list overrides no_proxy from the environment, so no host bypasses the
            // configured proxy.
            curl_easy_setopt(c, CURLOPT_NOPROXY, "");
        } else {
            curl_easy_setopt(c, CURLOPT_PROXY, "");
        }

        struct curl_slist* hdrs = nullptr;
        QByteArray contentType;
        if (req.post) {
            // The size must be set first: COPYPOSTFIELDS copies that many bytes at once, and
            // without it would stop at the first zero byte.
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.postBody.size()));
            curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, req.postBody.constData());
            if (!req.contentType.isEmpty()) {
                contentType = "Content-Type: " + req.contentType;
                hdrs = curl_slist_append(hdrs, contentType.constData());
                // libcurl keeps only the pointer, so the list is freed after the transfer and the
                // handle's cleanup.
                curl_easy_setopt(c, CURLOPT_HTTPHEADER, hdrs);
            }
        }

        code = curl_easy_perform(c);
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        // libcurl gives -1 for an unknown length; total_ then keeps what the progress callback
        // stored.
        curl_off_t total = -1;
        if (curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total) == CURLE_OK && total >= 0)
            h.total_.store(total);
        h.received_.store(run.body.size());
        curl_easy_cleanup(c);
        curl_slist_free_all(hdrs);
    }

    {
        std::lock_guard lock(h.m_);
        h.errorText_ = QString::fromUtf8(curl_easy_strerror(code));
        // Prefers the detailed text for this transfer and falls back to the generic one for the
        // code. errorText_ keeps the generic text, and only for a failure.
        h.errorMessage_ = errbuf[0] ? QString::fromUtf8(errbuf).trimmed() : (code == CURLE_OK ? QString() : h.errorText_);
        if (code == CURLE_OK)
            h.errorText_.clear();
        h.body_ = run.body;
        h.headers_ = run.headers;
        h.trace_ = run.trace;
    }
    h.status_.store(status);
    // Stored last, so the texts, the data and the status are in place before the result code
    // changes.
    h.errorNumber_.store(code);
    return code;
}

void runOnWorker(std::function<void()> work)
{
    // Done on the caller's thread, before the worker can touch libcurl.
    globalInit();
    qm::runInBackground([work = std::move(work)]() mutable {
        // A nicer thread keeps the windows responsive during long transfers.
        setpriority(PRIO_PROCESS, gettid(), 10);
        work();
    });
}

bool abortAllTransfers(int timeoutMs)
{
    // Raised before the wait, so that running transfers end at their next progress call instead of
    // using up the timeout.
    abortEpoch().fetch_add(1);
    return qm::waitForBackgroundWork(timeoutMs);
}

// Same order as above, with the wait meant for program exit; g_exitGuard calls it.
bool abortAllTransfersAtExit(int timeoutMs)
{
    abortEpoch().fetch_add(1);
    return qm::waitForBackgroundWorkAtExit(timeoutMs);
}

} // namespace qm::net
