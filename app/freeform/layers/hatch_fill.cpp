/*
 * Paints a hatch as a plain fill or as marks generated from the plan outline and mapped to the
 * screen one by one. The marks are computed in plan units, so their spacing is first widened to
 * suit the current scale. The canvas path then clips whatever reaches past the plot.
 */
#include "freeform/layers/hatch_fill.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "freeform/canvas/canvas_paint_context.h"

namespace quillmark::freeform {

double hatchDrawSpacing(double spacingFt, double zoom) {
    // The floor stands in for a zero or non-finite zoom and keeps the division below finite. With
    // 2 pixels per foot, a spacing of 1 is widened to 4 / 2 = 2.
    const double pixelsPerFoot = std::max(std::isfinite(zoom) ? std::abs(zoom) : 0.0, 1e-9);
    return std::max(spacingFt, 4 / pixelsPerFoot);
}

void paintHatch(QPainter& painter, const CanvasPaintContext& context,
                std::span<const PlanePoint> outline, const QPainterPath& path,
                const HatchSpec& spec, const QColor& colour) {
    if (outline.size() < 3) return;
    QColor ink = colour;
    ink.setAlphaF(static_cast<float>(std::clamp(spec.opacity, 0.0, 1.0)));
    // The solid fill returns before the painter state is saved, so there is nothing to restore.
    if (spec.pattern == "solid") {
        painter.fillPath(path, ink);
        return;
    }
    const CanvasPoint origin = context.toScreen({0, 0});
    // Mapping one plan unit measures the scale actually drawn, whatever `toScreen` applies.
    const CanvasPoint unit = context.toScreen({1, 0});
    const double spacing =
        hatchDrawSpacing(spec.spacingFt, std::hypot(unit.x - origin.x, unit.y - origin.y));
    const auto screen = [&context](PlanePoint p) {
        const CanvasPoint s = context.toScreen({p.x, p.y});
        return QPointF(s.x, s.y);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipPath(path, Qt::IntersectClip);
    if (spec.pattern == "dots") {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        for (const PlanePoint& p : hatchDotPoints(outline, spacing, 4000)) {
            painter.drawEllipse(screen(p), 1.4, 1.4);
        }
    } else {
        painter.setPen(QPen(ink, 1.1));
        for (const double angle : spec.lineAngles()) {
            for (const auto& [a, b] : hatchLineSegments(outline, angle, spacing, 2000)) {
                painter.drawLine(screen(a), screen(b));
            }
        }
    }
    painter.restore();
}

}  // namespace quillmark::freeform
