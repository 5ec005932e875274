#include "Alerts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace qm::reports {

namespace {
const QString kCodePrefix = QStringLiteral("Space Weather Message Code: ");
const QString kIssuePrefix = QStringLiteral("Issue Time: ");

QString stringOf(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}
} // namespace

std::optional<AlertRow> ParseFields(const QJsonObject& alert)
{
    AlertRow row;
    row.productId = stringOf(alert, QStringLiteral("product_id"));
    // Messages mix CR LF with bare LF (and could hold a bare CR): every one ends a line.
    QString message = stringOf(alert, QStringLiteral("message"));
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    row.lines = message.split(QLatin1Char('\n'));
    int target = -1;
    for (int j = 0; j < row.lines.size(); ++j) {
        const QString& line = row.lines[j];
        if (line.startsWith(kIssuePrefix)) {
            row.issueTime = line.mid(kIssuePrefix.size());
            target = j + 2;
        }
        if (line.startsWith(kCodePrefix))
            row.code = line.mid(kCodePrefix.size());
        if (j == target)
            row.headline = line;
    }
    if (row.productId.isEmpty() || row.code.isEmpty() || row.issueTime.isEmpty() || row.headline.isEmpty())
        return std::nullopt;
    return row;
}

std::optional<std::vector<AlertRow>> ParseAlertsData(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    std::vector<AlertRow> rows;
    for (const QJsonValue& v : doc.array())
        if (v.isObject())
            if (auto row = ParseFields(v.toObject()))
                rows.push_back(std::move(*row));
    return rows;
}

QString messageText(const QStringList& lines)
{
    QString out;
    for (const QString& line : lines)
        out += line + QLatin1Char('\n');
    return out;
}

} // namespace qm::reports
