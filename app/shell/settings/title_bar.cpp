/*
 * Exchanges title-bar data with the runner over one method channel: button rectangles go out with
 * "setLayout", and window state comes in through "state" calls and the reply to "setLayout". Both
 * inbound paths meet in applyTitleBarState(), which checks the map and replaces the value of the
 * shared titleBarState() notifier. TitleBarLayoutReporter stands before the sending side and drops
 * repeats. The handler is installed before a layout is sent, so state calls that follow it find a
 * receiver.
 */
#include "shell/settings/title_bar.h"

#include <QWidget>
#include <memory>
#include <string>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"
#include "shell/app_host.h"
#include "shell/seams/native_call.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

// A missing entry or one that is not a string reads as no button, rather than making the whole
// state invalid.
std::optional<TitleBarButton> buttonNamed(const EncodableValue* value) {
    const std::string* name = value ? value->getIf<std::string>() : nullptr;
    if (!name) return std::nullopt;
    return enumFromName<TitleBarButton>(*name);
}

// The list carries no keys, so its order is part of the contract with the runner; the values are
// edges, not sizes.
EncodableValue rectValue(const TitleBarRect& r) {
    return EncodableValue(EncodableList{EncodableValue(r.left), EncodableValue(r.top),
                                        EncodableValue(r.right), EncodableValue(r.bottom)});
}

}  // namespace

framework::ValueNotifier<TitleBarState>& titleBarState() {
    static auto* state = new framework::ValueNotifier<TitleBarState>();
    return *state;
}

bool applyTitleBarState(const EncodableValue& value) {
    if (!value.is<EncodableMap>()) return false;
    const EncodableValue* active = embedding::findStringKey(value, "active");
    const EncodableValue* maximized = embedding::findStringKey(value, "maximized");
    const EncodableValue* sequence = embedding::findStringKey(value, "sequence");
    // These three entries are required and type-checked before any is read. The sequence may be
    // held in either integer width; longValue() reads both.
    if (!active || !active->is<bool>() || !maximized || !maximized->is<bool>() || !sequence ||
        !(sequence->is<int32_t>() || sequence->is<int64_t>())) {
        return false;
    }
    TitleBarState next;
    next.active = active->as<bool>();
    next.maximized = maximized->as<bool>();
    next.sequence = sequence->longValue();
    next.hovered = buttonNamed(embedding::findStringKey(value, "hovered"));
    next.pressed = buttonNamed(embedding::findStringKey(value, "pressed"));
    // An equal sequence passes: with 7 current, 6 is refused while 7 and 8 are applied. The
    // initial -1 lets a first state numbered 0 in.
    if (next.sequence < titleBarState().value().sequence) return false;
    titleBarState().setValue(next);
    return true;
}

TitleBarRect titleBarRectOf(const QWidget* button) {
    if (!button) return TitleBarRect();
    const QWidget* view = button->window();
    // Relative to the top-level window, whatever containers the button is nested in.
    const QPoint topLeft = button->mapTo(view, QPoint(0, 0));
    // A 46 by 40 button at (100, 0) gives 100, 0, 146, 40: right and bottom lie one past the last
    // pixel, unlike QRect::right() and bottom().
    return TitleBarRect{double(topLeft.x()), double(topLeft.y()),
                        double(topLeft.x() + button->width()),
                        double(topLeft.y() + button->height())};
}

EncodableValue titleBarLayoutArguments(const TitleBarRect& close, const TitleBarRect& maximize,
                                       const TitleBarRect& minimize) {
    return EncodableValue(EncodableMap{
        {EncodableValue("height"), EncodableValue(kTitleBarHeight)},
        {EncodableValue("minimize"), rectValue(minimize)},
        {EncodableValue("maximize"), rectValue(maximize)},
        {EncodableValue("close"), rectValue(close)},
    });
}

void ensureTitleBarStateHandler() {
    // Installing again replaces the same handler: cheap, and right after the messenger changed.
    embedding::BinaryMessenger* messenger = appHost().messenger;
    // Nothing is installed while the host has no messenger; the next layout sent tries again.
    if (!messenger) return;
    embedding::MethodChannel(messenger, kTitleBarChannel)
        .setMethodCallHandler(
            [](const embedding::MethodCall& call, std::unique_ptr<embedding::MethodResult> result) {
                if (call.method == "state") applyTitleBarState(call.arguments);
                // Answered with success even when the state was refused or the method is another
                // one, so the runner's call always completes.
                result->success();
            });
}

framework::Future<void> sendTitleBarLayout(const TitleBarRect& close, const TitleBarRect& maximize,
                                           const TitleBarRect& minimize) {
    ensureTitleBarStateHandler();
    return callNative(kTitleBarChannel, "setLayout",
                      titleBarLayoutArguments(close, maximize, minimize))
        .then([](const NativeReply& reply) {
            // The reply passes the same sequence test, so a newer "state" call that overtook it is
            // not overwritten.
            if (reply) applyTitleBarState(*reply);
        });
}

bool TitleBarLayoutReporter::report(const QWidget* close, const QWidget* maximize,
                                    const QWidget* minimize) {
    // One missing button stops the report and leaves last_ alone, so the next full measurement is
    // still compared with the layout sent last.
    if (!close || !maximize || !minimize) return false;
    return report(titleBarRectOf(close), titleBarRectOf(maximize), titleBarRectOf(minimize));
}

bool TitleBarLayoutReporter::report(const TitleBarRect& close, const TitleBarRect& maximize,
                                    const TitleBarRect& minimize) {
    const std::array<TitleBarRect, 3> rects{close, maximize, minimize};
    if (last_ && *last_ == rects) return false;
    // Stored when sending, not when the reply arrives, so frames drawn while the call is under way
    // do not send the same layout again.
    last_ = rects;
    sendTitleBarLayout(close, maximize, minimize);
    return true;
}

}  // namespace quillmark
