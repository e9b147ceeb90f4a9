#pragma once
// The bulk records of the object list the editor holds as typed records instead of maps: POINT,
// VERTEX_2D, LINE, CIRCLE, ARC, LWPOLYLINE, TEXT, ATTRIB and MTEXT (the last two held as texts,
// with their own keys after their text). A surveyor's drawing of a million points, or
// of a few hundred thousand lines and plots, would hold a map of eight keys or more for each (about
// 1 KB); packed, each starts with the same 24 bytes (CadPackedHead: its handle, its owner's and its
// layer's handles, its colour index, entmode, flag and kind) and holds its numbers after them: a
// point or vertex takes 56 bytes, a line, circle or arc 72, a polyline 56 and 8 a number of its
// flat points and bulges, a text 136 and its bytes. Records of one family that follow one another
// in the list are held as one run: a binary value of "OBJECTS" standing for those records, in
// their order (subtype kCadPointRunSubtype for points and vertices, kCadShapeRunSubtype for lines,
// circles and arcs, kCadPolylineRunSubtype for polylines, kCadTextRunSubtype for texts, and
// kCadPointTextRunSubtype for points and texts taking turns, as a survey drawing's points and their
// names do).
//
// The keys, kinds and values of a packed record are always those of the map it stands for: the
// map the DXF reader makes for it, or for a point or text the editor's survey drawing makes, its
// plain map (kCadPlainMapFlag). One builder each, cadPointMap, cadShapeMap, cadPolylineMap and
// cadTextMap, makes both, and a project is always written with maps (writtenCadForm), so nothing
// outside the editor ever sees a run. Runs are made only from the program's own records, never
// read from a file; their bytes are still checked for size and alignment before they are read.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad/cad_object_list.h"

namespace quillmark::cad {

inline constexpr std::uint8_t kCadPointRunSubtype = 0x51;
// Runs of LINE, CIRCLE and ARC records (CadPackedShape, 72 bytes each).
inline constexpr std::uint8_t kCadShapeRunSubtype = 0x54;
// Runs of LWPOLYLINE records (CadPackedPolyline, 56 bytes and 8 a number of its points and bulges).
inline constexpr std::uint8_t kCadPolylineRunSubtype = 0x55;
// Runs of TEXT records (CadPackedText, 136 bytes and the bytes of its text, padded to 8).
inline constexpr std::uint8_t kCadTextRunSubtype = 0x56;
// Runs of old-style 2D POLYLINE headers (CadPackedPolyline2d, 96 bytes and 8 a handle of its
// vertex list and a number of its flat points and bulges).
inline constexpr std::uint8_t kCadPolyline2dRunSubtype = 0x57;

// What every packed record holds before its geometry: its handle, its owner's and its layer's
// handles, its colour index, entmode and flag, and its kind. The owner's and the layer's handles
// are held in 4 bytes each: a record whose handles do not fit stays a map (fitsCadPackedPoint).
struct CadPackedHead {
    enum Kind : std::uint8_t {
        point,
        vertex2d,
        line,
        circle,
        arc,
        lwpolyline,
        text,
        seqend,
        polyline2d,
        // An ATTRIB and an MTEXT, held as a TEXT is (CadPackedText) with their own keys after
        // their text.
        attrib,
        mtext
    };
    std::int64_t handle = 0;
    std::int32_t owner = 0;
    std::int32_t layer = 0;
    std::int32_t colorIndex = 256;
    // A VERTEX_2D's or LWPOLYLINE's flag; for a POINT or TEXT, kCadPlainMapFlag when its map is
    // the plain one (below), else 0.
    std::int16_t flag = 0;
    std::int8_t entmode = 0;
    Kind kind = point;
};
static_assert(sizeof(CadPackedHead) == 24 && alignof(CadPackedHead) == 8);

// The flag of a POINT or TEXT whose map is the plain one the editor's own object lists hold (a
// survey drawing's points and their names), not the DXF reader's: its "entity", "handle"
// [0, 0, value] and "layer" [0, 0, value] (no owner, entity mode or colour, which read as model
// space, 0 and by layer, as the packed fields hold them), then a point's "point" [x, y, z], or a
// text's "ins_pt" [x, y, 0], "height" and "text_value".
inline constexpr std::int16_t kCadPlainMapFlag = 1;

struct CadPackedPoint : CadPackedHead {
    double x = 0;
    double y = 0;
    double z = 0;
    double bulge = 0;  // VERTEX_2D only
};
static_assert(sizeof(CadPackedPoint) == 56 && alignof(CadPackedPoint) == 8);

// A LINE, CIRCLE or ARC: a line's start and end, or a circle's centre and radius (and an arc's
// start and end angles), each as the reader read it.
struct CadPackedShape : CadPackedHead {
    double x = 0;  // a line's start, a circle's or arc's centre
    double y = 0;
    double z = 0;
    // A line's end (x, y, z); a circle's radius, an arc's radius, start and end angles.
    double more[3] = {0, 0, 0};

    double radius() const { return more[0]; }
    double startAngle() const { return more[1]; }
    double endAngle() const { return more[2]; }
};
static_assert(sizeof(CadPackedShape) == 72 && alignof(CadPackedShape) == 8);

// A LWPOLYLINE: its elevation and constant width, then (in the run, right after it) the numbers of
// its flat "points" [x0, y0, x1, y1, ...] and those of its "bulges" when it has them. Records of
// a run are of their own sizes (`bytes()`), each a multiple of 8.
struct CadPackedPolyline : CadPackedHead {
    std::uint32_t values = 0;      // the numbers of "points"
    std::uint32_t bulgeCount = 0;  // the numbers of "bulges"
    std::uint32_t withBulges = 0;  // 1 when the map has "bulges" (even an empty list)
    std::uint32_t unused = 0;
    double elevation = 0;
    double constWidth = 0;  // the map has "const_width" when it is not 0

    std::span<const double> points() const {
        return {reinterpret_cast<const double*>(this + 1), values};
    }
    std::span<const double> bulges() const {
        return {reinterpret_cast<const double*>(this + 1) + values, bulgeCount};
    }
    std::size_t bytes() const {
        return sizeof(CadPackedPolyline) +
               sizeof(double) * (static_cast<std::size_t>(values) + bulgeCount);
    }
};
static_assert(sizeof(CadPackedPolyline) == 56 && alignof(CadPackedPolyline) == 8);

// The fields of a point as the reader has them, before they are known to fit a packed point.
struct CadPointFields {
    CadPackedHead::Kind kind = CadPackedPoint::point;
    std::int64_t handle = 0;
    std::int64_t owner = 0;
    std::int64_t layer = 0;
    std::int64_t colorIndex = 256;
    std::int16_t flag = 0;
    std::int8_t entmode = 0;
    double x = 0;
    double y = 0;
    double z = 0;
    double bulge = 0;

    CadPointFields() = default;
    explicit CadPointFields(const CadPackedPoint& packed)
        : kind(packed.kind),
          handle(packed.handle),
          owner(packed.owner),
          layer(packed.layer),
          colorIndex(packed.colorIndex),
          flag(packed.flag),
          entmode(packed.entmode),
          x(packed.x),
          y(packed.y),
          z(packed.z),
          bulge(packed.bulge) {}
};

// Whether `value` is a run of packed points.
inline bool isCadPointRun(const nlohmann::ordered_json& value) {
    return value.is_binary() && value.get_binary().has_subtype() &&
           value.get_binary().subtype() == kCadPointRunSubtype;
}

// The points of a run; throws std::invalid_argument for bytes that are not whole, aligned points.
inline std::span<const CadPackedPoint> cadPointRun(const nlohmann::ordered_json& run) {
    if (!isCadPointRun(run)) throw std::invalid_argument("not a run of packed points");
    const auto& bytes = run.get_binary();
    if (bytes.size() % sizeof(CadPackedPoint) != 0 ||
        reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(CadPackedPoint) != 0) {
        throw std::invalid_argument("a run of packed points of the wrong size");
    }
    return {reinterpret_cast<const CadPackedPoint*>(bytes.data()),
            bytes.size() / sizeof(CadPackedPoint)};
}

// An empty run with room for `count` points.
inline nlohmann::ordered_json newCadPointRun(std::size_t count) {
    nlohmann::ordered_json::binary_t::container_type bytes;
    bytes.reserve(count * sizeof(CadPackedPoint));
    return nlohmann::ordered_json::binary(std::move(bytes), kCadPointRunSubtype);
}

inline void appendCadPoint(nlohmann::ordered_json& run, const CadPackedPoint& point) {
    auto& bytes = run.get_binary();
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(CadPackedPoint));
    std::memcpy(bytes.data() + at, &point, sizeof(CadPackedPoint));
}

// Whether `value` is a run of packed LINE, CIRCLE and ARC records.
inline bool isCadShapeRun(const nlohmann::ordered_json& value) {
    return value.is_binary() && value.get_binary().has_subtype() &&
           value.get_binary().subtype() == kCadShapeRunSubtype;
}

// Whether `value` is a run of packed LWPOLYLINE records.
inline bool isCadPolylineRun(const nlohmann::ordered_json& value) {
    return value.is_binary() && value.get_binary().has_subtype() &&
           value.get_binary().subtype() == kCadPolylineRunSubtype;
}

// A TEXT: its insertion point and elevation, its alignment point (when the map has one), its
// height, rotation, width factor and oblique angle, its generation and alignment codes and its
// style's handle (when the map has one), then (in the run, right after it) the bytes of its
// "text_value", padded with zeros to a multiple of 8. The numbers are those of the map: the text
// is held once, never as a map of twenty keys (about 1.8 KB) beside it.
struct CadPackedText : CadPackedHead {
    std::uint32_t textBytes = 0;
    std::uint8_t withAlignment = 0;  // 1 when the map has "alignment_pt"
    std::uint8_t withStyle = 0;      // 1 when the map has "style"
    // The bytes after the text that hold an ATTRIB's own keys (below) and then the legacy font
    // keys of a text typed in a legacy Bengali font (kCadLegacyTextKeys); 0 for a TEXT of
    // neither.
    std::uint16_t legacyBytes = 0;
    double x = 0;  // "ins_pt"
    double y = 0;
    double elevation = 0;
    double alignX = 0;  // "alignment_pt"
    double alignY = 0;
    double height = 0;
    double rotation = 0;  // radians
    double widthFactor = 1;
    double oblique = 0;  // radians
    std::int64_t generation = 0;
    std::int64_t horizAlignment = 0;
    std::int64_t vertAlignment = 0;
    std::int64_t style = 0;  // the style's handle

    std::string_view text() const { return {reinterpret_cast<const char*>(this + 1), textBytes}; }
    // An ATTRIB's or MTEXT's own keys, held first among the bytes after its text (counted in
    // `legacyBytes`): an ATTRIB's "flags" and "field_length" in 8 bytes each, then its "tag" as
    // its length in 4 bytes and its bytes; an MTEXT's "linespace_factor" and "rect_height" (or 0)
    // in 8 bytes each. None for a TEXT.
    //
    // An MTEXT holds the rest of its map in the text's fields: "ins_pt" in x, y and elevation,
    // "x_axis_dir" in alignX, alignY and oblique, "rotation", "text_height" in height,
    // "rect_width" in widthFactor, whether it has "rect_height" in withAlignment, "attachment",
    // "flow_dir" and "linespace_style" in generation, horizAlignment and vertAlignment, and its
    // "text" as the text; what painting and hit tests read of a text (where it stands, its
    // rotation, its height, its text) is then where they read it for a TEXT.
    std::size_t ownBytes() const {
        if (kind == mtext) return legacyBytes >= 16 ? 16 : 0;
        if (kind != attrib || legacyBytes < 20) return 0;
        std::uint32_t size = 0;
        std::memcpy(&size, reinterpret_cast<const char*>(this + 1) + textBytes + 16, 4);
        return std::min<std::size_t>(std::size_t{20} + size, legacyBytes);
    }
    std::int64_t attribFlags() const { return kind == attrib ? ownNumber<std::int64_t>(0) : 0; }
    std::int64_t attribFieldLength() const {
        return kind == attrib ? ownNumber<std::int64_t>(8) : 0;
    }
    std::string_view attribTag() const {
        const std::size_t bytes = kind == attrib ? ownBytes() : 0;
        if (bytes < 20) return {};
        return {reinterpret_cast<const char*>(this + 1) + textBytes + 20, bytes - 20};
    }
    double linespaceFactor() const { return kind == mtext ? ownNumber<double>(0) : 1; }
    double rectHeight() const { return kind == mtext ? ownNumber<double>(8) : 0; }
    static std::size_t bytesFor(std::size_t textBytes) {
        return sizeof(CadPackedText) + ((textBytes + 7) & ~std::size_t{7});
    }
    std::size_t bytes() const { return bytesFor(std::size_t{textBytes} + legacyBytes); }
    // The values of the legacy font keys the map has after its "style", in their order (the
    // first of kCadLegacyTextKeys, or all of them once the text is converted): each is held as
    // its length in 4 bytes, then its bytes.
    std::vector<std::string_view> legacyValues() const {
        std::vector<std::string_view> values;
        const char* at = reinterpret_cast<const char*>(this + 1) + textBytes;
        const char* end = at + legacyBytes;
        at += ownBytes();
        while (end - at >= 4) {
            std::uint32_t size = 0;
            std::memcpy(&size, at, 4);
            at += 4;
            if (size > static_cast<std::size_t>(end - at)) break;
            values.emplace_back(at, size);
            at += size;
        }
        return values;
    }
    // The text shown: the Unicode form of a converted legacy text, else its "text_value".
    std::string_view shownText() const {
        if (legacyBytes != 0) {
            const std::vector<std::string_view> values = legacyValues();
            if (values.size() > 1) return values[1];
        }
        return text();
    }

  private:
    template <typename Number>
    Number ownNumber(std::size_t at) const {
        Number value{};
        if (ownBytes() >= at + 8) {
            std::memcpy(&value, reinterpret_cast<const char*>(this + 1) + textBytes + at, 8);
        }
        return value;
    }
};
static_assert(sizeof(CadPackedText) == 136 && alignof(CadPackedText) == 8);

// The keys a text typed in a legacy Bengali font has after its "style", in this order: the font
// it is marked with, then, once converted, its Unicode form and the font it was typed in.
inline constexpr const char* kCadLegacyTextKeys[] = {"quillmarkLegacyFont", "quillmarkUnicode",
                                                     "quillmarkOriginalFont"};

// Whether `value` is a run of packed TEXT records.
inline bool isCadTextRun(const nlohmann::ordered_json& value) {
    return value.is_binary() && value.get_binary().has_subtype() &&
           value.get_binary().subtype() == kCadTextRunSubtype;
}

// The record of kind `Record` (a record that gives its own length, `bytes()`) at byte `at` of a
// run that `isRun` accepts, below the run's size; throws std::invalid_argument, naming `what`,
// for bytes that are not whole, aligned records.
template <typename Record>
const Record& cadSizedRecordIn(const nlohmann::ordered_json::binary_t& bytes, std::size_t at,
                               const char* what);

template <typename Record>
const Record& cadSizedRecordAt(const nlohmann::ordered_json& run, std::size_t at,
                               bool (*isRun)(const nlohmann::ordered_json&), const char* what) {
    if (!isRun(run)) throw std::invalid_argument(std::string("not a run of packed ") + what);
    return cadSizedRecordIn<Record>(run.get_binary(), at, what);
}

// The same for the bytes of a run already known to be one: a walk over every record checks the
// run once, not once a record.
template <typename Record>
const Record& cadSizedRecordIn(const nlohmann::ordered_json::binary_t& bytes, std::size_t at,
                               const char* what) {
    if (reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(Record) != 0) {
        throw std::invalid_argument(std::string("a run of packed ") + what + " out of alignment");
    }
    const auto wrongSize = [what] {
        return std::invalid_argument(std::string("a run of packed ") + what + " of the wrong size");
    };
    if (at > bytes.size() || bytes.size() - at < sizeof(Record)) throw wrongSize();
    const auto* record = reinterpret_cast<const Record*>(bytes.data() + at);
    if (record->bytes() > bytes.size() - at) throw wrongSize();
    return *record;
}

// Calls `visit(const Record&)` for each record of such a run, in order.
template <typename Record, typename Visit>
void forEachCadSizedRecord(const nlohmann::ordered_json& run,
                           bool (*isRun)(const nlohmann::ordered_json&), const char* what,
                           Visit&& visit) {
    if (!isRun(run)) throw std::invalid_argument(std::string("not a run of packed ") + what);
    const auto& bytes = run.get_binary();
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    while (at < size) {
        const Record& record = cadSizedRecordIn<Record>(bytes, at, what);
        visit(record);
        at += record.bytes();
    }
}

// An empty run of the binary subtype `subtype` with room for `bytes` bytes of records.
inline nlohmann::ordered_json newCadSizedRun(std::size_t bytes, std::uint8_t subtype) {
    nlohmann::ordered_json::binary_t::container_type held;
    held.reserve(bytes);
    return nlohmann::ordered_json::binary(std::move(held), subtype);
}

// The text at byte `at` of a run of texts (below the run's size); throws std::invalid_argument for
// bytes that are not whole, aligned records.
inline const CadPackedText& cadTextAt(const nlohmann::ordered_json& run, std::size_t at) {
    return cadSizedRecordAt<CadPackedText>(run, at, isCadTextRun, "texts");
}

// Calls `visit(const CadPackedText&)` for each record of a run of texts, in order; throws
// std::invalid_argument for bytes that are not whole, aligned records.
template <typename Visit>
void forEachCadText(const nlohmann::ordered_json& run, Visit&& visit) {
    forEachCadSizedRecord<CadPackedText>(run, isCadTextRun, "texts", std::forward<Visit>(visit));
}

// An empty run with room for `bytes` bytes of records.
inline nlohmann::ordered_json newCadTextRun(std::size_t bytes) {
    return newCadSizedRun(bytes, kCadTextRunSubtype);
}

// Appends a text: `record` (whose kind and `textBytes` are set here), then the bytes of `text`.
inline void appendCadText(nlohmann::ordered_json& run, CadPackedText record,
                          std::string_view text) {
    record.kind = CadPackedHead::text;
    record.textBytes = static_cast<std::uint32_t>(text.size());
    record.legacyBytes = 0;
    auto& bytes = run.get_binary();
    const std::size_t at = bytes.size();
    // The padding is zeros, so that two runs of the same texts are the same bytes.
    bytes.resize(at + record.bytes(), 0);
    std::memcpy(bytes.data() + at, &record, sizeof(CadPackedText));
    if (!text.empty())
        std::memcpy(bytes.data() + at + sizeof(CadPackedText), text.data(), text.size());
}

// Runs of POINT and TEXT records taking turns (CadPackedPoint and CadPackedText, each of its own
// size, in the list's order): a drawing of points with a name beside each would otherwise hold a
// run of one record for each.
inline constexpr std::uint8_t kCadPointTextRunSubtype = 0x58;

inline bool isCadPointTextRun(const nlohmann::ordered_json& value) {
    return value.is_binary() && value.get_binary().has_subtype() &&
           value.get_binary().subtype() == kCadPointTextRunSubtype;
}

// The record at byte `at` of a run of points and texts (below the run's size), a point or a text
// by its kind; throws std::invalid_argument for bytes that are not whole, aligned records.
// The same in the bytes of a run already known to be one.
inline const CadPackedHead& cadPointOrTextIn(const nlohmann::ordered_json::binary_t& bytes,
                                             std::size_t at) {
    if (reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(CadPackedHead) != 0 ||
        at > bytes.size() || bytes.size() - at < sizeof(CadPackedHead)) {
        throw std::invalid_argument("a run of points and texts of the wrong size");
    }
    const auto* head = reinterpret_cast<const CadPackedHead*>(bytes.data() + at);
    if (head->kind == CadPackedHead::text) {
        return cadSizedRecordIn<CadPackedText>(bytes, at, "points and texts");
    }
    if (head->kind != CadPackedHead::point || bytes.size() - at < sizeof(CadPackedPoint)) {
        throw std::invalid_argument("a run of points and texts of the wrong size");
    }
    return *head;
}

inline const CadPackedHead& cadPointOrTextAt(const nlohmann::ordered_json& run, std::size_t at) {
    if (!isCadPointTextRun(run)) throw std::invalid_argument("not a run of points and texts");
    return cadPointOrTextIn(run.get_binary(), at);
}

// The bytes a record of such a run takes.
inline std::size_t cadPointOrTextBytes(const CadPackedHead& record) {
    return record.kind == CadPackedHead::text ? static_cast<const CadPackedText&>(record).bytes()
                                              : sizeof(CadPackedPoint);
}

// Calls `visit(const CadPackedHead&)` for each record of a run of points and texts, in order (a
// CadPackedPoint or a CadPackedText by its kind).
template <typename Visit>
void forEachCadPointOrText(const nlohmann::ordered_json& run, Visit&& visit) {
    if (!isCadPointTextRun(run)) throw std::invalid_argument("not a run of points and texts");
    // The run is checked once; each record is checked as cadPointOrTextAt checks it.
    const auto& bytes = run.get_binary();
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    while (at < size) {
        const CadPackedHead& record = cadPointOrTextIn(bytes, at);
        visit(record);
        at += cadPointOrTextBytes(record);
    }
}

// An empty run with room for `bytes` bytes of records; points are appended with appendCadPoint,
// texts with appendCadText.
inline nlohmann::ordered_json newCadPointTextRun(std::size_t bytes) {
    return newCadSizedRun(bytes, kCadPointTextRunSubtype);
}

// Whether `value` is a run of packed records of any kind.
// An old-style 2D POLYLINE's header ("POLYLINE_2D"): its flag, curve type, elevation, widths and
// the handle of its SEQEND (each when the map has it), then (in the run, right after it) the
// handle values of its "vertex" list, the numbers of its flat "points" [x0, y0, x1, y1, ...] and
// those of its "bulges" when it has them. The vertices themselves are records of their own (a run
// of points); the header holds what its map holds, so that its map is made only when asked for.
struct CadPackedPolyline2d : CadPackedHead {
    std::int64_t polylineFlag = 0;  // "flag" (any integer, where the head's flag is 16 bits)
    std::int64_t curveType = 0;     // "curve_type"
    std::int64_t seqend = 0;        // the value of its "seqend" reference (code 3)
    double elevation = 0;
    double startWidth = 0;         // "start_width" when withStartWidth
    double endWidth = 0;           // "end_width" when withEndWidth
    std::uint32_t vertices = 0;    // the handle values of "vertex"
    std::uint32_t values = 0;      // the numbers of "points"
    std::uint32_t bulgeCount = 0;  // the numbers of "bulges"
    std::uint8_t withBulges = 0;   // 1 when the map has "bulges"
    std::uint8_t withSeqend = 0;
    std::uint8_t withStartWidth = 0;
    std::uint8_t withEndWidth = 0;
    // 1 when the map's "vertex" is a packed reference list, 0 when it is a list of references.
    std::uint8_t packedVertexList = 0;
    std::uint8_t unused[7] = {};

    std::span<const std::int64_t> vertexHandles() const {
        return {reinterpret_cast<const std::int64_t*>(this + 1), vertices};
    }
    std::span<const double> points() const {
        return {reinterpret_cast<const double*>(this + 1) + vertices, values};
    }
    std::span<const double> bulges() const {
        return {reinterpret_cast<const double*>(this + 1) + vertices + values, bulgeCount};
    }
    bool closed() const { return (polylineFlag & 1) != 0; }
    std::size_t bytes() const {
        return sizeof(CadPackedPolyline2d) +
               8 * (static_cast<std::size_t>(vertices) + values + bulgeCount);
    }
};
static_assert(sizeof(CadPackedPolyline2d) == 96 && alignof(CadPackedPolyline2d) == 8);

// Whether `value` is a run of packed old-style 2D POLYLINE headers.
inline bool isCadPolyline2dRun(const nlohmann::ordered_json& value) {
    return value.is_binary() && value.get_binary().has_subtype() &&
           value.get_binary().subtype() == kCadPolyline2dRunSubtype;
}

// The header at byte `at` of a run of them (below the run's size); throws std::invalid_argument
// for bytes that are not whole, aligned records.
inline const CadPackedPolyline2d& cadPolyline2dAt(const nlohmann::ordered_json& run,
                                                  std::size_t at) {
    return cadSizedRecordAt<CadPackedPolyline2d>(run, at, isCadPolyline2dRun, "polyline headers");
}

// Calls `visit(const CadPackedPolyline2d&)` for each record of such a run, in order; throws
// std::invalid_argument for bytes that are not whole, aligned records.
template <typename Visit>
void forEachCadPolyline2d(const nlohmann::ordered_json& run, Visit&& visit) {
    forEachCadSizedRecord<CadPackedPolyline2d>(run, isCadPolyline2dRun, "polyline headers",
                                               std::forward<Visit>(visit));
}

// The map the DXF reader makes for a packed header (defined below, with the reference lists).
nlohmann::ordered_json cadPolyline2dMap(const CadPackedPolyline2d& polyline);

inline bool isCadRecordRun(const nlohmann::ordered_json& value) {
    return isCadPointRun(value) || isCadShapeRun(value) || isCadPolylineRun(value) ||
           isCadTextRun(value) || isCadPolyline2dRun(value) || isCadPointTextRun(value);
}

// The polyline at byte `at` of a run of polylines (below the run's size); throws
// std::invalid_argument for bytes that are not whole, aligned records.
inline const CadPackedPolyline& cadPolylineAt(const nlohmann::ordered_json& run, std::size_t at) {
    return cadSizedRecordAt<CadPackedPolyline>(run, at, isCadPolylineRun, "polylines");
}

// Calls `visit(const CadPackedPolyline&)` for each record of a run of polylines, in order; throws
// std::invalid_argument for bytes that are not whole, aligned records.
template <typename Visit>
void forEachCadPolyline(const nlohmann::ordered_json& run, Visit&& visit) {
    forEachCadSizedRecord<CadPackedPolyline>(run, isCadPolylineRun, "polylines",
                                             std::forward<Visit>(visit));
}

// An empty run with room for `bytes` bytes of records.
inline nlohmann::ordered_json newCadPolylineRun(std::size_t bytes) {
    return newCadSizedRun(bytes, kCadPolylineRunSubtype);
}

// Appends a polyline: `record` (whose `values`, `bulgeCount` and `withBulges` are set here),
// then its points' numbers and its bulges (none: the map has no "bulges").
inline void appendCadPolyline(nlohmann::ordered_json& run, CadPackedPolyline record,
                              std::span<const double> points,
                              std::optional<std::span<const double>> bulges) {
    record.kind = CadPackedHead::lwpolyline;
    record.values = static_cast<std::uint32_t>(points.size());
    record.bulgeCount = bulges ? static_cast<std::uint32_t>(bulges->size()) : 0;
    record.withBulges = bulges ? 1 : 0;
    auto& bytes = run.get_binary();
    std::size_t at = bytes.size();
    bytes.resize(at + record.bytes());
    std::memcpy(bytes.data() + at, &record, sizeof(CadPackedPolyline));
    at += sizeof(CadPackedPolyline);
    if (!points.empty()) std::memcpy(bytes.data() + at, points.data(), points.size_bytes());
    at += points.size_bytes();
    if (bulges && !bulges->empty())
        std::memcpy(bytes.data() + at, bulges->data(), bulges->size_bytes());
}

// The shapes of a run; throws std::invalid_argument for bytes that are not whole, aligned shapes.
inline std::span<const CadPackedShape> cadShapeRun(const nlohmann::ordered_json& run) {
    if (!isCadShapeRun(run)) throw std::invalid_argument("not a run of packed shapes");
    const auto& bytes = run.get_binary();
    if (bytes.size() % sizeof(CadPackedShape) != 0 ||
        reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(CadPackedShape) != 0) {
        throw std::invalid_argument("a run of packed shapes of the wrong size");
    }
    return {reinterpret_cast<const CadPackedShape*>(bytes.data()),
            bytes.size() / sizeof(CadPackedShape)};
}

// An empty run with room for `count` shapes.
inline nlohmann::ordered_json newCadShapeRun(std::size_t count) {
    nlohmann::ordered_json::binary_t::container_type bytes;
    bytes.reserve(count * sizeof(CadPackedShape));
    return nlohmann::ordered_json::binary(std::move(bytes), kCadShapeRunSubtype);
}

inline void appendCadShape(nlohmann::ordered_json& run, const CadPackedShape& shape) {
    auto& bytes = run.get_binary();
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(CadPackedShape));
    std::memcpy(bytes.data() + at, &shape, sizeof(CadPackedShape));
}

// The number of records a run stands for; 1 for any other value.
inline std::size_t cadRunRecordCount(const nlohmann::ordered_json& value) {
    if (isCadPointRun(value)) return cadPointRun(value).size();
    if (isCadShapeRun(value)) return cadShapeRun(value).size();
    if (isCadPolylineRun(value)) {
        std::size_t count = 0;
        forEachCadPolyline(value, [&count](const CadPackedPolyline&) { ++count; });
        return count;
    }
    if (isCadTextRun(value)) {
        std::size_t count = 0;
        forEachCadText(value, [&count](const CadPackedText&) { ++count; });
        return count;
    }
    if (isCadPolyline2dRun(value)) {
        std::size_t count = 0;
        forEachCadPolyline2d(value, [&count](const CadPackedPolyline2d&) { ++count; });
        return count;
    }
    if (isCadPointTextRun(value)) {
        std::size_t count = 0;
        forEachCadPointOrText(value, [&count](const CadPackedHead&) { ++count; });
        return count;
    }
    return 1;
}

// Whether a point's owner, layer, colour index and entmode fit a packed point.
inline bool fitsCadPackedPoint(std::int64_t owner, std::int64_t layer, std::int64_t colorIndex,
                               std::int64_t entmode) {
    const auto fits32 = [](std::int64_t value) {
        return value >= std::numeric_limits<std::int32_t>::min() &&
               value <= std::numeric_limits<std::int32_t>::max();
    };
    return fits32(owner) && fits32(layer) && fits32(colorIndex) &&
           entmode >= std::numeric_limits<std::int8_t>::min() &&
           entmode <= std::numeric_limits<std::int8_t>::max();
}

// The entity kind of a packed record.
inline const char* cadPackedKind(CadPackedHead::Kind kind) {
    switch (kind) {
        case CadPackedHead::vertex2d:
            return "VERTEX_2D";
        case CadPackedHead::line:
            return "LINE";
        case CadPackedHead::circle:
            return "CIRCLE";
        case CadPackedHead::arc:
            return "ARC";
        case CadPackedHead::lwpolyline:
            return "LWPOLYLINE";
        case CadPackedHead::text:
            return "TEXT";
        case CadPackedHead::seqend:
            return "SEQEND";
        case CadPackedHead::polyline2d:
            return "POLYLINE_2D";
        case CadPackedHead::attrib:
            return "ATTRIB";
        case CadPackedHead::mtext:
            return "MTEXT";
        case CadPackedHead::point:
            break;
    }
    return "POINT";
}
inline const char* cadPackedKind(const CadPackedHead& record) {
    return cadPackedKind(record.kind);
}

// The keys every packed entity's map starts with, in their order: the entity's name, its handle,
// its owner, its entity mode, its layer and its colour.
inline void appendCadEntityHead(nlohmann::ordered_json::object_t::Container& entries,
                                const char* entity, std::int64_t handle, std::int64_t owner,
                                int entmode, std::int64_t layer, std::int64_t colorIndex) {
    using Json = nlohmann::ordered_json;
    entries.emplace_back("entity", entity);
    entries.emplace_back("handle", cadHandle(handle));
    entries.emplace_back("ownerhandle", cadHandleRef(owner, 4));
    entries.emplace_back("entmode", entmode);
    entries.emplace_back("layer", cadHandleRef(layer, 5));
    Json::object_t color;
    color.reserve(1);
    color.emplace("index", colorIndex);
    entries.emplace_back("color", Json(std::move(color)));
}

// A handle as the editor's own object lists write it: [0, 0, value].
inline nlohmann::ordered_json cadPlainHandle(std::int64_t value) {
    nlohmann::ordered_json::array_t handle;
    handle.reserve(3);
    handle.emplace_back(0);
    handle.emplace_back(0);
    handle.emplace_back(value);
    return nlohmann::ordered_json(std::move(handle));
}

// The map the DXF reader makes for a point: "entity", "handle", "ownerhandle", "entmode",
// "layer", "color" {"index"} and "point" [x, y, z], in that order; a vertex has its "flag"
// before its "point" and its "bulge" after. A POLYLINE's SEQEND, held in a run of points too
// (its numbers unused), has no "point". A point flagged kCadPlainMapFlag has the plain map.
inline nlohmann::ordered_json cadPointMap(const CadPointFields& point) {
    using Json = nlohmann::ordered_json;
    const bool vertex = point.kind == CadPackedPoint::vertex2d;
    const bool end = point.kind == CadPackedPoint::seqend;
    if (point.kind == CadPackedPoint::point && point.flag == kCadPlainMapFlag) {
        Json::object_t map;
        map.reserve(4);
        auto& entries = static_cast<Json::object_t::Container&>(map);
        entries.emplace_back("entity", "POINT");
        entries.emplace_back("handle", cadPlainHandle(point.handle));
        entries.emplace_back("layer", cadPlainHandle(point.layer));
        Json::array_t at;
        at.reserve(3);
        at.emplace_back(point.x);
        at.emplace_back(point.y);
        at.emplace_back(point.z);
        entries.emplace_back("point", Json(std::move(at)));
        return Json(std::move(map));
    }
    Json::object_t map;
    map.reserve(vertex ? 9 : end ? 6 : 7);
    // Each key is put once, so the entries are appended without the map's search for the key.
    auto& entries = static_cast<Json::object_t::Container&>(map);
    appendCadEntityHead(entries, cadPackedKind(point.kind), point.handle, point.owner,
                        point.entmode, point.layer, point.colorIndex);
    if (end) return Json(std::move(map));
    if (vertex) entries.emplace_back("flag", static_cast<std::int64_t>(point.flag));
    Json::array_t at;
    at.reserve(3);
    at.emplace_back(point.x);
    at.emplace_back(point.y);
    at.emplace_back(point.z);
    entries.emplace_back("point", Json(std::move(at)));
    if (vertex) entries.emplace_back("bulge", point.bulge);
    return Json(std::move(map));
}
inline nlohmann::ordered_json cadPointMap(const CadPackedPoint& point) {
    return cadPointMap(CadPointFields(point));
}

// The fields of a LINE, CIRCLE or ARC as the reader has them, before they are known to fit a
// packed shape (the values of `more` as CadPackedShape holds them).
struct CadShapeFields {
    CadPackedHead::Kind kind = CadPackedHead::line;
    std::int64_t handle = 0;
    std::int64_t owner = 0;
    std::int64_t layer = 0;
    std::int64_t colorIndex = 256;
    int entmode = 0;
    double x = 0;
    double y = 0;
    double z = 0;
    double more[3] = {0, 0, 0};

    CadShapeFields() = default;
    explicit CadShapeFields(const CadPackedShape& packed)
        : kind(packed.kind),
          handle(packed.handle),
          owner(packed.owner),
          layer(packed.layer),
          colorIndex(packed.colorIndex),
          entmode(packed.entmode),
          x(packed.x),
          y(packed.y),
          z(packed.z),
          more{packed.more[0], packed.more[1], packed.more[2]} {}
};

// [x, y, z] as the DXF reader writes a point, the list made at its size.
inline nlohmann::ordered_json cadPoint3Json(double x, double y, double z) {
    nlohmann::ordered_json::array_t at;
    at.reserve(3);
    at.emplace_back(x);
    at.emplace_back(y);
    at.emplace_back(z);
    return nlohmann::ordered_json(std::move(at));
}

// The map the DXF reader makes for a LINE, CIRCLE or ARC: "entity", "handle", "ownerhandle",
// "entmode", "layer", "color" {"index"}, then a line's "start" [x, y, z] and "end" [x, y, z], or a
// circle's "center" [x, y, z] and "radius" (and an arc's "start_angle" and "end_angle").
inline nlohmann::ordered_json cadShapeMap(const CadShapeFields& shape) {
    using Json = nlohmann::ordered_json;
    const auto point3 = cadPoint3Json;
    Json::object_t map;
    map.reserve(shape.kind == CadPackedHead::arc ? 10 : 8);
    // Each key is put once, so the entries are appended without the map's search for the key.
    auto& entries = static_cast<Json::object_t::Container&>(map);
    appendCadEntityHead(entries, cadPackedKind(shape.kind), shape.handle, shape.owner,
                        shape.entmode, shape.layer, shape.colorIndex);
    if (shape.kind == CadPackedHead::line) {
        entries.emplace_back("start", point3(shape.x, shape.y, shape.z));
        entries.emplace_back("end", point3(shape.more[0], shape.more[1], shape.more[2]));
    } else {
        entries.emplace_back("center", point3(shape.x, shape.y, shape.z));
        entries.emplace_back("radius", shape.more[0]);
        if (shape.kind == CadPackedHead::arc) {
            entries.emplace_back("start_angle", shape.more[1]);
            entries.emplace_back("end_angle", shape.more[2]);
        }
    }
    return Json(std::move(map));
}
inline nlohmann::ordered_json cadShapeMap(const CadPackedShape& shape) {
    return cadShapeMap(CadShapeFields(shape));
}

// The map the DXF reader makes for a LWPOLYLINE: "entity", "handle", "ownerhandle", "entmode",
// "layer", "color" {"index"}, "flag", "points" (given, flat), "bulges" (given; left out when
// null), "elevation", and "const_width" when it is not 0. `record` gives the header fields.
struct CadPolylineFields {
    std::int64_t handle = 0;
    std::int64_t owner = 0;
    std::int64_t layer = 0;
    std::int64_t colorIndex = 256;
    int entmode = 0;
    std::int16_t flag = 0;
    double elevation = 0;
    double constWidth = 0;
};
inline nlohmann::ordered_json cadPolylineMap(const CadPolylineFields& polyline,
                                             nlohmann::ordered_json points,
                                             nlohmann::ordered_json bulges) {
    using Json = nlohmann::ordered_json;
    Json::object_t map;
    map.reserve(11);
    // Each key is put once, so the entries are appended without the map's search for the key.
    auto& entries = static_cast<Json::object_t::Container&>(map);
    appendCadEntityHead(entries, "LWPOLYLINE", polyline.handle, polyline.owner, polyline.entmode,
                        polyline.layer, polyline.colorIndex);
    entries.emplace_back("flag", static_cast<std::int64_t>(polyline.flag));
    entries.emplace_back("points", std::move(points));
    if (!bulges.is_null()) entries.emplace_back("bulges", std::move(bulges));
    entries.emplace_back("elevation", polyline.elevation);
    if (polyline.constWidth != 0) entries.emplace_back("const_width", polyline.constWidth);
    return Json(std::move(map));
}
// A list of numbers as the object list holds it.
inline nlohmann::ordered_json cadNumberList(std::span<const double> numbers) {
    nlohmann::ordered_json::array_t list;
    list.reserve(numbers.size());
    for (const double value : numbers) list.emplace_back(value);
    return nlohmann::ordered_json(std::move(list));
}
inline nlohmann::ordered_json cadPolylineMap(const CadPackedPolyline& packed) {
    using Json = nlohmann::ordered_json;
    CadPolylineFields fields;
    fields.handle = packed.handle;
    fields.owner = packed.owner;
    fields.layer = packed.layer;
    fields.colorIndex = packed.colorIndex;
    fields.entmode = packed.entmode;
    fields.flag = packed.flag;
    fields.elevation = packed.elevation;
    fields.constWidth = packed.constWidth;
    return cadPolylineMap(fields, cadNumberList(packed.points()),
                          packed.withBulges != 0 ? cadNumberList(packed.bulges()) : Json());
}

// The fields of a TEXT as the reader has them, before they are known to fit a packed text.
struct CadTextFields {
    std::int64_t handle = 0;
    std::int64_t owner = 0;
    std::int64_t layer = 0;
    std::int64_t colorIndex = 256;
    int entmode = 0;
    double x = 0;
    double y = 0;
    double elevation = 0;
    bool withAlignment = false;
    double alignX = 0;
    double alignY = 0;
    double height = 1;
    double rotation = 0;
    double widthFactor = 1;
    double oblique = 0;
    std::int64_t generation = 0;
    std::int64_t horizAlignment = 0;
    std::int64_t vertAlignment = 0;
    bool withStyle = false;
    std::int64_t style = 0;
    std::int16_t flag = 0;  // kCadPlainMapFlag for the plain map
    // An ATTRIB's own keys, for the kind `attrib`; an MTEXT's, for the kind `mtext` (the other
    // fields as CadPackedText holds them).
    CadPackedHead::Kind kind = CadPackedHead::text;
    std::string_view tag;
    std::int64_t attribFlags = 0;
    std::int64_t fieldLength = 0;
    double linespaceFactor = 1;
    double rectHeight = 0;

    CadTextFields() = default;
    explicit CadTextFields(const CadPackedText& packed)
        : handle(packed.handle),
          owner(packed.owner),
          layer(packed.layer),
          colorIndex(packed.colorIndex),
          entmode(packed.entmode),
          x(packed.x),
          y(packed.y),
          elevation(packed.elevation),
          withAlignment(packed.withAlignment != 0),
          alignX(packed.alignX),
          alignY(packed.alignY),
          height(packed.height),
          rotation(packed.rotation),
          widthFactor(packed.widthFactor),
          oblique(packed.oblique),
          generation(packed.generation),
          horizAlignment(packed.horizAlignment),
          vertAlignment(packed.vertAlignment),
          withStyle(packed.withStyle != 0),
          style(packed.style),
          flag(packed.flag),
          kind(packed.kind == CadPackedHead::attrib || packed.kind == CadPackedHead::mtext
                   ? packed.kind
                   : CadPackedHead::text),
          tag(packed.attribTag()),
          attribFlags(packed.attribFlags()),
          fieldLength(packed.attribFieldLength()),
          linespaceFactor(packed.linespaceFactor()),
          rectHeight(packed.rectHeight()) {}

    // The packed record of these fields (its text's size set when it is appended to a run).
    CadPackedText packed() const {
        CadPackedText record;
        record.kind = kind;
        record.handle = handle;
        record.owner = static_cast<std::int32_t>(owner);
        record.layer = static_cast<std::int32_t>(layer);
        record.colorIndex = static_cast<std::int32_t>(colorIndex);
        record.entmode = static_cast<std::int8_t>(entmode);
        record.flag = flag;
        record.withAlignment = withAlignment ? 1 : 0;
        record.withStyle = withStyle ? 1 : 0;
        record.x = x;
        record.y = y;
        record.elevation = elevation;
        record.alignX = alignX;
        record.alignY = alignY;
        record.height = height;
        record.rotation = rotation;
        record.widthFactor = widthFactor;
        record.oblique = oblique;
        record.generation = generation;
        record.horizAlignment = horizAlignment;
        record.vertAlignment = vertAlignment;
        record.style = style;
        return record;
    }
};

// The map the DXF reader makes for a TEXT without the optional common keys: "entity", "handle",
// "ownerhandle", "entmode", "layer", "color" {"index"}, "ins_pt" [x, y], "elevation",
// "alignment_pt" [x, y] (when it has one), "height", "rotation", "width_factor",
// "oblique_angle", "generation", "horiz_alignment", "vert_alignment", "text_value" and "style"
// (when it has one), in that order; an ATTRIB's map is the same but for its name and its "tag",
// "flags" and "field_length" before its "text_value". A text flagged kCadPlainMapFlag has the
// plain map. The map is given room for `moreKeys` keys more, which a caller appends after these:
// its room is then that of its keys and those, or the room it has without them where that is more.
inline nlohmann::ordered_json cadTextMap(const CadTextFields& text, std::string_view value,
                                         std::size_t moreKeys = 0) {
    using Json = nlohmann::ordered_json;
    const auto point2 = [](double x, double y) {
        Json::array_t at;
        at.reserve(2);
        at.emplace_back(x);
        at.emplace_back(y);
        return Json(std::move(at));
    };
    const bool attrib = text.kind == CadPackedHead::attrib;
    if (text.kind == CadPackedHead::mtext) {
        const auto point3 = cadPoint3Json;
        Json::object_t map;
        const std::size_t keys = 16 + (text.withAlignment ? 1 : 0) + (text.withStyle ? 1 : 0);
        map.reserve(std::max<std::size_t>(18 + (text.withAlignment ? 1 : 0), keys + moreKeys));
        auto& entries = static_cast<Json::object_t::Container&>(map);
        appendCadEntityHead(entries, "MTEXT", text.handle, text.owner, text.entmode, text.layer,
                            text.colorIndex);
        entries.emplace_back("ins_pt", point3(text.x, text.y, text.elevation));
        entries.emplace_back("x_axis_dir", point3(text.alignX, text.alignY, text.oblique));
        entries.emplace_back("rotation", text.rotation);
        entries.emplace_back("text_height", text.height);
        entries.emplace_back("rect_width", text.widthFactor);
        if (text.withAlignment) entries.emplace_back("rect_height", text.rectHeight);
        entries.emplace_back("attachment", text.generation);
        entries.emplace_back("flow_dir", text.horizAlignment);
        entries.emplace_back("linespace_style", text.vertAlignment);
        entries.emplace_back("linespace_factor", text.linespaceFactor);
        entries.emplace_back("text", std::string(value));
        if (text.withStyle) entries.emplace_back("style", cadHandleRef(text.style, 5));
        return Json(std::move(map));
    }
    if (text.flag == kCadPlainMapFlag && !attrib) {
        Json::object_t map;
        map.reserve(6 + moreKeys);
        auto& entries = static_cast<Json::object_t::Container&>(map);
        entries.emplace_back("entity", "TEXT");
        entries.emplace_back("handle", cadPlainHandle(text.handle));
        entries.emplace_back("layer", cadPlainHandle(text.layer));
        Json::array_t at;
        at.reserve(3);
        at.emplace_back(text.x);
        at.emplace_back(text.y);
        at.emplace_back(0);
        entries.emplace_back("ins_pt", Json(std::move(at)));
        entries.emplace_back("height", text.height);
        entries.emplace_back("text_value", std::string(value));
        return Json(std::move(map));
    }
    Json::object_t map;
    const std::size_t keys =
        (text.withAlignment ? 17 : 16) + (attrib ? 3 : 0) + (text.withStyle ? 1 : 0);
    map.reserve(
        std::max<std::size_t>((text.withAlignment ? 18 : 17) + (attrib ? 3 : 0), keys + moreKeys));
    // Each key is put once, so the entries are appended without the map's search for the key.
    auto& entries = static_cast<Json::object_t::Container&>(map);
    appendCadEntityHead(entries, attrib ? "ATTRIB" : "TEXT", text.handle, text.owner, text.entmode,
                        text.layer, text.colorIndex);
    entries.emplace_back("ins_pt", point2(text.x, text.y));
    entries.emplace_back("elevation", text.elevation);
    if (text.withAlignment) entries.emplace_back("alignment_pt", point2(text.alignX, text.alignY));
    entries.emplace_back("height", text.height);
    entries.emplace_back("rotation", text.rotation);
    entries.emplace_back("width_factor", text.widthFactor);
    entries.emplace_back("oblique_angle", text.oblique);
    entries.emplace_back("generation", text.generation);
    entries.emplace_back("horiz_alignment", text.horizAlignment);
    entries.emplace_back("vert_alignment", text.vertAlignment);
    if (attrib) {
        entries.emplace_back("tag", std::string(text.tag));
        entries.emplace_back("flags", text.attribFlags);
        entries.emplace_back("field_length", text.fieldLength);
    }
    entries.emplace_back("text_value", std::string(value));
    if (text.withStyle) entries.emplace_back("style", cadHandleRef(text.style, 5));
    return Json(std::move(map));
}
inline nlohmann::ordered_json cadTextMap(const CadPackedText& packed) {
    if (packed.legacyBytes == 0) return cadTextMap(CadTextFields(packed), packed.text());
    // The legacy keys' room is given as the map is made: reserved after, it would move the map's
    // entries, which copies each (its key is constant) and the lists its values hold.
    const std::vector<std::string_view> values = packed.legacyValues();
    nlohmann::ordered_json map = cadTextMap(CadTextFields(packed), packed.text(), values.size());
    auto& entries = static_cast<nlohmann::ordered_json::object_t::Container&>(
        map.get_ref<nlohmann::ordered_json::object_t&>());
    for (std::size_t i = 0; i < values.size() && i < std::size(kCadLegacyTextKeys); ++i) {
        entries.emplace_back(kCadLegacyTextKeys[i], std::string(values[i]));
    }
    return map;
}

// Appends the map of a TEXT of the reader's kind typed in a legacy Bengali font (its keys those of
// cadTextMap, then the first one, or all, of kCadLegacyTextKeys) to a run of texts, so that
// a drawing lettered in such a font holds its texts packed; false, with the run as it was, for
// any map that would not unpack to itself exactly (its every key, kind and value).
// With `packed`, the bytes (cad_packed_record.h) `map` was unpacked from: the packed text is then
// judged by the bytes the map it gives packs to, without that map made, and by the map only when
// they differ.
bool appendCadLegacyTextOf(const nlohmann::ordered_json& map, nlohmann::ordered_json& run,
                           std::span<const std::uint8_t> packed = {});
// The same for the map of an ATTRIB of the reader's kind (its keys those of cadTextMap for the
// kind `attrib`, then none, the first one, or all of kCadLegacyTextKeys): a mouza drawing's marks
// each carry their number as one, a map of some 2.3 KB where packed it takes a few hundred bytes.
bool appendCadAttribOf(const nlohmann::ordered_json& map, nlohmann::ordered_json& run,
                       std::span<const std::uint8_t> packed = {});
// The same for the map of an MTEXT of the reader's kind (its keys those of cadTextMap for the kind
// `mtext`, then none, the first one, or all of kCadLegacyTextKeys): a mouza drawing's notes, a
// map of some 1.9 KB each.
bool appendCadMtextOf(const nlohmann::ordered_json& map, nlohmann::ordered_json& run,
                      std::span<const std::uint8_t> packed = {});
// The same for a record packed as cad_packed_record.h packs it, read from its bytes without its
// map made: an ATTRIB or MTEXT, or a TEXT marked with a legacy font, as the three above take its
// map, appended when the map its packed text gives packs to the same bytes. False, with the run as
// it was, for any other record, and for one the bytes cannot judge (which the map's route may
// still take).
bool appendCadLetteringOfPacked(std::span<const std::uint8_t> packed, nlohmann::ordered_json& run);
// Whether the map a packed record gives back stands for the map it was packed of.
using CadSameRecord = bool (*)(const nlohmann::ordered_json& given,
                               const nlohmann::ordered_json& map);
// The map of a TEXT in a legacy font, an ATTRIB or an MTEXT, as the three above take them, appended
// to the bytes of a run of texts when `same` holds of the map its packed form gives back: a
// project read back from its text judges by the text a value writes (a real written as a whole
// number reads back as one). False, with the bytes as they were, for any other map.
bool appendCadLetteringOf(const nlohmann::ordered_json& map, std::vector<std::uint8_t>& bytes,
                          CadSameRecord same);

// Calls `visit(map)` with the map of each record a run stands for, in order.
template <typename Visit>
void forEachCadRunMap(const nlohmann::ordered_json& run, Visit&& visit) {
    if (isCadPointRun(run)) {
        for (const CadPackedPoint& point : cadPointRun(run)) visit(cadPointMap(point));
    } else if (isCadShapeRun(run)) {
        for (const CadPackedShape& shape : cadShapeRun(run)) visit(cadShapeMap(shape));
    } else if (isCadTextRun(run)) {
        forEachCadText(run, [&visit](const CadPackedText& text) { visit(cadTextMap(text)); });
    } else if (isCadPolyline2dRun(run)) {
        forEachCadPolyline2d(
            run, [&visit](const CadPackedPolyline2d& line) { visit(cadPolyline2dMap(line)); });
    } else if (isCadPointTextRun(run)) {
        forEachCadPointOrText(run, [&visit](const CadPackedHead& record) {
            if (record.kind == CadPackedHead::text) {
                visit(cadTextMap(static_cast<const CadPackedText&>(record)));
            } else {
                visit(cadPointMap(static_cast<const CadPackedPoint&>(record)));
            }
        });
    } else {
        forEachCadPolyline(
            run, [&visit](const CadPackedPolyline& line) { visit(cadPolylineMap(line)); });
    }
}

// A long reference list of a drawing the editor opened, packed: a block header's "entities" or a
// POLYLINE's "vertex" as a binary value of the handle values of the references [code, size,
// value, value] it stands for (subtype kCadEntityListSubtype for code 4, kCadVertexListSubtype
// for code 3), 8 bytes each instead of a list of its own for each (about 130 bytes).
inline constexpr std::uint8_t kCadEntityListSubtype = 0x52;
inline constexpr std::uint8_t kCadVertexListSubtype = 0x53;
// Lists shorter than this stay lists: the saving is per reference, and a small drawing is held
// as it always was.
inline constexpr std::size_t kCadEntityListPackedFrom = 64;
// A POLYLINE's vertex list is packed from two vertices on: a survey drawing of old-style
// polylines has tens of thousands of them, each of a few vertices, and a reference held as a
// list takes some 110 bytes where packed it takes 8.
inline constexpr std::size_t kCadVertexListPackedFrom = 2;

inline bool isCadReferenceList(const nlohmann::ordered_json& value) {
    if (!value.is_binary() || !value.get_binary().has_subtype()) return false;
    const auto subtype = value.get_binary().subtype();
    return subtype == kCadEntityListSubtype || subtype == kCadVertexListSubtype;
}
inline bool isCadEntityList(const nlohmann::ordered_json& value) {
    return isCadReferenceList(value);
}

// The code of the references a packed list stands for.
inline int cadReferenceListCode(const nlohmann::ordered_json& list) {
    return list.get_binary().subtype() == kCadVertexListSubtype ? 3 : 4;
}

// The handle values of a packed list; throws std::invalid_argument for bytes that are not whole,
// aligned values.
inline std::span<const std::int64_t> cadEntityListValues(const nlohmann::ordered_json& list) {
    if (!isCadReferenceList(list)) throw std::invalid_argument("not a packed reference list");
    const auto& bytes = list.get_binary();
    if (bytes.size() % sizeof(std::int64_t) != 0 ||
        reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(std::int64_t) != 0) {
        throw std::invalid_argument("a packed reference list of the wrong size");
    }
    return {reinterpret_cast<const std::int64_t*>(bytes.data()),
            bytes.size() / sizeof(std::int64_t)};
}

// A packed list for references of `code` (4 or 3) with room for `count` of them.
inline nlohmann::ordered_json newCadEntityList(std::size_t count, int code = 4) {
    nlohmann::ordered_json::binary_t::container_type bytes;
    bytes.reserve(count * sizeof(std::int64_t));
    return nlohmann::ordered_json::binary(
        std::move(bytes), code == 3 ? kCadVertexListSubtype : kCadEntityListSubtype);
}

inline void appendCadEntity(nlohmann::ordered_json& list, std::int64_t value) {
    auto& bytes = list.get_binary();
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(std::int64_t));
    std::memcpy(bytes.data() + at, &value, sizeof(std::int64_t));
}

// The number of entries of a reference list, packed or not; 0 for anything else.
inline std::size_t cadReferenceCount(const nlohmann::ordered_json& list) {
    if (isCadReferenceList(list)) return cadEntityListValues(list).size();
    return list.is_array() ? list.size() : 0;
}

// The list of references a packed list stands for; any other value as it is.
inline nlohmann::ordered_json unpackedCadEntityList(const nlohmann::ordered_json& list) {
    if (!isCadReferenceList(list)) return list;
    const int code = cadReferenceListCode(list);
    const std::span<const std::int64_t> values = cadEntityListValues(list);
    nlohmann::ordered_json::array_t refs;
    refs.reserve(values.size());
    for (const std::int64_t value : values) refs.push_back(cadHandleRef(value, code));
    return nlohmann::ordered_json(std::move(refs));
}

// The walk that compares two values in kind as well as value, reals bit for bit, maps in their
// key order; two numbers of different kinds are the same only when `numbersOfTwoKinds` says so.
template <class Numbers>
bool sameCadValueWith(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b,
                      const Numbers& numbersOfTwoKinds) {
    if (a.type() != b.type()) return a.is_number() && b.is_number() && numbersOfTwoKinds(a, b);
    if (a.is_number_float()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameCadValueWith(a[i], b[i], numbersOfTwoKinds)) return false;
        }
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        auto at = b.items().begin();
        for (const auto& [key, value] : a.items()) {
            if (key != at.key() || !sameCadValueWith(value, at.value(), numbersOfTwoKinds))
                return false;
            ++at;
        }
        return true;
    }
    return a == b;
}

// Whether two values are the same in kind as well as value (so that -0 and 0 differ, and an
// integer never stands for a real of the same value).
inline bool sameCadValue(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
    return sameCadValueWith(a, b, [](const auto&, const auto&) { return false; });
}

inline nlohmann::ordered_json cadPolyline2dMap(const CadPackedPolyline2d& polyline) {
    using Json = nlohmann::ordered_json;
    Json::object_t map;
    map.reserve(11 + polyline.withStartWidth + polyline.withEndWidth + polyline.withSeqend +
                polyline.withBulges);
    // Each key is put once, so the entries are appended without the map's search for the key.
    auto& entries = static_cast<Json::object_t::Container&>(map);
    appendCadEntityHead(entries, "POLYLINE_2D", polyline.handle, polyline.owner, polyline.entmode,
                        polyline.layer, polyline.colorIndex);
    entries.emplace_back("flag", polyline.polylineFlag);
    const std::span<const std::int64_t> vertices = polyline.vertexHandles();
    if (polyline.packedVertexList != 0) {
        Json list = newCadEntityList(vertices.size(), 3);
        for (const std::int64_t value : vertices) appendCadEntity(list, value);
        entries.emplace_back("vertex", std::move(list));
    } else {
        Json::array_t refs;
        refs.reserve(vertices.size());
        for (const std::int64_t value : vertices) refs.push_back(cadHandleRef(value, 3));
        entries.emplace_back("vertex", Json(std::move(refs)));
    }
    entries.emplace_back("elevation", polyline.elevation);
    entries.emplace_back("curve_type", polyline.curveType);
    if (polyline.withStartWidth != 0) entries.emplace_back("start_width", polyline.startWidth);
    if (polyline.withEndWidth != 0) entries.emplace_back("end_width", polyline.endWidth);
    if (polyline.withSeqend != 0) entries.emplace_back("seqend", cadHandleRef(polyline.seqend, 3));
    entries.emplace_back("points", cadNumberList(polyline.points()));
    if (polyline.withBulges != 0) entries.emplace_back("bulges", cadNumberList(polyline.bulges()));
    return Json(std::move(map));
}

// Appends to `bytes` (the bytes of a run of headers) the packed form of a POLYLINE_2D map the DXF
// reader made, when its map is one cadPolyline2dMap gives back exactly: the keys in its order and
// no other (no invisible flag, line type, line weight, thickness, true colour or transparency),
// every value of its kind, the handles fitting a packed record. False, with `bytes` unchanged,
// for any other record: it stays a map.
//
// `held`, when given, holds the header's points and bulges (none: it has no "bulges"), which
// the map then holds as nulls in their places: the reader packs a header before it makes lists
// of them (a polyline of a million vertices would make two million values, only to be read back).
struct CadHeldPolylinePoints {
    std::span<const double> points;
    std::optional<std::span<const double>> bulges;
};
inline bool appendCadPolyline2dOf(const nlohmann::ordered_json& map,
                                  nlohmann::ordered_json::binary_t::container_type& bytes,
                                  const CadHeldPolylinePoints* held = nullptr) {
    using Json = nlohmann::ordered_json;
    if (!map.is_object() || map.size() < 11) return false;
    auto entry = map.items().begin();
    const auto end = map.items().end();
    // The next entry when it has the key `key`; null (the entry kept) when it has another.
    const auto take = [&](const char* key) -> const Json* {
        if (entry == end || entry.key() != key) return nullptr;
        const Json* value = &entry.value();
        ++entry;
        return value;
    };
    const auto integerOf = [](const Json* value, std::int64_t& out) {
        if (!value || !value->is_number_integer()) return false;
        out = value->get<std::int64_t>();
        return true;
    };
    const auto lastOf = [&](const Json* ref, std::size_t size, std::int64_t& out) {
        return ref && ref->is_array() && ref->size() == size && integerOf(&ref->back(), out);
    };
    const auto realOf = [](const Json* value, double& out) {
        if (!value || !value->is_number_float()) return false;
        out = value->get<double>();
        return true;
    };
    const auto reals = [](const Json* list) {
        return list && list->is_array() && list->size() <= UINT32_MAX &&
               std::all_of(list->begin(), list->end(),
                           [](const Json& value) { return value.is_number_float(); });
    };
    const Json* entity = take("entity");
    if (!entity || *entity != "POLYLINE_2D") return false;
    CadPackedPolyline2d record;
    record.kind = CadPackedHead::polyline2d;
    std::int64_t owner = 0, layer = 0, colorIndex = 0, entmode = 0;
    const Json* handle = take("handle");
    const Json* ownerRef = take("ownerhandle");
    const Json* mode = take("entmode");
    const Json* layerRef = take("layer");
    const Json* color = take("color");
    if (!lastOf(handle, 3, record.handle) || !lastOf(ownerRef, 4, owner) ||
        !integerOf(mode, entmode) || !lastOf(layerRef, 4, layer) || !color || !color->is_object() ||
        color->size() != 1 || color->begin().key() != "index" ||
        !integerOf(&color->front(), colorIndex)) {
        return false;
    }
    if (!fitsCadPackedPoint(owner, layer, colorIndex, entmode)) return false;
    // The head's keys as cadPolyline2dMap writes them.
    if (!sameCadValue(*handle, cadHandle(record.handle)) ||
        !sameCadValue(*ownerRef, cadHandleRef(owner, 4)) ||
        !sameCadValue(*mode, Json(int(entmode))) ||
        !sameCadValue(*layerRef, cadHandleRef(layer, 5)) ||
        !sameCadValue(color->front(), Json(colorIndex))) {
        return false;
    }
    record.owner = static_cast<std::int32_t>(owner);
    record.layer = static_cast<std::int32_t>(layer);
    record.colorIndex = static_cast<std::int32_t>(colorIndex);
    record.entmode = static_cast<std::int8_t>(entmode);
    if (!integerOf(take("flag"), record.polylineFlag)) return false;
    const Json* vertex = take("vertex");
    if (!vertex) return false;
    std::vector<std::int64_t> vertices;
    if (isCadReferenceList(*vertex)) {
        if (cadReferenceListCode(*vertex) != 3) return false;
        const std::span<const std::int64_t> values = cadEntityListValues(*vertex);
        vertices.assign(values.begin(), values.end());
        record.packedVertexList = 1;
    } else if (vertex->is_array()) {
        vertices.reserve(vertex->size());
        for (const Json& ref : *vertex) {
            std::int64_t value = 0;
            if (!lastOf(&ref, 4, value) || !sameCadValue(ref, cadHandleRef(value, 3))) return false;
            vertices.push_back(value);
        }
    } else {
        return false;
    }
    if (vertices.size() > UINT32_MAX) return false;
    if (!realOf(take("elevation"), record.elevation) ||
        !integerOf(take("curve_type"), record.curveType)) {
        return false;
    }
    if (const Json* width = take("start_width")) {
        if (!realOf(width, record.startWidth)) return false;
        record.withStartWidth = 1;
    }
    if (const Json* width = take("end_width")) {
        if (!realOf(width, record.endWidth)) return false;
        record.withEndWidth = 1;
    }
    if (const Json* seqend = take("seqend")) {
        if (!lastOf(seqend, 4, record.seqend) ||
            !sameCadValue(*seqend, cadHandleRef(record.seqend, 3))) {
            return false;
        }
        record.withSeqend = 1;
    }
    const Json* points = take("points");
    const Json* bulges = take("bulges");
    if (entry != end) return false;
    if (held) {
        // Nulls where the lists go, "bulges" exactly when there are bulges.
        if (!points || !points->is_null() || (bulges != nullptr) != held->bulges.has_value() ||
            (bulges && !bulges->is_null()) || held->points.size() > UINT32_MAX ||
            (held->bulges && held->bulges->size() > UINT32_MAX)) {
            return false;
        }
        record.values = static_cast<std::uint32_t>(held->points.size());
        record.bulgeCount = held->bulges ? static_cast<std::uint32_t>(held->bulges->size()) : 0;
    } else {
        if (!reals(points) || (bulges && !reals(bulges))) return false;
        record.values = static_cast<std::uint32_t>(points->size());
        record.bulgeCount = bulges ? static_cast<std::uint32_t>(bulges->size()) : 0;
    }
    record.vertices = static_cast<std::uint32_t>(vertices.size());
    record.withBulges = bulges ? 1 : 0;
    std::size_t at = bytes.size();
    bytes.resize(at + record.bytes());
    std::memcpy(bytes.data() + at, &record, sizeof record);
    at += sizeof record;
    if (!vertices.empty()) {
        std::memcpy(bytes.data() + at, vertices.data(), 8 * vertices.size());
        at += 8 * vertices.size();
    }
    if (held) {
        for (const std::span<const double> numbers :
             {held->points, held->bulges.value_or(std::span<const double>())}) {
            if (numbers.empty()) continue;
            std::memcpy(bytes.data() + at, numbers.data(), numbers.size_bytes());
            at += numbers.size_bytes();
        }
        return true;
    }
    for (const Json* list : {points, bulges}) {
        if (!list) continue;
        for (const Json& value : *list) {
            const double number = value.get<double>();
            std::memcpy(bytes.data() + at, &number, sizeof number);
            at += sizeof number;
        }
    }
    return true;
}

// Whether a record holds a packed "entities" or "vertex" list.
inline bool holdsCadEntityList(const nlohmann::ordered_json& record) {
    if (!record.is_object()) return false;
    for (const char* key : {"entities", "vertex"}) {
        const auto list = record.find(key);
        if (list != record.end() && isCadReferenceList(*list)) return true;
    }
    return false;
}

// A copy of a record with its packed lists given back as their references; any other record as
// it is.
inline nlohmann::ordered_json unpackedCadRecord(const nlohmann::ordered_json& record) {
    if (!holdsCadEntityList(record)) return record;
    nlohmann::ordered_json::object_t map;
    map.reserve(record.size());
    for (const auto& [key, value] : record.items()) {
        map.emplace_back(
            key, (key == "entities" || key == "vertex") ? unpackedCadEntityList(value) : value);
    }
    return nlohmann::ordered_json(std::move(map));
}

// A copy of a list of records with every run of packed records given back as its maps and every
// packed entity list as its references.
inline nlohmann::ordered_json unpackedCadRecords(const nlohmann::ordered_json& records) {
    using Json = nlohmann::ordered_json;
    if (!records.is_array()) return records;
    std::size_t count = 0;
    for (const Json& record : records) count += cadRunRecordCount(record);
    Json::array_t out;
    out.reserve(count);
    for (const Json& record : records) {
        if (!isCadRecordRun(record)) {
            out.push_back(unpackedCadRecord(record));
            continue;
        }
        // A packed POLYLINE header's map holds its vertex list as the reader packed it.
        forEachCadRunMap(record, [&out](Json map) {
            out.push_back(holdsCadEntityList(map) ? unpackedCadRecord(map) : std::move(map));
        });
    }
    return Json(std::move(out));
}

// Whether a list of records holds a run of packed records or a packed entity list.
inline bool holdsCadPackedRecords(const nlohmann::ordered_json& records) {
    if (!records.is_array()) return false;
    for (const auto& record : records) {
        if (isCadRecordRun(record) || holdsCadEntityList(record)) return true;
    }
    return false;
}

// The "OBJECTS" of a stored drawing ({"source": {"OBJECTS": [...]}, then the edits}); null when
// it has none.
inline nlohmann::ordered_json* storedCadObjects(nlohmann::ordered_json& form) {
    if (!form.is_object()) return nullptr;
    const auto source = form.find("source");
    if (source == form.end() || !source->is_object()) return nullptr;
    const auto objects = source->find("OBJECTS");
    return objects == source->end() ? nullptr : &*objects;
}

// Turns the runs of packed points of a list of records into their maps and its packed entity
// lists into references, in place, for code that changes records where they stand.
inline void unpackCadPackedRecords(nlohmann::ordered_json& records) {
    if (holdsCadPackedRecords(records)) records = unpackedCadRecords(records);
}

// A copy of a stored drawing with its packed points as maps, its packed entity lists as lists of
// references and all else as it is.
inline nlohmann::ordered_json unpackedCadForm(const nlohmann::ordered_json& form) {
    nlohmann::ordered_json copy = form;
    if (nlohmann::ordered_json* objects = storedCadObjects(copy)) unpackCadPackedRecords(*objects);
    return copy;
}

}  // namespace quillmark::cad
