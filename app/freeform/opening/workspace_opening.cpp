/*
 * Chains the start-up as futures: the store opens, the workspace is built on it and given to the
 * screen, and then the settings, the hand-offs or, failing those, the last project go into it.
 * Hand-offs are applied at once, while the last project arrives in a later continuation that
 * reaches the workspace through a reference it must look up again. The screen is held by a shared
 * pointer and asked whether it is still open, whereas the workspace is held weakly, so its life
 * rests with the screen. The workspace's opening flag is raised before the screen receives it and
 * lowered when hand-offs or restore are done.
 */
#include "freeform/opening/workspace_opening.h"

#include "framework/frame_scheduler.h"
#include "freeform/document/project_decoding.h"
#include "freeform/opening/last_project_restore.h"
#include "freeform/opening/plot_handoff_apply.h"
#include "freeform/workspace/workspace_ref.h"
#include "freeform/workspace/workspace_settings_store.h"
#include "shell/common/bengali_text.h"
#include "storage/files/storage_folders.h"
#include "storage/handoffs/handoff_arguments.h"

namespace quillmark::freeform {
namespace {

// Only an empty `any` and a JSON null, {} or [] count as empty. A JSON 0 or "" and a value of
// another type pass as real entries and are left for applyReceivedPlot to judge.
bool emptyEntry(const std::any& entry) {
    if (!entry.has_value()) return true;
    if (const Json* json = std::any_cast<Json>(&entry)) {
        return json->is_null() || ((json->is_object() || json->is_array()) && json->empty());
    }
    return false;
}

// The payload as the list of its entries, and whether it came as a list.
struct PayloadEntries {
    std::vector<std::any> entries;
    bool isList = false;
};

// Sorts the payload by its held type: a C++ list is copied, JSON is split if it is an array, and
// any other type becomes a single entry as it stands. A JSON null gives no entries, so the caller
// goes on to the last project.
PayloadEntries entriesOf(const std::any& payload) {
    PayloadEntries out;
    if (!payload.has_value()) return out;
    if (const auto* list = std::any_cast<std::vector<std::any>>(&payload)) {
        out.isList = true;
        out.entries = *list;
        return out;
    }
    const Json* json = std::any_cast<Json>(&payload);
    std::optional<Json> fromArguments;
    if (const auto* arguments = std::any_cast<FreeformArguments>(&payload)) {
        if (!arguments->plotHandoff) return out;
        // The copy lives in this function's scope because `json` points at it until the entries
        // are made; from here a hand-off in the arguments takes the same path as a bare JSON
        // payload.
        fromArguments = *arguments->plotHandoff;
        json = &*fromArguments;
    }
    if (json != nullptr) {
        if (json->is_array()) {
            out.isList = true;
            for (const Json& item : *json) out.entries.emplace_back(item);
        } else if (!json->is_null()) {
            out.entries.emplace_back(*json);
        }
        return out;
    }
    out.entries.push_back(payload);
    return out;
}

// Opens the handed entries; answers how many opened.
int openHandedEntries(FreeformWorkspace& workspace, const std::any& payload) {
    const PayloadEntries handed = entriesOf(payload);
    int opened = 0;
    for (const std::any& entry : handed.entries) {
        // Empty entries are dropped here, not in entriesOf: [{}, null, {"a":1}] arrives as three
        // entries, only the last is tried, and `opened` is at most 1, so no count is announced.
        if (emptyEntry(entry)) continue;
        if (applyReceivedPlot(workspace, entry)) ++opened;
    }
    if (handed.isList && opened > 1) workspace.showSuccess(openedProjectsMessage(opened));
    return opened;
}

// Answers the autosave's time, or nothing when there is no workspace, no saved project, an
// undecodable document or an error on the way.
framework::Future<std::optional<std::int64_t>> restoreLastProject(const WorkspaceRef& ref) {
    using Answer = std::optional<std::int64_t>;
    FreeformWorkspace* workspace = ref.get();
    if (workspace == nullptr) return framework::readyFuture(Answer());
    // The read is given shared ownership of the store, which must therefore already be owned by a
    // shared pointer; shared_from_this throws otherwise.
    return restoreLastFreeformProject(workspace->store().shared_from_this(), workspace->now())
        .then([ref](const std::optional<RestoredFreeformProject>& restored) -> Answer {
            FreeformWorkspace* ws = ref.get();
            if (!restored || ws == nullptr) return std::nullopt;
            // Decoding comes before the tab is opened, so a document that cannot be read leaves
            // the workspace's tabs as they were.
            DecodeResult decoded = decodeProjectDocument(restored->document, ws->ids());
            if (!decoded.document) return std::nullopt;
            ws->openProjectTab(restored->name);
            ws->loadDocument(std::move(*decoded.document));
            // Loading normalises the document and adds the view and phase it resumes with, so the
            // workspace would write the unchanged project in a form of its own: that form counts
            // as saved too.
            ws->store().rememberRestoredText(projectDocumentToJson(ws->captureDocument()));
            // A time of 0 or less is not set on the workspace but is still answered, so the
            // outcome then holds that number and not an empty value.
            if (restored->savedAt > 0) ws->setRestoredSaveTime(restored->savedAt);
            ws->showSuccess(kLastProjectRestoredMessage);
            return restored->savedAt;
        })
        .catchError([](std::exception_ptr) { return Answer(); });
}

}  // namespace

FreeformOpeningScreen::~FreeformOpeningScreen() = default;

// The suffix begins with the counting word, so the digits join it without a space: 3 gives "৩টি
// …".
std::string openedProjectsMessage(int count) {
    return formatBengaliDigits(count) + "টি প্রজেক্ট খোলা হয়েছে — উপরের ট্যাবে বদলান";
}

framework::Future<OpeningOutcome> restoreOnOpen(FreeformWorkspace& workspace, std::any payload) {
    try {
        workspace.setInitialSettings(loadWorkspaceSettings(workspace.store()));
    } catch (...) {
        // An unreadable settings file leaves the defaults in place.
    }
    const WorkspaceRef ref(workspace);
    // A workspace disposed by now gets the default outcome: no hand-offs counted, no restored
    // time, and the payload left unopened.
    if (workspace.isDisposed()) return framework::readyFuture(OpeningOutcome());
    // The start page waits while the last project is read: a start chosen meanwhile would be
    // replaced by the project the read brings back.
    if (!workspace.opening()) {
        // openFreeformWorkspace has raised the flag already, so on that path neither this call nor
        // the extra notification happens.
        workspace.setOpening(true);
        workspace.notifyListeners();
    }
    OpeningOutcome outcome;
    try {
        outcome.openedHandoffs = openHandedEntries(workspace, payload);
    } catch (...) {
        // The failure leaves as an exception and not through the future, so the continuation below
        // never runs and the flag has to be lowered here.
        workspace.setOpening(false);
        throw;
    }
    // One opened hand-off is enough to skip the restore. The ready empty answer sends both cases
    // through the same continuation, which lowers the flag.
    framework::Future<std::optional<std::int64_t>> restored =
        outcome.openedHandoffs > 0 ? framework::readyFuture(std::optional<std::int64_t>())
                                   : restoreLastProject(ref);
    // `outcome` is captured by value because this function may have returned before the read ends;
    // the captured copy is const, hence the second copy that takes the time.
    return restored.then([ref, outcome](const std::optional<std::int64_t>& savedAt) {
        OpeningOutcome done = outcome;
        done.restoredSavedAt = savedAt;
        if (FreeformWorkspace* ws = ref.get()) {
            ws->setOpening(false);
            ws->notifyListeners();
        }
        return done;
    });
}

// The pointer form of any_cast gives null for another type instead of throwing, so a payload of
// any kind may be passed in.
std::optional<PendingSurveyImport> pendingSurveyImportFrom(const std::any& argument) {
    const auto* arguments = std::any_cast<FreeformArguments>(&argument);
    if (arguments == nullptr || !arguments->surveyImport) return std::nullopt;
    PendingSurveyImport pending;
    pending.parsedFile = arguments->surveyImport->parsedFile;
    if (arguments->sourceName) pending.sourceName = arguments->sourceName->toStdString();
    if (arguments->sourceBytes) pending.sourceBytes = *arguments->sourceBytes;
    return pending;
}

framework::Future<std::shared_ptr<ProjectStore>> openDefaultProjectStore() {
    return openProjectStore(storage::appDataFolder());
}

framework::Future<std::shared_ptr<FreeformWorkspace>> openFreeformWorkspace(
    std::shared_ptr<FreeformOpeningScreen> screen, FreeformOpeningServices services) {
    using Answer = std::shared_ptr<FreeformWorkspace>;
    if (!screen) return framework::readyFuture(Answer());
    // openStore has to be called before `services` is moved from on the next line.
    framework::Future<std::shared_ptr<ProjectStore>> store =
        services.openStore ? services.openStore() : openDefaultProjectStore();
    auto shared = std::make_shared<FreeformOpeningServices>(std::move(services));
    return store.then(
        [screen, shared](const std::shared_ptr<ProjectStore>& opened) -> framework::Future<Answer> {
            if (!screen->isOpen() || !opened) return framework::readyFuture(Answer());
            CommandGroupList groups =
                shared->buildGroups ? shared->buildGroups() : CommandGroupList();
            auto workspace =
                std::make_shared<FreeformWorkspace>(std::move(groups), opened, shared->options);
            // Raised before the hand-over, because the screen repaints on taking the workspace and
            // would otherwise show it as not opening.
            workspace->setOpening(true);
            screen->takeWorkspace(workspace);
            // The local shared pointer ends with this lambda. If the screen has let the workspace
            // go before the restore ends, the lock below fails and the answer is null.
            std::weak_ptr<FreeformWorkspace> weak = workspace;
            return restoreOnOpen(*workspace, screen->payload())
                .then([screen, weak](const OpeningOutcome&) -> Answer {
                    Answer ws = weak.lock();
                    if (!ws) return nullptr;
                    PendingSurveyImport* survey = screen->pendingSurveyImport();
                    if (survey != nullptr && !survey->handled && screen->isOpen()) {
                        // Set on the screen's own record, and before the frame is scheduled, so a
                        // later pass over the same record does not run the import again.
                        survey->handled = true;
                        SurveyPreviewArgument argument{survey->parsedFile,
                                                       survey->sourceName.value_or(std::string()),
                                                       survey->sourceBytes};
                        // The screen may close or the workspace be disposed before the frame
                        // comes, so everything is checked again inside. The argument is a copy and
                        // does not depend on the screen's record.
                        framework::afterThisFrame([screen, weak, argument] {
                            Answer target = weak.lock();
                            if (!target || target->isDisposed() || !screen->isOpen() ||
                                screen->context() == nullptr) {
                                return;
                            }
                            try {
                                target->runCommand(kSurveyPreviewCommand, screen->context(),
                                                   std::any(argument));
                            } catch (...) {
                                // The preview reports its own failures; the opening is done.
                            }
                        });
                    }
                    return ws;
                });
        });
}

}  // namespace quillmark::freeform
