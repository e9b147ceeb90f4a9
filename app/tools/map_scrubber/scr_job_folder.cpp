#include "tools/map_scrubber/scr_job_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <vector>

#include "framework/background.h"
#include "shell/common/json_reader.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "storage/core/json_bytes.h"
#include "storage/files/file_writes.h"

namespace quillmark::mapfolders {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kStateFile = "state.json";
constexpr const char* kCopyPrefix = "source.";

bool startsWith(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

// Deletes the copies other than `keep` (a plain file name) once the record names `keep`.
void pruneCopies(const std::string& directory, const std::string& keep) {
    std::error_code ec;
    if (!fs::is_directory(directory, ec)) return;
    for (const auto& entry : fs::directory_iterator(directory, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        if (!startsWith(name, kCopyPrefix) || name == keep) continue;
        fs::remove(entry.path(), ec);
    }
}

// A copy name read from a record must stay inside the folder.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

std::optional<std::vector<std::uint8_t>> readAll(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<ScrJobSnapshot> readJobFiles(const ScrJobFolder& folder) {
    // The record, or the one an interrupted write left beside it. A damaged record is moved
    // aside with a word to the user before the next job writes its name, and what still reads
    // of it is taken; one that cannot be moved stays and is not written over.
    std::string path = folder.fileNamed(kStateFile);
    std::error_code ec;
    if (!fs::exists(path, ec)) path = folder.fileNamed(std::string(kStateFile) + ".tmp");
    const QString what = QStringLiteral("ম্যাপ স্ক্রাবারের চলমান কাজ");
    StoreFileRead read = readStoreFile(path, StoreShape::object, what);
    if (!read.value || !read.value->is_object()) return std::nullopt;
    const std::optional<Json> record = std::move(read.value);

    // The copy the record names; of a record cut short before that name, the copy its source's
    // name gives (the name every save gives it). A record whose copy name is missing or no text
    // names no copy and restores nothing.
    const auto file = record->find("file");
    const auto named = record->find("filename");
    const bool cutBeforeCopy = file == record->end() && read.state == StoreFileRead::State::damaged;
    std::string copyName;
    if (file != record->end() && file->is_string()) {
        copyName = file->get<std::string>();
    } else if (cutBeforeCopy && named != record->end() && named->is_string()) {
        copyName = scrubberCopyName(named->get<std::string>());
    } else {
        return std::nullopt;
    }
    if (!isPlainFileName(copyName)) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes = readAll(folder.fileNamed(copyName));
    if (!bytes) return std::nullopt;

    ScrJobSnapshot job;
    const auto filename = record->find("filename");
    job.fileName = filename != record->end() && filename->is_string() ? filename->get<std::string>()
                                                                      : std::string();
    job.bytes = std::make_shared<const std::vector<unsigned char>>(std::move(*bytes));
    const auto input = record->find("input");
    job.input = input != record->end() && input->is_string()
                    ? enumByName(input->get<std::string>(), ScrInput::pdf)
                    : ScrInput::pdf;
    const auto page = record->find("page");
    // A page in any other form than a number is a record this tool did not write.
    if (page != record->end() && !page->is_number()) return std::nullopt;
    if (page != record->end()) {
        const double number = page->get<double>();
        if (number >= -2147483648.0 && number <= 2147483647.0) job.page = static_cast<int>(number);
    }
    const auto recipe = record->find("recipe");
    job.recipe =
        recipe != record->end() && recipe->is_object() ? ScrRecipe::fromJson(*recipe) : ScrRecipe();
    // A value the job does not read as itself would be lost when the job is written again: the
    // record as it was is kept aside first.
    if (read.state == StoreFileRead::State::whole) {
        const std::optional<Json> readBack = readJsonText(scrubberJobRecordText(job));
        if (readBack && !membersReadBack(*record, *readBack)) keepStoreFileAside(path, what);
    }
    return job;
}

}  // namespace

std::string scrubberCopyName(const std::string& filename) {
    const auto dot = filename.rfind('.');
    if (dot == std::string::npos) return std::string(kCopyPrefix) + "bin";
    std::string extension = filename.substr(dot + 1);
    // The copy stays inside the job folder whatever the outside name holds.
    if (extension.find_first_of("/\\") != std::string::npos)
        return std::string(kCopyPrefix) + "bin";
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return kCopyPrefix + extension;
}

std::string scrubberJobRecordText(const ScrJobSnapshot& job) {
    Json record = Json::object();
    record["version"] = 1;
    record["filename"] = job.fileName;
    record["file"] = scrubberCopyName(job.fileName);
    record["input"] = std::string(enumName(job.input));
    record["page"] = job.page;
    record["recipe"] = job.recipe.toJson();
    return encodeJsonText(record);
}

namespace detail {

framework::Future<void> exchangeJobFolderTail(const std::string& folder,
                                              framework::Future<void> next) {
    static std::mutex mutex;
    static auto* tails = new std::map<std::string, framework::Future<void>>;
    // One folder reached under two names ("./a" and its full path) is still one queue.
    std::error_code ec;
    std::string key = fs::absolute(fs::path(folder), ec).lexically_normal().string();
    if (ec) key = folder;
    std::lock_guard lock(mutex);
    framework::Future<void>& tail = (*tails)[key];
    framework::Future<void> previous = tail.valid() ? tail : framework::readyFuture();
    tail = std::move(next);
    return previous;
}

}  // namespace detail

framework::Future<void> saveScrubberJob(std::shared_ptr<ScrJobFolder> folder, ScrJobSnapshot job) {
    return runInJobFolderQueue<void>(folder->directory(), [folder, job]() {
        const std::string copyName = scrubberCopyName(job.fileName);
        const std::string copyPath = folder->fileNamed(copyName);
        std::error_code ec;
        const bool mustWrite = job.bytes != folder->lastBytes ||
                               folder->lastFileName != job.fileName || !fs::exists(copyPath, ec);
        framework::Future<void> copied = framework::readyFuture();
        if (mustWrite) {
            std::string content;
            if (job.bytes) content.assign(job.bytes->begin(), job.bytes->end());
            copied = storage::writeFileAtomically(copyPath, std::move(content)).then([folder, job] {
                folder->lastBytes = job.bytes;
                folder->lastFileName = job.fileName;
            });
        }
        const std::string statePath = folder->fileNamed(kStateFile);
        const std::string record = scrubberJobRecordText(job);
        const std::string directory = folder->directory();
        return copied
            .then([statePath, record] { return storage::writeFileAtomically(statePath, record); })
            .then([directory, copyName] {
                // Only a record that names the new copy makes the old ones unneeded.
                return framework::runInBackground(
                    [directory, copyName] { pruneCopies(directory, copyName); });
            });
    });
}

framework::Future<std::optional<ScrJobSnapshot>> readScrubberJobQueued(std::shared_ptr<ScrJobFolder> folder) {
    return runInJobFolderQueue<std::optional<ScrJobSnapshot>>(folder->directory(), [folder]() {
        const ScrJobFolder snapshot(folder->directory());
        return framework::runInBackground([snapshot]() -> std::optional<ScrJobSnapshot> {
                   try {
                       return readJobFiles(snapshot);
                   } catch (...) {
                       return std::nullopt;
                   }
               })
            .then([folder](const std::optional<ScrJobSnapshot>& job) {
                if (job) {
                    folder->lastBytes = job->bytes;
                    folder->lastFileName = job->fileName;
                }
                return job;
            });
    });
}

}  // namespace quillmark::mapfolders
