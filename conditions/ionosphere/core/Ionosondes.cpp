/*
 * Turns a pair of popup rows into the address of one ionosonde plot. Each table is built on the
 * first call and then handed out by reference, so callers share one copy that lives until the
 * program ends. plotUrl puts the server's base in front of plotPath, which passes both rows
 * through rowOrZero before it indexes the tables. A stale or negative saved row therefore ends at
 * the first station or chart instead of outside the array.
 */
#include "Ionosondes.h"

namespace qm::ionosphere {

// A station inserted in the middle would shift the meaning of saved rows after it. The array
// length is fixed by kStationCount: surplus entries do not compile, but a missing one would leave
// a row with null pointers.
const std::array<Station, kStationCount>& ionosondeStations()
{
    // Letter O and digit 0 exactly as the server spells the codes.
    static const std::array<Station, kStationCount> stations = {{
        {"09429", "Chongquing, China"},
        {"AL945", "Alpena, MI"},
        {"AS00Q", "Ascension"},
        {"AS237", "Ashkhabad, Turkmenistan"},
        {"AT138", "Athens, Greece"},
        {"AU930", "Austin, TX"},
        {"BC840", "Boulder, CO"},
        {"BP440", "Beijing, China"},
        {"BR52P", "Brisbane, Australia"},
        {"CB53N", "Canberra, Australia"},
        {"CN53L", "Camden, Australia"},
        {"CS31K", "Cocos Island"},
        {"CW46O", "Casey, Antarctica"},
        {"DB049", "Dourbes, Belgium"},
        {"DI373", "Dikson, Russia"},
        {"DW41K", "Darwin, Australia"},
        {"EA036", "El Arenosillo, Spain"},
        {"EB040", "Roquetes, Spain"},
        {"EG931", "Eglin, FL"},
        {"EI764", "Eileson, AK"},
        {"FF051", "Fairford, UK"},
        {"GM037", "Gibilmanna, Italy"},
        {"GR13L", "Grahamstown, South Africa"},
        {"GU421", "Guangzhou, China"},
        {"GU513", "Guam"},
        {"HA419", "Hainan, China"},
        {"HE13N", "Hemanus, South Africa"},
        {"HO54K", "Hobart, Australia"},
        {"IC437", "I-Cheon, Korea"},
        {"IF843", "Idaho Falls, ID"},
        {"IS141", "Istanbul, Turkey"},
        {"JI91J", "Jicamarca, Peru"},
        {"JJ433", "Jeju Is., Korea"},
        {"JR055", "Juliusruh, Germany"},
        {"KB548", "Khabarovsk, Russia"},
        {"LG178", "Longyearbyen, Svalbard"},
        {"LM42B", "Learmonth, Australia"},
        {"LM42J", "Learmonth, Australia"},
        {"LV12P", "Louisvale, South Africa"},
        {"MA155", "Moscow, Russia"},
        {"MG560", "Magadan, Russia"},
        {"ML449", "Manzhouli, China"},
        {"MO155", "Moscow, Russia"},
        {"MQ55M", "MacQuarie Island, Australia"},
        {"MU12K", "Madimbu, South Africa"},
        {"MW26P", "Mawson, Australia"},
        {"MZ152", "Miedzeszyn, Poland"},
        {"ND61R", "Niue Island"},
        {"NI63_", "Norfolk Island"},
        {"PA836", "Vandenburg, CA"},
        {"PE43K", "Perth, Australia"},
        {"PQ052", "Pruhonice, Czech Republic"},
        {"PRJ18", "Puerto Rico"},
        {"PSJ5J", "Port Stanley, Faulklands"},
        {"RL052", "Chilton, England"},
        {"RO041", "Rome, Italy"},
        {"SD266", "Salekhard, Russia"},
        {"SJJ18", "San Juan, Puerto Rico"},
        {"SO147", "Sopron, Hungary"},
        {"SO166", "Sodankyla, Finland"},
        {"SQ67Q", "Scott Base, Antarctica"},
        {"THJ77", "Thule, Greenland"},
        {"TO536", "Kokubunji, Japan"},
        {"TR169", "Tromso, Norway"},
        {"TR170", "Tromso, Norway"},
        {"TV51R", "Townsville, Australia"},
        {"WI937", "Wallops Island, VA"},
        {"WK546", "Wakkanai, Japan"},
        {"WP937", "Wallops Island, VA"},
        {"YG431", "Yamagawa, Japan"},
    }};
    return stations;
}

QString stationRowText(const Station& s)
{
    return QLatin1String(s.code) + QLatin1Char(' ') + QLatin1String(s.place);
}

// The rows must keep the order of kChartFoF2, kChartFoEs and kChartHmF2, which are plain indices
// into this table.
const std::array<Chart, kChartCount>& ionosondeCharts()
{
    // The popup says "foES"; the server's file name says "_foEs".
    static const std::array<Chart, kChartCount> charts = {{
        {"foF2", "_foF2.png", true},
        {"foES", "_foEs.png", true},
        {"hmF2", "_hmF2.png", false},
    }};
    return charts;
}

QString plotPath(int stationRow, int chartRow)
{
    // The code is used unaltered, so row 48 with chart 2 gives NI63_ followed by _hmF2.png, with
    // two underscores in a row.
    const Station& s = ionosondeStations()[size_t(rowOrZero(stationRow, kStationCount))];
    const Chart& c = ionosondeCharts()[size_t(rowOrZero(chartRow, kChartCount))];
    return QStringLiteral("/stp/IONO/rt-iono/realtime/") + QLatin1String(s.code) + QLatin1String(c.suffix);
}

QString plotUrl(int stationRow, int chartRow) { return kIonosondePlots.base() + plotPath(stationRow, chartRow); }

// The range is tested in 64 bits before the cast. Cast first, a saved value of 2^40 + 5 would
// shrink to 5 and pass as a valid row; here it gives 0, as 70 and -1 do for a count of 70.
int rowOrZero(int64_t saved, int count) { return saved >= 0 && saved < count ? int(saved) : 0; }

} // namespace qm::ionosphere
