// The guarded window call and the caption colour follower, against a fake native side on a
// message hub.
#include "shell/frame/caption_colours.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"
#include "framework/theme.h"
#include "shell/app_observables.h"
#include "shell/frame/window_channel.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using embedding::EncodableMap;
using embedding::EncodableValue;
using framework::Brightness;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// The native side of "quillmark/window": records each call and answers as told.
struct FakeWindowSide {
    enum class Answer { success, error, notImplemented };
    struct Call {
        std::string method;
        EncodableValue arguments;
    };

    explicit FakeWindowSide(embedding::MessageHub& hub)
        : channel(&hub.platformSide(), "quillmark/window") {
        channel.setMethodCallHandler([this](const embedding::MethodCall& call,
                                            std::unique_ptr<embedding::MethodResult> result) {
            calls.push_back({call.method, call.arguments});
            if (answer == Answer::error) {
                result->error("window-error", "no top-level window");
            } else if (answer == Answer::notImplemented) {
                result->notImplemented();
            } else {
                result->success(EncodableValue(true));
            }
        });
    }
    ~FakeWindowSide() { channel.setMethodCallHandler(nullptr); }

    embedding::MethodChannel channel;
    std::vector<Call> calls;
    Answer answer = Answer::success;
};

const EncodableValue& entry(const EncodableValue& map, const char* key) {
    return map.as<EncodableMap>().at(EncodableValue(key));
}

EncodableValue settle(const framework::Future<EncodableValue>& future) {
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
    return future.value();
}

}  // namespace

class WindowChannelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        appReady().setValue(false);
    }
    void TearDown() override { appReady().setValue(false); }
    embedding::MessageHub hub;
};

TEST_F(WindowChannelTest, AnswerOrNullForEveryRefusal) {
    FakeWindowSide window(hub);
    EXPECT_EQ(settle(invokeWindowChannel("setTitle", EncodableValue("Quillmark"), kWindowChannel,
                                         &hub.appSide())),
              EncodableValue(true));
    window.answer = FakeWindowSide::Answer::error;
    EXPECT_TRUE(
        settle(invokeWindowChannel("setCaption", {}, kWindowChannel, &hub.appSide())).isNull());
    window.answer = FakeWindowSide::Answer::notImplemented;
    EXPECT_TRUE(
        settle(invokeWindowChannel("bringToFront", {}, kWindowChannel, &hub.appSide())).isNull());
    ASSERT_EQ(window.calls.size(), 3u);
    EXPECT_EQ(window.calls[0].method, "setTitle");
    EXPECT_EQ(window.calls[0].arguments, EncodableValue("Quillmark"));
}

TEST_F(WindowChannelTest, NullWithoutTheNativeWindowPlugIn) {
    // Nothing handles the channel on this hub.
    for (const char* method : {"setTitle", "setCaption", "setMinimizable", "bringToFront"}) {
        EXPECT_TRUE(
            settle(invokeWindowChannel(method, {}, kWindowChannel, &hub.appSide())).isNull())
            << method;
    }
    // And no native side at all.
    EXPECT_TRUE(settle(invokeWindowChannel("setTitle")).isNull());
}

TEST_F(WindowChannelTest, UnreadableReplyIsAFailure) {
    hub.platformSide().setMessageHandler(
        "quillmark/window", [](const std::vector<uint8_t>&, embedding::BinaryReply reply) {
            reply({0x07, 0x01});
        });
    auto future = invokeWindowChannel("setTitle", {}, kWindowChannel, &hub.appSide());
    ASSERT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
    EXPECT_TRUE(future.hasError());
    hub.platformSide().setMessageHandler("quillmark/window", nullptr);
}

TEST_F(WindowChannelTest, CaptionColoursOfBothBrightnesses) {
    EXPECT_EQ(captionColoursFor(Brightness::dark).caption, 0xFF1B2722u);
    EXPECT_EQ(captionColoursFor(Brightness::dark).text, 0xFFE3EEE5u);
    EXPECT_EQ(captionColoursFor(Brightness::light).caption, 0xFFFFFFFFu);
    EXPECT_EQ(captionColoursFor(Brightness::light).text, 0xFF173E33u);
    const EncodableValue args = captionArguments(Brightness::dark);
    EXPECT_EQ(entry(args, "dark"), EncodableValue(true));
    EXPECT_EQ(entry(args, "caption"), EncodableValue(std::int64_t{0xFF1B2722}));
    EXPECT_EQ(entry(args, "text"), EncodableValue(std::int64_t{0xFFE3EEE5}));
}

TEST_F(WindowChannelTest, FollowerSendsOnReadyAndOnEachBrightnessChange) {
    FakeWindowSide window(hub);
    QWidget root;
    framework::ThemeHost theme(&root, framework::ThemeData::fromPalette(Brightness::light));
    QWidget host(&root);
    auto* follower = new CaptionColourFollower(&host, &hub.appSide());
    pumpTurns();
    // Nothing before the first real screen.
    EXPECT_TRUE(window.calls.empty());
    theme.setData(framework::ThemeData::fromPalette(Brightness::dark));
    theme.setData(framework::ThemeData::fromPalette(Brightness::light));
    pumpTurns();
    EXPECT_TRUE(window.calls.empty());

    // The first caption goes the moment the app is ready.
    appReady().setValue(true);
    ASSERT_TRUE(pumpUntil([&] { return window.calls.size() == 1; }));
    EXPECT_EQ(window.calls[0].method, "setCaption");
    EXPECT_EQ(entry(window.calls[0].arguments, "dark"), EncodableValue(false));
    EXPECT_EQ(entry(window.calls[0].arguments, "caption"),
              EncodableValue(std::int64_t{0xFFFFFFFF}));
    EXPECT_EQ(entry(window.calls[0].arguments, "text"), EncodableValue(std::int64_t{0xFF173E33}));

    // Light to dark: one call with dark true.
    theme.setData(framework::ThemeData::fromPalette(Brightness::dark));
    ASSERT_TRUE(pumpUntil([&] { return window.calls.size() == 2; }));
    EXPECT_EQ(entry(window.calls[1].arguments, "dark"), EncodableValue(true));
    EXPECT_EQ(entry(window.calls[1].arguments, "caption"),
              EncodableValue(std::int64_t{0xFF1B2722}));
    EXPECT_EQ(entry(window.calls[1].arguments, "text"), EncodableValue(std::int64_t{0xFFE3EEE5}));

    // A theme change without a brightness change, or a repeated sync, sends nothing.
    framework::ThemeData other = framework::ThemeData::fromPalette(Brightness::dark);
    other.dialogRadius = 12;
    theme.setData(other);
    follower->syncCaption();
    pumpTurns(8);
    EXPECT_EQ(window.calls.size(), 2u);
    EXPECT_EQ(follower->lastSent(), Brightness::dark);

    // A native side that refuses does not disturb the follower.
    window.answer = FakeWindowSide::Answer::error;
    theme.setData(framework::ThemeData::fromPalette(Brightness::light));
    ASSERT_TRUE(pumpUntil([&] { return window.calls.size() == 3; }));
    pumpTurns();
    EXPECT_EQ(follower->lastSent(), Brightness::light);
}

TEST_F(WindowChannelTest, AFollowerThatIsGoneNoLongerFollowsTheReadyFlag) {
    FakeWindowSide window(hub);
    QWidget root;
    framework::ThemeHost theme(&root, framework::ThemeData::fromPalette(Brightness::dark));
    QWidget host(&root);
    const std::size_t before = appReady().listenerCount();
    auto* follower = new CaptionColourFollower(&host, &hub.appSide());
    EXPECT_EQ(appReady().listenerCount(), before + 1);
    delete follower;
    EXPECT_EQ(appReady().listenerCount(), before);
    appReady().setValue(true);
    theme.setData(framework::ThemeData::fromPalette(Brightness::light));
    pumpTurns(8);
    EXPECT_TRUE(window.calls.empty());
}
