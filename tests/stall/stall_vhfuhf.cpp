// The licence search window with a generated licence database: a search
// that lists every row, the result order "Miles" and a click on the City
// heading, at 17,609 rows and at ten times that. The licence update window
// taking one more line into a list that a long download has filled.
#include "StallProbe.h"

#include "app/ui/App.h"
#include "base/core/Paths.h"
#include "stations/vhfuhf/core/LicenceDatabase.h"
#include "stations/vhfuhf/ui/FCCVhfUhfUpdateWindow.h"
#include "stations/vhfuhf/ui/VhfUhfWindow.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTreeView>
#include <QComboBox>
#include <QCoreApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <sqlite3.h>

#include <cmath>
#include <string>

namespace {

using namespace qm::vhfuhf;

// Licences spread over 300 miles around home, three frequencies each, with
// places, licensees and emissions that repeat as in the real files; a few
// rows have no position.
void makeLicenceDatabase(int rows)
{
    const QString path = databasePath();
    createDatabaseFile(path, nullptr);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Frequencies (UniqueID, Callsign, LocationNum, Type, Name, ClassCode, Mhz, City, "
                       "County, State, Elevation, Latitude, Longitude, Emission) "
                       "VALUES (?, ?, 1, 'L', ?, 'FB', ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    static const char* const cities[] = {"PHILADELPHIA", "TRENTON", "DOVER", "ALLENTOWN", "SCRANTON", "CAMDEN",
                                         "NEWARK", "WILMINGTON", "READING", "LANCASTER", "YORK", "ATLANTIC CITY"};
    static const char* const counties[] = {"PHILADELPHIA", "MERCER", "KENT", "LEHIGH", "LACKAWANNA", "CAMDEN",
                                           "ESSEX", "NEW CASTLE", "BERKS", "LANCASTER", "YORK", "ATLANTIC"};
    static const char* const states[] = {"PA", "NJ", "DE", "PA", "PA", "NJ", "NJ", "DE", "PA", "PA", "PA", "NJ"};
    static const char* const emissions[] = {"11K2F3E", "16K0F3E", "20K0F3E", "8K10F1E", "11K2F1D"};
    for (int i = 0; i < rows; ++i) {
        const int licence = i / 3;
        const int place = (licence * 7) % 12;
        const std::string call = "WQ" + std::to_string(100000 + (licence * 7919) % 900000);
        const std::string name = "Licensee " + std::to_string(licence % 5000) + ", LLC";
        sqlite3_bind_int(st, 1, 3000000 + licence);
        sqlite3_bind_text(st, 2, call.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 4, 138 + (i * 37 % 33000) * 0.01);
        sqlite3_bind_text(st, 5, cities[place], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, counties[place], -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, states[place], -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 8, (licence % 400) * 1.5);
        const bool placed = licence % 97 != 5;
        sqlite3_bind_double(st, 9, placed ? 40 + std::sin(licence * 0.37) * 4 : 0);
        sqlite3_bind_double(st, 10, placed ? -75 + std::cos(licence * 0.53) * 5 : 0);
        sqlite3_bind_text(st, 11, emissions[licence % 5], -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A search window over a fresh database of `rows` rows, its fields emptied
// so that a search lists every row.
VhfUhfWindow* openSearch(const char* name, int rows)
{
    qm::test::stallRoot(QString::fromLatin1(name));
    ::App* app = qm::App();
    app->myLat = 40;
    app->myLong = -75;
    QDir().mkpath(qm::Paths::appDataFolder());
    makeLicenceDatabase(rows);
    auto* w = qobject_cast<VhfUhfWindow*>(app->showWindow(QStringLiteral("VhfUhfWindow")));
    w->OpenDatabase();
    w->TextFieldFreq1->clear();
    w->TextFieldFreq2->clear();
    return w;
}

int shownRows(VhfUhfWindow* w) { return w->ListboxResults->model()->rowCount(); }
QString firstCell(VhfUhfWindow* w, int column) { return w->ListboxResults->model()->index(0, column).data().toString(); }

void SearchListingEveryRow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    VhfUhfWindow* w = openSearch("vhfuhf-search", rows);
    for (auto _ : state) {
        // From a list that a search for no frequency left empty.
        w->TextFieldFreq1->setText(QStringLiteral("1"));
        w->PushButtonSearch->click();
        qm::test::measureStall([] {}, [&] { return shownRows(w) == 0; });
        w->TextFieldFreq1->clear();
        const auto r = qm::test::measureStall([&] { w->PushButtonSearch->click(); },
                                              [&] { return shownRows(w) == rows; });
        qm::test::reportStall(state, r);
    }
    // Gone without closing, which would quit with the last window.
    delete w;
}

void ResultsOrderMiles(benchmark::State& state)
{
    const int rows = int(state.range(0));
    VhfUhfWindow* w = openSearch("vhfuhf-miles", rows);
    for (auto _ : state) {
        w->PopupMenuSortBy->setCurrentIndex(0);
        if (shownRows(w) != rows)
            w->PushButtonSearch->click();
        qm::test::measureStall([] {}, [&] { return shownRows(w) == rows && !firstCell(w, 11).isEmpty(); });
        // Rows without a position come first with an empty Miles cell.
        const auto r = qm::test::measureStall([&] { w->PopupMenuSortBy->setCurrentIndex(7); },
                                              [&] { return shownRows(w) == rows && firstCell(w, 11).isEmpty(); });
        qm::test::reportStall(state, r);
    }
    // Gone without closing, which would quit with the last window.
    delete w;
}

void HeadingClickCity(benchmark::State& state)
{
    const int rows = int(state.range(0));
    VhfUhfWindow* w = openSearch("vhfuhf-heading", rows);
    w->PushButtonSearch->click();
    qm::test::measureStall([] {}, [&] { return shownRows(w) == rows; });
    QHeaderView* h = w->ListboxResults->header();
    for (auto _ : state) {
        // Each click sorts the other way: the first row's city changes.
        const QString before = firstCell(w, 5);
        const auto r = qm::test::measureStall([&] { emit h->sectionClicked(5); },
                                              [&] { return firstCell(w, 5) != before; });
        qm::test::reportStall(state, r);
    }
    delete w;
}

// One line more (Download with no category ticked says so) in a list that
// holds a line for each second of a long download.
void UpdateListOneLineMore(benchmark::State& state)
{
    const int rows = int(state.range(0));
    qm::test::stallRoot(QStringLiteral("vhfuhf-update"));
    auto* u = qobject_cast<FCCVhfUhfUpdateWindow*>(qm::App()->showWindow(QStringLiteral("FCCVhfUhfUpdateWindow")));
    for (QCheckBox* b : u->CheckBoxType)
        b->setChecked(false);
    u->PushButtonDownload->click();
    QStringList lines;
    for (int i = 0; i < rows; ++i)
        lines << QStringLiteral("%1 of 734003200 bytes downloaded").arg(qint64(i) * 146800);
    u->List->addItems(lines);
    qm::test::measureStall([] {}, [&] { return u->List->visualItemRect(u->List->item(u->List->count() - 1)).isValid(); });
    for (auto _ : state) {
        const int before = u->List->count();
        const auto r = qm::test::measureStall([&] { u->PushButtonDownload->click(); },
                                              [&] { return u->List->count() == before + 1; });
        qm::test::reportStall(state, r);
    }
    delete u;
}

} // namespace

BENCHMARK(UpdateListOneLineMore)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SearchListingEveryRow)->Arg(17609)->Arg(176090)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ResultsOrderMiles)->Arg(17609)->Arg(176090)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HeadingClickCity)->Arg(17609)->Arg(176090)->Unit(benchmark::kMillisecond)->Iterations(3);
