/*
 * Checks how a hub carries byte messages between its platform side and its app side. A message
 * goes from send() on one side to the handler set on the other, and the answer comes back through
 * a BinaryReply as a task of its own. Most hub tests hand in a ManualPoster, which holds posted
 * tasks until runAll(), so a test can look at the state between sending, handling and answering.
 * The last group uses the hub's default poster and a real Qt event loop, where messages and
 * answers also start on other threads.
 */
#include "embedding/binary_messenger.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <optional>
#include <thread>

#include "event_loop.h"

namespace quillmark::embedding {
namespace {

using Bytes = std::vector<uint8_t>;
using test::ManualPoster;

// Compared with the whole captured error output, newline included, so one extra line or a second
// warning fails the test as well.
constexpr const char* kLeakWarning =
    "Warning: Failed to respond to a message. This is a memory leak.\n";

// The two handlers answer with different bytes, so a message that came back to its own side would
// show both in the log and in the reply.
TEST(MessageHubTest, DeliversToTheOtherSideOnly) {
    ManualPoster ui;
    MessageHub hub(ui.poster());
    std::vector<std::string> received;
    // Both sides listen on the same channel; each message must reach the other side.
    hub.platformSide().setMessageHandler("c", [&](const Bytes& m, BinaryReply reply) {
        received.push_back("platform got " + std::string(m.begin(), m.end()));
        reply(Bytes{'p'});
    });
    hub.appSide().setMessageHandler("c", [&](const Bytes& m, BinaryReply reply) {
        received.push_back("app got " + std::string(m.begin(), m.end()));
        reply(Bytes{'a'});
    });
    std::vector<Bytes> replies;
    hub.platformSide().send("c", Bytes{'1'}, [&](const Bytes& r) { replies.push_back(r); });
    hub.appSide().send("c", Bytes{'2'}, [&](const Bytes& r) { replies.push_back(r); });

    // Nothing runs inline: delivery waits for the UI thread's turn.
    EXPECT_TRUE(received.empty());
    // One task per send. The answers are not queued yet, because no handler has run.
    EXPECT_EQ(ui.pending(), 2u);
    // A single runAll() also runs the tasks that are posted while it runs; otherwise the two
    // answers would still be waiting below.
    ui.runAll();
    EXPECT_EQ(received, (std::vector<std::string>{"app got 1", "platform got 2"}));
    EXPECT_EQ(replies, (std::vector<Bytes>{Bytes{'a'}, Bytes{'p'}}));
}

TEST(MessageHubTest, ReplyIsDeliveredLaterNotInline) {
    ManualPoster ui;
    MessageHub hub(ui.poster());
    // Holds a copy of the reply beyond the handler's return, so the message stays open and the
    // test chooses when to answer it.
    BinaryReply kept;
    hub.appSide().setMessageHandler("c", [&](const Bytes&, BinaryReply reply) { kept = reply; });
    std::optional<Bytes> answer;
    hub.platformSide().send("c", Bytes{1}, [&](const Bytes& r) { answer = r; });
    ui.runAll();
    ASSERT_TRUE(kept);
    // Answering only posts a task, even here outside any handler. The sender's callback needs the
    // second runAll() to run.
    kept(Bytes{9});
    EXPECT_FALSE(answer.has_value());
    ui.runAll();
    EXPECT_EQ(answer, Bytes{9});
}

TEST(MessageHubTest, NoHandlerAnswersEmpty) {
    ManualPoster ui;
    MessageHub hub(ui.poster());
    // The optional tells "no answer yet" from "answered with no bytes"; a plain vector would look
    // the same in both cases.
    std::optional<Bytes> answer;
    hub.platformSide().send("nobody", Bytes{1, 2}, [&](const Bytes& r) { answer = r; });
    EXPECT_FALSE(answer.has_value());
    ui.runAll();
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->empty());
}

TEST(MessageHubTest, RemovedHandlerAnswersEmpty) {
    ManualPoster ui;
    MessageHub hub(ui.poster());
    int calls = 0;
    hub.appSide().setMessageHandler("c", [&](const Bytes&, BinaryReply reply) {
        ++calls;
        reply(Bytes{1});
    });
    // A null handler takes the channel's handler away, and the sender then gets the same empty
    // answer as on a channel that never had one.
    hub.appSide().setMessageHandler("c", nullptr);
    std::optional<Bytes> answer;
    hub.platformSide().send("c", Bytes{1}, [&](const Bytes& r) { answer = r; });
    ui.runAll();
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->empty());
}

TEST(MessageHubTest, HandlerMayRemoveItselfWhileRunning) {
    ManualPoster ui;
    MessageHub hub(ui.poster());
    int calls = 0;
    // The handler holds a share of this object. Once the test drops its own share below, only the
    // handler's closure keeps the number alive, so reading it after the removal shows that the
    // running closure was not destroyed under itself.
    auto guard = std::make_shared<int>(7);
    hub.appSide().setMessageHandler("c", [&, guard](const Bytes&, BinaryReply reply) {
        ++calls;
        hub.appSide().setMessageHandler("c", nullptr);
        EXPECT_EQ(*guard, 7);  // still alive: the running copy keeps it
        reply({});
    });
    hub.platformSide().send("c", Bytes{1});
    // Already queued when the first message removes the handler, yet it does not reach it: the
    // handler is looked up at delivery, not at sending. Hence one call for two messages.
    hub.platformSide().send("c", Bytes{2});
    guard.reset();
    ui.runAll();
    EXPECT_EQ(calls, 1);
}

TEST(MessageHubTest, DroppedReplyLogsTheWarning) {
    ManualPoster ui;
    MessageHub hub(ui.poster());
    // Takes the reply and lets it go unanswered. The warning comes when the last copy is
    // destroyed, which happens inside runAll().
    hub.appSide().setMessageHandler("c", [](const Bytes&, BinaryReply) {});
    bool answered = false;
    hub.platformSide().send("c", Bytes{1}, [&](const Bytes&) { answered = true; });
    testing::internal::CaptureStderr();
    ui.runAll();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kLeakWarning);
    EXPECT_FALSE(answered);
}

TEST(MessageHubTest, ReplyWarnsOnlyWhenTheLastCopyGoesUnanswered) {
    testing::internal::CaptureStderr();
    {
        // Copies share one duty to answer. Overwriting the first leaves a copy that could still
        // answer, so nothing is logged until that one dies at the end of the block.
        BinaryReply first([](Bytes) {});
        BinaryReply copy = first;
        first = BinaryReply();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // Reading the captured text also ends the capture, so a new one must start before the last
        // copy goes out of scope.
        testing::internal::CaptureStderr();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kLeakWarning);

    testing::internal::CaptureStderr();
    int delivered = 0;
    {
        BinaryReply reply([&delivered](Bytes) { ++delivered; });
        BinaryReply copy = reply;
        // Answering through one copy settles the matter for the other too: neither logs anything
        // when the block ends.
        copy(Bytes{1});
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(delivered, 1);
    // An empty reply object owns nothing to answer.
    testing::internal::CaptureStderr();
    { BinaryReply none; }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(MessageHubTest, SecondAnswerIsDropped) {
    int delivered = 0;
    BinaryReply reply([&delivered](Bytes) { ++delivered; });
    reply(Bytes{1});
    testing::internal::CaptureStderr();
    // The first answer has used the reply up. The second must not reach the function again, and it
    // leaves a message instead of passing unnoticed.
    reply(Bytes{2});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(delivered, 1);
    EXPECT_NE(err.find("more than once"), std::string::npos) << err;
}

TEST(MessageHubTest, NothingIsDeliveredAfterShutdown) {
    ManualPoster ui;
    MessageHub hub(ui.poster());
    int calls = 0;
    int replies = 0;
    BinaryReply kept;
    hub.appSide().setMessageHandler("c", [&](const Bytes&, BinaryReply reply) {
        ++calls;
        // Kept without an answer, so that one message is still open when the hub shuts down.
        kept = std::move(reply);
    });
    hub.platformSide().send("c", Bytes{1}, [&](const Bytes&) { ++replies; });
    ui.runAll();
    ASSERT_EQ(calls, 1);
    // Queued before shutdown but run after it: dropped.
    hub.platformSide().send("c", Bytes{2}, [&](const Bytes&) { ++replies; });
    hub.shutdown();
    // The message was handled before the shutdown, but its answer comes after it and must not
    // reach the sender.
    kept(Bytes{1});
    hub.platformSide().send("c", Bytes{3}, [&](const Bytes&) { ++replies; });
    // A channel without a handler normally gets an empty answer; after the shutdown even that one
    // is held back.
    hub.platformSide().send("nobody", Bytes{4}, [&](const Bytes&) { ++replies; });
    ui.runAll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(replies, 0);
    // Handlers installed after shutdown are refused too.
    hub.appSide().setMessageHandler("d", [&](const Bytes&, BinaryReply reply) {
        ++calls;
        reply({});
    });
    hub.platformSide().send("d", Bytes{1});
    ui.runAll();
    EXPECT_EQ(calls, 1);
}

TEST(MessageHubTest, ShutdownReleasesHandlers) {
    ManualPoster ui;
    MessageHub hub(ui.poster());
    auto owned = std::make_shared<int>(1);
    // Watches the object without keeping it alive, so it expires as soon as the handler that holds
    // the last share is destroyed.
    std::weak_ptr<int> watch = owned;
    hub.appSide().setMessageHandler("c", [owned](const Bytes&, BinaryReply reply) { reply({}); });
    owned.reset();
    EXPECT_FALSE(watch.expired());
    // The hub itself still exists at the check below, so it is the shutdown and not the destructor
    // that frees the handlers.
    hub.shutdown();
    EXPECT_TRUE(watch.expired());
}

TEST(MessageHubTest, TaskQueuedAfterTheHubIsGoneDoesNothing) {
    ManualPoster ui;
    int calls = 0;
    {
        MessageHub hub(ui.poster());
        hub.appSide().setMessageHandler("c", [&](const Bytes&, BinaryReply reply) {
            ++calls;
            reply({});
        });
        hub.platformSide().send("c", Bytes{1});
    }
    // The task outlives the hub and still runs, as the count of 1 shows, so it has to notice that
    // the hub is gone before it touches it.
    EXPECT_EQ(ui.runAll(), 1);
    EXPECT_EQ(calls, 0);
}

// ---- with the real Qt poster ----

class QtMessageHubTest : public testing::Test {
  protected:
    // The default poster needs an application object and its event loop, so one has to exist
    // before a test makes its hub.
    void SetUp() override { test::application(); }
};

TEST_F(QtMessageHubTest, HandlersAndRepliesRunOnTheUiThreadWhoeverSends) {
    MessageHub hub;
    QThread* uiThread = QCoreApplication::instance()->thread();
    // Atomic, so that the counts and the flag stay sound even if a callback runs on a wrong
    // thread, which is the very failure looked for.
    std::atomic<int> handled{0};
    std::atomic<int> replied{0};
    std::atomic<bool> wrongThread{false};
    hub.appSide().setMessageHandler("c", [&](const Bytes& m, BinaryReply reply) {
        if (QThread::currentThread() != uiThread) wrongThread = true;
        ++handled;
        // Answer from a worker thread: the reply still arrives on the UI thread.
        std::thread([reply, m] { reply(m); }).detach();
    });
    constexpr int kSenders = 4;
    constexpr int kPerSender = 25;
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s) {
        senders.emplace_back([&, s] {
            for (int i = 0; i < kPerSender; ++i) {
                // The sender and the running number together make each message unique, so an
                // answer that reached the wrong callback is noticed.
                const Bytes message{static_cast<uint8_t>(s), static_cast<uint8_t>(i)};
                // Captures the message by value, because the loop's own copy is gone by the time
                // the answer arrives.
                hub.platformSide().send("c", message, [&, message](const Bytes& r) {
                    if (QThread::currentThread() != uiThread || r != message) wrongThread = true;
                    ++replied;
                });
            }
        });
    }
    // Joining on the UI thread before the loop turns works only because send() does not wait for
    // delivery; a blocking send would hang here.
    for (auto& t : senders) t.join();
    // 4 senders with 25 messages each make 100 answers. Each is posted from a worker thread, so
    // they may come in any order.
    ASSERT_TRUE(test::pumpUntil([&] { return replied == kSenders * kPerSender; }));
    EXPECT_EQ(handled, kSenders * kPerSender);
    EXPECT_FALSE(wrongThread);
}

TEST_F(QtMessageHubTest, SendIsAsynchronousOnTheUiThread) {
    MessageHub hub;
    bool handled = false;
    std::optional<Bytes> answer;
    hub.appSide().setMessageHandler("c", [&](const Bytes&, BinaryReply reply) {
        handled = true;
        reply(Bytes{5});
    });
    hub.platformSide().send("c", Bytes{1}, [&](const Bytes& r) { answer = r; });
    // Sender and handler share the UI thread here, and the handler still waits for the event loop.
    EXPECT_FALSE(handled);
    ASSERT_TRUE(test::pumpUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(handled);
    EXPECT_EQ(*answer, Bytes{5});
}

TEST_F(QtMessageHubTest, QueuedMessagesAreDroppedByShutdown) {
    MessageHub hub;
    int calls = 0;
    hub.appSide().setMessageHandler("c", [&](const Bytes&, BinaryReply reply) {
        ++calls;
        reply({});
    });
    hub.platformSide().send("c", Bytes{1});
    hub.shutdown();
    // Gives the queued task its turn, so that zero calls means the message was dropped and not
    // merely still waiting.
    ASSERT_TRUE(test::drainQueuedTasks());
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace quillmark::embedding
