#pragma once
// The plot's area worked out part by part with a readable Bengali account: quadrilaterals by
// Brahmagupta's formula or the average of opposite sides, triangles by Heron's formula, curved
// sides as parabolic or circular segments added to or taken from the straight-sided area. Also
// the rounding and number texts of every area figure of the tool.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmark::landmeasure {

using Triangle = std::array<int, 3>;

// One curved side handed to the calculation: its height in feet, arc or parabola, and whether
// the bulge lies inside the outline.
struct LandCurveMeasurement {
    double height = 0;
    bool isArc = false;
    bool inward = false;
};

enum class LandStepKind { header, text, triangle, quad, curve, total };

struct LandStep {
    LandStepKind kind = LandStepKind::text;
    std::string title;
    std::vector<std::string> lines;
    std::string result;
    std::optional<std::uint32_t> color;  // ARGB; triangles and curved sides only
    std::optional<int> partIndex;
    std::optional<std::vector<int>> corners;
    std::optional<double> value;  // square feet (a curved side's without sign)
};

struct LandAreaResult {
    double area = 0;  // square feet
    std::vector<LandStep> steps;
};

// A triangle whose three lengths cannot form it.
struct LandGeometryIssue {
    int partNumber = 0;  // from 1
    double a = 0;
    double b = 0;
    double c = 0;
    std::string la;
    std::string lb;
    std::string lc;

    std::string title() const;
    std::vector<std::pair<std::string, std::string>> rows() const;
    std::string solution() const;
    std::string message() const;
};

// Either a result or the message of the first problem (with the triangle issue when a triangle
// cannot be formed).
struct LandAreaOutcome {
    std::optional<LandAreaResult> result;
    std::string message;
    std::optional<LandGeometryIssue> geometryIssue;
};

// The colours of the parts, used in turn.
inline constexpr std::array<std::uint32_t, 11> kLandPartColors{
    0xFFEF4444, 0xFF3B82F6, 0xFFF59E0B, 0xFF8B5CF6, 0xFF10B981, 0xFFF97316,
    0xFF06B6D4, 0xFF14B8A6, 0xFFEAB308, 0xFFEC4899, 0xFF6366F1};

inline constexpr const char* kFillAllBoxes = "দয়া করে সবগুলো বক্স পূরণ করুন।";
inline constexpr const char* kHybridLengthMissing = "Hybrid pattern-এর প্রয়োজনীয় বাহু/কর্ণের মাপ দিন।";
inline constexpr const char* kHybridQuadInvalid =
    "Hybrid pattern-এর একটি চতুর্ভুজ বৈধ হচ্ছে না। মাপ বা pattern পরিবর্তন করুন।";

// `curves` by side index; `diagonals` and `sides` by measurement key; `quadrilaterals` and
// `formulaTriangles` are the parts of the formula mode (empty otherwise); `strategyKey` is
// "brahmagupta", "average" or empty; `trianglesInUse` the triangulation outside formula mode.
LandAreaOutcome computeLandArea(const std::map<int, LandCurveMeasurement>& curves,
                                const std::map<std::string, double>& diagonals,
                                const std::vector<std::vector<int>>& quadrilaterals,
                                const std::vector<std::vector<int>>& formulaTriangles, int n,
                                std::string_view strategyKey,
                                const std::map<std::string, double>& sides,
                                const std::vector<Triangle>& trianglesInUse);

// Halves away from zero after the representation error is removed (2.675 -> 2.68).
double roundToDecimals(int decimals, double value);
// Rounded, exactly `decimals` decimals, grouped by threes with `separator` when given; no sign
// on a value that reads as zero.
std::string formatFixedDecimals(int decimals, double value, std::string_view separator = {});
// 14 significant digits without trailing zeros; "NAN", "INF", "-INF", "0".
std::string compactNumberText(double value);
// p significant digits (1..21, else std::out_of_range "precision"), exponent form when the
// exponent is below -6 or at least p.
std::string precisionText(double value, int significantDigits);

}  // namespace quillmark::landmeasure
