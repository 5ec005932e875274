#include "LogExport.h"

#include "LogSearch.h"
#include "app/core/DateFields.h"
#include "app/core/NumberFormat.h"
#include "app/core/TextUtil.h"

#include <QFileInfo>
#include <QSaveFile>
#include <sqlite3.h>

namespace qm::logbook {

QString ZapSomeChars(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

namespace {
QString dayField(const QString& stored)
{
    const QDate d = storedDay(stored);
    return d.isValid() ? qm::yearMonthDay(d.year(), d.month(), d.day()) : QString();
}

QString setDateField(const QString& stored, const QLocale& locale)
{
    const QDate d = storedDay(stored);
    return d.isValid() && d.year() > 1920 ? qm::dateFieldText(d, locale) : QString();
}
} // namespace

QStringList exportFields(Band band, const LogRecord& r, const QLocale& locale)
{
    const QString id = QString::number(r.id);
    const QString date = dayField(r.date);
    const QString utc = qm::formatNumber(double(r.utc), QStringLiteral("0000"));
    const QString end = qm::formatNumber(double(r.end), QStringLiteral("0000"));
    const QString freq = qm::formatNumber(r.freq, QStringLiteral("#####.0"));
    const QString sent = setDateField(r.sent, locale);
    const QString qsl = setDateField(r.qsl, locale);
    if (band == Band::Shortwave)
        return {id, firstChars(r.station, 36), firstChars(r.type, 36), date, utc, end, freq,
                firstChars(r.country, 26), firstChars(r.sio, 6), sent, qsl, r.details, r.notes};
    // Latitude and longitude keep their sign.
    return {id, firstChars(r.station, 36), date, utc, end, freq, firstChars(r.city, 36), firstChars(r.state, 6),
            firstChars(r.country, 26), firstChars(r.sio, 6), qm::formatNumber(r.watts, QStringLiteral("#####.0")),
            qm::formatNumber(r.latitude, QStringLiteral("-#####.0000")),
            qm::formatNumber(r.longitude, QStringLiteral("-#####.0000")), sent, qsl, r.details, r.notes};
}

ExportResult exportLogbook(LogStore& store, const QString& path, const QLocale& locale, QString* message)
{
    const QString queryFailed = QStringLiteral("Could not export loggings, no files/database?");
    // Query first: a logbook that cannot be read leaves the chosen file alone.
    QString error;
    bool readable = store.isOpen();
    if (readable) {
        sqlite3_stmt* st = nullptr;
        readable = sqlite3_prepare_v2(store.handle(), "SELECT * FROM Loggings", -1, &st, nullptr) == SQLITE_OK;
        sqlite3_finalize(st);
    }
    if (!readable) {
        if (message)
            *message = queryFailed;
        return ExportResult::QueryFailed;
    }

    QSaveFile file(path);
    auto writeFailed = [&](const QString& why) {
        file.cancelWriting();
        if (message)
            *message = QStringLiteral("Could not write the export file \"%1\": %2").arg(QFileInfo(path).fileName(), why);
        return ExportResult::WriteFailed;
    };
    if (!file.open(QIODevice::WriteOnly))
        return writeFailed(file.errorString());

    const Band band = store.band();
    QByteArray line = exportHeadings(band).join(QLatin1Char('\t')).toUtf8() + '\n';
    bool writeOk = file.write(line) == line.size();
    const bool queryOk = writeOk && store.selectAll(
                                        [&](const LogRecord& r) {
                                            QStringList fields = exportFields(band, r, locale);
                                            for (QString& f : fields)
                                                f = ZapSomeChars(f);
                                            line = fields.join(QLatin1Char('\t')).toUtf8() + '\n';
                                            writeOk = file.write(line) == line.size();
                                            return writeOk;
                                        },
                                        &error);
    if (!writeOk)
        return writeFailed(file.errorString());
    if (!queryOk) {
        file.cancelWriting();
        if (message)
            *message = queryFailed;
        return ExportResult::QueryFailed;
    }
    if (!file.commit())
        return writeFailed(file.errorString());
    return ExportResult::Written;
}

} // namespace qm::logbook
