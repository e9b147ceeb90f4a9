#include "freeform/sheets/object_sheets_install.h"

#include <utility>

#include "freeform/document/project_document.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/layers/subplot_label_layout.h"
#include "freeform/sheets/annotation_sheets.h"
#include "freeform/sheets/plot_sheets.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/sheets/main_side_sheet.h"
#include "freeform/sheets/manual_diagonal_sheet.h"
#include "freeform/sheets/mouza_plot_sheet.h"
#include "freeform/sheets/object_sheet.h"

namespace quillmark::freeform {

namespace {

void addSheetProvider(const CommandGroupList& groups, const char* group,
                      ObjectSheetProvider provider) {
    if (const auto target = featureGroupNamed(groups, group))
        target->addContextMenuProvider(objectSheetMenuProvider(std::move(provider)));
}

// Drags the label of the plot in label move mode: the press must be on that plot's label; the
// drag records one undo step when it starts and moves the label's offset with the pointer.
class LabelMoveTool : public CanvasTool {
  public:
    std::string id() const override { return kLabelMoveToolId; }
    std::set<FreeformWorkflow> allowedPhases() const override {
        return {FreeformWorkflow::partition};
    }
    void onDragUpdate(FreeformWorkspace& workspace, const CanvasPointer& pointer) override {
        const std::optional<int> plot = labelMovePlotOf(workspace);
        if (!plot || !last_) return;
        const double dx = pointer.planPoint.x - last_->x;
        const double dy = pointer.planPoint.y - last_->y;
        last_ = pointer.planPoint;
        workspace.applyChange(
            [index = *plot, dx, dy](ProjectDocument& document) {
                if (index < 0 || static_cast<std::size_t>(index) >= document.subPlots.size())
                    return;
                auto* record =
                    std::get_if<SubPlotRecord>(&document.subPlots[static_cast<std::size_t>(index)]);
                if (!record) return;
                const auto offset = record->labelOffset.value_or(std::pair<double, double>{0, 0});
                record->labelOffset = std::pair<double, double>{offset.first + dx,
                                                                offset.second + dy};
            },
            false);
    }
    void onDragEnd(FreeformWorkspace&, const CanvasPointer&) override { last_.reset(); }

    void begin(CanvasPoint at) { last_ = at; }

  private:
    std::optional<CanvasPoint> last_;
};

CanvasHitHandler labelMoveHandler(std::shared_ptr<LabelMoveTool> tool) {
    CanvasHitHandler handler;
    handler.id = kLabelMoveToolId;
    // Before the annotation handlers: the label lies over the plot's texts and corners.
    handler.priority = 70;
    handler.dragTool = std::string(kLabelMoveToolId);
    handler.isActive = [](const FreeformWorkspace& workspace) {
        auto& ws = const_cast<FreeformWorkspace&>(workspace);
        return workspace.phase() == FreeformWorkflow::partition && labelMovePlotOf(ws).has_value();
    };
    handler.claimDrag = [tool](FreeformWorkspace& workspace, const CanvasPointer& pointer) {
        const std::optional<int> plot = labelMovePlotOf(workspace);
        if (!plot || workspace.settings().textsLocked) return DragClaim::none;
        const PlanePoint press{pointer.pressPlanPoint.x, pointer.pressPlanPoint.y};
        if (subPlotLabelAt(workspace, press,
                           sheetPickRadius(pointer, kPlotLabelPickMouse, kPlotLabelPickTouch)) !=
            *plot)
            return DragClaim::none;
        workspace.pushUndo();
        tool->begin(pointer.pressPlanPoint);
        return DragClaim::claimed;
    };
    return handler;
}

}  // namespace

PartitionToolHooks objectSheetPartitionToolHooks() {
    PartitionToolHooks hooks;
    hooks.completeSideEdit = [](FreeformWorkspace& workspace, const PendingSideEdit& edit,
                                bool moveStart) { completeSideLengthEdit(workspace, edit, moveStart); };
    return hooks;
}

ObjectSheetHooks assembledObjectSheetHooks() {
    ObjectSheetHooks hooks;
    hooks.partition = partitionSheetBuilders();
    hooks.annotationSheets = true;
    return hooks;
}

void installObjectSheets(const CommandGroupList& groups, ObjectSheetHooks hooks) {
    if (hooks.annotationSheets) {
        addSheetProvider(groups, "annotations", {"text", kTextSheetPriority, textSheetAt});
        addSheetProvider(groups, "annotations",
                         {"dimension", kDimensionSheetPriority, dimensionSheetAt});
        addSheetProvider(groups, "annotations",
                         {"cad-point", kCadPointSheetPriority, cadPointSheetAt});
        addSheetProvider(groups, "drawing", {"drawn-point", kDrawnPointSheetPriority,
                                             drawnPointSheetAt});
        addSheetProvider(groups, "curves",
                         {"curved-side", kCurvedSideSheetPriority, curvedSideSheetAt});
        if (const auto partition = featureGroupNamed(groups, "partition")) {
            auto tool = std::make_shared<LabelMoveTool>();
            partition->addTool(tool);
            partition->addHitHandler(labelMoveHandler(tool));
        }
    }
    addSheetProvider(groups, "maps", {"mouza-plot", kMouzaPlotSheetPriority, mouzaPlotSheetAt});
    addSheetProvider(groups, "measurement",
                     {"main-side-label", kMeasuringSheetPriority, mainSideSheetAt});
    addSheetProvider(groups, "measurement",
                     {"manual-diagonal", kMeasuringSheetPriority, manualDiagonalSheetAt});
    addSheetProvider(groups, "partition",
                     {"partition", kPartitionSheetPriority,
                      [builders = std::move(hooks.partition)](FreeformWorkspace& workspace,
                                                              const CanvasPointer& event) {
                          return partitionSheetAt(workspace, event, builders);
                      }});
    addSheetProvider(groups, "roads", {"road", kRoadSheetPriority, roadSheetAt});
}

}  // namespace quillmark::freeform
