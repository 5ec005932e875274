#pragma once
// Spell checking in a multi-line text area: misspelled words get the red
// wavy underline as the user types, and the context menu of a misspelled
// word begins with suggestions, "Ignore Spelling" and "Learn Spelling"
// before the usual edit menu. Only the look changes: the text stays plain.
#include "logbook/core/SpellService.h"

#include <QPointer>
#include <QSyntaxHighlighter>
#include <QStringList>
#include <QTextCursor>

class QMenu;
class QPlainTextEdit;

namespace qm::logbook {

// Underlines the misspelled words of each block it is asked for. Words
// still being checked leave their block marked, and the block is looked at
// again when the answers come.
class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    SpellHighlighter(QTextDocument* document, SpellService* service);

protected:
    void highlightBlock(const QString& text) override;

private:
    void recheckPending();
    void recheckWord(const QString& word);
    // Goes through the blocks from the first, re-highlighting those still
    // pending or holding an accepted word.
    void startScan();
    void continueScan();
    QPointer<SpellService> service_;
    bool scanPending_ = false;
    QStringList scanWords_;
    int scanFrom_ = 0;
    bool scanQueued_ = false;
};

class SpellingArea : public QObject {
    Q_OBJECT
public:
    // Owned by the area; the shared service unless one is given.
    explicit SpellingArea(QPlainTextEdit* area, SpellService* service = nullptr);

    // The context menu for a point of the area's viewport. On a misspelled
    // word it waits for the suggestions, then opens.
    void showContextMenu(const QPoint& pos);

private:
    void openMenu(const QPoint& pos, const QString& word, const QStringList& suggestions);
    void replace(const QTextCursor& at, const QString& word, const QString& with);

    QPlainTextEdit* area_;
    QPointer<SpellService> service_;
    // The word whose suggestions are awaited, and where it stands.
    QString waitingWord_;
    QTextCursor waitingAt_;
    QPoint waitingPos_;
};

} // namespace qm::logbook
