// The app's request to open the desktop's notification settings: its channel, method and empty
// arguments, and every failure swallowed.
#include "services/updates/notification_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/app/services/client/service_fakes.h"
#include "tests/app/services/client/test_await.h"

using namespace quillmark;
using quillmark::testing::awaitFuture;

TEST(OpenNotificationSettings, CallsTheNativeMethodWithoutArguments) {
    quillmark::testing::ensureCoreApp();
    quillmark::testing::FakeNative native;
    // The fake's key is the channel, a dot and the method name; the same key is used to look up
    // the arguments below.
    native.answer("quillmark/native_files.notificationSettings", embedding::EncodableValue(true));
    auto done = openNotificationSettings(native.call());
    ASSERT_TRUE(awaitFuture(done));
    EXPECT_FALSE(done.hasError());
    // Comparing the whole list also proves that nothing else was called.
    EXPECT_EQ(native.calls,
              (std::vector<std::string>{"quillmark/native_files.notificationSettings"}));
    // The arguments must be a null value; an empty map would fail here.
    EXPECT_TRUE(native.argumentsOf("quillmark/native_files.notificationSettings").isNull());
}

TEST(OpenNotificationSettings, SwallowsEveryFailure) {
    quillmark::testing::ensureCoreApp();
    // The three cases fail at different moments: a default-made reply, a future that carries an
    // error, and a throw before a future exists. The last needs the call itself guarded, since a
    // handler on the future would never run.
    const std::vector<std::pair<const char*, NativeCall>> calls = {
        {"no answer",
         [](const std::string&, const std::string&, const embedding::EncodableValue&) {
             return framework::readyFuture(NativeReply());
         }},
        {"failed future",
         [](const std::string&, const std::string&, const embedding::EncodableValue&) {
             return framework::Future<NativeReply>::failed(
                 std::make_exception_ptr(std::runtime_error("channel gone")));
         }},
        {"throws",
         [](const std::string&, const std::string&, const embedding::EncodableValue&)
             -> framework::Future<NativeReply> { throw std::runtime_error("no messenger"); }},
    };
    for (const auto& [what, call] : calls) {
        auto done = openNotificationSettings(call);
        ASSERT_TRUE(awaitFuture(done)) << what;
        // The returned future must complete without an error, so a caller may ignore the result.
        EXPECT_FALSE(done.hasError()) << what;
    }
}
