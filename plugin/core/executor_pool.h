#pragma once
// Named thread pools with FIFO queues. Slow native work runs here, never on the UI thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillmark {

using PoolTask = std::function<void()>;

class ExecutorPool {
  public:
    // Starts `threadCount` threads at once; they sleep until work arrives. A failing thread start
    // throws std::system_error out of the construction.
    ExecutorPool(const std::string& name, int threadCount);
    ~ExecutorPool();
    ExecutorPool(const ExecutorPool&) = delete;
    ExecutorPool& operator=(const ExecutorPool&) = delete;

    // Queues a task. False when the pool has begun stopping: the task is then destroyed unrun.
    bool post(PoolTask task);
    // Discards queued tasks unrun, lets running ones finish and joins every thread. Idempotent.
    void stop();

    int threadCount() const { return static_cast<int>(threadNames_.size()); }
    // Full names of the threads in creation order. The kernel keeps only the first 15 bytes of a
    // thread's name, so the whole name is kept here for diagnostics.
    const std::vector<std::string>& threadNames() const { return threadNames_; }

  private:
    void workerLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<PoolTask> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    std::vector<std::string> threadNames_;
};

// Executor numbers as method declarations name them; any other number runs inline.
enum Executor : int {
    kExecutorInline = 0,
    kExecutorWorker = 1,
    kExecutorTiles = 2,
    kExecutorPdf = 3,
    kExecutorPdfWriter = 4,
    kExecutorPrint = 5,
};

struct ExecutorPools {
    std::unique_ptr<ExecutorPool> worker;
    std::unique_ptr<ExecutorPool> tiles;
    std::unique_ptr<ExecutorPool> pdf;
    std::unique_ptr<ExecutorPool> pdfWriter;
    std::unique_ptr<ExecutorPool> print;

    // The pool for an executor number, or null for inline (and unknown numbers).
    ExecutorPool* forExecutor(int executor) const;
    // Stops every pool, in the order print, pdf writer, pdf, tiles, worker.
    void stopAll();
};

// Thread count of the tiles pool for a reported hardware thread count (0 counts as 1): one less
// than the hardware threads, kept between 2 and 4.
int tilePoolSizeFor(unsigned hardwareThreads);
int tilePoolSize();

ExecutorPools createExecutorPools();

}  // namespace quillmark
