#pragma once
// The map tools over the Freeform canvas: a column of pill buttons at the lower right. Collapsed
// it is one pill that opens it; open it offers the scale settings, manual calibration and the map
// layer list (only once the document has a map layer), the map import, and a round button that
// collapses it again. It shows only while neither the map setup card nor a two-point calibration
// is on the canvas, and only while the user draws or looks at the result.
//
// Control keys: the host "map-tools-host" with the panel "map-tools-panel"; the pills
// "map-tools-toggle" (collapsed), "map-tool-scale", "map-tool-calibrate", "map-tool-layers",
// "map-tool-import"; the close button "map-tools-close".

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "framework/listenable.h"
#include "freeform/panel/panel_kit.h"
#include "freeform/workspace/command_group.h"
#include "freeform/workspace/workspace_types.h"

class QToolButton;
class QVBoxLayout;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct MapUnderlayState;

// The map tools' pills are the kit's.
using kit::ToolPill;
using kit::ToolPillSpec;

// The tools panel is on the canvas now: neither the setup card nor a calibration card shows, and
// the workflow phase is drawing or result.
bool mapToolsPanelVisible(const FreeformWorkspace& workspace, const MapUnderlayState& underlay);

// The column of pills, bottom-right aligned; it follows the underlay and the workspace itself.
class MapToolsPanel : public QWidget {
  public:
    explicit MapToolsPanel(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~MapToolsPanel() override;

  private:
    void refresh();
    ToolPill* addPill(ToolPillSpec spec);

    FreeformWorkspace& workspace_;
    QVBoxLayout* column_ = nullptr;
    ToolPill* toggle_ = nullptr;
    ToolPill* scale_ = nullptr;
    ToolPill* calibrate_ = nullptr;
    ToolPill* layers_ = nullptr;
    ToolPill* import_ = nullptr;
    QToolButton* close_ = nullptr;
    framework::ListenerHandle underlayListener_;
    framework::ListenerHandle workspaceListener_;
};

// The overlay that carries the panel at the lower right of the canvas, 10 from the right and
// bottom edges. Transparent; only the pills take input, and while the panel is not shown the host
// shrinks to nothing so that the canvas keeps all of its input.
class MapToolsPanelHost : public QWidget {
  public:
    static constexpr int kMargin = 10;

    explicit MapToolsPanelHost(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~MapToolsPanelHost() override;

    MapToolsPanel* panel() const { return panel_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow();
    void place();

    FreeformWorkspace& workspace_;
    MapToolsPanel* panel_ = nullptr;
    bool placing_ = false;
    framework::ListenerHandle underlayListener_;
    framework::ListenerHandle workspaceListener_;
};

// The host as an overlay panel of the workspace frame, drawn under the setup card.
WorkspacePanel mapToolsPanelOverlay(double order = 38);

// Adds the tools panel's overlay to the "maps" group of `groups`.
void installMapTools(const CommandGroupList& groups);

}  // namespace quillmark::freeform
