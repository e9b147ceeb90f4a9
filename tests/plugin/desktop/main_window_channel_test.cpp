// The main window channel through real channels on an engine with (or without) a main window
// whose events reach the window delegates, as the runner's do.
#include "plugin/desktop/main_window_channel.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "embedding/engine.h"
#include "embedding/plugin_registrar.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/executor_pool.h"
#include "plugin/core/platform_thread_queue.h"
#include "tests/plugin/core/plugin_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableValue;
using test::Answer;
using test::map;

// Puts together an engine, an optional window, the channel registry and the window state by hand,
// so a test can call methods from the application side and look at the native state directly.
// Passing false leaves out the window and its event forwarding.
class WindowHost {
  public:
    explicit WindowHost(bool withWindow)
        : engine_(embedding::EngineProject{}), pools_(createExecutorPools()) {
        if (withWindow) {
            window_ = std::make_unique<QWidget>();
            window_->resize(320, 200);
            forwarder_ = std::make_unique<test::WindowEventForwarder>(&engine_);
            // The filter passes the window's events on to the engine. Without it the reactions to
            // a theme change or a minimise would never be triggered. The window is handed to the
            // engine before the registrar and the state are created, so they start with it in
            // place.
            window_->installEventFilter(forwarder_.get());
            engine_.setWindow(window_.get());
        }
        handle_ = engine_.getRegistrarForPlugin("MainWindowChannelTest");
        registrar_ = embedding::PluginRegistrarManager::instance().getRegistrar(handle_);
        registry_ = std::make_unique<ChannelRegistry>(engine_.messenger(), queue_, pools_);
        state_ = std::make_unique<MainWindowState>(*registrar_);
        // The methods are registered with references to the state, which therefore has to outlive
        // the registry's use of them.
        registerWindowMethods(*state_, *registry_);
    }
    ~WindowHost() {
        // The registry goes first because its methods work on the state; then the state, the
        // worker pools and the engine follow. The window is still alive through all of this. The
        // filter is taken off at the end, before the member destructors remove the forwarder and
        // then the window.
        registry_.reset();
        state_.reset();
        pools_.stopAll();
        engine_.shutdown();
        if (window_) window_->removeEventFilter(forwarder_.get());
    }

    Answer call(const std::string& method, const EncodableValue& args = EncodableValue()) {
        // The call enters at the application's messenger and so passes through encoding, the
        // channel and the registered method, like a call from the application.
        return test::callMethod(engine_.appMessenger(), "quillmark/window", method, args);
    }
    QWidget* window() { return window_.get(); }
    MainWindowState& state() { return *state_; }

  private:
    // Declared first and thus destroyed last, as the forwarder and the registry were given its
    // address or its messenger.
    embedding::Engine engine_;
    PlatformThreadQueue queue_;
    ExecutorPools pools_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<test::WindowEventForwarder> forwarder_;
    // The handle and the registrar are plain pointers obtained from the engine and the registrar
    // manager; this class does not free them.
    QuillmarkDesktopPluginRegistrarRef handle_ = nullptr;
    embedding::PluginRegistrar* registrar_ = nullptr;
    std::unique_ptr<ChannelRegistry> registry_;
    std::unique_ptr<MainWindowState> state_;
};

TEST(MainWindowChannel, SetTitleNamesTheWindow) {
    WindowHost host(true);
    // A title outside ASCII shows that the text survives the way through the channel to the window
    // unharmed.
    const Answer answer = host.call("setTitle", map({{"title", "কুইলমার্ক — জমি"}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value, EncodableValue(true));
    EXPECT_EQ(host.window()->windowTitle(), QString("কুইলমার্ক — জমি"));

    // A missing title and a title of the wrong type get the same refusal, so callers see one
    // message for both.
    for (const EncodableValue& bad : {map({}), map({{"title", EncodableValue(int32_t{1})}})}) {
        const Answer refused = host.call("setTitle", bad);
        ASSERT_EQ(refused.kind, Answer::Kind::error);
        EXPECT_EQ(refused.code, "bad-args");
        EXPECT_EQ(refused.message, "setTitle needs a String title");
    }
}

// Colours come in as ARGB and are stored with red in the lowest byte: 0xFF102030 loses its alpha
// FF, and 10, 20, 30 turn round to 0x00302010. The window properties hold the same colours as
// QColor. The first colour is sent as a 64-bit integer because it is above the 32-bit signed
// maximum, the second as a 32-bit one, and both widths must be taken.
TEST(MainWindowChannel, CaptionColoursAreConvertedStoredAndApplied) {
    WindowHost host(true);
    const Answer answer =
        host.call("setCaption", map({{"dark", true},
                                     {"caption", EncodableValue(int64_t{0xFF102030})},
                                     {"text", EncodableValue(int32_t{0x00E3EEE5})}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value, EncodableValue(true));
    // The colours are read just below, so the test stops here if none were stored.
    ASSERT_TRUE(host.state().captionSet());
    EXPECT_EQ(host.state().captionColours().caption, 0x00302010u);
    EXPECT_EQ(host.state().captionColours().text, 0x00E5EEE3u);
    EXPECT_TRUE(host.state().captionColours().dark);
    QWidget* window = host.window();
    EXPECT_EQ(window->property(kCaptionColourProperty).value<QColor>(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(window->property(kCaptionTextColourProperty).value<QColor>(),
              QColor(0xE3, 0xEE, 0xE5));
    EXPECT_EQ(window->property(kCaptionDarkProperty), QVariant(true));

    // A change of the desktop's colours puts the chosen ones back.
    window->setProperty(kCaptionColourProperty, QColor(Qt::red));
    QEvent themeChange(QEvent::ThemeChange);
    // Red was put in by hand to make a missing reaction visible. The event is delivered
    // synchronously, and the stored caption colour must be back right after it.
    QCoreApplication::sendEvent(window, &themeChange);
    EXPECT_EQ(window->property(kCaptionColourProperty).value<QColor>(), QColor(0x10, 0x20, 0x30));
}

// A refused call must leave both the state and the window untouched. All cases share one host, so
// a value stored by one of them would also show up in the next.
TEST(MainWindowChannel, BadCaptionArgumentsStoreNothing) {
    WindowHost host(true);
    struct Case {
        const char* name;
        EncodableValue args;
    };
    // The bounds are those of an unsigned 32-bit value: -1 is below, and 0x100000000 is one more
    // than the largest, 0xFFFFFFFF. The real number 1.0 is refused for its type although it is
    // whole.
    const Case cases[] = {
        {"negative", map({{"dark", false}, {"caption", int32_t{-1}}, {"text", int32_t{0}}})},
        {"above 32 bits",
         map({{"dark", false}, {"caption", int64_t{0x100000000}}, {"text", int32_t{0}}})},
        {"real number", map({{"dark", false}, {"caption", 1.0}, {"text", int32_t{0}}})},
        {"no dark", map({{"caption", int32_t{0}}, {"text", int32_t{0}}})},
        {"no text", map({{"dark", true}, {"caption", int32_t{0}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = host.call("setCaption", c.args);
        ASSERT_EQ(answer.kind, Answer::Kind::error);
        EXPECT_EQ(answer.code, "bad-args");
        EXPECT_EQ(answer.message, "setCaption needs bool dark and int caption/text colours");
        EXPECT_FALSE(host.state().captionSet());
        EXPECT_FALSE(host.window()->property(kCaptionColourProperty).isValid());
    }
}

TEST(MainWindowChannel, WithoutAWindowTheMethodsFailButTheMinimiseFlagHolds) {
    WindowHost host(false);
    // The arguments are all valid, so the failure can come from nothing but the absent window.
    const std::pair<const char*, EncodableValue> calls[] = {
        {"setTitle", map({{"title", "t"}})},
        {"setCaption", map({{"dark", true}, {"caption", int32_t{0}}, {"text", int32_t{0}}})},
        {"bringToFront", EncodableValue()},
        {"setMinimizable", map({{"enabled", false}})},
    };
    for (const auto& [method, args] : calls) {
        SCOPED_TRACE(method);
        const Answer answer = host.call(method, args);
        ASSERT_EQ(answer.kind, Answer::Kind::error);
        EXPECT_EQ(answer.code, "window-error");
        EXPECT_EQ(answer.message, "no top-level window");
    }
    // The two setters differ here: a caption that could not be applied is not kept, but the
    // minimise flag is stored even though its call reported an error.
    EXPECT_FALSE(host.state().captionSet());
    EXPECT_FALSE(host.state().minimizable());
}

// Switching the flag off acts at once on a window that is already minimised, and from then on
// undoes new minimising. Switching it on again must end that.
TEST(MainWindowChannel, MinimisingCanBeSwitchedOffAndOn) {
    WindowHost host(true);
    QWidget* window = host.window();
    window->show();
    window->showMinimized();
    ASSERT_TRUE(test::waitUntil([&] { return window->isMinimized(); }));

    Answer answer = host.call("setMinimizable", map({{"enabled", false}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value, EncodableValue(true));
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->property(kMinimizableProperty), QVariant(false));

    // A minimise from elsewhere is undone while minimising is off.
    window->showMinimized();
    // The restore may follow in a later turn of the event loop, so the test waits instead of
    // checking directly.
    EXPECT_TRUE(test::waitUntil([&] { return !window->isMinimized(); }));

    answer = host.call("setMinimizable", map({{"enabled", true}}));
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(window->property(kMinimizableProperty), QVariant(true));
    window->showMinimized();
    // Two rounds of events give a queued restore the chance to run; the window has to be minimised
    // still after them.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isMinimized());

    const Answer refused = host.call("setMinimizable", map({{"enabled", "no"}}));
    ASSERT_EQ(refused.kind, Answer::Kind::error);
    EXPECT_EQ(refused.code, "bad-args");
    EXPECT_EQ(refused.message, "setMinimizable needs bool enabled");
    // The refused call, with a string for the flag, leaves the last valid value in place.
    EXPECT_TRUE(host.state().minimizable());
}

TEST(MainWindowChannel, BringToFrontRestoresAndRaises) {
    WindowHost host(true);
    QWidget* window = host.window();
    window->show();
    window->showMinimized();
    ASSERT_TRUE(test::waitUntil([&] { return window->isMinimized(); }));
    // The method takes no arguments, and a stray one must not make it fail.
    const Answer answer = host.call("bringToFront", EncodableValue("ignored"));
    ASSERT_TRUE(answer.ok()) << answer.message;
    // Just the type is checked, since the value depends on how quickly the desktop gives the
    // window the focus.
    ASSERT_TRUE(answer.value.is<bool>());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    // The answer says whether the desktop let it become active at once; it does become active.
    EXPECT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }));
}

// The last value isolates one channel: from 0x80000001 the alpha 80 disappears and the blue 01
// moves to the third byte, giving 0x00010000.
TEST(MainWindowChannel, ColourConversionDropsAlpha) {
    EXPECT_EQ(argbToColorRef(0xFF102030u), 0x00302010u);
    EXPECT_EQ(argbToColorRef(0x00FFFFFFu), 0x00FFFFFFu);
    EXPECT_EQ(argbToColorRef(0x80000001u), 0x00010000u);
}

}  // namespace
}  // namespace quillmark
