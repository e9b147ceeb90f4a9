#pragma once
// Runs tasks posted from any thread on the UI thread. A burst of posts costs one posted Qt event:
// a new event is posted only when none is pending, and one drain runs everything queued so far.

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace quillmark {

using UiTask = std::function<void()>;

class PlatformThreadQueue {
  public:
    // Must be constructed on the UI thread, which it records; a Qt application object must exist
    // for tasks to run.
    PlatformThreadQueue();
    // On the UI thread: tasks still queued are destroyed unrun.
    ~PlatformThreadQueue();
    PlatformThreadQueue(const PlatformThreadQueue&) = delete;
    PlatformThreadQueue& operator=(const PlatformThreadQueue&) = delete;

    // Queues a task; callable from any thread (the UI thread included); never fails towards the
    // caller. A task posted after the queue is gone is destroyed unrun.
    void post(UiTask task) const;

    bool onUiThread() const;
    // 32-bit system id of the UI thread, as diagnostics report it.
    int32_t uiThreadId() const;

    // Counters for diagnostics and tests: drain events posted, drains run.
    uint64_t drainEventsPosted() const;
    uint64_t drainsRun() const;

    // Shared with replies and tasks, so that a post racing the queue's end is safe.
    struct Core;
    std::shared_ptr<Core> core() const { return core_; }
    static void post(const std::shared_ptr<Core>& core, UiTask task);
    static bool onUiThread(const Core& core);

  private:
    std::shared_ptr<Core> core_;
};

// The calling thread's 32-bit system thread id.
int32_t currentThreadId32();

}  // namespace quillmark
