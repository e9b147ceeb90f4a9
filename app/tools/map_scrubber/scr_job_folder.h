#pragma once
// The Map Scrubber's job folder ("mapscrubber/autosave"): "state.json" (the job record) beside
// "source.<ext>", a byte-for-byte copy of the input file, so that reopening the tool brings the
// same file back with the same page and recipe.
//
// Every save and read of one folder runs through that folder's queue, one after another, also
// across tool windows that share the folder.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"
#include "shell/enums/sheet_tool_enums.h"
#include "storage/workfolders/tool_work_folder.h"
#include "tools/map_scrubber/scr_recipe.h"

namespace quillmark::mapfolders {

using workfolders::SourceBytes;

// One unfinished job.
struct ScrJobSnapshot {
    std::string fileName;
    SourceBytes bytes;
    ScrInput input = ScrInput::pdf;
    ScrRecipe recipe;
    int page = 1;  // 1-based
};

class ScrJobFolder {
  public:
    explicit ScrJobFolder(std::string directory) : directory_(std::move(directory)) {}

    const std::string& directory() const { return directory_; }
    std::string fileNamed(const std::string& name) const { return directory_ + "/" + name; }
    // "state.json", and the source copy "source." + `extension`, in the folder.
    std::string stateFile() const { return fileNamed("state.json"); }
    std::string sourceFile(const std::string& extension) const {
        return fileNamed("source." + extension);
    }

    // The copy last written or read: an unchanged job does not write it again.
    SourceBytes lastBytes;
    std::optional<std::string> lastFileName;

  private:
    std::string directory_;
};

// "source." + the input's extension (after its last ".", lower-cased), "bin" without one.
std::string scrubberCopyName(const std::string& filename);

// The job record's text: "version", "filename", "file", "input", "page", "recipe".
std::string scrubberJobRecordText(const ScrJobSnapshot& job);

// Writes the copy when the job's bytes object or file name differ from the last written or read
// (or the copy is missing), then "state.json"; only then are other "source." files deleted.
// Fails with the error of the step that failed; the folder then keeps its previous files.
framework::Future<void> saveScrubberJob(std::shared_ptr<ScrJobFolder> folder, ScrJobSnapshot job);

// The job of the folder, or none when the record (or, after a crash, its ".tmp") is missing,
// does not decode to an object, names no copy or a missing one, or holds a page that is no
// number. Never fails.
framework::Future<std::optional<ScrJobSnapshot>> readScrubberJobQueued(std::shared_ptr<ScrJobFolder> folder);

namespace detail {
// The completion of the last operation queued on `folder` (never failing); replaced by `next`.
framework::Future<void> exchangeJobFolderTail(const std::string& folder,
                                              framework::Future<void> next);
}  // namespace detail

// Runs `operation` after every operation queued before on the same folder has finished (well or
// not); the caller gets the operation's own result or error.
template <class T>
framework::Future<T> runInJobFolderQueue(const std::string& folder,
                                         std::function<framework::Future<T>()> operation) {
    framework::Promise<T> result;
    framework::Promise<void> done;
    framework::Future<void> previous = detail::exchangeJobFolderTail(folder, done.future());
    previous.onComplete(
        [result, done, operation = std::move(operation)](const framework::Future<void>&) {
            framework::Future<T> running;
            try {
                running = operation();
            } catch (...) {
                running = framework::Future<T>::failed(std::current_exception());
            }
            running.onComplete([result, done](const framework::Future<T>& outcome) {
                result.completeFrom(outcome);
                done.complete();
            });
        });
    return result.future();
}

}  // namespace quillmark::mapfolders
