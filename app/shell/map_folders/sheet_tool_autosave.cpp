/*
 * Saves a sheet tool's project into its autosave subfolder and keeps the offer to restore an
 * earlier one. Opening finds the folder, reads the stored summary, takes the current project's
 * JSON text as the fingerprint and only then creates the autosave chain. From there the chain asks
 * for snapshots, and one is produced only if the project has a source file and its text differs
 * from the fingerprint. Asynchronous steps hold weak references, so work still running does not
 * keep a closed screen's autosave alive.
 */
#include "shell/map_folders/sheet_tool_autosave.h"

#include <chrono>
#include <utility>

#include "shell/common/json_text.h"
#include "shell/storage/storage_folders.h"

namespace quillmark::mapfolders {

namespace {
constexpr std::chrono::milliseconds kSavePeriod{2000};
}

// The object must be owned by a shared_ptr before open or snapshot runs, since both call
// weak_from_this.
std::shared_ptr<SheetToolAutosave> SheetToolAutosave::create(std::string folderName, Writer writer,
                                                             Screen screen) {
    return std::shared_ptr<SheetToolAutosave>(
        new SheetToolAutosave(std::move(folderName), std::move(writer), std::move(screen)));
}

SheetToolAutosave::SheetToolAutosave(std::string folderName, Writer writer, Screen screen)
    : folderName_(std::move(folderName)), writer_(std::move(writer)), screen_(std::move(screen)) {}

SheetToolAutosave::~SheetToolAutosave() = default;

// Before open has created the chain, and again after close, there is nothing to wait for and the
// future is already complete.
framework::Future<void> SheetToolAutosave::pending() const {
    return chain_ ? chain_->pending() : framework::readyFuture();
}

framework::Future<void> SheetToolAutosave::open() {
    std::weak_ptr<SheetToolAutosave> weak = weak_from_this();
    return storage::appDataFolder()
        .then([weak](const std::string& appData) -> framework::Future<void> {
            auto self = weak.lock();
            if (!self) return framework::readyFuture();
            // Set before the summary is read, because both that read and later snapshots go
            // through this folder object.
            self->folder_ = std::make_shared<ToolWorkFolder>(workfolders::toolFolderPath(
                appData, {self->folderName_, workfolders::kAutosaveSubfolder}));
            return readToolProjectSummary(self->folder_->folder())
                .then([weak](const std::optional<ToolProjectSummary>& summary) {
                    auto self = weak.lock();
                    if (!self || !self->screenOpen()) return;
                    if (summary) self->restoreOffer_ = summary;
                    // An untouched project is never written.
                    if (self->screen_.currentProject) {
                        self->fingerprint_ =
                            encodeJsonText(self->screen_.currentProject().toJson());
                    }
                    workfolders::AutosaveOptions options;
                    options.period = kSavePeriod;
                    options.chained = true;
                    // The callback may hold a raw pointer because this object owns the chain that
                    // stores it. A shared_ptr here would form a cycle and neither would be freed.
                    self->chain_ = std::make_unique<workfolders::AutosaveChain>(
                        options, [raw = self.get()] { return raw->snapshot(); });
                });
        })
        .catchError([](std::exception_ptr) {
            // No app data folder: the screen works without an autosave.
        });
}

std::optional<workfolders::AutosaveSnapshot> SheetToolAutosave::snapshot() {
    if (!folder_ || !screen_.currentProject) return std::nullopt;
    // A busy screen postpones an ordinary save; the fingerprint stays untouched, so a later
    // snapshot still sees the change. A forced save skips this test.
    if (!forcing_ && screen_.isBusy && screen_.isBusy()) return std::nullopt;
    SheetToolProject project = screen_.currentProject();
    if (!project.hasSourceFile()) return std::nullopt;
    std::string text = encodeJsonText(project.toJson());
    if (fingerprint_ == text) return std::nullopt;
    // The fingerprint counts from the moment the save is queued.
    fingerprint_ = text;
    std::weak_ptr<SheetToolAutosave> weak = weak_from_this();
    auto folder = folder_;
    // Everything the write needs is captured by value, so it can finish after the autosave object
    // is gone and later edits do not alter what it stores.
    auto write = [weak, folder, writer = writer_, project = std::move(project),
                  text = std::move(text)]() -> framework::Future<void> {
        framework::Future<void> written;
        // A writer that throws before returning a future is turned into a failed future, so both
        // kinds of failure reach the handler below.
        try {
            written = writer(*folder, project);
        } catch (...) {
            written = framework::Future<void>::failed(std::current_exception());
        }
        return written.catchError([weak, text](std::exception_ptr error) {
            auto self = weak.lock();
            // Forgetting the fingerprint makes the next snapshot try the same text again. It is
            // forgotten only if still current: when text A fails after B was queued, the
            // fingerprint is B and stays, as B has its own write.
            if (self && self->fingerprint_ == text) self->fingerprint_.reset();
            std::rethrow_exception(error);
        });
    };
    return workfolders::AutosaveSnapshot{std::nullopt, std::move(write)};
}

framework::Future<void> SheetToolAutosave::autosave(bool forced) {
    if (!chain_ || closed_) return pending();
    // The flag covers only a snapshot taken during the saveNow call; one taken later obeys the
    // busy test again.
    forcing_ = forced;
    framework::Future<void> saved = chain_->saveNow();
    forcing_ = false;
    return saved;
}

void SheetToolAutosave::lifecycleChanged(framework::AppLifecycleState state) {
    if (state == framework::AppLifecycleState::resumed) return;
    autosave(true);
}

framework::Future<void> SheetToolAutosave::close() {
    closed_ = true;
    // The pending future has to be fetched before the chain is reset. A second close finds no
    // chain and returns a completed future.
    if (!chain_) return framework::readyFuture();
    // The chain's own closing save would run the snapshot again; the screen's closing is not a
    // save point of these tools, so only the timer stops.
    framework::Future<void> last = chain_->pending();
    chain_.reset();
    return last;
}

framework::Future<void> SheetToolAutosave::refreshRestoreOffer() {
    if (!folder_) return framework::readyFuture();
    std::weak_ptr<SheetToolAutosave> weak = weak_from_this();
    return readToolProjectSummary(folder_->folder())
        .then([weak](const std::optional<ToolProjectSummary>& summary) {
            auto self = weak.lock();
            if (!self || !self->screenOpen()) return;
            // Unlike open, this also stores an empty summary, so an offer disappears once the
            // folder no longer holds a project.
            self->restoreOffer_ = summary;
        });
}

std::shared_ptr<SheetToolAutosave> openSpliceAutosave(SheetToolAutosave::Screen screen) {
    auto autosave = SheetToolAutosave::create(
        workfolders::kMapSpliceFolder,
        [](ToolWorkFolder& folder, const SheetToolProject& project) {
            return writeSpliceAutosave(folder, project);
        },
        std::move(screen));
    // Opening is started but not awaited. Until it completes, autosave calls return a finished
    // future and write nothing. The caller must keep the returned pointer, since the opening steps
    // hold only weak ones.
    autosave->open();
    return autosave;
}

std::shared_ptr<SheetToolAutosave> openRescalerAutosave(SheetToolAutosave::Screen screen) {
    auto autosave = SheetToolAutosave::create(
        workfolders::kRescalerFolder,
        [](ToolWorkFolder& folder, const SheetToolProject& project) {
            return writeRescalerAutosave(folder, project);
        },
        std::move(screen));
    autosave->open();
    return autosave;
}

}  // namespace quillmark::mapfolders
