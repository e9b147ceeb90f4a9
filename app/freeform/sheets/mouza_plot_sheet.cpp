#include "freeform/sheets/mouza_plot_sheet.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "freeform/document/project_document.h"
#include "freeform/sheets/mouza_vertex_selection.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {

using geometry::SegmentProjection;

namespace {

constexpr double kShortestSide = 1e-6;
constexpr double kFootLow = 0.02;
constexpr double kFootHigh = 0.98;

PlanePoint planeOf(const BoundaryPoint& p) {
    return {p.x, p.y};
}

// The plot an action was built for, found again when it runs: by id when it had one.
MouzaPlot* findPlot(ProjectDocument& document, int index, const std::optional<std::string>& id) {
    if (id && !id->empty()) {
        for (MouzaPlot& plot : document.mouzaPlots) {
            if (plot.id == id) return &plot;
        }
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(document.mouzaPlots.size())) return nullptr;
    return &document.mouzaPlots[static_cast<std::size_t>(index)];
}

std::optional<int> sideIndexOf(const std::string& key) {
    if (key.empty() || key.size() > 9) return std::nullopt;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return std::stoi(key);
}

// Side curves follow their sides when the outline gains or loses a point: `newSide` gives the new
// index of an old side, none for a side that no longer exists as it was (it is then drawn
// straight). Keys that are not side indexes are kept as they are.
template <typename NewSide>
void renumberCurves(MouzaPlot& plot, NewSide newSide) {
    RecordMap<CurveSpec> kept;
    for (auto& [key, curve] : plot.curves) {
        const std::optional<int> side = sideIndexOf(key);
        if (!side) {
            kept.emplace_back(key, std::move(curve));
            continue;
        }
        if (const std::optional<int> moved = newSide(*side))
            kept.emplace_back(std::to_string(*moved), std::move(curve));
    }
    plot.curves = std::move(kept);
}

}  // namespace

std::optional<MouzaVertexHit> nearestMouzaVertex(const ProjectDocument& document, PlanePoint p,
                                                 double radius) {
    std::optional<MouzaVertexHit> best;
    for (std::size_t i = 0; i < document.mouzaPlots.size(); ++i) {
        const auto& points = document.mouzaPlots[i].points;
        for (std::size_t k = 0; k < points.size(); ++k) {
            const double d = boundaryDistance(p, planeOf(points[k]));
            if (!(d <= radius)) continue;
            if (!best || d <= best->distance)
                best = MouzaVertexHit{static_cast<int>(i), static_cast<int>(k), d};
        }
    }
    return best;
}

std::optional<MouzaLineHit> nearestMouzaLinePoint(const ProjectDocument& document, PlanePoint p,
                                                  double radius) {
    std::optional<MouzaLineHit> best;
    for (std::size_t i = 0; i < document.mouzaPlots.size(); ++i) {
        const auto& points = document.mouzaPlots[i].points;
        const std::size_t n = points.size();
        if (n < 2) continue;
        for (std::size_t s = 0; s < n; ++s) {
            const PlanePoint a = planeOf(points[s]);
            const PlanePoint b = planeOf(points[(s + 1) % n]);
            if (!(boundaryDistance(a, b) >= kShortestSide)) continue;
            const SegmentProjection foot = projectOntoSegment(p, a, b);
            if (!(foot.t > kFootLow && foot.t < kFootHigh)) continue;
            if (!(foot.distance <= radius)) continue;
            if (!best || foot.distance <= best->distance)
                best = MouzaLineHit{static_cast<int>(i), static_cast<int>(s), foot.foot,
                                    foot.distance};
        }
    }
    return best;
}

std::optional<double> mouzaCornerAngle(const MouzaPlot& plot, int vertex) {
    const MouzaMeasurements measured =
        plot.measurements ? *plot.measurements : MouzaMeasurements::fromOutline(plot.points);
    for (const AngleMeasurement& angle : measured.angles) {
        if (angle.vertex == vertex) return angle.degrees;
    }
    return std::nullopt;
}

void recomputeMouzaPlot(MouzaPlot& plot) {
    plot.area = std::abs(signedPolygonArea(plot.points));
    plot.measurements = MouzaMeasurements::fromOutline(plot.points);
}

void deleteMouzaPoint(FreeformWorkspace& workspace, int plotIndex,
                      const std::optional<std::string>& plotId, int vertex) {
    MouzaPlot* plot = findPlot(workspace.document(), plotIndex, plotId);
    if (!plot || vertex < 0 || vertex >= static_cast<int>(plot->points.size())) return;
    if (plot->points.size() <= 3) {
        workspace.showError(kMouzaPointTooFew);
        return;
    }
    workspace.applyChange([&](ProjectDocument& document) {
        MouzaPlot* target = findPlot(document, plotIndex, plotId);
        if (!target) return;
        const int n = static_cast<int>(target->points.size());
        target->points.erase(target->points.begin() + vertex);
        // The two sides meeting at the point become one straight side.
        const int before = (vertex + n - 1) % n;
        renumberCurves(*target, [&](int side) -> std::optional<int> {
            if (side < 0 || side >= n || side == vertex || side == before) return std::nullopt;
            return side < vertex ? side : side - 1;
        });
        recomputeMouzaPlot(*target);
    });
    setSelectedMouzaVertex(workspace, std::nullopt);
    workspace.showToast(kMouzaPointDeleted);
}

void addMouzaPoint(FreeformWorkspace& workspace, int plotIndex,
                   const std::optional<std::string>& plotId, int side, PlanePoint at) {
    MouzaPlot* plot = findPlot(workspace.document(), plotIndex, plotId);
    if (!plot || side < 0 || side >= static_cast<int>(plot->points.size()) || !at.isFinite())
        return;
    workspace.applyChange([&](ProjectDocument& document) {
        MouzaPlot* target = findPlot(document, plotIndex, plotId);
        if (!target) return;
        const int n = static_cast<int>(target->points.size());
        BoundaryPoint point;
        point.x = at.x;
        point.y = at.y;
        point.id = newObjectId(workspace.ids(), "VTX");
        target->points.insert(target->points.begin() + side + 1, std::move(point));
        // The split side is drawn straight; the sides after it move up by one.
        renumberCurves(*target, [&](int old) -> std::optional<int> {
            if (old < 0 || old >= n || old == side) return std::nullopt;
            return old < side ? old : old + 1;
        });
        recomputeMouzaPlot(*target);
    });
    workspace.showSuccess(kMouzaPointAdded);
}

std::optional<ObjectSheet> mouzaPlotSheetAt(FreeformWorkspace& workspace,
                                            const CanvasPointerEvent& event) {
    const ProjectDocument& document = workspace.document();
    if (workspace.phase() != FreeformWorkflow::drawing || document.mouzaTraceMode != true)
        return std::nullopt;
    const PlanePoint p{event.planPoint.x, event.planPoint.y};
    FreeformWorkspace* ws = &workspace;

    if (const auto hit = nearestMouzaVertex(
            document, p, sheetPickRadius(event, kMouzaVertexPickMouse, kMouzaVertexPickTouch))) {
        const MouzaPlot& plot = document.mouzaPlots[static_cast<std::size_t>(hit->plot)];
        const std::optional<double> angle = mouzaCornerAngle(plot, hit->vertex);
        const std::optional<std::string> plotId = plot.id;
        setSelectedMouzaVertex(workspace, MouzaVertexRef{hit->vertex, plotId.value_or("")});

        ObjectSheet sheet;
        sheet.title = kMouzaCornerTitle;
        if (angle) sheet.infoLines.push_back(formatBengaliDigits(toStringAsFixed(*angle, 1)) + "°");
        sheet.infoLines.emplace_back(kMouzaGripHint);
        SheetAction remove;
        remove.label = kMouzaPointDeleteLabel;
        remove.icon = MenuGlyph::bin;
        remove.destructive = true;
        remove.key = kMouzaPointDeleteKey;
        remove.action = [ws, plotIndex = hit->plot, plotId, vertex = hit->vertex](QWidget*) {
            deleteMouzaPoint(*ws, plotIndex, plotId, vertex);
        };
        sheet.actions.push_back(std::move(remove));
        return sheet;
    }

    if (const auto hit = nearestMouzaLinePoint(
            document, p, sheetPickRadius(event, kMouzaLinePickMouse, kMouzaLinePickTouch))) {
        const MouzaPlot& plot = document.mouzaPlots[static_cast<std::size_t>(hit->plot)];
        ObjectSheet sheet;
        sheet.title = "Plot " + plot.label.value_or("");
        SheetAction add;
        add.label = kMouzaPointAddLabel;
        add.icon = MenuGlyph::add;
        add.key = kMouzaPointAddKey;
        add.action = [ws, plotIndex = hit->plot, plotId = plot.id, side = hit->side,
                      foot = hit->foot](QWidget*) {
            addMouzaPoint(*ws, plotIndex, plotId, side, foot);
        };
        sheet.actions.push_back(std::move(add));
        return sheet;
    }
    return std::nullopt;
}

}  // namespace quillmark::freeform
