#pragma once
// The rail strip over the top of the Freeform canvas: the history rail (Undo and Redo), then,
// when the groups offer any for the current phase, the rail of their items in ascending order,
// both on one scrolling strip with chevrons at its ends when the canvas is too narrow for them.
// Only the strip takes pointer input; the canvas stays usable beside it.

#include <QWidget>

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class ToolRail;
}  // namespace quillmark::freeform

namespace quillmark::kit {
class ScrollStrip;
}  // namespace quillmark::kit

namespace quillmark::freeform {

inline constexpr int kRailBarHeight = 50;
inline constexpr int kRailBarInset = 6;

class WorkspaceRailBar : public QWidget {
    Q_OBJECT
  public:
    // `context` is handed to the rail items' handlers.
    WorkspaceRailBar(FreeformWorkspace& workspace, QWidget* context, QWidget* parent = nullptr);

    ToolRail* historyRail() const { return history_; }
    // The rail of the groups' items, or null when there are none.
    ToolRail* itemRail() const { return items_; }
    // The strip that carries both rails and scrolls them when the canvas is too narrow.
    kit::ScrollStrip* strip() const { return strip_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void updateInputRegion();
    ToolRail* history_ = nullptr;
    ToolRail* items_ = nullptr;
    kit::ScrollStrip* strip_ = nullptr;
};

}  // namespace quillmark::freeform
