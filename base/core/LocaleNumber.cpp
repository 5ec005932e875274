/*
 * Reads numbers written in a locale's notation and writes them with its decimal point. One reader,
 * readLocaleNumber, rewrites the start of a text in plain ASCII and converts that; localeNumber
 * turns a failure into 0, while typedNumber reports it and also tries '.' notation. TypedEdit
 * holds the last accepted text of a field, which changed and finish update, so that an unreadable
 * edit can fall back to it.
 */
#include "base/core/LocaleNumber.h"

#include "base/core/TextUtil.h"

#include <QByteArray>
#include <cmath>

namespace qm {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool startsAt(const QString& text, qsizetype i, const QString& what)
{
    return !what.isEmpty() && QStringView(text).mid(i).startsWith(what);
}

// A group separator belongs to the number only when exactly three digits
// follow it ("1.234" in German, but not "51.5").
bool groupFollows(const QString& text, qsizetype i)
{
    // The whole run of digits counts, so a fourth digit rules the separator out: "1.2345" in
    // German is not grouped.
    qsizetype n = 0;
    while (i + n < text.size() && isDigit(text[i + n]))
        ++n;
    return n == 3;
}

} // namespace

QString localeNumberText(double v, const QLocale& locale)
{
    QString s = numText(v);
    const QString dec = locale.decimalPoint();
    if (dec != QLatin1String("."))
        s.replace(QLatin1Char('.'), dec);
    return s;
}

namespace {
// Reads the number a text begins with; false when there is none.
bool readLocaleNumber(const QString& text, const QLocale& locale, double& value, bool* isWholeNumber)
{
    const QString dec = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString minus = locale.negativeSign();
    const QString plus = locale.positiveSign();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i].isSpace())
        ++i;

    QByteArray ascii;
    if (i < n && text[i] == QLatin1Char('-')) {
        ascii += '-';
        ++i;
    } else if (startsAt(text, i, minus)) {
        ascii += '-';
        i += minus.size();
    } else if (i < n && text[i] == QLatin1Char('+')) {
        ++i;
    } else if (startsAt(text, i, plus)) {
        i += plus.size();
    }

    int digits = 0;
    while (i < n) {
        if (isDigit(text[i])) {
            ascii += char(text[i].unicode());
            ++i;
            ++digits;
        } else if (digits > 0 && startsAt(text, i, group) && groupFollows(text, i + group.size())) {
            i += group.size();
        } else {
            break;
        }
    }
    if (startsAt(text, i, dec)) {
        qsizetype j = i + dec.size();
        QByteArray frac;
        while (j < n && isDigit(text[j]))
            frac += char(text[j++].unicode());
        // Digits on one side are enough (",5" or "5," in German); a lone separator is left unread.
        if (digits > 0 || !frac.isEmpty()) {
            ascii += '.';
            ascii += frac;
            digits += int(frac.size());
            i = j;
        }
    }
    if (digits == 0) {
        if (isWholeNumber)
            *isWholeNumber = false;
        value = 0;
        return false;
    }
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        QByteArray exp("e");
        if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
            exp += char(text[j++].unicode());
        // Without a digit here the 'e' stays unread: "5em" gives 5 with text left over.
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                exp += char(text[j++].unicode());
            ascii += exp;
            i = j;
        }
    }
    bool ok = false;
    double v = ascii.toDouble(&ok);
    // An overflow such as "1e999" counts as no number.
    if (!ok || !std::isfinite(v)) {
        if (isWholeNumber)
            *isWholeNumber = false;
        value = 0;
        return false;
    }
    while (i < n && text[i].isSpace())
        ++i;
    if (isWholeNumber)
        *isWholeNumber = i == n;
    value = v;
    return true;
}
} // namespace

double localeNumber(const QString& text, const QLocale& locale, bool* isWholeNumber)
{
    double v = 0;
    readLocaleNumber(text, locale, v, isWholeNumber);
    return v;
}

std::optional<double> typedNumber(const QString& text, const QLocale& locale)
{
    double v = 0, c = 0;
    bool whole = false, cWhole = false;
    // A locale reading that covers the whole text wins: German "1.234" is 1234. The '.' reading
    // replaces a partial one only if it is itself whole, or if the locale found nothing, so "14.2
    // km" stays 14.
    const bool found = readLocaleNumber(text, locale, v, &whole);
    // The program writes '.' into fields; read that too where the locale's
    // separator differs ("14.2" under a German locale).
    if (!whole && locale.decimalPoint() != QLatin1String(".")
        && readLocaleNumber(text, QLocale::c(), c, &cWhole) && (cWhole || !found))
        return c;
    if (found)
        return v;
    return std::nullopt;
}

TypedEdit::TypedEdit(Reads reads, QString text) : reads_(std::move(reads)), beforeEdit_(std::move(text)) {}

void TypedEdit::changed(const QString& text, bool byUser)
{
    // Keystrokes must not move the fallback, or a refused edit would be restored as its own
    // replacement.
    if (!byUser)
        beforeEdit_ = text;
}

// Text set by the program is accepted without asking reads_.
bool TypedEdit::refused(const QString& text, bool byUser) const { return byUser && !reads_(text); }

QString TypedEdit::valueText(const QString& text, bool byUser) const
{
    return refused(text, byUser) ? beforeEdit_ : text;
}

bool TypedEdit::finish(const QString& text, bool byUser)
{
    // A refusal leaves beforeEdit_ as it was, for valueText to hand out.
    if (refused(text, byUser))
        return false;
    beforeEdit_ = text;
    return true;
}

} // namespace qm
