/*
 * Checks that tasks posted to the queue from different threads run later on the UI thread,
 * gathered into drains. The test thread builds the queue and so acts as the UI thread, and nothing
 * runs until it processes Qt events. The counters drainEventsPosted() and drainsRun() show how
 * many events a burst cost and which drain ran a task. The last test keeps the queue's shared core
 * alive past the queue itself.
 */
#include "plugin/core/platform_thread_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quillmark {
namespace {

// Runs for the whole time even when no event is pending, so it also suits tests which expect that
// nothing happens.
void processEventsFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(PlatformThreadQueue, RecordsTheConstructingThreadAsUiThread) {
    PlatformThreadQueue queue;
    EXPECT_TRUE(queue.onUiThread());
    EXPECT_EQ(queue.uiThreadId(), currentThreadId32());
    bool other = true;
    int32_t otherId = 0;
    std::thread([&] {
        other = queue.onUiThread();
        otherId = currentThreadId32();
    }).join();
    EXPECT_FALSE(other);
    EXPECT_NE(otherId, queue.uiThreadId());
}

TEST(PlatformThreadQueue, BurstFromSeveralThreadsCostsOneDrainEvent) {
    PlatformThreadQueue queue;
    std::mutex mutex;
    std::map<int, std::vector<int>> ranPerThread;
    std::vector<uint64_t> drainOfTask;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 50;
    // The UI thread does not run its event loop while the threads post.
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                queue.post([&, t, i] {
                    std::lock_guard lock(mutex);
                    ranPerThread[t].push_back(i);
                    // The counter already includes the drain in progress, so a task in the first
                    // drain records 1.
                    drainOfTask.push_back(queue.drainsRun());
                });
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // The 200 posts share one event, because it is still pending when the later posts arrive.
    EXPECT_EQ(queue.drainEventsPosted(), 1u);
    EXPECT_EQ(queue.drainsRun(), 0u);
    EXPECT_TRUE(ranPerThread.empty());

    processEventsFor(50);
    EXPECT_EQ(queue.drainsRun(), 1u);
    ASSERT_EQ(drainOfTask.size(), static_cast<size_t>(kThreads * kPerThread));
    for (uint64_t drain : drainOfTask) EXPECT_EQ(drain, 1u);  // all in the same drain
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(ranPerThread[t].size(), static_cast<size_t>(kPerThread));
        // Order is promised per posting thread; tasks of different threads may interleave, so the
        // test compares each thread's own list.
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(ranPerThread[t][i], i);
    }
}

TEST(PlatformThreadQueue, TaskPostedDuringADrainRunsInTheNextDrain) {
    PlatformThreadQueue queue;
    uint64_t firstDrain = 0;
    uint64_t secondDrain = 0;
    std::vector<std::string> order;
    queue.post([&] {
        firstDrain = queue.drainsRun();
        order.push_back("first");
        queue.post([&] {
            secondDrain = queue.drainsRun();
            order.push_back("second");
        });
    });
    // Queued before the first drain begins, so it runs in drain 1 ahead of the nested task, which
    // needs a second event and runs in drain 2.
    queue.post([&] { order.push_back("sibling"); });
    processEventsFor(50);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "sibling", "second"}));
    EXPECT_EQ(firstDrain, 1u);
    EXPECT_EQ(secondDrain, 2u);
    EXPECT_EQ(queue.drainEventsPosted(), 2u);
}

TEST(PlatformThreadQueue, PostFromTheUiThreadNeverRunsInline) {
    PlatformThreadQueue queue;
    bool ran = false;
    queue.post([&] { ran = true; });
    EXPECT_FALSE(ran);
    processEventsFor(20);
    EXPECT_TRUE(ran);
}

TEST(PlatformThreadQueue, DestructionDiscardsQueuedTasksAndLaterPostsUnrun) {
    auto token = std::make_shared<int>(0);
    bool ran = false;
    std::shared_ptr<PlatformThreadQueue::Core> core;
    {
        PlatformThreadQueue queue;
        core = queue.core();
        queue.post([token, &ran] { ran = true; });
        // One reference is the test's own, the other belongs to the queued task.
        EXPECT_EQ(token.use_count(), 2);
    }
    EXPECT_EQ(token.use_count(), 1);
    // A reply that outlives the queue posts into the void.
    PlatformThreadQueue::post(core, [token, &ran] { ran = true; });
    EXPECT_EQ(token.use_count(), 1);
    processEventsFor(20);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace quillmark
