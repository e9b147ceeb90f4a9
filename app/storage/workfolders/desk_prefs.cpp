/*
 * Keeps a small map of preferences in step with its JSON file and reads the time of the last
 * update check out of the update record. A DeskPrefs reads its file in the background, merges it
 * under the values already set and shares that one load among its callers; a changed count goes
 * into the map at once and into the file after the load. The hint functions build on this to
 * ration how often a hint appears. The update check readers find the record first, then pass the
 * parsed object to lastCheckOf or lastCheckMomentOf. Errors while loading, writing or reading the
 * time are swallowed, so callers see plain completion or an empty answer.
 */
#include "storage/workfolders/desk_prefs.h"

#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/background.h"
#include "shell/app_services.h"
#include "shell/common/store_file.h"
#include "storage/files/file_writes.h"
#include "storage/files/storage_folders.h"
#include "storage/workfolders/tool_work_folder.h"

namespace quillmark::workfolders {

using Json = nlohmann::ordered_json;

namespace {

framework::Future<std::optional<std::string>> fileIn(const FolderResolver& folder,
                                                     std::string name) {
    return folder().then(
        [name](const std::optional<std::string>& path) -> std::optional<std::string> {
            if (!path) return std::nullopt;
            return appDataFile(*path, name);
        });
}

// The JSON object of `path`; nothing for a missing or unreadable file or another value. A damaged
// one is moved aside with a word to the user naming `what` it holds, and what still reads of it
// is answered; one that cannot be moved stays as it is and is not written over.
std::optional<Json> readObject(const std::string& path, const QString& what) {
    // With an error code given, `exists` does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    StoreFileRead read = readStoreFile(path, StoreShape::object, what);
    if (!read.value || !read.value->is_object()) return std::nullopt;
    return std::move(read.value);
}

}  // namespace

DeskPrefs::DeskPrefs(FolderResolver appFolder)
    : appFolder_(appFolder ? std::move(appFolder) : appDataFolderResolver()) {}

framework::Future<std::optional<std::string>> DeskPrefs::deskPrefsFile() {
    return fileIn(appFolder_, kDeskPrefsFileName);
}

framework::Future<void> DeskPrefs::ensureLoaded() {
    // load_ is filled before the load has finished, so callers during and after it share one read.
    // The error handler below turns a failure into normal completion, so a failed load is kept as
    // well and not tried again.
    if (load_) return *load_;
    std::weak_ptr<bool> alive = alive_;
    load_ = deskPrefsFile()
                .then([](const std::optional<std::string>& file) {
                    if (!file) return framework::readyFuture(std::optional<Json>());
                    return framework::runInBackground(
                        [file] { return readObject(*file, QStringLiteral("ডেস্কের পছন্দের তথ্য")); });
                })
                .then([this, alive](const std::optional<Json>& loaded) {
                    // The object may be gone by now, so the flag is tested before a member is
                    // touched. With nothing loaded, values_ stays as it is, empty or already
                    // changed.
                    if (!alive.lock() || !loaded) return;
                    // Values set during this run win over the file's.
                    Json merged = *loaded;
                    // With {"a":1,"b":2} in the file and {"b":3} set meanwhile, the result is
                    // {"a":1,"b":3}.
                    for (const auto& [key, value] : values_.items()) merged[key] = value;
                    values_ = std::move(merged);
                })
                .catchError([](std::exception_ptr) {});
    return *load_;
}

framework::Future<void> DeskPrefs::setRefineSettingsPeeks(int peeks) {
    // An equal count moves no revision and starts no write. The comparison sees the map in memory,
    // so before the load has merged the file it says nothing about the count stored there.
    if (values_.contains(kRefineSettingsPeeksKey) && values_[kRefineSettingsPeeksKey] == peeks)
        return framework::readyFuture();
    Json copy = values_;
    copy[kRefineSettingsPeeksKey] = peeks;
    values_ = std::move(copy);
    // Listeners hear of the change before the write starts, and a write that fails does not take
    // it back.
    revision_.setValue(revision_.value() + 1);
    // The file is written once the load has merged it, so a write never drops what an earlier run
    // stored; the map is written as it stands then.
    std::weak_ptr<bool> alive = alive_;
    return ensureLoaded()
        .then([this, alive] {
            // For a destroyed object an empty path is passed on, which makes the next step finish
            // without writing.
            return alive.lock() ? deskPrefsFile()
                                : framework::readyFuture(std::optional<std::string>());
        })
        .then([this, alive](const std::optional<std::string>& file) {
            // Without an app data folder the new count lives in memory for this run.
            if (!file || !alive.lock()) return framework::readyFuture();
            // The whole map in one step, so a crash never leaves half a file behind.
            return storage::writeFileAtomically(*file, values_.dump());
        })
        .catchError([](std::exception_ptr) {});
}

// Waits for the load, so the count of earlier runs is known, then checks and raises it in one
// continuation. Two requests made before the load therefore get successive counts, not the same
// one twice.
framework::Future<bool> DeskPrefs::takeRefineSettingsPeek() {
    std::weak_ptr<bool> alive = alive_;
    return ensureLoaded()
        .then([this, alive]() -> bool {
            if (!alive.lock()) return false;
            int peeks = 0;
            if (values_.contains(kRefineSettingsPeeksKey)) {
                const Json& value = values_[kRefineSettingsPeeksKey];
                // A stored value that is not a number refuses the hint and is left unchanged; a
                // missing key counts as 0.
                if (!value.is_number()) return false;
                const double number = value.get<double>();
                if (!std::isfinite(number)) return false;
                // Converting a double outside the range of int is undefined, hence the clamp
                // before the cast. A stored 2.7 becomes 2, and 1e12 becomes 1000000000.
                peeks = static_cast<int>(std::trunc(std::clamp(number, -1e9, 1e9)));
            }
            // With a limit of 3, counts 0, 1 and 2 pass and are stored as 1, 2 and 3; a count of 3
            // is refused.
            if (peeks > kRefineSettingsPeekLimit - 1) return false;
            // The map already holds the new count when this call returns; the answer does not wait
            // for the write.
            setRefineSettingsPeeks(peeks + 1);
            return true;
        })
        .catchError([](std::exception_ptr) { return false; });
}

DeskPrefs& deskPrefs() {
    // Created on first use and never deleted, so its destructor does not run at exit.
    static DeskPrefs* prefs = new DeskPrefs();
    return *prefs;
}

framework::Future<std::optional<std::string>> reviewHelpfulFile(FolderResolver appFolder) {
    return fileIn(appFolder ? appFolder : appDataFolderResolver(), kReviewHelpfulFileName);
}

void maybePeekRefineSettings(std::function<bool()> stillOpen, std::function<void()> show,
                             DeskPrefs& prefs) {
    // The showing is counted before `stillOpen` is asked, so a hint whose place has closed still
    // uses up one of its turns. `prefs` is used during this call and not captured.
    prefs.takeRefineSettingsPeek().then([stillOpen, show](bool may) {
        if (!may || !stillOpen || !stillOpen()) return;
        // `stillOpen` is asked again after the wait, as the place may close within those 400 ms.
        QTimer::singleShot(400, [stillOpen, show] {
            if (stillOpen() && show) show();
        });
    });
}

std::optional<QDateTime> lastCheckOf(const Json& updateState) {
    if (!updateState.is_object() || !updateState.contains("last_check")) return std::nullopt;
    const Json& value = updateState["last_check"];
    if (!value.is_string()) return std::nullopt;
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    // Qt reads a text that names no zone as local time; the second format is tried when the first
    // gives no valid moment.
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid()) return std::nullopt;
    return moment;
}

std::optional<std::chrono::microseconds> lastCheckMomentOf(const Json& updateState) {
    const std::optional<QDateTime> moment = lastCheckOf(updateState);
    if (!moment) return std::nullopt;
    const std::chrono::microseconds rounded(moment->toMSecsSinceEpoch() * 1000);
    // Indexing a const object needs an existing key; lastCheckOf has just proved that the key is
    // there and holds a string.
    const QString text =
        QString::fromStdString(updateState["last_check"].get<std::string>()).trimmed();
    const qsizetype time = text.indexOf(u'T');
    // The search starts at the T, so the point found belongs to the time. Without a T or a point
    // the millisecond value is the answer.
    const qsizetype point = time < 0 ? -1 : text.indexOf(u'.', time);
    if (point < 0) return rounded;
    // isDigit also accepts the digits of other scripts, so the bound of 128 keeps the run to ASCII
    // ones.
    qsizetype end = point + 1;
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128) ++end;
    // The whole second with the zone the record may name, then its fraction read to the
    // microsecond (further digits are below what the record's writer keeps).
    const QDateTime whole = QDateTime::fromString(text.left(point) + text.mid(end), Qt::ISODate);
    if (!whole.isValid()) return rounded;
    // For "T10:20:30.1234567Z" the whole second is read from "T10:20:30Z" and the fraction is
    // "123456", adding 123456 microseconds. A shorter ".5" is padded on the right to "500000",
    // half a second.
    const QString fraction = text.mid(point + 1, std::min<qsizetype>(end - point - 1, 6));
    return std::chrono::microseconds(whole.toMSecsSinceEpoch() * 1000 +
                                     fraction.leftJustified(6, u'0').toLongLong());
}

framework::Future<std::optional<QDateTime>> lastUpdateCheckTime() {
    return storage::readUpdateState()
        .then([](const Json& state) { return lastCheckOf(state); })
        .catchError([](std::exception_ptr) { return std::optional<QDateTime>(); });
}

framework::Future<std::optional<QDateTime>> lastUpdateCheckTimeIn(FolderResolver appFolder) {
    // Unlike reviewHelpfulFile, an empty resolver gives no answer here and does not fall back to
    // the app-wide folder.
    if (!appFolder) return framework::readyFuture(std::optional<QDateTime>());
    return fileIn(appFolder, "update_state.json")
        .then([](const std::optional<std::string>& file) -> std::optional<QDateTime> {
            if (!file) return std::nullopt;
            const std::optional<Json> state =
                readObject(*file, QStringLiteral("হালনাগাদ খোঁজার রেকর্ড"));
            return state ? lastCheckOf(*state) : std::nullopt;
        })
        .catchError([](std::exception_ptr) { return std::optional<QDateTime>(); });
}

framework::Future<std::optional<std::chrono::microseconds>> lastUpdateCheckMomentIn(
    FolderResolver appFolder) {
    using Moment = std::optional<std::chrono::microseconds>;
    if (!appFolder) return framework::readyFuture(Moment());
    return fileIn(appFolder, "update_state.json")
        .then([](const std::optional<std::string>& file) -> Moment {
            if (!file) return std::nullopt;
            const std::optional<Json> state =
                readObject(*file, QStringLiteral("হালনাগাদ খোঁজার রেকর্ড"));
            return state ? lastCheckMomentOf(*state) : std::nullopt;
        })
        .catchError([](std::exception_ptr) { return Moment(); });
}

}  // namespace quillmark::workfolders
