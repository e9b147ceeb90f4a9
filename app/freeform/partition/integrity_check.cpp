/*
 * Tests a division of land into plots and roads and reports what does not fit. The pure check
 * turns the main boundary and each plot into cleaned outlines, tests each shape alone, then pairs
 * of plots, and finally balances the areas against the total. The workspace functions feed it from
 * the geometry cache, keep the report in a workspace attachment and stamp the phase state with the
 * revision. A kept report is handed out only while that stamp equals the workspace's current
 * revision, so the report and the stamp have to be written together.
 */
#include "freeform/partition/integrity_check.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "freeform/choice/workspace_calculation.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/measure/shape_solver.h"
#include "freeform/partition/area_rules.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/point_in_polygon.h"
#include "geometry/polygon_helpers.h"
#include "geometry/polygon_overlap.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

using geometry::polygonOverlapArea;
using geometry::SegmentProjection;

namespace {

inline constexpr const char* kIntegrityAttachment = "freeform-partition-integrity";

// Two points this close are one.
constexpr double kMergeDistance = 1e-5;
// Boxes must overlap by more than this on both axes before the polygons are compared.
constexpr double kBoxGap = 1e-5;
// A plot point this close to the main outline's edge still lies inside it.
constexpr double kInsideTolerance = 0.05;
// The main outline's curved sides are sampled every 2 degrees.
constexpr double kMainCurveStep = std::numbers::pi / 90;

// The optional tells a workspace that has not been checked, or whose report was cleared, from one
// that holds a report.
struct IntegrityReportHolder {
    std::optional<IntegrityReport> report;
};

IntegrityReportHolder& holderOf(FreeformWorkspace& workspace) {
    return workspace.attachment<IntegrityReportHolder>(kIntegrityAttachment);
}

bool isSimple(std::span<const PlanePoint> points) {
    return points.size() >= 3 && isSimplePolygon(points);
}

// Whether a vertex lies on a side that is not its own: a zero-width spike, a repeated corner
// or a pinch where the outline touches itself. Such a plot covers the right area but is no
// simple polygon, and offsets, hatches and exports go wrong on it.
bool touchesItself(std::span<const PlanePoint> points) {
    // Compares each vertex with each side it does not belong to, so the work grows with the square
    // of the vertex count. In a triangle, vertex 0 owns sides 2 and 0 and is measured against side
    // 1 only. Outlines should be cleaned first, so that neighbouring points closer than the merge
    // distance do not count as a touch.
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            // Side j runs from point j to point j + 1; point i's own sides are i - 1 and i.
            if (j == i || (j + 1) % n == i) continue;
            const SegmentProjection hit =
                projectOntoSegment(points[i], points[j], points[(j + 1) % n]);
            if (hit.distance <= kMergeDistance) return true;
        }
    }
    return false;
}

// The index starts at 0 and the shown number at 1, so an unlabelled first plot is number 1.
std::string plotName(const SubPlot& plot, int index) {
    if (!plot.label.empty()) return plot.label;
    return "প্লট " + bengaliIntegerText(index + 1);
}

std::string areaText(double squareFeet, AreaUnit unit) {
    return formatAreaNumber(squareFeet, unit) + " " + std::string(areaUnitLabel(unit));
}

struct Box {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
};

Box boxOf(std::span<const PlanePoint> points) {
    // Needs at least one point, since front() on an empty span is undefined; the pair loop skips
    // empty outlines before calling this.
    Box box{points.front().x, points.front().y, points.front().x, points.front().y};
    for (const PlanePoint& p : points) {
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

bool boxesOverlap(const Box& a, const Box& b) {
    // Neighbours that merely share a border do not count. Boxes spanning x 0 to 10 and 10 to 20
    // give 10 - 10 = 0, which is not above the gap, so the costly polygon comparison is skipped.
    return std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX) > kBoxGap &&
           std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY) > kBoxGap;
}

// The main outline: the solved points when there is one for every drawn point (at least 3),
// else the drawn points, with curved sides sampled.
std::vector<PlanePoint> mainOutline(const BoundaryGeometry& boundary) {
    // The flag also goes to outline(), so the points and the kind of points it is told about stay
    // in step.
    const bool exact = boundary.exactPoints.size() == boundary.drawnPoints.size() &&
                       boundary.exactPoints.size() >= 3;
    const std::vector<PlanePoint>& points = exact ? boundary.exactPoints : boundary.drawnPoints;
    return cleanOutline(boundary.outline(points, exact, kMainCurveStep));
}

}  // namespace

std::vector<PlanePoint> cleanOutline(std::span<const PlanePoint> points) {
    std::vector<PlanePoint> kept;
    for (const PlanePoint& p : points) {
        if (!p.isFinite()) continue;
        if (!kept.empty()) {
            // The distance is taken from the last point kept, not the last one read. With points
            // at 0, 0.000006 and 0.000012 ft along a line, the second is dropped and the third is
            // kept, because it is 0.000012 from the first.
            const double d = boundaryDistance(kept.back(), p);
            // A NaN distance fails the comparison and skips the point as well.
            if (!(d > kMergeDistance)) continue;
        }
        kept.push_back(p);
    }
    // The outline closes implicitly from last to first, so a repeated closing corner would form a
    // side of almost no length.
    if (kept.size() >= 2 && boundaryDistance(kept.front(), kept.back()) <= kMergeDistance) {
        kept.pop_back();
    }
    return kept;
}

bool outlineInsideMain(std::span<const PlanePoint> main, std::span<const PlanePoint> outline) {
    if (main.size() < 3) return false;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint a = outline[i];
        const PlanePoint b = outline[(i + 1) % n];
        // The end of an edge is left out because it is the start of the next one. The samples
        // between corners catch an edge that cuts across a notch of the main outline although both
        // its corners lie inside. An empty outline passes, so callers first require a simple
        // polygon.
        for (const double t : {0.0, 0.25, 0.5, 0.75}) {
            const PlanePoint p = a + (b - a) * t;
            if (!pointInPolygon(main, p, kInsideTolerance, true)) return false;
        }
    }
    return true;
}

bool plotOutlineSound(const BoundaryGeometry& boundary, const SubPlot& plot) {
    const std::vector<PlanePoint> outline = cleanOutline(
        plotOutline(boundary, plot.points, plot.internalCurves, plot.straightCurveEdgeIndexes));
    // The order matters: the inside test runs only on an outline already known to be a simple
    // polygon with at least 3 points.
    return isSimple(outline) && !touchesItself(outline) &&
           outlineInsideMain(mainOutline(boundary), outline);
}

IntegrityReport checkPartitionIntegrity(const BoundaryGeometry& boundary,
                                        std::span<const SubPlot> subPlots, AreaUnit unit,
                                        double total) {
    // Both tolerances grow with the land but have a floor. For 10000 square feet they are 5 and
    // 0.1; for 400 they would be 0.2 and 0.004, so the floors 0.25 and 0.05 apply.
    const double remainingTol = std::max(0.0005 * total, 0.25);
    const double overlapTol = std::max(0.00001 * total, 0.05);

    const std::vector<PlanePoint> main = mainOutline(boundary);

    std::vector<IntegrityPlot> plots;
    std::vector<SubPlot> roads;
    for (const SubPlot& plot : subPlots) {
        if (plot.isRoad) {
            // Roads outside the land get no shape test here; the area sums below still receive the
            // full list.
            if (plot.location != "outside" && plot.points.size() >= 3) roads.push_back(plot);
            continue;
        }
        if (plot.points.size() < 3) continue;
        IntegrityPlot tested;
        tested.outline = cleanOutline(
            plotOutline(boundary, plot.points, plot.internalCurves, plot.straightCurveEdgeIndexes));
        // The index counts tested plots, not positions in the list. An unlabelled plot that
        // follows one road and one tested plot is therefore named number 2.
        tested.index = static_cast<int>(plots.size());
        tested.name = plotName(plot, tested.index);
        tested.subPlot = plot;
        plots.push_back(std::move(tested));
    }

    IntegrityReport report;
    auto error = [&report](std::string message) {
        report.issues.push_back({"error", std::move(message)});
    };

    if (!isSimple(main)) error("মূল boundary বৈধ নয় বা নিজেই একে অপরকে অতিক্রম করেছে।");

    for (const IntegrityPlot& plot : plots) {
        // A malformed outline gets the single message about its shape and is not also reported as
        // lying outside.
        if (isSimple(plot.outline) && !touchesItself(plot.outline)) {
            if (!outlineInsideMain(main, plot.outline)) {
                error(plot.name + "-এর অংশ মূল boundary-এর বাইরে গেছে।");
            }
        } else {
            error(plot.name + "-এর boundary অসম্পূর্ণ বা self-intersecting।");
        }
    }

    for (std::size_t k = 0; k < roads.size(); ++k) {
        // Roads are tested on their stored points, without the curve sampling that plots go
        // through, and are numbered among the collected roads from 1.
        const std::vector<PlanePoint> r = cleanOutline(roads[k].points);
        if (!isSimple(r)) {
            error("রাস্তা " + bengaliIntegerText(static_cast<std::int64_t>(k + 1)) +
                  "-এর geometry বৈধ নয়।");
        }
    }

    for (std::size_t i = 0; i < plots.size(); ++i) {
        if (plots[i].outline.empty()) continue;
        const Box a = boxOf(plots[i].outline);
        // Starting at i + 1 visits each pair once, so an overlap is reported one time.
        for (std::size_t j = i + 1; j < plots.size(); ++j) {
            if (plots[j].outline.empty()) continue;
            if (!boxesOverlap(a, boxOf(plots[j].outline))) continue;
            const double overlap = polygonOverlapArea(plots[i].outline, plots[j].outline);
            if (overlap > overlapTol) {
                error(plots[i].name + " ও " + plots[j].name + "-এ " + areaText(overlap, unit) +
                      " overlap আছে।");
            }
        }
    }

    double allocated = 0;
    for (const IntegrityPlot& plot : plots) {
        // The full list goes along, roads included, because the plot's area is wanted after roads
        // are taken off.
        allocated += subPlotAreaAfterRoads(plot.subPlot, subPlots, &boundary);
    }
    const double roadArea = roadLandCounted(subPlots, &boundary);
    // With a total of 1000 the tolerance is 0.5: accounting for 1003 leaves -3 and is an error,
    // 990 leaves 10 and is a warning, and 999.8 raises nothing.
    const double remaining = total - (allocated + roadArea);
    if (remaining < -remainingTol) {
        error("মোট জমির চেয়ে " + areaText(std::abs(remaining), unit) + " বেশি হিসাব হয়েছে।");
    } else if (remaining > remainingTol && !plots.empty()) {
        // The last branch is reached only without tested plots, and an excess takes precedence
        // over it: roads alone that exceed the total give the error and not the nothing-to-check
        // warning.
        report.issues.push_back({"warning", areaText(remaining, unit) +
                                                " এখনো অবশিষ্ট আছে—পূর্ণ বণ্টন হলে gap যাচাই করুন।"});
    } else if (plots.empty()) {
        report.issues.push_back({"warning", kNoSubPlotToCheck});
    }

    report.accountedArea = allocated + roadArea;
    report.remainingArea = remaining;
    // The level is derived last, once all the issues are in, and one error outweighs any number of
    // warnings.
    const bool anyError = std::any_of(report.issues.begin(), report.issues.end(),
                                      [](const IntegrityIssue& i) { return i.level == "error"; });
    report.level = anyError ? "error" : report.issues.empty() ? "ok" : "warning";
    return report;
}

double solvedAreaSqft(FreeformWorkspace& workspace) {
    const std::optional<double> measured = measuredArea(workspace);
    // An absent, non-finite, zero or negative measurement falls through to the polygon.
    if (measured && std::isfinite(*measured) && *measured > 0) return *measured;
    const std::vector<PlanePoint> exact = exactBoundaryPoints(workspace.document());
    // The signed area depends on the direction in which the corners run, so its sign is dropped.
    return std::abs(signedPolygonArea(exact));
}

AreaUnit workspaceAreaUnit(const FreeformWorkspace& workspace) {
    return areaUnitFromKey(workspace.settings().subPlotAreaUnit);
}

IntegrityReport runPartitionIntegrityCheck(FreeformWorkspace& workspace,
                                           PartitionPhaseState& phaseState) {
    const std::shared_ptr<GeometryCache> cache = workspaceGeometryCache(workspace);
    const double total = solvedAreaSqft(workspace);
    IntegrityReport report = checkPartitionIntegrity(cache->geometry, cache->subPlots,
                                                     workspaceAreaUnit(workspace), total);
    // The report and its revision are stored together before a toast is shown. The phase state
    // passed in must be the one belonging to this workspace, since currentIntegrityReport looks
    // the revision up there.
    holderOf(workspace).report = report;
    phaseState.reportRevision = workspace.revision();
    if (report.level == "ok") {
        workspace.showSuccess(kIntegrityOkToast);
    } else if (report.level == "error") {
        workspace.showError(kIntegrityErrorToast);
    } else {
        workspace.showToast(kIntegrityWarningToast, ToastKind::info);
    }
    return report;
}

std::optional<IntegrityReport> currentIntegrityReport(FreeformWorkspace& workspace) {
    const auto& held = holderOf(workspace).report;
    // The report is not erased when it goes stale; it is only withheld, and the next check
    // overwrites it.
    if (!held || partitionPhaseStateOf(workspace).reportRevision != workspace.revision()) {
        return std::nullopt;
    }
    return held;
}

void clearIntegrityReport(FreeformWorkspace& workspace) {
    holderOf(workspace).report.reset();
    partitionPhaseStateOf(workspace).reportRevision = -1;
}

}  // namespace quillmark::freeform
