/*
 * Turns a comma-separated width text into pixels, and raises the pixel entries of such a text to
 * given minimums. columnWidths settles the pixel and percentage columns in a first pass, then
 * divides what they leave among the share columns, which needs both sums complete.
 */
#include "ListWidths.h"

#include "TextUtil.h"

#include <QStringList>
#include <cmath>

namespace qm {

QVector<int> columnWidths(const QString& spec, int totalWidth, int columnCount)
{
    const QStringList parts = spec.split(QLatin1Char(','));
    // A negative columnCount means one column per entry; entries beyond a smaller count are
    // ignored and take no width.
    const int count = columnCount >= 0 ? columnCount : int(parts.size());
    QVector<int> widths(count, 0);
    QVector<double> shares(count, 0);
    double fixed = 0, shareSum = 0;
    for (int c = 0; c < count && c < parts.size(); ++c) {
        const QString p = parts[c].trimmed();
        if (p.endsWith(QLatin1Char('*'))) {
            const QString w = p.chopped(1).trimmed();
            shares[c] = w.isEmpty() ? 1.0 : std::max(0.0, leadingNumber(w));
            shareSum += shares[c];
        } else if (p.endsWith(QLatin1Char('%'))) {
            widths[c] = int(std::lround(std::max(0.0, leadingNumber(p.chopped(1))) * totalWidth / 100.0));
            fixed += widths[c];
        } else {
            widths[c] = int(std::max(0.0, leadingNumber(p)));
            fixed += widths[c];
        }
    }
    if (shareSum > 0) {
        // Fixed columns wider than the list leave 0, so share columns shrink to nothing rather
        // than go negative.
        const double left = std::max(0.0, totalWidth - fixed);
        double given = 0;
        int lastShare = -1;
        for (int c = 0; c < count; ++c) {
            if (shares[c] <= 0)
                continue;
            // Rounded down so the shares do not overrun left: "50,25%,*,2*" in 200 leaves 100,
            // giving 33 and 66, and the last then grows to 67.
            widths[c] = int(std::floor(left * shares[c] / shareSum));
            given += widths[c];
            lastShare = c;
        }
        // The rounding remainder goes to the last share column so the list is filled.
        if (lastShare >= 0)
            widths[lastShare] += int(std::max(0.0, left - given));
    }
    return widths;
}

QString widenColumns(const QString& spec, const QVector<int>& minimums)
{
    QStringList parts = spec.split(QLatin1Char(','));
    for (int c = 0; c < parts.size() && c < minimums.size(); ++c) {
        const QString p = parts[c].trimmed();
        if (p.endsWith(QLatin1Char('*')) || p.endsWith(QLatin1Char('%')))
            continue;
        // A width of 0 stays 0, since raising it would show a hidden column.
        const int width = int(std::max(0.0, leadingNumber(p)));
        if (width > 0 && width < minimums[c])
            parts[c] = QString::number(minimums[c]);
    }
    return parts.join(QLatin1Char(','));
}

} // namespace qm
