/*
 * Drives the runner's plug-ins over a message hub and checks their answers. Each test registers a
 * plug-in on the hub's platform side, then call() sends a method from the app side. The hub hands
 * its deliveries over as tasks, which the fixture queues and runs on the test's own thread, so
 * call() can return the outcome with no event loop and no waiting.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"
#include "runner/plugins/firebase_core_plugin.h"
#include "runner/plugins/package_info_plugin.h"
#include "runner/plugins/url_launcher_plugin.h"

using namespace quillmark::runner;
using namespace quillmark::embedding;

namespace {

// kind starts as none, so a call that was never answered differs from one that succeeded with a
// null value.
struct Outcome {
    enum Kind { none, success, error, notImplemented } kind = none;
    EncodableValue value;
    std::string code;
    std::string message;
};

// The two sides of a hub whose UI tasks run when the test drains them.
class Channels : public ::testing::Test {
  protected:
    Channels() : hub([this](std::function<void()> task) { tasks.push_back(std::move(task)); }) {}

    // The callbacks write into the local outcome by reference, so the queue is drained before
    // returning. Fields that a callback does not write keep their defaults: after an error, value
    // is still null.
    Outcome call(const char* channel, const std::string& method,
                 EncodableValue arguments = EncodableValue()) {
        Outcome outcome;
        MethodChannel caller(&hub.appSide(), channel);
        caller.invokeMethod(
            method, arguments,
            std::make_unique<MethodResultFunctions>(
                [&](const EncodableValue& v) {
                    outcome.kind = Outcome::success;
                    outcome.value = v;
                },
                [&](const std::string& code, const std::string& message, const EncodableValue*) {
                    outcome.kind = Outcome::error;
                    outcome.code = code;
                    outcome.message = message;
                },
                [&] { outcome.kind = Outcome::notImplemented; }));
        // Each task leaves the queue before it runs, and the queue is looked at again afterwards,
        // so a task queued by a running one is run in this loop too.
        while (!tasks.empty()) {
            auto task = std::move(tasks.front());
            tasks.pop_front();
            task();
        }
        return outcome;
    }

    // Declared before hub, whose callback pushes into it: members are destroyed in reverse order,
    // so the queue outlives the hub.
    std::deque<std::function<void()>> tasks;
    MessageHub hub;
};

EncodableValue urlArgs(const char* url) {
    return EncodableValue(EncodableMap{{EncodableValue("url"), EncodableValue(url)}});
}

}  // namespace

TEST_F(Channels, FirebaseCoreKeepsAndEchoesItsOptions) {
    FirebaseCorePlugin plugin(&hub.platformSide());
    const EncodableValue options(EncodableMap{
        {EncodableValue("apiKey"), EncodableValue("k")},
        {EncodableValue("projectId"), EncodableValue("p")},
    });
    // No options have been given yet and this call sends none, so there is nothing to echo.
    EXPECT_TRUE(call(FirebaseCorePlugin::kChannel, "initializeCore").value.isNull());
    Outcome outcome = call(FirebaseCorePlugin::kChannel, "initializeCore", options);
    ASSERT_EQ(outcome.kind, Outcome::success);
    EXPECT_EQ(outcome.value, options);
    EXPECT_EQ(plugin.options(), options);
    EXPECT_EQ(call(FirebaseCorePlugin::kChannel, "initializeCore").value, options);
    // A string is not a map of options: the call answers an error, and the options kept earlier
    // stay as they were.
    outcome = call(FirebaseCorePlugin::kChannel, "initializeCore", EncodableValue("x"));
    EXPECT_EQ(outcome.code, "bad-args");
    EXPECT_EQ(plugin.options(), options);
    EXPECT_EQ(call(FirebaseCorePlugin::kChannel, "initializeApp").kind, Outcome::notImplemented);
}

TEST_F(Channels, UrlLauncherOpensOnlyWebMailAndPhoneLinks) {
    std::vector<std::string> opened;
    UrlLauncherPlugin plugin(&hub.platformSide(), [&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool launchable;
    };
    // The refused entries are other schemes, a bare path, an empty string, and allowed schemes
    // with nothing behind them, such as "tel:". The upper-case entry shows that the case of the
    // scheme does not matter.
    const Case cases[] = {
        {"https://example.org/a?b=c", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:someone@example.org", true},
        {"tel:+8801700000000", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
        {"tel:", false},
        {"ftp://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(UrlLauncherPlugin::kChannel, "canLaunch", urlArgs(c.url)).value,
                  EncodableValue(c.launchable))
            << c.url;
        EXPECT_EQ(call(UrlLauncherPlugin::kChannel, "launch", urlArgs(c.url)).value,
                  EncodableValue(c.launchable))
            << c.url;
    }
    // Five cases are launchable and each is asked about once and launched once, so a count of five
    // also proves that canLaunch opens nothing.
    EXPECT_EQ(opened.size(), 5u);
    EXPECT_EQ(opened[0], "https://example.org/a?b=c");
    EXPECT_EQ(call(UrlLauncherPlugin::kChannel, "launch").code, "bad-args");
}

TEST_F(Channels, UrlLauncherDryRunRecordsInsteadOfOpening) {
    // With a null opener, launch still applies the check of the scheme: the https link is recorded
    // and answered with true, while the file link gets false and leaves no record.
    UrlLauncherPlugin plugin(&hub.platformSide(), nullptr);
    EXPECT_EQ(call(UrlLauncherPlugin::kChannel, "launch", urlArgs("https://example.org")).value,
              EncodableValue(true));
    EXPECT_EQ(call(UrlLauncherPlugin::kChannel, "launch", urlArgs("file:///x")).value,
              EncodableValue(false));
    EXPECT_EQ(plugin.recorded(), std::vector<std::string>{"https://example.org"});
    EXPECT_EQ(call(UrlLauncherPlugin::kChannel, "launchedUrls").value,
              EncodableValue(EncodableList{EncodableValue("https://example.org")}));
}

TEST_F(Channels, PackageInfoComesFromTheBuild) {
    PackageInfoPlugin plugin(&hub.platformSide());
    const Outcome outcome = call(PackageInfoPlugin::kChannel, "getAll");
    ASSERT_EQ(outcome.kind, Outcome::success);
    EXPECT_EQ(*findStringKey(outcome.value, "appName"), EncodableValue("Quillmark"));
    EXPECT_EQ(*findStringKey(outcome.value, "packageName"), EncodableValue("quillmark"));
    EXPECT_EQ(*findStringKey(outcome.value, "version"), EncodableValue(QM_EXPECTED_VERSION));
    EXPECT_EQ(*findStringKey(outcome.value, "buildNumber"),
              EncodableValue(QM_EXPECTED_BUILD_NUMBER));
}
