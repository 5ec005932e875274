#pragma once
// The one dictionary every text area checks against. Enchant takes about a
// quarter of a second to load a dictionary and some microseconds a word, so
// it lives on a worker thread: the GUI thread keeps the answers it has, sends
// the words it has not seen yet in one batch, and `checked` tells the text
// areas to look again at what was still open.
#include "SpellChecker.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <atomic>

class QThread;

namespace qm::logbook {

class SpellService : public QObject {
    Q_OBJECT
public:
    // Starts loading the first dictionary of `languages` at once.
    explicit SpellService(const QStringList& languages, QObject* parent = nullptr);
    ~SpellService() override;

    // The program's service, for the locale's language: made on first use,
    // kept by the application object.
    static SpellService* shared();
    // Tests: the service the text areas take from now on (nullptr: the
    // locale's again). The caller keeps ownership.
    static void setShared(SpellService* service);

    enum class Answer { Correct, Misspelled, Pending };
    // What is known of a word; an unknown word is sent for checking.
    Answer lookup(const QString& word);
    // The words of a text known to be misspelled; `pending` tells whether
    // some words are still being checked.
    QList<WordSpan> misspellings(QStringView text, bool* pending);

    bool loaded() const { return state_ != State::Loading; }
    bool available() const { return state_ == State::Ready; }
    QString language() const { return language_; }

    // Asks for up to 6 replacements; `suggested` brings them.
    void suggest(const QString& word);
    // Accepts the word for this run.
    void ignore(const QString& word);
    // Adds the word to the user's personal word list.
    void learn(const QString& word);

signals:
    // Words that were pending have their answers (or no dictionary was found).
    void checked();
    // A word was ignored or learnt: it is correct from now on.
    void accepted(const QString& word);
    void suggested(const QString& word, const QStringList& suggestions);

private:
    enum class State { Loading, Ready, NoDictionary };
    void flush();
    void onLoaded(bool available, const QString& language);
    void onChecked(const QHash<QString, bool>& answers);
    void accept(const QString& word, bool learn);
    template <typename F> void onWorker(F&& job);

    QThread* thread_ = nullptr;
    QObject* worker_ = nullptr;       // lives on thread_, owns the checker
    std::atomic<bool> stopping_{false};
    State state_ = State::Loading;
    QString language_;
    QHash<QString, bool> answers_;    // word -> correct
    QSet<QString> asked_;             // sent or about to be sent
    QStringList toAsk_;
    bool flushQueued_ = false;
};

} // namespace qm::logbook
