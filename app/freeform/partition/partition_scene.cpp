/*
 * Turns the document's sub-plot and road records into the models a partition scene works on, and
 * writes changed roads back. Building a scene first collects pointers to the records in document
 * order, then makes one model per record in that order, so road model j belongs to road record j;
 * writing back relies on this pairing. The pointers lead into the document's own list, so they
 * hold only while its elements stay in place, and they are collected again when the list has to
 * grow.
 */
#include "freeform/partition/partition_scene.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

std::vector<PlanePoint> planePoints(const std::vector<BoundaryPoint>& points) {
    std::vector<PlanePoint> out;
    out.reserve(points.size());
    for (const BoundaryPoint& p : points) out.push_back({p.x, p.y});
    return out;
}

std::optional<std::vector<PlanePoint>> centreLinePoints(
    const std::optional<std::vector<RoadJunctionPoint>>& points) {
    // No centre line stays distinct from an empty one, here and in the conversion back.
    if (!points) return std::nullopt;
    std::vector<PlanePoint> out;
    out.reserve(points->size());
    for (const RoadJunctionPoint& p : *points) out.push_back({p.x, p.y});
    return out;
}

std::optional<std::vector<RoadJunctionPoint>> storedCentreLine(
    const std::optional<std::vector<PlanePoint>>& points) {
    if (!points) return std::nullopt;
    std::vector<RoadJunctionPoint> out;
    out.reserve(points->size());
    for (const PlanePoint& p : *points) {
        RoadJunctionPoint stored;
        stored.x = p.x;
        stored.y = p.y;
        out.push_back(std::move(stored));
    }
    return out;
}

// Position of the first vertex whose id is `id`; -1 when none has it.
int firstVertexWithId(const std::vector<BoundaryPoint>& points, const std::string& id) {
    // The result is used as an edge index too, since an edge is named by its start vertex. If two
    // vertices share an id, the earlier one wins.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].id && *points[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

bool hasId(const BoundaryPoint& point, const std::string& id) {
    return point.id && *point.id == id;
}

// A stored flag of any JSON type: missing, false, 0, NaN and "" are false; anything else true.
bool storedTruthy(const std::optional<Json>& value) {
    if (!value) return false;
    const Json& v = *value;
    // A JSON null counts as missing.
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) {
        const double d = v.get<double>();
        return !(d == 0 || std::isnan(d));
    }
    if (v.is_string()) return !v.get_ref<const std::string&>().empty();
    return true;
}

}  // namespace

ScenePlot ScenePlot::fromRecord(const SubPlotRecord& record) {
    ScenePlot plot;
    plot.points = planePoints(record.points);
    plot.id = record.id.value_or("");
    // A stored but empty list is treated like a missing one.
    if (record.preRoadPoints && !record.preRoadPoints->empty()) {
        plot.preRoadPoints = planePoints(*record.preRoadPoints);
    }

    const int n = static_cast<int>(record.points.size());
    // Straight edges are stored by vertex id and used by position. An id that no vertex has any
    // more is dropped, and two ids that lead to the same position count once.
    if (record.straightCurveEdges) {
        for (const std::string& id : *record.straightCurveEdges) {
            const int at = firstVertexWithId(record.points, id);
            if (at >= 0) plot.straightEdges.push_back(at);
        }
        std::sort(plot.straightEdges.begin(), plot.straightEdges.end());
        plot.straightEdges.erase(std::unique(plot.straightEdges.begin(), plot.straightEdges.end()),
                                 plot.straightEdges.end());
    }

    // An edge needs two different vertices; the modulo steps below also need a count above zero.
    if (record.internalCurves && n >= 2) {
        for (const SharedEdgeCurve& stored : *record.internalCurves) {
            // Without a height or a start vertex the curve cannot be placed, so it is skipped. A
            // missing end is allowed and means the next vertex.
            if (!stored.height || !stored.startId) continue;
            const int a = firstVertexWithId(record.points, *stored.startId);
            if (a < 0) continue;
            InternalCurve curve;
            curve.type =
                stored.type && *stored.type == "parabolic" ? CurveType::parabolic : CurveType::arc;
            const int next = (a + 1) % n;
            const int previous = (a - 1 + n) % n;
            // The curve was stored in the plot's own direction, so its height is kept as it is.
            if (!stored.endId || hasId(record.points[next], *stored.endId)) {
                curve.height = *stored.height;
                plot.curves[a] = curve;
            } else if (hasId(record.points[previous], *stored.endId)) {
                // The curve was stored against the plot's direction, so it moves to the edge that
                // starts at the previous vertex, and its height changes sign to keep the bulge on
                // the same side. With 4 vertices, start 2, end 1 and height 3, edge 1 gets height
                // -3. If the stored end is neither neighbour, the curve is left out.
                curve.height = -*stored.height;
                plot.curves[previous] = curve;
            }
        }
    }

    plot.areaLocked = record.areaLocked.value_or(false);
    plot.targetArea = record.targetArea;
    plot.allocationSqFt = record.allocationSqFt;
    plot.grossAllocatedArea = record.grossAllocatedArea;
    plot.grossTargetArea = record.grossTargetArea;
    plot.roadDeductionSqFt = record.roadDeductionSqFt;
    plot.roadGeometryApplied = record.roadGeometryApplied.value_or(false);
    if (record.roadCutouts) {
        for (const auto& cutout : *record.roadCutouts) {
            plot.roadCutouts.push_back(planePoints(cutout));
        }
    }
    return plot;
}

// Fills each missing field with a default, so the model does not show whether a value was stored
// or assumed. Writing the model back stores most of these defaults in the record.
RoadModel RoadModel::fromRecord(const RoadRecord& record) {
    RoadModel road;
    road.points = planePoints(record.points);
    road.id = record.id.value_or("");
    road.centerline = centreLinePoints(record.centerline);
    road.renderedCenterline = centreLinePoints(record.renderedCenterline);
    road.leftOffset = record.leftOffset.value_or(0);
    road.rightOffset = record.rightOffset.value_or(0);
    road.width = record.width;
    // A missing or unknown mode counts as exact.
    road.widthMode = record.widthMode && *record.widthMode == dataOf(RoadWidthMode::symbolic).key
                         ? RoadWidthMode::symbolic
                         : RoadWidthMode::exact;
    road.roadType = parseRoadType(record.roadType);
    road.roadTypeLabel = record.roadTypeLabel.value_or("");
    road.location = parseRoadLocation(record.roadLocation);
    road.label = record.label.value_or("");
    road.color = record.color.value_or("#e2e8f0");
    road.textColor = record.roadTextColor.value_or("#334155");
    road.colorCustomized = record.roadColorCustomized.value_or(false);
    road.followsBoundaryCurve = record.followsBoundaryCurve.value_or(false);
    road.boundaryAligned = record.boundaryAligned.value_or(false);
    road.smooth = record.smooth.value_or(false);
    road.sourceSmooth = record.sourceSmooth.value_or(false);
    // An empty group name means no group, so roads that store "" are not taken as members of one
    // network.
    if (record.roadNetworkGroup && !record.roadNetworkGroup->empty()) {
        road.networkGroup = record.roadNetworkGroup;
    }
    road.autoGenerated = record.autoGenerated.value_or(false);
    road.outerBoundarySegment = storedTruthy(record.outerBoundarySegment);
    road.entryEdgeIdx = record.entryEdgeIdx;
    road.manualBranched = record.manualBranched.value_or(false);
    road.manualExtension = record.manualExtension.value_or(false);
    road.gapRoad = record.gapRoad.value_or(false);
    road.jointless = record.jointless.value_or(false);
    road.guidedFontScale = record.guidedFontScale.value_or(1);
    return road;
}

// A missing or unknown text gives inside.
RoadLocation parseRoadLocation(std::optional<std::string_view> text) {
    return text && *text == dataOf(RoadLocation::outside).key ? RoadLocation::outside
                                                              : RoadLocation::inside;
}

// The text must equal a type's key exactly; a missing or unknown one gives public_.
RoadType parseRoadType(std::optional<std::string_view> text) {
    if (text) {
        for (RoadType type :
             {RoadType::public_, RoadType::highway, RoadType::lane, RoadType::other}) {
            if (*text == dataOf(type).key) return type;
        }
    }
    return RoadType::public_;
}

// Writes the model over the record, but not every field in the same way. Most values are replaced,
// an empty id or type label leaves the stored one, and the flags at the end can only be switched
// on. The outer boundary mark and the entry edge index are not written at all, so the record keeps
// what it had.
void applyRoadModel(RoadRecord& record, const RoadModel& model) {
    // A model gets an empty id when its record had none; writing that back would store "" where
    // there was no id. The label has no such guard, so an empty label does replace the stored one.
    if (!model.id.empty()) record.id = model.id;
    record.label = model.label;

    record.points.clear();
    record.points.reserve(model.points.size());
    for (const PlanePoint& p : model.points) {
        BoundaryPoint stored;
        stored.x = p.x;
        stored.y = p.y;
        record.points.push_back(std::move(stored));
    }

    record.roadType = std::string(dataOf(model.roadType).key);
    record.roadLocation = std::string(dataOf(model.location).key);
    record.widthMode = std::string(dataOf(model.widthMode).key);
    if (!model.roadTypeLabel.empty()) record.roadTypeLabel = model.roadTypeLabel;

    record.width = model.width;
    record.leftOffset = model.leftOffset;
    record.rightOffset = model.rightOffset;

    // A model without a centre line clears the stored one. The same holds for the rendered line
    // and, further down, for the network group.
    record.centerline = storedCentreLine(model.centerline);
    record.renderedCenterline = storedCentreLine(model.renderedCenterline);

    record.smooth = model.smooth;
    record.sourceSmooth = model.sourceSmooth;
    record.boundaryAligned = model.boundaryAligned;
    record.followsBoundaryCurve = model.followsBoundaryCurve;
    record.color = model.color;
    record.roadTextColor = model.textColor;
    record.guidedFontScale = model.guidedFontScale;
    record.roadNetworkGroup = model.networkGroup;

    // Sticky: a written model can switch these on, never off.
    const auto stick = [](std::optional<bool>& stored, bool fromModel) {
        if (fromModel) stored = true;
    };
    stick(record.roadColorCustomized, model.colorCustomized);
    stick(record.manualBranched, model.manualBranched);
    stick(record.manualExtension, model.manualExtension);
    stick(record.gapRoad, model.gapRoad);
    stick(record.jointless, model.jointless);
    stick(record.autoGenerated, model.autoGenerated);
}

// The pointers refer to elements inside `list`, so this must run again after anything that moves
// them. It rebuilds both lists from the start, in the order of `list`.
void PartitionScene::repointRecords(std::vector<PlotRecord>& list) {
    subPlotRecords.clear();
    roadRecords.clear();
    for (PlotRecord& item : list) {
        if (auto* road = std::get_if<RoadRecord>(&item)) {
            roadRecords.push_back(road);
        } else if (auto* plot = std::get_if<SubPlotRecord>(&item)) {
            subPlotRecords.push_back(plot);
        }
    }
}

// Converts a position in the document's mixed list into a position among the roads, or -1 when
// there is none. For plot, road, plot, road, index 3 gives 1 and index 2 gives -1.
int PartitionScene::roadIndexOf(int documentIndex) const {
    if (workspace == nullptr) return -1;
    auto& list = workspace->document().subPlots;
    if (documentIndex < 0 || documentIndex >= static_cast<int>(list.size())) return -1;
    auto* road = std::get_if<RoadRecord>(&list[static_cast<std::size_t>(documentIndex)]);
    if (road == nullptr) return -1;
    // Roads are matched by address, not by id, so this also works for roads without one. A road
    // that `syncRoads` has just appended is not in `roadRecords` and gives -1.
    const auto found = std::find(roadRecords.begin(), roadRecords.end(), road);
    return found == roadRecords.end() ? -1 : static_cast<int>(found - roadRecords.begin());
}

// Writes model j to road record j and appends a record for each model beyond the existing roads.
// The models must therefore keep the order of the scene's roads, with new ones at the end. Fewer
// models than records removes nothing; the remaining records are left untouched. The result points
// at the new records only.
std::vector<RoadRecord*> PartitionScene::syncRoads(const std::vector<RoadModel>& models) {
    std::vector<RoadRecord*> created;
    const std::size_t existing = std::min(models.size(), roadRecords.size());
    for (std::size_t j = 0; j < existing; ++j) applyRoadModel(*roadRecords[j], models[j]);
    // Without a workspace there is no list to append to, so only the existing roads are updated.
    if (models.size() <= roadRecords.size() || workspace == nullptr) return created;

    auto& list = workspace->document().subPlots;
    // Make room for every new record at once, so the list moves at most here and never while the
    // new records are added; then point the scene at the records where they now live, so that a
    // write of sub-plot shapes after this call still reaches the document.
    const std::size_t before = list.capacity();
    // With 5 records, 2 of them roads, and 4 models, room is made for 7. A changed capacity
    // afterwards shows that the elements moved and the scene's pointers are stale.
    list.reserve(list.size() + (models.size() - roadRecords.size()));
    if (list.capacity() != before) repointRecords(list);
    // `roadRecords` is not extended here, so its size stays a fixed start for the loop and the new
    // records are found only in the result.
    for (std::size_t j = roadRecords.size(); j < models.size(); ++j) {
        RoadRecord record;
        applyRoadModel(record, models[j]);
        list.emplace_back(std::move(record));
        // The address stays good while further records are added, because the space was reserved
        // beforehand.
        created.push_back(&std::get<RoadRecord>(list.back()));
    }
    return created;
}

// The scene refers to the workspace and its records rather than owning them, so it must not
// outlive them. The plot and road models are copies: changing one does not change the document
// until it is written back.
PartitionScene partitionSceneOf(FreeformWorkspace& workspace) {
    PartitionScene scene;
    scene.workspace = &workspace;
    // Must come first, since the plot and road models below are made from these pointers.
    scene.repointRecords(workspace.document().subPlots);
    scene.network.boundary = boundaryGeometryOf(workspace.document(), workspace.zoom(), false);
    scene.network.zoom = workspace.zoom();
    scene.network.magnetRadius = roadMagnetRadius(workspace);
    scene.network.plots.reserve(scene.subPlotRecords.size());
    for (const SubPlotRecord* record : scene.subPlotRecords) {
        scene.network.plots.push_back(ScenePlot::fromRecord(*record));
    }
    scene.network.roads.reserve(scene.roadRecords.size());
    for (const RoadRecord* record : scene.roadRecords) {
        scene.network.roads.push_back(RoadModel::fromRecord(*record));
    }
    return scene;
}

double roadMagnetRadius(const FreeformWorkspace& workspace) {
    const double level = workspace.settings().magnetLevel;
    // The radius grows in proportion to the magnet level and is wider after a touch press, which
    // is less precise than a pointer: level 5 gives 15 for touch and 10 otherwise, and level 0
    // gives 0.
    return level / 10 * (workspace.lastPressWasTouch() ? 30.0 : 20.0);
}

}  // namespace quillmark::freeform
