#pragma once
// The area rules of a division that the status card, the automatic division's measures, the
// partition summary and the canvas captions share: the total road area, the road deduction of a
// sub-plot and its area after roads. All areas are square feet.

#include <span>
#include <vector>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

// The outline of `points` following the plot's curves (main-boundary curves and its own internal
// curves) when a boundary is given; the points unchanged without one.
std::vector<PlanePoint> subPlotOutlineFor(const BoundaryGeometry* boundary, const SubPlot& plot,
                                          std::span<const PlanePoint> points);

// The land of the road polygons that lie inside the plot (location not "outside"): the sections
// of one network as the ground they cover together (a junction once), a road of no network in
// full, so separate roads that cross count the crossing for each, as the plots give it to each;
// never negative.
// With a boundary, only the road land within its outline counts.
double roadAreaTotal(std::span<const SubPlot> plots, const BoundaryGeometry* boundary = nullptr);

// What the roads of `plots` (inside roads other than the plot itself) take from the plot's
// pre-road outline: for each network the ground its sections cover within it (a junction once,
// in the plots it lies in), a road of no network in full. Between 0 and the plot's gross area.
double subPlotRoadDeduction(const SubPlot& plot, std::span<const SubPlot> plots,
                            const BoundaryGeometry* boundary);

// The plot's area net of its road deduction: its outline area when the deduction is at most
// 0.01 sq ft, else its gross allocated area (or pre-road area, or outline area) less the
// deduction, never negative.
double subPlotAreaAfterRoads(const SubPlot& plot, std::span<const SubPlot> plots,
                             const BoundaryGeometry* boundary);

// The road land the figures count, so that the nets and it make the land: what the roads take
// from each plot (separate roads that cross each in full, but never more than the plot holds)
// and the ground they cover in no plot, once. Undivided land: as roadAreaTotal. `plots` are the
// plots and the roads.
double roadLandCounted(std::span<const SubPlot> plots, const BoundaryGeometry* boundary);

}  // namespace quillmark::freeform
