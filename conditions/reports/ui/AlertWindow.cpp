#include "AlertWindow.h"

#include "base/net/HTTPSocket.h"
#include "app/ui/App.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
constexpr int kAlertBulletinUrl = 52;
}

AlertWindow::AlertWindow() : QmWindow(QStringLiteral("AlertWindow"), 8, QStringLiteral("AlertWindow open"))
{
    setWindowTitle(QStringLiteral("Space Weather Alerts"));
    setMinimumSize(64, 64);
    setMaximumSize(510, 32000);
    resize(510, 250);
    auto* c = new QWidget(this);
    setCentralWidget(c);

    EditField1 = new QPlainTextEdit(c);
    QFont twelve = EditField1->font();
    twelve.setPixelSize(12);
    EditField1->setFont(twelve);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    StaticStatus = new QLabel(QStringLiteral("Label:"), c);
    QFont ten = StaticStatus->font();
    ten.setPixelSize(10);
    StaticStatus->setFont(ten);

    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(0, 0, 0, 2);
    v->setSpacing(2);
    v->addWidget(EditField1, 1);
    v->addWidget(StaticStatus);

    // The socket takes the proxy preferences when it is made.
    HTTPSocket1 = new MyHTTPSocket(this);
    connect(HTTPSocket1, &HTTPSocket::ReceiveProgress, this, &AlertWindow::HTTPSocket1_ReceiveProgress);
    connect(HTTPSocket1, &HTTPSocket::PageReceived, this, &AlertWindow::HTTPSocket1_PageReceived);
    connect(HTTPSocket1, &HTTPSocket::Error, this, &AlertWindow::HTTPSocket1_Error);
}

void AlertWindow::Event_Open()
{
    const auto& dns = qm::App()->testDnsLookupThread;
    if (dns && dns->lookupOK)
        UpdateHTTP();
}

void AlertWindow::UpdateHTTP()
{
    HTTPSocket1->Get(qm::App()->urlList[kAlertBulletinUrl]);
    StaticStatus->setText(QStringLiteral("Downloading"));
}

void AlertWindow::HTTPSocket1_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray&)
{
    StaticStatus->setText(QStringLiteral("%1 of %2 bytes received").arg(bytesReceived).arg(totalBytes));
}

void AlertWindow::HTTPSocket1_PageReceived(const QString&, int httpStatus, const QByteArray&,
                                           const QByteArray& content)
{
    // An error page or an empty reply is no bulletin: what is shown stays.
    if (httpStatus >= 400) {
        StaticStatus->setText(QStringLiteral("Download failed: the server answered with status %1").arg(httpStatus));
        return;
    }
    if (content.isEmpty()) {
        StaticStatus->setText(QStringLiteral("Download failed: the server sent an empty reply"));
        return;
    }
    EditField1->setPlainText(QString::fromUtf8(content) + QLatin1Char(' '));
    StaticStatus->setText(QString());
}

void AlertWindow::HTTPSocket1_Error(qint64, const QString& message)
{
    StaticStatus->setText(QStringLiteral("Download failed: ") + message);
}
