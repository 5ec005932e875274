/*
 * Implements the locked text and queue types and the claim that ties them to one update.
 * UpdateSlot and its UpdateClaims share one UpdateSlotState; a claim holds the slot while its
 * token equals the one in that state. Resetting the slot changes the shared token, so older claims
 * go stale without being told.
 */
#include "WorkerStatus.h"

#include <utility>

namespace qm {

LineQueue::LineQueue(const LineQueue& other)
{
    std::lock_guard<std::mutex> lock(other.mutex_);
    lines_ = other.lines_;
}

LineQueue& LineQueue::operator=(const LineQueue& other)
{
    if (this == &other)
        return *this;
    // Copied under the other queue's lock and stored under this one's. The two locks are not held
    // together, so two threads assigning a pair of queues to each other cannot deadlock.
    QStringList copy;
    {
        std::lock_guard<std::mutex> lock(other.mutex_);
        copy = other.lines_;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    lines_ = std::move(copy);
    return *this;
}

void LineQueue::append(const QString& line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.append(line);
}

bool LineQueue::takeFirst(QString& line)
{
    // The empty test and the removal share one lock, so two readers cannot both go for the last
    // line. When the queue is empty, line keeps its old value.
    std::lock_guard<std::mutex> lock(mutex_);
    if (lines_.isEmpty())
        return false;
    line = lines_.takeFirst();
    return true;
}

QStringList LineQueue::takeAll()
{
    std::lock_guard<std::mutex> lock(mutex_);
    QStringList all;
    all.swap(lines_);
    return all;
}

bool LineQueue::isEmpty() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_.isEmpty();
}

int LineQueue::size() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return int(lines_.size());
}

void LineQueue::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

SharedText& SharedText::operator=(const SharedText& other)
{
    if (this != &other)
        set(other.get());
    return *this;
}

void SharedText::set(const QString& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    text_ = text;
}

QString SharedText::get() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

// The moved-from claim ends with no slot and token 0, so its destructor releases nothing.
UpdateClaim::UpdateClaim(UpdateClaim&& other) noexcept
    : slot_(std::move(other.slot_)), token_(std::exchange(other.token_, 0))
{
}

UpdateClaim& UpdateClaim::operator=(UpdateClaim&& other) noexcept
{
    if (this != &other) {
        // Gives up the slot held so far before taking over the other's; otherwise that slot would
        // stay taken with no claim left to free it.
        release();
        slot_ = std::move(other.slot_);
        token_ = std::exchange(other.token_, 0);
    }
    return *this;
}

bool UpdateClaim::holdsSlot() const
{
    if (!slot_)
        return false;
    std::lock_guard<std::mutex> lock(slot_->mutex);
    return slot_->token == token_;
}

void UpdateClaim::release()
{
    if (slot_) {
        std::lock_guard<std::mutex> lock(slot_->mutex);
        // A stale claim must not free its successor: if this claim has token 5 and the slot was
        // reset and taken again with 6, the slot is left alone.
        if (slot_->token == token_) {
            slot_->token = 0;
            slot_->name.clear();
        }
    }
    slot_.reset();
    token_ = 0;
}

UpdateSlot& UpdateSlot::operator=(const UpdateSlot& other)
{
    if (this != &other) {
        // Frees this slot but keeps its state object, so claims still pointing to it find token 0
        // and count as stale. Nothing is taken from other.
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->name.clear();
        state_->token = 0;
    }
    return *this;
}

UpdateClaim UpdateSlot::claim(const QString& name, QString* holder)
{
    // Tokens never repeat, so a claim from before a reset releases nothing.
    static std::atomic<uint64_t> lastToken{0};
    std::lock_guard<std::mutex> lock(state_->mutex);
    UpdateClaim c;
    if (state_->token != 0) {
        if (holder)
            *holder = state_->name;
        return c;
    }
    // Incremented before use, so the first token is 1 and 0 stays reserved for a free slot.
    state_->token = ++lastToken;
    state_->name = name;
    c.slot_ = state_;
    c.token_ = state_->token;
    return c;
}

QString UpdateSlot::holder() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->name;
}

bool UpdateSlot::heldBy(const UpdateClaim& claim) const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->token != 0 && claim.slot_ == state_ && claim.token_ == state_->token;
}

} // namespace qm
