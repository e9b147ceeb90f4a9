/*
 * Reads and writes the Tetrawise work folder and runs the session that autosaves the screen into
 * it. openTetrawiseFolder sets the folder on the session, reads the settings and then the work
 * state, and passes both to applyRestored. After that, changes go through scheduleAutosave, while
 * lifecycle changes and closing save without waiting for the timer. A snapshot copies the state
 * and shares the folder, so a started write does not depend on the session. Without a folder the
 * session writes nothing.
 */
#include "shell/map_folders/tetrawise_folder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "framework/background.h"
#include "framework/frame_scheduler.h"
#include "shell/common/json_text.h"
#include "shell/storage/file_writes.h"
#include "shell/storage/storage_folders.h"
#include "shell/workfolders/tool_work_folder.h"

namespace quillmark::mapfolders {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {
constexpr std::chrono::milliseconds kAutosaveDelay{700};
}

framework::Future<void> TetrawiseFolder::writeText(const std::string& name, std::string text) {
    // Counted before the write begins, so a write that later fails is included.
    ++writeCount_;
    // The storage layer queues writes per file, so two overlapping saves never share a temporary
    // file and the target is replaced by a rename, never deleted first.
    return storage::writeFileAtomically(fileNamed(name), std::move(text));
}

framework::Future<std::optional<Json>> TetrawiseFolder::readJson(const std::string& name) const {
    // The path is built before the task starts, so the background code does not touch this folder
    // object, which may be gone by then.
    const std::string path = fileNamed(name);
    return framework::runInBackground([path]() -> std::optional<Json> {
        try {
            std::error_code ec;
            if (!fs::is_regular_file(path, ec)) return std::nullopt;
            std::ifstream in(path, std::ios::binary);
            if (!in) return std::nullopt;
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            // With exceptions switched off, malformed text gives a discarded value instead of a
            // throw. The catch below still covers other failures, such as running out of memory
            // while reading.
            Json value = Json::parse(text, nullptr, false);
            if (value.is_discarded()) return std::nullopt;
            return value;
        } catch (...) {
            return std::nullopt;
        }
    });
}

// A file holding valid JSON of another kind, such as a list, gives the defaults just as a missing
// file does.
framework::Future<TwDisplaySettings> readTetrawiseSettings(const TetrawiseFolder& folder) {
    return folder.readJson(kTwSettingsFile).then([](const std::optional<Json>& value) {
        return value && value->is_object() ? TwDisplaySettings::fromJson(*value)
                                           : TwDisplaySettings();
    });
}

framework::Future<std::optional<TwWorkState>> readTetrawiseAutosave(const TetrawiseFolder& folder) {
    return folder.readJson(kTwAutosaveFile)
        .then([](const std::optional<Json>& value) -> std::optional<TwWorkState> {
            if (!value || !value->is_object()) return std::nullopt;
            // TwWorkState::fromJson throws on a value of the wrong kind. The whole state is then
            // dropped, so the screen is not handed a half-read one.
            try {
                return TwWorkState::fromJson(*value);
            } catch (...) {
                return std::nullopt;
            }
        });
}

framework::Future<void> writeTetrawiseAutosave(TetrawiseFolder& folder, const TwWorkState& state) {
    return folder.writeText(kTwAutosaveFile, encodeJsonText(state.toJson()));
}

framework::Future<void> saveTetrawiseSettings(TetrawiseFolder& folder,
                                              const TwDisplaySettings& settings) {
    return folder.writeText(kTwSettingsFile, encodeJsonText(settings.toJson()));
}

framework::Future<void> saveTetrawiseCalculations(TetrawiseFolder& folder,
                                                  const std::vector<TwSavedCalculation>& saves) {
    // Starting from an explicit array makes an empty vector write an empty list rather than null.
    // Rows keep the order of the vector.
    Json list = Json::array();
    for (const TwSavedCalculation& save : saves) {
        Json row = Json::object();
        row["id"] = save.id;
        row["name"] = save.name;
        row["date"] = save.date;
        row["data"] = save.data;
        list.push_back(std::move(row));
    }
    return folder.writeText(kTwSavesFile, encodeJsonText(list));
}

std::shared_ptr<TetrawiseSession> TetrawiseSession::create(Hooks hooks) {
    return std::shared_ptr<TetrawiseSession>(new TetrawiseSession(std::move(hooks)));
}

TetrawiseSession::TetrawiseSession(Hooks hooks) : hooks_(std::move(hooks)) {
    workfolders::AutosaveOptions options;
    options.debounce = kAutosaveDelay;
    options.chained = false;  // every save writes at once; the file's write queue orders them
    // The session owns the chain, so the callback can capture this directly. It gives no snapshot
    // until a folder is set.
    chain_ = std::make_unique<workfolders::AutosaveChain>(
        options, [this]() -> std::optional<workfolders::AutosaveSnapshot> {
            if (!folder_ || !hooks_.currentState) return std::nullopt;
            auto folder = folder_;
            // The state is taken when the snapshot is made, not when the write runs, so edits made
            // in between belong to the next save.
            TwWorkState state = hooks_.currentState();
            return workfolders::AutosaveSnapshot{
                std::nullopt, [folder, state] { return writeTetrawiseAutosave(*folder, state); }};
        });
}

void TetrawiseSession::scheduleAutosave() {
    // A change made before the folder is set starts no timer.
    if (!closed_ && folder_) chain_->changed();
}

void TetrawiseSession::applyRestored(const TwDisplaySettings& settings,
                                     const std::optional<TwWorkState>& state) {
    // Settings come first and without conditions; the checks that follow protect only the work on
    // the screen.
    if (hooks_.applySettings) hooks_.applySettings(settings);
    if (!state || !state->holdsWork()) return;
    // The files are read asynchronously, so the user may have begun editing already. Installing
    // the stored state then would replace that work. A missing hook counts as nothing edited.
    if (hooks_.undoHistoryEmpty && !hooks_.undoHistoryEmpty()) return;
    if (hooks_.installState) hooks_.installState(*state);
    std::weak_ptr<TetrawiseSession> weak = weak_from_this();
    // The screen can close before the frame ends, so both the session and its open state are
    // checked again before the message is shown.
    framework::afterThisFrame([weak] {
        auto self = weak.lock();
        if (self && self->isOpen() && self->hooks_.showToast)
            self->hooks_.showToast(kTwRestoredMessage);
    });
}

framework::Future<void> TetrawiseSession::close() {
    // A repeated close returns a finished future and saves nothing more. Once closed_ is set,
    // scheduleAutosave and saveTetrawiseNow do nothing either.
    if (closed_) return framework::readyFuture();
    framework::Future<void> last = chain_->close();
    closed_ = true;
    return last;
}

framework::Future<void> saveTetrawiseNow(const std::shared_ptr<TetrawiseSession>& session) {
    // A null session is accepted here, which lets onTetrawiseLifecycle pass its argument on
    // unchecked.
    if (!session || session->closed_) return framework::readyFuture();
    if (!session->folder_) return framework::readyFuture();
    return session->chain_->saveNow();
}

void onTetrawiseLifecycle(const std::shared_ptr<TetrawiseSession>& session,
                          framework::AppLifecycleState state) {
    // The returned future is dropped; the lifecycle change does not wait for the write.
    if (state != framework::AppLifecycleState::resumed) saveTetrawiseNow(session);
}

framework::Future<void> openTetrawiseFolder(const std::shared_ptr<TetrawiseSession>& session) {
    // Only a weak reference is held while the files are read, so a screen that goes away meanwhile
    // is not kept alive. It is locked afresh in the later step.
    std::weak_ptr<TetrawiseSession> weak = session;
    return storage::appDataFolder()
        .then([weak](const std::string& appData) -> framework::Future<void> {
            auto self = weak.lock();
            if (!self) return framework::readyFuture();
            auto folder = std::make_shared<TetrawiseFolder>(
                workfolders::toolFolderPath(appData, {workfolders::kTetrawiseFolder}));
            self->setFolder(folder);
            // The inner callback holds the folder itself, because the second read needs it even if
            // the session has been destroyed by then.
            return readTetrawiseSettings(*folder).then(
                [weak, folder](const TwDisplaySettings& settings) {
                    return readTetrawiseAutosave(*folder).then(
                        [weak, settings](const std::optional<TwWorkState>& state) {
                            // Nothing is applied until both reads are done, so the screen gets
                            // settings and work state in one call, and only while it is still
                            // open.
                            auto self = weak.lock();
                            if (self && self->isOpen()) self->applyRestored(settings, state);
                        });
                });
        })
        .catchError([](std::exception_ptr) {
            // No app data folder: the tool keeps its initial settings and never writes.
        });
}

}  // namespace quillmark::mapfolders
