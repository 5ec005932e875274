/*
 * Shows a small fixed-size message that closes on OK or when a one-shot timer runs out. The
 * constructor already shows the window but leaves the timer stopped; init() sets the texts and
 * starts it.
 */
#include "TimedNoticeWindow.h"

#include <cmath>

TimedNoticeWindow::TimedNoticeWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // Closing deletes the window, so it must be created with new, and pointers to it are stale
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
    setFixedSize(500, 200);
    Label1 = new QLabel(QStringLiteral("Untitled"), this);
    Label1->setGeometry(20, 20, 460, 128);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setGeometry(210, 160, 80, 20);
    PushButton1->setDefault(true);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    connect(PushButton1, &QPushButton::clicked, this, &TimedNoticeWindow::PushButton1_Action);
    connect(Timer1, &QTimer::timeout, this, &TimedNoticeWindow::Timer1_Action);
    show();
}

void TimedNoticeWindow::init(const QString& title, const QString& text, double seconds)
{
    setWindowTitle(title);
    Label1->setText(text);
    // A non-positive or sub-millisecond time closes at the next turn of the event loop.
    const double ms = std::trunc(seconds * 1000.0);
    // 2.5 seconds gives 2500; NaN or a time too long for an int gives 0.
    Timer1->setInterval(ms > 0 && ms < 2147483647.0 ? int(ms) : 0);
    Timer1->start();
}
