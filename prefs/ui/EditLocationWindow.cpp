#include "prefs/ui/EditLocationWindow.h"

#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "prefs/core/LocaleNumber.h"
#include "prefs/ui/LocationsEditWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <tuple>

EditLocationWindow::EditLocationWindow()
    : QmWindow(QStringLiteral("EditLocationWindow"), -1, QStringLiteral("EditLocationWindow open"))
{
    setWindowTitle(QStringLiteral("Edit Location"));
    setDialogKeys([this] { PushButton1_Action(); }, [this] { PushButton2_Action(); });
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    auto* c = new QWidget(this);
    c->setFixedSize(420, 200);
    setCentralWidget(c);

    PushButton1 = new QPushButton(QStringLiteral("OK"), c);
    PushButton1->setGeometry(320, 155, 80, 28);
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), c);
    PushButton2->setGeometry(230, 155, 80, 28);
    EditName = new QLineEdit(c);
    EditName->setGeometry(100, 20, 300, 22);
    EditLat = new QLineEdit(c);
    EditLat->setGeometry(100, 60, 120, 22);
    EditLon = new QLineEdit(c);
    EditLon->setGeometry(100, 100, 120, 22);
    StaticText1 = new QLabel(QStringLiteral("Name:"), c);
    StaticText1->setGeometry(20, 21, 75, 20);
    StaticText2 = new QLabel(QStringLiteral("Latitude:"), c);
    StaticText2->setGeometry(20, 61, 75, 20);
    StaticText3 = new QLabel(QStringLiteral("Longitude:"), c);
    StaticText3->setGeometry(20, 101, 75, 20);
    StaticText4 = new QLabel(QStringLiteral("(North is positive)"), c);
    StaticText4->setGeometry(230, 61, 170, 20);
    StaticText5 = new QLabel(QStringLiteral("(East is positive)"), c);
    StaticText5->setGeometry(230, 101, 170, 20);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, EditName);
    setTabOrder(EditName, EditLat);
    setTabOrder(EditLat, EditLon);

    connect(PushButton1, &QPushButton::clicked, this, &EditLocationWindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &EditLocationWindow::PushButton2_Action);

    adjustSize();
    setFixedSize(sizeHint());
}

void EditLocationWindow::init(const QString& name, double latitude, double longitude, int row)
{
    EditName->setText(name);
    EditLon->setText(qm::prefs::localeNumberText(longitude));
    EditLat->setText(qm::prefs::localeNumberText(latitude));
    LocRow = row;
    // Hold on to the row itself: the list may be sorted or shortened while
    // the editor is open.
    target_ = {};
    if (auto* w = qobject_cast<LocationsEditWindow*>(qm::App()->existingWindow(QStringLiteral("LocationsEditWindow"))))
        target_ = w->list().targetAt(row);
    EditName->setFocus();
}

void EditLocationWindow::PushButton1_Action()
{
    // A coordinate that is not a number would be stored as 0, one beyond
    // the poles or the date line would be drawn off the charts.
    QStringList refused;
    QString cellText[2];
    const std::tuple<const char*, QLineEdit*, double> coords[] = {{"Latitude", EditLat, 90}, {"Longitude", EditLon, 180}};
    for (int i = 0; i < 2; ++i) {
        const auto& [label, field, limit] = coords[i];
        const std::optional<double> v = qm::typedNumber(field->text());
        if (!v) {
            refused << QStringLiteral("%1: \"%2\" is not a number.").arg(QLatin1String(label), field->text());
            continue;
        }
        if (*v < -limit || *v > limit) {
            refused << QStringLiteral("%1: %2 is outside %3 to %4.")
                           .arg(QLatin1String(label), field->text(), qm::prefs::localeNumberText(-limit),
                                qm::prefs::localeNumberText(limit));
            continue;
        }
        // The cell keeps the typed text when the list reads it as the same
        // number ("12abc" or a "." under a "," locale would not).
        bool whole = false;
        const double asCell = qm::prefs::localeNumber(field->text(), QLocale(), &whole);
        cellText[i] = whole && asCell == *v ? field->text() : qm::prefs::localeNumberText(*v);
    }
    if (!refused.isEmpty()) {
        qm::platform().messageBox(refused.join(QLatin1Char('\n')), this);
        return;
    }

    auto* w = qobject_cast<LocationsEditWindow*>(qm::App()->sharedWindow(QStringLiteral("LocationsEditWindow")));
    if (!w)
        return;
    const int row = w->list().resolve(target_);
    if (row < 0) {
        qm::platform().messageBox(
            QStringLiteral("The location you were editing is no longer in the list. Nothing was changed."), this);
        return;
    }
    w->list().setCells(w->list().rows()[size_t(row)].id, EditName->text(), cellText[0], cellText[1]);
    w->CopyRowsToApp();
    close();
}

void EditLocationWindow::PushButton2_Action() { close(); }

