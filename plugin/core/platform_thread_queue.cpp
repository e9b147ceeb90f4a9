#include "plugin/core/platform_thread_queue.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

namespace quillmark {

namespace {

QEvent::Type drainEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

// Lives on the UI thread and receives the drain events.
class DrainTarget : public QObject {
  public:
    explicit DrainTarget(PlatformThreadQueue::Core* core) : core_(core) {}
    bool event(QEvent* event) override;

  private:
    PlatformThreadQueue::Core* core_;
};

struct PlatformThreadQueue::Core {
    std::thread::id uiThread;
    int32_t uiThreadId32 = 0;
    DrainTarget* target = nullptr;  // touched only on the UI thread and under the mutex

    std::mutex mutex;
    std::deque<UiTask> tasks;
    bool drainPending = false;
    bool closed = false;

    std::atomic<uint64_t> eventsPosted{0};
    std::atomic<uint64_t> drains{0};

    void drain();
};

bool DrainTarget::event(QEvent* event) {
    if (event->type() == drainEventType()) {
        if (core_) core_->drain();
        return true;
    }
    return QObject::event(event);
}

void PlatformThreadQueue::Core::drain() {
    std::deque<UiTask> batch;
    {
        std::lock_guard lock(mutex);
        batch.swap(tasks);
        drainPending = false;
    }
    drains.fetch_add(1, std::memory_order_relaxed);
    for (UiTask& task : batch) {
        task();
        task = nullptr;
    }
}

int32_t currentThreadId32() {
    return static_cast<int32_t>(::gettid());
}

PlatformThreadQueue::PlatformThreadQueue() : core_(std::make_shared<Core>()) {
    core_->uiThread = std::this_thread::get_id();
    core_->uiThreadId32 = currentThreadId32();
    core_->target = new DrainTarget(core_.get());
}

PlatformThreadQueue::~PlatformThreadQueue() {
    std::deque<UiTask> discarded;
    DrainTarget* target = nullptr;
    {
        std::lock_guard lock(core_->mutex);
        core_->closed = true;
        target = core_->target;
        core_->target = nullptr;
        discarded.swap(core_->tasks);
        core_->drainPending = false;
    }
    // Deleting the target also removes its pending drain event.
    delete target;
    discarded.clear();
}

void PlatformThreadQueue::post(UiTask task) const {
    post(core_, std::move(task));
}

void PlatformThreadQueue::post(const std::shared_ptr<Core>& core, UiTask task) {
    std::unique_lock lock(core->mutex);
    if (core->closed) {
        lock.unlock();
        task = nullptr;  // the queue is gone: destroyed unrun, outside the lock
        return;
    }
    core->tasks.push_back(std::move(task));
    if (core->drainPending) return;
    // Posting happens under the lock so that it cannot race the target's deletion (which sets
    // `closed` under the same lock first). postEvent runs none of our tasks, so nothing re-enters.
    if (core->target != nullptr && QCoreApplication::instance() != nullptr) {
        core->drainPending = true;
        QCoreApplication::postEvent(core->target, new QEvent(drainEventType()));
        core->eventsPosted.fetch_add(1, std::memory_order_relaxed);
    }
    // Otherwise the task stays queued and runs with the next successful drain.
}

bool PlatformThreadQueue::onUiThread(const Core& core) {
    return std::this_thread::get_id() == core.uiThread;
}

bool PlatformThreadQueue::onUiThread() const {
    return onUiThread(*core_);
}
int32_t PlatformThreadQueue::uiThreadId() const {
    return core_->uiThreadId32;
}
uint64_t PlatformThreadQueue::drainEventsPosted() const {
    return core_->eventsPosted.load();
}
uint64_t PlatformThreadQueue::drainsRun() const {
    return core_->drains.load();
}

}  // namespace quillmark
