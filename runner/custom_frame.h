#pragma once
// The custom title-bar frame: the application library draws its own title bar at the top of
// its view and tells us where the caption band and the three buttons are; the frame turns
// that layout into hit tests, tracks hover and press over the buttons, carries out their
// actions and reports its state back. Plain logic: the window it acts on is a `FrameHost`,
// and the Qt event plumbing lives in FrameEventFilter.

#include <cstdint>
#include <functional>

namespace quillmark::runner {

enum class TitleBarButton : int32_t { none = 0, minimize = 1, maximize = 2, close = 3 };

// What a point of the window is, in the manner of a non-client hit test.
enum class FrameHit {
    client,
    caption,
    minimizeButton,
    maximizeButton,
    closeButton,
    nowhere,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
};

// Left, top, right, bottom in logical view coordinates; contains left <= x < right and
// top <= y < bottom.
struct LayoutRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool contains(double x, double y) const {
        return left <= x && x < right && top <= y && y < bottom;
    }
    bool operator==(const LayoutRect&) const = default;
};

// The window the frame acts on.
class FrameHost {
  public:
    virtual ~FrameHost() = default;
    virtual bool hasWindow() const = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isMinimized() const = 0;
    // Whether minimising is switched on (the window channel may switch it off).
    virtual bool isMinimizable() const = 0;
    virtual void minimizeWindow() = 0;
    virtual void maximizeWindow() = 0;
    virtual void restoreWindow() = 0;
    virtual void closeWindow() = 0;
};

class CustomFrame {
  public:
    struct State {
        bool active = false;
        bool maximized = false;
        TitleBarButton hovered = TitleBarButton::none;
        TitleBarButton pressed = TitleBarButton::none;
        int32_t sequence = 0;
    };
    using StateCallback = std::function<void(const State&)>;

    // Thickness of the resize band at the top while restored, in logical pixels (the padded
    // border and frame of a standard window at 96 DPI).
    static constexpr double kTopResizeBand = 8;
    // The other edges have no system border on a frameless window; they get a thinner band
    // inside the window so that little of the view is lost, and corners a longer grip.
    static constexpr double kEdgeResizeBand = 4;
    static constexpr double kCornerReach = 16;
    static constexpr double kDefaultCaptionHeight = 40;

    void setHost(FrameHost* host) { host_ = host; }
    FrameHost* host() const { return host_; }

    double height() const { return height_; }
    const LayoutRect& minimizeRect() const { return minimizeRect_; }
    const LayoutRect& maximizeRect() const { return maximizeRect_; }
    const LayoutRect& closeRect() const { return closeRect_; }
    void setLayout(double height, const LayoutRect& minimize, const LayoutRect& maximize,
                   const LayoutRect& close);

    // 1 while the window is neither maximised nor minimised (the line above the view), else 0.
    int topInset() const;

    // (x, y) in logical pixels from the window's top-left corner; width and height of the window.
    FrameHit hitTest(double x, double y, double windowWidth, double windowHeight) const;

    // The window was resized, maximised, restored or minimised.
    void windowStateChanged();
    void activationChanged(bool active);
    // The pointer moved over a point that is not client area.
    void nonClientMouseMove(FrameHit hit);
    // Left button down (or double-click) outside the client area; true when handled here
    // (on a button).
    bool nonClientButtonDown(FrameHit hit);
    // Left button up outside the client area; true when handled here (on a button). Acts when
    // the button went down and comes up on the same button.
    bool nonClientButtonUp(FrameHit hit);
    // The pointer left the non-client area.
    void nonClientMouseLeave();
    bool trackingLeave() const { return trackingLeave_; }

    void performButton(TitleBarButton button);

    const State& currentState() const { return state_; }
    // The state as reported: `maximized` read from the window unless it is minimised.
    State snapshot() const;
    void setStateCallback(StateCallback callback) { stateCallback_ = std::move(callback); }
    void notifyStateChanged();

    static TitleBarButton buttonForHit(FrameHit hit);

  private:
    double height_ = kDefaultCaptionHeight;
    LayoutRect minimizeRect_;
    LayoutRect maximizeRect_;
    LayoutRect closeRect_;
    State state_;
    bool trackingLeave_ = false;
    StateCallback stateCallback_;
    FrameHost* host_ = nullptr;
};

}  // namespace quillmark::runner
