#pragma once
// The hatch of a Primer Measure plot or circle on the screen: the item's own hatch (data
// "hatch"), else the default solid fill of roads and, when switched on, of plots; drawn as a
// tint, parallel lines at one or two angles or a dot grid, clipped to the item's region. The
// hatch record, its catalogue and the line and dot geometry for exports are the shared ones of
// geometry/hatch_geometry.h.

#include <QColor>
#include <QLineF>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "geometry/hatch_geometry.h"
#include "primer_measure/document/measure_document.h"
#include "shell/kits/hatch_sheet.h"

class QPainter;

namespace quillmark::primer {

// The hatch in force for an item: its data "hatch" when that reads as one; else, for plots and
// circles, the solid default fill of a road (unless the settings' "roadFill" is false) or of
// another plot (only when "plotFill" is true), in that fill's colour and opacity.
std::optional<geometry::HatchSpec> hatchFor(const MeasureItem& item,
                                            const nlohmann::ordered_json& settings);

// What the screen painter needs besides the item and its region.
struct HatchPaintContext {
    double zoom = 1;
    double feetPerPixel = 1;  // the document's value; not usable values count as 1
    std::optional<QRectF> viewport;
    const nlohmann::ordered_json* settings = nullptr;
};

// Draws the item's hatch inside `region` (its closed outline, or a circle's oval); `colour` is
// used when the hatch names none or one that cannot be read.
void paintHatch(QPainter& canvas, const HatchPaintContext& context, const MeasureItem& item,
                const QPainterPath& region, const QColor& colour);

// The distance between hatch lines or dots on the screen, in map pixels: the spacing in feet at
// the drawing's scale (feet per pixel not finite or not above 0 counts as 1), never closer than 4
// screen pixels at `zoom`.
double hatchScreenSpacing(double spacingFt, double feetPerPixel, double zoom);

// The lines a hatch draws inside the box `bounds` at one angle: parallel lines `step` apart at
// multiples of it across the box, at most 3000 (the step widens beyond that).
std::vector<QLineF> hatchBoxLines(const QRectF& bounds, double angleDegrees, double step);

// The pattern preview of the hatch sheet (the kit's swatch painter, which the sheet paints with).
using kit::HatchSwatchPainter;

}  // namespace quillmark::primer
