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

#include "geometry/land_point.h"

namespace quillmark::landmeasure {

inline constexpr double kSquareFeetPerShatak = 435.6;

struct CoSharerShare {
    std::string name;
    double share = 0;  // percent, shatak or (for equal shares) only shown
    std::uint32_t colour = 0;
    bool operator==(const CoSharerShare&) const = default;
};

struct DivisionPiece {
    std::vector<LandPoint> polygon;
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
std::pair<double, double> polygonAreaShatak(const std::vector<LandPoint>& points);
// Rows "শরিক ১" ... for a count clamped to 2..20.
std::vector<CoSharerShare> buildDefaultCoSharers(int count, ShareMode mode, double totalShatak);
std::vector<DivisionPiece> divideByParallelCuts(const std::vector<LandPoint>& points, int sideIndex,
                                                const std::vector<CoSharerShare>& coSharers,
                                                ShareMode mode,
                                                std::optional<double> totalShatak = std::nullopt);
// (piece, rest): the piece against the low end of the direction (nx, ny) of the target area.
std::pair<std::vector<LandPoint>, std::vector<LandPoint>> cutParallelPiece(
    const std::vector<LandPoint>& polygon, double targetSqft, double nx, double ny);
// The part of the polygon where a·x + b·y + c ≥ 0, one ring.
std::vector<LandPoint> clipPolygonHalfPlane(const std::vector<LandPoint>& polygon, double a,
                                            double b, double c);
std::uint32_t nextPaletteColour(std::uint32_t colour);

// Polygon helpers of the division previews and labels.
bool pointInPolygonEvenOdd(LandPoint point, const std::vector<LandPoint>& polygon);
double pointToSegmentDistance(LandPoint p, LandPoint a, LandPoint b);
double distanceToPolygonEdges(LandPoint p, const std::vector<LandPoint>& polygon);
// An interior point far from the edges, for labels.
LandPoint polygonLabelPoint(const std::vector<LandPoint>& polygon);

}  // namespace quillmark::landmeasure
