#pragma once
// A JSON array of objects read with each object's members in the order they
// are written. QJsonObject sorts its keys, which loses "the later member
// wins" for records that repeat a key or hold two keys for one value.
#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace qm::graphs {

using JsonMembers = std::vector<std::pair<QString, QJsonValue>>;

// The elements of a top-level JSON array, each as its members in text
// order (an element that is not an object gives no members). Nothing when
// the text is not valid JSON or its top level is not an array. Any white
// space and number form JSON allows is accepted.
std::optional<std::vector<JsonMembers>> orderedArrayOfObjects(const QByteArray& text);

} // namespace qm::graphs
