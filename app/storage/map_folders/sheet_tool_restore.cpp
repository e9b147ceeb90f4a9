/*
 * Loads an autosave folder's record and the copied map files it names, in one background task.
 * `readSheetToolFolder` starts the task and turns whatever it throws into none; `readFolder` waits
 * for the record, reads it with retries and parses it, going to the store helper only when the
 * plain parse gives no object. Each map entry then either adds bytes to `sources` or a line to
 * `missing`, so one lost copy does not stop the restore.
 */
#include "storage/map_folders/sheet_tool_restore.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "framework/background.h"
#include "shell/common/json_limits.h"
#include "shell/common/store_file.h"
#include "storage/workfolders/tool_work_folder.h"

namespace quillmark::mapfolders {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A copy named by a record must lie in the folder's "sources" sub-folder.
bool isCopyPath(std::string path) {
    // Only this by-value copy is rewritten, so that "sources\a.png" passes like "sources/a.png";
    // the caller goes on using the record's own spelling.
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    if (path.rfind("sources/", 0) != 0) return false;
    // What follows the eight characters of "sources/" must be one plain name: "sources/a.png"
    // passes, while "sources/../a.png" leaves "../a.png" and is refused for its slash.
    const std::string name = path.substr(8);
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

std::optional<std::string> readSheetRecordText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set `bad()`, so an empty file gives an empty string
    // and only a read error gives none.
    if (in.bad()) return std::nullopt;
    return text;
}

namespace {

std::string mapName(const Json& entry, const Json& source, const std::string& file) {
    const auto name = entry.find("name");
    if (name != entry.end() && name->is_string()) return name->get<std::string>();
    const auto sourceName = source.find("name");
    if (sourceName != source.end() && sourceName->is_string())
        return sourceName->get<std::string>();
    return file;
}

std::optional<RestoredSheetFolder> readFolder(const std::string& folder,
                                              const SheetRestoreTiming& timing) {
    const workfolders::ToolWorkFolder work(folder);
    const std::string record = work.projectFile();
    std::error_code ec;
    // Waiting goes on only while the record is absent and its ".tmp" is there, so a folder with
    // neither is answered at once. The defaults allow 20 pauses of 100 ms, about two seconds.
    for (int wait = 0;
         wait < timing.waitsForRecord && !fs::exists(record, ec) && fs::exists(record + ".tmp", ec);
         ++wait) {
        std::this_thread::sleep_for(timing.pause);
    }
    if (!fs::exists(record, ec)) return std::nullopt;
    std::optional<std::string> text;
    // The pause comes before each retry but not before the first read, so 11 failed attempts cost
    // 10 pauses. Empty text counts as read and ends the loop.
    for (int attempt = 0; attempt < timing.readAttempts; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(timing.pause);
        text = timing.readRecord ? timing.readRecord(record) : readSheetRecordText(record);
        if (text) break;
    }
    if (!text) return std::nullopt;
    Json document = parseJsonLimited<Json>(*text, nullptr, false);
    // Valid JSON of another kind, such as "[]", takes this path as well as text that does not
    // parse.
    if (document.is_discarded() || !document.is_object()) {
        // Damaged: moved aside with a word to the user before the next autosave takes its
        // name, and what still reads of it is restored.
        StoreFileRead read = readStoreFile(record, StoreShape::object,
                                           QStringLiteral("ম্যাপ টুলের স্বয়ংক্রিয়ভাবে সংরক্ষিত কাজ"));
        if (!read.value) return std::nullopt;
        document = std::move(*read.value);
    }

    RestoredSheetFolder out;
    const auto maps = document.find("maps");
    if (maps != document.end() && maps->is_array()) {
        for (const Json& entry : *maps) {
            if (!entry.is_object()) continue;
            const auto source = entry.find("source");
            if (source == entry.end() || !source->is_object()) continue;
            const auto file = source->find("file");
            if (file == source->end() || !file->is_string()) continue;
            const std::string relative = file->get<std::string>();
            const auto id = entry.find("id");
            std::optional<std::string> bytes;
            // An entry without an integer id has no key for `sources`, so it is reported as
            // missing even if its file exists.
            if (isCopyPath(relative) && id != entry.end() && id->is_number_integer()) {
                bytes = readSheetRecordText(work.fileAt(relative));
            }
            if (!bytes) {
                out.missing.push_back(mapName(entry, *source, relative) + kMissingCopySuffix);
                continue;
            }
            // `bytes` is set only after `id` was found and checked, so `id` can be read here. A
            // repeated id replaces the earlier file.
            out.sources[id->get<std::int64_t>()] = SheetSourceFile{
                std::make_shared<const std::vector<unsigned char>>(bytes->begin(), bytes->end()),
                mediaTypeOfCopy(relative)};
        }
    }
    // Moved only after the loop, whose entries and iterators point into `document`.
    out.document = std::move(document);
    return out;
}

}  // namespace

// The comparison is case-sensitive, and an ending not listed here gives "image/jpeg".
std::string mediaTypeOfCopy(const std::string& relativePath) {
    if (endsWith(relativePath, ".pdf")) return "application/pdf";
    if (endsWith(relativePath, ".tif")) return "image/tiff";
    if (endsWith(relativePath, ".png")) return "image/png";
    if (endsWith(relativePath, ".webp")) return "image/webp";
    return "image/jpeg";
}

framework::Future<std::optional<RestoredSheetFolder>> readSheetToolFolder(
    const std::string& folder, SheetRestoreTiming timing) {
    return framework::runInBackground([folder, timing]() -> std::optional<RestoredSheetFolder> {
        try {
            return readFolder(folder, timing);
        } catch (...) {
            return std::nullopt;
        }
    });
}

}  // namespace quillmark::mapfolders
