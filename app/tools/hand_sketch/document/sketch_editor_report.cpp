/*
 * Derives the report's picture size and legend from the document and paints the legend swatches.
 * sketchLegendEntries gathers entries from visible plots and then visible marks, and
 * paintLegendSwatch later draws one entry from the hatch, fill or mark kind stored in it. The
 * hatch presets serve here as a source of label names for plots whose hatch has none of its own.
 */
#include "tools/hand_sketch/document/sketch_editor_report.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <set>

#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/document/sketch_layout.h"
#include "tools/hand_sketch/document/sketch_painter.h"
#include "tools/hand_sketch/document/sketch_svg.h"

namespace quillmark::sketch {

const std::array<SketchHatchPreset, 6>& sketchHatchPresets() {
    static const std::array<SketchHatchPreset, 6> presets = {{
        {"dhani", "ধানী জমি", "diagonal", "#15803d", "#dcfce7", 14, 45, 0.45},
        {"bari", "বাড়ি / ভিটা", "cross", "#9a3412", "#ffedd5", 12, 45, 0.5},
        {"pukur", "পুকুর / ডোবা", "diagonal", "#1d4ed8", "#dbeafe", 9, 0, 0.6},
        {"rasta", "রাস্তা", "dots", "#475569", "#e2e8f0", 10, 0, 0.55},
        {"bagan", "বাগান", "dots", "#166534", "#ecfccb", 13, 0, 0.5},
        {"khas", "খাস / অন্যান্য", "cross", "#7c3aed", "#f3e8ff", 16, 30, 0.4},
    }};
    return presets;
}

QSizeF sketchPictureSize(const SketchDocument& document) {
    const auto box = pointBounds(sketchContentPoints(document, true));
    if (!box) return {1000, 700};
    // Content that is a single point or a straight level line has no extent in some direction; at
    // least 1 keeps the divisions below valid.
    const double w = std::max(box->maxX - box->minX, 1.0);
    const double h = std::max(box->maxY - box->minY, 1.0);
    // The longer side maps to 880 and both sides get 120 extra. A box of 200 x 100 gives 1000 x
    // 560; one of 200 x 20 would give 208 and is raised to 320.
    if (w >= h) return {1000, std::max(h * 880 / w + 120, 320.0)};
    return {std::max(w * 880 / h + 120, 320.0), 1000};
}

std::vector<SketchLegendEntry> sketchLegendEntries(const SketchDocument& document) {
    std::vector<SketchLegendEntry> entries;
    std::set<std::string> keys;
    for (const auto& plot : document.plots) {
        if (!plot.visible) continue;
        // A hatched plot is named by its hatch label, then by its preset's label, then by the plot
        // title. A plot that is only filled goes straight to its title.
        const bool hatched = plot.hatch && plot.hatch->style != "none";
        std::string label;
        if (hatched) {
            label = plot.hatch->label;
            if (label.empty()) {
                for (const auto& preset : sketchHatchPresets())
                    if (plot.hatch->preset == preset.id) label = preset.label;
            }
        }
        if (label.empty() && !hatched && !plot.fill) continue;
        if (label.empty()) label = plot.title();
        // The first plot with a label decides the hatch and fill shown; later ones with the same
        // label add nothing. The "h:" and "m:" prefixes keep a plot label from hiding a mark kind
        // of the same text.
        if (!keys.insert("h:" + label).second) continue;
        SketchLegendEntry entry;
        entry.label = label;
        if (hatched) entry.hatch = plot.hatch;
        if (plot.fill) entry.fill = parseSketchColor(*plot.fill, QColor(Qt::white));
        entries.push_back(std::move(entry));
    }
    for (const auto& mark : document.marks) {
        if (!mark.visible) continue;
        if (!keys.insert("m:" + mark.kind).second) continue;
        SketchLegendEntry entry;
        // A kind without a known name is listed under its raw text.
        entry.label = sketchMarkName(mark.kind).value_or(mark.kind);
        entry.markKind = mark.kind;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void paintLegendSwatch(QPainter& canvas, const QRectF& rect, const SketchLegendEntry& entry) {
    const QPointF c = rect.center();
    // Strokes reach m from the centre in both directions, which covers the rectangle at any angle,
    // as its half diagonal is shorter than m. The clip cuts off the rest.
    const double m = std::max(rect.width(), rect.height());
    const double s = std::min(rect.width(), rect.height());
    QPainterPath rounded;
    rounded.addRoundedRect(rect, 4, 4);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setClipPath(rounded, Qt::IntersectClip);
    canvas.fillRect(rect, entry.fill.value_or(QColor(Qt::white)));
    if (entry.hatch) {
        QColor color = parseSketchColor(entry.hatch->color, QColor(0x47, 0x55, 0x69));
        color.setAlphaF(0.8f);
        // Half the plot's spacing suits the small swatch: 14 gives 7. The floor of 4 also makes
        // the loops advance when the spacing is 0.
        const double d = std::max(0.5 * entry.hatch->spacing, 4.0);
        const double theta = entry.hatch->angle * M_PI / 180.0;
        const QPointF e(std::cos(theta), std::sin(theta));
        const QPointF p(-std::sin(theta), std::cos(theta));
        canvas.setPen(QPen(color, 1));
        // The hatch angle gives the direction of stepping, and the strokes run across it: angle 0
        // gives upright strokes. "cross" adds the strokes along the angle.
        for (double u = -m; u <= m; u += d) {
            const QPointF b = c + u * e;
            if (entry.hatch->style == "dots") {
                canvas.setPen(Qt::NoPen);
                canvas.setBrush(color);
                for (double t = -m; t <= m; t += d) canvas.drawEllipse(b + t * p, 1.2, 1.2);
                continue;
            }
            canvas.drawLine(b - m * p, b + m * p);
            if (entry.hatch->style == "cross")
                canvas.drawLine(c - m * e + u * p, c + m * e + u * p);
        }
    }
    // The clip must be gone before the border is drawn, or the outer half of its line would be cut
    // away.
    canvas.restore();
    if (!entry.markKind) {
        canvas.save();
        canvas.setRenderHint(QPainter::Antialiasing, true);
        canvas.setPen(QPen(QColor(0x94, 0xa3, 0xb8), 1));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(rounded);
        canvas.restore();
        return;
    }
    canvas.save();
    canvas.translate(c);
    drawMarkSymbol(canvas, *entry.markKind, QColor(0x0f, 0x17, 0x2a), 1.1 * s);
    canvas.restore();
}

bool isMeasuredResult(const SketchSolveResult& result) {
    return result.areaKind == SketchAreaKind::measured;
}

void drawReportRule(QPainter& canvas, double y) {
    canvas.save();
    canvas.setPen(QPen(QColor(224, 227, 222), 1.2));
    canvas.drawLine(QPointF(64, y), QPointF(1176, y));
    canvas.restore();
}

}  // namespace quillmark::sketch
