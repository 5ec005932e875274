#include "OrderedJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>

#include <charconv>
#include <cstring>

namespace qm::graphs {

namespace {

constexpr int kMaxDepth = 256;

class Reader {
public:
    explicit Reader(QByteArrayView t) : p_(t.data()), end_(t.data() + t.size()) {}

    bool run(const std::function<void(bool, const std::vector<JsonMember>&)>& onElement)
    {
        blanks();
        if (!take('['))
            return false;
        blanks();
        if (!take(']')) {
            std::vector<JsonMember> members;
            for (;;) {
                blanks();
                members.clear();
                const bool isObject = p_ < end_ && *p_ == '{';
                if (isObject) {
                    if (!object(&members, 1))
                        return false;
                } else {
                    JsonItem ignored;
                    if (!value(ignored, 1))
                        return false;
                }
                onElement(isObject, members);
                blanks();
                if (take(','))
                    continue;
                if (take(']'))
                    break;
                return false;
            }
        }
        blanks();
        return p_ == end_;
    }

private:
    void blanks()
    {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r'))
            ++p_;
    }
    bool take(char c)
    {
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    bool literal(const char* word)
    {
        const size_t n = std::strlen(word);
        if (size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0)
            return false;
        p_ += n;
        return true;
    }
    static bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    // A string token from its opening quote: the text between the quotes.
    bool string(QByteArrayView& raw, bool& escaped)
    {
        if (!take('"'))
            return false;
        const char* start = p_;
        escaped = false;
        while (p_ < end_) {
            // Plain characters first, in one tight run.
            while (p_ < end_ && static_cast<unsigned char>(*p_) >= 0x20 && *p_ != '"' && *p_ != '\\')
                ++p_;
            if (p_ >= end_)
                break;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                raw = QByteArrayView(start, p_ - start);
                ++p_;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                escaped = true;
                ++p_;
                if (p_ >= end_)
                    return false;
                const char e = *p_;
                if (e == 'u') {
                    if (end_ - p_ < 5 || !hex(p_[1]) || !hex(p_[2]) || !hex(p_[3]) || !hex(p_[4]))
                        return false;
                    p_ += 5;
                    continue;
                }
                if (!std::strchr("\"\\/bfnrt", e) || e == '\0')
                    return false;
            }
            ++p_;
        }
        return false;
    }

    bool number(JsonItem& out)
    {
        const char* start = p_;
        take('-');
        if (p_ >= end_)
            return false;
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
        } else {
            return false;
        }
        if (take('.')) {
            if (p_ >= end_ || *p_ < '0' || *p_ > '9')
                return false;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (p_ >= end_ || *p_ < '0' || *p_ > '9')
                return false;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
                ++p_;
        }
        out.kind = JsonItem::Number;
        out.raw = QByteArrayView(start, p_ - start);
        const auto r = std::from_chars(start, p_, out.number);
        if (r.ec == std::errc::result_out_of_range)
            out.number = QByteArray(start, p_ - start).toDouble();   // overflow reads as Qt reads it
        return true;
    }

    bool object(std::vector<JsonMember>* members, int depth)
    {
        if (depth > kMaxDepth || !take('{'))
            return false;
        blanks();
        if (take('}'))
            return true;
        for (;;) {
            blanks();
            JsonMember m;
            if (!string(m.rawKey, m.keyEscaped))
                return false;
            blanks();
            if (!take(':'))
                return false;
            blanks();
            if (!value(m.value, depth + 1))
                return false;
            if (members)
                members->push_back(m);
            blanks();
            if (take(','))
                continue;
            return take('}');
        }
    }

    bool array(int depth)
    {
        if (depth > kMaxDepth || !take('['))
            return false;
        blanks();
        if (take(']'))
            return true;
        for (;;) {
            blanks();
            JsonItem ignored;
            if (!value(ignored, depth + 1))
                return false;
            blanks();
            if (take(','))
                continue;
            return take(']');
        }
    }

    bool value(JsonItem& out, int depth)
    {
        if (p_ >= end_)
            return false;
        const char* start = p_;
        switch (*p_) {
        case '"':
            out.kind = JsonItem::String;
            return string(out.raw, out.escaped);
        case '{':
            out.kind = JsonItem::Object;
            if (!object(nullptr, depth))
                return false;
            out.raw = QByteArrayView(start, p_ - start);
            return true;
        case '[':
            out.kind = JsonItem::Array;
            if (!array(depth))
                return false;
            out.raw = QByteArrayView(start, p_ - start);
            return true;
        case 't':
            out.kind = JsonItem::Bool;
            out.boolean = true;
            return literal("true");
        case 'f':
            out.kind = JsonItem::Bool;
            return literal("false");
        case 'n':
            out.kind = JsonItem::Null;
            return literal("null");
        default:
            return number(out);
        }
    }

    const char* p_;
    const char* end_;
};

QString decodeString(QByteArrayView raw, bool escaped)
{
    if (!escaped)
        return QString::fromUtf8(raw);
    // The text is known to be a valid JSON string: let Qt decode the escapes.
    const QJsonDocument d = QJsonDocument::fromJson("[\"" + raw.toByteArray() + "\"]");
    return d.array().at(0).toString();
}

} // namespace

QString JsonItem::toString() const { return kind == String ? decodeString(raw, escaped) : QString(); }

QJsonValue JsonItem::toJsonValue() const
{
    switch (kind) {
    case String: return toString();
    case Number: return number;
    case Bool: return boolean;
    case Null: return QJsonValue(QJsonValue::Null);
    case Array: return QJsonDocument::fromJson(raw.toByteArray()).array();
    case Object: return QJsonDocument::fromJson(raw.toByteArray()).object();
    }
    return {};
}

bool JsonMember::keyIs(QByteArrayView k) const
{
    if (!keyEscaped)
        return rawKey.size() == k.size() && std::memcmp(rawKey.data(), k.data(), size_t(k.size())) == 0;
    return key() == QString::fromUtf8(k);
}

QString JsonMember::key() const { return decodeString(rawKey, keyEscaped); }

bool forEachArrayElement(QByteArrayView text,
                         const std::function<void(bool isObject, const std::vector<JsonMember>& members)>& onElement)
{
    return Reader(text).run(onElement);
}

std::optional<std::vector<JsonMembers>> orderedArrayOfObjects(const QByteArray& text)
{
    std::vector<JsonMembers> out;
    const bool ok = forEachArrayElement(text, [&](bool, const std::vector<JsonMember>& members) {
        JsonMembers m;
        m.reserve(members.size());
        for (const JsonMember& x : members)
            m.emplace_back(x.key(), x.value.toJsonValue());
        out.push_back(std::move(m));
    });
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace qm::graphs
