#pragma once
// The true shape and area of a plot from the side and diagonal lengths written on it: corners
// are placed one after another from two known distances, each on the side of its reference line
// on which it was drawn, so re-entrant corners come out right. Failures are answers with a
// Bengali message, never exceptions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/enums/hand_sketch_enums.h"
#include "tools/hand_sketch/document/sketch_document.h"

namespace quillmark::sketch {

// Where a plot's area comes from (the app's one enumeration).
using SketchAreaKind = HsAreaSource;

struct SketchDiagonal {
    int a = 0;
    int b = 0;
    double length = 0;
};

struct PlotMeasurements {
    SketchPlot plot;
    std::vector<std::optional<double>> sideLengths;
    std::vector<SketchDiagonal> diagonals;
    std::vector<std::optional<std::string>> sideTexts;

    int sideLengthCount() const;
    bool hasMeasurements() const;
};

struct PlacementStep {
    int corner = 0;
    int fromA = 0;
    int fromB = 0;
    double distanceA = 0;
    double distanceB = 0;
};

struct ShapeSolution {
    std::optional<std::vector<Vec2>> corners;
    std::optional<double> area;
    std::optional<std::string> message;
    std::vector<PlacementStep> steps;
    double maxResidual = 0;
};

struct SideComparison {
    double drawnFeet = 0;
    std::optional<double> writtenFeet;
};

// The drawn outline fitted onto the solved one by a least-squares similarity.
struct SketchShapeComparison {
    double feetPerUnit = 0;     // the fit's scale: feet per drawing unit of the drawn outline
    double rotation = 0;        // radians
    std::vector<Vec2> overlay;  // solved corners mapped into drawing units
    std::vector<SideComparison> sides;
    std::vector<double> cornerShifts;  // feet, per corner
};

struct SketchSolveResult {
    int plotIndex = 0;
    PlotMeasurements measurements;
    ShapeSolution solution;
    std::optional<SketchShapeComparison> fit;
    std::optional<double> area;
    SketchAreaKind areaKind = SketchAreaKind::none;
};

struct SketchAreaUnit {
    std::string label;
    double squareFeet = 1;
    int decimals = 0;
};
// The decimal (শতাংশ): 435.6 square feet, 3 decimals.
SketchAreaUnit sketchDecimalUnit();
double areaInUnit(const SketchAreaUnit& unit, double squareFeet);

double feetPerDrawingUnit(const SketchDocument& document);
PlotMeasurements collectPlotMeasurements(const SketchDocument& document, int plotIndex);
SketchSolveResult solvePlot(const SketchDocument& document, int plotIndex);
ShapeSolution solveShapeFromLengths(const std::vector<SketchDiagonal>& diagonals,
                                    const std::vector<std::optional<double>>& sideLengths,
                                    const std::vector<Vec2>& drawn);
std::optional<Vec2> placeByTwoDistances(Vec2 p, Vec2 q, double a, double b, double side);
std::int64_t cornerPairKey(int a, int b);
bool isSimpleSketchPolygon(const std::vector<Vec2>& points);
bool sketchSegmentsTouch(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4);
double vectorCross(Vec2 v, Vec2 w);
// Fits the drawn corners onto the solved ones (similarity); none when the lists differ in length,
// hold fewer than 2 corners, or the fit is degenerate.
std::optional<SketchShapeComparison> compareSolvedShape(
    const std::vector<Vec2>& drawn, const std::vector<Vec2>& solved,
    const std::vector<std::optional<double>>& edgeLengths);

}  // namespace quillmark::sketch
