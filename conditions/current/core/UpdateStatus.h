#pragma once
// The status line of the current-conditions window: while the latest update
// of a product failed, the window keeps showing its earlier values and says
// which products are old, why, and from when their values are.
#include <QDateTime>
#include <QString>

#include <array>

namespace qm::conditions {

class UpdateStatus {
public:
    enum Feed { Bulletin, SunspotNumber, SolarWind, MagneticField, XrayFlares, FeedCount };

    void succeeded(Feed f, const QDateTime& atUtc);
    void failed(Feed f, const QString& problem);
    bool failing(Feed f) const { return state_[f].failing; }
    QDateTime lastGood(Feed f) const { return state_[f].lastGood; }

    // Empty while every product's latest update worked; otherwise, e.g.
    // "Update failed (status 404): bulletin, solar wind shown as of 12:05 UTC."
    QString text(const QDateTime& nowUtc) const;

    static QString feedName(Feed f);

private:
    struct State {
        bool failing = false;
        QString problem;
        QDateTime lastGood;   // UTC; invalid before the first good update
    };
    std::array<State, FeedCount> state_{};
};

} // namespace qm::conditions
