#include "shell/settings/local_lists.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "shell/app_services.h"
#include "shell/common/json_limits.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"
#include "shell/seams/store_saves.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

// The loaded flag of one list, the read that set it (shared with later callers while it runs),
// and a generation that each reset moves on, so that work begun for the previous user is
// dropped instead of publishing or writing that user's list again.
struct ListState {
    bool loaded = false;
    framework::Future<void> loading;
    unsigned generation = 0;
};

ListState& recentState() {
    static auto* state = new ListState();
    return *state;
}
ListState& pinnedState() {
    static auto* state = new ListState();
    return *state;
}
ListState& mouzaState() {
    static auto* state = new ListState();
    return *state;
}

std::function<QDateTime()>& clock() {
    static auto* fn = new std::function<QDateTime()>();
    return *fn;
}

QDateTime now() {
    return clock() ? clock()() : QDateTime::currentDateTime();
}

// The app data folder; none when it cannot be had.
framework::Future<std::optional<std::string>> appFolder() {
    FolderResolver resolver = appDataFolderResolver();
    if (!resolver) return framework::readyFuture(std::optional<std::string>());
    try {
        return resolver();
    } catch (...) {
        return framework::readyFuture(std::optional<std::string>());
    }
}

// The file's list; none when it is missing or unreadable. A damaged one is moved aside with a
// word to the user and answers the items that still read; one that cannot be moved stays as it
// is and the write queue refuses to write over it. `whole` tells whether the file read whole.
std::optional<Json> readJsonFile(const std::string& path, const QString& what,
                                 bool* whole = nullptr) {
    StoreFileRead read = readStoreFile(path, StoreShape::array, what);
    if (whole) *whole = read.state == StoreFileRead::State::whole;
    return std::move(read.value);
}

std::string textOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    return std::string();
}

QDateTime parseTime(const std::string& text) {
    if (text.empty()) return QDateTime();
    QDateTime time = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (!time.isValid()) return QDateTime();
    // A time with an offset is kept as UTC; a plain one stays local.
    if (time.timeSpec() == Qt::OffsetFromUTC) time = time.toUTC();
    return time;
}

// An element that does not read (not an object) is passed over; the file as it was is then kept
// aside before the list is written again without it.
struct BadElement {};

RecentTool recentToolFromJson(const Json& value, const QDateTime& readTime) {
    if (!value.is_object()) throw BadElement();
    RecentTool tool;
    if (auto it = value.find("slug"); it != value.end()) tool.slug = textOf(*it);
    if (auto it = value.find("openedAt"); it != value.end()) tool.openedAt = parseTime(textOf(*it));
    if (!tool.openedAt.isValid()) tool.openedAt = readTime;
    return tool;
}

Json toJson(const RecentTool& tool) {
    Json value = Json::object();
    value["slug"] = tool.slug;
    value["openedAt"] = localListTimeText(tool.openedAt);
    return value;
}

MouzaFavorite mouzaFavoriteFromJson(const Json& value) {
    if (!value.is_object()) throw BadElement();
    MouzaFavorite favorite;
    if (auto it = value.find("token"); it != value.end()) favorite.token = textOf(*it);
    if (auto it = value.find("name"); it != value.end()) favorite.name = textOf(*it);
    if (auto it = value.find("previewUrl"); it != value.end()) favorite.previewUrl = textOf(*it);
    return favorite;
}

Json toJson(const MouzaFavorite& favorite) {
    Json value = Json::object();
    value["token"] = favorite.token;
    value["name"] = favorite.name;
    value["previewUrl"] = favorite.previewUrl;
    return value;
}

// Runs `read` with the app data folder once per loaded flag; failures are swallowed.
framework::Future<void> loadOnce(ListState& state, std::function<void(const std::string&)> read) {
    if (state.loaded) return state.loading.valid() ? state.loading : framework::readyFuture();
    state.loaded = true;
    const unsigned generation = state.generation;
    state.loading = appFolder()
                        .then([&state, generation, read](const std::optional<std::string>& folder) {
                            if (!folder || state.generation != generation) return;
                            read(*folder);
                        })
                        .catchError([](std::exception_ptr) {});
    return state.loading;
}

// Writes `text` to the list's file unless a reset came in between; failures are ignored.
framework::Future<void> writeListFile(ListState& state, const char* file, std::string text) {
    const unsigned generation = state.generation;
    // The lists change as tools open and close, so a write may still be on its way when the
    // program ends: it counts among the store saves the exit waits for.
    return processStoreSaves().track(
        appFolder()
            .then([&state, generation, file, text](const std::optional<std::string>& folder) {
                if (!folder || state.generation != generation) return;
                writeFileAtomically(*folder + file, text);
            })
            .catchError([](std::exception_ptr) {}));
}

framework::Future<void> resetList(ListState& state, const char* file) {
    state.loaded = false;
    state.loading = framework::Future<void>();
    ++state.generation;
    return processStoreSaves().track(appFolder()
                                         .then([file](const std::optional<std::string>& folder) {
                                             if (!folder) return;
                                             std::error_code ignored;
                                             std::filesystem::remove(*folder + file, ignored);
                                         })
                                         .catchError([](std::exception_ptr) {}));
}

}  // namespace

framework::ValueNotifier<std::vector<RecentTool>>& recentTools() {
    static auto* list = new framework::ValueNotifier<std::vector<RecentTool>>();
    return *list;
}

framework::ValueNotifier<std::vector<std::string>>& pinnedTools() {
    static auto* list = new framework::ValueNotifier<std::vector<std::string>>();
    return *list;
}

framework::ValueNotifier<std::vector<MouzaFavorite>>& favoriteMouzaMaps() {
    static auto* list = new framework::ValueNotifier<std::vector<MouzaFavorite>>();
    return *list;
}

void setLocalListsClock(std::function<QDateTime()> fn) {
    clock() = std::move(fn);
}

std::string localListTimeText(const QDateTime& time) {
    if (!time.isValid()) return std::string();
    if (time.timeSpec() == Qt::UTC) {
        return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString() + "Z";
    }
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

framework::Future<void> loadRecentTools() {
    return loadOnce(recentState(), [](const std::string& folder) {
        const QString what = QStringLiteral("সম্প্রতি খোলা টুলের তালিকা");
        bool whole = false;
        const std::optional<Json> value = readJsonFile(folder + recentToolsFile, what, &whole);
        if (!value || !value->is_array()) return;
        const QDateTime readTime = now();
        std::vector<RecentTool> tools;
        bool skipped = false;
        for (const Json& element : *value) {
            try {
                RecentTool tool = recentToolFromJson(element, readTime);
                if (tool.slug.empty()) {
                    skipped = true;
                    continue;
                }
                if (static_cast<int>(tools.size()) < kMaxRecentTools)
                    tools.push_back(std::move(tool));
            } catch (const BadElement&) {
                skipped = true;
            }
        }
        if (skipped && whole) keepStoreFileAside(folder + recentToolsFile, what);
        recentTools().setValue(std::move(tools));
    });
}

framework::Future<void> saveRecentTools() {
    Json array = Json::array();
    for (const RecentTool& tool : recentTools().value()) array.push_back(toJson(tool));
    return writeListFile(recentState(), recentToolsFile, encodeJsonText(array));
}

framework::Future<void> recordToolOpened(const std::string& slug) {
    if (slug.empty()) return framework::readyFuture();
    // The list is read first when it has not been yet: the save counts from now.
    return processStoreSaves().track(loadRecentTools().then([slug] {
        std::vector<RecentTool> next;
        next.push_back(RecentTool{slug, now()});
        for (const RecentTool& tool : recentTools().value()) {
            if (static_cast<int>(next.size()) >= kMaxRecentTools) break;
            if (tool.slug != slug) next.push_back(tool);
        }
        recentTools().setValue(std::move(next));
        return saveRecentTools();
    }));
}

framework::Future<void> loadToolFavourites() {
    return loadOnce(pinnedState(), [](const std::string& folder) {
        const QString what = QStringLiteral("পছন্দের টুলের তালিকা");
        bool whole = false;
        const std::optional<Json> value = readJsonFile(folder + toolFavoritesFile, what, &whole);
        if (!value || !value->is_array()) return;
        // Only an array of texts is a list of pins: one element of another kind and nothing is
        // taken. The file as it was is kept aside, as the next pin writes it anew.
        std::vector<std::string> slugs;
        for (const Json& element : *value) {
            if (!element.is_string()) {
                if (whole) keepStoreFileAside(folder + toolFavoritesFile, what);
                return;
            }
            slugs.push_back(element.get<std::string>());
        }
        pinnedTools().setValue(std::move(slugs));
    });
}

framework::Future<bool> toggleToolPin(const std::string& slug) {
    if (slug.empty()) return framework::readyFuture(false);
    return loadToolFavourites().then([slug] {
        std::vector<std::string> next = pinnedTools().value();
        bool pinned = false;
        if (std::find(next.begin(), next.end(), slug) != next.end()) {
            // Every copy goes: a file may hold a slug twice.
            next.erase(std::remove(next.begin(), next.end(), slug), next.end());
        } else {
            next.push_back(slug);
            pinned = true;
        }
        pinnedTools().setValue(next);
        Json array = Json::array();
        for (const std::string& s : next) array.push_back(s);
        return writeListFile(pinnedState(), toolFavoritesFile, encodeJsonText(array))
            .then([pinned] { return pinned; });
    });
}

framework::Future<void> loadMouzaFavorites() {
    return loadOnce(mouzaState(), [](const std::string& folder) {
        const QString what = QStringLiteral("পছন্দের মৌজা ম্যাপের তালিকা");
        bool whole = false;
        const std::optional<Json> value = readJsonFile(folder + mouzaFavoritesFile, what, &whole);
        if (!value || !value->is_array()) return;
        std::vector<MouzaFavorite> favorites;
        bool skipped = false;
        for (const Json& element : *value) {
            try {
                favorites.push_back(mouzaFavoriteFromJson(element));
                // A text of another JSON type reads as empty: what it held is kept aside.
                for (const char* key : {"token", "name", "previewUrl"}) {
                    const auto it = element.find(key);
                    if (it != element.end() && !it->is_string() && !it->is_null()) skipped = true;
                }
            } catch (const BadElement&) {
                skipped = true;
            }
        }
        if (skipped && whole) keepStoreFileAside(folder + mouzaFavoritesFile, what);
        favoriteMouzaMaps().setValue(std::move(favorites));
    });
}

framework::Future<void> saveMouzaFavorites(std::vector<MouzaFavorite> favorites) {
    Json array = Json::array();
    for (const MouzaFavorite& favorite : favorites) array.push_back(toJson(favorite));
    favoriteMouzaMaps().setValue(std::move(favorites));
    return writeListFile(mouzaState(), mouzaFavoritesFile, encodeJsonText(array));
}

framework::Future<void> resetRecentTools() {
    recentTools().setValue({});
    return resetList(recentState(), recentToolsFile);
}

framework::Future<void> resetPinnedTools() {
    pinnedTools().setValue({});
    return resetList(pinnedState(), toolFavoritesFile);
}

framework::Future<void> resetMouzaFavorites() {
    favoriteMouzaMaps().setValue({});
    return resetList(mouzaState(), mouzaFavoritesFile);
}

}  // namespace quillmark
