/*
 * Works out what the label of each sub-plot says, how large its lines are, where it stands, and
 * which label lies under a point. Placement runs in two stages: a single anchor point is chosen
 * first, then the block of text is built around it as rotated boxes and shifted or shrunk until it
 * clears roads and side captions. The geometry cache is shared by all steps, and an index i means
 * the same sub-plot in the cache and in the document's list. Anchors, outlines and layout sizes
 * are in plan units, while boxes are in canvas pixels without the pan, so zoom is applied wherever
 * the two meet.
 */
#include "freeform/layers/subplot_label_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/canvas/canvas_pill_text.h"
#include "freeform/canvas/measurement_prompt_layer.h"
#include "freeform/document/project_document.h"
#include "freeform/export/export_scene.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/subplot_canvas_text.h"
#include "freeform/layers/subplot_diagonals.h"
#include "freeform/layers/subplot_edge_captions.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/area_rules.h"
#include "freeform/partition/sub_plot_areas.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {
namespace {

// Takes the minimum over the sides of the point's distance to its projection on each. An outline
// without sides gives infinity. The result is unsigned, so callers test separately that the point
// is inside.
double distanceToSides(PlanePoint p, std::span<const PlanePoint> outline) {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& [a, b] : polygonEdges(outline)) {
        best = std::min(best, projectOntoSegment(p, a, b).distance);
    }
    return best;
}

// Null for an index outside the document's list, so callers must be ready for a missing record.
// The visitor names its return type because the alternatives are different record types and
// std::visit needs one common type. The pointer refers into the document's own list and is not an
// owner.
const PlotRecordBase* recordAt(const FreeformWorkspace& workspace, int i) {
    const auto& items = workspace.document().subPlots;
    if (i < 0 || i >= static_cast<int>(items.size())) return nullptr;
    return std::visit([](const auto& r) -> const PlotRecordBase* { return &r; },
                      items[static_cast<std::size_t>(i)]);
}

}  // namespace

// Tests a single point only. A label whose anchor passes may still have a line lying on a road,
// which boxMeetsRoad covers.
bool isInsideRoadPlot(const GeometryCache& cache, PlanePoint point) {
    for (const SubPlot& plot : cache.subPlots) {
        if (plot.isRoad && plot.points.size() >= 3 && pointInPolygon(plot.points, point)) {
            return true;
        }
    }
    return false;
}

namespace {

// placedByUser is set only when a stored offset was accepted. subPlotLabelPlacement then leaves
// the point alone instead of searching for a clearer one.
struct LabelAnchor {
    PlanePoint point;
    bool placedByUser = false;
};

// Tries candidates from most to least wanted: the stored offset, the centroid, a roomy spot near
// it, the best point of a grid, and at last a corner of the outline. Only that last one may fail
// the test of being inside and off the roads.
LabelAnchor labelAnchor(const FreeformWorkspace& workspace, GeometryCache& cache, int i,
                        const AnnotationSizing& sizing) {
    const std::vector<PlanePoint>& outline = subPlotOutline(cache, i);
    if (outline.empty()) return {};
    const auto usable = [&](PlanePoint p) {
        return pointInPolygon(outline, p) && !isInsideRoadPlot(cache, p);
    };
    const PlanePoint centroid = polygonCentroid(outline);
    const PlotRecordBase* record = recordAt(workspace, i);
    // The offset is relative to the centroid, so the label follows the sub-plot when its shape
    // changes. An offset that now lands outside the outline or on a road is passed over, and the
    // automatic choice takes its place.
    if (record && record->labelOffset) {
        const PlanePoint moved =
            centroid + PlanePoint{record->labelOffset->first, record->labelOffset->second};
        if (usable(moved)) return {moved, true};
    }
    // A sub-plot without diagonals needs no clearance, so a usable centroid is enough. With
    // diagonals, even a usable centroid must first prove roomy or give way to a spot on the
    // spiral.
    if (subPlotDiagonals(cache, i).empty() && usable(centroid)) return {centroid};

    // A spot with room around it: the centroid, else the first point of a spiral around it.
    const double clearance = 0.58 * subplots::unscaledSize(sizing, 24);
    // Checks only the outline and the distance to its sides, not the roads. That is why the spot
    // found is put through usable again afterwards.
    const auto roomy = [&](PlanePoint p) {
        return pointInPolygon(outline, p) && distanceToSides(p, outline) >= clearance;
    };
    PlanePoint spot = centroid;
    if (!roomy(centroid)) {
        const double zoom = sizing.safeZoom();
        bool found = false;
        // Ring k has 8k points at a radius of 12k pixels, turned into plan units by the zoom. At
        // zoom 2 the first ring is 6 units out and the eighth 48. The flag in the outer condition
        // is needed because break leaves only the inner loop.
        for (int k = 1; k <= 8 && !found; ++k) {
            for (int m = 0; m < 8 * k; ++m) {
                const double angle = static_cast<double>(m) / (8.0 * k) * 2 * std::acos(-1.0);
                const PlanePoint p =
                    centroid + PlanePoint{std::cos(angle), std::sin(angle)} * (k * 12 / zoom);
                if (roomy(p)) {
                    spot = p;
                    found = true;
                    break;
                }
            }
        }
    }
    if (usable(spot)) return {spot};
    if (usable(centroid)) return {centroid};

    // The last search samples the inner tenths of the bounding box, 9 by 9 points, and keeps the
    // usable one farthest from any side. This serves concave outlines and those whose centre is
    // taken by a road. On equal room the first point found stays, so the result is stable between
    // calls.
    const auto box = boundingBoxOf(outline);
    std::optional<PlanePoint> best;
    double bestClearance = -1;
    for (int b = 1; b <= 9; ++b) {
        for (int a = 1; a <= 9; ++a) {
            const PlanePoint p{box[0] + a * (box[2] - box[0]) / 10,
                               box[1] + b * (box[3] - box[1]) / 10};
            if (!usable(p)) continue;
            const double room = distanceToSides(p, outline);
            if (!best || room > bestClearance) {
                best = p;
                bestClearance = room;
            }
        }
    }
    return {best ? *best : outline.front()};
}

// Two convex outlines overlap unless some side of either separates them.
bool boxesOverlap(const SubPlotLabelBox& a, const SubPlotLabelBox& b) {
    // Each side gives a perpendicular axis onto which both boxes are projected. The axis is left
    // unnormalised, since both projections are stretched alike and only their order matters. A
    // side of zero length would give a zero axis and a false separation; the 2 pixels added to the
    // measured sizes in this code keep the sides from collapsing.
    for (const SubPlotLabelBox* box : {&a, &b}) {
        for (int k = 0; k < 4; ++k) {
            const PlanePoint p = box->corners[k];
            const PlanePoint q = box->corners[(k + 1) % 4];
            const PlanePoint axis{q.y - p.y, p.x - q.x};
            double minA = std::numeric_limits<double>::infinity(), maxA = -minA;
            double minB = minA, maxB = -minA;
            for (const PlanePoint c : a.corners) {
                const double d = c.x * axis.x + c.y * axis.y;
                minA = std::min(minA, d);
                maxA = std::max(maxA, d);
            }
            for (const PlanePoint c : b.corners) {
                const double d = c.x * axis.x + c.y * axis.y;
                minB = std::min(minB, d);
                maxB = std::max(maxB, d);
            }
            // Touching counts as separate: projections 0 to 10 and 10 to 20 end the test with no
            // overlap.
            if (maxA <= minB || maxB <= minA) return false;
        }
    }
    return true;
}

// The angle is in radians. Corners run around the box in order, so corner k and corner (k + 1) % 4
// always bound a side; boxesOverlap and boxMeetsRoad both rely on this.
SubPlotLabelBox textBox(PlanePoint centre, double width, double height, double angle) {
    const PlanePoint along{std::cos(angle), std::sin(angle)};
    const PlanePoint across{-along.y, along.x};
    const PlanePoint u = along * (width / 2);
    const PlanePoint v = across * (height / 2);
    return {{centre - u - v, centre + u - v, centre + u + v, centre - u + v}};
}

// Whether the segment p–q crosses the segment a–b (touching counts).
bool segmentsMeet(PlanePoint p, PlanePoint q, PlanePoint a, PlanePoint b) {
    const auto side = [](PlanePoint o, PlanePoint u, PlanePoint v) {
        const double c = (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
        return c > 0 ? 1 : (c < 0 ? -1 : 0);
    };
    // Each segment's ends must lie on different sides of the other, or on it. For (0,0)–(2,2)
    // against (0,2)–(2,0) the signs are -1, 1, 1, -1, both products are -1, and they meet. Four
    // points on one line give only zeros and count as not meeting, even where the segments
    // overlap.
    const int d1 = side(a, b, p), d2 = side(a, b, q), d3 = side(p, q, a), d4 = side(p, q, b);
    return d1 * d2 <= 0 && d3 * d4 <= 0 && !(d1 == 0 && d2 == 0 && d3 == 0 && d4 == 0);
}

// Whether a line box of the label (canvas pixels) lies on a road of the cache: a corner of it in
// the road, a road corner in it, or a side of the road through it. A road band is often narrower
// than a line of the label, so the corners alone would miss one that crosses the line.
bool boxMeetsRoad(const SubPlotLabelBox& box, const GeometryCache& cache, double zoom) {
    // The road is scaled to pixels rather than the box to plan units, so the box must come from
    // the same zoom and without a pan.
    const std::vector<PlanePoint> quad(std::begin(box.corners), std::end(box.corners));
    for (const SubPlot& plot : cache.subPlots) {
        if (!plot.isRoad || plot.points.size() < 3) continue;
        std::vector<PlanePoint> road;
        road.reserve(plot.points.size());
        for (const PlanePoint& p : plot.points) road.push_back(p * zoom);
        for (const PlanePoint corner : quad) {
            if (pointInPolygon(road, corner)) return true;
        }
        for (std::size_t k = 0; k < road.size(); ++k) {
            const PlanePoint p = road[k];
            const PlanePoint q = road[(k + 1) % road.size()];
            if (pointInPolygon(quad, p)) return true;
            for (int e = 0; e < 4; ++e) {
                if (segmentsMeet(p, q, quad[static_cast<std::size_t>(e)],
                                 quad[static_cast<std::size_t>((e + 1) % 4)]))
                    return true;
            }
        }
    }
    return false;
}

// The side lengths that the sub-plot layer writes near sub-plot i (its own, and those of the
// sub-plots whose points come within `reach` pixels of its box), in canvas pixels of the view at
// the sizing's zoom (the pan left out).
std::vector<SubPlotLabelBox> sideCaptionBoxes(const FreeformWorkspace& workspace,
                                              GeometryCache& cache, int i,
                                              const AnnotationSizing& sizing, double reach) {
    std::vector<SubPlotLabelBox> boxes;
    // Only the workspace and the zoom are filled in, so the pan keeps its default; the positions
    // are scaled by zoom alone to match the label boxes.
    CanvasPaintContext context;
    context.workspace = &workspace;
    context.view.zoom = sizing.safeZoom();
    const double slack = reach / context.view.zoom;
    const std::array<double, 4> own = boundingBoxOf(subPlotOutline(cache, i));
    const LengthInputUnit unit = lengthUnitFromKey(workspace.settings().displayLengthUnit);
    for (int j = 0; j < static_cast<int>(cache.subPlots.size()); ++j) {
        const SubPlot& plot = cache.subPlots[static_cast<std::size_t>(j)];
        if (plot.isRoad || plot.points.size() < 3) continue;
        // The sub-plot's own captions are taken without a distance test. A neighbour is dropped
        // when its bounding box is farther away than the slack, which is the pixel reach in plan
        // units: 50 pixels at zoom 2 are 25 units.
        if (j != i) {
            const std::array<double, 4> other = boundingBoxOf(plot.points);
            if (other[0] > own[2] + slack || other[2] < own[0] - slack ||
                other[1] > own[3] + slack || other[3] < own[1] - slack)
                continue;
        }
        for (const SubPlotEdgeCaption& caption :
             subPlotEdgeCaptions(context, cache, j, sizing, unit)) {
            // Written as a negated comparison so that a NaN size is skipped along with sizes under
            // one pixel.
            if (caption.text.empty() || !(caption.pixelSize >= 1)) continue;
            const double size = std::min(caption.pixelSize, 400.0);
            boxes.push_back(textBox(caption.position * context.view.zoom,
                                    measureTextWidth(caption.text, size, true) + 2,
                                    size * canvasGlyphScale() * 1.15 + 2, caption.angle));
        }
    }
    return boxes;
}

// The anchor nearest to `start` (rings of 3 pixels around it) at which the label block lies
// inside the sub-plot, off the roads and clear of every side length, and the glyph scale its
// lines are drawn with there: the block is tried at the canvas's full glyph scale first and, where
// it finds no room within 90 pixels, at smaller ones down to its nominal size; `start` itself at
// the full scale when it is already clear, and at the nominal size when no spot is.
SubPlotLabelPlacement clearOfSideCaptions(const FreeformWorkspace& workspace, GeometryCache& cache,
                                          int i, const AnnotationSizing& sizing, PlanePoint start) {
    // The index is used without a range test here, so it must be valid in cache.subPlots.
    const SubPlot& plot = cache.subPlots[static_cast<std::size_t>(i)];
    const PlotRecordBase* record = recordAt(workspace, i);
    const std::vector<PlanePoint>& outline = subPlotOutline(cache, i);
    const SubPlotLabelLayout layout = subPlotLabelLayout(
        record ? record->labelRotation : std::nullopt, outline, sizing, plot.labelFontScale);
    const SubPlotLabelTexts texts = subPlotLabelTexts(workspace, cache, i);
    const double zoom = sizing.safeZoom();
    const double full = canvasGlyphScale();
    // Far enough for the block where it starts at its full scale, which may reach out of its
    // sub-plot.
    double reach = 0;
    // With the anchor at the origin, a corner's distance from the origin is its distance from the
    // anchor: a corner at (30, 40) gives a reach of 50 pixels.
    for (const SubPlotLabelBox& box : subPlotLabelBoxes(texts, layout, zoom, {0, 0}, full)) {
        for (const PlanePoint corner : box.corners) {
            reach = std::max(reach, std::hypot(corner.x, corner.y));
        }
    }
    const std::vector<SubPlotLabelBox> captions =
        sideCaptionBoxes(workspace, cache, i, sizing, reach);
    const bool roads = std::ranges::any_of(
        cache.subPlots, [](const SubPlot& p) { return p.isRoad && p.points.size() >= 3; });
    if (captions.empty() && !roads) return {start, full};
    // No line of the block lies on a road, wherever it stands: the anchor alone being off the
    // road leaves the lines below it free to fall on a road that crosses the sub-plot.
    const auto clear = [&](PlanePoint anchor, bool inside, double glyphs) {
        // With `inside` false the block may stick out of its sub-plot. Only the start point is
        // granted this, so a label too big for its plot can stay where it is if nothing else is in
        // the way, while a shifted one must fit completely.
        for (const SubPlotLabelBox& box :
             subPlotLabelBoxes(texts, layout, zoom, anchor * zoom, glyphs)) {
            if (roads && boxMeetsRoad(box, cache, zoom)) return false;
            for (const PlanePoint corner : box.corners) {
                const PlanePoint plan = corner * (1 / zoom);
                if (inside && !pointInPolygon(outline, plan)) return false;
            }
            for (const SubPlotLabelBox& caption : captions) {
                if (boxesOverlap(box, caption)) return false;
            }
        }
        return true;
    };
    constexpr int kSteps = 3;
    for (int step = 0; step <= kSteps; ++step) {
        // Runs evenly from the full scale down to 1: a full scale of 1.6 gives 1.6, 1.4, 1.2 and
        // 1. All rings are tried at one scale before the next, so a large label farther away is
        // preferred to a smaller one close by.
        const double glyphs = full - (full - 1) * step / kSteps;
        if (clear(start, false, glyphs)) return {start, glyphs};
        for (int k = 1; k <= 30; ++k) {
            for (int m = 0; m < 8 * k; ++m) {
                const double angle = static_cast<double>(m) / (8.0 * k) * 2 * std::acos(-1.0);
                const PlanePoint p =
                    start + PlanePoint{std::cos(angle), std::sin(angle)} * (k * 3 / zoom);
                if (clear(p, true, glyphs)) return {p, glyphs};
            }
        }
        // With a full scale of 1 or less there is no smaller step left to try, and repeating the
        // search would be wasted work.
        if (full <= 1) break;
    }
    return {start, 1.0};
}

}  // namespace

// An accepted user position is returned as it is, at full scale, even where it covers a caption.
// An empty outline also returns early, since the search has no shape to work with.
SubPlotLabelPlacement subPlotLabelPlacement(const FreeformWorkspace& workspace,
                                            GeometryCache& cache, int i,
                                            const AnnotationSizing& sizing) {
    const LabelAnchor anchor = labelAnchor(workspace, cache, i, sizing);
    if (anchor.placedByUser || subPlotOutline(cache, i).empty())
        return {anchor.point, canvasGlyphScale()};
    return clearOfSideCaptions(workspace, cache, i, sizing, anchor.point);
}

PlanePoint subPlotLabelPosition(const FreeformWorkspace& workspace, GeometryCache& cache, int i,
                                const AnnotationSizing& sizing) {
    return subPlotLabelPlacement(workspace, cache, i, sizing).anchor;
}

// An index outside the cache gives three empty texts, from which subPlotLabelBoxes makes no boxes.
// The area line follows the sub-plot's own unit, or else the workspace setting, whereas the road
// line is always written in শতক.
SubPlotLabelTexts subPlotLabelTexts(const FreeformWorkspace& workspace, GeometryCache& cache,
                                    int i) {
    SubPlotLabelTexts texts;
    if (i < 0 || i >= static_cast<int>(cache.subPlots.size())) return texts;
    const SubPlot& plot = cache.subPlots[static_cast<std::size_t>(i)];
    const AreaUnit unit =
        areaUnitFromKey(plot.areaDisplayUnit.value_or(workspace.settings().subPlotAreaUnit));
    texts.name = plot.label;
    texts.areaText =
        formatAreaNumber(displayedArea(cache, i), unit) + " " + std::string(areaUnitLabel(unit));
    if (hasRoads(cache)) {
        // A deduction of 0.01 or less leaves the road line empty, so slivers from touching
        // outlines add no line to the label.
        const double road = subPlotRoadDeduction(plot, cache.subPlots, &cache.geometry);
        if (road > 0.01)
            texts.roadText = "রাস্তা -" + formatAreaNumber(road, AreaUnit::decimal) + " শতক";
    }
    return texts;
}

// The anchor is in canvas pixels, the layout's rotation in degrees. Empty or tiny lines get no
// box, so a box's place in the result does not tell which line it belongs to.
std::vector<SubPlotLabelBox> subPlotLabelBoxes(const SubPlotLabelTexts& texts,
                                               const SubPlotLabelLayout& layout, double zoom,
                                               PlanePoint anchor, double glyphs) {
    std::vector<SubPlotLabelBox> boxes;
    const double angle = layout.rotation * std::acos(-1.0) / 180;
    // Offsets run along this perpendicular, so the lines stay stacked in the label's own frame
    // when it is rotated. At rotation 0 it is (0, 1), and the name's negative offset moves it
    // towards smaller y.
    const PlanePoint across{-std::sin(angle), std::cos(angle)};
    const auto add = [&](const std::string& text, double size, double offset, bool bold) {
        const double pixels = std::min(size * zoom, 400.0);
        if (text.empty() || !(pixels >= 1)) return;
        // The lines are spread and stand as tall as their glyphs are drawn; widths are measured
        // at the canvas's full glyph scale.
        const double shrink = glyphs / canvasGlyphScale();
        // With a full scale of 1.6 and glyphs at 1.2, the shrink is 0.75, and a measured width of
        // 80 becomes 62 with the margin.
        boxes.push_back(textBox(anchor + across * (offset * zoom * glyphs),
                                measureTextWidth(text, pixels, bold) * shrink + 2,
                                pixels * glyphs * 1.15 + 2, angle));
    };
    add(texts.name, layout.nameSize, layout.nameOffset, true);
    add(texts.areaText, layout.areaSize, layout.areaOffset, false);
    add(texts.roadText, layout.roadSize, layout.roadOffset, true);
    return boxes;
}

// In degrees. A stored rotation is used exactly as given, even if it turns the text over; only the
// automatic angle is brought upright.
double subPlotLabelRotation(std::optional<double> labelRotation,
                            std::span<const PlanePoint> outline) {
    if (labelRotation) return *labelRotation;
    const double angle = autoLabelAngle(std::vector<PlanePoint>(outline.begin(), outline.end()));
    return angle == 0 ? 0 : uprightDegrees(angle);
}

SubPlotLabelLayout subPlotLabelLayout(std::optional<double> labelRotation,
                                      std::span<const PlanePoint> outline,
                                      const AnnotationSizing& sizing, double labelFontScale,
                                      const SubPlotLabelLook& look) {
    double k = labelFontScale;
    // Zero stands for no scale set and becomes 1 instead of being clamped to 0.5. NaN must be
    // caught before the clamp, which would let it through.
    if (k == 0 || std::isnan(k)) k = 1;
    k = std::clamp(k, 0.5, 3.0);
    SubPlotLabelLayout layout;
    layout.nameSize = sizing.scaled(11 * k);
    layout.areaSize = sizing.scaled(9 * k);
    layout.roadSize = sizing.scaled(7 * k);
    // Offsets are measured from the anchor to each line's centre. If scaled returned its input, k
    // = 1 would give sizes 11, 9 and 7 with offsets -6.05, 6.48 and 16.98, so the name sits on one
    // side and the other two lines on the opposite side.
    layout.nameOffset = -0.55 * layout.nameSize;
    layout.areaOffset = 0.72 * layout.areaSize;
    layout.roadOffset = 1.5 * layout.roadSize + 0.72 * layout.areaSize;
    // The order is the priority: black overrides an explicit colour, which in turn overrides the
    // highlight.
    if (look.black) {
        layout.color = "#000000";
    } else if (look.explicitColor) {
        layout.color = *look.explicitColor;
    } else if (look.highlight) {
        layout.color = "#ef4444";
    } else {
        layout.color = look.defaultColor;
    }
    layout.rotation = subPlotLabelRotation(labelRotation, outline);
    return layout;
}

// Returns the first match in search order, not the nearest label, and -1 when none is hit or the
// view shows dimensions only. Point and radius are in plan units.
int subPlotLabelAt(const FreeformWorkspace& workspace, PlanePoint point, double radius) {
    if (workspace.settings().dimensionOnlyView) return -1;
    auto& mutableWorkspace = const_cast<FreeformWorkspace&>(workspace);
    const auto cache = workspaceGeometryCache(mutableWorkspace);
    const int n = static_cast<int>(cache->subPlots.size());
    const AnnotationSizing sizing = annotationSizingOf(workspace, workspace.zoom());
    std::vector<int> order;
    const int active = workspace.activeSubPlotIdx();
    // The active sub-plot goes first so that it wins where labels crowd together; the rest follow
    // from last to first. An active index beyond the cache is ignored.
    if (active >= 0 && active < n) order.push_back(active);
    for (int i = n - 1; i >= 0; --i) {
        if (i != active) order.push_back(i);
    }
    for (const int i : order) {
        const SubPlot& plot = cache->subPlots[static_cast<std::size_t>(i)];
        if (plot.isRoad || plot.points.size() < 3) continue;
        // Uses the final placement, not the raw anchor, so that the hit area follows a label that
        // was moved clear of captions or roads. This runs the whole placement search for each
        // sub-plot tested.
        const PlanePoint anchor = subPlotLabelPosition(workspace, *cache, i, sizing);
        const PlotRecordBase* record = recordAt(workspace, i);
        const SubPlotLabelLayout layout =
            subPlotLabelLayout(record ? record->labelRotation : std::nullopt,
                               subPlotOutline(*cache, i), sizing, plot.labelFontScale);
        // The hit circle grows with the name: a name size of 11 gives at least 15.4 units, however
        // small the given radius.
        const double hit = std::max(radius, 1.4 * layout.nameSize);
        if (boundaryDistance(anchor, point) <= hit) return i;
    }
    return -1;
}

// Takes radians, unlike the layout's rotation, which is in degrees.
SubPlotLabelBox labelTextBox(PlanePoint centre, double width, double height, double angle) {
    return textBox(centre, width, height, angle);
}

// The box must be in canvas pixels at this zoom, without the pan; the cache stays in plan units.
bool labelBoxMeetsRoad(const SubPlotLabelBox& box, const GeometryCache& cache, double zoom) {
    return boxMeetsRoad(box, cache, zoom);
}

// Both boxes must be in the same units. Boxes that only share an edge do not overlap.
bool labelBoxesOverlap(const SubPlotLabelBox& a, const SubPlotLabelBox& b) {
    return boxesOverlap(a, b);
}

}  // namespace quillmark::freeform
