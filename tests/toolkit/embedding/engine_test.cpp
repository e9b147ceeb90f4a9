/*
 * Checks the life of an engine: it loads an application library, carries method calls between
 * plug-ins and that application, offers window events to delegates and takes everything down
 * again. Tests that need a running application load a small built one, which counts its own
 * shutdowns. The others name a folder that is not there and do not call run(), since registrars,
 * messengers and delegates work without it. Answers come through the event loop, so the tests turn
 * it until an answer is in or the queue is drained.
 */
#include "embedding/engine.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>
#include <optional>

#include "embedding/method_channel.h"
#include "embedding/plugin_registrar.h"
#include "event_loop.h"
#include "tests/support/built_files.h"
#include "value_printer.h"

namespace quillmark::embedding {
namespace {

// What came of one method call. While done is false there was no answer at all; when it is true
// with neither success nor notImplemented set, the call ended in an error and code holds its name.
struct Outcome {
    bool done = false;
    bool success = false;
    bool notImplemented = false;
    EncodableValue value;
    std::string code;
};

// The result writes into the caller's Outcome by reference, so that object has to stay alive for
// as long as an answer may still come.
std::unique_ptr<MethodResult> recordInto(Outcome& out) {
    return std::make_unique<MethodResultFunctions>(
        [&out](const EncodableValue& v) {
            out.done = out.success = true;
            out.value = v;
        },
        [&out](const std::string& code, const std::string&, const EncodableValue*) {
            out.done = true;
            out.code = code;
        },
        [&out] { out.done = out.notImplemented = true; });
}

// Writes its name into the log when destroyed, so the log shows the order in which plug-ins go.
// The log must outlive the plug-in, which is why the tests declare it before the engine.
class RecordingPlugin : public Plugin {
  public:
    RecordingPlugin(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}
    ~RecordingPlugin() override { log_->push_back(name_); }

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

// Reads the counter inside the copy of the application library that the engine has loaded.
// RTLD_NOLOAD gives a handle only when the library is already in the process, so asking never
// loads it; -1 means that it is not loaded or lacks the function.
int testAppShutdownCount() {
    void* library =
        dlopen((quillmark::build_output::builtFile(QM_TEST_APP_DIR) + "/app.so").c_str(),
               RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return -1;
    auto count = reinterpret_cast<int (*)()>(dlsym(library, "quillmarkTestAppShutdownCount"));
    const int value = count != nullptr ? count() : -1;
    dlclose(library);  // drops only the reference taken just now
    return value;
}

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { test::application(); }

    static EngineProject testAppProject() {
        EngineProject project =
            EngineProject::forFolder(quillmark::build_output::builtFile(QM_TEST_APP_DIR));
        // The second argument is not ASCII, so the start information also shows whether text
        // reaches the application unharmed.
        project.entrypointArguments = {"--alpha", "জমি"};
        return project;
    }

    // Sends one call on the test channel and turns the event loop until it is answered, which
    // makes an asynchronous call read like a plain one.
    static Outcome call(BinaryMessenger* messenger, const std::string& method,
                        const EncodableValue& arguments = EncodableValue()) {
        Outcome out;
        // The channel is a temporary and is gone before the answer arrives, so the answer must not
        // depend on it.
        MethodChannel(messenger, "test/echo").invokeMethod(method, arguments, recordInto(out));
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        // After a timeout the caller gets an Outcome with done still false.
        EXPECT_TRUE(test::pumpUntil([&out] { return out.done; })) << method;
        return out;
    }
};

TEST_F(EngineTest, ProjectPathsUnderAFolder) {
    // Nothing here creates the folder: the paths are put together without asking whether the files
    // exist.
    const EngineProject absolute = EngineProject::forFolder("/opt/quillmark/data");
    EXPECT_EQ(absolute.assetsPath, "/opt/quillmark/data/assets");
    EXPECT_EQ(absolute.icuDataPath, "/opt/quillmark/data/icudtl.dat");
    EXPECT_EQ(absolute.aotLibraryPath, "/opt/quillmark/data/app.so");
    EXPECT_TRUE(absolute.entrypointArguments.empty());
    // A slash at the end must not give a double one in the paths.
    EXPECT_EQ(EngineProject::forFolder("/opt/quillmark/data/").aotLibraryPath,
              "/opt/quillmark/data/app.so");

    // A relative folder hangs off the running program's folder, not the working directory.
    const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
    const EngineProject relative = EngineProject::forFolder("data");
    EXPECT_EQ(relative.assetsPath, programDir + "/data/assets");
    EXPECT_EQ(relative.icuDataPath, programDir + "/data/icudtl.dat");
    EXPECT_EQ(relative.aotLibraryPath, programDir + "/data/app.so");
    // The leading "./" is dropped, so both spellings of a relative folder give the same text.
    EXPECT_EQ(EngineProject::forFolder("./data").aotLibraryPath, programDir + "/data/app.so");
}

TEST_F(EngineTest, RunLoadsTheAppAndNativeCallsReachIt) {
    Engine engine(testAppProject());
    QWidget view;
    bool firstFrame = false;
    // Set before run(), so that the first frame cannot be missed.
    engine.setNextFrameCallback([&firstFrame] { firstFrame = true; });
    std::string error;
    ASSERT_TRUE(engine.run(&view, &error)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(firstFrame);  // not before the event loop turns

    // A plug-in talks to the application through its registrar's messenger.
    PluginRegistrar* registrar =
        PluginRegistrarManager::instance().getRegistrar(engine.getRegistrarForPlugin("probe"));
    // Equality keeps kinds apart, so the echo must bring back a byte list inside a map and not,
    // say, a list of integers.
    const EncodableValue payload(EncodableMap{{"bytes", std::vector<uint8_t>{1, 2, 3}}});
    const Outcome echo = call(registrar->messenger(), "echo", payload);
    ASSERT_TRUE(echo.success) << echo.code;
    EXPECT_EQ(echo.value, payload);

    const Outcome info = call(engine.messenger(), "startInfo");
    ASSERT_TRUE(info.success);
    EXPECT_EQ(*findStringKey(info.value, "arguments"),
              EncodableValue(EncodableList{"--alpha", "জমি"}));
    EXPECT_EQ(*findStringKey(info.value, "assetsPath"),
              EncodableValue(quillmark::build_output::builtFile(QM_TEST_APP_DIR) + "/assets"));
    EXPECT_EQ(*findStringKey(info.value, "hasView"), EncodableValue(true));

    // A method the application does not know is an answer of its own kind, neither a success nor
    // an error.
    EXPECT_TRUE(call(engine.messenger(), "unknown").notImplemented);
    EXPECT_TRUE(test::pumpUntil([&firstFrame] { return firstFrame; }));

    // A fresh text, so that anything in it must come from the second run(), which is refused while
    // the first application is loaded.
    std::string again;
    EXPECT_FALSE(engine.run(&view, &again));
    EXPECT_FALSE(again.empty());
}

TEST_F(EngineTest, LoadFailuresAreReported) {
    EngineProject missing;
    missing.aotLibraryPath = "/nonexistent/quillmark-test/app.so";
    Engine noLibrary(missing);
    std::string error;
    EXPECT_FALSE(noLibrary.run(nullptr, &error));
    EXPECT_NE(error.find("/nonexistent/quillmark-test/app.so"), std::string::npos) << error;

    // A real library without the entry point.
    EngineProject noEntry;
    // This file exists and can be loaded, so the failure comes one step later, when the entry
    // point is looked up, and the error names that symbol instead of the path.
    noEntry.aotLibraryPath = quillmark::build_output::builtFile(QM_EMBEDDING_LIBRARY);
    Engine wrongLibrary(noEntry);
    // Emptied, so that text from the first failure cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(wrongLibrary.run(nullptr, &error));
    EXPECT_NE(error.find(kAppEntryPointSymbol), std::string::npos) << error;

    EXPECT_FALSE(Engine(missing).run(nullptr));  // no error string wanted: still no crash
}

TEST_F(EngineTest, ShutdownTellsTheAppDropsPluginsInReverseAndStopsMessages) {
    std::vector<std::string> destroyed;
    Engine engine(testAppProject());
    ASSERT_TRUE(engine.run(nullptr));
    // Other tests in this process may have shut the same application down before, so only the
    // difference from this count means anything.
    const int shutdownsBefore = testAppShutdownCount();
    ASSERT_GE(shutdownsBefore, 0);

    auto& manager = PluginRegistrarManager::instance();
    PluginRegistrar* first = manager.getRegistrar(engine.getRegistrarForPlugin("first"));
    PluginRegistrar* second = manager.getRegistrar(engine.getRegistrarForPlugin("second"));
    first->addPlugin(std::make_unique<RecordingPlugin>("first.a", &destroyed));
    first->addPlugin(std::make_unique<RecordingPlugin>("first.b", &destroyed));
    second->addPlugin(std::make_unique<RecordingPlugin>("second.a", &destroyed));
    // Shows that messages do flow before the shutdown; without it, the silence checked afterwards
    // would prove nothing.
    ASSERT_TRUE(call(engine.messenger(), "echo").success);

    engine.shutdown();
    // The counter can be read only while the library is loaded, so this also shows that the
    // shutdown leaves it in the process.
    EXPECT_EQ(testAppShutdownCount(), shutdownsBefore + 1);
    // Last in, first out on both levels: the second registrar goes before the first, and within
    // the first, "first.b" goes before "first.a".
    EXPECT_EQ(destroyed, (std::vector<std::string>{"second.a", "first.b", "first.a"}));

    Outcome late;
    // The messenger can still be called after the shutdown. The call is swallowed: not even "not
    // implemented" comes back.
    MethodChannel(engine.messenger(), "test/echo").invokeMethod("echo", true, recordInto(late));
    ASSERT_TRUE(test::drainQueuedTasks());
    // A message and its answer are separate tasks, so the second drain gives an answer posted
    // during the first its chance to arrive.
    ASSERT_TRUE(test::drainQueuedTasks());
    EXPECT_FALSE(late.done);

    engine.shutdown();  // twice is harmless
    EXPECT_EQ(testAppShutdownCount(), shutdownsBefore + 1);
}

TEST_F(EngineTest, OneRegistrarPerPluginName) {
    Engine engine(EngineProject::forFolder("/nonexistent"));
    QWidget window;
    engine.setWindow(&window);
    // Asking again with the same name gives the same handle, and the handle leads back to its
    // engine.
    auto a = engine.getRegistrarForPlugin("a");
    EXPECT_EQ(engine.getRegistrarForPlugin("a"), a);
    auto b = engine.getRegistrarForPlugin("b");
    EXPECT_NE(a, b);
    EXPECT_EQ(Engine::fromRegistrar(a), &engine);
    EXPECT_EQ(Engine::fromRegistrar(nullptr), nullptr);

    auto& manager = PluginRegistrarManager::instance();
    PluginRegistrar* registrar = manager.getRegistrar(a);
    // The manager keeps one registrar per handle, so plug-ins added in separate calls under one
    // name end up in the same place.
    EXPECT_EQ(manager.getRegistrar(a), registrar);
    EXPECT_NE(manager.getRegistrar(b), registrar);
    EXPECT_EQ(registrar->handle(), a);
    EXPECT_EQ(registrar->messenger(), engine.messenger());
    // A plug-in gets the platform side. What it sends arrives at handlers set on appMessenger(),
    // so the two must not be the same object.
    EXPECT_NE(engine.messenger(), engine.appMessenger());
    EXPECT_EQ(registrar->window(), &window);
}

TEST_F(EngineTest, HeadlessEngineCarriesMessagesWithoutAnApp) {
    // Declared outside the block, because the plug-in writes to it while the engine is being
    // destroyed at the block's end.
    std::vector<std::string> destroyed;
    {
        Engine engine(EngineProject::forFolder("/nonexistent"));
        PluginRegistrar* registrar =
            PluginRegistrarManager::instance().getRegistrar(engine.getRegistrarForPlugin("p"));
        EXPECT_EQ(registrar->window(), nullptr);
        registrar->addPlugin(std::make_unique<RecordingPlugin>("p", &destroyed));
        // A test tool stands in for the application on the other side.
        MethodChannel(engine.appMessenger(), "test/echo")
            .setMethodCallHandler([](const MethodCall& c, std::unique_ptr<MethodResult> r) {
                // The channel that set this handler was a temporary and is already gone when the
                // call comes, so the handler has to live on with the messenger.
                r->success(c.arguments);
            });
        const Outcome out = call(registrar->messenger(), "echo", EncodableValue(int64_t{7}));
        ASSERT_TRUE(out.success);
        EXPECT_EQ(out.value, EncodableValue(int64_t{7}));
    }
    // Destroying the engine without an explicit shutdown still drops its plug-ins.
    EXPECT_EQ(destroyed, std::vector<std::string>{"p"});
}

TEST_F(EngineTest, WindowDelegatesInRegistrationOrderFirstTrueWins) {
    Engine engine(EngineProject::forFolder("/nonexistent"));
    QWidget window;
    engine.setWindow(&window);
    std::vector<int> calls;
    engine.registerWindowDelegate([&calls](QObject*, QEvent*) -> std::optional<bool> {
        calls.push_back(1);
        // An empty optional means that the delegate has no opinion, and the next one is asked.
        return std::nullopt;
    });
    engine.registerWindowDelegate([&calls](QObject*, QEvent*) -> std::optional<bool> {
        calls.push_back(2);
        // False does not end the round either; only true does.
        return false;
    });
    // The id is kept to take this one delegate out later.
    const int third =
        engine.registerWindowDelegate([&calls](QObject*, QEvent*) -> std::optional<bool> {
            calls.push_back(3);
            return true;
        });
    engine.registerWindowDelegate([&calls](QObject*, QEvent*) -> std::optional<bool> {
        calls.push_back(4);
        return true;
    });
    QEvent event(QEvent::WindowActivate);
    EXPECT_TRUE(engine.handleTopLevelWindowEvent(&window, &event));
    // The third delegate answered true, so the fourth was not asked.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

    calls.clear();
    engine.unregisterWindowDelegate(third);
    EXPECT_TRUE(engine.handleTopLevelWindowEvent(&window, &event));
    // With the third one gone, the event gets as far as the fourth, and the rest keep their order.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 4}));
}

TEST_F(EngineTest, RegistrarDelegatesGoWithTheRegistrar) {
    Engine engine(EngineProject::forFolder("/nonexistent"));
    QWidget window;
    engine.setWindow(&window);
    PluginRegistrar* registrar =
        PluginRegistrarManager::instance().getRegistrar(engine.getRegistrarForPlugin("p"));
    int seen = 0;
    QObject* seenWatched = nullptr;
    const int id =
        registrar->registerWindowDelegate([&](QObject* watched, QEvent* e) -> std::optional<bool> {
            ++seen;
            seenWatched = watched;
            // True for a close event only, so the one delegate shows both outcomes: each event
            // reaches it, but only the first is reported as handled.
            return e->type() == QEvent::Close;
        });
    QEvent close(QEvent::Close);
    QEvent other(QEvent::Show);
    EXPECT_TRUE(engine.handleTopLevelWindowEvent(&window, &close));
    EXPECT_FALSE(engine.handleTopLevelWindowEvent(&window, &other));
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(seenWatched, &window);

    registrar->unregisterWindowDelegate(id);
    // With no delegate left the event counts as not handled, and the counter stays at 2.
    EXPECT_FALSE(engine.handleTopLevelWindowEvent(&window, &close));
    EXPECT_EQ(seen, 2);

    // Left registered on purpose: this delegate would answer true and count, so the false and the
    // unchanged 2 after the shutdown show that it was dropped with its registrar.
    registrar->registerWindowDelegate([&](QObject*, QEvent*) -> std::optional<bool> {
        ++seen;
        return true;
    });
    engine.shutdown();
    EXPECT_FALSE(engine.handleTopLevelWindowEvent(&window, &close));
    EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace quillmark::embedding
