/*
 * Finds what lies under a point of the page, by walking the model space from its last record to
 * its first and returning the first hit. Records come as JSON maps or in packed form, and both
 * forms go through parallel tests that end in the same geometry helpers. A transform is carried
 * down through nested blocks, and its inverse brings the point into the record's own coordinates,
 * where distances are measured. Texts are hit by their boxes in a pass of their own; the entity
 * test receives the text found and accepts the record with that handle.
 */
#include "cad/cad_hit_tests.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "cad/cad_record_fields.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

using fields::handleKeyOf;
using fields::kindOf;
using fields::member;
using fields::numberOr;
using fields::presentMember;

CadPoint pointOf(const Json& record, const char* key) {
    const Json* value = member(record, key);
    return value ? readCadPoint(*value) : CadPoint{};
}

double distance(CadPoint a, CadPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The inverse map; none when the determinant is 0 (or not a number).
std::optional<CadAffine> inverseOf(const CadAffine& m) {
    // The map is x' = a*x + c*y + e, y' = b*x + d*y + f. With a = d = 2 and e = 10 the determinant
    // is 4, the inverse has a = 0.5 and e = -5, and 14 goes back to 2. A block flattened to zero
    // along an axis has determinant 0, so nothing in it can be hit.
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    const double a = m.d / det;
    const double b = -m.b / det;
    const double c = -m.c / det;
    const double d = m.a / det;
    return CadAffine{a, b, c, d, -(a * m.e + c * m.f), -(b * m.e + d * m.f)};
}

// The length a unit step along x has after the map, that is, the scale of the x axis; c1Length
// gives the same for y.
double c0Length(const CadAffine& m) {
    return std::hypot(m.a, m.b);
}
double c1Length(const CadAffine& m) {
    return std::hypot(m.c, m.d);
}

// Skipped by both tests: too deep, deleted or on a hidden layer.
bool outOfReach(const CadDrawing& drawing, const Json& record, int depth) {
    return depth > kMaxCadDepth || drawing.isDeleted(handleKeyOf(record)) ||
           drawing.isLayerHidden(drawing.layerNameOf(record));
}

// Whether a LINE, CIRCLE or ARC of either form passes within `t` of `q` (both in its own
// coordinates).
bool shapeHit(const CadShapeView& shape, CadPoint q, double t) {
    switch (shape.kind) {
        case CadPackedHead::line:
            return distanceToSegment(q, shape.start, shape.end) <= t;
        case CadPackedHead::circle:
            // Measures the distance to the ring itself, so a point well inside the circle is no
            // hit.
            return std::fabs(distance(q, shape.center()) - shape.radius) <= t;
        case CadPackedHead::arc: {
            constexpr double kTwoPi = 2 * std::numbers::pi;
            // Brings the sweep into the range above 0 up to a full turn. An arc from 350 to 10
            // degrees gives -340 and then 20; equal angles give 0, which stands for the whole
            // circle.
            double sweep = std::fmod(shape.endAngle - shape.startAngle, kTwoPi);
            if (sweep < 0) sweep += kTwoPi;
            if (sweep == 0) sweep = kTwoPi;
            return arcHit(q, shape.center(), shape.radius, shape.startAngle, sweep, t);
        }
        case CadPackedHead::point:
        case CadPackedHead::vertex2d:
        case CadPackedHead::lwpolyline:
        case CadPackedHead::text:
        case CadPackedHead::seqend:
        case CadPackedHead::polyline2d:
        case CadPackedHead::attrib:
        case CadPackedHead::mtext:
            break;
    }
    return false;
}

bool polylineViewHit(const CadPolylineView& polyline, CadPoint q, double t);
bool polyline2dHit(const CadDrawing& drawing, const CadPackedPolyline2d& polyline, CadPoint q,
                   double t);

// Whether a packed record is under `position`: the steps cadEntityHit takes for its map.
bool packedHit(const CadDrawing& drawing, const CadRecordRef& ref, const CadAffine& transform,
               int depth, CadPoint position, double tolerance, const Json* textHit) {
    // The caller must have checked that the record is packed, since the head is dereferenced at
    // once.
    const CadPackedHead& packed = *ref.packedHead();
    if (depth > kMaxCadDepth) return false;
    const std::string handle = std::to_string(packed.handle);
    if (drawing.isDeleted(handle)) return false;
    // The first test spares looking up the layer name of each record when no layer is hidden.
    if (drawing.anyLayerHidden() && drawing.isLayerHidden(drawing.layerNameOf(ref))) {
        return false;
    }
    // Has to stand before the kinds are turned away below, because a text has no other way to be
    // hit.
    if (textHit && handle == handleKeyOf(*textHit)) return true;
    // A vertex is hit only through its polyline, a text only through its text box.
    if (packed.kind == CadPackedHead::vertex2d || packed.kind == CadPackedHead::text ||
        packed.kind == CadPackedHead::attrib || packed.kind == CadPackedHead::mtext ||
        packed.kind == CadPackedHead::seqend) {
        return false;
    }
    const auto inverse = inverseOf(transform);
    if (!inverse) return false;
    const CadPoint q = inverse->map(position);
    // Turns the page tolerance into the record's units. Under a scale of 4 by 2, a tolerance of 8
    // becomes 8 * 0.5 = 4; the larger inverse scale is taken, so the reach on the page is 8 along
    // y and 16 along x.
    const double t = tolerance * std::max(c0Length(*inverse), c1Length(*inverse));
    if (const CadPackedPoint* point = ref.packedPoint()) {
        return distance(q, {point->x, point->y}) <= t;
    }
    if (const CadPackedPolyline* polyline = ref.packedPolyline()) {
        return polylineViewHit(cadPolylineViewOf(*polyline), q, t);
    }
    if (const CadPackedPolyline2d* polyline = ref.packedPolyline2d()) {
        return polyline2dHit(drawing, *polyline, q, t);
    }
    // The kinds left here are the line, circle and arc. The shape is dereferenced untested, so a
    // new packed kind with another layout must be handled above.
    return shapeHit(cadShapeViewOf(*ref.packedShape()), q, t);
}

// Counts the polygon's edges crossed by a ray going right from p; an odd count means inside. With
// no points, j wraps round but the loop does not run, and the result is false.
bool insideEvenOdd(CadPoint p, const std::vector<CadPoint>& polygon) {
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const CadPoint a = polygon[i];
        const CadPoint b = polygon[j];
        // The strict comparison on both ends counts a corner shared by two edges once, and it
        // leaves out level edges, so the division below never has a zero divisor.
        if ((p.y < a.y) != (p.y < b.y)) {
            const double x = a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

// The bulge belongs to the segment that starts at this point: the tangent of a quarter of the
// arc's angle, 0 for a straight segment, 1 for a half circle, negative for a clockwise arc.
struct Vertex {
    CadPoint point;
    double bulge = 0;
};

bool segmentsHit(const std::vector<Vertex>& vertices, bool closed, CadPoint q, double t);

// Whether a LWPOLYLINE of either form passes within `t` of `q`.
bool polylineViewHit(const CadPolylineView& polyline, CadPoint q, double t) {
    std::vector<Vertex> vertices;
    vertices.reserve(polyline.points.size());
    for (std::size_t j = 0; j < polyline.points.size(); ++j) {
        vertices.push_back({polyline.points[j], polyline.bulgeAt(j)});
    }
    return segmentsHit(vertices, polyline.closed(), q, t);
}

// An LWPOLYLINE holds its points itself and goes through its view; a POLYLINE_2D refers to vertex
// records, which the drawing looks up one by one.
bool polylineHit(const CadDrawing& drawing, const Json& record, const std::string& kind, CadPoint q,
                 double t) {
    if (kind == "LWPOLYLINE") return polylineViewHit(cadPolylineViewOf(record), q, t);
    std::vector<Vertex> vertices;
    bool closed = false;
    const auto flag = static_cast<std::int64_t>(numberOr(member(record, "flag"), 0));
    {
        // The lowest bit of the flag closes the polyline; the other bits play no part here.
        closed = (flag & 1) != 0;
        if (const Json* list = member(record, "vertex")) {
            const std::size_t n = cadReferenceCount(*list);
            for (std::size_t i = 0; i < n; ++i) {
                Vertex v;
                double bulge = 0;
                if (const auto point = drawing.vertexPointAt(*list, i, &bulge)) {
                    v.point = *point;
                    v.bulge = bulge;
                }
                // A vertex whose point cannot be read is still added, with default values, so the
                // number of segments follows the list. polyline2dHit does likewise, which keeps
                // both forms alike.
                vertices.push_back(v);
            }
        }
    }
    return segmentsHit(vertices, closed, q, t);
}

// The steps polylineHit takes for the map of a POLYLINE_2D: its vertices' points and bulges,
// closed by its flag.
bool polyline2dHit(const CadDrawing& drawing, const CadPackedPolyline2d& polyline, CadPoint q,
                   double t) {
    std::vector<Vertex> vertices;
    vertices.reserve(polyline.vertices);
    for (const std::int64_t value : polyline.vertexHandles()) {
        Vertex v;
        double bulge = 0;
        if (const auto point = drawing.vertexPointOfValue(value, &bulge)) {
            v.point = *point;
            v.bulge = bulge;
        }
        vertices.push_back(v);
    }
    // Its flag read as a number, as the map's is.
    const bool closed =
        (static_cast<std::int64_t>(static_cast<double>(polyline.polylineFlag)) & 1) != 0;
    return segmentsHit(vertices, closed, q, t);
}

bool segmentsHit(const std::vector<Vertex>& vertices, bool closed, CadPoint q, double t) {
    const std::size_t n = vertices.size();
    if (n == 0) return false;
    // Four vertices make 3 segments when open and 4 when closed, the last one wrapping to the
    // first vertex. A single vertex makes none when open; when closed it makes one of zero length,
    // tested as a point.
    const std::size_t segments = (n >= 2 ? n - 1 : 0) + (closed ? 1 : 0);
    for (std::size_t j = 0; j < segments; ++j) {
        const CadPoint p1 = vertices[j].point;
        const CadPoint p2 = vertices[(j + 1) % n].point;
        const double b = vertices[j].bulge;
        // A bulge near 0 would make the division below blow up, and a chord of no length has no
        // arc, so both take the straight test.
        if (std::fabs(b) >= 1e-12 && distance(p1, p2) >= 1e-12) {
            // The centre lies on the chord's perpendicular through its middle, f chord lengths
            // from it. From (0, 0) to (2, 0) with bulge 0.5, f is 0.375, the centre (1, 0.75) and
            // the radius 1.25. The sweep 4 * atan(0.5) is about 106 degrees; a negative bulge
            // mirrors the centre and turns the sweep clockwise.
            const double f = (1 - b * b) / (4 * b);
            const CadPoint c{(p1.x + p2.x) / 2 - (p2.y - p1.y) * f,
                             (p1.y + p2.y) / 2 + (p2.x - p1.x) * f};
            const double r = distance(c, p1);
            const double start = std::atan2(p1.y - c.y, p1.x - c.x);
            if (arcHit(q, c, r, start, 4 * std::atan(b), t)) return true;
        } else if (distanceToSegment(q, p1, p2) <= t) {
            return true;
        }
    }
    return false;
}

}  // namespace

double distanceToSegment(CadPoint q, CadPoint a, CadPoint b) {
    const double vx = b.x - a.x;
    const double vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    if (len2 == 0) return distance(q, a);
    // The foot of the perpendicular as a fraction of the segment, held between its ends. For (0,
    // 0) to (10, 0) and q = (13, 4), 1.3 becomes 1 and the distance is 5. A segment of no length
    // has returned above, before this division.
    const double u = std::clamp(((q.x - a.x) * vx + (q.y - a.y) * vy) / len2, 0.0, 1.0);
    return distance(q, {a.x + u * vx, a.y + u * vy});
}

// Tests an arc of centre c and radius r that starts at angle a0 and sweeps by s, all in radians; a
// negative s runs clockwise.
bool arcHit(CadPoint q, CadPoint c, double r, double a0, double s, double t) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    const double phi = std::atan2(q.y - c.y, q.x - c.x);
    // The angle from the start to q, measured in the direction of the sweep and brought to 0 up to
    // a full turn. With a start of 350 degrees, a sweep of 20 and q at 5, it is -345, then 15,
    // which lies within the sweep.
    double delta = s >= 0 ? phi - a0 : a0 - phi;
    delta = std::fmod(delta, kTwoPi);
    if (delta < 0) delta += kTwoPi;
    if (std::fabs(distance(q, c) - r) <= t && delta <= std::fabs(s) + 1e-10) return true;
    // The ends are tested as points too, so that a q slightly past an end, outside the sweep,
    // still counts within the tolerance.
    const CadPoint startPoint{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
    const CadPoint endPoint{c.x + r * std::cos(a0 + s), c.y + r * std::sin(a0 + s)};
    return distance(q, startPoint) <= t || distance(q, endPoint) <= t;
}

namespace {

// Whether the box of a text's lines (a character 0.75 of its height wide, a line 1.3 of it high,
// from 0.3 of it below the baseline), grown by `tolerance`, holds `position`.
bool textViewHit(const CadTextView& view, const CadAffine& transform, CadPoint position,
                 double tolerance) {
    // Puts the origin at the text's insertion point with x along its baseline, so a rotated text
    // is tested against an upright box.
    const CadAffine frame = transform * CadAffine::translation(view.at.x, view.at.y) *
                            CadAffine::rotation(view.rotation);
    const auto inverse = inverseOf(frame);
    if (!inverse) return false;
    const CadPoint q = inverse->map(position);
    const double h = view.height;
    // The smaller axis scale gives the larger growth, so the box grows by at least the tolerance
    // along both axes. The floor of 1e-6 keeps the division below within bounds for a tiny scale.
    const double s = std::max(std::min(c0Length(frame), c1Length(frame)), 1e-6);
    const QStringList lines = QString::fromStdString(view.text).split(QLatin1Char('\n'));
    // Starts at 1 so that an empty text, which splits into one empty line, still has a box one
    // character wide.
    qsizetype longest = 1;
    for (const QString& line : lines) longest = std::max(longest, line.size());
    const double d = static_cast<double>(longest);
    const double n = static_cast<double>(lines.size());
    const double grow = tolerance / s;
    const double left = 0 - grow;
    const double top = -0.3 * h - grow;
    // For height 2 and the lines "AB" and "CDE", before growing, the box runs from 0 to 0.75 * 2 *
    // 3 = 4.5 across and from -0.6 to 1.3 * 2 * 2 - 0.6 = 4.6 along y.
    const double right = 0.75 * h * d + grow;
    const double bottom = 1.3 * h * n - 0.3 * h + grow;
    return left <= q.x && q.x < right && top <= q.y && q.y < bottom;
}

std::optional<Json> textHitIn(const CadDrawing& drawing, const Json& record,
                              const CadAffine& transform, int depth, CadPoint position,
                              double tolerance, CadExpansionBudget* budget, bool whole);

// cadTextHit for a packed text: its box from its fields. What is found is the text's map (with
// the user's text properties) when `whole`, else a map of its handle alone (the tests of the
// model's own lists look at the handle only, and no map is made for them).
std::optional<Json> packedTextHit(const CadDrawing& drawing, const CadRecordRef& ref,
                                  const CadAffine& transform, int depth, CadPoint position,
                                  double tolerance, bool whole) {
    const CadPackedText& text = *ref.packedText();
    if (depth > kMaxCadDepth || drawing.isDeleted(std::to_string(text.handle)) ||
        drawing.isLayerHidden(drawing.layerNameOf(ref))) {
        return std::nullopt;
    }
    const std::optional<CadTextView> view = cadTextViewOf(drawing, text);
    // There is no view when the user has changed the text's properties, as the packed fields then
    // no longer describe it. The map route merges those properties before it builds the box.
    if (!view) return cadTextHit(drawing, *ref, transform, depth, position, tolerance);
    if (!textViewHit(*view, transform, position, tolerance)) return std::nullopt;
    if (whole) return drawing.withTextProperties(*ref);
    Json::object_t handle;
    handle.emplace("handle", cadHandle(text.handle));
    return Json(std::move(handle));
}

}  // namespace

std::optional<Json> cadTextHit(const CadDrawing& drawing, const Json& record,
                               const CadAffine& transform, int depth, CadPoint position,
                               double tolerance, CadExpansionBudget* budget) {
    return textHitIn(drawing, record, transform, depth, position, tolerance, budget, true);
}

namespace {

std::optional<Json> textHitIn(const CadDrawing& drawing, const Json& record,
                              const CadAffine& transform, int depth, CadPoint position,
                              double tolerance, CadExpansionBudget* budget, bool whole) {
    if (outOfReach(drawing, record, depth)) return std::nullopt;
    const std::string kind = kindOf(record);
    if (kind == "INSERT") {
        const std::vector<CadRecordRef>* members = drawing.blockMembers(record);
        if (!members) return std::nullopt;
        // The outermost INSERT makes the budget if the caller gave none and hands it down, so one
        // count covers all the nested blocks. It lives in this call's frame and must not be kept
        // beyond it.
        CadExpansionBudget own;
        if (!budget) budget = &own;
        const CadAffine inner = drawing.insertTransform(record, transform);
        // Goes backwards like the walk over the model space, so of two overlapping texts the later
        // member is found.
        for (auto it = members->rbegin(); it != members->rend(); ++it) {
            // Running out of budget ends the search of this block without a hit, which bounds the
            // work for blocks that nest or repeat heavily.
            if (!budget->take()) return std::nullopt;
            if (it->packedText()) {
                if (auto found =
                        packedTextHit(drawing, *it, inner, depth + 1, position, tolerance, whole)) {
                    return found;
                }
                continue;
            }
            // A point or shape holds no text.
            if (it->packedHead()) continue;
            if (auto found = textHitIn(drawing, **it, inner, depth + 1, position, tolerance, budget,
                                       whole)) {
                return found;
            }
        }
        return std::nullopt;
    }
    if (kind != "TEXT" && kind != "MTEXT" && kind != "ATTRIB") return std::nullopt;
    // Merged before anything is read, so a position, rotation or height set by the user shapes the
    // box, and the map returned carries it too.
    Json r = drawing.withTextProperties(record);
    CadTextView view;
    view.at = presentMember(r, "ins_pt") ? pointOf(r, "ins_pt") : pointOf(r, "insertion_pt");
    view.rotation = numberOr(member(r, "rotation"), 0);
    if (const Json* v = presentMember(r, "height"); v && v->is_number()) {
        view.height = v->get<double>();
    } else if (const Json* w = presentMember(r, "text_height"); w && w->is_number()) {
        view.height = w->get<double>();
    }
    view.text = drawing.entityText(r);
    if (textViewHit(view, transform, position, tolerance)) return r;
    return std::nullopt;
}

}  // namespace

bool cadEntityHit(const CadDrawing& drawing, const Json& record, const CadAffine& transform,
                  int depth, CadPoint position, double tolerance, const Json* textHit,
                  CadExpansionBudget* budget) {
    if (outOfReach(drawing, record, depth)) return false;
    // Comes before the text test below, so an invisible text is not accepted through its box.
    if (numberOr(member(record, "invisible"), 0) == 1) return false;
    // Nested records reach this test as well: an INSERT is hit when a member has the handle of the
    // text found.
    if (textHit && handleKeyOf(record) == handleKeyOf(*textHit)) return true;
    const std::string kind = kindOf(record);
    if (kind == "INSERT") {
        const std::vector<CadRecordRef>* members = drawing.blockMembers(record);
        if (!members) return false;
        CadExpansionBudget own;
        if (!budget) budget = &own;
        const CadAffine inner = drawing.insertTransform(record, transform);
        // A yes or no is enough here, so the order of the members does not matter and the first
        // hit ends the search. A member the budget refuses counts as not hit.
        return std::any_of(members->begin(), members->end(), [&](const CadRecordRef& child) {
            if (!budget->take()) return false;
            if (child.packedHead()) {
                return packedHit(drawing, child, inner, depth + 1, position, tolerance, textHit);
            }
            return cadEntityHit(drawing, *child.mapRecord(), inner, depth + 1, position, tolerance,
                                textHit, budget);
        });
    }
    const auto inverse = inverseOf(transform);
    if (!inverse) return false;
    const CadPoint q = inverse->map(position);
    const double t = tolerance * std::max(c0Length(*inverse), c1Length(*inverse));
    if (kind == "SOLID") {
        // A SOLID stores its last two corners crosswise, so 4 comes before 3 to walk the outline.
        // Corners (0, 0), (1, 0), (0, 1), (1, 1) taken in stored order would form a bow tie
        // instead of a square.
        const std::vector<CadPoint> quad = {pointOf(record, "corner1"), pointOf(record, "corner2"),
                                            pointOf(record, "corner4"), pointOf(record, "corner3")};
        if (insideEvenOdd(q, quad)) return true;
        // The edges add the tolerance around the filled area and catch a solid squeezed to a line,
        // which has no inside.
        for (std::size_t i = 0; i < 4; ++i) {
            if (distanceToSegment(q, quad[i], quad[(i + 1) % 4]) <= t) return true;
        }
        return false;
    }
    if (const std::optional<CadShapeView> shape = cadShapeViewOf(record)) {
        return shapeHit(*shape, q, t);
    }
    if (kind == "POINT") return distance(q, pointOf(record, "point")) <= t;
    if (kind == "LWPOLYLINE" || kind == "POLYLINE_2D") {
        return polylineHit(drawing, record, kind, q, t);
    }
    return false;
}

// Returns the handle of the text itself even when it sits inside a block, whereas cadEntityAt
// returns that of the record in the model space.
std::optional<std::string> cadTextAt(const CadDrawing& drawing, CadPoint page, double tolerance) {
    const CadAffine transform = drawing.pageTransform();
    for (auto it = drawing.modelSpace.rbegin(); it != drawing.modelSpace.rend(); ++it) {
        if (it->packedText()) {
            if (const auto text =
                    packedTextHit(drawing, *it, transform, 0, page, tolerance, false)) {
                return handleKeyOf(*text);
            }
            continue;
        }
        if (it->packedHead()) continue;
        if (const auto text =
                textHitIn(drawing, **it, transform, 0, page, tolerance, nullptr, false)) {
            return handleKeyOf(*text);
        }
    }
    return std::nullopt;
}

std::optional<std::string> cadEntityAt(const CadDrawing& drawing, CadPoint page, double tolerance) {
    const CadAffine transform = drawing.pageTransform();
    const auto& records = drawing.modelSpace;
    std::optional<Json> text;
    std::optional<CadRecordRef> textOwner;
    // First pass: finds the topmost text and remembers the model space record it came from, which
    // for a text in a block is the INSERT.
    for (auto it = records.rbegin(); it != records.rend() && !text; ++it) {
        if (it->packedText()) {
            text = packedTextHit(drawing, *it, transform, 0, page, tolerance, false);
        } else if (!it->packedHead()) {
            text = textHitIn(drawing, **it, transform, 0, page, tolerance, nullptr, false);
        }
        if (text) textOwner = *it;
    }
    // Second pass, again from the last record. It does not start at the text's owner, so a later
    // record whose geometry is under the pointer wins over the text.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        // The text found counts only for the record it was found under: a block placed twice
        // brings the same text record twice, and the other placement was not under the pointer.
        const Json* textHit = textOwner && it->sameAs(*textOwner) ? &*text : nullptr;
        if (const CadPackedHead* packed = it->packedHead()) {
            if (packedHit(drawing, *it, transform, 0, page, tolerance, textHit)) {
                return std::to_string(packed->handle);
            }
            continue;
        }
        if (cadEntityHit(drawing, **it, transform, 0, page, tolerance, textHit)) {
            return handleKeyOf(**it);
        }
    }
    return std::nullopt;
}

}  // namespace quillmark::cad
