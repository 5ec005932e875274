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

} // namespace qm
