#pragma once
// Emptying a folder of its files; the update installer clears its download folder with it.

#include <string>

#include "framework/future.h"

namespace quillmark {

// Deletes every file directly in `folder` (a link to a file goes, its target stays); sub-folders
// and what they hold are left alone, and a file that cannot be deleted is skipped. Completes when
// done; fails when the folder cannot be listed.
framework::Future<void> deleteFilesInFolder(std::string folder);

}  // namespace quillmark
