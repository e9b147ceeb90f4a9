#pragma once
// The units in which a Primer Measure drawing writes side lengths and areas, and the label texts
// of one length or area in one unit or in all units the drawing names. Lengths are held in feet
// and areas in square feet everywhere else; conversion happens only here, for display. Every
// text has Bengali digits.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::primer {

struct LengthLabelUnit {
    const char* id;
    const char* name;
    double feetPerUnit;
};
struct AreaLabelUnit {
    const char* id;
    const char* name;
    double squareFeetPerUnit;
};

// "ft-in-sym", "ft", "link", "chain", "meter" with their names and sizes.
const std::vector<LengthLabelUnit>& lengthLabelUnits();
// "decimal", "sqft", "katha", "bigha", "acre", "hectare".
const std::vector<AreaLabelUnit>& areaLabelUnits();
bool isLengthUnitId(std::string_view id);
bool isAreaUnitId(std::string_view id);

// One length in one unit: "১২′ ৬″" (feet and whole inches) for "ft-in-sym", else the grouped
// value with two decimals, a space and the unit's sign ("১০.০০ মি."); an unknown id counts as
// feet. "—" for a length that is not finite.
std::string sideLengthText(std::string_view unitId, double feet);

// One area in one unit: the value with the drawing's "areaLabelPrecision" decimals, trailing
// zeros trimmed, a space and the unit's name; an unknown id divides by 1 and names itself.
std::string areaLabelText(const nlohmann::ordered_json& settings, std::string_view unitId,
                          double squareFeet);

// The length in each unit of the settings' "segLabelUnits", joined with " · ".
std::string formatSideLengthLabel(const nlohmann::ordered_json& settings, double feet);
// The area in each unit of the settings' "areaLabelUnits", joined with " · ".
std::string formatAreaLabel(const nlohmann::ordered_json& settings, double squareFeet);

}  // namespace quillmark::primer
