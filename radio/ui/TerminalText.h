#pragma once
// Appends received text to a text area used as a terminal: the caret ends
// up after the text and the view scrolls to the newest text. The newest
// text's place is kept in the area itself as an end marker (U+0085) after
// the last append.
#include <QChar>
#include <QString>

class QPlainTextEdit;

namespace qm {

inline constexpr QChar kTerminalEndMarker(0x0085);

// Removes every end marker from area, appends text and one end marker,
// puts the caret at the end and scrolls so that the line holding the first
// end marker is shown at the top, as far as the view can scroll. Nothing
// happens when area is null.
void AppendTextToTextArea(const QString& text, QPlainTextEdit* area);

// Removes the last character before the end marker (the last character when
// there is no marker at the end); the marker stays. An area without such a
// character, or a null one, stays as it is.
void EraseLastTerminalCharacter(QPlainTextEdit* area);

} // namespace qm
