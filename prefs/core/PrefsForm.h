#pragma once
// The contents of the Preferences window as plain values: how the fields
// are filled from the program's state, how OK reads them back, and which
// receiver-interface controls each interface shows. The window only copies
// between its controls and this form.
#include "base/core/AppState.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace qm::prefs {

struct PrefsForm {
    QString latitude;        // locale number
    QString longitude;       // locale number
    QString utcOffset;       // locale number (the field is hidden)
    bool autoUtc = false;    // hidden
    QString alarmK;
    QString alarmXray;
    QString alarmBz;
    QString remindMinutes;
    QString callsign;
    QString gainOffset;
    bool countryPrefix = false;
    bool useProxy = false;
    QString proxyAddress;
    QString proxyPort;
    int interfaceRow = 0;    // 0..5, or -1 when the stored interface is none of the rows
    QString rcvPort;
    QString sendPort;
    QString tcpPort;
    bool loopback = false;
    QString address;
    bool updateCheck = false;
    QString altitude;
};

// Whether a proxy address names a host: a host name or an IP address,
// optionally after "http://" or "https://".
bool isProxyHost(const QString& text);

// The rows of the receiver-interface popup.
inline constexpr int kInterfaceRows = 6;
QString interfaceRowText(int row);

// The fields as the window shows them when it opens.
PrefsForm fillPrefsForm(const AppState& state, const RigPrefs& rig, const QLocale& locale = QLocale());

// Stores the form into state and rig (everything OK does except taking the
// UTC offset from the system, writing the file and restarting the link).
// A field whose text holds no number at its start, or a value the field
// cannot mean (a K index above 9, an X-ray class other than C, M or X, a
// port outside 1..65535, a proxy switched on without a reachable host and
// port), keeps its old value; the result holds one sentence per refused
// field, naming it. Latitude and longitude beyond the poles or the date
// line are held there.
QStringList applyPrefsForm(const PrefsForm& form, AppState& state, RigPrefs& rig, const QLocale& locale = QLocale());

// Which of the receiver controls an interface row shows; each label
// follows its field.
struct InterfaceControls {
    bool rcvPort = false;
    bool sendPort = false;
    bool tcpPort = false;
    bool loopback = false;
    bool address = false;
    bool operator==(const InterfaceControls&) const = default;
};
InterfaceControls interfaceControls(int row);

} // namespace qm::prefs
