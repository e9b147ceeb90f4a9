// The measures of a drawing payload: the dimensions the sending tool stored with the drawing, and
// the CAD-style dimensions that stand for side labels in "dimension" mode, laid out on lanes
// clear of the outlines, the identity labels and each other.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "export/drawing/pd_payload_geometry.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/render/pd_payload_pass.h"

namespace quillmark::print_page {

namespace {

// If any of these switches is off, layOutCadDimensions returns at once and pass.cadDimensions gets
// no entries, which paintCadDimensionLabel takes as nothing to draw.
bool cadRequestsWanted(const PayloadPass& pass) {
    const PdDrawingStyle& s = pass.style.base;
    return s.labelVisibility == "all" && s.dimensionSource == "desk" && s.showDimensions &&
           pass.style.cadDimensions;
}

// Needs at least two points, which paintPayloadDimensions checks before the call. The first and
// last points alone fix the measured line, its direction and its normal; points between them
// matter just for the traced path of a "total" dimension.
void paintPayloadDimension(PayloadPass& pass, const PayloadDimension& dim) {
    VectorCanvas& canvas = pass.canvas;
    const ArgbColour colour = pass.style.dimensionColour;
    const double lw = std::max(0.42 * pass.style.lineMul, 0.24);
    const PdVecPoint a{dim.points.front().x, dim.points.front().y};
    const PdVecPoint b{dim.points.back().x, dim.points.back().y};
    const double measured = norm(sub(b, a));
    // Coincident ends would divide by zero. With a length of 1 the vectors u and n come out as
    // zero, room turns negative, and the text is placed at the point without a dimension line.
    const double len = measured == 0 ? 1 : measured;
    const PdVecPoint u = mul(sub(b, a), 1 / len);
    // Any normalSign other than -1 counts as +1. For a line running along +x, u is (1, 0) and n is
    // (0, 1), so the lanes lie towards +y unless the sign flips them.
    const double sign = dim.normalSign == -1 ? -1 : 1;
    const PdVecPoint n = mul(PdVecPoint{-u.y, u.x}, sign);
    const PdVecPoint mid = mul(add(a, b), 0.5);
    const double s = std::max(dim.fontSize * pass.style.base.sideMul, 0.1);
    const int k = textCharacterCount(dim.text);
    // Half the estimated text width: 5 characters at size 10 give max(9, 28) / 2 = 14. With the 3
    // units of air, gapHalf is 17, so a line of length 100 keeps 50 - 17 = 33 units on either side
    // of the text. When room is zero or less, the line is left out and the text stands alone.
    const double hw = std::max(0.9 * s, k * s * 0.5 + 3) / 2;
    const double hh = 0.62 * s;
    const double gapHalf = hw + 3;
    const double room = len / 2 - gapHalf;
    const double angle = uprightAngleDeg(a, b);

    // A diagonal stays on its own midpoint with no search for a free lane, but it still reserves
    // its box so that texts laid out later can avoid it.
    if (dim.kind == "auto-diagonal") {
        if (room > 0) {
            const std::vector<double> dash{4, 3};
            drawLine(canvas, a, sub(mid, mul(u, gapHalf)), colour, lw, StrokeCap::butt, dash);
            drawLine(canvas, add(mid, mul(u, gapHalf)), b, colour, lw, StrokeCap::butt, dash);
        }
        paintTurnedText(canvas, dim.text, mid, angle, s, colour, false, std::nullopt, 0);
        pass.reserved.push_back(LabelBox::around(mid, hw, hh));
        return;
    }

    // Traces the whole run of points as a faint dashed path. The dimension line drawn further down
    // still spans straight from the first point to the last.
    if (dim.kind == "total" && dim.points.size() >= 3) {
        std::vector<PdVecPoint> path;
        for (const PdPoint& p : dim.points) path.push_back({p.x, p.y});
        VectorPath total;
        vpath::addPolyline(total, path, false);
        canvas.drawPath(total, std::nullopt, scaleAlpha(colour, 0.55), lw, StrokeCap::butt,
                        StrokeJoin::miter, std::vector<double>{3, 3});
    }
    // Lanes are tried from nearest to farthest and the first one without overlap wins. If none is
    // free, d keeps the farthest, 70, so the text is drawn even where it collides. A manual or
    // centred dimension has a single candidate and therefore keeps it whatever it overlaps;
    // centred wins when both are set.
    std::vector<double> offsets{18, 28, 40, 54, 70};
    if (dim.manualPlacement) offsets = {std::max(dim.placementOffset, 8.0)};
    if (dim.centered) offsets = {0};
    double d = offsets.back();
    for (double candidate : offsets) {
        const PdVecPoint c = add(mid, mul(n, candidate));
        if (countOverlaps(LabelBox::around(c, hw, hh), pass.reserved) == 0) {
            d = candidate;
            break;
        }
    }
    const PdVecPoint free = add(mid, mul(n, d));
    // Just the text is held 2 units inside the bounds; the dimension line stays on lane d. The box
    // is reserved at this final place, not at the lane position, because later texts must avoid
    // what is really drawn.
    const PdVecPoint centre{clampLoFirst(free.x, hw + 2, pass.W() - hw - 2),
                            clampLoFirst(free.y, hh + 2, pass.H() - hh - 2)};
    pass.reserved.push_back(LabelBox::around(centre, hw, hh));

    const PdVecPoint lineA = add(a, mul(n, d));
    const PdVecPoint lineB = add(b, mul(n, d));
    // Extension lines start 2 units off the measured point and pass the lane by 3, so lane 18
    // draws them from 2 to 21. A centred dimension lies on the measured line itself and has
    // nothing to extend to.
    if (!dim.centered) {
        drawLine(canvas, add(a, mul(n, 2)), add(a, mul(n, d + 3)), colour, lw, StrokeCap::round);
        drawLine(canvas, add(b, mul(n, 2)), add(b, mul(n, d + 3)), colour, lw, StrokeCap::round);
    }
    if (room > 0) {
        const PdVecPoint lineMid = mul(add(lineA, lineB), 0.5);
        drawLine(canvas, lineA, sub(lineMid, mul(u, gapHalf)), colour, lw, StrokeCap::round);
        drawLine(canvas, add(lineMid, mul(u, gapHalf)), lineB, colour, lw, StrokeCap::round);
    }
    // When the bounds pushed the text more than 1 unit along either axis, a short line ties it
    // back to its place on the lane.
    if (std::abs(centre.x - free.x) > 1 || std::abs(centre.y - free.y) > 1) {
        drawLine(canvas, free, centre, colour, lw, StrokeCap::round);
    }
    paintTurnedText(canvas, dim.text, centre, angle, s, colour, false, std::nullopt, 0);
}

}  // namespace

// Computes lanes without drawing: the results go to pass.cadDimensions under the label's index,
// and paintCadDimensionLabel draws them when that label's turn comes. It has to run after
// reserveIdentityBoxes, whose boxes serve as obstacles here, and before paintPayloadLabels.
void layOutCadDimensions(PayloadPass& pass) {
    if (!cadRequestsWanted(pass)) return;
    const PayloadPaintStyle& style = pass.style;
    std::vector<DimensionRequest> requests;
    double s0 = 0;
    for (const PayloadLabelEntry& entry : pass.labels) {
        if (!entry.isSide() || !entry.label.segment || pass.sideModeOf(entry) != "dimension") {
            continue;
        }
        const PayloadSegment& seg = *entry.label.segment;
        const PdVecPoint a{seg.x1, seg.y1};
        const PdVecPoint b{seg.x2, seg.y2};
        const double len = norm(sub(b, a));
        // The normal below divides by the length. A side this short makes no request, so its label
        // later finds no placed dimension and is not drawn.
        if (len < 1e-6) continue;
        const double s = pass.sideFontSize(entry);
        if (requests.empty()) s0 = s;
        const PdVecPoint mid = mul(add(a, b), 0.5);
        const PdVecPoint ref = pass.referenceCentre(entry.shapeIdx);
        PdVecPoint normal = mul(PdVecPoint{-(b.y - a.y), b.x - a.x}, 1 / len);
        // Turns the normal towards the shape's centre. For the side (0,0) to (10,0) with centre
        // (5,5) it is (0,1) and stays. paintSideLabelAlongSide uses the opposite, outward
        // direction.
        if (dot(normal, sub(ref, mid)) < 0) normal = mul(normal, -1);
        const int k = textCharacterCount(entry.label.text);

        DimensionRequest r;
        r.start = a;
        r.end = b;
        r.labelIndex = entry.index;
        // The stored placement counts only if the label itself chose "dimension" and per-plot
        // modes are on; a label that gets the mode from the drawing-wide setting is never marked
        // inside.
        r.inside = style.base.sideLabelPerPlot && entry.label.sideMode == "dimension" &&
                   jsonText(*entry.raw, "placement") == "inside";
        r.inward = normal;
        r.arrowRatio = style.dimensionArrowSize / s;
        r.fontHeight = s;
        r.textWidth = std::max(0.86 * s, k * s * 0.5 + 3);
        // Offsets grow with the text size relative to the first request: with an offset of 7 and a
        // first size of 10, a label of size 20 starts at 14.
        r.baseOffset = style.dimensionOffset * s / s0;
        r.text = entry.label.text;
        r.markStyle = style.dimensionEndStyle;
        r.textAbove = style.dimensionTextAbove;
        requests.push_back(std::move(r));
    }
    if (requests.empty()) return;

    std::vector<DimPolygon> obstacles;
    for (const PayloadShape& shape : pass.payload.shapes) {
        if (shape.points.size() < 2) continue;
        std::vector<PdVecPoint> points;
        // Shape points are stored relative to the shape's own x and y, while label segments and
        // boxes use payload coordinates, so the points are shifted before they serve as obstacles.
        for (const PdPoint& p : shape.points) points.push_back({p.x + shape.x, p.y + shape.y});
        for (DimPolygon& side : outlineSideRectangles(
                 points, std::max(shape.strokeWidth * style.lineMul, 0.5), shape.closed)) {
            obstacles.push_back(std::move(side));
        }
    }
    std::vector<DimPolygon> labelPolygons;
    for (const LabelBox& box : pass.reserved) labelPolygons.push_back(box.corners());
    for (PlacedDimension& placed : assignDimensionLanes(requests, obstacles, labelPolygons,
                                                        PdVecRect{0, 0, pass.W(), pass.H()})) {
        // The index is copied out before the record that holds it is moved into the map.
        const int index = placed.request.labelIndex;
        pass.cadDimensions.emplace(index, std::move(placed));
    }
}

void paintPayloadDimensions(PayloadPass& pass) {
    const PdDrawingStyle& s = pass.style.base;
    if (!s.showDimensions || s.dimensionSource != "primer") return;
    for (const PayloadDimension& dim : pass.payload.dimensions) {
        // paintPayloadDimension reads both ends of the point list, so shorter lists are skipped
        // here.
        if (dim.points.size() < 2) continue;
        paintPayloadDimension(pass, dim);
    }
}

void paintCadDimensionLabel(PayloadPass& pass, const PayloadLabelEntry& entry) {
    const auto it = pass.cadDimensions.find(entry.index);
    if (it == pass.cadDimensions.end()) return;
    const PlacedDimension& placed = it->second;
    const DimensionGeometry& g = placed.geometry;
    const PayloadPaintStyle& style = pass.style;
    VectorCanvas& canvas = pass.canvas;
    const ArgbColour colour = style.dimensionColour;
    const double s = pass.sideFontSize(entry);

    // A positive dimensionLineWidth takes precedence, floored at 0.1 after scaling. Otherwise the
    // floor of 0.24 applies before lineScale: lineMul 0.5 and lineScale 2 give 2 * 0.24 = 0.48.
    const double width =
        style.dimensionLineWidth > 0
            ? std::max(style.dimensionLineWidth * style.lineMul * entry.label.lineScale, 0.1)
            : entry.label.lineScale * std::max(0.42 * style.lineMul, 0.24);
    for (const auto& [a, b] : g.extensionLines())
        drawLine(canvas, a, b, colour, width, StrokeCap::round);
    for (const auto& [a, b] : g.lineSegments())
        drawLine(canvas, a, b, colour, width, StrokeCap::round);
    for (const DimPolygon& mark : dimensionArrowMarks(g, style.dimensionEndStyle)) {
        // A mark of two points is an open stroke; any other mark is closed and filled as a head.
        if (mark.size() == 2) {
            drawLine(canvas, mark[0], mark[1], colour, width, StrokeCap::round);
        } else {
            VectorPath head;
            vpath::addPolyline(head, mark, true);
            canvas.drawPath(head, colour, std::nullopt);
        }
    }

    const PdVecPoint p = g.textCentre;
    // The geometry holds radians, the canvas rotation takes degrees.
    const double angle = g.textAngle * 180.0 / std::numbers::pi;
    const double th = 1.25 * s;
    // The same width that was sent with the lane request, so the plate and the reserved box match
    // the gap the layout planned for.
    const double gap = placed.request.textWidth;
    std::optional<ArgbColour> halo;
    double haloWidth = 0;
    switch (style.dimensionHalo) {
        case PayloadPaintStyle::Halo::white:
            halo = kPdWhite;
            haloWidth = std::max(0.18 * s, 1.15);
            break;
        case PayloadPaintStyle::Halo::none:
            break;
        case PayloadPaintStyle::Halo::colour:
            halo = style.dimensionHaloColour;
            haloWidth = s * style.dimensionHaloRatio;
            break;
    }
    const bool turned = angle != 0;
    // The group confines the rotation to the plate and text. Its popGroup below hangs on the same
    // flag, which keeps the op list balanced.
    if (turned) {
        canvas.pushOpacity(1.0);
        rotateAbout(canvas, p, angle);
    }
    if (style.dimensionTextBackground) {
        VectorPath plate;
        vpath::addRoundedRect(plate, {p.x - gap / 2, p.y - th / 2, gap, th},
                              std::max(0.1 * s, 1.5));
        canvas.drawPath(plate, kPdWhite, std::nullopt);
    }
    canvas.drawTextMiddle(entry.label.text, colour, false, p.x, p.y, s, PdTextAlign::centre, halo,
                          haloWidth);
    if (turned) canvas.popGroup();

    pass.sideLabels.push_back({entry.index, p.x, p.y, gap, th});
    pass.reserved.push_back(rotatedLabelBox(p.x, p.y, gap, th, angle));
}

}  // namespace quillmark::print_page
