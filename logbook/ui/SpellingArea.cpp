#include "SpellingArea.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace qm::logbook {

namespace {

// The longest stretch of re-highlighting between two turns of the event loop.
constexpr qint64 kSliceNs = 4'000'000;

// Marks a block that has words still being checked.
class PendingBlock : public QTextBlockUserData {};

QTextCharFormat misspelledFormat()
{
    QTextCharFormat f;
    f.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    f.setUnderlineColor(Qt::red);
    return f;
}

} // namespace

SpellHighlighter::SpellHighlighter(QTextDocument* document, SpellService* service)
    : QSyntaxHighlighter(static_cast<QObject*>(document)), service_(service)
{
    if (service) {
        connect(service, &SpellService::checked, this, &SpellHighlighter::recheckPending);
        connect(service, &SpellService::accepted, this, &SpellHighlighter::recheckWord);
    }
    setDocument(document);
}

void SpellHighlighter::highlightBlock(const QString& text)
{
    if (!service_)
        return;
    static const QTextCharFormat format = misspelledFormat();
    bool pending = false;
    for (const WordSpan& w : service_->misspellings(text, &pending))
        setFormat(w.start, w.length, format);
    setCurrentBlockUserData(pending ? new PendingBlock : nullptr);
}

void SpellHighlighter::recheckPending()
{
    scanPending_ = true;
    startScan();
}

void SpellHighlighter::recheckWord(const QString& word)
{
    scanWords_ << word;
    startScan();
}

void SpellHighlighter::startScan()
{
    scanFrom_ = 0;
    if (!scanQueued_)
        continueScan();
}

void SpellHighlighter::continueScan()
{
    scanQueued_ = false;
    QTextDocument* doc = document();
    if (!doc)
        return;
    // A block highlighted afresh is laid out again at once (some 0.2 ms for
    // a long line), so a long text is gone through in slices that leave the
    // event loop free in between.
    QElapsedTimer slice;
    slice.start();
    QTextBlock b = doc->findBlockByNumber(scanFrom_);
    for (; b.isValid() && slice.nsecsElapsed() < kSliceNs; b = b.next()) {
        const QString text = b.text();
        const bool again = (scanPending_ && b.userData())
            || std::any_of(scanWords_.cbegin(), scanWords_.cend(), [&](const QString& w) { return text.contains(w); });
        if (again)
            rehighlightBlock(b);
    }
    if (b.isValid()) {
        scanFrom_ = b.blockNumber();
        scanQueued_ = true;
        QTimer::singleShot(0, this, &SpellHighlighter::continueScan);
        return;
    }
    scanPending_ = false;
    scanWords_.clear();
}

SpellingArea::SpellingArea(QPlainTextEdit* area, SpellService* service)
    : QObject(area), area_(area), service_(service ? service : SpellService::shared())
{
    new SpellHighlighter(area->document(), service_);
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(area, &QWidget::customContextMenuRequested, this, &SpellingArea::showContextMenu);
    connect(service_, &SpellService::suggested, this, [this](const QString& word, const QStringList& suggestions) {
        if (waitingWord_.isEmpty() || word != waitingWord_)
            return;
        openMenu(waitingPos_, std::exchange(waitingWord_, {}), suggestions);
    });
}

void SpellingArea::showContextMenu(const QPoint& pos)
{
    waitingWord_.clear();
    const QTextCursor at = area_->cursorForPosition(pos);
    const QTextBlock block = at.block();
    const QString text = block.text();
    const std::optional<WordSpan> w = checkableWordAt(text, at.positionInBlock());
    if (service_ && w) {
        const QString word = text.mid(w->start, w->length);
        if (service_->lookup(word) == SpellService::Answer::Misspelled) {
            waitingAt_ = QTextCursor(block);
            waitingAt_.setPosition(block.position() + w->start);
            waitingAt_.setPosition(block.position() + w->end(), QTextCursor::KeepAnchor);
            waitingWord_ = word;
            waitingPos_ = pos;
            service_->suggest(word);
            return;
        }
    }
    openMenu(pos, {}, {});
}

void SpellingArea::openMenu(const QPoint& pos, const QString& word, const QStringList& suggestions)
{
    QMenu* menu = area_->createStandardContextMenu(pos);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!word.isEmpty()) {
        QAction* edit = menu->actions().value(0);
        const QTextCursor at = waitingAt_;
        for (const QString& s : suggestions) {
            auto* a = new QAction(QString(s).replace(u'&', QStringLiteral("&&")), menu);
            connect(a, &QAction::triggered, this, [this, at, word, s] { replace(at, word, s); });
            menu->insertAction(edit, a);
        }
        if (!suggestions.isEmpty())
            menu->insertSeparator(edit);
        auto* ignore = new QAction(QStringLiteral("Ignore Spelling"), menu);
        connect(ignore, &QAction::triggered, this, [this, word] {
            if (service_)
                service_->ignore(word);
        });
        auto* learn = new QAction(QStringLiteral("Learn Spelling"), menu);
        connect(learn, &QAction::triggered, this, [this, word] {
            if (service_)
                service_->learn(word);
        });
        menu->insertAction(edit, ignore);
        menu->insertAction(edit, learn);
        menu->insertSeparator(edit);
    }
    menu->popup(area_->viewport()->mapToGlobal(pos));
}

void SpellingArea::replace(const QTextCursor& at, const QString& word, const QString& with)
{
    // The text may have changed while the menu was open.
    if (at.isNull() || at.selectedText() != word)
        return;
    QTextCursor c = at;
    c.beginEditBlock();
    c.insertText(with);
    c.endEditBlock();
}

} // namespace qm::logbook
