/*
 * Turns the text of the server list into rows, keeps that text in one process-wide cache, and
 * builds the chooser's rows from it and the user's servers in AppState. The state's count, not the
 * size of its tables, marks where the user's servers end: addUserServer writes at that index and
 * ClusterRows::fill reads up to it. Ports stay text throughout; typedPort alone turns one into a
 * number.
 */
#include "cluster/core/ClusterServers.h"

#include "base/core/LocaleNumber.h"
#include "base/core/Paths.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace qm::cluster {

std::vector<ClusterServer> parseClusterList(const QString& text)
{
    std::vector<ClusterServer> rows;
    ClusterServer current;
    int field = 1;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            rows.push_back(std::move(current));
            // The fields grow by +=, and a moved-from string has no guaranteed content, so the
            // next line must start from a fresh row.
            current = ClusterServer();
            field = 1;
        } else if (c == QLatin1Char(',')) {
            ++field;
        } else if (field == 1) {
            current.name += c;
        } else if (field == 2) {
            current.address += c;
        } else if (field == 3) {
            current.port += c;
        }
    }
    return rows;
}

namespace {
std::optional<QString>& cachedList()
{
    static std::optional<QString> text;
    return text;
}
} // namespace

QString clusterListText()
{
    std::optional<QString>& cached = cachedList();
    // A failed open stores an empty string, which still fills the optional, so later calls return
    // it without trying the file again.
    if (!cached) {
        QFile f(Paths::resourceFile(QStringLiteral("cluster.txt")));
        cached = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    return *cached;
}

void forgetClusterListForTest() { cachedList().reset(); }

void ClusterRows::fill(const QString& listText, const AppState& state)
{
    rows_.clear();
    for (ClusterServer& s : parseClusterList(listText))
        rows_.push_back({s.name, s.address, s.port});
    // The count may claim more than the tables hold; only what they hold counts.
    const size_t n = size_t(std::clamp<int64_t>(state.numExtraClusterServers, 0,
                                                int64_t(std::min(state.extraClusterServers.size(),
                                                                 state.extraClusterPorts.size()))));
    for (size_t k = 0; k < n; ++k)
        append(state.extraClusterServers[k], state.extraClusterPorts[k]);
}

int ClusterRows::lastRowWithText(const QString& text) const
{
    // User servers stand after the list's nodes, so searching from the end lets a user's server
    // win over a node with the same text.
    for (int i = numClusters() - 1; i >= 0; --i)
        if (rows_[size_t(i)].text == text)
            return i;
    return -1;
}

int ClusterRows::append(const QString& address, const QString& port)
{
    rows_.push_back({address, address, port});
    return numClusters() - 1;
}

void addUserServer(AppState& state, const QString& address, const QString& port)
{
    // A negative count is taken as 0. With a count of 2 and tables of 5, slot 2 is overwritten,
    // the sizes stay and the count becomes 3.
    const size_t k = size_t(std::max<int64_t>(0, state.numExtraClusterServers));
    if (state.extraClusterServers.size() <= k)
        state.extraClusterServers.resize(k + 1);
    if (state.extraClusterPorts.size() <= k)
        state.extraClusterPorts.resize(k + 1);
    state.extraClusterServers[k] = address;
    state.extraClusterPorts[k] = port;
    state.numExtraClusterServers = int64_t(k) + 1;
}

std::optional<int> typedPort(const QString& text, QString* refusal)
{
    if (text.isEmpty())
        return 0;
    const std::optional<double> v = typedNumber(text);
    // Truncating before the range check refuses 0.9 (whole 0) and accepts 65535.9 (whole 65535).
    // The cast to int comes after the check because converting a double that int cannot hold is
    // undefined.
    const double whole = v ? std::trunc(*v) : 0;
    if (v && whole >= 1 && whole <= 65535)
        return int(whole);
    if (refusal)
        *refusal = v ? QStringLiteral("Port: \"%1\" is not a port from 1 to 65535.").arg(text)
                     : QStringLiteral("Port: \"%1\" is not a number.").arg(text);
    return std::nullopt;
}

} // namespace qm::cluster
