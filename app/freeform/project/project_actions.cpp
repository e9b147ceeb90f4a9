/*
 * Carries out the project-level actions of a FreeformWorkspace: starting, loading, saving,
 * importing, exporting, renaming, deleting and resetting. Saved, imported and sample data all pass
 * through loadProjectData(), which decodes the data before it touches the tabs or the open
 * document. Asynchronous actions carry a WorkspaceRef and ask it again after a wait, because the
 * workspace may be gone by then; a null answer ends the action quietly. A named save runs in a
 * fixed order: prompt, copy on the computer, capture of the document, write to the project index.
 * The file picker and file saver are process-wide slots that fall back to the storage functions
 * while empty.
 */
#include "freeform/project/project_actions.h"

#include <exception>
#include <memory>
#include <span>
#include <utility>

#include "freeform/document/id_generator.h"
#include "freeform/document/project_decoding.h"
#include "freeform/document/project_document.h"
#include "freeform/document/project_file.h"
#include "freeform/project/project_prompts.h"
#include "freeform/store/divider_zip.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/text_forms.h"
#include "shell/settings/platform_wording.h"
#include "storage/files/file_picking.h"
#include "storage/files/saved_exports.h"
#include "storage/primer_store/measure_saving.h"
#include "storage/workfolders/storage_setup.h"

namespace quillmark::freeform {
namespace {

using Phase = FreeformWorkflow;

// The document's map of project name -> where its copy on this computer was written.
constexpr const char* kDeviceFilesKey = "deviceFiles";

// Returns an owning pointer, so a store operation that is still running keeps the store alive even
// after the workspace has gone. shared_from_this() needs the store to be owned by a shared_ptr
// already; otherwise it throws std::bad_weak_ptr.
std::shared_ptr<ProjectStore> storeOf(FreeformWorkspace& workspace) {
    return workspace.store().shared_from_this();
}

// The static lives inside the function so that it is constructed on first use, whatever order the
// program's other statics are initialised in. It is one slot for the whole process, shared by all
// workspaces, and stays empty until setProjectFilePicker() fills it.
ProjectFilePicker& pickerSlot() {
    static ProjectFilePicker picker;
    return picker;
}

ProjectFileSaver& saverSlot() {
    static ProjectFileSaver saver;
    return saver;
}

// An installed saver takes precedence and is handed only the bytes, name and type. `announce`
// reaches just the default export path, so an installed saver cannot tell a quiet save from an
// announced one.
framework::Future<std::string> saveBytes(std::vector<std::uint8_t> bytes, std::string fileName,
                                         std::string mime, bool announce) {
    if (const ProjectFileSaver& saver = saverSlot()) {
        return saver(std::move(bytes), std::move(fileName), std::move(mime));
    }
    return storage::saveExportFile(std::move(bytes), std::move(fileName), std::move(mime),
                                   std::nullopt, announce);
}

Json pointJson(double x, double y) {
    Json point = Json::object();
    point["x"] = x;
    point["y"] = y;
    return point;
}

// Keeps the corners in the order given. That order matters to buildSampleProject(), whose side and
// diagonal keys refer to corners by their position in this list.
Json outlineJson(std::initializer_list<std::pair<double, double>> corners) {
    Json list = Json::array();
    for (const auto& [x, y] : corners) list.push_back(pointJson(x, y));
    return list;
}

Json samplePlot(const std::string& id, const std::string& label, const std::string& color,
                std::initializer_list<std::pair<double, double>> outline) {
    Json plot = Json::object();
    plot["id"] = id;
    plot["label"] = label;
    plot["color"] = color;
    plot["points"] = outlineJson(outline);
    return plot;
}

}  // namespace

std::string quotedName(const std::string& name) {
    return "\"" + name + "\"";
}

// The folder note wraps the finished sentence, so PlatformWording decides how the copy on the
// computer is mentioned. Without a copy the plain sentence is returned.
std::string namedSaveMessage(const std::string& name, bool alsoOnDevice) {
    std::string text = quotedName(name) + " নামে প্রজেক্ট সেভ হয়েছে।";
    if (alsoOnDevice) text = PlatformWording::savedFolderNote(text);
    return text;
}

std::string importedMessage(const std::string& name) {
    return quotedName(name) + " ফাইল থেকে লোড হয়েছে।";
}

std::string loadedSavedMessage(const std::string& name) {
    return quotedName(name) + " প্রজেক্ট লোড হয়েছে।";
}

// The common last step for saved, imported and sample projects. Returns false after showing an
// error when the data cannot be decoded; in that case no tab is opened and the current document
// stays loaded.
bool loadProjectData(FreeformWorkspace& workspace, const Json& data, const std::string& name,
                     const std::string& message) {
    DecodeResult decoded = decodeProjectDocument(data, workspace.ids());
    if (!decoded.document) {
        // A decoder that fails without a reason, or with an empty one, still has to tell the user
        // something, so both cases fall back to the general message.
        const std::string error = decoded.error.value_or("");
        workspace.showError(error.empty() ? kInvalidProjectDataMessage : error);
        return false;
    }
    // The tab is opened before the document is loaded, and both happen only after decoding has
    // succeeded. Opening it earlier would leave a tab named after a project that never loaded.
    workspace.openProjectTab(name);
    workspace.loadDocument(std::move(*decoded.document));
    workspace.showSuccess(message);
    return true;
}

// Works on the entry it is given and does not read the index again, so the caller must pass a
// current one. Without a message of its own it uses the usual "loaded" sentence.
bool loadSavedProject(FreeformWorkspace& workspace, const SavedProject& project,
                      std::optional<std::string> message) {
    return loadProjectData(workspace, project.data, project.name,
                           message.value_or(loadedSavedMessage(project.name)));
}

// Takes the JSON of an empty document with a fresh project id, fills in the sample's keys and
// reads it back with readProjectDocument(). Keys not set here keep the values of the empty
// document. Nothing in the workspace changes except its id generator and random source.
ProjectDocument buildSampleProject(FreeformWorkspace& workspace) {
    ProjectDocument base;
    base.projectId = newFreeformProjectId(workspace.ids());
    Json json = projectDocumentToJson(base);
    const auto corners = {std::pair{0.0, 0.0}, std::pair{120.0, 0.0}, std::pair{120.0, 90.0},
                          std::pair{0.0, 90.0}};
    json["points"] = outlineJson(corners);
    json["exactPoints"] = outlineJson(corners);
    // The measures have to agree with the corners above. side_0 runs from corner 0 to corner 1,
    // which is 120, and side_3 closes the outline from (0, 90) back to (0, 0), which is 90. Both
    // diagonals are 150, since 120² + 90² = 14400 + 8100 = 22500 = 150². Change a corner and these
    // values must change with it.
    Json inputs = Json::object();
    inputs["side_0"] = 120;
    inputs["side_1"] = 90;
    inputs["side_2"] = 120;
    inputs["side_3"] = 90;
    inputs["diag_0_2"] = 150;
    inputs["diag_1_3"] = 150;
    json["inputs"] = inputs;
    json["inputUnit"] = "ftin";
    json["currentTriangulationIndex"] = 0;

    // The road is the strip from x = 55 to x = 65 over the full depth of 90, which matches the
    // width of 10 set below. The first two plots end at x = 55 and the third begins at x = 65, so
    // they border the road without overlapping it. Its id gets a random tail, while the plots keep
    // the fixed ids P1 to P3.
    Json road = samplePlot("RD" + randomBase36(workspace.ids().random(), 5), "রাস্তা ১", "#e2e8f0",
                           {{55, 0}, {55, 90}, {65, 90}, {65, 0}});
    road["isRoad"] = true;
    road["roadType"] = "public";
    road["roadTypeLabel"] = "পাবলিক রাস্তা";
    road["roadLocation"] = "outside";
    road["widthMode"] = "exact";
    road["width"] = 10;
    road["roadTextColor"] = "#334155";
    Json first = samplePlot("P1", "প্লট ১", "#ffffff", {{5, 5}, {55, 5}, {55, 40}, {5, 40}});
    first["areaLocked"] = true;
    first["targetArea"] = 6 * 435.6;
    Json second = samplePlot("P2", "প্লট ২", "#ffffff", {{5, 50}, {55, 50}, {55, 85}, {5, 85}});
    second["areaLocked"] = false;
    second["diagonalMode"] = "y";
    Json third = samplePlot("P3", "প্লট ৩", "#fbbf24", {{65, 5}, {115, 5}, {115, 85}, {65, 85}});
    third["areaLocked"] = false;
    json["subPlots"] = Json::array({road, first, second, third});
    return readProjectDocument(json);
}

// The sample is turned into JSON and decoded again instead of being loaded directly. It thus takes
// the same route as a saved project, with the same tab handling, error path and success message.
bool loadSampleProject(FreeformWorkspace& workspace) {
    const Json written = projectDocumentToJson(buildSampleProject(workspace));
    return loadProjectData(workspace, written, kSampleProjectName,
                           quotedName(kSampleProjectName) + " লোড হয়েছে।");
}

// Loads an empty document in the start phase, which brings back the first screen. The tabs are
// left alone; resetNow() clears them separately beforehand.
void startBlank(FreeformWorkspace& workspace) {
    workspace.loadDocument(newProjectDocument(workspace.ids()), Phase::start);
}

// Swaps in a new tab set rather than closing tabs one by one. The open document is not touched, so
// a caller that wants an empty workspace must also load a blank one.
void closeAllTabs(FreeformWorkspace& workspace) {
    workspace.tabs() = ProjectTabs(workspace.ids());
}

// Goes straight to the drawing phase, with the source mode already set to manual. The name is used
// as given: trimming it and checking that it is not empty is left to the caller.
void startNamedProject(FreeformWorkspace& workspace, const std::string& name) {
    workspace.openProjectTab(name);
    ProjectDocument document = newProjectDocument(workspace.ids());
    document.drawingSourceMode = "manual";
    workspace.loadDocument(std::move(document), Phase::drawing);
    workspace.showSuccess(quotedName(name) + " project শুরু হয়েছে।");
}

namespace {

// Files the current work in the index, removes its autosave entry and then empties the workspace.
// The store is held on its own because the autosave entry may have to be cleared after the
// workspace has gone.
framework::Future<void> resetNow(FreeformWorkspace& workspace) {
    const WorkspaceRef ref(workspace);
    std::shared_ptr<ProjectStore> store = storeOf(workspace);
    // Both values are taken before the first asynchronous step. They describe the state at the
    // moment of the request, which the continuations below compare with what they find later.
    const bool hadWork = workspace.document().hasWork();
    const std::uint64_t loadsAsked = workspace.documentLoads();
    // The forced save puts the edits made since the last autosave into the autosave entry and
    // cancels the pending timer, so no late save of the old state can follow the reset. The
    // entry is removed below only once the work is safely in the index.
    framework::Future<bool> keep = workspace.autosaveNow(true);
    framework::Future<bool> filed =
        keep.then([ref, store, hadWork](bool) -> framework::Future<bool> {
            FreeformWorkspace* ws = ref.get();
            // With no work there is nothing to file, so the autosave entry may be cleared even if
            // the workspace has gone. If there was work but the workspace is no longer there to
            // capture it, the answer is false and the autosave entry stays as the remaining copy.
            if (!hadWork) return framework::readyFuture(true);
            if (!ws) return framework::readyFuture(false);
            const Json written = projectDocumentToJson(ws->captureDocument());
            return updateProjectIndex(store, store->lastIndexWrite(), written, true, ws->now(),
                                      ws->activeProjectTitle());
        });
    // A failure in the forced save or in the filing becomes `safe == false` and does not stop the
    // chain. The workspace is still emptied, but the autosave entry is kept so that the work can
    // be offered again.
    return filed.catchError([](std::exception_ptr) { return false; })
        .then([ref, store, loadsAsked](bool safe) {
            // A project opened or started while the old work was being filed is newer work of the
            // user's: the reset leaves it standing, and its autosave entry with it.
            if (FreeformWorkspace* ws = ref.get(); ws && ws->documentLoads() != loadsAsked) return;
            if (safe) {
                try {
                    store->clearAutosave();
                } catch (...) {
                    // The reset goes on; a stale autosave only offers old work again.
                }
            }
            // The store was handled first because it does not need the workspace. From here on the
            // workspace itself is changed, so a missing one ends the reset.
            FreeformWorkspace* ws = ref.get();
            if (!ws) return;
            closeAllTabs(*ws);
            startBlank(*ws);
            ws->showToast(kResetDoneMessage);
        });
}

}  // namespace

// The workspace is looked up again once the opening has ended. resetNow() then takes its snapshot
// of the work and the load count after the last project is back, so that load is not mistaken for
// newer work.
framework::Future<void> resetAll(FreeformWorkspace& workspace) {
    // Asked while the opening still reads the last project back, the reset waits for it: the
    // project it brings back is filed and cleared like any other, never dropped unfiled.
    const WorkspaceRef ref(workspace);
    return workspace.openingEnded().then([ref]() -> framework::Future<void> {
        FreeformWorkspace* ws = ref.get();
        if (!ws) return framework::readyFuture();
        return resetNow(*ws);
    });
}

// Counts up from 1 and so fills gaps: with "Project 1" and "Project 3" saved and no such tabs
// open, the result is "Project 2". The name is not reserved, so two calls made before either is
// used can give the same one.
framework::Future<std::string> nextAutoProjectName(FreeformWorkspace& workspace) {
    const WorkspaceRef ref(workspace);
    return readProjectIndex(storeOf(workspace)).then([ref](const ProjectIndex& index) {
        int n = 1;
        while (index.contains("Project " + std::to_string(n))) ++n;
        // Open tabs are considered as well because a project that was started but not yet saved
        // may exist only as a tab. If the workspace has gone, the index alone decides.
        if (FreeformWorkspace* ws = ref.get()) {
            auto taken = [ws](const std::string& name) {
                for (const ProjectTab& tab : ws->tabs().tabs()) {
                    if (tab.title == name) return true;
                }
                return false;
            };
            while (taken("Project " + std::to_string(n))) ++n;
        }
        return "Project " + std::to_string(n);
    });
}

// The name comes from an asynchronous index read, so the project starts only later. Until then the
// current document remains open.
framework::Future<void> startManualProject(FreeformWorkspace& workspace) {
    const WorkspaceRef ref(workspace);
    return nextAutoProjectName(workspace).then([ref](const std::string& name) {
        FreeformWorkspace* ws = ref.get();
        if (!ws) return;
        startNamedProject(*ws, name);
        ws->showToast("Manual drawing: এখন শুধু আকৃতি আঁকুন; বাস্তব বাহুর মাপ পরের ধাপে দিন।");
    });
}

void setProjectFilePicker(ProjectFilePicker picker) {
    pickerSlot() = std::move(picker);
}

// A cancelled choice is an empty optional, which is different from a failed future.
// importProjectFile() relies on this to stay silent on cancel and show an error on failure.
framework::Future<std::optional<storage::PickedFile>> pickProjectFile() {
    if (const ProjectFilePicker& picker = pickerSlot()) return picker();
    return storage::pickSingleFile(
        {"application/zip", "application/json", "application/octet-stream"});
}

void setProjectFileSaver(ProjectFileSaver saver) {
    saverSlot() = std::move(saver);
}

// Resolves to true only when the index write reports `saved`. A cancelled prompt, a blank name or
// a vanished workspace gives false without a message, while missing content and storage trouble
// are reported to the user.
framework::Future<bool> saveCurrentWorkAs(QWidget* context, FreeformWorkspace& workspace) {
    const WorkspaceRef ref(workspace);
    ProjectTextPrompt prompt;
    prompt.title = "প্রজেক্টের নাম দিন";
    prompt.message = "একই নামে আগে সেভ করা থাকলে সেটা প্রতিস্থাপিত হবে";
    prompt.key = "save-name";
    return promptProjectText(context, std::move(prompt))
        .then([ref](const std::optional<std::string>& answer) -> framework::Future<bool> {
            FreeformWorkspace* ws = ref.get();
            if (!ws || !answer) return framework::readyFuture(false);
            const std::string name = trimmedText(*answer);
            if (name.empty()) return framework::readyFuture(false);
            // The copy on the computer is a convenience: its failure never stops the save.
            framework::Future<bool> device = ws->document().hasWork()
                                                 ? saveProjectToDevice(*ws, name)
                                                 : framework::readyFuture(false);
            // The outcome of the copy is carried along only to choose the wording of the success
            // message. The save to the index goes ahead with either value.
            return device.then([ref, name](bool onDevice) -> framework::Future<bool> {
                FreeformWorkspace* ws = ref.get();
                if (!ws) return framework::readyFuture(false);
                // Captured after the copy so the place it was written to is saved with the work.
                const Json written = projectDocumentToJson(ws->captureDocument());
                // A failed write is turned into storageError, so that exceptions and reported
                // failures meet in the one switch below.
                return saveNamedProject(storeOf(*ws), name, written, ws->now())
                    .catchError([](std::exception_ptr) { return NamedSaveResult::storageError; })
                    .then([ref, name, onDevice](NamedSaveResult result) {
                        FreeformWorkspace* ws = ref.get();
                        if (!ws) return false;
                        switch (result) {
                            case NamedSaveResult::saved:
                                // Work can be saved while no tab is open. A tab is then created
                                // first, so that the rename has an active tab to act on and the
                                // saved name appears there.
                                if (!ws->tabs().active())
                                    ws->tabs().open(name, false, std::nullopt);
                                ws->renameActiveTab(name);
                                ws->markChanged();
                                ws->showSuccess(namedSaveMessage(name, onDevice));
                                return true;
                            case NamedSaveResult::noContent:
                                ws->showError(kNoDrawingMessage);
                                return false;
                            case NamedSaveResult::storageError:
                                ws->showError("সেভ করা যায়নি — স্টোরেজ পূর্ণ হয়ে থাকতে পারে।");
                                return false;
                            // No message is needed here, since a blank name was already turned
                            // away before the save began.
                            case NamedSaveResult::emptyName:
                                return false;
                        }
                        return false;
                    });
            });
        });
}

// Writes the project as a zip to the user's chosen folder, or through the ordinary export when no
// folder is granted. Failures, whether thrown at once or arriving through the future, come back as
// false, so saveCurrentWorkAs() can continue regardless. The bytes sit behind a shared pointer so
// that copying the callback does not copy the archive.
framework::Future<bool> saveProjectToDevice(FreeformWorkspace& workspace, const std::string& name) {
    const WorkspaceRef ref(workspace);
    try {
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
            buildDividerZip(name, workspace.captureDocument()));
        const std::string file = dividerZipFileName(name);
        return workfolders::fetchSaveLocationStatus()
            .then([ref, name, bytes,
                   file](const workfolders::SaveLocationInfo& location) -> framework::Future<bool> {
                FreeformWorkspace* ws = ref.get();
                if (!ws) return framework::readyFuture(false);
                // Without a granted folder the file goes out through the quiet export, because the
                // named save shows its own message. No location is recorded in the document in
                // this case.
                if (!location.granted) {
                    return saveBytes(*bytes, file, "application/zip", false)
                        .then([](const std::string&) { return true; });
                }
                // Looks up where this name was written before. The map comes from stored data and
                // may have another shape, so the object, the entry and its text are checked in
                // turn; anything unexpected leaves `existing` empty.
                std::optional<std::string> existing;
                const Json& extras = ws->document().unknownKeys;
                if (const auto files = extras.find(kDeviceFilesKey);
                    files != extras.end() && files->is_object()) {
                    const auto entry = files->find(name);
                    if (entry != files->end() && entry->is_string() &&
                        !entry->get<std::string>().empty()) {
                        existing = entry->get<std::string>();
                    }
                }
                return primer_store::nativeSaveProjectDocument(*bytes, file, "application/zip",
                                                               ws->document().projectId, name,
                                                               existing)
                    .then([ref, name](const primer_store::SavedProjectDocument& saved) {
                        FreeformWorkspace* ws = ref.get();
                        // The file has been written by now, so the answer is true even when the
                        // location cannot be remembered.
                        if (!ws || saved.uri.empty()) return true;
                        // Remembered quietly: the named save that follows carries it, and the
                        // next save of this name replaces that file instead of adding one.
                        Json& extras = ws->document().unknownKeys;
                        // Starts from the old map so that the locations of other names survive.
                        // With {"A": u1} stored, saving "B" at u2 gives {"A": u1, "B": u2}, and
                        // saving "A" again replaces only its own entry. An old value that is not
                        // an object is discarded.
                        Json files = Json::object();
                        if (const auto old = extras.find(kDeviceFilesKey);
                            old != extras.end() && old->is_object()) {
                            files = *old;
                        }
                        files[name] = saved.uri;
                        extras[kDeviceFilesKey] = std::move(files);
                        return true;
                    });
            })
            .catchError([](std::exception_ptr) { return false; });
    } catch (...) {
        return framework::readyFuture(false);
    }
}

// Resolves to true only when the file was read and its document loaded. Cancelling the picker
// gives false without a message.
framework::Future<bool> importProjectFile(FreeformWorkspace& workspace) {
    const WorkspaceRef ref(workspace);
    framework::Future<std::optional<storage::PickedFile>> picked;
    try {
        picked = pickProjectFile();
    } catch (...) {
        // An exception thrown by the picker call itself becomes a failed future, so it reaches the
        // same catchError() as a failure that arrives later.
        picked =
            framework::Future<std::optional<storage::PickedFile>>::failed(std::current_exception());
    }
    return picked
        .then([ref](const std::optional<storage::PickedFile>& file) {
            FreeformWorkspace* ws = ref.get();
            if (!ws || !file) return false;
            ProjectFileContent content;
            try {
                content = parseProjectFile(std::span<const std::uint8_t>(file->bytes), file->name);
            } catch (const std::exception&) {
                ws->showError(kUnreadableProjectFileMessage);
                return false;
            }
            // The recorded locations belong to the computer the file came from. If they were kept,
            // a later save under the same name would pass such a location to saveProjectToDevice()
            // as the file to replace.
            if (content.document.is_object()) content.document.erase(kDeviceFilesKey);
            const std::string name =
                content.name.empty() ? std::string(kUntitledProjectTitle) : content.name;
            return loadProjectData(*ws, content.document, name, importedMessage(name));
        })
        .catchError([ref](std::exception_ptr) {
            if (FreeformWorkspace* ws = ref.get()) ws->showError(kUnreadableProjectFileMessage);
            return false;
        });
}

namespace {

// The shared end of both zip exports. Unlike the copy made during a named save, this one is
// announced and shows its failures. A throw from the save call is folded into the future so that a
// single handler covers both kinds of failure.
framework::Future<bool> saveFreeformZip(const WorkspaceRef& ref, std::vector<std::uint8_t> bytes,
                                        std::string fileName) {
    framework::Future<std::string> saved;
    try {
        saved = saveBytes(std::move(bytes), std::move(fileName), "application/zip", true);
    } catch (...) {
        saved = framework::Future<std::string>::failed(std::current_exception());
    }
    return saved.then([](const std::string&) { return true; })
        .catchError([ref](std::exception_ptr) {
            if (FreeformWorkspace* ws = ref.get()) ws->showError("ফাইল সেভ করা যায়নি।");
            return false;
        });
}

}  // namespace

// Checks for work before asking for a name, so the user is not prompted for a file that would have
// no content. The document is captured after the answer, so the archive holds the state at that
// moment.
framework::Future<bool> exportFreeformProjectZip(QWidget* context, FreeformWorkspace& workspace) {
    const WorkspaceRef ref(workspace);
    if (!workspace.document().hasWork()) {
        workspace.showError(kNoDrawingMessage);
        return framework::readyFuture(false);
    }
    std::string preset;
    if (const ProjectTab* tab = workspace.tabs().active()) preset = tab->title;
    if (preset.empty() || preset == kUntitledProjectTitle) preset = "Quillmark-Project";
    ProjectTextPrompt prompt;
    prompt.title = "ফাইলের নাম দিন";
    prompt.message = "নাম লিখে সংরক্ষণ করুন—শেষে _divider.zip স্বয়ংক্রিয়ভাবে যুক্ত হবে";
    prompt.initialValue = preset;
    prompt.key = "export-name";
    // Applies the same conversion that later produces the final name. Text that passes here
    // therefore cannot turn into an empty file name after the prompt closes.
    prompt.validator = [](const std::string& text) -> std::optional<std::string> {
        if (projectNameFromFileName(text).empty()) return std::string("ফাইলের নাম দিন।");
        return std::nullopt;
    };
    return promptProjectText(context, std::move(prompt))
        .then([ref](const std::optional<std::string>& answer) -> framework::Future<bool> {
            FreeformWorkspace* ws = ref.get();
            if (!ws || !answer) return framework::readyFuture(false);
            const std::string name = projectNameFromFileName(*answer);
            return saveFreeformZip(ref, buildDividerZip(name, ws->captureDocument()),
                                   dividerZipFileName(name));
        });
}

// Exports from the index entry, not from the open document, so unsaved edits to a project of that
// name are not included. The workspace is needed only for its store and for messages.
framework::Future<bool> exportSavedProjectZip(FreeformWorkspace& workspace,
                                              const std::string& name) {
    const WorkspaceRef ref(workspace);
    return readProjectIndex(storeOf(workspace))
        .then([ref, name](const ProjectIndex& index) -> framework::Future<bool> {
            FreeformWorkspace* ws = ref.get();
            if (!ws) return framework::readyFuture(false);
            const SavedProject* entry = index.find(name);
            if (!entry) {
                ws->showError(kUnreadableProjectFileMessage);
                return framework::readyFuture(false);
            }
            return saveFreeformZip(ref, buildDividerZip(entry->data, name),
                                   dividerZipFileName(name));
        });
}

// Nothing is deleted until the user confirms. A failed future and a reported false lead to the
// same error message, and the workspace is marked changed only after a real deletion.
framework::Future<void> confirmDeleteSavedProject(QWidget* context, FreeformWorkspace& workspace,
                                                  const std::string& name) {
    const WorkspaceRef ref(workspace);
    return confirmProjectAction(context, quotedName(name) + " project স্থায়ীভাবে মুছে ফেলবেন?", "মুছুন",
                                "delete-project")
        .then([ref, name](bool yes) -> framework::Future<void> {
            FreeformWorkspace* ws = ref.get();
            if (!ws || !yes) return framework::readyFuture();
            return deleteSavedProject(storeOf(*ws), name)
                .catchError([](std::exception_ptr) { return false; })
                .then([ref, name](bool deleted) {
                    FreeformWorkspace* ws = ref.get();
                    if (!ws) return;
                    if (!deleted) {
                        ws->showError("Project মুছে ফেলা যায়নি।");
                        return;
                    }
                    ws->markChanged();
                    ws->showSuccess(quotedName(name) + " project মুছে ফেলা হয়েছে।");
                });
        });
}

// Changes the name in the index first and renames the open tabs only once that has succeeded, so a
// refused or failed rename leaves the tabs showing the name that is still stored.
framework::Future<void> promptRenameSavedProject(QWidget* context, FreeformWorkspace& workspace,
                                                 const std::string& name) {
    const WorkspaceRef ref(workspace);
    ProjectTextPrompt prompt;
    prompt.title = "Project-এর নাম পরিবর্তন";
    prompt.message = "Drawing ও project data অপরিবর্তিত থাকবে";
    prompt.initialValue = name;
    prompt.key = "rename-project";
    prompt.validator = [](const std::string& text) -> std::optional<std::string> {
        if (trimmedText(text).empty()) return std::string("Project-এর নাম দিন।");
        return std::nullopt;
    };
    return promptProjectText(context, std::move(prompt))
        .then([ref, name](const std::optional<std::string>& answer) -> framework::Future<void> {
            FreeformWorkspace* ws = ref.get();
            if (!ws || !answer) return framework::readyFuture();
            // The validator only tests the trimmed text and does not alter the answer, so the
            // surrounding spaces are removed again here before the name is stored.
            const std::string newName = trimmedText(*answer);
            return renameSavedProject(storeOf(*ws), name, newName, ws->now())
                .catchError([](std::exception_ptr) { return RenameResult::storageError; })
                .then([ref, name, newName](RenameResult result) {
                    FreeformWorkspace* ws = ref.get();
                    if (!ws) return;
                    switch (result) {
                        case RenameResult::renamed:
                            ws->renameTabs(name, newName);
                            ws->markChanged();
                            ws->showSuccess("Project-এর নাম " + quotedName(newName) +
                                            " করা হয়েছে।");
                            return;
                        case RenameResult::emptyName:
                            ws->showError("Project-এর নাম দিন।");
                            return;
                        case RenameResult::duplicate:
                            ws->showError("এই নামে আরেকটি project আছে।");
                            return;
                        case RenameResult::notFound:
                        case RenameResult::storageError:
                            ws->showError("নাম পরিবর্তন করা যায়নি।");
                            return;
                    }
                });
        });
}

// Reads the index anew instead of trusting the list on screen, because the project may have been
// deleted since that list was read. A missing entry is reported and the workspace marked changed,
// as it is after a deletion.
framework::Future<void> openSavedProjectFromStart(FreeformWorkspace& workspace,
                                                  const std::string& name) {
    const WorkspaceRef ref(workspace);
    return readProjectIndex(storeOf(workspace)).then([ref, name](const ProjectIndex& index) {
        FreeformWorkspace* ws = ref.get();
        if (!ws) return;
        const SavedProject* entry = index.find(name);
        if (!entry) {
            ws->showError(kProjectMissingMessage);
            ws->markChanged();
            return;
        }
        loadSavedProject(*ws, *entry);
    });
}

// The sheet is reached through a command registered under this exact name. Whoever registers it
// must use the same string, or the user sees only the toast.
void openProjectSheetFromStart(QWidget* context, FreeformWorkspace& workspace) {
    if (!workspace.hasCommand("projects.openSheet")) {
        workspace.showToast("Project sheet এখনো যুক্ত হয়নি।");
        return;
    }
    workspace.runCommand("projects.openSheet", context);
}

// Returns copies of the entries in the order given by sortedProjectNames(), so the result does not
// depend on the index staying alive. The unchecked dereference relies on those names coming from
// this same index.
framework::Future<std::vector<SavedProject>> fetchSavedProjects(FreeformWorkspace& workspace) {
    return readProjectIndex(storeOf(workspace)).then([](const ProjectIndex& index) {
        std::vector<SavedProject> list;
        for (const std::string& name : sortedProjectNames(index)) list.push_back(*index.find(name));
        return list;
    });
}

}  // namespace quillmark::freeform
