/*
 * Converts a project into the parts and numbered points that a survey export lists. One export
 * origin is chosen first, and outlines, corners and reference points all go through it, so that
 * they can be compared by distance. buildExportParts then makes the shapes, and numberExportPoints
 * merges shared corners and gives each point an id, taken from a nearby reference point where
 * possible. Parts and cornerIds stay parallel throughout, which forPart relies on to cut out a
 * single shape.
 */
#include "freeform/export/survey_export_model.h"

#include <cmath>
#include <map>
#include <set>

#include "freeform/document/project_document.h"
#include "freeform/export/export_scene.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::freeform {
namespace {

constexpr double kOneDegree = 3.14159265358979323846 / 180;

// Snaps a position to a grid of 0.005 so that corners differing only by rounding noise share one
// key: x = 1.234 gives 246.8 and x = 1.236 gives 247.2, both 247.
std::string positionKey(double x, double y) {
    return std::to_string(std::llround(x * 200)) + ":" + std::to_string(std::llround(y * 200));
}

}  // namespace

std::vector<ExportPart> buildExportParts(
    const ProjectDocument& document, ExportOrigin origin, std::optional<double> area,
    const std::optional<std::vector<PlanePoint>>& sampledBoundary, bool includePlots,
    bool includeRoads, const std::optional<std::vector<std::vector<PlanePoint>>>& subOutlines) {
    const auto T = [&](const std::vector<PlanePoint>& points) {
        std::vector<PlanePoint> out;
        out.reserve(points.size());
        for (const PlanePoint& p : points) out.push_back(toExportCoordinates(origin, p));
        return out;
    };
    std::vector<ExportPart> parts;
    const std::vector<PlanePoint> corners = boundaryPointsForExport(document);
    // Fewer than three corners enclose nothing, so the boundary part is left out; sub-plots are
    // still exported.
    if (corners.size() >= 3) {
        ExportPart part;
        part.kind = ExportShapeKind::boundary;
        part.corners = T(corners);
        part.outline =
            sampledBoundary && sampledBoundary->size() >= 3 ? T(*sampledBoundary) : part.corners;
        const std::string dag = trimmedBlanks(document.mainPlotDagNumber);
        part.name = dag.empty() ? "মূল জমি" : "দাগ " + dag;
        // A given area is used as it is. Otherwise the outline's own is taken, made positive
        // because its sign depends on the direction in which the points run.
        part.area = area ? *area : std::abs(signedPolygonArea(part.outline));
        parts.push_back(std::move(part));
    }
    // Only records that are kept advance these counters, so short or excluded ones leave no gaps
    // in the default names.
    int plots = 0;
    int roads = 0;
    for (std::size_t i = 0; i < document.subPlots.size(); ++i) {
        const PlotRecord& record = document.subPlots[i];
        const PlotRecordBase& base = plotBase(record);
        const bool road = isRoad(record);
        if (base.points.size() < 3) continue;
        if (road ? !includeRoads : !includePlots) continue;
        ExportPart part;
        part.kind = road ? ExportShapeKind::road : ExportShapeKind::plot;
        std::vector<PlanePoint> points;
        for (const BoundaryPoint& p : base.points) points.push_back({p.x, p.y});
        part.corners = T(points);
        // Outlines are looked up by the record's position in the document, not by the number of
        // parts made so far, so skipped records do not shift them.
        const bool haveOutline =
            subOutlines && i < subOutlines->size() && (*subOutlines)[i].size() >= 3;
        part.outline = haveOutline ? T((*subOutlines)[i]) : part.corners;
        const std::string label = trimmedBlanks(base.label.value_or(""));
        // A labelled record uses up a number too: if the first plot is labelled and the second is
        // not, the second is named with 2.
        part.name = !label.empty() ? label
                    : road         ? "রাস্তা " + formatBengaliDigits(roads + 1)
                                   : "প্লট " + formatBengaliDigits(plots + 1);
        (road ? roads : plots) += 1;
        // Unlike the boundary's area, a stored one counts only when finite and above zero;
        // otherwise it is computed from the outline.
        part.area = base.area && std::isfinite(*base.area) && *base.area > 0
                        ? *base.area
                        : std::abs(signedPolygonArea(part.outline));
        parts.push_back(std::move(part));
    }
    return parts;
}

SurveyExportModel numberExportPoints(std::vector<ExportPart> parts, bool includeReferencePoints,
                                     const std::vector<SurveyExportPoint>& referencePoints) {
    SurveyExportModel model;
    // All reference ids are reserved up front, even if those points are not exported, so a
    // generated number cannot collide with one. With references "1" and "3", new corners get 2, 4,
    // 5.
    std::set<std::string> reserved;
    for (const auto& ref : referencePoints) reserved.insert(ref.id);
    long long counter = 1;
    const auto nextFree = [&] {
        while (reserved.count(std::to_string(counter)) != 0) ++counter;
        const std::string id = std::to_string(counter);
        reserved.insert(id);
        ++counter;
        return id;
    };
    std::map<std::string, std::size_t> byKey;
    std::vector<bool> taken(referencePoints.size(), false);
    int plotNumber = 0;
    int roadNumber = 0;
    // Order matters: a corner shared by several parts is created by the first of them and keeps
    // that part's code. A plot corner lying on a boundary corner therefore stays "BND" unless a
    // matched reference brought its own code.
    for (const ExportPart& part : parts) {
        const std::string code = part.kind == ExportShapeKind::boundary ? std::string("BND")
                                 : part.kind == ExportShapeKind::plot
                                     ? "PLOT" + std::to_string(++plotNumber)
                                     : "ROAD" + std::to_string(++roadNumber);
        std::vector<std::string> ids;
        for (const PlanePoint& corner : part.corners) {
            const std::string key = positionKey(corner.x, corner.y);
            const auto known = byKey.find(key);
            if (known != byKey.end()) {
                ids.push_back(model.points[known->second].id);
                continue;
            }
            std::optional<std::size_t> nearest;
            double nearestDistance = 0;
            for (std::size_t r = 0; r < referencePoints.size(); ++r) {
                const double d =
                    std::hypot(referencePoints[r].x - corner.x, referencePoints[r].y - corner.y);
                // Of equally near ones the later wins.
                if (d <= 0.05 && (!nearest || d <= nearestDistance)) {
                    nearest = r;
                    nearestDistance = d;
                }
            }
            SurveyExportPoint point;
            point.x = corner.x;
            point.y = corner.y;
            // The corner keeps its own coordinates and takes only id, elevation and code from the
            // reference. A corner at (10, 5) with free reference "7" at (10.03, 5) becomes point 7
            // at (10, 5). Each reference serves one corner; if the nearest is taken, the corner
            // gets a new number.
            if (nearest && !taken[*nearest]) {
                const SurveyExportPoint& ref = referencePoints[*nearest];
                taken[*nearest] = true;
                point.id = ref.id;
                point.elevation = ref.elevation;
                point.code = ref.code.empty() ? code : ref.code;
            } else {
                point.id = nextFree();
                point.code = code;
            }
            byKey[key] = model.points.size();
            ids.push_back(point.id);
            model.points.push_back(std::move(point));
        }
        model.cornerIds.push_back(std::move(ids));
    }
    // This switch governs only the references left over; those matched to corners have already
    // lent their ids above. A leftover on an occupied grid position is skipped, so no position is
    // listed twice.
    if (includeReferencePoints) {
        for (std::size_t r = 0; r < referencePoints.size(); ++r) {
            if (taken[r]) continue;
            const std::string key = positionKey(referencePoints[r].x, referencePoints[r].y);
            if (byKey.count(key) != 0) continue;
            byKey[key] = model.points.size();
            model.points.push_back(referencePoints[r]);
        }
    }
    model.parts = std::move(parts);
    return model;
}

SurveyExportModel SurveyExportModel::forPart(std::optional<int> partIndex) const {
    // Negative values are tested before the cast, which would turn them into huge indexes. No
    // index, or one out of range, returns the whole model.
    if (!partIndex || *partIndex < 0 || static_cast<std::size_t>(*partIndex) >= parts.size())
        return *this;
    const auto index = static_cast<std::size_t>(*partIndex);
    SurveyExportModel one;
    one.parts = {parts[index]};
    one.cornerIds = {cornerIds[index]};
    // Only points that are corners of the chosen part survive; unmatched reference points are
    // dropped.
    const std::set<std::string> wanted(cornerIds[index].begin(), cornerIds[index].end());
    for (const SurveyExportPoint& p : points) {
        if (wanted.count(p.id) != 0) one.points.push_back(p);
    }
    return one;
}

SurveyExportModel buildSurveyExportModel(const ExportScene& scene, const ExportOptions& options) {
    const ProjectDocument& document = scene.document();
    const std::vector<SurveyReferencePoint> refs = readSurveyReferencePoints(document);
    std::vector<PlanePoint> refPositions;
    // Reference points take part in choosing the origin only when they are to be exported, though
    // they are still used for matching corners below.
    if (options.includePoints) {
        for (const auto& r : refs) refPositions.push_back({r.x, r.y});
    }
    const ExportOrigin origin = exportOrigin(document, refPositions, options.useSurveyFrame);
    std::optional<std::vector<PlanePoint>> sampled;
    std::optional<double> area;
    const std::vector<PlanePoint> exact = exactBoundaryPoints(document);
    if (exact.size() >= 3) {
        // A geometry failure leaves the parts to their corner points.
        try {
            if (scene.hasCurvedEdge())
                sampled = scene.boundaryGeometry().outline(exact, true, kOneDegree);
            area = scene.measuredArea();
        } catch (const std::exception&) {
            // Both are dropped together, so that outline and area then come from the same corner
            // points.
            sampled.reset();
            area.reset();
        }
    }
    std::optional<std::vector<std::vector<PlanePoint>>> subOutlines;
    if (scene.hasCurvedEdge()) {
        subOutlines.emplace();
        // One entry per sub-plot in index order, even if its outline is short, because
        // buildExportParts finds them by position.
        for (int i = 0; i < scene.subPlotModelCount(); ++i)
            subOutlines->push_back(scene.subPlotOutline(i));
    }
    std::vector<ExportPart> parts = buildExportParts(
        document, origin, area, sampled, options.includePlots, options.includeRoads, subOutlines);
    std::vector<SurveyExportPoint> points;
    for (const SurveyReferencePoint& r : refs) {
        const PlanePoint p = toExportCoordinates(origin, {r.x, r.y});
        points.push_back({r.id, p.x, p.y, r.z, r.code});
    }
    return numberExportPoints(std::move(parts), options.includePoints, points);
}

ExportOptions withValidPart(ExportOptions options, const SurveyExportModel& model) {
    if (options.partIndex && (*options.partIndex < 0 ||
                              static_cast<std::size_t>(*options.partIndex) >= model.parts.size())) {
        // An index can go stale when options change: with roads switched off, five parts may
        // become three, and index 4 no longer exists. Clearing it selects the whole model.
        options.partIndex.reset();
    }
    return options;
}

SurveyExportModel buildSurveyExportModel(FreeformWorkspace& workspace,
                                         const ExportOptions& options) {
    // The temporary scene lives until the end of this statement, so it outlasts the building of
    // the model.
    return buildSurveyExportModel(*exportSceneOf(workspace), options);
}

}  // namespace quillmark::freeform
