#pragma once
// Spelling through Enchant, the desktop's spelling broker: it finds the
// installed Hunspell, Nuspell or Aspell dictionaries and keeps the user's
// personal word list where other desktop programs keep theirs.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

namespace qm::logbook {

// Where one word lies in a text, in UTF-16 units.
struct WordSpan {
    int start = 0;
    int length = 0;
    int end() const { return start + length; }
    bool operator==(const WordSpan&) const = default;
};

// The words of a text that are checked: letters with inner apostrophes.
// A token that holds a digit (a call sign, a frequency, a grid square) is
// not a word.
QList<WordSpan> checkableWords(QStringView text);
// The checkable word that holds position `pos` or ends there.
std::optional<WordSpan> checkableWordAt(QStringView text, int pos);

// The language of the user's locale (LC_ALL, else LC_MESSAGES, else LANG) as "en_GB";
// empty for the C and POSIX locales or when neither is set.
QString localeLanguage();
// The dictionaries to try, in order: the locale's, its language without the
// region, then en_US.
QStringList spellingLanguages(const QString& locale);

// One dictionary: the first of the given languages that has one, where a
// language without a region also takes an installed dictionary of that
// language with any region (the first by name: "de" -> de_BE of de_BE,
// de_DE, de_LU). Without a dictionary every word passes. Not
// thread-safe: one thread at a time.
class SpellChecker {
public:
    explicit SpellChecker(const QStringList& languages);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    bool available() const;
    QString language() const;   // the dictionary's language, empty without one

    bool check(const QString& word) const;
    // Up to `max` replacements, best first.
    QStringList suggestions(const QString& word, int max = 6) const;
    // Accepts the word for as long as this checker lives.
    void ignore(const QString& word);
    // Adds the word to the user's personal word list, kept across runs.
    void learn(const QString& word);

    QList<WordSpan> misspellings(QStringView text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qm::logbook
