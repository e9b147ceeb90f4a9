#pragma once
// Small facts the program remembers across runs in single files of the app data folder: the desk
// preferences ("desk-prefs.json": how often the refine-settings hint was shown), the community's
// helpful marks ("review-helpful.json") and the time of the last update check.

#include <QDateTime>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/seams/app_folders.h"

namespace quillmark::workfolders {

inline constexpr const char* kDeskPrefsFileName = "desk-prefs.json";
inline constexpr const char* kReviewHelpfulFileName = "review-helpful.json";
inline constexpr const char* kRefineSettingsPeeksKey = "mouza.refineSettingsPeeks";
// The refine-settings hint is shown at most this many times per app data folder.
inline constexpr int kRefineSettingsPeekLimit = 3;

// The desk preferences: a map loaded once per process (values set before the load finished win
// over the file's), written whole on every change, and a revision that counts the changes.
class DeskPrefs {
  public:
    // `appFolder` names the app data folder (the app-wide one when empty).
    explicit DeskPrefs(FolderResolver appFolder = {});

    const nlohmann::ordered_json& values() const { return values_; }
    framework::ValueNotifier<int>& revision() { return revision_; }

    // Loads the file once; every caller gets the same completion. Never fails.
    framework::Future<void> ensureLoaded();
    // Stores the count and writes the file (in one step, never half-written); completes when the
    // write has finished or failed. A value equal to the stored one changes nothing.
    framework::Future<void> setRefineSettingsPeeks(int peeks);
    // True when the refine-settings hint may be shown now (the showing is counted), false once it
    // was shown three times or the count cannot be read.
    framework::Future<bool> takeRefineSettingsPeek();

    // "desk-prefs.json" of the app data folder; nothing without one.
    framework::Future<std::optional<std::string>> deskPrefsFile();

  private:
    FolderResolver appFolder_;
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
    framework::ValueNotifier<int> revision_{0};
    std::optional<framework::Future<void>> load_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  public:
    ~DeskPrefs() { *alive_ = false; }
};

// The process-wide desk preferences.
DeskPrefs& deskPrefs();

// "review-helpful.json" of the app data folder; nothing without one.
framework::Future<std::optional<std::string>> reviewHelpfulFile(FolderResolver appFolder = {});

// Shows a timed hint when the refine-settings hint may be shown: `stillOpen` is asked when the
// answer arrives, and `show` runs 400 ms later (unless the hint closed in between).
void maybePeekRefineSettings(std::function<bool()> stillOpen, std::function<void()> show,
                             DeskPrefs& prefs = deskPrefs());

// The time of the last update check: "last_check" of the update state when it is a text that
// reads as a date and time; nothing otherwise.
framework::Future<std::optional<QDateTime>> lastUpdateCheckTime();
// The same, from "update_state.json" of `appFolder`.
framework::Future<std::optional<QDateTime>> lastUpdateCheckTimeIn(FolderResolver appFolder);
// The same, from an update state already read.
std::optional<QDateTime> lastCheckOf(const nlohmann::ordered_json& updateState);
// The same moment to the microsecond since the epoch: the record keeps digits beyond the
// millisecond, which a date and time of the toolkit would round away.
std::optional<std::chrono::microseconds> lastCheckMomentOf(
    const nlohmann::ordered_json& updateState);
// The same, from "update_state.json" of `appFolder`.
framework::Future<std::optional<std::chrono::microseconds>> lastUpdateCheckMomentIn(
    FolderResolver appFolder);

}  // namespace quillmark::workfolders
