#pragma once
// Automatic side dimensions of the measuring drawing. A plot or line whose side annotation is
// "dimension" shows each of its sides as a dimension instead of a length label. The dimensions
// of the whole drawing are laid out together, once per paint pass, so that their lines and texts
// keep clear of each other, of every plot and line outline and of the plots' centre labels; a
// side that two plots share is dimensioned once. An item still being drawn is laid out alone
// each time it is painted.
//
// Lengths are map pixels unless named in feet.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "primer_measure/document/measure_dimension_lanes.h"
#include "primer_measure/document/measure_document.h"

namespace quillmark::primer {

struct MeasurePainterInputs;

// Item index → its side dimensions, in document order; an entry for every item that asks for
// dimensions (possibly empty), none at all when no side of the drawing asks for one.
using SideDimensionMap = std::map<int, std::vector<SideDimension>>;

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

// The side dimensions of every item of the document, laid out together.
SideDimensionMap sideDimensions(const MeasureDocument& document);

// The side dimensions of an item being drawn (index below 0), laid out on their own.
std::vector<SideDimension> liveSideDimensions(const MeasureDocument& document,
                                              const MeasureItem& item, int index, bool inside);

// The side dimension map of one paint pass: laid out the first time an item asks for it,
// dropped when the next pass starts.
class SideDimensionPass {
  public:
    void reset();
    const SideDimensionMap& map(const MeasureDocument& document);
    // How many times the map was laid out since this object was made.
    int layouts() const { return layouts_; }

  private:
    std::optional<SideDimensionMap> map_;
    const MeasureDocument* document_ = nullptr;
    int layouts_ = 0;
};

// Gives the painter its dimension painting: drawn dimension items, the automatic side
// dimensions with their per-pass layout (an earlier paintStarted hook still runs first). Answers
// the pass state the hooks share.
std::shared_ptr<SideDimensionPass> installDimensionPainting(MeasurePainterInputs& inputs);

}  // namespace quillmark::primer
