#include "tools/tetrawise/solver/tw_work_files.h"

#include "shell/common/json_reader.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "storage/files/file_writes.h"
#include "storage/workfolders/tool_work_folder.h"

namespace quillmark::tetrawise {

std::string twWorkFolder(const std::string& appData) {
    return workfolders::toolFolderPath(appData, {workfolders::kTetrawiseFolder});
}

TetrawiseFolder::TetrawiseFolder(std::string directory)
    : directory_(std::move(directory)), writes_(std::make_shared<std::atomic<long long>>(0)) {}

std::string TetrawiseFolder::fileNamed(const std::string& name) const {
    return workfolders::folderFile(directory_, name);
}

framework::Future<void> TetrawiseFolder::writeText(const std::string& name,
                                                   std::string text) const {
    const std::string target = fileNamed(name);
    const long long n = writes_->fetch_add(1);
    // The queue creates the folder with its parents before the temporary file is written.
    return storage::writeFileAtomically(target, std::move(text),
                                        target + "." + std::to_string(n) + ".tmp");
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
    const std::string path = workfolders::folderFile(folder, kTwAutosaveFileName);
    const QString what = QStringLiteral("টেট্রাওয়াইজের স্বয়ংক্রিয়ভাবে সংরক্ষিত কাজ");
    const StoreFileRead read = readStoreFile(path, StoreShape::object, what);
    if (!read.value) return std::nullopt;
    try {
        TwWorkState state = TwWorkState::fromJson(*read.value);
        // A value the work does not read as itself would be lost by the next autosave, which
        // writes the work whole: the file as it was is kept aside first.
        if (read.state == StoreFileRead::State::whole &&
            !membersReadBack(*read.value, state.toJson())) {
            keepStoreFileAside(path, what);
        }
        return state;
    } catch (const TwDocumentError&) {
        // Nothing of it reads as work: the next autosave would write over all of it.
        if (read.state == StoreFileRead::State::whole) keepStoreFileAside(path, what);
        return std::nullopt;
    }
}

TwDisplaySettings readTwSettings(const std::string& folder) {
    // Each setting stands on its own: of a damaged file those that read are kept, and its bytes
    // go aside before the next change of a setting writes the file whole. A setting of the wrong
    // form in a whole file would be lost by that write: the file is kept aside first.
    const std::string path = workfolders::folderFile(folder, kTwSettingsFileName);
    const QString what = QStringLiteral("টেট্রাওয়াইজের প্রদর্শনের সেটিংস");
    const StoreFileRead read = readStoreFile(path, StoreShape::object, what);
    if (!read.value || !read.value->is_object()) return {};
    const TwDisplaySettings settings = TwDisplaySettings::fromJson(*read.value);
    if (read.state == StoreFileRead::State::whole &&
        !membersReadBack(*read.value, settings.toJson())) {
        keepStoreFileAside(path, what);
    }
    return settings;
}

framework::Future<void> writeTwAutosave(const TetrawiseFolder& folder, const TwWorkState& state) {
    return folder.writeText(kTwAutosaveFileName, twWorkStateText(state));
}

framework::Future<void> saveTwSettingsFile(const TetrawiseFolder& folder,
                                           const TwDisplaySettings& settings) {
    return folder.writeText(kTwSettingsFileName, encodeJsonText(settings.toJson()));
}

}  // namespace quillmark::tetrawise
