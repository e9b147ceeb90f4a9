/*
 * Checks the tile pool's sizing rule, the names and thread counts of the pools, and how a pool
 * runs, refuses and discards tasks. Tasks report back through promises and atomics, so a test
 * waits for a definite event instead of guessing when a pool thread gets its turn. A shared_ptr
 * captured by a task serves as a probe: its use count drops once the pool has destroyed the task,
 * whether or not it ran. The stop tests hold a task on a future to fix the moment at which the
 * pool is stopped.
 */
#include "plugin/core/executor_pool.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quillmark {
namespace {

using namespace std::chrono_literals;

TEST(TilePoolSize, FollowsHardwareThreadsBetweenTwoAndFour) {
    // The expected size is one less than the hardware threads, held between 2 and 4: 4 threads
    // give 3, while 3 threads give 2 and 64 give 4. Zero is what hardware_concurrency() returns
    // when the count is unknown, and it gets the minimum.
    const struct {
        unsigned hardware;
        int expected;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {8, 4}, {64, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(tilePoolSizeFor(c.hardware), c.expected) << c.hardware << " hardware threads";
    }
    EXPECT_EQ(tilePoolSize(), tilePoolSizeFor(std::thread::hardware_concurrency()));
}

TEST(ExecutorPool, NamesThreadsWithNumberOnlyWhenSeveral) {
    ExecutorPool tiles("quillmark tiles", 4);
    EXPECT_EQ(tiles.threadNames(),
              (std::vector<std::string>{"quillmark tiles 1", "quillmark tiles 2",
                                        "quillmark tiles 3", "quillmark tiles 4"}));
    ExecutorPool worker("quillmark worker", 1);
    EXPECT_EQ(worker.threadNames(), std::vector<std::string>{"quillmark worker"});

    // The kernel keeps the first 15 bytes of the name.
    std::promise<std::string> seen;
    ASSERT_TRUE(worker.post([&seen] {
        // The buffer is larger than the kernel's limit, so a shortened name comes from the kernel
        // and not from this read.
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        seen.set_value(name);
    }));
    EXPECT_EQ(seen.get_future().get(), "quillmark worke");
}

TEST(ExecutorPools, CreatedWithTheirThreadCounts) {
    ExecutorPools pools = createExecutorPools();
    EXPECT_EQ(pools.worker->threadCount(), 1);
    EXPECT_EQ(pools.tiles->threadCount(), tilePoolSize());
    EXPECT_EQ(pools.pdf->threadCount(), 1);
    EXPECT_EQ(pools.pdfWriter->threadCount(), 1);
    EXPECT_EQ(pools.print->threadCount(), 1);
    EXPECT_EQ(pools.pdfWriter->threadNames().front(), "quillmark pdf writer");
    // Executor numbers run from 1 to 5; a number outside that range yields null and not a default
    // pool.
    EXPECT_EQ(pools.forExecutor(1), pools.worker.get());
    EXPECT_EQ(pools.forExecutor(2), pools.tiles.get());
    EXPECT_EQ(pools.forExecutor(3), pools.pdf.get());
    EXPECT_EQ(pools.forExecutor(4), pools.pdfWriter.get());
    EXPECT_EQ(pools.forExecutor(5), pools.print.get());
    EXPECT_EQ(pools.forExecutor(0), nullptr);
    EXPECT_EQ(pools.forExecutor(6), nullptr);
    EXPECT_EQ(pools.forExecutor(-1), nullptr);
    pools.stopAll();
    EXPECT_FALSE(pools.worker->post([] {}));
    EXPECT_FALSE(pools.tiles->post([] {}));
}

TEST(ExecutorPool, SingleThreadRunsTasksInPostingOrderOneAtATime) {
    ExecutorPool pool("quillmark worker", 1);
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(pool.post([&, i] {
            const int now = ++running;
            maxRunning = std::max(maxRunning.load(), now);
            // Keeps the task running long enough for a second thread, if there were one, to
            // overlap it and raise maxRunning above 1.
            std::this_thread::sleep_for(1ms);
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            --running;
        }));
    }
    // With one thread this task runs after the ten before it, so its signal means that order is
    // complete and can be read without the lock.
    std::promise<void> done;
    pool.post([&] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(maxRunning.load(), 1);
}

TEST(ExecutorPool, PostAfterStopIsRefusedAndTheTaskDestroyedUnrun) {
    ExecutorPool pool("quillmark pdf", 1);
    pool.stop();
    auto token = std::make_shared<int>(0);
    bool ran = false;
    EXPECT_FALSE(pool.post([token, &ran] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(token.use_count(), 1);
}

TEST(ExecutorPool, StopWaitsForTheRunningTaskAndDiscardsQueuedOnes) {
    ExecutorPool pool("quillmark worker", 1);
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> releaseFuture = release.get_future().share();
    std::atomic<bool> finished{false};
    ASSERT_TRUE(pool.post([&, releaseFuture] {
        started.set_value();
        releaseFuture.wait();
        finished = true;
    }));
    std::atomic<int> queuedRan{0};
    auto token = std::make_shared<int>(0);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pool.post([&queuedRan, token] { ++queuedRan; }));
    // The stop must find the first task already running; otherwise that task could be discarded
    // with the queued ones and finished would stay false.
    started.get_future().wait();

    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        pool.stop();
        stopped = true;
    });
    // The queued tasks are discarded at once, while the running one holds the stop.
    for (int i = 0; i < 1000 && token.use_count() > 1; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(token.use_count(), 1);
    // The first task still waits for release, so stop() cannot have returned yet.
    EXPECT_FALSE(stopped.load());
    release.set_value();
    stopper.join();
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(queuedRan.load(), 0);
}

TEST(ExecutorPool, TilesPoolRunsTasksSideBySide) {
    ExecutorPool pool("quillmark tiles", 2);
    std::promise<void> bothRunning;
    std::atomic<int> arrived{0};
    std::promise<void> release;
    std::shared_future<void> releaseFuture = release.get_future().share();
    for (int i = 0; i < 2; ++i) {
        pool.post([&, releaseFuture] {
            // The second arrival sets the promise. On a single thread the first task would block
            // on release, arrived would stay at 1 and the wait below would time out.
            if (++arrived == 2) bothRunning.set_value();
            releaseFuture.wait();
        });
    }
    EXPECT_EQ(bothRunning.get_future().wait_for(10s), std::future_status::ready);
    release.set_value();
}

}  // namespace
}  // namespace quillmark
