#pragma once
#include "conditions/current/core/ProductUrls.h"
// The alerts list: the agency's current alert messages (one JSON product),
// fetched when the window opens and every minute; the chosen message is
// shown whole below the list.
#include "base/net/Services.h"
#include "app/ui/QmWindow.h"
#include "conditions/reports/core/Alerts.h"

#include <QDateTime>

class DownloadUrlSocketClass;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;

namespace qm::reports {
// The agency's data service, whose "/products/alerts.json" the list reads.
QString alertsAddress();
} // namespace qm::reports

class AlertsWindow : public QmWindow {
    Q_OBJECT
public:
    AlertsWindow();

    // Starts a download of the alerts product while online.
    void DoUpdate();
    // Rebuilds the list from a product; false (list untouched) when the
    // text is not a JSON array.
    bool ParseAlertsData(const QByteArray& text);

public slots:
    void Timer1_Action();
    void AlertsDownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender);
    void Listbox2_Change();

public:
    QTreeWidget* Listbox2;
    QPlainTextEdit* TextArea1;
    QLabel* StatusText;   // when the list was read, or why it could not be
    QTimer* Timer1;
    DownloadUrlSocketClass* AlertsDownloadUrlSocketClass;

protected:
    void Event_Open() override;

private:
    void appendRow(const qm::reports::AlertRow& row);
    QDateTime lastRead_;   // UTC time of the list shown; invalid before the first
};
