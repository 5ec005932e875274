#pragma once
// A list of status lines that can take thousands at once (the listing at the
// end of an update) and grows by a line at a time for hours (a long
// download). A plain list measures the wrapped text of every row whenever a
// row is added; this one keeps each row's measured size, measures a big
// hand-over a batch at a time between events, and keeps to its bottom while
// it is there, so a scroll to the bottom made before the last batch is
// measured still ends at the last line.
#include <QStringList>

class QListWidget;

namespace qm {

// Rows measured in one batch: no batch holds the event loop for long.
inline constexpr int kLineListBatch = 500;

void setUpLineList(QListWidget* list);

// Adds lines at the end of a list set up so and scrolls to its last line.
// While no more than a batch of rows needs measuring the list is laid out
// at once and never shows a part of itself; a bigger hand-over is measured
// a batch now and the rest between events.
void appendLines(QListWidget* list, const QStringList& lines);

} // namespace qm
