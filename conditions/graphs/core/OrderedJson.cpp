#include "OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qm::graphs {

namespace {

// Walks text that QJsonDocument has already accepted, so the scanner only
// needs to find where each token ends.
class Scanner {
public:
    explicit Scanner(const QByteArray& t) : t_(t) {}

    void blanks()
    {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
            ++i_;
    }
    bool take(char c)
    {
        blanks();
        if (i_ < t_.size() && t_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    char peek()
    {
        blanks();
        return i_ < t_.size() ? t_[i_] : '\0';
    }
    // The raw text of the value starting here.
    QByteArray value()
    {
        blanks();
        const qsizetype start = i_;
        skipValue();
        return t_.mid(start, i_ - start);
    }
    // A string token, decoded.
    QString string()
    {
        const QByteArray raw = value();
        return decode(raw).toString();
    }
    static QJsonValue decode(const QByteArray& raw)
    {
        const QJsonDocument d = QJsonDocument::fromJson("[" + raw + "]");
        return d.array().isEmpty() ? QJsonValue() : d.array().at(0);
    }

private:
    void skipString()
    {
        ++i_;   // the opening quote
        while (i_ < t_.size() && t_[i_] != '"')
            i_ += t_[i_] == '\\' ? 2 : 1;
        ++i_;
    }
    void skipValue()
    {
        if (i_ >= t_.size())
            return;
        const char c = t_[i_];
        if (c == '"') {
            skipString();
            return;
        }
        if (c == '[' || c == '{') {
            int depth = 0;
            while (i_ < t_.size()) {
                const char d = t_[i_];
                if (d == '"') {
                    skipString();
                    continue;
                }
                if (d == '[' || d == '{')
                    ++depth;
                else if (d == ']' || d == '}')
                    --depth;
                ++i_;
                if (depth == 0)
                    return;
            }
            return;
        }
        while (i_ < t_.size() && t_[i_] != ',' && t_[i_] != '}' && t_[i_] != ']' && t_[i_] != ' ' &&
               t_[i_] != '\t' && t_[i_] != '\n' && t_[i_] != '\r')
            ++i_;
    }

    const QByteArray& t_;
    qsizetype i_ = 0;
};

} // namespace

std::optional<std::vector<JsonMembers>> orderedArrayOfObjects(const QByteArray& text)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;

    std::vector<JsonMembers> out;
    Scanner s(text);
    if (!s.take('['))
        return std::nullopt;
    if (s.take(']'))
        return out;
    do {
        JsonMembers members;
        if (s.peek() == '{') {
            s.take('{');
            if (!s.take('}')) {
                do {
                    const QString key = s.string();
                    s.take(':');
                    members.emplace_back(key, Scanner::decode(s.value()));
                } while (s.take(','));
                s.take('}');
            }
        } else {
            s.value();
        }
        out.push_back(std::move(members));
    } while (s.take(','));
    return out;
}

} // namespace qm::graphs
