/*
 * Converts a measure document to and from its stored JSON map, and carries one document's drawing
 * into another through a smaller snapshot map. Reading accepts three layouts: the "nativeItems"
 * list, the older lists by kind, and a plain "items" list. Writing puts the items out both as
 * "nativeItems" and in the older lists. The readers treat a missing key and a null alike, and
 * parse whatever can have a wrong type into locals before touching the caller's document, so a
 * malformed map leaves it as it was. applyLoadedMeasureDocument joins the parts: snapshot the
 * loaded document, restore it onto a copy of the target, then bring over the project map, CAD
 * drawing and source file.
 */
#include "primer_measure/document/measure_document_format.h"

#include <algorithm>
#include <cmath>

#include "cad/cad_point_list.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_settings.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"
#include "survey_points/survey_points.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// Only asked about by holdsDrawingLists; the names have to match the lists olderLayoutItems reads
// and setMeasureDocumentKeys writes.
constexpr const char* kOlderLists[] = {"plots", "savedLines", "textObjects", "markers",
                                       "dimensions"};

// Returns a reference, either into `map` or to one shared null, so the result lives no longer than
// the map it came from. A value that is not a map has no keys to find and gives null as well.
const Json& valueOf(const Json& map, const char* key) {
    static const Json kNull;
    auto it = map.find(key);
    return it == map.end() ? kNull : *it;
}

// A list entry of the stored object: empty when missing or null, a type error when not a list.
const Json& listOf(const Json& map, const char* key) {
    static const Json kEmpty = Json::array();
    const Json& value = valueOf(map, key);
    if (value.is_null()) return kEmpty;
    if (!value.is_array()) throw MeasureTypeError(std::string("\"") + key + "\" is not a list");
    return value;
}

// A map entry copied: empty when missing or null, a type error when not a map.
Json mapOf(const Json& map, const char* key) {
    const Json& value = valueOf(map, key);
    if (value.is_null()) return Json::object();
    if (!value.is_object()) throw MeasureTypeError(std::string("\"") + key + "\" is not a map");
    return value;
}

// A missing or null list is an empty one; anything else goes to pointsFromJson, which throws for a
// value that is not a list of point objects.
std::vector<MeasurePoint> pointListOf(const Json& map, const char* key) {
    const Json& value = valueOf(map, key);
    if (value.is_null()) return {};
    return pointsFromJson(value);
}

// Hands the same entry back, so the check can sit where the entry is first used; `list` serves
// only the error text.
const Json& entryMap(const Json& entry, const char* list) {
    if (!entry.is_object())
        throw MeasureTypeError(std::string("an entry of \"") + list + "\" is not a map");
    return entry;
}

// The items of the older layout, in its order: plots and circles, lines, texts, markers,
// dimensions.
std::vector<MeasureItem> olderLayoutItems(const Json& stored) {
    std::vector<MeasureItem> items;
    for (const Json& entry : listOf(stored, "plots")) {
        const Json& plot = entryMap(entry, "plots");
        // Both kinds share the "plots" list and only "circleData" tells them apart: an entry with
        // "circleData": null, or without the key, is a plot.
        const char* kind = valueOf(plot, "circleData").is_null() ? "plot" : "circle";
        // The whole entry becomes the item's data, its "points" included. When the older lists are
        // written again, that key is overwritten with the item's own points.
        items.push_back(makeMeasureItem(kind, pointsFromJson(valueOf(plot, "points")), plot));
    }
    for (const Json& entry : listOf(stored, "savedLines")) {
        std::vector<MeasurePoint> points = pointsFromJson(entry);
        Json data = Json::object();
        // The older layout has no place for a line's style except on its points, and the first
        // point speaks for the whole line. pointsFromJson has already proved the entry to be a
        // list, so entry[0] exists once it is not empty. A key the point lacks is stored as null,
        // which setMeasureDocumentKeys later turns into its default.
        if (!entry.empty()) {
            data["lineStyle"] = valueOf(entry[0], "_lineStyle");
            data["dashSpacing"] = valueOf(entry[0], "_lineDashSpacing");
        }
        items.push_back(makeMeasureItem("line", std::move(points), data));
    }
    // Texts and markers carry "x" and "y" on the entry itself, so the entry doubles as its single
    // point.
    for (const auto& [list, kind] :
         {std::pair{"textObjects", "text"}, std::pair{"markers", "marker"}}) {
        for (const Json& entry : listOf(stored, list)) {
            const Json& object = entryMap(entry, list);
            items.push_back(makeMeasureItem(kind, {pointFromJson(object)}, object));
        }
    }
    for (const Json& entry : listOf(stored, "dimensions")) {
        const Json& dimension = entryMap(entry, "dimensions");
        items.push_back(
            makeMeasureItem("dimension", pointsFromJson(valueOf(dimension, "points")), dimension));
    }
    return items;
}

// An empty list counts too: a map with "plots": [] is taken as a drawing without items, and its
// "items" list is then not read.
bool holdsDrawingLists(const Json& stored) {
    if (valueOf(stored, "nativeItems").is_array()) return true;
    for (const char* list : kOlderLists) {
        if (valueOf(stored, list).is_array()) return true;
    }
    return false;
}

}  // namespace

// The scale becomes 0, the value loading gives a map without "feetPerPixel", not the 1 a new
// MeasureDocument starts with. Since the whole document is replaced, its CAD form and source file
// go as well.
void resetMeasureDocument(MeasureDocument& document) {
    MeasureDocument fresh;
    fresh.name = kPrimerMeasureDocumentName;
    fresh.feetPerPixel = 0;
    fresh.drawingStyle = normalizeDrawingSettings(std::nullopt);
    fresh.projectMap = Json::object();
    document = std::move(fresh);
}

// Points and bulges go together: bulges are keyed by side index, so any left behind would bend the
// sides of the next draft.
void clearPlotDraft(MeasureDocument& document) {
    document.currentPoints.clear();
    document.nativeDraftBulge = Json::object();
}

void clearLineDraft(MeasureDocument& document) {
    document.nativeLineDraft.clear();
    document.nativeLineDraftBulge = Json::object();
}

// Lets an edit written for items work on a draft: either draft is shown to it as a "line", with
// its bulges under "edgeBulge" only when there are some. While `edit` runs, the document's own
// draft list has been moved from, so the edit must use the item's points.
void editDraftAsItem(MeasureDocument& document, bool lineDraft,
                     const std::function<void(MeasureItem&)>& edit) {
    std::vector<MeasurePoint>& points = lineDraft ? document.nativeLineDraft : document.currentPoints;
    Json& bulges = lineDraft ? document.nativeLineDraftBulge : document.nativeDraftBulge;
    MeasureItem item;
    item.kind = "line";
    item.data = Json::object();
    if (bulges.is_object() && !bulges.empty()) item.data["edgeBulge"] = bulges;
    // The item works on the draft's own points; they go back whatever the edit does.
    item.points = std::move(points);
    // Declared after `item`, so it is destroyed first, while item.points still exists. That holds
    // on a normal return and when `edit` throws.
    struct GiveBack {
        std::vector<MeasurePoint>& to;
        MeasureItem& from;
        ~GiveBack() { to = std::move(from.points); }
    } giveBack{points, item};
    edit(item);
    // The item's "edgeBulge" is the whole truth after the edit: an edit that erases the key, or
    // leaves something other than a map there, clears the draft's bulges.
    const auto kept = item.data.find("edgeBulge");
    bulges = kept != item.data.end() && kept->is_object() ? *kept : Json::object();
}

// Starts from a fresh document, so nothing of the old one remains, its CAD form and source file
// included. The stored map is kept whole as the project map, which is how keys not read here reach
// the next save.
void loadMeasureDocumentJson(MeasureDocument& document, const Json& stored) {
    if (!stored.is_object()) throw MeasureTypeError("a stored drawing is not a map");
    MeasureDocument d;
    d.projectMap = stored;

    // Name: "projectName", else "uploadedFileName"; a map this program's store wrote keeps its
    // name under "name".
    d.name = kPrimerMeasureDocumentName;
    // The first value that is not null wins: {"projectName": null, "uploadedFileName": "Plan"}
    // gives "Plan". An empty text is not null, so it ends the search too.
    for (const char* key : {"projectName", "uploadedFileName", "name"}) {
        const Json& value = valueOf(stored, key);
        if (!value.is_null()) {
            d.name = jsonValueText(value);
            break;
        }
    }

    // A missing scale loads as 0, which passes the check below, while -0.5 is refused. The
    // finiteness test is needed because NaN < 0 is false.
    const Json& fpp = valueOf(stored, "feetPerPixel");
    if (!fpp.is_null() && !fpp.is_number())
        throw MeasureTypeError("\"feetPerPixel\" is not a number");
    d.feetPerPixel = fpp.is_null() ? 0.0 : fpp.get<double>();
    if (!std::isfinite(d.feetPerPixel) || d.feetPerPixel < 0) {
        throw storage::StorageFormatError(kBadScaleMessage);
    }

    // "drawingSettings" is used only when "settings" is missing or null and it has a value itself.
    // With neither present, mapOf gives an empty map to normalize.
    const char* settingsKey =
        valueOf(stored, "settings").is_null() && !valueOf(stored, "drawingSettings").is_null()
            ? "drawingSettings"
            : "settings";
    d.drawingStyle = normalizeDrawingSettings(mapOf(stored, settingsKey));

    // Read even when "nativeItems" replaces the result below, so a malformed older list fails the
    // load in that case too.
    d.items = olderLayoutItems(stored);
    d.currentPoints = pointListOf(stored, "currentPoints");
    d.nativeLineDraft = pointListOf(stored, "nativeLineDraft");
    d.nativeDraftBulge = mapOf(stored, "nativeDraftBulge");
    d.nativeLineDraftBulge = mapOf(stored, "nativeLineDraftBulge");

    // "nativeItems" wins outright: even an empty one discards what the older lists gave. A
    // malformed entry here throws, unlike one in "items", which is skipped.
    if (const Json& current = valueOf(stored, "nativeItems"); current.is_array()) {
        d.items.clear();
        for (const Json& entry : current) d.items.push_back(itemFromJson(entry));
    } else if (!holdsDrawingLists(stored) && valueOf(stored, "items").is_array()) {
        // A map that this program's store wrote keeps its items under "items"; an entry it could
        // not read is left out there too.
        for (const Json& entry : valueOf(stored, "items")) {
            if (auto item = measureItemFromJson(entry)) d.items.push_back(std::move(*item));
        }
    }
    document = std::move(d);
}

// Takes only the drafts, and the items when they are in the older layout; name, scale, style and
// project map stay as they are. A value that is not a map is ignored without an error.
void readMeasureDraftsAndOlderItems(MeasureDocument& document, const Json& stored) {
    if (!stored.is_object()) return;
    std::vector<MeasurePoint> currentPoints = pointListOf(stored, "currentPoints");
    std::vector<MeasurePoint> lineDraft = pointListOf(stored, "nativeLineDraft");
    Json draftBulge = mapOf(stored, "nativeDraftBulge");
    Json lineDraftBulge = mapOf(stored, "nativeLineDraftBulge");
    // With either current list present, document.items is left alone. With neither, the items are
    // replaced by what the older lists hold, which is nothing when those are missing as well.
    const bool currentLists =
        valueOf(stored, "nativeItems").is_array() || valueOf(stored, "items").is_array();
    std::vector<MeasureItem> items = currentLists ? std::vector<MeasureItem>() : olderLayoutItems(stored);
    document.currentPoints = std::move(currentPoints);
    document.nativeLineDraft = std::move(lineDraft);
    document.nativeDraftBulge = std::move(draftBulge);
    document.nativeLineDraftBulge = std::move(lineDraftBulge);
    if (!currentLists) document.items = std::move(items);
}

// Starts from a copy of the project map, so unknown keys keep their values and their order, and
// the document's own keys are then written over it.
Json measureDocumentToJson(const MeasureDocument& document, const Json& mapLayerRecords,
                           std::chrono::system_clock::time_point savedAt) {
    Json out = document.projectMap.is_object() ? document.projectMap : Json::object();
    // Comparing the pointers tells whether the drawing comes from the shared form or from the map
    // itself. A shared form fills the null "cadDrawing" in its place in the order; a drawing held
    // by the map is converted where it stands.
    if (const Json* stored = storedCadDrawing(document);
        stored && document.cadForm.get() == stored) {
        out["cadDrawing"] = cad::writtenCadForm(*stored);
    } else if (auto at = out.find("cadDrawing"); at != out.end() && at->is_object()) {
        *at = cad::writtenCadForm(*at);
    }
    // A packed survey point list is written as the list it stands for.
    if (auto at = out.find("surveyPoints"); at != out.end() && survey::isPackedSurveyPoints(*at)) {
        *at = survey::plainSurveyPointList(*at);
    }
    // The store's own copies of name, style and items would go stale beside the keys below.
    for (const char* duplicate : {"name", "drawingSettings", "items"}) out.erase(duplicate);
    setMeasureDocumentKeys(out, document, mapLayerRecords, savedAt);
    return out;
}

// Writes into `out` in place and leaves other keys untouched. In an ordered map a key already
// there keeps its position and a new one goes to the end.
void setMeasureDocumentKeys(Json& out, const MeasureDocument& document, const Json& mapLayerRecords,
                            std::chrono::system_clock::time_point savedAt) {
    out["version"] = kMeasureDocumentVersion;
    out["projectName"] = document.name;
    out["uploadedFileName"] = document.name;
    out["savedAt"] = storage::bundleTimeText(savedAt);
    out["feetPerPixel"] = document.feetPerPixel;

    Json settings = document.drawingStyle.is_object() ? document.drawingStyle : Json::object();
    std::vector<std::string> units;
    if (valueOf(settings, "segLabelUnits").is_array())
        units = settingsStringList(settings, "segLabelUnits");
    // Guarantees at least one unit, which units.front() below relies on. With units "m" and "ft",
    // "measurementLabelUnits" gets both and "segLabelUnit" gets "m"; with none, both keys come
    // from "ft-in-sym".
    if (units.empty()) units.push_back("ft-in-sym");
    settings["measurementLabelUnits"] = units;
    settings["segLabelUnit"] = units.front();
    out["settings"] = std::move(settings);

    out["currentPoints"] = pointsToJson(document.currentPoints);
    out["nativeLineDraft"] = pointsToJson(document.nativeLineDraft);
    out["nativeDraftBulge"] =
        document.nativeDraftBulge.is_object() ? document.nativeDraftBulge : Json::object();
    out["nativeLineDraftBulge"] =
        document.nativeLineDraftBulge.is_object() ? document.nativeLineDraftBulge : Json::object();

    // Each item goes once into `native` and, if its kind has an older form, once into that list as
    // well. A kind that none of the branches names travels in "nativeItems" alone.
    Json plots = Json::array();
    Json lines = Json::array();
    Json texts = Json::array();
    Json markers = Json::array();
    Json dimensions = Json::array();
    Json native = Json::array();
    for (const MeasureItem& item : document.items) {
        const Json data = item.data.is_object() ? item.data : Json::object();
        if (item.kind == "plot" || item.kind == "circle") {
            Json entry = data;
            // Set after copying the data, so the item's current points replace any "points" the
            // data brought from an older entry.
            entry["points"] = pointsToJson(item.points);
            plots.push_back(std::move(entry));
        } else if (item.kind == "line") {
            // The style is repeated on every point although loading reads only the first. A
            // two-point line without "dashSpacing" gets "_lineDashSpacing": 1 on both points.
            const Json& style = valueOf(data, "lineStyle");
            const Json& spacing = valueOf(data, "dashSpacing");
            Json entry = Json::array();
            for (const MeasurePoint& point : item.points) {
                Json p = pointToJson(point);
                p["_lineStyle"] = style.is_null() ? Json("normal") : style;
                p["_lineDashSpacing"] = spacing.is_null() ? Json(1) : spacing;
                entry.push_back(std::move(p));
            }
            lines.push_back(std::move(entry));
        } else if (item.kind == "text" || item.kind == "marker") {
            // An anchor-less text has no older form; it still travels in "nativeItems".
            if (item.points.empty()) {
                // Stands in for the push at the end of the loop, which `continue` skips, so the
                // item is still written exactly once. Going on would call front() on an empty
                // list.
                native.push_back(itemToJson(item));
                continue;
            }
            Json entry = data;
            entry["x"] = item.points.front().first;
            entry["y"] = item.points.front().second;
            (item.kind == "text" ? texts : markers).push_back(std::move(entry));
        } else if (item.kind == "dimension") {
            Json entry = data;
            // A dimension with its own offset repeats it as "placementOffset" and is flagged as
            // placed by hand; without one, neither key is added.
            if (const Json& offset = valueOf(data, "offset"); !offset.is_null()) {
                entry["placementOffset"] = offset;
                entry["manualPlacement"] = true;
            }
            entry["points"] = pointsToJson(item.points);
            dimensions.push_back(std::move(entry));
        }
        native.push_back(itemToJson(item));
    }
    out["plots"] = std::move(plots);
    out["savedLines"] = std::move(lines);
    out["textObjects"] = std::move(texts);
    out["markers"] = std::move(markers);
    out["dimensions"] = std::move(dimensions);
    out["nativeItems"] = std::move(native);

    // Anything but a list counts as no layers, so "mapLayersData" is a list in every case.
    const Json layers = mapLayerRecords.is_array() ? mapLayerRecords : Json::array();
    out["mapLayersData"] = layers;
    // Repeats the first layer's picture at the top level; null when there are no layers, the first
    // is not a map, or it has no "imageDataUrl".
    out["imageDataUrl"] =
        layers.empty() || !layers[0].is_object() ? Json() : valueOf(layers[0], "imageDataUrl");
}

// Leaves out the project map, the CAD form and the CAD source file, so restoring a snapshot does
// not change them. The short keys are its own and are not those of a stored project.
Json measureDocumentSnapshot(const MeasureDocument& document) {
    Json items = Json::array();
    for (const MeasureItem& item : document.items) items.push_back(itemToJson(item));
    Json snapshot = Json::object();
    snapshot["items"] = std::move(items);
    snapshot["draft"] = pointsToJson(document.currentPoints);
    snapshot["lineDraft"] = pointsToJson(document.nativeLineDraft);
    snapshot["draftBulge"] = document.nativeDraftBulge;
    snapshot["lineDraftBulge"] = document.nativeLineDraftBulge;
    snapshot["style"] = document.drawingStyle;
    snapshot["fpp"] = document.feetPerPixel;
    snapshot["name"] = document.name;
    return snapshot;
}

// "items", "draft", "style", "fpp" and "name" must be present with the right type. "lineDraft" and
// the two bulge maps may be missing and are then restored as empty, not left as the document had
// them.
void restoreMeasureSnapshot(MeasureDocument& document, const Json& snapshot) {
    if (!snapshot.is_object()) throw MeasureTypeError("a snapshot is not a map");
    const Json& items = valueOf(snapshot, "items");
    const Json& draft = valueOf(snapshot, "draft");
    const Json& style = valueOf(snapshot, "style");
    const Json& fpp = valueOf(snapshot, "fpp");
    const Json& name = valueOf(snapshot, "name");
    if (!items.is_array() || !draft.is_array() || !style.is_object() || !fpp.is_number() ||
        !name.is_string()) {
        throw MeasureTypeError("a snapshot lacks one of its required keys");
    }
    std::vector<MeasureItem> restored;
    for (const Json& entry : items) restored.push_back(itemFromJson(entry));
    std::vector<MeasurePoint> currentPoints = pointsFromJson(draft);
    std::vector<MeasurePoint> lineDraft = pointListOf(snapshot, "lineDraft");
    Json draftBulge = mapOf(snapshot, "draftBulge");
    Json lineDraftBulge = mapOf(snapshot, "lineDraftBulge");
    Json settings = normalizeDrawingSettings(style);

    // The document changes only from here on; "fpp" and "name" are read late because their types
    // were checked at the top.
    document.items = std::move(restored);
    document.currentPoints = std::move(currentPoints);
    document.nativeLineDraft = std::move(lineDraft);
    document.nativeDraftBulge = std::move(draftBulge);
    document.nativeLineDraftBulge = std::move(lineDraftBulge);
    document.drawingStyle = std::move(settings);
    document.feetPerPixel = fpp.get<double>();
    document.name = name.get<std::string>();
}

void markStoredDwgReadOnly(MeasureDocument& document) {
    if (const DocumentCadSource* source = sharedCadSource(document)) {
        // The rule reads the data URL's first bytes: those of the file held.
        const std::vector<std::uint8_t> head = source->file->head(6);
        // At most 6 bytes are encoded, which makes 8 base64 characters after the prefix, instead
        // of the whole file. "cadFormat" goes along when present, so that the rule sees a format
        // the project already names.
        Json probe = Json::object();
        probe["cadSourceDataUrl"] = dataUrlOf(source->prefix, std::span(head));
        if (const auto format = document.projectMap.find("cadFormat");
            format != document.projectMap.end()) {
            probe["cadFormat"] = *format;
        }
        if (applyDwgReadOnlyRule(probe)) {
            document.projectMap["cadFormat"] = probe["cadFormat"];
            document.projectMap["cadReadOnly"] = probe["cadReadOnly"];
        }
    }
    // Covers a document whose map holds the data URL itself; it also runs after the step above.
    applyDwgReadOnlyRule(document.projectMap);
}

// Returns the view edits read from the loaded document's CAD drawing, or none when it has no
// drawing. The target is assigned last, so a failure on the way leaves it whole.
std::optional<CadViewEdits> applyLoadedMeasureDocument(MeasureDocument& target,
                                                       const MeasureDocument& loaded) {
    Json projectMap = loaded.projectMap.is_object() ? loaded.projectMap : Json::object();
    std::optional<CadViewEdits> cad;
    if (const Json* stored = storedCadDrawing(loaded)) cad = cadDrawingFromJson(*stored);
    // Fields a snapshot does not carry start out as the target's and are replaced one by one
    // below. A field added to MeasureDocument needs a place in the snapshot or here, or the
    // target's old value would survive the load.
    MeasureDocument next = target;
    restoreMeasureSnapshot(next, measureDocumentSnapshot(loaded));
    next.projectMap = std::move(projectMap);
    // The drawing now is the loaded one's, shared or in its map; the target's goes. So is its
    // source file held as bytes: the map's bare prefix stands for that file, not the target's.
    next.cadForm = loaded.cadForm;
    next.cadSource = loaded.cadSource;
    // Has to follow the project map and the source file, since it reads both and writes its marks
    // into the map.
    markStoredDwgReadOnly(next);
    // Comes after the restore, which replaces the whole style. The grid starts hidden whatever the
    // loaded project says, and a later save writes that value into "settings".
    next.drawingStyle["showGrid"] = false;
    target = std::move(next);
    return cad;
}

}  // namespace quillmark::primer
