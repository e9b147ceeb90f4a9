#pragma once
// Division of a solved four-sided plot among its owners: the owners' written shares become target
// areas, an optional road strip is laid along a side, and the plot is cut by sweeps parallel or
// perpendicular to a side or at an angle, by fans from a corner or between two rails, with road
// bands between parts where asked. Every failure is a Bengali text in the result; nothing here
// keeps state or throws.
//
// Lengths and coordinates are feet, areas square feet.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/tetrawise/solver/tw_work_state.h"

namespace quillmark::tetrawise {

using TwNamedCorners = std::map<std::string, TwPt>;

// ---- owner targets ----

// One Tetrawise area unit: key, Bengali label, square feet per unit, decimals shown.
struct TwAreaUnitInfo {
    const char* key;
    const char* label;
    double sqftPerUnit;
    int decimals;
};
extern const std::array<TwAreaUnitInfo, 4> kTwAreaUnits;
// The row of the key; any other key reads as "shatak".
const TwAreaUnitInfo& twAreaUnitOf(std::string_view key);

// A share typed as a number, a fraction "3/4" or a mixed fraction "1 1/2" (Bengali or ASCII
// digits, "," ignored); none for an empty, unreadable or negative text or a zero denominator.
std::optional<double> parseShareFraction(std::string_view text);

// ---- polygon primitives ----

struct TwDir {
    double dx = 0;
    double dy = 0;
};

double twPolygonArea(const TwPolygon& polygon);
TwPolygon cleanPolygon(const TwPolygon& polygon);
TwPolygon clipHalfPlane(const TwPolygon& polygon, TwDir d, double level, bool keepBelow);
TwPolygon clipBand(const TwPolygon& polygon, TwDir d, double low, double high);
double cutLineLength(const TwPolygon& polygon, TwDir d, double level);
TwDir sideDirection(const TwNamedCorners& corners, const std::string& side);
TwDir sideInwardNormal(const TwNamedCorners& corners, const std::string& side);
std::string oppositeSide(const std::string& side);
TwPt twPointAlong(const TwPt& a, const TwPt& b, double t);

// ---- cuts ----

// Rail 1 (start, end) and rail 2 (start, end): the two sides meeting `side`, walked away from it.
std::pair<std::pair<TwPt, TwPt>, std::pair<TwPt, TwPt>> railCornerOrder(
    const TwNamedCorners& corners, const std::string& side);
std::vector<TwPolygon> railCut(const TwNamedCorners& corners, const std::string& side,
                               const std::vector<double>& targets);
TwCutResult sweepCut(const TwPolygon& usable, const std::vector<double>& targets, TwDir d,
                     double gap);
TwCutResult cornerFanCut(const TwPolygon& usable, std::size_t start,
                         const std::vector<double>& targets, bool reverse);
// The refusal of a rails cut on land that is not the quadrilateral of the named corners (a road
// strip along a side that took a whole corner leaves three).
inline constexpr const char* kTwRailsNeedFourCornersMessage =
    "রাস্তার পরে বাকি জমির চারটি কোণা নেই — রেল ধরে ভাগ হয় না, সমান্তরাল বা অন্য পদ্ধতি বাছুন";
TwCutResult cutByMode(const TwPolygon& usable, const TwNamedCorners& corners,
                      const TwDivisionSpec& spec, const std::vector<double>& targets, double gap);

// ---- engine ----

// With roads between the parts, a part narrower than this (feet, one inch) everywhere across
// is a sliver whose corners meet for anyone staking it out: the roads have taken the land, and
// the division is refused rather than handing each owner a line.
inline constexpr double kTwThinnestPart = 1.0 / 12;

// The narrowest the polygon is across, over every direction (the least width of its convex
// hull); 0 for fewer than three corners.
double twPolygonLeastWidth(const TwPolygon& polygon);

// Normalises the division settings in place, then divides the plot A..D among the owners.
TwDivisionResult divideQuadrilateral(const TwNamedCorners& corners, TwDivisionSpec& spec);
// (strip, rest): the band of width `width` along the side and everything beyond it.
std::pair<TwPolygon, TwPolygon> roadStripAlongSide(const TwNamedCorners& corners,
                                                   const std::string& side, double width);
// The vertices of the four-cornered rest named so that sides and corners keep their meaning.
std::optional<TwNamedCorners> remapCornersAfterRoad(const TwNamedCorners& corners,
                                                    const TwPolygon& rest, const std::string& side);
// The part polygons of a cut-method thumbnail on a fixed sample plot; none on failure.
std::optional<std::vector<TwPolygon>> previewDivision(TwCutMode mode);

}  // namespace quillmark::tetrawise
