#pragma once
// A setting kept as one word in a small file: where it is read from and written to, and the load
// and queued-save steps the frame's stores share (a failing read or save never disturbs the value
// in use).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/future.h"
#include "shell/frame/preference_files.h"

namespace quillmark {

// Where the word is kept: read answers the stored text (none when nothing is stored), write
// stores a text. Empty functions: nothing stored, writes dropped.
struct StoredWord {
    std::function<framework::Future<std::optional<std::string>>()> read;
    std::function<framework::Future<void>(std::string)> write;
};

// `fileName` (which begins with "/") in the app data folder.
StoredWord storedWordFile(AppFolderSource folder, std::string fileName);

// The text without surrounding white space.
std::string_view trimmedWord(std::string_view text);

// Reads the word and, while `alive` lasts, hands `apply` the trimmed text (none when nothing is
// stored). A failing read (thrown or failed future) calls nothing and completes normally.
framework::Future<void> loadStoredWord(
    const StoredWord& storage, std::weak_ptr<bool> alive,
    std::function<void(std::optional<std::string_view> word)> apply);

// Stores `word` after the saves already in `chain`; `chain` becomes this save, which completes
// when it has ended (a failing save is swallowed).
framework::Future<void> queueStoredWordSave(framework::Future<void>& chain,
                                            const StoredWord& storage, std::string word);

}  // namespace quillmark
