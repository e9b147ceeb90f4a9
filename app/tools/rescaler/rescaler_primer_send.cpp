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

}  // namespace

// Fills a set of callbacks and hands them to sendSheetsToPrimer, which drives the sending. They
// read project_ when called, so a change made between two steps is seen by the later one. The
// alive flag tells whether this state still exists.
Future<void> RescalerState::sendToPrimer() {
    if (!mounted()) return readyFuture();
    PrimerSendSteps steps;
    steps.context = screen();
    steps.host = actionHost();
    steps.alive = guardedFlag();
    steps.problem = [this]() -> std::optional<std::string> {
        if (const auto problem = primerSendProblem(project_)) {
            // Nothing is thrown here: the problem is wrapped as an exception so that
            // rescalerFailureMessage can word it like a caught failure.
            return rescalerFailureMessage(std::make_exception_ptr(RescTransferError(*problem)));
        }
        return std::nullopt;
    };
    steps.mapCount = [this] { return sheetsForPrimer(project_).size(); };
    steps.ask = [this] {
        return showMeasureModeDialog(screen(), project_, sheetsForPrimer(project_));
    };
    steps.build = [this](PrimerSendChoice chosen) { return primerTransferTask(chosen); };
    steps.say = [this](const std::string& text) { return showMessage(text); };
    steps.open = options_.openPrimer;
    return sendSheetsToPrimer(steps);
}

// Gathers preview bytes for the PDF maps and builds the document at once; the future is already
// complete when returned. An exception from buildPrimerHandoff leaves this method directly, not
// through the future.
Future<Json> RescalerState::primerTransferTask(PrimerSendChoice choice) {
    PrimerPreviews previews;
    for (const SheetLayer* map : sheetsForPrimer(project_)) {
        if (map->source->mime != kPdfMime) continue;
        const auto found = mapSources_.find(map->id);
        // A PDF map without an open source gets no entry in previews.
        if (found != mapSources_.end() && found->second) {
            previews[map->id] = found->second->previewBytes();
        }
    }
    // The Rescaler sends no cropped copies.
    return readyFuture(buildPrimerHandoff(project_, choice.allowApproximation, previews));
}

}  // namespace quillmark::sheets
