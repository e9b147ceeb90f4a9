#include "tools/tetrawise/solver/tw_work_files.h"

#include "shell/common/json_reader.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "storage/files/file_writes.h"
#include "storage/workfolders/tool_work_folder.h"

namespace quillmark::tetrawise {
namespace {

std::optional<std::string> readFileText(const std::string& path) {
    try {
        const auto bytes = storage::readFileIfPresent(path);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::string twWorkFolder(const std::string& appData) {
    return workfolders::toolFolderPath(appData, {workfolders::kTetrawiseFolder});
}

std::string twWorkStateText(const TwWorkState& state) {
    return encodeJsonText(state.toJson());
}

std::optional<TwWorkState> twWorkStateFromText(std::string_view text) {
    const auto value = readJsonText(text);
    if (!value || !value->is_object()) return std::nullopt;
    try {
        return TwWorkState::fromJson(*value);
    } catch (const TwDocumentError&) {
        return std::nullopt;
    }
}

std::optional<TwWorkState> readTwAutosave(const std::string& folder) {
    // A damaged autosave is moved aside with a word to the user before the next autosave takes
    // its name; what still reads of it is offered.
    const StoreFileRead read =
        readStoreFile(workfolders::folderFile(folder, kTwAutosaveFileName), StoreShape::object,
                      QStringLiteral("টেট্রাওয়াইজের স্বয়ংক্রিয়ভাবে সংরক্ষিত কাজ"));
    if (!read.value) return std::nullopt;
    try {
        return TwWorkState::fromJson(*read.value);
    } catch (const TwDocumentError&) {
        return std::nullopt;
    }
}

TwDisplaySettings readTwSettings(const std::string& folder) {
    return twDisplaySettingsFromFile(
        readFileText(workfolders::folderFile(folder, kTwSettingsFileName)));
}

framework::Future<void> writeTwAutosave(const std::string& folder, const TwWorkState& state) {
    return storage::writeFileAtomically(workfolders::folderFile(folder, kTwAutosaveFileName),
                                        twWorkStateText(state));
}

framework::Future<void> writeTwSettings(const std::string& folder,
                                        const TwDisplaySettings& settings) {
    return storage::writeFileAtomically(workfolders::folderFile(folder, kTwSettingsFileName),
                                        encodeJsonText(settings.toJson()));
}

}  // namespace quillmark::tetrawise
