/*
 * Works out the length captions along the sides of a sub-plot and draws them. subPlotEdgeCaptions
 * first gathers the curve facts of the sides in a map keyed by side number, then writes the text,
 * finds a place just inside the side and, if a road runs over a straight side's caption, looks for
 * a free place nearby. A run of sides along one curve shares a single caption, and the other sides
 * of the run are marked as suppressed. Positions are in plan units until painting, while text
 * sizes and label boxes are in canvas pixels. paintSubPlotEdgeCaptions only converts the positions
 * to the screen and draws.
 */
#include "freeform/layers/subplot_edge_captions.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <variant>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/side_caption_placement.h"
#include "freeform/layers/survey_point_layer.h"
#include "freeform/layers/subplot_canvas_text.h"
#include "freeform/layers/subplot_label_layout.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"

namespace quillmark::freeform {
namespace {

double polylineLength(std::span<const PlanePoint> points) {
    double total = 0;
    for (std::size_t k = 1; k < points.size(); ++k) {
        total += boundaryDistance(points[k - 1], points[k]);
    }
    return total;
}

// Wraps in both directions, so with four points -1 gives the last and 4 the first. The list must
// not be empty, since the index is taken modulo its size.
PlanePoint pointAtIndex(std::span<const PlanePoint> points, int k) {
    const int n = static_cast<int>(points.size());
    return points[static_cast<std::size_t>(((k % n) + n) % n)];
}

// The boxes (canvas pixels of the view at `zoom`, the pan left out) of what the canvas writes
// outside the sub-plots, which a side caption pushed out of its sub-plot must not cover: the
// lengths of the main boundary's sides (measured by the straight length at `pixelSize`, the size
// the sub-plots' lengths share), its corner handles and the survey points with their ids.
std::vector<SubPlotLabelBox> boundaryMarkBoxes(const FreeformWorkspace& workspace,
                                               const AnnotationSizing& sizing, double zoom,
                                               double pixelSize, LengthInputUnit unit) {
    std::vector<SubPlotLabelBox> boxes;
    const ProjectDocument& document = workspace.document();
    const std::vector<PlanePoint> drawn = drawnBoundaryPoints(document);
    const std::vector<PlanePoint> solved = outline::solvedPointsOrEmpty(workspace);
    const bool exact = !solved.empty();
    // The solved points take precedence, and the drawn ones serve when there is no solution. The
    // loop below is bounded by both lists, because they may differ in length.
    const std::vector<PlanePoint>& points = exact ? solved : drawn;
    const int n = static_cast<int>(points.size());
    const BoundaryGeometry geometry = workspaceBoundaryGeometry(workspace);
    for (int i = 0; n >= 2 && i < static_cast<int>(drawn.size()) && i < n; ++i) {
        const EdgeLabelStyle style = outline::edgeLabelStyleFor(workspace, i);
        const auto placement =
            outline::sideCaptionPlacement(geometry, i, points, sizing, exact, style);
        if (!placement) continue;
        const PlanePoint centre{placement->centreX + style.offsetX.value_or(0),
                                placement->centreY + style.offsetY.value_or(0)};
        // The straight distance between the side's ends stands in for the caption's real wording;
        // the box only has to reserve about the right room.
        const std::string text =
            formatLength(std::hypot(placement->chordDx, placement->chordDy), unit);
        const double width = measureTextWidth(text, pixelSize, true) + 8;
        const double height = pixelSize * canvasGlyphScale() * 1.15 + 6;
        // Multiplying by zoom without adding the pan is enough, because these boxes are compared
        // only with caption boxes that offTheRoads builds in the same way.
        boxes.push_back(labelTextBox(centre * zoom, width, height,
                                     uprightAngle({placement->chordDx, placement->chordDy})));
    }
    for (const PlanePoint& corner : points) {
        boxes.push_back(labelTextBox(corner * zoom, 16, 16, 0));
    }
    const auto& survey = cachedSurveyPoints(const_cast<FreeformWorkspace&>(workspace));
    if (survey.size() <= kSurveyPointIdLimit) {
        // As the survey point layer draws them: the cross, and the id up and right of it.
        const double idSize =
            std::clamp(workspace.settings().annotationGlobalScale * 10.5, 9.0, 12.0);
        for (const SurveyReferencePoint& point : survey) {
            const PlanePoint at = PlanePoint{point.x, point.y} * zoom;
            boxes.push_back(labelTextBox(at, 18, 18, 0));
            if (point.id.empty()) continue;
            const double w = measureTextWidth(point.id, idSize, true);
            // The box is centred half the text's width plus 8 pixels to the right of the cross and
            // 10 above it. An id 20 pixels wide is thus covered from 6 to 30 pixels right of the
            // point.
            boxes.push_back(labelTextBox(at + PlanePoint{w / 2 + 8, -10}, w + 4,
                                         idSize * canvasGlyphScale() * 1.15 + 4, 0));
        }
    }
    return boxes;
}

// Where a straight side's caption stands clear of the roads: where it was put, unless a road
// crossing the side runs over it there; then the nearest place along the side, within the side's
// length, at which no road meets it. A side too short for that takes the same places mirrored
// across the side, just outside its sub-plot, where they leave the main boundary's lengths
// and the corners clear; failing those, the nearest spot around it that is off every road and
// those marks.
// Without any it stays where it was put. Size and turn are kept: only the place moves.
PlanePoint offTheRoads(const SubPlotEdgeCaption& caption, const GeometryCache& cache, double zoom,
                       PlanePoint along, double sideLength, PlanePoint mirror,
                       const std::function<std::vector<SubPlotLabelBox>()>& boundaryMarks) {
    const double width = measureTextWidth(caption.text, caption.pixelSize, true) + 2;
    const double height = caption.pixelSize * canvasGlyphScale() * 1.15 + 2;
    const auto boxAt = [&](PlanePoint at) {
        return labelTextBox(at * zoom, width, height, caption.angle);
    };
    const auto meets = [&](PlanePoint at) {
        return labelBoxMeetsRoad(boxAt(at), cache, zoom);
    };
    if (!meets(caption.position)) return caption.position;
    // How far the caption's centre can slide, in plan units, before the text passes the end of the
    // side. A side of 10 with a 40 pixel caption at zoom 8 leaves 5 - 2.5 = 2.5 each way; a
    // caption longer than the side leaves 0.
    const double reach = std::max(0.0, sideLength / 2 - width / 2 / zoom);
    constexpr int kSteps = 16;
    for (int k = 1; k <= kSteps; ++k) {
        // Both directions are tried at one distance before the next, so the first hit is the
        // closest of the sampled places.
        for (const double sign : {1.0, -1.0}) {
            const PlanePoint at = caption.position + along * (sign * reach * k / kSteps);
            if (!meets(at)) return at;
        }
    }
    // Beyond the sub-plot the main boundary writes its own lengths and marks its corners.
    std::optional<std::vector<SubPlotLabelBox>> others;
    // Used for places away from the side itself, which must miss the boundary's marks as well as
    // the roads. The road test comes first, so the marks are not requested for a place that
    // already fails it; once fetched, they are kept in others for the remaining tries.
    const auto clear = [&](PlanePoint at) {
        if (meets(at)) return false;
        if (!others) others = boundaryMarks();
        const SubPlotLabelBox box = boxAt(at);
        return std::none_of(others->begin(), others->end(), [&](const SubPlotLabelBox& other) {
            return labelBoxesOverlap(box, other);
        });
    };
    for (int k = 0; k <= kSteps; ++k) {
        for (const double sign : {1.0, -1.0}) {
            const PlanePoint at = mirror + along * (sign * reach * k / kSteps);
            if (clear(at)) return at;
            // At k = 0 both signs give the same point, so the second is skipped.
            if (k == 0) break;
        }
    }
    // Rings of a third of a line's height, out to three times the caption's width.
    const double step = std::max(1.0, height / 3);
    // Distances here are in pixels. A caption 40 wide and 18 high gives steps of 6 and 20 rings,
    // reaching out to 120.
    const int rings = static_cast<int>(std::ceil(3 * width / step));
    for (int k = 1; k <= rings; ++k) {
        // The number of spots grows with the radius, 8 on the first ring and 16 on the second,
        // which keeps the gap between neighbouring spots about the same on every ring.
        const int count = 8 * k;
        for (int m = 0; m < count; ++m) {
            const double angle = 2 * std::numbers::pi * m / count;
            // Dividing by zoom turns the ring's pixel radius back into plan units, the unit of the
            // position.
            const PlanePoint at =
                caption.position + PlanePoint{std::cos(angle), std::sin(angle)} * (k * step / zoom);
            if (clear(at)) return at;
        }
    }
    return caption.position;
}

bool contains(std::span<const int> list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The first side (in the given order) at which the running sum reaches half the total; the first
// side when none does.
int middleSide(const std::vector<std::pair<int, double>>& sides) {
    double total = 0;
    for (const auto& side : sides) total += side.second;
    double running = 0;
    for (const auto& [index, length] : sides) {
        running += length;
        if (running >= total / 2) return index;
    }
    return sides.front().first;
}

double distanceToPolyline(PlanePoint p, std::span<const PlanePoint> polyline) {
    // With fewer than two points the result stays infinite, so it can never fall under a
    // tolerance.
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 1; k < polyline.size(); ++k) {
        best = std::min(best, projectOntoSegment(p, polyline[k - 1], polyline[k]).distance);
    }
    return best;
}

// Brings a coordinate to whole ten-thousandths, so that ends differing only by rounding noise
// usually get equal keys: 12.34567 becomes 123457.
std::int64_t keyOf(double v) {
    return static_cast<std::int64_t>(roundHalfUp(v * 10000));
}

// Step 1: curves drawn inside the plot that another sub-plot shares.
void sharedCurveInfo(std::span<const SubPlot> plots, int i, std::map<int, EdgeCurveInfo>& info) {
    const SubPlot& plot = plots[static_cast<std::size_t>(i)];
    const int n = static_cast<int>(plot.points.size());
    for (const auto& [j, curve] : plot.internalCurves) {
        // Curves whose side number is not on this plot, or whose height is next to nothing, leave
        // the side to be captioned as a straight one.
        if (j < 0 || j >= n || curve.height == 0 || std::abs(curve.height) < 1e-7) continue;
        bool shared = false;
        for (int k = 0; k < static_cast<int>(plots.size()) && !shared; ++k) {
            if (k == i) continue;
            for (const auto& entry : plots[static_cast<std::size_t>(k)].internalCurves) {
                // Two sub-plots share a curve when both hold one with the same id; the side
                // numbers under which they hold it may differ.
                if (entry.second.id == curve.id) {
                    shared = true;
                    break;
                }
            }
        }
        if (!shared) continue;
        const auto sampled = sampleInternalCurve(plot.points[static_cast<std::size_t>(j)],
                                                 pointAtIndex(plot.points, j + 1), curve);
        if (!sampled) continue;
        // Leaving the main side empty makes curvedEdgeCaptionText write chord, height and arc
        // length rather than the arc alone.
        info[j] = {false, sampled->length, sampled->chord, std::abs(curve.height), std::nullopt};
    }
}

// Step 2: runs of sides along a curved main side, captioned once with this plot's rounded share.
void boundaryRunInfo(std::span<const SubPlot> plots, int i, const BoundaryGeometry& boundary,
                     std::map<int, EdgeCurveInfo>& info) {
    const SubPlot& plot = plots[static_cast<std::size_t>(i)];
    const int n = static_cast<int>(plot.points.size());
    // Keyed by the main side, so a sub-plot that touches two curved main sides gets a separate
    // run, and a separate caption, for each.
    std::map<int, std::vector<std::pair<int, CurveAlongEdge>>> runs;
    for (int j = 0; j < n; ++j) {
        const bool straight = contains(plot.straightCurveEdgeIndexes, j);
        if (auto along = curveAlongEdge(boundary, plot.points, j, straight)) {
            runs[along->edgeIndex].emplace_back(j, std::move(*along));
        }
    }
    for (const auto& [e, run] : runs) {
        std::map<int, double> shares;
        for (int k = 0; k < static_cast<int>(plots.size()); ++k) {
            const SubPlot& other = plots[static_cast<std::size_t>(k)];
            // Roads are left out, so the rounding below is shared among the remaining sub-plots.
            if (other.isRoad || other.points.empty()) continue;
            double sum = 0;
            for (int s = 0; s < static_cast<int>(other.points.size()); ++s) {
                const bool straight = contains(other.straightCurveEdgeIndexes, s);
                const auto along = curveAlongEdge(boundary, other.points, s, straight);
                if (along && along->edgeIndex == e) sum += polylineLength(along->points);
            }
            shares[k] = sum;
        }
        // The shares of all the sub-plots are rounded together, so that they still add up to the
        // rounded sum. This needs the sum for every plot, not just for plot i.
        const std::map<int, double> rounded = roundLengthsToInches(shares);
        std::vector<std::pair<int, double>> lengths;
        double total = 0;
        for (const auto& [j, along] : run) {
            const double length = polylineLength(along.points);
            lengths.emplace_back(j, length);
            total += length;
        }
        const auto own = rounded.find(i);
        // Plot i is absent from the result when it is a road or its share is close to zero; its
        // unrounded length is used then.
        const double arc = own != rounded.end() ? own->second : total;
        const int middle = middleSide(lengths);
        // The run's ends are the curve points at its lowest and highest parameter, whichever way
        // the sub-plot walks along the main side.
        double lowT = std::numeric_limits<double>::infinity();
        double highT = -lowT;
        PlanePoint lowPoint, highPoint;
        // Both ends of each side are examined, because a sub-plot may follow the main side
        // forwards or backwards and startT may be the larger of the two.
        for (const auto& [j, along] : run) {
            const PlanePoint start = plot.points[static_cast<std::size_t>(j)];
            const PlanePoint end = pointAtIndex(plot.points, j + 1);
            const std::pair<double, PlanePoint> ends[] = {{along.startT, start}, {along.endT, end}};
            for (const auto& [t, p] : ends) {
                if (t < lowT) {
                    lowT = t;
                    lowPoint = p;
                }
                if (t > highT) {
                    highT = t;
                    highPoint = p;
                }
            }
        }
        const double chord = boundaryDistance(lowPoint, highPoint);
        for (const auto& [j, along] : run) {
            // One side near the middle of the run carries the caption and the others are
            // suppressed. The height can stay 0, because the text for a main side uses only the
            // arc length.
            info[j] = {j != middle, arc, chord, 0, e};
        }
    }
}

// Step 3: sides lying along the sampled curve of a main side.
void sampledCurveInfo(const SubPlot& plot, const BoundaryGeometry& boundary,
                      std::map<int, EdgeCurveInfo>& info) {
    const std::vector<PlanePoint>& main = boundary.exactPoints;
    const int mainCount = static_cast<int>(main.size());
    double diagonal = boundingDiagonal(main, 100);
    // Three thousandths of the plot's diagonal, held between 0.4 and 2: a diagonal of 100 gives
    // 0.4, 300 gives 0.9 and 1000 gives 2.
    const double tolerance = std::clamp(0.003 * diagonal, 0.4, 2.0);
    struct Sampled {
        int edge;
        std::vector<PlanePoint> points;
        std::optional<CurvedEdge> curve;
    };
    std::vector<Sampled> sampled;
    for (const auto& [u, curveSpec] : boundary.curves) {
        if (u < 0 || u >= mainCount) continue;
        const PlanePoint a = main[static_cast<std::size_t>(u)];
        const PlanePoint b = main[static_cast<std::size_t>((u + 1) % mainCount)];
        auto curve = boundary.edgeCurve(u, a, b, true);
        auto points = sampleCurvedEdge(curve, a, b, std::numbers::pi / 180);
        if (points.size() >= 2) sampled.push_back({u, std::move(points), std::move(curve)});
    }
    if (sampled.empty()) return;
    const int n = static_cast<int>(plot.points.size());
    std::map<int, std::vector<std::pair<int, double>>> groups;
    for (int l = 0; l < n; ++l) {
        const PlanePoint a = plot.points[static_cast<std::size_t>(l)];
        const PlanePoint b = pointAtIndex(plot.points, l + 1);
        const PlanePoint m = (a + b) * 0.5;
        for (const Sampled& s : sampled) {
            // The middle is tested as well as the ends, since a side that cuts straight across a
            // deep curve has both ends on it but its middle far off. The break below assigns the
            // side to the first curve that fits, so it never belongs to two groups.
            if (distanceToPolyline(a, s.points) < tolerance &&
                distanceToPolyline(b, s.points) < tolerance &&
                distanceToPolyline(m, s.points) < tolerance) {
                groups[s.edge].emplace_back(l, boundaryDistance(a, b));
                break;
            }
        }
    }
    for (const auto& [u, sides] : groups) {
        const int middle = middleSide(sides);
        // Side ends counted by position; the run's ends are the points counted once.
        std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, PlanePoint>> seen;
        std::vector<int> counts;
        for (const auto& [l, length] : sides) {
            for (const PlanePoint p :
                 {plot.points[static_cast<std::size_t>(l)], pointAtIndex(plot.points, l + 1)}) {
                const std::pair<std::int64_t, std::int64_t> key{keyOf(p.x), keyOf(p.y)};
                auto it = std::find_if(seen.begin(), seen.end(),
                                       [&key](const auto& entry) { return entry.first == key; });
                if (it == seen.end()) {
                    seen.emplace_back(key, p);
                    counts.push_back(1);
                } else {
                    ++counts[static_cast<std::size_t>(it - seen.begin())];
                }
            }
        }
        std::vector<PlanePoint> ends;
        // A corner between two sides of the run is counted twice, an outer end once. For sides A-B
        // and B-C the counts are 1, 2 and 1, which leaves A and C.
        for (std::size_t k = 0; k < seen.size(); ++k) {
            if (counts[k] == 1) ends.push_back(seen[k].second);
        }
        // A run that closes on itself has no corner counted once. The two corners farthest apart
        // then serve as its ends, and starting from -1 lets even a pair at distance 0 be taken.
        if (ends.size() < 2) {
            ends.clear();
            double farthest = -1;
            for (std::size_t p = 0; p < seen.size(); ++p) {
                for (std::size_t q = p + 1; q < seen.size(); ++q) {
                    const double d = boundaryDistance(seen[p].second, seen[q].second);
                    if (d > farthest) {
                        farthest = d;
                        ends = {seen[p].second, seen[q].second};
                    }
                }
            }
        }
        double straightTotal = 0;
        for (const auto& side : sides) straightTotal += side.second;
        // The sum of the straight sides is the fallback, kept when the ends or their places on the
        // curve can't be determined.
        double arc = straightTotal;
        double chord = 0;
        double height = 0;
        const auto owner = std::find_if(sampled.begin(), sampled.end(),
                                        [u = u](const Sampled& s) { return s.edge == u; });
        if (ends.size() >= 2) {
            chord = boundaryDistance(ends[0], ends[1]);
            if (owner != sampled.end() && owner->curve) {
                // The ends are located on the main side as curve parameters, so the arc can be
                // measured on the curve itself instead of along the sub-plot's corners.
                const double t0 = distanceToPolygonEdge(boundary, ends[0], u, main).t;
                const double t1 = distanceToPolygonEdge(boundary, ends[1], u, main).t;
                if (std::isfinite(t0) && std::isfinite(t1)) {
                    double length = 0;
                    PlanePoint previous = owner->curve->pointAt(t0);
                    for (int k = 1; k <= 80; ++k) {
                        // Eighty short chords approximate the arc. The step carries the sign of t1
                        // - t0, so it works as well when the ends come in reverse order.
                        const PlanePoint next = owner->curve->pointAt(t0 + (t1 - t0) * k / 80.0);
                        length += boundaryDistance(previous, next);
                        previous = next;
                    }
                    arc = length;
                }
            }
            if (chord > 0) {
                for (const auto& entry : seen) {
                    // The height is the largest distance of the run's corners from the chord, so a
                    // run of a single side gets 0.
                    height = std::max(height,
                                      projectOntoSegment(entry.second, ends[0], ends[1]).distance);
                }
            }
        }
        // Replaces whatever the earlier steps entered for these sides, including the rounded share
        // from boundaryRunInfo.
        for (const auto& [l, length] : sides) info[l] = {l != middle, arc, chord, height, u};
    }
}

// Returns null for an index out of range and also when the entry at that index holds another type
// than SubPlotRecord; the caller then uses the default label style.
const SubPlotRecord* subPlotRecordAt(const ProjectDocument& document, int i) {
    if (i < 0 || i >= static_cast<int>(document.subPlots.size())) return nullptr;
    return std::get_if<SubPlotRecord>(&document.subPlots[static_cast<std::size_t>(i)]);
}

}  // namespace

std::map<int, EdgeCurveInfo> subPlotEdgeCurveInfo(std::span<const SubPlot> plots, int i,
                                                  const BoundaryGeometry& boundary) {
    std::map<int, EdgeCurveInfo> info;
    if (i < 0 || i >= static_cast<int>(plots.size())) return info;
    const SubPlot& plot = plots[static_cast<std::size_t>(i)];
    if (plot.points.empty()) return info;
    sharedCurveInfo(plots, i, info);
    // The order of the steps matters, because each writes its entries by plain assignment and a
    // later one wins for the same side. The two main-boundary steps need both the curves and the
    // exact points.
    if (!boundary.curves.empty() && !boundary.exactPoints.empty()) {
        boundaryRunInfo(plots, i, boundary, info);
        sampledCurveInfo(plot, boundary, info);
    }
    return info;
}

std::optional<EdgeCaptionPlacement> subPlotEdgeCaptionPlacement(int side,
                                                                std::span<const PlanePoint> points,
                                                                const AnnotationSizing& sizing,
                                                                const EdgeLabelStyle& style) {
    const int n = static_cast<int>(points.size());
    if (n == 0 || side < 0 || side >= n) return std::nullopt;
    const PlanePoint a = points[static_cast<std::size_t>(side)];
    const PlanePoint b = pointAtIndex(points, side + 1);
    const PlanePoint d = b - a;
    double r = std::hypot(d.x, d.y);
    // A side without length would divide by zero; with r set to 1 the normal becomes zero and the
    // caption stays at the point, apart from its own offset.
    if (r == 0 || std::isnan(r)) r = 1;
    const PlanePoint mid = (a + b) * 0.5;
    // The probe that finds the interior goes 8 pixels in, but at most 0.3 of the side's length, so
    // that on a short side it does not shoot through a narrow plot. A side of 10 at zoom 1 is
    // probed 3 units from its middle.
    const double probe = std::min(8 / sizing.safeZoom(), 0.3 * r);
    PlanePoint normal{-d.y / r, d.x / r};
    if (!pointInPolygon(points, mid + normal * probe)) normal = normal * -1;
    double fontSize = style.fontSize.value_or(10);
    if (fontSize == 0 || std::isnan(fontSize)) fontSize = 10;
    // A gap of 5 pixels that ignores the global scale, plus 0.6 of the scaled text size, so larger
    // text moves further from the side.
    const double inset = subplots::unscaledSize(sizing, 5) + 0.6 * sizing.scaled(fontSize);
    const PlanePoint offset{style.offsetX.value_or(0), style.offsetY.value_or(0)};
    return EdgeCaptionPlacement{mid + normal * inset + offset, d};
}

std::string curvedEdgeCaptionText(const EdgeCurveInfo& info, double /*straightLength*/,
                                  LengthInputUnit unit) {
    // A side on a curved main side may be one of several in its run, so only the arc length of the
    // whole run is written. An internal curve gets chord, height and arc.
    if (info.mainEdgeIndex) return "বাঁকা " + formatLength(info.arcLength, unit);
    return "জ্যা " + formatLength(info.chord, unit) + " · h " + formatLength(info.height, unit) +
           " · বাঁকা " + formatLength(info.arcLength, unit);
}

std::optional<OutlineMidpoint> midpointAlongOutline(std::span<const PlanePoint> outline,
                                                    PlanePoint a, PlanePoint b) {
    const int n = static_cast<int>(outline.size());
    if (n < 3) return std::nullopt;
    const auto find = [&](PlanePoint p) {
        for (int k = 0; k < n; ++k) {
            if (boundaryDistance(outline[static_cast<std::size_t>(k)], p) <= 1e-6) return k;
        }
        return -1;
    };
    const int ia = find(a);
    const int ib = find(b);
    if (ia < 0 || ib < 0) return std::nullopt;
    // Counts the steps forward round the closed outline from a to b. With 6 points, a at 5 and b
    // at 1 this is (1 - 5 + 6) % 6 = 2, and the path is 5, 0, 1.
    const int steps = (ib - ia + n) % n;
    if (steps + 1 > n) return std::nullopt;
    std::vector<PlanePoint> path;
    for (int k = 0; k <= steps; ++k) path.push_back(pointAtIndex(outline, ia + k));
    // Two points mean that the outline runs straight from a to b; with no result the caller keeps
    // the caption at the side's own middle.
    if (path.size() < 3) return std::nullopt;
    const double half = polylineLength(path) / 2;
    double running = 0;
    for (std::size_t k = 1; k < path.size(); ++k) {
        const double length = boundaryDistance(path[k - 1], path[k]);
        // Skipping repeated points avoids a division by zero just below.
        if (!(length > 0)) continue;
        if (running + length >= half) {
            // The fraction of this segment still needed to reach the half. For segments of 3 and 5
            // the half is 4, so the point lies (4 - 3) / 5 = 0.2 along the second.
            const double f = (half - running) / length;
            return OutlineMidpoint{path[k - 1] + (path[k] - path[k - 1]) * f,
                                   path[k] - path[k - 1]};
        }
        running += length;
    }
    return std::nullopt;
}

// Rounds lengths in feet to whole inches so that their sum equals the rounded total. Inches of
// 10.5, 5.8 and 3.7 add up to 20 with floors of 18, so the two largest fractions are raised,
// giving 10, 6 and 4; rounding one by one would give 21. Lengths of 1e-7 or less are missing from
// the result, so callers must look keys up.
std::map<int, double> roundLengthsToInches(const std::map<int, double>& lengths) {
    std::map<int, double> out;
    std::vector<std::pair<int, double>> inches;
    for (const auto& [k, feet] : lengths) {
        if (feet > 1e-7) inches.emplace_back(k, 12 * feet);
    }
    if (inches.empty()) return out;
    double sum = 0;
    double floors = 0;
    for (const auto& entry : inches) {
        sum += entry.second;
        floors += std::floor(entry.second);
    }
    const double extra = roundHalfUp(sum) - floors;
    std::stable_sort(inches.begin(), inches.end(), [](const auto& x, const auto& y) {
        const double fx = x.second - std::floor(x.second);
        const double fy = y.second - std::floor(y.second);
        if (fx != fy) return fx > fy;
        // Equal fractions go to the lower key first, which keeps the outcome the same from one
        // paint to the next.
        return x.first < y.first;
    });
    for (std::size_t p = 0; p < inches.size(); ++p) {
        const double whole =
            std::floor(inches[p].second) + (static_cast<double>(p) < extra ? 1 : 0);
        out[inches[p].first] = whole / 12;
    }
    return out;
}

// Brings a direction into the range above -90 and up to 90 degrees, so text never stands on its
// head. 135 degrees becomes -45, 180 becomes 0 and -90 becomes 90; one half turn is enough because
// atan2 stays within -180 to 180.
double uprightAngle(PlanePoint direction) {
    double angle = std::atan2(direction.y, direction.x);
    if (angle > std::numbers::pi / 2) angle -= std::numbers::pi;
    if (angle <= -std::numbers::pi / 2) angle += std::numbers::pi;
    return angle;
}

std::vector<SubPlotEdgeCaption> subPlotEdgeCaptions(const CanvasPaintContext& context,
                                                    GeometryCache& cache, int i,
                                                    const AnnotationSizing& sizing,
                                                    LengthInputUnit unit) {
    std::vector<SubPlotEdgeCaption> captions;
    const FreeformWorkspace& workspace = *context.workspace;
    if (workspace.settings().subPlotEdgeMeasurementMode == "hidden") return captions;
    if (i < 0 || i >= static_cast<int>(cache.subPlots.size())) return captions;
    const SubPlot& plot = cache.subPlots[static_cast<std::size_t>(i)];
    const int n = static_cast<int>(plot.points.size());
    if (n == 0) return captions;
    const std::map<int, EdgeCurveInfo> info =
        subPlotEdgeCurveInfo(cache.subPlots, i, cache.geometry);
    std::vector<PlanePoint> outline;
    // The outline serves only to find midpoints on curves, so it is not requested for a plot whose
    // sides are all straight.
    if (!info.empty()) outline = subPlotOutline(cache, i);
    const bool anyRoad = std::any_of(cache.subPlots.begin(), cache.subPlots.end(),
                                     [](const SubPlot& p) { return p.isRoad; });
    const SubPlotRecord* record = subPlotRecordAt(workspace.document(), i);
    const double zoom = context.view.zoom;
    // Filled by the first caption that has to look outside its side and then reused for the
    // remaining sides of this sub-plot, so most of the work is done at most once per call.
    std::optional<std::vector<SubPlotLabelBox>> marks;

    for (int j = 0; j < n; ++j) {
        const auto entry = info.find(j);
        if (entry != info.end() && entry->second.captionSuppressed) continue;
        const PlanePoint a = plot.points[static_cast<std::size_t>(j)];
        const PlanePoint b = pointAtIndex(plot.points, j + 1);
        const PlanePoint mid = (a + b) * 0.5;
        // A side whose middle lies inside a road plot gets no caption.
        if (anyRoad && isInsideRoadPlot(cache, mid)) continue;
        const double straight = boundaryDistance(a, b);
        SubPlotEdgeCaption caption;
        caption.side = j;
        caption.text = entry == info.end() ? formatLength(straight, unit)
                                           : curvedEdgeCaptionText(entry->second, straight, unit);

        EdgeLabelStyle style;
        if (record) {
            std::string key = "edge_" + std::to_string(j);
            // A style is looked up by the id of the side's first point when there is one, and by
            // the side's number otherwise. Side 3 without an id uses edge_3.
            if (j < static_cast<int>(plot.pointIds.size()) &&
                plot.pointIds[static_cast<std::size_t>(j)] &&
                !plot.pointIds[static_cast<std::size_t>(j)]->empty()) {
                key = "edge_" + *plot.pointIds[static_cast<std::size_t>(j)];
            }
            const auto& styles = record->edgeLabelStyles;
            const auto found =
                std::find_if(styles.begin(), styles.end(),
                             [&key](const auto& entry) { return entry.first == key; });
            if (found != styles.end()) style = found->second;
        }
        const auto placement = subPlotEdgeCaptionPlacement(j, plot.points, sizing, style);
        if (!placement) continue;
        double fontSize = style.fontSize.value_or(10);
        if (fontSize == 0 || std::isnan(fontSize)) fontSize = 10;
        caption.pixelSize = sizing.scaled(fontSize) * zoom;
        caption.colour =
            style.color ? style.color : std::optional(workspace.settings().annotationGlobalColor);
        caption.position = placement->centre;
        caption.angle = uprightAngle(placement->direction);
        if (entry != info.end()) {
            if (const auto m = midpointAlongOutline(outline, a, b)) {
                // The vector from the straight middle to the caption holds the inset and the user
                // offset. Adding it to the middle of the arc keeps both while the caption follows
                // the curve.
                caption.position = m->point + (placement->centre - mid);
                caption.angle = uprightAngle(m->direction);
            }
        } else if (anyRoad && zoom > 0 && straight > 0) {
            const PlanePoint offset{style.offsetX.value_or(0), style.offsetY.value_or(0)};
            // The inset without the style's offset. Subtracting it from the middle mirrors the
            // caption across the side, and the offset is then added back unmirrored: an inset of 3
            // units becomes 3 units outside.
            const PlanePoint inward = placement->centre - offset - mid;
            caption.position = offTheRoads(
                caption, cache, zoom, (b - a) * (1 / straight), straight, mid - inward + offset,
                [&] {
                    if (!marks) {
                        marks = boundaryMarkBoxes(workspace, sizing, zoom, caption.pixelSize, unit);
                    }
                    return *marks;
                });
        }
        captions.push_back(std::move(caption));
    }
    return captions;
}

void paintSubPlotEdgeCaptions(QPainter& painter, const CanvasPaintContext& context,
                              GeometryCache& cache, int i, const AnnotationSizing& sizing,
                              LengthInputUnit unit) {
    for (const SubPlotEdgeCaption& caption : subPlotEdgeCaptions(context, cache, i, sizing, unit)) {
        // The only conversion to the screen. The pixel size already includes the zoom, so it is
        // passed on as it is.
        const CanvasPoint at = context.toScreen({caption.position.x, caption.position.y});
        CanvasTextOptions options;
        options.bold = true;
        options.halo = QColor(255, 255, 255, 242);
        options.rotation = caption.angle;
        drawCanvasText(painter, (caption.text), QPointF(at.x, at.y), colorOrDefault(caption.colour),
                       caption.pixelSize, options);
    }
}

}  // namespace quillmark::freeform
