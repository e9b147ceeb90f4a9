#pragma once
// The land measurement tool keeps its whole working state in "autosave.json" of its work folder
// "landmeasurement", written shortly after every change and read back when the tool is opened
// from the tool list. LandMeasureAutosave is the screen's half of that: the folder, the last
// queued JSON text and the pending write (on the shared autosave chain), and the start-up order
// with its hints.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "shell/tool_stores/land_measure_document.h"

namespace quillmark {

namespace workfolders {
class AutosaveChain;
}

// The work folder "landmeasurement" of the app data folder.
struct LandMeasureFolder {
    std::string path;
    // "autosave.json" in the folder.
    std::string autosaveFile() const;
};

// Writes `text` (UTF-8) to "autosave.json" of the folder, creating it with its parents; the file
// is replaced in one step, so a crash leaves either the old or the new record.
framework::Future<void> writeLandMeasureFile(const LandMeasureFolder& folder, std::string text);

// The document of "autosave.json", or none when the file is missing, unreadable, not JSON or not
// a JSON object.
std::optional<LandMeasureDocument> readLandMeasureAutosave(const LandMeasureFolder& folder);

// Hints of the start-up.
inline constexpr const char* kLandRestoredHint = "আগের কাজ যেখানে ছিল সেখান থেকে খোলা হয়েছে";
inline constexpr const char* kLandPlaceCornersHint = "ক্যানভাসে ক্লিক করে জমির কোণা বসান";

// What the autosave needs of the land measurement screen.
class LandMeasureScreenHost {
  public:
    virtual ~LandMeasureScreenHost() = default;
    // False once the screen has been closed.
    virtual bool isOpen() const = 0;
    virtual LandMeasureDocument& document() = 0;
    // Makes `document` the screen's document (its revision advances).
    virtual void installDocument(LandMeasureDocument document) = 0;
    // A status text for 3 s, replacing the previous one.
    virtual void showHint(const std::string& text) = 0;
    // The drawing guide for a screen opened from the Freeform divider, after the first frame.
    virtual void showDrawingGuideAfterFirstFrame() = 0;
};

class LandMeasureAutosave {
  public:
    struct Options {
        // A Freeform result handed to the screen (none when opened without one).
        std::optional<nlohmann::ordered_json> handoff;
        // Opened from the Freeform divider to draw (false when opened from the tool list).
        bool openedFromFreeform = false;
    };

    LandMeasureAutosave(LandMeasureScreenHost& host, Options options);
    ~LandMeasureAutosave();
    LandMeasureAutosave(const LandMeasureAutosave&) = delete;
    LandMeasureAutosave& operator=(const LandMeasureAutosave&) = delete;

    // Runs once when the screen starts: makes the folder, restores the autosave or imports the
    // hand-off, shows the hint and takes the state it ends with as the last queued text.
    // Completes when done (also when the screen closed meanwhile).
    framework::Future<void> restore();

    // After each change of the document: restarts the 0.7 s timer that schedules a save.
    void markChanged();
    // Queues a save of the current document unless its JSON text equals the last queued one;
    // answers the pending write (it never fails).
    framework::Future<void> schedule();
    // Every lifecycle state other than resumed saves.
    void lifecycleChanged(framework::AppLifecycleState state);
    // The screen closes: the timer stops and a closing save is queued (skipped when unchanged).
    framework::Future<void> close();

    const std::optional<LandMeasureFolder>& folder() const { return folder_; }
    // The text last queued for writing (none before the first and after a failed write).
    std::optional<std::string> lastQueuedText() const;
    framework::Future<void> pending() const;

  private:
    LandMeasureScreenHost& host_;
    Options options_;
    std::optional<LandMeasureFolder> folder_;
    std::unique_ptr<workfolders::AutosaveChain> chain_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The names the tool's screen calls.
framework::Future<void> scheduleLandMeasureAutosave(LandMeasureAutosave& autosave);
framework::Future<void> restoreLandMeasure(LandMeasureAutosave& autosave);
void onLandMeasureLifecycle(LandMeasureAutosave& autosave, framework::AppLifecycleState state);

}  // namespace quillmark
