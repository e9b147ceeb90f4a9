/*
 * Drives the two ends of a method channel against each other over one message hub, with calls and
 * replies travelling through the real Qt event loop. A test installs a handler on one end, invokes
 * from the other and has the reply written into a ReplyOutcome on its own stack. It then pumps the
 * loop until that outcome is filled and checks it. Since replies come through the loop, nothing
 * may be checked before the wait, and the outcome has to stay alive until its reply has been
 * delivered. Some tests go below the channel and talk to the hub in raw bytes, to reach messages
 * and replies that a channel would not produce itself.
 */
#include "embedding/method_channel.h"

#include <gtest/gtest.h>

#include <optional>

#include "event_loop.h"
#include "value_printer.h"

namespace quillmark::embedding {
namespace {

using Bytes = std::vector<uint8_t>;

// What a MethodResult received, for checking after the event loop ran.
struct ReplyOutcome {
    // `none` doubles as "no reply yet": waitFor polls for the change away from it, so each
    // callback has to set another kind.
    enum class Kind { none, success, error, notImplemented } kind = Kind::none;
    EncodableValue value;
    std::string code;
    std::string message;
    bool hasDetails = false;
    // Counts callbacks rather than storing a flag, so that a second answer shows as 2 instead of
    // overwriting the first unnoticed.
    int answers = 0;
};

// The callbacks keep a reference to `out`, so it must outlive the returned result and any call
// that still holds it.
std::unique_ptr<MethodResult> recordReplyInto(ReplyOutcome& out) {
    return std::make_unique<MethodResultFunctions>(
        [&out](const EncodableValue& v) {
            out.kind = ReplyOutcome::Kind::success;
            out.value = v;
            ++out.answers;
        },
        [&out](const std::string& code, const std::string& message, const EncodableValue* details) {
            out.kind = ReplyOutcome::Kind::error;
            out.code = code;
            out.message = message;
            // A null pointer means the error came without details. `value` then keeps its default,
            // so hasDetails is what tells absent details from details that are themselves a null
            // value.
            out.hasDetails = details != nullptr;
            if (details != nullptr) out.value = *details;
            ++out.answers;
        },
        [&out] {
            out.kind = ReplyOutcome::Kind::notImplemented;
            ++out.answers;
        });
}

// Two sides joined by a hub on the real Qt event loop, with a channel of the same name on each.
class MethodChannelTest : public testing::Test {
  protected:
    // googletest constructs the fixture's members before it calls SetUp, so the hub and the
    // channels have to be constructible without the application. It is needed once a test starts
    // to pump events.
    void SetUp() override { test::application(); }

    // Gives false when pumpUntil times out, which is why callers wrap it in ASSERT_TRUE: the
    // checks after it would otherwise read an outcome nobody filled.
    bool waitFor(const ReplyOutcome& out) {
        return test::pumpUntil([&out] { return out.kind != ReplyOutcome::Kind::none; });
    }

    // Declared before the channels because they are built from pointers to its two sides; members
    // are destroyed in reverse order, so the hub also goes last.
    MessageHub hub;
    MethodChannel native{&hub.platformSide(), "test/echo"};
    MethodChannel app{&hub.appSide(), "test/echo"};
};

// The handler picks its behaviour by method name and captures nothing, so it can be installed on
// either side and can outlive the channel object it was set through.
void installTestHandler(MethodChannel& channel) {
    channel.setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        if (call.method == "echo") {
            result->success(call.arguments);
        } else if (call.method == "fail") {
            result->error("E_TEST", "failed on purpose", &call.arguments);
        } else if (call.method == "failBare") {
            result->error("E_BARE");
        } else if (call.method == "twice") {
            // The first answer wins: the caller is to see 1, while the second success and the late
            // error are dropped and the result still reports itself as answered.
            result->success(EncodableValue(int32_t{1}));
            result->success(EncodableValue(int32_t{2}));
            result->error("E_LATE");
            EXPECT_TRUE(result->answered());
        } else if (call.method == "drop") {
            // Dropped without an answer.
        } else {
            result->notImplemented();
        }
    });
}

TEST_F(MethodChannelTest, RoundTripBothWays) {
    installTestHandler(app);
    installTestHandler(native);
    const EncodableValue arguments(
        EncodableMap{{"name", "খতিয়ান"}, {"area", 12.5}, {"ids", std::vector<int64_t>{1, 2}}});
    ReplyOutcome fromNative;
    ReplyOutcome fromApp;
    native.invokeMethod("echo", arguments, recordReplyInto(fromNative));
    // Sent before the first reply is awaited, so calls in both directions are under way together
    // on the same channel name.
    app.invokeMethod("echo", EncodableValue("back"), recordReplyInto(fromApp));
    ASSERT_TRUE(waitFor(fromNative));
    ASSERT_TRUE(waitFor(fromApp));
    EXPECT_EQ(fromNative.kind, ReplyOutcome::Kind::success);
    EXPECT_EQ(fromNative.value, arguments);
    EXPECT_EQ(fromApp.kind, ReplyOutcome::Kind::success);
    EXPECT_EQ(fromApp.value, EncodableValue("back"));
}

// A result that takes its answer is handed the decoded value to keep; one that only reads it is
// answered alike. A large byte list (a map's preview) arrives whole either way.
TEST_F(MethodChannelTest, ATakingResultIsHandedTheAnswerToKeep) {
    installTestHandler(app);
    std::vector<uint8_t> large(ByteReader::kTakenListBytes + 3);
    // The multiplication repeats after 256 bytes; the slowly growing quotient breaks that
    // repetition, so a block copied to the wrong place, even 4096 bytes off, changes the contents.
    for (size_t i = 0; i < large.size(); ++i) large[i] = uint8_t(i * 13 + i / 4093);
    const EncodableValue arguments(EncodableMap{{"preview", large}, {"id", "m-1"}});
    EncodableValue taken;
    int takes = 0;
    native.invokeMethod("echo", arguments,
                        MethodResultFunctions::taking(
                            [&](EncodableValue&& value) {
                                taken = std::move(value);
                                ++takes;
                            },
                            nullptr, nullptr));
    ReplyOutcome read;
    native.invokeMethod("echo", arguments, recordReplyInto(read));
    ASSERT_TRUE(waitFor(read));
    // Both waits are needed: the second call's reply does not by itself prove that the taking
    // callback ran.
    ASSERT_TRUE(test::pumpUntil([&] { return takes > 0; }));
    EXPECT_EQ(takes, 1);
    EXPECT_EQ(taken, arguments);
    EXPECT_EQ(read.value, arguments);
    // Answered with a value to keep where the result only reads it (and the other way round).
    ReplyOutcome fromKept;
    native.invokeMethod("echo", EncodableValue("back"), recordReplyInto(fromKept));
    ASSERT_TRUE(waitFor(fromKept));
    EXPECT_EQ(fromKept.value, EncodableValue("back"));
    EncodableValue readByTaking;
    auto result = MethodResultFunctions::taking(
        [&](EncodableValue&& value) { readByTaking = std::move(value); }, nullptr, nullptr);
    const EncodableValue kept("kept");
    // The callback wants a value it may keep, but this one is const. The result therefore has to
    // hand over a copy, and `kept` must still compare equal afterwards.
    result->success(kept);
    EXPECT_EQ(readByTaking, kept);
    EXPECT_TRUE(result->answered());
}

TEST_F(MethodChannelTest, ErrorsCarryCodeMessageAndDetails) {
    installTestHandler(app);
    ReplyOutcome withDetails;
    ReplyOutcome bare;
    native.invokeMethod("fail", EncodableValue(EncodableList{int32_t{4}}),
                        recordReplyInto(withDetails));
    native.invokeMethod("failBare", EncodableValue(), recordReplyInto(bare));
    ASSERT_TRUE(waitFor(withDetails));
    ASSERT_TRUE(waitFor(bare));
    EXPECT_EQ(withDetails.kind, ReplyOutcome::Kind::error);
    EXPECT_EQ(withDetails.code, "E_TEST");
    EXPECT_EQ(withDetails.message, "failed on purpose");
    ASSERT_TRUE(withDetails.hasDetails);
    EXPECT_EQ(withDetails.value, EncodableValue(EncodableList{int32_t{4}}));
    EXPECT_EQ(bare.kind, ReplyOutcome::Kind::error);
    EXPECT_EQ(bare.code, "E_BARE");
    EXPECT_EQ(bare.message, "");
    EXPECT_FALSE(bare.hasDetails);
}

TEST_F(MethodChannelTest, AScreenRefusesACallBeforeItIsDecodedAndLetsOthersThrough) {
    int handled = 0;
    std::vector<std::string> screened;
    // Two functions are installed together: the handler, which owns the decoded call and may move
    // its arguments on, and the screen, which sees the encoded message first and can refuse it.
    native.setTakingMethodCallHandler(
        [&handled](MethodCall&& call, std::unique_ptr<MethodResult> result) {
            ++handled;
            result->success(std::move(call.arguments));
        },
        [&screened](std::span<const uint8_t> message) -> std::optional<CallRefusal> {
            screened.push_back(peekMethodName(message).value_or("?"));
            // Looks the argument up in the encoded bytes. A call without "bytes", or with another
            // kind of value there, passes the screen.
            const auto size = peekMapArgument(message, "bytes");
            if (size && size->kind == PeekedArgument::Kind::bytes && size->bytes.size() > 4) {
                return CallRefusal{"too-large", "at most 4 bytes"};
            }
            return std::nullopt;
        });
    ReplyOutcome refused;
    ReplyOutcome passed;
    app.invokeMethod("take", EncodableValue(EncodableMap{{"bytes", Bytes(5, 1)}}),
                     recordReplyInto(refused));
    // Four bytes is the largest size let through, since the screen tests for more than 4. The pair
    // of 5 and 4 pins the limit from both sides.
    app.invokeMethod("take", EncodableValue(EncodableMap{{"bytes", Bytes(4, 1)}}),
                     recordReplyInto(passed));
    ASSERT_TRUE(waitFor(refused));
    ASSERT_TRUE(waitFor(passed));
    EXPECT_EQ(refused.kind, ReplyOutcome::Kind::error);
    EXPECT_EQ(refused.code, "too-large");
    EXPECT_EQ(refused.message, "at most 4 bytes");
    EXPECT_FALSE(refused.hasDetails);
    EXPECT_EQ(passed.kind, ReplyOutcome::Kind::success);
    EXPECT_EQ(passed.value, EncodableValue(EncodableMap{{"bytes", Bytes(4, 1)}}));
    // The screen saw both calls but the handler ran once, so the refusal was answered without
    // reaching it.
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(screened, (std::vector<std::string>{"take", "take"}));
}

TEST_F(MethodChannelTest, NotImplementedWhenUnknownOrUnhandled) {
    installTestHandler(app);
    ReplyOutcome unknown;
    native.invokeMethod("noSuchMethod", EncodableValue(), recordReplyInto(unknown));
    // Nothing is registered for this name on the app side, so the answer comes from the absence of
    // a handler, not from a handler's refusal.
    MethodChannel nobody(&hub.platformSide(), "test/nobody");
    ReplyOutcome unhandled;
    nobody.invokeMethod("echo", EncodableValue(), recordReplyInto(unhandled));
    ASSERT_TRUE(waitFor(unknown));
    ASSERT_TRUE(waitFor(unhandled));
    EXPECT_EQ(unknown.kind, ReplyOutcome::Kind::notImplemented);
    EXPECT_EQ(unhandled.kind, ReplyOutcome::Kind::notImplemented);
}

TEST_F(MethodChannelTest, OnlyTheFirstAnswerCounts) {
    installTestHandler(app);
    ReplyOutcome out;
    // Capturing has to begin before the call is sent, so that whatever is printed while the
    // handler runs is included.
    testing::internal::CaptureStderr();
    native.invokeMethod("twice", EncodableValue(), recordReplyInto(out));
    ASSERT_TRUE(waitFor(out));
    // waitFor returns at the first answer. Draining the queue afterwards gives a wrongly forwarded
    // second answer the chance to arrive before the count is checked.
    ASSERT_TRUE(test::drainQueuedTasks());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(out.answers, 1);
    EXPECT_EQ(out.value, EncodableValue(int32_t{1}));
}

TEST_F(MethodChannelTest, UnansweredResultLogsTheLeakWarning) {
    installTestHandler(app);
    ReplyOutcome out;
    testing::internal::CaptureStderr();
    native.invokeMethod("drop", EncodableValue(), recordReplyInto(out));
    // There is no reply to wait for here. The first drain runs the tasks queued so far; a task
    // posted while those ran may sit behind its marker, and the second drain covers it.
    ASSERT_TRUE(test::drainQueuedTasks());
    ASSERT_TRUE(test::drainQueuedTasks());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: Failed to respond to a message. This is a memory leak.\n");
    EXPECT_EQ(out.kind, ReplyOutcome::Kind::none);
}

TEST_F(MethodChannelTest, UndecodableMessageIsAnsweredNotImplemented) {
    int calls = 0;
    app.setMethodCallHandler([&calls](const MethodCall&, std::unique_ptr<MethodResult> result) {
        ++calls;
        result->success();
    });
    // Optional, because an empty reply is the expected answer and has to be told from no reply at
    // all.
    std::optional<Bytes> reply;
    testing::internal::CaptureStderr();
    // A bare int32 is a valid message but not a method call.
    hub.platformSide().send("test/echo", Bytes{3, 1, 0, 0, 0},
                            [&reply](const Bytes& r) { reply = r; });
    ASSERT_TRUE(test::pumpUntil([&reply] { return reply.has_value(); }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to construct method call from message on channel test/echo\n");
    EXPECT_TRUE(reply->empty());
    EXPECT_EQ(calls, 0);
}

TEST_F(MethodChannelTest, MalformedReplyBecomesBadEnvelopeError) {
    // Registered on the hub itself, so the reply skips the channel's encoding. Its first byte, 9,
    // is neither the success flag 0 nor the error flag 1, so it cannot be decoded as an envelope.
    hub.appSide().setMessageHandler("test/echo", [](const Bytes&, BinaryReply reply) {
        reply(Bytes{9, 9});
    });
    ReplyOutcome out;
    native.invokeMethod("echo", EncodableValue(), recordReplyInto(out));
    ASSERT_TRUE(waitFor(out));
    EXPECT_EQ(out.kind, ReplyOutcome::Kind::error);
    EXPECT_EQ(out.code, "bad-envelope");
}

TEST_F(MethodChannelTest, CallWithoutResultStillReachesTheHandler) {
    std::optional<MethodCall> seen;
    app.setMethodCallHandler([&seen](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        seen = call;
        result->success();
    });
    // No result is passed, so the caller ignores the reply; the handler is still given a result
    // object it can answer.
    native.invokeMethod("notify", EncodableValue(int32_t{3}));
    ASSERT_TRUE(test::pumpUntil([&seen] { return seen.has_value(); }));
    EXPECT_EQ(seen->method, "notify");
    EXPECT_EQ(seen->arguments, EncodableValue(int32_t{3}));
}

TEST_F(MethodChannelTest, HandlerOutlivesTheChannelObjectAndCanBeRemoved) {
    {
        // The inner scope destroys this channel before the first call. The handler must therefore
        // be held beyond the object, under its side and name.
        MethodChannel shortLived(&hub.appSide(), "test/short");
        installTestHandler(shortLived);
    }
    MethodChannel caller(&hub.platformSide(), "test/short");
    ReplyOutcome first;
    caller.invokeMethod("echo", EncodableValue(true), recordReplyInto(first));
    ASSERT_TRUE(waitFor(first));
    EXPECT_EQ(first.kind, ReplyOutcome::Kind::success);

    // A temporary channel with the same side and name is enough to remove the handler, for the
    // same reason.
    MethodChannel(&hub.appSide(), "test/short").setMethodCallHandler(nullptr);
    ReplyOutcome second;
    caller.invokeMethod("echo", EncodableValue(true), recordReplyInto(second));
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(second.kind, ReplyOutcome::Kind::notImplemented);
}

}  // namespace
}  // namespace quillmark::embedding
