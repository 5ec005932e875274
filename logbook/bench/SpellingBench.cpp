// Spell checking a 10,000-word Details text (200 lines of 50 words): the
// GUI thread's first highlight with the answers known and still unknown,
// one keystroke, and the worker's side (a dictionary load, a batch check of
// the text's words, suggestions).
#include "logbook/core/SpellChecker.h"
#include "logbook/core/SpellService.h"
#include "logbook/ui/SpellingArea.h"
#include "SpellingText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextDocumentLayout>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

using namespace qm::logbook;
using qm::logbook::bench::detailsText;

namespace {

const QStringList& english()
{
    static const QStringList l{QStringLiteral("en_US")};
    return l;
}

QStringList distinctWords()
{
    QSet<QString> set;
    const QString& t = detailsText();
    for (const WordSpan& w : checkableWords(t))
        set.insert(t.mid(w.start, w.length));
    return QStringList(set.begin(), set.end());
}

// The text in a document laid out as a text area lays it out.
class PlainDocument : public QTextDocument {
public:
    PlainDocument()
    {
        setDocumentLayout(new QPlainTextDocumentLayout(this));
        setPlainText(detailsText());
    }
};

// Counts the blocks the highlighter is asked to look at.
class CountingHighlighter : public SpellHighlighter {
public:
    using SpellHighlighter::SpellHighlighter;
    int blocks = 0;

protected:
    void highlightBlock(const QString& text) override
    {
        ++blocks;
        SpellHighlighter::highlightBlock(text);
    }
};

// A service that already knows every word of the text.
SpellService& warmService()
{
    static SpellService* s = [] {
        auto* service = new SpellService(english());
        PlainDocument doc;
        SpellHighlighter h(&doc, service);
        h.rehighlight();
        QElapsedTimer t;
        t.start();
        bool pending = true;
        while (pending && t.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            service->misspellings(detailsText(), &pending);
        }
        return service;
    }();
    return *s;
}

int underlinedWords(const QTextDocument& doc)
{
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        n += int(b.layout()->formats().size());
    return n;
}

// The whole first highlight with every answer known, as after the worker's batch.
void BM_FirstHighlightKnownWords(benchmark::State& state)
{
    SpellService& service = warmService();
    PlainDocument doc;
    CountingHighlighter h(&doc, &service);
    for (auto _ : state)
        h.rehighlight();
    state.counters["words"] = double(checkableWords(detailsText()).size());
    state.counters["blocks"] = double(doc.blockCount());
    state.counters["underlined"] = double(underlinedWords(doc));
}
BENCHMARK(BM_FirstHighlightKnownWords)->Unit(benchmark::kMillisecond);

// The first highlight before any answer: every word is queued for the
// worker. No event loop turns here, so the service stays loading and every
// word stays unknown; a language without a dictionary keeps the set-up short.
void BM_FirstHighlightUnknownWords(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto service = std::make_unique<SpellService>(QStringList{QStringLiteral("xx_YY")});
        PlainDocument doc;
        CountingHighlighter h(&doc, service.get());
        state.ResumeTiming();
        h.rehighlight();
        state.PauseTiming();
        service.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstHighlightUnknownWords)->Unit(benchmark::kMillisecond)->Iterations(20);

// One letter typed into the middle of the text, and taken out again.
void BM_Keystroke(benchmark::State& state)
{
    SpellService& service = warmService();
    PlainDocument doc;
    CountingHighlighter h(&doc, &service);
    // The highlighter follows edits once its first, delayed pass has run.
    QCoreApplication::processEvents();
    const QTextBlock middle = doc.findBlockByNumber(100);
    h.blocks = 0;
    int keys = 0;
    for (auto _ : state) {
        QTextCursor c(middle);
        c.setPosition(middle.position() + 40);
        c.insertText(QStringLiteral("x"));
        c.deletePreviousChar();
        keys += 2;
    }
    state.counters["blocksPerKey"] = double(h.blocks) / keys;
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond);

// The worker: checking every distinct word of the text once, as the first batch.
void BM_WorkerBatch(benchmark::State& state)
{
    SpellChecker checker(english());
    const QStringList words = distinctWords();
    int wrong = 0;
    for (auto _ : state) {
        wrong = 0;
        for (const QString& w : words)
            wrong += checker.check(w) ? 0 : 1;
    }
    state.counters["distinct"] = double(words.size());
    state.counters["misspelled"] = double(wrong);
}
BENCHMARK(BM_WorkerBatch)->Unit(benchmark::kMillisecond);

void BM_WorkerLoad(benchmark::State& state)
{
    for (auto _ : state) {
        SpellChecker checker(english());
        benchmark::DoNotOptimize(checker.available());
    }
}
BENCHMARK(BM_WorkerLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WorkerSuggest(benchmark::State& state, QString word)
{
    SpellChecker checker(english());
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.suggestions(word));
}
BENCHMARK_CAPTURE(BM_WorkerSuggest, recieve, QStringLiteral("recieve"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorkerSuggest, propogation, QStringLiteral("propogation"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorkerSuggest, longWord, QStringLiteral("internationalisationx"))->Unit(benchmark::kMillisecond);

} // namespace
