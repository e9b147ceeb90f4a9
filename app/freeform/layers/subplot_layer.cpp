/*
 * Paints each sub-plot completely before starting the next, so a later plot covers what an earlier
 * one drew where they meet. The layer painter fetches the tool marks and the geometry cache once,
 * takes the drawing order from subPlotPaintOrder, and passes one index per plot to the helpers,
 * which use it for the cache, the marks and the document alike. Corners stay in plan units until
 * they are mapped to the screen. Disc radii and marker pens are fixed screen sizes, while the
 * outline and the diagonal captions follow the zoom within limits.
 */
#include "freeform/layers/subplot_layer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <variant>

#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/hatch_fill.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/subplot_canvas_text.h"
#include "freeform/layers/subplot_diagonals.h"
#include "freeform/layers/subplot_edge_captions.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

QPointF screen(const CanvasPaintContext& context, PlanePoint p) {
    const CanvasPoint s = context.toScreen({p.x, p.y});
    return {s.x, s.y};
}

std::vector<CanvasPoint> canvasPoints(const std::vector<PlanePoint>& points) {
    std::vector<CanvasPoint> out;
    out.reserve(points.size());
    for (const PlanePoint& p : points) out.push_back({p.x, p.y});
    return out;
}

std::string lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which the bytes of non-ASCII text can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The plot's fill colour text, or none for no colour or white.
std::optional<std::string> fillColourText(const SubPlot& plot) {
    // Shared by the fill and by the hatch's colour fallback, so a white plot counts as uncoloured
    // for both.
    if (plot.color.empty() || lower(plot.color) == "#ffffff") return std::nullopt;
    return plot.color;
}

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

// The hatch is read from the document's record rather than from the cached sub-plot, so the index
// must mean the same plot in both. An index out of range, an entry of another kind or a missing
// "hatch" key gives no hatch.
std::optional<HatchSpec> hatchOf(const ProjectDocument& document, int index) {
    if (index < 0 || index >= static_cast<int>(document.subPlots.size())) return std::nullopt;
    const auto* record =
        std::get_if<SubPlotRecord>(&document.subPlots[static_cast<std::size_t>(index)]);
    if (record == nullptr || !record->unknownKeys.is_object()) return std::nullopt;
    const auto it = record->unknownKeys.find("hatch");
    if (it == record->unknownKeys.end()) return std::nullopt;
    return HatchSpec::fromJson(*it);
}

void disc(QPainter& painter, QPointF centre, double radius, const QColor& fill,
          const std::optional<QPen>& ring) {
    // Fill and ring are drawn in two passes. The ring's pen is centred on the radius, so a radius
    // of 7 with a pen of 2.5 reaches out to 8.25.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);
    if (ring) {
        painter.setPen(*ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius, radius);
    }
}

}  // namespace

std::vector<int> subPlotPaintOrder(int count, int activeIndex,
                                   const std::function<bool(int)>& isRoad) {
    std::vector<int> order;
    for (int i = 0; i < count; ++i) order.push_back(i);
    // With 4 plots and plot 1 active the order is 0, 2, 3, 1. An active road keeps its place, and
    // an empty isRoad treats no plot as a road.
    if (activeIndex >= 0 && activeIndex < count && !(isRoad && isRoad(activeIndex))) {
        order.erase(order.begin() + activeIndex);
        order.push_back(activeIndex);
    }
    return order;
}

double subPlotOutlineWidth(bool active, double lineThicknessScale, double zoom) {
    const double b = active ? 2.2 : 1;
    // A scale of zero or NaN counts as 1, so an unset setting still gives a normal line.
    const double s =
        (lineThicknessScale == 0 || std::isnan(lineThicknessScale)) ? 1 : lineThicknessScale;
    const double safe = (zoom == 0 || std::isnan(zoom)) ? 1 : zoom;
    // Dividing by the root makes the width grow with the square root of the zoom: at scale 1 the
    // active outline is 2.2 at zoom 1 and 2.2 x 4 / 2 = 4.4 at zoom 4. At zoom 16 the result 8.8
    // is cut to 7, and at zoom 0 the product is 0 and is raised to 0.6.
    return std::clamp(b * s * zoom / std::sqrt(std::max(safe, 0.05)), 0.6, 7.0);
}

std::optional<QColor> subPlotFillColour(const SubPlot& plot) {
    const auto text = fillColourText(plot);
    if (!text) return std::nullopt;
    // The plot's opacity replaces whatever alpha the parsed colour carried.
    return withAlpha(colorOrDefault(text), plot.fillOpacity);
}

void paintSubPlotDiagonals(QPainter& painter, const CanvasPaintContext& context,
                           const GeometryCache& cache, int index, const SubPlotToolMarks* marks,
                           LengthInputUnit unit) {
    if (index < 0 || index >= static_cast<int>(cache.subPlots.size())) return;
    const SubPlot& plot = cache.subPlots[static_cast<std::size_t>(index)];
    // Null when there are no marks or no diagonal pick is open; subPlotDiagonals then works
    // without a pick.
    const DiagonalPickMarks* pick = marks && marks->diagonalPick ? &*marks->diagonalPick : nullptr;
    const double zoom = context.view.zoom;
    const double captionSize = std::clamp(context.annotationSizing().scaled(9) * zoom, 7.0, 30.0);
    const int n = static_cast<int>(plot.points.size());
    QPen dashPen(QColor(0, 0, 0), 1);
    for (const auto& [p, q] : subPlotDiagonals(cache, index, pick)) {
        // A pair naming a corner the plot does not have is dropped before it can index past the
        // points.
        if (p < 0 || q < 0 || p >= n || q >= n) continue;
        const PlanePoint a = plot.points[static_cast<std::size_t>(p)];
        const PlanePoint b = plot.points[static_cast<std::size_t>(q)];
        drawDashedLine(painter, screen(context, a), screen(context, b), dashPen, 4, 4);
        CanvasTextOptions options;
        options.background = QColor(255, 255, 255, 238);
        // The caption runs along its diagonal, turned upright for reading, and is centred on the
        // midpoint over a nearly opaque white ground that hides the dashes behind it.
        options.rotation = uprightAngle(b - a);
        drawCanvasText(painter, (formatLength(boundaryDistance(a, b), unit)),
                       screen(context, (a + b) * 0.5), QColor::fromRgba(kDefaultAnnotationColour),
                       captionSize, options);
    }
    // Corner discs appear just for the plot whose diagonals are being picked by hand. The corner
    // waiting for its partner is larger and filled green; when none is waiting, all stay small and
    // white.
    if (pick && pick->mode == "manual" && pick->manualPick &&
        pick->manualPick->plotIndex == index) {
        const QColor green(0x05, 0x96, 0x69);
        for (int k = 0; k < n; ++k) {
            const QPointF at = screen(context, plot.points[static_cast<std::size_t>(k)]);
            if (pick->manualPick->pendingFirst == k) {
                disc(painter, at, 7, QColor(0x10, 0xB9, 0x81), QPen(green, 2.5));
            } else {
                disc(painter, at, 4.5, Qt::white, QPen(green, 1.7));
            }
        }
    }
}

void paintAreaFixMarkers(QPainter& painter, const CanvasPaintContext& context, const SubPlot& plot,
                         int index, const SubPlotToolMarks* marks) {
    if (!marks || !marks->areaFix || marks->areaFix->plotIndex != index) return;
    const AreaFixMarks& fix = *marks->areaFix;
    const int n = static_cast<int>(plot.points.size());
    // The flags may be fewer than the sides, or empty; a side without a flag counts as not picked.
    const auto picked = [&fix](int side) {
        return side < static_cast<int>(fix.sideFlags.size()) &&
               fix.sideFlags[static_cast<std::size_t>(side)];
    };
    const QColor green(0x10, 0xB9, 0x81);
    const QColor slate(0x64, 0x74, 0x8B);
    for (int j = 0; j < n; ++j) {
        QPen pen = picked(j) ? QPen(green, 5) : QPen(QColor(0x64, 0x74, 0x8B, 89), 3);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // The modulo closes the ring: in a plot of 4 corners, side 3 runs from corner 3 back to
        // corner 0.
        painter.drawLine(screen(context, plot.points[static_cast<std::size_t>(j)]),
                         screen(context, plot.points[static_cast<std::size_t>((j + 1) % n)]));
    }
    // The numbered end discs belong to the length mode alone, and they mark the first picked side
    // even when several are picked.
    if (fix.mode != "length") return;
    int first = -1;
    for (int j = 0; j < n && first < 0; ++j) {
        if (picked(j)) first = j;
    }
    if (first < 0) return;
    const bool startGreen = fix.endSetting == "start" || fix.endSetting == "both";
    const bool endGreen = fix.endSetting == "end" || fix.endSetting == "both";
    // Both ends are numbered, but just those named by endSetting turn green; the other stays
    // slate. If side 3 of 4 is picked, disc 1 sits on corner 3 and disc 2 on corner 0.
    const std::pair<int, bool> ends[] = {{first, startGreen}, {(first + 1) % n, endGreen}};
    const char* digits[] = {"১", "২"};
    for (int k = 0; k < 2; ++k) {
        const QPointF at = screen(context, plot.points[static_cast<std::size_t>(ends[k].first)]);
        disc(painter, at, 10, ends[k].second ? green : slate, QPen(Qt::white, 2));
        drawCanvasText(painter, std::string(digits[k]), at, Qt::white, 11);
    }
}

void paintSubPlotVertices(QPainter& painter, const CanvasPaintContext& context, const SubPlot& plot,
                          int index, const SubPlotToolMarks* marks) {
    const FreeformWorkspace& workspace = *context.workspace;
    const std::string& mode = workspace.settings().pointViewMode;
    // The view mode decides before the marks do: a selected corner is not drawn on an inactive
    // plot in "selected" mode, nor at all in a mode other than "selected" or "all".
    if (mode == "selected") {
        if (workspace.activeSubPlotIdx() != index) return;
    } else if (mode != "all") {
        return;
    }
    const int n = static_cast<int>(plot.points.size());
    for (int k = 0; k < n; ++k) {
        const bool selected = marks && marks->selectedVertex &&
                              marks->selectedVertex->plotIndex == index &&
                              marks->selectedVertex->pointIndex == k;
        // Smooth corners get no dot unless one is selected, which must stay visible.
        if (!selected && subplots::isSmoothVertex(plot.points, k)) continue;
        const QPointF at = screen(context, plot.points[static_cast<std::size_t>(k)]);
        if (selected) {
            disc(painter, at, 5, QColor(0xF5, 0x9E, 0x0B), QPen(Qt::white, 1.5));
        } else {
            disc(painter, at, 2.8, Qt::white, QPen(QColor(0x11, 0x18, 0x27), 1));
        }
    }
}

void paintSubPlotLayer(QPainter& painter, const CanvasPaintContext& context) {
    auto& workspace = const_cast<FreeformWorkspace&>(*context.workspace);
    const std::optional<SubPlotToolMarks> marks = subPlotToolMarksOf(workspace);
    const SubPlotToolMarks* marksPtr = marks ? &*marks : nullptr;
    const std::shared_ptr<GeometryCache> cache = workspaceGeometryCache(workspace);
    const AnnotationSizing sizing = context.annotationSizing();
    const WorkspaceSettings& settings = workspace.settings();
    const LengthInputUnit unit = lengthUnitFromKey(settings.displayLengthUnit);
    const QColor lineColour = colorOrDefault(settings.subPlotLineColor, 0xFFEF4444u);
    const double zoom = context.view.zoom;
    const int active = workspace.activeSubPlotIdx();
    const int count = static_cast<int>(cache->subPlots.size());
    painter.setRenderHint(QPainter::Antialiasing, true);

    for (const int i : subPlotPaintOrder(count, active, [&cache](int k) {
             return cache->subPlots[static_cast<std::size_t>(k)].isRoad;
         })) {
        const SubPlot& plot = cache->subPlots[static_cast<std::size_t>(i)];
        // Skipped plots still keep their index, so the marks and document records of later plots
        // stay matched.
        if (plot.isRoad || plot.points.size() < 3) continue;
        const std::vector<PlanePoint> outline = subPlotOutline(*cache, i);
        const QPainterPath path = context.closedPath(canvasPoints(outline));

        const auto fill = subPlotFillColour(plot);
        if (fill) painter.fillPath(path, *fill);

        if (const auto hatch = hatchOf(workspace.document(), i)) {
            // The hatch takes its own colour first, then the plot's colour, then red; a white plot
            // whose hatch has no colour is therefore hatched red.
            std::optional<std::string> colourText = hatch->color;
            if (!colourText) colourText = fillColourText(plot);
            if (!colourText) colourText = "#dc2626";
            paintHatch(painter, context, outline, path, *hatch, colorOrDefault(colourText));
        }

        const bool isActive = i == active;
        // The active plot is outlined in a fixed blue whatever line colour is set; the others use
        // the set colour at 55% opacity.
        QPen outlinePen(isActive ? QColor(0x25, 0x63, 0xEB) : withAlpha(lineColour, 0.55),
                        subPlotOutlineWidth(isActive, settings.lineThicknessScale, zoom));
        outlinePen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(outlinePen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);

        // While a diagonal pick is open, every painted plot is tinted over its fill and outlined
        // again: green if flagged, faint slate if not, including plots beyond the end of the
        // flags.
        if (marks && marks->diagonalPick) {
            const auto& flags = marks->diagonalPick->plotFlags;
            const bool flagged =
                i < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(i)];
            if (flagged) {
                painter.fillPath(path, QColor(0x10, 0xB9, 0x81, 56));
                painter.setPen(QPen(QColor(0x10, 0xB9, 0x81), 3));
            } else {
                painter.fillPath(path, QColor(0x64, 0x74, 0x8B, 15));
                painter.setPen(QPen(QColor(0x64, 0x74, 0x8B, 102), 1.5));
            }
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }

        // These come after the tints so that the tints do not dull them, with the corner dots
        // last, on top of the lines that meet there.
        paintSubPlotDiagonals(painter, context, *cache, i, marksPtr, unit);
        paintAreaFixMarkers(painter, context, plot, i, marksPtr);
        paintSubPlotEdgeCaptions(painter, context, *cache, i, sizing, unit);
        paintSubPlotVertices(painter, context, plot, i, marksPtr);
    }
}

CanvasLayer subPlotLayer() {
    CanvasLayer layer;
    layer.id = "subplots";
    layer.order = kSubPlotLayerOrder;
    layer.visible = layerVisibilityTest(CanvasLayerKind::subPlots);
    // The callback receives no view of its own, so the zoom and screen mapping come from the paint
    // context active for this workspace.
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintSubPlotLayer(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
