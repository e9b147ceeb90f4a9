#pragma once
// Area texts of the measuring screens: the live area under the canvas and the workspace's area
// text, in the unit named by a settings key, with three grouped decimals in Bengali digits.

#include <string>
#include <string_view>

namespace quillmark::freeform {

// The Bengali label and the size in square feet of the unit a key names; any unknown key is
// the decimal (শতক, 435.6).
std::string areaUnitLabelBn(std::string_view unitKey);
double areaUnitSqft(std::string_view unitKey);

// Three decimals, the integer part grouped by ","; "0.000" when not finite. ASCII digits.
std::string formatThreeDecimalsGrouped(double value);

// The area in the unit named by the workspace setting `measurementLiveAreaUnit`, in Bengali
// digits, followed by " " and the unit's label when asked.
std::string formatLiveArea(std::string_view liveAreaUnitKey, double squareFeet,
                           bool withUnit = true);
// The workspace's area text in its area unit (same form).
std::string workspaceAreaText(std::string_view areaUnitKey, double squareFeet,
                              bool withUnit = true);

}  // namespace quillmark::freeform
