#include "LogExport.h"

#include "LogSearch.h"
#include "base/core/DateFields.h"
#include "base/core/NumberFormat.h"
#include "base/core/SafeFile.h"
#include "base/core/TextUtil.h"

#include <QFileInfo>
#include <QHash>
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

class ExportFormats {
public:
    MemoFormat hhmm{QStringLiteral("0000")};
    MemoFormat tenth{QStringLiteral("#####.0")};
    // Latitude and longitude keep their sign.
    MemoFormat degrees{QStringLiteral("-#####.0000")};

    // Sent and QSL: the short date of a day after 1920, else empty.
    QString setDate(const QString& stored, const QLocale& locale)
    {
        const QDate d = storedDay(stored);
        if (!d.isValid() || d.year() <= 1920)
            return {};
        auto it = dates_.constFind(d);
        if (it != dates_.constEnd())
            return *it;
        if (dates_.size() > 4096)
            dates_.clear();
        return *dates_.insert(d, qm::dateFieldText(d, locale));
    }

private:
    QHash<QDate, QString> dates_;
};

namespace {
QString dayField(const QString& stored) { return storedDay(stored).isValid() ? stored.left(10) : QString(); }
} // namespace

QStringList exportFields(Band band, const LogRecord& r, const QLocale& locale)
{
    ExportFormats f;
    return exportFields(band, r, locale, f);
}

QStringList exportFields(Band band, const LogRecord& r, const QLocale& locale, ExportFormats& f)
{
    const QString id = QString::number(r.id);
    const QString date = dayField(r.date);
    const QString utc = f.hhmm(double(r.utc));
    const QString end = f.hhmm(double(r.end));
    const QString freq = f.tenth(r.freq);
    const QString sent = f.setDate(r.sent, locale);
    const QString qsl = f.setDate(r.qsl, locale);
    if (band == Band::Shortwave)
        return {id, firstChars(r.station, 36), firstChars(r.type, 36), date, utc, end, freq,
                firstChars(r.country, 26), firstChars(r.sio, 6), sent, qsl, r.details, r.notes};
    return {id, firstChars(r.station, 36), date, utc, end, freq, firstChars(r.city, 36), firstChars(r.state, 6),
            firstChars(r.country, 26), firstChars(r.sio, 6), f.tenth(r.watts), f.degrees(r.latitude),
            f.degrees(r.longitude), sent, qsl, r.details, r.notes};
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
            *message = QStringLiteral("Could not write the export file \"%1\": %2. Nothing was exported.")
                           .arg(QFileInfo(path).fileName(), why);
        return ExportResult::WriteFailed;
    };
    QString openWhy;
    if (!openSaveFile(file, &openWhy))
        return writeFailed(openWhy);

    const Band band = store.band();
    QByteArray line = exportHeadings(band).join(QLatin1Char('\t')).toUtf8() + '\n';
    bool writeOk = writeWhole(file, line);
    ExportFormats formats;
    const bool queryOk = writeOk && store.select(
                                        QStringLiteral("SELECT * FROM Loggings"), {},
                                        [&](const LogRecord& r) {
                                            QStringList fields = exportFields(band, r, locale, formats);
                                            for (QString& f : fields)
                                                f = ZapSomeChars(f);
                                            line = fields.join(QLatin1Char('\t')).toUtf8() + '\n';
                                            writeOk = writeWhole(file, line);
                                            return writeOk;
                                        },
                                        &error, LogStore::Read::NoNumberTexts);
    if (!writeOk)
        return writeFailed(file.errorString());
    if (!queryOk) {
        file.cancelWriting();
        if (message)
            *message = queryFailed;
        return ExportResult::QueryFailed;
    }
    QString why;
    switch (commitSaveFile(file, &why)) {
    case Replaced::Yes:
        return ExportResult::Written;
    case Replaced::No:
        return writeFailed(why);
    case Replaced::NotSynced:
        break;
    }
    if (message)
        *message = notSyncedMessage(path, why);
    return ExportResult::WriteFailed;
}

} // namespace qm::logbook
