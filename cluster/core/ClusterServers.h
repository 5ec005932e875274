#pragma once
// The DX cluster server list ("cluster.txt" in the resources) and the rows
// of the server chooser: the list's nodes followed by the user's own
// servers.
#include "base/core/AppState.h"

#include <QString>
#include <optional>
#include <vector>

namespace qm::cluster {

struct ClusterServer {
    QString name;      // the row text of a list node
    QString address;
    QString port;      // as text, exactly as the list holds it
};

// One row per LF-ended line, fields split at ","; a CR is an ordinary
// character; fields past the third are dropped, missing ones stay empty;
// text after the last LF gives no row.
std::vector<ClusterServer> parseClusterList(const QString& text);

// The shipped list's text, read as UTF-8 on first use and kept for the run;
// empty when the file cannot be read.
QString clusterListText();
// Tests only: the next clusterListText() reads the file again.
void forgetClusterListForTest();

// The chooser's rows.
class ClusterRows {
public:
    struct Row {
        QString text;      // the popup text: the node's name, or a user server's address
        QString address;
        QString port;
    };

    // The list's nodes, then the user's servers of the state, oldest first.
    void fill(const QString& listText, const AppState& state);
    int numClusters() const { return int(rows_.size()); }
    const Row& row(int i) const { return rows_.at(size_t(i)); }
    // The last row whose text equals text; -1 when none does.
    int lastRowWithText(const QString& text) const;
    // Appends a user server's row; its index.
    int append(const QString& address, const QString& port);

private:
    std::vector<Row> rows_;
};

// Adds a user server to the state's tables (grown as needed) and count.
void addUserServer(AppState& state, const QString& address, const QString& port);

// The port typed in the chooser: the whole number its text begins with
// ("7300.9" -> 7300, "7300\r" -> 7300); an empty text is 0 (the terminal
// then reports that it cannot connect). Nothing, with the refusal message
// in *refusal, for a text that holds no number or a number outside 1..65535.
std::optional<int> typedPort(const QString& text, QString* refusal = nullptr);

} // namespace qm::cluster
