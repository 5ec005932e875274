/*
 * Checks that a double-click in the results list reaches the station window the list was given,
 * and no other. A fake parent records each call sign it is asked to zoom to, while doubleClickRow
 * sets the selection and calls the handler directly, without mouse events.
 */
#include "stations/map/ui/WindowFuzzySearchResults.h"

#include "app/ui/App.h"

#include <QPointer>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A station window as the results window sees it.
class FakeStationWindow : public QWidget {
    Q_OBJECT
public:
    QStringList zoomed;
    // Q_INVOKABLE registers the method with the meta-object, so it can be called by name on a
    // plain QWidget.
    Q_INVOKABLE void ZoomMapToCallsign(const QString& callsign) { zoomed << callsign; }
};

void doubleClickRow(WindowFuzzySearchResults* w, int row)
{
    // Clearing first means row -1 leaves nothing selected, which is the empty case the test needs.
    w->Listbox1->clearSelection();
    if (row >= 0)
        w->Listbox1->topLevelItem(row)->setSelected(true);
    w->Listbox1_DoubleClick();
}

} // namespace

TEST(FuzzyResultsWindow, DoubleClickAsksOnlyItsOwnLiveParent)
{
    auto* am = new FakeStationWindow;
    auto* fm = new FakeStationWindow;
    QPointer<WindowFuzzySearchResults> w = WindowFuzzySearchResults::create();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Fuzzy Search Results");
    w->SetParentWindow(am);
    w->addRow("WPN", "1010 kHz SPRINGFIELD, IL, US 775.8 miles 274 degrees");
    w->addRow("WBM", "530 kHz TOWN, ST, US 1.0 miles 360 degrees");
    EXPECT_EQ(w->rowCount(), 2);

    doubleClickRow(w, -1);
    EXPECT_TRUE(am->zoomed.isEmpty());
    doubleClickRow(w, 1);
    doubleClickRow(w, 1);
    EXPECT_EQ(am->zoomed, QStringList({"WBM", "WBM"}));
    EXPECT_TRUE(fm->zoomed.isEmpty());

    // A second window for the FM parent asks only the FM window.
    QPointer<WindowFuzzySearchResults> w2 = WindowFuzzySearchResults::create();
    w2->SetParentWindowFM(fm);
    w2->addRow("WXYZ", "x");
    doubleClickRow(w2, 0);
    EXPECT_EQ(fm->zoomed, QStringList{"WXYZ"});
    EXPECT_EQ(am->zoomed.size(), 2);

    // Once its station window is gone a double-click does nothing.
    delete am;
    // There is no expectation here: the step passes if the call returns without touching the
    // deleted am.
    doubleClickRow(w, 0);
    w->close();
    w2->close();
    delete fm;
}

#include "FuzzyResultsWindowTest.moc"
