#pragma once
// Deleting files and whole folders for the project documents and the share folder. Symbolic
// links are never followed: a link is removed as itself, wherever it points, and a folder is
// entered only through a descriptor opened without following links, so that swapping a folder
// for a link during the walk cannot lead the deletion outside the tree. Stateless; any thread.

#include <string>

namespace quillmark {

// Folders deeper than this below the one being removed are left (and the removal fails).
inline constexpr int kRemovalDepthLimit = 64;

// Removes one file, link or empty folder. A missing path counts as done. Busy, locked, denied and
// not-yet-empty failures are tried again after a short pause, up to the usual attempt count.
bool removePathWithRetry(const std::u16string& path, bool isFolder);

// Removes the folder and everything in it; a link in its place is removed without being entered,
// and so is every link inside it. A path that does not exist counts as done. The walk goes on past
// failures; true only when everything was removed.
bool removeFolderTree(const std::u16string& folder);

}  // namespace quillmark
