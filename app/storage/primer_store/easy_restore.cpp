/*
 * Reads and writes the easy workspace's settings, reads its autosave folder, and turns a transfer
 * from another tool into map layers. The `...Now` and `...At` functions work on a given path,
 * while their wrappers find the app data folder or move the reading to a background task, and turn
 * failures into none or into a quiet finish. Settings pass through `EasyMeasureSettings` plus one
 * process-wide flag that the settings file also stores. A transfer is read entry by entry through
 * a shared `TransferState`, whose opened sources are closed if a step fails.
 */
#include "storage/primer_store/easy_restore.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "framework/background.h"
#include "shell/common/bengali_text.h"
#include "shell/common/data_url.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "shell/seams/store_saves.h"
#include "storage/core/json_bytes.h"
#include "storage/files/file_writes.h"
#include "storage/files/qmk_bundle.h"
#include "storage/files/storage_folders.h"
#include "storage/map_folders/map_tool_autosave.h"

namespace quillmark::primer_store {

using framework::Future;
using framework::readyFuture;
using Json = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;

namespace {

bool isText(const Json& map, const char* key) {
    auto it = map.find(key);
    return it != map.end() && it->is_string();
}

// Whole and fractional numbers both count. A missing key, null or a number written as text gives
// none, which lets callers set their own default with `value_or`.
std::optional<double> numberAt(const Json& map, const char* key) {
    auto it = map.find(key);
    return it != map.end() && it->is_number() ? std::optional<double>(it->get<double>())
                                              : std::nullopt;
}

// Kept outside `EasyMeasureSettings`, so applying a settings file changes it for the whole
// process, and building the file's JSON reads it at that moment.
bool drawStyleConfiguredFlag = false;

}  // namespace

Future<std::optional<workfolders::ToolWorkFolder>> openEasyAutosaveFolder(std::string suffix) {
    using Answer = std::optional<workfolders::ToolWorkFolder>;
    return storage::appDataFolder()
        .then([suffix](const std::string& appData) {
            return Answer(
                workfolders::ToolWorkFolder(mapfolders::easyAutosaveFolder(appData, suffix)));
        })
        .catchError([](std::exception_ptr) { return Answer(); });
}

std::optional<EasyAutosaveSnapshot> readEasyWorkspaceAutosaveNow(const std::string& folder,
                                                                 std::int64_t nowMs) {
    try {
        const workfolders::ToolWorkFolder work(folder);
        std::optional<Json> record = workfolders::readRecordObject(work.projectFile());
        if (!record) return std::nullopt;
        // The comparison is strict: with "expiresAt" 5000 the folder is kept at 5000 and deleted
        // at 5001. A record without a numeric "expiresAt" does not expire.
        if (auto expires = numberAt(*record, "expiresAt"); expires && *expires < nowMs) {
            std::error_code ignored;
            // With the error code overload a failed deletion does not throw, and the expired
            // record is still answered with none.
            std::filesystem::remove_all(folder, ignored);
            return std::nullopt;
        }
        EasyAutosaveSnapshot snapshot;
        // `kept` and `snapshot.maps` grow together, so entry i of the project's "maps" belongs to
        // source i; an entry skipped below must be left out of both. The record's own array is
        // replaced only after the loop, because the loop is reading it. A "maps" that is missing
        // or no array ends up as an empty one.
        Json kept = Json::array();
        if (auto maps = record->find("maps"); maps != record->end() && maps->is_array()) {
            for (const Json& entry : *maps) {
                if (!entry.is_object() || !isText(entry, "file")) continue;
                const std::string file = entry.at("file").get<std::string>();
                // Records name files inside their own folder; anything else is not followed.
                if (!storage::isSafeBundlePath(file)) continue;
                std::optional<Bytes> bytes = storage::readFileIfPresent(work.fileAt(file));
                if (!bytes) continue;
                kept.push_back(entry);
                EasyAutosaveSource source;
                source.bytes = std::move(*bytes);
                // Without a "filename" the last part of the path is used: "sources/a.png" gives
                // "a.png". If there is no slash, `npos + 1` wraps to 0 and the whole text is
                // taken.
                source.fileName = isText(entry, "filename")
                                      ? entry.at("filename").get<std::string>()
                                      : file.substr(file.rfind('/') + 1);
                source.page = static_cast<int>(numberAt(entry, "page").value_or(0));
                snapshot.maps.push_back(std::move(source));
            }
        }
        (*record)["maps"] = std::move(kept);
        if (isText(*record, "geoOverlayFile")) {
            const std::string file = record->at("geoOverlayFile").get<std::string>();
            // The overlay must also lie under "sources/", which the map entries above need not. An
            // overlay that is refused or absent leaves `geoOverlay` empty and does not fail the
            // snapshot.
            if (file.rfind("sources/", 0) == 0 && storage::isSafeBundlePath(file)) {
                snapshot.geoOverlay = storage::readFileIfPresent(work.fileAt(file));
            }
        }
        snapshot.project = std::move(*record);
        return snapshot;
    } catch (...) {
        return std::nullopt;
    }
}

Future<std::optional<EasyAutosaveSnapshot>> readEasyWorkspaceAutosave(
    const workfolders::ToolWorkFolder& folder) {
    // The path and the time are taken before the task starts, so it holds no reference to
    // `folder`, and expiry is judged by the moment of the call.
    const std::string path = folder.folder();
    const std::int64_t now = mapfolders::currentTimeMs();
    return framework::runInBackground(
               [path, now] { return readEasyWorkspaceAutosaveNow(path, now); })
        .catchError([](std::exception_ptr) { return std::optional<EasyAutosaveSnapshot>(); });
}

bool easyDrawStyleConfigured() {
    return drawStyleConfiguredFlag;
}
void setEasyDrawStyleConfigured(bool configured) {
    drawStyleConfiguredFlag = configured;
}

std::string easySettingsFile(const std::string& appData) {
    return workfolders::toolFolderPath(appData, {workfolders::kMeasureEasyFolder}) +
           "/settings.json";
}

// Builds a new object from the known keys instead of copying `value`: a colour that is not text is
// left out, as is any other member, and the preset still counts.
std::optional<Json> stylePresetFromJson(const Json& value) {
    if (!value.is_object() || !isText(value, "name")) return std::nullopt;
    Json preset{{"name", value.at("name")}};
    for (const char* key : {"strokeColor", "labelColor"}) {
        if (isText(value, key)) preset[key] = value.at(key);
    }
    return preset;
}

void applyEasySettingsFile(EasyMeasureSettings& settings, const Json& file) {
    if (!file.is_object()) return;
    const Json prefs = file.contains("qm_mp_prefs") && file.at("qm_mp_prefs").is_object()
                           ? file.at("qm_mp_prefs")
                           : Json::object();
    Json view = file.contains("qm_mp_settings") && file.at("qm_mp_settings").is_object()
                    ? file.at("qm_mp_settings")
                    : Json::object();
    // The view's own colour wins and the one in the preferences only fills a gap: with no
    // "lineColor" in the view, a "strokeColor" of "red" becomes the line colour. The text colour
    // follows the same rule.
    if (!isText(view, "lineColor") && isText(prefs, "strokeColor")) {
        view["lineColor"] = prefs.at("strokeColor");
    }
    if (!isText(view, "textColor") && isText(prefs, "labelColor")) {
        view["textColor"] = prefs.at("labelColor");
    }
    // Merged key by key, so a view setting the file does not mention keeps the value it already
    // has in `settings`.
    for (const auto& [key, value] : view.items()) settings.viewSettings[key] = value;
    settings.loaded = true;
    if (auto presets = prefs.find("userPresets"); presets != prefs.end() && presets->is_array()) {
        // Cleared only once the file is known to hold a preset array. An empty array therefore
        // removes all presets, while a missing one leaves those in memory.
        settings.userPresets.clear();
        for (const Json& entry : *presets) {
            if (auto preset = stylePresetFromJson(entry)) settings.userPresets.push_back(*preset);
        }
    }
    // Only the text "1" sets the flag. A missing key, "0" or the number 1 clears it, so applying a
    // file can also turn the flag off.
    setEasyDrawStyleConfigured(file.value("qm_mp_draw_style_configured", Json()) == "1");
}

// Both colours are written twice, in the view and in the preferences, under the key names that
// `applyEasySettingsFile` looks for in each. The flag is written as "1" or "0", the text form the
// reading expects.
Json easySettingsFileJson(const EasyMeasureSettings& settings) {
    Json prefs = Json::object();
    const Json& view = settings.viewSettings;
    if (isText(view, "lineColor")) prefs["strokeColor"] = view.at("lineColor");
    if (isText(view, "textColor")) prefs["labelColor"] = view.at("textColor");
    prefs["userPresets"] = Json(settings.userPresets);
    return Json{{"qm_mp_settings", view},
                {"qm_mp_prefs", std::move(prefs)},
                {"qm_mp_draw_style_configured", easyDrawStyleConfigured() ? "1" : "0"}};
}

namespace {

// Whether every value the settings file keeps reads as what it should be: a value of another
// type would be passed over by the reading and gone from the file the next save writes.
bool easySettingsAllRead(const Json& file) {
    // An absent key is fine throughout this check, since nothing is lost by not reading it; only a
    // present value of the wrong type counts.
    const auto objectOrAbsent = [&file](const char* key) {
        return !file.contains(key) || file.at(key).is_object();
    };
    if (!objectOrAbsent("qm_mp_settings") || !objectOrAbsent("qm_mp_prefs")) return false;
    if (file.contains("qm_mp_draw_style_configured") &&
        !file.at("qm_mp_draw_style_configured").is_string()) {
        return false;
    }
    if (!file.contains("qm_mp_prefs")) return true;
    const Json& prefs = file.at("qm_mp_prefs");
    for (const char* key : {"strokeColor", "labelColor"}) {
        if (prefs.contains(key) && !isText(prefs, key)) return false;
    }
    if (!prefs.contains("userPresets")) return true;
    const Json& presets = prefs.at("userPresets");
    if (!presets.is_array()) return false;
    // One entry that is not an object or has no text name is enough to answer false. A preset
    // colour of the wrong type does not count here, because `stylePresetFromJson` still returns
    // the preset.
    return std::all_of(presets.begin(), presets.end(),
                       [](const Json& entry) { return stylePresetFromJson(entry).has_value(); });
}

}  // namespace

std::optional<Json> readEasySettingsFileAt(const std::string& path) {
    const QString what = QStringLiteral("সহজ মাপের সেটিংস");
    const StoreFileRead read = readStoreFile(path, StoreShape::settings, what);
    if (!read.value || !read.value->is_object()) return std::nullopt;
    // Checked only for a file that was read whole, as a damaged one was already put aside by the
    // store helper. The value is returned either way, so the settings that do read are still
    // applied.
    if (read.state == StoreFileRead::State::whole && !easySettingsAllRead(*read.value)) {
        keepStoreFileAside(path, what);
    }
    return read.value;
}

Future<void> writeEasySettingsFileAt(const std::string& path, const EasyMeasureSettings& settings) {
    return storage::writeFileReplacing(path, encodeJsonText(easySettingsFileJson(settings)));
}

Future<void> loadEasyMeasureSettings(EasyMeasureSettings& settings) {
    // The continuation writes through this pointer after the function has returned, so `settings`
    // must outlive the returned future.
    EasyMeasureSettings* target = &settings;
    return storage::appDataFolder()
        .then([](const std::string& appData) {
            return framework::runInBackground(
                [appData] { return readEasySettingsFileAt(easySettingsFile(appData)); });
        })
        .then([target](const std::optional<Json>& file) {
            // Without a readable file `settings` stays as it was, including `loaded`.
            if (file) applyEasySettingsFile(*target, *file);
        })
        .catchError([](std::exception_ptr) {});
}

// The settings are copied into the continuation, so later changes to them are not part of this
// save. The draw style flag is not copied: it is read when the file's JSON is built.
Future<void> saveEasyMeasureSettings(const EasyMeasureSettings& settings) {
    // Counted among the store saves: a change made just before the workspace closes still lands.
    return processStoreSaves().track(storage::appDataFolder()
                                         .then([settings](const std::string& appData) {
                                             return writeEasySettingsFileAt(
                                                 easySettingsFile(appData), settings);
                                         })
                                         .catchError([](std::exception_ptr) {}));
}

// The inner `fmod` can be negative, so 360 is added before the second one. For 270: 450 becomes
// 90, then 450, then 90, and the result is -90. For -190: -10 becomes 350, and the result is 170.
// Exactly 180 gives -180.
double normalizedRotation(double degrees) {
    return std::fmod(std::fmod(degrees + 180, 360) + 360, 360) - 180;
}

namespace {

// Shared by the continuations of one transfer, which keep it alive until the last has run.
// `layers` holds the sources opened so far, so the failure path can close them.
struct TransferState {
    Json transfer;
    Json entries;
    EasyMapOpener open;
    std::vector<mapfolders::MapImageLayer> layers;
    std::optional<Json> rescaler;
};

// Entries with nothing to open are passed over in the loop. The first one to open returns a future
// whose continuation calls this function again with the next index, so only one map is being
// opened at a time and the layers keep the transfer's order.
Future<void> readEntry(std::shared_ptr<TransferState> state, std::size_t index) {
    while (index < state->entries.size()) {
        const Json& entry = state->entries[index];
        // Counts skipped entries too: if the first of three is hidden, the second is still
        // numbered 2 in its default names.
        const int counter = static_cast<int>(index) + 1;
        // Only the boolean false hides a layer; a missing "visible" counts as true.
        if (!entry.is_object() || entry.value("visible", Json(true)) == Json(false)) {
            ++index;
            continue;
        }
        std::optional<Bytes> bytes;
        // The presence of the key decides, so "imageDataUrl" is used only when the entry has no
        // "nativeSourceDataUrl" at all.
        if (entry.contains("nativeSourceDataUrl")) {
            bytes = decodeDataUrlBytes(entry.at("nativeSourceDataUrl"));
        } else if (entry.contains("imageDataUrl")) {
            bytes = decodeDataUrlBytes(entry.at("imageDataUrl"));
        }
        if (!bytes) {
            ++index;
            continue;
        }
        std::string fileName =
            isText(entry, "nativeSourceFilename")
                ? QString::fromStdString(entry.at("nativeSourceFilename")).trimmed().toStdString()
                : std::string();
        // A name that is missing or only spaces is made from the counter and the first bytes: the
        // third entry becomes "map3.png" when they match, otherwise "map3.jpg".
        if (fileName.empty()) {
            const bool png = bytes->size() >= 4 && (*bytes)[0] == 137 && (*bytes)[1] == 80;
            fileName = "map" + std::to_string(counter) + (png ? ".png" : ".jpg");
        }
        const int page = static_cast<int>(numberAt(entry, "nativePage").value_or(1));
        const Json copy = entry;
        return state->open(fileName, *bytes, page)
            .then([state, copy, counter, index](const mapfolders::MapSourcePtr& source) {
                mapfolders::MapImageLayer layer;
                layer.source = source;
                layer.name = isText(copy, "name")
                                 ? copy.at("name").get<std::string>()
                                 : formatBengaliDigits(std::to_string(counter)) + " নং ম্যাপ";
                layer.x = numberAt(copy, "x").value_or(0);
                layer.y = numberAt(copy, "y").value_or(0);
                // The source's own pixels, not its (smaller) preview's.
                layer.drawWidth =
                    numberAt(copy, "drawWidth").value_or(source ? source->sourceWidth() : 0);
                layer.drawHeight =
                    numberAt(copy, "drawHeight").value_or(source ? source->sourceHeight() : 0);
                // The scale comes from the entry, else from the transfer's "feetPerPixel", else it
                // is 1.1.
                layer.fpp = numberAt(copy, "fpp")
                                .value_or(numberAt(state->transfer, "feetPerPixel").value_or(1.1));
                layer.rotationDeg =
                    normalizedRotation(numberAt(copy, "rotationDisplayDeg").value_or(0));
                layer.visible = true;
                state->layers.push_back(std::move(layer));
                if (auto r = copy.find("rescaler"); r != copy.end() && r->is_object()) {
                    // The first "rescaler" found stands in until one marked as reference replaces
                    // it. With A unmarked, B marked and C unmarked, B is kept; of several marked
                    // ones the last wins.
                    if (r->value("reference", Json()) == Json(true) || !state->rescaler) {
                        state->rescaler = *r;
                    }
                }
                return readEntry(state, index + 1);
            });
    }
    return readyFuture();
}

}  // namespace

Future<std::optional<TransferredMaps>> readTransferredMapLayers(Json transfer, EasyMapOpener open) {
    using Answer = std::optional<TransferredMaps>;
    auto state = std::make_shared<TransferState>();
    // Copied out before `transfer` is moved into the state below. Anything but an array gives an
    // empty list, so the reading finishes at once with no layers.
    state->entries = transfer.is_object() && transfer.contains("mapLayersData") &&
                             transfer.at("mapLayersData").is_array()
                         ? transfer.at("mapLayersData")
                         : Json::array();
    state->transfer = std::move(transfer);
    state->open = std::move(open);
    Future<void> reading;
    // The first entries are handled directly in this call, so an exception there would leave the
    // function. As a failed future it reaches the same `catchError` as a later failure.
    try {
        reading = readEntry(state, 0);
    } catch (...) {
        reading = Future<void>::failed(std::current_exception());
    }
    return reading
        .then([state]() -> Answer {
            const Json& transfer = state->transfer;
            const bool kmz = transfer.is_object() && transfer.contains("kmzTransfer");
            // A transfer with "kmzTransfer" is accepted without any map, as it may bring only
            // plots and lines.
            if (state->layers.empty() && !kmz) return std::nullopt;
            TransferredMaps maps;
            maps.document = transfer.is_object() ? transfer : Json::object();
            if (state->rescaler) {
                // "inchPerMile" is copied exactly as it stands, while "dpi" is rounded to a whole
                // number, so 299.6 becomes 300. A value that is not a number leaves the document's
                // own one in place.
                if (numberAt(*state->rescaler, "inchPerMile")) {
                    maps.document["inchPerMile"] = state->rescaler->at("inchPerMile");
                }
                if (auto dpi = numberAt(*state->rescaler, "dpi")) {
                    maps.document["dpi"] = static_cast<std::int64_t>(std::llround(*dpi));
                }
            }
            // Label size is adapted only if at least one map came and the transfer brings no
            // "settings" object of its own.
            maps.adaptLabelSize =
                !(transfer.contains("settings") && transfer.at("settings").is_object()) &&
                !state->layers.empty();
            const std::size_t count = state->layers.size();
            if (kmz) {
                maps.message = count > 0 ? "✓ KMZ-এর ম্যাপ ও প্লট স্থানাঙ্কের স্কেলে এসেছে"
                                         : "✓ KMZ-এর প্লট ও লাইন এসেছে";
            } else {
                const std::string tool =
                    transfer.contains("mapSpliceTransfer") ? "ম্যাপ স্প্লাইস" : "রিস্কেলার";
                maps.message = "✓ " + tool + " থেকে " + formatBengaliDigits(std::to_string(count)) +
                               "টি ম্যাপ সঠিক স্কেলে এসেছে";
            }
            maps.layers = std::move(state->layers);
            return maps;
        })
        .catchError([state](std::exception_ptr) {
            // Closes what was opened before the failure, since the caller gets none and has no
            // layers to close.
            closeMapLayers(state->layers);
            state->layers.clear();
            return Answer();
        });
}

// Layers without a source are passed over. The list itself is not changed, so its layers still
// hold their closed sources.
void closeMapLayers(const std::vector<mapfolders::MapImageLayer>& layers) {
    for (const auto& layer : layers) {
        if (layer.source) layer.source->close();
    }
}

}  // namespace quillmark::primer_store
