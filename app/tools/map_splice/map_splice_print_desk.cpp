// Map Splice's side of the Print Desk hand-off: the screen's export run, sending the selected
// part to Print Desk, the select panel's quick saves and the part selection of an export.
#include <QByteArray>
#include <chrono>
#include <cmath>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "storage/handoffs/freeform_print_desk.h"
#include "tools/map_splice/map_splice_screen.h"
#include "tools/sheet_common/map_splice_model.h"
#include "tools/sheet_common/map_splice_print_handoff.h"
#include "tools/sheet_common/rescaler_project_ops.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_export_dialog.h"
#include "tools/sheet_common/sheet_export_flow.h"
#include "tools/sheet_common/sheet_export_plan.h"
#include "tools/sheet_common/sheet_export_render.h"
#include "tools/sheet_common/sheet_masks.h"
#include "tools/sheet_common/sheet_tool_action.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

using OJson = nlohmann::ordered_json;

// Collects what an export needs from the given project. The prepareExport hook runs last, so it
// sees the filled run and can still change it.
SheetExportRun SpliceWorkspace::exportRun(const SpliceProject& project) {
    SheetExportRun run;
    run.context = screen();
    run.host = actionHost();
    run.project = project;
    run.sources =
        exportSourcesOf(project, [this](const SpliceSheetLayer& sheet) { return sourceOf(sheet); });
    if (options_.prepareExport) options_.prepareExport(run);
    return run;
}

framework::Future<void> SpliceWorkspace::openPrintDeskWith(OJson handoff) {
    if (options_.openPrintDesk) {
        return options_.openPrintDesk(screen(), std::move(handoff), kMapSpliceSlug);
    }
    // The dialog's result is dropped, which gives both branches the same empty future.
    return openPrintDesk(screen(), std::move(handoff), kMapSpliceSlug).then([](const std::any&) {});
}

// Renders the selected area, ends the selection and opens Print Desk with the result. quiet leaves
// out the stored message and nothing else.
framework::Future<void> SpliceWorkspace::sendPartToPrintDesk(bool quiet) {
    if (sheetsWithImage(project_).empty()) return showMessage(kNoMapText);
    // Written as !(x > 0) so that a NaN size is refused as well; x <= 0 would let it through.
    if (!selectionRect_ || !(selectionRect_->width() > 0) || !(selectionRect_->height() > 0)) {
        return showMessage(kNoAreaSelectedText);
    }
    const SheetRect rect = *selectionRect_;
    // Shared ownership keeps the run alive until the render action is done, which may be after
    // this method has returned.
    auto run = std::make_shared<SheetExportRun>(exportRun(project_));
    return runSheetToolAction<OJson>(actionHost(), kPrintDeskBusyText,
                                     [run, rect] { return renderAreaForPrintDesk(*run, rect); })
        .then([this, alive = aliveCheck(),
               quiet](const std::optional<OJson>& handoff) -> framework::Future<void> {
            // A failure was shown by the runner; the selection stays for another try.
            if (!handoff || !alive()) return framework::readyFuture();
            // Cleared before Print Desk opens, so the canvas is already back in the move tool
            // behind it.
            setState([&] {
                selectionRect_.reset();
                exportFlow_.reset();
                tool_ = SplTool::move;
            });
            if (!quiet) showSheetToolToast(screen(), QString::fromUtf8(kPrintDeskStoredToast));
            return openPrintDeskWith(*handoff);
        });
}

// Saves the selection in the given format with fixed settings and without a dialog. No selection
// means nothing to do.
framework::Future<void> SpliceWorkspace::quickExportSelectedPart(const std::string& format) {
    if (!selectionRect_) return framework::readyFuture();
    SheetExportChoice choice;
    choice.format = format;
    choice.jpegQuality = 92;
    choice.includeLegend = false;
    choice.pdfHighQuality = true;
    return exportSheets(exportRun(project_), *selectionRect_, kSelectedMapName, choice)
        .then([this, alive = aliveCheck()](bool) {
            // Whatever the outcome, the selection ends.
            if (!alive()) return;
            // The bool result is not looked at, so a failed save ends the selection too, unlike
            // sendPartToPrintDesk.
            setState([&] {
                selectionRect_.reset();
                tool_ = SplTool::move;
            });
        });
}

// The reset comes before the flow and the tool are set, so it cannot clear them again.
// confirmPartSelection later reads the flow to choose between printing and saving.
void SpliceWorkspace::startPartSelection(SplExportFlow flow) {
    setState([&] {
        resetToolState();
        exportFlow_ = flow;
        tool_ = SplTool::exportCrop;
    });
}

void SpliceWorkspace::endPartSelection() {
    setState([&] {
        selectionRect_.reset();
        exportFlow_.reset();
        tool_ = SplTool::move;
    });
}

// Ends the selection that startPartSelection began. The partial print flow goes to Print Desk
// without the stored message; any other value, an unset flow included, opens the export dialog.
framework::Future<void> SpliceWorkspace::confirmPartSelection() {
    if (!selectionRect_) return showMessage("আগে Crop শুরু করে একটি অংশ নির্বাচন করুন।");
    if (exportFlow_ == SplExportFlow::partialPrint) return sendPartToPrintDesk(true);
    // Copied so that the dialog and the export use the same area, even if the selection changes in
    // between.
    const SheetRect rect = *selectionRect_;
    return showSheetExportDialog(screen(), project_, rect, false)
        .then([this, alive = aliveCheck(),
               rect](const std::optional<SheetExportChoice>& choice) -> framework::Future<void> {
            // A cancelled dialog leaves the part selected.
            if (!choice || !alive()) return framework::readyFuture();
            SheetExportChoice partial = *choice;
            // Overrides the dialog's answer: a part is exported without the legend.
            partial.includeLegend = false;
            return exportSheets(exportRun(project_), rect, kSelectedMapName, partial)
                .then([this, alive](bool) {
                    // Asked again, because the workspace may have closed during the export.
                    if (alive()) endPartSelection();
                });
        });
}

}  // namespace quillmark::sheets
