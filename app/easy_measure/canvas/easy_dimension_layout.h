#pragma once
// Length texts of the easy measuring workspace and the placement of its dimensions.
//
// A length in feet is written in one or two of the units ft-in-sym, ft, link, chain and meter,
// with Bengali digits, joined by " · "; every length on the canvas, in the exports and in the
// panels goes through formatLengthInUnits. Before the dimension layer draws, each shown dimension
// gets one DimensionLayout: the side of its measured points on which its line lies, how far off,
// where its text sits and how large it is, so that dimension texts keep clear of each other, of
// the plots' centre labels and of the plots' sides. Earlier dimensions win the better places.
//
// All lengths are map pixels unless a name says otherwise.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/model/easy_document.h"
#include "easy_measure/model/easy_view_settings.h"

namespace quillmark::easy {
class EasyWorkspaceModel;
}

namespace quillmark::easycanvas {

struct PlotLabelLayout;

// ---- length texts ----

// The length units a setting names (a list or one text): allowed units only, no repeats, at most
// two; "ft-in-sym" when none is left.
std::vector<std::string> lengthLabelUnits(const easy::Json& setting);

// A length in feet in the units of the setting, each with Bengali digits, joined with " · ".
std::string formatLengthInUnits(const easy::Json& setting, double feet);
std::string formatLengthInUnits(const std::vector<std::string>& units, double feet);

// formatLengthInUnits of the settings' measurementLabelUnits.
std::string formatLengthLabel(const easy::MeasureViewSettings& settings, double feet);

// Whole feet and inches of a length: inches rounded to the nearest whole inch, where 12 inches
// become one more foot.
struct FeetInches {
    double feet = 0;
    double inches = 0;
};
FeetInches splitFeetAndInches(double feet);

// ---- dimension lengths and texts ----

// A dimension's length in feet: 0 with fewer than 2 measured points; the path through all of
// them for a "total" dimension; else the straight distance from the first to the last point.
double dimensionLengthFt(const easy::EasyWorkspaceModel& model, const easy::EasyDimension& dim);
// The same length under the name the workspace's tools use.
inline double dimensionLengthFeet(const easy::EasyWorkspaceModel& model,
                                  const easy::EasyDimension& dim) {
    return dimensionLengthFt(model, dim);
}
// "মোট " and the length text for a "total" dimension, else the length text alone.
std::string dimensionText(const easy::EasyWorkspaceModel& model, const easy::EasyDimension& dim);

// Where the user placed a dimension: the signed distance of `tapped` from the line through the
// first and the last point, along its left normal (−dy, dx); a magnitude under 9 touch units
// (visualScale / zoom) becomes 9 with the same sign (0 counts as +9); 9 touch units when the two
// points coincide. Fewer than 2 points also give 9 touch units.
double dimensionOffsetAt(const easy::EasyWorkspaceModel& model,
                         const std::vector<easy::EasyPoint>& ends, easy::EasyPoint tapped);
// The same rule for the points a new dimension is being made from.
inline double dimensionPlacementOffset(const easy::EasyWorkspaceModel& model,
                                       const std::vector<easy::EasyPoint>& points,
                                       easy::EasyPoint tapped) {
    return dimensionOffsetAt(model, points, tapped);
}

// ---- dimension placement ----

// An axis-aligned rectangle in map pixels.
struct AxisBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static AxisBox around(easy::EasyPoint centre, double halfWidth, double halfHeight) {
        return {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth,
                centre.y + halfHeight};
    }
    easy::EasyPoint centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
    bool operator==(const AxisBox&) const = default;
};

// True when the boxes keep a gap of more than `gap` on at least one side.
bool boxesClear(const AxisBox& a, const AxisBox& b, double gap);

// One laid-out dimension.
struct DimensionLayout {
    int dimensionIndex = -1;
    easy::EasyDimension dimension;
    std::vector<easy::EasyPoint> points;
    easy::EasyPoint first;
    easy::EasyPoint last;
    easy::EasyPoint direction;  // unit, first to last
    easy::EasyPoint normal;     // unit, the side the dimension is drawn on
    double length = 0;
    double fontSize = 0;
    double textLength = 0;
    easy::EasyPoint textCentre;
    double textAngle = 0;  // radians, never upside down
    std::string text;
    bool onLine = false;  // "auto-diagonal": the text sits on the measured line
    bool centered = false;
    easy::EasyPoint drawnStart;
    easy::EasyPoint drawnEnd;
    easy::EasyPoint handlePoint;
    // The text box the layout took (also added to the occupied boxes).
    AxisBox textBox;
    // The offset across the line that was used, and the shift of the text along it.
    double offset = 0;
    double shift = 0;
};

// The dimension layouts of one paint, and every box they and the centre labels occupy.
struct DimensionLayoutResult {
    std::vector<DimensionLayout> layouts;
    std::vector<AxisBox> occupied;

    // The layout of a dimension index, or nullptr when it has none.
    const DimensionLayout* find(int dimensionIndex) const;
};

// The angle of a direction turned by half a turn when it points left.
double uprightTextAngle(double dx, double dy);

// Lays out one dimension (none when it is not shown, has fewer than 2 points or its ends are
// under 0.001 apart) and adds the text box it took to `occupied`.
std::optional<DimensionLayout> layoutDimension(const PlotLabelLayout& layout,
                                               const easy::EasyDimension& dim,
                                               std::vector<AxisBox>& occupied, int index);

// True when a side of a visible, non-circle plot of at least 2 points runs through the box grown
// by `margin` (the dimension's own side, and sides that merely start at one of its ends outside
// the box, do not count).
bool dimensionTextBoxBlocked(const easy::EasyWorkspaceModel& model, const AxisBox& box,
                             easy::EasyPoint first, easy::EasyPoint last, double margin);

// Every dimension of the drawing in list order, starting from the centre-label boxes.
std::shared_ptr<const DimensionLayoutResult> buildDimensionLayouts(const PlotLabelLayout& layout);
// The layouts of the paint: built at the first call and kept in the layout.
const DimensionLayoutResult& dimensionLayoutsOf(const PlotLabelLayout& layout);

}  // namespace quillmark::easycanvas
