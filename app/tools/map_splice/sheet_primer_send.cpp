// Map Splice's "পরিমাপ করুন" action: the checks before any dialog, the measure-mode dialog, the
// document built behind the busy text with the cropped copies, and the opening of the chosen
// measuring workspace.

#include <map>
#include <memory>
#include <vector>

#include "maps/sources/map_source.h"
#include "tools/map_splice/map_splice_screen.h"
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

// Renders the cropped copies one after another; a sheet whose crop is empty gets none.
struct CopyRun {
    mapsources::MapNativeCall call;
    std::vector<std::pair<SpliceSheetLayer, mapsources::MapSourcePtr>> sheets;
    // Index of the sheet now being rendered; it stays put until that sheet's callback has run,
    // which uses it to find the sheet's id.
    std::size_t next = 0;
    std::map<std::int64_t, CroppedSheetCopy> copies;
    framework::Promise<std::map<std::int64_t, CroppedSheetCopy>> done;
};

// Each completion callback moves `next` on and calls this function again, so a render starts only
// after the one before it has finished. The callback holds the shared pointer, which keeps the run
// and its sheet list alive between steps. With no sheets listed, the first call completes `done`
// with an empty map.
void renderNextCopy(const std::shared_ptr<CopyRun>& run) {
    if (run->next >= run->sheets.size()) {
        run->done.complete(std::move(run->copies));
        return;
    }
    const auto& [sheet, source] = run->sheets[run->next];
    Future<std::optional<CroppedSheetCopy>> rendering;
    // A throw while starting the render becomes a failed future, so it reaches the same handler as
    // a later failure and `done` still gets completed.
    try {
        rendering = renderCroppedSheetCopy(run->call, primerTileSourceOf(*source), sheet);
    } catch (...) {
        rendering = Future<std::optional<CroppedSheetCopy>>::failed(std::current_exception());
    }
    rendering.onComplete([run](const Future<std::optional<CroppedSheetCopy>>& done) {
        if (done.hasError()) {
            // One failed sheet fails the whole run: the copies made so far are dropped and the
            // sheets after it are not started.
            run->copies.clear();
            run->done.completeError(done.error());
            return;
        }
        // An empty result is no error; the sheet simply gets no entry and the run goes on.
        if (const auto& copy = done.value()) {
            run->copies[run->sheets[run->next].first.id] = *copy;
        }
        ++run->next;
        renderNextCopy(run);
    });
}

}  // namespace

Future<void> SpliceWorkspace::sendToPrimer() {
    if (!mounted()) return readyFuture();
    PrimerSendSteps steps;
    steps.context = screen();
    steps.host = actionHost();
    steps.alive = aliveCheck();
    steps.problem = [this]() -> std::optional<std::string> {
        if (const auto problem = primerSendProblem(project_)) return transferProblemText(*problem);
        return std::nullopt;
    };
    // The lambdas read `project_` when they are called, so the count and the dialog follow the
    // project as it is then.
    steps.mapCount = [this] { return sheetsForPrimer(project_).size(); };
    steps.ask = [this] {
        return showPrimerSendDialog(screen(), project_, sheetsForPrimer(project_));
    };
    steps.build = [this](PrimerSendChoice chosen) { return primerTransferTask(chosen); };
    steps.say = [this](const std::string& text) { return showMessage(text); };
    steps.open = options_.openPrimer;
    return sendSheetsToPrimer(steps);
}

Future<Json> SpliceWorkspace::primerTransferTask(PrimerSendChoice choice) {
    // The busy overlay holds the project still; the task works on its own copy all the same.
    auto project = std::make_shared<const SpliceProject>(project_);
    auto run = std::make_shared<CopyRun>();
    run->call = options_.mapOptions.call;
    PrimerPreviews previews;
    for (const SpliceSheetLayer* sheet : sheetsForPrimer(*project)) {
        const mapsources::MapSourcePtr source = sourceOf(*sheet);
        // A sheet without a source gets neither a copy nor a preview, but it stays in the project
        // handed to the builder.
        if (!source) continue;
        if (choice.croppedCopies && !sheet->masks.empty()) run->sheets.emplace_back(*sheet, source);
        // Previews are gathered for PDF sheets whether or not cropped copies were chosen.
        if (sheet->source->mime == kPdfMime) previews[sheet->id] = source->previewBytes();
    }
    auto copies = run->done.future();
    renderNextCopy(run);
    // Captured by value, because this function has returned by the time a slow render delivers its
    // copies.
    return copies.then([project, choice,
                        previews](const std::map<std::int64_t, CroppedSheetCopy>& rendered) {
        return buildSplicePrimerHandoff(*project, choice.allowApproximation, rendered, previews);
    });
}

}  // namespace quillmark::sheets
