/*
 * Chains two asynchronous steps: finishing an open trace with its label prompt, then showing the
 * modal sheet that picks the plots. Both paths end in the same helper, which first turns CAD
 * boundaries into plots and then checks that there is something to pick. Each step after a wait
 * checks again that screen and workspace are still usable.
 */
#include "freeform/partition/mouza_partition_picker.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "framework/modal_route.h"
#include "freeform/choice/mouza_partition.h"
#include "freeform/choice/mouza_plot_picker_sheet.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/document/project_document.h"
#include "freeform/partition/mouza_trace_finish.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

framework::Future<void> showPicker(QWidget* context, FreeformWorkspace& workspace) {
    if (workspace.isDisposed()) return framework::readyFuture();
    // Must run before the emptiness test and before the initial selection is read, since closed
    // boundaries may supply the first plots.
    syncCadBoundariesToMouzaPlots(workspace);
    if (workspace.document().mouzaPlots.empty()) {
        workspace.showError(std::string(kNoMouzaPlotError));
        return framework::readyFuture();
    }
    FreeformWorkspace* target = &workspace;
    auto builder = [target, selection = initialMouzaSelection(workspace.document())](
                       QWidget* parent) -> QWidget* {
        // The sheet closes its own dialog before the division starts.
        auto self = std::make_shared<QPointer<QWidget>>();
        // The close callback is built before the sheet exists, so it shares a holder that is
        // filled just below; the QPointer turns null once the sheet is destroyed.
        auto* sheet = new MouzaPlotPickerSheet(
            *target, selection,
            [self] {
                if (*self) framework::closeModal(*self);
            },
            parent);
        *self = sheet;
        return sheet;
    };
    return showWorkspaceDialog(context, builder, workspace).then([](const std::any&) {});
}

}  // namespace

framework::Future<void> openMouzaPartitionPicker(QWidget* context, FreeformWorkspace& workspace) {
    const ProjectDocument& document = workspace.document();
    // Anything but an explicit false counts as an active polyline. With two points the picker
    // opens directly and the trace stays open.
    const bool openTrace = document.mouzaTraceMode == true &&
                           document.polylineCommandActive != false && document.points.size() >= 3;
    if (!openTrace) return showPicker(context, workspace);
    QPointer<QWidget> screen(context);
    FreeformWorkspace* target = &workspace;
    // The answer is ignored, so a cancelled label prompt still leads on to the picker.
    return finishTraceWithDagNumber(context, workspace)
        .then([screen, target](const std::optional<std::string>&) -> framework::Future<void> {
            if (!screen || target->isDisposed()) return framework::readyFuture();
            return showPicker(screen, *target);
        });
}

}  // namespace quillmark::freeform
