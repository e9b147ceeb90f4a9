#pragma once
// Small value types of the Freeform workspace: the canvas selection, toasts, view rectangles and
// insets, and the contributions a feature module hands to the workspace.

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/future.h"
#include "shell/enums/freeform_enums.h"

class QWidget;
class QPainter;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// What is selected on the canvas; the empty selection has kind "none".
struct CanvasSelection {
    std::string kind = "none";  // none, vertex, subplot-vertex, cad-vertex, dimension, text, ...
    std::optional<std::string> id;
    std::optional<int> index;

    static CanvasSelection none() { return {}; }
    bool isNone() const { return kind == "none"; }
    bool operator==(const CanvasSelection&) const = default;
};

struct WorkspaceToast {
    int id = 0;
    std::string text;
    ToastKind kind = ToastKind::info;
    bool dismissed = false;
};

// A rectangle in canvas units (feet of the drawing).
struct CanvasRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(const CanvasRect&) const = default;
};

// Pixels on each side of the canvas (covered by panels, or kept free around a fit).
struct EdgeInsets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    static EdgeInsets all(double v) { return {v, v, v, v}; }
    bool operator==(const EdgeInsets&) const = default;
};

struct ViewportSize {
    double width = 0;
    double height = 0;
    bool operator==(const ViewportSize&) const = default;
};

struct CanvasPoint {
    double x = 0;
    double y = 0;
    bool operator==(const CanvasPoint&) const = default;
};

// One pointer event as the canvas hands it to a tool or hit handler. Plan points are in feet:
// (screen - pan) / zoom. `delta` is the movement since the previous event of a drag, (0, 0) on
// every other event. Tools size their hit radii as pixels / `zoom`, larger for touch.
struct CanvasPointerEvent {
    CanvasPoint screenPoint;
    CanvasPoint planPoint;
    CanvasPoint pressScreenPoint;
    CanvasPoint pressPlanPoint;
    CanvasPoint delta;
    double zoom = 1;
    bool isTouch = false;
};

// A key event as the canvas hands it to the active tool (key: the toolkit's key code).
struct CanvasKeyEvent {
    int key = 0;
    bool down = true;
};

// Runs a feature by id: (context widget, workspace, optional argument) -> completion.
using CommandHandler = std::function<framework::Future<void>(
    QWidget* context, FreeformWorkspace& workspace, const std::any& argument)>;

struct CanvasLayer {
    double order = 0;
    std::function<bool(const FreeformWorkspace&)> visible;
    std::function<void(QPainter&, const FreeformWorkspace&)> paint;
    std::string id;
};

// A panel a group places in the workspace frame: above the canvas (top), under it (bottom) or
// over it (overlay). Asked for visibility on every rebuild of the frame; lower order first.
struct WorkspacePanel {
    PanelSlot slot = PanelSlot::overlay;
    double order = 0;
    std::function<bool(const FreeformWorkspace&)> visible;
    // Builds the panel's widget under `parent` (the build context); none shows nothing.
    std::function<QWidget*(QWidget* parent, FreeformWorkspace&)> build;
    // Names a panel whose widget follows the workspace by itself: the frame builds it once and
    // keeps it while the panel stays shown, so that a notification (a toast, say) leaves what is
    // typed or open in it alone. Empty: the widget is built again on every rebuild.
    std::string keepKey = {};
    // Names the overlay this panel is one card of: the overlay panels that give the same name are
    // built, in their order, into one overlay widget with that key, which takes pointer input only
    // where one of its cards does. Empty: the panel is an overlay of its own.
    std::string composition = {};
};

// One button of the frame's rail strip (key "rail-" + id).
struct RailItem {
    std::string id;
    std::string label;
    std::string icon;
    std::string tooltip;
    std::function<void(QWidget* context)> onTap;
    std::set<FreeformWorkflow> phases;
    double order = 0;
    bool active = false;
    bool attention = false;
    std::optional<std::uint32_t> accent;  // 0xAARRGGBB of icon and label
};

// A press handler asked before the active tool (higher priority first).
struct CanvasHitHandler {
    int priority = 60;
    std::string id;
    std::function<bool(const FreeformWorkspace&)> isActive;
    // True when the tap was handled.
    std::function<bool(FreeformWorkspace&, const CanvasPointerEvent&)> onTap;
    std::function<DragClaim(FreeformWorkspace&, const CanvasPointerEvent&)> claimDrag;
    // After a claim the drag goes to the tool named here (none: nowhere).
    std::optional<std::string> dragTool = std::string("annot-edit");
};

// One entry of the canvas's long-press menu.
struct CanvasMenuAction {
    std::string id;
    std::string label;
    std::string icon;
    bool danger = false;
    std::function<void(QWidget* context)> run;
};

struct CanvasMenu {
    std::string title;
    std::vector<CanvasMenuAction> actions;
    // Shows the menu in a panel of its own (an object sheet with its lines and keep-open steps)
    // instead of the canvas's plain popup menu; `canvas` is the canvas widget.
    std::function<void(QWidget* canvas, CanvasPoint at)> present;
};

// Offers the long-press menu at a pointer; providers are asked highest priority first and the
// first menu with an action is shown.
struct ContextMenuProvider {
    int priority = 0;
    std::function<std::optional<CanvasMenu>(FreeformWorkspace&, const CanvasPointerEvent&)> menuFor;
};

struct ToolAction {
    std::string id;
    std::string placement;
    std::function<bool(const FreeformWorkspace&)> available;
    std::function<framework::Future<void>(QWidget*, FreeformWorkspace&)> run;
};

// One entry of the priority-ordered contribution list; the screen decides what it shows.
struct PriorityItem {
    int priority = 0;
    std::string id;
    std::any payload;
};

struct HeaderAction {
    std::string id;
    double order = 0;
    std::string label;
    std::string icon;
    std::string shortText;
    std::optional<std::uint32_t> colour;  // 0xAARRGGBB
    bool disabled = false;
    // Whether the button may be pressed in the workspace's current state (none: always).
    std::function<bool(const FreeformWorkspace&)> available;
    std::function<framework::Future<void>(QWidget*, FreeformWorkspace&)> action;
};

}  // namespace quillmark::freeform
