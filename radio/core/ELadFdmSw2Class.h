#pragma once
// TCP link to ELAD FDM-SW2 (interface 4): ";"-ended text commands. It keeps
// the receiver's tunable band around the local oscillator, polls the
// spectrum window and the frequency once a second, sends queued commands one
// per 100 ms, and reports every frequency change made at the receiver as a
// "freq:" message for the windows.
#include <QByteArray>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <cstdint>

class ELadFdmSw2Class : public QTcpSocket {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 1893;
    // A reply longer than this is garbage and is dropped whole, up to and
    // including its ";": none of it is read as a reply.
    static constexpr qsizetype kMaxReply = 64 * 1024;

    explicit ELadFdmSw2Class(QObject* parent = nullptr);
    ~ELadFdmSw2Class() override;

    QTimer* theTimer = nullptr;     // poll, 1000 ms
    QByteArray recBuf;              // the reply being received, without its ";"
    int64_t loFreq = 0;
    int64_t minFreq = 0;
    int64_t maxFreq = 0;
    int64_t minSpectrum = 0;
    int64_t maxSpectrum = 0;
    int64_t currentFreq = 0;
    QStringList sendBuf;            // queued commands with their ";", oldest first
    QTimer* sendTimer = nullptr;    // drain, 100 ms

    // Starts the poll and the drain.
    void init();
    // Reads what has arrived, then ends the connection, stops the timers and
    // forgets the queue, the partial reply and the receiver state, so a later
    // link starts afresh.
    void closeLink();

    void SendFreq(double kHz);
    void SendMode(int64_t mode);
    void SendString(const QString& command);
    void SetLocalOscillatorFreq(int64_t hz);
    void TimerRun();
    void SendTimerRun();
    void ReadDataStateMachine(const QByteArray& text);
    void StateMachineParse();
    void PassToWindowsAsSdrDxString(const QString& message);

    // The receiver's mode code for the application's mode number.
    static int modeCode(int64_t mode);

    // Tests only: shorter poll and drain periods.
    void setIntervalsForTest(int pollMs, int drainMs);

signals:
    // A "freq:" message for the windows.
    void sdrDxMessage(const QString& message);

private:
    void Event_DataAvailable();
    void Event_Error(QAbstractSocket::SocketError error);

    bool dropping_ = false;  // inside an over-long reply
    int pollMs_ = 1000;
    int drainMs_ = 100;
};
