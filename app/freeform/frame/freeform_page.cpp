/*
 * Connects a launcher page to a shared FreeformWorkspace. Preparation opens the project store
 * first, then builds the workspace on it and wraps it in an adapter through which the page gets
 * its view, key handling, opening, autosave and tear-down. Callbacks that may run later hold the
 * workspace weakly and check that it is not disposed. buildView has to come before
 * applyOpeningArgument, because the survey preview opens over the parent widget remembered there.
 */
#include "freeform/frame/freeform_page.h"

#include <QKeyEvent>
#include <QPointer>

#include "framework/frame_scheduler.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/frame/freeform_workspace_frame.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/store/project_index.h"
#include "shell/registry/tool_registry.h"
#include "storage/handoffs/external_file_router.h"

namespace quillmark::freeform {

CanvasKeyEvent canvasKeyEventOf(const QKeyEvent& event) {
    // Anything but a release counts as down, so an auto-repeated press arrives as a further press.
    return CanvasKeyEvent{event.key(), event.type() != QEvent::KeyRelease};
}

FreeformPageAdapter::FreeformPageAdapter(std::shared_ptr<FreeformWorkspace> workspace)
    : workspace_(std::move(workspace)) {}

FreeformPageAdapter::~FreeformPageAdapter() = default;

QWidget* FreeformPageAdapter::buildView(QWidget* parent) {
    context_ = parent;
    if (parent != nullptr) provideWorkspace(parent, workspace_.get());
    auto* frame = new FreeformWorkspaceFrame(*workspace_, parent);
    // The frame works on a plain reference and still reads the workspace in its destructor, so it
    // needs a share of its own in case the adapter goes first.
    frame->holdWorkspace(workspace_);
    return frame;
}

std::vector<FreeformPageWorkspace::KeyHandler> FreeformPageAdapter::keyHandlers() {
    std::weak_ptr<FreeformWorkspace> weak = workspace_;
    return {[weak](QKeyEvent* event) {
        std::shared_ptr<FreeformWorkspace> workspace = weak.lock();
        if (!workspace || workspace->isDisposed() || event == nullptr) return false;
        return workspace->routeKey(canvasKeyEventOf(*event));
    }};
}

void FreeformPageAdapter::applyOpeningArgument(const std::any& argument) {
    if (workspace_->isDisposed()) return;
    // An argument without an import leaves an earlier survey_ in place; its handled flag keeps it
    // from being previewed twice.
    if (std::optional<PendingSurveyImport> pending = pendingSurveyImportFrom(argument)) {
        survey_ = std::make_shared<PendingSurveyImport>(std::move(*pending));
    }
    std::weak_ptr<FreeformWorkspace> weak = workspace_;
    std::shared_ptr<PendingSurveyImport> survey = survey_;
    QPointer<QWidget> context(context_);
    opening_ = restoreOnOpen(*workspace_, argument);
    // The future's result is not looked at: once the opening completes, the survey goes on
    // whatever the outcome.
    opening_.onComplete([weak, survey, context](const framework::Future<OpeningOutcome>&) {
        if (!survey || survey->handled) return;
        std::shared_ptr<FreeformWorkspace> workspace = weak.lock();
        if (!workspace || workspace->isDisposed()) return;
        // Set before the preview is queued, so another completion sharing this object cannot queue
        // a second one.
        survey->handled = true;
        SurveyPreviewArgument handed{survey->parsedFile, survey->sourceName.value_or(std::string()),
                                     survey->sourceBytes};
        framework::afterThisFrame([weak, context, handed] {
            std::shared_ptr<FreeformWorkspace> target = weak.lock();
            // The preview is a sheet over the page: with the page gone there is nothing to show
            // it over, and the hand-off ends here.
            if (!target || target->isDisposed() || context.isNull()) return;
            try {
                target->runCommand(kSurveyPreviewCommand, context.data(), std::any(handed));
            } catch (const std::exception& error) {
                // A command that throws ends as a message in the workspace instead of an exception
                // leaving the frame callback.
                target->showError(error.what());
            }
        });
    });
}

bool FreeformPageAdapter::hasContent() const {
    // Converts the whole document to JSON on each call, unlike hasWork(), which asks the document
    // directly.
    return projectHasContent(projectDocumentToJson(workspace_->document()));
}

bool FreeformPageAdapter::hasWork() const {
    return workspace_->document().hasWork();
}

bool FreeformPageAdapter::isDisposed() const {
    return workspace_->isDisposed();
}

void FreeformPageAdapter::autosaveNow() {
    // The workspace takes its copy of the project before this returns; the write runs on.
    workspace_->autosaveNow(false);
}

void FreeformPageAdapter::dispose() {
    // The pointer is kept, so isDisposed() can still be asked afterwards.
    workspace_->dispose();
}

framework::Future<std::shared_ptr<FreeformPageWorkspace>> prepareFreeformPage(
    FreeformOpeningServices services, std::function<bool()> pageShown) {
    using Answer = std::shared_ptr<FreeformPageWorkspace>;
    // Has to run before services is moved into shared below.
    framework::Future<std::shared_ptr<ProjectStore>> store =
        services.openStore ? services.openStore() : openDefaultProjectStore();
    auto shared = std::make_shared<FreeformOpeningServices>(std::move(services));
    return store.then([shared, pageShown](const std::shared_ptr<ProjectStore>& opened) -> Answer {
        // A null store also answers none, and an empty pageShown counts as still shown. Testing
        // first means no groups or workspace are built for a closed page.
        if (!opened || (pageShown && !pageShown())) return nullptr;
        CommandGroupList groups =
            shared->buildGroups ? shared->buildGroups() : freeformCommandGroups();
        auto workspace =
            std::make_shared<FreeformWorkspace>(std::move(groups), opened, shared->options);
        return std::make_shared<FreeformPageAdapter>(std::move(workspace));
    });
}

void installFreeformPage(FreeformOpeningServices services) {
    // The preparer keeps its own services and passes on a copy, so it can be called repeatedly.
    setFreeformWorkspacePreparer([services](std::function<bool()> pageShown) {
        return prepareFreeformPage(services, std::move(pageShown));
    });
    // From now on the catalogue's Freeform tile opens the page instead of refusing the tool.
    registerToolScreen(kFreeformSlug, [](QWidget* context) -> QWidget* {
        return new FreeformScreen(std::any(), context);
    });
}

}  // namespace quillmark::freeform
