#include "CodeTables.h"

#include "base/core/Paths.h"
#include "base/core/TextUtil.h"

#include <QFile>
#include <QMap>
#include <mutex>

namespace qm::sked {

namespace {

// Lines cut at LF; a CR that ends a line goes with the line end, and the
// file's final line end starts no further (empty) line, which would wipe
// the description of the last country's default site.
QStringList codeLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

QString cutBefore(QString s, QChar c)
{
    const qsizetype i = s.indexOf(c);
    if (i >= 0)
        s.truncate(i);
    return s;
}

QString trimRightBlanks(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// a + b/60 around the one hemisphere letter; nothing when it is not there once.
bool hemisphereValue(const QString& text, QChar letter, double& v)
{
    if (text.count(letter) != 1)
        return false;
    const qsizetype i = text.indexOf(letter);
    v = leadingNumber(text.left(i)) + leadingNumber(text.mid(i + 1)) / 60.0;
    return true;
}

std::mutex gFilesMutex;
bool gFilesRead = false;
QString gCountry, gLanguage, gTransmitter;

QString readUtf8(const QString& name)
{
    QFile f(Paths::resourceFile(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

bool parseCoordinateWord(const QString& word, double& latOut, double& lonOut)
{
    if (word.count(QLatin1Char('-')) != 1)
        return false;
    const qsizetype dash = word.indexOf(QLatin1Char('-'));
    const QString latText = word.left(dash);
    const QString lonText = word.mid(dash + 1);
    double lat = 0, lon = 0, v = 0;
    if (hemisphereValue(latText, QLatin1Char('N'), v))
        lat = v;
    if (hemisphereValue(latText, QLatin1Char('S'), v))
        lat = -v;
    if (hemisphereValue(lonText, QLatin1Char('E'), v))
        lon = v;
    if (hemisphereValue(lonText, QLatin1Char('W'), v))
        lon = -v;
    if (lat == 0 || lon == 0)
        return false;
    latOut = lat;
    lonOut = lon;
    return true;
}

void CodeTables::ParseCodeFiles(const QString& countryText, const QString& languageText,
                                const QString& transmitterText)
{
    languageDictionary.clear();
    for (const QString& line : codeLines(languageText)) {
        const QString rest = line.mid(3);
        QString name = rest.mid(6);
        name = cutBefore(cutBefore(cutBefore(name, QLatin1Char(':')), QLatin1Char('(')), QLatin1Char('/'));
        languageDictionary.set(trimRightBlanks(rest.left(3)), name);
    }

    countryDictionary.clear();
    for (const QString& line : codeLines(countryText)) {
        const QString rest = line.mid(3);
        QString name = cutBefore(cutBefore(rest.mid(5), QLatin1Char('*')), QLatin1Char('('));
        countryDictionary.set(trimRightBlanks(rest.left(3)), name);
    }

    transmitterDictionary.clear();
    transmitterLatDictionary.clear();
    transmitterLonDictionary.clear();
    QString country;
    for (const QString& line : codeLines(transmitterText)) {
        const QString rest = line.mid(3);
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        if (colon >= 1 && colon <= 3)
            country = rest.left(colon);
        const QString sitePart = rest.mid(5);
        QString code, description = sitePart;
        const qsizetype dash = sitePart.indexOf(QLatin1Char('-'));
        if (dash == 1 || dash == 2) {
            code = sitePart.left(dash);
            description = sitePart.mid(dash + 1);
        }
        const qsizetype except = description.indexOf(QLatin1String("except:"), 0, Qt::CaseInsensitive);
        if (except >= 1)
            description.truncate(except);
        const QString key = country + QLatin1Char('-') + code;
        transmitterDictionary.set(key, description);

        // The last coordinate word of the line counts.
        const QStringList words = line.toUpper().split(QLatin1Char(' '));
        for (const QString& w : words) {
            double lat = 0, lon = 0;
            if (parseCoordinateWord(w, lat, lon)) {
                transmitterLatDictionary.set(key, lat);
                transmitterLonDictionary.set(key, lon);
            }
        }
    }

    descriptionIndex_.clear();
    const auto& keys = transmitterDictionary.keys();
    const auto& values = transmitterDictionary.values();
    for (size_t i = 0; i < keys.size(); ++i) {
        const QString folded = values[i].toCaseFolded();
        if (!descriptionIndex_.contains(folded))
            descriptionIndex_.insert(folded, keys[i]);
    }
}

void CodeTables::ParseCodeFiles()
{
    QString c, l, t;
    {
        std::lock_guard<std::mutex> lock(gFilesMutex);
        if (!gFilesRead) {
            gCountry = readUtf8(QStringLiteral("COUNTRY.txt"));
            gLanguage = readUtf8(QStringLiteral("LANGUAGE.txt"));
            gTransmitter = readUtf8(QStringLiteral("TRANSMITTER.txt"));
            gFilesRead = true;
        }
        c = gCountry;
        l = gLanguage;
        t = gTransmitter;
    }
    ParseCodeFiles(c, l, t);
}

void forgetCodeFilesForTest()
{
    std::lock_guard<std::mutex> lock(gFilesMutex);
    gFilesRead = false;
}

QString CodeTables::GetCountry(const QString& code) const
{
    if (code.isEmpty())
        return {};
    return countryDictionary.value(code, code);
}

QString CodeTables::GetLanguage(const QString& code) const
{
    if (code.isEmpty())
        return {};
    return languageDictionary.value(code, code);
}

QString CodeTables::GetTransmitterSite(const QString& countryCode, const QString& siteField) const
{
    QString country = countryCode;
    QString code = siteField;
    if (siteField.startsWith(QLatin1Char('/'))) {
        const QString rest = siteField.mid(1);
        const qsizetype dash = rest.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            country = rest;
            code.clear();
        } else {
            country = rest.left(dash);
            code = rest.mid(dash + 1);
            const qsizetype next = code.indexOf(QLatin1Char('-'));
            if (next >= 0)
                code.truncate(next);
        }
    }
    const QString key = country + QLatin1Char('-') + code;
    if (transmitterDictionary.hasKey(key))
        return transmitterDictionary.value(key);
    return code;
}

double CodeTables::GetTransmitterSiteLat(const QString& siteKey) const { return transmitterLatDictionary.value(siteKey, 0.0); }
double CodeTables::GetTransmitterSiteLon(const QString& siteKey) const { return transmitterLonDictionary.value(siteKey, 0.0); }

QString CodeTables::siteKeyForDescription(const QString& description) const
{
    if (description.size() <= 1)
        return {};
    return descriptionIndex_.value(description.toCaseFolded());
}

bool CodeTables::GetTransmitterLatLon(const QString& description, double& lat, double& lon) const
{
    if (description.size() <= 1)
        return false;
    auto it = descriptionIndex_.constFind(description.toCaseFolded());
    if (it == descriptionIndex_.constEnd() || !hasPosition(*it))
        return false;
    lat = GetTransmitterSiteLat(*it);
    lon = GetTransmitterSiteLon(*it);
    return true;
}

} // namespace qm::sked
