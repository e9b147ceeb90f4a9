/*
 * Paints the records of a drawing's model space onto a QPainter and turns stored drawings into
 * underlays that can be painted. paintLayer hands each record to paintEntity, which sends packed
 * records and maps to painters by kind and calls itself for the members of an INSERT with a
 * composed transform. A painter maps an anchor point to the page, leaves early when the shape
 * cannot show in the viewport, then draws relative to that anchor. Bounds and polyline paths are
 * cached by record address and dropped when the drawing's revision changes, while text outlines
 * are cached by content. The underlay functions wrap a painter in a closure that keeps it alive.
 */
#include "cad/cad_painting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "cad/cad_block_refs.h"
#include "cad/cad_record_fields.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

using fields::handleKeyOf;
using fields::kindOf;
using fields::member;
using fields::numberOr;
using fields::presentMember;

// Texts are laid out once at this pixel size and scaled to their height.
constexpr double kTextLayoutPx = 64;
// A share of the text height. laidOutText spaces the lines by it and drawText works out the
// block's height from it, so both must use the same value or the block would no longer end at its
// insertion point.
constexpr double kTextLineHeight = 1.1;

bool isTextKind(const std::string& kind) {
    return kind == "TEXT" || kind == "MTEXT" || kind == "ATTRIB";
}

// A record without the key gives the default point, so callers that must tell a missing point from
// a real one test presentMember first, as cadEntityAnchor does.
CadPoint pointOf(const Json& record, const char* key) {
    const Json* value = member(record, key);
    return value ? readCadPoint(*value) : CadPoint{};
}

// The page length of one model unit along x; columnLength1 gives the same along y. The larger of
// the two turns a model radius into a reach on the page that holds in any direction.
double columnLength0(const CadAffine& m) {
    return std::hypot(m.a, m.b);
}
double columnLength1(const CadAffine& m) {
    return std::hypot(m.c, m.d);
}

// "height" wins over "text_height", and a value that is present but not a number is passed over,
// so a "height" holding a string still lets "text_height" be used.
double textHeightOf(const Json& record) {
    if (const Json* h = presentMember(record, "height"); h && h->is_number()) {
        return h->get<double>();
    }
    if (const Json* h = presentMember(record, "text_height"); h && h->is_number()) {
        return h->get<double>();
    }
    return 1;
}

// Strict overlap: each one's right beyond the other's left and each one's bottom below the
// other's top.
bool overlaps(const QRectF& a, const QRectF& b) {
    // Boxes that merely touch do not count: 0 to 10 and 10 to 20 do not overlap. A box of no width
    // lying inside the other does count, which QRectF::intersects would deny, so a thin shape is
    // not lost.
    return a.right() > b.left() && b.right() > a.left() && a.bottom() > b.top() &&
           b.bottom() > a.top();
}

// Whether a record whose model bounds are `b` may show in the visible part of the page: the
// bounds' corners taken to the page, grown by four pixels for the pen at zoom `z`.
bool boxMayShow(const CadRect& b, const CadAffine& transform, double z, const QRectF& visible) {
    // All four corners are mapped because a rotation or mirroring changes which of them is
    // outermost; two opposite corners of a turned box would give bounds that are too narrow.
    const CadPoint corners[] = {transform.map({b.left, b.top}), transform.map({b.right, b.top}),
                                transform.map({b.right, b.bottom}),
                                transform.map({b.left, b.bottom})};
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const CadPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Pixels become page units by dividing by the zoom: at zoom 2 the four pixels are 2 units.
    // Callers raise the zoom to at least 1e-6 first, so this never divides by zero.
    const double grow = 4 / z;
    const QRectF box(QPointF(minX - grow, minY - grow), QPointF(maxX + grow, maxY + grow));
    return overlaps(box, visible);
}

// Puts the canvas at the page point `v` with the drawing's axes, and a hairline pen of `colour`
// at zoom `z` with no fill: what a packed line, arc, circle or polyline is stroked with.
void hairlineAt(QPainter& canvas, const CadAffine& transform, CadPoint v, const QColor& colour,
                double z) {
    // The `true` combines this transform with the one the canvas already has, so a second call
    // without a restore between would add up. The callers save the canvas before they call this.
    canvas.setTransform(QTransform(transform.a, transform.b, transform.c, transform.d, v.x, v.y),
                        true);
    canvas.setPen(QPen(colour, 1 / z, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    canvas.setBrush(Qt::NoBrush);
}

// Whether a mark reaching `w` page units around its page point `v` (a point, a circle, a text)
// may show in the visible part grown by eight pixels at zoom `z`.
bool squareMayShow(CadPoint v, double w, double z, const QRectF& visible) {
    const double grow = 8 / z;
    const QRectF square(v.x - w, v.y - w, 2 * w, 2 * w);
    return overlaps(square, visible.adjusted(-grow, -grow, grow, grow));
}

// The arc's centre and radius of a bulged segment p1–p2 with bulge b.
struct BulgeArc {
    CadPoint centre;
    double radius = 0;
    // Both angles are in radians. The sweep carries the sign of the bulge, positive for
    // counter-clockwise with y up.
    double start = 0;
    double sweep = 0;
};
// The bulge is the tangent of a quarter of the sweep. From (0,0) to (2,0) with bulge 1, f is 0,
// the centre (1,0), the radius 1, the start angle pi and the sweep pi: a half circle through
// (1,-1). Callers must rule out a bulge of zero, which would divide by zero, and coinciding
// points, which have no direction.
BulgeArc bulgeArc(CadPoint p1, CadPoint p2, double b) {
    // How far the centre lies from the chord's middle, as a signed share of the chord. With bulge
    // 0.5 and a chord of 2 it is 0.375, so the centre is 0.75 away and the radius 1.25. Beyond
    // bulge 1 the sign flips and the centre changes sides, as an arc of more than half a turn
    // needs.
    const double f = (1 - b * b) / (4 * b);
    BulgeArc arc;
    arc.centre = {(p1.x + p2.x) / 2 - (p2.y - p1.y) * f, (p1.y + p2.y) / 2 + (p2.x - p1.x) * f};
    const double chord = std::hypot(p2.x - p1.x, p2.y - p1.y);
    arc.radius = chord * (1 + b * b) / (4 * std::fabs(b));
    arc.start = std::atan2(p1.y - arc.centre.y, p1.x - arc.centre.x);
    arc.sweep = 4 * std::atan(b);
    return arc;
}

// Appends an arc of the circle (centre, radius) from `start` over `sweep` (radians, counter-
// clockwise with y up, as model coordinates are). Qt counts its angles the other way round in
// the same coordinates, so both are negated.
void appendArc(QPainterPath& path, CadPoint centre, double radius, double start, double sweep,
               bool moveFirst) {
    const QRectF box(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
    const double startDeg = -start * 180 / std::numbers::pi;
    const double sweepDeg = -sweep * 180 / std::numbers::pi;
    // Without this move, arcTo joins the path's current point to the arc's start by a line. A
    // polyline wants that, as its current point is already the segment's first point; a lone arc
    // needs the move or it would gain a line from the origin.
    if (moveFirst) path.arcMoveTo(box, startDeg);
    path.arcTo(box, startDeg, sweepDeg);
}

// Restores the canvas when the scope ends, also on an early return such as the one for fewer than
// two vertices. It does not save, so a save() must come right before it is made, or the painter's
// stack goes out of balance.
struct CanvasRestore {
    QPainter& canvas;
    ~CanvasRestore() { canvas.restore(); }
};

// Draws a LINE, CIRCLE or ARC relative to `anchor` with the canvas's pen.
void drawShapeView(QPainter& canvas, const CadShapeView& shape, CadPoint anchor) {
    const auto rel = [anchor](CadPoint p) { return QPointF(p.x - anchor.x, p.y - anchor.y); };
    switch (shape.kind) {
        case CadPackedHead::line:
            canvas.drawLine(rel(shape.start), rel(shape.end));
            return;
        case CadPackedHead::circle:
            canvas.drawEllipse(rel(shape.center()), shape.radius, shape.radius);
            return;
        case CadPackedHead::arc: {
            // The arc runs counter-clockwise from start to end, so an end angle below the start
            // means it passes zero: from 350 to 10 degrees the difference is -340, and a full turn
            // more gives 20. Equal angles give a full circle.
            double sweep = shape.endAngle - shape.startAngle;
            if (!(sweep > 0)) sweep += 2 * std::numbers::pi;
            const QPointF c = rel(shape.center());
            QPainterPath path;
            appendArc(path, {c.x(), c.y()}, shape.radius, shape.startAngle, sweep, true);
            canvas.drawPath(path);
            return;
        }
        case CadPackedHead::point:
        case CadPackedHead::vertex2d:
        case CadPackedHead::lwpolyline:
        case CadPackedHead::text:
        case CadPackedHead::seqend:
        case CadPackedHead::polyline2d:
        case CadPackedHead::attrib:
        case CadPackedHead::mtext:
            return;
    }
}

// What drawText reads of a text's map (its text properties already over it).
CadTextView textViewOfMap(const CadDrawing& drawing, const Json& record) {
    CadTextView view;
    // "ins_pt" comes before "insertion_pt", the same order in which cadEntityAnchor looks for
    // them, so a text's position and its anchor agree when neither an earlier key nor a different
    // record is involved.
    view.at = presentMember(record, "ins_pt") ? pointOf(record, "ins_pt")
                                              : pointOf(record, "insertion_pt");
    view.rotation = numberOr(member(record, "rotation"), 0);
    view.height = textHeightOf(record);
    view.text = drawing.entityText(record);
    return view;
}

}  // namespace

// Picks the point that a record is drawn around, the first key present in this order winning. Its
// exact place does not alter the picture, provided that the same anchor is mapped to the page and
// subtracted from the coordinates; being near the shape keeps the numbers that reach the canvas
// small.
CadPoint cadEntityAnchor(const CadDrawing& drawing, const Json& record) {
    for (const char* key : {"start", "center", "ins_pt", "insertion_pt", "point", "corner1"}) {
        if (const Json* value = presentMember(record, key)) return readCadPoint(*value);
    }
    if (const Json* points = member(record, "points"); points && cadPointCount(*points) > 0) {
        const CadXY first = cadPointAt(*points, 0).value_or(CadXY{});
        return {first.x, first.y};
    }
    // A polyline that keeps its points in separate vertex records has its first one looked up
    // through the drawing. A reference that cannot be resolved gives the default point instead of
    // failing.
    if (const Json* vertices = member(record, "vertex");
        vertices && cadReferenceCount(*vertices) > 0) {
        return drawing.vertexPointAt(*vertices, 0).value_or(CadPoint{});
    }
    return {};
}

namespace {

// Widens `box` by the whole circle of every bulge below the point count, the last one's segment
// running back to the first point whether or not the polyline is closed: bounds that are too
// wide only let a record through the culling.
template <typename BulgeAt>
void widenByBulges(CadRect& box, const std::vector<CadPoint>& points, std::size_t bulgeCount,
                   BulgeAt&& bulgeAt) {
    const auto add = [&box](double x, double y) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
    };
    // Both limits are needed: bulges beyond the last point have no segment, and points beyond the
    // last bulge are straight.
    for (std::size_t j = 0; j < bulgeCount && j < points.size(); ++j) {
        const double b = bulgeAt(j);
        // Written as a negated comparison so that a NaN bulge is skipped as well as one near zero;
        // either would spoil the box through the division in bulgeArc.
        if (!(std::fabs(b) >= 1e-12)) continue;
        const CadPoint p1 = points[j];
        const CadPoint p2 = points[(j + 1) % points.size()];
        if (!(std::hypot(p2.x - p1.x, p2.y - p1.y) >= 1e-12)) continue;
        const BulgeArc arc = bulgeArc(p1, p2, b);
        add(arc.centre.x - arc.radius, arc.centre.y - arc.radius);
        add(arc.centre.x + arc.radius, arc.centre.y + arc.radius);
    }
}

// The box starts from the first point and not from zero, so a shape far from the origin is not
// stretched back to it. "top" holds the smallest y, whichever way the axis points. No points give
// a box of zeros.
CadRect boxOf(const std::vector<CadPoint>& points) {
    if (points.empty()) return CadRect{0, 0, 0, 0};
    CadRect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const CadPoint& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

}  // namespace

CadRect cadPolylineModelBounds(const CadPolylineView& polyline) {
    if (polyline.points.empty()) return CadRect{0, 0, 0, 0};
    CadRect box = boxOf(polyline.points);
    widenByBulges(
        box, polyline.points, polyline.bulges.size(),
        [&polyline](std::size_t j) { return polyline.bulges[j]; });
    return box;
}

// Gives a record's box in model coordinates, before any page or block transform, which is what
// lets shapeBounds keep it for records drawn in several places. Kinds without a branch of their
// own are read from their "points" array, and a record with no points at all gives a box of zeros.
CadRect cadShapeModelBounds(const CadDrawing& drawing, const Json& record) {
    std::vector<CadPoint> points;
    const std::string kind = kindOf(record);
    if (kind == "LWPOLYLINE") return cadPolylineModelBounds(cadPolylineViewOf(record));
    if (kind == "LINE") {
        points = {pointOf(record, "start"), pointOf(record, "end")};
    } else if (kind == "POLYLINE_2D") {
        if (const Json* vertices = member(record, "vertex")) {
            const std::size_t n = cadReferenceCount(*vertices);
            for (std::size_t i = 0; i < n; ++i) {
                // An unresolved vertex still takes a place in the list, because the bulges are
                // matched to points by index and leaving it out would shift the later ones.
                points.push_back(drawing.vertexPointAt(*vertices, i).value_or(CadPoint{}));
            }
        }
    } else if (const Json* list = member(record, "points"); list && list->is_array()) {
        points = readCadPoints(*list);
    }
    if (points.empty()) return CadRect{0, 0, 0, 0};
    CadRect box = boxOf(points);
    if (const Json* bulges = member(record, "bulges"); bulges && bulges->is_array()) {
        // An entry that is not a number counts as bulge 0, which widenByBulges skips.
        widenByBulges(box, points, bulges->size(),
                      [bulges](std::size_t j) { return numberOr(&(*bulges)[j], 0); });
    }
    return box;
}

QPainterPath cadPolylinePath(const Json& record, CadPoint anchor) {
    return cadPolylinePath(cadPolylineViewOf(record), anchor);
}

// Builds the outline relative to `anchor`, so the result can be drawn wherever the canvas is
// placed but is tied to that anchor. Fewer than two points give an empty path, which paintPolyline
// does not draw.
QPainterPath cadPolylinePath(const CadPolylineView& polyline, CadPoint anchor) {
    QPainterPath path;
    if (polyline.points.size() < 2) return path;
    std::vector<CadPoint> points = polyline.points;
    // The shift comes before the arcs are worked out, so that their centres and radii are computed
    // from small numbers even when the drawing's coordinates are large.
    for (CadPoint& q : points) q = {q.x - anchor.x, q.y - anchor.y};
    const auto bulgeAt = [&polyline](std::size_t j) { return polyline.bulgeAt(j); };
    const bool closed = polyline.closed();
    const std::size_t n = points.size();
    path.moveTo(points[0].x, points[0].y);
    // A closed polyline has one more segment, from the last point to the first: four points give
    // four segments closed and three open. The modulo below is what brings the index back to 0 for
    // it.
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t j = 0; j < segments; ++j) {
        const CadPoint p1 = points[j];
        const CadPoint p2 = points[(j + 1) % n];
        const double b = bulgeAt(j);
        if (std::fabs(b) >= 1e-12 && std::hypot(p2.x - p1.x, p2.y - p1.y) >= 1e-12) {
            const BulgeArc arc = bulgeArc(p1, p2, b);
            appendArc(path, arc.centre, arc.radius, arc.start, arc.sweep, false);
        } else {
            path.lineTo(p2.x, p2.y);
        }
    }
    // The last segment already ended at the first point; closing the subpath makes the pen join
    // the two ends there instead of capping them.
    if (closed) path.closeSubpath();
    return path;
}

// Must run before a cache is read, since the caches are keyed by address and an edit can change
// what lies at that address. The first call only notes the revision.
void CadPainter::syncRevision() {
    if (revisionKnown_ && revision_ == drawing_->revision) return;
    if (revisionKnown_) clearGeometryCaches();
    revision_ = drawing_->revision;
    revisionKnown_ = true;
}

// The text cache is left alone: its key holds the text and height that decide an outline, so an
// edited text simply looks up another key.
void CadPainter::clearGeometryCaches() {
    boundsCache_.clear();
    pathCache_.clear();
}

// The key is the record's address, so this must be given the drawing's own record and not a local
// copy such as the one paintEntity makes for text properties; another copy could later lie at the
// same address and receive its bounds.
const CadRect& CadPainter::shapeBounds(const Json& record) {
    const auto found = boundsCache_.find(&record);
    if (found != boundsCache_.end()) return found->second;
    return boundsCache_.emplace(&record, cadShapeModelBounds(*drawing_, record)).first->second;
}

// Records are painted in model space order, so later ones cover earlier ones. Each starts at depth
// 0, with no inherited colour and not selected.
void CadPainter::paintLayer(QPainter& canvas, const std::optional<QRectF>& viewport, double zoom) {
    const CadAffine page = drawing_->pageTransform();
    for (const CadRecordRef& record : drawing_->modelSpace) {
        paintEntity(canvas, record, 0, page, zoom, std::nullopt, false, viewport);
    }
}

namespace {

// Whether a packed record is painted (none: its layer is hidden or the user deleted it), and if so
// whether it is drawn selected (`selected` from the block around it, or picked itself).
template <typename Handle>
std::optional<bool> packedRecordShown(const CadDrawing& drawing, const CadRecordRef& record,
                                      Handle handle, bool selected) {
    // Asking first whether any layer is hidden saves looking up the layer's name for each record
    // in the common case.
    if (drawing.anyLayerHidden() && drawing.isLayerHidden(drawing.layerNameOf(record))) {
        return std::nullopt;
    }
    // With nothing deleted and nothing selected the handle cannot matter, so it is not turned into
    // a string. Otherwise the sets are searched by the handle's decimal text: handle 255 is looked
    // up as "255".
    if (drawing.edits.deletedHandles.empty() && drawing.selection.empty()) return selected;
    const std::string key = std::to_string(handle);
    if (drawing.isDeleted(key)) return std::nullopt;
    return selected || drawing.selection.count(key) != 0;
}

}  // namespace

// Paints a record in whichever form it is held. Packed forms are read in place through their
// views; a record with no packed form goes to the overload for maps, which makes the depth,
// revision, layer and deletion checks itself.
void CadPainter::paintEntity(QPainter& canvas, const CadRecordRef& record, int depth,
                             const CadAffine& transform, double zoom,
                             std::optional<QColor> inherited, bool selected,
                             const std::optional<QRectF>& visible) {
    const CadPackedPoint* point = record.packedPoint();
    const CadPackedShape* packedShape = record.packedShape();
    const CadPackedPolyline* polyline = record.packedPolyline();
    const CadPackedText* text = record.packedText();
    const CadPackedPolyline2d* header = record.packedPolyline2d();
    if (!point && !packedShape && !polyline && !text && !header) {
        paintEntity(canvas, *record.mapRecord(), depth, transform, zoom, inherited, selected,
                    visible);
        return;
    }
    if (text) {
        // A text the user gave text properties of its own is painted from its map, with them.
        const std::optional<CadTextView> view = cadTextViewOf(*drawing_, *text);
        if (!view) {
            paintEntity(canvas, *record, depth, transform, zoom, inherited, selected, visible);
            return;
        }
        if (depth > kMaxCadDepth) return;
        // The budget belongs to one top-level record with all that its blocks expand to, so it is
        // renewed at depth 0 and must not be renewed deeper down.
        if (depth == 0) expansion_ = CadExpansionBudget{};
        syncRevision();
        const CadDrawing& drawing = *drawing_;
        const std::optional<bool> shown =
            packedRecordShown(drawing, record, text->handle, selected);
        if (!shown) return;
        const bool isSelected = *shown;
        paintText(canvas, *view, transform, std::max(zoom, 1e-6), visible, [&] {
            return isSelected ? QColor::fromRgba(kCadSelectionColour)
                              : drawing.entityColor(record, inherited);
        });
        return;
    }
    // The steps the map of a point or shape takes (it has no "invisible"; a point is drawn
    // around its point).
    if (depth > kMaxCadDepth) return;
    if (depth == 0) expansion_ = CadExpansionBudget{};
    syncRevision();
    if (packedShape || polyline || header) {
        const CadDrawing& drawing = *drawing_;
        const std::optional<bool> shown =
            packedRecordShown(drawing, record, record.packedHead()->handle, selected);
        if (!shown) return;
        const bool isSelected = *shown;
        // Passed as a function so that the colour is looked up after the visibility test, and not
        // at all for shapes outside the viewport. It captures locals by reference and must not be
        // kept beyond the call.
        const auto colourOf = [&] {
            return isSelected ? QColor::fromRgba(kCadSelectionColour)
                              : drawing.entityColor(record, inherited);
        };
        if (header) {
            paintPolyline2d(canvas, *header, transform, std::max(zoom, 1e-6), visible, colourOf);
        } else if (polyline) {
            paintPolyline(
                canvas, polyline, [polyline] { return cadPolylineViewOf(*polyline); },
                cadPolylineAnchor(*polyline), transform, std::max(zoom, 1e-6), visible, colourOf);
        } else {
            paintShape(canvas, cadShapeViewOf(*packedShape), transform, std::max(zoom, 1e-6),
                       visible, colourOf);
        }
        return;
    }
    // A vertex draws nothing of its own: its polyline draws it.
    if (point->kind != CadPackedPoint::point) return;
    const CadDrawing& drawing = *drawing_;
    const std::optional<bool> shown = packedRecordShown(drawing, record, point->handle, selected);
    if (!shown) return;
    const bool isSelected = *shown;
    const double z = std::max(zoom, 1e-6);
    const CadPoint v = transform.map({point->x, point->y});
    if (visible) {
        // The circle's radius is 2 / z before the transform, so 4 / z leaves room around it. At
        // zoom 2 with a longest column of 3 the reach is 6 where the circle itself reaches 3. The
        // floor keeps the square from shrinking to nothing under a collapsed transform.
        const double w =
            std::max(4 / z * std::max(columnLength0(transform), columnLength1(transform)), 0.001);
        if (!squareMayShow(v, w, z, *visible)) return;
    }
    canvas.save();
    const CanvasRestore restore{canvas};
    canvas.setTransform(QTransform(transform.a, transform.b, transform.c, transform.d, v.x, v.y),
                        true);
    const QColor colour =
        isSelected ? QColor::fromRgba(kCadSelectionColour) : drawing.entityColor(record, inherited);
    canvas.setPen(QPen(colour, 1 / z, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    canvas.setBrush(Qt::NoBrush);
    const double r = 2 / z;
    canvas.drawEllipse(QPointF(0, 0), r, r);
}

void CadPainter::paintEntity(QPainter& canvas, const Json& record, int depth,
                             const CadAffine& transform, double zoom,
                             std::optional<QColor> inherited, bool selected,
                             const std::optional<QRectF>& visible) {
    // Ends the recursion for blocks nested too deeply, including a block that contains an INSERT
    // of itself.
    if (depth > kMaxCadDepth) return;
    if (depth == 0) expansion_ = CadExpansionBudget{};
    syncRevision();
    const CadDrawing& drawing = *drawing_;
    if (drawing.isLayerHidden(drawing.layerNameOf(record))) return;
    const std::string handle = handleKeyOf(record);
    if (drawing.isDeleted(handle)) return;
    if (numberOr(member(record, "invisible"), 0) == 1) return;
    const bool isSelected = selected || drawing.selection.count(handle) != 0;
    const double z = std::max(zoom, 1e-6);
    // A map that can be read as a shape view takes the same painter as its packed form, so the two
    // look alike; drawEntityShape has no branch for lines, circles or arcs.
    if (const std::optional<CadShapeView> view = cadShapeViewOf(record)) {
        paintShape(canvas, *view, transform, z, visible, [&] {
            return isSelected ? QColor::fromRgba(kCadSelectionColour)
                              : drawing.entityColor(record, inherited);
        });
        return;
    }
    const std::string kind = kindOf(record);

    // Declared out here because `shape` may point to it until the end of the method. Layer, handle
    // and cached bounds are still taken from `record`; the text, position, height and colour come
    // from `shape`.
    Json withProperties;
    const Json* shape = &record;
    if (isTextKind(kind)) {
        withProperties = drawing.withTextProperties(record);
        shape = &withProperties;
    }

    if (kind == "INSERT") {
        const std::vector<CadRecordRef>* members = drawing.blockMembers(record);
        if (!members) return;
        // The members get the INSERT's own resolved colour to inherit, and its selection, so
        // selecting a block highlights its whole content.
        const QColor colour = drawing.entityColor(record, inherited);
        const CadAffine inner = drawing.insertTransform(record, transform);
        for (const CadRecordRef& child : *members) {
            // Depth alone does not bound the work: ten members that each insert ten more make a
            // thousand in three levels. The budget is shared by all nested levels, and once it is
            // spent the remaining members are not drawn.
            if (!expansion_.take()) return;
            paintEntity(canvas, child, depth + 1, inner, zoom, colour, isSelected, visible);
        }
        return;
    }

    const CadPoint anchor = cadEntityAnchor(drawing, *shape);
    if (kind == "LWPOLYLINE") {
        paintPolyline(
            canvas, &record, [&record] { return cadPolylineViewOf(record); }, anchor, transform, z,
            visible,
            [&] {
                return isSelected ? QColor::fromRgba(kCadSelectionColour)
                                  : drawing.entityColor(record, inherited);
            });
        return;
    }
    const CadPoint v = transform.map(anchor);
    const double c0 = columnLength0(transform);
    const double c1 = columnLength1(transform);

    if (visible && kind == "POLYLINE_2D") {
        const CadRect& b = shapeBounds(record);
        if (!boxMayShow(b, transform, z, *visible)) return;
    }
    const bool text = isTextKind(kind);
    const double h = text ? textHeightOf(*shape) : 0;
    // Texts less than three quarters of a pixel high are skipped before any layout. Height 2 at
    // zoom 0.5 with a column length of 0.5 comes to 0.5 and is not drawn.
    if (text && h * z * c1 < 0.75) return;
    if (visible && (text || kind == "POINT")) {
        double w = 0;
        if (kind == "POINT") {
            w = 4 / z;
        } else {
            // A rough reach that avoids measuring the font: one height for each UTF-16 unit and
            // three more, so "abc" at height 2 reaches 12. It is taken in all directions from the
            // insertion point, so the rotation need not be considered.
            w = h *
                (static_cast<double>(QString::fromStdString(drawing.entityText(*shape)).size()) +
                 3);
        }
        w = std::max(w * std::max(c0, c1), 0.001);
        if (!squareMayShow(v, w, z, *visible)) return;
    }

    canvas.save();
    const CanvasRestore restore{canvas};
    // Anchor-relative coordinates go straight to the page: large drawing coordinates are
    // subtracted in double precision before they reach the canvas.
    canvas.setTransform(QTransform(transform.a, transform.b, transform.c, transform.d, v.x, v.y),
                        true);
    const QColor colour =
        isSelected ? QColor::fromRgba(kCadSelectionColour) : drawing.entityColor(*shape, inherited);
    drawEntityShape(canvas, *shape, anchor, colour, z);
}

// `viewOf` is called when a cache has no entry for `key`, so an unchanged polyline is not read
// again on later repaints. `key` must be an address that stays with this polyline until the
// revision changes, and `anchor` must be the same on each call, since the cached path is relative
// to it.
void CadPainter::paintPolyline(QPainter& canvas, const void* key,
                               const std::function<CadPolylineView()>& viewOf, CadPoint anchor,
                               const CadAffine& transform, double z,
                               const std::optional<QRectF>& visible,
                               const std::function<QColor()>& colourOf) {
    const CadPoint v = transform.map(anchor);
    if (visible) {
        // These bounds are in model coordinates, so one entry serves each place where a block
        // repeats the polyline; boxMayShow applies the transform afresh.
        auto bounds = boundsCache_.find(key);
        if (bounds == boundsCache_.end()) {
            bounds = boundsCache_.emplace(key, cadPolylineModelBounds(viewOf())).first;
        }
        const CadRect& b = bounds->second;
        if (!boxMayShow(b, transform, z, *visible)) return;
    }
    canvas.save();
    const CanvasRestore restore{canvas};
    hairlineAt(canvas, transform, v, colourOf(), z);
    auto found = pathCache_.find(key);
    if (found == pathCache_.end()) {
        found = pathCache_.emplace(key, cadPolylinePath(viewOf(), anchor)).first;
    }
    if (!found->second.isEmpty()) canvas.drawPath(found->second);
}

void CadPainter::paintPolyline2d(QPainter& canvas, const CadPackedPolyline2d& polyline,
                                 const CadAffine& transform, double z,
                                 const std::optional<QRectF>& visible,
                                 const std::function<QColor()>& colourOf) {
    const CadDrawing& drawing = *drawing_;
    // Its map's anchor: the first of its "points", else its first vertex's point.
    CadPoint anchor;
    // The values are x and y in turn, so two are needed for a point.
    if (const std::span<const double> values = polyline.points(); values.size() >= 2) {
        anchor = {values[0], values[1]};
    } else if (polyline.vertices > 0) {
        anchor = drawing.vertexPointOfValue(polyline.vertexHandles()[0]).value_or(CadPoint{});
    }
    const CadPoint v = transform.map(anchor);
    if (visible) {
        auto bounds = boundsCache_.find(&polyline);
        if (bounds == boundsCache_.end()) {
            // As cadShapeModelBounds reads the map: its vertices' points, widened by its bulges.
            std::vector<CadPoint> points;
            points.reserve(polyline.vertices);
            for (const std::int64_t value : polyline.vertexHandles()) {
                // The default point stands in for an unresolved vertex to keep points and bulges
                // in step by index. The drawing loop below skips such a vertex instead, as it has
                // no use for the index.
                points.push_back(drawing.vertexPointOfValue(value).value_or(CadPoint{}));
            }
            CadRect box{0, 0, 0, 0};
            if (!points.empty()) {
                box = boxOf(points);
                if (polyline.withBulges != 0) {
                    const std::span<const double> bulges = polyline.bulges();
                    widenByBulges(box, points, bulges.size(),
                                  [bulges](std::size_t j) { return bulges[j]; });
                }
            }
            bounds = boundsCache_.emplace(&polyline, box).first;
        }
        if (!boxMayShow(bounds->second, transform, z, *visible)) return;
    }
    canvas.save();
    const CanvasRestore restore{canvas};
    hairlineAt(canvas, transform, v, colourOf(), z);
    const auto rel = [anchor](CadPoint p) { return QPointF(p.x - anchor.x, p.y - anchor.y); };
    QPolygonF polygon;
    for (const std::int64_t value : polyline.vertexHandles()) {
        if (const auto p = drawing.vertexPointOfValue(value)) polygon << rel(*p);
    }
    if (polygon.size() < 2) return;
    // Bit 0 of the flag means closed: 5 is closed, 4 is open. The detour through double matches
    // how drawEntityShape reads the flag from a map.
    const bool closed =
        (static_cast<std::int64_t>(static_cast<double>(polyline.polylineFlag)) & 1) != 0;
    if (closed) {
        canvas.drawPolygon(polygon);
    } else {
        canvas.drawPolyline(polygon);
    }
}

void CadPainter::paintShape(QPainter& canvas, const CadShapeView& shape, const CadAffine& transform,
                            double z, const std::optional<QRectF>& visible,
                            const std::function<QColor()>& colourOf) {
    // Drawn around its start (a line's) or centre: large drawing coordinates are subtracted in
    // double precision before they reach the canvas.
    const CadPoint anchor = shape.start;
    const CadPoint v = transform.map(anchor);
    // A line is tested by the box of its two ends. Circles and arcs are tested by a square around
    // the centre, an arc as if it were the whole circle: radius 3 with column lengths 2 and 1
    // reaches 6.
    if (visible && shape.kind == CadPackedHead::line) {
        const CadRect b{std::min(shape.start.x, shape.end.x), std::min(shape.start.y, shape.end.y),
                        std::max(shape.start.x, shape.end.x), std::max(shape.start.y, shape.end.y)};
        if (!boxMayShow(b, transform, z, *visible)) return;
    } else if (visible) {
        const double w = std::max(
            shape.radius * std::max(columnLength0(transform), columnLength1(transform)), 0.001);
        if (!squareMayShow(v, w, z, *visible)) return;
    }
    canvas.save();
    const CanvasRestore restore{canvas};
    hairlineAt(canvas, transform, v, colourOf(), z);
    drawShapeView(canvas, shape, anchor);
}

// Paints a text from its view, for packed records. The size test and the visibility test come
// before the colour lookup and the layout, which are the costly steps. A height of zero or less
// ends at the size test.
void CadPainter::paintText(QPainter& canvas, const CadTextView& text, const CadAffine& transform,
                           double z, const std::optional<QRectF>& visible,
                           const std::function<QColor()>& colourOf) {
    // The steps of the map route for a text, drawn around its insertion point.
    const CadPoint anchor = text.at;
    const CadPoint v = transform.map(anchor);
    const double c0 = columnLength0(transform);
    const double c1 = columnLength1(transform);
    const double h = text.height;
    if (h * z * c1 < 0.75) return;
    if (visible) {
        double w = h * (static_cast<double>(QString::fromStdString(text.text).size()) + 3);
        w = std::max(w * std::max(c0, c1), 0.001);
        if (!squareMayShow(v, w, z, *visible)) return;
    }
    canvas.save();
    const CanvasRestore restore{canvas};
    canvas.setTransform(QTransform(transform.a, transform.b, transform.c, transform.d, v.x, v.y),
                        true);
    const QColor colour = colourOf();
    canvas.setPen(QPen(colour, 1 / z, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    canvas.setBrush(Qt::NoBrush);
    drawText(canvas, text, anchor, colour);
}

// Expects the canvas to be placed at `anchor` already and saved by the caller, as it changes pen,
// brush and opacity without putting them back. Kinds without a branch here draw nothing.
void CadPainter::drawEntityShape(QPainter& canvas, const Json& record, CadPoint anchor,
                                 const QColor& colour, double zoom) {
    const std::string kind = kindOf(record);
    const auto rel = [anchor](CadPoint p) { return QPointF(p.x - anchor.x, p.y - anchor.y); };
    QPen pen(colour, 1 / zoom, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);

    if (kind == "SOLID") {
        QPolygonF polygon;
        // The corners are stored in zigzag order, so the last two are swapped to walk around the
        // outline. With corners (0,0), (1,0), (0,1), (1,1) this gives a square; in numeric order
        // the edges would cross like a bow tie.
        for (const char* key : {"corner1", "corner2", "corner4", "corner3"}) {
            polygon << rel(pointOf(record, key));
        }
        double opacity = 1;
        if (const Json* c = member(record, "color"); c && c->is_object()) {
            const Json* type = member(*c, "alpha_type");
            const Json* alpha = presentMember(*c, "alpha");
            if (type && type->is_number() && type->get<double>() == 3 && alpha &&
                alpha->is_number()) {
                opacity = 1 - alpha->get<double>() / 255;
            }
        }
        canvas.setPen(Qt::NoPen);
        // Multiplied into the opacity the canvas already has, so a faded underlay stays faded. An
        // alpha of 51 gives 0.8, and the clamp keeps an alpha outside 0 to 255 within what Qt
        // accepts.
        canvas.setOpacity(canvas.opacity() * std::clamp(opacity, 0.0, 1.0));
        canvas.setBrush(colour);
        canvas.drawPolygon(polygon);
        return;
    }
    if (kind == "POLYLINE_2D") {
        QPolygonF polygon;
        if (const Json* vertices = member(record, "vertex")) {
            const std::size_t n = cadReferenceCount(*vertices);
            for (std::size_t i = 0; i < n; ++i) {
                if (const auto p = drawing_->vertexPointAt(*vertices, i)) polygon << rel(*p);
            }
        }
        if (polygon.size() < 2) return;
        const bool closed =
            (static_cast<std::int64_t>(numberOr(member(record, "flag"), 0)) & 1) != 0;
        if (closed) {
            canvas.drawPolygon(polygon);
        } else {
            canvas.drawPolyline(polygon);
        }
        return;
    }
    if (kind == "POINT") {
        const double r = 2 / zoom;
        canvas.drawEllipse(rel(pointOf(record, "point")), r, r);
        return;
    }
    if (isTextKind(kind)) drawText(canvas, textViewOfMap(*drawing_, record), anchor, colour);
}

// Returns the outline of a text at its height, with y downwards and the origin at the block's top
// left. The reference points into the cache and may dangle after the next call, which can drop the
// entry.
const QPainterPath& CadPainter::laidOutText(const std::string& text, double height,
                                            const QColor& colour) {
    const TextKey key{text, height, colour.rgba()};
    if (const auto found = textCache_.find(key); found != textCache_.end()) return found->second;
    ++textLayouts_;
    QFont font;
    font.setFamilies({QStringLiteral("SolaimanLipi"), QStringLiteral("QuillmarkSymbols"),
                      QStringLiteral("Roboto")});
    // Qt takes whole pixel sizes only, so a height such as 2.5 could not be asked for directly.
    // Laying out at one size and scaling also keeps the proportions equal at all heights.
    font.setPixelSize(static_cast<int>(kTextLayoutPx));
    const QFontMetricsF metrics(font);
    // Each line box is 1.1 of the size high, the glyphs centred in it; the block's top-left
    // corner is the origin.
    const double lineBox = kTextLineHeight * kTextLayoutPx;
    // Half of the space left in the line box goes above the glyphs. With an ascent of 60 and a
    // descent of 15 in a box of 70.4 the space is -2.3 on each side, and the baseline lies at
    // 57.7.
    const double baseline =
        (lineBox - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    QPainterPath glyphs;
    const QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        glyphs.addText(QPointF(0, static_cast<double>(i) * lineBox + baseline), font, lines[i]);
    }
    // Height 16 gives 0.25, so a line box of 70.4 becomes 17.6, which is the 1.1 times 16 that
    // drawText counts for a line.
    const double k = height / kTextLayoutPx;
    QPainterPath scaled = QTransform::fromScale(k, k).map(glyphs);
    // Glyph contours overlap in conjoined letters; winding fill keeps them solid.
    scaled.setFillRule(Qt::WindingFill);
    textCache_.emplace(key, std::move(scaled));
    textOrder_.push_back(key);
    // Entries leave in the order they were added; being used again does not move them back. The
    // newest key is last in line, so the lookup below finds it as long as the limit is at least 1.
    while (textCache_.size() > kCadTextCacheLimit && !textOrder_.empty()) {
        textCache_.erase(textOrder_.front());
        textOrder_.pop_front();
    }
    return textCache_.at(key);
}

void CadPainter::drawText(QPainter& canvas, const CadTextView& view, CadPoint anchor,
                          const QColor& colour) {
    const double h = view.height;
    // Also stops NaN, which passes the size test in the callers because comparisons with it are
    // false. Such a height would make an unusable scale and cache key.
    if (!(h > 0) || !std::isfinite(h)) return;
    const std::string& text = view.text;
    // Copied: trimming the cache may drop the entry while it is drawn.
    const QPainterPath glyphs = laidOutText(text, h, colour);
    const qsizetype lineCount = QString::fromStdString(text).count(QLatin1Char('\n')) + 1;
    // Two lines at height 10 make a block of 22. An empty text still counts as one line.
    const double blockHeight = static_cast<double>(lineCount) * kTextLineHeight * h;
    const CadPoint at = view.at;
    canvas.save();
    const CanvasRestore restore{canvas};
    // Qt applies the last of these calls to the glyphs first: they move up by the block's height,
    // are flipped because the layout has y downwards, then turn, then move to the insertion point.
    // For a block of 22, the layout's bottom left (0,22) lands on the insertion point and its top
    // left 22 above it. Changing the order would turn the text about another point or leave it
    // mirrored.
    canvas.translate(at.x - anchor.x, at.y - anchor.y);
    canvas.rotate(view.rotation * 180 / std::numbers::pi);
    canvas.scale(1, -1);
    canvas.translate(0, -blockHeight);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(colour);
    canvas.drawPath(glyphs);
}

// A null painter gives an underlay in its default state. Otherwise the closure shares the painter,
// so its caches last from one repaint to the next; the background is read once, here.
CadUnderlay cadDrawingUnderlay(std::shared_ptr<CadPainter> painter) {
    CadUnderlay layer;
    if (!painter) return layer;
    layer.darkBackground = painter->drawing().darkBackground();
    layer.paintLayer = [painter](QPainter& canvas, const std::optional<QRectF>& viewport,
                                 double zoom) { painter->paintLayer(canvas, viewport, zoom); };
    return layer;
}

namespace {

// Keeps a drawing together with the painter that works on it. Members are initialised in the order
// they are declared, so `drawing` must stay before `painter`, which is built from it.
struct OwnedUnderlay {
    explicit OwnedUnderlay(CadDrawing d) : drawing(std::move(d)), painter(drawing) {}
    CadDrawing drawing;
    CadPainter painter;
};

// The closure holds a share of `owned`, so drawing and painter live as long as any copy of the
// underlay's function, and those copies use the same caches.
CadUnderlay underlayOf(std::shared_ptr<OwnedUnderlay> owned) {
    CadUnderlay layer;
    layer.darkBackground = owned->drawing.darkBackground();
    layer.paintLayer = [owned](QPainter& canvas, const std::optional<QRectF>& viewport,
                               double zoom) { owned->painter.paintLayer(canvas, viewport, zoom); };
    return layer;
}

}  // namespace

// A stored value that cannot be read as a drawing gives no underlay instead of an exception, so
// the caller has one result to test.
std::optional<CadUnderlay> cadUnderlayFromStored(const Json& stored) {
    std::shared_ptr<OwnedUnderlay> owned;
    try {
        owned = std::make_shared<OwnedUnderlay>(CadDrawing::fromJson(stored));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return underlayOf(std::move(owned));
}

std::optional<CadUnderlay> cadUnderlayOverStored(std::shared_ptr<const Json> stored) {
    if (!stored) return std::nullopt;
    std::shared_ptr<OwnedUnderlay> owned;
    try {
        // The share in the stored value is handed on to the drawing, and `stored` is empty from
        // here on. The catch covers both reading the value and building the painter.
        owned = std::make_shared<OwnedUnderlay>(cadDrawingOverStored(std::move(stored)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return underlayOf(std::move(owned));
}

}  // namespace quillmark::cad
