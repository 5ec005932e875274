#include "CountriesClass.h"

#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "base/core/TextUtil.h"
#include "geo/core/GeoResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

CountriesClass::CountriesClass()
    : CountryName(1), CQZone(1), ITUZone(1), Continent(1),
      Latitude(1, 0.0), Longtitude(1, 0.0), UTCOffset(1, 0.0), PrimaryPrefix(1)
{
}

QString CountriesClass::userFilePath() { return qm::Paths::appDataFile(QStringLiteral("CTY.DAT")); }

QString CountriesClass::workingCopyPath() { return qm::Paths::appSupportFile(QStringLiteral("QUILLMERE-CTY.DAT")); }

QString CountriesClass::RemoveJunk(const QString& field) const
{
    qsizetype n = field.size();
    while (n > 0 && field.at(n - 1) == QLatin1Char(' '))
        --n;
    if (n > 0 && field.at(n - 1) == QLatin1Char(':'))
        --n;
    return field.left(n);
}

void CountriesClass::WriteCtyFile()
{
    QString why;
    if (!qm::Paths::ensureFolder(qm::Paths::appSupportFolder(), &why)
        || !qm::writeFileAtomically(workingCopyPath(), qm::geo::cty(), nullptr, &why))
        throw CountryFileError(why.toStdString());
}

void CountriesClass::ReadCTYDAT()
{
    numCountries = 0;
    workingCopyError.clear();
    QString path = userFilePath();
    if (!QFileInfo::exists(path)) {
        try {
            WriteCtyFile();
        } catch (const CountryFileError& e) {
            // A folder that cannot be written costs the fresh copy, not the
            // table: the copy already there, else the shipped text.
            workingCopyError = QString::fromStdString(e.what());
            QByteArray text;
            const QString old = workingCopyPath();
            if (!QFileInfo(old).isFile() || !qm::readWholeFile(old, text))
                text = qm::geo::cty();
            LoadFromText(text);
            return;
        }
        path = workingCopyPath();
        if (!QFileInfo::exists(path)) {
            LoadFromText(QByteArray());
            return;
        }
    }
    QByteArray text;
    if (!qm::readWholeFile(path, text))
        text.clear();
    LoadFromText(text);
}

QString CountriesClass::workingCopyMessage() const
{
    if (workingCopyError.isEmpty())
        return {};
    return QStringLiteral("Quillmere cannot write in its data folder \"%1\" (%2). It runs as usual with the "
                          "country list it has, but what it downloads or updates into that folder (schedules, "
                          "station files, satellite data) cannot be kept until the folder can be written.")
        .arg(QDir::toNativeSeparators(qm::Paths::appSupportFolder()), workingCopyError);
}

void CountriesClass::LoadFromText(const QByteArray& bytes)
{
    // A user's file may be UTF-8; anything that is not valid UTF-8 is taken
    // as Latin-1 so that column positions still count one byte per character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);

    std::vector<QString> name(1), cq(1), itu(1), cont(1), prefix(1);
    std::vector<double> lat(1, 0.0), lon(1, 0.0), utc(1, 0.0);

    qsizetype pos = 0;
    const qsizetype end = text.size();
    while (pos < end) {
        qsizetype stop = pos;
        while (stop < end && text.at(stop) != QLatin1Char('\n') && text.at(stop) != QLatin1Char('\r'))
            ++stop;
        const QString line = text.mid(pos, stop - pos);
        pos = stop + 1;
        if (!QStringView(line).left(26).contains(QLatin1Char(':')))
            continue;
        name.push_back(RemoveJunk(line.mid(0, 26)));
        cq.push_back(RemoveJunk(line.mid(26, 5)));
        itu.push_back(RemoveJunk(line.mid(31, 5)));
        cont.push_back(RemoveJunk(line.mid(36, 5)));
        lat.push_back(qm::leadingNumber(RemoveJunk(line.mid(41, 9))));
        lon.push_back(-qm::leadingNumber(RemoveJunk(line.mid(50, 10))));
        utc.push_back(qm::leadingNumber(RemoveJunk(line.mid(60, 9))));
        prefix.push_back(RemoveJunk(line.mid(69, 6)));
    }

    CountryName = std::move(name);
    CQZone = std::move(cq);
    ITUZone = std::move(itu);
    Continent = std::move(cont);
    Latitude = std::move(lat);
    Longtitude = std::move(lon);
    UTCOffset = std::move(utc);
    PrimaryPrefix = std::move(prefix);
    numCountries = static_cast<int64_t>(CountryName.size()) - 1;
}
