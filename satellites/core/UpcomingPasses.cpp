#include "satellites/core/UpcomingPasses.h"

#include "base/core/DateFields.h"
#include "base/core/NumberFormat.h"

#include <QDateTime>

#include <cmath>

namespace qm::sat {

QString passTimeText(double dateSeconds, const QLocale& locale)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(int64_t(dateSeconds) - kUnixToDateSeconds, Qt::UTC);
    return qm::dateFieldText(t.date(), locale) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss"));
}

std::vector<QStringList> upcomingPassRows(const PassesClass& passes, double minElevation, const QLocale& locale)
{
    std::vector<QStringList> rows;
    const size_t n = std::min({passes.start.size(), passes.stop.size(), passes.maxEl.size()});
    for (size_t i = 0; i < n; ++i) {
        if (!(passes.maxEl[i] >= minElevation))
            continue;
        rows.push_back({passTimeText(passes.start[i], locale), passTimeText(passes.stop[i], locale),
                        qm::formatNumber(std::trunc(passes.stop[i] - passes.start[i]), QStringLiteral("####")),
                        qm::formatNumber(passes.maxEl[i], QStringLiteral("-##.0"))});
    }
    return rows;
}

QByteArray passesFileText(const QString& name, const std::vector<QStringList>& rows)
{
    auto pad = [](const QString& s, int width) { return s.size() >= width ? s : s.leftJustified(width); };
    QString text = QStringLiteral("Upcoming passes for ") + name + QLatin1Char('\n');
    text += QLatin1Char('\n');
    text += QStringLiteral("AOS           ") + QStringLiteral("      ") + QStringLiteral("LOS           ")
        + QStringLiteral("      ") + QStringLiteral("Seconds   ") + QStringLiteral("Max Elevation") + QLatin1Char('\n');
    for (const QStringList& r : rows)
        text += pad(r.value(0), 20) + pad(r.value(1), 20) + pad(r.value(2), 10) + r.value(3) + QLatin1Char('\n');
    return text.toUtf8();
}

} // namespace qm::sat
