#pragma once
// Emptying the per-user local lists at sign-out: the favourite mouza maps, the pinned tools and
// the recently opened tools.

#include <memory>

#include "framework/future.h"
#include "shell/seams/app_folders.h"

namespace quillmark {

class UserListsReset {
  public:
    virtual ~UserListsReset() = default;
    // Each completes when its list is empty; failures are ignored.
    virtual framework::Future<void> resetMouzaFavorites() = 0;
    virtual framework::Future<void> resetPinnedTools() = 0;
    virtual framework::Future<void> resetRecentTools() = 0;
};

// Deletes the lists' files ("/mouza-favorites.json", "/tool-favorites.json", "/recent-tabs.json")
// in the app data folder, so that the next user does not inherit them. The lists' in-memory
// holders replace this with their own reset, which also empties what is shown.
class UserListFilesReset final : public UserListsReset {
  public:
    explicit UserListFilesReset(FolderResolver appDataFolder);
    framework::Future<void> resetMouzaFavorites() override;
    framework::Future<void> resetPinnedTools() override;
    framework::Future<void> resetRecentTools() override;

  private:
    framework::Future<void> removeFile(const char* name);
    FolderResolver appDataFolder_;
};

}  // namespace quillmark
