#include "SpellChecker.h"

#include <enchant.h>

#include <algorithm>

namespace qm::logbook {

namespace {

enum class Kind { Letter, Digit, Apostrophe, Other };

Kind kindOf(char32_t c)
{
    if (QChar::isLetter(c) || QChar::isMark(c))
        return Kind::Letter;
    if (QChar::isNumber(c))
        return Kind::Digit;
    if (c == u'\'' || c == u'\u2019')
        return Kind::Apostrophe;
    return Kind::Other;
}

// The code point at i and how many UTF-16 units it takes.
char32_t codePointAt(QStringView s, int i, int* width)
{
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        *width = 2;
        return QChar::surrogateToUcs4(c, s[i + 1]);
    }
    *width = 1;
    return c.unicode();
}

} // namespace

QList<WordSpan> checkableWords(QStringView text)
{
    QList<WordSpan> words;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        int w = 0;
        char32_t c = codePointAt(text, i, &w);
        Kind k = kindOf(c);
        // A token begins with a letter or a digit; a mark on its own begins nothing.
        if (k != Kind::Digit && (k != Kind::Letter || QChar::isMark(c))) {
            i += w;
            continue;
        }
        const int start = i;
        int end = i;
        bool digit = false;
        while (i < n) {
            c = codePointAt(text, i, &w);
            k = kindOf(c);
            if (k == Kind::Letter || k == Kind::Digit) {
                digit = digit || k == Kind::Digit;
                i += w;
                end = i;
                continue;
            }
            if (k == Kind::Apostrophe && i + w < n) {
                int w2 = 0;
                const Kind next = kindOf(codePointAt(text, i + w, &w2));
                if (next == Kind::Letter || next == Kind::Digit) {
                    i += w;   // an inner apostrophe: the word goes on
                    continue;
                }
            }
            break;
        }
        if (!digit)
            words.append({start, end - start});
    }
    return words;
}

std::optional<WordSpan> checkableWordAt(QStringView text, int pos)
{
    for (const WordSpan& w : checkableWords(text)) {
        if (w.start > pos)
            break;
        if (pos <= w.end())
            return w;
    }
    return std::nullopt;
}

QString localeLanguage()
{
    // The usual precedence of the locale variables.
    QString value = qEnvironmentVariable("LC_ALL");
    if (value.isEmpty())
        value = qEnvironmentVariable("LC_MESSAGES");
    if (value.isEmpty())
        value = qEnvironmentVariable("LANG");
    // "en_GB.UTF-8@euro" -> "en_GB"
    for (QChar stop : {u'.', u'@'}) {
        const qsizetype cut = value.indexOf(stop);
        if (cut >= 0)
            value.truncate(cut);
    }
    value.replace(u'-', u'_');
    if (value == u"C" || value == u"POSIX")
        return {};
    return value;
}

QStringList spellingLanguages(const QString& locale)
{
    QStringList list;
    if (!locale.isEmpty()) {
        list << locale;
        const qsizetype region = locale.indexOf(u'_');
        if (region > 0)
            list << locale.left(region);
    }
    list << QStringLiteral("en_US");
    list.removeDuplicates();
    return list;
}

struct SpellChecker::Impl {
    EnchantBroker* broker = nullptr;
    EnchantDict* dict = nullptr;
    QString language;
};

namespace {

// The tags of every installed dictionary, as "en_GB".
QStringList installedDictionaries(EnchantBroker* broker)
{
    QStringList tags;
    enchant_broker_list_dicts(
        broker,
        [](const char* tag, const char*, const char*, const char*, void* data) {
            static_cast<QStringList*>(data)->append(QString::fromUtf8(tag).replace(u'-', u'_'));
        },
        &tags);
    return tags;
}

// The installed dictionaries of a language with some region, by name: the
// first is the same every run, whatever order Enchant lists them in.
QStringList dictionariesOfLanguage(const QString& language, const QStringList& installed)
{
    QStringList same;
    const QString prefix = language + u'_';
    for (const QString& tag : installed) {
        if (tag.startsWith(prefix))
            same << tag;
    }
    std::sort(same.begin(), same.end());
    return same;
}

} // namespace

SpellChecker::SpellChecker(const QStringList& languages) : d(std::make_unique<Impl>())
{
    d->broker = enchant_broker_init();
    if (!d->broker)
        return;
    // Enchant's own fallback for a missing tag takes whichever dictionary of
    // the language it meets first on disk, so each tag is asked for exactly.
    const auto request = [this](const QString& lang) {
        const QByteArray tag = lang.toUtf8();
        if (tag.isEmpty() || !enchant_broker_dict_exists(d->broker, tag.constData()))
            return false;
        d->dict = enchant_broker_request_dict(d->broker, tag.constData());
        if (d->dict)
            d->language = lang;
        return d->dict != nullptr;
    };
    std::optional<QStringList> installed;
    for (const QString& lang : languages) {
        if (request(lang))
            return;
        // A language alone: distributions install dictionaries with a region
        // only (en_GB, de_DE), so any region of it will do.
        if (lang.isEmpty() || lang.contains(u'_'))
            continue;
        if (!installed)
            installed = installedDictionaries(d->broker);
        for (const QString& regional : dictionariesOfLanguage(lang, *installed)) {
            if (request(regional))
                return;
        }
    }
}

SpellChecker::~SpellChecker()
{
    if (d->dict)
        enchant_broker_free_dict(d->broker, d->dict);
    if (d->broker)
        enchant_broker_free(d->broker);
}

bool SpellChecker::available() const { return d->dict != nullptr; }

QString SpellChecker::language() const { return d->language; }

bool SpellChecker::check(const QString& word) const
{
    if (!d->dict || word.isEmpty())
        return true;
    const QByteArray u = word.toUtf8();
    // Below 0 is the dictionary's own error: better no underline than a false one.
    return enchant_dict_check(d->dict, u.constData(), u.size()) <= 0;
}

QStringList SpellChecker::suggestions(const QString& word, int max) const
{
    QStringList list;
    if (!d->dict || word.isEmpty())
        return list;
    const QByteArray u = word.toUtf8();
    size_t count = 0;
    char** found = enchant_dict_suggest(d->dict, u.constData(), u.size(), &count);
    for (size_t i = 0; i < count && list.size() < max; ++i) {
        const QString s = QString::fromUtf8(found[i]);
        if (s != word && !list.contains(s))
            list << s;
    }
    if (found)
        enchant_dict_free_string_list(d->dict, found);
    return list;
}

void SpellChecker::ignore(const QString& word)
{
    if (!d->dict || word.isEmpty())
        return;
    const QByteArray u = word.toUtf8();
    enchant_dict_add_to_session(d->dict, u.constData(), u.size());
}

void SpellChecker::learn(const QString& word)
{
    if (!d->dict || word.isEmpty())
        return;
    const QByteArray u = word.toUtf8();
    enchant_dict_add(d->dict, u.constData(), u.size());
}

QList<WordSpan> SpellChecker::misspellings(QStringView text) const
{
    QList<WordSpan> wrong;
    if (!d->dict)
        return wrong;
    for (const WordSpan& w : checkableWords(text)) {
        if (!check(text.mid(w.start, w.length).toString()))
            wrong.append(w);
    }
    return wrong;
}

} // namespace qm::logbook
