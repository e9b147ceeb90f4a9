/*
 * Runs posted tasks on fixed sets of threads, each pool with one mutex guarding its queue and stop
 * flag. post appends and wakes a thread, workerLoop takes tasks from the front, and stop empties
 * the queue and joins. Tasks are run and destroyed with the mutex released, so a task may itself
 * post to its pool. It must not stop its own pool, because the thread would then try to join
 * itself.
 */
#include "plugin/core/executor_pool.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

namespace quillmark {

namespace {

// Linux keeps 15 bytes of a thread name plus the terminator; longer names are cut.
void setThreadName(std::thread& thread, const std::string& name) {
    // For example, "quillmark tiles" is exactly 15 bytes, so the numbers in "quillmark tiles 1"
    // and "quillmark tiles 2" are lost and the kernel shows both threads alike.
    std::string kernelName = name.substr(0, 15);
    pthread_setname_np(thread.native_handle(), kernelName.c_str());
}

}  // namespace

ExecutorPool::ExecutorPool(const std::string& name, int threadCount) {
    // A negative count becomes 0 before the casts below, which would turn it into a huge size.
    const int count = std::max(threadCount, 0);
    threads_.reserve(static_cast<size_t>(count));
    threadNames_.reserve(static_cast<size_t>(count));
    try {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this] { workerLoop(); });
            std::string threadName = count < 2 ? name : name + " " + std::to_string(i + 1);
            setThreadName(threads_.back(), threadName);
            threadNames_.push_back(std::move(threadName));
        }
    } catch (...) {
        // Threads already running must not outlive a half-built pool.
        stop();
        throw;
    }
}

ExecutorPool::~ExecutorPool() {
    stop();
}

bool ExecutorPool::post(PoolTask task) {
    {
        std::unique_lock lock(mutex_);
        if (stopping_) {
            lock.unlock();
            task = nullptr;  // destroyed unrun, outside the lock
            return false;
        }
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

void ExecutorPool::stop() {
    std::deque<PoolTask> discarded;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        discarded.swap(tasks_);
    }
    // Destroying a task may release replies and states; do it without holding the pool's lock.
    discarded.clear();
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
}

void ExecutorPool::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The flag and the queue are tested under the mutex that wait releases, so no wake-up is
        // lost; the loop also absorbs spurious ones.
        if (stopping_) return;
        if (!tasks_.empty()) {
            PoolTask task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
            continue;
        }
        wake_.wait(lock);
    }
}

ExecutorPool* ExecutorPools::forExecutor(int executor) const {
    switch (executor) {
        case kExecutorWorker:
            return worker.get();
        case kExecutorTiles:
            return tiles.get();
        case kExecutorPdf:
            return pdf.get();
        case kExecutorPdfWriter:
            return pdfWriter.get();
        case kExecutorPrint:
            return print.get();
        default:
            return nullptr;
    }
}

void ExecutorPools::stopAll() {
    for (ExecutorPool* pool :
         {print.get(), pdfWriter.get(), pdf.get(), tiles.get(), worker.get()}) {
        if (pool) pool->stop();
    }
}

int tilePoolSizeFor(unsigned hardwareThreads) {
    // Signed arithmetic keeps the subtraction from wrapping. A reported 0 becomes 1, then 0, and
    // is raised to 2; 4 gives 3; 16 gives 15, cut to 4.
    const long count = hardwareThreads == 0 ? 1 : static_cast<long>(hardwareThreads);
    return static_cast<int>(std::clamp(count - 1, 2L, 4L));
}

int tilePoolSize() {
    return tilePoolSizeFor(std::thread::hardware_concurrency());
}

ExecutorPools createExecutorPools() {
    ExecutorPools pools;
    // One thread makes a pool run its tasks one after another in posting order; tile tasks may
    // overlap and finish in a different order.
    pools.worker = std::make_unique<ExecutorPool>("quillmark worker", 1);
    pools.tiles = std::make_unique<ExecutorPool>("quillmark tiles", tilePoolSize());
    pools.pdf = std::make_unique<ExecutorPool>("quillmark pdf", 1);
    pools.pdfWriter = std::make_unique<ExecutorPool>("quillmark pdf writer", 1);
    pools.print = std::make_unique<ExecutorPool>("quillmark print", 1);
    return pools;
}

}  // namespace quillmark
