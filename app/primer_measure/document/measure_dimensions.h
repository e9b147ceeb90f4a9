#pragma once
// Dimensions of the measuring drawing: drawn dimension items and the automatic dimensions of
// plot and line sides. The geometry record, its line pieces, extension lines and end marks are
// the shared ones of the system's dimension lanes; this file paints them on the measuring canvas.
//
// Coordinates are map pixels, y downwards.

#include <string>
#include <vector>

#include "export/drawing/pd_payload_lanes.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_side_geometry.h"

class QPainter;

namespace quillmark::primer {

class MeasurePainter;

using DimensionGeometry = drawing_export::DimensionGeometry;
using DimensionPoint = drawing_export::PdVecPoint;
using DimensionSegment = drawing_export::DimSegment;
using DimensionPolygon = drawing_export::DimPolygon;
using drawing_export::dimensionArrowMarks;
using drawing_export::readableTextAngle;

inline DimensionPoint dimensionPoint(MeasurePoint p) {
    return {p.first, p.second};
}

// One automatic dimension of a side, ready to paint.
struct SideDimension {
    int sideIndex = 0;
    DimensionGeometry geometry;
    std::string text;
    double fontHeight = 0;  // map pixels
    SideLabelScale scale;
};

// An automatic side dimension of the item at `itemIndex` (below 0 for an item being drawn):
// extension lines, line pieces, end marks by the drawing's arrow style and the length text,
// recorded under "edge" and the side index.
void paintSideDimension(const MeasurePainter& painter, QPainter& canvas, int itemIndex,
                        const SideDimension& dimension);

// A dimension item drawn by the user, from its first to its last point at its own offset (28
// screen pixels when it has none), with its own style values over the drawing's.
void paintDimensionItem(const MeasurePainter& painter, QPainter& canvas, const MeasureItem& item,
                        int index);

}  // namespace quillmark::primer
