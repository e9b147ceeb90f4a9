/*
 * Turns a CAD drawing and the edits made to it into a stored JSON map and back, and moves or
 * scales its records. Geometry edits work through CadGeometryParts, which points to the record
 * list, the transforms per handle and the text properties. An edit rewrites coordinates in the
 * records themselves and keeps the total transform per handle beside them, so the two must change
 * together. Packed records are unpacked before RecordIndex takes pointers to them, and
 * transformRecord then carries a change on to the attributes and vertices a record refers to.
 */
#include "cad/cad_view_edits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "cad/cad_packed_points.h"
#include "cad/cad_point_list.h"
#include "shell/common/number_text.h"
#include "shell/common/record_type_error.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

// Missing and null look the same to callers, and nothing is inserted. The result refers into `map`
// or to the shared null, so do not keep it past a change of the map.
const Json& valueOf(const Json& map, const char* key) {
    static const Json kNull;
    auto it = map.find(key);
    return it == map.end() ? kNull : *it;
}

// Throws unless the stored map under `key` is missing, null or a map whose values all pass
// `valueOk`.
void requireMap(const Json& stored, const char* key, bool (*valueOk)(const Json&)) {
    const Json& value = valueOf(stored, key);
    if (value.is_null()) return;
    if (!value.is_object()) throw RecordTypeError(std::string("\"") + key + "\" is not a map");
    for (const auto& [name, inner] : value.items()) {
        if (!valueOk(inner)) {
            throw RecordTypeError(std::string("\"") + key + "\" holds a wrong value under " + name);
        }
    }
}

// The stored map under `key` (checked by requireMap); empty when missing or null.
Json mapOrEmpty(const Json& stored, const char* key) {
    const Json& value = valueOf(stored, key);
    return value.is_null() ? Json::object() : value;
}

bool isFlag(const Json& v) {
    return v.is_boolean();
}
bool isText(const Json& v) {
    return v.is_string();
}
bool isMap(const Json& v) {
    return v.is_object();
}

}  // namespace

// Keeps the list free of duplicates and in the order in which the handles were first added.
void CadViewEdits::addDeletedHandle(const std::string& handle) {
    if (std::find(deletedHandles.begin(), deletedHandles.end(), handle) == deletedHandles.end()) {
        deletedHandles.push_back(handle);
    }
}

// Edited records win over the source's: when `objects` is a list it takes the place of "OBJECTS"
// at the same position among the keys, otherwise the source's own list is written. Either goes out
// with flat points where flatCadPoints allows.
Json cadDrawingToJson(const CadViewEdits& drawing) {
    // The source's own "OBJECTS" is not copied only to be replaced, and both maps are made at their
    // final size: a map that grows copies its entries, the whole drawing with them.
    const bool objectsNow = drawing.objects.is_array();
    Json::object_t sourceMap;
    if (drawing.source.is_object()) {
        sourceMap.reserve(drawing.source.size() + 1);
        for (const auto& [key, value] : drawing.source.items()) {
            if (objectsNow && key == "OBJECTS") {
                sourceMap.emplace(key, cad::flatCadRecords(drawing.objects));
            } else if (key == "OBJECTS") {
                sourceMap.emplace(key, cad::flatCadRecords(value));
            } else {
                sourceMap.emplace(key, Json(value));
            }
        }
    }
    Json source(std::move(sourceMap));
    if (objectsNow && !source.contains("OBJECTS")) {
        source["OBJECTS"] = cad::flatCadRecords(drawing.objects);
    }
    Json::object_t storedMap;
    storedMap.reserve(10);
    Json stored(std::move(storedMap));
    stored["source"] = std::move(source);
    stored["visibility"] = drawing.visibility;
    stored["textOverrides"] = drawing.textOverrides;
    stored["textProperties"] = drawing.textProperties;
    stored["layerColors"] = drawing.layerColors;
    stored["entityColors"] = drawing.entityColors;
    stored["geometryTransforms"] = drawing.geometryTransforms;
    if (drawing.referenceBounds) {
        const CadReferenceBounds& r = *drawing.referenceBounds;
        // Stored as left, top, width and height, not as two corners; storedCadReferenceBounds adds
        // them up again. Edges 10, 20, 110, 70 are written as 10, 20, 100, 50.
        stored["referenceBounds"] =
            Json::array({r.left, r.top, r.right - r.left, r.bottom - r.top});
    } else {
        stored["referenceBounds"] = nullptr;
    }
    stored["deletedHandles"] = drawing.deletedHandles;
    stored["darkBackground"] = drawing.darkBackground;
    return stored;
}

// Throws RecordTypeError at the first field that does not fit and changes nothing. A missing or
// null field passes, except "source", which must be a map. The records and "darkBackground" are
// not looked at.
void checkCadDrawingForm(const Json& stored) {
    if (!stored.is_object()) throw RecordTypeError("a stored CAD drawing is not a map");
    if (!valueOf(stored, "source").is_object()) throw RecordTypeError("\"source\" is not a map");
    requireMap(stored, "visibility", isFlag);
    requireMap(stored, "layerColors", isText);
    requireMap(stored, "entityColors", isText);
    requireMap(stored, "textOverrides", isText);
    requireMap(stored, "textProperties", isMap);
    requireMap(stored, "geometryTransforms", isMap);
    if (const Json& transforms = valueOf(stored, "geometryTransforms"); transforms.is_object()) {
        for (const auto& [handle, inner] : transforms.items()) {
            for (const auto& [key, value] : inner.items()) {
                if (!value.is_number()) {
                    throw RecordTypeError("a geometry transform of " + handle + " is not a number");
                }
            }
        }
    }
    if (valueOf(stored, "referenceBounds").is_array() && !storedCadReferenceBounds(stored)) {
        throw RecordTypeError("\"referenceBounds\" needs four numbers");
    }
    const Json& deleted = valueOf(stored, "deletedHandles");
    if (!deleted.is_null()) {
        if (!deleted.is_array()) throw RecordTypeError("\"deletedHandles\" is not a list");
        for (const Json& handle : deleted) {
            if (!handle.is_string()) throw RecordTypeError("a deleted handle is not text");
        }
    }
}

CadViewEdits cadDrawingFromJson(const Json& stored) {
    // One set of rules decides what reads: the loader asks the same check before it lets go of
    // the drawing it replaces.
    checkCadDrawingForm(stored);
    CadViewEdits drawing;
    const Json& source = valueOf(stored, "source");
    drawing.source = source;
    // The source keeps its own "OBJECTS" too; `objects` is the copy that geometry edits change and
    // that cadDrawingToJson prefers.
    if (auto objects = source.find("OBJECTS"); objects != source.end()) drawing.objects = *objects;

    drawing.visibility = mapOrEmpty(stored, "visibility");
    drawing.layerColors = mapOrEmpty(stored, "layerColors");
    drawing.entityColors = mapOrEmpty(stored, "entityColors");
    drawing.textOverrides = mapOrEmpty(stored, "textOverrides");
    drawing.textProperties = mapOrEmpty(stored, "textProperties");

    const Json transforms = mapOrEmpty(stored, "geometryTransforms");
    for (const auto& [handle, inner] : transforms.items()) {
        Json read = Json::object();
        for (const auto& [key, value] : inner.items()) read[key] = value.get<double>();
        drawing.geometryTransforms[handle] = std::move(read);
    }

    // A list leads with four numbers (the check refused any other); a value that is no list
    // gives no rectangle, and the model then lays the drawing out on its own extent.
    if (valueOf(stored, "referenceBounds").is_array()) {
        drawing.referenceBounds = storedCadReferenceBounds(stored);
    }

    const Json& deleted = valueOf(stored, "deletedHandles");
    if (deleted.is_array()) {
        for (const Json& handle : deleted) drawing.addDeletedHandle(handle.get<std::string>());
    }
    // Only a literal false gives a light background; missing, null or 0 counts as dark.
    drawing.darkBackground = valueOf(stored, "darkBackground") != Json(false);
    return drawing;
}

bool isDwgDataUrl(const Json& value) {
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    // Only the six characters after the last comma are compared. A comma at the very end does not
    // throw: compare accepts a position equal to the length and finds an empty rest, which does
    // not match.
    const auto comma = text.rfind(',');
    if (comma == std::string::npos) return false;
    return text.compare(comma + 1, 6, "QUMxMD") == 0;
}

// Marks a project whose source data passes isDwgDataUrl but that names no format. Returns true
// only when it changed the map: a second call finds "cadFormat" set and returns false, as does a
// project that already names a format.
bool applyDwgReadOnlyRule(Json& projectMap) {
    if (!projectMap.is_object() || !isDwgDataUrl(valueOf(projectMap, "cadSourceDataUrl"))) {
        return false;
    }
    if (!valueOf(projectMap, "cadFormat").is_null()) return false;
    projectMap["cadFormat"] = "dwg";
    projectMap["cadReadOnly"] = true;
    return true;
}

bool isCadReadOnly(const Json& projectMap) {
    return projectMap.is_object() && valueOf(projectMap, "cadReadOnly") == Json(true);
}

// --- Geometry edits -------------------------------------------------------------------------

namespace {

constexpr const char* kCoordinateFields[] = {"start",        "end",     "center",      "ins_pt",
                                             "insertion_pt", "point",   "corner1",     "corner2",
                                             "corner3",      "corner4", "alignment_pt"};
// Lengths take the factor but not the offset, unlike the coordinates above.
constexpr const char* kLengthFields[] = {"radius", "height", "text_height", "rect_width",
                                         "const_width"};

// A uniform scale followed by a shift, x * s + tx and y * s + ty, with no rotation. The defaults
// are the identity, which stands for a record without an entry.
struct Similarity {
    double s = 1;
    double tx = 0;
    double ty = 0;
};

bool finite(double v) {
    return std::isfinite(v);
}

// A coordinate list [x, y, ...] whose first two entries are numbers.
void transformCoordinate(Json& value, double k, double ox, double oy) {
    if (!value.is_array() || value.size() < 2 || !value[0].is_number() || !value[1].is_number()) {
        return;
    }
    // A third entry stays as it is, since the edits are in the plane. With k = 2 and offsets (-10,
    // -20), [13, 20, 5] becomes [16, 20, 5].
    value[0] = value[0].get<double>() * k + ox;
    value[1] = value[1].get<double>() * k + oy;
}

// Records by handle key, and the ATTRIBs owned by each INSERT.
struct RecordIndex {
    std::unordered_map<std::string, Json*> byHandle;
    std::unordered_map<std::string, std::vector<Json*>> attribsOf;

    // Holds pointers to the entries of the list, so the list must not grow, shrink or be reordered
    // while the index is in use; changing fields within a record is fine. Without a list every
    // lookup gives null.
    explicit RecordIndex(Json* objects) {
        if (!objects || !objects->is_array()) return;
        for (Json& record : *objects) {
            if (!record.is_object()) continue;
            auto handle = record.find("handle");
            if (handle == record.end()) continue;
            const std::string key = cadRecordHandleKey(*handle);
            // "0" stands for no handle and would lump such records together. When two records
            // share a handle, emplace keeps the first.
            if (key != "0") byHandle.emplace(key, &record);
        }
        // A pass of its own that does not ask for a handle, so an ATTRIB without one is still
        // reached through its owner.
        for (Json& record : *objects) {
            if (!record.is_object() || valueOf(record, "entity") != Json("ATTRIB")) continue;
            const Json& owner = valueOf(record, "ownerhandle");
            if (!owner.is_null()) attribsOf[cadRecordHandleKey(owner)].push_back(&record);
        }
    }

    Json* find(const std::string& key) const {
        auto it = byHandle.find(key);
        return it == byHandle.end() ? nullptr : it->second;
    }

    // The INSERT's ATTRIB entities: those its "attribs" list names, then those that name it as
    // their owner, each once.
    std::vector<Json*> attribsOfInsert(const Json& insert, const std::string& key) const {
        std::vector<Json*> found;
        // The "attribs" list and the owner field can lead to the same ATTRIB; taken twice it would
        // be moved twice.
        auto add = [&found](Json* record) {
            if (record && valueOf(*record, "entity") == Json("ATTRIB") &&
                std::find(found.begin(), found.end(), record) == found.end()) {
                found.push_back(record);
            }
        };
        if (const Json& listed = valueOf(insert, "attribs"); listed.is_array()) {
            for (const Json& ref : listed) add(find(cadRecordHandleKey(ref)));
        }
        if (auto it = attribsOf.find(key); it != attribsOf.end()) {
            for (Json* record : it->second) add(record);
        }
        return found;
    }
};

void transformRecord(const RecordIndex& index, Json* textProperties, Json& record, double k,
                     double ox, double oy, int depth) {
    // In a damaged file records can name each other, for example two polylines listed as each
    // other's vertices; the depth limit ends that recursion.
    if (depth > 16 || !record.is_object()) return;
    for (const char* key : kCoordinateFields) {
        if (auto it = record.find(key); it != record.end()) transformCoordinate(*it, k, ox, oy);
    }
    if (auto points = record.find("points"); points != record.end() && points->is_array()) {
        if (cad::isFlatCadPoints(*points)) {
            for (std::size_t i = 0; i + 1 < points->size(); i += 2) {
                Json& x = (*points)[i];
                Json& y = (*points)[i + 1];
                if (!x.is_number() || !y.is_number()) continue;
                x = x.get<double>() * k + ox;
                y = y.get<double>() * k + oy;
            }
        } else {
            for (Json& point : *points) transformCoordinate(point, k, ox, oy);
        }
    }
    for (const char* key : kLengthFields) {
        if (auto it = record.find(key); it != record.end() && it->is_number()) {
            *it = it->get<double>() * k;
        }
    }
    // Kind and key are copied as text here, because adding "scale" below may move the record's
    // fields in memory.
    const std::string kind = valueOf(record, "entity").is_string()
                                 ? record.at("entity").get<std::string>()
                                 : std::string();
    const std::string key = cadRecordHandleKey(valueOf(record, "handle"));
    if (kind == "INSERT") {
        // A missing or unusable scale is replaced by 1, 1, 1 before the factor is applied, so with
        // k = 2 it becomes 2, 2, 1. The z scale is left as it was.
        Json& scale = record["scale"];
        const bool usable =
            scale.is_array() && scale.size() >= 2 && scale[0].is_number() && scale[1].is_number();
        if (!usable) scale = Json::array({1.0, 1.0, 1.0});
        scale[0] = scale[0].get<double>() * k;
        scale[1] = scale[1].get<double>() * k;
        // ATTRIBs hold coordinates of their own, so changing the INSERT alone would leave their
        // texts behind.
        for (Json* attrib : index.attribsOfInsert(record, key)) {
            transformRecord(index, textProperties, *attrib, k, ox, oy, depth + 1);
        }
    }
    if (textProperties && textProperties->is_object()) {
        // A height held in the text properties of this handle is a length as well and has to
        // follow, or it would keep the size from before the change.
        if (auto entry = textProperties->find(key);
            entry != textProperties->end() && entry->is_object()) {
            for (const char* field : {"height", "text_height"}) {
                if (auto it = entry->find(field); it != entry->end() && it->is_number()) {
                    *it = it->get<double>() * k;
                }
            }
        }
    }
    if (kind == "POLYLINE_2D") {
        if (const Json& vertices = valueOf(record, "vertex"); vertices.is_array()) {
            for (const Json& ref : vertices) {
                // Vertices are records of their own, named by handle. A list that names the
                // polyline itself is passed over, as that record has just been moved.
                if (Json* vertex = index.find(cadRecordHandleKey(ref));
                    vertex && vertex != &record) {
                    transformRecord(index, textProperties, *vertex, k, ox, oy, depth + 1);
                }
            }
        }
    }
}

// A missing entry, or a field that is missing or not a number, leaves the identity value in place.
// Finite and positive values are not tested here; readCadGeometryTransforms and
// setCadGeometryTransforms do that on the result.
Similarity similarityOf(const Json& transforms, const std::string& key) {
    Similarity t;
    if (!transforms.is_object()) return t;
    auto it = transforms.find(key);
    if (it == transforms.end() || !it->is_object()) return t;
    if (auto v = it->find("s"); v != it->end() && v->is_number()) t.s = v->get<double>();
    if (auto v = it->find("tx"); v != it->end() && v->is_number()) t.tx = v->get<double>();
    if (auto v = it->find("ty"); v != it->end() && v->is_number()) t.ty = v->get<double>();
    return t;
}

Json similarityJson(const Similarity& t) {
    return Json{{"s", t.s}, {"tx", t.tx}, {"ty", t.ty}};
}

Json& objectMember(Json& stored, const char* key) {
    Json& value = stored[key];
    if (!value.is_object()) value = Json::object();
    return value;
}

}  // namespace

const std::set<std::string>& transformableCadKinds() {
    static const std::set<std::string> kinds = {"SOLID",  "LINE",   "LWPOLYLINE", "POLYLINE_2D",
                                                "CIRCLE", "ARC",    "TEXT",       "MTEXT",
                                                "POINT",  "INSERT", "ATTRIB"};
    return kinds;
}

// Gives one text key whether a handle is stored as text, as a number or as a list, whose last
// entry counts: [5, 1, 291] and 291 both give "291". Null gives "0", the key that RecordIndex
// leaves out of its handle map.
std::string cadRecordHandleKey(const Json& value) {
    const Json& last = value.is_array() && !value.empty() ? value.back() : value;
    if (last.is_null()) return "0";
    if (last.is_string()) return last.get<std::string>();
    if (last.is_number_integer()) {
        return last.is_number_unsigned() ? std::to_string(last.get<std::uint64_t>())
                                         : std::to_string(last.get<std::int64_t>());
    }
    if (last.is_number_float()) return runtimeDoubleText(last.get<double>());
    return last.dump();
}

// Shifts by the bounds, adds a margin of 40 and turns y over, so the edge `bottom` lands at canvas
// y 40. With left 100 and bottom 500, (130, 480) becomes (70, 60), and cadToPagePoint takes (70,
// 60) back to (130, 480).
CadPlanePoint cadToCanvasPoint(const CadReferenceBounds& bounds, CadPlanePoint drawing) {
    return {drawing.first - bounds.left + 40, bounds.bottom - drawing.second + 40};
}

CadPlanePoint cadToPagePoint(const CadReferenceBounds& bounds, CadPlanePoint canvas) {
    return {canvas.first + bounds.left - 40, bounds.bottom - canvas.second + 40};
}

// Does not throw: anything but a list leading with four numbers gives none, and further entries
// are ignored.
std::optional<CadReferenceBounds> storedCadReferenceBounds(const Json& stored) {
    if (!stored.is_object()) return std::nullopt;
    const Json& bounds = valueOf(stored, "referenceBounds");
    if (!bounds.is_array() || bounds.size() < 4) return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!bounds[i].is_number()) return std::nullopt;
    }
    const double left = bounds[0].get<double>();
    const double top = bounds[1].get<double>();
    return CadReferenceBounds{left, top, left + bounds[2].get<double>(),
                              top + bounds[3].get<double>()};
}

// The parts point into `drawing`, which must outlive them. Both maps are made objects first, and
// the record list is null when the drawing has none.
CadGeometryParts cadGeometryParts(CadViewEdits& drawing) {
    if (!drawing.geometryTransforms.is_object()) drawing.geometryTransforms = Json::object();
    if (!drawing.textProperties.is_object()) drawing.textProperties = Json::object();
    return {drawing.objects.is_array() ? &drawing.objects : nullptr, &drawing.geometryTransforms,
            &drawing.textProperties};
}

CadGeometryParts storedCadGeometryParts(Json& stored) {
    if (!stored.is_object()) stored = Json::object();
    CadGeometryParts parts;
    parts.geometryTransforms = &objectMember(stored, "geometryTransforms");
    parts.textProperties = &objectMember(stored, "textProperties");
    if (auto source = stored.find("source"); source != stored.end() && source->is_object()) {
        if (auto objects = source->find("OBJECTS");
            objects != source->end() && objects->is_array()) {
            parts.objects = &*objects;
        }
    }
    return parts;
}

// Every handle is checked before the first record moves, so a refused one leaves all positions and
// transforms as they were. `geometryTransforms` must not be null; without a record list any handle
// is refused.
void transformCadEntities(const CadGeometryParts& drawing, const std::vector<std::string>& handles,
                          CadPlanePoint base, double factor, std::optional<CadPlanePoint> offset) {
    if (!finite(factor) || !(factor > 0) || !finite(base.first) || !finite(base.second) ||
        (offset && (!finite(offset->first) || !finite(offset->second)))) {
        throw CadEditError(kCadTransformBadInput);
    }
    // Records are moved where they stand: packed points become maps first.
    if (drawing.objects) cad::unpackCadPackedRecords(*drawing.objects);
    // Built after the unpacking, which may change the entries of the list and would leave an
    // earlier index with stale pointers.
    const RecordIndex index(drawing.objects);
    std::vector<std::pair<std::string, Json*>> targets;
    for (const std::string& handle : handles) {
        // A handle given twice counts once; otherwise its record would be scaled twice.
        if (std::any_of(targets.begin(), targets.end(),
                        [&handle](const auto& t) { return t.first == handle; })) {
            continue;
        }
        Json* record = index.find(handle);
        const Json kind = record ? valueOf(*record, "entity") : Json();
        if (!kind.is_string() || !transformableCadKinds().count(kind.get<std::string>())) {
            throw CadEditError(kCadTransformRefused);
        }
        targets.emplace_back(handle, record);
    }
    // Without an offset the base point stays fixed: with base x 10 and factor 2, ox is -10, so 10
    // stays 10 and 13 becomes 16. A given offset is used instead, and the base then has no effect.
    const double ox = offset ? offset->first : base.first * (1 - factor);
    const double oy = offset ? offset->second : base.second * (1 - factor);
    Json& transforms = *drawing.geometryTransforms;
    if (!transforms.is_object()) transforms = Json::object();
    for (auto& [handle, record] : targets) {
        const std::string key = cadRecordHandleKey(valueOf(*record, "handle"));
        const Similarity present = similarityOf(transforms, key);
        // Chains the new change behind the present one. With s 2 and tx 5, then factor 3 and ox 1,
        // the total is s 6 and tx 16: x = 1 goes to 7 and then to 22, the same as 1 * 6 + 16.
        transforms[key] = similarityJson(
            {present.s * factor, present.tx * factor + ox, present.ty * factor + oy});
        transformRecord(index, drawing.textProperties, *record, factor, ox, oy, 0);
    }
}

// Returns the transforms in full form or throws at the first entry that cannot be used. Missing
// fields take the identity value, so {"s": 2} reads as s 2, tx 0, ty 0, and other keys are
// dropped. Null reads as no transforms.
Json readCadGeometryTransforms(const Json& transforms) {
    Json read = Json::object();
    if (transforms.is_null()) return read;
    if (!transforms.is_object()) throw RecordTypeError("geometry transforms are not a map");
    for (const auto& [handle, entry] : transforms.items()) {
        if (!entry.is_object()) {
            throw RecordTypeError("the geometry transform of " + handle + " is not a map");
        }
        for (const char* field : {"s", "tx", "ty"}) {
            auto it = entry.find(field);
            if (it != entry.end() && !it->is_number()) {
                throw RecordTypeError("the geometry transform of " + handle + " is not a number");
            }
        }
        const Similarity t = similarityOf(transforms, handle);
        // The scale must be above zero because setCadGeometryTransforms divides by it when the
        // entry is later replaced.
        if (!finite(t.s) || !(t.s > 0) || !finite(t.tx) || !finite(t.ty)) {
            throw RecordTypeError("the geometry transform of " + handle + " is not usable");
        }
        read[handle] = similarityJson(t);
    }
    return read;
}

// The records hold coordinates that are already transformed, so only the difference between the
// present and the wanted transform is applied. Reading `transforms` first means that a bad entry
// throws before the drawing is touched.
void setCadGeometryTransforms(const CadGeometryParts& drawing, const Json& transforms) {
    const Json wanted = readCadGeometryTransforms(transforms);
    Json& present = *drawing.geometryTransforms;
    if (!present.is_object()) present = Json::object();
    // A present entry that does not read is taken as the identity.
    std::vector<std::string> handles;
    // Handles that are present but no longer wanted are included: their target is the identity,
    // which takes their records back to where they stood without a transform.
    for (const auto& [handle, entry] : present.items()) handles.push_back(handle);
    for (const auto& [handle, entry] : wanted.items()) {
        if (!present.contains(handle)) handles.push_back(handle);
    }
    struct Change {
        std::string handle;
        double k = 1, ox = 0, oy = 0;
    };
    std::vector<Change> changes;
    for (const std::string& handle : handles) {
        Similarity before = similarityOf(present, handle);
        if (!finite(before.s) || !(before.s > 0) || !finite(before.tx) || !finite(before.ty)) {
            before = {};
        }
        const Similarity after = similarityOf(wanted, handle);
        // Undoes `before` and applies `after` in one step. From s 2, tx 10 to the identity, k is
        // 0.5 and ox is -5: a record at 16 goes back to 3, and 3 * 2 + 10 is 16.
        const double k = after.s / before.s;
        const double ox = after.tx - before.tx * k;
        const double oy = after.ty - before.ty * k;
        // Equal transforms give exactly k 1 and offsets 0, so unchanged records are not rewritten,
        // and when nothing changes the packed records stay packed.
        if (k == 1 && ox == 0 && oy == 0) continue;
        changes.push_back({handle, k, ox, oy});
    }
    if (!changes.empty()) {
        // Records are moved where they stand: packed points become maps first.
        if (drawing.objects) cad::unpackCadPackedRecords(*drawing.objects);
        const RecordIndex index(drawing.objects);
        for (const Change& change : changes) {
            // A handle without a record is passed over here, but its transform is still stored
            // below.
            if (Json* record = index.find(change.handle)) {
                transformRecord(index, drawing.textProperties, *record, change.k, change.ox,
                                change.oy, 0);
            }
        }
    }
    // Replaced last, since the differences above are measured against the old entries.
    present = wanted;
}

}  // namespace quillmark::cad
