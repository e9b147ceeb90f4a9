#pragma once
// The screen body of the Freeform divider: from top to bottom the step header, the project tab
// strip (while a tab is open), the top panels, the canvas area (canvas, rail strip, overlay
// panels, the start page in the start phase, toasts), the bottom stack (the bottom panels and
// the active tool's panel, scrolling, at most clamp(0.48 x window height, 160, 520) high) and
// the dock. In the division step the active tool's bar asks for taps and drags on the plot: it
// stands over the canvas instead, beside the plot or across the canvas's bottom, and keeps what
// it covers out of the fitted view (`CanvasCardHost`), so the plot stays whole in sight.
//
// The frame keeps no state of its own: every notification of the workspace rebuilds what it
// shows from the workspace. The canvas, the dock, the start page and the toast layer are kept
// across rebuilds (they follow the workspace themselves), so the drawing does not flicker and a
// gesture under way survives any change. The one value written back is the workspace's view
// insets: 62 at the top in every phase but start, 10 in start.
//
// Overlay panels are laid over the whole canvas area; only the parts their child widgets cover
// take pointer input, the rest reaches the canvas.
//
// A panel with a keep key follows the workspace by itself: its widget is built once and kept,
// in place, for as long as the panel stays shown, so a rebuild never takes what is typed or open
// in it (nor its focus) away.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/listenable.h"
#include "shell/enums/freeform_enums.h"

class QScrollArea;
class QVBoxLayout;

namespace quillmark {
class FreeformWorkspace;
class WorkspaceToastLayer;
}  // namespace quillmark

namespace quillmark::freeform {

class CanvasCardHost;
class FreeformCanvasWidget;
class FreeformStartPage;
class StepBarDock;
class StepHeader;
class WorkspaceRailBar;

// The top of the view insets and the toasts' offset in `phase`.
inline int frameTopInset(FreeformWorkflow phase) {
    return phase == FreeformWorkflow::start ? 10 : 62;
}
// The greatest height of the bottom stack in a window `windowHeight` high.
int bottomStackLimit(int windowHeight);

class FreeformWorkspaceFrame : public QWidget {
    Q_OBJECT
  public:
    // The workspace must outlive the frame (or be disposed first).
    explicit FreeformWorkspaceFrame(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~FreeformWorkspaceFrame() override;

    FreeformWorkspace& workspace() const { return *workspace_; }
    // Keeps the workspace alive until the frame and everything in it are gone (the page that
    // owns the workspace may let it go before its widgets are deleted).
    void holdWorkspace(std::shared_ptr<FreeformWorkspace> workspace) {
        held_ = std::move(workspace);
    }
    // Builds everything again from the workspace (every notification calls it).
    void rebuild();
    int rebuildCount() const { return rebuilds_; }

    FreeformCanvasWidget* canvas() const { return canvas_; }
    QWidget* canvasArea() const { return canvasArea_; }
    StepHeader* header() const { return header_; }
    StepBarDock* dock() const { return dock_; }
    WorkspaceToastLayer* toastLayer() const { return toasts_; }
    // Null outside the start phase until the start page was first needed.
    FreeformStartPage* startPage() const { return startPage_; }
    // Null when hidden.
    WorkspaceRailBar* railBar() const { return railBar_; }
    QWidget* tabStrip() const { return tabStrip_; }
    QScrollArea* bottomStack() const { return bottomStack_; }
    const std::vector<QPointer<QWidget>>& overlayPanels() const { return overlays_; }
    // The host of the division step's tool bar over the canvas; null until one was shown.
    CanvasCardHost* toolCardHost() const { return toolCardHost_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    class CanvasArea;
    // A panel widget kept across rebuilds under its panel's keep key.
    struct KeptPanel {
        std::string key;
        QPointer<QWidget> widget;
    };
    // The kept widget of `key`, taken out of `kept`; none when there is none.
    static QWidget* takeKept(std::vector<KeptPanel>& kept, const std::string& key);
    void rebuildOverlays(FreeformWorkspace& ws);
    void rebuildBottomStack(FreeformWorkspace& ws);
    void placeCanvasChildren();
    void applyBottomLimit();
    int windowWidth() const;
    int windowHeight() const;

    FreeformWorkspace* workspace_;
    std::shared_ptr<FreeformWorkspace> held_;
    framework::ListenerHandle listener_;
    QVBoxLayout* column_ = nullptr;
    QVBoxLayout* headerHost_ = nullptr;
    QVBoxLayout* tabHost_ = nullptr;
    QVBoxLayout* topHost_ = nullptr;
    QVBoxLayout* bottomHost_ = nullptr;
    QWidget* canvasArea_ = nullptr;
    // Never shown and in no window: the pieces taken out of the frame wait here until deleted.
    QWidget* retired_ = nullptr;
    FreeformCanvasWidget* canvas_ = nullptr;
    StepHeader* header_ = nullptr;
    QWidget* tabStrip_ = nullptr;
    // The tab the shown strip has as active (empty: none), so that the next strip glides from it.
    std::optional<std::string> shownActiveTab_;
    std::vector<QPointer<QWidget>> topPanels_;
    WorkspaceRailBar* railBar_ = nullptr;
    std::vector<QPointer<QWidget>> overlays_;
    std::vector<KeptPanel> keptOverlays_;
    std::vector<KeptPanel> keptBottom_;
    QWidget* startHost_ = nullptr;
    FreeformStartPage* startPage_ = nullptr;
    WorkspaceToastLayer* toasts_ = nullptr;
    int toastOffset_ = -1;
    QScrollArea* bottomStack_ = nullptr;
    CanvasCardHost* toolCardHost_ = nullptr;
    StepBarDock* dock_ = nullptr;
    bool headerShowsLabel_ = false;
    int rebuilds_ = 0;
};

}  // namespace quillmark::freeform
