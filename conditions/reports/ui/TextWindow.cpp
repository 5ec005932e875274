#include "TextWindow.h"

#include "base/net/DownloadUrlClass.h"
#include "app/ui/App.h"
#include "base/ui/ElidedLabel.h"
#include "conditions/reports/ui/ReportFetch.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace qm::reports;

TextWindow::TextWindow() : QmWindow(QStringLiteral("TextWindow"), 5, QStringLiteral("TextWindow open"))
{
    setWindowTitle(QStringLiteral("Reports"));
    setMinimumSize(64, 64);
    resize(620, 423);
    auto* c = new QWidget(this);
    setCentralWidget(c);
    QFont twelve = font();
    twelve.setPixelSize(12);

    StaticText1 = new QLabel(QStringLiteral("Report:"), c);
    StaticText1->setFont(twelve);
    URLPopup = new QComboBox(c);
    URLPopup->setFont(twelve);
    URLPopup->setMinimumContentsLength(30);
    ReloadButton = new QPushButton(QStringLiteral("Reload All"), c);
    ReloadButton->setFont(twelve);
    ReloadButton->setFocusPolicy(Qt::NoFocus);

    TextDisplay = new QPlainTextEdit(c);
    // The bulletins are tables in fixed columns: a fixed-width font, lines
    // never wrapped, and a horizontal scroll bar for the wide ones.
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    courier.setPixelSize(12);
    if (!QFontInfo(courier).fixedPitch()) {
        courier = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        courier.setPixelSize(12);
    }
    TextDisplay->setFont(courier);
    // Typing never changes a bulletin; selecting and copying still work.
    TextDisplay->setReadOnly(true);
    TextDisplay->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextDisplay->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TextDisplay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = TextDisplay->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    TextDisplay->setPalette(pal);

    StaticStatus = new qm::ElidedLabel(QStringLiteral("-"), c);
    StaticStatus->setFont(twelve);

    auto* top = new QHBoxLayout;
    top->addWidget(StaticText1);
    top->addWidget(URLPopup);
    top->addStretch(1);
    top->addWidget(ReloadButton);
    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(10, 8, 10, 6);
    v->addLayout(top);
    v->addWidget(TextDisplay, 1);
    v->addWidget(StaticStatus);

    StateMachineTimer = new QTimer(this);
    StateMachineTimer->setInterval(250);
    connect(StateMachineTimer, &QTimer::timeout, this, &TextWindow::StateMachineTimer_Action);
    connect(URLPopup, &QComboBox::currentIndexChanged, this, &TextWindow::URLPopup_Change);
    connect(ReloadButton, &QPushButton::clicked, this, &TextWindow::ReloadButton_Action);
}

void TextWindow::Event_Open()
{
    const std::vector<QString>& urls = qm::App()->urlList;
    for (const BulletinProduct& p : kBulletinProducts)
        AddURL(QString::fromLatin1(p.title), urls[size_t(p.urlIndex)]);
    picThread.reset();   // nothing pending: the first tick requests product 0
    cycle.restart();
    StateMachineTimer->start();
}

void TextWindow::AddURL(const QString& title, const QString& url)
{
    cycle.AddURL(title, url);
    URLPopup->addItem(title);
}

void TextWindow::StateMachineTimer_Action()
{
    if (cycle.over())
        return;
    if (picThread && !picThread->done())
        return;
    const FetchResult ended = picThread ? fetchResultOf(*picThread) : FetchResult{};
    const BulletinCycle::Step step = cycle.advance(ended);
    if (step.ended >= 0) {
        if (step.replaced)
            CheckText(step.ended);
        // Progress only: a failure is named once the cycle is over, not
        // while another product is shown.
        StaticStatus->setText(QStringLiteral("Loading the reports (%1 of %2)...")
                                  .arg(step.ended + 1)
                                  .arg(cycle.Names.size()));
    }
    if (step.selectFirst) {
        if (URLPopup->currentIndex() != 0)
            URLPopup->setCurrentIndex(0);   // runs URLPopup_Change
        else
            URLPopup_Change();
    }
    if (step.cycleOver) {
        // Earlier text is promised only for the products that have some.
        QStringList kept, none;
        for (const QString& title : cycle.failedTitles()) {
            const auto it = std::find(cycle.Names.begin(), cycle.Names.end(), title);
            const bool hasText = it != cycle.Names.end() && !cycle.Text[size_t(it - cycle.Names.begin())].isEmpty();
            (hasText ? kept : none) << title;
        }
        QStringList parts;
        if (!none.isEmpty())
            parts << QStringLiteral("Could not load: %1.").arg(none.join(QStringLiteral(", ")));
        if (!kept.isEmpty())
            parts << QStringLiteral("Could not load: %1. %2")
                         .arg(kept.join(QStringLiteral(", ")),
                              kept.size() == 1 ? QStringLiteral("Its earlier text is kept.")
                                               : QStringLiteral("Their earlier text is kept."));
        StaticStatus->setText(parts.join(QLatin1Char(' ')));
        StateMachineTimer->stop();
        return;
    }
    if (!step.startUrl.isEmpty()) {
        if (!picThread)
            picThread = std::make_shared<DownloadUrlClass>();
        picThread->init(step.startUrl);
        qm::App()->WriteDebugMessage(QStringLiteral("getting ") + step.startUrl);
    }
}

void TextWindow::URLPopup_Change()
{
    const int row = URLPopup->currentIndex();
    if (row < 0 || row >= int(cycle.Text.size()))
        return;
    TextDisplay->setPlainText(QString::fromUtf8(cycle.Text[size_t(row)]));
}

void TextWindow::ReloadButton_Action()
{
    cycle.restart();
    StateMachineTimer->start();
}
