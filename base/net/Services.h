#pragma once
// Addresses of the external services. Each one is a setting in
// services.conf in the application-data folder, one "key = URL" line per
// service ('#' starts a comment line). A missing file, key or value gives
// the built-in default, the real public service.
//
// A subsystem declares its own keys where it uses them:
//
//     inline constexpr qm::ServiceKey kTleServer{"tle-server", "https://example.org"};
//     QString base = kTleServer.value();
//
// The file is read once per run, on the first lookup; tests that write it
// call qm::services::reload().
#include <QString>

namespace qm {

struct ServiceKey {
    const char* key;
    const char* defaultValue;

    // The configured value, else the default.
    QString value() const;
    // value() without trailing '/', ready to have a path appended.
    QString base() const;
};

namespace services {

// The configured value of key, or defaultValue when the file lacks it.
QString value(const QString& key, const QString& defaultValue);
// Path of services.conf.
QString filePath();
// Forgets what was read; the next lookup reads the file again.
void reload();

// The extra CA file named by the "ca-bundle" key, as an absolute path (a
// relative name lies in the application-data folder); empty when unset.
QString caBundleFile();

} // namespace services
} // namespace qm
