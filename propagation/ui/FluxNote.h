#pragma once
// The note a propagation chart or map shows over its drawing while that was
// made without a solar flux (the current-conditions window had none yet).
#include <QString>

class QLabel;
class QWidget;

namespace qm::prop {

// A hidden note at the top left of canvas; button names the one that draws
// again. The window shows it when it draws without a flux.
QLabel* makeNoFluxNote(QWidget* canvas, const QString& button);

} // namespace qm::prop
