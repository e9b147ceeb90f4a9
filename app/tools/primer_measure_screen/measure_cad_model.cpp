/*
 * Builds a drawing model from the state's stored CAD record, paints it, finds the entity near a
 * point and measures the drawing's extent. Painting, hit testing and bounds all start at model(),
 * which rebuilds only when stale() sees a change. forEachShape then walks a record with its
 * transforms, and shapeOf reduces each reached record to a path or a text in canvas coordinates.
 * Because the three share these shapes, what is drawn, hit and measured stays in step; a new
 * entity kind belongs in shapeOf.
 */
#include "tools/primer_measure_screen/measure_cad_model.h"

#include <QFont>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/cad/cad_block_refs.h"
#include "tools/primer_measure_cadedit/measure_cad_edits.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;
using cad::CadAffine;
using cad::CadPoint;

// Chords per arc, whatever its sweep. A full circle gets steps of 7.5 degrees, and a chord strays
// from the curve by about 0.2% of the radius: 0.21 units at radius 100.
constexpr int kArcSteps = 48;
// The font size the texts are laid out at before they are scaled to their height.
constexpr double kTextLayoutPx = 100;

// What one entity draws, in canvas coordinates.
struct CadShape {
    // A shape is either a path or a text. paint and shapeDistance take a non-empty text as the
    // mark of a text shape and then ignore the path.
    std::vector<QPointF> path;
    bool closed = false;
    QString text;
    QPointF textAt;
    double textHeight = 0;
    // Exact for the path's points, but for a text only an estimate from its letter count.
    QRectF bounds;
};

// The result points into the record, so it is valid only while the record stays unchanged. Null
// when the record is not an object or lacks the key.
const Json* member(const Json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    const auto found = record.find(key);
    return found == record.end() ? nullptr : &*found;
}

// A value of another type counts as missing and gives the fallback.
double number(const Json& record, const char* key, double fallback = 0) {
    const Json* value = member(record, key);
    return value && value->is_number() ? value->get<double>() : fallback;
}

std::string kindOf(const Json& record) {
    const Json* kind = member(record, "entity");
    return kind && kind->is_string() ? kind->get<std::string>() : std::string();
}

bool isText(const std::string& kind) {
    return kind == "TEXT" || kind == "MTEXT" || kind == "ATTRIB";
}

QPointF mapped(const CadAffine& transform, CadPoint p) {
    const CadPoint q = transform.map(p);
    return {q.x, q.y};
}

std::optional<CadPoint> pointOf(const Json& record, const char* key) {
    const Json* value = member(record, key);
    if (!value || !value->is_array()) return std::nullopt;
    return cad::readCadPoint(*value);
}

// Angles are in radians. Each point is mapped after it is computed, so a transform that mirrors or
// scales unevenly still gives the right curve.
void addArc(CadShape& shape, const CadAffine& transform, CadPoint centre, double radius,
            double start, double end) {
    // An end at or before the start wraps round: from 3π/2 to π/2 the raw sweep of -π becomes π,
    // and equal angles give a full turn.
    double sweep = end - start;
    while (sweep <= 0) sweep += 2 * std::numbers::pi;
    for (int i = 0; i <= kArcSteps; ++i) {
        const double a = start + sweep * i / kArcSteps;
        shape.path.push_back(
            mapped(transform, {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}));
    }
}

// The shape of a record that is not a block reference; none for kinds that draw nothing here.
std::optional<CadShape> shapeOf(const cad::CadDrawing& drawing, const Json& record,
                                const CadAffine& transform) {
    if (number(record, "invisible") == 1) return std::nullopt;
    const std::string kind = kindOf(record);
    CadShape shape;
    if (kind == "LINE") {
        const auto a = pointOf(record, "start");
        const auto b = pointOf(record, "end");
        if (!a || !b) return std::nullopt;
        shape.path = {mapped(transform, *a), mapped(transform, *b)};
    } else if (kind == "POINT") {
        const auto p = pointOf(record, "point");
        if (!p) return std::nullopt;
        shape.path = {mapped(transform, *p)};
    } else if (kind == "CIRCLE" || kind == "ARC") {
        const auto c = pointOf(record, "center");
        const double r = number(record, "radius");
        // Written as a negation so that a NaN radius is refused along with zero, negative and
        // missing ones.
        if (!c || !(r > 0)) return std::nullopt;
        if (kind == "CIRCLE") {
            addArc(shape, transform, *c, r, 0, 2 * std::numbers::pi);
            shape.closed = true;
        } else {
            addArc(shape, transform, *c, r, number(record, "start_angle"),
                   number(record, "end_angle"));
        }
    } else if (kind == "LWPOLYLINE") {
        const Json* points = member(record, "points");
        if (!points || !points->is_array()) return std::nullopt;
        for (const Json& p : *points) shape.path.push_back(mapped(transform, cad::readCadPoint(p)));
        // This kind marks a closed outline with bit 512, while the POLYLINE kinds below use bit 1.
        // A missing flag reads as 0 and leaves the line open.
        shape.closed = (static_cast<long long>(number(record, "flag")) & 512) != 0;
    } else if (kind == "POLYLINE_2D" || kind == "POLYLINE_3D") {
        const Json* vertices = member(record, "vertex");
        if (!vertices || !vertices->is_array()) return std::nullopt;
        // Vertices are stored as handles and looked up in the index. One that is not found, or has
        // no point, is skipped and its neighbours are joined directly.
        for (const Json& ref : *vertices) {
            const auto found = drawing.handleIndex.find(cad::cadHandleKey(ref));
            if (found == drawing.handleIndex.end()) continue;
            if (const auto p = pointOf(*found->second, "point")) {
                shape.path.push_back(mapped(transform, *p));
            }
        }
        shape.closed = (static_cast<long long>(number(record, "flag")) & 1) != 0;
    } else if (kind == "SOLID") {
        // Corner 4 comes before corner 3 because a SOLID stores its last two corners crosswise; in
        // numeric order the outline would cross itself like a bow tie.
        for (const char* key : {"corner1", "corner2", "corner4", "corner3"}) {
            if (const auto p = pointOf(record, key)) shape.path.push_back(mapped(transform, *p));
        }
        shape.closed = true;
    } else if (isText(kind)) {
        const auto at = pointOf(record, "ins_pt");
        if (!at) return std::nullopt;
        shape.text = QString::fromStdString(drawing.entityText(record)).trimmed();
        if (shape.text.isEmpty()) return std::nullopt;
        // The height scaled like the drawing's lengths.
        const double scale =
            std::sqrt(std::abs(transform.a * transform.d - transform.b * transform.c));
        // "height" is read only when "text_height" is missing or not a number; a stored zero goes
        // straight to the 2.5 below. The scale is the root of the determinant's size, so doubling
        // both axes gives √4 = 2 and mirroring never makes it negative.
        double height = number(record, "text_height", number(record, "height", 0));
        if (!(height > 0)) height = 2.5;
        shape.textHeight = height * scale;
        shape.textAt = mapped(transform, *at);
        // The line of text as a box that starts at the insertion point on the baseline.
        const double width = 0.6 * shape.textHeight * static_cast<double>(shape.text.size());
        // Canvas y grows downwards, so the box's top is the baseline minus the height. Five
        // letters at height 10 give a box 30 wide.
        shape.bounds =
            QRectF(shape.textAt.x(), shape.textAt.y() - shape.textHeight, width, shape.textHeight);
        return shape;
    } else {
        return std::nullopt;
    }
    // Reached with no points when, for example, no vertex handle resolved; front() below needs at
    // least one.
    if (shape.path.empty()) return std::nullopt;
    double left = shape.path.front().x(), right = left;
    double top = shape.path.front().y(), bottom = top;
    for (const QPointF& p : shape.path) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    shape.bounds = QRectF(QPointF(left, top), QPointF(right, bottom));
    return shape;
}

// Projects p onto the line and clamps the foot to the segment. For a (0,0), b (10,0) and p (13,4),
// t is 1.3, clamped to 1, and the distance to b is 5. With a equal to b, t stays 0 and the
// distance to a is given.
double segmentDistance(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double length2 = d.x() * d.x() + d.y() * d.y();
    double t = 0;
    if (length2 > 0) {
        t = std::clamp(((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / length2, 0.0, 1.0);
    }
    const QPointF q = a + t * d - p;
    return std::hypot(q.x(), q.y());
}

// Measures to the outline, so a point in the middle of a large circle is far from it, while any
// point inside a text's box is at distance 0.
double shapeDistance(const CadShape& shape, QPointF p) {
    if (!shape.text.isEmpty()) {
        if (shape.bounds.contains(p)) return 0;
        const double dx =
            std::max({shape.bounds.left() - p.x(), 0.0, p.x() - shape.bounds.right()});
        const double dy =
            std::max({shape.bounds.top() - p.y(), 0.0, p.y() - shape.bounds.bottom()});
        return std::hypot(dx, dy);
    }
    // A lone point has no segment, and the loop below would leave its distance infinite.
    if (shape.path.size() == 1) {
        return std::hypot(shape.path[0].x() - p.x(), shape.path[0].y() - p.y());
    }
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < shape.path.size(); ++i) {
        best = std::min(best, segmentDistance(p, shape.path[i], shape.path[i + 1]));
    }
    // The closing edge is not in the path. With two points it would only repeat the one segment.
    if (shape.closed && shape.path.size() > 2) {
        best = std::min(best, segmentDistance(p, shape.path.back(), shape.path.front()));
    }
    return best;
}

// Calls visit once for each drawable shape reached from the record, possibly not at all. The
// record passed to visit is the one reached, which can differ from the one the walk started at.
template <class Visit>
void forEachShape(const cad::CadDrawing& drawing, const Json& record, Visit&& visit) {
    cad::walkCadEntity(drawing, record, drawing.pageTransform(), 0,
                       [&](const Json& reached, const CadAffine& transform, int) {
                           if (auto shape = shapeOf(drawing, reached, transform)) {
                               visit(reached, *shape);
                           }
                       });
}

}  // namespace

// Compares the revision, the address of the stored data and its size, which avoids comparing
// contents. A change made in place that keeps the entry count shows only through cadRevision, so
// such an edit must raise it. With nothing stored, it is stale only while something from an
// earlier drawing remains.
bool MeasureCadModel::stale() const {
    const std::optional<Json>& stored = state_.editor().cadDrawing;
    if (!stored) return model_.has_value() || storedIdentity_ != nullptr;
    const void* identity = stored->is_object()
                               ? static_cast<const void*>(stored->get_ptr<const Json::object_t*>())
                               : static_cast<const void*>(&*stored);
    return revision_ != state_.cadRevision || identity != storedIdentity_ ||
           stored->size() != storedSize_;
}

// The returned pointer is good only until a later call rebuilds the model; null means there is
// none to show.
const cad::CadDrawing* MeasureCadModel::model() {
    if (stale()) {
        const std::optional<Json>& stored = state_.editor().cadDrawing;
        model_.reset();
        bounds_.reset();
        boundsKnown_ = false;
        // The revision, address and size are noted before the build, so a build that yields no
        // model is not repeated on each call.
        revision_ = state_.cadRevision;
        storedIdentity_ = nullptr;
        storedSize_ = 0;
        if (stored) {
            storedIdentity_ =
                stored->is_object()
                    ? static_cast<const void*>(stored->get_ptr<const Json::object_t*>())
                    : static_cast<const void*>(&*stored);
            storedSize_ = stored->size();
            model_ = measureCadModel(state_);
            ++builds_;
        }
    }
    return model_ ? &*model_ : nullptr;
}

void MeasureCadModel::paint(QPainter& canvas, const std::optional<QRectF>& viewport, double) {
    const cad::CadDrawing* drawing = model();
    if (drawing == nullptr) return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setBrush(Qt::NoBrush);
    QFont font = canvas.font();
    // Pixel sizes are whole numbers, so a text 0.4 units high could not be set directly. Texts are
    // laid out at 100 px and scaled instead: height 25 gives k = 0.25.
    font.setPixelSize(static_cast<int>(kTextLayoutPx));
    canvas.setFont(font);
    for (const Json* record : drawing->modelSpace) {
        forEachShape(*drawing, *record, [&](const Json& reached, const CadShape& shape) {
            // QRectF::intersects is false for a rectangle without width or height, so the bounds
            // grow by one unit on each side; otherwise points and level or upright lines would
            // vanish.
            if (viewport && !viewport->intersects(shape.bounds.adjusted(-1, -1, 1, 1))) return;
            QPen pen(drawing->entityColor(reached));
            // A cosmetic pen stays one pixel wide at any zoom.
            pen.setCosmetic(true);
            pen.setWidthF(1);
            canvas.setPen(pen);
            if (!shape.text.isEmpty()) {
                canvas.save();
                canvas.translate(shape.textAt);
                const double k = shape.textHeight / kTextLayoutPx;
                canvas.scale(k, k);
                // The origin is the text's baseline start, which the translation has put at the
                // insertion point.
                canvas.drawText(QPointF(0, 0), shape.text);
                canvas.restore();
                return;
            }
            if (shape.path.size() == 1) {
                canvas.drawPoint(shape.path.front());
                return;
            }
            QPainterPath path(shape.path.front());
            for (std::size_t i = 1; i < shape.path.size(); ++i) path.lineTo(shape.path[i]);
            if (shape.closed) path.closeSubpath();
            canvas.drawPath(path);
        });
    }
    canvas.restore();
}

std::optional<MeasureCadUnderlay> MeasureCadModel::underlay() {
    const cad::CadDrawing* drawing = model();
    if (drawing == nullptr) return std::nullopt;
    MeasureCadUnderlay layer;
    layer.darkBackground = drawing->darkBackground();
    // The callback holds this object, which must outlive the underlay. It asks model() again at
    // each paint and so follows later changes, while darkBackground is fixed when the underlay is
    // made.
    layer.paintLayer = [this](QPainter& canvas, const std::optional<QRectF>& viewport,
                              double zoom) { paint(canvas, viewport, zoom); };
    return layer;
}

std::optional<std::string> MeasureCadModel::entityAt(MeasurePoint point, double tolerance,
                                                     bool textsOnly) {
    const cad::CadDrawing* drawing = model();
    if (drawing == nullptr) return std::nullopt;
    const QPointF p(point.first, point.second);
    // Later records are drawn over earlier ones: the top-most is the last that is near.
    for (auto it = drawing->modelSpace.rbegin(); it != drawing->modelSpace.rend(); ++it) {
        const Json& record = **it;
        // Tests the top-level record's own kind, before its shapes are walked.
        if (textsOnly && !isText(kindOf(record))) continue;
        bool near = false;
        forEachShape(*drawing, record, [&](const Json&, const CadShape& shape) {
            if (!near && shapeDistance(shape, p) <= tolerance) near = true;
        });
        if (near) {
            // The handle given is the top-level record's, even if the near shape was reached
            // through a nested one. A record without a handle gives "0".
            const Json* handle = member(record, "handle");
            return handle ? cad::cadHandleKey(*handle) : std::string("0");
        }
    }
    return std::nullopt;
}

std::optional<QRectF> MeasureCadModel::displayBounds() {
    const cad::CadDrawing* drawing = model();
    if (drawing == nullptr) return std::nullopt;
    // Worked out once per build. The separate flag is needed because empty bounds are a valid
    // answer for a drawing without shapes, and would otherwise be searched for again on each call.
    if (!boundsKnown_) {
        boundsKnown_ = true;
        std::optional<QRectF> box;
        for (const Json* record : drawing->modelSpace) {
            forEachShape(*drawing, *record, [&](const Json&, const CadShape& shape) {
                box = box ? box->united(shape.bounds) : shape.bounds;
            });
        }
        // A drawing of a single point or a straight line still gets an area.
        if (box) box = QRectF(box->topLeft(), box->size().expandedTo(QSizeF(1, 1)));
        bounds_ = box;
    }
    return bounds_;
}

}  // namespace quillmark::primer
