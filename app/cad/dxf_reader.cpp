#include "cad/dxf_reader.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <span>

#include "cad/cad_packed_points.h"
#include "cad/cad_packed_record.h"
#include "cad/cad_record_fields.h"
#include "shell/common/number_text.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

const std::string& notDxfMessage() {
    static const std::string message = "এটি DXF ফাইল নয়";
    return message;
}

const std::string& dwgNotDxfMessage() {
    static const std::string message = "এটি DWG ফাইল, DXF নয়";
    return message;
}

// ---- text and number helpers ----

std::string trimDxfText(const std::string& text) {
    auto blank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && blank(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

namespace {

// The text with every cased letter in upper or lower case. Plain ASCII, by far the most names,
// is mapped byte by byte; other cased letters (accented Latin, Greek, Cyrillic) take the
// toolkit's full case mapping. Bytes that are not UTF-8 keep their own form, so that two such
// names never become one.
std::string caseMappedDxfText(std::string text, bool upper) {
    bool ascii = true;
    for (char& c : text) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    }
    if (ascii) return text;
    const QString unicode = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (unicode.toUtf8() != QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))) {
        return text;
    }
    const QByteArray mapped = (upper ? unicode.toUpper() : unicode.toLower()).toUtf8();
    return std::string(mapped.constData(), static_cast<std::size_t>(mapped.size()));
}

}  // namespace

// Accented and other cased letters compare in upper case too: "área" is the layer "ÁREA".
std::string upperDxfText(std::string text) {
    return caseMappedDxfText(std::move(text), true);
}

std::string lowerDxfText(std::string text) {
    return caseMappedDxfText(std::move(text), false);
}

namespace {

// A packed record of the reading as its map: a text unpacked, a header packed as its sequence
// closed given its vertex list as references, the way the object list holds it as a map.
Json heldRecordMap(const Json& held) {
    if (isCadPolyline2dRun(held)) {
        Json map = cadPolyline2dMap(cadPolyline2dAt(held, 0));
        Json& vertex = map["vertex"];
        vertex = unpackedCadEntityList(vertex);
        return map;
    }
    return unpackCadRecord(held.get_binary());
}

// The handle value of a record of the reading, packed or not.
std::int64_t heldHandleValue(const Json& held) {
    if (isCadPolyline2dRun(held)) return cadPolyline2dAt(held, 0).handle;
    if (held.is_binary()) return heldRecordMap(held)["handle"][2].get<std::int64_t>();
    return held["handle"][2].get<std::int64_t>();
}

std::string_view trimmedView(std::string_view text);

std::optional<std::int64_t> parseHexView(std::string_view raw) {
    const std::string_view text = trimmedView(raw);
    if (text.empty() || text.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    if (value > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

}  // namespace

std::optional<std::int64_t> parseDxfHex(const std::string& raw) {
    return parseHexView(raw);
}

namespace {

std::optional<std::int64_t> parseDecimalInteger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;
    std::int64_t value = 0;
    const auto result = std::from_chars(first, last, value, 10);
    if (result.ec != std::errc() || result.ptr != last) return std::nullopt;
    return value;
}

std::string_view trimmedView(std::string_view text) {
    auto blank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && blank(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// A plain decimal of at most 15 digits (an optional minus, digits, then a point and digits):
// its digits as an integer divided by a power of ten, both exact, which the division rounds
// once, to the very number the general reading gives. Nothing else is read here.
std::optional<double> plainDecimal(std::string_view text) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = 0;
    const std::size_t start = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++count) {
        digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    if (i == start) return std::nullopt;
    if (i < text.size()) {
        if (text[i] != '.') return std::nullopt;
        const std::size_t point = ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++count) {
            digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
        }
        if (i != text.size() || i == point) return std::nullopt;
        fraction = static_cast<int>(i - point);
    }
    if (count > 15) return std::nullopt;
    const double value = static_cast<double>(digits) / kTens[fraction];
    return negative ? -value : value;
}

std::optional<double> parseFiniteReal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (const std::optional<double> plain = plainDecimal(text)) return plain;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;
    if (first == last) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::int64_t dxfValueInt(const DxfValue& value, int& warnings) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return *whole;
    if (const auto* real = std::get_if<double>(&value)) {
        if (std::isfinite(*real) && std::fabs(*real) < 9.2e18) {
            return static_cast<std::int64_t>(std::trunc(*real));
        }
        ++warnings;
        return 0;
    }
    const std::string text = trimDxfText(std::get<std::string>(value));
    if (const auto whole = parseDecimalInteger(text)) return *whole;
    if (const auto real = parseFiniteReal(text); real && std::fabs(*real) < 9.2e18) {
        return static_cast<std::int64_t>(std::round(*real));
    }
    ++warnings;
    return 0;
}

double dxfValueReal(const DxfValue& value, int& warnings) {
    if (const auto* real = std::get_if<double>(&value)) {
        if (std::isfinite(*real)) return *real;
        ++warnings;
        return 0.0;
    }
    if (const auto* whole = std::get_if<std::int64_t>(&value)) {
        return static_cast<double>(*whole);
    }
    if (const auto real = parseFiniteReal(trimmedView(std::get<std::string>(value)))) {
        return *real;
    }
    ++warnings;
    return 0.0;
}

namespace {

// dxfValueReal of the stream's current token, read from its text in place when it is text.
double tokenReal(const DxfTokenStream& stream, int& warnings) {
    if (!stream.isText()) return dxfValueReal(stream.value(), warnings);
    if (const auto real = parseFiniteReal(trimmedView(stream.text()))) return *real;
    ++warnings;
    return 0.0;
}

// Whether the current token is a number that is not finite: a binary real that is NaN or
// infinite, or a text that reads as one (nan, inf, 1e999).
bool tokenNotFinite(const DxfTokenStream& stream) {
    if (!stream.isText()) {
        const DxfValue& value = stream.value();
        const auto* real = std::get_if<double>(&value);
        return real != nullptr && !std::isfinite(*real);
    }
    const std::string_view text = trimmedView(stream.text());
    // Most reals are plain decimals, and only a text that may read as such a number is parsed
    // here (the reading of every coordinate would otherwise pay twice).
    if (!mayReadAsNonFinite(text) || text.size() > 4096 || parseFiniteReal(text)) return false;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && !std::isfinite(value);
}

}  // namespace

std::string decodeDxfUnicodeEscapes(const std::string& text) {
    auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    if (text.find("\\U+") == std::string::npos && text.find("\\u+") == std::string::npos) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\' && i + 6 < text.size() && (text[i + 1] == 'U' || text[i + 1] == 'u') &&
            text[i + 2] == '+' && isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) &&
            isHex(text[i + 6])) {
            appendUtf8(out,
                       static_cast<std::uint32_t>(std::stoul(text.substr(i + 3, 4), nullptr, 16)));
            i += 7;
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    return out;
}

std::string dxfNameText(const std::string& text) {
    return trimDxfText(decodeDxfUnicodeEscapes(text));
}

std::string decodeDxfTextCodes(const std::string& text) {
    const std::string step = decodeDxfUnicodeEscapes(text);
    if (step.find("%%") == std::string::npos) return step;
    std::string out;
    out.reserve(step.size());
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < step.size();) {
        if (step[i] == '%' && i + 2 < step.size() && step[i + 1] == '%') {
            const char c = step[i + 2];
            if (i + 4 < step.size() && digit(c) && digit(step[i + 3]) && digit(step[i + 4])) {
                appendUtf8(out,
                           static_cast<std::uint32_t>((c - '0') * 100 + (step[i + 3] - '0') * 10 +
                                                      (step[i + 4] - '0')));
                i += 5;
                continue;
            }
            switch (c) {
                case 'd':
                case 'D':
                    out += "°";
                    i += 3;
                    continue;
                case 'p':
                case 'P':
                    out += "±";
                    i += 3;
                    continue;
                case 'c':
                case 'C':
                    out += "Ø";
                    i += 3;
                    continue;
                case '%':
                    out += "%";
                    i += 3;
                    continue;
                case 'u':
                case 'U':
                case 'o':
                case 'O':
                case 'k':
                case 'K':
                    i += 3;
                    continue;
                default:
                    break;
            }
        }
        out.push_back(step[i]);
        ++i;
    }
    return out;
}

double normalizeAngle(double a) {
    constexpr double full = 2 * std::numbers::pi;
    if (!std::isfinite(a)) return 0.0;
    double r = std::fmod(a, full);
    if (r < 0) r += full;
    if (r >= full) r = 0.0;
    return r;
}

// ---- object coordinate system ----

std::vector<double> OcsTransform::toWorld(double x, double y, double z) const {
    return {x * ax[0] + y * ay[0] + z * n[0], x * ax[1] + y * ay[1] + z * n[1],
            x * ax[2] + y * ay[2] + z * n[2]};
}

double OcsTransform::angleToWorld(double theta) const {
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    return normalizeAngle(std::atan2(ax[1] * c + ay[1] * s, ax[0] * c + ay[0] * s));
}

bool OcsTransform::isMirroredPlan() const {
    return n[2] < 0 && std::fabs(n[0]) < 1e-9 && std::fabs(n[1]) < 1e-9;
}

std::optional<OcsTransform> DxfRecord::arbitraryAxis() const {
    if (!hasCode(210) && !hasCode(220) && !hasCode(230)) return std::nullopt;
    OcsTransform t;
    double* n = t.n;
    n[0] = doubleOf(210);
    n[1] = doubleOf(220);
    n[2] = doubleOf(230);
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length < 1e-12) return std::nullopt;
    for (int i = 0; i < 3; ++i) n[i] /= length;
    if (std::fabs(n[0]) < 1e-12 && std::fabs(n[1]) < 1e-12 && n[2] > 0) return std::nullopt;
    double* a = t.ax;
    if (std::fabs(n[0]) < 0.015625 && std::fabs(n[1]) < 0.015625) {
        a[0] = n[2];
        a[1] = 0;
        a[2] = -n[0];
    } else {
        a[0] = -n[1];
        a[1] = n[0];
        a[2] = 0;
    }
    const double al = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    for (int i = 0; i < 3; ++i) a[i] /= al;
    double* b = t.ay;
    b[0] = n[1] * a[2] - n[2] * a[1];
    b[1] = n[2] * a[0] - n[0] * a[2];
    b[2] = n[0] * a[1] - n[1] * a[0];
    const double bl = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    for (int i = 0; i < 3; ++i) b[i] /= bl;
    return t;
}

// ---- record accessors ----

const DxfValue* DxfRecord::find(int code) const {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code) return &values[i];
    }
    return nullptr;
}

std::optional<std::string> DxfRecord::textOf(int code) const {
    const DxfValue* value = find(code);
    if (!value) return std::nullopt;
    return dxfValueText(*value);
}

std::int64_t DxfRecord::intOf(int code, std::int64_t fallback) const {
    const DxfValue* value = find(code);
    if (!value) return fallback;
    return dxfValueInt(*value, *warnings);
}

double DxfRecord::doubleOf(int code, double fallback) const {
    const DxfValue* value = find(code);
    if (!value) return fallback;
    return dxfValueReal(*value, *warnings);
}

std::int64_t DxfRecord::handleOf(int code) const {
    const DxfValue* value = find(code);
    if (!value) return 0;
    return parseDxfHex(dxfValueText(*value)).value_or(0);
}

std::vector<double> DxfRecord::pointOf(int code) const {
    return {doubleOf(code), doubleOf(code + 10), doubleOf(code + 20)};
}

// ---- the reader ----

DxfReader::DxfReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

CadObjectList readDxf(std::span<const std::uint8_t> bytes) {
    return readDxfDrawing(bytes).toObjectList();
}

DxfDrawing readDxfDrawing(std::span<const std::uint8_t> bytes) {
    DxfReader reader(bytes);
    return reader.readDrawing();
}

DecodedDxf readDxfInWorker(const std::vector<std::uint8_t>& bytes) {
    return std::make_shared<DxfDrawing>(
        readDxfDrawing(std::span<const std::uint8_t>(bytes.data(), bytes.size())));
}

CadObjectList DxfReader::read() {
    return readDrawing().toObjectList();
}

DxfDrawing DxfReader::readDrawing() {
    if (bytes_.empty()) throw DxfFormatError(notDxfMessage());
    if (bytes_.size() > 24 && hasDxfBinarySentinel(bytes_)) {
        stream_ = std::make_unique<DxfBinaryTokenStream>(bytes_, decoder,
                                                         bytes_[22] == 0 && bytes_[23] == 0);
    } else {
        const bool versionTag = bytes_.size() >= 6 && bytes_[0] == 'A' && bytes_[1] == 'C' &&
                                std::all_of(bytes_.begin() + 2, bytes_.begin() + 6,
                                            [](std::uint8_t b) { return b >= '0' && b <= '9'; });
        const std::size_t probe = std::min<std::size_t>(bytes_.size(), 128);
        if (versionTag &&
            std::find(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(probe), 0) !=
                bytes_.begin() + static_cast<std::ptrdiff_t>(probe)) {
            throw DxfFormatError(dwgNotDxfMessage());
        }
        stream_ = std::make_unique<DxfTextTokenStream>(bytes_, decoder);
    }
    if (!stream_->advance() || stream_->code() != 0 ||
        trimDxfText(stream_->valueText()) != "SECTION") {
        throw DxfFormatError(notDxfMessage());
    }
    stream_->pushBack();
    readDxfSections();
    resolveDxfHandles();
    packFinishedText();
    DxfDrawing drawing;
    drawing.header = std::move(header_);
    drawing.records = std::move(objects_);
    drawing.compact = std::move(compact_);
    drawing.contexts = std::move(contexts_);
    drawing.coordinates = std::move(coordinates_);
    drawing.polylineLists = std::move(polylineLists_);
    drawing.texts = std::move(texts_);
    drawing.ownedEntities = std::move(ownedEntities_);
    lastOwned_ = nullptr;
    drawing.polylinePoints = std::move(polylinePoints_);
    drawing.polylineCoordinates = std::move(polylineCoordinates_);
    drawing.legacyTexts = std::move(legacyTexts_);
    drawing.provisionalBase = provisionalBase_;
    drawing.warnings = warnings + decoder.warnings;
    return drawing;
}

namespace {

std::int64_t fixedHandle(std::int64_t value, std::int64_t base) {
    return fixedDxfHandle(value, base);
}

Json point3Of(double x, double y, double z) {
    Json::array_t point;
    point.reserve(3);
    point.emplace_back(x);
    point.emplace_back(y);
    point.emplace_back(z);
    return Json(std::move(point));
}

// The fields of a compact TEXT, its numbers taken off the front of the pool and its text off the
// front of `texts`.
CadTextFields compactTextFields(const DxfCompactEntity& entity, const DxfEntityContext& context,
                                std::int64_t ownerHandle, std::deque<double>& pool,
                                std::string_view& texts, std::int64_t base,
                                std::string_view& text) {
    auto next = [&pool] {
        const double value = pool.front();
        pool.pop_front();
        return value;
    };
    const auto integer = [&next] { return std::bit_cast<std::int64_t>(next()); };
    CadTextFields fields;
    fields.handle = fixedHandle(entity.handle, base);
    fields.owner = ownerHandle;
    fields.layer = fixedHandle(context.layer, base);
    fields.colorIndex = context.colorIndex;
    fields.entmode = context.entmode;
    fields.x = next();
    fields.y = next();
    fields.elevation = next();
    fields.withAlignment = entity.bulges;
    fields.alignX = next();
    fields.alignY = next();
    fields.height = next();
    fields.rotation = next();
    fields.widthFactor = next();
    fields.oblique = next();
    fields.generation = integer();
    fields.horizAlignment = integer();
    fields.vertAlignment = integer();
    fields.withStyle = entity.flag != 0;
    fields.style = fixedHandle(integer(), base);
    text = texts.substr(0, entity.vertices);
    texts.remove_prefix(text.size());
    return fields;
}

// The map form of a compact entity; its coordinates are taken off the front of the pool (and a
// text's off the front of `texts`).
Json compactEntityJson(const DxfCompactEntity& entity, const DxfEntityContext& context,
                       std::int64_t ownerHandle, std::deque<double>& pool,
                       std::deque<Json>& polylineLists, std::string_view& texts,
                       std::int64_t base) {
    auto next = [&pool] {
        const double value = pool.front();
        pool.pop_front();
        return value;
    };
    if (entity.kind == DxfCompactEntity::text) {
        // One builder for the map of a text, so that a packed text unpacks to this very map.
        std::string_view text;
        const CadTextFields fields =
            compactTextFields(entity, context, ownerHandle, pool, texts, base, text);
        return cadTextMap(fields, text);
    }
    if (entity.kind == DxfCompactEntity::line || entity.kind == DxfCompactEntity::circle ||
        entity.kind == DxfCompactEntity::arc) {
        // One builder for the map of a shape, so that a packed shape unpacks to this very map.
        CadShapeFields shape;
        shape.kind = entity.kind == DxfCompactEntity::line     ? CadPackedHead::line
                     : entity.kind == DxfCompactEntity::circle ? CadPackedHead::circle
                                                               : CadPackedHead::arc;
        shape.handle = fixedHandle(entity.handle, base);
        shape.owner = ownerHandle;
        shape.layer = fixedHandle(context.layer, base);
        shape.colorIndex = context.colorIndex;
        shape.entmode = context.entmode;
        shape.x = next();
        shape.y = next();
        shape.z = next();
        const int more = entity.kind == DxfCompactEntity::circle ? 1 : 3;
        for (int i = 0; i < more; ++i) shape.more[i] = next();
        return cadShapeMap(shape);
    }
    if (entity.kind == DxfCompactEntity::lwpolyline) {
        // One builder for the map of a polyline, so that a packed polyline unpacks to this map.
        CadPolylineFields polyline;
        polyline.handle = fixedHandle(entity.handle, base);
        polyline.owner = ownerHandle;
        polyline.layer = fixedHandle(context.layer, base);
        polyline.colorIndex = context.colorIndex;
        polyline.entmode = context.entmode;
        polyline.flag = entity.flag;
        polyline.elevation = next();
        polyline.constWidth = next();
        Json points = std::move(polylineLists.front());
        polylineLists.pop_front();
        Json bulges;
        if (entity.bulges) {
            Json::array_t list;
            list.reserve(entity.vertices);
            for (std::uint32_t i = 0; i < entity.vertices; ++i) list.emplace_back(next());
            bulges = Json(std::move(list));
        }
        return cadPolylineMap(polyline, std::move(points), std::move(bulges));
    }
    CadPointFields point;
    if (entity.kind == DxfCompactEntity::point) {
        // One builder for the map of a point, so that a packed point unpacks to this very map.
        point.handle = fixedHandle(entity.handle, base);
        point.owner = ownerHandle;
        point.layer = fixedHandle(context.layer, base);
        point.x = next();
        point.y = next();
        point.z = next();
        // As before its handles were held narrow: the map is the packed point's whenever the
        // colour index and entmode would fit one, whatever its handles.
        if (fitsCadPackedPoint(0, 0, context.colorIndex, context.entmode)) {
            point.colorIndex = context.colorIndex;
            point.entmode = static_cast<std::int8_t>(context.entmode);
            return cadPointMap(point);
        }
    }
    static constexpr const char* kinds[] = {"POINT",      "LINE",      "CIRCLE", "ARC",
                                            "LWPOLYLINE", "VERTEX_2D", "TEXT",   "SEQEND"};
    // The map is made at its final size: a map that grows keeps up to twice the room it needs.
    static constexpr std::size_t keys[] = {7, 8, 8, 10, 11, 9, 18, 6};
    Json::object_t map;
    map.reserve(keys[entity.kind]);
    // Each key is put once, so the entries are appended without the map's search for the key.
    auto& entries = static_cast<Json::object_t::Container&>(map);
    const auto put = [&entries](const char* key, Json value) {
        entries.emplace_back(key, std::move(value));
    };
    put("entity", kinds[entity.kind]);
    put("handle", cadHandle(fixedHandle(entity.handle, base)));
    put("ownerhandle", cadHandleRef(ownerHandle, 4));
    put("entmode", context.entmode);
    put("layer", cadHandleRef(fixedHandle(context.layer, base), 5));
    Json::object_t color;
    color.reserve(1);
    color.emplace("index", context.colorIndex);
    put("color", Json(std::move(color)));
    switch (entity.kind) {
        case DxfCompactEntity::point:
            // A colour index or entmode too large for a packed point (its coordinates are read).
            put("point", point3Of(point.x, point.y, point.z));
            break;
        case DxfCompactEntity::line:
        case DxfCompactEntity::circle:
        case DxfCompactEntity::arc:
            // Made by cadShapeMap above.
            break;
        case DxfCompactEntity::lwpolyline:
            // Made by cadPolylineMap above.
            break;
        case DxfCompactEntity::text:
            // Made by cadTextMap above.
            break;
        case DxfCompactEntity::seqend:
            // The common keys alone.
            break;
        case DxfCompactEntity::vertex2d: {
            put("flag", static_cast<std::int64_t>(entity.flag));
            const double x = next(), y = next();
            const double z = entity.bulges ? next() : 0.0;
            put("point", point3Of(x, y, z));
            put("bulge", entity.bulges ? next() : 0.0);
            break;
        }
    }
    return Json(std::move(map));
}

}  // namespace

Json& DxfDrawing::mapRecord(std::size_t i) {
    Json& record = records[i];
    if (record.is_binary()) record = heldRecordMap(record);
    return record;
}

CadObjectList DxfDrawing::toObjectList() const& {
    return DxfDrawing(*this).toObjectList();
}

CadObjectList DxfDrawing::toObjectList() && {
    return std::move(*this).objectList(false);
}

CadObjectList DxfDrawing::toPackedObjectList() && {
    CadObjectList list = std::move(*this).objectList(true);
    // The compact drawing was freed piece by piece as the list was made; its pages go back to the
    // system now, before the editor's model takes room of its own (the heap would keep them).
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
    return list;
}

CadObjectList DxfDrawing::objectList(bool packPoints) && {
    const auto nextCoordinate = [this] {
        const double value = polylineCoordinates.front();
        polylineCoordinates.pop_front();
        return value;
    };
    // The points of a POLYLINE (x and y of each vertex, then its bulges when it has them), taken
    // off the front of the pool.
    const auto takePoints = [&](const PolylinePoints& made, std::vector<double>& points,
                                std::vector<double>& bulges) {
        points.resize(2 * made.count);
        for (double& value : points) value = nextCoordinate();
        bulges.resize(made.bulges ? made.count : 0);
        for (double& value : bulges) value = nextCoordinate();
    };
    // The points as the map holds them: flat (cad_point_list.h), x and y after each other.
    const auto putPoints = [](Json& polyline, const PolylinePoints& made,
                              const std::vector<double>& points,
                              const std::vector<double>& bulges) {
        Json::array_t flat(points.begin(), points.end());
        polyline["points"] = Json(std::move(flat));
        if (made.bulges) polyline["bulges"] = Json(Json::array_t(bulges.begin(), bulges.end()));
    };
    // The editor's list takes each POLYLINE's points as its header is put in the list (the
    // headers in their order, as their sequences closed): a header that packs takes them as
    // numbers, and no list is made of them.
    const bool pointsWait =
        packPoints && std::is_sorted(polylinePoints.begin(), polylinePoints.end(),
                                     [](const PolylinePoints& l, const PolylinePoints& r) {
                                         return l.record < r.record;
                                     });
    std::vector<double> heldPoints;
    std::vector<double> heldBulges;
    if (!pointsWait) {
        for (const PolylinePoints& made : polylinePoints) {
            takePoints(made, heldPoints, heldBulges);
            putPoints(records[made.record], made, heldPoints, heldBulges);
        }
        polylinePoints = {};
        polylineCoordinates = {};
    }
    // The handles of each block's compact entities, in reading order, for the runs of its list.
    // Each is made at its final size and read from the front by a place (a queue would take some
    // 600 bytes for each POLYLINE's few vertices).
    struct OwnedCompact {
        std::vector<std::int64_t> handles;
        std::size_t next = 0;
        bool empty() const { return next == handles.size(); }
        std::int64_t take() { return handles[next++]; }
    };
    std::unordered_map<std::size_t, OwnedCompact> compactOf;
    // Compact entities come in runs of one context (a POLYLINE's vertices, a space's points):
    // their owner's entry is looked up once a run, not once an entity (the map's entries stay
    // where they are as it grows).
    {
        std::unordered_map<std::size_t, std::size_t> counts;
        std::size_t* counted = nullptr;
        std::uint32_t countedContext = 0;
        for (const DxfCompactEntity& entity : compact) {
            if (!counted || entity.context != countedContext) {
                counted = &counts[contexts[entity.context].owner];
                countedContext = entity.context;
            }
            ++*counted;
        }
        for (const auto& [owner, count] : counts) compactOf[owner].handles.reserve(count);
    }
    {
        OwnedCompact* filled = nullptr;
        std::uint32_t filledContext = 0;
        for (const DxfCompactEntity& entity : compact) {
            if (!filled || entity.context != filledContext) {
                filled = &compactOf[contexts[entity.context].owner];
                filledContext = entity.context;
            }
            filled->handles.push_back(fixedHandle(entity.handle, provisionalBase));
        }
    }
    for (auto& [index, entries] : ownedEntities) {
        // A POLYLINE lists its vertices, a block header its entities.
        const bool vertices = records[index].contains("entity");
        const int code = vertices ? 3 : 4;
        Json& list = records[index][vertices ? "vertex" : "entities"];
        OwnedCompact& handles = compactOf[index];
        std::size_t listed = list.is_array() ? list.size() : 0;
        for (const std::int64_t entry : entries) {
            listed += isDxfCompactRun(entry) ? static_cast<std::size_t>(entry - kDxfCompactRun) : 1;
        }
        // The editor's list keeps a long entity or vertex list packed when each reference it
        // holds is one the packed list gives back as it is.
        const bool packable =
            packPoints &&
            listed >= (vertices ? kCadVertexListPackedFrom : kCadEntityListPackedFrom) &&
            list.is_array() && std::all_of(list.begin(), list.end(), [code](const Json& ref) {
                return ref.is_array() && ref.size() == 4 && ref[2].is_number_integer() &&
                       ref == cadHandleRef(ref[2].get<std::int64_t>(), code);
            });
        if (packable) {
            Json packed = newCadEntityList(listed, code);
            for (const Json& ref : list) appendCadEntity(packed, ref[2].get<std::int64_t>());
            for (const std::int64_t entry : entries) {
                if (!isDxfCompactRun(entry)) {
                    appendCadEntity(packed, fixedHandle(entry, provisionalBase));
                    continue;
                }
                for (std::int64_t n = entry - kDxfCompactRun; n > 0 && !handles.empty(); --n) {
                    appendCadEntity(packed, handles.take());
                }
            }
            list = std::move(packed);
            entries = {};
            handles = {};
            continue;
        }
        if (list.is_array()) list.get_ref<Json::array_t&>().reserve(listed);
        for (const std::int64_t entry : entries) {
            if (!isDxfCompactRun(entry)) {
                list.push_back(cadHandleRef(fixedHandle(entry, provisionalBase), code));
                continue;
            }
            for (std::int64_t n = entry - kDxfCompactRun; n > 0 && !handles.empty(); --n) {
                list.push_back(cadHandleRef(handles.take(), code));
            }
        }
        entries = {};
        handles = {};
    }
    ownedEntities.clear();
    compactOf.clear();
    // Owners are read before the records move into the list.
    std::vector<std::int64_t> ownerHandles;
    ownerHandles.reserve(contexts.size());
    for (const DxfEntityContext& context : contexts) {
        ownerHandles.push_back(heldHandleValue(records[context.owner]));
    }
    // The run a compact entity is packed into (points and vertices, or lines, circles and
    // arcs); 0 for one that stays a map.
    const auto packable = [&](const DxfCompactEntity& entity) -> std::uint8_t {
        const DxfEntityContext& context = contexts[entity.context];
        if (!packPoints || !fitsCadPackedPoint(ownerHandles[entity.context],
                                               fixedHandle(context.layer, provisionalBase),
                                               context.colorIndex, context.entmode)) {
            return 0;
        }
        if (entity.kind == DxfCompactEntity::lwpolyline) return kCadPolylineRunSubtype;
        if (entity.kind == DxfCompactEntity::text) return kCadTextRunSubtype;
        return entity.kind == DxfCompactEntity::point ||
                       entity.kind == DxfCompactEntity::vertex2d ||
                       entity.kind == DxfCompactEntity::seqend
                   ? kCadPointRunSubtype
                   : kCadShapeRunSubtype;
    };
    // The list is made at its final size: a run stands for the packed records of one run's
    // kinds that follow one another with no map between them (the list stays in the stored form
    // as it is made).
    std::size_t entries = records.size();
    {
        std::uint8_t inRun = 0;
        std::uint32_t runAfter = 0;
        for (const DxfCompactEntity& entity : compact) {
            const std::uint8_t packed = packable(entity);
            if (packed == 0 || packed != inRun || entity.recordsBefore != runAfter) ++entries;
            inRun = packed;
            runAfter = entity.recordsBefore;
        }
    }
    Json::array_t objects;
    objects.reserve(entries);
    std::string_view textsLeft = texts;
    // The compact records and their coordinates are freed from the front as the runs fill, but
    // the heap keeps the pages they leave: handed back every so many records, the drawing's pages
    // are not held beside the runs that take their place (a drawing of 3 million points peaked at
    // the two together, near twice what either holds).
    std::size_t emitted = 0;
    constexpr std::size_t kTrimEvery = std::size_t{1} << 18;
    auto emitCompactUpTo = [&](std::size_t recordsBefore) {
        std::uint8_t inRun = 0;
        while (!compact.empty() && compact.front().recordsBefore <= recordsBefore) {
#ifdef __GLIBC__
            if (packPoints && ++emitted % kTrimEvery == 0) ::malloc_trim(0);
#endif
            const DxfCompactEntity& entity = compact.front();
            const std::uint32_t context = entity.context;
            const std::uint8_t run = packable(entity);
            if (run == 0) {
                inRun = 0;
                objects.push_back(compactEntityJson(entity, contexts[context],
                                                    ownerHandles[context], coordinates,
                                                    polylineLists, textsLeft, provisionalBase));
                compact.pop_front();
                continue;
            }
            if (run != inRun) {
                // The run is made at its final size: the records of its kinds that follow with no
                // map between.
                std::size_t count = 0;
                std::size_t bytes = 0;
                for (auto it = compact.begin();
                     it != compact.end() && it->recordsBefore <= recordsBefore &&
                     packable(*it) == run;
                     ++it) {
                    ++count;
                    if (run == kCadTextRunSubtype) {
                        bytes += CadPackedText::bytesFor(it->vertices);
                        continue;
                    }
                    // A polyline's points are two numbers a vertex, and a bulge a vertex.
                    bytes +=
                        sizeof(CadPackedPolyline) +
                        sizeof(double) * (std::size_t{2} + (it->bulges ? 1 : 0)) * it->vertices;
                }
                objects.push_back(run == kCadPointRunSubtype   ? newCadPointRun(count)
                                  : run == kCadShapeRunSubtype ? newCadShapeRun(count)
                                  : run == kCadTextRunSubtype  ? newCadTextRun(bytes)
                                                               : newCadPolylineRun(bytes));
                inRun = run;
            }
            CadPackedHead head;
            head.handle = fixedHandle(entity.handle, provisionalBase);
            head.owner = static_cast<std::int32_t>(ownerHandles[context]);
            head.layer =
                static_cast<std::int32_t>(fixedHandle(contexts[context].layer, provisionalBase));
            head.colorIndex = static_cast<std::int32_t>(contexts[context].colorIndex);
            head.entmode = static_cast<std::int8_t>(contexts[context].entmode);
            const auto next = [this] {
                const double value = coordinates.front();
                coordinates.pop_front();
                return value;
            };
            if (run == kCadTextRunSubtype) {
                std::string_view text;
                const CadTextFields fields =
                    compactTextFields(entity, contexts[context], ownerHandles[context], coordinates,
                                      textsLeft, provisionalBase, text);
                appendCadText(objects.back(), fields.packed(), text);
                compact.pop_front();
                continue;
            }
            if (run == kCadPolylineRunSubtype) {
                CadPackedPolyline polyline;
                static_cast<CadPackedHead&>(polyline) = head;
                polyline.flag = entity.flag;
                polyline.elevation = next();
                polyline.constWidth = next();
                // The points as the reader made their list: numbers, two a vertex.
                const Json held = std::move(polylineLists.front());
                polylineLists.pop_front();
                std::vector<double> points;
                points.reserve(held.size());
                for (const Json& value : held) points.push_back(value.get<double>());
                std::vector<double> bulges;
                if (entity.bulges) {
                    bulges.reserve(entity.vertices);
                    for (std::uint32_t i = 0; i < entity.vertices; ++i) bulges.push_back(next());
                }
                appendCadPolyline(
                    objects.back(), polyline, points,
                    entity.bulges ? std::optional<std::span<const double>>(bulges) : std::nullopt);
                compact.pop_front();
                continue;
            }
            if (run == kCadShapeRunSubtype) {
                CadPackedShape shape;
                static_cast<CadPackedHead&>(shape) = head;
                shape.kind = entity.kind == DxfCompactEntity::line     ? CadPackedHead::line
                             : entity.kind == DxfCompactEntity::circle ? CadPackedHead::circle
                                                                       : CadPackedHead::arc;
                shape.x = next();
                shape.y = next();
                shape.z = next();
                // As the shape's map holds them: a line's end, a circle's radius, an arc's
                // radius and angles.
                const int more = entity.kind == DxfCompactEntity::circle ? 1 : 3;
                for (int i = 0; i < more; ++i) shape.more[i] = next();
                appendCadShape(objects.back(), shape);
                compact.pop_front();
                continue;
            }
            CadPackedPoint point;
            static_cast<CadPackedHead&>(point) = head;
            if (entity.kind == DxfCompactEntity::seqend) {
                point.kind = CadPackedPoint::seqend;
                appendCadPoint(objects.back(), point);
                compact.pop_front();
                continue;
            }
            point.x = next();
            point.y = next();
            if (entity.kind == DxfCompactEntity::vertex2d) {
                // As the vertex's map holds it: z and the bulge only when it has a bulge.
                point.kind = CadPackedPoint::vertex2d;
                point.flag = entity.flag;
                point.z = entity.bulges ? next() : 0.0;
                point.bulge = entity.bulges ? next() : 0.0;
            } else {
                point.z = next();
            }
            appendCadPoint(objects.back(), point);
            compact.pop_front();
        }
    };
    std::size_t nextPoints = 0;
    std::vector<std::uint8_t> packedText;
    for (std::size_t i = 0; i < records.size(); ++i) {
        emitCompactUpTo(i);
        if (isCadPolyline2dRun(records[i])) {
            // A header packed as its sequence closed, as the editor's list packs it: it joins a
            // run of headers before it, or is one; a map for the other list.
            if (!packPoints) {
                objects.push_back(heldRecordMap(records[i]));
                records[i] = nullptr;
                continue;
            }
            if (!objects.empty() && isCadPolyline2dRun(objects.back())) {
                auto& run = objects.back().get_binary();
                const auto& header = records[i].get_binary();
                run.insert(run.end(), header.begin(), header.end());
                records[i] = nullptr;
            } else {
                objects.push_back(std::move(records[i]));
            }
            continue;
        }
        // A text the reader packed (cad_packed_record.h) joins a run of texts from its bytes,
        // without its map made, when they give it; the map's route below takes any other.
        const bool pointsFor = pointsWait && nextPoints < polylinePoints.size() &&
                               polylinePoints[nextPoints].record == i;
        if (packPoints && !pointsFor && records[i].is_binary() &&
            !records[i].get_binary().has_subtype()) {
            // Its bytes are let go before the run grows, as they were when it was unpacked: the
            // run then takes their room, where the heap would keep a hole of each.
            const auto& bytes = records[i].get_binary();
            packedText.assign(bytes.begin(), bytes.end());
            records[i] = nullptr;
            const bool inRun = !objects.empty() && isCadTextRun(objects.back());
            Json run = inRun ? Json() : newCadTextRun(0);
            if (appendCadLetteringOfPacked(packedText, inRun ? objects.back() : run)) {
                if (!inRun) objects.push_back(std::move(run));
                continue;
            }
            records[i] = Json::binary(packedText);
        }
        // A text the reader packed is judged by its packed bytes as it joins a run (below): they
        // are copied into one buffer for all, which leaves the heap as unpacking it alone does.
        packedText.clear();
        if (packPoints && records[i].is_binary()) {
            const auto& bytes = records[i].get_binary();
            packedText.assign(bytes.begin(), bytes.end());
        }
        Json& record = mapRecord(i);
        const PolylinePoints* made = nullptr;
        if (pointsWait && nextPoints < polylinePoints.size() &&
            polylinePoints[nextPoints].record == i) {
            made = &polylinePoints[nextPoints++];
            takePoints(*made, heldPoints, heldBulges);
        }
        // An old-style 2D POLYLINE's header is packed too: a survey drawing of R12 outlines has
        // tens of thousands, each a map of some 1.6 KB. Headers that follow one another share a
        // run; one that does not pack (a key of its own, a value of another kind) stays a map.
        if (packPoints && record.is_object() && !record.empty() &&
            record.begin().key() == "entity" && record.front() == "POLYLINE_2D") {
            const bool inRun = !objects.empty() && isCadPolyline2dRun(objects.back());
            Json run = inRun ? Json() : newCadSizedRun(0, kCadPolyline2dRunSubtype);
            auto& bytes = (inRun ? objects.back() : run).get_binary();
            CadHeldPolylinePoints held;
            held.points = heldPoints;
            if (made && made->bulges) held.bulges = std::span<const double>(heldBulges);
            if (appendCadPolyline2dOf(record, bytes, made ? &held : nullptr)) {
                if (!inRun) objects.push_back(std::move(run));
                record = nullptr;
                continue;
            }
        }
        if (made) {
            putPoints(record, *made, heldPoints, heldBulges);
            // The map is no longer the one its bytes hold.
            packedText.clear();
        }
        // A text typed in a legacy Bengali font (never compact, so that the conversion found it)
        // joins a run of texts as the compact ones do: a drawing lettered in such a font is
        // mostly texts, each a map of some 1.8 KB where packed it takes a few hundred bytes.
        // An ATTRIB or MTEXT joins one too, as a mouza drawing's marks each carry their number
        // as one and its notes are MTEXTs.
        const bool named = packPoints && record.is_object() && !record.empty() &&
                           record.begin().key() == "entity";
        const bool attrib = named && record.front() == "ATTRIB";
        const bool mtext = named && record.front() == "MTEXT";
        if (packPoints && record.is_object() &&
            (attrib || mtext || record.contains("quillmarkLegacyFont"))) {
            const bool inRun = !objects.empty() && isCadTextRun(objects.back());
            Json run = inRun ? Json() : newCadTextRun(0);
            Json& to = inRun ? objects.back() : run;
            if (attrib   ? appendCadAttribOf(record, to, packedText)
                : mtext ? appendCadMtextOf(record, to, packedText)
                        : appendCadLegacyTextOf(record, to, packedText)) {
                if (!inRun) objects.push_back(std::move(run));
                record = nullptr;
                continue;
            }
        }
        objects.push_back(std::move(record));
    }
    polylinePoints = {};
    polylineCoordinates = {};
    emitCompactUpTo(records.size());
    records.clear();
    std::string().swap(texts);
    // The runs of legacy texts grew a text at a time: the room they were given to spare goes.
    for (Json& object : objects) {
        if (!isCadTextRun(object)) continue;
        auto& bytes = object.get_binary();
        if (bytes.capacity() - bytes.size() > bytes.size() / 8) bytes.shrink_to_fit();
    }
    // A map grows by copying its entries (their keys are constant, so they cannot move): the list
    // would be copied whole if the map grew after it was put in.
    Json::object_t top;
    top.reserve(3);
    Json result(std::move(top));
    result["HEADER"] = std::move(header);
    result["OBJECTS"] = Json(std::move(objects));
    result["quillmarkDecodeWarnings"] = warnings;
    return result;
}

void DxfReader::readDxfSections() {
    DxfTokenStream& s = *stream_;
    bool sawEof = false;
    for (;;) {
        if (!s.advance()) break;
        if (s.code() != 0) {
            ++warnings;
            continue;
        }
        const std::string marker = trimDxfText(s.valueText());
        if (marker == "EOF") {
            sawEof = true;
            break;
        }
        if (marker != "SECTION") {
            ++warnings;
            continue;
        }
        if (!s.advance()) break;
        if (s.code() != 2) {
            ++warnings;
            s.pushBack();
            continue;
        }
        const std::string name = upperDxfText(trimDxfText(s.valueText()));
        if (name == "HEADER") {
            readDxfHeader();
        } else if (name == "TABLES") {
            readDxfTables();
        } else if (name == "BLOCKS") {
            readDxfBlocks();
        } else if (name == "ENTITIES") {
            readDxfEntities();
        } else if (name == "OBJECTS") {
            readObjectsSection();
        } else {
            skipDxfSection();
        }
    }
    // A file that is not whole counts once: what was read is kept, the rest is missing.
    if (s.damaged() || !sawEof) ++warnings;
}

void DxfReader::skipDxfSection() {
    DxfTokenStream& s = *stream_;
    while (s.advance()) {
        if (s.code() != 0) continue;
        const std::string marker = trimDxfText(s.valueText());
        if (marker == "ENDSEC") return;
        if (marker == "SECTION" || marker == "EOF") {
            ++warnings;
            s.pushBack();
            return;
        }
    }
}

void DxfReader::readObjectsSection() {
    while (auto record = readDxfRecord()) {
        if (record->type == "LAYOUT") readDxfLayout(*record);
    }
}

std::optional<DxfRecord> DxfReader::readDxfRecord(bool entitySection) {
    // A loop, not a call per skipped record: a file may hold millions of them.
    for (;;) {
        bool dropped = false;
        std::optional<DxfRecord> record = readOneRecord(entitySection, dropped);
        if (!dropped) return record;
    }
}

std::optional<DxfRecord> DxfReader::readOneRecord(bool entitySection, bool& dropped) {
    DxfTokenStream& s = *stream_;
    DxfRecord record;
    swap(record, spareRecord_);
    record.warnings = &warnings;
    for (;;) {
        if (!s.advance()) return std::nullopt;
        if (s.code() != 0) {
            ++warnings;
            continue;
        }
        // The type is looked at in place: most records of a drawing are made of short texts,
        // and copying each before comparing it was a good part of reading them.
        std::string held;
        std::string_view type;
        if (s.isText()) {
            type = trimmedView(s.text());
        } else {
            held = trimDxfText(s.valueText());
            type = held;
        }
        if (type == std::string_view("ENDSEC")) return std::nullopt;
        if (type == std::string_view("SECTION") || type == std::string_view("EOF")) {
            ++warnings;
            s.pushBack();
            return std::nullopt;
        }
        record.type.assign(type);
        break;
    }
    const std::string_view type = record.type;
    const bool vertices = entitySection && type == std::string_view("LWPOLYLINE");
    const bool firstValues =
        entitySection && type != std::string_view("MTEXT") && type != std::string_view("VIEWPORT");
    // A VERTEX's numbers are only ever read as numbers: each is read once, as it comes, and held
    // as one (a drawing of old-style polylines has millions), instead of held as its text and
    // read when asked. One that does not read as a finite number keeps its text.
    const bool readsReals = entitySection && type == std::string_view("VERTEX");
    // A code was seen in this record when its mark is this record's number.
    if (firstValues && ++recordMark_ == 0) {
        std::fill(codeMarks_.begin(), codeMarks_.end(), 0);
        recordMark_ = 1;
    }
    std::unordered_set<int> seenOutside;  // codes outside 0 to 1071
    auto seenBefore = [&](int code) {
        if (code >= 0 && code < static_cast<int>(codeMarks_.size())) {
            std::uint32_t& mark = codeMarks_[static_cast<std::size_t>(code)];
            const bool before = mark == recordMark_;
            mark = recordMark_;
            return before;
        }
        return !seenOutside.insert(code).second;
    };
    int depth = 0;
    bool inXdata = false;
    bool mainClosed = false;
    // The record holds a coordinate that is not a finite number.
    bool unreadable = false;
    while (s.advance()) {
        const int code = s.code();
        if (code == 0) {
            s.pushBack();
            break;
        }
        // A number that is not finite where the record's geometry is: the record would be
        // drawn somewhere it is not (a NaN vertex at the origin). A negative code is an
        // ordinary one; the record keeps it among its codes.
        std::optional<double> real;
        if (code < 1000 && !inXdata && dxfGroupValueType(code) == DxfValueType::real) {
            if (readsReals && s.isText()) real = parseFiniteReal(trimmedView(s.text()));
            if (!real && tokenNotFinite(s)) {
                unreadable = true;
                continue;
            }
        }
        if (code == 5 || code == 105) {
            const auto handle = s.isText() ? parseHexView(s.text()) : parseHexView(s.valueText());
            if (handle) {
                maxHandle_ = std::max(maxHandle_, *handle);
            }
        }
        if (inXdata || code >= 1000) {
            inXdata = true;
            if (firstValues) continue;
            record.xdataCodes.push_back(code);
            record.xdataValues.push_back(s.takeValue());
            continue;
        }
        if (code == 102) {
            const std::string group = trimDxfText(s.valueText());
            if (!group.empty() && group.front() == '{') {
                ++depth;
            } else if (!group.empty() && group.front() == '}' && depth > 0) {
                --depth;
            }
            continue;
        }
        if (depth != 0 || mainClosed) continue;
        if (code == 101) {
            mainClosed = true;
            continue;
        }
        if (vertices && (code == 10 || code == 20 || code == 42)) {
            // A code 10 starts a vertex; 20 and 42 before the first one are passed over.
            if (code == 10) {
                record.vertexXY.push_back(tokenReal(s, warnings));
                record.vertexXY.push_back(0.0);
                record.vertexBulges.push_back(0.0);
            } else if (!record.vertexBulges.empty()) {
                const double value = tokenReal(s, warnings);
                if (code == 20) {
                    record.vertexXY.back() = value;
                } else {
                    record.vertexBulges.back() = value;
                    record.anyBulge = record.anyBulge || value != 0;
                }
            }
            continue;
        }
        if (firstValues && seenBefore(code)) continue;
        record.codes.push_back(code);
        record.values.push_back(real ? DxfValue(*real) : s.takeValue());
    }
    if (unreadable) {
        // One warning for the record. The frame of tables and blocks stays, without the value;
        // anything else is skipped.
        ++warnings;
        static constexpr std::string_view kFrames[] = {"TABLE", "ENDTAB", "BLOCK", "ENDBLK",
                                                       "SEQEND"};
        if (std::find(std::begin(kFrames), std::end(kFrames), record.type) == std::end(kFrames)) {
            recycleRecord(std::move(record));
            dropped = true;
            return std::nullopt;
        }
    }
    return record;
}

bool DxfReader::readPlainVertex() {
    if (!pendingSequence_ || pendingSequence_->isInsert || !pendingSequence_->vertex2d) {
        return false;
    }
    DxfTokenStream& s = *stream_;
    // The record's first token, which the record before it read and gave back.
    if (!s.pushedBack() || s.code() != 0 || !s.isText() ||
        trimmedView(s.text()) != std::string_view("VERTEX")) {
        return false;
    }
    // Its layer, x and y, then the next record's first token: any other code (a handle, a bulge,
    // a flag, widths, extended data...), another order, a comment, a value that is not ASCII, or
    // a coordinate that is not a finite number leaves the record to its general reading.
    static constexpr int kCodes[] = {8, 10, 20, 0};
    std::array<DxfPlainToken, 4> tokens;
    if (s.peekPlainTokens(tokens, kCodes) != tokens.size()) return false;
    // Read as the record's reading reads a VERTEX's coordinates.
    const std::optional<double> x = parseFiniteReal(trimmedView(tokens[1].text));
    const std::optional<double> y = parseFiniteReal(trimmedView(tokens[2].text));
    if (!x || !y) return false;
    // The stream as the record's reading leaves it: the next record's first token read and given
    // back.
    s.resumeAt(tokens[3].start);
    s.advance();
    s.pushBack();
    // The steps of readDxfEntities and readCompactVertex for the record: its space (the
    // record names none, so the model space's), a handle made up for it (it gives none), its
    // layer, the colour by layer, flag 0 and no bulge.
    spaceBlockHeader(false);
    const PendingSequence& sequence = *pendingSequence_;
    DxfCompactEntity entity;
    entity.kind = DxfCompactEntity::vertex2d;
    entity.handle = nextProvisional_--;
    const std::string_view layerText = tokens[0].text;
    const std::size_t layer = lastLayerText_ && *lastLayerText_ == layerText
                                  ? lastLayerRecord_
                                  : layerRecordNamed(std::string(layerText));
    placeCompactOn(entity, layer, 256, sequence.record, sequence.entmode);
    keepCompactVertex(entity, *x, *y, 0.0);
    return true;
}

void DxfReader::recycleRecord(DxfRecord&& record) {
    // A record of many values (a hatch's, a long polyline's) is let go rather than kept at its
    // size for the small ones that follow.
    constexpr std::size_t kKept = 64;
    if (record.codes.capacity() > kKept || record.vertexXY.capacity() > 2 * kKept ||
        record.xdataCodes.capacity() > kKept) {
        return;
    }
    record.type.clear();
    record.codes.clear();
    record.values.clear();
    record.vertexXY.clear();
    record.vertexBulges.clear();
    record.anyBulge = false;
    record.xdataCodes.clear();
    record.xdataValues.clear();
    swap(spareRecord_, record);
}

void DxfReader::noteHeaderValue(const std::string& name, const Json& value) {
    if (!value.is_string()) return;
    const std::string text = value.get<std::string>();
    if (name == "ACADVER") {
        std::string digits = upperDxfText(trimDxfText(text));
        for (std::size_t at; (at = digits.find("AC")) != std::string::npos;) digits.erase(at, 2);
        if (const auto version = parseDecimalInteger(digits)) {
            decoder.expected = *version < 1021 ? 2 : 1;
        }
    } else if (name == "DWGCODEPAGE") {
        const std::string page = upperDxfText(trimDxfText(text));
        decoder.codePageKnown = page.empty() || page == "ANSI_1252" || page == "ISO8859-1" ||
                                page == "ISO_8859-1" || page == "UTF-8" || page == "UTF8";
    } else if (name == "HANDSEED") {
        if (const auto seed = parseDxfHex(text)) maxHandle_ = std::max(maxHandle_, *seed - 1);
    }
}

void DxfReader::readDxfHeader() {
    DxfTokenStream& s = *stream_;
    std::optional<std::string> name;
    std::optional<Json> coordinates;
    auto flush = [&] {
        if (name && coordinates) header_[*name] = std::move(*coordinates);
        coordinates.reset();
    };
    while (s.advance()) {
        const int code = s.code();
        if (code == 0) {
            if (trimDxfText(s.valueText()) != "ENDSEC") {
                ++warnings;
                s.pushBack();
            }
            break;
        }
        if (code == 9) {
            flush();
            std::string variable = trimDxfText(s.valueText());
            std::erase(variable, '$');
            name = std::move(variable);
            continue;
        }
        if (!name) continue;
        if (code >= 10 && code <= 39) {
            if (!coordinates) coordinates = Json::array();
            const std::size_t index = static_cast<std::size_t>(code / 10 - 1);
            while (coordinates->size() <= index) coordinates->push_back(0.0);
            (*coordinates)[index] = dxfValueReal(s.value(), warnings);
            continue;
        }
        if (header_.contains(*name)) continue;
        Json value;
        switch (dxfGroupValueType(code)) {
            case DxfValueType::real:
                value = dxfValueReal(s.value(), warnings);
                break;
            case DxfValueType::int16:
            case DxfValueType::int32:
            case DxfValueType::int64:
            case DxfValueType::boolean:
                value = dxfValueInt(s.value(), warnings);
                break;
            default:
                if (const auto* text = std::get_if<std::string>(&s.value())) {
                    value = dxfNameText(*text);
                } else if (const auto* whole = std::get_if<std::int64_t>(&s.value())) {
                    value = *whole;
                } else {
                    value = std::get<double>(s.value());
                }
                break;
        }
        header_[*name] = value;
        noteHeaderValue(*name, value);
    }
    flush();
}

// ---- handles ----

std::int64_t DxfReader::takeRecordHandle(const DxfRecord& record) {
    // The kind as a view, which looks at the sizes first: every record of a drawing asks this.
    const auto text = record.textOf(std::string_view(record.type) == "DIMSTYLE" ? 105 : 5);
    if (text) {
        const auto value = parseDxfHex(*text);
        if (value && *value > 0 && !usedHandles_.contains(*value)) {
            usedHandles_.insert(*value);
            return *value;
        }
        if (!(value && *value == 0)) ++warnings;
    }
    return nextProvisional_--;
}

Json DxfReader::ownHandle(std::int64_t value) {
    return cadHandle(value);
}

Json DxfReader::handleRef(std::int64_t value, int code) {
    return cadHandleRef(value, code);
}

namespace {

constexpr const char* kHandleKeys[] = {"handle",          "ownerhandle",   "layer",
                                       "style",           "block_header",  "layout",
                                       "active_viewport", "clip_boundary", "seqend"};
constexpr const char* kHandleListKeys[] = {"entities", "vertex", "attribs", "frozen_layers"};

bool isProvisional(const Json& handle) {
    return handle.is_array() && handle.size() >= 3 && handle[2].is_number_integer() &&
           handle[2].get<std::int64_t>() < 0;
}

// Replaces provisional values (below 0) from index 2 on by base minus the value.
void fixHandle(Json& handle, std::int64_t base) {
    if (!handle.is_array() || handle.size() < 3) return;
    for (std::size_t i = 2; i < handle.size(); ++i) {
        if (handle[i].is_number_integer() && handle[i].get<std::int64_t>() < 0) {
            handle[i] = base - handle[i].get<std::int64_t>();
        }
    }
    handle[1] = handleByteSize(handle[2].get<std::int64_t>());
}

}  // namespace

std::size_t DxfReader::append(Json record) {
    bool provisional = false;
    for (const char* key : kHandleKeys) {
        const Json* found = fields::member(record, key);
        if (found && isProvisional(*found)) provisional = true;
    }
    for (const char* key : kHandleListKeys) {
        const Json* found = fields::member(record, key);
        if (!found || !found->is_array()) continue;
        for (const Json& ref : *found) provisional = provisional || isProvisional(ref);
    }
    bool text = false;
    if (record.is_object()) {
        const Json* kind = fields::member(record, "entity");
        text =
            kind && kind->is_string() && (*kind == "TEXT" || *kind == "MTEXT" || *kind == "ATTRIB");
    }
    // A record's map grows by doubling as its keys come, so a text or a block reference would
    // keep up to twice the room it needs (a text's twenty keys take room for thirty-two): the room
    // is given back once the record is made. A text about to be packed is spared the copy that
    // giving it back takes (a map's keys are constant, so its entries are copied, not moved).
    const bool packedNext = text && !provisional;
    if (record.is_object() && !packedNext) {
        Json::object_t& map = record.get_ref<Json::object_t&>();
        // A POLYLINE is given its "seqend" when its sequence closes and a 2D one its "points" and
        // perhaps "bulges": the room for them is kept, since a map full to its room would double
        // it for the first of them and hold room for twenty keys where it has twelve or thirteen.
        // So is an INSERT's room for the "seqend" its attributes end with: a mouza drawing's marks
        // would each hold room for twenty-six keys where they have fourteen.
        std::size_t room = map.size();
        if (const Json* kind = fields::member(record, "entity"); kind && kind->is_string()) {
            const std::string& name = kind->get_ref<const std::string&>();
            if (name.starts_with("POLYLINE")) {
                room += name == "POLYLINE_2D" ? 3 : 1;
            } else if ((name == "INSERT" || name == "MINSERT") && record.contains("has_attribs") &&
                       !record.contains("seqend")) {
                room += 1;
            }
        }
        if (map.capacity() != room) {
            // The entries are copied into a map of that room (their keys are constant).
            auto& entries = static_cast<Json::object_t::Container&>(map);
            Json::object_t::Container sized;
            sized.reserve(room);
            for (auto& entry : entries) sized.emplace_back(entry.first, std::move(entry.second));
            entries.swap(sized);
        }
    }
    packFinishedText();
    objects_.push_back(std::move(record));
    if (provisional) fixups_.insert(objects_.size() - 1);
    if (text && !provisional) toPack_ = objects_.size() - 1;
    return objects_.size() - 1;
}

void DxfReader::packFinishedText() {
    if (!toPack_) return;
    const std::size_t index = *toPack_;
    toPack_.reset();
    Json& record = objects_[index];
    // A record still to be fixed up stays a map. A legacy text is noted for the conversion.
    if (!record.is_object() || fixups_.count(index) != 0) return;
    if (record.contains("quillmarkLegacyFont")) legacyTexts_.push_back(index);
    record = Json::binary(packCadRecord(record));
}

Json& DxfReader::recordAt(std::size_t i) {
    Json& record = objects_[i];
    if (record.is_binary()) record = heldRecordMap(record);
    return record;
}

void DxfReader::appendRef(std::size_t record, const char* key, Json ref) {
    if (std::strcmp(key, "entities") == 0 || std::strcmp(key, "vertex") == 0) {
        // Kept as handle values until the object list is built: a map per entry costs far more.
        ownedEntities_[record].push_back(ref[2].get<std::int64_t>());
        return;
    }
    if (isProvisional(ref)) fixups_.insert(record);
    recordAt(record)[key].push_back(std::move(ref));
}

std::int64_t DxfReader::handleValueOf(std::size_t record) const {
    return heldHandleValue(objects_[record]);
}

std::int64_t DxfReader::keptReference(std::int64_t value) {
    maxHandle_ = std::max(maxHandle_, value);
    return value;
}

void DxfReader::resolveDxfHandles() {
    for (const auto& [insert, name] : pendingInserts_) {
        const auto found = blockHeadersByName_.find(upperDxfText(name));
        if (found == blockHeadersByName_.end()) {
            ++warnings;
            continue;
        }
        Json ref = handleRef(handleValueOf(found->second), 5);
        if (isProvisional(ref)) fixups_.insert(insert);
        recordAt(insert)["block_header"] = std::move(ref);
    }
    std::int64_t base = maxHandle_;
    if (!usedHandles_.empty()) base = std::max(base, usedHandles_.max());
    provisionalBase_ = base;
    fixPackedPolylines(base);
    if (fixups_.empty()) return;
    for (const std::size_t index : fixups_) {
        // A packed header was fixed in place.
        if (isCadPolyline2dRun(objects_[index])) continue;
        Json& record = recordAt(index);
        for (const char* key : kHandleKeys) {
            const auto found = record.find(key);
            if (found != record.end()) fixHandle(*found, base);
        }
        for (const char* key : kHandleListKeys) {
            const auto found = record.find(key);
            if (found == record.end() || !found->is_array()) continue;
            for (Json& ref : *found) fixHandle(ref, base);
        }
    }
}

void DxfReader::fixPackedPolylines(std::int64_t base) {
    for (const std::size_t index : provisionalPolylines_) {
        auto& bytes = objects_[index].get_binary();
        auto* header = reinterpret_cast<CadPackedPolyline2d*>(bytes.data());
        const std::int64_t owner = fixedDxfHandle(header->owner, base);
        const std::int64_t layer = fixedDxfHandle(header->layer, base);
        if (fitsCadPackedPoint(owner, layer, header->colorIndex, header->entmode)) {
            header->handle = fixedDxfHandle(header->handle, base);
            header->owner = static_cast<std::int32_t>(owner);
            header->layer = static_cast<std::int32_t>(layer);
            if (header->withSeqend != 0) header->seqend = fixedDxfHandle(header->seqend, base);
            auto* vertices = reinterpret_cast<std::int64_t*>(header + 1);
            for (std::uint32_t i = 0; i < header->vertices; ++i) {
                vertices[i] = fixedDxfHandle(vertices[i], base);
            }
            continue;
        }
        // The map as it was when its sequence closed: its lists wait, its vertices are listed for
        // the object list and its points go among the others in the order of their headers;
        // the fix-up of its own handles then follows as for any map.
        const CadPackedPolyline2d& held = *header;
        Json map = cadPolyline2dMap(held);
        map["vertex"] = Json::array();
        map["points"] = nullptr;
        if (held.withBulges != 0) map["bulges"] = nullptr;
        const std::span<const std::int64_t> listed = held.vertexHandles();
        if (!listed.empty()) ownedEntities_[index].assign(listed.begin(), listed.end());
        const auto place =
            std::lower_bound(polylinePoints_.begin(), polylinePoints_.end(), index,
                             [](const DxfDrawing::PolylinePoints& made, std::size_t record) {
                                 return made.record < record;
                             });
        std::size_t offset = 0;
        for (auto it = polylinePoints_.begin(); it != place; ++it) {
            offset += it->count * (it->bulges ? 3 : 2);
        }
        const std::span<const double> points = held.points();
        const std::span<const double> bulges = held.bulges();
        auto at = polylineCoordinates_.insert(
            polylineCoordinates_.begin() + static_cast<std::ptrdiff_t>(offset), points.begin(),
            points.end());
        polylineCoordinates_.insert(at + static_cast<std::ptrdiff_t>(points.size()), bulges.begin(),
                                    bulges.end());
        polylinePoints_.insert(place, {index, points.size() / 2, held.withBulges != 0});
        fixups_.insert(index);
        objects_[index] = std::move(map);
    }
    provisionalPolylines_ = {};
}

// ---- handle set ----

bool DxfHandleSet::contains(std::int64_t value) const {
    // Every value held is at most the last rising one (the others came below it): a file's
    // handles mostly rise, and each new one is known to be new without a search.
    if (rising_.empty() || value > rising_.back()) return false;
    return std::binary_search(rising_.begin(), rising_.end(), value) || others_.contains(value);
}

void DxfHandleSet::insert(std::int64_t value) {
    if (rising_.empty() || value > rising_.back()) {
        rising_.push_back(value);
    } else if (!contains(value)) {
        others_.insert(value);
    }
    max_ = std::max(max_, value);
}

// ---- records made on demand ----

std::size_t DxfReader::newBlockHeader(const std::string& name, std::int64_t handle) {
    Json record = Json::object();
    record["object"] = "BLOCK_HEADER";
    record["handle"] = ownHandle(handle);
    record["name"] = name;
    record["flag"] = 0;
    record["base_pt"] = Json::array({0.0, 0.0, 0.0});
    record["entities"] = Json::array();
    const std::size_t index = append(std::move(record));
    blockHeadersByName_.try_emplace(upperDxfText(name), index);
    blockHeadersByHandle_[handle] = index;
    return index;
}

std::size_t DxfReader::spaceBlockHeader(bool paper) {
    std::optional<std::size_t>& cached = paper ? paperSpaceHeader_ : modelSpaceHeader_;
    if (cached) return *cached;
    static constexpr const char* paperNames[] = {"*PAPER_SPACE", "$PAPER_SPACE"};
    static constexpr const char* modelNames[] = {"*MODEL_SPACE", "$MODEL_SPACE"};
    for (const char* name : paper ? paperNames : modelNames) {
        const auto found = blockHeadersByName_.find(name);
        if (found != blockHeadersByName_.end()) {
            cached = found->second;
            return *cached;
        }
    }
    cached = newBlockHeader(paper ? "*Paper_Space" : "*Model_Space", nextProvisional_--);
    return *cached;
}

Json DxfReader::layerRef(const DxfRecord& record) {
    return handleRef(handleValueOf(layerRecordOf(record)), 5);
}

std::size_t DxfReader::layerRecordOf(const DxfRecord& record) {
    if (lastLayerText_) {
        const DxfValue* value = record.find(8);
        const auto* same = value ? std::get_if<std::string>(value) : nullptr;
        if (same && *same == *lastLayerText_) return lastLayerRecord_;
    }
    return layerRecordNamed(record.textOf(8));
}

std::size_t DxfReader::layerRecordNamed(std::optional<std::string> text) {
    if (lastLayerText_ && text == lastLayerText_) return lastLayerRecord_;
    std::string name = dxfNameText(text.value_or(""));
    if (name.empty()) name = "0";
    const std::string key = upperDxfText(name);
    auto found = layersByName_.find(key);
    if (found == layersByName_.end()) {
        Json layer = Json::object();
        layer["object"] = "LAYER";
        layer["handle"] = ownHandle(nextProvisional_--);
        layer["name"] = name;
        layer["flag"] = 0;
        layer["frozen"] = false;
        layer["frozen_in_new"] = false;
        layer["locked"] = false;
        layer["on"] = true;
        layer["color"] = Json::object({{"index", 7}});
        layer["plotflag"] = 1;
        found = layersByName_.emplace(key, append(std::move(layer))).first;
    }
    lastLayerText_ = std::move(text);
    lastLayerRecord_ = found->second;
    return found->second;
}

}  // namespace quillmark::cad
