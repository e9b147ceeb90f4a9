#pragma once
// The land units the area calculator shows an area in, and the texts of its unit tiles.

#include <QString>
#include <vector>

namespace quillmark::area {

struct AreaUnitRow {
    QString key;
    QString label;
    double squareFeetPerUnit;
    bool shownByDefault;
};

// Every unit, in the order of the tiles.
const std::vector<AreaUnitRow>& areaUnitRows();

// Square feet per শতাংশ, কাঠা, বিঘা, একর and বর্গমিটার, as the main figure and the fixed tiles use.
inline constexpr double kSquareFeetPerDecimal = 435.6;
inline constexpr double kSquareFeetPerKatha = 720.0;
inline constexpr double kSquareFeetPerBigha = 14400.0;
inline constexpr double kSquareFeetPerAcre = 43560.0;
inline constexpr double kSquareFeetPerSquareMetre = 10.7639;

// A value of the more-units tiles: rounded to three decimals, grouped, one trailing "0" dropped,
// in Bengali digits (12.340 gives "১২.৩৪", 12.300 gives "১২.৩০").
QString moreUnitText(double value);

}  // namespace quillmark::area
