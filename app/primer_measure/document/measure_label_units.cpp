/*
 * Turns lengths in feet and areas in square feet into label text with Bengali digits. Two fixed
 * tables hold the unit ids, names and sizes, and both the id checks and the conversions read them.
 * The two label builders take the unit ids from the drawing's settings, convert the same value
 * once per id, in the listed order, and join the results; an empty list gives an empty text.
 */
#include "primer_measure/document/measure_label_units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "primer_measure/document/measure_settings.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"

namespace quillmark::primer {

namespace {

constexpr const char* kJoin = " · ";

// The sign written after a converted length.
const char* lengthSuffix(std::string_view id) {
    if (id == "link") return "লিঃ";
    if (id == "chain") return "চে.";
    if (id == "meter") return "মি.";
    // "ft" and any unknown id end here, so such a length is marked as feet, matching the divisor
    // of 1 it gets in sideLengthText.
    return "′";
}

}  // namespace

const std::vector<LengthLabelUnit>& lengthLabelUnits() {
    // Sizes are feet per unit, so a length is divided by them: 66 feet is 100 links (66 / 0.66) or
    // 1 chain.
    static const std::vector<LengthLabelUnit> units{
        {"ft-in-sym", "ফুট–ইঞ্চি", 1.0}, {"ft", "দশমিক ফুট", 1.0},         {"link", "লিংক", 0.66},
        {"chain", "চেইন", 66.0},       {"meter", "মিটার", 3.280839895},
    };
    return units;
}

const std::vector<AreaLabelUnit>& areaLabelUnits() {
    static const std::vector<AreaLabelUnit> units{
        {"decimal", "শতক", 435.6}, {"sqft", "বর্গফুট", 1},   {"katha", "কাঠা", 720},
        {"bigha", "বিঘা", 14400},  {"acre", "একর", 43560}, {"hectare", "হেক্টর", 107639.104167},
    };
    return units;
}

bool isLengthUnitId(std::string_view id) {
    const auto& units = lengthLabelUnits();
    return std::any_of(units.begin(), units.end(), [&](const auto& u) { return id == u.id; });
}

bool isAreaUnitId(std::string_view id) {
    const auto& units = areaLabelUnits();
    return std::any_of(units.begin(), units.end(), [&](const auto& u) { return id == u.id; });
}

std::string sideLengthText(std::string_view unitId, double feet) {
    if (unitId == "ft-in-sym") {
        // Rounding the total inches before splitting carries into the feet: 11.99 feet is 143.88
        // inches, rounds to 144 and reads 12 feet 0 inches, not 11 feet 12 inches.
        const double totalInches = std::round(std::abs(feet) * 12);  // a tie goes away from zero
        // The bound keeps the cast to a 64-bit integer in range and whole inches exact in a
        // double.
        if (!std::isfinite(totalInches) || totalInches > 9e15) return "—";
        const auto i = static_cast<std::int64_t>(totalInches);
        // A negative length is its size with a minus in front; one that rounds to nothing has
        // none.
        const std::string sign = feet < 0 && i > 0 ? "-" : "";
        return sign + formatBengaliDigits(i / 12) + "′ " + formatBengaliDigits(i % 12) + "″";
    }
    double perUnit = 1.0;
    if (unitId == "link" || unitId == "chain" || unitId == "meter") {
        for (const auto& unit : lengthLabelUnits()) {
            if (unitId == unit.id) perUnit = unit.feetPerUnit;
        }
    }
    return formatGroupedBengali(2, feet / perUnit) + " " + lengthSuffix(unitId);
}

std::string areaLabelText(const nlohmann::ordered_json& settings, std::string_view unitId,
                          double squareFeet) {
    // These starting values serve an id the table lacks; a match replaces both, so 871.2 square
    // feet in "decimal" becomes 871.2 / 435.6 = 2.
    double factor = 1;
    std::string name(unitId);
    for (const auto& unit : areaLabelUnits()) {
        if (unitId == unit.id) {
            factor = unit.squareFeetPerUnit;
            name = unit.name;
        }
    }
    const double precision = settingsNumber(settings, "areaLabelPrecision");
    // The fraction is cut off, not rounded, and the clamp comes before the cast: 2.9 gives 2
    // decimals and -1 gives 0.
    const int decimals = std::isfinite(precision)
                             ? static_cast<int>(std::clamp(std::trunc(precision), 0.0, 20.0))
                             : 0;
    return formatNumberBengali(squareFeet / factor, decimals) + " " + name;
}

std::string formatSideLengthLabel(const nlohmann::ordered_json& settings, double feet) {
    std::string text;
    for (const std::string& unit : settingsStringList(settings, "segLabelUnits")) {
        if (!text.empty()) text += kJoin;
        text += sideLengthText(unit, feet);
    }
    return text;
}

std::string formatAreaLabel(const nlohmann::ordered_json& settings, double squareFeet) {
    std::string text;
    for (const std::string& unit : settingsStringList(settings, "areaLabelUnits")) {
        if (!text.empty()) text += kJoin;
        text += areaLabelText(settings, unit, squareFeet);
    }
    return text;
}

}  // namespace quillmark::primer
