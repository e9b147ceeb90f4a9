// Label sizes: size factors, the smart fit along sides and inside plots, spans through a point.

#include "primer_measure/document/measure_label_sizes.h"

#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

#include "painter_test_support.h"

namespace quillmark::primer {
namespace {

using namespace painter_testing;

TEST(MeasureLabelSizes, ScaleFactorReading) {
    struct Case {
        Json value;
        std::optional<double> factor;
    };
    for (const Case& c : {Case{Json(0.1), 0.3}, Case{Json(5), 3.0}, Case{Json(1.5), 1.5},
                          Case{Json(0), std::nullopt}, Case{Json(-2), std::nullopt},
                          Case{Json("2"), std::nullopt}, Case{Json(), std::nullopt}}) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(parseScaleFactor(c.value), c.factor);
    }
}

TEST(MeasureLabelSizes, CentreTextScaleAndSmartSwitch) {
    struct Case {
        Json value;
        double scale;
    };
    for (const Case& c : {Case{Json(10), 5}, Case{Json(0.05), 0.2}, Case{Json(), 1},
                          Case{Json(2.5), 2.5}, Case{Json("3"), 1}}) {
        Json settings = Json::object();
        if (!c.value.is_null()) settings["centreTextScale"] = c.value;
        EXPECT_DOUBLE_EQ(centreTextScale(settings), c.scale) << c.value.dump();
    }
    EXPECT_TRUE(smartLabelSizeOn(Json::object()));
    EXPECT_TRUE(smartLabelSizeOn(Json{{"smartLabelSize", nullptr}}));
    EXPECT_FALSE(smartLabelSizeOn(Json{{"smartLabelSize", false}}));
}

TEST(MeasureLabelSizes, LengthFitFactorNeverBelowAThirdOrAboveOne) {
    EXPECT_DOUBLE_EQ(lengthFitFactor(10, 40), 0.35);
    EXPECT_DOUBLE_EQ(lengthFitFactor(500, 40), 1.0);
    EXPECT_DOUBLE_EQ(lengthFitFactor(50, 100), 0.45);
    EXPECT_DOUBLE_EQ(lengthFitFactor(50, 0), 1.0);
    EXPECT_DOUBLE_EQ(lengthFitFactor(50, -3), 1.0);
}

TEST(MeasureLabelSizes, TextWidthGrowsWithSizeAndText) {
    const double one = measureTextWidth("১২′ ৬″", 10);
    EXPECT_GT(one, 0);
    EXPECT_NEAR(measureTextWidth("১২′ ৬″", 20), 2 * one, 1e-9);
    EXPECT_GT(measureTextWidth("১২′ ৬″ · ৩.৮১ মি.", 10), one);
    EXPECT_EQ(measureTextWidth("", 10), 0);
}

// Label widths are taken in the font labels are drawn in, with its two fallbacks, so a text
// whose marks only a fallback has is measured as it will be painted.
TEST(MeasureLabelSizes, TextIsMeasuredInTheLabelFont) {
    const QFont font = measureLabelFont();
    EXPECT_EQ(font.families(), (QStringList{QStringLiteral("SolaimanLipi"),
                                            QStringLiteral("QuillmarkSymbols"),
                                            QStringLiteral("Roboto")}));
    EXPECT_EQ(font.pixelSize(), 100);
    const std::string text = "১২′ ৬″ · ৩.৮১ মি.";
    EXPECT_NEAR(measureTextWidth(text, 37),
                QFontMetricsF(font).horizontalAdvance(QString::fromStdString(text)) * 0.37, 1e-9);
}

TEST(MeasureLabelSizes, SideLabelSizeRules) {
    MeasureDocument doc = smallDrawing();
    doc.feetPerPixel = 0.5;  // 8 ft text → 16 px
    const std::string text = "১০০′ ০″";
    const MeasureItem plain = square(0, 0, 100);
    // Long side: the full size, never more.
    EXPECT_DOUBLE_EQ(sideLabelSizePx(doc, plain, text, 10000), 16);
    // A 10 pixel side: 0.35 of the base size.
    EXPECT_DOUBLE_EQ(sideLabelSizePx(doc, plain, text, 10), 16 * 0.35);
    // Between: 0.9 L over the text width plus 0.2 of the size.
    const double needed = measureTextWidth(text, 16) + 0.2 * 16;
    const double l = needed * 0.7;
    EXPECT_NEAR(sideLabelSizePx(doc, plain, text, l), 16 * 0.9 * 0.7, 1e-9);
    // An item factor skips the shrinking; its own font size counts.
    EXPECT_DOUBLE_EQ(sideLabelSizePx(doc, square(0, 0, 100, Json{{"labelSize", 2}}), text, 10), 32);
    EXPECT_DOUBLE_EQ(sideLabelSizePx(doc, square(0, 0, 100, Json{{"fontSizeFt", 4}}), text, 1e4),
                     8);
    doc.drawingStyle["smartLabelSize"] = false;
    EXPECT_DOUBLE_EQ(sideLabelSizePx(doc, plain, text, 10), 16);
}

TEST(MeasureLabelSizes, SpansThroughAnAnchor) {
    const std::vector<MeasurePoint> box = {{0, 0}, {100, 0}, {100, 40}, {0, 40}};
    EXPECT_EQ(polygonSpansAt(box, {50, 20}), std::make_pair(100.0, 40.0));
    // Outside the box on both lines: no pair holds the anchor, the widest is taken.
    EXPECT_EQ(polygonSpansAt(box, {150, 20}).first, 100.0);
    EXPECT_EQ(polygonSpansAt(box, {150, 80}), std::make_pair(0.0, 0.0));
    // A U shape: the horizontal line through the middle crosses two arms.
    const std::vector<MeasurePoint> u = {{0, 0},   {30, 0},  {30, 60}, {70, 60},
                                         {70, 0},  {100, 0}, {100, 100}, {0, 100}};
    EXPECT_DOUBLE_EQ(polygonSpansAt(u, {10, 30}).first, 30);  // the left arm holds the anchor
    EXPECT_DOUBLE_EQ(polygonSpansAt(u, {50, 30}).first, 30);  // the gap: the widest arm
    EXPECT_DOUBLE_EQ(polygonSpansAt(u, {50, 30}).second, 40);
}

TEST(MeasureLabelSizes, AreaFitFactor) {
    const std::vector<MeasurePoint> box = {{0, 0}, {100, 0}, {100, 40}, {0, 40}};
    EXPECT_DOUBLE_EQ(areaLabelFitFactor(box, {50, 20}, 50, 10), 1.0);
    EXPECT_DOUBLE_EQ(areaLabelFitFactor(box, {50, 20}, 164, 10), 0.5);
    EXPECT_DOUBLE_EQ(areaLabelFitFactor(box, {50, 20}, 10, 1000), 0.35);
    EXPECT_DOUBLE_EQ(areaLabelFitFactor(box, {500, 500}, 10, 10), 0.35);
    EXPECT_DOUBLE_EQ(areaLabelFitFactor({{0, 0}, {1, 1}}, {0, 0}, 10, 10), 1.0);
    EXPECT_DOUBLE_EQ(areaLabelFitFactor(box, {50, 20}, 0, 10), 1.0);
}

TEST(MeasureLabelSizes, CentreLabelSizeRules) {
    MeasureDocument doc = smallDrawing();  // 8 px base
    const std::vector<std::string> lines = {"দাগ ১২", "০.২২৯৬ শতক"};
    // A big plot: the full size times the centre scale.
    doc.drawingStyle["centreTextScale"] = 1.5;
    EXPECT_DOUBLE_EQ(areaLabelSizePx(doc, square(0, 0, 1000), lines), 12);
    // A tiny plot shrinks it to 0.35.
    EXPECT_DOUBLE_EQ(areaLabelSizePx(doc, square(0, 0, 3), lines), 12 * 0.35);
    // A size factor skips the fit; lines, kind and switch can each turn it off.
    EXPECT_DOUBLE_EQ(areaLabelSizePx(doc, square(0, 0, 3, Json{{"labelSize", 0.5}}), lines), 6);
    EXPECT_DOUBLE_EQ(areaLabelSizePx(doc, square(0, 0, 3), {}), 12);
    EXPECT_DOUBLE_EQ(areaLabelSizePx(doc, item("line", {{0, 0}, {3, 0}, {3, 3}}), lines), 12);
    doc.drawingStyle["smartLabelSize"] = false;
    EXPECT_DOUBLE_EQ(areaLabelSizePx(doc, square(0, 0, 3), lines), 12);
}

TEST(MeasureLabelSizes, ThinLShapedPlotFitsAgainstTheWidestSpan) {
    MeasureDocument doc = smallDrawing();
    // An L whose vertex mean (≈ 38, 38) lies outside the plot.
    const MeasureItem l = item("plot", {{0, 0}, {10, 0}, {10, 90}, {100, 90}, {100, 100}, {0, 100}});
    const MeasurePoint anchor = labelAnchor(l);
    const auto [w, h] = polygonSpansAt(l.points, anchor);
    EXPECT_DOUBLE_EQ(w, 10);
    EXPECT_DOUBLE_EQ(h, 10);
    // The label box of "প্লট" at 8 px is wider than 10 / 0.82, so it shrinks, but not below 0.35.
    const double size = areaLabelSizePx(doc, l, {"প্লট"});
    EXPECT_LT(size, 8);
    EXPECT_GE(size, 8 * 0.35);
}

}  // namespace
}  // namespace quillmark::primer
