// One source entity as its AC1018 group sequence: the common head with the colour and linetype
// edits, the geometric kinds, 2D polylines with their vertices, block references with their
// attributes, and the text kinds with the user's text overrides and properties.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/cad_ac1018_writer.h"
#include "cad/cad_record_fields.h"
#include "cad/dxf_reader.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

using fields::kindOf;
using fields::member;

// Absent keys and values that finiteReal refuses both come back empty, so callers choose between a
// default with value_or and rejecting the entity.
std::optional<double> realOf(const Json& map, const char* key) {
    const Json* v = member(map, key);
    return v ? finiteReal(*v) : std::nullopt;
}

// Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2. The clamp comes before the cast
// because converting a double outside the 64-bit range is undefined; 1e300 becomes 9e15.
std::optional<std::int64_t> wholeOf(const Json& map, const char* key) {
    const auto v = realOf(map, key);
    if (!v) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(std::clamp(*v, -9e15, 9e15)));
}

// A list value; null and absent count as empty, any other kind ends the write.
const Json* listOf(const Json& map, const char* key) {
    const Json* value = member(map, key);
    if (!value || value->is_null()) return nullptr;
    if (!value->is_array()) throw DxfWriteTypeError(std::string("\"") + key + "\" must be a list");
    return value;
}

// Strings are returned without quotes and null becomes empty text. Other kinds become their JSON
// form, so the number 12 gives "12" and true gives "true".
std::string textOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    return value.dump();
}

// Zero is the value a DXF reader assumes when group 39 is absent, so it is left out.
void writeThickness(DxfTagWriter& out, const Json& entity) {
    const auto t = realOf(entity, "thickness");
    if (t && *t != 0) out.real(39, *t);
}

void writeExtrusion(DxfTagWriter& out, const Json& entity) {
    const auto p = dxfPointOf(member(entity, "extrusion"));
    if (!p) return;
    // (0, 0, 1) is the direction assumed when group 210 is absent, and (0, 0, 0) is no direction
    // at all, so neither is written. A mirrored entity's (0, 0, -1) does get through.
    if (p->x == 0 && p->y == 0 && (p->z == 1 || p->z == 0)) return;
    out.point(210, p->x, p->y, p->z);
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, because an empty one is
    // found at each position and the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

// A bad x or y rejects the point, but a missing or bad z only falls back to defaultZ: [3, 4] with
// a default of 7 gives (3, 4, 7).
std::optional<DxfPoint> dxfPointOf(const Json* value, double defaultZ) {
    if (!value || !value->is_array() || value->size() < 2) return std::nullopt;
    const auto x = finiteReal((*value)[0]);
    const auto y = finiteReal((*value)[1]);
    if (!x || !y) return std::nullopt;
    double z = defaultZ;
    if (value->size() >= 3) {
        if (const auto v = finiteReal((*value)[2])) z = *v;
    }
    return DxfPoint{*x, *y, z};
}

// A missing or unreadable angle gives 0, the same as a real zero. A caller that must tell them
// apart has to check the value first, as the ARC branch does.
double radiansToDegrees(const Json* value) {
    const auto v = value ? finiteReal(*value) : std::nullopt;
    return v ? *v * 180 / std::numbers::pi : 0.0;
}

bool isSkippedDxfEntity(const Json& entity) {
    const std::string kind = kindOf(entity);
    // These kinds do not stand alone in the entity list. VERTEX and SEQEND records, for example,
    // are produced together with their POLYLINE or INSERT. The prefix test also takes in longer
    // names such as VERTEX_2D.
    return kind == "BLOCK" || kind == "ENDBLK" || kind == "SEQEND" || kind == "VIEWPORT" ||
           kind.starts_with("VERTEX");
}

// Writes the groups shared by the entity kinds, before any subclass data. The caller supplies the
// handle because a POLYLINE or INSERT must reuse its own as the owner of its children. Edits are
// looked up by the source handle inside the entity, not by this new one.
void DxfWriter::writeDxfEntityHead(DxfTagWriter& out, const std::string& kind,
                                   const std::string& handle, const std::string& owner,
                                   const Json& entity, bool paper) {
    out.text(0, kind);
    out.tag(5, handle);
    out.tag(330, owner);
    out.text(100, "AcDbEntity");
    if (paper) out.integer(67, 1);
    out.text(8, dxfLayerNameOf(entity));
    std::optional<std::string> linetype;
    // Flag 1 or 2 names the linetype directly; with other flags the handle is looked up. An
    // unknown handle leaves the name empty, so no group 6 is written and the entity follows its
    // layer.
    const auto flags = wholeOf(entity, "ltype_flags");
    if (flags == 1)
        linetype = "ByBlock";
    else if (flags == 2)
        linetype = "Continuous";
    else if (const auto it = linetypeNameByHandle.find(dxfHandleKey(member(entity, "ltype")));
             it != linetypeNameByHandle.end()) {
        linetype = it->second;
    }
    if (linetype && upperDxfText(*linetype) != "BYLAYER") out.text(6, *linetype);

    const std::string key = dxfHandleKey(member(entity, "handle"));
    std::optional<std::int64_t> overrideColor;
    // A user's colour edit takes precedence over the source colour. If no edit applies, the branch
    // below uses the entity's own colour.
    if (const auto it = entityColors.find(key); it != entityColors.end()) {
        overrideColor = hexColorToRgb(it->second);
    }
    if (overrideColor) {
        // The indexed colour goes out beside the exact RGB value, so a reader that ignores group
        // 420 still shows the closest palette colour.
        out.integer(62, nearestAciIndex(*overrideColor));
        out.integer(420, *overrideColor);
    } else {
        const auto [index, trueColor] = parseDxfColor(member(entity, "color"));
        // 256 means "by layer", which is also what a missing group 62 means. A negative index is
        // written by its size, so -3 becomes 3.
        if (index != 256) out.integer(62, std::abs(index));
        if (trueColor) out.integer(420, *trueColor);
    }
    const auto scale = realOf(entity, "ltype_scale");
    // A linetype scale of 1 is the default. Zero and negative scales are dropped, which leaves the
    // entity at that default.
    if (scale && *scale > 0 && *scale != 1) out.real(48, *scale);
    const Json* invisible = member(entity, "invisible");
    // Both true and the number 1 count as invisible. The kind is tested before get, since reading
    // a JSON value as the wrong type throws.
    if (invisible && ((invisible->is_boolean() && invisible->get<bool>()) ||
                      (invisible->is_number() && invisible->get<double>() == 1))) {
        out.integer(60, 1);
    }
}

// Closes the vertices of a POLYLINE or the attributes of an INSERT, so it must come after the last
// of them. parentHandle is the handle newly written for the parent, and the layer is the parent's
// too.
void DxfWriter::writeDxfSeqend(DxfTagWriter& out, const std::string& parentHandle,
                               const Json& parent, bool paper) {
    out.text(0, "SEQEND");
    out.tag(5, nextHandle());
    out.tag(330, parentHandle);
    out.text(100, "AcDbEntity");
    if (paper) out.integer(67, 1);
    out.text(8, dxfLayerNameOf(parent));
}

// Returns false for a kind it does not handle or for missing geometry. Each branch makes these
// checks before it takes a handle or writes the head, so a false result leaves no partial entity
// in the output. Keep that order when adding a kind.
bool DxfWriter::writeDxfEntity(DxfTagWriter& out, const Json& entity, const std::string& owner,
                               bool extents, bool paper) {
    const std::string kind = kindOf(entity);
    const auto extend = [&](double x, double y) {
        if (extents) extendExtents(x, y);
    };
    if (kind == "TEXT" || kind == "ATTRIB" || kind == "ATTDEF") {
        return writeDxfText(out, entity, owner, extents, paper);
    }
    if (kind == "MTEXT") return writeDxfMText(out, entity, owner, extents, paper);

    if (kind == "LINE") {
        const auto start = dxfPointOf(member(entity, "start"));
        const auto end = dxfPointOf(member(entity, "end"));
        if (!start || !end) return false;
        writeDxfEntityHead(out, "LINE", nextHandle(), owner, entity, paper);
        out.text(100, "AcDbLine");
        writeThickness(out, entity);
        out.point(10, start->x, start->y, start->z);
        out.point(11, end->x, end->y, end->z);
        writeExtrusion(out, entity);
        extend(start->x, start->y);
        extend(end->x, end->y);
        return true;
    }
    if (kind == "POINT") {
        auto point = dxfPointOf(member(entity, "point"));
        if (!point) {
            // Some points carry separate x, y and z fields in place of a coordinate list. Here x
            // and y are required and z defaults to 0.
            const auto x = realOf(entity, "x");
            const auto y = realOf(entity, "y");
            if (x && y) point = DxfPoint{*x, *y, realOf(entity, "z").value_or(0)};
        }
        if (!point) return false;
        writeDxfEntityHead(out, "POINT", nextHandle(), owner, entity, paper);
        out.text(100, "AcDbPoint");
        out.point(10, point->x, point->y, point->z);
        writeThickness(out, entity);
        writeExtrusion(out, entity);
        extend(point->x, point->y);
        return true;
    }
    if (kind == "CIRCLE" || kind == "ARC") {
        const auto center = dxfPointOf(member(entity, "center"));
        const auto radius = realOf(entity, "radius");
        if (!center || !radius || *radius <= 0) return false;
        const bool arc = kind == "ARC";
        // Both angles are checked here because radiansToDegrees would turn a missing one into 0
        // and the arc would be drawn with the wrong sweep.
        if (arc && (!realOf(entity, "start_angle") || !realOf(entity, "end_angle"))) return false;
        writeDxfEntityHead(out, kind, nextHandle(), owner, entity, paper);
        out.text(100, "AcDbCircle");
        writeThickness(out, entity);
        out.point(10, center->x, center->y, center->z);
        out.real(40, *radius);
        writeExtrusion(out, entity);
        if (arc) {
            // The angles belong to the arc's own subclass, so this marker has to follow the
            // circle's groups and precede 50 and 51.
            out.text(100, "AcDbArc");
            out.real(50, radiansToDegrees(member(entity, "start_angle")));
            out.real(51, radiansToDegrees(member(entity, "end_angle")));
        }
        // An arc counts with the box of its full circle: centre (10, 10) and radius 5 extend the
        // drawing to (5, 5) and (15, 15), whatever the angles.
        extend(center->x - *radius, center->y - *radius);
        extend(center->x + *radius, center->y + *radius);
        return true;
    }
    if (kind == "ELLIPSE") {
        const auto center = dxfPointOf(member(entity, "center"));
        const auto axis = dxfPointOf(member(entity, "sm_axis"));
        const auto ratio = realOf(entity, "axis_ratio");
        // The ratio is minor axis to major axis, so it must lie above 0 and not exceed 1. A
        // zero-length major axis gives the ellipse no direction or size.
        if (!center || !axis || (axis->x == 0 && axis->y == 0 && axis->z == 0) || !ratio ||
            *ratio <= 0 || *ratio > 1) {
            return false;
        }
        writeDxfEntityHead(out, "ELLIPSE", nextHandle(), owner, entity, paper);
        out.text(100, "AcDbEllipse");
        out.point(10, center->x, center->y, center->z);
        out.point(11, axis->x, axis->y, axis->z);
        writeExtrusion(out, entity);
        out.real(40, *ratio);
        // Unlike an arc's angles, these stay in radians. With both missing, 0 to two pi gives the
        // full ellipse.
        out.real(41, realOf(entity, "start_angle").value_or(0));
        out.real(42, realOf(entity, "end_angle").value_or(6.283185307179586));
        // The major half-axis length is used in both directions, so the box fits any tilt: an axis
        // of (3, 4) reaches 5 units each way, even for a narrow ellipse.
        const double length = std::hypot(axis->x, axis->y);
        extend(center->x - length, center->y - length);
        extend(center->x + length, center->y + length);
        return true;
    }
    if (kind == "SOLID") {
        const auto c1 = dxfPointOf(member(entity, "corner1"));
        const auto c2 = dxfPointOf(member(entity, "corner2"));
        const auto c3 = dxfPointOf(member(entity, "corner3"));
        if (!c1 || !c2 || !c3) return false;
        // A triangle has no fourth corner; repeating the third is how this entity expresses it.
        const auto c4 = dxfPointOf(member(entity, "corner4")).value_or(*c3);
        // The corners share one height: the entity's elevation, or else the z of the first corner.
        // The z values of the other corners are not used.
        const double elevation = realOf(entity, "elevation").value_or(c1->z);
        writeDxfEntityHead(out, "SOLID", nextHandle(), owner, entity, paper);
        out.text(100, "AcDbTrace");
        writeThickness(out, entity);
        int code = 10;
        // The corners take group codes 10, 11, 12 and 13 in turn.
        for (const DxfPoint& c : {*c1, *c2, *c3, c4}) {
            out.point(code++, c.x, c.y, elevation);
            extend(c.x, c.y);
        }
        writeExtrusion(out, entity);
        return true;
    }
    if (kind == "LWPOLYLINE") {
        const Json* points = listOf(entity, "points");
        const Json* bulges = listOf(entity, "bulges");
        const Json* widths = listOf(entity, "widths");
        if (!points || cadPointCount(*points) < 2) return false;
        std::vector<DxfPoint> vertices;
        // Points come either as one flat list, [x1, y1, x2, y2], or as a list of coordinate lists.
        // In both forms one bad coordinate rejects the whole polyline: dropping a single vertex
        // would shift the bulges and widths, which are matched by index.
        if (isFlatCadPoints(*points)) {
            for (std::size_t i = 0; i + 1 < points->size(); i += 2) {
                const auto x = finiteReal((*points)[i]);
                const auto y = finiteReal((*points)[i + 1]);
                if (!x || !y) return false;
                vertices.push_back({*x, *y, 0});
            }
        } else {
            for (const Json& item : *points) {
                const auto p = dxfPointOf(&item);
                if (!p) return false;
                vertices.push_back(*p);
            }
        }
        const std::int64_t flag = wholeOf(entity, "flag").value_or(0);
        const double constWidth = realOf(entity, "const_width").value_or(0);
        const double elevation = realOf(entity, "elevation").value_or(0);
        writeDxfEntityHead(out, "LWPOLYLINE", nextHandle(), owner, entity, paper);
        out.text(100, "AcDbPolyline");
        out.integer(90, static_cast<std::int64_t>(vertices.size()));
        // The source keeps "closed" in bit 512 and continuous linetype generation in bit 256,
        // while the file wants 1 and 128. A source flag of 768 therefore becomes 129.
        out.integer(70, ((flag & 512) ? 1 : 0) + ((flag & 256) ? 128 : 0));
        if (constWidth != 0) out.real(43, constWidth);
        if (elevation != 0) out.real(38, elevation);
        writeThickness(out, entity);
        // A width item may be an object with "start" and "end" or a two-item list. A missing or
        // unreadable part counts as 0.
        const auto widthAt = [](const Json& item, bool end) -> double {
            const Json* v = nullptr;
            if (item.is_object())
                v = member(item, end ? "end" : "start");
            else if (item.is_array() && item.size() > (end ? 1u : 0u))
                v = &item[end ? 1 : 0];
            const auto r = v ? finiteReal(*v) : std::nullopt;
            return r.value_or(0);
        };
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            out.point(10, vertices[i].x, vertices[i].y);
            // A constant width replaces the widths of single vertices, so those are looked at only
            // when it is zero. The list may be shorter than the vertex list; the remaining
            // vertices get no widths.
            if (constWidth == 0 && widths && i < widths->size()) {
                // An item with no start width (an empty list) reads as zero widths.
                const double start = widthAt((*widths)[i], false);
                const double end = widthAt((*widths)[i], true);
                if (start != 0 || end != 0) {
                    out.real(40, start);
                    out.real(41, end);
                }
            }
            // A missing, short or unreadable bulge entry counts as 0, a straight segment.
            const double bulge =
                bulges && i < bulges->size() ? finiteReal((*bulges)[i]).value_or(0) : 0;
            if (bulge != 0) out.real(42, bulge);
            extend(vertices[i].x, vertices[i].y);
        }
        writeExtrusion(out, entity);
        return true;
    }
    if (kind == "POLYLINE_2D") {
        std::vector<const Json*> vertices;
        if (const Json* list = listOf(entity, "vertex")) {
            for (const Json& item : *list) {
                // The vertex list holds handles. Those that are not in the index are passed over.
                if (const auto it = handleIndex.find(dxfHandleKey(&item));
                    it != handleIndex.end()) {
                    vertices.push_back(it->second);
                }
            }
        }
        const std::string key = dxfHandleKey(member(entity, "handle"));
        // When the list yields nothing, the vertices are collected through their owner instead,
        // keeping only VERTEX kinds.
        if (vertices.empty()) {
            if (const auto it = childrenByOwner.find(key); it != childrenByOwner.end()) {
                for (const Json* child : it->second) {
                    if (kindOf(*child).starts_with("VERTEX")) vertices.push_back(child);
                }
            }
        }
        if (vertices.empty()) return false;
        // The points are read ahead of the head, so one unreadable vertex rejects the polyline
        // before anything is written. Entry i here belongs to entry i of vertices.
        std::vector<DxfPoint> points;
        for (const Json* vertex : vertices) {
            const auto p = dxfPointOf(member(*vertex, "point"));
            if (!p) return false;
            points.push_back(*p);
        }
        // The handle is kept because the vertices and the closing SEQEND name it as their owner.
        const std::string polyline = nextHandle();
        writeDxfEntityHead(out, "POLYLINE", polyline, owner, entity, paper);
        out.text(100, "AcDb2dPolyline");
        out.integer(66, 1);
        // This point is only a carrier for the elevation: x and y are always 0, and the real
        // coordinates are in the vertices.
        out.point(10, 0, 0, realOf(entity, "elevation").value_or(0));
        writeThickness(out, entity);
        // The mask keeps bits 1, 2, 4 and 128 and drops those for 3D polylines and meshes, which
        // would contradict the 2D subclass: 137 (128 + 8 + 1) becomes 129.
        out.integer(70, wholeOf(entity, "flag").value_or(0) & 0x87);
        for (const auto& [key2, code] :
             {std::pair{"start_width", 40}, std::pair{"end_width", 41}}) {
            const auto w = realOf(entity, key2);
            if (w && *w != 0) out.real(code, *w);
        }
        const auto curve = wholeOf(entity, "curve_type");
        if (curve == 5 || curve == 6 || curve == 8) out.integer(75, *curve);
        writeExtrusion(out, entity);
        const Json layer = entity.value("layer", Json());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            // The vertex is copied so that its layer can be replaced by the polyline's without
            // changing the source. Colour, linetype and visibility still come from the vertex
            // itself.
            Json head = *vertices[i];
            head["layer"] = layer;
            writeDxfEntityHead(out, "VERTEX", nextHandle(), polyline, head, paper);
            out.text(100, "AcDbVertex");
            out.text(100, "AcDb2dVertex");
            out.point(10, points[i].x, points[i].y, points[i].z);
            for (const auto& [key2, code] : {std::pair{"start_width", 40},
                                             std::pair{"end_width", 41}, std::pair{"bulge", 42}}) {
                const auto v = realOf(*vertices[i], key2);
                if (v && *v != 0) out.real(code, *v);
            }
            // The mask 0x1B lets bits 1, 2, 8 and 16 through, so a flag of 33 (32 + 1) is written
            // as 1.
            out.integer(70, wholeOf(*vertices[i], "flag").value_or(0) & 0x1B);
            extend(points[i].x, points[i].y);
        }
        writeDxfSeqend(out, polyline, entity, paper);
        return true;
    }
    if (kind == "INSERT") {
        const DxfBlockEntry* block = blocks.find(dxfHandleKey(member(entity, "block_header")));
        const auto insertion = dxfPointOf(member(entity, "ins_pt"));
        // A reference needs both a known block and a position; without either it is rejected.
        if (!block || !insertion) return false;
        std::vector<const Json*> attributes;
        const std::string key = dxfHandleKey(member(entity, "handle"));
        if (const auto it = childrenByOwner.find(key); it != childrenByOwner.end()) {
            for (const Json* child : it->second) {
                // Attributes are found through their owner's source handle. Deleted ones are
                // filtered out here, before group 66 is decided, so an INSERT left with none is
                // written as a plain reference.
                if (kindOf(*child) == "ATTRIB" &&
                    !deletedHandles.contains(dxfHandleKey(member(*child, "handle")))) {
                    attributes.push_back(child);
                }
            }
        }
        std::array<double, 3> scale{1, 1, 1};
        if (const Json* list = listOf(entity, "scale")) {
            for (std::size_t i = 0; i < 3 && i < list->size(); ++i) {
                const auto v = finiteReal((*list)[i]);
                // A missing, unreadable or zero factor stays at 1, since a zero scale would
                // flatten the block: [2, 0] gives (2, 1, 1).
                if (v && *v != 0) scale[i] = *v;
            }
        }
        const std::string name = block->name;
        const std::string insert = nextHandle();
        writeDxfEntityHead(out, "INSERT", insert, owner, entity, paper);
        out.text(100, "AcDbBlockReference");
        if (!attributes.empty()) out.integer(66, 1);
        out.text(2, name);
        out.point(10, insertion->x, insertion->y, insertion->z);
        for (int i = 0; i < 3; ++i) {
            if (scale[static_cast<std::size_t>(i)] != 1) {
                // The factors for x, y and z use group codes 41, 42 and 43.
                out.real(41 + i, scale[static_cast<std::size_t>(i)]);
            }
        }
        const auto rotation = realOf(entity, "rotation");
        if (rotation && *rotation != 0) out.real(50, *rotation * 180 / std::numbers::pi);
        writeExtrusion(out, entity);
        // Only the insertion point counts here; the size of the block's contents is not added.
        extend(insertion->x, insertion->y);
        if (!attributes.empty()) {
            for (const Json* attribute : attributes) {
                // An attribute that cannot be written is counted in skipped but does not undo the
                // INSERT. SEQEND follows even if they all fail, because group 66 has already
                // announced a sequence.
                if (!writeDxfText(out, *attribute, insert, extents, paper)) ++skipped;
            }
            writeDxfSeqend(out, insert, entity, paper);
        }
        return true;
    }
    return false;
}

// ---- texts ----

std::string DxfWriter::dxfTextStyleName(const Json& entity) const {
    const auto it = textStyleNameByHandle.find(dxfHandleKey(member(entity, "style")));
    return it == textStyleNameByHandle.end() ? std::string("Standard") : it->second;
}

std::pair<std::string, std::string> DxfWriter::dxfTextAndStyle(const Json& entity,
                                                               bool paragraph) const {
    // Without a user override the source text keeps its own style. The preferred field depends on
    // the kind: "text" for paragraphs and "text_value" for single lines, with the other as a
    // fallback.
    const auto found = textOverrides.find(dxfHandleKey(member(entity, "handle")));
    if (found == textOverrides.end()) {
        const Json* first = member(entity, paragraph ? "text" : "text_value");
        const Json* second = member(entity, paragraph ? "text_value" : "text");
        const Json* value = first ? first : second;
        return {value ? textOf(*value) : std::string(), dxfTextStyleName(entity)};
    }
    std::string text = found->second;
    if (paragraph) {
        // Windows line ends are reduced to \n first, so that each becomes one paragraph break:
        // "a\r\nb" turns into "a\Pb".
        text = replaceAll(replaceAll(text, "\r\n", "\n"), "\n", "\\P");
    } else {
        std::string joined;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Single-line text cannot hold a break, so a whole run of them becomes one space:
            // "a\r\n\r\nb" gives "a b".
            if (text[i] == '\r' || text[i] == '\n') {
                while (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n')) ++i;
                joined += ' ';
            } else {
                joined += text[i];
            }
        }
        text = joined;
    }
    // The replacement style is chosen only for overridden text, since text without an override has
    // already returned above.
    const bool converted = member(entity, "quillmarkOriginalFont") != nullptr;
    return {text, converted ? std::string("QUILLMARK_UNICODE") : dxfTextStyleName(entity)};
}

std::optional<double> DxfWriter::textPropertyHeight(const Json& entity) const {
    const auto it = textProperties.find(dxfHandleKey(member(entity, "handle")));
    if (it == textProperties.end()) return std::nullopt;
    // "text_height" is consulted only when "height" is absent. An unreadable, zero or negative
    // value gives no result, and the callers then go on to the entity's own height.
    const Json* value = member(it->second, "height");
    if (!value) value = member(it->second, "text_height");
    const auto v = value ? finiteReal(*value) : std::nullopt;
    return v && *v > 0 ? v : std::nullopt;
}

// The angle is in radians. Zero is a valid edit, distinct from no edit, so it can turn rotated
// text back to horizontal.
std::optional<double> DxfWriter::textPropertyRotation(const Json& entity) const {
    const auto it = textProperties.find(dxfHandleKey(member(entity, "handle")));
    if (it == textProperties.end()) return std::nullopt;
    const Json* value = member(it->second, "rotation");
    return value ? finiteReal(*value) : std::nullopt;
}

bool DxfWriter::writeDxfText(DxfTagWriter& out, const Json& entity, const std::string& owner,
                             bool extents, bool paper) {
    std::string kind = kindOf(entity);
    // An attribute is valid only in the sequence of its INSERT. One whose owner is unknown or of
    // another kind is written as plain TEXT, so its words are kept.
    if (kind == "ATTRIB") {
        const auto ownerKey = dxfOwnerOf(entity);
        const auto it = ownerKey ? handleIndex.find(*ownerKey) : handleIndex.end();
        if (it == handleIndex.end() || kindOf(*it->second) != "INSERT") kind = "TEXT";
    }
    const double elevation = realOf(entity, "elevation").value_or(0);
    const Json* insValue = member(entity, "ins_pt");
    if (!insValue) insValue = member(entity, "insertion_pt");
    // The elevation supplies z when the insertion point has only x and y.
    const auto insertion = dxfPointOf(insValue, elevation);
    if (!insertion) return false;
    const auto [text, style] = dxfTextAndStyle(entity, false);
    double height = 1;
    if (const auto h = textPropertyHeight(entity))
        height = *h;
    else if (const auto own = realOf(entity, "height"); own && *own > 0)
        height = *own;
    const double rotation =
        textPropertyRotation(entity).value_or(realOf(entity, "rotation").value_or(0));
    std::int64_t halign = wholeOf(entity, "horiz_alignment").value_or(0);
    // Values outside the range the format knows fall back to 0, the default alignment; the same is
    // done for the vertical one.
    if (halign < 0 || halign > 5) halign = 0;
    std::int64_t valign = wholeOf(entity, "vert_alignment").value_or(0);
    if (valign < 0 || valign > 3) valign = 0;

    writeDxfEntityHead(out, kind, nextHandle(), owner, entity, paper);
    out.text(100, "AcDbText");
    writeThickness(out, entity);
    out.point(10, insertion->x, insertion->y, insertion->z);
    out.real(40, height);
    out.text(1, text);
    if (rotation != 0) out.real(50, rotation * 180 / std::numbers::pi);
    if (const auto w = realOf(entity, "width_factor"); w && *w > 0 && *w != 1) out.real(41, *w);
    if (const auto o = realOf(entity, "oblique_angle"); o && *o != 0) {
        out.real(51, *o * 180 / std::numbers::pi);
    }
    out.text(7, style);
    // Only bits 2 (backwards) and 4 (upside down) are kept, so a value of 7 is written as 6.
    if (const std::int64_t g = wholeOf(entity, "generation").value_or(0) & 6; g != 0) {
        out.integer(71, g);
    }
    if (halign != 0) out.integer(72, halign);
    std::optional<DxfPoint> alignment;
    // Once either alignment is set, readers place the text by the second point, so one must be
    // written. If the source has none, the insertion point stands in for it.
    if (halign != 0 || valign != 0) {
        alignment = dxfPointOf(member(entity, "alignment_pt"), insertion->z).value_or(*insertion);
        out.point(11, alignment->x, alignment->y, alignment->z);
    }
    writeExtrusion(out, entity);
    const bool attribute = kind == "ATTDEF" || kind == "ATTRIB";
    // TEXT needs its subclass marker a second time, ahead of the vertical alignment written
    // further down.
    if (kind == "TEXT") out.text(100, "AcDbText");
    if (kind == "ATTDEF") {
        out.text(100, "AcDbAttributeDefinition");
        out.text(3, cleanDxfName(member(entity, "prompt")));
    }
    if (kind == "ATTRIB") out.text(100, "AcDbAttribute");
    if (attribute) {
        std::string tag = cleanDxfName(member(entity, "tag"));
        // Attribute tags may not contain spaces: "PLOT NO" becomes "PLOT_NO". An empty tag becomes
        // "TAG" so that group 2 has a value.
        std::replace(tag.begin(), tag.end(), ' ', '_');
        out.text(2, tag.empty() ? std::string("TAG") : tag);
        const auto flags =
            member(entity, "flags") ? wholeOf(entity, "flags") : wholeOf(entity, "flag");
        out.integer(70, flags.value_or(0) & 0xF);
    }
    // The vertical alignment is group 73 in TEXT but 74 in attributes, where 73 has another
    // meaning.
    if (valign != 0) out.integer(attribute ? 74 : 73, valign);
    if (extents) {
        if (alignment) extendExtents(alignment->x, alignment->y);
        extendExtents(insertion->x, insertion->y);
    }
    return true;
}

bool DxfWriter::writeDxfMText(DxfTagWriter& out, const Json& entity, const std::string& owner,
                              bool extents, bool paper) {
    const Json* insValue = member(entity, "ins_pt");
    if (!insValue) insValue = member(entity, "insertion_pt");
    const auto insertion = dxfPointOf(insValue);
    if (!insertion) return false;
    const auto [text, style] = dxfTextAndStyle(entity, true);
    // The height is taken from the user's edit, then "text_height", then "height", and is 1 if
    // none of them is positive.
    double height = 1;
    if (const auto h = textPropertyHeight(entity))
        height = *h;
    else if (const auto t = realOf(entity, "text_height"); t && *t > 0)
        height = *t;
    else if (const auto own = realOf(entity, "height"); own && *own > 0)
        height = *own;

    writeDxfEntityHead(out, "MTEXT", nextHandle(), owner, entity, paper);
    out.text(100, "AcDbMText");
    out.point(10, insertion->x, insertion->y, insertion->z);
    out.real(40, height);
    if (const auto w = realOf(entity, "rect_width"); w && *w > 0) out.real(41, *w);
    std::int64_t attachment = wholeOf(entity, "attachment").value_or(1);
    // The nine attachment points are numbered 1 to 9; anything else becomes 1, top left.
    if (attachment < 1 || attachment > 9) attachment = 1;
    out.integer(71, attachment);
    const auto direction =
        member(entity, "flow_dir") ? wholeOf(entity, "flow_dir") : wholeOf(entity, "drawing_dir");
    out.integer(72, direction == 1 || direction == 3 || direction == 5 ? *direction : 1);

    // Chunks of at most 250 characters; an escape starting in a chunk's last six places moves
    // whole into the next chunk.
    std::string rest = encodeDxfText(text);
    // The text is already encoded, so the limit counts the characters actually written. A
    // backslash at index 247 ends the chunk after 247 characters; at 243, a seven-character escape
    // still fits, and the cut stays at 250. Each pass removes at least 244 characters, so the loop
    // ends.
    while (rest.size() > 250) {
        const std::size_t slash = rest.rfind('\\', 249);
        const std::size_t cut = slash != std::string::npos && slash >= 244 ? slash : 250;
        out.tag(3, rest.substr(0, cut));
        rest.erase(0, cut);
    }
    // The remainder goes into group 1 after the group 3 chunks, even when it is empty or the text
    // was short enough to need no chunks.
    out.tag(1, rest);
    out.text(7, style);
    writeExtrusion(out, entity);
    // The user's rotation is written as a direction vector and replaces the source direction: a
    // quarter turn gives about (0, 1). Without an edit, the source vector is used unless its x and
    // y are both zero.
    if (const auto r = textPropertyRotation(entity)) {
        out.point(11, std::cos(*r), std::sin(*r), 0);
    } else if (const auto d = dxfPointOf(member(entity, "x_axis_dir"));
               d && (d->x != 0 || d->y != 0)) {
        out.point(11, d->x, d->y, d->z);
    }
    const auto spacing = wholeOf(entity, "linespace_style");
    if (spacing == 1 || spacing == 2) out.integer(73, *spacing);
    // A line spacing factor outside 0.25 to 4, the range the format accepts, is left out.
    if (const auto f = realOf(entity, "linespace_factor"); f && *f >= 0.25 && *f <= 4) {
        out.real(44, *f);
    }
    // The extents take in only the insertion point, not the width or height of the paragraph.
    if (extents) extendExtents(insertion->x, insertion->y);
    return true;
}

}  // namespace quillmark::cad
