/*
 * Turns the callback-style write queue into futures and reads files back in step with it. Each
 * write here ends in the one queueFileWrite call, and the read waits for the queued writes of its
 * path before it looks at the disk.
 */
#include "storage/files/file_writes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "shell/seams/atomic_file.h"

namespace quillmark::storage {

framework::Future<void> writeFileAtomically(const std::string& target, std::string bytes) {
    return writeFileAtomically(target, std::move(bytes), std::string());
}

framework::Future<void> writeFileAtomically(const std::string& target, std::string bytes,
                                            std::string tempPath) {
    // The callback below captures a copy of the promise, so the result can still be delivered
    // after this function has returned.
    framework::Promise<void> promise;
    queueFileWrite(
        target, std::move(bytes),
        [promise](std::exception_ptr error) {
            if (error) {
                promise.completeError(error);
            } else {
                promise.complete();
            }
        },
        std::move(tempPath));
    return promise.future();
}

framework::Future<void> writeFileReplacing(const std::string& target, std::string bytes) {
    return writeFileAtomically(target, std::move(bytes));
}

std::optional<std::vector<std::uint8_t>> readFileIfPresent(const std::string& path) {
    waitForQueuedWritesOf(path);  // a save still on its way is what a read right after it sees
    std::error_code error;
    // A folder at the path gives none as well; the error_code overload reports a failed check
    // without throwing.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return bytes;
}

}  // namespace quillmark::storage
