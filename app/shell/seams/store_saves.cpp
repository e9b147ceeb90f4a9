#include "shell/seams/store_saves.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <mutex>
#include <vector>

#include "shell/seams/atomic_file.h"

namespace quillmark {

namespace {

std::atomic<int>& processSaves() {
    static std::atomic<int> count{0};
    return count;
}

}  // namespace

// A token may go on a worker thread (with a dropped callback), so the count is locked.
struct StoreSaves::State {
    std::mutex mutex;
    int underWay = 0;
    // Waiters for the moment nothing is under way.
    std::vector<framework::Promise<void>> idle;

    void ended() {
        std::vector<framework::Promise<void>> waiting;
        {
            std::lock_guard lock(mutex);
            if (--underWay == 0) waiting.swap(idle);
        }
        --processSaves();
        for (const framework::Promise<void>& waiter : waiting) waiter.complete();
    }
};

StoreSaves::StoreSaves() : state_(std::make_shared<State>()) {}

std::shared_ptr<const void> StoreSaves::begin() {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->underWay;
    }
    ++processSaves();
    std::shared_ptr<State> state = state_;
    return std::shared_ptr<const void>(nullptr, [state](const void*) { state->ended(); });
}

framework::Future<void> StoreSaves::track(framework::Future<void> save) {
    save.catchError([](std::exception_ptr) {}).whenComplete([token = begin()] {});
    return save;
}

framework::Future<void> StoreSaves::done() const {
    std::lock_guard lock(state_->mutex);
    if (state_->underWay == 0) return framework::readyFuture();
    framework::Promise<void> waiter;
    state_->idle.push_back(waiter);
    return waiter.future();
}

int StoreSaves::underWay() const {
    std::lock_guard lock(state_->mutex);
    return state_->underWay;
}

StoreSaves& processStoreSaves() {
    static StoreSaves* saves = new StoreSaves();
    return *saves;
}

int storeSavesUnderWay() {
    return processSaves().load();
}

bool waitForStoreSaves(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The chains go on in continuations posted to this thread: run them here.
    while (storeSavesUnderWay() > 0 && clock.elapsed() < timeoutMs) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (storeSavesUnderWay() > 0) QThread::msleep(2);
    }
    waitForQueuedFileWrites();
    return storeSavesUnderWay() == 0;
}

}  // namespace quillmark
