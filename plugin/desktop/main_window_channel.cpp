/*
 * Turns calls on the window channel into Qt state of the application's top-level window, and keeps
 * part of that state in force afterwards. A handler reads its arguments, looks the window up
 * afresh and then acts, so bad arguments are reported even where there is no window. The frame
 * colours and the minimise switch are also remembered in the state object, whose delegate reads
 * them when the palette or the window state changes. The channel's handlers hold a reference to
 * that object, so it has to outlive their use.
 */
#include "plugin/desktop/main_window_channel.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "embedding/plugin_registrar.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/method_table.h"

namespace quillmark {

using embedding::EncodableValue;

namespace {

constexpr const char* kNoWindow = "no top-level window";

// Channel integers are read as signed 64-bit, so an opaque colour such as 0xFF112233 arrives as
// the positive number 4279312947. Negative numbers and those above 0xFFFFFFFF give nothing, as a
// missing value does, so the narrowing cast cannot drop bits.
std::optional<uint32_t> colourArgument(const embedding::EncodableMap* map, const char* key) {
    std::optional<int64_t> value = optionalIntArgument(map, key);
    if (!value || *value < 0 || *value > 0xFFFFFFFFLL) return std::nullopt;
    return static_cast<uint32_t>(*value);
}

// Red sits in the lowest byte here: 0x00332211 gives red 0x11, green 0x22, blue 0x33. QColor's
// default alpha makes the result opaque.
QColor colourOf(uint32_t colorRef) {
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

void restoreIfMinimized(QWidget* window) {
    if (!window->isMinimized()) return;
    // Back to the state before minimising: a maximised window stays maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    // Qt applies a state set on a hidden window when it is next shown, so the show has to follow
    // the change.
    window->show();
}

}  // namespace

// Swaps red and blue and drops alpha: 0xFF112233 splits into 0x11, 0x22 and 0x33 and comes out as
// 0x00332211. colourOf reads this order back, so the two must change together.
uint32_t argbToColorRef(uint32_t argb) {
    const uint32_t red = (argb >> 16) & 0xFF;
    const uint32_t green = (argb >> 8) & 0xFF;
    const uint32_t blue = argb & 0xFF;
    return (blue << 16) | (green << 8) | red;
}

bool applyCaptionColours(QWidget* window, const MainWindowState::CaptionColours& colours) {
    if (window == nullptr) return false;
    // setProperty answers false for a dynamic property even when it has stored the value, so its
    // result says nothing about success here.
    window->setProperty(kCaptionDarkProperty, colours.dark);
    window->setProperty(kCaptionColourProperty, colourOf(colours.caption));
    window->setProperty(kCaptionTextColourProperty, colourOf(colours.text));
    // A changed dynamic property does not repaint a widget by itself; this schedules the repaint.
    window->update();
    return true;
}

// Restoring comes first, because raising or activating a window that is still minimised does not
// bring its content back. The result tells whether the window is active at this moment, not
// whether the request was accepted.
bool bringWindowToFront(QWidget* window) {
    if (window == nullptr) return false;
    restoreIfMinimized(window);
    if (!window->isVisible()) window->show();
    window->raise();
    window->activateWindow();
    if (window->isActiveWindow()) return true;
    // The desktop decides about focus; until the user comes back the taskbar entry asks for it.
    QApplication::alert(window, 0);
    return false;
}

// The delegate captures `this`, which is why the class cannot be copied and why the id is kept for
// the destructor.
MainWindowState::MainWindowState(embedding::PluginRegistrar& registrar) : registrar_(registrar) {
    delegateId_ = registrar_.registerWindowDelegate(
        [this](QObject* watched, QEvent* event) { return handleMainWindowEvent(watched, event); });
}

// Without this the registrar would keep a callback into a destroyed object. The registrar is held
// by reference and must still exist here.
MainWindowState::~MainWindowState() {
    registrar_.unregisterWindowDelegate(delegateId_);
}

// The registrar's widget may be nested in others; QWidget::window() climbs to the outermost one,
// or gives the widget itself. Nothing is cached, so a replaced window is picked up at the next
// call.
QWidget* MainWindowState::appTopLevelWindow() const {
    QWidget* window = registrar_.window();
    return window != nullptr ? window->window() : nullptr;
}

Outcome MainWindowState::setTitle(const EncodableValue& arguments) {
    std::optional<std::string> title = optionalStringArgument(asArgumentMap(arguments), "title");
    if (!title) return Outcome::badArgs("setTitle needs a String title");
    QWidget* window = appTopLevelWindow();
    if (window == nullptr) return Outcome::failure(kNoWindow);
    const QString text = QString::fromStdString(*title);
    window->setWindowTitle(text);
    // The title is read back and compared, so the reply is false when the window holds a different
    // text.
    return Outcome::success(EncodableValue(window->windowTitle() == text));
}

Outcome MainWindowState::setCaption(const EncodableValue& arguments) {
    const embedding::EncodableMap* map = asArgumentMap(arguments);
    const std::optional<bool> dark = optionalBoolArgument(map, "dark");
    const std::optional<uint32_t> caption = colourArgument(map, "caption");
    const std::optional<uint32_t> text = colourArgument(map, "text");
    // The three values are taken together or not at all: a call lacking one leaves window and
    // remembered colours as they were.
    if (!dark || !caption || !text) {
        return Outcome::badArgs("setCaption needs bool dark and int caption/text colours");
    }
    QWidget* window = appTopLevelWindow();
    if (window == nullptr) return Outcome::failure(kNoWindow);
    // Stored once a window is known, so a call that fails for lack of one does not change what the
    // delegate reapplies.
    colours_ = {*dark, argbToColorRef(*caption), argbToColorRef(*text)};
    captionSet_ = true;
    return Outcome::success(EncodableValue(applyCaptionColours(window, colours_)));
}

Outcome MainWindowState::bringToFront() {
    QWidget* window = appTopLevelWindow();
    if (window == nullptr) return Outcome::failure(kNoWindow);
    return Outcome::success(EncodableValue(bringWindowToFront(window)));
}

Outcome MainWindowState::setMinimizable(const EncodableValue& arguments) {
    std::optional<bool> enabled = optionalBoolArgument(asArgumentMap(arguments), "enabled");
    if (!enabled) return Outcome::badArgs("setMinimizable needs bool enabled");
    // Set before the window is looked up, so that it holds once a window exists.
    minimizable_ = *enabled;
    QWidget* window = appTopLevelWindow();
    if (window == nullptr) return Outcome::failure(kNoWindow);
    // A window already minimised sends no further state change for the delegate to undo, so it is
    // brought back here before minimising is refused.
    if (!*enabled) restoreIfMinimized(window);
    // The runner's window hides its minimise button and refuses its own minimise command by this
    // property; on any other window it is a plain dynamic property.
    window->setProperty(kMinimizableProperty, *enabled);
    return Outcome::success(EncodableValue(true));
}

// Each path returns no value, so the delegate observes events without consuming them. Reapplying
// colours sets dynamic properties, which raises a different event type from the three palette
// cases and so does not lead back here.
std::optional<bool> MainWindowState::handleMainWindowEvent(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ThemeChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::PaletteChange:
            // The desktop's colours changed: the chosen frame colours stay. The event goes on,
            // since the window's own widgets follow it too.
            if (captionSet_) applyCaptionColours(appTopLevelWindow(), colours_);
            return std::nullopt;
        case QEvent::WindowStateChange: {
            auto* window = qobject_cast<QWidget*>(watched);
            // State changes also come from maximising and restoring, and from widgets inside the
            // window. What remains after this test is a top-level window that has just been
            // minimised while that is off.
            if (minimizable_ || window == nullptr || !window->isWindow() ||
                !window->isMinimized()) {
                return std::nullopt;
            }
            // A minimise from the keyboard, the taskbar or the window manager while minimising
            // is off: undone once the state change has finished.
            QPointer<QWidget> guarded(window);
            // Queued, so the restore runs from the event loop and not inside the handling of the
            // event it reverses. The window may be deleted in between; the QPointer is then null.
            QMetaObject::invokeMethod(
                window,
                [guarded] {
                    if (guarded) restoreIfMinimized(guarded);
                },
                Qt::QueuedConnection);
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// The lambdas capture `state` by reference, so it must live as long as these bindings can be
// called.
void registerWindowMethods(MainWindowState& state, ChannelRegistry& registry) {
    registry.registerChannel(windowChannelSpec());
    registry.bindValueHandler(kMainWindowChannel, "setTitle",
                              [&state](const EncodableValue& a) { return state.setTitle(a); });
    registry.bindValueHandler(kMainWindowChannel, "setCaption",
                              [&state](const EncodableValue& a) { return state.setCaption(a); });
    registry.bindValueHandler(kMainWindowChannel, "bringToFront",
                              [&state](const EncodableValue&) { return state.bringToFront(); });
    registry.bindValueHandler(
        kMainWindowChannel, "setMinimizable",
        [&state](const EncodableValue& a) { return state.setMinimizable(a); });
}

}  // namespace quillmark
