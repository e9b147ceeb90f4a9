/*
 * Turns a `CadViewEdits` into stored JSON and back, and marks projects whose embedded drawing is a
 * DWG as read-only. Writing takes the fields largely as they are, while reading checks most of
 * them and throws `MeasureTypeError` on a wrong type. Lookups go through one helper that treats a
 * missing key and a stored null alike. The read-only rule works on the project map itself and sets
 * the flag that the last function reads back.
 */
#include "tools/primer_measure/cad_view_edits.h"

#include <algorithm>

#include "shell/primer_store/measure_document.h"
#include "tools/primer_measure/measure_item_queries.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// The static null lets this return a reference even for a missing key, and unlike `operator[]` it
// adds nothing to the map. The reference is good only while `map` lives unchanged.
const Json& valueOf(const Json& map, const char* key) {
    static const Json kNull;
    auto it = map.find(key);
    return it == map.end() ? kNull : *it;
}

// A stored map whose values all pass `valueOk`; empty when missing or null.
Json readMap(const Json& stored, const char* key, bool (*valueOk)(const Json&)) {
    const Json& value = valueOf(stored, key);
    if (value.is_null()) return Json::object();
    if (!value.is_object()) throw MeasureTypeError(std::string("\"") + key + "\" is not a map");
    for (const auto& [name, inner] : value.items()) {
        // A single bad entry rejects the whole map, and the message names the entry.
        if (!valueOk(inner)) {
            throw MeasureTypeError(std::string("\"") + key + "\" holds a wrong value under " +
                                   name);
        }
    }
    return value;
}

}  // namespace

// Keeps the order in which handles were first deleted. Loading also adds through here, so a stored
// A, B, A comes back as A, B.
void CadViewEdits::addDeletedHandle(const std::string& handle) {
    if (std::find(deletedHandles.begin(), deletedHandles.end(), handle) == deletedHandles.end()) {
        deletedHandles.push_back(handle);
    }
}

Json cadDrawingToJson(const CadViewEdits& drawing) {
    // Falls back to an empty map because `cadDrawingFromJson` refuses a `source` that is not one.
    Json source = drawing.source.is_object() ? drawing.source : Json::object();
    // The edited objects replace the list inside the copied source; if `objects` is not an array,
    // the source keeps the list it had.
    if (drawing.objects.is_array()) source["OBJECTS"] = drawing.objects;
    Json stored = Json::object();
    stored["source"] = std::move(source);
    stored["visibility"] = drawing.visibility;
    stored["textOverrides"] = drawing.textOverrides;
    stored["textProperties"] = drawing.textProperties;
    stored["layerColors"] = drawing.layerColors;
    stored["entityColors"] = drawing.entityColors;
    stored["geometryTransforms"] = drawing.geometryTransforms;
    // Stored as left, top, width and height rather than as edges: left 10, top 20, right 110,
    // bottom 70 becomes [10, 20, 100, 50].
    if (drawing.referenceBounds) {
        const CadReferenceBounds& r = *drawing.referenceBounds;
        stored["referenceBounds"] =
            Json::array({r.left, r.top, r.right - r.left, r.bottom - r.top});
    } else {
        stored["referenceBounds"] = nullptr;
    }
    stored["deletedHandles"] = drawing.deletedHandles;
    stored["darkBackground"] = drawing.darkBackground;
    return stored;
}

CadViewEdits cadDrawingFromJson(const Json& stored) {
    if (!stored.is_object()) throw MeasureTypeError("a stored CAD drawing is not a map");
    CadViewEdits drawing;
    const Json& source = valueOf(stored, "source");
    // Unlike the maps below, `source` is required: a missing one reads as null and throws here.
    if (!source.is_object()) throw MeasureTypeError("\"source\" is not a map");
    drawing.source = source;
    if (auto objects = source.find("OBJECTS"); objects != source.end()) drawing.objects = *objects;

    const auto isFlag = [](const Json& v) { return v.is_boolean(); };
    const auto isText = [](const Json& v) { return v.is_string(); };
    const auto isMap = [](const Json& v) { return v.is_object(); };
    drawing.visibility = readMap(stored, "visibility", isFlag);
    drawing.layerColors = readMap(stored, "layerColors", isText);
    drawing.entityColors = readMap(stored, "entityColors", isText);
    drawing.textOverrides = readMap(stored, "textOverrides", isText);
    drawing.textProperties = readMap(stored, "textProperties", isMap);

    // Kept in a named local because `items()` only refers to the map, and a temporary could be
    // gone before the loop runs.
    const Json transforms = readMap(stored, "geometryTransforms", isMap);
    for (const auto& [handle, inner] : transforms.items()) {
        Json read = Json::object();
        for (const auto& [key, value] : inner.items()) {
            if (!value.is_number()) {
                throw MeasureTypeError("a geometry transform of " + handle + " is not a number");
            }
            // Whole numbers are turned into doubles, so a stored 2 is held as 2.0.
            read[key] = value.get<double>();
        }
        drawing.geometryTransforms[handle] = std::move(read);
    }

    const Json& bounds = valueOf(stored, "referenceBounds");
    // Anything but an array, null included, leaves the bounds unset without an error. In an array
    // the size is tested first, so `begin() + 4` stays in range; elements past the fourth are
    // ignored.
    if (bounds.is_array()) {
        if (bounds.size() < 4 || !std::all_of(bounds.begin(), bounds.begin() + 4,
                                              [](const Json& v) { return v.is_number(); })) {
            throw MeasureTypeError("\"referenceBounds\" needs four numbers");
        }
        const double left = bounds[0].get<double>();
        const double top = bounds[1].get<double>();
        // Adds the size back to the origin, so [10, 20, 100, 50] gives right 110 and bottom 70.
        drawing.referenceBounds = CadReferenceBounds{left, top, left + bounds[2].get<double>(),
                                                     top + bounds[3].get<double>()};
    }

    const Json& deleted = valueOf(stored, "deletedHandles");
    if (!deleted.is_null()) {
        if (!deleted.is_array()) throw MeasureTypeError("\"deletedHandles\" is not a list");
        for (const Json& handle : deleted) {
            if (!handle.is_string()) throw MeasureTypeError("a deleted handle is not text");
            drawing.addDeletedHandle(handle.get<std::string>());
        }
    }
    // Only a stored `false` gives a light background; a missing key or null counts as dark.
    drawing.darkBackground = valueOf(stored, "darkBackground") != Json(false);
    return drawing;
}

bool isDwgDataUrl(const Json& value) {
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    const auto comma = text.rfind(',');
    if (comma == std::string::npos) return false;
    // Only the six characters after the last comma are compared. A shorter payload does not match,
    // and a comma at the very end is still a valid start position for `compare`.
    return text.compare(comma + 1, 6, "QUMxMD") == 0;
}

bool applyDwgReadOnlyRule(Json& projectMap) {
    if (!projectMap.is_object() || !isDwgDataUrl(valueOf(projectMap, "cadSourceDataUrl"))) {
        return false;
    }
    // A format already set is left alone, so a second call on the same map changes nothing and
    // returns false. True tells the caller that the map was changed.
    if (!valueOf(projectMap, "cadFormat").is_null()) return false;
    projectMap["cadFormat"] = "dwg";
    projectMap["cadReadOnly"] = true;
    return true;
}

bool isCadReadOnly(const Json& projectMap) {
    // Only the boolean `true` counts; a missing key, null or the text "true" gives false.
    return projectMap.is_object() && valueOf(projectMap, "cadReadOnly") == Json(true);
}

}  // namespace quillmark::primer
