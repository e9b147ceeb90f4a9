/*
 * Drives the registered plug-in through its method channels, as the application library would, and
 * checks what it exposes and how it shuts down. Most tests build a PluginHost, send a call and
 * inspect the Answer. The ping reply carries a map from channel to method to a bound flag, which
 * the registration tests read through channelOf and boundOf. The lifetime tests release the
 * plug-in while the engine stays up, to see what becomes of calls that arrive afterwards and of
 * worker tasks that are running or queued.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "embedding/method_channel.h"
#include "embedding/plugin_registrar.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/executor_pool.h"
#include "plugin/core/quillmark_windows_plugin.h"
#include "tests/plugin/core/plugin_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using test::Answer;
using test::map;
using test::PluginHost;

constexpr const char* kWindows = "quillmark/windows";

// Returns a reference into the ping answer, which must therefore outlive it. The static null value
// stands in when the channel is absent, so a lookup in the result finds nothing.
const EncodableValue& channelOf(const Answer& ping, const std::string& channel) {
    const EncodableValue* channels = embedding::findStringKey(ping.value, "channels");
    const EncodableValue* found = channels ? embedding::findStringKey(*channels, channel) : nullptr;
    static const EncodableValue none;
    return found ? *found : none;
}

// Three results are possible: true for a bound method, false for one that is declared but has no
// handler, and null for one the channel does not list.
EncodableValue boundOf(const Answer& ping, const std::string& channel, const std::string& method) {
    const EncodableValue* bound = embedding::findStringKey(channelOf(ping, channel), method);
    return bound ? *bound : EncodableValue();
}

TEST(PluginRegistration, CreatesEveryChannel) {
    PluginHost host;
    const Answer ping = host.call(kWindows, "ping");
    ASSERT_TRUE(ping.ok()) << ping.code << " " << ping.message;
    std::set<std::string> names;
    // Held in a local because at() returns a copy; looping over a reference into that temporary
    // would leave the loop reading a destroyed map.
    const EncodableValue channels = ping.at("channels");
    for (const auto& [key, value] : channels.as<EncodableMap>()) {
        names.insert(key.as<std::string>());
    }
    EXPECT_EQ(names, (std::set<std::string>{
                         "quillmark/app_dir", "quillmark/auth_store", "quillmark/avatar",
                         "quillmark/file_chooser", "quillmark/external_files", "quillmark/print",
                         "quillmark/pdf_region", "quillmark/native_files", "quillmark/pdf",
                         "quillmark/share", "quillmark/window", "quillmark/updater", kWindows}));
    // The sizes count declared methods, bound or not: pickFromGallery is listed although its flag
    // is false. Declaring or removing a method on one of these channels means changing its number
    // here.
    EXPECT_EQ(channelOf(ping, "quillmark/window").as<EncodableMap>().size(), 4u);
    EXPECT_EQ(channelOf(ping, "quillmark/updater").as<EncodableMap>().size(), 2u);
    EXPECT_EQ(channelOf(ping, kWindows).as<EncodableMap>().size(), 24u);
    EXPECT_EQ(boundOf(ping, "quillmark/avatar", "pickFromGallery"), EncodableValue(false));
    EXPECT_EQ(boundOf(ping, "quillmark/native_files", "convertCadText"), EncodableValue(false));
    EXPECT_EQ(boundOf(ping, "quillmark/native_files", "surveyHaptic"), EncodableValue(true));
    EXPECT_EQ(boundOf(ping, "quillmark/external_files", "takePending"), EncodableValue(true));
    EXPECT_EQ(boundOf(ping, kWindows, "ping"), EncodableValue(true));
    EXPECT_EQ(boundOf(ping, kWindows, "externalFilesState"), EncodableValue(true));
    // The imaging, PDF and print services and their test hooks are all bound.
    const struct {
        const char* channel;
        const char* method;
    } imaging[] = {
        {"quillmark/native_files", "openMapSource"},
        {"quillmark/native_files", "renderMapTiles"},
        {"quillmark/native_files", "saveMapTiff"},
        {"quillmark/native_files", "inspectPolygon"},
        {"quillmark/pdf_region", "renderRegion"},
        {"quillmark/pdf_region", "close"},
        {"quillmark/print", "printPdf"},
        {kWindows, "tiffInspect"},
        {kWindows, "pdfRasterDiff"},
        {kWindows, "pdfInkDiff"},
    };
    for (const auto& m : imaging) {
        EXPECT_EQ(boundOf(ping, m.channel, m.method), EncodableValue(true))
            << m.channel << " " << m.method;
    }
}

TEST(PluginRegistration, UnboundAndUnknownMethodsAnswerNotImplemented) {
    PluginHost host;
    // Covers three ways to miss: a declared method without a handler, a method unknown to an
    // existing channel, and a channel that does not exist. The caller gets the same answer for all
    // of them.
    const struct {
        const char* channel;
        const char* method;
    } cases[] = {
        {"quillmark/avatar", "pickFromGallery"}, {"quillmark/native_files", "convertCadText"},
        {"quillmark/app_dir", "noSuchMethod"},   {kWindows, "noSuchHook"},
        {"quillmark/nowhere", "ping"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host.call(c.channel, c.method).kind, Answer::Kind::notImplemented)
            << c.channel << " " << c.method;
    }
}

TEST(Ping, InlineWithoutArguments) {
    PluginHost host;
    const Answer ping = host.call(kWindows, "ping");
    ASSERT_TRUE(ping.ok());
    EXPECT_EQ(ping.at("pong"), EncodableValue(true));
    EXPECT_EQ(ping.at("via"), EncodableValue("inline"));
    EXPECT_TRUE(ping.at("echo").isNull());
    EXPECT_EQ(ping.at("ranOnPlatformThread"), EncodableValue(true));
    // The tile count depends on the machine, so it is taken from tilePoolSize() and not written as
    // a number.
    EXPECT_EQ(ping.at("threads"), map({{"worker", EncodableValue(int64_t{1})},
                                       {"tile", EncodableValue(int64_t{tilePoolSize()})},
                                       {"pdf", EncodableValue(int64_t{1})}}));
}

TEST(Ping, PoolsEchoTheValueOffTheUiThread) {
    PluginHost host;
    // A list shows that a nested value survives the trip to the pool thread and back unchanged.
    const EncodableValue echo(
        EncodableList{EncodableValue(int32_t{1}), EncodableValue(int32_t{2})});
    for (const char* via : {"worker", "tile", "pdf"}) {
        const Answer ping =
            host.call(kWindows, "ping", map({{"via", EncodableValue(via)}, {"echo", echo}}));
        ASSERT_TRUE(ping.ok()) << via;
        EXPECT_EQ(ping.at("via"), EncodableValue(via));
        EXPECT_EQ(ping.at("echo"), echo);
        EXPECT_EQ(ping.at("ranOnPlatformThread"), EncodableValue(false));
    }
    // A non-map argument reads as empty.
    const Answer listArgs = host.call(kWindows, "ping", echo);
    EXPECT_EQ(listArgs.at("via"), EncodableValue("inline"));
}

TEST(Ping, UnknownExecutorIsABadArgument) {
    PluginHost host;
    // Having a pool is not enough to be accepted: the print and PDF writer pools exist, yet ping
    // refuses their names. Matching is case-sensitive, so "Worker" fails where "worker" works.
    for (const char* via : {"print", "pdf writer", "Worker", ""}) {
        const Answer ping = host.call(kWindows, "ping", map({{"via", EncodableValue(via)}}));
        EXPECT_EQ(ping.kind, Answer::Kind::error);
        EXPECT_EQ(ping.code, "bad-args");
        EXPECT_EQ(ping.message, std::string("unknown executor: ") + via);
    }
}

TEST(SurveyHaptic, AnswersNullWithOrWithoutDuration) {
    PluginHost host;
    for (const EncodableValue& args :
         {EncodableValue(), map({{"duration", EncodableValue(int32_t{20})}})}) {
        const Answer answer = host.call("quillmark/native_files", "surveyHaptic", args);
        EXPECT_TRUE(answer.ok());
        EXPECT_TRUE(answer.value.isNull());
    }
}

TEST(PluginLifetime, CallsAfterDestructionBeganStayUnansweredWithTheWarning) {
    PluginHost host;
    // Proves that the channel answered before the release, so the silence afterwards is due to the
    // release.
    ASSERT_TRUE(host.call(kWindows, "ping").ok());
    host.releasePlugin();
    ::testing::internal::CaptureStderr();
    // The short time-out matters because no answer is expected; the default would hold the test
    // for three minutes.
    const Answer answer = test::callMethod(host.appSide(), kWindows, "ping", EncodableValue(),
                                           std::chrono::milliseconds(300));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer.kind, Answer::Kind::none);
    EXPECT_NE(log.find("Warning: Failed to respond to a message. This is a memory leak."),
              std::string::npos)
        << log;
}

TEST(PluginLifetime, DestructionWaitsForTheRunningWorkerTask) {
    PluginHost host(false);
    // A second plug-in object on its own registrar handle, with a slow worker method.
    auto handle = host.engine().getRegistrarForPlugin("SlowTaskProbe");
    embedding::PluginRegistrar* registrar =
        embedding::PluginRegistrarManager::instance().getRegistrar(handle);
    auto owned = std::make_unique<QuillmarkWindowsPlugin>(*registrar);
    // The registrar takes ownership in the next statement, so this raw pointer is valid only until
    // the handle is released below.
    QuillmarkWindowsPlugin* plugin = owned.get();
    registrar->addPlugin(std::move(owned));
    plugin->channels().registerChannel(
        {"test/slow", {methodSpec("slow", kExecutorWorker, "native-file-error", "bad-args")}});
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<int> queuedRan{0};
    // The argument selects the role: null runs the slow task, anything else just counts that it
    // ran. One method can thus supply both the running task and the queued one.
    plugin->channels().bindValueHandler("test/slow", "slow", [&](const EncodableValue& args) {
        if (!args.isNull()) {
            ++queuedRan;
            return Outcome::success();
        }
        started = true;
        // Leaves time for the second call to be queued and the release to begin while this task is
        // still running.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        finished = true;
        return Outcome::success(EncodableValue("late"));
    });

    // Shared with the callbacks, so the flag stays valid for as long as the channel keeps them.
    auto answered = std::make_shared<bool>(false);
    embedding::MethodChannel(host.appSide(), "test/slow")
        .invokeMethod("slow", EncodableValue(),
                      std::make_unique<embedding::MethodResultFunctions>(
                          [answered](const EncodableValue&) { *answered = true; },
                          [answered](const std::string&, const std::string&,
                                     const EncodableValue*) { *answered = true; },
                          [answered] { *answered = true; }));
    // The release must meet a task in progress; if it came earlier, the task could be discarded
    // unrun and finished would stay false.
    ASSERT_TRUE(test::waitUntil([&] { return started.load(); }));
    // Queued behind the running task: discarded when the pool stops.
    embedding::MethodChannel(host.appSide(), "test/slow")
        .invokeMethod("slow", EncodableValue(true));
    // Gives the second call a turn of the event loop while the first task is still sleeping.
    QCoreApplication::processEvents();

    // Blocks until the running task has ended, which is why finished can be checked right after it
    // without waiting.
    embedding::PluginRegistrarManager::instance().release(handle);
    EXPECT_TRUE(finished.load());
    // Its answer was queued for the UI thread and went away with the queue.
    test::waitUntil([&] { return *answered; }, std::chrono::milliseconds(200));
    // The wait above is meant to run out: it gives a stray answer 200 ms of event processing in
    // which to show up.
    EXPECT_FALSE(*answered);
    EXPECT_EQ(queuedRan.load(), 0);
}

}  // namespace
}  // namespace quillmark
