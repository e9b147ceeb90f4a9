/*
 * Connects the sheet functions to the feature groups whose context-menu providers the canvas asks.
 * Each sheet function is paired with a priority constant, wrapped as a menu provider and added to
 * a group looked up by name. The hooks decide what takes part: a flag switches the annotation,
 * drawn point and curved side sheets, while the partition builders are handed on to the partition
 * provider.
 */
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

// A missing group is passed over silently, so a misspelled group name shows up only as a sheet
// that never opens.
void addSheetProvider(const CommandGroupList& groups, const char* group,
                      ObjectSheetProvider provider) {
    if (const auto target = featureGroupNamed(groups, group))
        target->addContextMenuProvider(objectSheetMenuProvider(std::move(provider)));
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
    // Off in default-constructed hooks, so a caller that passes none gets just the providers
    // below.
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
    }
    addSheetProvider(groups, "maps", {"mouza-plot", kMouzaPlotSheetPriority, mouzaPlotSheetAt});
    // Both measurement sheets share priority 30, so the order of these two calls decides which is
    // asked first.
    addSheetProvider(groups, "measurement",
                     {"main-side-label", kMeasuringSheetPriority, mainSideSheetAt});
    addSheetProvider(groups, "measurement",
                     {"manual-diagonal", kMeasuringSheetPriority, manualDiagonalSheetAt});
    // The lambda takes over the builders and passes them along on each press; hooks.partition is
    // moved from here and must not be read afterwards.
    addSheetProvider(groups, "partition",
                     {"partition", kPartitionSheetPriority,
                      [builders = std::move(hooks.partition)](FreeformWorkspace& workspace,
                                                              const CanvasPointerEvent& event) {
                          return partitionSheetAt(workspace, event, builders);
                      }});
    // With 10 against the partition provider's 20, the road sheet is asked only after the
    // partition sheets have found nothing.
    addSheetProvider(groups, "roads", {"road", kRoadSheetPriority, roadSheetAt});
}

}  // namespace quillmark::freeform
