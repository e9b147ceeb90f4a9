/*
 * Builds the target and side-file paths of one autosave bundle and hands them to replaceFileWhole,
 * either on the calling thread or through runInBackground.
 */
#include "storage/primer_store/pending_file_write.h"

#include <string_view>

#include "framework/background.h"
#include "shell/seams/atomic_file.h"

namespace quillmark::primer_store {

void writeThroughPendingNow(const std::string& folder, const std::string& key,
                            const std::vector<std::uint8_t>& bytes) {
    replaceFileWhole(folder + "/" + key + ".qmk",
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     folder + "/" + key + ".pending");
}

framework::Future<void> writeThroughPending(std::string folder, std::string key,
                                            std::vector<std::uint8_t> bytes) {
    // The lambda owns the moved strings and bytes, so the task does not depend on the caller's
    // buffers staying alive.
    return framework::runInBackground(
        [folder = std::move(folder), key = std::move(key), bytes = std::move(bytes)] {
            writeThroughPendingNow(folder, key, bytes);
        });
}

}  // namespace quillmark::primer_store
