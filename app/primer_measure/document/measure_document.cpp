#include "primer_measure/document/measure_document.h"

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <regex>
#include <set>
#include <thread>
#include <utility>

#include "cad/cad_point_list.h"
#include "cad/cad_written_text.h"
#include "primer_measure/document/measure_document_format.h"
#include "primer_measure/document/measure_item_queries.h"
#include "shell/common/json_text.h"
#include "shell/images/image_decoding.h"
#include "storage/core/project_id.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"
#include "survey_points/survey_points.h"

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
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

double numberOr(const Json& map, const char* key, double fallback) {
    auto it = map.find(key);
    return it != map.end() && it->is_number() ? it->get<double>() : fallback;
}

}  // namespace

Json measureItemJson(const MeasureItem& item) {
    Json points = Json::array();
    for (const auto& [x, y] : item.points) points.push_back(Json::array({x, y}));
    return Json{{"kind", item.kind}, {"points", std::move(points)}, {"data", item.data}};
}

std::optional<MeasureItem> measureItemFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    auto kind = value.find("kind");
    if (kind == value.end() || !kind->is_string()) return std::nullopt;
    MeasureItem item;
    item.kind = kind->get<std::string>();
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

// --- The current stored form of points and items ---------------------------------------------

namespace {

// Only what JSON text can carry: maps with text keys, lists, texts, finite numbers, flags, null.
void requireJsonValues(const Json& value) {
    if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        throw MeasureTypeError("item data holds a number that JSON cannot carry");
    }
    if (value.is_binary() || value.is_discarded()) {
        throw MeasureTypeError("item data holds a value that JSON cannot carry");
    }
    if (value.is_structured()) {
        for (const Json& inner : value) requireJsonValues(inner);
    }
}

}  // namespace

Json pointToJson(const std::pair<double, double>& point) {
    return Json{{"x", point.first}, {"y", point.second}};
}

std::pair<double, double> pointFromJson(const Json& value) {
    if (!value.is_object()) throw MeasureTypeError("a point is not a map");
    auto x = value.find("x");
    auto y = value.find("y");
    if (x == value.end() || !x->is_number() || y == value.end() || !y->is_number()) {
        throw MeasureTypeError("a point needs numbers under \"x\" and \"y\"");
    }
    return {x->get<double>(), y->get<double>()};
}

std::vector<std::pair<double, double>> pointsFromJson(const Json& value) {
    if (!value.is_array()) throw MeasureTypeError("a point list is not a list");
    std::vector<std::pair<double, double>> points;
    points.reserve(value.size());
    for (const Json& entry : value) points.push_back(pointFromJson(entry));
    return points;
}

Json pointsToJson(const std::vector<std::pair<double, double>>& points) {
    Json list = Json::array();
    for (const auto& point : points) list.push_back(pointToJson(point));
    return list;
}

MeasureItem makeMeasureItem(std::string kind, std::vector<std::pair<double, double>> points,
                            const Json& data) {
    if (!data.is_object()) throw MeasureTypeError("item data is not a map");
    requireJsonValues(data);
    MeasureItem item;
    item.kind = std::move(kind);
    item.points = std::move(points);
    item.data = deepCopyJson(data);
    return item;
}

Json itemToJson(const MeasureItem& item) {
    return Json{{"kind", item.kind}, {"points", pointsToJson(item.points)}, {"data", item.data}};
}

MeasureItem itemFromJson(const Json& value) {
    if (!value.is_object()) throw MeasureTypeError("an item is not a map");
    auto kind = value.find("kind");
    auto points = value.find("points");
    auto data = value.find("data");
    if (kind == value.end() || !kind->is_string())
        throw MeasureTypeError("item \"kind\" is not text");
    if (points == value.end()) throw MeasureTypeError("item \"points\" is missing");
    if (data == value.end() || !data->is_object())
        throw MeasureTypeError("item \"data\" is not a map");
    return makeMeasureItem(kind->get<std::string>(), pointsFromJson(*points), *data);
}

std::string mapSourceFileExtension(const MapSourceFile& source) {
    std::string name = source.fileName;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot + 1 < name.size()) {
        static const std::regex kExtension("^[a-z0-9]{1,5}$");
        const std::string tail = name.substr(dot + 1);
        if (std::regex_match(tail, kExtension)) return tail;
    }
    if (source.isPdf) return "pdf";
    if (source.isTiff) return "tif";
    return mapSourceMimeType(source) == "image/png" ? "png" : "jpg";
}

std::string mapSourceMimeType(const MapSourceFile& source) {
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
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty()) {
        return std::nullopt;
    }
    return std::string(kPngDataUrlPrefix) + png.toBase64().toStdString();
}

Json encodeMapLayer(MeasureMapLayer& layer, double feetPerPixel) {
    if (!layer.cachedDataUrl) {
        layer.cachedDataUrl = pngDataUrl(layer.image);
        if (!layer.cachedDataUrl) throw storage::StorageFormatError(kImageNotSaved);
    }
    Json entry = layer.extra.is_object() ? layer.extra : Json::object();
    entry["name"] = layer.name;
    entry["x"] = layer.x;
    entry["y"] = layer.y;
    entry["drawWidth"] = layer.drawWidth;
    entry["drawHeight"] = layer.drawHeight;
    entry["rotationDisplayDeg"] = layer.rotationDeg;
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
        // A map picture is held whole: its declared size is checked before it is decoded.
        layer.image = decodeImageBytes(*bytes, ImageDecodeLimits().allowing(kScanDecodeBytes));
    }
    layer.cachedDataUrl = url->get<std::string>();
    if (auto name = entry.find("name"); name != entry.end() && name->is_string()) {
        layer.name = name->get<std::string>();
    }
    layer.x = numberOr(entry, "x", 0);
    layer.y = numberOr(entry, "y", 0);
    layer.drawWidth = numberOr(entry, "drawWidth", layer.image.width());
    layer.drawHeight = numberOr(entry, "drawHeight", layer.image.height());
    layer.rotationDeg = numberOr(entry, "rotationDisplayDeg", numberOr(entry, "nativeRotation", 0));
    if (auto visible = entry.find("visible"); visible != entry.end() && visible->is_boolean()) {
        layer.visible = visible->get<bool>();
    }
    for (const auto& [key, value] : entry.items()) {
        if (std::find(std::begin(kLayerKeys), std::end(kLayerKeys), key) == std::end(kLayerKeys)) {
            layer.extra[key] = value;
        }
    }
    return layer;
}

std::string ensureProjectId(MeasureDocument& document) {
    if (!document.projectMap.is_object()) document.projectMap = Json::object();
    auto it = document.projectMap.find("qmkProjectId");
    if (it != document.projectMap.end() && it->is_string() && !it->get<std::string>().empty()) {
        return it->get<std::string>();
    }
    std::string id = storage::newProjectId();
    document.projectMap["qmkProjectId"] = id;
    return id;
}

namespace {

// The shared form standing in for the project map's null "cadDrawing"; none otherwise.
const Json* sharedCadForm(const MeasureDocument& document) {
    if (!document.projectMap.is_object()) return nullptr;
    const auto at = document.projectMap.find("cadDrawing");
    if (at == document.projectMap.end() || !at->is_null()) return nullptr;
    return document.cadForm.get();
}

}  // namespace

const Json* storedCadDrawing(const MeasureDocument& document) {
    if (const Json* shared = sharedCadForm(document)) return shared->is_object() ? shared : nullptr;
    if (!document.projectMap.is_object()) return nullptr;
    const auto at = document.projectMap.find("cadDrawing");
    if (at == document.projectMap.end() || !at->is_object()) return nullptr;
    return &*at;
}

void shareCadDrawing(MeasureDocument& document, std::shared_ptr<const Json> form) {
    if (!form) {
        document.cadForm.reset();
        return;
    }
    if (!document.projectMap.is_object()) document.projectMap = Json::object();
    document.projectMap["cadDrawing"] = nullptr;
    document.cadForm.hold(std::move(form));
}

void shareCadSource(MeasureDocument& document, std::string_view prefix,
                    std::shared_ptr<const CadSourceFile> file) {
    if (!document.projectMap.is_object()) document.projectMap = Json::object();
    document.projectMap["cadSourceDataUrl"] = std::string(prefix);
    document.cadSource = DocumentCadSource{std::string(prefix), std::move(file)};
}

const DocumentCadSource* sharedCadSource(const MeasureDocument& document) {
    const DocumentCadSource& source = document.cadSource;
    if (!source.file || !document.projectMap.is_object()) return nullptr;
    const auto at = document.projectMap.find("cadSourceDataUrl");
    // A map put in the document's place since (a project read, a new drawing) has a data URL of
    // its own, or none.
    if (at == document.projectMap.end() || !at->is_string() ||
        at->get_ref<const std::string&>() != source.prefix) {
        return nullptr;
    }
    return &source;
}

Json cadSourceBytesValue(std::string_view prefix, std::vector<std::uint8_t> bytes) {
    const auto length = static_cast<std::uint32_t>(prefix.size());
    bytes.insert(bytes.end(), prefix.begin(), prefix.end());
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof length);
    std::memcpy(bytes.data() + at, &length, sizeof length);
    return Json::binary(std::move(bytes), kCadSourceBytesSubtype);
}

bool isCadSourceBytesValue(const Json& value) {
    if (!value.is_binary() || !value.get_binary().has_subtype() ||
        value.get_binary().subtype() != kCadSourceBytesSubtype) {
        return false;
    }
    const auto& bytes = value.get_binary();
    std::uint32_t length = 0;
    if (bytes.size() < sizeof length) return false;
    std::memcpy(&length, bytes.data() + bytes.size() - sizeof length, sizeof length);
    return length <= bytes.size() - sizeof length;
}

namespace {

// The prefix's length of a value isCadSourceBytesValue holds, and the file's bytes before it.
std::pair<std::size_t, std::size_t> cadSourceBytesParts(const Json& value) {
    const auto& bytes = value.get_binary();
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + bytes.size() - sizeof length, sizeof length);
    return {length, bytes.size() - sizeof length - length};
}

}  // namespace

Json cadSourceDataUrlText(const Json& value) {
    if (!isCadSourceBytesValue(value)) return value;
    const auto [length, file] = cadSourceBytesParts(value);
    const auto& bytes = value.get_binary();
    return dataUrlOf(std::string_view(reinterpret_cast<const char*>(bytes.data()) + file, length),
                     std::span(bytes.data(), file));
}

void holdCadSourceBytes(MeasureDocument& document) {
    if (!document.projectMap.is_object()) return;
    const auto at = document.projectMap.find("cadSourceDataUrl");
    if (at == document.projectMap.end() || !isCadSourceBytesValue(*at)) return;
    const auto [length, file] = cadSourceBytesParts(*at);
    std::vector<std::uint8_t>& bytes = at->get_binary();
    std::string prefix(reinterpret_cast<const char*>(bytes.data()) + file, length);
    auto held = std::make_shared<const CadSourceFile>(std::span(bytes.data(), file));
    // The file is held packed from here on; the map's bytes go now, not with the map.
    std::vector<std::uint8_t>().swap(bytes);
    shareCadSource(document, prefix, std::move(held));
}

namespace {

constexpr std::string_view kDataUrlBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each pair of base64 digits by the twelve bits they stand for: a file's data URL of tens of
// megabytes is written two digits a lookup.
struct DataUrlBase64Pairs {
    std::array<char, 2 * 4096> digits{};
    constexpr DataUrlBase64Pairs() {
        constexpr std::string_view alphabet = kDataUrlBase64Alphabet;
        for (std::size_t bits = 0; bits < 4096; ++bits) {
            digits[2 * bits] = alphabet[bits >> 6];
            digits[2 * bits + 1] = alphabet[bits & 63];
        }
    }
};
constexpr DataUrlBase64Pairs kDataUrlBase64Pairs;

// The bytes in base64 (with "=" padding, as QByteArray::toBase64 writes it) after `out`'s text,
// a few kilobytes at a time through a buffer of its own, into the room `out` has.
void appendDataUrlBase64(std::string& out, std::span<const std::uint8_t> bytes) {
    constexpr std::string_view alphabet = kDataUrlBase64Alphabet;
    constexpr std::size_t kGroups = 1024;
    char buffer[4 * kGroups];
    const std::uint8_t* at = bytes.data();
    const std::uint8_t* const whole = at + bytes.size() / 3 * 3;
    while (at < whole) {
        const std::size_t groups =
            std::min<std::size_t>(kGroups, static_cast<std::size_t>(whole - at) / 3);
        char* to = buffer;
        for (std::size_t g = 0; g < groups; ++g, at += 3, to += 4) {
            const std::uint32_t triple = (std::uint32_t{at[0]} << 16) |
                                         (std::uint32_t{at[1]} << 8) | std::uint32_t{at[2]};
            std::memcpy(to, &kDataUrlBase64Pairs.digits[2 * (triple >> 12)], 2);
            std::memcpy(to + 2, &kDataUrlBase64Pairs.digits[2 * (triple & 0xFFF)], 2);
        }
        out.append(buffer, static_cast<std::size_t>(to - buffer));
    }
    const std::size_t left = bytes.size() - static_cast<std::size_t>(whole - bytes.data());
    if (left == 0) return;
    const std::uint32_t triple =
        (std::uint32_t{at[0]} << 16) | (left == 2 ? std::uint32_t{at[1]} << 8 : 0);
    const char tail[4] = {alphabet[triple >> 18], alphabet[(triple >> 12) & 63],
                          left == 2 ? alphabet[(triple >> 6) & 63] : '=', '='};
    out.append(tail, 4);
}

}  // namespace

std::string dataUrlOf(std::string_view prefix, std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(prefix.size() + (bytes.size() + 2) / 3 * 4);
    out += prefix;
    appendDataUrlBase64(out, bytes);
    return out;
}

std::string dataUrlOf(std::string_view prefix, const CadSourceFile& file) {
    std::string out;
    out.reserve(prefix.size() + static_cast<std::size_t>((file.size() + 2) / 3 * 4));
    out += prefix;
    std::vector<std::uint8_t> piece;
    for (std::size_t index = 0; index < file.pieceCount(); ++index) {
        piece.clear();
        file.appendPiece(index, piece);
        appendDataUrlBase64(out, piece);
    }
    return out;
}

namespace {

// The project map with `drawing` as its "cadDrawing" (where the project map has the key).
// A packed survey point list is kept packed when `keepPacked` (the text reader writes it a point
// at a time) and made its plain list otherwise. The source file held as bytes is spelled out as
// its data URL when `spellSource` is set, else left as its bare prefix.
Json projectMapAround(const MeasureDocument& document, const Json& encodedLayers,
                      const std::function<Json(const Json&)>& drawing, bool keepPacked,
                      bool spellSource, std::chrono::system_clock::time_point savedAt) {
    const DocumentCadSource* source = spellSource ? sharedCadSource(document) : nullptr;
    // Room for the keys set below as well: the map's entries keep their keys const, so a map
    // that grows copies every value to its new place, a drawing's data URL of tens of megabytes
    // with them, and holds both copies while it does.
    constexpr std::size_t kKeysSet = 18;
    Json::object_t copied;
    if (document.projectMap.is_object()) {
        copied.reserve(document.projectMap.size() + kKeysSet);
        // Not one conditional expression: with the const value on one side it would be a const
        // copy, which the map then copies once more instead of taking it over.
        for (const auto& [key, value] : document.projectMap.items()) {
            if (!keepPacked && survey::isPackedSurveyPoints(value)) {
                copied.emplace_back(key, survey::plainSurveyPointList(value));
            } else if (source && key == "cadSourceDataUrl") {
                copied.emplace_back(key, dataUrlOf(source->prefix, *source->file));
            } else if (key != "cadDrawing") {
                copied.emplace_back(key, value);
            } else {
                copied.emplace_back(key, drawing(value));
            }
        }
    }
    Json map(std::move(copied));
    // A map written by an earlier save of this program held the drawing under these keys; the
    // keys set below hold it now, and a reader that prefers the old ones would show a stale copy.
    for (const char* stale : {"name", "drawingSettings", "items"}) map.erase(stale);
    setMeasureDocumentKeys(map, document, encodedLayers, savedAt);
    return map;
}

}  // namespace

Json measureProjectMap(const MeasureDocument& document, const Json& encodedLayers,
                       std::chrono::system_clock::time_point savedAt) {
    // The drawing is written with its polyline points nested, whichever form the editor holds.
    const Json* shared = sharedCadForm(document);
    return projectMapAround(
        document, encodedLayers,
        [shared](const Json& value) { return cad::writtenCadForm(shared ? *shared : value); },
        false, true, savedAt);
}

MeasureProjectSave measureProjectSave(const MeasureDocument& document, const Json& encodedLayers,
                                      std::chrono::system_clock::time_point savedAt) {
    MeasureProjectSave save;
    const Json* shared = sharedCadForm(document);
    save.map = projectMapAround(
        document, encodedLayers,
        [&](const Json& value) {
            // The editor's form is shared as it is (it is never changed in place); a drawing held
            // in the project map itself is copied once, in its packed form.
            if (shared) {
                save.drawing = document.cadForm.current();
            } else {
                save.drawing = std::make_shared<const Json>(value);
            }
            return Json();
        },
        true, false, savedAt);
    if (const DocumentCadSource* source = sharedCadSource(document)) save.source = *source;
    return save;
}

namespace {

// Whether encodeJsonText writes the text as its bytes between quotes: printable ASCII but for the
// quote and the backslash (a data URL's base64 is).
bool writtenAsItsBytes(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return byte >= 0x20 && byte < 0x80 && ch != '"' && ch != '\\';
    });
}

// A packed survey point list's text, its plain list's, some thousand points at a time: the maps
// of a file of points are never held together.
class SurveyPointsTextReader {
  public:
    explicit SurveyPointsTextReader(const Json& packed) : points_(packed) {}

    // Appends what comes next; false (nothing appended) once the list is all given.
    bool next(std::string& out) {
        if (done_) return false;
        if (written_ == 0) out += '[';
        survey::SurveyPoint point;
        for (std::size_t n = 0; n < kPoints && points_.next(point); ++n) {
            if (written_++ > 0) out += ',';
            appendJsonText(out, survey::surveyPointJson(point));
        }
        if (written_ == points_.count()) {
            out += ']';
            done_ = true;
        }
        return true;
    }

  private:
    static constexpr std::size_t kPoints = 4096;
    survey::PackedSurveyPointReader points_;
    std::size_t written_ = 0;
    bool done_ = false;
};

// The project's text a piece at a time: each key with its value's text, the drawing a record at
// a time, and a long text such as the source file's data URL in slices of its bytes.
class ProjectTextReader {
  public:
    // With `drawingCounted`, the drawing's text is left out, to be counted by its records
    // (drawingToCount gives it once the reader has passed it).
    explicit ProjectTextReader(std::shared_ptr<const MeasureProjectSave> save,
                               bool drawingCounted = false)
        : save_(std::move(save)), drawingCounted_(drawingCounted) {
        if (!save_->map.is_object()) {
            whole_ = true;
            return;
        }
        entries_.reserve(save_->map.size());
        for (const auto& [key, value] : save_->map.items()) entries_.push_back({&key, &value});
    }

    bool next(std::string& out) {
        if (whole_) {
            if (done_) return false;
            appendJsonText(out, save_->map);
            done_ = true;
            return true;
        }
        if (drawing_) {
            if (drawing_->next(out)) return true;
            drawing_.reset();
            ++entry_;
        }
        if (surveyPoints_) {
            if (surveyPoints_->next(out)) return true;
            surveyPoints_.reset();
            ++entry_;
        }
        if (sourceAt_) {
            // The source file's base64, a piece of a multiple of 3 bytes at a time: the pieces'
            // base64 put together is the whole file's.
            const CadSourceFile& file = *save_->source.file;
            sourcePiece_.clear();
            file.appendPiece(*sourceAt_, sourcePiece_);
            appendDataUrlBase64(out, sourcePiece_);
            *sourceAt_ += 1;
            if (*sourceAt_ == file.pieceCount()) {
                out += '"';
                sourceAt_.reset();
                ++entry_;
            }
            return true;
        }
        if (slice_) {
            const std::string& text = entries_[entry_].value->get_ref<const std::string&>();
            const std::size_t take = std::min(kSlice, text.size() - *slice_);
            out.append(text, *slice_, take);
            *slice_ += take;
            if (*slice_ == text.size()) {
                out += '"';
                slice_.reset();
                ++entry_;
            }
            return true;
        }
        if (entry_ >= entries_.size()) {
            if (done_) return false;
            out += entries_.empty() ? "{}" : "}";
            done_ = true;
            return true;
        }
        const auto& [key, value] = entries_[entry_];
        out += entry_ == 0 ? '{' : ',';
        appendJsonStringText(out, *key);
        out += ':';
        if (*key == "cadDrawing" && save_->drawing && drawingCounted_) {
            toCount_ = save_->drawing.get();
            ++entry_;
        } else if (*key == "cadDrawing" && save_->drawing) {
            drawing_.emplace(*save_->drawing);
        } else if (survey::isPackedSurveyPoints(*value)) {
            surveyPoints_.emplace(*value);
        } else if (*key == "cadSourceDataUrl" && heldSource(*value)) {
            out += '"';
            out += save_->source.prefix;
            if (save_->source.file->empty()) {
                out += '"';
                ++entry_;
            } else {
                sourceAt_ = 0;
            }
        } else if (value->is_string() && value->get_ref<const std::string&>().size() > kSlice &&
                   writtenAsItsBytes(value->get_ref<const std::string&>())) {
            out += '"';
            slice_ = 0;
        } else {
            appendJsonText(out, *value);
            ++entry_;
        }
        return true;
    }

    // The drawing whose text the reader left out, once; none otherwise.
    const Json* drawingToCount() { return std::exchange(toCount_, nullptr); }

  private:
    // Whether `value` is the bare prefix the save's source file stands in for, one that the text
    // writes as its own bytes (as it does the base64 after it).
    bool heldSource(const Json& value) const {
        const DocumentCadSource& source = save_->source;
        return source.file && value.is_string() &&
               value.get_ref<const std::string&>() == source.prefix &&
               writtenAsItsBytes(source.prefix);
    }

    static constexpr std::size_t kSlice = 1 << 20;
    struct Entry {
        const std::string* key;
        const Json* value;
    };

    std::shared_ptr<const MeasureProjectSave> save_;
    std::vector<Entry> entries_;
    std::size_t entry_ = 0;
    std::optional<cad::CadWrittenTextReader> drawing_;
    std::optional<SurveyPointsTextReader> surveyPoints_;
    std::optional<std::size_t> slice_;
    // The source file's next piece to write, and that piece unpacked.
    std::optional<std::size_t> sourceAt_;
    std::vector<std::uint8_t> sourcePiece_;
    bool whole_ = false;
    bool done_ = false;
    bool drawingCounted_ = false;
    const Json* toCount_ = nullptr;
};

// The records of a drawing counted in shares of about this many bytes of their packed form, on up
// to kCountThreads threads: the count of a drawing of a million records then takes a fraction of
// the time of one pass.
constexpr std::size_t kShareBytes = 1u << 18;
constexpr unsigned kCountThreads = 8;

}  // namespace

std::function<bool(std::string&)> measureProjectTextReader(
    std::shared_ptr<const MeasureProjectSave> save) {
    auto reader = std::make_shared<ProjectTextReader>(std::move(save));
    return [reader](std::string& out) { return reader->next(out); };
}

std::uint64_t measureProjectTextBytes(const MeasureDocument& document, std::uint64_t stopAbove,
                                      std::chrono::system_clock::time_point savedAt) {
    const auto save = std::make_shared<const MeasureProjectSave>(
        measureProjectSave(document, nlohmann::ordered_json::array(), savedAt));
    ProjectTextReader reader(save, true);
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kCountThreads);
    std::uint64_t total = 0;
    std::string piece;
    while (total <= stopAbove && reader.next(piece)) {
        total += piece.size();
        piece.clear();
        if (const Json* drawing = reader.drawingToCount(); drawing && total <= stopAbove) {
            total += cad::writtenCadFormTextBytes(*drawing, stopAbove - total, kShareBytes,
                                                  threads);
        }
    }
    return total;
}

std::string measureProjectText(const MeasureProjectSave& save) {
    // The pieces of the reader a save gives the bundle, put together.
    const auto read = measureProjectTextReader(
        std::shared_ptr<const MeasureProjectSave>(std::shared_ptr<void>(), &save));
    std::string out;
    while (read(out)) {
    }
    return out;
}

namespace {

// At least the bytes of the text a stored drawing is written as. Its runs of packed points are
// written as the maps of their points, which the count of the form itself would take for lists
// of bytes: the count is made without them, then each point adds what its map takes at least.
std::uint64_t cadFormTextBytesAtLeast(const Json& form, std::uint64_t stopAbove) {
    const Json* objects = nullptr;
    if (const auto source = form.is_object() ? form.find("source") : form.end();
        source != form.end() && source->is_object()) {
        if (const auto found = source->find("OBJECTS"); found != source->end()) {
            objects = &*found;
        }
    }
    if (!objects || !cad::holdsCadPackedRecords(*objects)) {
        return storage::jsonTextBytesAtLeast(form, stopAbove);
    }
    // The least text a packed record is written as: its map with every number at its shortest
    // (a colour index of one digit, each coordinate 0), for the shortest map of its run's kinds.
    static const std::uint64_t perPoint = [] {
        // A POLYLINE's sequence end lies in a run of points too, its map without a point.
        std::uint64_t shortest = UINT64_MAX;
        for (const auto kind : {cad::CadPackedHead::point, cad::CadPackedHead::seqend}) {
            cad::CadPointFields least;
            least.kind = kind;
            least.colorIndex = 0;
            shortest = std::min(shortest,
                                storage::jsonTextBytesAtLeast(cad::cadPointMap(least), UINT64_MAX));
        }
        // And a point's plain map, the shortest of all.
        cad::CadPointFields plain;
        plain.flag = cad::kCadPlainMapFlag;
        return std::min(shortest,
                        storage::jsonTextBytesAtLeast(cad::cadPointMap(plain), UINT64_MAX));
    }();
    static const std::uint64_t perShape = [] {
        std::uint64_t shortest = UINT64_MAX;
        for (const auto kind :
             {cad::CadPackedHead::line, cad::CadPackedHead::circle, cad::CadPackedHead::arc}) {
            cad::CadShapeFields least;
            least.kind = kind;
            least.colorIndex = 0;
            shortest = std::min(shortest,
                                storage::jsonTextBytesAtLeast(cad::cadShapeMap(least), UINT64_MAX));
        }
        return shortest;
    }();
    // A polyline's map without points or bulges, and what an empty "bulges" adds to it.
    static const std::uint64_t perPolyline = [] {
        cad::CadPolylineFields least;
        least.colorIndex = 0;
        return storage::jsonTextBytesAtLeast(cad::cadPolylineMap(least, Json::array(), Json()),
                                             UINT64_MAX);
    }();
    static const std::uint64_t perBulgesKey = [] {
        cad::CadPolylineFields least;
        least.colorIndex = 0;
        return storage::jsonTextBytesAtLeast(
                   cad::cadPolylineMap(least, Json::array(), Json::array()), UINT64_MAX) -
               perPolyline;
    }();
    // A POLYLINE header's map without vertices, points, widths or sequence end; each vertex's
    // reference and each number add at least their bytes.
    static const std::uint64_t perHeader = [] {
        cad::CadPackedPolyline2d least;
        least.colorIndex = 0;
        return storage::jsonTextBytesAtLeast(cad::cadPolyline2dMap(least), UINT64_MAX);
    }();
    // A text's map with an empty text and neither alignment point nor style; its text adds at
    // least its bytes.
    static const std::uint64_t perText = [] {
        cad::CadTextFields least;
        least.colorIndex = 0;
        cad::CadTextFields plain;
        plain.flag = cad::kCadPlainMapFlag;
        plain.height = 0;
        return std::min(storage::jsonTextBytesAtLeast(cad::cadTextMap(least, {}), UINT64_MAX),
                        storage::jsonTextBytesAtLeast(cad::cadTextMap(plain, {}), UINT64_MAX));
    }();
    // What the count gives a packed value as a list of bytes.
    const auto asBytes = [](const Json& packed) {
        return storage::byteListTextBytes(packed.get_binary());
    };
    // A reference [code, size, value, value] takes at least this, with the comma before it.
    static const std::uint64_t perReference =
        1 + storage::jsonTextBytesAtLeast(cad::cadHandleRef(0, 3), UINT64_MAX);
    std::uint64_t total = storage::jsonTextBytesAtLeast(form, UINT64_MAX);
    for (const Json& record : *objects) {
        if (cad::holdsCadEntityList(record)) {
            for (const char* key : {"entities", "vertex"}) {
                const auto list = record.find(key);
                if (list == record.end() || !cad::isCadReferenceList(*list)) continue;
                const std::uint64_t refs = cad::cadEntityListValues(*list).size();
                total -= std::min(total, asBytes(*list));
                total += refs == 0 ? 2 : 1 + refs * perReference;
            }
            continue;
        }
        if (cad::isCadPolylineRun(record)) {
            // Each polyline's least map, and its numbers at 3 characters each, with their commas.
            total -= std::min(total, asBytes(record));
            std::uint64_t polylines = 0;
            cad::forEachCadPolyline(record, [&](const cad::CadPackedPolyline& polyline) {
                ++polylines;
                total += perPolyline;
                for (const std::uint64_t numbers :
                     {std::uint64_t{polyline.values}, std::uint64_t{polyline.bulgeCount}}) {
                    if (numbers > 0) total += 4 * numbers - 1;
                }
                if (polyline.withBulges != 0) total += perBulgesKey;
            });
            total += polylines > 0 ? polylines - 1 : 0;
            continue;
        }
        if (cad::isCadPolyline2dRun(record)) {
            total -= std::min(total, asBytes(record));
            std::uint64_t headers = 0;
            cad::forEachCadPolyline2d(record, [&](const cad::CadPackedPolyline2d& header) {
                ++headers;
                total += perHeader;
                if (header.vertices > 0) total += header.vertices * perReference - 1;
                for (const std::uint64_t numbers :
                     {std::uint64_t{header.values}, std::uint64_t{header.bulgeCount}}) {
                    if (numbers > 0) total += 4 * numbers - 1;
                }
                if (header.withBulges != 0) total += perBulgesKey;
            });
            total += headers > 0 ? headers - 1 : 0;
            continue;
        }
        if (cad::isCadTextRun(record)) {
            total -= std::min(total, asBytes(record));
            std::uint64_t texts = 0;
            cad::forEachCadText(record, [&](const cad::CadPackedText& text) {
                ++texts;
                // A legacy text's own keys are written too, at no less than the bytes that
                // hold them.
                total += perText + text.textBytes + text.legacyBytes;
            });
            total += texts > 0 ? texts - 1 : 0;
            continue;
        }
        if (cad::isCadPointTextRun(record)) {
            total -= std::min(total, asBytes(record));
            std::uint64_t records = 0;
            cad::forEachCadPointOrText(record, [&](const cad::CadPackedHead& packed) {
                ++records;
                total += packed.kind == cad::CadPackedHead::text
                             ? perText + static_cast<const cad::CadPackedText&>(packed).textBytes
                             : perPoint;
            });
            total += records > 0 ? records - 1 : 0;
            continue;
        }
        if (!cad::isCadRecordRun(record)) continue;
        const std::uint64_t points = cad::cadRunRecordCount(record);
        total -= std::min(total, asBytes(record));
        // One entry of the list became `points` entries, each with its comma.
        total += points * (cad::isCadPointRun(record) ? perPoint : perShape) +
                 (points > 0 ? points - 1 : 0);
    }
    return total;
}

}  // namespace

void refuseOversizedMeasureDocument(const MeasureDocument& document) {
    if (!document.projectMap.is_object()) return;
    const std::uint64_t limit = storage::kQmkMaxDocumentBytes;
    // measureProjectMap drops or replaces these; what it adds in their place only adds bytes.
    static const std::set<std::string, std::less<>> replaced = {
        "nativeItems",      "plots",      "savedLines",    "textObjects",
        "markers",          "dimensions", "settings",      "projectName",
        "uploadedFileName", "version",    "name",          "feetPerPixel",
        "drawingSettings",  "items",      "mapLayersData", "imageDataUrl"};
    const Json* shared = sharedCadForm(document);
    const DocumentCadSource* source = sharedCadSource(document);
    // The braces; each kept key comes with its name, its colon and a comma (the map always goes
    // on with the keys measureProjectMap sets).
    std::uint64_t atLeast = 2;
    for (const auto& [key, value] : document.projectMap.items()) {
        if (replaced.count(key) != 0) continue;
        atLeast += 2 + storage::jsonTextBytesAtLeast(Json(key), limit);
        // The shared form is written nested, which only adds brackets to its flat points.
        const Json& written = key == "cadDrawing" && shared ? *shared : value;
        if (survey::isPackedSurveyPoints(written)) {
            atLeast += survey::packedSurveyPointsTextBytesAtLeast(written);
        } else {
            atLeast +=
                key == "cadDrawing"
                    ? cadFormTextBytesAtLeast(written, limit - std::min(atLeast, limit))
                    : storage::jsonTextBytesAtLeast(written, limit - std::min(atLeast, limit));
        }
        // The source file held as bytes is written as its whole data URL.
        if (source && key == "cadSourceDataUrl") {
            atLeast += source->dataUrlBytes() - source->prefix.size();
        }
        if (atLeast > limit) throw storage::StorageFormatError(storage::qmkDocumentTooBigMessage());
    }
}

MeasureDocument measureDocumentFromMap(const Json& projectMap) {
    return measureDocumentFromMap(Json(projectMap));
}

MeasureDocument measureDocumentFromMap(Json&& map) {
    MeasureDocument document;
    // A map naming the drawing in none of its keys opens under the drawing's own name.
    document.name = kPrimerMeasureDocumentName;
    if (!map.is_object()) return document;
    document.projectMap = std::move(map);
    holdCadSourceBytes(document);
    const Json& projectMap = document.projectMap;
    if (auto name = projectMap.find("name"); name != projectMap.end() && name->is_string()) {
        document.name = name->get<std::string>();
    } else {
        // A map in the full layout names the drawing "projectName", else "uploadedFileName"; a
        // name that is not text is taken in its text form.
        for (const char* key : {"projectName", "uploadedFileName"}) {
            const auto full = projectMap.find(key);
            if (full == projectMap.end() || full->is_null()) continue;
            document.name = jsonValueText(*full);
            break;
        }
    }
    // No stored scale is no scale yet (0), not one foot a pixel, which would show every length
    // as if measured; a scale that is not a number refuses the drawing.
    if (auto fpp = projectMap.find("feetPerPixel"); fpp == projectMap.end() || fpp->is_null()) {
        document.feetPerPixel = 0;
    } else if (fpp->is_number()) {
        document.feetPerPixel = fpp->get<double>();
    } else {
        throw MeasureTypeError("\"feetPerPixel\" is not a number");
    }
    // A negative scale would give every length and area a wrong sign: the drawing is refused.
    if (!std::isfinite(document.feetPerPixel) || document.feetPerPixel < 0) {
        throw storage::StorageFormatError(kBadScaleMessage);
    }
    if (auto style = projectMap.find("drawingSettings");
        style != projectMap.end() && style->is_object()) {
        document.drawingStyle = *style;
    } else if (auto full = projectMap.find("settings");
               full != projectMap.end() && full->is_object()) {
        document.drawingStyle = *full;
    } else if (full != projectMap.end() && !full->is_null()) {
        // Settings of another type are a damaged drawing: read as the defaults, the user's
        // styles would be gone from its next save.
        throw MeasureTypeError("\"settings\" is not a map");
    }
    if (auto items = projectMap.find("items"); items != projectMap.end() && items->is_array()) {
        for (const Json& entry : *items) {
            if (auto item = measureItemFromJson(entry)) document.items.push_back(std::move(*item));
        }
    } else if (auto full = projectMap.find("nativeItems");
               full != projectMap.end() && full->is_array()) {
        // The full layout. An entry that does not read refuses the drawing: left out, it would
        // be gone from the drawing's next save.
        for (const Json& entry : *full) document.items.push_back(itemFromJson(entry));
    }
    // The drafts the drawing was saved with, and a drawing stored only in the older lists.
    readMeasureDraftsAndOlderItems(document, document.projectMap);
    markStoredDwgReadOnly(document);
    return document;
}

std::string safeFileName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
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
    return "PrimerMeasure-" + safeFileName(projectName) + ".qmk";
}

}  // namespace quillmark::primer
