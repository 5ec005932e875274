#include "SpellService.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <functional>
#include <utility>

namespace qm::logbook {

namespace {

// Lives on the worker thread and owns the checker there.
class SpellWorker : public QObject {
public:
    std::unique_ptr<SpellChecker> checker;
};

QPointer<SpellService> g_program;
QPointer<SpellService> g_forTests;

// Answers kept at most: the words typed letter by letter pile up.
constexpr qsizetype kMaxAnswers = 200000;

} // namespace

SpellService::SpellService(const QStringList& languages, QObject* parent) : QObject(parent)
{
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("spelling"));
    auto* worker = new SpellWorker;
    worker->moveToThread(thread_);
    worker_ = worker;
    // The checker is freed on its own thread when the thread ends. Not by
    // deleteLater: at the application's end its events are no longer
    // delivered, and the worker and the dictionary would stay.
    connect(thread_, &QThread::finished, thread_, [worker] { delete worker; }, Qt::DirectConnection);
    thread_->start();
    QMetaObject::invokeMethod(
        worker,
        [this, worker, languages] {
            worker->checker = std::make_unique<SpellChecker>(languages);
            const bool ok = worker->checker->available();
            const QString language = worker->checker->language();
            QMetaObject::invokeMethod(this, [this, ok, language] { onLoaded(ok, language); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

SpellService::~SpellService()
{
    stopping_ = true;
    thread_->quit();
    thread_->wait();
}

SpellService* SpellService::shared()
{
    if (g_forTests)
        return g_forTests;
    if (!g_program)
        g_program = new SpellService(spellingLanguages(localeLanguage()), QCoreApplication::instance());
    return g_program;
}

void SpellService::setShared(SpellService* service) { g_forTests = service; }

template <typename F> void SpellService::onWorker(F&& job)
{
    auto* worker = static_cast<SpellWorker*>(worker_);
    QMetaObject::invokeMethod(
        worker,
        [worker, job = std::forward<F>(job)] {
            if (worker->checker)
                job(*worker->checker);
        },
        Qt::QueuedConnection);
}

SpellService::Answer SpellService::lookup(const QString& word)
{
    if (state_ == State::NoDictionary)
        return Answer::Correct;
    const auto it = answers_.constFind(word);
    if (it != answers_.constEnd())
        return *it ? Answer::Correct : Answer::Misspelled;
    if (!asked_.contains(word)) {
        asked_.insert(word);
        toAsk_ << word;
        // Everything asked during this turn of the event loop goes as one batch.
        if (!flushQueued_) {
            flushQueued_ = true;
            QMetaObject::invokeMethod(this, &SpellService::flush, Qt::QueuedConnection);
        }
    }
    return Answer::Pending;
}

QList<WordSpan> SpellService::misspellings(QStringView text, bool* pending)
{
    QList<WordSpan> wrong;
    *pending = false;
    for (const WordSpan& w : checkableWords(text)) {
        switch (lookup(text.mid(w.start, w.length).toString())) {
        case Answer::Misspelled:
            wrong.append(w);
            break;
        case Answer::Pending:
            *pending = true;
            break;
        case Answer::Correct:
            break;
        }
    }
    return wrong;
}

void SpellService::flush()
{
    flushQueued_ = false;
    if (toAsk_.isEmpty())
        return;
    onWorker([this, words = std::exchange(toAsk_, {})](SpellChecker& c) {
        QHash<QString, bool> answers;
        answers.reserve(words.size());
        for (const QString& w : words) {
            if (stopping_)
                return;
            answers.insert(w, c.check(w));
        }
        QMetaObject::invokeMethod(this, [this, answers] { onChecked(answers); }, Qt::QueuedConnection);
    });
}

void SpellService::onLoaded(bool available, const QString& language)
{
    state_ = available ? State::Ready : State::NoDictionary;
    language_ = language;
    if (!available) {
        answers_.clear();
        asked_.clear();
        toAsk_.clear();
        emit checked();
    }
}

void SpellService::onChecked(const QHash<QString, bool>& answers)
{
    if (answers_.size() + answers.size() > kMaxAnswers)
        answers_.clear();
    for (auto it = answers.constBegin(); it != answers.constEnd(); ++it) {
        asked_.remove(it.key());
        // A word accepted while its check was under way stays accepted.
        if (!answers_.contains(it.key()))
            answers_.insert(it.key(), it.value());
    }
    emit checked();
}

void SpellService::suggest(const QString& word)
{
    onWorker([this, word](SpellChecker& c) {
        const QStringList list = c.suggestions(word, 6);
        QMetaObject::invokeMethod(this, [this, word, list] { emit suggested(word, list); }, Qt::QueuedConnection);
    });
}

void SpellService::ignore(const QString& word) { accept(word, false); }

void SpellService::learn(const QString& word) { accept(word, true); }

void SpellService::accept(const QString& word, bool learn)
{
    answers_.insert(word, true);
    onWorker([word, learn](SpellChecker& c) {
        if (learn)
            c.learn(word);
        else
            c.ignore(word);
    });
    emit accepted(word);
}

} // namespace qm::logbook
