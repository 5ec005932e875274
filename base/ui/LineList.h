#pragma once
// A list of status lines that can take thousands at once (the listing at the
// end of an update). A plain list measures the wrapped text of every row in
// the call that adds them, about 30 µs a line; this one measures them in
// batches between events, and keeps to its bottom while it is there, so a
// scroll to the bottom made before the last batch still ends at the last line.
class QListWidget;

namespace qm {

// Rows measured in one batch: lists up to this size are laid out at once,
// as a plain list does, and no batch holds the event loop for long.
inline constexpr int kLineListBatch = 500;

void setUpLineList(QListWidget* list);

} // namespace qm
