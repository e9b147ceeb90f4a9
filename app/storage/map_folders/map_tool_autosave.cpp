/*
 * Turns a tool's project into a JSON record plus the source copies it names, hands both to the
 * work folder, and reads a short summary back from a saved record. The builders fix each copy's
 * name first, through a CopyNamer that asks the folder, because the record has to contain that
 * name before it is encoded. The easy workspace gets a newly built "maps" list, while the sheet
 * tools have "file" added to the entries their document already holds. Summaries are read on a
 * background task and answer nothing instead of failing.
 */
#include "storage/map_folders/map_tool_autosave.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "framework/background.h"
#include "shell/common/json_limits.h"
#include "shell/common/json_text.h"

namespace quillmark::mapfolders {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

bool SheetToolProject::hasContent() const {
    for (const SheetLayer& sheet : sheets) {
        if (sheet.source) return true;
    }
    // On a document that is not an object, find gives end(), so such a project counts as having no
    // annotations.
    const auto annotations = document.find("annotations");
    return annotations != document.end() && annotations->is_array() && !annotations->empty();
}

namespace {

// The wanted name, or the one the folder gives it.
workfolders::SourceFile namedCopy(const CopyNamer& name, const std::string& key,
                                  const SourceBytes& bytes, const std::string& wanted) {
    return workfolders::SourceFile{bytes, name ? name(key, bytes, wanted) : wanted, wanted};
}

}  // namespace

MapToolRecord buildEasyWorkspaceRecord(const EasyStoredWorkspace& model, std::int64_t savedAtMs,
                                       const CopyNamer& name) {
    MapToolRecord out;
    out.record = model.toJson();
    // Erasing by key throws on anything but an object, so a document of another type is replaced
    // by an empty one.
    if (!out.record.is_object()) out.record = Json::object();
    // The autosave keys always follow the document, also over a document that carried them.
    for (const char* key : {"savedAt", "expiresAt", "maps", "geoOverlayFile"})
        out.record.erase(key);
    // Assigning to a key that ordered_json already holds keeps its old position, which is why the
    // keys are erased first; a leftover "geoOverlayFile" would also survive a save without an
    // overlay.
    out.record["savedAt"] = savedAtMs;
    out.record["expiresAt"] = savedAtMs + kEasyAutosaveLifetimeMs;
    Json maps = Json::array();
    for (std::size_t position = 0; position < model.layers.size(); ++position) {
        const MapImageLayer& layer = model.layers[position];
        if (!layer.source) continue;  // a layer always has its map; nothing to copy otherwise
        const MapSource& source = *layer.source;
        // The key is the position in layers, not in "maps": if the second of three layers has no
        // source, "maps" gets two entries, keyed "0" and "2".
        const std::string key = std::to_string(position);
        workfolders::SourceFile copy = namedCopy(
            name, key, source.bytes(), "sources/map" + key + "." + sheetSourceExtension(source));
        Json entry = Json::object();
        entry["file"] = copy.relativePath;
        entry["filename"] = source.fileName();
        entry["name"] = layer.name;
        entry["x"] = layer.x;
        entry["y"] = layer.y;
        entry["drawWidth"] = layer.drawWidth;
        entry["drawHeight"] = layer.drawHeight;
        entry["fpp"] = layer.fpp;
        entry["rotationDeg"] = layer.rotationDeg;
        entry["page"] = source.page();
        entry["isPdf"] = source.isPdf();
        maps.push_back(std::move(entry));
        out.sources[key] = std::move(copy);
    }
    out.record["maps"] = std::move(maps);
    if (model.geoOverlayKmz) {
        workfolders::SourceFile copy =
            namedCopy(name, kGeoOverlayKey, model.geoOverlayKmz, kGeoOverlayFile);
        out.record["geoOverlayFile"] = copy.relativePath;
        out.sources[kGeoOverlayKey] = std::move(copy);
    }
    return out;
}

MapToolRecord buildSheetToolRecord(const SheetToolProject& project, const CopyNamer& name) {
    MapToolRecord out;
    out.record = project.toJson();
    // Points into project.sheets, so it is valid only during this call; when two sheets share an
    // id, the later one with a source wins.
    std::map<std::int64_t, const SheetSourceFile*> files;
    for (const SheetLayer& sheet : project.sheets) {
        if (sheet.source) files[sheet.id] = &*sheet.source;
    }
    auto maps = out.record.find("maps");
    if (maps == out.record.end() || !maps->is_array()) return out;
    for (Json& entry : *maps) {
        if (!entry.is_object()) continue;
        auto id = entry.find("id");
        // Only integer ids can be matched to a sheet; an entry with the id "3" or 3.0 stays in the
        // record as it was, without a "file".
        if (id == entry.end() || !id->is_number_integer()) continue;
        const auto file = files.find(id->get<std::int64_t>());
        if (file == files.end()) continue;
        auto source = entry.find("source");
        if (source == entry.end() || !source->is_object()) continue;
        const std::string key = std::to_string(file->first);
        workfolders::SourceFile copy =
            namedCopy(name, key, file->second->bytes,
                      "sources/map" + key + "." + mediaTypeExtension(file->second->mediaType));
        (*source)["file"] = copy.relativePath;
        out.sources[key] = std::move(copy);
    }
    return out;
}

std::int64_t currentTimeMs() {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Integer division drops the rest: 1,234,567 microseconds give 1,234 ms.
    return micros.count() / 1000;
}

std::string easyAutosaveSuffix(int tabIndex, bool googleMapMode) {
    // tabIndex counts from 0 and the name from 1: index 1 gives "-tab2", or "-gmap-tab2" in
    // Google-map mode.
    const std::string tab = tabIndex > 0 ? "-tab" + std::to_string(tabIndex + 1) : "";
    return googleMapMode ? "-gmap" + tab : tab;
}

// The suffix extends the last folder's name instead of adding a level, so "-tab2" gives
// "autosave-tab2" beside "autosave".
std::string easyAutosaveFolder(const std::string& appData, const std::string& suffix) {
    return workfolders::toolFolderPath(
        appData,
        {workfolders::kMeasureEasyFolder, std::string(workfolders::kAutosaveSubfolder) + suffix});
}

namespace {

framework::Future<void> writeRecord(ToolWorkFolder& folder, MapToolRecord built) {
    return folder.saveRecord(encodeJsonText(built.record), std::move(built.sources));
}

// The returned namer holds the folder by reference and must not outlive it; the writers below use
// it only while the record is being built.
CopyNamer namerOf(ToolWorkFolder& folder) {
    return [&folder](const std::string& key, const SourceBytes& bytes, const std::string& wanted) {
        return folder.copyPathFor(key, bytes, wanted);
    };
}

std::optional<ToolProjectSummary> summaryOf(const std::string& path) {
    // With an error_code the file checks report instead of throwing, and a file that vanishes
    // between the two calls ends at the ec test.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto modified = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Json value = parseJsonLimited<Json>(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    // Must outlive the pointers listAt returns. A missing key counts as an empty list, whereas a
    // key with another type, null included, gives nullptr and rejects the whole record.
    const Json empty = Json::array();
    const auto listAt = [&](const char* key) -> const Json* {
        const auto it = value.find(key);
        if (it == value.end()) return &empty;
        return it->is_array() ? &*it : nullptr;
    };
    const Json* maps = listAt("maps");
    const Json* annotations = listAt("annotations");
    if (!maps || !annotations) return std::nullopt;
    int mapCount = 0;
    // Counts entries by their "source" object alone; whether it names a "file", or that copy
    // exists, is not checked here.
    for (const Json& entry : *maps) {
        if (!entry.is_object()) continue;
        const auto source = entry.find("source");
        if (source != entry.end() && source->is_object()) ++mapCount;
    }
    // Annotations alone are enough: no maps and one annotation give a summary with mapCount 0.
    if (mapCount == 0 && annotations->empty()) return std::nullopt;
    return ToolProjectSummary{mapCount, std::chrono::file_clock::to_sys(modified)};
}

}  // namespace

framework::Future<void> writeEasyWorkspaceAutosave(ToolWorkFolder& folder,
                                                   const EasyStoredWorkspace& model,
                                                   std::int64_t savedAtMs) {
    return writeRecord(folder, buildEasyWorkspaceRecord(model, savedAtMs, namerOf(folder)));
}

// SpliceProject and SheetProject are the same type, so this and the Rescaler's writer do the same
// work; the folder passed in decides whose autosave is written.
framework::Future<void> writeSpliceAutosave(ToolWorkFolder& folder, const SpliceProject& project) {
    return writeRecord(folder, buildSheetToolRecord(project, namerOf(folder)));
}

framework::Future<void> writeRescalerAutosave(ToolWorkFolder& folder, const SheetProject& project) {
    return writeRecord(folder, buildSheetToolRecord(project, namerOf(folder)));
}

framework::Future<std::optional<ToolProjectSummary>> readToolProjectSummary(
    const std::string& folder) {
    // The path is worked out before the task starts and captured by value, so the task does not
    // depend on the caller's string.
    const std::string path = workfolders::ToolWorkFolder(folder).projectFile();
    return framework::runInBackground([path]() -> std::optional<ToolProjectSummary> {
        try {
            return summaryOf(path);
        } catch (...) {
            return std::nullopt;
        }
    });
}

}  // namespace quillmark::mapfolders
