/*
 * Flags stations whose name contains one of a fixed set of keywords. The name is first folded to
 * lower-case ASCII, then each position in it is tried against the keywords that begin with that
 * byte. FindUtes runs this over all station names and stores the flags by entry index, which is
 * how the list filter reads them later.
 */
#include "Utes.h"

#include "ScheduleEntries.h"

#include <array>
#include <cstring>
#include <string>

namespace qm::sked {

namespace {
// Matching is exact on the folded name, so a new keyword must be lower-case ASCII and not empty.
// Blanks act as word edges: "sal " does not match in "salzburg", and " ale" does not match in
// "male".
const std::vector<const char*> kKeywords = {
    "marine", "navy", "rjh", "wx", "maritim", "numbers", "volmet", "new york", "rostov", "stockholm",
    "channel marker", "can tho", "hi chi minh", "qui phong", "mar del plata", "coast", "oxj", "palmas",
    "chipiona", "tallinn", "coru", "lyngby", "tarifa", "bilbao", "hzj", "safi radio", "eao ", "3vw",
    "valencia", "7ta", "romaradio", "annaba", "agadir", "noj", "vaj", "a3a", "aasiaat", "charleville",
    "raratonga", "taupo", "jsd net", "okhotsk", "vff", "gunsan", "magadan", "bermuda", "gander", "shanwick",
    "xsj", "olimpia", "clt", "vcs", "vco", "hzh", "vmw", "l2w", "andenes", "e5r", "vcf", "abidjan",
    "casablanca", "vcp", "voj", "basques", "goose", "haikou", "xsh", "xsi", "malta", "radionaval", "pointe",
    "witowo", "7to", "cwc30", "cwc39", "cwc34", "cwc36", "antofagasta", "fernandez", "magallanes",
    "wollaston", "cbp", "cbv", "constanta", "4bo", "incheon", "stanag", "crossru", "fuo ", "northwood",
    "arkhangelsk", "3vt", "9yl", "cbt", "cbx", "doha radio", "paramaribo", "francisco", "keflavik", "santa ",
    "air force", "rescue", "meteo", "radar", "fax", "xiamen", "bahia", "9kk", "hlk", "odessa", "lzw",
    "brisbane", "auckland", "tahiti", "shannon", "training", "nws", "telex", "uscg", "xsg", "xsq", "xsz",
    "xsl", "xsv", "xvn", "xvs", "3ac", "wlo", "l2c", "zsc", "mete", "vung", "darwin", "gladstone", "perth",
    "hedland", "melbourne", "phong", "madrid", "adelaide", "navtex", "call", "v5w", "3dp", "3bb", "tah turk",
    "klb", "aero", "ca mau", "hon gai", "phan ", "phu yen", "cairns", "sydney", "da nang", "xfl", "xfn",
    "dzs4", "lima ", "tokyo ", "dhaka", "olkata", "yangon", "delhi", "mumbai", "dwd", "forest", "moor",
    "cayenne", "chennai", "sal ", "dakar", "algiers", "bodo", "nadi", "nouakchott", "kinshasa",
    "brazzaville", "seoul", "niamey", "manila", "djamena", "rikisutvarpid", "piarco", "singapore", "whl ",
    "kph ", "heb ", "pbb ", "jakarta", "central", "thuy ", "hue ", "kien ", "mong cai", "fishery", "mrcc",
    "pescador", "rcc ", "canterbury", "4ob", "hle", " ale", ".ale", " kystradio", " teleswitch", " time",
    "secure", " oostende", " hfdl", " diplo", " stanag", "gqd", "tfk", "jjy", "nsy", "wwv", "dcf77", "x00",
    "x15", "x30", "x45", "fisheries", "uiw23", "shares ",
};

// Keywords by their first byte, so each name position tries only the few
// keywords that can start there.
struct Buckets {
    std::array<std::vector<std::string>, 256> byFirst;
    Buckets()
    {
        // The cast keeps the index within 0 to 255 where char is signed.
        for (const char* k : kKeywords)
            byFirst[static_cast<unsigned char>(k[0])].emplace_back(k);
    }
};
const Buckets& buckets()
{
    // Built on the first call. The language makes this initialisation happen once even when
    // threads arrive together, and the table is only read afterwards.
    static const Buckets b;
    return b;
}
} // namespace

const std::vector<const char*>& uteKeywords() { return kKeywords; }

bool MightBeAUte(const QString& stationName)
{
    // Keywords are ASCII: any other character becomes '?', which none holds.
    QByteArray name(stationName.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < stationName.size(); ++i) {
        // One byte is written per UTF-16 unit, so the length stays the same. "Coruña" becomes
        // "coru?a" and still matches "coru".
        const char16_t u = stationName.at(i).unicode();
        name[i] = u < 0x80 ? char(u >= 'A' && u <= 'Z' ? u + 32 : u) : '?';
    }
    const Buckets& b = buckets();
    const char* s = name.constData();
    const size_t n = size_t(name.size());
    for (size_t i = 0; i < n; ++i) {
        for (const std::string& k : b.byFirst[static_cast<unsigned char>(s[i])]) {
            // The length test must come first, as it keeps memcmp inside the name: at position 8
            // of a 10-character name only keywords of one or two bytes are compared.
            if (k.size() <= n - i && std::memcmp(s + i, k.data(), k.size()) == 0)
                return true;
        }
    }
    return false;
}

void FindUtes(ScheduleEntries& entries, const std::atomic<bool>* cancel)
{
    entries.uteArray.clear();
    entries.uteArray.reserve(entries.stationArray.size());
    for (const QString& s : entries.stationArray) {
        // Stopping here leaves fewer flags than stations, so readers of uteArray must check its
        // size before indexing.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return;
        entries.uteArray.push_back(MightBeAUte(s));
    }
}

} // namespace qm::sked
