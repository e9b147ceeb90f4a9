#pragma once
// Wiring of this area into the seams of the root element and of the app-wide services, done by
// the entry point before the root element mounts.

#include <memory>

namespace quillmark {

struct RootAppServices;
class UserListsReset;

// Fills the release status polling slot with the app's polling: the stored verdict first, then
// the app-wide release status checker at once and every 60 seconds.
void installReleaseStatusPolling(RootAppServices& services);

// The sign-out reset of the per-user lists (empties each list, clears its loaded flag and deletes
// its file), for AppServiceSeams::userLists.
std::shared_ptr<UserListsReset> localListsReset();

}  // namespace quillmark
