/*
 * Holds the table of land units with their size in square feet, and turns a converted value into
 * the text of a tile.
 */
#include "calculators/area/area_units.h"

#include <cmath>

#include "shell/common/bengali_qstring.h"
#include "shell/common/grouped_number_text.h"

namespace quillmark::area {

const std::vector<AreaUnitRow>& areaUnitRows() {
    // Filled on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<AreaUnitRow> rows = {
        {QStringLiteral("decimal"), QStringLiteral("ডেসিমাল / শতাংশ"), 435.6, true},
        {QStringLiteral("katha"), QStringLiteral("কাঠা"), 720, true},
        {QStringLiteral("bigha"), QStringLiteral("বিঘা"), 14400, true},
        {QStringLiteral("acre"), QStringLiteral("একর"), 43560, true},
        {QStringLiteral("sqmeter"), QStringLiteral("বর্গমিটার"), 10.7639, true},
        {QStringLiteral("sqyard"), QStringLiteral("বর্গগজ"), 9, false},
        {QStringLiteral("hectare"), QStringLiteral("হেক্টর"), 107639, false},
        {QStringLiteral("ganda"), QStringLiteral("গন্ডা"), 864, false},
        {QStringLiteral("kora"), QStringLiteral("কড়া"), 216, false},
        {QStringLiteral("kranti"), QStringLiteral("ক্রান্তি"), 72, false},
        {QStringLiteral("til"), QStringLiteral("তিল"), 3.6, false},
        {QStringLiteral("ajutangsho"), QStringLiteral("অযুতাংশ"), 4.356, false},
    };
    return rows;
}

QString moreUnitText(double value) {
    const double rounded = std::round(value * 1000) / 1000;
    QString text = QString::fromStdString(formatGroupedNumber(3, rounded));
    // The test looks for an ASCII zero, so it has to run before the digits become Bengali. A
    // single zero goes: 7.0004 rounds to 7, is written 7.000 and ends as ৭.০০.
    if (text.endsWith(QLatin1Char('0'))) text.chop(1);
    return formatBengaliDigits(text);
}

}  // namespace quillmark::area
