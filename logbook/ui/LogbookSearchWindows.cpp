#include "LogbookSearchWindows.h"

#include "LogBookWindows.h"
#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "logbook/core/LogSearch.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qm::logbook;

LogbookSearchBase::LogbookSearchBase(Band band, const QString& className, const QString& crashLine,
                                     const QString& title)
    : QmWindow(className, -1, crashLine), band_(band)
{
    setWindowTitle(title);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* central = new QWidget(this);
    central->setFixedSize(600, 416);
    setCentralWidget(central);

    struct Row {
        QLineEdit** field;
        const char* name;
        const char* labelName;
        const char* caption;
        int top;
    };
    std::vector<Row> rows;
    if (band == Band::Shortwave)
        rows = {{&stationTextField, "stationTextField", "Label1", "Station:", 14},
                {&countryTextField, "countryTextField", "Label9", "Country:", 46},
                {&dateTextField, "dateTextField", "Label2", "Date:", 78},
                {&timeTextField, "timeTextField", "Label3", "Time:", 110},
                {&frequencyTextField, "frequencyTextField", "Label4", "Frequency:", 142},
                {&modeTextField, "modeTextField", "Label5", "Mode:", 174},
                {&typeTextField, "typeTextField", "Label6", "Type:", 206},
                {&detailsTextField, "detailsTextField", "Label10", "Details:", 238},
                {&notesTextField, "notesTextField", "Label11", "Notes:", 270}};
    else
        rows = {{&stationTextField, "stationTextField", "Label1", "Station:", 13},
                {&frequencyTextField, "frequencyTextField", "Label4", "Frequency:", 45},
                {&dateTextField, "dateTextField", "Label2", "Date:", 77},
                {&timeTextField, "timeTextField", "Label3", "Time:", 109},
                {&CityTextField, "CityTextField", "Label5", "City:", 140},
                {&stateTextField, "stateTextField", "Label6", "State:", 173},
                {&countryTextField, "countryTextField", "Label9", "Country:", 205},
                {&detailsTextField, "detailsTextField", "Label10", "Details:", 237},
                {&notesTextField, "notesTextField", "Label11", "Notes:", 269}};
    for (const Row& r : rows) {
        auto* l = new QLabel(QString::fromLatin1(r.caption), central);
        l->setObjectName(QString::fromLatin1(r.labelName));
        l->setGeometry(20, r.top, 100, 20);
        auto* f = new QLineEdit(central);
        f->setObjectName(QString::fromLatin1(r.name));
        f->setGeometry(132, r.top - 1, 448, 22);
        *r.field = f;
    }
    reportSentNoQslCheckBox = new QCheckBox(QStringLiteral("Report sent, no QSL received"), central);
    reportSentNoQslCheckBox->setObjectName(QStringLiteral("reportSentNoQslCheckBox"));
    reportSentNoQslCheckBox->setGeometry(20, 302, 213, 20);
    QslReceivedCheckBox = new QCheckBox(QStringLiteral("QSL received"), central);
    QslReceivedCheckBox->setObjectName(QStringLiteral("QslReceivedCheckBox"));
    QslReceivedCheckBox->setGeometry(20, 334, 131, 20);

    const auto button = [central](const char* name, const char* caption, int left) {
        auto* b = new QPushButton(QString::fromLatin1(caption), central);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, 376, 80, 20);
        return b;
    };
    cancelPushButton = button("cancelPushButton", "Close", 92);
    AllPushButton = button("AllPushButton", "All", 245);
    OKPushButton = button("OKPushButton", "Search", 404);
    OKPushButton->setDefault(true);
    connect(OKPushButton, &QPushButton::clicked, this, &LogbookSearchBase::OKPushButton_Action);
    connect(AllPushButton, &QPushButton::clicked, this, &LogbookSearchBase::AllPushButton_Action);
    connect(cancelPushButton, &QPushButton::clicked, this, &LogbookSearchBase::cancelPushButton_Action);
    setDialogKeys([this] { OKPushButton_Action(); }, [this] { cancelPushButton_Action(); });

    std::vector<QWidget*> order;
    if (band == Band::Shortwave)
        order = {stationTextField, countryTextField, dateTextField, timeTextField, frequencyTextField, modeTextField,
                 typeTextField, OKPushButton, cancelPushButton, AllPushButton, detailsTextField, notesTextField,
                 reportSentNoQslCheckBox, QslReceivedCheckBox};
    else
        order = {stationTextField, frequencyTextField, dateTextField, timeTextField, CityTextField, stateTextField,
                 countryTextField, detailsTextField, notesTextField, reportSentNoQslCheckBox, QslReceivedCheckBox,
                 cancelPushButton, AllPushButton, OKPushButton};
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    adjustSize();
    setFixedSize(size());
}

void LogbookSearchBase::OKPushButton_Action()
{
    ::App* app = qm::App();
    QmWindow* w = app->sharedWindow(logBookWindowClass(band_));
    const bool sent = reportSentNoQslCheckBox->isChecked();
    const bool qsl = QslReceivedCheckBox->isChecked();
    // A criterion that cannot be read would be dropped or read as 0: say so instead of searching.
    qm::logbook::SearchCriteria typed;
    typed.time = timeTextField->text();
    typed.frequency = frequencyTextField->text();
    typed.date = dateTextField->text();
    if (const QString problem = qm::logbook::RowTests(typed, qm::logbook::LogDateRule::system()).problem();
        !problem.isEmpty()) {
        qm::platform().messageBox(problem, this);
        return;
    }
    if (auto* sw = qobject_cast<LogBookWindow*>(w))
        sw->DoSearch(stationTextField->text(), countryTextField->text(), dateTextField->text(), timeTextField->text(),
                     frequencyTextField->text(), modeTextField->text(), typeTextField->text(),
                     detailsTextField->text(), notesTextField->text(), sent, qsl);
    else if (auto* st = qobject_cast<LogBookStationsWindow*>(w))
        st->DoSearch(stationTextField->text(), countryTextField->text(), dateTextField->text(), timeTextField->text(),
                     frequencyTextField->text(), CityTextField->text(), stateTextField->text(),
                     detailsTextField->text(), notesTextField->text(), sent, qsl);
    else
        return;
    app->showWindow(logBookWindowClass(band_));
}

void LogbookSearchBase::AllPushButton_Action()
{
    if (auto* w = qobject_cast<LogBookListWindow*>(qm::App()->sharedWindow(logBookWindowClass(band_))))
        w->PopulateListFromDatabase(-1);
}

void LogbookSearchBase::cancelPushButton_Action() { close(); }

LogbookSearchWindow::LogbookSearchWindow()
    : LogbookSearchBase(Band::Shortwave, QStringLiteral("LogbookSearchWindow"),
                        QStringLiteral("LogbookSearchWindow open"), QStringLiteral("Search Logbook"))
{
}

LogbookMediumwaveSearchWindow::LogbookMediumwaveSearchWindow()
    : LogbookSearchBase(Band::Mediumwave, QStringLiteral("LogbookMediumwaveSearchWindow"),
                        QStringLiteral("LogMediumwaveSearchWindow open"), QStringLiteral("Search Mediumwave Logbook"))
{
}

LogbookFmSearchWindow::LogbookFmSearchWindow()
    : LogbookSearchBase(Band::Fm, QStringLiteral("LogbookFmSearchWindow"), QStringLiteral("LogFmSearchWindow open"),
                        QStringLiteral("Search FM Logbook"))
{
}
