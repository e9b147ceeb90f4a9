/*
 * Reads map layers and their nested records from JSON and writes them back. Both
 * MapLayer::fromJson overloads go through readMapLayer, differing only in where a missing id comes
 * from; it picks the twelve layer keys by hand and passes nested objects to their own fromJson.
 * Most nested records use a JsonFieldReader, while the layer, its placement and the calibration
 * points look at the members directly. Bad input is not reported: it becomes a default, an absent
 * record or, inside a matrix, NaN.
 */
#include "freeform/document/map_layer_records.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "shell/common/json_text.h"

namespace quillmark::freeform {
namespace {

// Gives null both for a missing key and for a non-object, so callers need one test. A key holding
// JSON null still gives a pointer, which is why callers check the type as well. The pointer refers
// into `object` and is valid only while that lives unchanged.
const Json* layerMember(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

double finiteOrZero(double value) {
    return std::isfinite(value) ? value : 0;
}

// Only the JSON value false counts. A missing key, null, 0 or the text "false" does not, so flags
// read as !isExactlyFalse(...) default to true.
bool isExactlyFalse(const Json* value) {
    return value != nullptr && value->is_boolean() && !value->get<bool>();
}

// Every key of `object` not in `taken`, deep-copied, in source order.
template <std::size_t N>
Json keysOtherThan(const Json& object, const char* const (&taken)[N]) {
    Json out = Json::object();
    if (!object.is_object()) return out;
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        // The lambda compares a std::string with the name, so the texts are compared and not the
        // pointers.
        if (std::none_of(std::begin(taken), std::end(taken),
                         [&key](const char* name) { return key == name; })) {
            out[key] = deepCopyJson(item.value());
        }
    }
    return out;
}

// Shared body of both MapLayer::fromJson overloads. `newId` is called at most once, and only when
// the input has no non-empty text as "id".
MapLayer readMapLayer(const Json& input, const std::function<std::string()>& newId) {
    // Anything but an object is read as an empty one, so each field takes its default and a new id
    // is made. The static lifetime keeps the reference `value` valid, and the input is not copied.
    static const Json kEmpty = Json::object();
    const Json& value = input.is_object() ? input : kEmpty;
    // A key that gets a field of its own has to be listed here too; otherwise its raw value would
    // also be kept in unknownKeys.
    static const char* const kOwn[] = {"id",          "name",       "mediaType",  "pageIndex",
                                       "visible",     "locked",     "opacity",    "placement",
                                       "calibration", "sourceMeta", "renderMeta", "storageRef"};
    MapLayer layer;
    layer.unknownKeys = keysOtherThan(value, kOwn);

    // A number or an empty text does not count as an id: {"id": 12} gets a new one, and the 12 is
    // dropped because "id" is an own key.
    const Json* id = layerMember(value, "id");
    layer.id = id != nullptr && id->is_string() && !id->get_ref<const std::string&>().empty()
                   ? id->get<std::string>()
                   : newId();
    if (const Json* name = layerMember(value, "name"); name != nullptr && name->is_string())
        layer.name = name->get<std::string>();
    if (const Json* media = layerMember(value, "mediaType"); media != nullptr && media->is_string())
        layer.mediaType = media->get<std::string>();
    // The type test comes first because numberFromAny also accepts texts: the text "3" leaves page
    // 0, as does -1. The upper bound is 2^63 as a double, the first value std::int64_t cannot
    // hold, so the cast stays defined.
    if (const Json* page = layerMember(value, "pageIndex"); page != nullptr && page->is_number()) {
        const double v = numberFromAny(*page);
        // Beyond the 64-bit range no page exists; such a value reads as the first page.
        if (isIntegral(v) && v >= 0 && v < 9.2233720368547758e18)
            layer.pageIndex = static_cast<std::int64_t>(v);
    }
    layer.visible = !isExactlyFalse(layerMember(value, "visible"));
    layer.locked = !isExactlyFalse(layerMember(value, "locked"));
    // 1.7 becomes 1 and -0.2 becomes 0. The finite test has to come before the clamp, since
    // std::clamp returns NaN for NaN; a non-finite opacity means fully opaque.
    const double opacity = numberOfKey(value, "opacity");
    layer.opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    // No object test is needed here, because MapPlacement::fromJson returns an empty optional for
    // unusable input. The records below return a filled record for whatever they are given, so
    // without their tests a stored null would turn into a record of defaults.
    if (const Json* placement = layerMember(value, "placement"))
        layer.placement = MapPlacement::fromJson(*placement);
    if (const Json* calibration = layerMember(value, "calibration");
        calibration != nullptr && calibration->is_object())
        layer.calibration = MapCalibration::fromJson(*calibration);
    // sourceMeta and renderMeta are not optional: when the key is missing or mistyped they stay
    // default records, and toJson writes an object for them instead of null.
    if (const Json* source = layerMember(value, "sourceMeta");
        source != nullptr && source->is_object())
        layer.sourceMeta = MapSourceMeta::fromJson(*source);
    if (const Json* render = layerMember(value, "renderMeta");
        render != nullptr && render->is_object())
        layer.renderMeta = MapRenderMeta::fromJson(*render);
    if (const Json* storage = layerMember(value, "storageRef");
        storage != nullptr && storage->is_object())
        layer.storageRef = MapStorageRef::fromJson(*storage);
    return layer;
}

}  // namespace

CalibrationPoint CalibrationPoint::fromJson(const Json& value) {
    if (!value.is_object()) return {};
    return {finiteOrZero(numberOfKey(value, "u")), finiteOrZero(numberOfKey(value, "v"))};
}

Json CalibrationPoint::toJson() const {
    Json out = Json::object();
    out["u"] = u;
    out["v"] = v;
    return out;
}

std::vector<CalibrationPoint> readCalibrationPoints(const Json& list) {
    std::vector<CalibrationPoint> out;
    if (!list.is_array()) return out;
    out.reserve(list.size());
    // One point for each item, bad ones included, so the count and the positions match the stored
    // list.
    for (const auto& item : list) out.push_back(CalibrationPoint::fromJson(item));
    return out;
}

Json calibrationPointsJson(const std::vector<CalibrationPoint>& points) {
    Json out = Json::array();
    for (const auto& p : points) out.push_back(p.toJson());
    return out;
}

std::optional<MapPlacement> MapPlacement::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    // The four numbers are collected before anything is built, because one bad value rejects the
    // whole rectangle: a width that is not finite gives no placement, even with good x and y.
    // Calibration points differ, replacing a bad number with 0.
    double numbers[4] = {};
    const char* const keys[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        numbers[i] = numberOfKey(value, keys[i]);
        if (!std::isfinite(numbers[i])) return std::nullopt;
    }
    MapPlacement p;
    p.x = numbers[0];
    p.y = numbers[1];
    // Keeps both sizes above zero: a stored width of 0 or -5 becomes 0.0000001. The position is
    // not shifted to make up for it.
    p.width = std::max(numbers[2], kMinimumSize);
    p.height = std::max(numbers[3], kMinimumSize);
    p.provisional = !isExactlyFalse(layerMember(value, "provisional"));
    static const char* const kOwn[] = {"x", "y", "width", "height", "provisional"};
    p.unknownKeys = keysOtherThan(value, kOwn);
    return p;
}

Json MapPlacement::toJson() const {
    JsonObjectWriter w;
    w.put("x", Json(x));
    w.put("y", Json(y));
    w.put("width", Json(width));
    w.put("height", Json(height));
    w.put("provisional", Json(provisional));
    return w.finish(unknownKeys);
}

CalibrationCheck CalibrationCheck::fromJson(const Json& value) {
    JsonFieldReader r(value);
    CalibrationCheck c;
    // These fields are not optional, so a check read without them holds zeros and writes them out
    // again. A stored 0 and a missing number cannot be told apart afterwards.
    c.knownDistanceFeet = r.number("knownDistanceFeet").value_or(0.0);
    c.measuredDistanceFeet = r.number("measuredDistanceFeet").value_or(0.0);
    c.errorFeet = r.number("errorFeet").value_or(0.0);
    c.errorPercent = r.number("errorPercent").value_or(0.0);
    c.confidence = r.text("confidence").value_or("low");
    // A missing list leaves the vector empty, and toJson then writes an empty array, unlike
    // MapCalibration, where the list itself is optional.
    if (const Json* points = r.list("controlPoints"))
        c.controlPoints = readCalibrationPoints(*points);
    c.unknownKeys = r.unknownKeys();
    return c;
}

Json CalibrationCheck::toJson() const {
    JsonObjectWriter w;
    w.put("knownDistanceFeet", Json(knownDistanceFeet));
    w.put("measuredDistanceFeet", Json(measuredDistanceFeet));
    w.put("errorFeet", Json(errorFeet));
    w.put("errorPercent", Json(errorPercent));
    w.put("confidence", Json(confidence));
    w.put("controlPoints", calibrationPointsJson(controlPoints));
    return w.finish(unknownKeys);
}

MapCalibration MapCalibration::fromJson(const Json& value) {
    JsonFieldReader r(value);
    MapCalibration c;
    c.mode = r.text("mode");
    // The unit is the one field here with a default; the others stay unset when nothing usable is
    // stored, so that "not known" is not mistaken for 0 or false.
    c.unit = r.text("unit").value_or("ft");
    c.status = r.text("status");
    c.confidence = r.text("confidence");
    c.knownDistanceFeet = r.number("knownDistanceFeet");
    // Three states are kept apart: no list leaves the optional unset, an empty list gives an empty
    // vector, and a filled one gives its points.
    if (const Json* points = r.list("controlPoints"))
        c.controlPoints = readCalibrationPoints(*points);
    c.sourcePixelDistance = r.number("sourcePixelDistance");
    c.pixelsPerFoot = r.number("pixelsPerFoot");
    c.scaleFactor = r.number("scaleFactor");
    c.denominator = r.number("denominator");
    c.dpi = r.number("dpi");
    c.pdfPageBasis = r.flag("pdfPageBasis");
    if (const Json* matrix = r.list("pixelToWorld")) {
        std::vector<double> items;
        items.reserve(matrix->size());
        // An item that cannot be read keeps its place as NaN. Skipping it would move the later
        // items into the wrong row or column of the matrix.
        for (const auto& item : *matrix) items.push_back(numberFromAny(item));
        c.pixelToWorld = std::move(items);
    }
    if (const Json* check = r.map("verification"))
        c.verification = CalibrationCheck::fromJson(*check);
    c.unknownKeys = r.unknownKeys();
    return c;
}

Json MapCalibration::toJson() const {
    JsonObjectWriter w;
    w.put("mode", mode);
    w.put("unit", Json(unit));
    w.put("status", status);
    w.put("confidence", confidence);
    w.put("knownDistanceFeet", knownDistanceFeet);
    // The key is left out only when the list is unset; an empty list is still written as an empty
    // array.
    if (controlPoints) w.put("controlPoints", calibrationPointsJson(*controlPoints));
    w.put("sourcePixelDistance", sourcePixelDistance);
    w.put("pixelsPerFoot", pixelsPerFoot);
    w.put("scaleFactor", scaleFactor);
    w.put("denominator", denominator);
    w.put("dpi", dpi);
    w.put("pdfPageBasis", pdfPageBasis);
    if (pixelToWorld) {
        Json matrix = Json::array();
        for (const double item : *pixelToWorld) matrix.push_back(item);
        w.put("pixelToWorld", std::move(matrix));
    }
    if (verification) w.put("verification", verification->toJson());
    return w.finish(unknownKeys);
}

MapStorageRef MapStorageRef::fromJson(const Json& value) {
    JsonFieldReader r(value);
    MapStorageRef s;
    s.kind = r.text("kind").value_or("file");
    s.key = r.text("key").value_or("");
    s.unknownKeys = r.unknownKeys();
    return s;
}

Json MapStorageRef::toJson() const {
    JsonObjectWriter w;
    w.put("kind", Json(kind));
    w.put("key", Json(key));
    return w.finish(unknownKeys);
}

MapRenderMeta MapRenderMeta::fromJson(const Json& value) {
    JsonFieldReader r(value);
    MapRenderMeta m;
    m.width = r.number("width");
    m.height = r.number("height");
    m.pageCount = r.integer("pageCount");
    m.pdfPageWidth = r.number("pdfPageWidth");
    m.pdfPageHeight = r.number("pdfPageHeight");
    m.renderScale = r.number("renderScale");
    m.unknownKeys = r.unknownKeys();
    return m;
}

Json MapRenderMeta::toJson() const {
    JsonObjectWriter w;
    w.put("width", width);
    w.put("height", height);
    w.put("pageCount", pageCount);
    w.put("pdfPageWidth", pdfPageWidth);
    w.put("pdfPageHeight", pdfPageHeight);
    w.put("renderScale", renderScale);
    return w.finish(unknownKeys);
}

MapSourceMeta MapSourceMeta::fromJson(const Json& value) {
    JsonFieldReader r(value);
    MapSourceMeta m;
    m.size = r.number("size");
    m.lastModified = r.number("lastModified");
    m.originalDpi = r.number("originalDpi");
    m.dpiSource = r.text("dpiSource");
    m.originalWidth = r.number("originalWidth");
    m.originalHeight = r.number("originalHeight");
    m.processedRatio = r.number("processedRatio");
    m.qualityMode = r.text("qualityMode");
    m.interpretedDpi = r.number("interpretedDpi");
    // Copied whole, with no look at the keys inside, so content that only the calibration code
    // understands is kept. As r.map() has taken the key, it is not repeated in unknownKeys.
    if (const Json* scale = r.map("scaleInput")) m.scaleInput = deepCopyJson(*scale);
    if (const Json* automatic = r.map("autoCalibration"))
        m.autoCalibration = deepCopyJson(*automatic);
    m.unknownKeys = r.unknownKeys();
    return m;
}

Json MapSourceMeta::toJson() const {
    JsonObjectWriter w;
    w.put("size", size);
    w.put("lastModified", lastModified);
    w.put("originalDpi", originalDpi);
    w.put("dpiSource", dpiSource);
    w.put("originalWidth", originalWidth);
    w.put("originalHeight", originalHeight);
    w.put("processedRatio", processedRatio);
    w.put("qualityMode", qualityMode);
    w.put("interpretedDpi", interpretedDpi);
    if (scaleInput) w.put("scaleInput", deepCopyJson(*scaleInput));
    if (autoCalibration) w.put("autoCalibration", deepCopyJson(*autoCalibration));
    return w.finish(unknownKeys);
}

MapLayer MapLayer::fromJson(const Json& value) {
    // A generator of its own, made only when an id is missing.
    return readMapLayer(value, [] {
        IdGenerator own;
        return own.prefixedId("map");
    });
}

MapLayer MapLayer::fromJson(const Json& value, IdGenerator& ids) {
    // The reference is used only during this call. `ids` advances only when an id is really
    // missing, so with a fixed seed a layer that has its id does not change the ids made after it.
    return readMapLayer(value, [&ids] { return ids.prefixedId("map"); });
}

Json MapLayer::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["mediaType"] = mediaType;
    out["pageIndex"] = pageIndex;
    out["visible"] = visible;
    out["locked"] = locked;
    out["opacity"] = opacity;
    // The null reads back as absent, since MapPlacement::fromJson rejects anything but an object
    // and readMapLayer tests the type of the other two. A round trip thus keeps "no placement".
    out["placement"] = placement ? placement->toJson() : Json(nullptr);
    out["calibration"] = calibration ? calibration->toJson() : Json(nullptr);
    out["sourceMeta"] = sourceMeta.toJson();
    out["renderMeta"] = renderMeta.toJson();
    out["storageRef"] = storageRef ? storageRef->toJson() : Json(nullptr);
    // unknownKeys is a public member and may have been given one of the twelve names since
    // reading. The value already written from the field wins then.
    for (const auto& [key, value] : unknownKeys.items()) {
        if (!out.contains(key)) out[key] = deepCopyJson(value);
    }
    return out;
}

}  // namespace quillmark::freeform
