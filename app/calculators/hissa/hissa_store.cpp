#include "calculators/hissa/hissa_store.h"

#include <exception>
#include <utility>

#include "shell/app_services.h"
#include "shell/common/json_reader.h"
#include "shell/common/store_file.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"
#include "shell/seams/store_saves.h"

namespace quillmark {

HissaStore::HissaStore(FolderResolver appDataFolder) : resolver_(std::move(appDataFolder)) {}

framework::Future<std::optional<std::string>> HissaStore::folder() {
    // A folder that could not be had is asked for again by the next read or write.
    if (folder_ && folder_->isCompleted() && !folder_->hasError() && !folder_->value())
        folder_.reset();
    if (folder_) return *folder_;
    using Folder = std::optional<std::string>;
    FolderResolver resolver = resolver_ ? resolver_ : appDataFolderResolver();
    framework::Future<Folder> asked;
    try {
        asked = resolver ? resolver() : framework::readyFuture(Folder());
    } catch (...) {
        asked = framework::readyFuture(Folder());
    }
    folder_ = asked.catchError([](std::exception_ptr) { return Folder(); });
    return *folder_;
}

framework::Future<std::optional<std::string>> HissaStore::pathOf(const std::string& name) {
    return folder().then(
        [name](const std::optional<std::string>& dir) -> std::optional<std::string> {
            if (!dir || dir->empty()) return std::nullopt;
            return *dir + "/" + name;
        });
}

framework::Future<std::optional<std::string>> HissaStore::draftFile() {
    return pathOf(kHissaDraftFile);
}

framework::Future<std::optional<std::string>> HissaStore::historyFile() {
    return pathOf(kHissaHistoryFile);
}

framework::Future<HissaStoredState> HissaStore::load(const QDateTime& now) {
    return folder()
        .then([now](const std::optional<std::string>& dir) {
            HissaStoredState state;
            if (!dir || dir->empty()) return state;
            // A damaged file is moved aside with a word to the user and what still reads of it
            // is taken; one that cannot be moved stays as it is and is not written over.
            const std::string draftPath = *dir + "/" + kHissaDraftFile;
            const QString draftWhat = QStringLiteral("হিস্যা হিসাবের খসড়া");
            const StoreFileRead draft = readStoreFile(draftPath, StoreShape::object, draftWhat);
            if (draft.value) state.draft = readHissaDraft(draft.value->dump());
            // A value the draft does not read as itself (rows that are no list) would be lost
            // when the draft is written again: the file as it was is kept aside first.
            if (state.draft && draft.state == StoreFileRead::State::whole) {
                const auto readBack = readJsonText(hissaDraftText(*state.draft));
                if (readBack && !membersReadBack(*draft.value, *readBack))
                    keepStoreFileAside(draftPath, draftWhat);
            }
            // A value that is not a list is damaged too, and kept aside. Each calculation reads
            // on its own: one that does not read costs only itself, and the file as it was is
            // kept aside before the history is written again without it.
            const std::string historyPath = *dir + "/" + kHissaHistoryFile;
            const QString historyWhat = QStringLiteral("হিস্যা হিসাবের ইতিহাস");
            const StoreFileRead history =
                readStoreFile(historyPath, StoreShape::array, historyWhat);
            if (history.value && history.value->is_array()) {
                HissaHistoryRead read;
                read.outcome = HissaHistoryRead::Outcome::read;
                bool skipped = false;
                for (const auto& element : *history.value) {
                    if (auto calculation = readHissaCalculation(element, now)) {
                        read.entries.push_back(std::move(*calculation));
                    } else {
                        skipped = true;
                    }
                }
                if (skipped && history.state == StoreFileRead::State::whole)
                    keepStoreFileAside(historyPath, historyWhat);
                state.history = std::move(read);
            }
            return state;
        })
        .catchError([](std::exception_ptr) { return HissaStoredState(); });
}

void HissaStore::write(const std::string& name, std::string bytes) {
    // One continuation on the shared folder future per write: they run in the order asked.
    // Counted until the write is queued, so the program's exit waits for it.
    processStoreSaves().track(
        folder()
            .then([name, bytes = std::move(bytes)](const std::optional<std::string>& dir) {
                if (dir && !dir->empty()) queueFileWrite(*dir + "/" + name, bytes, {});
            })
            .catchError([](std::exception_ptr) {}));
}

void HissaStore::writeDraft(const HissaDraft& draft) {
    write(kHissaDraftFile, hissaDraftText(draft));
}

void HissaStore::writeHistory(const std::vector<HissaCalculation>& history) {
    write(kHissaHistoryFile, hissaHistoryText(history));
}

}  // namespace quillmark
