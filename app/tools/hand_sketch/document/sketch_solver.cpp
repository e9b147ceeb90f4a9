/*
 * Works out a plot's real shape and area from the lengths written on it. solvePlot drives the
 * path: collectPlotMeasurements gathers side and diagonal lengths, solveShapeFromLengths places
 * the corners one by one with placeByTwoDistances and tests the outline, and compareSolvedShape
 * fits the drawing onto the result. If that gives no shape, the area may still come from the
 * drawing's own scale. Corner indices tie the stages together, so the drawn corners, side lengths
 * and solved corners must keep the same order.
 */
#include "tools/hand_sketch/document/sketch_solver.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "geometry/measure_geometry.h"
#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"
#include "tools/hand_sketch/document/length_text.h"
#include "tools/hand_sketch/document/sketch_geometry.h"

namespace quillmark::sketch {
namespace {

double norm(Vec2 v) {
    return std::hypot(v.x, v.y);
}

// Leaves corners and area unset, which is how callers recognise a failure. The steps hold whatever
// corners were placed before it.
ShapeSolution failure(std::string message, std::vector<PlacementStep> steps = {}) {
    ShapeSolution s;
    s.message = std::move(message);
    s.steps = std::move(steps);
    return s;
}

// Returns the first match, so if an id occurs twice the lower corner number is used.
std::optional<int> cornerIndexOf(const SketchPlot& plot, const std::string& vertexId) {
    for (std::size_t i = 0; i < plot.points.size(); ++i) {
        if (plot.points[i].id == vertexId) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace

int PlotMeasurements::sideLengthCount() const {
    // Counts sides that have a value, not sides that have text: a label that could not be parsed
    // adds nothing.
    return static_cast<int>(
        std::count_if(sideLengths.begin(), sideLengths.end(), [](const auto& v) { return v; }));
}

bool PlotMeasurements::hasMeasurements() const {
    return sideLengthCount() > 0 || !diagonals.empty();
}

SketchAreaUnit sketchDecimalUnit() {
    return {"শতাংশ", 435.6, 3};
}

double areaInUnit(const SketchAreaUnit& unit, double squareFeet) {
    // For example, 871.2 square feet in a unit of 435.6 gives 2.
    return squareFeet / unit.squareFeet;
}

double feetPerDrawingUnit(const SketchDocument& document) {
    // An explicit scale outranks the unit name. Without one, a unit other than "meter" or "inch"
    // counts as feet.
    if (document.feetPerUnit) return *document.feetPerUnit;
    if (document.unit == "meter") return 3.28084;
    if (document.unit == "inch") return 1.0 / 12;
    return 1;
}

std::int64_t cornerPairKey(int a, int b) {
    // The smaller index goes first, so both directions share one key: (3, 1) and (1, 3) give
    // 100003. solveShapeFromLengths splits the key with / and % by the same 100000, so the factor
    // must match there and indices must stay below it.
    return static_cast<std::int64_t>(std::min(a, b)) * 100000 + std::max(a, b);
}

double vectorCross(Vec2 v, Vec2 w) {
    // The sign tells on which side of v the vector w lies; (1, 0) and (0, 1) give 1, and swapping
    // them gives -1.
    return v.x * w.y - v.y * w.x;
}

PlotMeasurements collectPlotMeasurements(const SketchDocument& document, int plotIndex) {
    PlotMeasurements m;
    // An index outside the list yields empty measurements with a default plot, which solvePlot
    // turns into an answer without an area.
    if (plotIndex < 0 || plotIndex >= static_cast<int>(document.plots.size())) return m;
    const SketchPlot& plot = document.plots[static_cast<std::size_t>(plotIndex)];
    m.plot = plot;
    const int n = static_cast<int>(plot.points.size());
    m.sideLengths.assign(static_cast<std::size_t>(n), std::nullopt);
    m.sideTexts.assign(static_cast<std::size_t>(n), std::nullopt);
    for (int j = 0; j < n; ++j) {
        const auto it = plot.labels.find(j);
        // A blank label counts as no label, leaving the side open to a dimension further down.
        if (it == plot.labels.end() || trimmedText(it->second).empty()) continue;
        m.sideTexts[static_cast<std::size_t>(j)] = it->second;
        // The text is kept even when it yields no length. The side then shows its label while its
        // length can still come from a dimension.
        m.sideLengths[static_cast<std::size_t>(j)] = parseLengthText(it->second, document.unit);
    }
    for (const SketchDimension& dim : document.dims) {
        if (dim.kind == "angular" || dim.kind == "radius" || dim.kind == "arc") continue;
        if (dim.points.size() != 2) continue;
        const auto& r0 = dim.points[0].ref;
        const auto& r1 = dim.points[1].ref;
        // Both ends must be linked to corners of this plot; a dimension drawn freely or reaching
        // another object says nothing about its shape.
        if (!r0 || !r1 || r0->owner != plot.id || r1->owner != plot.id) continue;
        const auto a = cornerIndexOf(plot, r0->vertex);
        const auto b = cornerIndexOf(plot, r1->vertex);
        if (!a || !b || *a == *b) continue;
        const auto v = parseLengthText(dim.text, document.unit);
        std::optional<int> edge;
        // The modulo covers the closing side: with 4 corners, 3 and 0 are neighbours and form side
        // 3, while 0 and 2 match neither test and form a diagonal.
        if (*b == (*a + 1) % n) {
            edge = *a;
        } else if (*a == (*b + 1) % n) {
            edge = *b;
        }
        if (edge) {
            const auto e = static_cast<std::size_t>(*edge);
            // The side's own label wins over dimensions, and an earlier dimension over a later
            // one. Text and length are filled separately, so they may come from different sources.
            if (!m.sideTexts[e] && !trimmedText(dim.text).empty()) m.sideTexts[e] = dim.text;
            if (!m.sideLengths[e] && v) m.sideLengths[e] = v;
        } else if (v) {
            m.diagonals.push_back({*a, *b, *v});
        }
    }
    return m;
}

// Intersects the circle of radius a around p with that of radius b around q. r is the distance
// from p along the line to q, and h the height above it. With p (0, 0), q (5, 0), a 3 and b 4, r
// is 1.8 and h is 2.4, so a positive side gives (1.8, 2.4).
std::optional<Vec2> placeByTwoDistances(Vec2 p, Vec2 q, double a, double b, double side) {
    const Vec2 w = q - p;
    const double m = norm(w);
    // Coinciding centres give no direction to measure along. The negated comparison also catches
    // NaN.
    if (!(m > 0)) return std::nullopt;
    double r = (a * a - b * b + m * m) / (2 * m);
    double h2 = a * a - r * r;
    // The circles do not quite meet. A gap of up to 0.05 percent is taken as rounding in the
    // written lengths, and the point goes on the line, dividing it in proportion to a and b. For a
    // + b = 10, a distance of 10.004 is accepted and 10.006 is refused.
    if (m > a + b) {
        if (m > 1.0005 * (a + b)) return std::nullopt;
        h2 = 0;
        r = a * m / (a + b);
    } else if (m < std::abs(a - b)) {
        if (1.0005 * m + 1e-9 < std::abs(a - b)) return std::nullopt;
        h2 = 0;
    }
    const double h = h2 > 0 ? std::sqrt(h2) : 0;
    const Vec2 foot = p + w * (r / m);
    // This is the direction from p to q turned so that vectorCross(w, normal) is positive, which
    // makes the sign of `side` agree with the cross product the solver passes in.
    const Vec2 normal{-w.y / m, w.x / m};
    return side >= 0 ? foot + normal * h : foot - normal * h;
}

bool sketchSegmentsTouch(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4) {
    using geometry::orientation;
    const double d1 = orientation(p1, p2, p3);
    const double d2 = orientation(p1, p2, p4);
    const double d3 = orientation(p3, p4, p1);
    const double d4 = orientation(p3, p4, p2);
    // Strict opposite signs mean a true crossing. Ends lying on the other segment and collinear
    // overlaps give values near zero, so they are left to the distance tests below.
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    if (std::abs(d1) < 1e-8 && closestPointOnSegment(p3, p1, p2).distance < 1e-8) return true;
    if (std::abs(d2) < 1e-8 && closestPointOnSegment(p4, p1, p2).distance < 1e-8) return true;
    if (std::abs(d3) < 1e-8 && closestPointOnSegment(p1, p3, p4).distance < 1e-8) return true;
    if (std::abs(d4) < 1e-8 && closestPointOnSegment(p2, p3, p4).distance < 1e-8) return true;
    return false;
}

bool isSimpleSketchPolygon(const std::vector<Vec2>& points) {
    const std::size_t n = points.size();
    if (n <= 2) return false;
    double twiceArea = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[(i + 1) % n];
        if (norm(b - a) < 1e-6) return false;
        for (std::size_t j = i + 1; j < n; ++j) {
            // Neighbouring sides share a corner and would count as touching, so they are skipped,
            // including the pair of first and last side.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (sketchSegmentsTouch(a, b, points[j], points[(j + 1) % n])) return false;
        }
        twiceArea += a.x * b.y - b.x * a.y;
    }
    // Catches flat outlines that the side tests let through: in a triangle all sides are
    // neighbours, so three corners on one line are refused only here.
    return std::abs(twiceArea) > 1e-6;
}

ShapeSolution solveShapeFromLengths(const std::vector<SketchDiagonal>& diagonals,
                                    const std::vector<std::optional<double>>& sideLengths,
                                    const std::vector<Vec2>& drawn) {
    const int n = static_cast<int>(drawn.size());
    if (n < 3) return failure("কমপক্ষে ৩টি কোণা দরকার।");

    std::map<std::int64_t, double> table;
    const int edges = std::min(n, static_cast<int>(sideLengths.size()));
    for (int j = 0; j < edges; ++j) {
        const auto& length = sideLengths[static_cast<std::size_t>(j)];
        // Zero and negative lengths are treated as unknown rather than as errors.
        if (length && *length > 0) table[cornerPairKey(j, (j + 1) % n)] = *length;
    }
    for (const SketchDiagonal& d : diagonals) {
        if (d.a < 0 || d.a >= n || d.b < 0 || d.b >= n || d.a == d.b || !(d.length > 0)) continue;
        // A later entry replaces an earlier one for the same pair of corners, including a side
        // length if the pair are neighbours.
        table[cornerPairKey(d.a, d.b)] = d.length;
    }
    auto known = [&](int a, int b) { return table.contains(cornerPairKey(a, b)); };
    auto length = [&](int a, int b) { return table.at(cornerPairKey(a, b)); };

    // The first side with a known length becomes the base. Diagonals alone are not enough to
    // start.
    int start = -1;
    for (int s = 0; s < n; ++s) {
        if (known(s, (s + 1) % n)) {
            start = s;
            break;
        }
    }
    if (start < 0) {
        return failure("বাহুর মাপ লিখুন — \"বাহুর মাপ\" দিয়ে নকশায় লেখা মাপগুলো বসান।");
    }

    std::vector<std::optional<Vec2>> placed(static_cast<std::size_t>(n));
    const int e = (start + 1) % n;
    placed[static_cast<std::size_t>(start)] = Vec2{0, 0};
    const Vec2 v = drawn[static_cast<std::size_t>(e)] - drawn[static_cast<std::size_t>(start)];
    const double vl = norm(v);
    // The base keeps its drawn direction, so the solved shape is turned roughly like the drawing.
    // If both corners were drawn at one spot, the x axis stands in and a division by zero is
    // avoided.
    const Vec2 direction = vl == 0 ? Vec2{1, 0} : Vec2{v.x / vl, v.y / vl};
    placed[static_cast<std::size_t>(e)] = direction * length(start, e);

    std::vector<PlacementStep> steps;
    // Each pass either places one corner or returns, so the loop ends.
    while (std::any_of(placed.begin(), placed.end(), [](const auto& p) { return !p; })) {
        int candidate = -1;
        std::vector<int> candidatePartners;
        for (int c = 0; c < n; ++c) {
            if (placed[static_cast<std::size_t>(c)]) continue;
            std::vector<int> partners;
            for (int p = 0; p < n; ++p) {
                if (placed[static_cast<std::size_t>(p)] && known(p, c)) partners.push_back(p);
            }
            // Picks the unplaced corner with the most known lengths to placed ones, at least two;
            // on a tie the lowest corner number stays.
            if (partners.size() >= 2 && partners.size() > candidatePartners.size()) {
                candidate = c;
                candidatePartners = std::move(partners);
            }
        }
        if (candidate < 0) {
            std::string list;
            for (int c = 0; c < n; ++c) {
                if (placed[static_cast<std::size_t>(c)]) continue;
                if (!list.empty()) list += ", ";
                list += std::to_string(c + 1);
            }
            // Corner numbers are shown from 1. The advised count is n - 3 because a triangulated
            // outline has 2n - 3 lengths, n of them sides: 5 corners need 2 diagonals.
            std::string message = "আরও মাপ দরকার — " + formatBengaliDigits(list) +
                                  " নম্বর কোণা বসাতে দুটি জানা মাপ (বাহু বা কর্ণ) লাগবে। " +
                                  formatBengaliDigits(n) + " কোণার জমিতে কমপক্ষে " +
                                  formatBengaliDigits(n - 3) + "টি কর্ণ দিন।";
            return failure(std::move(message), std::move(steps));
        }
        // Of all placed partners, the two farthest apart serve as the reference line, since a
        // short base magnifies errors in the lengths. Lengths to further partners do not affect
        // the position and show up only in maxResidual.
        int t = candidatePartners[0];
        int u = candidatePartners[1];
        double best =
            norm(*placed[static_cast<std::size_t>(u)] - *placed[static_cast<std::size_t>(t)]);
        for (std::size_t i = 0; i < candidatePartners.size(); ++i) {
            for (std::size_t j = i + 1; j < candidatePartners.size(); ++j) {
                const int pi = candidatePartners[i];
                const int pj = candidatePartners[j];
                const double d = norm(*placed[static_cast<std::size_t>(pj)] -
                                      *placed[static_cast<std::size_t>(pi)]);
                if (d > best) {
                    best = d;
                    t = pi;
                    u = pj;
                }
            }
        }
        const Vec2 dt = drawn[static_cast<std::size_t>(t)];
        // Only the sign matters. With t at (0, 0), u at (10, 0) and the corner drawn at (4, -3),
        // the product is -30, so the corner is placed on the negative side.
        const double side = vectorCross(drawn[static_cast<std::size_t>(u)] - dt,
                                        drawn[static_cast<std::size_t>(candidate)] - dt);
        const auto point = placeByTwoDistances(*placed[static_cast<std::size_t>(t)],
                                               *placed[static_cast<std::size_t>(u)],
                                               length(t, candidate), length(u, candidate), side);
        if (!point) {
            // The message is built before the steps move into the answer.
            std::string message = formatBengaliDigits(static_cast<int>(steps.size()) + 1) +
                                  " নম্বর অংশের মাপ মিলছে না — নকশার সাথে আরেকবার মিলিয়ে দেখুন।";
            return failure(std::move(message), std::move(steps));
        }
        placed[static_cast<std::size_t>(candidate)] = point;
        steps.push_back({candidate, t, u, length(t, candidate), length(u, candidate)});
    }

    std::vector<Vec2> corners;
    corners.reserve(static_cast<std::size_t>(n));
    for (const auto& p : placed) corners.push_back(*p);
    double maxResidual = 0;
    // Checks every length in the table, including those not used for placing. Contradictory extra
    // measurements therefore raise maxResidual, but they do not make the solution fail.
    for (const auto& [key, len] : table) {
        const int a = static_cast<int>(key / 100000);
        const int b = static_cast<int>(key % 100000);
        maxResidual = std::max(maxResidual, std::abs(norm(corners[static_cast<std::size_t>(a)] -
                                                          corners[static_cast<std::size_t>(b)]) -
                                                     len));
    }
    ShapeSolution solution;
    solution.steps = std::move(steps);
    solution.maxResidual = maxResidual;
    if (isSimpleSketchPolygon(corners)) {
        // The area must be taken before the corners are moved into the solution. A crossing
        // outline gets neither, only a message next to its steps and residual.
        solution.area = std::abs(sketchSignedArea(corners));
        solution.corners = std::move(corners);
    } else {
        solution.message =
            "মাপ অনুযায়ী আকৃতির বাহু একে অন্যকে কাটছে — বাহু ও কর্ণের মাপ এবং কোন কোণা থেকে কোন "
            "কোণা তা মিলিয়ে দেখুন।";
    }
    return solution;
}

std::optional<SketchShapeComparison> compareSolvedShape(
    const std::vector<Vec2>& drawn, const std::vector<Vec2>& solved,
    const std::vector<std::optional<double>>& edgeLengths) {
    const std::size_t n = drawn.size();
    if (n != solved.size() || n < 2) return std::nullopt;
    Vec2 pc{0, 0};
    Vec2 qc{0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        pc = pc + drawn[i];
        qc = qc + solved[i];
    }
    // Both outlines are centred first, so rotation and scale can be found without the offset
    // between them.
    pc = pc * (1.0 / static_cast<double>(n));
    qc = qc * (1.0 / static_cast<double>(n));
    double spread = 0;
    double sa = 0;
    double sb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = drawn[i] - pc;
        const Vec2 q = solved[i] - qc;
        spread += p.x * p.x + p.y * p.y;
        sa += p.x * q.x + p.y * q.y;
        sb += p.x * q.y - p.y * q.x;
    }
    if (!(spread > 0) || !std::isfinite(spread)) return std::nullopt;
    // a and b describe scaling and turning together: x becomes ax - by and y becomes bx + ay.
    // Drawn corners (1, 0) and (-1, 0) with solved (0, 2) and (0, -2) give a = 0 and b = 2, a
    // scale of 2 and a quarter turn. This form cannot mirror the drawing.
    const double a = sa / spread;
    const double b = sb / spread;
    const double scale = std::hypot(a, b);
    if (!(scale > 0) || !std::isfinite(scale)) return std::nullopt;
    const double det = a * a + b * b;
    const Vec2 shift{qc.x - (a * pc.x - b * pc.y), qc.y - (b * pc.x + a * pc.y)};

    SketchShapeComparison comparison;
    comparison.feetPerUnit = scale;
    comparison.rotation = std::atan2(b, a);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 q = solved[i] - shift;
        // The inverse of the fit, with det equal to the squared scale, brings solved corners back
        // to drawing coordinates. The shifts below use the forward direction, so they are in feet.
        comparison.overlay.push_back({(a * q.x + b * q.y) / det, (-b * q.x + a * q.y) / det});
        const Vec2 p = drawn[i];
        const Vec2 mapped{a * p.x - b * p.y + shift.x, b * p.x + a * p.y + shift.y};
        comparison.cornerShifts.push_back(norm(mapped - solved[i]));
        SideComparison side;
        side.drawnFeet = norm(drawn[(i + 1) % n] - drawn[i]) * scale;
        // The length list may be shorter than the outline; the remaining sides then have no
        // written length.
        if (i < edgeLengths.size()) side.writtenFeet = edgeLengths[i];
        comparison.sides.push_back(side);
    }
    return comparison;
}

SketchSolveResult solvePlot(const SketchDocument& document, int plotIndex) {
    SketchSolveResult result;
    result.plotIndex = plotIndex;
    result.measurements = collectPlotMeasurements(document, plotIndex);
    const PlotMeasurements& m = result.measurements;
    const std::vector<Vec2> drawn = m.plot.corners();
    if (m.hasMeasurements()) {
        result.solution = solveShapeFromLengths(m.diagonals, m.sideLengths, drawn);
    } else {
        result.solution = failure("বাহুর মাপ লিখুন");
    }
    // A measured shape takes precedence over the drawing's scale, and only this path fills `fit`.
    if (result.solution.corners && !result.solution.message) {
        result.fit = compareSolvedShape(drawn, *result.solution.corners, m.sideLengths);
        result.areaKind = SketchAreaKind::measured;
        result.area = result.solution.area;
        return result;
    }
    // The fallback needs an explicit scale; the unit name alone is not enough. It measures the
    // drawn outline with its curves, and the solver's message stays in the result beside the area.
    if (document.feetPerUnit && m.plot.points.size() >= 3 && m.plot.hiddenEdges.empty()) {
        const std::vector<Vec2> outline = m.plot.outlinePoints();
        if (isSimpleSketchPolygon(outline)) {
            result.areaKind = SketchAreaKind::scaled;
            // The scale applies once per dimension: 100 square drawing units at 0.5 feet per unit
            // give 25 square feet.
            result.area =
                std::abs(sketchSignedArea(outline)) * *document.feetPerUnit * *document.feetPerUnit;
            return result;
        }
    }
    result.areaKind = SketchAreaKind::none;
    return result;
}

}  // namespace quillmark::sketch
