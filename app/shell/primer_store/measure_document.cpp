/*
 * Converts a measuring document, its items and its map layers to and from the JSON project map.
 * measureDocumentFromMap keeps the whole source map in the document, and measureProjectMap starts
 * from that copy and overwrites the keys it knows, so unknown keys survive a load and save. Layers
 * take a separate path: mapLayerFromJson reads one entry, encodeMapLayer writes one, and the
 * caller passes the encoded array to measureProjectMap. Pictures travel as base64 data URLs,
 * cached in the layer as text.
 */
#include "shell/primer_store/measure_document.h"

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <cctype>

#include "shell/storage/project_id.h"
#include "shell/storage/storage_errors.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kPngDataUrlPrefix = "data:image/png;base64,";
constexpr const char* kImageNotSaved = "ম্যাপের ছবি সংরক্ষণ করা যায়নি";

// The keys an encoded layer writes itself; everything else of a stored entry is extra.
const char* const kLayerKeys[] = {
    "name",           "x",       "y",   "drawWidth",   "drawHeight", "rotationDisplayDeg",
    "nativeRotation", "visible", "fpp", "imageDataUrl"};

bool endsWithNoCase(std::string_view text, std::string_view tail) {
    // Without this length check the start position computed below would lie before the text.
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
                      [](char a, char b) {
                          // std::tolower is undefined for negative values, which a plain char can
                          // hold for non-ASCII bytes; hence the casts.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

double numberOr(const Json& map, const char* key, double fallback) {
    auto it = map.find(key);
    // A null or a value of another type counts as missing and gives the fallback.
    return it != map.end() && it->is_number() ? it->get<double>() : fallback;
}

}  // namespace

Json measureItemJson(const MeasureItem& item) {
    Json points = Json::array();
    for (const auto& [x, y] : item.points) points.push_back(Json::array({x, y}));
    // nlohmann builds an object from this list because each inner list is a pair that starts with
    // a string; otherwise it would become an array.
    return Json{{"kind", item.kind}, {"points", std::move(points)}, {"data", item.data}};
}

std::optional<MeasureItem> measureItemFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    auto kind = value.find("kind");
    if (kind == value.end() || !kind->is_string()) return std::nullopt;
    MeasureItem item;
    item.kind = kind->get<std::string>();
    // Points may be absent, but once present they must all read: a single entry that is not a pair
    // of numbers drops the whole item, not just that point.
    if (auto points = value.find("points"); points != value.end()) {
        if (!points->is_array()) return std::nullopt;
        for (const Json& point : *points) {
            if (!point.is_array() || point.size() != 2 || !point[0].is_number() ||
                !point[1].is_number()) {
                return std::nullopt;
            }
            item.points.emplace_back(point[0].get<double>(), point[1].get<double>());
        }
    }
    if (auto data = value.find("data"); data != value.end() && data->is_object()) {
        item.data = *data;
    }
    return item;
}

std::string mapSourceMimeType(const MapSourceFile& source) {
    // The flags win over the file name, whose ending is looked at only when neither is set.
    // "SHEET.PNG" gives image/png, and an ending not listed here gives image/jpeg.
    if (source.isPdf) return "application/pdf";
    if (source.isTiff) return "image/tiff";
    if (endsWithNoCase(source.fileName, ".png")) return "image/png";
    if (endsWithNoCase(source.fileName, ".webp")) return "image/webp";
    return "image/jpeg";
}

std::optional<std::string> pngDataUrl(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer has to be open for writing before the image is saved into it. A failure at any
    // step gives no value, which encodeMapLayer turns into an exception.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty()) {
        return std::nullopt;
    }
    return std::string(kPngDataUrlPrefix) + png.toBase64().toStdString();
}

std::optional<std::vector<std::uint8_t>> decodeDataUrl(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    if (text.rfind("data:", 0) != 0) return std::nullopt;
    const auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    // fromRawData wraps the text without copying it, which works because the JSON value outlives
    // the call. The part before the comma is not examined, so "data:image/jpeg;base64,AAEC" gives
    // the bytes 0, 1, 2. The abort option makes an illegal character fail the decoding instead of
    // being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromRawData(text.data() + comma + 1,
                                static_cast<qsizetype>(text.size() - comma - 1)),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return std::vector<std::uint8_t>(decoded.decoded.begin(), decoded.decoded.end());
}

Json encodeMapLayer(MeasureMapLayer& layer, double feetPerPixel) {
    // While cached text is present the image is not looked at, so code that replaces the image has
    // to clear the cache or the old picture is written again. The layer is taken by non-const
    // reference so that the PNG is encoded once and reused by later saves.
    if (!layer.cachedDataUrl) {
        layer.cachedDataUrl = pngDataUrl(layer.image);
        if (!layer.cachedDataUrl) throw storage::StorageFormatError(kImageNotSaved);
    }
    // Extra keys go in first, so the layer's own fields win if a name occurs in both.
    Json entry = layer.extra.is_object() ? layer.extra : Json::object();
    entry["name"] = layer.name;
    entry["x"] = layer.x;
    entry["y"] = layer.y;
    entry["drawWidth"] = layer.drawWidth;
    entry["drawHeight"] = layer.drawHeight;
    entry["rotationDisplayDeg"] = layer.rotationDeg;
    // The same angle is written under two names; mapLayerFromJson prefers rotationDisplayDeg and
    // uses this one only when the other is missing or not a number.
    entry["nativeRotation"] = layer.rotationDeg;
    entry["visible"] = layer.visible;
    entry["fpp"] = feetPerPixel;
    entry["imageDataUrl"] = *layer.cachedDataUrl;
    return entry;
}

std::optional<MeasureMapLayer> mapLayerFromJson(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto url = entry.find("imageDataUrl");
    if (url == entry.end() || !url->is_string()) return std::nullopt;
    MeasureMapLayer layer;
    // A picture that does not decode keeps its stored text, so saving again loses nothing.
    if (const auto bytes = decodeDataUrl(*url)) {
        layer.image.loadFromData(bytes->data(), static_cast<int>(bytes->size()));
    }
    layer.cachedDataUrl = url->get<std::string>();
    if (auto name = entry.find("name"); name != entry.end() && name->is_string()) {
        layer.name = name->get<std::string>();
    }
    layer.x = numberOr(entry, "x", 0);
    layer.y = numberOr(entry, "y", 0);
    // The picture has to be decoded before this point because its pixel size stands in for a
    // missing draw size. If it did not decode, the fallback is 0.
    layer.drawWidth = numberOr(entry, "drawWidth", layer.image.width());
    layer.drawHeight = numberOr(entry, "drawHeight", layer.image.height());
    layer.rotationDeg = numberOr(entry, "rotationDisplayDeg", numberOr(entry, "nativeRotation", 0));
    if (auto visible = entry.find("visible"); visible != entry.end() && visible->is_boolean()) {
        layer.visible = visible->get<bool>();
    }
    // Whatever is not in kLayerKeys is carried along for the next encode. "fpp" is listed there
    // but not read back, since encodeMapLayer receives the scale as an argument.
    for (const auto& [key, value] : entry.items()) {
        if (std::find(std::begin(kLayerKeys), std::end(kLayerKeys), key) == std::end(kLayerKeys)) {
            layer.extra[key] = value;
        }
    }
    return layer;
}

std::string ensureProjectId(MeasureDocument& document) {
    // Assigning by key throws on an array or a text, so anything but an object is replaced first.
    if (!document.projectMap.is_object()) document.projectMap = Json::object();
    auto it = document.projectMap.find("qmkProjectId");
    if (it != document.projectMap.end() && it->is_string() && !it->get<std::string>().empty()) {
        return it->get<std::string>();
    }
    std::string id = storage::newProjectId();
    // Storing the id in the project map makes later calls return the same one and lets
    // measureProjectMap carry it into the saved map, provided this runs before it.
    document.projectMap["qmkProjectId"] = id;
    return id;
}

Json measureProjectMap(const MeasureDocument& document, const Json& encodedLayers) {
    Json map = document.projectMap.is_object() ? document.projectMap : Json::object();
    map["version"] = kMeasureDocumentVersion;
    map["name"] = document.name;
    map["feetPerPixel"] = document.feetPerPixel;
    map["drawingSettings"] = document.drawingStyle;
    Json items = Json::array();
    for (const MeasureItem& item : document.items) items.push_back(measureItemJson(item));
    map["items"] = std::move(items);
    map["mapLayersData"] = encodedLayers.is_array() ? encodedLayers : Json::array();
    // The first layer's picture is repeated at the top level. Without such a layer the key is
    // erased, because the copied project map may still hold the picture of an earlier save.
    if (!map["mapLayersData"].empty() && map["mapLayersData"][0].contains("imageDataUrl")) {
        map["imageDataUrl"] = map["mapLayersData"][0]["imageDataUrl"];
    } else {
        map.erase("imageDataUrl");
    }
    return map;
}

MeasureDocument measureDocumentFromMap(const Json& projectMap) {
    MeasureDocument document;
    if (!projectMap.is_object()) return document;
    document.projectMap = projectMap;
    if (auto name = projectMap.find("name"); name != projectMap.end() && name->is_string()) {
        document.name = name->get<std::string>();
    }
    document.feetPerPixel = numberOr(projectMap, "feetPerPixel", 1);
    if (auto style = projectMap.find("drawingSettings");
        style != projectMap.end() && style->is_object()) {
        document.drawingStyle = *style;
    }
    if (auto items = projectMap.find("items"); items != projectMap.end() && items->is_array()) {
        for (const Json& entry : *items) {
            // An entry that does not read is skipped and the rest are kept: three entries with one
            // malformed give two items.
            if (auto item = measureItemFromJson(entry)) document.items.push_back(std::move(*item));
        }
    }
    return document;
}

std::string safeFileName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        // Working byte by byte leaves UTF-8 names intact, since every byte of a multi-byte
        // character is 0x80 or above and matches none of these.
        switch (c) {
            case '\\':
            case '/':
            case ':':
            case '*':
            case '?':
            case '"':
            case '<':
            case '>':
            case '|':
                c = '_';
                break;
            default:
                break;
        }
    }
    return out;
}

std::string measureDocumentFileName(std::string_view projectName) {
    // A project named "Plot 5/7" gives "PrimerMeasure-Plot 5_7.qmk".
    return "PrimerMeasure-" + safeFileName(projectName) + ".qmk";
}

}  // namespace quillmark::primer
