// The receiver link's decisions: following a reported frequency, answering
// queries, range requests and marker batches, and the item dispatch.
#include "schedule/core/ScheduleLink.h"
#include "schedule/core/ScheduleList.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qm::sked;

namespace {

QByteArray readData(const QString& name)
{
    QFile f(QStringLiteral(QM_SCHEDULE_TEST_DATA "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

class FakeHost : public ScheduleLinkHost {
public:
    FakeHost()
    {
        auto text = [](const char* n) { return QString::fromUtf8(readData(QStringLiteral("codes/") + QLatin1String(n))); };
        tables.ParseCodeFiles(text("COUNTRY.txt"), text("LANGUAGE.txt"), text("TRANSMITTER.txt"));
        entries = parseMainSchedule(readData(QStringLiteral("sample-sked.csv")));
    }
    const ScheduleEntries& linkEntries() const override { return entries; }
    const CodeTables& linkTables() const override { return tables; }
    int64_t linkCurrentUTC() const override { return utc; }
    void showEntries(const std::vector<size_t>& e) override { shown.push_back(e); }
    void SetSdrDxMsg(const QString& m) override { sent << m; }
    void drawPaths(const QList<double>& la, const QList<double>& lo) override { paths.push_back({la, lo}); }
    void restartMarkerTimer() override { ++timerStarts; }
    void OpenDefaultSchedule() override { ++reloads; }
    void tuneKHz(double k) override { tuned.push_back(k); }

    ScheduleEntries entries;
    CodeTables tables;
    int64_t utc = 1200;
    std::vector<std::vector<size_t>> shown;
    QStringList sent;
    std::vector<std::pair<QList<double>, QList<double>>> paths;
    int timerStarts = 0;
    int reloads = 0;
    std::vector<double> tuned;
};

QStringList freqs(const FakeHost& h, const std::vector<size_t>& idx)
{
    QStringList out;
    for (size_t i : idx)
        out << QString::number(h.entries.freqArray[i]);
    return out;
}

} // namespace

TEST(ScheduleLinkTextTest, Formats)
{
    EXPECT_EQ(asciiName(QString::fromUtf8("Radio Café Ñandú")), "Radio Cafe Nandu");
    EXPECT_EQ(asciiName(QString::fromUtf8("Ràdio ß €")), "Radio ? ?");
    EXPECT_EQ(labelFrequencyText(9420), "9420");
    EXPECT_EQ(labelFrequencyText(9420.5), "9420.5");
    EXPECT_EQ(labelFrequencyText(9420.1234), "9420.123");
    EXPECT_EQ(queryHzText(9420), "009420000");
    EXPECT_EQ(queryHzText(15770.5), "015770500");
    EXPECT_EQ(roundedKHz(9420.4), 9420);
    EXPECT_EQ(roundedKHz(9420.5), 9421);
}

TEST(ScheduleLinkTest, FollowingAReport)
{
    FakeHost h;
    ScheduleLink link(h);
    link.SdrDxDataAvailable(QStringLiteral("freq:9420000"));
    ASSERT_EQ(h.shown.size(), 1u);
    EXPECT_EQ(freqs(h, h.shown[0]), (QStringList{"9419", "9420", "9420", "9420", "9421"}));
    // On the air: named once per entry, 7-bit ASCII; Radio Later is off the air.
    EXPECT_EQ(h.sent, (QStringList{"label:9420\tRadio Below\tRadio Cafe\tVoice of Greece\tUS NAVY Relay"}));
    // One site for the three GRC entries; the site without coordinates adds none.
    ASSERT_EQ(h.paths.size(), 1u);
    EXPECT_EQ(h.paths[0].first.size(), 1);
    EXPECT_EQ(link.lastSetFreq, 9420);

    // 400 Hz higher rounds to the same kHz: ignored. 500 Hz higher is followed.
    link.SdrDxDataAvailable(QStringLiteral("freq:9420400"));
    EXPECT_EQ(h.sent.size(), 1);
    link.SdrDxDataAvailable(QStringLiteral("FREQ:9420500"));
    EXPECT_EQ(h.sent.last(), "label:9420.5\tRadio Cafe\tVoice of Greece\tUS NAVY Relay\tRadio Above");

    // Nothing within 1 kHz: empty list, bare label, empty paths.
    link.SdrDxDataAvailable(QStringLiteral("freq:12345000"));
    EXPECT_TRUE(h.shown.back().empty());
    EXPECT_EQ(h.sent.last(), "label:12345");
    EXPECT_TRUE(h.paths.back().first.isEmpty());

    // A tuning makes the echo of that frequency be ignored.
    link.SetSdrDxFreq(9420.7);
    EXPECT_EQ(h.tuned, (std::vector<double>{9420.7}));
    const auto sent = h.sent.size();
    link.SdrDxDataAvailable(QStringLiteral("freq:9420000"));
    EXPECT_EQ(h.sent.size(), sent);
}

TEST(ScheduleLinkTest, QueriesAndItemOrder)
{
    FakeHost h;
    ScheduleLink link(h);
    link.SdrDxDataAvailable(QStringLiteral("querydb:9420000"));
    EXPECT_EQ(h.sent, (QStringList{"queryanswer:009420000,1"}));
    h.utc = 130;   // only Radio Later 0100-0200... and the all-day ones
    link.SdrDxDataAvailable(QStringLiteral("querydb:6000000"));
    EXPECT_EQ(h.sent.last(), "queryanswer:006000000,0");   // 1200-1200 only
    // The frequency held already: no answer; a report after a query of it: ignored.
    link.SdrDxDataAvailable(QStringLiteral("querydb:6000000"));
    link.SdrDxDataAvailable(QStringLiteral("freq:6000000"));
    EXPECT_EQ(h.sent.size(), 2);
    EXPECT_TRUE(h.shown.empty());
    // One message: follow, then the query of the same frequency goes unanswered;
    // reload in any case; unknown and empty items do nothing; a second colon ends the value.
    link.SdrDxDataAvailable(QStringLiteral("freq:7203000:99|querydb:7203000||bogus:1|RELOADSKED"));
    EXPECT_EQ(h.sent.size(), 3);
    EXPECT_TRUE(h.sent.last().startsWith("label:7203\t"));
    EXPECT_EQ(h.reloads, 1);
    link.SdrDxDataAvailable(QStringLiteral("reloadsked:1") + QChar(0));
    EXPECT_EQ(h.reloads, 2);
}

TEST(ScheduleLinkTest, RangeRequestsAndMarkers)
{
    FakeHost h;
    ScheduleLink link(h);
    link.SdrDxDataAvailable(QStringLiteral("reqlb:7200 7450"));
    link.SdrDxDataAvailable(QStringLiteral("reqlb:7200 7450"));
    EXPECT_EQ(h.timerStarts, 1);
    for (const char* bad : {"reqlb:7200", "reqlb:7200  7450", "reqlb: 7200 7450"})
        link.SdrDxDataAvailable(QString::fromLatin1(bad));
    EXPECT_EQ(h.timerStarts, 1);
    link.SendLabelsForRangeSdr();
    ASSERT_EQ(h.sent.size(), 66);
    EXPECT_EQ(h.sent.first(), "clrlb:1");
    EXPECT_EQ(h.sent[1], "mrker:7200\tRadio Band 00");
    EXPECT_EQ(h.sent[2], "mrker:7203\tRadio Band 01");   // the upper-case repeat of Band 00 sent nothing
    EXPECT_EQ(h.sent.last(), "mdone:1");

    // Both ends 0 forget the range; the same range is then accepted again.
    link.SdrDxDataAvailable(QStringLiteral("reqlb:0 0"));
    EXPECT_EQ(link.lastSpectrumLabelFreq2, 0);
    link.SdrDxDataAvailable(QStringLiteral("reqlb:7200 7450"));
    EXPECT_EQ(h.timerStarts, 2);
    // A fractional end is stored whole, so the same request counts as new.
    link.SdrDxDataAvailable(QStringLiteral("reqlb:7200.5 7450"));
    link.SdrDxDataAvailable(QStringLiteral("reqlb:7200.5 7450"));
    EXPECT_EQ(h.timerStarts, 4);
    EXPECT_EQ(link.lastSpectrumLabelFreq1, 7200);

    // Ends included; nothing off the air.
    EXPECT_EQ(markerBatch(h.entries, 1200, 9422, 9422),
              (QStringList{"clrlb:1", "mrker:9422\tRadio Above", "mdone:1"}));
    EXPECT_EQ(markerBatch(h.entries, 1200, 9420, 9420).size(), 4);
    EXPECT_EQ(markerBatch(h.entries, 1200, 9450, 9400), (QStringList{"clrlb:1", "mdone:1"}));
    EXPECT_EQ(markerBatch(h.entries, 0, 0, 0), (QStringList{"clrlb:1", "mdone:1"}));
}
