// Guarded native calls through the real embedding channels: a missing native side, a missing
// handler, not-implemented and errors all yield nothing.
#include "shell/seams/native_call.h"

#include <gtest/gtest.h>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"
#include "shell/app_host.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using embedding::EncodableValue;
using quillmark::testing::pumpUntil;

// The fixture owns the hub, while the app host holds only a raw pointer to its app side. Tests
// play the native part by putting a channel on the platform side under the same channel name that
// call() uses.
class NativeCallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        hub = std::make_unique<embedding::MessageHub>();
        appHost().messenger = &hub->appSide();
    }
    void TearDown() override {
        // The host's pointer is cleared before the hub is destroyed, so the app host never holds a
        // dangling messenger.
        appHost().messenger = nullptr;
        hub->shutdown();
        hub.reset();
    }
    NativeReply call(const std::string& method) {
        auto f = callNative("quillmark/auth_store", method, EncodableValue("arg"));
        // The reply travels through the hub as events, so the future completes only while the loop
        // is pumped; value() is read after that.
        EXPECT_TRUE(pumpUntil([&] { return f.isCompleted(); }));
        return f.value();
    }
    std::unique_ptr<embedding::MessageHub> hub;
};

TEST_F(NativeCallTest, AnswersTheNativeValue) {
    embedding::MethodChannel channel(&hub->platformSide(), "quillmark/auth_store");
    channel.setMethodCallHandler([](const embedding::MethodCall& c, auto result) {
        if (c.method == "load")
            result->success(EncodableValue(c.arguments.as<std::string>() + "!"));
        else if (c.method == "clear")
            result->success();
        else if (c.method == "save")
            result->error("native-file-error", "disk full");
        else
            result->notImplemented();
    });
    const NativeReply loaded = call("load");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->as<std::string>(), "arg!");
    const NativeReply cleared = call("clear");
    ASSERT_TRUE(cleared.has_value());
    // Success without a value still counts as an answer: the reply is present and holds null,
    // unlike the empty reply that errors give.
    EXPECT_TRUE(cleared->isNull());
    EXPECT_FALSE(call("save").has_value()) << "an error yields nothing";
    EXPECT_FALSE(call("updateAvatarUrl").has_value()) << "not implemented yields nothing";
    // The channel is local to the test and the hub lives until TearDown, so the handler is taken
    // off first.
    channel.setMethodCallHandler(nullptr);
}

TEST_F(NativeCallTest, MissingHandlerOrMessengerYieldsNothing) {
    EXPECT_FALSE(call("load").has_value());
    appHost().messenger = nullptr;
    auto f = callNative("quillmark/auth_store", "load");
    // Without a messenger there is nothing to wait for: the future is complete on return, with no
    // pumping. That is why this case bypasses call().
    EXPECT_TRUE(f.isCompleted());
    EXPECT_FALSE(f.value().has_value());
}
