#pragma once
// Column-width strings of the lists: one comma-separated entry per column;
// a plain number is pixels, "n%" a percentage of the list's width, "*" or
// "n*" a share (weight n) of the width the other columns leave over; a width
// of 0 or 0% hides the column.
#include <QString>
#include <QVector>

namespace qm {

// Pixel widths of the columns for a list totalWidth pixels wide. A column
// beyond the string's entries gets no width (0); negative results become 0.
QVector<int> columnWidths(const QString& spec, int totalWidth, int columnCount = -1);

} // namespace qm
