#pragma once
// What happens to a message that arrives from the receiver software: the
// application first carries out the remote window commands it holds
// ("openwindow", "closewindow") and then hands it, unchanged, to every open
// window that follows the receiver, in window-list order.
//
// The windows themselves live in the application; the dispatch reaches them
// through WindowDirectory, which the application implements on its window
// registry.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class RigControlClass;

namespace qm::rig {

// A window that follows the receiver (grayline, schedule, AM, FM, beacon and
// TIS windows): one receiver-control message per call.
class ReceiverFollower {
public:
    virtual ~ReceiverFollower() = default;
    virtual void SdrDxDataAvailable(const QString& message) = 0;
};

// A window that takes spectra (the CB scanner): the bin count, the byte
// after it, and the bins, one byte each.
class SpectrumFollower {
public:
    virtual ~SpectrumFollower() = default;
    virtual void SdrDxSpectrumAvailable(int64_t length, int64_t second, const QByteArray& data) = 0;
};

// The application's windows as the dispatch sees them. Indices follow the
// application's window list, which a window's code may reorder (a box shown,
// a window activated) or shorten while the dispatch walks it: the dispatch
// takes the keys of the windows it means first and looks each up again
// before it reaches it.
class WindowDirectory {
public:
    virtual ~WindowDirectory() = default;
    virtual int windowCount() = 0;
    // The class name of the window at index ("GraylineWindow"); empty past the end.
    virtual QString windowClassAt(int index) = 0;
    // A key of the window at index, the same for as long as it is open and
    // never another window's; 0 past the end.
    virtual uint64_t windowKeyAt(int index) = 0;
    // The window at index as a follower; nullptr when it takes no messages.
    virtual ReceiverFollower* receiverFollowerAt(int index) = 0;
    virtual SpectrumFollower* spectrumFollowerAt(int index) = 0;
    // Closes the window at index through its own close handling.
    virtual void closeWindowAt(int index) = 0;
    // Takes the class's one shared instance (created and opened when there is
    // none), shows it and applies the bounds saved for windowKind. False when
    // no window of that class can be made.
    virtual bool showWindow(const QString& windowClass, int windowKind) = 0;
    // Brings the application to the front.
    virtual void bringToFront() = 0;
    // Hands a message to the follower at index. The application runs it as
    // that window's code: a box it reaches holds that window too.
    virtual void passTo(int index, ReceiverFollower& follower, const QString& message)
    {
        (void)index;
        follower.SdrDxDataAvailable(message);
    }
};

// A window name of the remote window commands.
struct RemoteWindow {
    const char* name;         // as the command carries it, any case
    const char* windowClass;  // the application's window class
    int windowKind;           // index of its saved bounds
    bool closable;            // "closewindow" closes it
};
// The 20 names in the order they are tested.
const std::array<RemoteWindow, 20>& remoteWindows();
// The six window classes that follow the receiver, in the order tested.
const std::array<const char*, 6>& followerClasses();
// The window class that takes spectra.
inline constexpr const char* kSpectrumWindowClass = "CbScannerWindow";

// Carries out the remote window commands of one message; hands a spectrum
// message to GotSdrDxSpectrum instead.
void GotSdrDxString(const QString& message, WindowDirectory& windows);
// Hands a spectrum message to every open spectrum window; one without a bin
// count (spectrumBinCount) goes to none.
void GotSdrDxSpectrum(const QString& message, WindowDirectory& windows);
// The window fan-out: the message to SdrDxDataAvailable of every window
// that follows the receiver, in window-list order, once each: the windows
// open when it starts, less those closed meanwhile.
void PassToWindows(const QString& message, WindowDirectory& windows);
// A message from the SDR program (a UDP datagram or one TCP message):
// GotSdrDxString, then the window fan-out.
void NewRigPacket(const QString& packet, WindowDirectory& windows);

// Connects the receiver-control object's incoming messages to the dispatch:
// SDR-program messages take NewRigPacket, the ELAD and SDR# frequency
// reports the window fan-out alone. windows must outlive rig.
void connectRigToWindows(RigControlClass& rig, WindowDirectory& windows);

} // namespace qm::rig
