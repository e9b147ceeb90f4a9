#pragma once
// Proportional division of a plot among co-sharers by cuts parallel to one chosen side: the first
// co-sharer's piece lies against that side, each further piece behind the previous one, and the
// last co-sharer receives what is left. Areas are scaled so that the pieces add up to the plot's
// measured total. Pure functions; shared by every division screen.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geometry/plane_point.h"

namespace quillmark::geometry {

inline constexpr double kSquareFeetPerShatak = 435.6;

struct CoSharerShare {
    std::string name;
    double share = 0;  // percent, shatak or (for equal shares) only shown
    std::uint32_t colour = 0;
    bool operator==(const CoSharerShare&) const = default;
};

struct DivisionPiece {
    std::vector<PlanePoint> polygon;
    std::string name;
    std::uint32_t colour = 0;
    double areaShatak = 0;
    double percent = 0;
};

enum class ShareMode { pct, shatak, equal };
const char* shareModeLabel(ShareMode mode);

inline constexpr std::array<std::uint32_t, 7> coSharerPalette{
    0xFFEF4444, 0xFF3B82F6, 0xFF22C55E, 0xFFF59E0B, 0xFFA855F7, 0xFFEC4899, 0xFF06B6D4};

// (square feet, shatak); fewer than three points give (0, 0).
std::pair<double, double> polygonAreaShatak(const std::vector<PlanePoint>& points);
// Rows "শরিক ১" ... for a count clamped to 2..20.
std::vector<CoSharerShare> buildDefaultCoSharers(int count, ShareMode mode, double totalShatak);
std::vector<DivisionPiece> divideByParallelCuts(const std::vector<PlanePoint>& points,
                                                int sideIndex,
                                                const std::vector<CoSharerShare>& coSharers,
                                                ShareMode mode,
                                                std::optional<double> totalShatak = std::nullopt);
// (piece, rest): the piece against the low end of the direction (nx, ny) of the target area.
std::pair<std::vector<PlanePoint>, std::vector<PlanePoint>> cutParallelPiece(
    const std::vector<PlanePoint>& polygon, double targetSqft, double nx, double ny);
// The part of the polygon where a·x + b·y + c ≥ 0, one ring.
std::vector<PlanePoint> clipPolygonHalfPlane(const std::vector<PlanePoint>& polygon, double a,
                                             double b, double c);
std::uint32_t nextPaletteColour(std::uint32_t colour);

// Polygon helpers of the division previews and labels.
bool pointInPolygonEvenOdd(PlanePoint point, const std::vector<PlanePoint>& polygon);
double pointToSegmentDistance(PlanePoint p, PlanePoint a, PlanePoint b);
double distanceToPolygonEdges(PlanePoint p, const std::vector<PlanePoint>& polygon);
// An interior point far from the edges, for labels.
PlanePoint polygonLabelPoint(const std::vector<PlanePoint>& polygon);

}  // namespace quillmark::geometry
