/*
 * Turns one snapshot of a drawing into shapes, sizes and texts for export, still in canvas
 * coordinates. exportSceneOf takes the document, settings, zoom and geometry cache from the
 * workspace; the constructor builds the cache itself when given none. The label methods read the
 * cached sub-plot and the document's record at the same index, so both lists must keep the same
 * order. Sampled outlines are kept in outlines_ and feed the areas and label anchors.
 */
#include "freeform/export/export_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "freeform/choice/workspace_calculation.h"
#include "freeform/export/export_geometry.h"
#include "freeform/geometry/curved_edge.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/anchored_endpoints.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {
namespace {

constexpr double kDegreeInRadians = std::numbers::pi / 180;

// The projection of p onto the segment a-b as a fraction, and its distance.
std::pair<double, double> projectOnSegment(PlanePoint p, PlanePoint a, PlanePoint b) {
    const PlanePoint d = b - a;
    const double len2 = d.x * d.x + d.y * d.y;
    double t = len2 == 0 ? 0 : ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return {t, boundaryDistance(p, a + d * t)};
}

// Where p lies along a sample polyline (as a distance from its start), when it lies on it.
std::optional<double> stationOn(const std::vector<PlanePoint>& samples, PlanePoint p,
                                double tolerance) {
    double walked = 0;
    std::optional<double> best;
    // Starting at the tolerance makes farther segments fail the test at once. On samples (0,0),
    // (3,0), (3,4) the point (3,2) is halfway along the second segment, so its station is 3 + 0.5
    // x 4 = 5.
    double bestDistance = tolerance;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double seg = boundaryDistance(samples[i - 1], samples[i]);
        const auto [t, distance] = projectOnSegment(p, samples[i - 1], samples[i]);
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = walked + t * seg;
        }
        walked += seg;
    }
    return best;
}

// The stretch of a sample polyline between two stations, in the order from `from` to `to`.
std::vector<PlanePoint> stretchBetween(const std::vector<PlanePoint>& samples, double from,
                                       double to) {
    // The walk runs from the lower to the higher station and is turned round at the end. On the
    // samples (0,0), (3,0), (3,4), going from 5 to 1 collects (1,0), (3,0), (3,2) and returns them
    // reversed.
    const bool reversed = from > to;
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    std::vector<PlanePoint> out;
    double walked = 0;
    const auto at = [](PlanePoint a, PlanePoint b, double f) { return a + (b - a) * f; };
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double seg = boundaryDistance(samples[i - 1], samples[i]);
        const double next = walked + seg;
        // Segments without length are passed over because the fractions below divide by seg.
        if (seg > 0 && next >= lo && walked <= hi) {
            if (out.empty()) out.push_back(at(samples[i - 1], samples[i], (lo - walked) / seg));
            if (next < hi) {
                out.push_back(samples[i]);
            } else {
                out.push_back(at(samples[i - 1], samples[i], (hi - walked) / seg));
                break;
            }
        }
        walked = next;
    }
    if (reversed) std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

// A zoom that is zero, negative or not finite becomes 1, since text sizes are divided by it. A
// cache passed in is used as it is, so it must belong to the same document.
ExportScene::ExportScene(ProjectDocument document, WorkspaceSettings settings, double zoom,
                         std::optional<double> measuredArea, std::shared_ptr<GeometryCache> cache)
    : document_(std::move(document)),
      settings_(std::move(settings)),
      zoom_(zoom > 0 && std::isfinite(zoom) ? zoom : 1),
      measuredArea_(measuredArea),
      cache_(std::move(cache)) {
    if (!cache_) {
        cache_ = std::make_shared<GeometryCache>();
        // The body must use document_, because the parameter has been moved from; the sub-plots
        // are added in document order so that indexes match.
        cache_->geometry = boundaryGeometryOf(document_, zoom_, false);
        for (const PlotRecord& record : document_.subPlots)
            cache_->subPlots.push_back(buildSubPlot(record));
    }
}

ExportScene::~ExportScene() = default;

LengthInputUnit ExportScene::lengthUnit() const {
    return lengthUnitFromKey(settings_.displayLengthUnit);
}

std::string ExportScene::lengthText(double feet) const {
    return formatLength(feet, lengthUnit());
}

const BoundaryGeometry& ExportScene::boundaryGeometry() const {
    return cache_->geometry;
}

bool ExportScene::hasCurvedEdge() const {
    return !document_.curves.empty();
}

int ExportScene::subPlotModelCount() const {
    return static_cast<int>(cache_->subPlots.size());
}

// An index out of range throws, a negative one too, since the cast makes it huge.
const SubPlot& ExportScene::subPlotModel(int index) const {
    return cache_->subPlots.at(static_cast<std::size_t>(index));
}

bool ExportScene::hasRoad() const {
    return std::any_of(cache_->subPlots.begin(), cache_->subPlots.end(),
                       [](const SubPlot& s) { return s.isRoad; });
}

// Puts the inner samples of curved sides between the corners. The result is stored on first use,
// although the method is const, and later calls return a copy of it.
std::vector<PlanePoint> ExportScene::subPlotOutline(int index) const {
    const auto cached = outlines_.find(index);
    if (cached != outlines_.end()) return cached->second;
    const SubPlot& plot = subPlotModel(index);
    std::vector<PlanePoint> outline;
    const std::size_t n = plot.points.size();
    for (std::size_t j = 0; j < n; ++j) {
        const PlanePoint a = plot.points[j];
        const PlanePoint b = plot.points[(j + 1) % n];
        outline.push_back(a);
        const auto curve = plot.internalCurves.find(static_cast<int>(j));
        // The negated comparison treats a NaN height as straight, like one below 1e-7.
        if (curve == plot.internalCurves.end() || !(std::abs(curve->second.height) >= 1e-7))
            continue;
        const auto shape =
            CurvedEdge::fromChord(curve->second.type, a, b, curve->second.height, 0.5);
        if (!shape) continue;
        const auto samples = sampleCurvedEdge(shape, a, b, kDegreeInRadians);
        // The first and last samples stand for the corners a and b, which the loop adds itself;
        // adding them here would double each corner.
        for (std::size_t k = 1; k + 1 < samples.size(); ++k) outline.push_back(samples[k]);
    }
    outlines_[index] = outline;
    return outline;
}

// The absolute value makes the vertex order irrelevant. An outline of 1200 with a deduction of 150
// gives 1050, and a deduction larger than the outline gives 0.
double ExportScene::subPlotArea(int index) const {
    const double outlineArea = std::abs(signedPolygonArea(subPlotOutline(index)));
    if (!hasRoad()) return outlineArea;
    return std::max(0.0, outlineArea - roadDeduction(index));
}

double ExportScene::roadDeduction(int index) const {
    if (!hasRoad()) return 0;
    const SubPlot& plot = subPlotModel(index);
    if (plot.isRoad) return 0;
    return std::isfinite(plot.roadDeductionSqFt) ? std::max(0.0, plot.roadDeductionSqFt) : 0;
}

std::optional<PlanePoint> ExportScene::subPlotLabelAnchor(int index) const {
    const std::vector<PlanePoint> outline = subPlotOutline(index);
    if (outline.size() < 3) return std::nullopt;
    PlanePoint anchor = labelAnchor(outline);
    const auto& record = plotBase(document_.subPlots.at(static_cast<std::size_t>(index)));
    // A shift from the automatic anchor, which may carry the label outside the outline.
    if (record.labelOffset)
        anchor = anchor + PlanePoint{record.labelOffset->first, record.labelOffset->second};
    if (!anchor.isFinite()) return std::nullopt;
    return anchor;
}

std::optional<double> ExportScene::subPlotLabelAngle(int index) const {
    const auto& record = plotBase(document_.subPlots.at(static_cast<std::size_t>(index)));
    // A stored rotation wins even when it is 0. The automatic angle uses the corners, not the
    // sampled outline.
    const double angle =
        record.labelRotation ? *record.labelRotation : autoLabelAngle(subPlotModel(index).points);
    if (!std::isfinite(angle)) return std::nullopt;
    return angle;
}

// A side's own curve comes first, then a boundary curve it lies on. The last two fields tell them
// apart: height and false for the first, 0 and true for the second.
std::optional<SubPlotEdgeCurve> ExportScene::subPlotEdgeCurve(int index, int edge) const {
    const SubPlot& plot = subPlotModel(index);
    const std::size_t n = plot.points.size();
    if (n < 2) return std::nullopt;
    const PlanePoint a = plot.points[static_cast<std::size_t>(edge) % n];
    const PlanePoint b = plot.points[static_cast<std::size_t>(edge + 1) % n];
    const auto own = plot.internalCurves.find(edge);
    if (own != plot.internalCurves.end() && std::abs(own->second.height) >= 1e-7) {
        const auto shape = CurvedEdge::fromChord(own->second.type, a, b, own->second.height, 0.5);
        if (shape)
            return SubPlotEdgeCurve{sampleCurvedEdge(shape, a, b, kDegreeInRadians),
                                    std::abs(own->second.height), false};
    }
    // A side lying on a curved side of the main boundary follows that curve.
    const BoundaryGeometry& geometry = boundaryGeometry();
    const std::vector<PlanePoint> corners = boundaryPointsForExport(document_);
    const std::size_t m = corners.size();
    if (m < 3) return std::nullopt;
    // Solved corners take the measured curve heights, as the boundary itself is exported.
    const bool solved = exactBoundaryPoints(document_).size() >= 3;
    const double chord = boundaryDistance(a, b);
    // A ten-thousandth of the chord, at least 0.001: a chord of 50 allows 0.005, a chord of 5
    // allows 0.001.
    const double tolerance = std::max(1e-3, chord * 1e-4);
    for (const auto& [i, curve] : geometry.curves) {
        if (i < 0 || static_cast<std::size_t>(i) >= m) continue;
        const PlanePoint p = corners[static_cast<std::size_t>(i)];
        const PlanePoint q = corners[(static_cast<std::size_t>(i) + 1) % m];
        const auto shape = geometry.edgeCurve(i, p, q, solved);
        if (!shape) continue;
        // Finer than the other sampling, so that a corner on the curve falls within the small
        // tolerance of the sample line.
        const auto samples = sampleCurvedEdge(shape, p, q, kDegreeInRadians / 4);
        const auto from = stationOn(samples, a, tolerance);
        const auto to = stationOn(samples, b, tolerance);
        // Both ends must lie on the curve at different places; only the ends are tested, not the
        // side between them.
        if (!from || !to || std::abs(*from - *to) < 1e-6) continue;
        auto stretch = stretchBetween(samples, *from, *to);
        if (stretch.size() >= 2) return SubPlotEdgeCurve{std::move(stretch), 0, true};
    }
    return std::nullopt;
}

PlanePoint ExportScene::resolveAnchoredPoint(const AnchoredEndpoint& end) const {
    return resolveStoredEndpoint(end, anchorGeometryOf(document_, *cache_));
}

std::optional<DimensionShape> ExportScene::dimensionGeometry(const DimensionItem& item) const {
    const PlanePoint p1 = resolveAnchoredPoint(item.p1);
    const PlanePoint p2 = resolveAnchoredPoint(item.p2);
    const double length = boundaryDistance(p1, p2);
    if (!(length >= 1e-9) || !p1.isFinite() || !p2.isFinite()) return std::nullopt;
    const PlanePoint u = (p2 - p1) * (1 / length);
    // u turned by 90 degrees: for a line to the right, (1,0), it is (0,1), which points down on
    // the canvas, so a positive offset moves the line down.
    const PlanePoint normal{-u.y, u.x};
    const double offset = item.offset && std::isfinite(*item.offset) ? *item.offset : 0;
    DimensionShape shape;
    // Canvas font pixels at the zoom the dimension was drawn for become drawing units.
    const double fontPx = item.fontSize && *item.fontSize > 0 ? *item.fontSize : 12;
    const double refZoom =
        item.scaleReferenceZoom && *item.scaleReferenceZoom > 0 ? *item.scaleReferenceZoom : zoom_;
    // 12 pixels at font scale 1 and reference zoom 4 become 3 drawing units.
    shape.textSize = fontPx * settings_.dimensionFontScale / refZoom;
    shape.lineStart = p1 + normal * offset;
    shape.lineEnd = p2 + normal * offset;
    // The extension lines run past the dimension line away from the measured points, so the sign
    // follows the offset; 0 counts as positive.
    const double overshoot = (offset >= 0 ? 1 : -1) * shape.textSize * 0.3;
    shape.extension1 = {p1, shape.lineStart + normal * overshoot};
    shape.extension2 = {p2, shape.lineEnd + normal * overshoot};
    // At most a third of the length, so the two heads cannot meet: text size 3 on length 6 gives
    // min(2.4, 2) = 2.
    const double arrow = std::min(shape.textSize * 0.8, length / 3);
    const PlanePoint side = normal * (arrow * 0.3);
    shape.arrowStart = {shape.lineStart, shape.lineStart + u * arrow + side,
                        shape.lineStart + u * arrow - side};
    shape.arrowEnd = {shape.lineEnd, shape.lineEnd - u * arrow + side,
                      shape.lineEnd - u * arrow - side};
    shape.textAnchor = (shape.lineStart + shape.lineEnd) * 0.5;
    // An empty custom text falls back to the measured length, taken between the resolved points
    // and untouched by the offset.
    const bool custom = item.customText && !item.customText->empty();
    shape.text = custom ? *item.customText : lengthText(length);
    shape.colour = item.customColor.value_or(false) && item.color
                       ? item.color
                       : std::optional<std::string>(settings_.annotationGlobalColor);
    return shape;
}

std::optional<double> ExportScene::customTextHeight(const CustomText& text) const {
    const double size = text.size && *text.size > 0 ? *text.size : 16;
    const double scale = settings_.annotationGlobalScale;
    // Texts that scale with the plan keep the size they had at the zoom they were placed at.
    const double refZoom =
        text.scaleWithPlan.value_or(true) && text.scaleReferenceZoom && *text.scaleReferenceZoom > 0
            ? *text.scaleReferenceZoom
            : zoom_;
    // Size 16 at scale 1 with reference zoom 2 is 8 units high whatever the current zoom; with
    // scaleWithPlan off and the current zoom at 8 it is 2.
    const double height = size * scale / refZoom;
    if (!std::isfinite(height) || height <= 0) return std::nullopt;
    return height;
}

double autoLabelAngle(const std::vector<PlanePoint>& points) {
    const std::size_t n = points.size();
    if (n < 2) return 0;
    double longest = -1;
    PlanePoint dir;
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint d = points[(i + 1) % n] - points[i];
        const double len = std::hypot(d.x, d.y);
        if (len > longest) {
            longest = len;
            dir = d;
        }
    }
    if (!(longest > 0)) return 0;
    const PlanePoint u = dir * (1 / longest);
    double minA = 0, maxA = 0, minC = 0, maxC = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint p = points[i] - points[0];
        const double along = p.x * u.x + p.y * u.y;
        const double across = -p.x * u.y + p.y * u.x;
        if (i == 0 || along < minA) minA = along;
        if (i == 0 || along > maxA) maxA = along;
        if (i == 0 || across < minC) minC = across;
        if (i == 0 || across > maxC) maxC = across;
    }
    const double lengthAlong = maxA - minA;
    const double lengthAcross = maxC - minC;
    // Only long shapes are turned: 30 by 10 passes, 15 by 10 is under 1.6 and stays at 0, as does
    // a shape thinner than 0.01.
    if (lengthAcross < 0.01 || lengthAlong < 1.6 * lengthAcross) return 0;
    // Measured with y down and not folded: a longest side running from right to left gives 180.
    return std::atan2(u.y, u.x) * 180 / std::numbers::pi;
}

// The scene works on its own document from copy(), together with the cache and zoom taken in the
// same call; a null cache makes the constructor build one.
std::unique_ptr<ExportScene> exportSceneOf(FreeformWorkspace& workspace) {
    std::optional<double> area = measuredArea(workspace);
    auto cache = workspaceGeometryCache(workspace);
    return std::make_unique<ExportScene>(workspace.document().copy(), workspace.settings(),
                                         workspace.zoom(), area, std::move(cache));
}

}  // namespace quillmark::freeform
