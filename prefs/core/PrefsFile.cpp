#include "PrefsFile.h"

#include "base/core/BinaryStream.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "base/core/TextUtil.h"

#include <QFile>
#include <QFileInfo>

namespace qm::prefs {

namespace {

constexpr int kFlagCount = 1000;          // entries 0..999 of the 1001-entry arrays
constexpr int kFirstLocationGroup = 100;  // locations 0..99 before imageScaleFlag
constexpr int64_t kImageFlagMarker = 1234;

// A saved location whose name sorts below " " (empty or starting with a
// control character) is a free slot.
void readLocation(BinaryReader& r, AppState& s, int i)
{
    s.LocationNames[i] = r.text();
    s.LocationLats[i] = r.f64();
    s.LocationLons[i] = r.f64();
    const QString& name = s.LocationNames[i];
    if (name.isEmpty() || name.at(0) < QChar(' ')) {
        s.LocationNames[i].clear();
        s.LocationLats[i] = 0;
        s.LocationLons[i] = 0;
    }
}

void writeLocation(BinaryWriter& w, const AppState& s, int i)
{
    w.text(s.LocationNames[i]);
    w.f64(s.LocationLats[i]);
    w.f64(s.LocationLons[i]);
}

} // namespace

QString findPrefsFile()
{
    // A copy in the application-data folder wins over the Preferences folder.
    const QString local = Paths::appDataFile(kPrefsFileName);
    if (QFileInfo(local).isFile())
        return local;
    const QString normal = Paths::prefsFile(kPrefsFileName);
    if (QFileInfo(normal).isFile())
        return normal;
    return {};
}

void applyFirstRunDefaults(AppState& s, RigPrefs& rig)
{
    s.showSetLocationFlag = true;
    for (int i = 0; i < kFlagCount; ++i)
        s.imageDisplayFlag[i] = false;
    s.imageDisplayFlag[0] = true;
    s.imageDisplayFlag[1] = true;
    s.imageDisplayFlagCheck = kImageFlagMarker;
    for (int i = 0; i < kFlagCount; ++i)
        s.windowDisplayFlag[i] = false;
    for (int i = 0; i < kFirstLocationGroup; ++i) {
        s.LocationNames[i].clear();
        s.LocationLats[i] = 0;
        s.LocationLons[i] = 0;
    }
    s.prefdBOffset = 0;
    s.prefsJupiterDaysOut = 14;
    s.prefsJupiterMinAlt = 5;
    s.prefsJupiterMinProb = 55;
    rig.prefsEladSw2Address = QStringLiteral("127.0.0.1");
    for (int i = 0; i < 100; ++i)
        s.prefsVhfUhfTypes[i] = true;
}

PrefsReadResult ReadPrefs(AppState& state, RigPrefs& rig)
{
    PrefsReadResult result;
    result.path = findPrefsFile();
    if (result.path.isEmpty()) {
        applyFirstRunDefaults(state, rig);
        return result;
    }
    result.found = true;
    QByteArray data;
    if (!readWholeFile(result.path, data)) {
        applyFirstRunDefaults(state, rig);
        result.whole = false;
    } else {
        result.whole = readPrefsData(data, state, rig);
    }
    // The next write would replace what the user could still recover.
    if (!result.whole)
        result.damagedCopy = copyAsideDamaged(result.path);
    return result;
}

QString damagedPrefsMessage(const PrefsReadResult& r)
{
    const QString written = Paths::prefsFile(kPrefsFileName);
    return damagedFileMessage(QStringLiteral("The preferences file"), r.path, r.damagedCopy,
                              QFileInfo(r.path) == QFileInfo(written) ? QString() : written);
}

bool readPrefsData(const QByteArray& data, AppState& s, RigPrefs& rig)
{
    BinaryReader r(data);
    r.skip(100 * 4);                     // 1: reserved
    r.text();                            // 2, 3: reserved texts
    r.text();
    s.myLat = r.f64();                   // 4
    s.myLong = r.f64();                  // 5
    s.UTCoffset = r.i32();               // 6
    s.imageDisplayFlagCheck = r.i32();   // 7
    for (int i = 0; i < kFlagCount; ++i) // 8
        s.imageDisplayFlag[i] = r.boolean();
    for (int i = 0; i < kFlagCount; ++i) // 9
        s.windowDisplayFlag[i] = r.boolean();
    if (s.imageDisplayFlagCheck != kImageFlagMarker) {
        for (int i = 0; i < kFlagCount; ++i)
            s.imageDisplayFlag[i] = false;
        s.imageDisplayFlagCheck = kImageFlagMarker;
    }
    r.skip(kFlagCount);                  // 10: reserved
    for (int i = 0; i < kFirstLocationGroup; ++i)   // 11
        readLocation(r, s, i);
    s.imageScaleFlag = r.boolean();      // 12
    for (int i = kFirstLocationGroup; i < kFlagCount; ++i)   // 13
        readLocation(r, s, i);
    s.playAlertSound = r.boolean();      // 14
    s.alarmK = r.i32();                  // 15
    s.alarmBz = r.i32();                 // 16
    s.alarmXray = r.text();              // 17
    s.callsign = r.text();               // 18
    s.defaultMHz = r.text();             // 19
    if (leadingNumber(s.defaultMHz) < 2)
        s.defaultMHz = QStringLiteral("2");
    s.defaultWatts = r.text();           // 20
    if (leadingNumber(s.defaultWatts) < 1)
        s.defaultWatts = QStringLiteral("100");
    s.CountryMenuPrefix = r.boolean();   // 21
    for (int i = 0; i < kFlagCount; ++i) {   // 22
        s.windowDisplayPositionX[i] = r.i32();
        s.windowDisplayPositionY[i] = r.i32();
        s.windowDisplayPositionWidth[i] = r.i32();
        s.windowDisplayPositionHeight[i] = r.i32();
    }
    s.useProxy = r.boolean();            // 23
    s.proxyAddress = r.text();           // 24
    s.proxyPort = r.i32();               // 25
    s.autoSetUTCOffset = !r.boolean();   // 26: stored negated
    s.prefdBOffset = r.f64();            // 27
    s.packetMapToShow = r.i32();         // 28
    int64_t n = r.i32();                 // 29
    // A damaged count must not allocate more entries than the file can hold:
    // each server and port text takes at least one byte.
    bool countFits = n >= 0 && n <= r.remaining() / 2;
    if (n < 0)
        n = 0;
    n = std::min<int64_t>(n, r.remaining() / 2);
    s.numExtraClusterServers = n;
    s.extraClusterServers.assign(size_t(n) + 1, QString());
    s.extraClusterPorts.assign(size_t(n) + 1, QString());
    for (int64_t i = 0; i < n; ++i) {    // 30
        s.extraClusterServers[size_t(i)] = r.text();
        s.extraClusterPorts[size_t(i)] = r.text();
    }
    s.lastEibiVersion = r.i32();         // 31
    r.boolean();                         // 32: reserved
    rig.prefSdrDxUdpRxPort = r.i32();    // 33
    rig.prefSdrDxUdpTxPort = r.i32();    // 34
    s.prefsIonosondeEntry = r.i32();     // 35
    s.prefsIonosondeType = r.i32();      // 36
    if (rig.prefSdrDxUdpRxPort == 0)
        rig.prefSdrDxUdpRxPort = 58083;
    if (rig.prefSdrDxUdpTxPort == 0)
        rig.prefSdrDxUdpTxPort = 58084;
    r.i32();                             // 37: reserved
    s.noUpdateCheck = r.boolean();       // 38
    s.lastUpdateCheckVersion = r.u32();  // 39
    s.prefSWBConlyDisplayStationsOnNow = r.boolean();   // 40
    s.prefsCheckBoxCounties = r.boolean();   // 41
    s.prefsAMZoom = r.i32();             // 42
    s.prefsShowSwbcTxSite = r.boolean(); // 43
    s.prefsLastSWBCSkedVersion = r.i32();   // 44
    rig.prefSdrDxMode = r.i32();         // 45
    rig.prefsSdrDxTcpPort = r.i32();     // 46
    if (rig.prefsSdrDxTcpPort == 0)
        rig.prefsSdrDxTcpPort = 58085;
    s.prefsAlertRemindTime = r.i32() - 1;   // 47: stored plus one
    s.myAltitude = r.f64();              // 48
    s.prefsNoUtes = r.boolean();         // 49
    s.myMilesRadius = r.f64();           // 50
    if (!(s.myMilesRadius > 0))
        s.myMilesRadius = 50;
    for (int i = 0; i < 50; ++i)         // 51: stored negated
        s.prefsVhfUhfDisplayColumn[i] = !r.boolean();
    s.prefsLastIonosondeLocation = r.u32();  // 52
    s.prefsLastIonosondeType = r.u32();  // 53
    s.prefsLastClusterServer = r.text(); // 54
    s.prefsClusterInitialCommand = r.text();   // 55
    s.prefsJupiterDaysOut = r.i32();     // 56
    s.prefsJupiterMinAlt = r.i32();      // 57
    s.prefsJupiterMinProb = r.i32();     // 58
    s.prefsPropMapAutoUpdate = r.boolean();   // 59
    s.prefsFMZoom = r.i32();             // 60
    s.prefsTVZoom = r.i32();             // 61
    s.prefsCycleImages = r.boolean();    // 62
    s.prefsCycleImagesSeconds = r.u32(); // 63
    if (s.prefsCycleImagesSeconds < 2)
        s.prefsCycleImagesSeconds = 2;
    s.prefsLastTVWindowChannel = r.i32();     // 64
    s.prefsLastAMWindowFrequency = r.i32();   // 65
    s.prefsLastFMWindowFrequency = r.f64();   // 66
    s.prefsLastIonosondeMhzEs = r.f64(); // 67
    s.prefsLastIonosondeMhzF = r.f64();  // 68
    s.prefsLastIonosondeMhzAlarmEnable = r.boolean();   // 69
    s.prefsUseLoopback = r.u32();        // 70
    s.prefsSatelliteSetFrequency = r.boolean();   // 71
    s.prefsSatTuningOffset = r.f64();    // 72
    rig.prefsEladSw2Address = r.text();  // 73
    if (rig.prefsEladSw2Address.isEmpty())
        rig.prefsEladSw2Address = QStringLiteral("127.0.0.1");
    s.prefsLastFccFileUpdate = r.f64();  // 74
    s.prefsLastSatKeplerUpdate = r.f64();   // 75
    s.prefsAzimuthalRadius = r.u32();    // 76
    s.prefsAzimuthalLat = r.f64();       // 77
    s.prefsAzimuthalLon = r.f64();       // 78
    for (int i = 0; i < 100; ++i)        // 79
        s.prefsVhfUhfTypes[i] = r.boolean();
    // 80: reserved, never read
    return r.ok() && countFits;
}

QByteArray prefsData(const AppState& s, const RigPrefs& rig)
{
    BinaryWriter w;
    w.zeros(100 * 4);                    // 1
    w.text({});                          // 2
    w.text({});                          // 3
    w.f64(s.myLat);                      // 4
    w.f64(s.myLong);                     // 5
    w.i32(s.UTCoffset);                  // 6
    w.i32(s.imageDisplayFlagCheck);      // 7
    for (int i = 0; i < kFlagCount; ++i) // 8
        w.boolean(s.imageDisplayFlag[i]);
    for (int i = 0; i < kFlagCount; ++i) // 9
        w.boolean(s.windowDisplayFlag[i]);
    for (int i = 0; i < kFlagCount; ++i) // 10
        w.boolean(true);
    for (int i = 0; i < kFirstLocationGroup; ++i)   // 11
        writeLocation(w, s, i);
    w.boolean(s.imageScaleFlag);         // 12
    for (int i = kFirstLocationGroup; i < kFlagCount; ++i)   // 13
        writeLocation(w, s, i);
    w.boolean(s.playAlertSound);         // 14
    w.i32(s.alarmK);                     // 15
    w.i32(s.alarmBz);                    // 16
    w.text(s.alarmXray);                 // 17
    w.text(s.callsign);                  // 18
    w.text(s.defaultMHz);                // 19
    w.text(s.defaultWatts);              // 20
    w.boolean(s.CountryMenuPrefix);      // 21
    for (int i = 0; i < kFlagCount; ++i) {   // 22
        w.i32(s.windowDisplayPositionX[i]);
        w.i32(s.windowDisplayPositionY[i]);
        w.i32(s.windowDisplayPositionWidth[i]);
        w.i32(s.windowDisplayPositionHeight[i]);
    }
    w.boolean(s.useProxy);               // 23
    w.text(s.proxyAddress);              // 24
    w.i32(s.proxyPort);                  // 25
    w.boolean(!s.autoSetUTCOffset);      // 26
    w.f64(s.prefdBOffset);               // 27
    w.i32(s.packetMapToShow);            // 28
    // 29, 30: the count never exceeds the entries the lists hold.
    int64_t n = std::max<int64_t>(0, s.numExtraClusterServers);
    n = std::min<int64_t>(n, int64_t(std::min(s.extraClusterServers.size(), s.extraClusterPorts.size())));
    w.i32(n);
    for (int64_t i = 0; i < n; ++i) {
        w.text(s.extraClusterServers[size_t(i)]);
        w.text(s.extraClusterPorts[size_t(i)]);
    }
    w.i32(s.lastEibiVersion);            // 31
    w.boolean(false);                    // 32
    w.i32(rig.prefSdrDxUdpRxPort);       // 33
    w.i32(rig.prefSdrDxUdpTxPort);       // 34
    w.i32(s.prefsIonosondeEntry);        // 35
    w.i32(s.prefsIonosondeType);         // 36
    w.i32(0);                            // 37
    w.boolean(s.noUpdateCheck);          // 38
    w.u32(s.lastUpdateCheckVersion);     // 39
    w.boolean(s.prefSWBConlyDisplayStationsOnNow);   // 40
    w.boolean(s.prefsCheckBoxCounties);  // 41
    w.i32(s.prefsAMZoom);                // 42
    w.boolean(s.prefsShowSwbcTxSite);    // 43
    w.i32(s.prefsLastSWBCSkedVersion);   // 44
    w.i32(rig.prefSdrDxMode);            // 45
    w.i32(rig.prefsSdrDxTcpPort);        // 46
    w.i32(s.prefsAlertRemindTime + 1);   // 47
    w.f64(s.myAltitude);                 // 48
    w.boolean(s.prefsNoUtes);            // 49
    w.f64(s.myMilesRadius);              // 50
    for (int i = 0; i < 50; ++i)         // 51
        w.boolean(!s.prefsVhfUhfDisplayColumn[i]);
    w.i32(s.prefsLastIonosondeLocation); // 52
    w.i32(s.prefsLastIonosondeType);     // 53
    w.text(s.prefsLastClusterServer);    // 54
    w.text(s.prefsClusterInitialCommand);   // 55
    w.i32(s.prefsJupiterDaysOut);        // 56
    w.i32(s.prefsJupiterMinAlt);         // 57
    w.i32(s.prefsJupiterMinProb);        // 58
    w.boolean(s.prefsPropMapAutoUpdate); // 59
    w.i32(s.prefsFMZoom);                // 60
    w.i32(s.prefsTVZoom);                // 61
    w.boolean(s.prefsCycleImages);       // 62
    w.u32(s.prefsCycleImagesSeconds);    // 63
    w.u32(s.prefsLastTVWindowChannel);   // 64
    w.u32(s.prefsLastAMWindowFrequency); // 65
    w.f64(s.prefsLastFMWindowFrequency); // 66
    w.f64(s.prefsLastIonosondeMhzEs);    // 67
    w.f64(s.prefsLastIonosondeMhzF);     // 68
    w.boolean(s.prefsLastIonosondeMhzAlarmEnable);   // 69
    w.u32(s.prefsUseLoopback);           // 70
    w.boolean(s.prefsSatelliteSetFrequency);   // 71
    w.f64(s.prefsSatTuningOffset);       // 72
    w.text(rig.prefsEladSw2Address);     // 73
    w.f64(s.prefsLastFccFileUpdate);     // 74
    w.f64(s.prefsLastSatKeplerUpdate);   // 75
    w.u32(s.prefsAzimuthalRadius);       // 76
    w.f64(s.prefsAzimuthalLat);          // 77
    w.f64(s.prefsAzimuthalLon);          // 78
    for (int i = 0; i < 100; ++i)        // 79
        w.boolean(s.prefsVhfUhfTypes[i]);
    w.zeros(10000 * 4);                  // 80
    return w.bytes();
}

bool WritePrefs(const AppState& state, const RigPrefs& rig, QString* error)
{
    QString why;
    if (!Paths::ensureFolder(Paths::prefsFolder(), &why)) {
        if (error)
            *error = QStringLiteral("Could not create the folder \"%1\" (%2).").arg(Paths::prefsFolder(), why);
        return false;
    }
    return writeFileAtomically(Paths::prefsFile(kPrefsFileName), prefsData(state, rig), error);
}

} // namespace qm::prefs
