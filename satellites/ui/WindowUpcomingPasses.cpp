#include "satellites/ui/WindowUpcomingPasses.h"

#include "satellites/core/UpcomingPasses.h"

#include "base/core/LocaleNumber.h"
#include "base/core/SafeFile.h"
#include "base/ui/ListColumns.h"
#include "base/platform/Platform.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace qm::sat {

WindowUpcomingPasses::WindowUpcomingPasses() : QmWindow(QStringLiteral("WindowUpcomingPasses"), -1, QString())
{
    auto* c = new QWidget(this);
    setCentralWidget(c);
    ListboxSatellitePasses = new QTreeWidget(c);
    ListboxSatellitePasses->setGeometry(0, 42, 630, 358);
    ListboxSatellitePasses->setColumnCount(4);
    ListboxSatellitePasses->setRootIsDecorated(false);
    ListboxSatellitePasses->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label1 = new QLabel(QStringLiteral("Days out:"), c);
    Label1->setGeometry(20, 10, 68, 20);
    TextFieldDays = new QLineEdit(c);
    TextFieldDays->setGeometry(92, 9, 50, 22);
    Label2 = new QLabel(QStringLiteral("Minimum elevation:"), c);
    Label2->setGeometry(195, 10, 122, 20);
    if (Label2->sizeHint().width() > 122)   // a wider system font: start earlier, keep the field's place
        Label2->setGeometry(317 - Label2->sizeHint().width(), 10, Label2->sizeHint().width(), 20);
    TextFieldMinEl = new QLineEdit(c);
    TextFieldMinEl->setGeometry(322, 9, 50, 22);
    PushButtonCalc = new QPushButton(QStringLiteral("Calc"), c);
    PushButtonCalc->setGeometry(417, 10, 80, 20);
    PushButtonSave = new QPushButton(QStringLiteral("Save..."), c);
    PushButtonSave->setGeometry(530, 10, 80, 20);
    connect(PushButtonCalc, &QPushButton::clicked, this, &WindowUpcomingPasses::PushButtonCalc_Action);
    connect(PushButtonSave, &QPushButton::clicked, this, &WindowUpcomingPasses::PushButtonSave_Action);
    setMinimumSize(630, 200);
    resize(630, 400);
}

void WindowUpcomingPasses::resizeEvent(QResizeEvent* e)
{
    QmWindow::resizeEvent(e);
    if (centralWidget())
        ListboxSatellitePasses->setGeometry(0, 42, centralWidget()->width(),
                                            std::max(0, centralWidget()->height() - 42));
}

void WindowUpcomingPasses::init(std::shared_ptr<KeplerClass> model, const QString& satelliteName)
{
    if (!model) {
        qm::platform().messageBox(QStringLiteral("Error creating passes"), this);
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    TextFieldDays->setText(QStringLiteral("7"));
    TextFieldMinEl->setText(QStringLiteral("0"));
    kepler = std::move(model);
    name = satelliteName;
    setWindowTitle(QStringLiteral("Upcoming passes for ") + name);
    qm::setColumnWidths(ListboxSatellitePasses, QStringLiteral("35%,35%,15%,15%"));
    ListboxSatellitePasses->setHeaderLabels(
        {QStringLiteral("AOS"), QStringLiteral("LOS"), QStringLiteral("Seconds"), QStringLiteral("Max El")});
    PushButtonCalc_Action();
}

void WindowUpcomingPasses::PushButtonCalc_Action()
{
    if (!kepler)
        return;
    // An empty field keeps its meaning (the default span, every pass); text
    // without a number is refused and nothing is recalculated.
    auto read = [this](QLineEdit* field, const QString& label, double* out) {
        if (field->text().trimmed().isEmpty()) {
            *out = 0;
            return true;
        }
        if (std::optional<double> v = qm::typedNumber(field->text())) {
            *out = *v;
            return true;
        }
        qm::platform().messageBox(QStringLiteral("%1 \"%2\" is not a number.").arg(label, field->text()), this);
        return false;
    };
    double days = 0, minEl = 0;
    if (!read(TextFieldDays, QStringLiteral("Days out:"), &days)
        || !read(TextFieldMinEl, QStringLiteral("Minimum elevation:"), &minEl))
        return;
    if (days > 30)
        days = 30;
    passes = std::make_shared<PassesClass>();
    const Site site = siteSource ? siteSource() : Site{};
    const int64_t now = clock ? clock() : dateSecondsNow();
    passes->DoPassesUpdate(*kepler, days * 24 * 3600, site, now);
    ListboxSatellitePasses->clear();
    for (const QStringList& r : upcomingPassRows(*passes, minEl))
        new QTreeWidgetItem(ListboxSatellitePasses, r);
}

std::vector<QStringList> WindowUpcomingPasses::rows() const
{
    std::vector<QStringList> out;
    for (int i = 0; i < ListboxSatellitePasses->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListboxSatellitePasses->topLevelItem(i);
        out.push_back({item->text(0), item->text(1), item->text(2), item->text(3)});
    }
    return out;
}

void WindowUpcomingPasses::PushButtonSave_Action()
{
    const QString path = qm::platform().saveFileName(QStringLiteral("Save passes"), QStringLiteral("Passes.txt"), this);
    if (path.isEmpty())
        return;
    QString why;
    if (!qm::writeFileAtomically(path, passesFileText(name, rows()), nullptr, &why))
        qm::platform().messageBox(
            QStringLiteral("Could not write to ") + QFileInfo(path).fileName() + QStringLiteral(" (%1).").arg(why), this);
}

} // namespace qm::sat
