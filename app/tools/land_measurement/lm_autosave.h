#pragma once
// The land measurement work state on disk: "autosave.json" in the tool's work folder
// "landmeasurement". The autosave writes 0.7 s after the last change and at the forced points
// (screen closed, application leaving the resumed state, hand-off); a document whose JSON text
// equals the last text written is not written again; writes run one after another, each
// replacing the file in one step; a failed write is silent and forgets the last text, so the
// next change writes again.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "tools/land_measurement/lm_document.h"

namespace quillmark::workfolders {
class AutosaveChain;
}

namespace quillmark::landmeasure {

inline constexpr const char* kLandAutosaveFileName = "autosave.json";
inline constexpr const char* kLandRestoredMessage = "আগের কাজ যেখানে ছিল সেখান থেকে খোলা হয়েছে";
inline constexpr const char* kLandPlaceCornersMessage = "ক্যানভাসে ক্লিক করে জমির কোণা বসান";

// The tool's work folder inside the app data folder.
std::string landMeasureFolder(const std::string& appData);

// The document of a JSON text; none when it does not decode to a readable record.
std::optional<LandMeasureDocument> landMeasureFromText(std::string_view text);
// "autosave.json" of the folder; none when missing, unreadable or not a readable record.
std::optional<LandMeasureDocument> readLandMeasureAutosave(const std::string& folder);

class LandMeasureAutosave {
  public:
    // `document` answers the document to save at the moment of saving.
    explicit LandMeasureAutosave(std::function<const LandMeasureDocument&()> document);
    ~LandMeasureAutosave();
    LandMeasureAutosave(const LandMeasureAutosave&) = delete;
    LandMeasureAutosave& operator=(const LandMeasureAutosave&) = delete;

    // The folder to write into; without one nothing is written.
    void setFolder(std::optional<std::string> folder);
    const std::optional<std::string>& folder() const { return folder_; }
    // The text of the document the screen starts with: not written again while unchanged.
    void setLastWrittenText(std::optional<std::string> text);

    // A change of the document: restarts the 0.7 s debounce.
    void markChanged();
    // Writes now unless the text equals the last text written; answers the pending write.
    framework::Future<void> schedule();
    void lifecycleChanged(framework::AppLifecycleState state);
    framework::Future<void> close();

    std::optional<std::string> lastWrittenText() const;
    framework::Future<void> pending() const;
    int writesStarted() const;
    bool debouncing() const;
    // Work not yet on disk: a change waiting, a write under way or a last write that failed.
    bool holdsUnsavedWork() const;

  private:
    std::function<const LandMeasureDocument&()> document_;
    std::optional<std::string> folder_;
    std::unique_ptr<workfolders::AutosaveChain> chain_;
};

// The document the screen starts with when it was opened without a Freeform answer: the
// autosave of the folder when it has at least one corner (with the restored message), else a
// reset document (with the corner-placing message). Opened by the Freeform divider, no autosave
// is read and the document is marked as coming from it.
struct LandStartUp {
    LandMeasureDocument document;
    std::optional<std::string> message;
};
LandStartUp startLandMeasure(const std::optional<std::string>& folder, bool openedByFreeform);

framework::Future<void> scheduleLandMeasureAutosave(LandMeasureAutosave& autosave);

}  // namespace quillmark::landmeasure
