#include "storage/workfolders/tool_work_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "framework/background.h"
#include "shell/common/json_limits.h"
#include "shell/common/store_file.h"
#include "shell/seams/store_saves.h"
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

// Every text of a record that names a copy ("sources/..."), wherever it stands.
void collectCopyNames(const nlohmann::ordered_json& value, std::set<std::string>& out) {
    if (value.is_string()) {
        const std::string text = withSlashes(value.get<std::string>());
        if (text.rfind("sources/", 0) == 0) out.insert(text);
    } else if (value.is_structured()) {
        for (const auto& item : value) collectCopyNames(item, out);
    }
}

// "sources/map0-2.png" from "sources/map0.png" and 2.
std::string numberedCopyName(const std::string& name, int number) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string suffix = "-" + std::to_string(number);
    if (!hasExtension) return name + suffix;
    return name.substr(0, dot) + suffix + name.substr(dot);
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

const std::set<std::string>& ToolWorkFolder::recordedCopies() {
    if (!copies_->recorded) {
        std::set<std::string> named;
        if (const auto record = readRecordObject(projectFile())) collectCopyNames(*record, named);
        copies_->recorded = std::move(named);
    }
    return *copies_->recorded;
}

std::string ToolWorkFolder::copyPathFor(const std::string& key, const SourceBytes& bytes,
                                        const std::string& wanted) {
    const std::string name = withSlashes(wanted);
    const Copies& copies = *copies_;
    const auto last = copies.bytes.find(key);
    if (last != copies.bytes.end() && last->second == bytes && copies.wanted.at(key) == name) {
        return copies.paths.at(key);
    }
    const std::set<std::string>& recorded = recordedCopies();
    const auto taken = [&](const std::string& candidate) {
        if (recorded.count(candidate)) return true;
        for (const auto& [otherKey, path] : copies.paths) {
            if (otherKey != key && path == candidate) return true;
        }
        std::error_code ec;
        // A file nobody names (left by a save cut short) is removed by the next clean-up; it is
        // not reused, so that its name never has to be trusted.
        return fs::exists(fileAt(candidate), ec) || static_cast<bool>(ec);
    };
    for (int number = 0;; ++number) {
        std::string candidate = number == 0 ? name : numberedCopyName(name, number);
        if (!taken(candidate)) return candidate;
    }
}

framework::Future<void> ToolWorkFolder::saveRecord(std::string recordText,
                                                   std::map<std::string, SourceFile> sources) {
    const std::string folder = folder_;
    auto copies = copies_;
    std::set<std::string> named;
    std::set<std::string> keys;
    framework::Future<void> chain = framework::readyFuture();
    for (auto& [key, source] : sources) {
        const std::string relative = withSlashes(source.relativePath);
        named.insert(relative);
        keys.insert(key);
        const std::string target = folderFile(folder, relative);
        const auto cached = copies->bytes.find(key);
        std::error_code ec;
        if (cached != copies->bytes.end() && cached->second == source.bytes &&
            copies->paths.at(key) == relative && fs::exists(target, ec))
            continue;
        SourceBytes bytes = source.bytes;
        const std::string& sourceKey = key;
        const std::string wanted =
            source.wantedPath.empty() ? relative : withSlashes(source.wantedPath);
        chain = chain.then([target, bytes, copies, sourceKey, relative, wanted] {
            std::string content;
            if (bytes) content.assign(bytes->begin(), bytes->end());
            return storage::writeFileAtomically(target, std::move(content))
                .then([copies, sourceKey, bytes, relative, wanted] {
                    copies->bytes[sourceKey] = bytes;
                    copies->paths[sourceKey] = relative;
                    copies->wanted[sourceKey] = wanted;
                });
        });
    }
    const std::string record = projectFile();
    // A tool's autosave may be under way after its screen has closed: the program's exit (and a
    // test's end) waits for it among the store saves.
    return processStoreSaves().track(
        chain
            .then([record, recordText = std::move(recordText)]() mutable {
                // The record names only files that are complete on disk by now; it replaces the one
                // before in one step, so a reader finds either that record or this one.
                return storage::writeFileAtomically(record, std::move(recordText));
            })
            .then([folder, named, keys, copies] {
                copies->recorded = named;
                for (auto* table : {&copies->paths, &copies->wanted}) {
                    std::erase_if(*table,
                                  [&keys](const auto& entry) { return !keys.count(entry.first); });
                }
                std::erase_if(copies->bytes,
                              [&keys](const auto& entry) { return !keys.count(entry.first); });
                return framework::runInBackground([folder, named] { pruneSources(folder, named); });
            }));
}

std::optional<nlohmann::ordered_json> readRecordObject(const std::string& path) {
    // A damaged record is moved aside with a word to the user and what still reads of it is
    // answered; one that cannot be moved stays as it is and is not written over.
    StoreFileRead read =
        readStoreFile(path, StoreShape::object, QStringLiteral("একটি টুলের সংরক্ষিত কাজ"));
    if (!read.value || !read.value->is_object()) return std::nullopt;
    return std::move(read.value);
}

}  // namespace quillmark::workfolders
