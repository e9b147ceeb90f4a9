/*
 * Moves plots between three places: CAD boundaries, the document's list of mouza plots, and the
 * document's own outline and division, which the workspace edits. The sync functions turn
 * boundaries into list entries. Opening a plot first saves the current division into the list
 * under the active plot's id, then replaces the outline, inputs and division with those of the new
 * plot. That order matters, because the active id tells whose division is being saved.
 */
#include "freeform/choice/mouza_partition.h"

#include <cmath>
#include <cstddef>
#include <optional>

#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/outline_inputs.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

namespace {

BoundaryPoint plainPoint(double x, double y, std::optional<std::string> id) {
    BoundaryPoint p;
    p.x = x;
    p.y = y;
    p.id = std::move(id);
    return p;
}

// The last plot with the id: later duplicates win, as everywhere plots are looked up.
MouzaPlot* lastPlotWithId(std::vector<MouzaPlot>& plots, const std::string& id) {
    for (auto it = plots.rbegin(); it != plots.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

// The read-only twin follows the same rule, so checking and updating agree on which duplicate is
// meant.
const MouzaPlot* lastPlotWithId(const std::vector<MouzaPlot>& plots, const std::string& id) {
    for (auto it = plots.rbegin(); it != plots.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

}  // namespace

// Matching is by the derived plot id, so running this again updates the earlier plot instead of
// adding another. Fields not assigned here, such as partitionData, survive an update.
void syncCadBoundariesToMouzaPlots(ProjectDocument& document, IdGenerator& ids) {
    std::size_t position = 0;
    for (const CadBoundary& boundary : document.cadBoundaries) {
        ++position;  // skipped boundaries still count for the default label
        if (boundary.points.size() < 3) continue;
        const std::string plotId = "ROOT_" + boundary.id.value_or("");

        std::vector<BoundaryPoint> points;
        points.reserve(boundary.points.size());
        // A point without an id gets a new one in the copy; the boundary is const and stays as it
        // was.
        for (const BoundaryPoint& p : boundary.points)
            points.push_back(plainPoint(p.x, p.y, p.id ? p.id : newObjectId(ids, "VTX")));

        // If the first boundary has two points and the second has four but no label, the second
        // becomes "CAD Plot 2".
        const std::string label = boundary.label && !boundary.label->empty()
                                      ? *boundary.label
                                      : "CAD Plot " + std::to_string(position);

        MouzaPlot* plot = lastPlotWithId(document.mouzaPlots, plotId);
        if (plot == nullptr) {
            MouzaPlot fresh;
            fresh.id = plotId;
            fresh.area = 0;
            document.mouzaPlots.push_back(std::move(fresh));
            // The pointer is taken after push_back, which may move the whole vector.
            plot = &document.mouzaPlots.back();
        }
        plot->label = label;
        // The sign of the area depends on the direction in which the corners run, so it is
        // dropped. The area and the measurements must be worked out before points is moved from
        // below.
        plot->area = std::abs(signedPolygonArea(points));
        plot->measurements = MouzaMeasurements::fromOutline(points);
        plot->points = std::move(points);
        plot->curves.clear();
        plot->measurementSource = "cad-boundary";
    }
}

void syncCadBoundariesToMouzaPlots(FreeformWorkspace& workspace) {
    syncCadBoundariesToMouzaPlots(workspace.document(), workspace.ids());
}

// Repeated ids in the stored selection stay repeated.
std::vector<std::string> initialMouzaSelection(const ProjectDocument& document) {
    std::vector<std::string> out;
    for (const std::string& id : document.selectedMouzaPlotIds)
        if (lastPlotWithId(document.mouzaPlots, id) != nullptr) out.push_back(id);
    return out;
}

void storeActivePlotPartition(ProjectDocument& document) {
    if (!document.activeMouzaPlotId) return;
    // There is no early exit: every plot that shares the active id receives the division,
    // whichever duplicate is looked up later.
    for (MouzaPlot& plot : document.mouzaPlots) {
        if (plot.id != document.activeMouzaPlotId) continue;
        MouzaPartitionData data;
        data.subPlots = document.subPlots;
        data.customTexts = document.customTexts;
        data.dimensions = document.dimensions;
        data.cadLines = document.cadLines;
        plot.partitionData = std::move(data);
    }
}

void loadMouzaPlotIntoDocument(ProjectDocument& document, const MouzaPlot& plot) {
    loadMouzaPlotIntoDocument(
        document, plot, document.workflowState == storedWorkflowState(FreeformWorkflow::partition));
}

void loadMouzaPlotIntoDocument(ProjectDocument& document, const MouzaPlot& source,
                               bool inPartitionPhase) {
    // Storing the open division may rewrite the plot list the plot comes from; work on a copy.
    const MouzaPlot plot = source;
    // Must come before the active id changes. With plot A open and B being loaded, a later call
    // would file A's division under B.
    if (document.activeMouzaPlotId && inPartitionPhase) storeActivePlotPartition(document);
    const std::string id = plot.id.value_or("");
    document.activeMouzaPlotId = id;
    document.activeRootPlotId = id;

    const std::vector<BoundaryPoint>& P = plot.points;
    document.points.clear();
    document.exactPoints.clear();
    for (const BoundaryPoint& p : P) {
        // Both lists are filled in the same pass, so an index means the same corner in each; the
        // exact points carry no ids.
        document.points.push_back(plainPoint(p.x, p.y, p.id));
        document.exactPoints.emplace_back(plainPoint(p.x, p.y, std::nullopt));
    }
    document.curves = plot.curves;

    // Emptied first, so that no length of the previous outline is left among the new ones.
    document.numericInputs.clear();
    document.otherInputs = Json::object();
    std::vector<PlanePoint> outline;
    outline.reserve(P.size());
    for (const BoundaryPoint& p : P) outline.push_back({p.x, p.y});
    for (const auto& [key, length] : measurementInputsFromOutline(outline))
        document.numericInputs[key] = length;
    if (!document.inputUnit) document.inputUnit = "ftin";
    // The derived inputs are sides and diagonals, so the method has to be the one that reads them.
    document.measurementMethod = "diagonal";

    // A plot divided earlier gets its saved division back; one without saved data starts with no
    // sub-plots, texts or dimensions.
    if (plot.partitionData) {
        document.subPlots = plot.partitionData->subPlots;
        document.customTexts = plot.partitionData->customTexts;
        document.dimensions = plot.partitionData->dimensions;
        document.cadLines = plot.partitionData->cadLines;
    } else {
        document.subPlots.clear();
        document.customTexts.clear();
        document.dimensions.clear();
    }
    document.mouzaTraceMode = false;
    document.polylineCommandActive = false;
}

void openMouzaPlotForPartition(FreeformWorkspace& workspace, const std::string& plotId,
                               bool announce) {
    const MouzaPlot* found = lastPlotWithId(workspace.document().mouzaPlots, plotId);
    if (found == nullptr) return;
    // A copy, because found points into the document that applyChange edits, and the label is
    // still needed for the toast at the end.
    const MouzaPlot plot = *found;
    // Read before setPhase below, which would make it true in every case and have a division saved
    // that was not open.
    const bool inPartition = workspace.phase() == FreeformWorkflow::partition;
    workspace.applyChange([&plot, inPartition](ProjectDocument& document) {
        loadMouzaPlotIntoDocument(document, plot, inPartition);
    });
    workspace.updateSettings([](WorkspaceSettings& settings) { settings.pointsLocked = false; });
    // Comes after the load, so that the view is fitted to the new outline.
    workspace.setPhase(FreeformWorkflow::partition, true);
    if (announce)
        workspace.showSuccess(plot.label.value_or("") + " ভাগবণ্টনের জন্য প্রস্তুত—বাহুর মাপ automatic।");
}

bool startMouzaPartition(FreeformWorkspace& workspace, const std::vector<std::string>& ids) {
    if (ids.empty()) {
        workspace.showError("কমপক্ষে একটি plot নির্বাচন করুন।");
        return false;
    }
    // Stored directly, ahead of the undo step made by the load.
    workspace.document().selectedMouzaPlotIds = ids;
    openMouzaPlotForPartition(workspace, ids.front(), true);
    // True means that ids were given; openMouzaPlotForPartition reports nothing back about the
    // first one.
    return true;
}

}  // namespace quillmark::freeform
