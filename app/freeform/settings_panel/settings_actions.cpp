/*
 * Works out new settings values and hands them to the workspace as small edits. The value rules
 * are functions without side effects, and the functions taking a workspace read the current
 * settings, apply a rule and pass the result to updateSettings. The road view goes through a
 * record attached to the workspace instead.
 */
#include "freeform/settings_panel/settings_actions.h"

#include <algorithm>
#include <cmath>

#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

inline constexpr const char* kRoadViewAttachment = "freeform-settings-road-view";

struct RoadViewChoice {
    std::optional<std::string> view;
};

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Returns a reference into the attached record, so assigning to it changes the choice itself.
std::optional<std::string>& currentRoadViewOf(FreeformWorkspace& workspace) {
    return workspace.attachment<RoadViewChoice>(kRoadViewAttachment).view;
}

std::string shownRoadView(FreeformWorkspace& workspace) {
    const auto& chosen = currentRoadViewOf(workspace);
    return chosen ? *chosen : workspace.settings().defaultRoadDisplayMode;
}

void setCurrentRoadView(FreeformWorkspace& workspace, const std::string& view) {
    currentRoadViewOf(workspace) = view;
    // Needed because this write bypasses updateSettings.
    workspace.markChanged();
}

std::optional<std::vector<std::string>> toggledMainAreaUnits(const std::string& mode,
                                                             const std::vector<std::string>& units,
                                                             const std::string& unit) {
    if (mode != "multiple") return std::vector<std::string>{unit};
    if (!contains(units, unit)) {
        std::vector<std::string> next;
        // Walking the chips instead of appending keeps chip order: acre and decimal plus katha
        // become decimal, katha, acre.
        for (const char* chip : kPanelAreaUnits) {
            if (chip == unit || contains(units, chip)) next.emplace_back(chip);
        }
        return next;
    }
    // The unit is selected here, so a list of one holds just that unit and removing it would leave
    // none.
    if (units.size() < 2) return std::nullopt;
    std::vector<std::string> next;
    for (const std::string& kept : units) {
        if (kept != unit) next.push_back(kept);
    }
    return next;
}

void toggleMainAreaUnit(FreeformWorkspace& workspace, const std::string& unit) {
    const WorkspaceSettings& settings = workspace.settings();
    auto next = toggledMainAreaUnits(settings.mainAreaMode, settings.mainAreaUnits, unit);
    if (!next) {
        workspace.showError("কমপক্ষে একটি ক্ষেত্রফল একক নির্বাচন রাখুন।");
        return;
    }
    // The edit moves from a local captured by reference, so it must run once, before this function
    // returns.
    workspace.updateSettings([&](WorkspaceSettings& s) { s.mainAreaUnits = std::move(*next); });
}

double snappedLabelScale(double scale) {
    if (!std::isfinite(scale)) scale = 1.0;
    // 1.234 becomes 123 and then 1.23; 0.001 rounds to 0 and is raised to 1, giving 0.01.
    // Non-finite input was replaced by 1 because clamping would let NaN through.
    return std::clamp(std::round(scale * 100.0), 1.0, 1000.0) / 100.0;
}

void setLabelScale(FreeformWorkspace& workspace, double scale) {
    const double snapped = snappedLabelScale(scale);
    workspace.updateSettings(
        [snapped](WorkspaceSettings& s) { s.annotationGlobalScale = snapped; });
}

double steppedMagnetLevel(double level, int delta) {
    // NaN or infinity restarts from 5, so a step of +1 gives 6.
    if (!std::isfinite(level)) level = 5.0;
    return std::clamp(level + delta, 1.0, 10.0);
}

void stepMagnetLevel(FreeformWorkspace& workspace, int delta) {
    const double next = steppedMagnetLevel(workspace.settings().magnetLevel, delta);
    workspace.updateSettings([next](WorkspaceSettings& s) { s.magnetLevel = next; });
}

long magnetPercent(double level) {
    // 5.25 gives floor(52.5 + 0.5) = 53.
    return static_cast<long>(std::floor(level * 10.0 + 0.5));
}

void togglePointLock(FreeformWorkspace& workspace) {
    const bool locked = !workspace.settings().pointsLocked;
    workspace.updateSettings([locked](WorkspaceSettings& s) { s.pointsLocked = locked; });
    workspace.showToast(locked ? "Point lock হয়েছে—ভুল touch-এ point সরবে না।"
                               : "Point unlock হয়েছে—এখন point সরানো যাবে।");
}

void toggleTextLock(FreeformWorkspace& workspace) {
    const bool locked = !workspace.settings().textsLocked;
    workspace.updateSettings([locked](WorkspaceSettings& s) { s.textsLocked = locked; });
    workspace.showToast(locked ? "Text lock হয়েছে—লেখা ভুলে সরবে না।"
                               : "Text unlock হয়েছে—এখন লেখা সরানো যাবে।");
}

void setDimensionOnlyView(FreeformWorkspace& workspace, bool on) {
    workspace.updateSettings([on](WorkspaceSettings& s) {
        s.dimensionOnlyView = on;
        // Switching off changes the flag alone; both edge modes stay at "dimension".
        if (on) {
            s.mainEdgeMeasurementMode = "dimension";
            s.subPlotEdgeMeasurementMode = "dimension";
        }
    });
}

}  // namespace quillmark::freeform
