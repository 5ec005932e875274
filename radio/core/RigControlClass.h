#pragma once
// The application's one handle on the user's receiver. It carries the five
// receiver preferences, owns one link object per transport, opens the link
// the preferences choose, and turns the windows' requests (tune, mode,
// poll, a ready-made message) into what that link needs.
//
// Interfaces (prefSdrDxMode): 0 none, 1 SDR program over TCP, 2 SDR program
// over UDP, 3 SDRuno plug-in over UDP, 4 ELAD FDM-SW2, 5 SDR# Net Remote;
// any other value acts as 0.
//
// Incoming messages leave by two signals: sdrDxStringReceived for messages
// of the SDR program (remote window commands, then the windows) and
// passToWindows for the ELAD and SDR# frequency reports (the windows only).
// qm::rig::connectRigToWindows wires both to the dispatch.
//
// A link's read handler only queues what it read: the messages leave one at
// a time, in arrival order, from a queued call outside every read handler.
// A box shown while a message is carried out runs its own event loop, and a
// socket emits no readyRead while its handler is still running; queued, the
// link goes on reading under the box. What arrives meanwhile waits until that
// message is done (the box answered), so the order holds.
#include "base/core/AppState.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>

class SdrDxTCPSocketClass;
class SdrDxUDPSocketClass;
class ELadFdmSw2Class;
class PollUdpSocketTimerClass;
class SdrSharpNetRemoteClass;

class RigControlClass : public QObject, public RigPrefs {
    Q_OBJECT
public:
    // The ports that are not preferences. Tests move them off the real ones.
    struct FixedPorts {
        quint16 sdrunoReceive = 58283;  // SDRuno plug-in: we listen here
        quint16 sdrunoSend = 58284;     // SDRuno plug-in: we send here
        quint16 secondReceive = 58287;  // second receive socket of interfaces 2 and 3
        quint16 elad = 1893;
        quint16 sdrSharp = 3382;
    };

    explicit RigControlClass(QObject* parent = nullptr);
    ~RigControlClass() override;

    SdrDxTCPSocketClass* theSdrDxTCPSocket = nullptr;
    SdrDxUDPSocketClass* theSdrDxUDPSocket = nullptr;
    ELadFdmSw2Class* theEladSocket = nullptr;
    PollUdpSocketTimerClass* udpPollTimer = nullptr;
    SdrSharpNetRemoteClass* theSdrSharpSocket = nullptr;

    // Closes every open link and opens the one prefSdrDxMode chooses, with
    // the current ports and address. What the old link had received is
    // carried out all the same.
    void InitSdrDxInterface();
    // InitSdrDxInterface, but only when the five settings differ from those
    // the link was opened with or the link is down (a TCP link that failed or
    // dropped, a UDP port that could not be bound); a link that works stays
    // as it is. True when the link was opened again.
    bool reopenIfChanged();
    // Sends one complete message, NUL included, to the SDR program
    // (interfaces 1 to 3; nothing otherwise).
    void SendStringToSdrDx(const QString& message);
    // The same, but over a TCP link that is still connecting the message
    // waits for the connection (once; dropped with context).
    void SendStringToSdrDxWhenConnected(const QString& message, QObject* context);
    // Sends one complete message to the receive side: the TCP link (1), the
    // receive port (2), or the SDRuno receive ports (3 to 5).
    void SendStringToTheSdrDxRecPort(const QString& message);
    void SetFreqKHz(double kHz);
    void SetMode(int64_t mode);
    void PollFreqMode();
    // Asks the SDR program for one spectrum message.
    void RequestSdrDxSpectrum();
    // Tunes the SDR program's demodulator within its band.
    void SetFreqDemod(double kHz);
    // Creates the link objects. Call once, before the preferences are read.
    void init();

    // Tests only.
    void setFixedPortsForTest(const FixedPorts& ports) { ports_ = ports; }
    const FixedPorts& fixedPorts() const { return ports_; }

signals:
    void sdrDxStringReceived(const QString& message);
    void passToWindows(const QString& message);

private:
    void sendUdpCommand(const QByteArray& bytes, int64_t port);
    // True when the link of the current interface could open but is not open.
    bool linkDown() const;
    // Queues a message a link has read; windowsOnly for the ELAD and SDR# reports.
    void queueIncoming(const QString& message, bool windowsOnly);
    void postDelivery();
    // Hands the queued messages on, oldest first, until none is left.
    void deliverQueued();

    struct Incoming {
        QString message;
        bool windowsOnly = false;
    };
    std::deque<Incoming> incoming_;
    bool deliveryPosted_ = false;  // a call of deliverQueued is posted
    bool delivering_ = false;     // deliverQueued is running (perhaps under a box)

    FixedPorts ports_;
    bool opened_ = false;  // InitSdrDxInterface has run
    RigPrefs openedWith_;  // the settings it ran with
};
