#pragma once
// The workspace menu (a title, info lines and a list of actions) and the panel it is shown in
// over the canvas: docked at the bottom of the screen, or anchored beside a point when the canvas
// is worked with a mouse on a wide screen. The road edit sheet is shown this way.

#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// The glyphs of the menu rows (a chevron for an action without one).
enum class MenuGlyph {
    chevron,
    edit,
    addRoad,
    hub,
    road,
    ruler,
    minus,
    plus,
    reset,
    hidden,
    route,
    width,
    scissors,
    remove,
    // Glyphs of the icon font (freeform menu rows name them by what they mean).
    palette,
    texture,
    squareFoot,
    lock,
    lockOpen,
    rotateRight,
    centerFocus,
    bin,
    textDecrease,
    textIncrease,
    fontSize,
    restart,
    add,
    straighten,
    addLocation,
    labelOutline,
    gesture,
    architecture,
    swap,
    horizontalRule,
    move,
    textColour,
    copy,
    selectAll,
    doubleCheck,
    keyboard,
    swapHorizontal,
    swapVertical,
    sliders,
    circularArrows,
    check,
    nearMe,
    visibilityOff,
    layersClear
};

// The icon font's name of `glyph`; none for the glyphs drawn as strokes.
const char* menuGlyphFontName(MenuGlyph glyph);

struct WorkspaceMenuAction {
    std::string label;
    std::optional<MenuGlyph> icon;
    // Runs with the context the panel was opened from; none shows the row disabled.
    std::function<void(QWidget* context)> action;
    bool destructive = false;
    // The menu stays open after the tap and is rebuilt.
    bool keepOpen = false;
    // The row's control key.
    std::string key;
};

struct WorkspaceMenu {
    std::optional<std::string> title;
    std::vector<std::string> infoLines;
    std::vector<WorkspaceMenuAction> actions;
    // Builds the menu again after an action that keeps it open; none keeps the same menu.
    std::function<std::optional<WorkspaceMenu>()> rebuild;
};

// The rows of a menu: each action a row at least 40 high with its glyph and label, red when
// destructive. A tap on an action that does not keep the menu open calls `close` first and then
// runs the action with `context`; one that keeps it open runs and the rows are built again.
class WorkspaceMenuView : public QWidget {
    Q_OBJECT
  public:
    WorkspaceMenuView(WorkspaceMenu menu, QWidget* context, std::function<void()> close,
                      QWidget* parent = nullptr);
    const WorkspaceMenu& menu() const { return menu_; }

  private:
    void rebuildRows();
    void runAction(std::size_t index);

    WorkspaceMenu menu_;
    QPointer<QWidget> context_;
    std::function<void()> close_;
};

// Where the panel goes on a screen of `screen` size.
struct AnchoredPanelPlacement {
    bool anchored = false;
    QRect geometry;
};

// Docked unless the canvas was last worked with a mouse, the screen is at least 640 wide and an
// anchor is given. Docked: 8 from the left and right, 10 above the bottom inset, at most
// min(0.72 x screen height, 560) high (`contentHeight` otherwise). Anchored: `contentWidth`
// within [172, 220]; height min(screen height - 16, 46 x actions + 56 + 18 x info lines); left
// and top the anchor kept on screen with 8 to spare.
AnchoredPanelPlacement anchoredPanelPlacement(QSize screen, int bottomInset, bool touchInput,
                                              std::optional<QPoint> anchor, int actionCount,
                                              int infoLineCount, int contentWidth,
                                              int contentHeight);

// Shows the menu in the panel over the screen of `context` and completes when the panel closes.
// The panel closes on a tap outside it; the workspace's toasts show above it.
framework::Future<std::any> showAnchoredPanel(QWidget* context, FreeformWorkspace& workspace,
                                              WorkspaceMenu menu,
                                              std::optional<QPoint> anchor = std::nullopt);

// A glyph drawn into `box` in `colour`, and as an icon of `size` pixels.
void paintMenuGlyph(QPainter& painter, MenuGlyph glyph, const QRectF& box, const QColor& colour);
QIcon menuGlyphIcon(MenuGlyph glyph, const QColor& colour, int size = 20);

}  // namespace quillmark::freeform
