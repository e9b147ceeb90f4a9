// Entity records: dispatch by type, POLYLINE vertex and INSERT attribute sequences, object
// coordinate systems turned into world coordinates, and the text control codes.

#include <algorithm>
#include <bit>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <span>
#include <string_view>

#include "cad/cad_object_list.h"
#include "cad/cad_packed_points.h"
#include "cad/dxf_reader.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

// Codes 0 to 1071, the ones a record keeps (see readDxfRecord).
using DxfCodeSet = std::bitset<1072>;

DxfCodeSet dxfCodeSet(std::initializer_list<int> codes) {
    DxfCodeSet set;
    for (const int code : codes) set.set(static_cast<std::size_t>(code));
    return set;
}

// Whether the record holds any code of `set`: one look for each of its codes, where asking for
// each code of the set walks the record's codes once a code (a VERTEX of millions asks nine).
bool holdsAnyCode(const DxfRecord& record, const DxfCodeSet& set) {
    for (const int code : record.codes) {
        if (code >= 0 && static_cast<std::size_t>(code) < set.size() &&
            set[static_cast<std::size_t>(code)]) {
            return true;
        }
    }
    return false;
}

constexpr double kDegree = std::numbers::pi / 180.0;

Json point2(double x, double y) {
    return Json::array({x, y});
}

Json point3(const std::vector<double>& p) {
    return Json::array({p[0], p[1], p[2]});
}

std::vector<double> toWorldIf(const std::optional<OcsTransform>& ocs, std::vector<double> p) {
    return ocs ? ocs->toWorld(p[0], p[1], p[2]) : p;
}

// A text's insertion point in world coordinates: its first point (code 10), else its alignment
// point (code 11), else the origin.
std::vector<double> textInsertion(const DxfRecord& record, const std::optional<OcsTransform>& ocs) {
    std::vector<double> insertion = {0.0, 0.0, 0.0};
    if (record.hasCode(10)) {
        insertion = record.pointOf(10);
    } else if (record.hasCode(11)) {
        insertion = record.pointOf(11);
    }
    return toWorldIf(ocs, std::move(insertion));
}

// Two bytes are enough to tell, since the whole block lies under E0 A6 and E0 A7. A text shorter
// than two bytes gives false.
bool hasBengali(const std::string& utf8) {
    // U+0980 to U+09FF are E0 A6 80 to E0 A7 BF in UTF-8.
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        if (static_cast<unsigned char>(utf8[i]) == 0xE0) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if (next == 0xA6 || next == 0xA7) return true;
        }
    }
    return false;
}

}  // namespace

// Reads records until readDxfRecord gives none, trying readPlainVertex first and building a full
// record only when that declines. A sequence still open at the end has met no SEQEND, so it is
// closed here; without that its polyline would never reach finishPolylinePoints.
void DxfReader::readDxfEntities() {
    for (;;) {
        if (readPlainVertex()) continue;
        std::optional<DxfRecord> record = readDxfRecord(true);
        if (!record) break;
        // Code 67 of 1 means paper space, written as entmode 1; anything else is model space, 2. A
        // VERTEX, ATTRIB or SEQEND of an open sequence takes the owner and entmode kept in the
        // sequence instead.
        const bool paper = record->intOf(67) == 1;
        const std::size_t owner = spaceBlockHeader(paper);
        readDxfEntity(*record, owner, paper ? 1 : 2);
        recycleRecord(std::move(*record));
    }
    if (pendingSequence_) closePendingSequence();
}

// Code 62 gives the index, or else the caller's fallback. Code 420 adds "rgb" as "c2" and six
// digits: 16711680 is FF0000 and gives "c2ff0000". Code 440 counts only when its top byte is 2,
// and its low byte is turned round: 33554559 is 0200007F, so alpha is 255 − 127 = 128.
Json DxfReader::readDxfColor(const DxfRecord& record, int fallbackIndex) {
    Json color = Json::object();
    color["index"] = record.hasCode(62) ? record.intOf(62) : fallbackIndex;
    if (record.hasCode(420)) {
        static constexpr char hex[] = "0123456789abcdef";
        const auto rgb = static_cast<std::uint32_t>(record.intOf(420) & 0xFFFFFF);
        std::string text = "c2";
        for (int shift = 20; shift >= 0; shift -= 4) text.push_back(hex[(rgb >> shift) & 0xF]);
        color["rgb"] = text;
    }
    if (record.hasCode(440)) {
        const std::int64_t alpha = record.intOf(440);
        if (((alpha >> 24) & 0xFF) == 2) {
            color["alpha_type"] = 3;
            color["alpha"] = 255 - (alpha & 0xFF);
        }
    }
    return color;
}

// The room of a record's map as it is read: that of a text with up to thirty-two keys.
constexpr std::size_t kEntityMapRoom = 32;

// Starts a record's map with the keys all kinds share; callers add their own after these, and the
// ordered map keeps that order. The record's handle is taken here, so call it once for a record.
// Code 60 is written only when it is 1 and a thickness only when it is not zero, but "linewt"
// whenever code 370 is there.
Json DxfReader::readEntityCommon(const DxfRecord& record, const std::string& kind,
                                 std::int64_t owner, int entmode) {
    // A record's map is given room for its keys up front: grown by doubling, it would copy every
    // entry at each step (the keys are constant, so an entry is copied, not moved, and with it the
    // lists its values hold). A text, read as a map and packed at once, has seventeen keys or more
    // and ends with room for thirty-two either way; any other record's room is set to its keys
    // when it is appended.
    Json::object_t map;
    static_cast<Json::object_t::Container&>(map).reserve(kEntityMapRoom);
    Json out(std::move(map));
    out["entity"] = kind;
    out["handle"] = ownHandle(takeRecordHandle(record));
    out["ownerhandle"] = handleRef(owner, 4);
    out["entmode"] = entmode;
    out["layer"] = layerRef(record);
    out["color"] = readDxfColor(record, 256);
    if (record.intOf(60) == 1) out["invisible"] = 1;
    if (const auto ltype = record.textOf(6)) out["ltype_name"] = dxfNameText(*ltype);
    if (record.hasCode(370)) out["linewt"] = record.intOf(370);
    if (const double thickness = record.doubleOf(39); thickness != 0) out["thickness"] = thickness;
    return out;
}

// Ends a sequence that got no SEQEND and counts a warning for it; with none open it does nothing,
// so callers need not ask first. An INSERT's attributes were listed as they came, but a POLYLINE
// still has its gathered points to hand over.
void DxfReader::closePendingSequence() {
    if (!pendingSequence_) return;
    ++warnings;
    PendingSequence sequence = std::move(*pendingSequence_);
    pendingSequence_.reset();
    if (!sequence.isInsert) finishPolylinePoints(sequence);
}

// Settles where a 2D polyline's gathered points go: into a packed run at once, or into the pool
// polylineCoordinates_ with an entry in polylinePoints_. The pool takes x and y of every vertex,
// then one bulge a vertex if any is not zero: three vertices with a bulge add 6 + 3 = 9 numbers. A
// SEQEND's reference must be in the map beforehand, since packing reads that map.
void DxfReader::finishPolylinePoints(PendingSequence& sequence) {
    if (sequence.vertexKind != "VERTEX_2D") return;
    // The lists are made with the object list; the keys take their places now.
    Json& polyline = objects_[sequence.record];
    polyline["points"] = nullptr;
    bool anyBulge = false;
    for (const double b : sequence.bulges) anyBulge = anyBulge || b != 0;
    if (anyBulge) polyline["bulges"] = nullptr;
    if (packClosedPolyline(sequence, anyBulge)) {
        sequence.points = {};
        sequence.bulges = {};
        return;
    }
    polylinePoints_.push_back({sequence.record, sequence.bulges.size(), anyBulge});
    polylineCoordinates_.insert(polylineCoordinates_.end(), sequence.points.begin(),
                                sequence.points.end());
    if (anyBulge) {
        polylineCoordinates_.insert(polylineCoordinates_.end(), sequence.bulges.begin(),
                                    sequence.bulges.end());
    }
    sequence.points = {};
    sequence.bulges = {};
}

// Tries to replace a finished polyline's map by a packed run in the same place, so that its index
// in objects_ stays valid. True means the run holds the vertices, points and bulges; false leaves
// the map to the caller, which then pools the points.
bool DxfReader::packClosedPolyline(PendingSequence& sequence, bool anyBulge) {
    // The gathering of handles stops one past the limit, so with a limit of N a list of N + 1
    // stands for any larger number and is refused here.
    if (sequence.vertexHandles.size() > kDxfPolylinePackedAtCloseUpTo) return false;
    const std::size_t index = sequence.record;
    Json& polyline = objects_[index];
    // The vertex list as the editor's list holds it: packed from kCadVertexListPackedFrom
    // vertices on, references below.
    Json& vertex = polyline["vertex"];
    if (sequence.vertexHandles.size() >= kCadVertexListPackedFrom) {
        vertex = newCadEntityList(sequence.vertexHandles.size(), 3);
        for (const std::int64_t value : sequence.vertexHandles) appendCadEntity(vertex, value);
    } else {
        for (const std::int64_t value : sequence.vertexHandles) {
            vertex.push_back(cadHandleRef(value, 3));
        }
    }
    CadHeldPolylinePoints held;
    held.points = sequence.points;
    if (anyBulge) held.bulges = std::span<const double>(sequence.bulges);
    Json run = newCadSizedRun(0, kCadPolyline2dRunSubtype);
    if (!appendCadPolyline2dOf(polyline, run.get_binary(), &held)) {
        // A refused polyline gets back the empty list it was opened with; its vertices remain
        // listed in ownedEntities_.
        vertex = Json::array();
        return false;
    }
    // Handles the reader made up are fixed in place once the drawing's are known
    // (fixPackedPolylines).
    const CadPackedPolyline2d& packed = cadPolyline2dAt(run, 0);
    if (packed.handle < 0 || packed.owner < 0 || packed.layer < 0 ||
        (packed.withSeqend != 0 && packed.seqend < 0) ||
        std::any_of(sequence.vertexHandles.begin(), sequence.vertexHandles.end(),
                    [](std::int64_t value) { return value < 0; })) {
        provisionalPolylines_.push_back(index);
    }
    polyline = std::move(run);
    // Its vertices are in the packed header: the object list has no list to make for it.
    if (lastListedBy_ == index) {
        // lastOwned_ points at the list that the erase below destroys. Left set, it would have the
        // next addCompact for the same owner write through a dangling pointer.
        lastListedBy_ = SIZE_MAX;
        lastOwned_ = nullptr;
    }
    ownedEntities_.erase(index);
    return true;
}

// Takes one record through up to four stages. An open sequence has first claim: VERTEX goes to a
// POLYLINE, ATTRIB to an INSERT, SEQEND to either. Any other type ends the sequence and is read as
// an ordinary entity. Next readCompactEntity may keep it in compact form. What that refuses is
// built as a map by type, appended to objects_ and listed with its owner. A POLYLINE, or an INSERT
// that announces attributes, then becomes the open sequence for the records after it, so records
// must arrive in file order.
void DxfReader::readDxfEntity(const DxfRecord& record, std::size_t owner, int entmode) {
    // Compared as a view: a view's comparison with a literal looks at the sizes first, where the
    // text's compares the bytes of every kind it is asked about (a VERTEX of millions asks a few).
    const std::string_view type = record.type;
    if (pendingSequence_) {
        PendingSequence& sequence = *pendingSequence_;
        if (type == "VERTEX" && !sequence.isInsert) {
            readVertex(record);
            return;
        }
        if (type == "ATTRIB" && sequence.isInsert) {
            Json attrib =
                readEntityCommon(record, "ATTRIB", sequence.ownerHandle, sequence.entmode);
            readText(record, attrib, true);
            Json ref = handleRef(attrib["handle"][2].get<std::int64_t>(), 4);
            appendRef(sequence.record, "attribs", std::move(ref));
            append(std::move(attrib));
            return;
        }
        if (type == "SEQEND") {
            // `sequence` refers into pendingSequence_, so its content is moved out before the
            // reset destroys it.
            PendingSequence closing = std::move(sequence);
            pendingSequence_.reset();
            // An INSERT's attributes end as a 2D POLYLINE's vertices do: a mouza drawing's marks
            // each close their attributes with one, a map of some 0.8 KB where packed it takes 56
            // bytes.
            if ((closing.isInsert || closing.vertexKind == "VERTEX_2D") &&
                readCompactSequenceEnd(record, closing)) {
                if (!closing.isInsert) finishPolylinePoints(closing);
                return;
            }
            Json seqend = readEntityCommon(record, "SEQEND", closing.ownerHandle, closing.entmode);
            Json ref = handleRef(seqend["handle"][2].get<std::int64_t>(), 3);
            // A handle below zero was made up by the reader and may still change, so the record
            // that holds the reference is noted in fixups_.
            if (ref[2].get<std::int64_t>() < 0) fixups_.insert(closing.record);
            objects_[closing.record]["seqend"] = std::move(ref);
            if (!closing.isInsert) finishPolylinePoints(closing);
            append(std::move(seqend));
            return;
        }
    } else if (type == "SEQEND") {
        ++warnings;
        return;
    }
    // Whatever comes here does not belong to the open sequence, if there is one. A VERTEX after an
    // open INSERT thus counts two warnings: one for the sequence cut short and one for the vertex,
    // which is dropped.
    closePendingSequence();
    if (type == "VERTEX" || type == "ATTRIB") {
        ++warnings;
        return;
    }

    const std::optional<OcsTransform> ocs = record.arbitraryAxis();
    if (readCompactEntity(record, ocs, owner, entmode)) return;
    const std::int64_t ownerHandle = handleValueOf(owner);
    Json out;
    std::optional<PendingSequence> opens;

    if (type == "LINE") {
        out = readEntityCommon(record, "LINE", ownerHandle, entmode);
        // The ends of a LINE, like the place of a POINT, are world coordinates already, so the
        // transform is not applied to them.
        out["start"] = point3(record.pointOf(10));
        out["end"] = point3(record.pointOf(11));
    } else if (type == "POINT") {
        out = readEntityCommon(record, "POINT", ownerHandle, entmode);
        out["point"] = point3(record.pointOf(10));
    } else if (type == "CIRCLE" || type == "ARC") {
        out = readEntityCommon(record, record.type, ownerHandle, entmode);
        out["center"] = point3(toWorldIf(ocs, record.pointOf(10)));
        out["radius"] = record.doubleOf(40);
        if (type == "ARC") {
            double start = normalizeAngle(record.doubleOf(50) * kDegree);
            double end = normalizeAngle(record.doubleOf(51) * kDegree);
            if (ocs) {
                start = ocs->angleToWorld(start);
                end = ocs->angleToWorld(end);
                // In a plane facing down, a counterclockwise turn looks clockwise from above, so
                // the ends change places to keep the arc counterclockwise. With the normal (0, 0,
                // −1) an arc from 0 to 90 degrees has its ends at 180 and 90 in the plan and is
                // stored as 90 to 180.
                if (ocs->n[2] < 0) std::swap(start, end);
            }
            out["start_angle"] = start;
            out["end_angle"] = end;
        }
    } else if (type == "LWPOLYLINE") {
        out = readEntityCommon(record, "LWPOLYLINE", ownerHandle, entmode);
        const double elevation = record.doubleOf(38);
        std::vector<double> bulges = record.vertexBulges;
        const bool anyBulge = record.anyBulge;
        // The points are flat, x and y after each other (see cad_point_list.h).
        Json::array_t flat;
        flat.reserve(record.vertexXY.size() & ~std::size_t{1});
        for (std::size_t i = 0; i + 1 < record.vertexXY.size(); i += 2) {
            const double x = record.vertexXY[i];
            const double y = record.vertexXY[i + 1];
            if (ocs) {
                const auto w = ocs->toWorld(x, y, elevation);
                flat.emplace_back(w[0]);
                flat.emplace_back(w[1]);
            } else {
                flat.emplace_back(x);
                flat.emplace_back(y);
            }
        }
        Json list(std::move(flat));
        if (ocs && ocs->n[2] < 0) {
            // A bulge's sign is its turning direction, which is reversed for a plane seen from
            // behind: a half circle of bulge 1 becomes −1.
            for (double& b : bulges) b = -b;
        }
        const std::int64_t flag70 = record.intOf(70);
        // Bit 1 of code 70 (closed) becomes 512 and bit 128 becomes 256, so 129 gives 768.
        // readCompactEntity does the same sum, and the two must agree.
        out["flag"] = (flag70 & 1) * 512 + ((flag70 & 128) ? 256 : 0);
        // The lists go in last: a map that grows copies its entries, lists and all.
        out["points"] = nullptr;
        if (anyBulge) out["bulges"] = nullptr;
        out["elevation"] = elevation;
        if (const double width = record.doubleOf(43); width != 0) out["const_width"] = width;
        out["points"] = std::move(list);
        if (anyBulge) out["bulges"] = bulges;
    } else if (type == "POLYLINE") {
        const std::int64_t f = record.intOf(70);
        std::string kind = "POLYLINE_2D";
        std::string vertexKind = "VERTEX_2D";
        // The bits are tried in this order and the first one set decides: 80, which is 64 + 16, is
        // a mesh. With none set the polyline is 2D.
        if (f & 8) {
            kind = "POLYLINE_3D";
            vertexKind = "VERTEX_3D";
        } else if (f & 16) {
            kind = "POLYLINE_MESH";
            vertexKind = "VERTEX_MESH";
        } else if (f & 64) {
            kind = "POLYLINE_PFACE";
            vertexKind = "VERTEX_PFACE";
        }
        out = readEntityCommon(record, kind, ownerHandle, entmode);
        out["flag"] = f;
        out["vertex"] = Json::array();
        if (kind == "POLYLINE_2D") {
            out["elevation"] = record.doubleOf(30);
            out["curve_type"] = record.intOf(75);
            if (const double w = record.doubleOf(40); w != 0) out["start_width"] = w;
            if (const double w = record.doubleOf(41); w != 0) out["end_width"] = w;
        } else if (kind == "POLYLINE_MESH" || kind == "POLYLINE_PFACE") {
            out["num_m_verts"] = record.intOf(71);
            out["num_n_verts"] = record.intOf(72);
        }
        PendingSequence sequence;
        sequence.isInsert = false;
        // Must come before the next line, which moves vertexKind away. The flag spares a text
        // comparison for each vertex.
        sequence.vertex2d = vertexKind == "VERTEX_2D";
        sequence.vertexKind = std::move(vertexKind);
        // Only a 2D polyline's vertices lie in the object plane; the points of the other kinds are
        // taken as world coordinates.
        if (kind == "POLYLINE_2D") sequence.ocs = ocs;
        sequence.elevation = record.doubleOf(30);
        sequence.entmode = entmode;
        opens = std::move(sequence);
    } else if (type == "TEXT") {
        out = readEntityCommon(record, "TEXT", ownerHandle, entmode);
        readText(record, out, false);
    } else if (type == "ATTDEF") {
        out = readEntityCommon(record, "ATTDEF", ownerHandle, entmode);
        out["tag"] = dxfNameText(record.textOf(2).value_or(""));
        out["prompt"] = decodeDxfUnicodeEscapes(record.textOf(3).value_or(""));
        out["default_value"] = decodeDxfTextCodes(record.textOf(1).value_or(""));
    } else if (type == "MTEXT") {
        out = readEntityCommon(record, "MTEXT", ownerHandle, entmode);
        std::string text;
        // A long text comes in pieces under code 3 with its end under code 1; they are joined in
        // record order, "AB" and "C" to "ABC". Decoding waits until all are joined, so a control
        // code cut in two by the split is still read whole.
        for (std::size_t i = 0; i < record.codes.size(); ++i) {
            if (record.codes[i] == 3 || record.codes[i] == 1)
                text += dxfValueText(record.values[i]);
        }
        out["ins_pt"] = point3(record.pointOf(10));
        double rotation = 0;
        // A direction vector wins over the angle of code 50. It is scaled to length one: (0, 2, 0)
        // gives (0, 1, 0) and a rotation of π/2. A vector of zero length cannot be divided by its
        // length, so it counts as the x axis, and atan2(0, 0) gives the matching angle 0.
        if (record.hasCode(11)) {
            const auto v = record.pointOf(11);
            const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            out["x_axis_dir"] = length > 0
                                    ? Json::array({v[0] / length, v[1] / length, v[2] / length})
                                    : Json::array({1.0, 0.0, 0.0});
            rotation = normalizeAngle(std::atan2(v[1], v[0]));
        } else {
            rotation = normalizeAngle(record.doubleOf(50) * kDegree);
            out["x_axis_dir"] = Json::array({std::cos(rotation), std::sin(rotation), 0.0});
        }
        out["rotation"] = rotation;
        std::string styleName = dxfNameText(record.textOf(7).value_or("STANDARD"));
        const auto style = stylesByName_.find(upperDxfText(styleName));
        double height = 1.0;
        // The record's own height comes first, taken as it is even when zero; then the style's, if
        // above zero; then 1. Texts follow the same rule in readText and readCompactEntity.
        if (record.hasCode(40)) {
            height = record.doubleOf(40);
        } else if (style != stylesByName_.end()) {
            const double size = objects_[style->second]["text_size"].get<double>();
            if (size > 0) height = size;
        }
        out["text_height"] = height;
        out["rect_width"] = record.doubleOf(41);
        if (record.hasCode(46)) out["rect_height"] = record.doubleOf(46);
        out["attachment"] = record.intOf(71, 1);
        out["flow_dir"] = record.intOf(72, 1);
        out["linespace_style"] = record.intOf(73, 1);
        out["linespace_factor"] = record.doubleOf(44, 1.0);
        const std::string decoded = decodeDxfTextCodes(text);
        out["text"] = decoded;
        attachTextStyle(out, styleName, decoded);
    } else if (type == "INSERT") {
        const std::int64_t columns = record.intOf(70, 1);
        const std::int64_t rows = record.intOf(71, 1);
        const bool many = columns > 1 || rows > 1;
        out = readEntityCommon(record, many ? "MINSERT" : "INSERT", ownerHandle, entmode);
        std::vector<double> insertion = record.pointOf(10);
        double rotation = record.doubleOf(50) * kDegree;
        std::vector<double> scale = {record.doubleOf(41, 1.0), record.doubleOf(42, 1.0),
                                     record.doubleOf(43, 1.0)};
        if (ocs) {
            insertion = ocs->toWorld(insertion[0], insertion[1], insertion[2]);
            if (ocs->isMirroredPlan()) {
                // A rotation by a followed by the mirroring equals the mirroring followed by a
                // rotation by −a, so the mirror can move into the x scale. A scale of (2, 2, 2) at
                // 30 degrees becomes (−2, 2, 2) at −30 degrees.
                scale[0] = -scale[0];
                rotation = -rotation;
            } else {
                rotation = ocs->angleToWorld(rotation);
            }
        }
        out["ins_pt"] = point3(insertion);
        out["rotation"] = normalizeAngle(rotation);
        out["scale"] = scale;
        const std::string blockName = dxfNameText(record.textOf(2).value_or(""));
        out["block_name"] = blockName;
        out["block_header"] = handleRef(0, 5);
        if (many) {
            out["num_cols"] = columns;
            out["num_rows"] = rows;
            out["col_spacing"] = record.doubleOf(44);
            out["row_spacing"] = record.doubleOf(45);
        }
        // Only code 66 of 1 opens the sequence. Without it an ATTRIB that follows finds nothing
        // open and is counted and dropped.
        if (record.intOf(66) == 1) {
            out["has_attribs"] = 1;
            out["attribs"] = Json::array();
            PendingSequence sequence;
            sequence.isInsert = true;
            sequence.entmode = entmode;
            opens = std::move(sequence);
        }
        // An INSERT does its own append, because its index also goes into pendingInserts_ with the
        // block's name; the other steps match those at the end of the method.
        const std::size_t index = append(std::move(out));
        pendingInserts_.emplace_back(index, blockName);
        appendRef(owner, "entities", handleRef(handleValueOf(index), 4));
        if (opens) {
            opens->record = index;
            opens->ownerHandle = handleValueOf(index);
            pendingSequence_ = std::move(opens);
        }
        return;
    } else if (type == "SOLID" || type == "TRACE") {
        out = readEntityCommon(record, "SOLID", ownerHandle, entmode);
        if (type == "TRACE") out["quillmarkDxfType"] = "TRACE";
        const bool fourth = record.hasCode(13);
        double elevation = 0;
        for (int j = 1; j <= 4; ++j) {
            // Corners 1 to 4 are codes 10 to 13. Without code 13 the shape is a triangle, and the
            // fourth corner repeats the third, code 12.
            const int base = (j == 4 && !fourth) ? 12 : 9 + j;
            std::vector<double> corner = record.pointOf(base);
            corner = toWorldIf(ocs, corner);
            if (j == 1) elevation = corner[2];
            out["corner" + std::to_string(j)] = point2(corner[0], corner[1]);
        }
        out["elevation"] = elevation;
    } else if (type == "VIEWPORT") {
        out = readEntityCommon(record, "VIEWPORT", ownerHandle, entmode);
        out["center"] = point3(record.pointOf(10));
        out["width"] = record.doubleOf(40);
        out["height"] = record.doubleOf(41);
        out["on_off"] = record.intOf(68, 1) != 0 ? 1 : 0;
        out["id"] = record.intOf(69);
        out["VIEWCTR"] = point2(record.doubleOf(12), record.doubleOf(22));
        out["VIEWDIR"] =
            Json::array({record.doubleOf(16), record.doubleOf(26), record.doubleOf(36, 1.0)});
        out["view_target"] = point3(record.pointOf(17));
        out["lens_length"] = record.doubleOf(42, 50.0);
        out["front_clip_z"] = record.doubleOf(43);
        out["back_clip_z"] = record.doubleOf(44);
        out["VIEWSIZE"] = record.doubleOf(45);
        out["VIEWTWIST"] = record.doubleOf(51) * kDegree;
        out["status_flag"] = record.intOf(90);
        Json frozen = Json::array();
        for (std::size_t i = 0; i < record.codes.size(); ++i) {
            if (record.codes[i] != 331) continue;
            frozen.push_back(handleRef(
                keptReference(parseDxfHex(dxfValueText(record.values[i])).value_or(0)), 5));
        }
        if (!frozen.empty()) out["frozen_layers"] = std::move(frozen);
        if (const std::int64_t clip = record.handleOf(340); clip != 0) {
            out["clip_boundary"] = handleRef(keptReference(clip), 5);
        }
    } else if (type == "DIMENSION") {
        static constexpr const char* kinds[] = {"LINEAR", "ALIGNED", "ANG2LN",   "DIAMETER",
                                                "RADIUS", "ANG3PT",  "ORDINATE", "LINEAR"};
        // The low three bits choose the kind and the higher ones are flags: 33 & 7 = 1 gives
        // ALIGNED. The eighth entry fills the table, so that every result of the mask has a name.
        out = readEntityCommon(record, std::string("DIMENSION_") + kinds[record.intOf(70) & 7],
                               ownerHandle, entmode);
        if (const auto name = record.textOf(2)) out["block_name"] = dxfNameText(*name);
    } else if (type == "3DFACE" || type == "3DSOLID") {
        out = readEntityCommon(record, "_" + record.type, ownerHandle, entmode);
    } else {
        // A type with no branch of its own keeps its name and the common keys, and so still has a
        // handle and a place in its owner's list.
        out = readEntityCommon(record, record.type, ownerHandle, entmode);
    }

    const std::size_t index = append(std::move(out));
    appendRef(owner, "entities", handleRef(handleValueOf(index), 4));
    if (opens) {
        opens->record = index;
        opens->ownerHandle = handleValueOf(index);
        pendingSequence_ = std::move(opens);
    }
}

// Keeps a plain entity of six frequent types as a DxfCompactEntity with its numbers in shared
// pools instead of a map. The pools carry no keys: the order and count of the values pushed for a
// kind are the format, 3 for a point, 6 for a line, 4 for a circle, 6 for an arc and 13 for a
// text, so a change here must be matched wherever they are read back. False means that the map
// path has to take the record.
bool DxfReader::readCompactEntity(const DxfRecord& record, const std::optional<OcsTransform>& ocs,
                                  std::size_t owner, int entmode) {
    DxfCompactEntity entity;
    const std::string& type = record.type;
    if (type == "POINT") {
        entity.kind = DxfCompactEntity::point;
    } else if (type == "LINE") {
        entity.kind = DxfCompactEntity::line;
    } else if (type == "CIRCLE") {
        entity.kind = DxfCompactEntity::circle;
    } else if (type == "ARC") {
        entity.kind = DxfCompactEntity::arc;
    } else if (type == "LWPOLYLINE") {
        entity.kind = DxfCompactEntity::lwpolyline;
    } else if (type == "TEXT") {
        entity.kind = DxfCompactEntity::text;
    } else {
        return false;
    }
    // Entities with any of the optional common keys keep the map path.
    static const DxfCodeSet kMapCodes = dxfCodeSet({60, 6, 370, 39, 420, 440});
    if (holdsAnyCode(record, kMapCodes)) return false;
    const std::size_t vertices = record.vertexBulges.size();
    if (vertices > UINT32_MAX) return false;
    // A text's values as readText reads them for its map, worked out before anything of the
    // reading changes: a text the legacy conversion would change keeps the map path.
    std::string text;
    std::string styleName;
    if (entity.kind == DxfCompactEntity::text) {
        text = decodeDxfTextCodes(record.textOf(1).value_or(""));
        if (text.size() > UINT32_MAX) return false;
        styleName = dxfNameText(record.textOf(7).value_or("STANDARD"));
        // The same test as in attachTextStyle, and the two must stay alike: such a text carries
        // "quillmarkLegacyFont", which is not kept here.
        if (legacyFontsByStyle_.count(upperDxfText(styleName)) != 0 && !hasBengali(text)) {
            return false;
        }
    }
    // From here on the entity must be kept. placeCompact takes the record's handle, and a refusal
    // after it would have the map path take one a second time.
    placeCompact(entity, record, owner, entmode);
    auto push3 = [this](const std::vector<double>& p) {
        coordinates_.push_back(p[0]);
        coordinates_.push_back(p[1]);
        coordinates_.push_back(p[2]);
    };
    switch (entity.kind) {
        case DxfCompactEntity::point:
            push3(record.pointOf(10));
            break;
        case DxfCompactEntity::line:
            push3(record.pointOf(10));
            push3(record.pointOf(11));
            break;
        case DxfCompactEntity::circle:
        case DxfCompactEntity::arc: {
            push3(toWorldIf(ocs, record.pointOf(10)));
            coordinates_.push_back(record.doubleOf(40));
            if (entity.kind == DxfCompactEntity::arc) {
                double start = normalizeAngle(record.doubleOf(50) * kDegree);
                double end = normalizeAngle(record.doubleOf(51) * kDegree);
                if (ocs) {
                    start = ocs->angleToWorld(start);
                    end = ocs->angleToWorld(end);
                    if (ocs->n[2] < 0) std::swap(start, end);
                }
                coordinates_.push_back(start);
                coordinates_.push_back(end);
            }
            break;
        }
        case DxfCompactEntity::lwpolyline: {
            const double elevation = record.doubleOf(38);
            entity.vertices = static_cast<std::uint32_t>(vertices);
            entity.bulges = record.anyBulge;
            const std::int64_t flag70 = record.intOf(70);
            entity.flag =
                static_cast<std::int16_t>((flag70 & 1) * 512 + ((flag70 & 128) ? 256 : 0));
            // Elevation and width come first and the bulges, if any, last; the points go to a list
            // of their own. Four vertices with a bulge thus add 2 + 4 = 6 numbers to this pool.
            coordinates_.push_back(elevation);
            coordinates_.push_back(record.doubleOf(43));
            Json::array_t flat;
            flat.reserve(2 * vertices);
            for (std::size_t i = 0; i < vertices; ++i) {
                const double x = record.vertexXY[2 * i];
                const double y = record.vertexXY[2 * i + 1];
                if (ocs) {
                    const auto w = ocs->toWorld(x, y, elevation);
                    flat.emplace_back(w[0]);
                    flat.emplace_back(w[1]);
                } else {
                    flat.emplace_back(x);
                    flat.emplace_back(y);
                }
            }
            polylineLists_.emplace_back(std::move(flat));
            if (entity.bulges) {
                const bool turned = ocs && ocs->n[2] < 0;
                for (const double b : record.vertexBulges) coordinates_.push_back(turned ? -b : b);
            }
            break;
        }
        case DxfCompactEntity::text: {
            // The steps of readText, in the order of the map's keys.
            const std::vector<double> insertion = textInsertion(record, ocs);
            push3(insertion);
            // For a text this field says whether it has an alignment point, which the map shows by
            // the presence of "alignment_pt". Zeros are pushed when there is none, so that the
            // count stays at 13.
            entity.bulges = record.hasCode(11);
            if (entity.bulges) {
                const auto alignment = toWorldIf(ocs, record.pointOf(11));
                coordinates_.push_back(alignment[0]);
                coordinates_.push_back(alignment[1]);
            } else {
                coordinates_.push_back(0.0);
                coordinates_.push_back(0.0);
            }
            const auto style = stylesByName_.find(upperDxfText(styleName));
            double height = 1.0;
            if (record.hasCode(40)) {
                height = record.doubleOf(40);
            } else if (style != stylesByName_.end()) {
                const double size = objects_[style->second]["text_size"].get<double>();
                if (size > 0) height = size;
            }
            coordinates_.push_back(height);
            double rotation = record.doubleOf(50) * kDegree;
            if (ocs) rotation = ocs->angleToWorld(rotation);
            coordinates_.push_back(rotation);
            coordinates_.push_back(record.doubleOf(41, 1.0));
            coordinates_.push_back(record.doubleOf(51) * kDegree);
            // Integers share the pool of doubles by their bit pattern: 1 is stored as the bits of
            // the integer 1, not as 1.0. All 64 bits survive, where a conversion could round above
            // 2^53; reading them back needs the same bit_cast.
            const auto integer = [this](std::int64_t value) {
                coordinates_.push_back(std::bit_cast<double>(value));
            };
            integer(record.intOf(71));
            integer(record.intOf(72));
            integer(record.intOf(73));
            entity.flag = style != stylesByName_.end() ? 1 : 0;
            integer(style != stylesByName_.end() ? handleValueOf(style->second) : 0);
            // For a text this is the length in bytes. texts_ has no separators, so the lengths,
            // taken in order, tell one text from the next.
            entity.vertices = static_cast<std::uint32_t>(text.size());
            texts_ += text;
            break;
        }
        case DxfCompactEntity::vertex2d:
            break;  // read by readCompactVertex
        case DxfCompactEntity::seqend:
            break;  // read by readCompactSequenceEnd
    }
    addCompact(entity, owner);
    return true;
}

void DxfReader::placeCompact(DxfCompactEntity& entity, const DxfRecord& record, std::size_t owner,
                             int entmode) {
    entity.handle = takeRecordHandle(record);
    const std::size_t layer = layerRecordOf(record);
    placeCompactOn(entity, layer, record.hasCode(62) ? record.intOf(62) : 256, owner, entmode);
}

// Moves what neighbouring entities tend to share (owner, entmode, layer and colour index) into a
// context and leaves the entity only that context's index.
void DxfReader::placeCompactOn(DxfCompactEntity& entity, std::size_t layer, std::int64_t colorIndex,
                               std::size_t owner, int entmode) {
    DxfEntityContext context;
    context.owner = owner;
    context.entmode = entmode;
    // Runs of entities name one layer: its handle is looked up in its map once a run.
    if (layer != layerHandleOf_.first) layerHandleOf_ = {layer, handleValueOf(layer)};
    context.layer = layerHandleOf_.second;
    context.colorIndex = colorIndex;
    entity.context = contextOf(context);
    // The entity's place among the full records: with 10 records made so far it gets 10, and so
    // comes after those and before the next.
    entity.recordsBefore = static_cast<std::uint32_t>(objects_.size());
}

// Gives equal contexts one index, their place in contexts_. The last one used is tried first,
// which spares the lookup in a run of like entities; the test for empty is needed because
// lastContext_ names no element until one is added. A first context gets 0, a different one 1, and
// a return to the first finds 0 again.
std::uint32_t DxfReader::contextOf(const DxfEntityContext& context) {
    if (!contexts_.empty() && contexts_[lastContext_] == context) return lastContext_;
    const auto [found, added] =
        contextIndex_.try_emplace(context, static_cast<std::uint32_t>(contexts_.size()));
    if (added) contexts_.push_back(context);
    lastContext_ = found->second;
    return lastContext_;
}

// Adds the entity to compact_ and to its owner's list, where a run of compact entities is one
// counter: three in a row stand as kDxfCompactRun + 3. When the last entry is something else, a
// new counter starts at kDxfCompactRun + 1. The counter says how many, not which, so entities must
// be added in reading order.
void DxfReader::addCompact(const DxfCompactEntity& entity, std::size_t listedBy) {
    if (listedBy != lastListedBy_ || !lastOwned_) {
        // The lists stay where they are as the map grows (its nodes never move).
        lastOwned_ = &ownedEntities_[listedBy];
        lastListedBy_ = listedBy;
    }
    std::vector<std::int64_t>& owned = *lastOwned_;
    if (!owned.empty() && isDxfCompactRun(owned.back())) {
        ++owned.back();
    } else {
        owned.push_back(kDxfCompactRun + 1);
    }
    compact_.push_back(entity);
}

// Needs an open sequence. Widths and a tangent (codes 40, 41 and 50) are among what sends a vertex
// to the map path, since only its place, flags and bulge are kept here besides the handle and
// context. Every refusal comes before placeCompact takes the handle.
bool DxfReader::readCompactVertex(const DxfRecord& record) {
    PendingSequence& sequence = *pendingSequence_;
    if (!sequence.vertex2d) return false;
    static const DxfCodeSet kMapCodes = dxfCodeSet({60, 6, 370, 39, 420, 440, 40, 41, 50});
    if (holdsAnyCode(record, kMapCodes)) return false;
    // Spline frame points and flags past 16 bits keep the map path; the peek counts no warning.
    if (const DxfValue* value = record.find(70)) {
        int ignored = 0;
        const std::int64_t f = dxfValueInt(*value, ignored);
        if ((f & 16) || f < INT16_MIN || f > INT16_MAX) return false;
    }
    DxfCompactEntity entity;
    entity.kind = DxfCompactEntity::vertex2d;
    const std::int64_t f = record.intOf(70);
    entity.flag = static_cast<std::int16_t>(f);
    placeCompact(entity, record, sequence.record, sequence.entmode);
    const double x = record.doubleOf(10);
    const double y = record.doubleOf(20);
    keepCompactVertex(entity, x, y, record.doubleOf(42));
    return true;
}

// Stores a vertex twice: in the compact pool for the entity itself, and in the sequence for the
// polyline's own point list. The entity must already have its handle and context. The pool takes
// two numbers or four, and entity.bulges says which: (5, 7) at height 0 adds 5, 7; with a bulge of
// 0.5 it adds 5, 7, 0, 0.5.
void DxfReader::keepCompactVertex(DxfCompactEntity& entity, double vertexX, double vertexY,
                                  double bulge) {
    PendingSequence& sequence = *pendingSequence_;
    double p[3] = {vertexX, vertexY, sequence.elevation};
    if (sequence.ocs) {
        const OcsTransform& t = *sequence.ocs;
        const double x = p[0], y = p[1], z = p[2];
        for (int i = 0; i < 3; ++i) p[i] = x * t.ax[i] + y * t.ay[i] + z * t.n[i];
    }
    if (sequence.ocs && sequence.ocs->n[2] < 0) bulge = -bulge;
    // Most vertices of a survey lie at zero height without a bulge: those keep x and y alone.
    // A −0 is no zero here, so that every value comes back as it was read.
    const auto zero = [](double v) { return v == 0 && !std::signbit(v); };
    // In a plane facing down a bulge of 0 has just become −0, so such a vertex keeps all four
    // numbers.
    entity.bulges = !zero(p[2]) || !zero(bulge);
    // One at a time: the pool's insertion of a list of two is a general insertion, which took
    // longer than the values.
    coordinates_.push_back(p[0]);
    coordinates_.push_back(p[1]);
    if (entity.bulges) {
        coordinates_.push_back(p[2]);
        coordinates_.push_back(bulge);
    }
    sequence.points.push_back(p[0]);
    sequence.points.push_back(p[1]);
    sequence.bulges.push_back(bulge);
    if (sequence.vertexHandles.size() <= kDxfPolylinePackedAtCloseUpTo) {
        sequence.vertexHandles.push_back(entity.handle);
    }
    addCompact(entity, sequence.record);
}

// Keeps a SEQEND in compact form and points its owner at it. A refusal changes nothing, so the
// caller can still use `closing` for the map path.
bool DxfReader::readCompactSequenceEnd(const DxfRecord& record, const PendingSequence& closing) {
    static const DxfCodeSet kMapCodes = dxfCodeSet({60, 6, 370, 39, 420, 440});
    if (holdsAnyCode(record, kMapCodes)) return false;
    // The steps of the map path: its handle, then its POLYLINE's reference to it.
    DxfCompactEntity entity;
    entity.kind = DxfCompactEntity::seqend;
    placeCompact(entity, record, closing.record, closing.entmode);
    Json ref = handleRef(entity.handle, 3);
    if (ref[2].get<std::int64_t>() < 0) fixups_.insert(closing.record);
    objects_[closing.record]["seqend"] = std::move(ref);
    // Pushed directly and not by addCompact: a SEQEND is reached through its owner's "seqend" key
    // and is not counted in the list of owned entities.
    compact_.push_back(entity);
    return true;
}

// Reads as a map the vertices that the compact form refuses, among them those of 3D, mesh and
// polyface polylines. A 2D vertex is also added to the sequence's lists, in step with
// keepCompactVertex, because one polyline may hold vertices of both forms.
void DxfReader::readVertex(const DxfRecord& record) {
    if (readCompactVertex(record)) return;
    PendingSequence& sequence = *pendingSequence_;
    const std::int64_t f = record.intOf(70);
    std::string kind = sequence.vertexKind;
    // In a polyface polyline bit 128 without bit 64 marks a face, whose codes 71 to 74 are vertex
    // numbers instead of a place; 192 has both bits and is a corner point.
    if (kind == "VERTEX_PFACE" && (f & 128) && !(f & 64)) kind = "VERTEX_PFACE_FACE";
    Json out = readEntityCommon(record, kind, sequence.ownerHandle, sequence.entmode);
    out["flag"] = f;
    bool listed = true;
    if (kind == "VERTEX_PFACE_FACE") {
        out["index"] =
            Json::array({record.intOf(71), record.intOf(72), record.intOf(73), record.intOf(74)});
    } else if (kind == "VERTEX_2D") {
        std::vector<double> p = {record.doubleOf(10), record.doubleOf(20), sequence.elevation};
        p = toWorldIf(sequence.ocs, p);
        out["point"] = point3(p);
        double bulge = record.doubleOf(42);
        if (sequence.ocs && sequence.ocs->n[2] < 0) bulge = -bulge;
        out["bulge"] = bulge;
        if (const double w = record.doubleOf(40); w != 0) out["start_width"] = w;
        if (const double w = record.doubleOf(41); w != 0) out["end_width"] = w;
        if (record.hasCode(50)) out["tangent_dir"] = record.doubleOf(50) * kDegree;
        if (f & 16) {
            // A control point of a spline's frame is kept as a record but is no point of the drawn
            // line: it goes into neither the point lists nor the polyline's vertex list.
            listed = false;
        } else {
            sequence.points.push_back(p[0]);
            sequence.points.push_back(p[1]);
            sequence.bulges.push_back(bulge);
        }
    } else {
        out["point"] = point3(record.pointOf(10));
    }
    const std::int64_t handle = out["handle"][2].get<std::int64_t>();
    append(std::move(out));
    if (!listed) return;
    // Handles are gathered for 2D polylines only, the kind that may be packed at its close.
    if (sequence.vertex2d && sequence.vertexHandles.size() <= kDxfPolylinePackedAtCloseUpTo) {
        sequence.vertexHandles.push_back(handle);
    }
    appendRef(sequence.record, "vertex", handleRef(handle, 3));
}

// Adds a text's own keys to a map that already has the common ones, for TEXT and ATTRIB. The text
// case of readCompactEntity works out the same values, so a change in one belongs in the other.
void DxfReader::readText(const DxfRecord& record, Json& out, bool attrib) {
    const std::optional<OcsTransform> ocs = record.arbitraryAxis();
    const std::vector<double> insertion = textInsertion(record, ocs);
    out["ins_pt"] = point2(insertion[0], insertion[1]);
    out["elevation"] = insertion[2];
    if (record.hasCode(11)) {
        const auto alignment = toWorldIf(ocs, record.pointOf(11));
        out["alignment_pt"] = point2(alignment[0], alignment[1]);
    }
    const std::string styleName = dxfNameText(record.textOf(7).value_or("STANDARD"));
    const auto style = stylesByName_.find(upperDxfText(styleName));
    double height = 1.0;
    if (record.hasCode(40)) {
        height = record.doubleOf(40);
    } else if (style != stylesByName_.end()) {
        const double size = objects_[style->second]["text_size"].get<double>();
        if (size > 0) height = size;
    }
    out["height"] = height;
    double rotation = record.doubleOf(50) * kDegree;
    if (ocs) rotation = ocs->angleToWorld(rotation);
    out["rotation"] = rotation;
    out["width_factor"] = record.doubleOf(41, 1.0);
    out["oblique_angle"] = record.doubleOf(51) * kDegree;
    out["generation"] = record.intOf(71);
    out["horiz_alignment"] = record.intOf(72);
    // An ATTRIB has its vertical alignment under code 74, because 73 is its field length.
    out["vert_alignment"] = record.intOf(attrib ? 74 : 73);
    if (attrib) {
        out["tag"] = dxfNameText(record.textOf(2).value_or(""));
        out["flags"] = record.intOf(70);
        out["field_length"] = record.intOf(73);
    }
    const std::string text = decodeDxfTextCodes(record.textOf(1).value_or(""));
    out["text_value"] = text;
    attachTextStyle(out, styleName, text);
}

// Looks up both tables by the upper-cased name, so the case a drawing uses does not matter. An
// unknown style leaves "style" out. The legacy font is noted only for a text without Bengali
// letters, since one that has them is Unicode already.
void DxfReader::attachTextStyle(Json& out, const std::string& styleName, const std::string& text) {
    const std::string key = upperDxfText(styleName);
    const auto style = stylesByName_.find(key);
    if (style != stylesByName_.end()) out["style"] = handleRef(handleValueOf(style->second), 5);
    const auto legacy = legacyFontsByStyle_.find(key);
    if (legacy != legacyFontsByStyle_.end() && !hasBengali(text)) {
        out["quillmarkLegacyFont"] = legacy->second;
    }
}

}  // namespace quillmark::cad
