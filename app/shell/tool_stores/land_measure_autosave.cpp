/*
 * Connects the land measurement screen to the shared autosave chain and decides which document the
 * screen starts with. restore finds the folder, then takes a hand-off, an empty drawing for
 * Freeform or the saved record, and gives the chain the resulting JSON text as its starting point.
 * After that, changes, lifecycle events and closing are passed to the chain, which calls back for
 * a snapshot of the host's current document. Until a folder is known the callback gives no
 * snapshot, so nothing is written.
 */
#include "shell/tool_stores/land_measure_autosave.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "shell/common/json_text.h"
#include "shell/storage/file_writes.h"
#include "shell/storage/storage_folders.h"
#include "shell/workfolders/autosave_chain.h"
#include "shell/workfolders/tool_work_folder.h"

namespace quillmark {

using namespace std::chrono_literals;

std::string LandMeasureFolder::autosaveFile() const {
    return workfolders::folderFile(path, "autosave.json");
}

framework::Future<void> writeLandMeasureFile(const LandMeasureFolder& folder, std::string text) {
    // The shared writer makes the folder, writes "autosave.json.tmp", flushes it and renames it
    // over the old record, so the record on disk is never missing or torn.
    return storage::writeFileReplacing(folder.autosaveFile(), std::move(text));
}

std::optional<LandMeasureDocument> readLandMeasureAutosave(const LandMeasureFolder& folder) {
    // restore calls this inside its completion callback, before it completes its promise. An
    // exception escaping from here would skip that step, so failures while reading or decoding end
    // as none.
    try {
        auto record = workfolders::readRecordObject(folder.autosaveFile());
        if (!record) return std::nullopt;
        return readLandMeasureDocument(*record);
    } catch (...) {
        return std::nullopt;
    }
}

// The host is held by reference and must outlive this object, because the chain's callback reads
// its document at each save.
LandMeasureAutosave::LandMeasureAutosave(LandMeasureScreenHost& host, Options options)
    : host_(host), options_(std::move(options)) {
    workfolders::AutosaveOptions chainOptions;
    chainOptions.debounce = 700ms;
    chainOptions.chained = true;
    // Without this a text whose write failed would still count as the last queued one, and saving
    // the same state again would be skipped as unchanged.
    chainOptions.forgetFingerprintOnFailure = true;
    chain_ = std::make_unique<workfolders::AutosaveChain>(
        chainOptions, [this]() -> std::optional<workfolders::AutosaveSnapshot> {
            if (!folder_) return std::nullopt;
            std::string text = encodeJsonText(writeLandMeasureAutosave(host_.document()));
            // The text serves both as the fingerprint to compare and as the content to write. The
            // write holds its own copies of folder and text, so later edits or the end of this
            // object do not change what it stores.
            return workfolders::AutosaveSnapshot{
                text, [folder = *folder_, text] { return writeLandMeasureFile(folder, text); }};
        });
}

LandMeasureAutosave::~LandMeasureAutosave() {
    *alive_ = false;
}

std::optional<std::string> LandMeasureAutosave::lastQueuedText() const {
    return chain_->lastFingerprint();
}

framework::Future<void> LandMeasureAutosave::pending() const {
    return chain_->pending();
}

void LandMeasureAutosave::markChanged() {
    chain_->changed();
}

framework::Future<void> LandMeasureAutosave::schedule() {
    return chain_->saveNow();
}

void LandMeasureAutosave::lifecycleChanged(framework::AppLifecycleState state) {
    chain_->lifecycleChanged(state);
}

framework::Future<void> LandMeasureAutosave::close() {
    return chain_->close();
}

framework::Future<void> LandMeasureAutosave::restore() {
    std::weak_ptr<bool> alive = alive_;
    auto folderPath = storage::appDataFolder().then([](const std::string& appData) {
        const std::string path =
            workfolders::toolFolderPath(appData, {workfolders::kLandMeasurementFolder});
        std::filesystem::create_directories(path);  // throws: the screen then has no folder
        return path;
    });
    framework::Promise<void> done;
    folderPath.onComplete([this, alive, done](const framework::Future<std::string>& resolved) {
        // This check must come first: the object may be gone, and then only the captured flag and
        // promise can be used. The promise is completed on this path too, so a waiting caller is
        // not left hanging.
        if (alive.expired() || !*alive.lock()) {
            done.complete();
            return;
        }
        if (!resolved.hasError()) folder_ = LandMeasureFolder{resolved.value()};
        if (!host_.isOpen()) {
            done.complete();
            return;
        }
        bool importFailed = false;
        // A hand-off takes precedence over everything else. Without one, a screen opened from
        // Freeform starts drawing and ignores the saved record, while one opened from the tool
        // list restores that record if it has at least one point.
        if (!options_.handoff) {
            if (!options_.openedFromFreeform && folder_) {
                auto restored = readLandMeasureAutosave(*folder_);
                if (restored && !restored->points.empty()) {
                    host_.installDocument(std::move(*restored));
                    host_.showHint(kLandRestoredHint);
                }
            } else if (options_.openedFromFreeform) {
                host_.document().handBack = true;
                host_.showDrawingGuideAfterFirstFrame();
            }
        } else {
            // The import goes into a separate document, so a failed one leaves the host's document
            // as it was.
            LandMeasureDocument fresh;
            fresh.handBack = true;
            if (auto error = fresh.importFreeformResult(*options_.handoff)) {
                host_.showHint(*error);
                importFailed = true;
            } else {
                host_.installDocument(std::move(fresh));
            }
        }
        if (host_.isOpen()) {
            LandMeasureDocument& document = host_.document();
            // The record does not store handBack, so it is set from the options here, and it has
            // no effect on the text taken below.
            document.handBack = options_.openedFromFreeform;
            // The state the screen starts with is on disk already (or was never changed).
            chain_->setInitialFingerprint(encodeJsonText(writeLandMeasureAutosave(document)));
            // A failed import keeps its message on screen rather than being replaced at once.
            if (!importFailed && document.phase == LmPhase::drawing && document.points.empty())
                host_.showHint(kLandPlaceCornersHint);
        }
        done.complete();
    });
    return done.future();
}

framework::Future<void> scheduleLandMeasureAutosave(LandMeasureAutosave& autosave) {
    return autosave.schedule();
}

framework::Future<void> restoreLandMeasure(LandMeasureAutosave& autosave) {
    return autosave.restore();
}

void onLandMeasureLifecycle(LandMeasureAutosave& autosave, framework::AppLifecycleState state) {
    autosave.lifecycleChanged(state);
}

}  // namespace quillmark
