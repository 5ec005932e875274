// The log editor's Details area with a 10,000-word text pasted in, until the
// dictionary's answers for every word are in and underlined (the first run
// also loads the dictionary on the worker); beside it the same paste into a
// bare text area, the cost without spell checking. Both run after one
// unmeasured paste, so that neither pays for the first use of the fonts.
#include "StallProbe.h"
#include "logbook/bench/SpellingText.h"
#include "logbook/core/SpellService.h"
#include "logbook/ui/LogDetailsWindows.h"

#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

using qm::logbook::bench::detailsText;

bool allAnswered(QPlainTextEdit* area)
{
    if (!qm::logbook::SpellService::shared()->loaded())
        return false;
    for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next())
        if (b.userData())
            return false;
    return true;
}

QPlainTextEdit* bareArea()
{
    auto* area = new QPlainTextEdit;
    area->resize(560, 213);
    area->show();
    return area;
}

void warmUp()
{
    static const bool once = [] {
        std::unique_ptr<QPlainTextEdit> area(bareArea());
        qm::test::measureStall([&] { area->setPlainText(detailsText()); }, [] { return true; });
        return true;
    }();
    (void)once;
}

void BM_StallEditorPasteDetails(benchmark::State& state)
{
    qm::test::stallRoot(QStringLiteral("spelling"));
    warmUp();
    for (auto _ : state) {
        auto* w = new LogDetailsWindow;
        w->show();
        qm::test::measureStall([] {}, [] { return true; });   // the window's first paint is not the paste's
        const auto r = qm::test::measureStall([w] { w->TextAreaDetails->setPlainText(detailsText()); },
                                              [w] { return allAnswered(w->TextAreaDetails); });
        qm::test::reportStall(state, r);
        delete w;
    }
}
BENCHMARK(BM_StallEditorPasteDetails)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StallBareAreaPaste(benchmark::State& state)
{
    warmUp();
    for (auto _ : state) {
        std::unique_ptr<QPlainTextEdit> area(bareArea());
        const auto r = qm::test::measureStall([&] { area->setPlainText(detailsText()); }, [] { return true; });
        qm::test::reportStall(state, r);
    }
}
BENCHMARK(BM_StallBareAreaPaste)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
