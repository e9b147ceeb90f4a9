#include "freeform/sheets/manual_diagonal_sheet.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "freeform/document/project_document.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/polygon_helpers.h"

namespace quillmark::freeform {

using geometry::SegmentProjection;

bool manualDiagonalsEditable(FreeformWorkspace& workspace) {
    if (workspace.phase() != FreeformWorkflow::inputting) return false;
    const MeasurementPlan& plan = workspaceMeasurementPlan(workspace);
    return plan.entryMode() == DiagonalEntryMode::manual && !plan.manualDiagonalConfirmed();
}

void deleteManualDiagonal(FreeformWorkspace& workspace, const std::string& key) {
    if (!manualDiagonalsEditable(workspace)) return;
    const std::vector<std::string>& ids = workspace.document().manualDiagonalIds;
    if (std::find(ids.begin(), ids.end(), key) == ids.end()) return;
    workspace.applyChange([&](ProjectDocument& document) {
        auto& stored = document.manualDiagonalIds;
        const auto found = std::find(stored.begin(), stored.end(), key);
        if (found != stored.end()) stored.erase(found);
    });
    workspace.showToast(kManualDiagonalDeleted);
}

std::optional<ObjectSheet> manualDiagonalSheetAt(FreeformWorkspace& workspace,
                                                 const CanvasPointerEvent& event) {
    if (!manualDiagonalsEditable(workspace)) return std::nullopt;
    const MeasurementPlan& plan = workspaceMeasurementPlan(workspace);
    const std::vector<PlanePoint> drawn = drawnBoundaryPoints(workspace.document());
    const int n = static_cast<int>(drawn.size());
    const PlanePoint p{event.planPoint.x, event.planPoint.y};
    const double radius =
        sheetPickRadius(event, kManualDiagonalPickPixels, kManualDiagonalPickPixels);
    for (const DiagonalEntry& diagonal : plan.manualDiagonals()) {
        if (diagonal.from < 0 || diagonal.to < 0 || diagonal.from >= n || diagonal.to >= n)
            continue;
        const SegmentProjection projection =
            projectOntoSegment(p, drawn[static_cast<std::size_t>(diagonal.from)],
                               drawn[static_cast<std::size_t>(diagonal.to)]);
        if (!(projection.distance <= radius)) continue;

        ObjectSheet sheet;
        sheet.title = diagonal.label;
        SheetAction remove;
        remove.label = kManualDiagonalDeleteLabel;
        remove.icon = MenuGlyph::bin;
        remove.destructive = true;
        remove.key = kManualDiagonalDeleteKey;
        remove.action = [ws = &workspace, key = diagonal.key](QWidget*) {
            deleteManualDiagonal(*ws, key);
        };
        sheet.actions.push_back(std::move(remove));
        return sheet;
    }
    return std::nullopt;
}

}  // namespace quillmark::freeform
