#pragma once
// Applies a list's column-width string (see base/core/ListWidths.h) to a Qt
// list view, and again whenever the view is resized.
#include <QString>

class QTreeView;

namespace qm {

void setColumnWidths(QTreeView* view, const QString& spec);

} // namespace qm
