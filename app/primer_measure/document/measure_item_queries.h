#pragma once
// The questions every part of Primer Measure asks of a drawn item: its name, whether it is a
// road, which of its texts it shows, whether it is visible, which sides are curved, its area;
// and whether a side of a plot already carries a dimension item. Painter, panels, reports and
// hand-offs all answer them here, so they agree.
//
// A flag stored with another type than the one it should have (a "hideArea" of the text true)
// counts as absent.

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "primer_measure/document/measure_document.h"
#include "shell/common/json_value_text.h"

namespace quillmark::primer {

using MeasurePoint = std::pair<double, double>;

// The straight-line distance between two points of the drawing.
inline double pointDistance(MeasurePoint a, MeasurePoint b) {
    return std::hypot(a.first - b.first, a.second - b.second);
}

// The text form of any JSON value: a text as it is, an integer in decimal, a real as the program
// prints doubles ("12.0"), true/false, "null", and maps and lists as JSON text.
inline std::string jsonValueText(const nlohmann::ordered_json& value) {
    return jsonValueTextForm(value);
}

// Plots and circles: the items that enclose an area.
bool isAreaItem(const MeasureItem& item);

// Data "name" as text when present and not null (an empty text stays empty); else "প্লট" for a
// plot; else the kind itself.
std::string itemDisplayName(const MeasureItem& item);
// Data "role" is "road".
bool isRoad(const MeasureItem& item);
// Not "hideArea" when that is a flag; else not a road.
bool showsArea(const MeasureItem& item);
// "showNumber" when that is a flag; else not a road.
bool showsNumber(const MeasureItem& item);
// Data "hideAll" is true.
bool hidesAll(const MeasureItem& item);
bool showsAreaText(const MeasureItem& item);
// The name follows the number switch.
bool showsName(const MeasureItem& item);
// Data "showLabels" when that is a flag; else not a road.
bool showsSideLabels(const MeasureItem& item);
// False when everything is hidden, else showsSideLabels.
bool sideLabelsShown(const MeasureItem& item);
// Data "visible" is not false (absent, null and any other value count as visible).
bool isVisible(const MeasureItem& item);
bool isVisibleDimension(const MeasureItem& item);
// Data "curve" is true, the item is a plot or a line, and it has at least 3 points.
bool isCurve(const MeasureItem& item);
// Side index to bulge: the entries of data "edgeBulge" whose key is a decimal integer and whose
// value is a finite number other than 0, held to −2..2 as the drawing draws it. Empty for circles
// and when "edgeBulge" is not a map.
std::map<int, double> edgeBulges(const MeasureItem& item);
bool hasCurvedSides(const MeasureItem& item);
// A circle's radius in map pixels from data "circleData" "radiusPx"; 0 when either is missing or
// null. Throws MeasureTypeError for a "circleData" that is not a map or a "radiusPx" that is not a
// number.
double circleRadiusPx(const MeasureItem& item);
// Square feet: π (r F)² for a circle, the outline's shoelace area times F² for a plot (curved
// sides expanded), 0 for every other kind. F is used as given.
double areaSqft(const MeasureItem& item, double feetPerPixel);
// Half the absolute shoelace sum of the closed polygon times factor²; 0 for fewer than 3 points.
double polygonAreaScaled(const std::vector<MeasurePoint>& points, double factor);

// Whether a visible dimension item of the document runs along the side P–Q (either direction),
// each end within min(0.02 |Q − P|, 0.75) map pixels.
bool sideHasDimension(const MeasureDocument& document, MeasurePoint p, MeasurePoint q);

}  // namespace quillmark::primer
