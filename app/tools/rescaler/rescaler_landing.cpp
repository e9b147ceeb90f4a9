// The Rescaler's work coming and going: loading a file into a map, the new named project, the
// restore and discard of the autosaved work, installing a read project with its map files, and
// starting over.
#include <QString>
#include <filesystem>

#include "storage/files/file_picking.h"
#include "storage/map_folders/sheet_tool_restore.h"
#include "tools/rescaler/rescaler_screen.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_file_kinds.h"
#include "tools/sheet_common/sheet_primer_handoff.h"
#include "tools/sheet_common/sheet_project.h"
#include "tools/sheet_common/sheet_project_flows.h"
#include "tools/sheet_common/sheet_project_zip.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// Puts a blank line between the problems and none before the first; an empty list gives an empty
// string.
std::string joinedProblems(const std::vector<std::string>& problems) {
    std::string joined;
    for (const std::string& line : problems) joined += (joined.empty() ? "" : "\n\n") + line;
    return joined;
}

constexpr const char* kLoadingText = "প্রসেসিং হচ্ছে, দয়া করে অপেক্ষা করুন...";

}  // namespace

// Answers true only when a new image is in the map; a cancelled pick, a refused file and a map
// that no longer exists all answer false.
framework::Future<bool> RescalerState::uploadInto(std::int64_t mapId) {
    if (!project_.findSheet(mapId)) return framework::readyFuture(false);
    // The map is selected before the picker opens, so it stays selected even when the pick is
    // cancelled.
    if (project_.selectedId != mapId) setState([&] { project_.selectedId = mapId; });
    return options_.pickFile(sheetFileMimeTypes())
        .catchError([this, alive = guardedFlag()](std::exception_ptr error) {
            // A file the native side would not read (above its size limit among them) leaves
            // the map as it was and says why.
            if (alive()) showMessage(storage::filePickFailureText(error));
            return std::optional<storage::PickedFile>();
        })
        .then([this, alive = guardedFlag(),
               mapId](const std::optional<storage::PickedFile>& file) -> framework::Future<bool> {
            if (!file || !alive()) return framework::readyFuture(false);
            // A file of another kind is refused before anything changes.
            if (isUnsupportedSheetFile(*file)) {
                return showMessage(kUnsupportedSheetFileText).then([] { return false; });
            }
            return loadMapFile(mapId, *file).then([this, alive, mapId](bool loaded) {
                // A freshly uploaded map is asked for its scale, then walked through cleaning
                // and turning.
                if (loaded && alive()) askFirstScale(mapId);
                return loaded;
            });
        });
}

// Opens the file first and changes the map only once its source is ready, so a file that fails to
// open leaves the old image and its placement in place. The `setState` block then swaps everything
// that depends on the image in one go.
framework::Future<bool> RescalerState::loadMapFile(std::int64_t mapId,
                                                   const storage::PickedFile& file) {
    const std::function<framework::Future<bool>()> action = [this, alive = guardedFlag(), mapId,
                                                             file] {
        return mapsources::MapSource::open(file, guarded([this] { onTileArrived(); }), 1,
                                           mapsources::withSmoothDownscale(options_.mapOptions))
            .then([this, alive, mapId, file](const mapsources::MapSourcePtr& source) {
                // Until it is stored in `mapSources_`, the opened source belongs to this callback,
                // so each early return has to close it.
                if (!alive()) {
                    source->close();
                    return false;
                }
                // Looked up again by id because the map can be removed, or the list moved in
                // memory, while the file was opening; a pointer taken before that could dangle.
                SheetLayer* map = project_.findSheet(mapId);
                if (!map) {
                    source->close();
                    return false;
                }
                auto bytes = std::make_shared<const std::vector<unsigned char>>(file.bytes.begin(),
                                                                                file.bytes.end());
                SheetSourceFile record(file.name, sheetMimeType(file.name, source->isTiff()), bytes,
                                       source->sourceWidth(), source->sourceHeight(),
                                       source->page(), source->reportedDpi());
                // A new map lands on the map loaded last, so that the two start over each
                // other; the very first map sits on its own centre.
                std::optional<SheetPoint> besideCentre;
                // There is no break, so the last map in the list with an image wins: with images
                // in maps 1 and 2, map 3 lands on the centre of 2. The map itself is skipped, so
                // its own old centre is not reused.
                for (const SheetLayer& other : project_.maps) {
                    if (other.id != mapId && other.source) besideCentre = other.center;
                }
                // The kind and the reported DPI are read here because `record` is moved into the
                // map below; the centre, which needs its width and height, is set before that move
                // for the same reason.
                const bool pdf = record.mime == "application/pdf";
                const std::optional<double> reported = record.detectedDpi;
                setState([&] {
                    // The replaced source is closed before its entry is overwritten, as this is
                    // the last place that still reaches it through the map's id. An entry may hold
                    // a null pointer, hence the second test.
                    if (auto old = mapSources_.find(mapId); old != mapSources_.end()) {
                        if (old->second) old->second->close();
                    }
                    mapSources_[mapId] = source;
                    // The new image starts unplaced: what was fitted, erased or turned belonged
                    // to the file it replaces.
                    map->center =
                        besideCentre.value_or(SheetPoint{record.width / 2.0, record.height / 2.0});
                    map->source = std::move(record);
                    map->affine.reset();
                    map->masks.clear();
                    map->rotation = 0;
                    map->scale = 1.0;
                    // A PDF page is drawn at a fixed density; a file that reports no DPI is
                    // taken at 300 and says so, it was not detected.
                    if (pdf) {
                        map->dpi = kPdfSheetDpi;
                        map->dpiSource = RescDpiSource::pdf;
                    } else if (reported) {
                        map->dpi = reported;
                        map->dpiSource = RescDpiSource::exif;
                    } else {
                        map->dpi = kDefaultSheetDpi;
                        map->dpiSource = RescDpiSource::defaulted;
                    }
                    SheetMatching& matching = project_.matching;
                    // A matching that names this map on either side was made against the replaced
                    // image, so it is dropped whole; matchings between two other maps stay.
                    if (matching.baseId == mapId || matching.overlayId == mapId) {
                        matching.clear();
                    }
                    workStarted_ = true;
                    // Earlier steps describe the replaced image, so going back to them would put
                    // old placements onto the new one.
                    clearHistory();
                });
                // The view frames the maps once the new map's scale is set (askFirstScale).
                return true;
            });
    };
    // An action that ends without a value counts as not loaded, which keeps uploadInto from asking
    // for the scale of a map that got no image.
    return runSheetToolAction<bool>(actionHost(), kLoadingText, action)
        .then([](const std::optional<bool>& done) { return done.value_or(false); });
}

// Gives the work a name and a fresh identity but leaves its maps, matching and history as they
// are; emptying the work is resetSheetTool's job.
framework::Future<void> RescalerState::startNamedProject() {
    return promptForName(screen(), QString::fromUtf8("নতুন প্রজেক্টের নাম দিন:"), QString(),
                         QString::fromUtf8("যেমন: মৌজা কাশিপুর তুলনা"))
        .then(guarded([this](const std::optional<std::string>& answer) {
            // A cancelled prompt and a name of spaces both become an empty string here, and then
            // nothing changes.
            const std::string name = trimmed(answer.value_or(""));
            if (name.empty()) return;
            setState([&] {
                project_.name = name;
                project_.projectId = newSheetProjectId();
                // The new project has no document of its own yet; keeping the old URI would leave
                // it tied to the document of the previous project.
                projectDocumentUri_.reset();
                workStarted_ = true;
            });
        }));
}

// Builds the project from the autosaved document, joining each map's record with the file bytes
// found for its id. A missing or unreadable file does not stop the restore: the map comes back
// without an image and its file is listed in the notes, which end up in the message shown to the
// user.
std::optional<SheetOpenResult> RescalerState::readAutosaveDocument(
    const nlohmann::ordered_json& document,
    std::map<std::int64_t, mapfolders::SheetSourceFile> sources, std::vector<std::string> missing) {
    SheetOpenResult result;
    // The name a missing file is listed under: its record's "filename", else "map" + id.
    auto missingName = [](std::int64_t id, const Json& record) {
        // A "filename" that is absent or not a string falls back to the id, so map 7 is listed as
        // "map7" plus the suffix.
        const auto name = record.find("filename");
        return (name != record.end() && name->is_string() ? name->get<std::string>()
                                                          : "map" + std::to_string(id)) +
               mapfolders::kMissingCopySuffix;
    };
    result.project = SheetProject::fromJson(
        document, [&](std::int64_t id, const Json& record) -> std::optional<SheetSourceFile> {
            const auto found = sources.find(id);
            if (found == sources.end()) {
                missing.push_back(missingName(id, record));
                return std::nullopt;
            }
            // A record that cannot be parsed is caught for its own map, so the other maps are
            // still restored.
            try {
                return SheetSourceFile::fromJson(record, found->second.bytes);
            } catch (const std::exception&) {
                missing.push_back(missingName(id, record));
                return std::nullopt;
            }
        });
    // Marks the recorded image sizes as ones to compare with: installOpenedSheetProject then
    // checks them against the opened files instead of overwriting them.
    result.migrated = false;
    // Has to follow `fromJson`, whose callback is what adds the names to `missing`.
    result.notes = std::move(missing);
    return result;
}

// Reads the autosave folder back and installs it through installOpenedSheetProject, the step that
// opens the map files. The current work is replaced only after all of them have opened.
framework::Future<void> RescalerState::restoreLastWork() {
    if (!autosave_ || !autosave_->folder()) return framework::readyFuture();
    const std::string folder = autosave_->folder()->folder();
    const std::function<framework::Future<std::vector<std::string>>()> action =
        [this, alive = guardedFlag(), folder] {
            // Waiting for pending autosave work first keeps the folder from being read while it is
            // still being written.
            return autosave_->pending()
                .then([folder] { return mapfolders::readSheetToolFolder(folder); })
                .then([this, alive](const std::optional<mapfolders::RestoredSheetFolder>& read)
                          -> framework::Future<std::vector<std::string>> {
                    if (!alive()) return framework::readyFuture(std::vector<std::string>{});
                    std::optional<SheetOpenResult> result;
                    // The folder reader's own list names maps by their map name; the lines
                    // here name the missing file.
                    if (read) result = readAutosaveDocument(read->document, read->sources, {});
                    // A document that reads well but holds no content is treated like a missing
                    // one, so an empty project never replaces the work on screen.
                    if (!result || !result->project.hasContent()) {
                        throw SheetFormatError("শেষ কাজটি পাওয়া যায়নি।");
                    }
                    projectDocumentUri_.reset();
                    return installOpenedSheetProject(std::move(*result));
                });
        };
    return runSheetToolAction<std::vector<std::string>>(actionHost(), "আগের কাজ ফিরিয়ে আনা হচ্ছে...",
                                                        action)
        .then(guarded([this](const std::optional<std::vector<std::string>>& problems) {
            // The offer is withdrawn whether or not the restore worked; refreshLastWork is what
            // sets it again.
            setState([&] { restorableAutosave_.reset(); });
            if (!problems) return;
            showSheetToolToast(screen(),
                               QString::fromUtf8("আগের কাজ যেখানে ছিল সেখান থেকে খোলা হয়েছে"));
            // No list means the restore did not go through, while an empty list means it did
            // without problems; only a filled one brings up the message after the toast.
            if (!problems->empty()) showMessage(joinedProblems(*problems));
        }));
}

framework::Future<void> RescalerState::discardLastWork() {
    return confirmSheetAction(screen(), QString::fromUtf8("শেষ কাজ বাদ দিন"),
                              QString::fromUtf8("শেষ কাজটি কম্পিউটার থেকে মুছে যাবে, আর পুনরুদ্ধার "
                                                "করা যাবে না।"),
                              QString::fromUtf8("মুছুন"), true)
        .then([this, alive = guardedFlag()](bool confirmed) -> framework::Future<void> {
            // The autosave and its folder are tested after the question, not before it, because
            // they can change while the dialog is open.
            if (!confirmed || !alive() || !autosave_ || !autosave_->folder()) {
                return framework::readyFuture();
            }
            const std::string folder = autosave_->folder()->folder();
            // The delete waits for pending autosave work, since a write still under way could put
            // files back into the folder just removed.
            return autosave_->pending().then(guarded([this, folder] {
                std::error_code ignored;
                // This overload reports trouble through the error code instead of throwing, and a
                // folder that is already gone is no error for it.
                std::filesystem::remove_all(folder, ignored);
                setState([&] { restorableAutosave_.reset(); });
            }));
        });
}

// The offer is read only after the refresh has finished; reading it earlier would copy the
// previous answer.
framework::Future<void> RescalerState::refreshLastWork() {
    if (!autosave_) return framework::readyFuture();
    return autosave_->refreshRestoreOffer().then(
        guarded([this] { setState([&] { restorableAutosave_ = autosave_->restoreOffer(); }); }));
}

framework::Future<void> RescalerState::resetSheetTool() {
    return confirmSheetAction(screen(), QString::fromUtf8("সব রিসেট করুন"),
                              QString::fromUtf8("আপনি কি সবকিছু রিসেট করতে চান?"), QString(), true)
        .then([this, alive = guardedFlag()](bool confirmed) -> framework::Future<void> {
            if (!confirmed || !alive()) return framework::readyFuture();
            // Called before the project is blanked below, while the work to be saved is still in
            // place. The screen is cleared without waiting for it to finish.
            framework::Future<void> saved =
                autosave_ ? autosave_->autosave(true) : framework::readyFuture();
            setState([&] {
                // The sources are closed while `mapSources_` still belongs to the old project;
                // tools and history are reset last because they refer to that work too.
                closeAllSources();
                project_ = blankRescalerProject();
                projectDocumentUri_.reset();
                workStarted_ = false;
                resetTools();
                clearHistory();
            });
            // A failed save is swallowed so that the refresh still runs. Refreshing after the save
            // lets the work just cleared be offered for restoring.
            return saved.catchError([](std::exception_ptr) {})
                .then([this, alive]() -> framework::Future<void> {
                    if (!alive()) return framework::readyFuture();
                    return refreshLastWork();
                });
        });
}

// Opens the map files one after another into a shared job and touches the screen's state only in
// `finish`, when the last one is open. A failure on the way therefore leaves the current project
// as it was. The answer is the list of problems: the notes of the reading plus the size mismatches
// found here.
framework::Future<std::vector<std::string>> RescalerState::installOpenedSheetProject(
    SheetOpenResult result) {
    struct Job {
        SheetOpenResult result;
        std::vector<std::string> problems;
        std::map<std::int64_t, mapsources::MapSourcePtr> opened;
        std::size_t index = 0;
        framework::Promise<std::vector<std::string>> done;
    };
    auto job = std::make_shared<Job>();
    // The notes are copied before the result is moved; in the other order they would be read from
    // a moved-from object.
    job->problems = result.notes;
    job->result = std::move(result);
    auto alive = guardedFlag();
    // The job owns the opened sources until `finish` hands them to the screen, so each way out
    // before that has to close them.
    auto closeOpened = [job] {
        for (auto& [id, source] : job->opened) {
            if (source) source->close();
        }
        job->opened.clear();
    };
    auto finish = [this, job, alive, closeOpened] {
        if (!alive()) {
            closeOpened();
            job->done.complete(std::vector<std::string>{});
            return;
        }
        setState([&] {
            // The old sources are closed before the assignment, which would otherwise drop the
            // handles needed to close them.
            closeAllSources();
            mapSources_ = job->opened;
            project_ = std::move(job->result.project);
            workStarted_ = true;
            // A stored selection can name a map that is not in the project: with maps 1 and 2, a
            // selected id of 5 becomes 1, and a project without maps has no selection.
            if (!project_.selectedId || !project_.findSheet(*project_.selectedId)) {
                project_.selectedId = project_.maps.empty()
                                          ? std::nullopt
                                          : std::optional<std::int64_t>(project_.maps.front().id);
            }
            resetTools();
            clearHistory();
        });
        // The view is fitted after the frame that shows the new project rather than inside the
        // state change.
        afterThisFrame([this] { fitView(); });
        job->done.complete(job->problems);
    };
    // The function holds a pointer to itself so that each finished opening can start the next.
    // That is an ownership cycle, which would keep the job in memory until the pointer's target is
    // cleared at the end.
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, job, alive, closeOpened, finish, step] {
        // Maps without a source, such as those whose file was missing, are passed over: if only
        // the second of three has none, indexes 0 and 2 are opened. With nothing left to open,
        // `finish` runs at once.
        auto& maps = job->result.project.maps;
        while (job->index < maps.size() && !maps[job->index].source) ++job->index;
        if (job->index >= maps.size()) {
            finish();
            return;
        }
        SheetLayer& map = maps[job->index];
        storage::PickedFile file;
        // The native side takes a PDF by the ending of the name: a record whose file name lost it
        // (a project written elsewhere) is still opened as the kind of file its record says.
        file.name = handoffFileName(*map.source);
        if (const SourceBytes& bytes = map.source->bytes()) {
            file.bytes.assign(bytes->begin(), bytes->end());
        }
        mapsources::MapSource::open(std::move(file), guarded([this] { onTileArrived(); }),
                                    map.source->page,
                                    mapsources::withSmoothDownscale(options_.mapOptions))
            .onComplete([job, closeOpened,
                         step](const framework::Future<mapsources::MapSourcePtr>& opened) {
                // One file that will not open fails the whole installation: the sources opened so
                // far are closed and the error goes to the caller.
                if (opened.hasError()) {
                    closeOpened();
                    job->done.completeError(opened.error());
                    return;
                }
                const mapsources::MapSourcePtr& source = opened.value();
                SheetLayer& map = job->result.project.maps[job->index];
                job->opened[map.id] = source;
                SheetSourceFile& record = *map.source;
                // Placements rest on the recorded size, so a trusted record is kept and a
                // difference is only reported. Half a pixel is tolerated: 1000 against 1000.4
                // passes, against 1001 adds a note. A migrated project or a record without a size
                // takes the file's real size instead.
                if (!job->result.migrated && record.width > 0 && record.height > 0) {
                    if (std::abs(record.width - source->sourceWidth()) > 0.5 ||
                        std::abs(record.height - source->sourceHeight()) > 0.5) {
                        job->problems.push_back(map.name +
                                                ": মূল ফাইলের মাপ প্রজেক্টের সাথে মিলছে না; অবস্থান "
                                                "যাচাই করুন।");
                    }
                } else {
                    record.width = source->sourceWidth();
                    record.height = source->sourceHeight();
                    if (source->reportedDpi()) record.detectedDpi = source->reportedDpi();
                }
                // Moves on only after this map's source is stored and its record checked, as both
                // use the index.
                ++job->index;
                (*step)();
            });
    };
    (*step)();
    // Clearing the function once the job is done breaks the cycle through which it holds itself,
    // and with it frees the job and its captured handles.
    return job->done.future().whenComplete([step] { *step = nullptr; });
}

// The bytes are read through a callback, so the flow decides when to load the document. Its yes or
// no is dropped: callers learn only that the flow has ended.
framework::Future<void> RescalerState::openStoredProject(const std::string& uri) {
    return loadSheetProject(
               projectFlowHost(), [uri] { return readListedDocumentBytes(uri); }, uri)
        .then([](bool) {});
}

}  // namespace quillmark::sheets
