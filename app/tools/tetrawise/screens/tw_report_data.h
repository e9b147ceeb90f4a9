#pragma once
// The figures every quadrilateral report lists, taken fresh from the work state for each use:
// the area method's label and accuracy note, the side and diagonal rows, the corner
// coordinates, the part summaries and the side labels of the parts. Texts are UTF-8.

#include <optional>
#include <string>
#include <vector>

#include "tools/tetrawise/solver/tw_work_state.h"

namespace quillmark::tetrawise {

// One side or diagonal: kind 0 a side, 1 the diagonal X (AC), 2 the diagonal Y (BD).
struct TwMeasureRow {
    std::string label;
    std::string feetInches;
    std::string decimal;  // feet with 2 decimals in Bengali digits, then " ফুট"
    int kind = 0;
};

// A corner and its coordinate text "(x, y)", feet with 4 decimals in Latin digits.
struct TwCornerRow {
    std::string corner;
    std::string coordinates;
};

// One stored part as the reports show it.
struct TwPartSummary {
    std::size_t index = 0;
    std::string name;
    double areaSqft = 0;
    std::vector<double> sides;
    std::optional<double> diagonalAC;
    std::optional<double> diagonalBD;
    TwPolygon points;
};

inline constexpr double kTwSqftPerShatak = 435.6;
inline constexpr double kTwSqftPerAcre = 43560.0;

// "কর্ণ পদ্ধতি" and its siblings; the average method's label ends in " (আনুমানিক)".
std::string twMethodLabel(const TwWorkState& state);
std::string twMethodNote(const std::string& methodKey);
// The two methods that compute the area from the four sides alone.
bool isTwFormulaMethod(const TwWorkState& state);
// Sides N, S, E, W above 0, then (unless a formula method) the diagonals X and Y above 0.
std::vector<TwMeasureRow> twMeasureRows(const TwWorkState& state);
// A to D; a missing corner throws std::out_of_range.
std::vector<TwCornerRow> twCornerRows(const TwWorkState& state);
std::vector<TwPartSummary> summarizeTwParts(const TwWorkState& state);
// The labels of a part's four sides in listing order, by the division side.
std::vector<std::string> twPartSideLabels(const TwWorkState& state);
// Rails or frontage cut without a road strip of positive width.
bool isTwRailStripDivision(const TwDivisionSpec& spec);

}  // namespace quillmark::tetrawise
