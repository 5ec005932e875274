// The schedule's code tables: the input is cut in three at its first two
// NUL bytes (country, language, transmitter texts).
#include "fuzz/FuzzInput.h"
#include "schedule/core/CodeTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = qm::fuzz::bytes(data, size).split('\0');
    auto part = [&](int i) { return i < parts.size() ? QString::fromUtf8(parts[i]) : QString(); };
    qm::sked::CodeTables t;
    t.ParseCodeFiles(part(0), part(1), part(2));
    t.GetTransmitterSite(QStringLiteral("USA"), QStringLiteral("/USA-a"));
    double lat = 0, lon = 0;
    t.GetTransmitterLatLon(QStringLiteral("Greenville"), lat, lon);
    for (const QString& w : part(2).toUpper().split(QLatin1Char(' ')))
        qm::sked::parseCoordinateWord(w, lat, lon);
    return 0;
}
