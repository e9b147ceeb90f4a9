#pragma once
// The hand sketch editor keeps everything in its work folder "hand_sketch": the open sketch
// ("autosave.json"), up to 20 saved projects ("projects/<safe key>.json"), the underlay photos
// ("images/<safe file id>") and the user's default dimension style
// ("settings/dimension_defaults.json"). Every file is written whole through the shared
// per-target write queue, so a crash leaves the old or the new file, never a torn one.

#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/future.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/clock.h"
#include "shell/seams/store_saves.h"
#include "storage/tool_stores/sketch_document.h"

namespace quillmark {

// One row of the project list.
struct HandSketchProjectEntry {
    std::string key;
    std::string title;
    std::string updatedAt;
    // The project's file name inside "projects/".
    std::string fileName;
    bool operator==(const HandSketchProjectEntry&) const = default;
};

// The failure of every store operation when the app data folder cannot be had.
struct HandSketchStoreUnavailable : std::runtime_error {
    HandSketchStoreUnavailable() : std::runtime_error("hand sketch folder unavailable") {}
};

class HandSketchStore {
  public:
    static constexpr std::size_t kProjectLimit = 20;

    // `appData` answers the app data folder (the native one when empty); `clock` gives "now".
    explicit HandSketchStore(FolderResolver appData = {}, Clock clock = systemNow);

    // The folder "hand_sketch", resolved on first use and kept.
    framework::Future<std::string> folder();
    // The file at a relative path of the folder ("/" or "\" as separator).
    framework::Future<std::string> fileAt(const std::string& relativePath);

    // Sets the header's "updatedAt" to now and writes "autosave.json".
    framework::Future<void> writeAutosave(SketchDocument& document);
    // Sets "updatedAt" to now, writes the project file and keeps the 20 newest readable projects;
    // gives the keys of those it deleted (the photos only they used are deleted too).
    framework::Future<std::vector<std::string>> saveProject(SketchDocument& document);
    // At most `limit` readable projects, newest "updatedAt" first.
    framework::Future<std::vector<HandSketchProjectEntry>> listProjects(
        std::size_t limit = kProjectLimit);
    // Deletes the project file of `key` when it exists.
    framework::Future<void> deleteProject(const std::string& key);
    // Deletes the photos of "images/" that neither the autosave nor any project names (never a
    // ".tmp" file). Stops without deleting anything when a folder or file cannot be read, so a
    // photo that something might still name is never lost.
    framework::Future<void> pruneImages();
    // Writes "images/" + the safe file id of `fileName`.
    framework::Future<void> writeImage(const std::string& fileName, std::string bytes);
    // Whether "autosave.json" exists (false on any error), once the saves under way have ended.
    framework::Future<bool> hasAutosave();
    // The saves of the open sketch, whichever editor queued them, counted from the moment each
    // is queued: a tool closed and opened again at once reads what its closing save writes,
    // which may still be waiting behind an earlier save's filing.
    StoreSaves saves() const;
    // Completes once every save of the open sketch under way has ended (at once when none is).
    framework::Future<void> savesDone();
    // The default dimension style object, or none.
    framework::Future<std::optional<nlohmann::ordered_json>> readDimensionDefaults();

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace quillmark
