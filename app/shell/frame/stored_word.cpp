#include "shell/frame/stored_word.h"

#include <exception>
#include <utility>

namespace quillmark {

StoredWord storedWordFile(AppFolderSource folder, std::string fileName) {
    StoredWord storage;
    storage.read = [folder, fileName] { return readPreferenceText(folder, fileName); };
    storage.write = [folder, fileName](std::string text) {
        return writePreferenceText(folder, fileName, std::move(text));
    };
    return storage;
}

std::string_view trimmedWord(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

framework::Future<void> loadStoredWord(
    const StoredWord& storage, std::weak_ptr<bool> alive,
    std::function<void(std::optional<std::string_view> word)> apply) {
    framework::Future<std::optional<std::string>> read;
    try {
        read = storage.read ? storage.read() : framework::readyFuture(std::optional<std::string>());
    } catch (...) {
        return framework::readyFuture();
    }
    return read
        .then([alive = std::move(alive),
               apply = std::move(apply)](const std::optional<std::string>& text) {
            if (alive.expired()) return;
            if (!text) {
                apply(std::nullopt);
                return;
            }
            apply(trimmedWord(*text));
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> queueStoredWordSave(framework::Future<void>& chain,
                                            const StoredWord& storage, std::string word) {
    auto write = storage.write;
    // Counted among the saves from now, not only once the saves before it have ended: a wait for
    // the store saves (a test's before its folder goes, the program's on its way out) would
    // otherwise end in the gap between two of them, and the later one be lost or land after.
    chain = preferenceFileSaves().track(
        chain.then([write, word = std::move(word)]() -> framework::Future<void> {
            if (!write) return framework::readyFuture();
            try {
                return write(word).catchError([](std::exception_ptr) {});
            } catch (...) {
                return framework::readyFuture();
            }
        }));
    return chain;
}

}  // namespace quillmark
