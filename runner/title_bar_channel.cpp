/*
 * Answers the application library's calls on the title-bar channel and pushes the frame's state
 * back to it. titleBarHandler first checks that a window exists, then reads the loosely typed
 * arguments into numbers and rectangles and hands them to CustomFrame; nothing is kept between
 * calls here. The answer to "setLayout" and the pushed "state" call go through the same encoder,
 * so the other side receives one shape of map either way.
 */
#include "runner/title_bar_channel.h"

namespace quillmark::runner {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

// A whole number may arrive as an integer, so 40 and 40.0 both read as 40.0; a value holding none
// of the three types gives nullopt.
std::optional<double> numberOf(const EncodableValue& value) {
    if (const auto* d = value.getIf<double>()) return *d;
    if (const auto* i = value.getIf<int32_t>()) return double(*i);
    if (const auto* l = value.getIf<int64_t>()) return double(*l);
    return std::nullopt;
}

}  // namespace

EncodableValue buttonName(TitleBarButton button) {
    switch (button) {
        case TitleBarButton::minimize:
            return EncodableValue("minimize");
        case TitleBarButton::maximize:
            return EncodableValue("maximize");
        case TitleBarButton::close:
            return EncodableValue("close");
        case TitleBarButton::none:
            break;
    }
    return EncodableValue();
}

EncodableValue encodeTitleBarState(const CustomFrame::State& state) {
    return EncodableValue(EncodableMap{
        {EncodableValue("active"), EncodableValue(state.active)},
        {EncodableValue("maximized"), EncodableValue(state.maximized)},
        {EncodableValue("hovered"), buttonName(state.hovered)},
        {EncodableValue("pressed"), buttonName(state.pressed)},
        {EncodableValue("sequence"), EncodableValue(int32_t(state.sequence))},
    });
}

// All or nothing: [900, 0, 946, 40] becomes left 900, top 0, right 946, bottom 40, while three
// entries or one non-number give nullopt. The order of the edges is not checked.
std::optional<LayoutRect> readLayoutRect(const EncodableValue& arguments, const std::string& key) {
    const EncodableValue* value = embedding::findStringKey(arguments, key);
    if (!value) return std::nullopt;
    const auto* list = value->getIf<EncodableList>();
    if (!list || list->size() != 4) return std::nullopt;
    double numbers[4];
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<double> n = numberOf((*list)[i]);
        if (!n) return std::nullopt;
        numbers[i] = *n;
    }
    return LayoutRect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

// Each path answers `result` once. The window check comes first, so without a window even an
// unknown method gets "window-error" rather than notImplemented.
void titleBarHandler(CustomFrame& frame, const embedding::MethodCall& call,
                     std::unique_ptr<embedding::MethodResult> result) {
    if (!frame.host() || !frame.host()->hasWindow()) {
        result->error("window-error", "no top-level window");
        return;
    }
    if (call.method == "setLayout") {
        std::optional<double> height;
        if (const EncodableValue* h = embedding::findStringKey(call.arguments, "height"))
            height = numberOf(*h);
        // Every argument is read before the frame is touched, so one bad rectangle leaves the
        // earlier layout in place.
        const auto minimize = readLayoutRect(call.arguments, "minimize");
        const auto maximize = readLayoutRect(call.arguments, "maximize");
        const auto close = readLayoutRect(call.arguments, "close");
        // "not below 0" also keeps out NaN, which compares false both ways.
        if (height && *height >= 0 && minimize && maximize && close) {
            frame.setLayout(*height, *minimize, *maximize, *close);
            result->success(encodeTitleBarState(frame.snapshot()));
        } else {
            result->error("bad-args",
                          "setLayout needs height and minimize/maximize/close [left, top, right, "
                          "bottom]");
        }
        return;
    }
    if (call.method == "minimize" || call.method == "toggleMaximize" || call.method == "close") {
        // The test above admits three names only, so the last arm stands for "close".
        frame.performButton(call.method == "minimize"         ? TitleBarButton::minimize
                            : call.method == "toggleMaximize" ? TitleBarButton::maximize
                                                              : TitleBarButton::close);
        result->success(EncodableValue(true));
        return;
    }
    result->notImplemented();
}

void sendTitleBarState(const embedding::MethodChannel& channel, const CustomFrame::State& state) {
    channel.invokeMethod("state", encodeTitleBarState(state));
}

}  // namespace quillmark::runner
