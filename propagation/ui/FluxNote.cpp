#include "FluxNote.h"

#include "propagation/core/ChartFields.h"

#include <QLabel>
#include <QPalette>

namespace qm::prop {

QLabel* makeNoFluxNote(QWidget* canvas, const QString& button)
{
    auto* note = new QLabel(noFluxNote(button), canvas);
    note->setObjectName(QStringLiteral("LabelNoFlux"));
    note->setAttribute(Qt::WA_TransparentForMouseEvents);   // the canvas keeps the pointer
    // Legible over bars and map colours alike.
    note->setAutoFillBackground(true);
    QPalette pal = note->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(170, 0, 0));
    note->setPalette(pal);
    note->setContentsMargins(3, 1, 3, 1);
    note->adjustSize();
    note->move(2, 2);
    note->hide();
    return note;
}

} // namespace qm::prop
