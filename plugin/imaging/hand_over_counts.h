#pragma once

// The counts by which a maker thread and a taker thread pass numbered pieces (rows, bands)
// through a ring of slots: piece k may be made into its slot once the taker is done with piece
// k - slots, and taken once it is made. Either side may stop, which wakes the other. The taker
// keeps its own copy of the maker's count, so it takes the lock only when that copy says wait.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace quillmark {

class HandOverCounts {
  public:
    explicit HandOverCounts(int32_t slots) : slots_(slots) {}

    // The maker: waits until piece `last` (and every piece before it) may be made; false once
    // the taker has stopped, even when there is room, so that nothing more is made for a taker
    // that failed.
    bool waitForRoom(int32_t last) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return takerDone_ || taken_ > last - slots_; });
        return !takerDone_;
    }
    // The maker: piece k (and every piece before it) is made.
    void made(int32_t k) {
        std::lock_guard<std::mutex> lock(mutex_);
        made_ = k + 1;
        changed_.notify_all();
    }
    // The maker stops early: the taker's wait for a piece not made ends.
    void stopMaking() {
        std::lock_guard<std::mutex> lock(mutex_);
        makingStopped_ = true;
        changed_.notify_all();
    }

    // The taker: waits until piece k is made; false when the maker stopped before it.
    bool waitForPiece(int32_t k) {
        if (k < knownMade_) return true;
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return makingStopped_ || made_ > k; });
        if (made_ <= k) return false;
        knownMade_ = made_;
        return true;
    }
    // The taker is done with piece k (and every piece before it): its slot is free.
    void taken(int32_t k) {
        std::lock_guard<std::mutex> lock(mutex_);
        taken_ = k + 1;
        changed_.notify_all();
    }
    // The taker has stopped, done or failed: the maker's wait for room ends.
    void takerFinished() {
        std::lock_guard<std::mutex> lock(mutex_);
        takerDone_ = true;
        changed_.notify_all();
    }

  private:
    const int32_t slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int32_t made_ = 0;
    int32_t taken_ = 0;
    bool makingStopped_ = false;
    bool takerDone_ = false;
    int32_t knownMade_ = 0;  // the taker's own copy of made_
};

}  // namespace quillmark
