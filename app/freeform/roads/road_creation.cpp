/*
 * Turns what was drawn with the road pen into road records and recuts the plots around them.
 * createRoadFromPen drives it: the session's sections become road models, either one road or a
 * network sharing a group id, the models join the scene's network, the plots are rebuilt against
 * it, and the new shapes and roads are written back. Checks that can refuse the drawing come
 * before the undo step, so a refused drawing leaves no undo entry. Before the first road the
 * plots' shapes are saved, since later area sums start from the shape before roads.
 */
#include "freeform/roads/road_creation.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "freeform/document/id_generator.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/road_engine/road_geometry.h"
#include "freeform/road_engine/road_network.h"
#include "freeform/roads/road_display.h"
#include "freeform/roads/road_pen.h"
#include "freeform/roads/road_results.h"
#include "freeform/roads/road_wizard.h"
#include "freeform/settings_panel/settings_actions.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

constexpr const char* kRoadLabelPrefix = "রাস্তা ";
constexpr const char* kPublicRoadLabel = "পাবলিক রাস্তা";
constexpr const char* kSingleRoadColor = "#e2e8f0";
constexpr const char* kOutsideNetworkColor = "#ffffff";
constexpr const char* kInsideNetworkColor = "#94a3b8";
constexpr const char* kRoadTextColor = "#334155";
// A locked plot is adjusted only when roads take more than this from it (sq ft).
constexpr double kLockedAdjustThreshold = 1;

std::vector<int> straightEdgeList(const ScenePlot& plot) {
    return plot.straightEdges;
}

// |area| of the plot outline of `points` with the plot's curves and straight edges; 0 when the
// outline has fewer than 3 points.
double outlineArea(const RoadNetwork& network, const ScenePlot& plot,
                   const std::vector<PlanePoint>& points) {
    const std::vector<int> straight = straightEdgeList(plot);
    const std::vector<PlanePoint> outline =
        plotOutline(network.boundary, points, plot.curves, straight);
    if (outline.size() < 3) return 0;
    return std::abs(signedPolygonArea(outline));
}

// Fills in what a single road and a network section have in common; id, label, color and width are
// left to the caller. Both centerlines take the split's points, the same ones the band is built
// from, not the path as drawn.
RoadModel penModel(const RoadWidthSplit& split, std::vector<PlanePoint> polygon,
                   RoadLocation location) {
    RoadModel model;
    model.points = std::move(polygon);
    model.centerline = split.points;
    model.renderedCenterline = split.points;
    model.leftOffset = split.leftOffset;
    model.rightOffset = split.rightOffset;
    model.widthMode = RoadWidthMode::exact;
    model.roadType = RoadType::public_;
    model.roadTypeLabel = kPublicRoadLabel;
    model.location = location;
    model.textColor = kRoadTextColor;
    model.smooth = false;
    model.boundaryAligned = split.boundaryAligned;
    model.guidedFontScale = 1;
    return model;
}

// The document position of a live road record (-1 when it is not in the list).
int documentIndexOf(FreeformWorkspace& workspace, const RoadRecord* record) {
    std::vector<PlotRecord>& items = workspace.document().subPlots;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An item that is not a road gives null here, so a null record would match it; callers
        // must pass a real one. The position counts items of other kinds as well as roads.
        if (std::get_if<RoadRecord>(&items[i]) == record) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

std::string newRoadId(const std::vector<std::string>& existingIds, int count) {
    // The search starts one past the count and does not fill gaps: with RD1 and RD3 and a count of
    // 2 it tries RD3, finds it taken and gives RD4.
    for (long long k = static_cast<long long>(count) + 1;; ++k) {
        const std::string id = "RD" + std::to_string(k);
        if (std::find(existingIds.begin(), existingIds.end(), id) == existingIds.end()) return id;
    }
}

// The path gives the split and the split gives the band, so the order is fixed. Exactly one model
// comes back even when its band has too few points; the caller must check that.
std::vector<RoadModel> buildPenRoad(const RoadNetwork& network, const std::string& id,
                                    RoadLocation location, const std::vector<PlanePoint>& section,
                                    int roadCount, bool smooth, double leftWidth,
                                    double rightWidth) {
    const std::vector<PlanePoint> path = centerlineOfPath(network, section, smooth);
    const RoadWidthSplit split = boundaryHugSplit(network, path, location, leftWidth + rightWidth);
    std::vector<PlanePoint> polygon = roadBand(network, split.points, split.boundaryAligned,
                                               location, split.leftOffset, split.rightOffset);
    RoadModel model = penModel(split, std::move(polygon), location);
    model.id = id;
    model.label = kRoadLabelPrefix + bengaliIntegerText(roadCount + 1);
    model.color = kSingleRoadColor;
    model.width = split.leftOffset + split.rightOffset;
    model.sourceSmooth = smooth;
    // A path with more points than were drawn had points added on the way: 2 drawn and 9 in the
    // path sets the flag.
    model.followsBoundaryCurve = path.size() > section.size();
    return {std::move(model)};
}

// Sections are built one by one and share a group id, which marks them as one network. Those
// without two points or a usable band are dropped, so the list can be shorter than the input, or
// empty.
std::vector<RoadModel> buildPenNetwork(const RoadNetwork& network, RoadLocation location,
                                       int roadCount,
                                       const std::vector<std::vector<PlanePoint>>& sections,
                                       double leftWidth, double rightWidth, IdGenerator& ids) {
    const std::string group = newObjectId(ids, "ROADNET");
    const double total = leftWidth + rightWidth;
    std::vector<RoadModel> models;
    bool firstUsable = true;
    for (const std::vector<PlanePoint>& section : sections) {
        if (section.size() < 2) continue;
        const bool labelled = firstUsable;
        firstUsable = false;
        const std::vector<PlanePoint> path = centerlineOfPath(network, section, false);
        const RoadWidthSplit split = boundaryHugSplit(network, path, location, total);
        std::vector<PlanePoint> polygon = roadBand(network, split.points, split.boundaryAligned,
                                                   location, split.leftOffset, split.rightOffset);
        if (polygon.size() < 3) continue;
        RoadModel model = penModel(split, std::move(polygon), location);
        model.id = newObjectId(ids, "ROAD");
        model.label = labelled ? kRoadLabelPrefix + bengaliIntegerText(roadCount + 1) : "";
        model.color =
            location == RoadLocation::outside ? kOutsideNetworkColor : kInsideNetworkColor;
        model.width = total;
        model.sourceSmooth = false;
        model.followsBoundaryCurve = false;
        model.networkGroup = group;
        model.manualBranched = true;
        models.push_back(std::move(model));
    }
    return models;
}

// Must run while the road list is still empty. Once a road exists the points may already be cut,
// and saving them as the shape before roads would lose the true one, so nothing is returned.
std::optional<std::vector<ScenePlot>> resetPlotsBeforeFirstRoad(const RoadNetwork& network) {
    if (!network.roads.empty()) return std::nullopt;
    std::vector<ScenePlot> plots = network.plots;
    for (ScenePlot& plot : plots) {
        if (plot.points.size() < 3) continue;
        plot.preRoadPoints = plot.points;
        plot.grossAllocatedArea = outlineArea(network, plot, plot.points);
        plot.roadDeductionSqFt = 0.0;
        plot.roadGeometryApplied = false;
        plot.roadCutouts.clear();
    }
    return plots;
}

// Works on a copy in three steps: cut the roads out of the plots, refresh the gross area and
// deduction of plots with a usable shape, then, when asked, set the targets of locked plots. The
// order matters because the deductions are computed from the rebuilt network.
PlotRebuildOutcome rebuildAfterNewRoad(const RoadNetwork& network, bool adjustLocked) {
    std::vector<int> positions;
    for (std::size_t i = 0; i < network.plots.size(); ++i) {
        if (network.plots[i].points.size() >= 3) positions.push_back(static_cast<int>(i));
    }
    RoadNetwork rebuilt = network;
    if (!positions.empty()) {
        RoadRebuildResult cut = cutRoadsFromPlots(network, positions);
        rebuilt.plots = std::move(cut.plots);
        rebuilt.roads = std::move(cut.roads);
    }

    for (int index : positions) {
        if (index >= static_cast<int>(rebuilt.plots.size())) continue;
        ScenePlot& plot = rebuilt.plots[static_cast<std::size_t>(index)];
        const bool hasPreRoad = plot.preRoadPoints && !plot.preRoadPoints->empty();
        // The area starts from the shape before roads when one is kept; the present points may
        // already have lost road strips.
        const std::vector<PlanePoint>& source = hasPreRoad ? *plot.preRoadPoints : plot.points;
        const std::vector<int> straight = straightEdgeList(plot);
        const std::vector<PlanePoint> outline =
            plotOutline(rebuilt.boundary, source, plot.curves, straight);
        const double gross = outline.size() >= 3 ? std::abs(signedPolygonArea(outline))
                                                 : std::abs(signedPolygonArea(source));
        const double deduction = roadDeduction(rebuilt, index);
        plot.grossAllocatedArea = gross;
        plot.roadDeductionSqFt = deduction;
        // A plot whose road geometry is marked as applied keeps its target here. Otherwise 2400
        // gross with 150 deducted gives 2250, and a deduction larger than the gross gives 0.
        if (!plot.roadGeometryApplied) plot.targetArea = std::max(gross - deduction, 0.0);
    }

    int adjusted = 0;
    if (adjustLocked) {
        for (std::size_t i = 0; i < rebuilt.plots.size(); ++i) {
            ScenePlot& plot = rebuilt.plots[i];
            if (!plot.areaLocked) continue;
            const double deduction = roadDeduction(rebuilt, static_cast<int>(i));
            // A deduction of exactly 1 is passed over, and written this way the test passes over
            // NaN too.
            if (!(deduction > kLockedAdjustThreshold)) continue;
            // The deduction is taken from the shape before roads: the cut points have already
            // lost the strips of roads along their sides, so taking it from them would count
            // those strips twice.
            plot.targetArea =
                std::max(outlineArea(rebuilt, plot, preRoadOutline(plot)) - deduction, 0.0);
            ++adjusted;
        }
    }
    return {std::move(rebuilt.plots), std::move(rebuilt.roads), adjusted};
}

std::string penRoadMessage(int adjustedCount) {
    if (adjustedCount == 0) return "রাস্তা তৈরি হয়েছে।";
    return "রাস্তা তৈরি হয়েছে। " + bengaliIntegerText(adjustedCount) +
           "টি লকড প্লটের ক্ষেত্রফল রাস্তার হিসাব ধরে সমন্বয় করা হয়েছে।";
}

std::string penNetworkMessage(int sectionCount) {
    return bengaliIntegerText(sectionCount) +
           "টি section একসাথে একটি road network হিসেবে তৈরি হয়েছে।";
}

// Answers false without a pen session, a drawn section or a positive total width, and, after
// showing an error, when no usable band comes out. On success the order is fixed: undo step, roads
// into the network, plot rebuild, shapes, road records, then selection and display.
bool createRoadFromPen(FreeformWorkspace& workspace, RoadToolState& state) {
    if (!state.penSession) return false;
    const RoadPenSession& session = *state.penSession;
    const std::vector<RoadPath> drawn = session.drawnSections();
    if (drawn.empty()) return false;
    // The negated test refuses a NaN width as well as zero or less.
    if (!(session.leftWidth + session.rightWidth > 0)) return false;

    PartitionScene scene = partitionSceneOf(workspace);
    RoadNetwork& network = scene.network;
    const RoadLocation location = parseRoadLocation(session.location);
    const int roadCount = static_cast<int>(network.roads.size());

    const RoadRecord* selected = nullptr;
    std::string message;

    // Any finished section makes a network, even when only one section in all is usable.
    if (!session.sections.empty()) {
        if (network.roads.empty()) {
            if (auto plots = resetPlotsBeforeFirstRoad(network)) network.plots = std::move(*plots);
        }
        std::vector<std::vector<PlanePoint>> sections;
        for (const RoadPath& path : drawn) sections.push_back(toPlanePoints(path));
        std::vector<RoadModel> models =
            buildPenNetwork(network, location, roadCount, sections, session.leftWidth,
                            session.rightWidth, workspace.ids());
        if (models.empty()) {
            workspace.showError(kRoadOutsideLand);
            return false;
        }
        // Taken before the shapes and records are written, so that undo returns to the state
        // without the new roads.
        workspace.pushUndo();
        const int built = static_cast<int>(models.size());
        network.roads.insert(network.roads.end(), std::make_move_iterator(models.begin()),
                             std::make_move_iterator(models.end()));
        // A network skips the extra step for locked plots; a single road, below, runs it and
        // reports how many were adjusted.
        const PlotRebuildOutcome outcome = rebuildAfterNewRoad(network, false);
        applySubPlotShapes(scene, outcome.plots);
        const std::vector<RoadRecord*> created = scene.syncRoads(outcome.roads);
        if (!created.empty()) selected = created.front();
        message = penNetworkMessage(built);
    } else {
        int position = -1;
        std::optional<RoadModel> old;
        if (session.roadItemIndex) {
            // The session holds a document index, which also counts other items; the network needs
            // the position among roads. A road no longer found there is drawn as a new one.
            position = scene.roadIndexOf(*session.roadItemIndex);
            if (position >= 0 && position < roadCount) {
                old = network.roads[static_cast<std::size_t>(position)];
            }
        }
        std::string id;
        if (old) {
            id = old->id;
        } else {
            std::vector<std::string> ids;
            for (const RoadModel& road : network.roads) ids.push_back(road.id);
            id = newRoadId(ids, roadCount);
        }
        std::vector<RoadModel> models =
            buildPenRoad(network, id, location, toPlanePoints(session.currentPoints), roadCount,
                         session.smooth, session.leftWidth, session.rightWidth);
        if (models.empty() || models.front().points.size() < 3) {
            workspace.showError(kRoadOutsideLand);
            return false;
        }
        workspace.pushUndo();
        if (old) {
            // The redrawn road takes the new shape and width but keeps its label, colors and font
            // scale; without this it would be numbered as one more road.
            network.roads[static_cast<std::size_t>(position)] =
                models.front().copyWith({.label = old->label,
                                         .color = old->color,
                                         .textColor = old->textColor,
                                         .guidedFontScale = old->guidedFontScale});
        } else {
            // The reset must come before push_back: with a road in the list it returns nothing.
            if (network.roads.empty()) {
                if (auto plots = resetPlotsBeforeFirstRoad(network))
                    network.plots = std::move(*plots);
            }
            network.roads.push_back(std::move(models.front()));
        }
        const PlotRebuildOutcome outcome = rebuildAfterNewRoad(network, true);
        applySubPlotShapes(scene, outcome.plots);
        const std::vector<RoadRecord*> created = scene.syncRoads(outcome.roads);
        if (old) {
            // The replaced road kept its slot, so the same position finds its record. The new
            // model was built as a public road, so the former type and type label are written back
            // here.
            RoadRecord* record = scene.roadRecords[static_cast<std::size_t>(position)];
            record->roadType = std::string(dataOf(old->roadType).key);
            if (old->roadTypeLabel.empty()) {
                record->roadTypeLabel.reset();
            } else {
                record->roadTypeLabel = old->roadTypeLabel;
            }
            selected = record;
        } else if (!created.empty()) {
            selected = created.front();
        }
        message = penRoadMessage(outcome.lockedAdjusted);
    }

    // The record is found by its address, so this must follow syncRoads with no change to the item
    // list between them; -1 means nothing is selected.
    workspace.setActiveSubPlotIdx(selected ? documentIndexOf(workspace, selected) : -1);
    state.pendingNotice.reset();
    applyRoadDisplayMode(workspace, workspace.settings().defaultRoadDisplayMode);
    workspace.markChanged();
    workspace.showSuccess(message);
    return true;
}

}  // namespace quillmark::freeform
