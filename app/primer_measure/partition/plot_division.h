#pragma once
// The division of one plot outline into parts whose areas follow a list of shares, by straight
// parallel cuts, and the half-plane clip it rests on. The clip traces the kept sides and the cut
// segments as a graph, so a concave outline gives one polygon per piece. Pure geometry in map
// pixels: nothing here reads or changes the editor.

#include <stdexcept>
#include <string>
#include <vector>

#include "primer_measure/document/measure_item_queries.h"

namespace quillmark::primer {

using MeasurePolygon = std::vector<MeasurePoint>;

inline constexpr const char* kOutlineCrossesMessage =
    "প্লটের বাহু একে অন্যকে ছেদ করছে—আগে পয়েন্ট ঠিক করুন";
inline constexpr const char* kBadSharesMessage = "সঠিক অংশ দিন";

// A refusal whose message is shown to the user as it is.
class DivisionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Whether the point lies inside the closed polygon by the even-odd rule of the canvases.
bool measurePolygonContains(const MeasurePolygon& polygon, MeasurePoint p);

// The polygons making up the part of `polygon` on one side of the line p·normal = position: the
// side of smaller positions when keepBelow, else the side of larger ones. Never fails; degenerate
// input gives fewer polygons or none.
std::vector<MeasurePolygon> clipPolygonHalfPlane(const MeasurePolygon& polygon, MeasurePoint normal,
                                                 double position, bool keepBelow);

// One part per share, in order of increasing position along `direction`; each part a list of
// polygons (possibly empty). Each cut is placed by bisection (65 steps over the outline's whole
// range) at the cumulative share of the area. Throws DivisionError with kOutlineCrossesMessage or
// kBadSharesMessage.
std::vector<std::vector<MeasurePolygon>> dividePlotByShares(const MeasurePolygon& outline,
                                                            const std::vector<double>& shares,
                                                            MeasurePoint direction);

}  // namespace quillmark::primer
