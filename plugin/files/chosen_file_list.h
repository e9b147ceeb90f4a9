#pragma once
// Files the user chose (in a dialog, by drop, on the command line or from a second start). Later
// file operations may only touch such files. Shared by the UI thread and pool threads.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace quillmark {

class ChosenFileList {
  public:
    static constexpr size_t kCapacity = 4096;

    // Adds the full path unless present; at capacity the oldest entry goes.
    void remember(const std::u16string& path);
    bool contains(const std::u16string& path) const;
    size_t size() const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::deque<std::u16string> entries_;
};

// The process-wide list.
ChosenFileList& chosenFileList();
void rememberChosenFile(const std::u16string& path);
bool isChosenFile(const std::u16string& path);

}  // namespace quillmark
