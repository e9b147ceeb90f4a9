/*
 * Turns the callback of queueFileWrite into a future: the callback settles a promise with the
 * error it receives, or with success. The lambda holds its own copy of the promise, since the
 * function returns without waiting.
 */
#include "shell/storage/file_writes.h"

#include <utility>

#include "shell/prefs/atomic_file.h"

namespace quillmark::storage {

framework::Future<void> writeFileAtomically(const std::string& target, std::string bytes) {
    framework::Promise<void> promise;
    queueFileWrite(target, std::move(bytes), [promise](std::exception_ptr error) {
        if (error) {
            promise.completeError(error);
        } else {
            promise.complete();
        }
    });
    return promise.future();
}

framework::Future<void> writeFileReplacing(const std::string& target, std::string bytes) {
    return writeFileAtomically(target, std::move(bytes));
}

}  // namespace quillmark::storage
