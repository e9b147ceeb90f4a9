#pragma once
// The cutting tools of the automatic division: a straight cut at right angles to a direction that
// takes off a piece of an exact area, rows and pieces of shares laid out with it, and the
// balanced split of a convex quadrilateral into four-sided strips. Every piece becomes a new
// sub-plot. Areas are square feet, points feet; nothing here touches the document, and nothing
// reports an error: a share whose piece degenerates simply gets none.

#include <optional>
#include <span>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "freeform/partition/division_options.h"
#include "geometry/area_cut.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

using geometry::clipPolygonHalfPlane;
using geometry::cutPieceOfArea;
using geometry::PolygonCut;

// A piece of an equal-frontage division may miss its share by at most this (sq ft).
inline constexpr double kEqualFrontageAreaTolerance = 0.01;

// The shares laid out in `rows` rows across `across` (the first row along the side that `across`
// points away from) and pieces along `along` within each row, in list order or reversed. One
// sub-plot per share that got a piece of 3 or more points, in cutting order.
std::vector<SubPlot> splitPolygonByAreas(std::span<const PlanePoint> polygon,
                                         std::span<const AllocatedShare> shares, PlanePoint along,
                                         PlanePoint across, int rows, bool reverse,
                                         const ObjectIdSource& idGen);

// A convex quadrilateral cut into four-sided strips whose cuts join equal fractions of the two
// sides next to start side `startSide` (corner startSide to corner startSide + 1), one per share
// in list order. Nothing when the corners are not 4, the outline has extra (curve) points, the
// quadrilateral is not convex or has no area, or some share got no piece.
std::optional<std::vector<SubPlot>> balancedQuadSplit(std::span<const AllocatedShare> shares,
                                                      int startSide,
                                                      std::span<const PlanePoint> corners,
                                                      bool outlineHasExtraPoints,
                                                      const ObjectIdSource& idGen);

// The region (given by the path of each side, corner i to corner i + 1, curves followed) cut
// into one piece per share, in list order, so that every piece holds the same length of each
// frontage side (1 or 2 distinct side indexes) and exactly its share's area. The cuts are
// straight: with one side they run from equal steps along it to wherever the area asks; with two
// they join equal steps along both. Nothing when more than two sides are asked for, a side is
// outside the region or has no length, or the shares cannot be met that way (their pieces may
// still leave the region, which the caller checks).
std::optional<std::vector<SubPlot>> equalFrontageSplit(
    std::span<const std::vector<PlanePoint>> sidePaths, std::span<const int> frontageSides,
    std::span<const AllocatedShare> shares, const ObjectIdSource& idGen);

// The new sub-plot of an automatic division made of a piece: fresh ids (the plot's first, then
// one per vertex), the share's name or "প্লট " + (position + 1) in Bengali digits, the colour of
// its position, and the share's target area, locked.
SubPlot makeAutoSubPlot(std::span<const PlanePoint> points, const AllocatedShare& share,
                        int position, const ObjectIdSource& idGen);

}  // namespace quillmark::freeform
