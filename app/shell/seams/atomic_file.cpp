#include "shell/seams/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "shell/common/store_file.h"

namespace quillmark {

namespace {

[[noreturn]] void failStep(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

void writeAll(int fd, std::string_view bytes, const std::string& tempPath) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            failStep(errno, "cannot write " + tempPath);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Makes the rename itself durable; a folder that cannot be synced is not an error.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

struct Job {
    std::string path;
    std::string bytes;
    FileWriteDone done;
    std::string tempPath;  // empty: the target's own ".tmp"
};

struct PathQueue {
    std::deque<Job> jobs;
};

// Queues of the targets that have writes pending. Never destroyed: a writer thread may still be
// finishing while the process exits.
struct Queues {
    std::mutex mutex;
    std::unordered_map<std::string, PathQueue> byPath;
    std::condition_variable idle;  // notified whenever a target's queue runs empty
};

Queues& queues() {
    static auto* all = new Queues;
    return *all;
}

// One target's key: the same file named two ways shares one queue.
std::string queueKey(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path;
    return absolute.lexically_normal().string();
}

void drain(const std::string& key) {
    Queues& all = queues();
    for (;;) {
        Job job;
        {
            std::lock_guard lock(all.mutex);
            auto it = all.byPath.find(key);
            if (it == all.byPath.end()) return;
            if (it->second.jobs.empty()) {
                all.byPath.erase(it);
                all.idle.notify_all();
                return;
            }
            job = std::move(it->second.jobs.front());
            it->second.jobs.pop_front();
        }
        std::exception_ptr error;
        try {
            replaceFileWhole(job.path, job.bytes, job.tempPath);
        } catch (...) {
            error = std::current_exception();
        }
        if (job.done) job.done(error);
    }
}

}  // namespace

void replaceFileWhole(const std::string& path, std::string_view bytes,
                      const std::string& temporary) {
    const std::filesystem::path target(path);
    if (!target.has_filename()) failStep(EISDIR, "not a file path: " + path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) {
        throw std::system_error(folderError, "cannot create the folder " + folder.string());
    }

    // The temporary file sits beside the target so that the rename never crosses volumes. A
    // stale one left by an interrupted write is simply overwritten.
    const std::string tempPath = temporary.empty() ? path + ".tmp" : temporary;
    const int fd =
        ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) failStep(errno, "cannot create " + tempPath);
    try {
        writeAll(fd, bytes, tempPath);
        if (::fsync(fd) != 0) failStep(errno, "cannot flush " + tempPath);
    } catch (...) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        failStep(error, "cannot close " + tempPath);
    }
    // rename replaces an existing target in one step: there is no moment without the file.
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        failStep(error, "cannot replace " + path);
    }
    syncFolder(folder);
}

void queueFileWrite(std::string path, std::string bytes, FileWriteDone done,
                    std::string tempPath) {
    // Store files are read in the ground floor, below this queue: it lends them its wait once it
    // has had a write to wait for.
    static const bool lent = (setStoreWriteBarrier(&waitForQueuedWritesOf), true);
    (void)lent;
    if (storeFileHeld(path)) {
        // A damaged store file that could not be moved aside: what it still holds past the
        // damage would be lost under a new write.
        if (done) {
            done(std::make_exception_ptr(std::system_error(
                std::make_error_code(std::errc::operation_not_permitted),
                "not written over a damaged file that could not be moved aside: " + path)));
        }
        return;
    }
    const std::string key = queueKey(path);
    Queues& all = queues();
    bool startWriter = false;
    {
        std::lock_guard lock(all.mutex);
        auto [it, created] = all.byPath.try_emplace(key);
        it->second.jobs.push_back(
            Job{std::move(path), std::move(bytes), std::move(done), std::move(tempPath)});
        startWriter = created;
    }
    if (!startWriter) return;  // the target's writer takes it after the writes before it
    try {
        std::thread([key] { drain(key); }).detach();
    } catch (const std::system_error&) {
        drain(key);  // no thread to be had: write here and now
    }
}

void waitForQueuedFileWrites() {
    Queues& all = queues();
    std::unique_lock lock(all.mutex);
    all.idle.wait(lock, [&all] { return all.byPath.empty(); });
}

void waitForQueuedWritesOf(const std::string& path) {
    const std::string key = queueKey(path);
    Queues& all = queues();
    std::unique_lock lock(all.mutex);
    all.idle.wait(lock, [&all, &key] { return all.byPath.find(key) == all.byPath.end(); });
}

void writeFileNow(const std::string& path, std::string_view bytes) {
    auto outcome = std::make_shared<std::promise<void>>();
    std::future<void> finished = outcome->get_future();
    queueFileWrite(path, std::string(bytes), [outcome](std::exception_ptr error) {
        if (error) {
            outcome->set_exception(error);
        } else {
            outcome->set_value();
        }
    });
    finished.get();
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    try {
        writeFileNow(path, bytes);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace quillmark
