#pragma once
// The number, area and label-size rules of the easy canvas: the trimmed decimal text, areas in
// the country's land units, the polygon area, the per-plot flags the centre labels read, the
// label height that follows the map scale, and the small scale rules the workspace's tools share.

#include <optional>
#include <string>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"
#include "measuring/label_rules.h"

namespace quillmark::easycanvas {

// One area unit: its key, square feet per unit and label.
struct AreaUnit {
    const char* key;
    double squareFeet;
    const char* label;
};
// The unit of a key; "decimal" (শতক) for a key the table does not know.
const AreaUnit& areaUnitFor(const std::string& key);

// The value with `precision` (0..6) decimals, trailing zeros and a trailing point removed, "-0"
// written as "0"; "0" for a value that is not finite. Latin digits.
std::string formatDecimalTrimmed(int precision, double value);

// The area in one unit: the trimmed number in Bengali digits, a blank and the unit's label.
std::string formatAreaInUnit(const std::string& unitKey, int precision, double squareFeet);
// The area in the first two distinct known units of the list ("decimal" when none is left),
// joined with " · ".
std::string formatAreaInUnits(const easy::Json& unitKeys, int precision, double squareFeet);
std::string formatAreaInUnits(const std::vector<std::string>& unitKeys, int precision,
                              double squareFeet);
// Every area written on the canvas: the settings' area units and precision.
std::string formatArea(const easy::MeasureViewSettings& settings, double squareFeet);
inline std::string formatAreaForSettings(const easy::MeasureViewSettings& settings,
                                         double squareFeet) {
    return formatArea(settings, squareFeet);
}

// The absolute shoelace area in square map pixels; 0 with fewer than 3 points.
double polygonArea(const std::vector<easy::EasyPoint>& points);

bool isPositiveFinite(double value);

// The label text height in feet on a map of `inchPerMile` (inches per mile): textFtAt16 × 16 ÷
// scale × factor, within 0.05..500; none for a scale that is absent, not positive or not finite.
using measuring::labelHeightForMapScale;

bool hasMapLayers(const easy::EasyWorkspaceModel& model);
// The label height the map scale gives when the workspace holds a map; 8 ft otherwise.
double mapScaleLabelHeightFt(const easy::EasyWorkspaceModel& model);
// In the "drawing" label mode with a positive label height: the map-scale height over it; else 1.
double drawingLabelFactor(const easy::EasyWorkspaceModel& model);

// Whether the centre label stack carries the plot's number and name.
bool showsCentreNumber(const easy::EasyPlot& plot);
// The plot's own label size factor (0.3..3.0), none when it has none or no plot is given.
std::optional<double> labelSizeOverride(const easy::EasyPlot* plot);

// How large the corner pin is drawn: 1 when its size is fixed or an input is not positive or the
// result is not finite; else (labelHeightFt ÷ feetPerPixel × zoom) ÷ 12 within minimum..1.8.
double cornerPinScale(bool fixedSize, double feetPerPixel, double zoom, double labelHeightFt,
                      double minimum = 0.3);

// True when the points' bounding box, at the view's zoom, is under 40 screen pixels on its larger
// side; false for fewer than two points.
bool isTinyOnScreen(const easy::EasyWorkspaceModel& model,
                    const std::vector<easy::EasyPoint>& points);

// Whether a label height still follows the map scale: it is the default height, or the height
// the scale rule gives (with `textFtAt16`) for one of the candidate scales, each within a
// millionth of its size.
bool isAutoLabelHeight(const std::vector<std::optional<double>>& candidates, double currentHeight,
                       double textFtAt16, double defaultHeight = easy::kDefaultLabelHeightFt);
// The label height the project's map scale gives; 8 ft when it gives none.
double referenceLabelHeightFeet(const easy::EasyWorkspaceModel& model);

// The angle brought into [-180, 180).
double normalizeAngleDeg(double degrees);

}  // namespace quillmark::easycanvas
