// Futures, promises and background workers: continuations on the UI thread, never inline.
#include "framework/future.h"

#include <gtest/gtest.h>

#include <QThread>
#include <stdexcept>
#include <string>

#include "framework/background.h"
#include "test_support.h"

using namespace quillmark::framework;
using quillmark::testing::ensureCoreApp;
using quillmark::testing::pumpUntil;

// Queued continuations need an application object and a running event loop; the cases supply the
// loop themselves through pumpUntil.
class FutureTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
};

TEST_F(FutureTest, ThenIsQueuedEvenWhenAlreadyComplete) {
    Future<int> f = readyFuture(20);
    bool ran = false;
    int seen = 0;
    // The lambda writes to locals by reference, so the case must pump until g is complete before
    // it returns.
    auto g = f.then([&](int v) {
        ran = true;
        seen = v;
        return v + 1;
    });
    EXPECT_FALSE(ran);  // never inline
    ASSERT_TRUE(pumpUntil([&] { return g.isCompleted(); }));
    EXPECT_EQ(seen, 20);
    EXPECT_EQ(g.value(), 21);
}

TEST_F(FutureTest, ChainsFlattenFuturesAndPropagateErrors) {
    Promise<std::string> p;
    auto chained =
        p.future()
            .then([](const std::string& s) { return readyFuture<int>(int(s.size())); })
            .then([](int n) -> int { throw std::runtime_error("at " + std::to_string(n)); })
            .then([](int) { return 0; });  // skipped: the error passes through
    // The text "abc" has length 3, so the second step throws "at 3". The third step is passed over
    // and the handler sees the original exception, which it turns into 7; another text would give
    // -1.
    auto recovered = chained.catchError([](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::runtime_error& err) {
            return std::string(err.what()) == "at 3" ? 7 : -1;
        }
    });
    p.complete("abc");
    ASSERT_TRUE(pumpUntil([&] { return recovered.isCompleted(); }));
    EXPECT_TRUE(chained.hasError());
    EXPECT_THROW(chained.value(), std::runtime_error);
    EXPECT_EQ(recovered.value(), 7);
}

// The first result wins: later attempts, with a value or an error, return false and leave the 1 in
// place. Reading the value needs no pumping, since only continuations are queued.
TEST_F(FutureTest, PromiseCompletesOnce) {
    Promise<int> p;
    EXPECT_TRUE(p.complete(1));
    EXPECT_FALSE(p.complete(2));
    EXPECT_FALSE(p.completeError(std::make_exception_ptr(std::runtime_error("late"))));
    EXPECT_EQ(p.future().value(), 1);
}

TEST_F(FutureTest, VoidFuturesAndWhenComplete) {
    Promise<void> p;
    int steps = 0;
    auto done = p.future().then([&] { ++steps; }).whenComplete([&] { ++steps; });
    EXPECT_THROW(done.value(), std::logic_error);  // not completed yet
    p.complete();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // One step comes from then and one from whenComplete, which runs after success as well.
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(done.hasError());
}

// The worker empties the vector it is given, so the sum of 10 and the four elements left in input
// together show that it worked on a copy. Both thread pointers are read only after the pump has
// seen the last future complete.
TEST_F(FutureTest, BackgroundWorkRunsOffTheUiThreadAndAnswersOnIt) {
    std::vector<int> input{1, 2, 3, 4};
    QThread* worker = nullptr;
    QThread* continuation = nullptr;
    auto sum = runInBackground(input, [&worker](std::vector<int>& v) {
        worker = QThread::currentThread();
        int s = 0;
        for (int x : v) s += x;
        v.clear();  // the worker's own copy
        return s;
    });
    auto seen = sum.then([&](int s) {
        continuation = QThread::currentThread();
        return s;
    });
    ASSERT_TRUE(pumpUntil([&] { return seen.isCompleted(); }));
    EXPECT_EQ(seen.value(), 10);
    EXPECT_EQ(input.size(), 4u);  // the caller's input is untouched
    EXPECT_NE(worker, QCoreApplication::instance()->thread());
    EXPECT_EQ(continuation, QCoreApplication::instance()->thread());
}

// An exception thrown on the worker is kept in the future and thrown again by value() with its
// type intact.
TEST_F(FutureTest, BackgroundErrorsReachTheFuture) {
    auto f = runInBackground([]() -> int { throw std::invalid_argument("bad input"); });
    ASSERT_TRUE(pumpUntil([&] { return f.isCompleted(); }));
    EXPECT_TRUE(f.hasError());
    EXPECT_THROW(f.value(), std::invalid_argument);
}
