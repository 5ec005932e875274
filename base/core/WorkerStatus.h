#pragma once
// Status lines and progress that worker threads (the station database
// updates) hand to the window polling them: each guarded on its own, so a
// worker and the GUI thread may touch them at once. Copying copies the
// values (AppState is reset by assignment in tests). UpdateSlot says which
// update they belong to.
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace qm {

// First-in first-out queue of status lines: workers append, the window's
// timer takes from the front.
class LineQueue {
public:
    LineQueue() = default;
    LineQueue(const LineQueue& other);
    LineQueue& operator=(const LineQueue& other);

    void append(const QString& line);
    // Takes the first line out; false when the queue is empty.
    bool takeFirst(QString& line);
    QStringList takeAll();
    bool isEmpty() const;
    int size() const;
    void clear();

private:
    mutable std::mutex mutex_;
    QStringList lines_;
};

// A text written by a worker and read by the GUI thread.
class SharedText {
public:
    SharedText() = default;
    SharedText(const SharedText& other) : text_(other.get()) {}
    SharedText& operator=(const SharedText& other);
    SharedText& operator=(const QString& text) { set(text); return *this; }

    void set(const QString& text);
    QString get() const;

private:
    mutable std::mutex mutex_;
    QString text_;
};

// A progress number written by a worker and read by the GUI thread.
class SharedNumber {
public:
    SharedNumber() = default;
    SharedNumber(const SharedNumber& other) : value_(other.get()) {}
    SharedNumber& operator=(const SharedNumber& other) { set(other.get()); return *this; }
    SharedNumber& operator=(double v) { set(v); return *this; }

    void set(double v) { value_.store(v, std::memory_order_release); }
    double get() const { return value_.load(std::memory_order_acquire); }
    void add(double v) { value_.fetch_add(v, std::memory_order_acq_rel); }

private:
    std::atomic<double> value_{0};
};

// What an update slot and its claims share: a claim released after its
// slot has gone (on a worker, as the application exits) touches only this.
struct UpdateSlotState {
    std::mutex mutex;
    QString name;
    uint64_t token = 0;   // 0 when free
};

// The hold of one update on the shared lines and progress; given up when
// released or destroyed, on any thread. Move-only.
class UpdateClaim {
public:
    UpdateClaim() = default;
    ~UpdateClaim() { release(); }
    UpdateClaim(UpdateClaim&& other) noexcept;
    UpdateClaim& operator=(UpdateClaim&& other) noexcept;
    UpdateClaim(const UpdateClaim&) = delete;
    UpdateClaim& operator=(const UpdateClaim&) = delete;

    bool held() const { return slot_ != nullptr; }
    // Held, and its slot not reset or taken since: the shared lines and
    // progress are its update's.
    bool holdsSlot() const;
    void release();

private:
    friend class UpdateSlot;
    std::shared_ptr<UpdateSlotState> slot_;
    uint64_t token_ = 0;
};

// Which update owns the shared status lines and progress fields: one at a
// time, so two update windows never show each other's lines or bar. A copy
// (AppState reset by assignment) is free.
class UpdateSlot {
public:
    UpdateSlot() = default;
    UpdateSlot(const UpdateSlot&) {}
    UpdateSlot& operator=(const UpdateSlot& other);

    // Takes the slot for the update called `name`; an empty claim, with the
    // holder's name in *holder, when another update has it.
    UpdateClaim claim(const QString& name, QString* holder = nullptr);
    // The name of the update that has the slot, empty when it is free.
    QString holder() const;
    // True when the slot is held by `claim`: only then are the shared lines
    // and progress that update's to show. A free slot is nobody's: what is
    // left in it belongs to an update that has ended.
    bool heldBy(const UpdateClaim& claim) const;

private:
    std::shared_ptr<UpdateSlotState> state_ = std::make_shared<UpdateSlotState>();
};

} // namespace qm
