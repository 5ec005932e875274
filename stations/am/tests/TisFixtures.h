#pragma once
// Search-result pages as the engineering search writes them: one cell per
// line, 33 lines a row.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tistest {

struct SearchRow {
    QString call, name, city, state, service;
    QString address, siteCity, siteState, county;
    QString lat[3], ns, lon[3], ew, mhz;
};

inline QStringList rowLines(const SearchRow& r)
{
    auto td = [](const QString& v) { return QStringLiteral("<td>%1</td>").arg(v); };
    QStringList l;
    l << "<tr><td>" + r.call + "</td>" << td("app") << td("x") << td("y") << td(r.name) << td(r.city)
      << td(r.state);
    for (int i = 7; i <= 10; ++i)
        l << td("n" + QString::number(i));
    l << td(r.service) << td("n12") << td("n13") << td("n14") << td(r.address) << td("n16") << td(r.siteCity)
      << td(r.siteState) << td(r.county) << td(r.lat[0]) << td(r.lat[1]) << td(r.lat[2]) << td(r.ns) << td(r.lon[0])
      << td(r.lon[1]) << td(r.lon[2]) << td(r.ew);
    for (int i = 28; i <= 31; ++i)
        l << td("n" + QString::number(i));
    l << td(r.mhz);
    return l;
}

inline SearchRow row(const QString& call, const QString& service, const QString& mhz, const QString& siteCity = "TOWN")
{
    SearchRow r;
    r.call = call;
    r.name = "LICENSEE " + call;
    r.city = "CITY " + call;
    r.state = "VA";
    r.service = service;
    r.address = "1 MAIN ST";
    r.siteCity = siteCity;
    r.siteState = "VA";
    r.county = "FAIRFAX";
    r.lat[0] = "38";
    r.lat[1] = "45";
    r.lat[2] = "30";
    r.ns = "N";
    r.lon[0] = "77";
    r.lon[1] = "15";
    r.lon[2] = "30";
    r.ew = "W";
    r.mhz = mhz;
    return r;
}

// The search page of the tests: CRLF lines, a repeated call sign (WQAA1 twice,
// the second row's licensee wins), a case variant (wqaa1), an interleaved
// repeat (KXX1 / WQBB2 / KXX1), an empty call sign, services PW, pw, XPWX, LP
// and empty, a southern and an eastern site, trailing blanks, and a last row
// cut short before its frequency.
inline QByteArray searchPage()
{
    QStringList lines{"<html><body><table>", "<tr><th>Callsign</th></tr>"};
    SearchRow a = row("WQAA1  ", "PW", "1.61", "FIRST");
    SearchRow a2 = row("WQAA1", "PW", "0.53", "SECOND");
    a2.name = "SECOND LICENSEE";
    SearchRow a3 = row("wqaa1", "PW", "1.61", "THIRD");
    SearchRow k1 = row("KXX1", "pw", "1.00");
    SearchRow b = row("WQBB2", "LP", "1.00");
    SearchRow k2 = row("KXX1", "XPWX", "1.01");
    k2.lat[0] = "33"; k2.lat[1] = "30"; k2.lat[2] = "36"; k2.ns = "S";
    k2.lon[0] = "151"; k2.lon[1] = "15"; k2.lon[2] = "0"; k2.ew = "E";
    SearchRow e = row("", "PW", "1.61");
    SearchRow none = row("WQCC3", "", "1.61");
    SearchRow cut = row("WQDD4", "PW", "1.70");
    for (const SearchRow& r : {a, a2, a3, k1, b, k2, e, none})
        lines << rowLines(r);
    lines << rowLines(cut).mid(0, 30);
    return lines.join("\r\n").toUtf8() + "\r\n";
}

} // namespace tistest
