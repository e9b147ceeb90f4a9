#pragma once
// The application side of the runner's title-bar channel ("quillmark/titlebar"): where the
// custom caption buttons are (so the runner can treat the rest of the bar as the caption), and
// the window state the runner reports back (active, maximised, hovered and pressed button).

#include <array>
#include <cstdint>
#include <optional>

#include "embedding/encodable_value.h"
#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/enums/home_enums.h"

class QWidget;

namespace quillmark {

inline constexpr const char* kTitleBarChannel = "quillmark/titlebar";
// The caption height the layout reports, in logical pixels.
inline constexpr double kTitleBarHeight = 40.0;

struct TitleBarState {
    bool active = true;
    bool maximized = false;
    std::optional<TitleBarButton> hovered;
    std::optional<TitleBarButton> pressed;
    // The runner's counter; a state with a lower sequence than the current one is ignored.
    std::int64_t sequence = -1;
    bool operator==(const TitleBarState&) const = default;
};

// The app-wide state, {active, not maximised, nothing hovered or pressed, sequence -1} at start.
framework::ValueNotifier<TitleBarState>& titleBarState();

// Applies a state map {"active": bool, "maximized": bool, "sequence": int, "hovered", "pressed"};
// any other value is ignored, and so is a sequence lower than the current one. Answers whether
// the state was replaced.
bool applyTitleBarState(const embedding::EncodableValue& value);

// A button's rectangle in the view, logical pixels.
struct TitleBarRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(const TitleBarRect&) const = default;
};

// The rectangle of `button` in its window, from its position on screen.
TitleBarRect titleBarRectOf(const QWidget* button);

// The argument of "setLayout": {"height": 40.0, "minimize", "maximize", "close": [l, t, r, b]}.
embedding::EncodableValue titleBarLayoutArguments(const TitleBarRect& close,
                                                  const TitleBarRect& maximize,
                                                  const TitleBarRect& minimize);

// Installs the handler of the runner's "state" calls, then sends
// "setLayout"; a state map in the reply is applied. A missing runner or a failing call gives
// nothing: the state keeps its last value.
framework::Future<void> sendTitleBarLayout(const TitleBarRect& close, const TitleBarRect& maximize,
                                           const TitleBarRect& minimize);

// Installs the "state" handler on the current messenger (again: the same handler).
void ensureTitleBarStateHandler();

// Reports the caption buttons after a frame of the title bar: measures them and sends the layout
// only when the set of three rectangles differs from the one this reporter sent last.
class TitleBarLayoutReporter {
  public:
    // Answers whether a layout was sent. Null buttons are not measured and nothing is sent.
    bool report(const QWidget* close, const QWidget* maximize, const QWidget* minimize);
    // The same with rectangles already measured.
    bool report(const TitleBarRect& close, const TitleBarRect& maximize,
                const TitleBarRect& minimize);

  private:
    std::optional<std::array<TitleBarRect, 3>> last_;
};

}  // namespace quillmark
