// Dimension items and automatic side dimensions painted into an image: lines, extension lines,
// end marks and the recorded text, checked at known pixels.

#include "primer_measure/document/measure_dimensions.h"

#include <cmath>
#include <numbers>

#include "primer_measure/document/measure_label_units.h"
#include "tests/app/primer_measure/document/painter_test_support.h"

namespace quillmark::primer {
namespace {

using namespace painter_testing;

const QColor kWhite(Qt::white);
const QColor kLine(0x00, 0x00, 0xff);
const QColor kText(0x00, 0xc0, 0x00);

MeasureDocument whiteDrawing() {
    MeasureDocument doc = smallDrawing();
    doc.drawingStyle["canvasColor"] = "#ffffff";
    doc.drawingStyle["dimensionColor"] = "#0000ff";
    doc.drawingStyle["dimensionTextColor"] = "#00c000";
    doc.drawingStyle["dimensionLineWidthFt"] = 2.0;
    return doc;
}

QImage whiteImage() {
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// A horizontal side (40, 100) → (160, 100) dimensioned 30 pixels above it.
SideDimension sideAbove(bool arrowsOutside, double arrowSize = 20) {
    DimensionGeometry g;
    g.p1 = {40, 100};
    g.p2 = {160, 100};
    g.normal = {0, -1};
    g.offset = 30;
    g.fontHeight = 10;
    g.arrowSize = arrowSize;
    g.textWidth = 30;
    g.textCentre = {100, 70};
    g.textOnLine = true;
    g.arrowsOutside = arrowsOutside;
    return SideDimension{2, g, "120", 10, SideLabelScale{}};
}

QImage paintSide(const MeasureDocument& doc, std::vector<PlacedLabel>& labels,
                 const SideDimension& dimension, std::set<int> selected = {}) {
    MeasurePainterInputs in = inputsFor(doc, labels);
    in.selectedItems = std::move(selected);
    QImage image = whiteImage();
    QPainter canvas(&image);
    paintSideDimension(MeasurePainter(in), canvas, 0, dimension);
    canvas.end();
    return image;
}

// Painted in the line colour, at least partly (antialiased edges blend it with white).
bool isLine(const QImage& image, int x, int y) {
    const QColor c = pixel(image, x, y);
    return c.blue() - c.red() > 60 && c.blue() - c.green() > 60;
}

bool painted(const QImage& image, int x, int y) {
    return pixel(image, x, y) != kWhite;
}

TEST(SideDimensionPaint, LineExtensionsGapAndRecordedText) {
    MeasureDocument doc = whiteDrawing();
    doc.items.push_back(square(40, 100, 120));
    std::vector<PlacedLabel> labels;
    const QImage image = paintSide(doc, labels, sideAbove(false));

    EXPECT_TRUE(isLine(image, 60, 70));   // the line left of the text
    EXPECT_TRUE(isLine(image, 140, 70));  // and right of it
    // The line is broken around the text: no line colour across the gap.
    for (int x = 84; x <= 116; ++x) EXPECT_FALSE(isLine(image, x, 70)) << x;
    // Extension lines from just off the measured point to a little beyond the line.
    EXPECT_TRUE(isLine(image, 40, 85));
    EXPECT_TRUE(isLine(image, 160, 85));
    EXPECT_TRUE(isLine(image, 40, 68));       // overshoot (to y = 67)
    EXPECT_EQ(pixel(image, 40, 99), kWhite);  // gap at the measured point
    EXPECT_EQ(pixel(image, 40, 60), kWhite);

    const PlacedLabel* label = findLabel(labels, 0, "edge2");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->sideIndex, 2);
    EXPECT_EQ(label->text, QString("120"));
    EXPECT_NEAR(label->anchor.x(), 100, 1e-6);
    EXPECT_NEAR(label->anchor.y(), 70, 1e-6);
    EXPECT_EQ(label->textColor, kText);
    // The text itself is painted in its own colour inside the gap.
    bool textPainted = false;
    for (int x = 90; x <= 110 && !textPainted; ++x) {
        for (int y = 64; y <= 76 && !textPainted; ++y)
            textPainted = near(pixel(image, x, y), kText, 60);
    }
    EXPECT_TRUE(textPainted);
}

// A side's length reads upright whichever way the side runs: the side's readable angle is turned
// once, and the label does not turn it again.
TEST(SideDimensionPaint, TheLengthReadsUprightWhicheverWayTheSideRuns) {
    MeasureDocument doc = whiteDrawing();
    doc.items.push_back(square(40, 40, 120));
    for (const double degrees : {0.0, 30.0, 120.0, 150.0, 180.0, -30.0, -120.0, -150.0}) {
        SCOPED_TRACE(degrees);
        const double r = degrees * std::numbers::pi / 180;
        SideDimension side = sideAbove(false);
        side.geometry.p1 = {100 - 50 * std::cos(r), 100 - 50 * std::sin(r)};
        side.geometry.p2 = {100 + 50 * std::cos(r), 100 + 50 * std::sin(r)};
        side.geometry.textCentre = {100, 100};
        side.geometry.textAngle =
            drawing_export::readableTextAngle(side.geometry.p1, side.geometry.p2);
        std::vector<PlacedLabel> labels;
        paintSide(doc, labels, side);
        const PlacedLabel* label = findLabel(labels, 0, "edge2");
        ASSERT_NE(label, nullptr);
        // Left to right on the page: the text's own x axis points rightwards.
        EXPECT_GT(std::cos(label->angle), 0.1) << label->angle;
        // Along the side.
        EXPECT_NEAR(std::abs(std::sin(label->angle - r)), 0, 1e-9) << label->angle;
    }
}

TEST(SideDimensionPaint, EndMarksFollowTheArrowStyle) {
    // Arrows outside: the head stands left of x = 40 pointing at it, its base on x = 20.
    // (22, 70) lies inside the head away from its outline; (35, 74) lies on the tick through
    // (40, 70).
    struct Case {
        const char* style;
        bool filledInterior;
        bool tick;
    };
    for (const Case& c :
         {Case{"closed", true, false}, Case{"anything", true, false}, Case{"open", false, false},
          Case{"tick", false, true}, Case{"none", false, false}}) {
        SCOPED_TRACE(c.style);
        MeasureDocument doc = whiteDrawing();
        doc.drawingStyle["dimensionArrowStyle"] = c.style;
        doc.drawingStyle["dimensionLineWidthFt"] = 1.0;
        doc.items.push_back(square(40, 100, 120));
        std::vector<PlacedLabel> labels;
        const QImage image = paintSide(doc, labels, sideAbove(true));
        EXPECT_EQ(isLine(image, 22, 70), c.filledInterior);
        EXPECT_EQ(isLine(image, 35, 74), c.tick);
        const bool head = std::string(c.style) != "tick" && std::string(c.style) != "none";
        EXPECT_EQ(painted(image, 20, 70), head);  // the head's base
    }
}

TEST(SideDimensionPaint, AbsentArrowStyleDrawsClosedHeadsAndSelectionTints) {
    MeasureDocument doc = whiteDrawing();
    doc.drawingStyle.erase("dimensionArrowStyle");
    doc.items.push_back(square(40, 100, 120));
    std::vector<PlacedLabel> labels;
    EXPECT_TRUE(isLine(paintSide(doc, labels, sideAbove(true)), 22, 70));

    const QImage selected = paintSide(doc, labels, sideAbove(true), {0});
    EXPECT_TRUE(near(pixel(selected, 60, 70), QColor(0x00, 0xBC, 0xD4), 40));
    EXPECT_FALSE(isLine(selected, 60, 70));
}

QImage paintItem(const MeasureDocument& doc, std::vector<PlacedLabel>& labels, double zoom = 1) {
    MeasurePainterInputs in = inputsFor(doc, labels);
    in.zoom = zoom;
    QImage image = whiteImage();
    QPainter canvas(&image);
    const MeasurePainter painter(in);
    paintDimensionItem(painter, canvas, doc.items.front(), 0);
    canvas.end();
    return image;
}

TEST(DimensionItemPaint, SignedOffsetPutsLineAndExtensionsOnItsSide) {
    struct Case {
        double offset;
        int lineY;
        int otherY;
    };
    // P = (50, 100), Q = (150, 100): n = (0, 1), so a positive offset lies below.
    for (const Case& c : {Case{20, 120, 80}, Case{-20, 80, 120}}) {
        SCOPED_TRACE(c.offset);
        MeasureDocument doc = whiteDrawing();
        doc.items.push_back(item("dimension", {{50, 100}, {150, 100}},
                                 Json{{"offset", c.offset}, {"color", "#ff0000"}}));
        std::vector<PlacedLabel> labels;
        const QImage image = paintItem(doc, labels);
        const QColor red(0xff, 0, 0);
        EXPECT_TRUE(near(pixel(image, 70, c.lineY), red, 40));
        EXPECT_EQ(pixel(image, 100, c.otherY), kWhite);
        const int s = c.offset > 0 ? 1 : -1;
        // Extension line: from 0.5 a off P to 0.8 a beyond the line (a = 4): gap and overshoot
        // on the offset's side.
        EXPECT_TRUE(near(pixel(image, 50, 100 + s * 10), red, 40));
        EXPECT_EQ(pixel(image, 50, 100 - s * 2), kWhite);
        EXPECT_TRUE(near(pixel(image, 50, 100 + s * 22), red, 60));
        EXPECT_EQ(pixel(image, 50, 100 + s * 26), kWhite);

        const PlacedLabel* label = findLabel(labels, 0, "dimension");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->sideIndex, -1);
        EXPECT_NEAR(label->anchor.x(), 100, 1e-6);
        EXPECT_NEAR(label->anchor.y(), c.lineY, 1e-6);
        EXPECT_EQ(label->text.toStdString(), formatSideLengthLabel(doc.drawingStyle, 100));
        EXPECT_EQ(label->textColor, kText);  // the item's colour is not the text's
    }
}

TEST(DimensionItemPaint, OffsetSourcesAndScreenConstantDefault) {
    struct Case {
        Json data;
        double zoom;
        double expectedY;
    };
    const Case cases[] = {
        {Json{{"offset", 12}, {"placementOffset", 30}}, 1, 112},
        {Json{{"offset", "x"}, {"placementOffset", 30}}, 1, 130},
        {Json::object(), 1, 128},
        {Json::object(), 2, 114},  // 28 screen pixels at zoom 2
        {Json{{"placementOffset", "far"}}, 4, 107},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.dump() + " zoom " + std::to_string(c.zoom));
        MeasureDocument doc = whiteDrawing();
        doc.items.push_back(item("dimension", {{50, 100}, {90, 100}, {150, 100}}, c.data));
        std::vector<PlacedLabel> labels;
        paintItem(doc, labels, c.zoom);
        const PlacedLabel* label = findLabel(labels, 0, "dimension");
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(label->anchor.y(), c.expectedY, 1e-6);
    }
}

TEST(DimensionItemPaint, DegenerateItemsDrawNothing) {
    for (const auto& points : {std::vector<std::pair<double, double>>{{50, 100}},
                               std::vector<std::pair<double, double>>{{50, 100}, {50.0005, 100}}}) {
        MeasureDocument doc = whiteDrawing();
        doc.items.push_back(item("dimension", points));
        std::vector<PlacedLabel> labels;
        const QImage image = paintItem(doc, labels);
        EXPECT_TRUE(labels.empty());
        EXPECT_TRUE(image == whiteImage());
    }
}

TEST(DimensionItemPaint, TickEndsSlantTheSameWayAtBothEnds) {
    MeasureDocument doc = whiteDrawing();
    doc.items.push_back(item("dimension", {{50, 100}, {150, 100}},
                             Json{{"offset", 20},
                                  {"dimensionArrowStyle", "tick"},
                                  {"dimensionArrowSizeFt", 20.0},
                                  {"dimensionLineWidthFt", 1.0}}));
    std::vector<PlacedLabel> labels;
    const QImage image = paintItem(doc, labels);
    // u + n = (1, 1): ticks through (50, 120) and (150, 120) along x − y = const.
    EXPECT_TRUE(isLine(image, 55, 125));
    EXPECT_TRUE(isLine(image, 155, 125));
    EXPECT_FALSE(isLine(image, 45, 125));
    EXPECT_FALSE(isLine(image, 145, 125));
}

}  // namespace
}  // namespace quillmark::primer
