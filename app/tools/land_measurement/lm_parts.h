#pragma once
// How a drawn outline falls into measurable parts: its ranked triangulations and angle patterns,
// the grouping of neighbouring triangles into quadrilaterals, the division along hand-picked
// diagonals with straight corners merged away, the diagonal lists, and the angle of a tie-line
// triangle. Pure functions of plain values.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/land_measurement/lm_area.h"
#include "tools/land_measurement/lm_keys.h"

namespace quillmark::landmeasure {

struct TriangulationOption {
    std::vector<Triangle> triangles;
    double diagonalLength = 0;  // summed drawn length of its diagonals
};

struct LandAnglePattern {
    std::vector<int> corners;  // ascending
    double score = 0;          // lower is better
};

// A side run: (from, to) corner pairs forming one straight side of a part.
using SideRun = std::vector<std::pair<int, int>>;

struct LandPart {
    std::vector<int> corners;
    std::optional<std::vector<SideRun>> sides;
    std::optional<std::array<int, 2>> sourceTriangles;
};

struct LandTriangulation {
    std::vector<LandPart> quadrilaterals;
    std::vector<LandPart> triangles;
    std::vector<LandPart> openParts;
    bool fromChosenDiagonals = false;
    bool complete = false;
    int chosenDiagonalCount = 0;
};

// One diagonal the user is asked to measure; `number` counts from 1.
struct DiagonalInput {
    int from = 0;
    int to = 0;
    std::string key;
    int number = 0;
};

inline constexpr int kMaxTriangulations = 100;
inline constexpr int kTriangulationSearchSteps = 3000;
inline constexpr int kMaxAngleSets = 100;
inline constexpr int kOfferedAnglePatterns = 60;

std::vector<TriangulationOption> triangulationOptions(const std::vector<LandPoint>& points);
std::vector<LandAnglePattern> anglePatternOptions(const std::vector<LandPoint>& points);
std::vector<std::string> triangulationDiagonalKeys(int n, const std::vector<Triangle>& triangles);
std::vector<std::pair<int, std::vector<std::string>>> triangulationsContaining(
    int n, const std::vector<TriangulationOption>& options, const std::vector<std::string>& keys);
int matchingTriangulation(int n, const std::vector<TriangulationOption>& options,
                          std::vector<std::string> keys);
std::vector<Triangle> fanTriangulation(int n);
bool pointInTriangle(LandPoint p, LandPoint a, LandPoint b, LandPoint c);
int quadPairScore(const std::vector<Triangle>& triangles);

LandTriangulation groupTrianglesIntoQuadrilaterals(const std::vector<Triangle>& triangles,
                                                   const std::vector<std::string>& chosenIds);
std::vector<int> quadrilateralCorners(const Triangle& a, const Triangle& b);

std::optional<LandTriangulation> buildTriangulationFromChosenDiagonals(
    const std::vector<LandPoint>& points, const std::vector<std::string>& chosenIds,
    bool allowWithoutDiagonals);
LandPart buildLandPart(std::vector<int> corners, const std::vector<LandPoint>& points);

std::vector<DiagonalInput> triangulationDiagonals(int n, const std::vector<Triangle>& triangles);
// Ids that are not "diag_<i>_<j>" with whole numbers are left out.
std::vector<DiagonalInput> chosenDiagonalInputs(const std::vector<std::string>& chosenIds);

// The corner's outside angle from its tie-line triangle; none when the three values form no
// triangle.
std::optional<double> angleFromTieLine(std::optional<double> cornerOutside, double prevDistance,
                                       double nextDistance, double tieLength);

}  // namespace quillmark::landmeasure
