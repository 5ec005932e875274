#include "TerminalText.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace qm {

namespace {
// Document properties: whether our last append left exactly one end marker,
// as the last character, with no edit by anyone else since; and whether we
// are editing right now.
constexpr const char* kMarkerAtEndOnly = "qmTerminalMarkerAtEndOnly";
constexpr const char* kEditing = "qmTerminalEditing";
constexpr const char* kWatched = "qmTerminalWatched";

void watch(QTextDocument* doc)
{
    if (doc->property(kWatched).toBool()) return;
    doc->setProperty(kWatched, true);
    QObject::connect(doc, &QTextDocument::contentsChange, doc, [doc](int, int, int) {
        if (!doc->property(kEditing).toBool()) doc->setProperty(kMarkerAtEndOnly, false);
    });
}
} // namespace

void AppendTextToTextArea(const QString& text, QPlainTextEdit* area)
{
    if (!area) return;
    QTextDocument* doc = area->document();
    const QString marker(kTerminalEndMarker);
    watch(doc);

    // Edit the document in place: rewriting the whole text on every chunk
    // makes a long session slower with every line. When nobody touched the
    // area since our last append, the one marker is its last character;
    // otherwise every marker is looked for.
    doc->setProperty(kEditing, true);
    QTextCursor edit(doc);
    edit.beginEditBlock();
    const int lastChar = doc->characterCount() - 2;  // before the final paragraph end
    if (doc->property(kMarkerAtEndOnly).toBool() && lastChar >= 0 && doc->characterAt(lastChar) == kTerminalEndMarker) {
        edit.setPosition(lastChar);
        edit.setPosition(lastChar + 1, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
    } else {
        for (QTextCursor found = doc->find(marker, 0, QTextDocument::FindCaseSensitively); !found.isNull();
             found = doc->find(marker, found.selectionStart(), QTextDocument::FindCaseSensitively))
            found.removeSelectedText();
    }
    edit.movePosition(QTextCursor::End);
    edit.insertText(text + marker);
    edit.endEditBlock();
    const bool onlyOurMarker = !text.contains(kTerminalEndMarker);
    doc->setProperty(kMarkerAtEndOnly, onlyOurMarker);

    QTextCursor caret(doc);
    caret.movePosition(QTextCursor::End);
    area->setTextCursor(caret);
    doc->setProperty(kEditing, false);

    int markerPos = doc->characterCount() - 2;
    if (!onlyOurMarker) {
        const QTextCursor first = doc->find(marker, 0, QTextDocument::FindCaseSensitively);
        if (!first.isNull()) markerPos = first.selectionStart();
    }
    const QTextBlock block = doc->findBlock(markerPos);
    if (block.isValid()) area->verticalScrollBar()->setValue(block.firstLineNumber());
}

void EraseLastTerminalCharacter(QPlainTextEdit* area)
{
    if (!area) return;
    QTextDocument* doc = area->document();
    watch(doc);
    const int last = doc->characterCount() - 2;  // before the final paragraph end
    if (last < 0) return;
    const bool markerAtEnd = doc->characterAt(last) == kTerminalEndMarker;
    const int victim = markerAtEnd ? last - 1 : last;
    if (victim < 0) return;
    // Our own edit: an area whose only marker was at its end keeps it there.
    const bool markerAtEndOnly = doc->property(kMarkerAtEndOnly).toBool();
    doc->setProperty(kEditing, true);
    QTextCursor edit(doc);
    edit.setPosition(victim + 1);
    edit.deletePreviousChar();
    doc->setProperty(kEditing, false);
    doc->setProperty(kMarkerAtEndOnly, markerAtEndOnly);

    QTextCursor caret(doc);
    caret.movePosition(QTextCursor::End);
    area->setTextCursor(caret);
}

} // namespace qm
