/*
 * Carries out the window commands in a receiver message and passes the message on to the open
 * windows that want it. NewRigPacket runs GotSdrDxString first, which either opens and closes
 * windows or hands a spectrum to the spectrum windows, and then PassToWindows; frequency reports
 * enter at PassToWindows directly. Each walk over several windows collects their keys first and
 * turns a key back into an index just before use, because the code of one window can change the
 * list under the walk.
 */
#include "RigDispatch.h"

#include "RigControlClass.h"
#include "RigProtocol.h"

#include <vector>

namespace qm::rig {

// The class names are compared exactly, case included, with what windowClassAt returns, so a
// spelling such as "EIBIWIndow" must stay the same here, in followerClasses and in the
// application.
const std::array<RemoteWindow, 20>& remoteWindows()
{
    // "current" is the main window, which has no close button; it is only
    // shown remotely, never closed.
    static const std::array<RemoteWindow, 20> table{{
        {"grid", "GridWindow", 0, true},
        {"grayline", "GraylineWindow", 2, true},
        {"picture", "PictureWindow", 3, true},
        {"solardata", "SolarDataWindow", 4, true},
        {"text", "TextWindow", 5, true},
        {"current", "CurrentWindow", 6, false},
        {"gridmap", "GridMapWindow", 7, true},
        {"alert", "AlertWindow", 8, true},
        {"mufmap", "MufMapWindow", 9, true},
        {"idealproppath", "IdealPropPathWindow", 10, true},
        {"proptime", "PropTimeWindow", 11, true},
        {"proppath", "PropPathWindow", 12, true},
        {"eibi", "EIBIWIndow", 15, true},
        {"dlayer", "DLayerWindow", 16, true},
        {"mufcalc", "MUFCalcWindow", 17, true},
        {"auroramaps", "AuroraMapsWindow", 18, true},
        {"ionosonde", "IonosondesWindow", 19, true},
        {"amstations", "AMStationsWindow", 20, true},
        {"ndb", "NDBWindow", 21, true},
        {"fmstations", "FMStationsWindow", 33, true},
    }};
    return table;
}

const std::array<const char*, 6>& followerClasses()
{
    static const std::array<const char*, 6> classes{
        "GraylineWindow", "EIBIWIndow", "AMStationsWindow",
        "FMStationsWindow", "NDBWindow", "WindowFccTis"};
    return classes;
}

namespace {

bool isFollowerClass(const QString& cls)
{
    for (const char* c : followerClasses())
        if (cls == QLatin1String(c)) return true;
    return false;
}

// The keys of the windows whose class passes, front to back, taken before
// any of them runs code.
template <class Pass>
std::vector<uint64_t> windowsWhere(WindowDirectory& windows, Pass pass)
{
    // Keys and not indices, since an index is good only until the list next changes.
    std::vector<uint64_t> keys;
    for (int i = 0; i < windows.windowCount(); ++i)
        if (pass(windows.windowClassAt(i)))
            keys.push_back(windows.windowKeyAt(i));
    return keys;
}

// Where the window of key stands now; -1 once it has left the list.
int indexOfWindow(WindowDirectory& windows, uint64_t key)
{
    for (int i = 0; i < windows.windowCount(); ++i)
        if (windows.windowKeyAt(i) == key)
            return i;
    return -1;
}

void openWindow(const QString& name, WindowDirectory& windows)
{
    for (const RemoteWindow& w : remoteWindows()) {
        if (name.compare(QLatin1String(w.name), Qt::CaseInsensitive) != 0) continue;
        // The application comes forward only when the window could be shown. An unknown name
        // matches no entry and does nothing.
        if (windows.showWindow(QLatin1String(w.windowClass), w.windowKind))
            windows.bringToFront();
        return;
    }
}

void closeWindows(const QString& name, WindowDirectory& windows)
{
    const RemoteWindow* target = nullptr;
    // An entry that is not closable is passed over, so "current" leaves target null, just like an
    // unknown name.
    for (const RemoteWindow& w : remoteWindows())
        if (w.closable && name.compare(QLatin1String(w.name), Qt::CaseInsensitive) == 0)
            target = &w;
    if (!target) return;
    const QLatin1String cls(target->windowClass);
    // Closes every open window of the class. With two of them at 0 and 1, closing the first moves
    // the second to 0, where its key still finds it.
    for (uint64_t key : windowsWhere(windows, [cls](const QString& c) { return c == cls; }))
        if (const int i = indexOfWindow(windows, key); i >= 0)
            windows.closeWindowAt(i);
}

} // namespace

void GotSdrDxString(const QString& message, WindowDirectory& windows)
{
    if (isSpectrumMessage(message)) {
        // A spectrum is never split into items: its bins may hold the bytes of "|" and ":", which
        // would then read as separators.
        GotSdrDxSpectrum(message, windows);
        return;
    }
    // One message may hold several commands; they run in the order written, and items with other
    // keys are left to the follower windows.
    for (const RigItem& item : splitItems(message)) {
        if (item.key.compare(QLatin1String("openwindow"), Qt::CaseInsensitive) == 0)
            openWindow(item.value, windows);
        else if (item.key.compare(QLatin1String("closewindow"), Qt::CaseInsensitive) == 0)
            closeWindows(item.value, windows);
    }
}

void GotSdrDxSpectrum(const QString& message, WindowDirectory& windows)
{
    if (windows.windowCount() == 0) return;
    // Without four digits of count it is text, and no spectrum to show.
    const int64_t length = spectrumBinCount(message);
    if (length < 0) return;
    // "spectrum:" takes 0 to 8 and the digits 9 to 12, so the extra byte is at 13 and the bins
    // start at 14. A message that ends after its digits gives 0 here and no bins.
    const int64_t second = message.size() > 13 ? message.at(13).unicode() : 0;
    const QByteArray bins = message.mid(14).toLatin1();
    const auto isSpectrumClass = [](const QString& c) { return c == QLatin1String(kSpectrumWindowClass); };
    for (uint64_t key : windowsWhere(windows, isSpectrumClass)) {
        // Looked up anew for each window; -1 means an earlier window's code closed this one.
        const int i = indexOfWindow(windows, key);
        if (i < 0) continue;
        if (SpectrumFollower* f = windows.spectrumFollowerAt(i))
            f->SdrDxSpectrumAvailable(length, second, bins);
    }
}

void PassToWindows(const QString& message, WindowDirectory& windows)
{
    for (uint64_t key : windowsWhere(windows, isFollowerClass)) {
        const int i = indexOfWindow(windows, key);
        if (i < 0) continue;
        // A listed class may still give no follower, and such a window is skipped.
        if (ReceiverFollower* f = windows.receiverFollowerAt(i))
            windows.passTo(i, *f, message);
    }
}

void NewRigPacket(const QString& packet, WindowDirectory& windows)
{
    // Commands come first, so a follower window opened by this message is already in the list when
    // the fan-out takes its keys and receives the message too.
    GotSdrDxString(packet, windows);
    PassToWindows(packet, windows);
}

void connectRigToWindows(RigControlClass& rig, WindowDirectory& windows)
{
    // With rig as context the connection ends when rig does. The lambda holds windows by reference
    // only.
    QObject::connect(&rig, &RigControlClass::sdrDxStringReceived, &rig,
                     [&windows](const QString& m) { NewRigPacket(m, windows); });
    QObject::connect(&rig, &RigControlClass::passToWindows, &rig,
                     [&windows](const QString& m) { PassToWindows(m, windows); });
}

} // namespace qm::rig
