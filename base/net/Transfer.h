#pragma once
// The libcurl transfer every download of the program goes through, and the
// process-wide network settings (proxy preferences, worker threads).
//
// Every transfer: TLS peer and host verification on (plus the extra CA file
// of services.conf's "ca-bundle"), 30 s connect time-out, ended when less
// than 1 byte/s arrives for 60 s, at most 5 redirects to http/https only,
// protocols http, https and ftp only. The proxy preferences apply to http
// and https URLs. libcurl's result code and the response status are both
// kept: a 404 page is e == 0 with status 404.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace qm::net {

struct ProxySettings {
    bool use = false;
    QString address;
    int64_t port = 0;

    // In force only when switched on with an address and a port in 1..65535.
    bool active() const;
};

// The proxy preferences; App sets them after reading the preferences and
// after the Preferences window's OK.
void setProxy(bool use, const QString& address, int64_t port);
ProxySettings proxy();

// Tests only: shorter connect and low-speed time-outs in seconds for every
// transfer; 0 restores the defaults (30 and 60) and forgets the stall
// time-outs below. Load can cross a short time-out: only for a test none of
// whose transfers is meant to succeed.
void setTimeoutsForTest(int connectSeconds, int lowSpeedSeconds);

// Tests only: a transfer of url (its query aside) ends when less than 1 byte/s
// arrives for this many seconds; every other transfer keeps its time-outs.
// Set for a URL that the test's server never answers, the time-out is that
// transfer's only way out, and no load makes the test's other transfers run
// out of time. 0 forgets the URL.
void setStallTimeoutForTest(const QString& url, int seconds);

struct TransferRequest;

// What one transfer collected. Every getter may be called from any thread
// while the transfer runs.
class TransferHandle {
public:
    int64_t totalBytes() const { return total_.load(); }
    int64_t receivedBytes() const { return received_.load(); }
    // libcurl's result code, 0 for success (and while running).
    int64_t lastErrorNumber() const { return errorNumber_.load(); }
    // The transfer's detailed error message, e.g. "Failed to connect to ...".
    QString lastErrorMessage() const;
    // libcurl's standard text of the result code, e.g. "Couldn't connect to server".
    QString lastErrorText() const;
    // HTTP status (FTP reply code for ftp), 0 when no response came.
    long httpStatus() const { return status_.load(); }
    QByteArray body() const;
    QByteArray headers() const;     // every response header line as received
    QByteArray trace() const;       // libcurl's verbose trace (text and headers)

    // Asks the running transfer to stop; it ends within about a second.
    void cancel() { cancel_.store(true); }
    bool cancelRequested() const { return cancel_.load(); }

private:
    friend struct TransferRunner;
    friend int64_t performTransfer(const TransferRequest& req, TransferHandle& h);
    std::atomic<int64_t> total_{0};
    std::atomic<int64_t> received_{0};
    std::atomic<int64_t> errorNumber_{0};
    std::atomic<long> status_{0};
    std::atomic<bool> cancel_{false};
    mutable std::mutex m_;
    QString errorMessage_;
    QString errorText_;
    QByteArray body_;
    QByteArray headers_;
    QByteArray trace_;
};

struct TransferRequest {
    QString url;
    bool post = false;
    QByteArray postBody;
    QByteArray contentType;
    ProxySettings proxy;       // applied to http/https URLs when active()
    QString caBundleFile;      // extra CA file; empty: the system's CAs only
    // Called on the transfer's thread with each piece of body that arrives;
    // returning false aborts the transfer (a failed write, say).
    std::function<bool(const char* data, size_t size)> onData;
    // Called on the transfer's thread with the status of each response when
    // its headers have arrived (a redirect's, then the final one's).
    std::function<void(long status)> onStatus;
    // False: the body goes to onData only and is not kept in the handle.
    bool keepBody = true;
};

// A request for url with the current proxy preferences and CA setting.
TransferRequest requestFor(const QString& url);

// Runs one transfer on the calling thread and returns libcurl's result code.
int64_t performTransfer(const TransferRequest& req, TransferHandle& h);

// Runs work on a low-priority thread of qm::runInBackground. The program
// waits for the workers (their transfers aborted) when it ends.
void runOnWorker(std::function<void()> work);

// Aborts every running transfer and waits up to timeoutMs for the workers,
// the background loader's among them; true when none is left. Transfers
// started later run normally.
bool abortAllTransfers(int timeoutMs);

// The same as the program exits: the wait is the one exit wait of
// waitForBackgroundWorkAtExit, whose first bound holds for every later one.
bool abortAllTransfersAtExit(int timeoutMs);

} // namespace qm::net
