/*
 * Writes lengths as text and finds a place for each shown dimension of the drawing.
 * dimensionLayoutsOf builds the result once per PlotLabelLayout; buildDimensionLayouts seeds a
 * list of occupied boxes with the centre labels and passes it through layoutDimension for one
 * dimension after another. Each placed text adds its box to that list, so list order decides who
 * gets the nearer place. The text is made before the placement because its measured width sets the
 * box size that is tested against the occupied boxes and the plot sides.
 */
#include "easy_measure/canvas/easy_dimension_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "easy_measure/canvas/easy_canvas_geometry.h"
#include "easy_measure/canvas/easy_canvas_painter.h"
#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/canvas/easy_plot_layer.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::easycanvas {

using easy::EasyDimension;
using easy::EasyPoint;

namespace {

using namespace pointmath;

const std::vector<std::string>& allowedLengthUnits() {
    static const std::vector<std::string> units{"ft-in-sym", "ft", "link", "chain", "meter"};
    return units;
}

// A number in fixed notation; a value that is not finite is written as 0 so that a broken
// length never shows "NaN" on the drawing.
std::string fixed(double value, int decimals) {
    return toStringAsFixed(std::isfinite(value) ? value : 0.0, decimals);
}

// Any unit without a branch of its own, "ft-in-sym" included, ends in the feet and inches form. 66
// feet give 100.00 links or 1.0000 chain.
std::string unitText(const std::string& unit, double feet) {
    if (unit == "ft") return fixed(feet, 2) + "′";
    if (unit == "link") return fixed(feet / 0.66, 2) + " লিঃ";
    if (unit == "chain") return fixed(feet / 66, 4) + " চে.";
    if (unit == "meter") return fixed(feet * 0.3048, 2) + " মি.";
    // A negative length is its size with a minus in front; one that rounds to nothing has none.
    const FeetInches split = splitFeetAndInches(std::abs(feet));
    // The sign is decided after rounding: −0.01 feet rounds to 0 feet 0 inches and gets no minus.
    const std::string sign = feet < 0 && (split.feet > 0 || split.inches > 0) ? "-" : "";
    return sign + fixed(split.feet, 0) + "′ " + fixed(split.inches, 0) + "″";
}

// Where a point lies against a segment: the sign of the cross product (b − a) × (p − a).
int side(EasyPoint a, EasyPoint b, EasyPoint p) {
    const double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

// Two segments cross when each one's ends lie on different sides of the other; a zero sign
// counts as different, so touching counts as crossing.
bool segmentsCross(EasyPoint a, EasyPoint b, EasyPoint c, EasyPoint d) {
    const int s1 = side(a, b, c);
    const int s2 = side(a, b, d);
    const int s3 = side(c, d, a);
    const int s4 = side(c, d, b);
    const bool apart1 = s1 == 0 || s2 == 0 || s1 != s2;
    const bool apart2 = s3 == 0 || s4 == 0 || s3 != s4;
    return apart1 && apart2;
}

bool insideBox(const AxisBox& box, EasyPoint p) {
    return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

bool segmentThroughBox(const AxisBox& box, EasyPoint p, EasyPoint q) {
    // A segment lying wholly inside the box crosses none of its sides, so the ends are tested
    // first. Points on the border count as inside.
    if (insideBox(box, p) || insideBox(box, q)) return true;
    const EasyPoint tl{box.left, box.top};
    const EasyPoint tr{box.right, box.top};
    const EasyPoint br{box.right, box.bottom};
    const EasyPoint bl{box.left, box.bottom};
    return segmentsCross(p, q, tl, tr) || segmentsCross(p, q, tr, br) ||
           segmentsCross(p, q, br, bl) || segmentsCross(p, q, bl, tl);
}

}  // namespace

// ---- length texts ----

std::vector<std::string> lengthLabelUnits(const easy::Json& setting) {
    return easy::labelUnitList(setting, allowedLengthUnits(), "ft-in-sym");
}

std::string formatLengthInUnits(const easy::Json& setting, double feet) {
    std::string text;
    for (const std::string& unit : lengthLabelUnits(setting)) {
        if (!text.empty()) text += " · ";
        text += formatBengaliDigits(unitText(unit, feet));
    }
    return text;
}

// Wraps the list as a JSON array so that the same filter, limit and default apply to both
// overloads.
std::string formatLengthInUnits(const std::vector<std::string>& units, double feet) {
    easy::Json list = easy::Json::array();
    for (const std::string& unit : units) list.push_back(unit);
    return formatLengthInUnits(list, feet);
}

std::string formatLengthLabel(const easy::MeasureViewSettings& settings, double feet) {
    return formatLengthInUnits(settings.measurementLabelUnits, feet);
}

// 5.99 feet splits into 5 and 11.88 inches, which rounds to 12 and carries over to 6 feet 0
// inches. The floor goes downwards for negative input (−5.5 gives −6 feet and 6 inches), which is
// why unitText passes the absolute value and adds the sign itself.
FeetInches splitFeetAndInches(double feet) {
    const double x = std::isfinite(feet) ? feet : 0.0;
    FeetInches result;
    result.feet = std::floor(x);
    result.inches = std::round((x - result.feet) * 12);
    if (result.inches >= 12) {
        result.inches = 0;
        result.feet += 1;
    }
    return result;
}

// ---- dimension lengths and texts ----

double dimensionLengthFt(const easy::EasyWorkspaceModel& model, const EasyDimension& dim) {
    const std::vector<EasyPoint> points = resolveDimensionEnds(model.drawing(), dim);
    if (points.size() < 2) return 0;
    double length = 0;
    if (dim.kind == "total") {
        for (std::size_t i = 1; i < points.size(); ++i) length += dist(points[i - 1], points[i]);
    } else {
        length = dist(points.front(), points.back());
    }
    return length * model.drawing().feetPerPixel;
}

std::string dimensionText(const easy::EasyWorkspaceModel& model, const EasyDimension& dim) {
    const std::string length = formatLengthLabel(model.settings(), dimensionLengthFt(model, dim));
    return dim.kind == "total" ? "মোট " + length : length;
}

// The minimum shrinks as the zoom grows, so it stays the same size on screen. With ends (0,0) and
// (10,0), scale 1 and zoom 1, a tap at (4,3) is 3 off the line and becomes 9, while a tap at
// (4,−20) stays −20.
double dimensionOffsetAt(const easy::EasyWorkspaceModel& model, const std::vector<EasyPoint>& ends,
                         EasyPoint tapped) {
    const double touch = model.settings().visualScale / std::max(model.view.zoom, 0.0001);
    const double minimum = 9 * touch;
    if (ends.size() < 2) return minimum;
    const EasyPoint a = ends.front();
    const EasyPoint b = ends.back();
    const double length = dist(a, b);
    // Coinciding ends have no direction, and dividing by their distance would spoil the normal.
    if (length < 1e-9) return minimum;
    const EasyPoint normal{-(b.y - a.y) / length, (b.x - a.x) / length};
    const EasyPoint mid = mul(add(a, b), 0.5);
    const double offset = dot(sub(tapped, mid), normal);
    if (!std::isfinite(offset)) return minimum;
    if (std::abs(offset) < minimum) return offset < 0 ? -minimum : minimum;
    return offset;
}

// ---- dimension placement ----

bool boxesClear(const AxisBox& a, const AxisBox& b, double gap) {
    // The comparison is strict: with a right edge at 10 and a gap of 2, a box starting at 12 is
    // not clear on that side, one starting at 12.5 is.
    return b.left > a.right + gap || a.left - gap > b.right || b.top > a.bottom + gap ||
           a.top - gap > b.bottom;
}

// Searches by stored index, because dimensions without a layout are skipped and a position in the
// list need not equal the dimension's index.
const DimensionLayout* DimensionLayoutResult::find(int dimensionIndex) const {
    for (const DimensionLayout& layout : layouts) {
        if (layout.dimensionIndex == dimensionIndex) return &layout;
    }
    return nullptr;
}

// Exactly vertical directions are left as they are. The result is not brought back into ±π:
// direction (−1, 0) gives 2π, which draws the same as 0.
double uprightTextAngle(double dx, double dy) {
    double a = std::atan2(dy, dx);
    if (a > std::numbers::pi / 2 || a < -std::numbers::pi / 2) a += std::numbers::pi;
    return a;
}

bool dimensionTextBoxBlocked(const easy::EasyWorkspaceModel& model, const AxisBox& box,
                             EasyPoint first, EasyPoint last, double margin) {
    const AxisBox grown{box.left - margin, box.top - margin, box.right + margin,
                        box.bottom + margin};
    const auto near = [](EasyPoint p, EasyPoint q) { return dist(p, q) <= 0.01; };
    for (const easy::EasyPlot& plot : model.drawing().plots) {
        if (!plot.visible || plot.isCircle() || plot.points.size() < 2) continue;
        const std::size_t n = plot.points.size();
        for (std::size_t i = 0; i < n; ++i) {
            const EasyPoint p = plot.points[i];
            // The remainder closes the outline: with 4 points the last side runs from point 3 to
            // point 0.
            const EasyPoint q = plot.points[(i + 1) % n];
            // The measured side itself is matched in either direction, within 0.01 map pixels.
            if ((near(p, first) && near(q, last)) || (near(p, last) && near(q, first))) continue;
            const bool pAtEnd = near(p, first) || near(p, last);
            const bool qAtEnd = near(q, first) || near(q, last);
            // Neighbouring sides share a corner with the dimension and would often touch the grown
            // box there, so they count only when their far end lies inside it.
            if (pAtEnd && !insideBox(grown, q)) continue;
            if (qAtEnd && !insideBox(grown, p)) continue;
            if (segmentThroughBox(grown, p, q)) return true;
        }
    }
    return false;
}

// Works in three steps that depend on each other: choose the side by fixing the normal, size the
// text, then search for a free spot along that normal. Returning nothing leaves `occupied`
// untouched; every other path adds exactly one box.
std::optional<DimensionLayout> layoutDimension(const PlotLabelLayout& layout,
                                               const EasyDimension& dim,
                                               std::vector<AxisBox>& occupied, int index) {
    const easy::EasyWorkspaceModel& model = layout.model;
    if (!dimensionShown(model.drawing(), model.settings(), dim)) return std::nullopt;
    std::vector<EasyPoint> points = resolveDimensionEnds(model.drawing(), dim);
    if (points.size() < 2) return std::nullopt;
    const EasyPoint first = points.front();
    const EasyPoint last = points.back();
    const double length = dist(first, last);
    // Written as a negation so that a NaN length is rejected too; the direction below divides by
    // it.
    if (!(length >= 0.001)) return std::nullopt;

    const double u = layout.metrics.px;
    const double L = layout.labelUnit();
    const double J = std::max(L, u);
    const bool deleteTool = model.toolMode == easy::toolmode::kDimensionDelete;
    // Dividing by the zoom keeps the handle's reach at 22 screen pixels.
    const double handleReach = 22.0 / std::max(layout.zoom, 0.0001);

    const EasyPoint d = mul(sub(last, first), 1 / length);
    EasyPoint n{-d.y, d.x};
    const EasyPoint mid = mul(add(first, last), 0.5);

    // Centring wins over a placement by hand, and a missing, zero or non-finite offset falls back
    // to automatic placement.
    const bool manual = !dim.centered && dim.manualPlacement && dim.placementOffset &&
                        std::isfinite(*dim.placementOffset) && *dim.placementOffset != 0;
    if (manual) {
        // The sign of the stored offset is used up here by turning the normal; further down only
        // its size counts.
        if (*dim.placementOffset < 0) n = mul(n, -1);
    } else if (const std::optional<EasyPoint> ref = dimensionPlotCentre(layout, dim)) {
        // Turns the normal away from the plot's centre, so the line lies on the outer side.
        if (dot(sub(*ref, mid), n) > 0) n = mul(n, -1);
    }
    // Probes a point 20 units off on both sides and changes over only when this side falls in
    // another plot and the opposite one does not. If both or neither do, the side stays.
    if (dim.kind == "auto-side") {
        const EasyPoint t1 = add(mid, mul(n, 20 * u));
        const EasyPoint t2 = sub(mid, mul(n, 20 * u));
        if (insideAnotherPlot(model.drawing(), t1, dim) &&
            !insideAnotherPlot(model.drawing(), t2, dim)) {
            n = mul(n, -1);
        }
    }

    DimensionLayout out;
    out.dimensionIndex = index;
    out.dimension = dim;
    out.points = points;
    out.first = first;
    out.last = last;
    out.direction = d;
    out.length = length;
    out.text = dimensionText(model, dim);
    out.centered = dim.centered;
    out.textAngle = uprightTextAngle(d.x, d.y);

    const double w = textWidthPerSize(out.text, 500);
    double N = 10 * L;
    double T = std::max(18 * L, w * N + 5 * L);
    const bool onLine = dim.kind == "auto-diagonal";
    // Shrinks the text to no less than 85% when the line is too short for it. With L = 1, u = 1
    // and w = 4, N is 10 and T is 45; a length of 40 gives 34 / 45, raised to 0.85, so N becomes
    // 8.5 and T 38.25.
    if (!onLine && length < T + 6 * u) {
        const double y = std::clamp((length - 6 * u) / std::max(T, 1.0), 0.85, 1.0);
        if (y < 1) {
            N *= y;
            T = std::max(0.85 * 18 * L, w * N + 0.85 * 5 * L);
        }
    }
    out.fontSize = N;
    out.textLength = T;
    const double hx = T / 2;
    const double hy = 1.28 * N / 2;

    // The text goes to the middle of the measured line without a search. Its box is still
    // recorded, so later dimensions keep clear of it.
    if (onLine) {
        out.onLine = true;
        out.normal = n;
        out.textCentre = mid;
        out.textBox = AxisBox::around(mid, hx, hy);
        occupied.push_back(out.textBox);
        out.drawnStart = first;
        out.drawnEnd = last;
        out.handlePoint = deleteTool ? add(mid, mul(n, 17 * u)) : add(last, mul(d, handleReach));
        return out;
    }

    std::vector<double> offsets;
    if (dim.centered) {
        offsets = {0};
    } else if (manual) {
        // A placement by hand has one candidate, at least 8 J from the line.
        offsets = {std::max(8 * J, std::abs(*dim.placementOffset))};
    } else {
        const double b =
            (dim.kind == "auto-side" ? 24 * J : 21 * J) * (layout.interactive ? 0.65 : 1.0);
        // Candidates run from near to far. For "auto-side" in interactive mode with J = 1 the base
        // is 15.6, so the offsets are 15.6, 22.6, 30.6, 41.6, 55.6 and 73.6.
        for (const double step : {0.0, 7.0, 15.0, 26.0, 40.0, 58.0}) {
            offsets.push_back(b + step * J);
        }
    }
    // Limits the slide to the room left beside the text. With length 100, T = 45 and J = 1 the
    // room is 24.5 and the cap 26, so s is 24.5. A text as long as the line leaves 0 and stays in
    // the middle.
    const double s = std::min(std::max(0.0, (length - T) / 2 - 3 * J),
                              std::max(5 * J, std::min(26 * J, 0.75 * T)));
    std::vector<double> shifts{0};
    if (!manual && s > 0.5) {
        shifts.push_back(s);
        shifts.push_back(-s);
    }

    bool taken = false;
    AxisBox box;
    double usedOffset = offsets.front();
    double usedShift = 0;
    // Tries the middle and both slides at one offset before moving further out. If no spot is
    // clear, the last one tried is kept, so a shown dimension still gets a place.
    for (const double o : offsets) {
        for (const double t : shifts) {
            const EasyPoint centre = add(add(mid, mul(n, o)), mul(d, t));
            box = AxisBox::around(centre, hx, hy);
            usedOffset = o;
            usedShift = t;
            const bool clear = std::all_of(occupied.begin(), occupied.end(), [&](const AxisBox& b) {
                return boxesClear(box, b, 2.5 * J);
            });
            if (clear && !dimensionTextBoxBlocked(model, box, first, last, 1.5 * J)) {
                taken = true;
                break;
            }
        }
        if (taken) break;
    }
    // Recorded whether or not the spot was clear, since the text is drawn there either way.
    occupied.push_back(box);
    out.normal = n;
    out.offset = usedOffset;
    out.shift = usedShift;
    out.textBox = box;
    out.textCentre = box.centre();
    // The drawn line moves by the offset alone; the shift slides just the text along it.
    out.drawnStart = add(first, mul(n, usedOffset));
    out.drawnEnd = add(last, mul(n, usedOffset));
    out.handlePoint =
        deleteTool ? add(out.textCentre, mul(n, 17 * u)) : add(out.drawnEnd, mul(d, handleReach));
    return out;
}

std::shared_ptr<const DimensionLayoutResult> buildDimensionLayouts(const PlotLabelLayout& layout) {
    auto result = std::make_shared<DimensionLayoutResult>();
    result->occupied = centreLabelBoxes(layout);
    const std::vector<EasyDimension>& dims = layout.model.drawing().dimensions;
    for (std::size_t i = 0; i < dims.size(); ++i) {
        if (std::optional<DimensionLayout> laid =
                layoutDimension(layout, dims[i], result->occupied, static_cast<int>(i))) {
            // The result's index is the position in the drawing's list, counted over skipped
            // dimensions as well, and find relies on that.
            result->layouts.push_back(std::move(*laid));
        }
    }
    return result;
}

// Later calls with the same layout return the stored result, so changes to the drawing show up
// only through a new layout or a cleared pointer. The reference is valid while that result is kept
// alive.
const DimensionLayoutResult& dimensionLayoutsOf(const PlotLabelLayout& layout) {
    if (!layout.dimensionLayouts) layout.dimensionLayouts = buildDimensionLayouts(layout);
    return *layout.dimensionLayouts;
}

}  // namespace quillmark::easycanvas
