#pragma once
// The Freeform divider's saved projects as a start-panel list: the project index of the
// workspace's store, newest first, deleted through the store.

#include <memory>

#include "framework/listenable.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/panels/saved_projects.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kAutoSavedNote = "স্বয়ংক্রিয় সেভ";
inline constexpr const char* kSavedProjectDeleteFailed = "Project মুছে ফেলা যায়নি।";

// The failure of a deletion the store could not carry out.
class SavedProjectDeleteError : public std::runtime_error {
  public:
    SavedProjectDeleteError() : std::runtime_error(kSavedProjectDeleteFailed) {}
};

class FreeformStoreSource : public SavedProjectSource {
  public:
    // `count` hears the number of listed projects after each listing (may be null).
    FreeformStoreSource(FreeformWorkspace& workspace,
                        std::shared_ptr<framework::ValueNotifier<int>> count = nullptr);

    // The index never needs a folder.
    framework::Future<bool> needsFolder() override;
    // key = name = the index name; the save time when at least 1; the note for automatic saves.
    framework::Future<std::vector<SavedProjectItem>> listProjects() override;
    // Removes the entry; fails with SavedProjectDeleteError when the store answers no. A live
    // workspace then counts a change so its views refresh.
    framework::Future<bool> deleteProject(const SavedProjectItem& project) override;
    framework::Future<bool> requestFolderAccess() override;
    // Two sources of the same workspace are the same list.
    bool sameStorageAs(const SavedProjectSource& other) const override;

    const std::shared_ptr<framework::ValueNotifier<int>>& count() const { return count_; }

  private:
    FreeformWorkspace* live() const;

    WorkspaceRef workspace_;
    std::shared_ptr<framework::ValueNotifier<int>> count_;
};

}  // namespace quillmark::freeform
