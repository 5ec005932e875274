#pragma once
// The agency's alerts product: a JSON array of objects whose "product_id"
// and "message" give one list row each (identifier, message code, issue
// time and headline), the message's lines kept for display.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm::reports {

struct AlertRow {
    QString productId;
    QString code;        // after "Space Weather Message Code: "
    QString issueTime;   // after "Issue Time: ", verbatim
    QString headline;    // the line two below the "Issue Time: " line
    QStringList lines;   // the message split at its line ends (CR LF, LF or CR)
};

// The row of one alert object, or nothing when one of the four values is missing.
std::optional<AlertRow> ParseFields(const QJsonObject& alert);
// The rows of a whole product in its order, or nothing when the text is
// not a JSON array.
std::optional<std::vector<AlertRow>> ParseAlertsData(const QByteArray& text);
// The message for display: every line followed by a line break.
QString messageText(const QStringList& lines);

} // namespace qm::reports
