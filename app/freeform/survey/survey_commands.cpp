/*
 * Runs the survey import as a chain of futures: pick a file, parse its bytes, look for plot
 * proposals in the background, ask how to plot, then show one or two previews and hand the result
 * to the workspace. A FlowGuard copied into the continuations is checked before the workspace is
 * touched again, because a dialog or a background job may outlast it. The parsed file travels
 * through the later steps in a shared pointer, so several callbacks can read it. The two
 * registered commands enter the chain at different points: one at the picker, the other with a
 * file already read.
 */
#include "freeform/survey/survey_commands.h"

#include <QPointer>
#include <QWidget>
#include <memory>

#include "framework/background.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/opening/workspace_opening.h"
#include "freeform/survey/survey_boundary_preview.h"
#include "freeform/survey/survey_dialogs.h"
#include "freeform/survey/survey_import.h"
#include "freeform/survey/survey_point_names.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "survey_points/auto_plot_preview.h"
#include "survey_points/survey_ordering.h"

namespace quillmark::freeform::survey {
namespace {

// Whether the flow may go on: the workspace is still there and open, and so is the starting
// screen. The workspace is reached through a reference that answers none once it is gone, since
// the flow waits for dialogs and background work.
struct FlowGuard {
    // Qt clears this pointer when the widget is destroyed, so a screen that has gone reads as null
    // here instead of dangling.
    QPointer<QWidget> context;
    // Tells a flow started without a widget from one whose widget has since been destroyed; the
    // null pointer looks the same in both cases, and only the second must stop the flow.
    bool hadContext = false;
    WorkspaceRef ref;
    // Plain pointer kept for convenient access; dereference it only after alive() has returned
    // true in the same callback.
    FreeformWorkspace* workspace = nullptr;

    bool alive() const { return ref.get() != nullptr && (!hadContext || !context.isNull()); }
};

// The braces fill FlowGuard by position, so the order here must follow the order of its fields.
FlowGuard guardFor(QWidget* context, FreeformWorkspace& workspace) {
    return FlowGuard{context, context != nullptr, WorkspaceRef(workspace), &workspace};
}

// Last step of the flow, reached directly for small files, after the answer to the question, or as
// the fallback of autoPlot. The guard is tested twice: on entry, and again when the preview
// answers, since the workspace may close while it is open.
framework::Future<void> openBoundaryPreview(FlowGuard guard, SurveyImportFile file) {
    if (!guard.alive()) return framework::readyFuture();
    // A boundary needs at least three corners: two points give false here, three give true.
    const bool manual = file.file.points.size() >= 3;
    return openSurveyBoundaryPreview(guard.context, *guard.workspace, std::move(file), manual)
        .then([guard](const std::optional<SurveyPreviewResult>& result) {
            if (result && guard.alive()) applySurveyPreviewResult(*guard.workspace, *result);
        });
}

framework::Future<void> autoPlot(FlowGuard guard, SurveyImportFile file,
                                 std::vector<AutoPlotCandidate> candidates) {
    // Points and names are copied out before the file is moved into the shared pointer below;
    // afterwards `file` no longer holds them. Both lists keep the order of the file's points, so
    // one index addresses the same point in either.
    PointList points = planePointsOf(file.file);
    std::vector<std::string> names;
    for (const ParsedPoint& p : file.file.points) names.push_back(p.name);
    auto shared = std::make_shared<SurveyImportFile>(std::move(file));
    return openAutoPlotPreview(guard.context, std::move(points), std::move(names),
                               std::move(candidates))
        .then([guard, shared](const std::optional<IndexList>& indices) -> framework::Future<void> {
            if (!guard.alive()) return framework::readyFuture();
            // No answer and an empty pick are treated alike: both skip the build and fall through
            // to the boundary preview.
            if (indices && !indices->empty()) {
                HandoffImport built = buildSurveyHandoffProject(
                    guard.workspace->now(), *indices, shared->name, shared->file,
                    surveyNameFromFileName(shared->name), true);
                // A built project ends the flow here. Without a document the message is shown and
                // control continues to the boundary preview, so a failed pick still leaves the
                // user a way to finish.
                if (built.document) {
                    SurveyPreviewResult result;
                    result.kind = SurveyPreviewResult::Kind::import;
                    result.import = std::move(built);
                    applySurveyPreviewResult(*guard.workspace, result);
                    return framework::readyFuture();
                }
                guard.workspace->showError(built.message.empty() ? kTooFewPickedMessage
                                                                 : built.message);
            }
            // Rejected proposals, leaving the page or a boundary that could not be built: the
            // user orders the points in the boundary preview.
            return openBoundaryPreview(guard, *shared);
        });
}

// One attempt at picking and reading. The returned future belongs to `done`, so each way out of
// the callback has to complete it, directly or when the follow-up step ends; a path that forgot
// would leave the caller waiting forever.
framework::Future<void> importFrom(FlowGuard guard) {
    if (!guard.alive()) return framework::readyFuture();
    framework::Promise<void> done;
    pickSurveyPointFile().onComplete(
        [guard, done](const framework::Future<std::optional<storage::PickedFile>>& picked) {
            // Tested before the error check, because reporting the error already needs the
            // workspace.
            if (!guard.alive()) {
                done.complete();
                return;
            }
            if (picked.hasError()) {
                guard.workspace->showError(kFileOpenFailedMessage);
                done.complete();
                return;
            }
            const std::optional<storage::PickedFile>& file = picked.value();
            // No error and no file means nothing was picked, so the flow ends without a message.
            if (!file) {
                done.complete();
                return;
            }
            std::optional<ParsedPointFile> parsed;
            std::string why;
            try {
                parsed = readSurveyPointBytes(file->bytes);
            } catch (const NotSurveyFileError& refused) {
                // The reader's reason is kept for the dialog. With any other exception `why` stays
                // empty, and the dialog then leaves out its detail line.
                why = refused.detail();
            } catch (...) {
                parsed.reset();
            }
            if (!parsed) {
                // Another try starts importFrom afresh and its future is returned into this chain,
                // so the first caller's future completes only when the last attempt has ended. If
                // the user declines, the ready future completes it at once.
                showWrongSurveyFileDialog(guard.context, *guard.workspace, file->name, why)
                    .then([guard](bool again) -> framework::Future<void> {
                        if (again && guard.alive()) return importFrom(guard);
                        return framework::readyFuture();
                    })
                    .onComplete([done](const framework::Future<void>&) { done.complete(); });
                return;
            }
            // The parsed points are moved, while name and bytes are copied because the picked file
            // is const. onComplete also runs when the inner flow fails, so `done` completes either
            // way and the failure is not passed on.
            continueSurveyImport(guard.context, *guard.workspace,
                                 SurveyImportFile{std::move(*parsed), file->name, file->bytes})
                .onComplete([done](const framework::Future<void>&) { done.complete(); });
        });
    return done.future();
}

}  // namespace

// The pointer form of any_cast answers null on a type mismatch instead of throwing, which lets the
// accepted types be tried in turn.
std::optional<SurveyImportFile> surveyImportFileOf(const std::any& argument) {
    if (const auto* file = std::any_cast<SurveyImportFile>(&argument)) return *file;
    if (const auto* parsed = std::any_cast<ParsedPointFile>(&argument))
        return SurveyImportFile{*parsed, {}, std::nullopt};
    // A point file handed in when the divider was opened with one, as the page passes it on.
    if (const auto* handed = std::any_cast<SurveyPreviewArgument>(&argument)) {
        if (const auto* parsed = std::any_cast<ParsedPointFile>(&handed->parsedFile)) {
            std::optional<std::vector<std::uint8_t>> bytes;
            // Empty source bytes are stored as no bytes, so later steps need not tell an empty
            // buffer from an absent one.
            if (!handed->sourceBytes.empty()) bytes = handed->sourceBytes;
            return SurveyImportFile{*parsed, handed->sourceName, std::move(bytes)};
        }
    }
    return std::nullopt;
}

framework::Future<void> importSurveyFile(QWidget* context, FreeformWorkspace& workspace) {
    return importFrom(guardFor(context, workspace));
}

framework::Future<void> continueSurveyImport(QWidget* context, FreeformWorkspace& workspace,
                                             SurveyImportFile file) {
    const FlowGuard guard = guardFor(context, workspace);
    if (!guard.alive()) return framework::readyFuture();
    // With fewer than three points there is nothing to propose, so the background search and the
    // question are both skipped.
    if (file.file.points.size() < 3) return openBoundaryPreview(guard, std::move(file));
    // Holds just what the search reads. It is moved into the background job, so the worker shares
    // no data with the UI side; points and codes must stay in the same order.
    struct CandidateInput {
        PointList points;
        std::vector<std::string> codes;
    };
    CandidateInput input{planePointsOf(file.file), {}};
    for (const ParsedPoint& p : file.file.points) input.codes.push_back(p.code);
    auto shared = std::make_shared<SurveyImportFile>(std::move(file));
    // The proposals compare points pairwise; a large file is worked through off the UI thread.
    return framework::runInBackground(
               std::move(input),
               [](CandidateInput& in) { return autoPlotCandidates(in.points, in.codes); })
        .then([guard,
               shared](const std::vector<AutoPlotCandidate>& found) -> framework::Future<void> {
            if (!guard.alive()) return framework::readyFuture();
            // Copied into shared ownership because `found` is a reference belonging to this
            // callback, while the question is answered later.
            auto candidates = std::make_shared<std::vector<AutoPlotCandidate>>(found);
            return askAutoPlotMode(guard.context, *guard.workspace, !candidates->empty(),
                                   static_cast<int>(shared->file.points.size()))
                .then([guard, candidates, shared](
                          const std::optional<std::string>& answer) -> framework::Future<void> {
                    if (!answer || !guard.alive()) return framework::readyFuture();
                    // The candidate test repeats the condition under which the dialog offers
                    // "auto"; any other answer goes to the boundary preview.
                    if (*answer == "auto" && !candidates->empty())
                        return autoPlot(guard, *shared, *candidates);
                    return openBoundaryPreview(guard, *shared);
                });
        });
}

void installSurveyCommands(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> group = featureGroupNamed(groups, "survey");
    // Without a "survey" group nothing is registered, neither the commands nor the detach hook.
    if (!group) return;
    group->addCommand(kSurveyImportCommand,
                      [](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
                          return importSurveyFile(context, workspace);
                      });
    group->addCommand(kSurveyOpenPreviewCommand,
                      [](QWidget* context, FreeformWorkspace& workspace, const std::any& argument) {
                          std::optional<SurveyImportFile> file = surveyImportFileOf(argument);
                          // An argument of an unsupported type finishes at once, without a
                          // message.
                          if (!file) return framework::readyFuture();
                          return continueSurveyImport(context, workspace, std::move(*file));
                      });
    // The reference points kept for bringing back go with the workspace.
    group->addDetachHook(
        [](FreeformWorkspace& workspace) { surveyReferenceRestoreOf(workspace).points = {}; });
}

}  // namespace quillmark::freeform::survey
