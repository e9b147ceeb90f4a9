/*
 * Loads the converter's three JSON files, turns them into usable values and writes them back.
 * Loading and saving both resolve the folder first, and a resolver or file operation that fails on
 * the way ends as an empty result or a finished write. readConverterFiles chains the three loads,
 * and applyConverterFiles then merges what came back into the caller's data without touching the
 * disk. The lists go out through presetsJson and historyJson, whose order matters because loading
 * keeps the first entries up to a limit.
 */
#include "calculators/converter/land_unit_store.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "framework/background.h"
#include "shell/common/json_limits.h"
#include "shell/common/store_file.h"
#include "shell/seams/store_saves.h"
#include "storage/files/file_writes.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

namespace {

// The folder, or nothing when it cannot be had (a failing resolver included).
framework::Future<std::optional<std::string>> resolveFolder(const FolderResolver& folder) {
    if (!folder) return framework::readyFuture(std::optional<std::string>());
    framework::Future<std::optional<std::string>> asked;
    // The resolver can throw before it returns a future, which catchError on that future would not
    // see, so both ways of failing are handled.
    try {
        asked = folder();
    } catch (...) {
        return framework::readyFuture(std::optional<std::string>());
    }
    return asked.catchError([](std::exception_ptr) { return std::optional<std::string>(); });
}

}  // namespace

std::string landUnitFileKindName(LandUnitFileKind kind) {
    switch (kind) {
        case LandUnitFileKind::settings:
            return "settings";
        case LandUnitFileKind::presets:
            return "presets";
        case LandUnitFileKind::history:
            return "history";
    }
    return "settings";
}

// These names are how stored data is found again: changing one makes the existing file read as
// missing. Folder "/data" with history gives "/data/land-unit-history.json".
std::string landUnitFilePath(const std::string& folder, LandUnitFileKind kind) {
    return folder + "/land-unit-" + landUnitFileKindName(kind) + ".json";
}

// Indent -1 puts everything on one line. The replace handler turns invalid UTF-8 into the
// replacement character instead of throwing, which matters because saveLandUnitFile calls this
// outside its catchError chain.
std::string landUnitFileText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

framework::Future<std::optional<Json>> loadLandUnitFile(const FolderResolver& folder,
                                                        LandUnitFileKind kind) {
    return resolveFolder(folder)
        .then([kind](const std::optional<std::string>& path)
                  -> framework::Future<std::optional<Json>> {
            // An empty path counts as no folder, otherwise the file name would begin with "/" and
            // point at the root of the file system.
            if (!path || path->empty()) return framework::readyFuture(std::optional<Json>());
            std::string file = landUnitFilePath(*path, kind);
            // The path and kind are captured by value, since the work runs after this function has
            // returned.
            return framework::runInBackground([file, kind]() -> std::optional<Json> {
                // A damaged file is moved aside with a word to the user and what still reads
                // of it is taken; one that cannot be moved stays and is not written over.
                const QString what = kind == LandUnitFileKind::history
                                         ? QStringLiteral("জমির একক রূপান্তরের ইতিহাস")
                                         : (kind == LandUnitFileKind::presets
                                                ? QStringLiteral("জমির এককের সংরক্ষিত মাপ")
                                                : QStringLiteral("জমির একক রূপান্তরের সেটিংস"));
                // Valid JSON of the other shape is damaged too: kept aside, never written over.
                const StoreShape shape =
                    kind == LandUnitFileKind::settings ? StoreShape::object : StoreShape::array;
                StoreFileRead read = readStoreFile(file, shape, what);
                if (!read.value) return std::nullopt;
                // A history entry that does not read is left out when the history is written
                // again: the file as it was is kept aside first.
                if (kind == LandUnitFileKind::history &&
                    read.state == StoreFileRead::State::whole && read.value->is_array()) {
                    // The time passed is 0 because the parsed entry is thrown away and only
                    // success counts. fromJson refuses just non-objects, so [{...}, 5] triggers
                    // the copy while an entry with missing fields does not.
                    const bool unread =
                        std::any_of(read.value->begin(), read.value->end(), [](const Json& e) {
                            return !ConversionHistoryEntry::fromJson(e, 0).has_value();
                        });
                    if (unread) keepStoreFileAside(file, what);
                }
                // So is a saved size that is no record.
                if (kind == LandUnitFileKind::presets &&
                    read.state == StoreFileRead::State::whole && read.value->is_array()) {
                    // KathaPreset::fromJson fills gaps with defaults and never fails, so the
                    // object test that applyConverterFiles uses to skip elements is repeated here.
                    const bool unread = std::any_of(read.value->begin(), read.value->end(),
                                                    [](const Json& e) { return !e.is_object(); });
                    if (unread) keepStoreFileAside(file, what);
                }
                return Json(std::move(*read.value));
            });
        })
        .catchError([](std::exception_ptr) { return std::optional<Json>(); });
}

framework::Future<void> saveLandUnitFile(const FolderResolver& folder, LandUnitFileKind kind,
                                         const Json& value) {
    // The content is taken now, so the write carries the list as it was when it started.
    std::string text = landUnitFileText(value);
    // The whole chain is handed to the tracker, with its error handler inside, so the tracked
    // future ends normally even when the write fails.
    return processStoreSaves().track(
        resolveFolder(folder)
            .then([kind, text = std::move(text)](
                      const std::optional<std::string>& path) -> framework::Future<void> {
                if (!path || path->empty()) return framework::readyFuture();
                return storage::writeFileAtomically(landUnitFilePath(*path, kind), text);
            })
            .catchError([](std::exception_ptr) {}));
}

framework::Future<ConverterFiles> readConverterFiles(const FolderResolver& folder) {
    // The steps run after this call returns, so they share one heap object that lives as long as
    // the last lambda holding it.
    auto files = std::make_shared<ConverterFiles>();
    return loadLandUnitFile(folder, LandUnitFileKind::settings)
        .then([folder, files](const std::optional<Json>& settings) {
            files->settings = settings;
            return loadLandUnitFile(folder, LandUnitFileKind::presets);
        })
        .then([folder, files](const std::optional<Json>& presets) {
            files->presets = presets;
            return loadLandUnitFile(folder, LandUnitFileKind::history);
        })
        .then([files](const std::optional<Json>& history) {
            files->history = history;
            return *files;
        });
}

// Each part is replaced only when its file has the expected shape; otherwise the value in
// `current` stays. With no files at all only the preset id check can change anything.
ConverterData applyConverterFiles(ConverterData current, const ConverterFiles& files,
                                  std::int64_t nowMicros) {
    if (files.settings && files.settings->is_object()) {
        const Json& object = *files.settings;
        // An object without a usable precision resets it to 4; the value in `current` is not kept.
        int precision = 4;
        if (object.contains("precision") && object.at("precision").is_number()) {
            double stored = object.at("precision").get<double>();
            // NaN and infinity are excluded, and the clamp comes before the cast so that huge
            // values never reach an int conversion. 3.9 gives 3, 9 gives 6, -2 gives 0.
            if (std::isfinite(stored))
                precision = static_cast<int>(std::clamp(std::trunc(stored), 0.0, 6.0));
        }
        current.settings.precision = precision;
        // A missing key, the text "false" or the number 0 all leave Bengali on.
        current.settings.bengali =
            !(object.contains("bengali") && object.at("bengali").is_boolean() &&
              !object.at("bengali").get<bool>());
        // Non-text ids are turned into text, so a stored 7 selects the preset with id "7"; null
        // counts as missing.
        std::optional<std::string> presetId;
        if (object.contains("presetId")) presetId = jsonValueText(object.at("presetId"));
        current.settings.presetId = presetId.value_or(std::string(kStandardPresetId));
    }
    if (files.presets && files.presets->is_array()) {
        std::vector<KathaPreset> presets;
        for (const Json& element : *files.presets) {
            // Skipped elements do not count towards the limit.
            if (!element.is_object()) continue;
            presets.push_back(KathaPreset::fromJson(element));
            if (presets.size() == kMaxSavedPresets) break;
        }
        current.presets = std::move(presets);
    }
    // This has to follow the replacement of the presets, since the id may name one that has just
    // been loaded. It runs without a settings file too, because a new preset list can drop the
    // selected one. "custom" passes although it is not in the list.
    const std::string& id = current.settings.presetId;
    if (id != kStandardPresetId && id != kCustomPresetId &&
        std::none_of(current.presets.begin(), current.presets.end(),
                     [&](const KathaPreset& p) { return p.id == id; }))
        current.settings.presetId = kStandardPresetId;
    if (files.history && files.history->is_array()) {
        std::vector<ConversionHistoryEntry> history;
        for (const Json& element : *files.history) {
            auto entry = ConversionHistoryEntry::fromJson(element, nowMicros);
            if (!entry) continue;
            history.push_back(std::move(*entry));
            // Entries are taken in file order, so whatever stands after the limit is dropped at
            // the next write.
            if (history.size() == kMaxHistoryEntries) break;
        }
        current.history = std::move(history);
    }
    return current;
}

// Starting from Json::array() makes an empty list "[]" rather than null; null would not pass the
// array check on loading.
Json presetsJson(const std::vector<KathaPreset>& presets) {
    Json list = Json::array();
    for (const auto& preset : presets) list.push_back(preset.toJson());
    return list;
}

Json historyJson(const std::vector<ConversionHistoryEntry>& history) {
    Json list = Json::array();
    for (const auto& entry : history) list.push_back(entry.toJson());
    return list;
}

}  // namespace quillmark
