#pragma once
// Drawing by measurement: the sheet that lists a plot's written sides and diagonals with the
// area the solver derives from them, the comparison of the drawn outline with the solved shape
// (texts of its panel and the panel itself) and the placing of the solved shape in the drawing.

#include <QWidget>
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/hand_sketch/document/sketch_solver.h"

class QSlider;

namespace quillmark::sketch {

class SketchEditor;

// The result area units, in their order: শতাংশ, কাঠা, বিঘা, একর, বর্গমিটার.
const std::vector<SketchAreaUnit>& sketchAreaUnits();

// Whole feet and inches to the tenth ("১০′-৬.২″", "১১′"), Bengali digits; "-" in front of a
// negative length that does not round to 0′.
std::string formatFeetInches(double feet);
// The average point; (0, 0) for no points.
Vec2 cornerCentroid(const std::vector<Vec2>& points);
// The root mean square of the corner shifts; 0 when there are none.
double rmsCornerShift(const SketchShapeComparison& comparison);
// The solved corners (feet) placed in the drawing: scaled down by feet per unit, turned back by
// the fitted rotation and centred on the drawn corners' centroid.
std::vector<Vec2> placeSolvedShape(const std::vector<Vec2>& drawn, const std::vector<Vec2>& solved,
                                   const SketchShapeComparison& comparison, double feetPerUnit);

// How a text or number is toned on the sheet and the panel.
enum class MeasureTone { plain, good, warn, bad, muted };

struct ToneText {
    std::string text;
    MeasureTone tone = MeasureTone::plain;
};

// The value of a side row: "<text> = <feet> ফুট", "<text> (সংখ্যা নয়)" or "মাপ নেই".
ToneText measureRowValue(const std::optional<std::string>& text, std::optional<double> feet);
// The difference column of the comparison: "+১০.০%", "−৫.২%", or "—" without a written length.
ToneText compareDifference(double drawnFeet, std::optional<double> writtenFeet);
// The hint shown when a plot has no diagonal.
std::string diagonalHint(int corners);
// "কোণার সরণ: ১→০.২৫′, ২→…".
std::string cornerShiftLine(const SketchShapeComparison& comparison);
// The lines of the "হিসাব কীভাবে হলো" card.
std::vector<std::string> measureExplanationSteps(const ShapeSolution& solution);

// The comparison panel over the canvas: header, mix slider, side table, shifts, scale and the
// apply button.
class SketchComparePanel : public QWidget {
  public:
    SketchComparePanel(SketchEditor& editor, QWidget* parent = nullptr);

  private:
    SketchEditor& editor_;
};

}  // namespace quillmark::sketch
