#include "WorkerStatus.h"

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

UpdateClaim::UpdateClaim(UpdateClaim&& other) noexcept : slot_(other.slot_), token_(other.token_)
{
    other.slot_ = nullptr;
    other.token_ = 0;
}

UpdateClaim& UpdateClaim::operator=(UpdateClaim&& other) noexcept
{
    if (this != &other) {
        release();
        slot_ = other.slot_;
        token_ = other.token_;
        other.slot_ = nullptr;
        other.token_ = 0;
    }
    return *this;
}

void UpdateClaim::release()
{
    if (slot_)
        slot_->release(token_);
    slot_ = nullptr;
    token_ = 0;
}

UpdateSlot& UpdateSlot::operator=(const UpdateSlot& other)
{
    if (this != &other) {
        std::lock_guard<std::mutex> lock(mutex_);
        name_.clear();
        token_ = 0;
    }
    return *this;
}

UpdateClaim UpdateSlot::claim(const QString& name, QString* holder)
{
    // Tokens never repeat, so a claim from before a reset releases nothing.
    static std::atomic<uint64_t> lastToken{0};
    std::lock_guard<std::mutex> lock(mutex_);
    UpdateClaim c;
    if (token_ != 0) {
        if (holder)
            *holder = name_;
        return c;
    }
    token_ = ++lastToken;
    name_ = name;
    c.slot_ = this;
    c.token_ = token_;
    return c;
}

QString UpdateSlot::holder() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return name_;
}

bool UpdateSlot::freeOr(const UpdateClaim& claim) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return token_ == 0 || (claim.slot_ == this && claim.token_ == token_);
}

void UpdateSlot::release(uint64_t token)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (token_ == token) {
        token_ = 0;
        name_.clear();
    }
}

} // namespace qm
