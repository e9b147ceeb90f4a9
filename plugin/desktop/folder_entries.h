#pragma once
// One level of a folder as the project-document and share handlers see it: names as stored on
// disk, kinds and times taken without following symbolic links, so that a link is reported as
// what it is and never as the thing it points to.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillmark {

struct FolderEntry {
    std::u16string name;  // as stored on disk (UTF-8 bytes read as UTF-16)
    // False when the stored name is not valid UTF-8: `name` then does not lead back to the entry.
    bool nameIsText = true;
    bool isFolder = false;       // a real folder; a link to a folder is not one
    bool isLink = false;         // a symbolic link, whatever it points to
    int64_t modifiedMillis = 0;  // last write, milliseconds since 1970 UTC; 0 for earlier times
    uint64_t size = 0;
};

// Enough for any real storage folder; the rest of a larger folder is not read.
inline constexpr size_t kFolderEntryLimit = 1000;

// The entries of `folder` except "." and "..", in the order the file system gives them, at most
// `limit` of them. A folder that cannot be read gives an empty list.
std::vector<FolderEntry> listFolderEntries(const std::u16string& folder,
                                           size_t limit = kFolderEntryLimit);

}  // namespace quillmark
