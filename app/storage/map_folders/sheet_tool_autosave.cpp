#include "storage/map_folders/sheet_tool_autosave.h"

#include <chrono>
#include <exception>
#include <map>
#include <string>
#include <utility>

#include "shell/common/json_text.h"
#include "storage/files/storage_folders.h"

namespace quillmark::mapfolders {

namespace {
constexpr std::chrono::milliseconds kSavePeriod{2000};

// The closing save of the last screen of each tool, by folder name. A screen opened again while
// the one before is still writing its closing save reads its restore offer and starts saving
// only after that save: two saves into one folder never interleave, and the closing one's
// clean-up of the sheet files cannot remove files the new screen has just written.
std::map<std::string, framework::Future<void>>& closingSaves() {
    static std::map<std::string, framework::Future<void>> saves;
    return saves;
}

framework::Future<void> closingSaveOf(const std::string& folderName) {
    const auto found = closingSaves().find(folderName);
    if (found == closingSaves().end()) return framework::readyFuture();
    return found->second.catchError([](std::exception_ptr) {});
}
}  // namespace

std::shared_ptr<SheetToolAutosave> SheetToolAutosave::create(std::string folderName, Writer writer,
                                                             Screen screen) {
    return std::shared_ptr<SheetToolAutosave>(
        new SheetToolAutosave(std::move(folderName), std::move(writer), std::move(screen)));
}

SheetToolAutosave::SheetToolAutosave(std::string folderName, Writer writer, Screen screen)
    : folderName_(std::move(folderName)), writer_(std::move(writer)), screen_(std::move(screen)) {}

SheetToolAutosave::~SheetToolAutosave() = default;

std::optional<std::string> SheetToolAutosave::lastFingerprint() const {
    return chain_ ? chain_->lastFingerprint() : std::nullopt;
}

framework::Future<void> SheetToolAutosave::pending() const {
    return chain_ ? chain_->pending() : framework::readyFuture();
}

framework::Future<void> SheetToolAutosave::open() {
    std::weak_ptr<SheetToolAutosave> weak = weak_from_this();
    return closingSaveOf(folderName_)
        .then([] { return storage::appDataFolder(); })
        .then([weak](const std::string& appData) -> framework::Future<void> {
            auto self = weak.lock();
            if (!self) return framework::readyFuture();
            self->folder_ = std::make_shared<ToolWorkFolder>(workfolders::toolFolderPath(
                appData, {self->folderName_, workfolders::kAutosaveSubfolder}));
            return readToolProjectSummary(self->folder_->folder())
                .then([weak](const std::optional<ToolProjectSummary>& summary) {
                    auto self = weak.lock();
                    if (!self || !self->screenOpen()) return;
                    if (summary) self->restoreOffer_ = summary;
                    workfolders::AutosaveOptions options;
                    options.period = kSavePeriod;
                    options.chained = true;
                    options.forgetFingerprintOnFailure = true;
                    self->chain_ = std::make_unique<workfolders::AutosaveChain>(
                        options, [raw = self.get()] { return raw->snapshot(); });
                    // An untouched project is never written.
                    if (self->screen_.currentProject) {
                        self->chain_->setInitialFingerprint(
                            encodeJsonText(self->screen_.currentProject().toJson()));
                    }
                });
        })
        .catchError([](std::exception_ptr) {
            // No app data folder: the screen works without an autosave.
        });
}

std::optional<workfolders::AutosaveSnapshot> SheetToolAutosave::snapshot() {
    if (!folder_ || !screen_.currentProject) return std::nullopt;
    if (!forcing_ && screen_.isBusy && screen_.isBusy()) return std::nullopt;
    SheetToolProject project = screen_.currentProject();
    if (!project.hasContent()) return std::nullopt;
    std::string text = encodeJsonText(project.toJson());
    // The chain skips a text equal to the one queued last and forgets it when its write fails.
    // A write queued behind another one writes the project as it is when its turn comes, so edits
    // made meanwhile go with it. Once the screen has closed (or its project has emptied) the
    // project as it was at the trigger is written instead: nothing saved is replaced by nothing.
    auto write = [weak = weak_from_this(), folder = folder_, writer = writer_,
                  project = std::move(project)] {
        if (auto self = weak.lock(); self && self->screenOpen()) {
            SheetToolProject now = self->screen_.currentProject();
            if (now.hasContent()) return writer(*folder, now);
        }
        return writer(*folder, project);
    };
    return workfolders::AutosaveSnapshot{std::move(text), std::move(write)};
}

bool SheetToolAutosave::holdsUnsavedWork() {
    if (!chain_ || closed_) return false;
    if (chain_->holdsUnsavedWork()) return true;
    // The periodic save has not seen the latest change yet when the project reads differently.
    forcing_ = true;
    const std::optional<workfolders::AutosaveSnapshot> now = snapshot();
    forcing_ = false;
    return now && now->fingerprint != chain_->lastFingerprint();
}

framework::Future<void> SheetToolAutosave::autosave(bool forced) {
    if (!chain_) return pending();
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
    if (!chain_) {
        closed_ = true;
        return framework::readyFuture();
    }
    // Closing the screen saves the project at once, past the busy check, so an edit made since
    // the last periodic save is kept (an unchanged project is still not written again); after
    // that the timer stops and nothing writes any more.
    autosave(true);
    closed_ = true;
    framework::Future<void> closing = chain_->stop();
    closingSaves()[folderName_] = closing;
    return closing;
}

framework::Future<void> SheetToolAutosave::refreshRestoreOffer() {
    if (!folder_) return framework::readyFuture();
    std::weak_ptr<SheetToolAutosave> weak = weak_from_this();
    return readToolProjectSummary(folder_->folder())
        .then([weak](const std::optional<ToolProjectSummary>& summary) {
            auto self = weak.lock();
            if (!self || !self->screenOpen()) return;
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
