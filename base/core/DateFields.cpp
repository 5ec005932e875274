#include "DateFields.h"

namespace qm {

namespace {
// The user's short format with the year widened to four digits, so the text
// reads back to the same day in any century.
QString shortFormatFourDigitYear(const QLocale& locale)
{
    QString f = locale.dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}
} // namespace

QString dateFieldText(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, shortFormatFourDigitYear(locale));
}

std::optional<QDate> readDateField(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString formats[] = {
        shortFormatFourDigitYear(locale),
        locale.dateFormat(QLocale::ShortFormat),
        locale.dateFormat(QLocale::LongFormat),
    };
    for (const QString& f : formats) {
        const QDate d = locale.toDate(t, f);
        if (d.isValid())
            return d;
    }
    const QDate iso = QDate::fromString(t, Qt::ISODate);
    if (iso.isValid())
        return iso;
    return std::nullopt;
}

} // namespace qm
