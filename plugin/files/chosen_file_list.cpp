#include "plugin/files/chosen_file_list.h"

#include <algorithm>

#include "plugin/files/file_paths.h"

namespace quillmark {

// Paths are compared exactly: file names on this platform are case-sensitive, so two names that
// differ only in letter case are two different files.
void ChosenFileList::remember(const std::u16string& path) {
    std::u16string full = fullPath(path);
    std::lock_guard lock(mutex_);
    if (std::find(entries_.begin(), entries_.end(), full) != entries_.end()) return;
    if (entries_.size() >= kCapacity) entries_.pop_front();
    entries_.push_back(std::move(full));
}

bool ChosenFileList::contains(const std::u16string& path) const {
    const std::u16string full = fullPath(path);
    std::lock_guard lock(mutex_);
    return std::find(entries_.begin(), entries_.end(), full) != entries_.end();
}

size_t ChosenFileList::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void ChosenFileList::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

ChosenFileList& chosenFileList() {
    static ChosenFileList list;
    return list;
}

void rememberChosenFile(const std::u16string& path) {
    chosenFileList().remember(path);
}

bool isChosenFile(const std::u16string& path) {
    return chosenFileList().contains(path);
}

}  // namespace quillmark
