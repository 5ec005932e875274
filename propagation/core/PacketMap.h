#pragma once
// The VHF packet path map: which picture each region row asks for, the
// placeholder shown while it comes, and which replies replace the map.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>

namespace qm::prop::packetmap {

// Rows of the region popup.
constexpr int kEurope = 0;
constexpr int kUsa = 1;

// The row a stored choice selects; anything outside 0..1 (a damaged
// preferences file) counts as Europe.
int regionRow(int64_t stored);
// The map's address on the site for a row; empty for any other row.
QString mapUrl(const QString& siteBase, int row);
// White 600 x 600 with "Loading..." in black, 36 pixels high, its baseline
// starting at (80, 300).
QImage loadingPicture();
// Shown instead of the placeholder when no map came: white 600 x 600 with
// "The map could not be downloaded:" and the reason below it.
QImage unavailablePicture(const QString& reason);
// The map a reply carries: nothing for a status of 400 or more or a body that
// is no picture.
std::optional<QImage> replyPicture(int httpStatus, const QByteArray& body);

} // namespace qm::prop::packetmap
