// What the canvas does to the outline and to the picked diagonals: placing, moving and bending,
// removing and clearing, rotating and levelling, picking diagonals by tapping corners (a tap
// beside a side inserts a corner there) and opening the result part under a tap.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>

#include "tools/land_measurement/lm_canvas.h"
#include "tools/land_measurement/lm_figure.h"
#include "tools/land_measurement/lm_keys.h"
#include "tools/land_measurement/lm_parts.h"
#include "tools/land_measurement/lm_screen.h"

namespace quillmark::landmeasure {

namespace {

QPointF toQ(const LandPoint& p) {
    return {p.x, p.y};
}
LandPoint toLand(QPointF p) {
    return {p.x(), p.y()};
}
double length(QPointF v) {
    // std::hypot is the root of the squared sum, so for (3, 4) it gives 5.
    return std::hypot(v.x(), v.y());
}
double dot(QPointF a, QPointF b) {
    return a.x() * b.x() + a.y() * b.y();
}

// The point of segment a-b nearest to w and its parameter clamped to 0 … 1.
std::pair<QPointF, double> footOnSegment(QPointF a, QPointF b, QPointF w) {
    // The projection of w onto the line is clamped, so a tap beyond an end yields that end: for a
    // (0, 0), b (10, 0) and w (13, 4) the raw value is 1.3, u becomes 1 and the foot is (10, 0). A
    // side of no length has d2 = 0 and gives u = 0 and the point a, without a division by zero.
    const QPointF d = b - a;
    const double d2 = dot(d, d);
    const double u = d2 > 0 ? std::clamp(dot(w - a, d) / d2, 0.0, 1.0) : 0.0;
    return {a + d * u, u};
}

// Rotates the present points by `radians` about their mean.
template <class Get, class Set>
void rotateAboutCentroid(std::size_t count, Get get, Set set, double radians) {
    // The centre is summed in a first pass and fixed before any point is written, because set()
    // changes the same list that get() reads. Points for which get() returns none neither count
    // towards the mean nor move.
    double cx = 0, cy = 0;
    int present = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto p = get(i)) {
            cx += p->x;
            cy += p->y;
            ++present;
        }
    }
    // Also guards the division below when the list is empty or holds no present point.
    if (present == 0) return;
    cx /= present;
    cy /= present;
    const double c = std::cos(radians), s = std::sin(radians);
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto p = get(i)) {
            set(i, LandPoint{(p->x - cx) * c - (p->y - cy) * s + cx,
                             (p->x - cx) * s + (p->y - cy) * c + cy});
        }
    }
}

// Corner index -> the corners that follow shift up by one once a corner is inserted at `at`.
void insertCornerAfterSide(LandMeasureDocument& document, int side, QPointF point) {
    // Side i runs from corner i to corner i + 1, so the new corner goes directly after the side's
    // first corner. For the closing side n − 1 this is position n, the end of the list, which is
    // right because that side runs back to corner 0.
    const int at = side + 1;
    document.points.insert(document.points.begin() + at, toLand(point));
    // Curves are keyed by side number. Sides after the split one move up by one: with side 1
    // split, curves on sides 0 and 3 end on 0 and 4. The shifted keys go into a new map, since a
    // map's keys cannot be changed in place.
    std::map<int, LandCurve> curves;
    for (const auto& [index, curve] : document.curves)
        curves[index > side ? index + 1 : index] = curve;
    document.curves = std::move(curves);
    // The numbering of sides and diagonals has changed: every measurement is entered again.
    document.inputs.clear();
    document.texts.clear();
    document.manualIds.clear();
    // The first picked corner must stay the same physical corner. With a corner inserted at 2, a
    // start of 3 becomes 4, and a start of 2 becomes 3, while a start of 1 stays.
    if (document.manualStart && *document.manualStart >= at) ++*document.manualStart;
    document.triangles.clear();
    document.rebuildTriangulations();
    document.rebuildAnglePatterns();
}

// A point on a side for a tap that hit no corner: the snap onto the continuation of a side
// through the first picked corner wins over the plain foot of the tap.
struct SidePoint {
    int side = -1;
    QPointF point;
};

// One pass over the sides keeps the nearest candidate of each kind; each limit shrinks to the best
// distance so far, so on a tie the earlier side stays. The limits start at 24 and 48 screen
// pixels, which at zoom 2 are 12 and 24 drawing units.
std::optional<SidePoint> pointOnSide(const LandMeasureDocument& document, QPointF w, double zoom) {
    const int n = document.cornerCount();
    std::optional<SidePoint> foot;
    double footLimit = 24 / zoom;
    std::optional<SidePoint> snap;
    double snapLimit = 48 / zoom;
    const std::optional<int> s = document.manualStart;
    for (int j = 0; j < n; ++j) {
        const QPointF a = toQ(document.points[static_cast<std::size_t>(j)]);
        const QPointF b = toQ(document.points[static_cast<std::size_t>((j + 1) % n)]);
        const QPointF ab = b - a;
        // Two corners on the same spot form no side that could be split.
        if (dot(ab, ab) <= 1e-9) continue;
        const auto [f, u] = footOnSegment(a, b, w);
        const double footDistance = length(w - f);
        // The foot must lie clear of both ends, so that the new corner does not land almost on an
        // existing one: on a side 100 units long only 6 to 94 counts.
        if (footDistance < footLimit && u > 0.06 && u < 0.94) {
            foot = SidePoint{j, f};
            footLimit = footDistance;
        }
        // A snap needs a first picked corner that still exists. The two sides that meet in it are
        // left out, because the lines extended below run through that corner and would meet them
        // there.
        if (!s || *s < 0 || *s >= n || j == *s || (j + 1) % n == *s) continue;
        const QPointF sp = toQ(document.points[static_cast<std::size_t>(*s)]);
        const QPointF prev = toQ(document.points[static_cast<std::size_t>((*s + n - 1) % n)]);
        const QPointF next = toQ(document.points[static_cast<std::size_t>((*s + 1) % n)]);
        // Both sides at the picked corner are tried as lines: the direction from each neighbour
        // through the corner. A diagonal from the corner to the snapped point then continues that
        // side straight on.
        for (const QPointF e : {sp - prev, sp - next}) {
            const double c = e.x() * ab.y() - e.y() * ab.x();
            // The cross product is close to zero when the line is parallel to side j, so there is
            // no single crossing to divide for.
            if (std::abs(c) < 1e-9) continue;
            // m is the position on side j where the extended line crosses it. With sp (0, 0), e
            // (10, 0), a (20, −10) and b (20, 30), c is 400 and m is 100 / 400 = 0.25, which gives
            // the point (20, 0).
            const double m = ((a.x() - sp.x()) * e.y() - (a.y() - sp.y()) * e.x()) / c;
            if (!(m > 0.06 && m < 0.94)) continue;
            const QPointF point = a + ab * m;
            const double distance = length(point - w);
            if (distance < snapLimit) {
                snap = SidePoint{j, point};
                snapLimit = distance;
            }
        }
    }
    // The snap is preferred even when the plain foot is nearer to the tap.
    return snap ? snap : foot;
}

std::string bengaliCount(std::size_t count) {
    return toBengaliDigits(static_cast<int>(count));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Curve geometry

QPointF curveControlPoint(QPointF a, QPointF b, double sagitta, double t) {
    const QPointF d = b - a;
    const double l = length(d);
    // A side of no length has no normal, and the division by l below would fail.
    if (l <= 0) return a;
    // (−d.y, d.x) / l is the unit normal, so the sign of the sagitta says to which side of A→B the
    // curve bulges.
    const QPointF apex(a.x() + d.x() * t - d.y() / l * sagitta,
                       a.y() + d.y() * t + d.x() / l * sagitta);
    // At u = 0.5 the curve is at (a + b) / 4 + c / 2; setting that equal to the apex gives this
    // control point. For a (0, 0), b (10, 0), sagitta 2 and t 0.5 the apex is (5, 2) and the
    // control point (5, 4). The apex is reached at u = 0.5 whatever t is.
    return 2 * apex - (a + b) / 2;
}

QPointF quadraticPoint(QPointF a, QPointF c, QPointF b, double u) {
    const double v = 1 - u;
    return v * v * a + 2 * v * u * c + u * u * b;
}

bool insidePolygon(const std::vector<QPointF>& polygon, QPointF point) {
    bool inside = false;
    const std::size_t n = polygon.size();
    // j trails i by one corner, starting at the last, so the closing side is tested too. For an
    // empty polygon n − 1 wraps round, but the loop body does not run and the result is false.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const QPointF& pi = polygon[i];
        const QPointF& pj = polygon[j];
        // Only sides with one end above the point's height and the other not above it count. A
        // corner exactly at that height is therefore not counted twice, and a horizontal side is
        // skipped, which keeps the divisor below from being zero.
        if ((pi.y() > point.y()) != (pj.y() > point.y())) {
            const double x = (pj.x() - pi.x()) * (point.y() - pi.y()) / (pj.y() - pi.y()) + pi.x();
            if (point.x() < x) inside = !inside;
        }
    }
    return inside;
}

// ---------------------------------------------------------------------------------------------
// Shape operations

void addCorner(LandMeasureDocument& document, QPointF w) {
    QPointF placed = w;
    // The first corner has nothing to take a direction from and is placed as tapped. Later ones
    // keep their distance from the last corner and only turn to the nearest multiple of 45°: from
    // (0, 0) a tap at (10, 3) lies at about 17°, so it is placed at about (10.44, 0).
    if (document.snap && !document.points.empty()) {
        const QPointF last = toQ(document.points.back());
        const QPointF v = w - last;
        const double step = std::numbers::pi / 4;
        // std::round rounds halves away from zero.
        const double angle = std::round(std::atan2(v.y(), v.x()) / step) * step;
        placed = last + QPointF(std::cos(angle), std::sin(angle)) * length(v);
    }
    document.points.push_back(toLand(placed));
    // The stored triangulations belong to the former set of corners; pickDiagonalCorner rebuilds
    // them when it finds the list empty.
    document.triangulations.clear();
}

void removeLastCorner(LandMeasureDocument& document) {
    if (document.phase != LandPhase::drawing || document.points.empty()) return;
    document.points.pop_back();
    const int n = document.cornerCount();
    // n is the count after the removal, so both sides that touched the removed corner lose their
    // curves. Going from 4 corners to 3, side 3 ran from the removed corner to corner 0 and side 2
    // ran up to it. Side 2 is now the closing side and starts out straight.
    document.curves.erase(n);
    document.curves.erase(n - 1);
    document.triangulations.clear();
}

void clearOutline(LandMeasureDocument& document) {
    if (document.phase != LandPhase::drawing) return;
    document.points.clear();
    document.curves.clear();
    document.triangulations.clear();
}

// Curves need no change here: sagitta and t are measured relative to their side and so turn with
// it. The corners and the exact shape each turn about their own mean.
void rotateOutline(LandMeasureDocument& document, double radians) {
    auto& points = document.points;
    rotateAboutCentroid(
        points.size(), [&points](std::size_t i) { return std::optional<LandPoint>(points[i]); },
        [&points](std::size_t i, LandPoint p) { points[i] = p; }, radians);
    auto& exact = document.exactPoints;
    rotateAboutCentroid(
        exact.size(),
        [&exact](std::size_t i) -> std::optional<LandPoint> {
            const auto& p = exact[i];
            // A single infinite or NaN coordinate would spoil the mean and with it every point, so
            // such points are treated as absent and keep their place.
            if (!p || !std::isfinite(p->x) || !std::isfinite(p->y)) return std::nullopt;
            return p;
        },
        [&exact](std::size_t i, LandPoint p) { exact[i] = p; }, radians);
}

void levelFirstSide(LandMeasureDocument& document) {
    if (document.points.size() < 2) return;
    const LandPoint a = document.points[0];
    const LandPoint b = document.points[1];
    // Turning by the negative of the side's angle makes it horizontal with corner 1 to the right
    // of corner 0: for (0, 0) and (5, 5) the angle is 45° and the turn −45°.
    rotateOutline(document, -std::atan2(b.y - a.y, b.x - a.x));
}

void moveCorner(LandMeasureDocument& document, int i, QPointF w) {
    if (i < 0 || i >= document.cornerCount()) return;
    document.points[static_cast<std::size_t>(i)] = toLand(w);
    document.triangulations.clear();
}

// A side without a curve gets a flat entry that bendSide can shape; a bent side becomes straight
// again; an entry that is still flat is kept, and the answer is true as for a new one.
bool toggleSideCurve(LandMeasureDocument& document, int i) {
    const auto found = document.curves.find(i);
    if (found == document.curves.end()) {
        document.curves[i] = LandCurve{0, 0.5, false};
        return true;
    }
    if (found->second.sagitta != 0) {
        document.curves.erase(found);
        return false;
    }
    return true;
}

void bendSide(LandMeasureDocument& document, int i, QPointF w) {
    const int n = document.cornerCount();
    if (i < 0 || i >= n || n < 2) return;
    const QPointF a = toQ(document.points[static_cast<std::size_t>(i)]);
    const QPointF b = toQ(document.points[static_cast<std::size_t>((i + 1) % n)]);
    const QPointF d = b - a;
    const double l = length(d);
    if (l <= 0) return;
    LandCurve curve;
    // The cross product over the length is the signed distance of w from the side, the measure
    // curveControlPoint takes. For a (0, 0), b (10, 0) and w (4, 3) the sagitta is 3 and t is 0.4,
    // which puts the apex exactly on w.
    curve.sagitta = (d.x() * (w.y() - a.y()) - d.y() * (w.x() - a.x())) / l;
    // The clamp keeps the apex between the ends even when w is dragged past one of them.
    curve.t = std::clamp(dot(w - a, d) / (l * l), 0.05, 0.95);
    const auto previous = document.curves.find(i);
    // The curve is written as a whole, so the chosen kind has to be carried over from the old
    // entry first.
    curve.isArc = previous != document.curves.end() && previous->second.isArc;
    document.curves[i] = curve;
}

void dropFlatCurve(LandMeasureDocument& document, int i, double zoom) {
    const auto found = document.curves.find(i);
    // Less than 5 screen pixels of bulge counts as straight, at zoom 2 less than 2.5 units. This
    // also removes a flat entry from toggleSideCurve that was never bent.
    if (found != document.curves.end() && std::abs(found->second.sagitta) < 5 / zoom)
        document.curves.erase(found);
}

// ---------------------------------------------------------------------------------------------
// Hit tests

int hitCorner(const LandMeasureDocument& document, QPointF w, double zoom) {
    int best = -1;
    // Only a corner strictly nearer than 25 screen pixels is hit, and of two equally near ones the
    // lower index is kept.
    double bestDistance = 25 / zoom;
    for (int i = 0; i < document.cornerCount(); ++i) {
        const double distance = length(toQ(document.points[static_cast<std::size_t>(i)]) - w);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int hitSide(const LandMeasureDocument& document, QPointF w, double zoom) {
    const int n = document.cornerCount();
    if (n < 2) return -1;
    // Two corners have a single side; the wrapped side from 1 back to 0 would be the same segment
    // again.
    const int sides = n == 2 ? 1 : n;
    int best = -1;
    double bestDistance = 25 / zoom;
    for (int i = 0; i < sides; ++i) {
        const QPointF a = toQ(document.points[static_cast<std::size_t>(i)]);
        const QPointF b = toQ(document.points[static_cast<std::size_t>((i + 1) % n)]);
        double distance = std::numeric_limits<double>::infinity();
        if (dot(b - a, b - a) > 0) distance = length(w - footOnSegment(a, b, w).first);
        const auto curve = document.curves.find(i);
        if (curve != document.curves.end() && curve->second.sagitta != 0) {
            // A bent side is also hit near nine sample points inside its curve, at u = 0.1 to 0.9.
            // The straight chord still counts, so a tap on either line finds the side.
            const QPointF c = curveControlPoint(a, b, curve->second.sagitta, curve->second.t);
            for (int k = 1; k <= 9; ++k)
                distance = std::min(distance, length(w - quadraticPoint(a, c, b, k / 10.0)));
        }
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<std::string> hitPickedDiagonal(const LandMeasureDocument& document, QPointF w,
                                             double zoom) {
    // Keeps the hit radius finite when the zoom is zero or negative.
    zoom = std::max(zoom, 0.01);
    const int n = document.cornerCount();
    std::optional<std::string> best;
    double bestDistance = 18 / zoom;
    for (const std::string& key : document.manualIds) {
        int i = -1, j = -1;
        // The key holds the two corner numbers, so "diag_0_2" gives 0 and 2. Keys of another form,
        // or with corners outside the outline, are passed over.
        if (std::sscanf(key.c_str(), "diag_%d_%d", &i, &j) != 2) continue;
        if (i < 0 || j < 0 || i >= n || j >= n) continue;
        const QPointF a = toQ(document.points[static_cast<std::size_t>(i)]);
        const QPointF b = toQ(document.points[static_cast<std::size_t>(j)]);
        if (dot(b - a, b - a) <= 1e-9) continue;
        const auto [foot, u] = footOnSegment(a, b, w);
        const double distance = length(w - foot);
        // Taps near the ends do not count, because there a tap lies close to a corner, where
        // several diagonals can meet.
        if (distance < bestDistance && u > 0.08 && u < 0.92) {
            best = key;
            bestDistance = distance;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// Picking diagonals

bool pickedDiagonalMode(const LandMeasureDocument& document) {
    return document.phase == LandPhase::input &&
           (document.strategy == LandStrategy::diagonal ||
            document.strategy == LandStrategy::brahmagupta ||
            document.strategy == LandStrategy::average) &&
           document.entry == LandDiagonalEntry::manual;
}

// A diagonal takes two taps: the first stores its corner in manualStart, the second completes the
// pair, which is then tested and added. A tap that hits no corner may first create one on a side.
std::optional<std::string> pickDiagonalCorner(LandMeasureDocument& document, QPointF w,
                                              double zoom) {
    if (!pickedDiagonalMode(document) || !document.manualPicking) return std::nullopt;
    zoom = std::max(zoom, 0.01);
    int corner = -1;
    double bestDistance = 28 / zoom;
    for (int i = 0; i < document.cornerCount(); ++i) {
        const double distance = length(toQ(document.points[static_cast<std::size_t>(i)]) - w);
        if (distance < bestDistance) {
            corner = i;
            bestDistance = distance;
        }
    }
    // Corners take precedence; only a tap at least 28 screen pixels from all of them is tried
    // against the sides.
    if (corner < 0) {
        const std::optional<SidePoint> onSide = pointOnSide(document, w, zoom);
        if (!onSide) return std::nullopt;
        const auto curve = document.curves.find(onSide->side);
        // Splitting a side would leave its curve without a meaning for the two halves. Any entry
        // for the side refuses the split, even one with sagitta 0.
        if (curve != document.curves.end())
            return "বাঁকা বাহুতে সরাসরি intermediate point নয়—আগে curve-টি ভাগ করুন।";
        // This discards the entered measurements and, if a first corner is already picked, shifts
        // its number, so manualStart may be read only after it.
        insertCornerAfterSide(document, onSide->side, onSide->point);
        corner = onSide->side + 1;
    }
    if (!document.manualStart) {
        document.manualStart = corner;
        return cornerLetter(corner) + " point নির্বাচিত—এখন বিপরীত point দিন।";
    }
    const int n = document.cornerCount();
    const int a = std::min(*document.manualStart, corner);
    const int b = std::max(*document.manualStart, corner);
    // The start is cleared before the checks, so after a refused pair the next tap begins a new
    // diagonal.
    document.manualStart.reset();
    // Refuses the same corner twice and neighbouring corners, including the wrapped pair. With
    // five corners (1, 2) and (0, 4) are sides, while (0, 2) passes.
    if (a == b || b == a + 1 || (a == 0 && b == n - 1))
        return "পাশের point নয়—একটি প্রকৃত কর্ণ নির্বাচন করুন।";
    const std::string key = diagonalKey(a, b);
    if (std::ranges::find(document.manualIds, key) != document.manualIds.end())
        return "কর্ণটি মুছতে লাইনের উপর long press করুন।";
    // Edits such as moveCorner leave the list empty, and the check below would then refuse every
    // diagonal.
    if (document.triangulations.empty()) document.rebuildTriangulations();
    std::vector<std::string> wanted = document.manualIds;
    wanted.push_back(key);
    // The new diagonal must occur together with all the earlier ones in at least one
    // triangulation; one that crosses a picked diagonal or runs outside the outline leaves none.
    if (triangulationsContaining(n, document.triangulations, wanted).empty())
        return "এই কর্ণটি polygon-এর বাইরে যাচ্ছে বা অন্য কর্ণকে ছেদ করছে।";
    document.manualIds.push_back(key);
    // Only the diagonal method can finish here. The matching triangulation becomes the current
    // one, and turning picking off makes later taps return at the top of this function.
    if (document.strategy == LandStrategy::diagonal && document.manualDiagonalsComplete()) {
        const int position = matchingTriangulation(n, document.triangulations, document.manualIds);
        if (position >= 0) {
            document.triangulationIndex = position;
            document.triangles =
                document.triangulations[static_cast<std::size_t>(position)].triangles;
        }
        document.manualPicking = false;
        document.refresh();
        return "কর্ণ ব্যবস্থা সম্পূর্ণ হয়েছে। এখন পরিমাপ দিন।";
    }
    // The set is not final yet, so triangles from an earlier choice must not remain.
    document.triangles.clear();
    // Under the diagonal method the picked set is divided as the average method would.
    const std::optional<LandTriangulation> division =
        buildTriangulationFromChosenDiagonals(document.points, document.manualIds, true);
    std::string summary;
    if (division)
        summary = bengaliCount(division->quadrilaterals.size()) + " চতুর্ভুজ + " +
                  bengaliCount(division->triangles.size()) + " ত্রিভুজ";
    const bool complete = division && division->complete;
    std::string message;
    if (document.strategy == LandStrategy::diagonal) {
        if (complete) {
            message = summary + " প্রস্তুত—এখন সূত্র নির্বাচন করুন।";
        } else {
            const int k = static_cast<int>(document.manualIds.size());
            // An outline of n corners is cut into triangles by n − 3 diagonals, so with 6 corners
            // and 1 picked 2 remain. The count is held at zero or above.
            message = "আরও " + toBengaliDigits(std::max(n - k - 3, 0)) + "টি কর্ণ প্রয়োজন।";
        }
    } else if (complete) {
        message = summary + " প্রস্তুত—এখন পরিমাপ দিন।";
    } else {
        std::size_t open = division ? division->openParts.size() : 0;
        // Without a division, or with no open part reported, the message still names one part.
        if (open == 0) open = 1;
        message = bengaliCount(open) + "টি অংশে আরও separator কর্ণ দিন।";
    }
    document.refresh();
    return message;
}

// ---------------------------------------------------------------------------------------------
// Taps on the canvas

void LandMeasureState::handleCanvasTap(QPointF w) {
    switch (document_.phase) {
        case LandPhase::result:
            openResultItemAt(w);
            return;
        case LandPhase::input: {
            if (!pickedDiagonalMode(document_) || !document_.manualPicking) return;
            // The text for the undo step is taken before the call, because pickDiagonalCorner
            // changes the document in place. It is pushed only when a message comes back, so a tap
            // that hit nothing leaves no step.
            std::string before = landMeasureText(document_);
            const std::optional<std::string> message = pickDiagonalCorner(document_, w, zoom_);
            if (!message) return;
            pushUndoText(std::move(before));
            markChanged();
            showMessage(message);
            return;
        }
        case LandPhase::drawing:
            if (document_.tool != LandTool::draw) return;
            applyEdit([w](LandMeasureDocument& document) -> std::optional<std::string> {
                addCorner(document, w);
                return std::nullopt;
            });
            return;
    }
}

void LandMeasureState::openResultItemAt(QPointF w) {
    if (!document_.exactView || !document_.result) return;
    FigurePadding padding;
    padding.top = 34;
    padding.bottom = 58;
    // The result figure has its own layout for this canvas size, so the tap is compared with these
    // laid-out positions and not with the document's corners.
    const FigureLayout layout = layoutFigure(document_, canvasSize_, padding);
    const auto& points = layout.points;
    const int n = static_cast<int>(points.size());
    // Curves are tried before the other parts, so where a curve bends inwards over a part, the
    // curve is the one opened.
    for (const auto& [side, curve] : document_.curves) {
        if (curve.sagitta == 0 || side >= n || side < 0) continue;
        const std::optional<double>* height = document_.inputs.find(curveKey(side));
        // Covers three cases: no entry for the height, an entry left empty, and a height of zero.
        // None of them has a curved area to show.
        if (!height || !*height || **height == 0) continue;
        const QPointF a = points[static_cast<std::size_t>(side)];
        const QPointF b = points[static_cast<std::size_t>((side + 1) % n)];
        const QPointF c =
            curveControlPoint(a, b, curveOffsetInFigure(document_, side, layout.scale), curve.t);
        std::vector<QPointF> outline{a};
        // The curve is approximated by ten straight pieces from a to b; insidePolygon closes the
        // outline along the chord.
        for (int k = 1; k <= 10; ++k) outline.push_back(quadraticPoint(a, c, b, k / 10.0));
        if (insidePolygon(outline, w)) {
            openPartDetail("curve", side);
            return;
        }
    }
    for (const FigurePartCaption& part : figurePartCaptions(document_)) {
        if (part.kind == "curve") continue;
        // A part that names a corner outside the layout is skipped, as it would read beyond the
        // end of the points below.
        if (std::ranges::any_of(part.corners, [n](int c) { return c < 0 || c >= n; })) continue;
        std::vector<QPointF> polygon;
        for (const int c : part.corners) polygon.push_back(points[static_cast<std::size_t>(c)]);
        if (insidePolygon(polygon, w)) {
            openPartDetail(part.kind, part.index);
            return;
        }
    }
}

}  // namespace quillmark::landmeasure
