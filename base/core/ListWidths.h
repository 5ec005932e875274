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

// The string with each plain-pixel entry raised to at least its minimum in
// minimums (0 or a missing minimum leaves an entry as it is); share and
// percentage entries and hidden columns stay as written.
QString widenColumns(const QString& spec, const QVector<int>& minimums);

} // namespace qm
