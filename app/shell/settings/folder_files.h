#pragma once
// Emptying a folder of its files (the update installer clears its download folder with it).

#include <string>

#include "framework/future.h"

namespace quillmark {

// Deletes every file directly in `folder` (no recursion; sub-folders and what they hold stay),
// ignoring a file that cannot be deleted. Fails with the listing's error when the folder cannot
// be listed. Runs off the UI thread.
framework::Future<void> deleteFilesInFolder(const std::string& folder);

}  // namespace quillmark
