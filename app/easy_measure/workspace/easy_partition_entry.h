#pragma once
// The bridge that hands drawn plots to the Freeform divider: which plots may go, the hand-off
// map of one plot (its corners turned by the view's rotation so that the outline arrives as the
// user sees it) and the maps of several chosen plots turned about one common point.

#include <QColor>
#include <QIcon>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"

namespace quillmark::easy {

// Plots that may be sent, in drawing order: visible, no circle, at least three corners; a road
// only while it is selected.
std::vector<int> freeformCandidates(const EasyWorkspaceModel& model);

// The hand-off map of one plot; without a pivot the corners turn about their own centroid.
// `nowMs` is the hand-off's time stamp (epoch milliseconds).
Json buildFreeformHandoff(const EasyWorkspaceModel& model, int plotIndex,
                          std::optional<EasyPoint> pivot, std::int64_t nowMs);

// The maps for the chosen plots: one plot turns about its own centroid; several about the mean
// of all their corners together, so that they keep their places relative to each other.
std::vector<Json> freeformHandoffsFor(const EasyWorkspaceModel& model,
                                      const std::vector<int>& plotIndexes, std::int64_t nowMs);

class EasyWorkspace;

// One row of the choice sheet.
struct ChoiceSheetEntry {
    std::string key;
    QIcon icon;
    QString label;
    QColor accent;
};

// A dark bottom sheet with one row per entry; answers the tapped row's key, none when dismissed.
framework::Future<std::optional<std::string>> showChoiceSheet(
    QWidget* context, std::vector<ChoiceSheetEntry> entries);

// The four ways to divide a plot: "smart", "prop", "auto", "manual".
std::vector<ChoiceSheetEntry> partitionChoices();
// The partition button of the tool row: the choice sheet, then the partition entry.
void openPartitionChooser(EasyWorkspace& workspace);

// How the maps reach the divider; the app's launcher unless a test sets its own. The argument
// is the one map, or the list of maps.
using FreeformOpener = std::function<void(QWidget* context, const Json& handoff)>;
void setFreeformOpener(FreeformOpener opener);

// Sends one plot to the Freeform divider, its outline turned about its own centroid, with the
// hint "Freeform Divider খুলছে...". Nothing for an index outside the plots.
void sendPlotToFreeform(EasyWorkspace& workspace, int plotIndex);

// Sends the chosen plots to the Freeform divider (one map, or a list turned about a common
// point) with the hint "Freeform Divider খুলছে...". Nothing for an empty choice.
void sendPlotsToFreeform(EasyWorkspace& workspace, const std::vector<int>& plotIndexes);

// Lets the user tick the plots to send when there are several candidates; one is sent at once.
void chooseFreeformPlots(EasyWorkspace& workspace);

// The partition entry: "smart" (Freeform divider), "prop" (proportional division), "auto"
// (division among sharers) or "manual" (manual split). "prop" while an outline of three or more
// points is being drawn finishes that plot first.
void startPartition(EasyWorkspace& workspace, const std::string& mode);

}  // namespace quillmark::easy
