#pragma once
// The small bars over the Freeform canvas that follow a running command or a selection: the hint
// bars of the LINE, BO and dimension commands and of the polyline, the CAD command bar of mouza
// tracing, the text selection bar and the label rotation bar of a sub-plot. Each is built from
// the workspace on every rebuild and keeps no state of its own.
//
// Control keys: "line-tool-bar" ("line-tool-finish", "line-tool-repeat", "line-tool-cancel"),
// "boundary-tool-bar" ("boundary-finish", "boundary-repeat", "boundary-cancel"),
// "dimension-tool-bar" ("dimension-tool-mode", "dimension-cancel"), "polyline-hint"
// ("polyline-hint-finish"), "cad-command-bar" ("cad-finish-polyline" or "cad-repeat-polyline",
// "cad-live-dim", "cad-live-area", "cad-geometry-measures", "cad-mouza-partition",
// "mouza-view-settings"), "text-selection-bar" ("text-selection-count", "text-sel-minus",
// "text-sel-plus", "text-sel-copy", "text-sel-delete", "text-sel-done"), "label-rotate-bar"
// ("label-rotate-m90", "label-rotate-m5", "label-rotate-auto", "label-rotate-p5",
// "label-rotate-p90", "label-rotate-done"). A hint bar's message is keyed with the bar's key and
// "-message".

#include <QFrame>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "freeform/workspace/command_group.h"
#include "geometry/plane_point.h"

class QWidget;

namespace quillmark::freeform {

struct HintAction {
    std::string key;
    std::string label;
    std::string icon;
    std::function<void(QWidget* context)> onTap;
};

struct HintToggle {
    std::string key;
    std::string label;
    std::function<void()> onTap;
    bool value = false;
};

struct ToolHintBar {
    std::string key;
    std::string icon;
    std::string title;
    std::string message;
    std::vector<HintAction> actions;
    std::vector<HintToggle> toggles;
    std::function<void()> onCancel;
    std::string cancelKey;
};

struct PolylineHintAction {
    std::string label;
    std::string icon;
    std::function<void(QWidget* context)> onTap;
    bool enabled = false;
};

struct PolylineHint {
    std::string message;
    std::vector<PolylineHintAction> actions;
};

std::optional<ToolHintBar> lineToolHint(FreeformWorkspace& workspace);
std::optional<ToolHintBar> boundaryToolHint(FreeformWorkspace& workspace);
std::optional<ToolHintBar> dimensionToolHint(FreeformWorkspace& workspace);
// While drawing by hand: the polyline command not off and at least one point drawn.
std::optional<PolylineHint> polylineHint(FreeformWorkspace& workspace);
// The CAD command bar shows while a mouza plot is traced in the drawing phase.
bool cadCommandBarShown(const FreeformWorkspace& workspace);
// The CAD command bar of mouza tracing, in a white card: the polyline button (finish or start a
// new one), the three live toggles, the division picker, then the view settings' button after
// the row that scrolls sideways. Built anew with every rebuild; keeps no state of its own.
class CadCommandBar : public QFrame {
  public:
    CadCommandBar(FreeformWorkspace& workspace, QWidget* context, QWidget* parent = nullptr);
};
// Turns the trace's polyline command on again (no undo step) with the trace tool.
void startNewPolyline(FreeformWorkspace& workspace);

// --- texts ---
// Each selected text one size smaller or larger (within 10 … 72), one undo step.
void changeSelectedTextSize(FreeformWorkspace& workspace, int delta);
// Copies of the texts (the selected ones when `indexes` is none) 18 screen pixels right of and
// below them, selected afterwards; one undo step.
void duplicateSelectedTexts(FreeformWorkspace& workspace,
                            std::optional<std::vector<int>> indexes = std::nullopt);
void setTextMultiSelect(FreeformWorkspace& workspace, bool on);
bool textSelectionBarShown(FreeformWorkspace& workspace);

// --- sub-plot labels ---
// The automatic angle a label step starts from: the direction of the longest side (degrees, y
// down) when the plot is clearly elongated along it, 0 otherwise and for fewer than 3 points.
// A direction from -180 to -90 turns by half a turn, straight left (180) reads 0, and every
// other direction is kept.
double autoLabelStepAngle(const std::vector<PlanePoint>& points);
// Turns the label of sub-plot `index` by `step` degrees from its stored or automatic angle, or
// hands it back to the automatic angle (none); marks the document changed without an undo step.
void rotatePlotLabel(FreeformWorkspace& workspace, int index, std::optional<double> step);
bool labelRotationBarShown(FreeformWorkspace& workspace);

// Puts the bars into the annotations and partition groups of `groups` as canvas overlays.
void installCanvasBars(const CommandGroupList& groups);

}  // namespace quillmark::freeform
