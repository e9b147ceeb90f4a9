#pragma once
// Automatic side dimensions of the measuring drawing. A plot or line whose side annotation is
// "dimension" shows each of its sides as a dimension instead of a length label. The dimensions
// of the whole drawing are laid out together, once per paint pass, so that their lines and texts
// keep clear of each other, of every plot and line outline and of the plots' centre labels; a
// side that two plots share is dimensioned once. An item still being drawn is laid out alone
// each time it is painted.
//
// Lengths are map pixels unless named in feet.

#include <optional>
#include <vector>

#include "primer_measure/document/measure_dimension_lanes.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_painter.h"

namespace quillmark::primer {

// The unit normal of side s → e that points into the polygon (by its winding), else toward the
// reference point, the polygon's mean or the side's midpoint; (0, −1) for a side of length 0.
DimensionPoint inwardSideNormal(MeasurePoint s, MeasurePoint e,
                                const std::vector<MeasurePoint>& polygon,
                                std::optional<MeasurePoint> reference = std::nullopt);

// One box per segment of the polyline (the closing one too when closed), `width` across.
std::vector<DimensionPolygon> outlineSegmentBoxes(const std::vector<MeasurePoint>& polyline,
                                                  double width, bool closed = true);

// The dimension requests of an item's sides, with the item's text size and inward normals.
// `index` below 0 marks an item being drawn (whose sides are dimensioned even where a drawn
// dimension item already covers them).
std::vector<DimensionRequest> sideDimensionRequests(const MeasureDocument& document,
                                                    const MeasureItem& item, int index, bool inside,
                                                    const SideLabelScale& scale);

// Estimated boxes of the visible plots' and circles' centre labels (name, dag number, area).
std::vector<DimensionPolygon> centreLabelBoxes(const MeasureDocument& document);

// The side dimensions of every item of the document, laid out together: an entry for every item
// that asks for dimensions (possibly empty), none at all when no side of the drawing asks for one.
SideDimensionMap sideDimensions(const MeasureDocument& document);

// The side dimensions of an item being drawn (index below 0), laid out on their own.
std::vector<SideDimension> liveSideDimensions(const MeasureDocument& document,
                                              const MeasureItem& item, int index, bool inside);

// Gives the painter its dimension painting: drawn dimension items and the automatic side
// dimensions, laid out for the whole drawing by the painter once a paint.
void installDimensionPainting(MeasurePainterInputs& inputs);

}  // namespace quillmark::primer
