#pragma once
// TCP link to the Net Remote plug-in of SDR# (interface 5): JSON commands.
// It asks for the frequency once a second, sends queued commands one per
// 100 ms, and reports every frequency change made at the receiver as a
// "freq:" message for the windows.
#include <QByteArray>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <cstdint>

class SdrSharpNetRemoteClass : public QTcpSocket {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 3382;
    // A reply longer than this is garbage and is dropped whole, up to and
    // including its closing brace: nothing inside it is read as a reply.
    static constexpr qsizetype kMaxReply = 64 * 1024;

    explicit SdrSharpNetRemoteClass(QObject* parent = nullptr);
    ~SdrSharpNetRemoteClass() override;

    QTimer* theTimer = nullptr;    // poll, 1000 ms
    QTimer* sendTimer = nullptr;   // drain, 100 ms
    QStringList sendBuf;           // queued commands, oldest first
    int64_t currentFreq = 0;       // Hz, last sent or reported
    QByteArray recBuf;             // received text not yet read as whole replies

    void init();
    // Reads what has arrived, then ends the connection, stops the timers and
    // forgets the queue, the partial reply and the frequency, so a later link
    // starts afresh.
    void closeLink();

    void SendFreq(double kHz);
    void SendMode(int64_t mode);
    void SendString(const QString& command);
    void TimerRun();
    void SendTimerRun();
    void PassToWindowsAsSdrDxString(const QString& message);
    // Takes received text; reads each whole JSON reply in it.
    void ReadData(const QByteArray& text);
    // Reads one whole reply.
    void ParseReply(const QByteArray& reply);

    // The detector name for the application's mode number; empty when none.
    static QString detectorName(int64_t mode);

    void setIntervalsForTest(int pollMs, int drainMs);

signals:
    void sdrDxMessage(const QString& message);

private:
    void Event_DataAvailable();
    void Event_Error(QAbstractSocket::SocketError error);

    // Where a JSON object of recBuf is being read.
    int depth_ = 0;
    bool inString_ = false;
    bool escaped_ = false;
    bool dropping_ = false;  // inside an over-long reply
    qsizetype scanned_ = 0;
    int pollMs_ = 1000;
    int drainMs_ = 100;
};
