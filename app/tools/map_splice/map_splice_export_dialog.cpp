/*
 * Runs an export as a chain of futures in which each step waits for the answer to the one before.
 * The first dialog decides the route: part choices leave the chain for the canvas, while whole-map
 * choices go on to the export dialog and then the export job. An empty answer or an empty region
 * ends the chain quietly. Each answer is checked against the workspace still being alive, since it
 * can close while a dialog is open.
 */
#include "tools/map_splice/map_splice_export_dialog.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "tools/map_splice/map_splice_screen.h"
#include "tools/sheet_common/sheet_export_dialog.h"
#include "tools/sheet_common/sheet_export_flow.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"
#include "tools/sheet_common/sheet_tool_header.h"

namespace quillmark::sheets {

std::vector<SplExportFlow> mapSpliceExportFlows() {
    return {SplExportFlow::full, SplExportFlow::partialSave, SplExportFlow::print,
            SplExportFlow::partialPrint};
}

bool isPartExportFlow(SplExportFlow flow) {
    return flow == SplExportFlow::partialSave || flow == SplExportFlow::partialPrint;
}

framework::Future<void> SpliceWorkspace::startMapExport() {
    if (!mounted()) return framework::readyFuture();
    // Checked before the first dialog, so the user is not asked what to export when no sheet has
    // an image.
    const bool anyImage = std::any_of(project_.maps.begin(), project_.maps.end(),
                                      [](const SpliceSheetLayer& sheet) { return sheet.source; });
    if (!anyImage) return showMessage(kUploadMapFirstText);
    return showExportChoiceDialog(screen(), mapSpliceExportFlows())
        .then([this, alive = aliveCheck()](
                  const std::optional<SplExportFlow>& flow) -> framework::Future<void> {
            if (!flow || !alive()) return framework::readyFuture();
            if (isPartExportFlow(*flow)) {
                // The user drags the part on the canvas; its panel's confirm continues.
                startPartSelection(*flow);
                return framework::readyFuture();
            }
            // Only the two whole-map choices get this far, so anything that is not print is the
            // full save.
            const bool print = *flow == SplExportFlow::print;
            const SymbolLegend& legend = project_.legend;
            // The legend must be visible, have items and be confirmed. Three items that are not
            // confirmed yet are not offered and do not count towards the first region.
            const bool legendOffered = legend.visible && !legend.items.empty() && legend.confirmed;
            const std::optional<SheetRect> region = exportRegion(project_, legendOffered);
            if (!region) return framework::readyFuture();
            return showSheetExportDialog(screen(), project_, *region, legendOffered, print)
                .then([this, alive, print](const std::optional<SheetExportChoice>& choice)
                          -> framework::Future<void> {
                    if (!choice || !alive()) return framework::readyFuture();
                    // The region again: the user may have left the legend out.
                    const std::optional<SheetRect> taken =
                        exportRegion(project_, choice->includeLegend);
                    if (!taken) return framework::readyFuture();
                    // The job reads the project as it is now, after the dialogs, and uses the
                    // region just taken. Its bool result is dropped so that the chain ends as a
                    // plain Future<void>.
                    return exportSheets(exportRun(project_), *taken, kMapSpliceExportName, *choice,
                                        print)
                        .then([](bool) {});
                });
        });
}

}  // namespace quillmark::sheets
