#include "shell/settings/folder_files.h"

#include <filesystem>

#include "framework/background.h"

namespace quillmark {

framework::Future<void> deleteFilesInFolder(const std::string& folder) {
    return framework::runInBackground(folder, [](const std::string& path) {
        namespace fs = std::filesystem;
        // The listing's own failure reaches the caller; single files are best effort.
        for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
            std::error_code error;
            // A link to a file counts as a file (the test follows links); removing it removes the
            // link, not its target.
            if (entry.is_regular_file(error)) {
                fs::remove(entry.path(), error);
            }
        }
    });
}

}  // namespace quillmark
