/*
 * Turns an area in square feet into display text: the unit key picks the divisor, the quotient
 * gets three decimals and grouping, and the finished ASCII text is converted to Bengali digits
 * last.
 */
#include "freeform/measure/area_display_text.h"

#include <cmath>

#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

std::string areaUnitLabelBn(std::string_view unitKey) {
    return std::string(areaUnitLabel(areaUnitFromKey(unitKey)));
}

double areaUnitSqft(std::string_view unitKey) {
    return squareFeetPerUnit(areaUnitFromKey(unitKey));
}

std::string formatThreeDecimalsGrouped(double value) {
    return std::isfinite(value) ? formatThreeDecimals(value) : std::string("0.000");
}

std::string formatLiveArea(std::string_view liveAreaUnitKey, double squareFeet, bool withUnit) {
    // For a key that names no known unit the divisor is 435.6, so 871.2 square feet reads 2.000
    // before the digits are converted.
    std::string text =
        formatBengaliDigits(formatThreeDecimalsGrouped(squareFeet / areaUnitSqft(liveAreaUnitKey)));
    if (withUnit) text += " " + areaUnitLabelBn(liveAreaUnitKey);
    return text;
}

std::string workspaceAreaText(std::string_view areaUnitKey, double squareFeet, bool withUnit) {
    return formatLiveArea(areaUnitKey, squareFeet, withUnit);
}

}  // namespace quillmark::freeform
