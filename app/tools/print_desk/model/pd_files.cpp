/*
 * Reads and writes the JSON files of the Print Desk folder. Writes go to a uniquely named
 * temporary file that then replaces the target, so a reader finds the old content or the new, not
 * a half-written file. Writing reports failure by throwing, while reading turns it into an empty
 * result.
 */
#include "tools/print_desk/model/pd_files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "shell/common/json_text.h"

namespace quillmark::printdesk {

namespace fs = std::filesystem;

namespace {

std::atomic<unsigned long long> gTempCounter{0};

std::string tempNameFor(const std::string& target) {
    // Two writes within the same microsecond still get different names, because the atomic counter
    // differs.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return target + "." + std::to_string(micros) + "." + std::to_string(++gTempCounter) + ".tmp";
}

}  // namespace

std::string printDeskFolder(const std::string& appDataFolder) {
    fs::path folder = fs::path(appDataFolder) / "print_desk";
    fs::create_directories(folder);
    return folder.string();
}

void writePrintDeskFile(const std::string& target, std::string_view bytes) {
    const std::string temp = tempNameFor(target);
    {
        // The stream has a block of its own so that the file is closed before the rename; Windows
        // can refuse to rename a file that is open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (out) out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw std::system_error(errno != 0 ? errno : EIO, std::generic_category(),
                                    "writing " + temp);
        }
    }
    // The rename replaces the target in one step; it is tried four times. The target is never
    // deleted first: a failing rename after such a delete would lose both the old and the new
    // content.
    std::error_code error;
    for (int attempt = 0; attempt < 4; ++attempt) {
        error.clear();
        fs::rename(temp, target, error);
        if (!error) return;
    }
    // Removal uses a separate error code, so the exception still carries the error of the last
    // rename.
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw std::system_error(error, "renaming " + temp);
}

std::optional<PdJson> readPrintDeskJson(const std::string& folder, std::string_view fileName) {
    try {
        std::ifstream in(fs::path(folder) / std::string(fileName), std::ios::binary);
        if (!in) return std::nullopt;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A read that broke off midway must not be decoded as if the text were complete.
        if (in.bad()) return std::nullopt;
        return tryJsonDecode(text);
    } catch (...) {
        return std::nullopt;
    }
}

void writePrintDeskJson(const std::string& folder, std::string_view fileName, const PdJson& value) {
    writePrintDeskFile((fs::path(folder) / std::string(fileName)).string(), encodeJsonText(value));
}

std::optional<PdDocument> loadPrintDeskState(const std::string& folder) {
    auto value = readPrintDeskJson(folder, kPrintDeskStateFile);
    // Stops here when there is no value; whether the JSON is a page document is left to
    // PdDocument::fromJson.
    if (!value) return std::nullopt;
    return PdDocument::fromJson(*value);
}

}  // namespace quillmark::printdesk
