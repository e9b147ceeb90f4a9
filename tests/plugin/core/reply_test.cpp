/*
 * Checks that a Reply hands exactly one outcome to its method result, and on which thread. Both
 * tests wrap a recording result in a Reply::State, send outcomes through the Reply and then read
 * what the recorder noted. A send on the test's own thread must show up at once, while sends from
 * other threads show up only after the Qt event loop has run, so the second test pumps events
 * before it counts answers.
 */
#include "plugin/core/reply.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "embedding/method_channel.h"

namespace quillmark {
namespace {

using embedding::EncodableValue;

struct Recorded {
    int answers = 0;
    std::string kind;
    EncodableValue value;
    std::string code;
    std::string message;
    bool onUiThread = false;
};

// The callbacks share ownership of rec, so the test can still read it after the Reply has let go
// of the result.
std::unique_ptr<embedding::MethodResult> recordingResult(std::shared_ptr<Recorded> rec,
                                                         std::thread::id uiThread) {
    return std::make_unique<embedding::MethodResultFunctions>(
        [rec, uiThread](const EncodableValue& v) {
            ++rec->answers;
            rec->kind = "success";
            rec->value = v;
            rec->onUiThread = std::this_thread::get_id() == uiThread;
        },
        [rec, uiThread](const std::string& code, const std::string& message,
                        const EncodableValue* details) {
            ++rec->answers;
            // Details get a kind of their own, so comparing with plain "error" also proves that
            // none were sent.
            rec->kind = details ? "error with details" : "error";
            rec->code = code;
            rec->message = message;
            rec->onUiThread = std::this_thread::get_id() == uiThread;
        },
        [rec] {
            ++rec->answers;
            rec->kind = "notImplemented";
        });
}

// Repeats until the time is up, because a single processEvents call returns as soon as nothing is
// pending.
void processEventsFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(Reply, AnswersEachOutcomeKindWithItsCode) {
    PlatformThreadQueue queue;
    // withCode keeps its own code, failure takes the first string given to the State and badArgs
    // the second. Success expects "" because its callback leaves code untouched.
    const struct {
        Outcome outcome;
        const char* kind;
        const char* code;
    } cases[] = {
        {Outcome::success(EncodableValue(int32_t{7})), "success", ""},
        {Outcome::withCode("hash-mismatch", "m1"), "error", "hash-mismatch"},
        {Outcome::badArgs("m2"), "error", "bad-args"},
        {Outcome::failure("m3"), "error", "save-failed"},
    };
    for (const auto& c : cases) {
        auto rec = std::make_shared<Recorded>();
        Reply reply(std::make_shared<Reply::State>(recordingResult(rec, std::this_thread::get_id()),
                                                   "save-failed", "bad-args"),
                    queue);
        reply.send(c.outcome);
        // On the UI thread the answer goes out at once, and never with details.
        EXPECT_EQ(rec->answers, 1);
        EXPECT_EQ(rec->kind, c.kind);
        EXPECT_EQ(rec->code, c.code);
        EXPECT_EQ(rec->message, c.outcome.message);
        if (c.outcome.kind == Outcome::kSuccess) {
            EXPECT_EQ(rec->value, EncodableValue(int32_t{7}));
        }
    }
}

TEST(Reply, SecondSendFromAnotherThreadSendsNothing) {
    PlatformThreadQueue queue;
    for (int round = 0; round < 20; ++round) {
        auto rec = std::make_shared<Recorded>();
        Reply reply(std::make_shared<Reply::State>(recordingResult(rec, std::this_thread::get_id()),
                                                   "f", "b"),
                    queue);
        // Holds both threads back until each can send, so that the two sends overlap as closely as
        // possible.
        std::atomic<bool> go{false};
        std::thread a([&] {
            while (!go) std::this_thread::yield();
            reply.send(Outcome::success(EncodableValue("a")));
        });
        std::thread b([&] {
            while (!go) std::this_thread::yield();
            reply.send(Outcome::success(EncodableValue("b")));
        });
        go = true;
        a.join();
        b.join();
        // The reply counts as answered from the send on, before anything has been delivered.
        EXPECT_TRUE(reply.answered());
        // Sends from pool threads reach the result only when the queue drains.
        EXPECT_EQ(rec->answers, 0);
        processEventsFor(20);
        EXPECT_EQ(rec->answers, 1);
        EXPECT_TRUE(rec->onUiThread);
        // Sent from the UI thread, where an accepted answer would go out at once, so an unchanged
        // count shows it was dropped.
        reply.send(Outcome::failure("late"));
        processEventsFor(5);
        EXPECT_EQ(rec->answers, 1);
        EXPECT_EQ(rec->kind, "success");
    }
}

}  // namespace
}  // namespace quillmark
