#include "storage/workfolders/tool_work_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "framework/background.h"
#include "shell/common/json_limits.h"
#include "storage/files/file_writes.h"

namespace quillmark::workfolders {

namespace fs = std::filesystem;

namespace {

std::string withSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Deletes the files of `folder`/sources that `keep` does not name, except temporary files.
void pruneSources(const std::string& folder, const std::set<std::string>& keep) {
    std::error_code ec;
    const fs::path sources = fs::path(folder) / "sources";
    if (!fs::is_directory(sources, ec)) return;
    for (const auto& entry : fs::directory_iterator(sources, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        if (endsWith(name, ".tmp")) continue;
        if (keep.count("sources/" + name)) continue;
        fs::remove(entry.path(), ec);
    }
}

}  // namespace

std::string toolFolderPath(const std::string& appData, const std::vector<std::string>& names) {
    std::string path = appData;
    for (const std::string& name : names) path += "/" + name;
    return path;
}

std::string folderFile(const std::string& folder, const std::string& relativePath) {
    return folder + "/" + withSlashes(relativePath);
}

std::string appDataFile(const std::string& appData, const std::string& name) {
    return appData + "/" + name;
}

framework::Future<void> ToolWorkFolder::saveRecord(std::string recordText,
                                                   std::map<std::string, SourceFile> sources) {
    const std::string folder = folder_;
    auto cache = sourceCache_;
    std::set<std::string> named;
    std::set<std::string> keys;
    framework::Future<void> chain = framework::readyFuture();
    for (auto& [key, source] : sources) {
        const std::string relative = withSlashes(source.relativePath);
        named.insert(relative);
        keys.insert(key);
        const std::string target = folderFile(folder, relative);
        const auto cached = cache->find(key);
        std::error_code ec;
        if (cached != cache->end() && cached->second == source.bytes && fs::exists(target, ec))
            continue;
        SourceBytes bytes = source.bytes;
        const std::string& sourceKey = key;
        chain = chain.then([target, bytes, cache, sourceKey] {
            std::string content;
            if (bytes) content.assign(bytes->begin(), bytes->end());
            return storage::writeFileReplacing(target, std::move(content))
                .then([cache, sourceKey, bytes] { (*cache)[sourceKey] = bytes; });
        });
    }
    const std::string record = projectFile();
    return chain
        .then([record, recordText = std::move(recordText)]() mutable {
            return storage::writeFileReplacing(record, std::move(recordText));
        })
        .then([folder, named, keys, cache] {
            std::erase_if(*cache, [&keys](const auto& entry) { return !keys.count(entry.first); });
            return framework::runInBackground([folder, named] { pruneSources(folder, named); });
        });
}

std::optional<nlohmann::ordered_json> readRecordObject(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::ordered_json value = parseJsonLimited<nlohmann::ordered_json>(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

}  // namespace quillmark::workfolders
