// The log editor's Details area with a 10,000-word text pasted in, until the
// dictionary's answers for every word are in and underlined (the first run
// also loads the dictionary on the worker); beside it the same paste into a
// bare text area, the cost without spell checking.
#include "StallProbe.h"
#include "logbook/bench/SpellingText.h"
#include "logbook/core/SpellService.h"
#include "logbook/ui/LogDetailsWindows.h"

#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

bool allAnswered(QPlainTextEdit* area)
{
    if (!qm::logbook::SpellService::shared()->loaded())
        return false;
    for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next())
        if (b.userData())
            return false;
    return true;
}

void BM_StallEditorPasteDetails(benchmark::State& state)
{
    qm::test::stallRoot(QStringLiteral("spelling"));
    for (auto _ : state) {
        auto* w = new LogDetailsWindow;
        w->show();
        const auto r = qm::test::measureStall(
            [w] { w->TextAreaDetails->setPlainText(qm::logbook::bench::detailsText()); },
            [w] { return allAnswered(w->TextAreaDetails); });
        qm::test::reportStall(state, r);
        delete w;
    }
}
BENCHMARK(BM_StallEditorPasteDetails)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StallBareAreaPaste(benchmark::State& state)
{
    for (auto _ : state) {
        QPlainTextEdit area;
        area.resize(560, 213);
        area.show();
        const auto r = qm::test::measureStall([&] { area.setPlainText(qm::logbook::bench::detailsText()); },
                                              [] { return true; });
        qm::test::reportStall(state, r);
    }
}
BENCHMARK(BM_StallBareAreaPaste)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
