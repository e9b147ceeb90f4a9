#pragma once
// Everything of the surveyor memo that outlives a screen: the saved memos (newest first), the
// memo settings, the autosaved draft and the header profiles offered from Print Desk. They are
// loaded once from JSON files in the app data folder and published as observable values; every
// write of the memo files runs through one queue, one write at a time in the order asked.
//
// Nothing here reports to the user: a failed load step keeps the previous value (memos,
// settings) or gives the empty one (draft, header profiles), and a failed write is swallowed.
// Files are replaced whole through a temporary file beside them, so an interrupted write never
// leaves half a memo list behind.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "memo/memo_records.h"
#include "shell/seams/app_folders.h"

namespace quillmark {

inline constexpr const char* kMemosFileName = "surveyor-memos.json";
inline constexpr const char* kMemoSettingsFileName = "surveyor-memo-settings.json";
inline constexpr const char* kMemoDraftFileName = "surveyor-memo-draft.json";
inline constexpr const char* kSurveyorProfileFileName = "surveyor-profile.json";

// A header identity offered from Print Desk.
struct MemoHeaderProfile {
    std::string id;
    std::string label;
    SurveyorProfile profile;
    bool operator==(const MemoHeaderProfile&) const = default;
};

// Where a memo's header identity comes from: "none", "custom" (the settings' own profile) or
// "pd:" and a Print Desk preset id.
inline constexpr const char* kHeaderChoiceNone = "none";
inline constexpr const char* kHeaderChoiceCustom = "custom";

class MemoStore {
  public:
    // `appDataFolder` empty: the app-wide app data folder.
    explicit MemoStore(FolderResolver appDataFolder = {});
    MemoStore(const MemoStore&) = delete;
    MemoStore& operator=(const MemoStore&) = delete;

    framework::ValueNotifier<std::vector<SurveyorMemo>> memos;
    framework::ValueNotifier<MemoSettings> settings;
    framework::ValueNotifier<std::optional<MemoDraft>> draft;
    framework::ValueNotifier<std::vector<MemoHeaderProfile>> headerProfiles;
    std::string printDeskDefaultProfileId;

    // The first call starts the load; every later call gets the same (running or done) load.
    framework::Future<void> ensureMemoStoreLoaded();
    // Memos, settings, draft, then the header profiles; each step guarded on its own. Never fails.
    framework::Future<void> loadMemoStore();
    // Rebuilds the header profiles and the Print Desk default profile id. Never fails.
    framework::Future<void> loadHeaderProfiles();

    // Runs `write` after every write queued before it has finished (succeeded or failed). The
    // returned future is the write's own outcome; callers need not wait for it.
    framework::Future<void> enqueueMemoWrite(std::function<framework::Future<void>()> write);

    // Writes the current settings to the settings file now (callers that must keep order with
    // other memo writes queue it). Never fails.
    framework::Future<void> saveMemoSettings();
    // Publishes the memo (with a fresh updatedAt) in place of the one with its id, or in front,
    // sorted newest first, and queues the memos write.
    void upsertMemo(SurveyorMemo memo);
    // Publishes the memos without the ones that have the memo's id and queues the memos write.
    void removeMemo(const SurveyorMemo& memo);
    // Publishes a normalised copy as the draft and queues its write.
    void saveMemoDraft(const SurveyorMemo& memo, std::optional<std::string> savedMemoId);
    // Publishes no draft and queues the removal of the draft file.
    void clearMemoDraft();

    std::string currentHeaderChoice() const;
    std::optional<SurveyorProfile> resolveHeaderChoice(const std::string& choice) const;
    std::optional<MemoHeaderProfile> findHeaderProfile(const std::string& choice) const;
    SurveyorProfile currentHeaderProfile() const;

    // The path of a memo file, once the data folder is known (none when it cannot be had).
    framework::Future<std::optional<std::string>> memoFile(const std::string& name);
    framework::Future<std::optional<std::string>> memosFile() { return memoFile(kMemosFileName); }
    framework::Future<std::optional<std::string>> memoSettingsFile() {
        return memoFile(kMemoSettingsFileName);
    }
    framework::Future<std::optional<std::string>> memoDraftFile() {
        return memoFile(kMemoDraftFileName);
    }
    framework::Future<std::optional<std::string>> surveyorProfileFile() {
        return memoFile(kSurveyorProfileFileName);
    }

  private:
    framework::Future<std::optional<std::string>> folder();
    framework::Future<void> writeText(const std::string& name, std::string text);
    void enqueueMemosWrite();

    FolderResolver resolver_;
    std::optional<framework::Future<std::optional<std::string>>> folder_;
    std::optional<framework::Future<void>> load_;
    framework::Future<void> lastWrite_;
    // Continuations that outlive the store see it expired and do nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The one store of the application, made on first use and kept until the application ends.
MemoStore& memoStore();
// The app-wide store's load and write queue.
framework::Future<void> ensureMemoStoreLoaded();
framework::Future<void> enqueueMemoWrite(std::function<framework::Future<void>()> write);

// The JSON text of the memos file: one memo object per memo, in list order.
std::string memosFileText(const std::vector<SurveyorMemo>& memos);
// The memos sorted by updatedAt, newest first (equal times keep their order).
void sortMemosNewestFirst(std::vector<SurveyorMemo>& memos);

}  // namespace quillmark
