#pragma once
// The land measurement tool's one work state: the drawn outline with its curved sides, the
// calculation method and the way diagonals are chosen, every measurement with the text as typed,
// the chosen triangulation and angle pattern, and the last result with its exact shape. Saved
// whole as "autosave.json" and as each undo entry; the derived fields are rebuilt after reading.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/enums/land_measurement_enums.h"
#include "tools/land_measurement/lm_area.h"
#include "tools/land_measurement/lm_keys.h"
#include "tools/land_measurement/lm_parts.h"

namespace quillmark::landmeasure {

using LandPhase = LmPhase;
using LandTool = LmTool;
using LandStrategy = LmStrategy;
using LandDiagonalEntry = LmEntry;

// The value whose key equals the text, in declaration order; none when no key matches.
std::optional<LandStrategy> landStrategyForKey(std::string_view key);

struct LandCurve {
    double sagitta = 0;  // signed bulge in drawing units; 0 is straight
    double t = 0.5;      // apex position along the side
    bool isArc = false;

    nlohmann::ordered_json toJson() const;
    // A "sagitta" or "t" that is not a number takes its default; an arc only for "type" "arc".
    static LandCurve fromJson(const nlohmann::ordered_json& value);
    bool operator==(const LandCurve&) const = default;
};

using ExactShape = std::vector<std::optional<LandPoint>>;

enum class LandInputKind { side, curve, angle, tiePrev, tieNext, tieLine, diagonal };

struct LandInputField {
    std::string key;
    LandInputKind kind = LandInputKind::side;
    std::string label;
    std::string hint;
    int index = 0;
};

struct LandCalculationIssue {
    std::string message;
    std::optional<LandGeometryIssue> geometryIssue;
};

inline constexpr const char* kNeedThreeCorners = "কমপক্ষে ৩টি বিন্দু প্রয়োজন!";
inline constexpr const char* kNotANumber = "সঠিক গাণিতিক সংখ্যা দিন।";

class LandMeasureDocument {
  public:
    LandPhase phase = LandPhase::drawing;
    LandTool tool = LandTool::draw;
    bool snap = false;
    std::vector<LandPoint> points;
    std::map<int, LandCurve> curves;
    ExactShape exactPoints;
    LandStrategy strategy = LandStrategy::diagonal;
    std::optional<LandDiagonalEntry> entry;
    std::vector<std::string> manualIds;
    std::optional<int> manualStart;
    bool manualPicking = false;
    bool methodHelpOpen = false;
    bool curveHelpIntroduced = false;
    std::set<int> curveHelpSides;
    std::vector<LandAnglePattern> anglePatterns;
    int anglePatternIndex = 0;
    std::vector<TriangulationOption> triangulations;
    int triangulationIndex = 0;
    std::vector<Triangle> triangles;
    MeasurementInputs inputs;
    OrderedValues<std::string> texts;
    std::optional<LandAreaResult> result;
    std::map<std::string, double> usedSides;
    std::map<std::string, double> usedDiagonals;
    bool exactView = true;
    bool showColors = true;
    bool fromFreeform = false;

    void reset();
    // A decoded autosave object read leniently; none when the record is unreadable: not an
    // object, or "points", "manualIds" or "exactPoints" present but not arrays.
    static std::optional<LandMeasureDocument> fromJson(const nlohmann::ordered_json& record);
    std::vector<int> curvedSides() const;
    int cornerCount() const { return static_cast<int>(points.size()); }

    // Leaves the drawing step; the message when there are fewer than three corners.
    std::optional<std::string> startInput();
    // Brings the derived fields up to date after an edit.
    void refresh();

    // Triangulations and angle patterns.
    void rebuildTriangulations();
    void rebuildAnglePatterns();
    void deriveTriangles();
    bool manualDiagonalsComplete() const;

    // Parts of the plot.
    LandTriangulation currentTriangulation() const;
    std::optional<LandTriangulation> chosenDiagonalTriangulation(
        std::optional<LandStrategy> strategyArgument = std::nullopt) const;

    // Diagonals, tie-lines and the angle pattern.
    std::vector<DiagonalInput> diagonalsToMeasure() const;
    std::vector<DiagonalInput> formulaDiagonals() const;
    std::vector<DiagonalInput> plannedDiagonals() const;
    std::set<std::string> quadrilateralInnerDiagonals() const;
    std::optional<double> tieLineAngle(int corner) const;
    std::vector<int> currentAnglePattern() const;

    // Exact shape.
    void updateExactShape();
    void deriveFormulaDiagonals();
    bool exactPointsUsable() const;
    std::vector<LandPoint> figureCorners() const;

    // Fields and the calculation.
    std::vector<LandInputField> inputFields() const;
    std::optional<LandCalculationIssue> calculate();

    // --- Edits of the input step (typed values, curve kinds, method and diagonal choice) ---
    // Stores the typed text normalised beside its value; answers the normalised text.
    std::string setInputText(const std::string& key, std::string_view text);
    void stepAnglePattern(int step);
    void setCurveKind(int side, bool isArc);
    void toggleCurveHelp(int side);
    void chooseStrategy(LandStrategy chosen);
    std::optional<std::string> setDiagonalEntry(LandDiagonalEntry chosen);
    void useQuadFormula(LandStrategy formula);
    void stepTriangulation(int step);
    std::string undoManualDiagonal();
    void resetManualDiagonals();
    std::optional<std::string> removeManualDiagonal(const std::string& key, bool announce = true);
    // Removes every "diag_" value and text not in `keep` (all of them without a list).
    void dropUnlistedDiagonalInputs(
        const std::optional<std::vector<std::string>>& keep = std::nullopt);
    // --- end of the input step edits ---
};

// The saved form, keys in the file's order.
nlohmann::ordered_json writeLandMeasureAutosave(const LandMeasureDocument& document);
// The program's JSON text of the saved form (what the autosave compares and writes).
std::string landMeasureText(const LandMeasureDocument& document);

// Whole values below 1e21 as integer digits; others in their shortest round-trip form.
std::string plainNumberText(double value);

// Constructions of the exact shape.
ExactShape solveShapeFromAngles(const LandMeasureDocument& document);
ExactShape shapeFromTriangles(const std::vector<LandPoint>& points, const MeasurementInputs& inputs,
                              const std::vector<Triangle>& triangles);
ExactShape quadrilateralFromSides(const std::vector<LandPoint>& points,
                                  const MeasurementInputs& inputs, bool cyclic);
ExactShape scaledDrawing(const std::vector<LandPoint>& points, const MeasurementInputs& inputs);
// Both coordinates NaN when the circles do not meet.
LandPoint circleIntersection(LandPoint a, LandPoint b, bool left, double ra, double rb);

}  // namespace quillmark::landmeasure
