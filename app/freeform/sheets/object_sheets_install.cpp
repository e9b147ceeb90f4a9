#include "freeform/sheets/object_sheets_install.h"

#include <utility>

#include "freeform/groups/freeform_command_groups.h"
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

}  // namespace

void installObjectSheets(const CommandGroupList& groups, ObjectSheetHooks hooks) {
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
