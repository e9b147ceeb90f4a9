#pragma once
// The Tetrawise work folder ("tetrawise"): "autosave.json" (the work state), "settings.json" (the
// display settings) and "saves.json" (the saved calculations), and the tool's autosave: 0.7 s
// after the last change, when the app leaves the resumed state and when the screen closes, with
// no fingerprint (every save writes).

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/app_lifecycle.h"
#include "framework/future.h"
#include "shell/map_folders/tetrawise_records.h"
#include "shell/workfolders/autosave_chain.h"

namespace quillmark::mapfolders {

class TetrawiseFolder {
  public:
    explicit TetrawiseFolder(std::string directory) : directory_(std::move(directory)) {}

    const std::string& directory() const { return directory_; }
    std::string fileNamed(const std::string& name) const { return directory_ + "/" + name; }

    // Replaces the file with `text` (UTF-8) in one step; writes of one file run one after another
    // and the last one started is what stays. Fails with the error of the step that failed.
    framework::Future<void> writeText(const std::string& name, std::string text);
    // The decoded JSON value of the file; none when it is missing, unreadable or not JSON.
    framework::Future<std::optional<nlohmann::ordered_json>> readJson(
        const std::string& name) const;

    // Writes started through this folder object.
    int writeCount() const { return writeCount_; }

  private:
    std::string directory_;
    int writeCount_ = 0;
};

inline constexpr const char* kTwAutosaveFile = "autosave.json";
inline constexpr const char* kTwSettingsFile = "settings.json";
inline constexpr const char* kTwSavesFile = "saves.json";
inline constexpr const char* kTwRestoredMessage = "আগের কাজ ফিরিয়ে আনা হয়েছে";

// The settings of "settings.json"; the defaults when it is missing or holds no JSON object.
framework::Future<TwDisplaySettings> readTetrawiseSettings(const TetrawiseFolder& folder);
// The work state of "autosave.json"; none when it is missing, holds no JSON object or a value the
// work state cannot read.
framework::Future<std::optional<TwWorkState>> readTetrawiseAutosave(const TetrawiseFolder& folder);
framework::Future<void> writeTetrawiseAutosave(TetrawiseFolder& folder, const TwWorkState& state);

// One saved calculation of the tool's list.
struct TwSavedCalculation {
    std::string id;
    std::string name;
    std::string date;
    nlohmann::ordered_json data;
};
// Writes the display settings to "settings.json".
framework::Future<void> saveTetrawiseSettings(TetrawiseFolder& folder,
                                              const TwDisplaySettings& settings);
// Writes the saved calculations to "saves.json" as a list of {"id", "name", "date", "data"}.
framework::Future<void> saveTetrawiseCalculations(TetrawiseFolder& folder,
                                                  const std::vector<TwSavedCalculation>& saves);

// The Tetrawise screen as its work folder sees it.
class TetrawiseSession : public std::enable_shared_from_this<TetrawiseSession> {
  public:
    struct Hooks {
        std::function<bool()> isOpen;
        std::function<TwWorkState()> currentState;
        // Nothing edited yet.
        std::function<bool()> undoHistoryEmpty;
        std::function<void(const TwDisplaySettings&)> applySettings;
        // Installs a restored state (the tool solves the corners again and applies the locks).
        std::function<void(const TwWorkState&)> installState;
        std::function<void(const std::string&)> showToast;
    };

    static std::shared_ptr<TetrawiseSession> create(Hooks hooks);

    bool isOpen() const { return !closed_ && (!hooks_.isOpen || hooks_.isOpen()); }
    const std::shared_ptr<TetrawiseFolder>& folder() const { return folder_; }
    void setFolder(std::shared_ptr<TetrawiseFolder> folder) { folder_ = std::move(folder); }

    // After each change: restarts the 0.7 s timer while a folder exists.
    void scheduleAutosave();
    bool autosaveScheduled() const { return chain_->debouncing(); }

    // The settings always take effect; the work state only when it holds work and nothing was
    // edited yet, and then the restore message shows after the next frame.
    void applyRestored(const TwDisplaySettings& settings, const std::optional<TwWorkState>& state);

    // The screen closes: the timer stops and the work is saved once more.
    framework::Future<void> close();

  private:
    friend framework::Future<void> saveTetrawiseNow(const std::shared_ptr<TetrawiseSession>&);
    explicit TetrawiseSession(Hooks hooks);

    Hooks hooks_;
    std::shared_ptr<TetrawiseFolder> folder_;
    std::unique_ptr<workfolders::AutosaveChain> chain_;
    bool closed_ = false;
};

// Cancels the timer and writes the current work state (a completed write without a folder);
// a failure is swallowed.
framework::Future<void> saveTetrawiseNow(const std::shared_ptr<TetrawiseSession>& session);
// Saves whenever the app leaves the resumed state.
void onTetrawiseLifecycle(const std::shared_ptr<TetrawiseSession>& session,
                          framework::AppLifecycleState state);
// Runs once as the tool starts: opens the folder, reads the settings, then the work state, and
// hands both to the screen while it is open.
framework::Future<void> openTetrawiseFolder(const std::shared_ptr<TetrawiseSession>& session);

}  // namespace quillmark::mapfolders
