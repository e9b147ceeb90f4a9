/*
 * Turns the outlines and polylines of a DXF transfer into plots and saved lines appended to the
 * workspace's drawing. Points are filtered first, then one shared minimum corner is found, and
 * only then is the model changed and committed as a single step. The entry point for a workspace
 * runs that placement, fits the view to the enlarged content and reports the counts, or shows a
 * hint when nothing drawable was found.
 */
#include "easy_measure/workspace/easy_dxf_import.h"

#include <cmath>
#include <limits>
#include <vector>

#include "easy_measure/model/easy_view.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "shell/common/bengali_qstring.h"

namespace quillmark::easy {

namespace {

bool finitePoint(const DxfPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The finite points of a polyline; a point that is no number would poison the whole placement.
std::vector<DxfPoint> finitePoints(const DxfPolyline& polyline) {
    std::vector<DxfPoint> out;
    out.reserve(polyline.points.size());
    for (const auto& p : polyline.points) {
        if (finitePoint(p)) out.push_back(p);
    }
    return out;
}

}  // namespace

std::optional<DxfImportCounts> placeDxfTransfer(EasyWorkspaceModel& model,
                                                const DxfPlotsAndLines& transfer,
                                                const QString& fileName) {
    // Outlines need three corners and polylines two to be drawn at all. Those on a layer the
    // file switched off or froze come in hidden, as CAD programs show them; the layers panel
    // shows them again.
    std::vector<std::vector<DxfPoint>> outlines;
    std::vector<std::vector<DxfPoint>> polylines;
    // Runs parallel to outlines by index, so a flag may be pushed only after its outline has
    // passed the size check; otherwise later plots would take the wrong visibility.
    std::vector<bool> outlineShown;
    std::vector<bool> polylineShown;
    for (const auto& plot : transfer.plots) {
        auto points = finitePoints(plot);
        if (points.size() < 3) continue;
        outlines.push_back(std::move(points));
        outlineShown.push_back(!plot.hiddenInFile);
    }
    for (const auto& line : transfer.lines) {
        auto points = finitePoints(line);
        if (points.size() < 2) continue;
        polylines.push_back(std::move(points));
        polylineShown.push_back(!line.hiddenInFile);
    }
    // Hidden shapes count towards the minimum too, so they stay aligned with the visible ones when
    // shown later.
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    for (const auto* group : {&outlines, &polylines}) {
        for (const auto& points : *group) {
            for (const auto& p : points) {
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
            }
        }
    }
    // With no shape kept, both minimums are still infinite. Leaving here, before the first write
    // to the model, keeps the drawing, its scale and the file name as they were.
    if (!std::isfinite(minX) || !std::isfinite(minY)) return std::nullopt;

    // Shifts without scaling or flipping: with minX 500, a point at x 520 lands at 20 plus the
    // margin. Using one minimum for all shapes preserves their relative positions.
    auto place = [&](const std::vector<DxfPoint>& points) {
        std::vector<EasyPoint> out;
        out.reserve(points.size());
        for (const auto& p : points) {
            out.push_back({p.x - minX + kDxfImportMargin, p.y - minY + kDxfImportMargin});
        }
        return out;
    };
    EasyDrawing& drawing = model.drawing();
    drawing.feetPerPixel = 1;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        EasyPlot plot;
        plot.points = place(outlines[i]);
        plot.visible = outlineShown[i];
        drawing.plots.push_back(std::move(plot));
    }
    for (std::size_t i = 0; i < polylines.size(); ++i) {
        EasyLine line;
        line.points = place(polylines[i]);
        line.visible = polylineShown[i];
        drawing.savedLines.push_back(std::move(line));
    }
    model.project.uploadedFileName = fileName.toStdString();
    model.commit("DXF খোলা হয়েছে");
    // Counts what was placed, hidden shapes included and dropped ones left out.
    return DxfImportCounts{static_cast<int>(outlines.size()), static_cast<int>(polylines.size())};
}

QString dxfImportedHint(const DxfImportCounts& counts) {
    return QStringLiteral("✓ DXF: ") + formatBengaliDigits(QString::number(counts.plots)) +
           QStringLiteral("টি প্লট, ") + formatBengaliDigits(QString::number(counts.lines)) +
           QStringLiteral("টি লাইন");
}

void importDxfTransfer(EasyWorkspace& workspace, const DxfPlotsAndLines& transfer,
                       const QString& fileName) {
    if (!workspace.mounted()) return;
    EasyWorkspaceModel& model = workspace.model();
    const auto counts = placeDxfTransfer(model, transfer, fileName);
    if (!counts) {
        workspace.showHint(kDxfNothingFoundHint);
        return;
    }
    // Points into the project's own optional, so it holds only while that overlay is not replaced
    // or reset.
    const GeoOverlay* geo = model.project.geoOverlay ? &*model.project.geoOverlay : nullptr;
    if (fitContentToView(model.view, model.drawing(), model.maps, geo, 100)) {
        model.notifyListeners();
    }
    workspace.withdrawRestoreOffer();
    workspace.showHint(dxfImportedHint(*counts));
}

}  // namespace quillmark::easy
