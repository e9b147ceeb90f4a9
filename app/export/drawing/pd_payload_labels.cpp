/*
 * Collects the labels of a drawing as JSON records in canvas coordinates and settles which of them
 * stay and where. A caller first claims a shared side, then adds its label at once, because the
 * claim remembers the index that the next added label will get. When all labels exist, the
 * collision pass moves side labels in place, and the final filter copies out those neither dropped
 * nor hidden. The free functions serve the step before: they pick a point inside a plot, a
 * readable angle, and tell whether a side label would be crossed.
 */
#include "export/drawing/pd_payload_labels.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "export/drawing/pd_json_names.h"

namespace quillmark::drawing_export {

namespace {

// Counts UTF-16 units, not bytes: a Bengali letter of three UTF-8 bytes counts once, a character
// outside the basic plane twice.
double utf16Length(const std::string& text) {
    return static_cast<double>(QString::fromStdString(text).size());
}

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

Box boxOf(const PdJson& label) {
    return {looseDoubleOr(jsonAt(label, "x"), 0), looseDoubleOr(jsonAt(label, "y"), 0),
            looseDoubleOr(jsonAt(label, "w"), 0), looseDoubleOr(jsonAt(label, "h"), 0)};
}

// Overlapping unless one lies more than `gap` to the left, right, above or below the other.
bool overlaps(const Box& a, const Box& b, double gap) {
    return !(a.x + a.w + gap < b.x || b.x + b.w + gap < a.x || a.y + a.h + gap < b.y ||
             b.y + b.h + gap < a.y);
}

bool near(LayoutPoint a, LayoutPoint b, double tolerance) {
    // The tolerance holds for each axis separately, so the accepted area is a square around the
    // point.
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

bool isDropped(const PdJson& label) {
    const PdJson& value = jsonAt(label, "dropped");
    // A value that is not a JSON boolean reads as false, so the text "true" or the number 1 drops
    // nothing.
    return value.is_boolean() && value.get<bool>();
}

bool flag(const PdJson& object, const char* key) {
    const PdJson& value = jsonAt(object, key);
    return value.is_boolean() && value.get<bool>();
}

// The shape the label belongs to, when its index names one.
const PdJson* shapeOf(const PdJson& label, const PdJson& shapes) {
    const PdJson& index = jsonAt(label, "shapeIdx");
    // An index stored as a floating-point number names no shape, and the caller then falls back as
    // if the label had none.
    if (!index.is_number_integer() && !index.is_number_unsigned()) return nullptr;
    const auto i = index.get<long long>();
    if (!shapes.is_array() || i < 0 || static_cast<std::size_t>(i) >= shapes.size()) return nullptr;
    return &shapes[static_cast<std::size_t>(i)];
}

// Liang-Barsky: whether the segment p-q keeps a non-empty part inside [-A, A] x [-B, B].
bool segmentMeetsBox(LayoutPoint p, LayoutPoint q, double A, double B) {
    // t0..t1 is the part of the segment still inside. With A = 5, B = 2 and a segment from (-10,
    // 0) to (10, 0), the x limits cut it to 0.25..0.75 and the y limits leave it alone, so it
    // meets the box.
    double t0 = 0, t1 = 1;
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double ps[4] = {-dx, dx, -dy, dy};
    const double qs[4] = {p.x + A, A - p.x, p.y + B, B - p.y};
    for (int i = 0; i < 4; ++i) {
        if (ps[i] == 0) {
            // A segment parallel to this edge pair cannot be cut by it; it is either outside the
            // strip for its whole length or not limited here.
            if (qs[i] < 0) return false;
            continue;
        }
        const double r = qs[i] / ps[i];
        // A negative value means the segment enters across this edge and raises t0; a positive one
        // means it leaves and lowers t1.
        if (ps[i] < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
    }
    return t0 <= t1;
}

}  // namespace

double measureLabelTextWidth(const std::string& text, double fontSize) {
    // Written as a negation so that a NaN size also gives 0.
    if (!(fontSize > 0)) return 0;
    // Font metrics need a QGuiApplication; the cast gives null both without an application and
    // with a plain QCoreApplication.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return utf16Length(text) * fontSize * 0.62;
    }
    // Measured at a fixed size and scaled, so that tiny map-pixel sizes keep their precision.
    constexpr double kReference = 100;
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(static_cast<int>(kReference));
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(QString::fromStdString(text)) * fontSize / kReference;
}

std::size_t PayloadLabelLayout::addLabel(const PayloadLabelSpec& spec) {
    const LayoutPoint c = toCanvas(spec.at);
    // The box uses the character estimate, not measured fonts: ten characters at size 14 and unit
    // 1 give 86.8 + 8 = 94.8. The minimum of 24 is not scaled by the unit.
    const double w = std::max(24.0, utf16Length(spec.text) * spec.fontSize * 0.62 + 8 * unit_);
    const double h = 6 * unit_ + spec.fontSize;
    PdJson label = PdJson::object();
    label["x"] = c.x - w / 2;
    label["y"] = c.y - h / 2;
    label["w"] = w;
    label["h"] = h;
    label["text"] = spec.text;
    label["fontSize"] = spec.fontSize;
    label["color"] = spec.color;
    // The angle is stored beside the box, whose sides stay unrotated; the collision pass compares
    // these unrotated boxes.
    label["rotDeg"] = spec.angleRad * 180 / std::numbers::pi;
    if (spec.shapeIdx) label["shapeIdx"] = *spec.shapeIdx;
    if (spec.kind) {
        label["kind"] = *spec.kind;
        if (*spec.kind == "seg") {
            // The centre at this moment is kept apart from x and y, because resolveCollisions
            // moves those and still needs the spot on the side for the leader.
            label["lineMidX"] = c.x;
            label["lineMidY"] = c.y;
        }
    }
    if (spec.pulledInside) label["collisionInside"] = true;
    if (spec.segment) {
        const LayoutPoint a = toCanvas(spec.segment->a);
        const LayoutPoint b = toCanvas(spec.segment->b);
        label["segment"] = PdJson{{"x1", a.x}, {"y1", a.y}, {"x2", b.x}, {"y2", b.y}};
    }
    labels_.push_back(std::move(label));
    return labels_.size() - 1;
}

bool PayloadLabelLayout::claimSegment(LayoutPoint a, LayoutPoint b, double key) {
    const double tolerance = 3 * unit_;
    for (Claim& claim : claimed_) {
        // Neighbouring items may list their common side in opposite directions, so both pairings
        // of the ends count as the same side.
        const bool same = (near(a, claim.a, tolerance) && near(b, claim.b, tolerance)) ||
                          (near(a, claim.b, tolerance) && near(b, claim.a, tolerance));
        if (!same) continue;
        // The claim's label has not been added yet, so there is nothing to drop and the earlier
        // claim stands.
        if (claim.labelIndex >= labels_.size()) return true;
        // A line segment's infinite key never takes a side over; a side claimed with one (a
        // plot of two points) goes to a plot with an area. A key that is no number decides
        // nothing.
        if (std::isnan(key) || std::isnan(claim.key) || key >= claim.key) return true;
        // The label is marked, not erased, since erasing would shift the indices held by other
        // claims and by callers. A claim of key 50 on label 3 met by key 20 drops label 3 and then
        // points at the next label to be added.
        labels_[claim.labelIndex]["dropped"] = true;
        claim = {a, b, key, labels_.size()};
        return false;
    }
    claimed_.push_back({a, b, key, labels_.size()});
    return false;
}

void PayloadLabelLayout::resolveCollisions(double W, double H, const PdJson& shapes) {
    const double u = unit_;
    const double gap = 3 * u;
    // Labels of other kinds are never moved, so all of them are obstacles from the start. Side
    // labels join one by one, so an earlier side label has precedence over a later one.
    std::vector<Box> placed;
    for (const PdJson& label : labels_) {
        if (jsonText(label, "kind") != "seg") placed.push_back(boxOf(label));
    }
    auto overlapsPlaced = [&](const Box& box) {
        return std::any_of(placed.begin(), placed.end(),
                           [&](const Box& other) { return overlaps(box, other, gap); });
    };
    for (PdJson& label : labels_) {
        if (jsonText(label, "kind") != "seg" || isDropped(label)) continue;
        Box box = boxOf(label);
        const bool hit = overlapsPlaced(box);
        bool move = false;
        // A label already pulled into its plot may be longer than its side; it moves just when it
        // hits something.
        if (flag(label, "collisionInside") && !hit) {
            move = false;
        } else {
            double segmentLength = std::numeric_limits<double>::infinity();
            const PdJson& segment = jsonAt(label, "segment");
            if (segment.is_object()) {
                segmentLength = std::hypot(looseDoubleOr(jsonAt(segment, "x2"), 0) -
                                               looseDoubleOr(jsonAt(segment, "x1"), 0),
                                           looseDoubleOr(jsonAt(segment, "y2"), 0) -
                                               looseDoubleOr(jsonAt(segment, "y1"), 0));
            }
            // The side must be at least 1.18 times the label's width: a label 50 wide on a side of
            // 58 moves, on one of 59 it stays. Without a stored segment the length is infinite and
            // only a hit moves it.
            move = hit || segmentLength < 1.18 * box.w;
        }
        if (move) {
            // Outward means away from this point: the centre of the label's shape, or of the
            // canvas when no shape is named.
            LayoutPoint o{W / 2, H / 2};
            if (const PdJson* shape = shapeOf(label, shapes)) {
                o = {looseDoubleOr(jsonAt(*shape, "x"), 0) +
                         looseDoubleOr(jsonAt(*shape, "w"), 0) / 2,
                     looseDoubleOr(jsonAt(*shape, "y"), 0) +
                         looseDoubleOr(jsonAt(*shape, "h"), 0) / 2};
            }
            const LayoutPoint m{looseDoubleOr(jsonAt(label, "lineMidX"), 0),
                                looseDoubleOr(jsonAt(label, "lineMidY"), 0)};
            double length = std::hypot(m.x - o.x, m.y - o.y);
            // Avoids dividing by zero when the side's midpoint is the centre itself; the direction
            // is then zero and the candidates all lie on that midpoint.
            if (length == 0) length = 1;
            const LayoutPoint d{(m.x - o.x) / length, (m.y - o.y) / length};
            const LayoutPoint e{-d.y, d.x};
            auto candidate = [&](double delta, double shift) {
                const double cx = m.x + delta * d.x + shift * e.x;
                const double cy = m.y + delta * d.y + shift * e.y;
                Box b = box;
                // Keeps the box 2 inside the canvas. The lower limit is applied last, so a box
                // wider than the canvas starts at 2 and runs over the far edge.
                b.x = std::max(2.0, std::min(W - box.w - 2, cx - box.w / 2));
                b.y = std::max(2.0, std::min(H - box.h - 2, cy - box.h / 2));
                return b;
            };
            std::optional<Box> chosen;
            // Distance is the outer loop, so a sideways shift close to the side is preferred to a
            // straight move farther out.
            for (double delta : {18.0, 30.0, 44.0, 60.0, 78.0, 98.0, 120.0}) {
                for (double shift : {0.0, 18.0, -18.0, 34.0, -34.0, 52.0, -52.0}) {
                    const Box b = candidate(delta * u, shift * u);
                    if (!overlapsPlaced(b)) {
                        chosen = b;
                        break;
                    }
                }
                if (chosen) break;
            }
            // The search goes on in steps of 20 from 140 up to and including 1200 units, and ends
            // as soon as a free place is found.
            for (int step = 0; !chosen && 140 + 20 * step <= 1200; ++step) {
                for (double shift : {0.0, 26.0, -26.0}) {
                    const Box b = candidate((140 + 20 * step) * u, shift * u);
                    if (!overlapsPlaced(b)) {
                        chosen = b;
                        break;
                    }
                }
            }
            // With no free place the label still has to go somewhere, so an overlap at 120 units
            // straight out is accepted.
            if (!chosen) chosen = candidate(120 * u, 0);
            box = *chosen;
            label["x"] = box.x;
            label["y"] = box.y;
            // A moved label no longer runs along its side, so it is set level, and the leader ties
            // its centre to the side's midpoint.
            label["rotDeg"] = 0;
            label["leader"] = PdJson{
                {"x1", box.x + box.w / 2}, {"y1", box.y + box.h / 2}, {"x2", m.x}, {"y2", m.y}};
        }
        // Unmoved labels are recorded too, so that later side labels keep clear of them.
        placed.push_back(box);
    }
}

PdJson PayloadLabelLayout::keptLabels(const PdJson& shapes) const {
    PdJson kept = PdJson::array();
    for (const PdJson& label : labels_) {
        if (isDropped(label)) continue;
        if (const PdJson* shape = shapeOf(label, shapes); shape && flag(*shape, "labelsHidden")) {
            continue;
        }
        kept.push_back(label);
    }
    return kept;
}

std::optional<LayoutBounds> pointBounds(const std::vector<LayoutPoint>& points) {
    if (points.empty()) return std::nullopt;
    LayoutBounds b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const LayoutPoint& p : points) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

double distanceToBoundary(LayoutPoint p, const std::vector<LayoutPoint>& polygon) {
    double best = std::numeric_limits<double>::infinity();
    const std::size_t n = polygon.size();
    for (std::size_t k = 0; k < n; ++k) {
        // The modulo closes the ring from the last point to the first; an empty polygon leaves the
        // distance infinite.
        best = std::min(best, distanceToSegment(p, polygon[k], polygon[(k + 1) % n]));
    }
    return best;
}

namespace {}  // namespace

LayoutPoint polygonLabelPoint(const std::vector<LayoutPoint>& points) {
    const auto bounds = pointBounds(points);
    if (!bounds) return {};
    LayoutPoint mean{};
    for (const LayoutPoint& p : points) {
        mean.x += p.x;
        mean.y += p.y;
    }
    mean.x /= static_cast<double>(points.size());
    mean.y /= static_cast<double>(points.size());
    std::optional<LayoutPoint> best;
    double bestDistance = -1;
    auto consider = [&](LayoutPoint c) {
        if (!polygonContains(c, points)) return;
        const double d = distanceToBoundary(c, points);
        // A strict comparison lets the earlier point win a tie, so the mean, tried first, is
        // preferred.
        if (!best || d > bestDistance) {
            best = c;
            bestDistance = d;
        }
    };
    consider(mean);
    const double w = bounds->maxX - bounds->minX, h = bounds->maxY - bounds->minY;
    for (int j = 1; j <= 6; ++j) {
        for (int k = 1; k <= 6; ++k) {
            // Sevenths keep the grid off the edges of the box: for a width of 70 the columns stand
            // 10 to 60 from the left.
            consider({bounds->minX + k * w / 7, bounds->minY + j * h / 7});
        }
    }
    return best.value_or(mean);
}

double readableAngle(LayoutPoint a, LayoutPoint b) {
    double angle = std::atan2(b.y - a.y, b.x - a.x);
    // 135 degrees becomes -45; exactly 90 and -90 stay as they are.
    if (angle > std::numbers::pi / 2) angle -= std::numbers::pi;
    if (angle < -std::numbers::pi / 2) angle += std::numbers::pi;
    return angle;
}

bool sideLabelCrossed(LayoutPoint centre, double angleRad, const std::string& text,
                      double sizeFactor, double unit, LayoutPoint sideA, LayoutPoint sideB,
                      const std::vector<LayoutSegment>& segments, const TextWidthFn& measure) {
    const double font = kSideFontUnits * unit * sizeFactor;
    const double tw = measure ? measure(text, font) : measureLabelTextWidth(text, font);
    // Half extents of the padded label: at unit 1 and factor 1, text 40 wide gives A = 22.5 and B
    // = 6.15.
    const double A = (tw + 5 * unit * sizeFactor) / 2;
    const double B = (font + 2.3 * unit * sizeFactor) / 2;
    // Turning by the opposite angle about the centre makes the label's box axis-aligned at the
    // origin, as segmentMeetsBox needs.
    const double cosT = std::cos(-angleRad), sinT = std::sin(-angleRad);
    auto local = [&](LayoutPoint p) {
        const double dx = p.x - centre.x, dy = p.y - centre.y;
        return LayoutPoint{dx * cosT - dy * sinT, dx * sinT + dy * cosT};
    };
    const double sideLength = std::hypot(sideB.x - sideA.x, sideB.y - sideA.y);
    auto offLine = [&](LayoutPoint p) {
        const double cross =
            (sideB.x - sideA.x) * (p.y - sideA.y) - (sideB.y - sideA.y) * (p.x - sideA.x);
        return std::fabs(cross) / sideLength;
    };
    for (const LayoutSegment& s : segments) {
        const bool own = (std::hypot(s.a.x - sideA.x, s.a.y - sideA.y) < 0.25 &&
                          std::hypot(s.b.x - sideB.x, s.b.y - sideB.y) < 0.25) ||
                         (std::hypot(s.a.x - sideB.x, s.a.y - sideB.y) < 0.25 &&
                          std::hypot(s.b.x - sideA.x, s.b.y - sideA.y) < 0.25);
        if (own) continue;
        // The length test comes first because offLine divides by it. Distance is taken to the
        // endless line, so a neighbour that prolongs the side is skipped as well.
        if (sideLength > 1e-9 && offLine(s.a) <= 0.25 && offLine(s.b) <= 0.25) continue;
        if (segmentMeetsBox(local(s.a), local(s.b), A, B)) return true;
    }
    return false;
}

}  // namespace quillmark::drawing_export
