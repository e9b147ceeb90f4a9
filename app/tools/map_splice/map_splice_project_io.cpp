// Map Splice's whole-project commands: resetting everything, taking up the autosaved work again,
// opening a project ZIP, and installing an opened project with the map source of every file.
#include <QString>
#include <cmath>
#include <filesystem>

#include "storage/map_folders/sheet_tool_restore.h"
#include "tools/map_splice/map_splice_screen.h"
#include "tools/sheet_common/map_splice_dialogs.h"
#include "tools/sheet_common/rescaler_project_ops.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_primer_handoff.h"
#include "tools/sheet_common/sheet_project_flows.h"
#include "tools/sheet_common/sheet_project_zip.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

// Puts a blank line between entries and nothing before the first, so the lines a and b come out as
// two paragraphs. An empty list gives an empty string.
std::string joinedLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n\n") + line;
    return joined;
}

}  // namespace

// The order is save, forget, look again. The forced save is started before setState replaces
// project_, and the summary is read only when that save has finished. With started_ false and no
// content in the project, showsStartPanel() is true again, and the summary is what the start page
// then offers as the last work. A declined question or a closed screen changes nothing.
framework::Future<void> SpliceWorkspace::resetSpliceProject() {
    return confirmSheetAction(screen(), QString::fromUtf8("সব রিসেট করুন"),
                              QString::fromUtf8("আপনি কি সবকিছু রিসেট করতে চান?"), QString(), true)
        .then([this, alive = aliveCheck()](bool confirmed) -> framework::Future<void> {
            if (!confirmed || !alive()) return framework::readyFuture();
            // The work is kept in the autosave before the screen forgets it.
            framework::Future<void> saved = saveProjectIfChanged(true);
            setState([&] {
                closeAllSources();
                sourceFiles_.clear();
                // Back to the blank two sheets a new project starts on.
                project_ = newSpliceProject();
                projectDocumentUri_.reset();
                started_ = false;
                resetToolState();
                // The history goes together with sourceFiles_: stepHistory() gives restored sheets
                // their files back from that map, so an older snapshot would come back without its
                // images.
                undoStack_.clear();
                redoStack_.clear();
            });
            // Chained on the save so that the summary describes the folder after the last write,
            // not the state before it.
            return saved.then([this, alive]() -> framework::Future<void> {
                if (!alive() || !store_) return framework::readyFuture();
                return mapfolders::readToolProjectSummary(store_->folder())
                    .then(
                        [this, alive](const std::optional<mapfolders::ToolProjectSummary>& found) {
                            if (alive()) setState([&] { recoverableAutosave_ = found; });
                        });
            });
        });
}

// Opens the file of each sheet one after another and only then swaps the new project in. Until the
// last file has opened, the work on the screen is left as it is, so a file that fails costs the
// user nothing. The future gives the notes to show, or the error of the file that failed.
framework::Future<std::vector<std::string>> SpliceWorkspace::installOpenedSpliceProject(
    SpliceOpenResult result) {
    // State shared by the callbacks below, held by shared pointer because the opens outlast this
    // call. The maps opened and files use the same key, the source's cacheKey().
    struct Job {
        SpliceOpenResult result;
        std::vector<std::string> problems;
        std::map<std::string, mapsources::MapSourcePtr> opened;
        std::map<std::string, SheetSourceFile> files;
        std::size_t index = 0;
        framework::Promise<std::vector<std::string>> done;
    };
    auto job = std::make_shared<Job>();
    // Copied before the move on the next line; the other way round the notes would be read from a
    // moved-from result.
    job->problems = result.notes;
    job->result = std::move(result);
    auto alive = aliveCheck();
    // Gives up the sources opened so far. They are not in mapSources_ yet, so closeAllSources()
    // could not reach them.
    auto closeOpened = [job] {
        for (auto& [key, source] : job->opened) {
            if (source) source->close();
        }
        job->opened.clear();
    };
    auto finish = [this, job, alive, closeOpened] {
        // A screen closed in the meantime gets an empty list rather than an error, and the freshly
        // opened sources are closed here because no screen will take them over.
        if (!alive()) {
            closeOpened();
            job->done.complete(std::vector<std::string>{});
            return;
        }
        // The old sources are closed first, since the assignment below would drop them without a
        // close(). Both maps are filled before openSpliceProject(), so the rebuild it asks for
        // finds every sheet's source through sourceOf().
        closeAllSources();
        mapSources_ = job->opened;
        sourceFiles_ = job->files;
        openSpliceProject(std::move(job->result.project));
        // The fit needs the canvas size and the free area as they are after the rebuild, which may
        // have just swapped the start page for the workspace.
        afterThisFrame(guarded([this] { zoomToSheets(); }));
        job->done.complete(job->problems);
    };
    // A function held by shared pointer can call itself again from the completion of an
    // asynchronous open. job->index marks the sheet in hand and moves on only after its file has
    // been dealt with.
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, job, closeOpened, finish, step] {
        auto& sheets = job->result.project.maps;
        while (job->index < sheets.size() && !sheets[job->index].source) ++job->index;
        // A project in which no sheet has a file gets here on the first call and is installed at
        // once.
        if (job->index >= sheets.size()) {
            finish();
            return;
        }
        SpliceSheetLayer& sheet = sheets[job->index];
        const std::string key = sheet.source->cacheKey();
        if (const auto known = job->opened.find(key); known != job->opened.end()) {
            // Two sheets of one file share its source.
            ++job->index;
            (*step)();
            return;
        }
        storage::PickedFile file;
        // The native side takes a PDF by the ending of the name: a record whose file name lost it
        // (a project written elsewhere) is still opened as the kind of file its record says.
        file.name = handoffFileName(*sheet.source);
        // The opener takes a copy, as the record keeps its own bytes for later saving. A record
        // without bytes hands over an empty file.
        if (const SourceBytes& bytes = sheet.source->bytes()) {
            file.bytes.assign(bytes->begin(), bytes->end());
        }
        // The callback only bumps repaintTick_; createFrame() listens to it and repaints the
        // canvas without rebuilding the page.
        mapsources::MapSource::open(
            std::move(file), guarded([this] { repaintTick_.setValue(repaintTick_.value() + 1); }),
            sheet.source->page, mapsources::withSmoothDownscale(options_.mapOptions))
            .onComplete([job, closeOpened, step,
                         key](const framework::Future<mapsources::MapSourcePtr>& opened) {
                // One file that cannot be opened ends the whole installation. The loop is not
                // continued, and the project on the screen stays.
                if (opened.hasError()) {
                    closeOpened();
                    job->done.completeError(opened.error());
                    return;
                }
                const mapsources::MapSourcePtr& source = opened.value();
                SpliceSheetLayer& sheet = job->result.project.maps[job->index];
                SheetSourceFile& record = *sheet.source;
                // A recorded size is checked, a missing one is filled in. The tolerance is half a
                // unit: 1000 against 1000.4 passes, 1000 against 1000.6 adds a note. The note
                // changes nothing in the project, so the recorded positions are kept.
                if (record.width > 0 && record.height > 0) {
                    if (std::abs(record.width - source->sourceWidth()) > 0.5 ||
                        std::abs(record.height - source->sourceHeight()) > 0.5) {
                        job->problems.push_back(sheet.name +
                                                ": মূল ফাইলের মাপ প্রজেক্টের সাথে মিলছে না; অবস্থান "
                                                "যাচাই করুন।");
                    }
                } else {
                    record.width = source->sourceWidth();
                    record.height = source->sourceHeight();
                    if (source->reportedDpi()) record.detectedDpi = source->reportedDpi();
                }
                job->opened[key] = source;
                // Copied after the size has been filled in above, so that the record in
                // sourceFiles_ carries it too.
                job->files[key] = record;
                ++job->index;
                (*step)();
            });
    };
    (*step)();
    // The function owns a shared pointer to itself. Emptying it once the result is there, good or
    // bad, breaks that cycle; otherwise the job with its file bytes would stay in memory.
    return job->done.future().whenComplete([step] { *step = nullptr; });
}

// Reads the autosave folder back into a SpliceOpenResult and installs it by the same path as an
// opened ZIP. Without store_ there is no folder to read, and the command does nothing.
framework::Future<void> SpliceWorkspace::restoreAutosave() {
    if (!store_) return framework::readyFuture();
    const std::string folder = store_->folder();
    const std::function<framework::Future<std::vector<std::string>>()> action =
        [this, alive = aliveCheck(), folder] {
            // Waits for a write under way, so that the folder is not read while half of it is new.
            return saveChain()
                .then([folder] { return mapfolders::readSheetToolFolder(folder); })
                .then([this, alive](const std::optional<mapfolders::RestoredSheetFolder>& read)
                          -> framework::Future<std::vector<std::string>> {
                    if (!alive()) return framework::readyFuture(std::vector<std::string>{});
                    if (!read) throw SheetFormatError("শেষ কাজটি পাওয়া যায়নি।");
                    SpliceOpenResult result;
                    // A copy that is gone or no longer matches its record (no size, another
                    // CRC-32) leaves its sheet without an image; it is listed under the record's
                    // file name, else "map" and the sheet's id.
                    std::vector<std::string> missing;
                    const auto miss = [&missing](std::int64_t id, const Json& record) {
                        const auto name = record.find("filename");
                        missing.push_back((name != record.end() && name->is_string()
                                               ? name->get<std::string>()
                                               : "map" + std::to_string(id)) +
                                          mapfolders::kMissingCopySuffix);
                    };
                    // The callback is asked for the file of a sheet's record. An empty answer
                    // keeps the sheet and its place in the project, where an exception would give
                    // up the whole restore for one lost copy.
                    result.project = SpliceProject::fromJson(
                        read->document,
                        [&](std::int64_t id, const Json& record) -> std::optional<SheetSourceFile> {
                            const auto found = read->sources.find(id);
                            if (found == read->sources.end()) {
                                miss(id, record);
                                return std::nullopt;
                            }
                            try {
                                return SheetSourceFile::fromJson(record, found->second.bytes);
                            } catch (const std::exception&) {
                                miss(id, record);
                                return std::nullopt;
                            }
                        });
                    // A document that reads but holds no content is reported just like a folder
                    // that was not found.
                    if (!result.project.hasContent()) {
                        throw SheetFormatError("শেষ কাজটি পাওয়া যায়নি।");
                    }
                    result.notes = std::move(missing);
                    return installOpenedSpliceProject(std::move(result));
                });
        };
    return runSheetToolAction<std::vector<std::string>>(actionHost(), "আগের কাজ ফিরিয়ে আনা হচ্ছে...",
                                                        action)
        .then(guarded([this](const std::optional<std::vector<std::string>>& problems) {
            // The offer on the start page is withdrawn before the result is looked at, so it goes
            // even when the action brought none.
            setState([&] { recoverableAutosave_.reset(); });
            if (!problems) return;
            showSheetToolToast(screen(),
                               QString::fromUtf8("আগের কাজ যেখানে ছিল সেখান থেকে খোলা হয়েছে"));
            if (!problems->empty()) showMessage(joinedLines(*problems));
        }));
}

framework::Future<void> SpliceWorkspace::openProjectZip() {
    return importSheetProjectZip(projectFlowHost());
}

framework::Future<void> SpliceWorkspace::startNamedProject() {
    return promptForName(screen(), QString::fromUtf8("নতুন প্রজেক্টের নাম দিন:"), QString(),
                         QString::fromUtf8("যেমন: মৌজা কাশিপুর জয়েন্ট"))
        .then(guarded([this](const std::optional<std::string>& answer) {
            // A cancelled dialog and a name of spaces only both end as an empty text and change
            // nothing.
            const std::string name =
                QString::fromStdString(answer.value_or("")).trimmed().toStdString();
            if (name.empty()) return;
            // The sheets stay as they are; a project that has none starts on the blank two.
            SpliceProject project = project_.maps.empty() ? newSpliceProject() : project_;
            project.name = name;
            // The copy gets an id of its own, so it counts as a different project from the one
            // whose sheets it took over. The open sources stay in use, as openSpliceProject() does
            // not touch them.
            project.projectId = newSheetProjectId();
            openSpliceProject(std::move(project));
        }));
}

framework::Future<void> SpliceWorkspace::discardLastWork() {
    return confirmSheetAction(screen(), QString::fromUtf8("শেষ কাজ বাদ দিন"),
                              QString::fromUtf8("শেষ কাজটি কম্পিউটার থেকে মুছে যাবে, আর পুনরুদ্ধার "
                                                "করা যাবে না।"),
                              QString::fromUtf8("মুছুন"), true)
        .then([this, alive = aliveCheck()](bool confirmed) -> framework::Future<void> {
            // Asked again after the dialog, because the screen may have closed while the question
            // stood.
            if (!confirmed || !alive() || !store_) return framework::readyFuture();
            const std::string folder = store_->folder();
            // A write under way finishes before its folder goes.
            return saveChain().catchError([](std::exception_ptr) {}).then(guarded([this, folder] {
                // With an error_code, remove_all reports a failure by value instead of throwing,
                // so the offer below is withdrawn in any case.
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
                setState([&] { recoverableAutosave_.reset(); });
            }));
        });
}

framework::Future<void> SpliceWorkspace::openStoredProject(const std::string& uri) {
    return loadSheetProject(
               projectFlowHost(), [uri] { return readListedDocumentBytes(uri); }, uri)
        .then([](bool) {});
}

framework::Future<void> SpliceWorkspace::showMoreProjects() {
    return showMoreSheetProjects(
        screen(), QStringLiteral("splice-saved-projects"),
        [this, alive = aliveCheck()](const SavedProjectItem& item) {
            if (alive()) openStoredProject(item.identifier.toStdString());
        },
        options_.savedProjects);
}

// Has to follow openSpliceProject(), which clears the address; set before it, the value would be
// lost.
void SpliceWorkspace::setProjectDocumentUri(std::optional<std::string> uri) {
    projectDocumentUri_ = std::move(uri);
}

SheetProjectFlowHost SpliceWorkspace::projectFlowHost() {
    // Opening a ZIP, listed or picked, ends in the function given here, so both take the path of
    // installOpenedSpliceProject().
    SheetProjectFlowHost host = sheetToolFlowHost(
        *this, aliveCheck(), kMapSpliceZipPrefix, [this](const std::vector<std::uint8_t>& bytes) {
            // Read first: a refused archive throws here, before the open work is touched.
            SpliceOpenResult read = openSheetProjectZip(bytes);
            return installOpenedSpliceProject(std::move(read));
        });
    host.pickFile = options_.pickFile;
    return host;
}

}  // namespace quillmark::sheets
