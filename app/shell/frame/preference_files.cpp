/*
 * Reads and writes small text files in the app data folder without blocking the caller. Each
 * operation first waits for the folder, then joins it with the file name and does the disk work in
 * the background. A missing file is an empty answer, while other trouble arrives as a failed
 * future. Writes are also tracked in one shared set, so that a caller can wait for them.
 */
#include "shell/frame/preference_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "framework/background.h"
#include "shell/app_services.h"
#include "shell/seams/atomic_file.h"

namespace quillmark {

AppFolderSource fixedAppFolder(std::string folder) {
    return [folder = std::move(folder)] { return framework::readyFuture(folder); };
}

AppFolderSource channelAppFolder() {
    // One lookup of the app data folder for the whole program: the services' resolver asks the
    // native side and keeps the answer; here an unknown folder becomes a failure.
    return [] {
        return appDataFolderResolver()().then([](const std::optional<std::string>& folder) {
            if (!folder) throw std::runtime_error("the app data folder is not available");
            return *folder;
        });
    };
}

namespace {

std::optional<std::string> readWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file means that nothing is stored; a permission error, for example, must
        // not look like that.
        if (errno == ENOENT) return std::nullopt;
        throw std::system_error(errno, std::generic_category(), "cannot open " + path);
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Saved first because close() may overwrite errno.
            const int error = errno;
            ::close(fd);
            throw std::system_error(error, std::generic_category(), "cannot read " + path);
        }
        // Zero marks the end of the file: 5,000 bytes typically arrive as 4,096, then 904, then 0.
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

}  // namespace

framework::Future<std::optional<std::string>> readPreferenceText(const AppFolderSource& folder,
                                                                 std::string fileName) {
    if (!folder) {
        return framework::Future<std::optional<std::string>>::failed(
            std::make_exception_ptr(std::runtime_error("the app data folder is not known")));
    }
    return folder().then([fileName = std::move(fileName)](const std::string& base) {
        // No separator is added, so the name must bring its own leading slash.
        return framework::runInBackground(base + fileName,
                                          [](std::string& path) { return readWhole(path); });
    });
}

framework::Future<void> writePreferenceText(const AppFolderSource& folder, std::string fileName,
                                            std::string text) {
    if (!folder) {
        return framework::Future<void>::failed(
            std::make_exception_ptr(std::runtime_error("the app data folder is not known")));
    }
    // Tracking covers the folder lookup as well as the write, so a save still waiting for its
    // folder already counts as under way. A call without a folder source fails above and is never
    // tracked.
    return preferenceFileSaves().track(folder().then(
        [fileName = std::move(fileName), text = std::move(text)](const std::string& base) {
            return framework::runInBackground(std::make_pair(base + fileName, text), [](auto& job) {
                if (!writeFileAtomically(job.first, job.second)) {
                    throw std::runtime_error("cannot write " + job.first);
                }
            });
        }));
}

StoreSaves& preferenceFileSaves() {
    // Never deleted, so writes ending late in shutdown still find it.
    static StoreSaves* saves = new StoreSaves();
    return *saves;
}

}  // namespace quillmark
