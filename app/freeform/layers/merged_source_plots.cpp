/*
 * Reads the source plots from the document's unrecognised keys and draws each as a closed ring
 * with a label. Nothing has checked the shape of that data before, so the reader tests types at
 * each level and drops what does not fit instead of failing. The list is read afresh at every
 * paint, and the painter can rely on at least three points in each plot it receives.
 */
#include "freeform/layers/merged_source_plots.h"

#include <QPainter>
#include <QPen>

#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/project_document.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/subplot_canvas_text.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {
namespace {

std::string textOf(const Json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return "";
    if (it->is_string()) return it->get<std::string>();
    // Integers must be tested before numbers in general, because `is_number` accepts them too. An
    // integer 12 becomes "12", and a value such as true is written as its JSON text.
    if (it->is_number_integer()) return it->dump();
    if (it->is_number()) return jsNumberText(it->get<double>());
    return it->dump();
}

}  // namespace

std::vector<MergedSourcePlot> readMergedSourcePlots(const ProjectDocument& document) {
    std::vector<MergedSourcePlot> plots;
    if (!document.unknownKeys.is_object()) return plots;
    const auto list = document.unknownKeys.find("mergedFrom");
    if (list == document.unknownKeys.end() || !list->is_array()) return plots;
    for (const Json& entry : *list) {
        if (!entry.is_object()) continue;
        const auto points = entry.find("points");
        if (points == entry.end() || !points->is_array()) continue;
        MergedSourcePlot plot;
        plot.title = textOf(entry, "title");
        plot.dagNo = textOf(entry, "dagNo");
        for (const Json& p : *points) {
            if (!p.is_object()) continue;
            const auto x = p.find("x");
            const auto y = p.find("y");
            // A bad point is left out and its neighbours are joined directly. Four points with one
            // bad still make a triangle; three with one bad leave two, and the plot is dropped
            // below.
            if (x == p.end() || y == p.end() || !x->is_number() || !y->is_number()) continue;
            plot.points.emplace_back(x->get<double>(), y->get<double>());
        }
        if (plot.points.size() >= 3) plots.push_back(std::move(plot));
    }
    return plots;
}

std::string mergedSourcePlotLabel(const MergedSourcePlot& plot, int index) {
    if (!plot.dagNo.empty()) return "দাগ " + plot.dagNo;
    if (!plot.title.empty()) return plot.title;
    // The index counts the plots that were kept, so a dropped entry leaves no gap in the numbers.
    return "প্লট " + formatBengaliDigits(std::to_string(index + 1));
}

void paintMergedSourcePlots(QPainter& painter, const CanvasPaintContext& context) {
    const std::vector<MergedSourcePlot> plots = readMergedSourcePlots(context.document());
    if (plots.empty()) return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPen pen(QColor(0x4F, 0x46, 0xE5, 230), 1.8);
    const auto screen = [&context](const QPointF& p) {
        const CanvasPoint s = context.toScreen({p.x(), p.y()});
        return QPointF(s.x, s.y);
    };
    for (int j = 0; j < static_cast<int>(plots.size()); ++j) {
        const auto& points = plots[static_cast<std::size_t>(j)].points;
        const std::size_t n = points.size();
        // Sums the corners in plan units to place the label at their mean. This is not the
        // centroid of the area, and for a strongly bent plot it can fall outside. Corners (0,0),
        // (10,0), (10,10) and (0,10) give (5,5).
        QPointF mean;
        for (std::size_t k = 0; k < n; ++k) {
            // The remainder closes the ring by joining the last point to the first.
            drawDashedLine(painter, screen(points[k]), screen(points[(k + 1) % n]), pen, 7, 5);
            mean += points[k];
        }
        if (context.magnifier) continue;
        mean /= static_cast<double>(n);
        CanvasTextOptions options;
        options.halo = Qt::white;
        // The lift of 16 is taken off after the mapping to the screen, so it stays 16 pixels at
        // every zoom.
        drawCanvasText(painter, (mergedSourcePlotLabel(plots[static_cast<std::size_t>(j)], j)),
                       screen(mean) - QPointF(0, 16), QColor(0x43, 0x38, 0xCA), 11, options);
    }
}

CanvasLayer mergedSourcePlotsLayer() {
    CanvasLayer layer;
    layer.id = "merged-source-plots";
    layer.order = kMergedSourcePlotsLayerOrder;
    layer.visible = layerVisibilityTest(CanvasLayerKind::sourcePlots);
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintMergedSourcePlots(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
