/*
 * Tests spelling support in layers: cutting text into checkable words, choosing languages from the
 * environment, the checker on a real Enchant dictionary, and the service that answers later by
 * signal. The checker and service tests share a fixture whose temporary Enchant folder exists
 * before the first checker and outlives the last. Changes to locale variables are undone by scope,
 * so no case leaks into the next. The service tests mostly ask once to queue words, wait for a
 * signal, then ask again for the answer.
 */
#include "SpellFixtures.h"
#include "logbook/core/SpellChecker.h"
#include "logbook/core/SpellService.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qm::logbook;
using namespace qm::logbook::test;

namespace {

// Turns spans back into text, so a table can list the expected words instead of offsets; a span
// off by one still shows up as a wrong word.
QStringList wordsOf(const QString& text, const QList<WordSpan>& spans)
{
    QStringList out;
    for (const WordSpan& w : spans)
        out << text.mid(w.start, w.length);
    return out;
}

// Sets or clears one environment variable for the life of the object.
class EnvForTest {
public:
    // The old state is read in the initializers, before the body changes the variable. A null
    // value unsets the variable, while an empty string sets it to nothing; the locale cases need
    // both.
    EnvForTest(const char* name, const char* value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvForTest()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    // Kept beside the old value because qgetenv gives an empty array for an unset variable as well
    // as for an empty one, and the destructor must restore the right one of the two.
    bool had_;
    QByteArray old_;
};

TEST(SpellWords, WordsAreLettersWithInnerApostrophesAndTokensWithDigitsAreLeftOut)
{
    struct Case {
        QString text;
        QStringList words;
    };
    // A digit drops its whole token, but punctuation ends a token first: in "WA1ABC/P" the call is
    // left out and "P" remains. Hyphen, underscore and slash split words, while an apostrophe
    // stays only between letters. A combining accent belongs to the letter before it and cannot
    // begin a word, so the stray one before "x" is skipped. The U+1D400 case is a letter stored as
    // two UTF-16 units, which must not be split.
    const Case cases[] = {
        {"I recieve WA1ABC on 7300 kHz from FN31", {"I", "recieve", "on", "kHz", "from"}},
        {"don't 'quoted' rock'n'roll O\u2019Brien's end'", {"don't", "quoted", "rock'n'roll", "O\u2019Brien's", "end"}},
        {"e-mail short_wave QSL/QRP.", {"e", "mail", "short", "wave", "QSL", "QRP"}},
        {"3rd 1960s 14.230MHz 9,580 WA1ABC/P", {"P"}},
        {"naïve café Ελλάδα", {"naïve", "café", "Ελλάδα"}},
        {"cafe\u0301 \u0301x", {"cafe\u0301", "x"}},
        {QString::fromUcs4(U"\U0001D400bc d"), {QString::fromUcs4(U"\U0001D400bc"), "d"}},
        {"'' ' ", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordsOf(c.text, checkableWords(c.text)), c.words) << c.text.toStdString();
}

TEST(SpellWords, WordAtAPosition)
{
    const QString text = QStringLiteral("I recieve 7300 now");
    EXPECT_EQ(checkableWordAt(text, 2), (WordSpan{2, 7}));
    EXPECT_EQ(checkableWordAt(text, 5), (WordSpan{2, 7}));
    EXPECT_EQ(checkableWordAt(text, 9), (WordSpan{2, 7}));   // at its end
    EXPECT_EQ(checkableWordAt(text, 12), std::nullopt);       // inside 7300
    // "now" covers 15 to 17, so 18 is the end of the text as well as of the word; a cursor
    // standing there still finds it.
    EXPECT_EQ(checkableWordAt(text, 18), (WordSpan{15, 3}));
}

TEST(SpellWords, LanguagesFromTheLocale)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        QString locale;
        QStringList tried;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG, and an empty value counts as unset.
    // Encoding and modifier are cut: "de_AT.UTF-8@euro" gives "de_AT", then "de" is tried, then
    // en_US as the last resort, listed once even if the locale is en_US itself. "C" and "POSIX"
    // name no language, and POSIX in LC_MESSAGES still hides a German LANG.
    const Case cases[] = {
        {nullptr, nullptr, "en_GB.UTF-8", "en_GB", {"en_GB", "en", "en_US"}},
        {nullptr, "de_AT.UTF-8@euro", "en_GB.UTF-8", "de_AT", {"de_AT", "de", "en_US"}},
        {nullptr, "", "fr_FR", "fr_FR", {"fr_FR", "fr", "en_US"}},
        {nullptr, nullptr, "en_US.UTF-8", "en_US", {"en_US", "en"}},
        {nullptr, nullptr, "C.UTF-8", "", {"en_US"}},
        {nullptr, "POSIX", "de_DE", "", {"en_US"}},
        {nullptr, nullptr, "pt", "pt", {"pt", "en_US"}},
        {nullptr, nullptr, nullptr, "", {"en_US"}},
        {"fr_CA.UTF-8", "de_DE", "en_GB", "fr_CA", {"fr_CA", "fr", "en_US"}},
    };
    for (const Case& c : cases) {
        // All three are set in each round, null ones included, so nothing from the user's own
        // environment can decide a case.
        EnvForTest all("LC_ALL", c.lcAll);
        EnvForTest messages("LC_MESSAGES", c.lcMessages);
        EnvForTest lang("LANG", c.lang);
        EXPECT_EQ(localeLanguage(), c.locale) << c.lang;
        EXPECT_EQ(spellingLanguages(localeLanguage()), c.tried) << c.lang;
    }
}

class SpellCheckerTest : public ::testing::Test {
protected:
    // Built before the test body and destroyed after it, so the checkers made there live entirely
    // within the temporary folder's life.
    EnchantHome home;
};

TEST_F(SpellCheckerTest, FlagsMisspelledWordsAtTheirPlaces)
{
    SpellChecker checker(kEnglish);
    ASSERT_TRUE(checker.available());
    EXPECT_EQ(checker.language(), "en_US");
    const QString text = QStringLiteral("I recieve WA1ABC on 7300, FN31 and receive \u201crecieve\u201d.");
    // Offsets count from the start of the text: the second hit begins at 44, just after the
    // opening curly quote at 43, and the quotes are not part of the span.
    EXPECT_EQ(checker.misspellings(text), (QList<WordSpan>{{2, 7}, {44, 7}}));
    EXPECT_FALSE(checker.check(QStringLiteral("recieve")));
    EXPECT_TRUE(checker.check(QStringLiteral("receive")));
}

TEST_F(SpellCheckerTest, SuggestsUpToSixBestFirst)
{
    SpellChecker checker(kEnglish);
    const QStringList s = checker.suggestions(QStringLiteral("propogation"));
    ASSERT_FALSE(s.isEmpty());
    EXPECT_EQ(s.first(), "propagation");
    EXPECT_LE(s.size(), 6);
    EXPECT_TRUE(checker.suggestions(QStringLiteral("recieve")).contains("receive"));
}

TEST_F(SpellCheckerTest, LearntWordsSurviveANewCheckerAndIgnoredOnesDoNot)
{
    {
        // The inner scope destroys this checker before the second one is made, so what the second
        // knows about the learnt word must come from the stored list and not from shared memory.
        SpellChecker first(kEnglish);
        ASSERT_FALSE(first.check(QStringLiteral("Quillmerex")));
        first.learn(QStringLiteral("Quillmerex"));
        first.ignore(QStringLiteral("Zorblaxx"));
        EXPECT_TRUE(first.check(QStringLiteral("Quillmerex")));
        EXPECT_TRUE(first.check(QStringLiteral("Zorblaxx")));
    }
    SpellChecker second(kEnglish);
    EXPECT_TRUE(second.check(QStringLiteral("Quillmerex")));
    EXPECT_FALSE(second.check(QStringLiteral("Zorblaxx")));
    // The personal list lies in the test's folder, not the user's.
    QFile list(home.path() + QStringLiteral("/en_US.dic"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_TRUE(list.readAll().contains("Quillmerex"));
}

TEST_F(SpellCheckerTest, WithoutADictionaryNothingIsFlaggedAndNothingFails)
{
    SpellChecker checker(kNoDictionary);
    EXPECT_FALSE(checker.available());
    EXPECT_EQ(checker.language(), "");
    EXPECT_TRUE(checker.misspellings(QStringLiteral("I recieve zzxqj")).isEmpty());
    EXPECT_TRUE(checker.check(QStringLiteral("zzxqj")));
    EXPECT_TRUE(checker.suggestions(QStringLiteral("recieve")).isEmpty());
    // Without a dictionary these calls must be harmless and leave no personal list behind; the
    // folder is checked for files afterwards.
    checker.learn(QStringLiteral("zzxqj"));
    checker.ignore(QStringLiteral("zzxqj"));
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(SpellCheckerTest, FirstLanguageWithADictionaryIsTaken)
{
    SpellChecker checker(QStringList{"xx_YY", "xx", "en_US"});
    EXPECT_TRUE(checker.available());
    EXPECT_EQ(checker.language(), "en_US");
}

// Writes a small Hunspell dictionary where Enchant looks first, beside the
// system's (tools/install-deps.sh installs en_US alone).
void writeDictionary(const QString& home, const QString& tag, const QStringList& words)
{
    // A failed ASSERT here returns from this helper only; the calling test goes on and fails at
    // its own checks.
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("hunspell")));
    const QString base = home + QStringLiteral("/hunspell/") + tag;
    QFile aff(base + QStringLiteral(".aff"));
    ASSERT_TRUE(aff.open(QIODevice::WriteOnly));
    aff.write("SET UTF-8\n");
    QFile dic(base + QStringLiteral(".dic"));
    ASSERT_TRUE(dic.open(QIODevice::WriteOnly));
    // A Hunspell .dic file begins with its word count, then has one word per line: "2", "colour",
    // "receive". Both files are flushed and closed when the function returns, before a checker can
    // look for them.
    dic.write(QByteArray::number(words.size()) + '\n' + words.join(u'\n').toUtf8() + '\n');
}

TEST_F(SpellCheckerTest, ALocaleWithoutItsDictionaryTakesItsLanguageInAnotherRegion)
{
    writeDictionary(home.path(), QStringLiteral("en_GB"), {"colour", "receive"});
    writeDictionary(home.path(), QStringLiteral("de_LU"), {"Empfang", "Sender"});
    writeDictionary(home.path(), QStringLiteral("de_DE"), {"Empfang", "Sender"});
    struct Case {
        const char* lang;
        QString dictionary;
        QString word;   // correct in that dictionary alone
    };
    // An exact match comes first, so de_LU is taken although de_DE sorts before it. Failing that,
    // another region of the same language is used: en_AU gets en_GB, which sorts before en_US.
    // French has no dictionary here and falls through to en_US.
    const Case cases[] = {
        {"en_AU.UTF-8", "en_GB", "colour"},
        {"de_AT.UTF-8", "de_DE", "Empfang"},   // the first of de_DE and de_LU by name
        {"de_LU.UTF-8", "de_LU", "Empfang"},
        {"en_GB.UTF-8", "en_GB", "colour"},
        {"en_US.UTF-8", "en_US", "color"},
        {"fr_FR.UTF-8", "en_US", "color"},
    };
    for (const Case& c : cases) {
        // LC_ALL alone is enough, since it overrides whatever LC_MESSAGES and LANG hold.
        EnvForTest all("LC_ALL", c.lang);
        SpellChecker checker(spellingLanguages(localeLanguage()));
        EXPECT_EQ(checker.language(), c.dictionary) << c.lang;
        EXPECT_TRUE(checker.check(c.word)) << c.lang;
    }
}

class SpellServiceTest : public SpellCheckerTest {};

TEST_F(SpellServiceTest, UnknownWordsArePendingUntilTheirBatchIsChecked)
{
    SpellService service(kEnglish);
    QSignalSpy checked(&service, &SpellService::checked);
    const QString text = QStringLiteral("I recieve it, WA1ABC");
    // Starts as the opposite of the expected result, so the check passes only if the call really
    // writes it.
    bool pending = false;
    // An empty list with pending set means "not known yet", not "all correct"; a caller has to ask
    // again after the checked signal.
    EXPECT_TRUE(service.misspellings(text, &pending).isEmpty());
    EXPECT_TRUE(pending);
    ASSERT_TRUE(qm::test::waitFor([&] { return !checked.isEmpty(); }));
    EXPECT_TRUE(service.available());
    EXPECT_EQ(service.misspellings(text, &pending), (QList<WordSpan>{{2, 7}}));
    EXPECT_FALSE(pending);
    EXPECT_EQ(service.lookup(QStringLiteral("it")), SpellService::Answer::Correct);
}

TEST_F(SpellServiceTest, IgnoredAndLearntWordsAreCorrectAtOnce)
{
    SpellService service(kEnglish);
    QSignalSpy checked(&service, &SpellService::checked);
    QSignalSpy accepted(&service, &SpellService::accepted);
    // These two answers are ignored; the calls only queue the words so that a batch is checked.
    service.lookup(QStringLiteral("recieve"));
    service.lookup(QStringLiteral("Quillmerex"));
    ASSERT_TRUE(qm::test::waitFor([&] { return !checked.isEmpty(); }));
    ASSERT_EQ(service.lookup(QStringLiteral("recieve")), SpellService::Answer::Misspelled);
    service.ignore(QStringLiteral("recieve"));
    service.learn(QStringLiteral("Quillmerex"));
    // There is no wait between ignoring or learning and this lookup: the service must change its
    // own answer at once and not depend on a later signal.
    EXPECT_EQ(service.lookup(QStringLiteral("recieve")), SpellService::Answer::Correct);
    EXPECT_EQ(service.lookup(QStringLiteral("Quillmerex")), SpellService::Answer::Correct);
    EXPECT_EQ(accepted.size(), 2);
}

TEST_F(SpellServiceTest, SuggestionsArriveBySignal)
{
    SpellService service(kEnglish);
    QSignalSpy suggested(&service, &SpellService::suggested);
    service.suggest(QStringLiteral("recieve"));
    ASSERT_TRUE(qm::test::waitFor([&] { return !suggested.isEmpty(); }));
    // The signal carries the word along with its suggestions, so a receiver can tell which request
    // is being answered.
    EXPECT_EQ(suggested.first().at(0).toString(), "recieve");
    EXPECT_TRUE(suggested.first().at(1).toStringList().contains("receive"));
}

TEST_F(SpellServiceTest, WithoutADictionaryEveryWordIsCorrect)
{
    SpellService service(kNoDictionary);
    QSignalSpy checked(&service, &SpellService::checked);
    // Waits for loading to end, because availability is settled only then; before that, a false
    // answer would prove nothing.
    ASSERT_TRUE(qm::test::waitFor([&] { return service.loaded(); }));
    EXPECT_FALSE(service.available());
    // The signal comes even though no word was looked up, so text that was waiting for the
    // dictionary can be asked about again.
    EXPECT_FALSE(checked.isEmpty());
    bool pending = true;
    EXPECT_TRUE(service.misspellings(QStringLiteral("I recieve zzxqj"), &pending).isEmpty());
    EXPECT_FALSE(pending);
}

} // namespace
