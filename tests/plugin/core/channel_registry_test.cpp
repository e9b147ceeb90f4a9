/*
 * Drives a ChannelRegistry through a real engine: a test binds a handler to a declared method,
 * call() sends a message from the app side, and the registry runs the handler on the method's
 * executor and turns its Outcome into an Answer. The tests cover the codes and messages of
 * answers, the thread a handler runs on, exceptions, late or repeated replies, and calls during or
 * after teardown. The fixture builds a new engine, queue, pools and registry for each of its
 * tests, and the registry must go first. The last test checks the declared method table by itself.
 */
#include "plugin/core/channel_registry.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <thread>

#include "plugin/core/method_table.h"
#include "tests/plugin/core/plugin_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using test::Answer;

constexpr const char* kChannel = "test/registry";

// Declares one channel whose methods differ by executor. Handlers are left to the tests, so a
// method counts as unbound until a test binds it.
class ChannelRegistryTest : public ::testing::Test {
  protected:
    ChannelRegistryTest()
        : engine_(embedding::EngineProject{}),
          pools_(createExecutorPools()),
          registry_(std::make_unique<ChannelRegistry>(engine_.messenger(), queue_, pools_)) {
        // The failure code and the bad-arguments code differ on purpose, so a test can tell which
        // one the registry chose. 42 stands for an executor number that is not known, and
        // "unbound" never gets a handler.
        registry_->registerChannel(
            {kChannel,
             {
                 methodSpec("inline", kExecutorInline, "fail-code", "args-code"),
                 methodSpec("worker", kExecutorWorker, "fail-code", "args-code"),
                 methodSpec("odd", 42, "fail-code", "args-code"),
                 methodSpec("reply", kExecutorWorker, "fail-code", "args-code"),
                 methodSpec("unbound", kExecutorInline, "fail-code", "args-code"),
             }});
    }
    // The registry goes first, while the messenger, queue and pools it was built with still exist;
    // then the pools stop, and the engine shuts down last. A test may already have reset the
    // registry or stopped the worker pool, so these steps have to work a second time.
    ~ChannelRegistryTest() override {
        registry_.reset();
        pools_.stopAll();
        engine_.shutdown();
    }

    // Sends from the app's messenger, the opposite end to the one the registry was given, so
    // arguments and answers pass through the message encoding. Without args the handler gets null.
    Answer call(const std::string& method, const EncodableValue& args = EncodableValue()) {
        return test::callMethod(engine_.appMessenger(), kChannel, method, args);
    }

    // Declaration order matters: registry_ is built from the three members above it, so it must
    // stay last.
    embedding::Engine engine_;
    PlatformThreadQueue queue_;
    ExecutorPools pools_;
    std::unique_ptr<ChannelRegistry> registry_;
};

TEST_F(ChannelRegistryTest, OutcomesCarryTheMethodsCodes) {
    // badArgs and failure name no code and take the method's own: "needs path" is answered with
    // "args-code" and "broke" with "fail-code". withCode brings its own code, which wins over
    // both.
    const struct {
        Outcome outcome;
        Answer::Kind kind;
        const char* code;
    } cases[] = {
        {Outcome::success(EncodableValue("v")), Answer::Kind::success, ""},
        {Outcome::badArgs("needs path"), Answer::Kind::error, "args-code"},
        {Outcome::failure("broke"), Answer::Kind::error, "fail-code"},
        {Outcome::withCode("picker-busy", "busy"), Answer::Kind::error, "picker-busy"},
    };
    // The same rows run on each executor, since an answer must not depend on where the handler
    // ran.
    for (const char* method : {"inline", "worker", "odd"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(method);
            // Binding again replaces the handler of the previous row. The handler holds c by
            // reference, which works because call() returns before the loop moves on.
            registry_->bindValueHandler(kChannel, method,
                                        [&c](const EncodableValue&) { return c.outcome; });
            const Answer answer = call(method);
            EXPECT_EQ(answer.kind, c.kind);
            EXPECT_EQ(answer.code, c.code);
            EXPECT_EQ(answer.message, c.outcome.message);
            // Error envelopes never carry details.
            if (c.kind == Answer::Kind::error) {
                EXPECT_TRUE(answer.value.isNull());
            }
        }
    }
}

TEST_F(ChannelRegistryTest, HandlersRunOnTheirExecutor) {
    // Each flag starts with the opposite of what is expected, so a handler that never ran fails
    // the test as well. They are atomic because a worker thread writes one of them.
    std::atomic<bool> inlineOnUi{false}, workerOnUi{true}, oddOnUi{false};
    registry_->bindValueHandler(kChannel, "inline", [&](const EncodableValue&) {
        inlineOnUi = queue_.onUiThread();
        return Outcome::success();
    });
    registry_->bindValueHandler(kChannel, "worker", [&](const EncodableValue&) {
        workerOnUi = queue_.onUiThread();
        return Outcome::success();
    });
    registry_->bindValueHandler(kChannel, "odd", [&](const EncodableValue&) {
        oddOnUi = queue_.onUiThread();
        return Outcome::success();
    });
    EXPECT_TRUE(call("inline").ok());
    EXPECT_TRUE(call("worker").ok());
    EXPECT_TRUE(call("odd").ok());
    EXPECT_TRUE(inlineOnUi);
    EXPECT_FALSE(workerOnUi);
    EXPECT_TRUE(oddOnUi);  // an unknown executor number runs inline
}

TEST_F(ChannelRegistryTest, TakingHandlersOwnTheirArgumentsOnEveryExecutor) {
    // A taking handler may move the bytes out of its arguments; it runs where a value handler
    // would, and its failures are answered alike.
    std::atomic<bool> workerOnUi{true};
    std::vector<uint8_t> taken;
    // The handler gets the arguments as an rvalue and may empty them. taken is a plain vector: the
    // worker fills it before it returns its outcome, and the test reads it after call() has the
    // answer.
    registry_->bindTakingValueHandler(kChannel, "worker", [&](EncodableValue&& arguments) {
        workerOnUi = queue_.onUiThread();
        auto& map = arguments.as<EncodableMap>();
        // A missing "bytes" key would make at() throw, which would come back as a failure answer
        // and be caught by the ok() check below.
        taken = std::move(map.at(EncodableValue("bytes")).as<std::vector<uint8_t>>());
        return Outcome::success(EncodableValue(int32_t(taken.size())));
    });
    registry_->bindTakingValueHandler(kChannel, "inline",
                                      [](EncodableValue&&) -> Outcome { throw std::bad_alloc(); });
    const Answer worker =
        call("worker", EncodableValue(EncodableMap{
                           {EncodableValue("bytes"), EncodableValue(std::vector<uint8_t>(5, 7))}}));
    ASSERT_TRUE(worker.ok()) << worker.message;
    // The answer is the size of the moved list, so 5 shows that the bytes had arrived in taken
    // before the handler returned.
    EXPECT_EQ(worker.value, EncodableValue(int32_t{5}));
    EXPECT_EQ(taken, std::vector<uint8_t>(5, 7));
    EXPECT_FALSE(workerOnUi);
    const Answer failed = call("inline");
    EXPECT_EQ(failed.code, "fail-code");
    // This is the registry's own wording; with libstdc++ the exception's what() would read
    // "std::bad_alloc".
    EXPECT_EQ(failed.message, "bad allocation");
}

// gcc names AddressSanitizer with a macro of its own, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QM_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in an #if of its own because a compiler without __has_feature could not
// parse it as part of the #elif condition.
#define QM_UNDER_ASAN 1
#endif
#endif

TEST_F(ChannelRegistryTest, TakingHandlerGetsTheDecodedArgumentsWithoutACopy) {
#if defined(QM_UNDER_ASAN)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own accounts";
#else
    // Blocks this large always come from their own mappings, so the bytes held in mappings
    // while the handler runs count the copies of the payload: the caller's and the encoded
    // message, whose storage the decoded byte list keeps; no third one is made in decoding, nor
    // one for the handler.
    constexpr size_t kPayload = size_t{64} << 20;
    // 64 MiB is above the 32 MiB up to which glibc raises its mapping threshold by itself on
    // 64-bit systems, so earlier frees cannot move these blocks to the heap.
    size_t heldInHandler = 0;
    registry_->bindTakingValueHandler(kChannel, "inline", [&](EncodableValue&& arguments) {
        // hblkhd is the number of bytes currently held in mapped blocks. It is read inside the
        // handler because the message and the decoded list are alive at that moment.
        heldInHandler = mallinfo2().hblkhd;
        const auto taken = std::move(arguments.as<std::vector<uint8_t>>());
        return Outcome::success(EncodableValue(int32_t(taken.size() >> 20)));
    });
    // payload stays alive through the call and is the first of the two copies counted.
    const EncodableValue payload(std::vector<uint8_t>(kPayload, 3));
    const Answer answer = call("inline", payload);
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value, EncodableValue(int32_t{64}));
    // Two copies are 128 MiB and the upper bound is 160 MiB, which leaves 32 MiB for unrelated
    // blocks. A third copy would make at least 192 MiB and fail. The lower bound shows that the
    // measurement sees the payload at all.
    EXPECT_GE(heldInHandler, 2 * kPayload);
    EXPECT_LT(heldInHandler, 2 * kPayload + kPayload / 2);
#endif
}

TEST_F(ChannelRegistryTest, ThrowingHandlersAnswerWithTheFailureCode) {
    // The argument picks what is thrown: null a standard exception with text, "memory" a
    // bad_alloc, and anything else an int, which is not a std::exception.
    registry_->bindValueHandler(kChannel, "worker", [](const EncodableValue& args) -> Outcome {
        if (args.isNull()) throw std::runtime_error("disk on fire");
        if (args == EncodableValue("memory")) throw std::bad_alloc();
        throw 42;
    });
    Answer standard = call("worker");
    EXPECT_EQ(standard.kind, Answer::Kind::error);
    EXPECT_EQ(standard.code, "fail-code");
    EXPECT_EQ(standard.message, "disk on fire");
    Answer other = call("worker", EncodableValue(true));
    EXPECT_EQ(other.code, "fail-code");
    // A thrown int has no text to pass on, so a fixed message takes its place.
    EXPECT_EQ(other.message, "native error");
    // Running out of memory reads the same on every platform.
    Answer memory = call("worker", EncodableValue("memory"));
    EXPECT_EQ(memory.code, "fail-code");
    EXPECT_EQ(memory.message, "bad allocation");
    // Reply handlers go through a separate binding, so the wording for bad_alloc is checked there
    // too.
    registry_->bindReplyHandler(kChannel, "reply",
                                [](const EncodableValue&, Reply) { throw std::bad_alloc(); });
    EXPECT_EQ(call("reply").message, "bad allocation");
}

TEST_F(ChannelRegistryTest, ReplyHandlerThatAnswersThenThrowsSendsOnlyItsFirstAnswer) {
    registry_->bindReplyHandler(kChannel, "reply", [](const EncodableValue&, Reply reply) {
        // The call is settled by this send. The exception that follows must neither replace the
        // answer nor escape from the worker thread.
        reply.send(Outcome::success(EncodableValue("first")));
        throw std::runtime_error("after the answer");
    });
    Answer answer = call("reply");
    EXPECT_TRUE(answer.ok());
    EXPECT_EQ(answer.value, EncodableValue("first"));
    // A reply handler that throws before answering fails the call with the text.
    registry_->bindReplyHandler(kChannel, "reply", [](const EncodableValue&, Reply) {
        throw std::invalid_argument("no bytes");
    });
    answer = call("reply");
    EXPECT_EQ(answer.code, "fail-code");
    EXPECT_EQ(answer.message, "no bytes");
}

TEST_F(ChannelRegistryTest, ReplyHandlerMayAnswerLaterFromAnotherThread) {
    std::thread late;
    registry_->bindReplyHandler(kChannel, "reply",
                                [&late](const EncodableValue& args, Reply reply) {
                                    // args and reply are captured by copy, because the handler
                                    // returns while this thread may still be running and its
                                    // parameters are gone by then.
                                    late = std::thread([args, reply] {
                                        reply.send(Outcome::success(args));
                                        // A call takes one answer; this second one must be
                                        // dropped, so the caller still sees the echoed 5.
                                        reply.send(Outcome::failure("second answer"));
                                    });
                                });
    Answer answer = call("reply", EncodableValue(int32_t{5}));
    late.join();
    EXPECT_TRUE(answer.ok());
    EXPECT_EQ(answer.value, EncodableValue(int32_t{5}));
}

TEST_F(ChannelRegistryTest, CallWithoutArgumentsReachesTheHandlerWithNull) {
    // The optional separates a handler that never ran (empty) from one that ran with a null
    // argument (holding null).
    std::optional<EncodableValue> seen;
    registry_->bindValueHandler(kChannel, "inline", [&](const EncodableValue& args) {
        seen = args;
        return Outcome::success();
    });
    ASSERT_TRUE(call("inline").ok());
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->isNull());
}

TEST_F(ChannelRegistryTest, UnboundAndUnknownMethodsAreNotImplemented) {
    // A declared method without a handler and a method that was never declared look the same to
    // the caller.
    EXPECT_EQ(call("unbound").kind, Answer::Kind::notImplemented);
    EXPECT_EQ(call("nope").kind, Answer::Kind::notImplemented);
    // Binding works for declared methods only: an unknown method or channel returns false and, as
    // the repeated call shows, the failed attempt does not add the method.
    EXPECT_FALSE(registry_->bindValueHandler(
        kChannel, "nope", [](const EncodableValue&) { return Outcome::success(); }));
    EXPECT_FALSE(registry_->bindValueHandler(
        "test/none", "inline", [](const EncodableValue&) { return Outcome::success(); }));
    EXPECT_EQ(call("nope").kind, Answer::Kind::notImplemented);
}

TEST_F(ChannelRegistryTest, StoppingPoolAnswersShuttingDownWithoutRunningTheHandler) {
    std::atomic<bool> ran{false};
    registry_->bindValueHandler(kChannel, "worker", [&](const EncodableValue&) {
        ran = true;
        return Outcome::success();
    });
    // The pool is stopped before the call, so the task cannot be queued. The caller still gets an
    // answer, with the method's failure code, instead of waiting forever.
    pools_.worker->stop();
    Answer answer = call("worker");
    EXPECT_EQ(answer.kind, Answer::Kind::error);
    EXPECT_EQ(answer.code, "fail-code");
    EXPECT_EQ(answer.message, "shutting down");
    // The message alone would not prove this: the handler must not have run on some other thread
    // either.
    EXPECT_FALSE(ran);
}

TEST_F(ChannelRegistryTest, DescribeChannelsListsBoundStateInNameOrder) {
    // Registered after the fixture's channel but sorted before it, so the first entry shows name
    // order and not the order of registration.
    registry_->registerChannel({"test/a", {methodSpec("m", 0, "f", "b")}});
    registry_->bindValueHandler(kChannel, "inline",
                                [](const EncodableValue&) { return Outcome::success(); });
    registry_->bindReplyHandler(kChannel, "reply", [](const EncodableValue&, Reply) {});
    const EncodableValue described = registry_->describeChannels();
    // channels refers into described, which must stay alive while the entries are read.
    const auto& channels = described.as<EncodableMap>();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels.begin()->first, EncodableValue("test/a"));
    const EncodableValue& ours = channels.at(EncodableValue(kChannel));
    // A method maps to true once a handler of either kind is bound, and to false when it is merely
    // declared.
    EXPECT_EQ(*embedding::findStringKey(ours, "inline"), EncodableValue(true));
    EXPECT_EQ(*embedding::findStringKey(ours, "reply"), EncodableValue(true));
    EXPECT_EQ(*embedding::findStringKey(ours, "unbound"), EncodableValue(false));
}

TEST_F(ChannelRegistryTest, RegisteringAChannelAgainReplacesIt) {
    registry_->bindValueHandler(kChannel, "inline",
                                [](const EncodableValue&) { return Outcome::success(); });
    // The new declaration starts without handlers: "inline" keeps its name but loses the handler
    // bound above, and "worker" is no longer declared at all.
    registry_->registerChannel({kChannel, {methodSpec("inline", 0, "f", "b")}});
    EXPECT_EQ(call("inline").kind, Answer::Kind::notImplemented);
    EXPECT_EQ(call("worker").kind, Answer::Kind::notImplemented);
}

TEST_F(ChannelRegistryTest, CallsAfterTheRegistryIsGoneStayUnansweredWithTheWarning) {
    registry_->bindValueHandler(kChannel, "inline",
                                [](const EncodableValue&) { return Outcome::success(); });
    // With the registry gone the channel has no receiver, so even a method that was bound gets no
    // answer, not even notImplemented.
    registry_.reset();
    ::testing::internal::CaptureStderr();
    // The short limit matters because no answer will come and the call waits until the time is up.
    // Capturing starts before the call so that the warning written during it is not lost.
    Answer answer = test::callMethod(engine_.appMessenger(), kChannel, "inline", EncodableValue(),
                                     std::chrono::milliseconds(300));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer.kind, Answer::Kind::none);
    EXPECT_NE(log.find("Warning: Failed to respond to a message. This is a memory leak."),
              std::string::npos)
        << log;
}

TEST(MethodTable, DeclaresEveryChannelInOrder) {
    const MethodTable table = buildMethodTable();
    std::vector<std::string> names;
    for (const ChannelSpec& spec : table) names.push_back(spec.name);
    // Compares names and order together, so a channel that is added, removed or moved has to be
    // changed here as well.
    EXPECT_EQ(names, (std::vector<std::string>{"quillmark/app_dir", "quillmark/auth_store",
                                               "quillmark/avatar", "quillmark/file_chooser",
                                               "quillmark/external_files", "quillmark/print",
                                               "quillmark/pdf_region", "quillmark/native_files",
                                               "quillmark/pdf", "quillmark/share"}));
    size_t methods = 0;
    for (const ChannelSpec& spec : table) methods += spec.methods.size();
    // The total over all channels. Adding or removing a method in the table changes it even if the
    // channel names stay the same.
    EXPECT_EQ(methods, 40u);
    // Spot checks of executors and codes.
    const auto find = [&](const std::string& channel,
                          const std::string& method) -> const MethodSpec& {
        // Returns a reference into table, so nothing is copied. An unknown name throws, which
        // fails the test with the channel and method in the message instead of giving back some
        // default entry.
        for (const ChannelSpec& spec : table) {
            if (spec.name != channel) continue;
            for (const MethodSpec& m : spec.methods) {
                if (m.name == method) return m;
            }
        }
        throw std::out_of_range(channel + " " + method);
    };
    EXPECT_EQ(find("quillmark/app_dir", "getFreeBytes").badArgsCode, "bad-args");
    EXPECT_EQ(find("quillmark/app_dir", "saveToDownloads").executor, kExecutorWorker);
    EXPECT_EQ(find("quillmark/app_dir", "saveToDownloads").failureCode, "save-failed");
    EXPECT_EQ(find("quillmark/pdf_region", "renderRegion").failureCode, "pdf-region");
    // This method uses one code for both kinds of failure, so a caller cannot tell bad arguments
    // from a failed rendering by the code.
    EXPECT_EQ(find("quillmark/pdf_region", "renderRegion").badArgsCode, "pdf-region");
    // This method and the two after it have executors of their own and do not share the general
    // worker, so a change to the worker constant here would be a change in behaviour.
    EXPECT_EQ(find("quillmark/native_files", "renderMapTiles").executor, kExecutorTiles);
    EXPECT_EQ(find("quillmark/pdf", "render").executor, kExecutorPdfWriter);
    EXPECT_EQ(find("quillmark/print", "printPdf").executor, kExecutorPrint);
    EXPECT_EQ(find("quillmark/share", "shareBytes").badArgsCode, "empty");
    EXPECT_EQ(find("quillmark/file_chooser", "readFile").failureCode, "read-failed");
}

}  // namespace
}  // namespace quillmark
