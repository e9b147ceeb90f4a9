#include "shell/settings/folder_files.h"

#include <filesystem>
#include <system_error>

#include "framework/background.h"

namespace quillmark {

framework::Future<void> deleteFilesInFolder(std::string folder) {
    return framework::runInBackground(std::move(folder), [](std::string& path) {
        namespace fs = std::filesystem;
        // The listing throws when the folder is missing or may not be read: that reaches the
        // caller, while a single file that will not go is passed over.
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(path))) {
            std::error_code error;
            if (!entry.is_regular_file(error)) continue;
            fs::remove(entry.path(), error);
        }
    });
}

}  // namespace quillmark
