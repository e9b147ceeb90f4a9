/*
 * Keeps the road display mode and the guided text size, which live in different places. The mode
 * belongs to the settings group when that group is installed and to the road tools' state
 * otherwise, so the read and write paths both branch on `viewSettingsGroupInstalled`. The text
 * size sits in the road records: a step or reset finds the road's network through a partition
 * scene and writes one scale to its members, while a percentage goes straight to every road of the
 * document. Toasts follow only a change that was accepted.
 */
#include "freeform/roads/road_display.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <variant>

#include "freeform/partition/partition_scene.h"
#include "freeform/roads/road_selection.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/settings_panel/settings_actions.h"
#include "freeform/settings_panel/settings_sheet.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

// Writes `scale` into every road of the network of document item `itemIndex`; false when the
// item is no road of the scene.
bool applyNetworkScale(FreeformWorkspace& workspace, int itemIndex,
                       const std::function<double(double)>& scaleFrom) {
    // The scene's `network.roads` and `roadRecords` share one index: the scale is read from the
    // model and written through the record. Changing the order of either list would pair a road
    // with another road's record.
    PartitionScene scene = partitionSceneOf(workspace);
    const int road = scene.roadIndexOf(itemIndex);
    if (road < 0) return false;
    double current = scene.network.roads[static_cast<std::size_t>(road)].guidedFontScale;
    // An unset scale counts as 1, so a first step of 0.1 starts from 1 and gives 1.1, not 0.1.
    if (current == 0 || std::isnan(current)) current = 1;
    const double scale = std::clamp(scaleFrom(current), kGuidedFontScaleMin, kGuidedFontScaleMax);
    // The members all take the scale derived from the chosen road, so members that differed before
    // are equal afterwards.
    for (int member : roadsOfSameNetwork(scene, road)) {
        scene.roadRecords[static_cast<std::size_t>(member)]->guidedFontScale = scale;
    }
    workspace.markChanged();
    return true;
}

// Rounds on the fraction above the floor, so halves go up for negative numbers too: 2.5 gives 3
// and -2.5 gives -2, where `std::round` would give -3.
long long roundHalfUp(double x) {
    const double floor = std::floor(x);
    return static_cast<long long>(floor) + (x - floor >= 0.5 ? 1 : 0);
}

}  // namespace

bool isRoadDisplayMode(const std::string& mode) {
    return mode == kRoadModeRoad || mode == kRoadModeGuided || mode == kRoadModeHidden;
}

bool viewSettingsGroupInstalled(const FreeformWorkspace& workspace) {
    // The settings group is the one that opens the settings panel.
    return workspace.hasCommand(kOpenSettingsCommand);
}

std::string roadDisplayModeOf(const FreeformWorkspace& workspace) {
    // The side records are made on first use, which changes nothing a reader sees.
    auto& mutableWorkspace = const_cast<FreeformWorkspace&>(workspace);
    if (viewSettingsGroupInstalled(workspace)) return shownRoadView(mutableWorkspace);
    const std::optional<std::string>& chosen = roadToolStateOf(mutableWorkspace).displayMode;
    if (chosen) return *chosen;
    return workspace.settings().defaultRoadDisplayMode;
}

std::string roadDisplayModeToast(const std::string& mode) {
    if (mode == kRoadModeRoad) return "Road View চালু হয়েছে।";
    if (mode == kRoadModeGuided)
        return "Guided Road View চালু হয়েছে—বাম নিচের “রাস্তা দেখান” দিয়ে ফিরতে পারবেন।";
    if (mode == kRoadModeHidden)
        return "রাস্তা hide করা হয়েছে—বাম নিচের “রাস্তা দেখান” দিয়ে ফিরতে পারবেন।";
    return {};
}

void applyRoadDisplayMode(FreeformWorkspace& workspace, const std::string& mode) {
    if (!isRoadDisplayMode(mode)) return;
    if (viewSettingsGroupInstalled(workspace)) {
        // Counts the change itself.
        setCurrentRoadView(workspace, mode);
    } else {
        roadToolStateOf(workspace).displayMode = mode;
        // Counted in this branch only; a call after the `if` would count the change twice when the
        // settings group is installed.
        workspace.markChanged();
    }
}

void setRoadDisplayMode(FreeformWorkspace& workspace, const std::string& mode) {
    // Checked here as well because `applyRoadDisplayMode` does not report a refusal, and an
    // unknown mode would otherwise raise an empty toast.
    if (!isRoadDisplayMode(mode)) return;
    applyRoadDisplayMode(workspace, mode);
    workspace.showToast(roadDisplayModeToast(mode));
}

std::string toggledRoadDisplayMode(const std::string& current) {
    return current == kRoadModeGuided ? kRoadModeRoad : kRoadModeGuided;
}

double guidedFontScaleForPercent(double percent) {
    double scale = percent / 100.0;
    // Must come before the limits: 0 percent means the normal size 1, while the limits alone would
    // turn it into 0.55. For other values, 250 gives 2.5, 30 gives 0.55 and 900 gives 4.
    if (scale == 0 || std::isnan(scale)) scale = 1;
    return std::min(std::max(scale, kGuidedFontScaleMin), kGuidedFontScaleMax);
}

void setGuidedFontPercent(FreeformWorkspace& workspace, double percent) {
    const double scale = guidedFontScaleForPercent(percent);
    for (PlotRecord& item : workspace.document().subPlots) {
        if (auto* road = std::get_if<RoadRecord>(&item)) road->guidedFontScale = scale;
    }
    workspace.markChanged();
}

std::string guidedFontScaleToast(double scale) {
    // Rounding matters because the product can fall just short of the whole number: 1.15 * 100 is
    // slightly under 115 in binary and truncation would show 114.
    return "Road লেখা " + bengaliIntegerText(roundHalfUp(scale * 100.0)) + "%";
}

void stepGuidedFontScale(FreeformWorkspace& workspace, int itemIndex, double step) {
    double applied = 1;
    const bool done = applyNetworkScale(workspace, itemIndex, [&](double current) {
        // Limited here already so that the toast names the stored value: 3.9 plus 0.2 is stored as
        // 4 and shown as 400%.
        applied = std::clamp(current + step, kGuidedFontScaleMin, kGuidedFontScaleMax);
        return applied;
    });
    if (done) workspace.showToast(guidedFontScaleToast(applied));
}

void resetGuidedFontScale(FreeformWorkspace& workspace, int itemIndex) {
    if (applyNetworkScale(workspace, itemIndex, [](double) { return 1.0; }))
        workspace.showToast(kGuidedFontResetToast);
}

std::optional<int> integerArgumentText(const std::string& text) {
    std::string ascii = bengaliToAsciiDigits(text);
    const auto first = ascii.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const auto last = ascii.find_last_not_of(" \t\r\n");
    ascii = ascii.substr(first, last - first + 1);
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    // `std::from_chars` accepts a minus sign but neither a leading plus nor spaces, hence this
    // skip and the trimming above.
    if (begin != end && *begin == '+') ++begin;
    int value = 0;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    // The whole text must be used up: "12a" stops before the end and is refused, as is a number
    // too large for `int`.
    if (error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace quillmark::freeform
