#pragma once
// A strict JSON reader for the agency's products: a top-level array whose
// elements are read with each object's members in the order they are
// written. QJsonObject sorts its keys, which loses "the later member wins"
// for records that repeat a key or hold two keys for one value; and
// QJsonDocument builds a tree the products do not need, several times
// slower on a week of X-ray records.
#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qm::graphs {

// One member's value as it stands in the text.
struct JsonItem {
    enum Kind { String, Number, Bool, Null, Array, Object };
    Kind kind = Null;
    QByteArrayView raw;      // the value's text (a string without its quotes)
    double number = 0;       // Number
    bool boolean = false;    // Bool
    bool escaped = false;    // String: holds escapes

    QString toString() const;         // String: decoded; other kinds: empty
    QJsonValue toJsonValue() const;   // any kind
};

struct JsonMember {
    QByteArrayView rawKey;
    bool keyEscaped = false;
    JsonItem value;

    bool keyIs(QByteArrayView key) const;   // compares the decoded key
    QString key() const;
};

// Walks a top-level JSON array; onElement gets each element: isObject and,
// for an object, its members in text order (valid only during the call).
// False when the text is not valid JSON or its top level is not an array;
// onElement may have run for the elements before the fault.
bool forEachArrayElement(QByteArrayView text,
                         const std::function<void(bool isObject, const std::vector<JsonMember>& members)>& onElement);

using JsonMembers = std::vector<std::pair<QString, QJsonValue>>;

// The elements of a top-level JSON array, each as its members in text
// order (an element that is not an object gives no members). Nothing when
// the text is not valid JSON or its top level is not an array.
std::optional<std::vector<JsonMembers>> orderedArrayOfObjects(const QByteArray& text);

} // namespace qm::graphs
