// Every number text the surveyor reads writes a value that rounds to zero without a sign: a
// surveyor reads "-0.00" as a shortfall. Values that do not round to zero keep theirs. The
// Freeform divider's three-decimal area figure and the hand sketch's DXF and SVG coordinates are
// the forms whose sign follows the value itself.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string>

#include "calculators/area/area_formulas.h"
#include "calculators/converter/land_amounts.h"
#include "export/drawing/svg_text.h"
#include "export/report/plot_dxf_writer.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"
#include "tools/hand_sketch/document/sketch_dxf.h"
#include "tools/land_measurement/lm_area.h"
#include "tools/land_measurement/lm_keys.h"
#include "tools/print_desk/screen/pd_properties_sheet.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark {
namespace {

struct Format {
    const char* name;
    std::function<std::string(double)> text;  // at two decimals where the form takes a count
    std::string zero;                         // what every value that rounds to zero gives
    std::string minusOne;                     // what −1 gives, so the sign is still written
};

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Every shown number form writes a value that rounds to zero without a sign. The trimmed text
// (`trimNumberText`) is not among them: it keeps the sign of a negative value, "-0".
TEST(NumberTexts, ZeroHasNoSignInEveryForm) {
    const Format formats[] = {
        {"fixed", [](double v) { return toStringAsFixed(v, 2); }, "0.00", "-1.00"},
        {"compact", [](double v) { return compactNumberText(v * 1e-6); }, "0", "-0.000001"},
        {"grouped", [](double v) { return formatGroupedNumber(2, v); }, "0.00", "-1.00"},
        {"grouped Bengali", [](double v) { return formatGroupedBengali(2, v); }, "০.০০", "-১.০০"},
        {"trimmed drawing", [](double v) { return formatTrimmedNumber(v, 2); }, "0", "-1"},
        {"trimmed Bengali", [](double v) { return formatNumberBengali(v, 2); }, "০", "-১"},
        {"Tetrawise fixed", [](double v) { return tetrawise::formatBengaliFixed(2, v); }, "০.০০",
         "-১.০০"},
        {"land measurement fixed", [](double v) { return landmeasure::fixedDecimals(2, v); },
         "0.00", "-1.00"},
        {"land measurement grouped",
         [](double v) { return landmeasure::formatFixedDecimals(2, v, ","); }, "0.00", "-1.00"},
        {"print desk property",
         [](double v) { return utf8(printdesk::formatPropertyNumber(v, 2)); }, "০", "-১"},
        {"land converter", [](double v) { return formatLandNumber(2, v); }, "0", "-1"},
        {"area calculator step", [](double v) { return utf8(area::formatStepNumber(v)); }, "0.00",
         "-1.00"},
        {"plot DXF", [](double v) { return plotreport::formatDxfNumber(v / 100); }, "0", "-0.01"},
        {"SVG", [](double v) { return drawing_export::svgNumber(v / 100); }, "0", "-0.01"},
    };
    // Each rounds to zero at two decimals (the scaled forms above scale them alike).
    const double zeros[] = {-0.001, -0.0, -0.004, -0.00001, 0.0, 0.004};
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        for (const double v : zeros) EXPECT_EQ(f.text(v), f.zero) << v;
        EXPECT_EQ(f.text(-1), f.minusOne);
    }
}

// The Freeform divider's three-decimal figure and its area texts are the exception: their sign
// follows the value, so a negative zero and a small negative value both keep it.
TEST(NumberTexts, TheFreeformAreaFigureKeepsTheSignOfANegativeValue) {
    const double zeros[] = {-0.0, -0.0004, -1e-9};
    for (const double v : zeros) {
        EXPECT_EQ(formatThreeDecimals(v), "-0.000") << v;
        EXPECT_EQ(formatAreaNumber(v * 435.6), "-০.০০০") << v;
    }
    EXPECT_EQ(formatThreeDecimals(0.0), "0.000");
    EXPECT_EQ(formatThreeDecimals(0.0004), "0.000");
    EXPECT_EQ(formatAreaNumber(0.0), "০.০০০");
}

// The hand sketch's DXF and SVG numbers keep the sign of a negative value that rounds to zero;
// an exact zero, either sign, and a positive value that rounds to zero have none.
TEST(NumberTexts, TheHandSketchFilesKeepTheSignOfANegativeValueThatRoundsToZero) {
    for (const double v : {-0.0004, -0.0001, -1e-9})
        EXPECT_EQ(sketch::formatSketchNumber(v), "-0") << v;
    for (const double v : {0.0, -0.0, 0.0004}) EXPECT_EQ(sketch::formatSketchNumber(v), "0") << v;
    EXPECT_EQ(sketch::formatSketchNumber(2.0005), "2.001");
    EXPECT_EQ(sketch::formatSketchNumber(-1.25), "-1.25");
}

// The shortest-digit forms do not round, so only a zero itself reads as zero: both zeros print
// without a sign.
TEST(NumberTexts, ShortestFormsWriteZeroWithoutSign) {
    EXPECT_EQ(runtimeDoubleText(-0.0), "0.0");
    EXPECT_EQ(jsNumberText(-0.0), "0");
    EXPECT_EQ(runtimeDoubleText(-0.5), "-0.5");
}

}  // namespace
}  // namespace quillmark
