#pragma once
// What the workspace settings panel does to the settings, apart from its widgets: every change
// goes through `FreeformWorkspace::updateSettings` (stored at once, never an undo step), and the
// rules that keep values in range live here so the panel and its tests share them.
//
// The current road view is the one exception: it belongs to the open workspace only and is kept
// in the workspace's side records, never stored.

#include <optional>
#include <string>
#include <vector>

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// The area unit keys of the unit chips, in chip order.
inline constexpr const char* kPanelAreaUnits[] = {"decimal", "sqft", "katha", "bigha", "acre"};
// The colours of the swatch rows, in row order.
inline constexpr const char* kSwatchColors[] = {
    "#0f172a", "#ef4444", "#1e3a8a", "#047857", "#7c3aed", "#b45309", "#ffffff", "#f87171",
    "#fbbf24", "#34d399", "#60a5fa", "#818cf8", "#f472b6", "#c084fc", "#94a3b8"};

inline constexpr const char* kDefaultLabelColor = "#0f172a";
inline constexpr const char* kDefaultLineColor = "#ef4444";

// The road view chosen for this workspace ("road", "guided", "hidden"); none until chosen.
std::optional<std::string>& currentRoadViewOf(FreeformWorkspace& workspace);
// The road view the canvas shows: the chosen one, else the stored default.
std::string shownRoadView(FreeformWorkspace& workspace);
// Chooses the road view of this workspace and repaints (a change without an undo step).
void setCurrentRoadView(FreeformWorkspace& workspace, const std::string& view);

// The main area units after a tap on `unit`'s chip: in single mode the unit alone; in multiple
// mode the unit added (chip order, units without a chip dropped) or removed. None when the tap
// would leave no unit selected.
std::optional<std::vector<std::string>> toggledMainAreaUnits(const std::string& mode,
                                                             const std::vector<std::string>& units,
                                                             const std::string& unit);
// Applies the tap; refused (error toast, nothing changed) when it would remove the last unit.
void toggleMainAreaUnit(FreeformWorkspace& workspace, const std::string& unit);

// The label scale as stored: x × 100 rounded, kept within 1–1000, divided by 100.
double snappedLabelScale(double scale);
void setLabelScale(FreeformWorkspace& workspace, double scale);

// The magnet level after a step of `delta`, kept within 1–10.
double steppedMagnetLevel(double level, int delta);
void stepMagnetLevel(FreeformWorkspace& workspace, int delta);
// The magnet level as a percentage: level × 10 rounded half up.
long magnetPercent(double level);

// Flip the point or text lock and say what it means now.
void togglePointLock(FreeformWorkspace& workspace);
void toggleTextLock(FreeformWorkspace& workspace);

// The dimension-only view: switching it on also shows every side as an aligned dimension.
void setDimensionOnlyView(FreeformWorkspace& workspace, bool on);

}  // namespace quillmark::freeform
