// The Rescaler's "পরিমাপ করুন" action: the checks before any dialog, the measure-mode dialog, the
// document built behind the busy text, and the opening of the chosen measuring workspace.

#include <memory>

#include "maps/sources/map_source.h"
#include "tools/rescaler/rescaler_screen.h"
#include "tools/sheet_common/map_splice_model.h"
#include "tools/sheet_common/rescaler_project_ops.h"
#include "tools/sheet_common/sheet_primer_dialogs.h"
#include "tools/sheet_common/sheet_primer_handoff.h"
#include "tools/sheet_common/sheet_tool_action.h"

namespace quillmark::sheets {

using Json = nlohmann::ordered_json;
using framework::Future;
using framework::readyFuture;

namespace {

constexpr const char* kPdfMime = "application/pdf";

Future<void> openChosenPrimer(const std::function<Future<void>(QWidget*, Json, bool)>& opener,
                              QWidget* context, Json document, bool easy) {
    if (opener) return opener(context, std::move(document), easy);
    return openPrimerWithHandoff(context, std::move(document), easy);
}

}  // namespace

Future<void> RescalerState::sendToPrimer() {
    if (!mounted()) return readyFuture();
    if (const auto problem = primerSendProblem(project_)) {
        return showMessage(
            rescalerFailureMessage(std::make_exception_ptr(RescTransferError(*problem))));
    }
    const auto alive = guardedFlag();
    return showMeasureModeDialog(screen(), project_, sheetsForPrimer(project_))
        .then([this, alive](const std::optional<PrimerSendChoice>& choice) -> Future<void> {
            if (!choice || !alive()) return readyFuture();
            const PrimerSendChoice chosen = *choice;
            if (const auto refusal =
                    primerWorkspaceRefusal(sheetsForPrimer(project_).size(), chosen.easy)) {
                return showMessage(*refusal);
            }
            return runSheetToolAction<Json>(actionHost(), kPrimerBusyText,
                                            [this, chosen] { return primerTransferTask(chosen); })
                .then([this, alive,
                       easy = chosen.easy](const std::optional<Json>& document) -> Future<void> {
                    if (!document || !alive()) return readyFuture();
                    return openChosenPrimer(options_.openPrimer, screen(), *document, easy);
                });
        });
}

Future<Json> RescalerState::primerTransferTask(PrimerSendChoice choice) {
    PrimerPreviews previews;
    for (const SheetLayer* map : sheetsForPrimer(project_)) {
        if (map->source->mime != kPdfMime) continue;
        const auto found = mapSources_.find(map->id);
        if (found != mapSources_.end() && found->second) {
            previews[map->id] = found->second->previewBytes();
        }
    }
    // The Rescaler sends no cropped copies.
    return readyFuture(buildPrimerHandoff(project_, choice.allowApproximation, previews));
}

}  // namespace quillmark::sheets
