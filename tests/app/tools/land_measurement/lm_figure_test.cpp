// Figure layout, part captions, the bulge of curved sides, the grouped Bengali number text and
// the three drawing primitives.
#include "tools/land_measurement/lm_figure.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>

#include "recording_painter.h"

using namespace quillmark::landmeasure;
using quillmark::landmeasure::testing::DrawnItem;
using quillmark::landmeasure::testing::RecordingDevice;

namespace {

// Input for the number text test, where it has to come out as the plain word "NaN", with no
// Bengali digits, grouping or decimals.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Corners run (0, 0), (side, 0), (side, side), (0, side), so points 0 and 2 are opposite corners
// and checking those two fixes the whole laid-out square. The interior lies at positive y from
// side 0, which is why a bulge towards negative y on that side points outward.
LandMeasureDocument squareDocument(LandPhase phase, double side = 100) {
    LandMeasureDocument document;
    document.phase = phase;
    document.points = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    return document;
}

// An empty corner list leaves the step's corners at their default instead of assigning an empty
// vector, as for the header, total and curve steps below.
LandStep partStep(LandStepKind kind, int index, std::vector<int> corners,
                  std::optional<std::uint32_t> colour, double value) {
    LandStep step;
    step.kind = kind;
    step.partIndex = index;
    if (!corners.empty()) step.corners = std::move(corners);
    step.color = colour;
    step.value = value;
    return step;
}

}  // namespace

TEST(LayoutFigure, OutsideTheResultPhaseTheDrawnPointsStayAsTheyAre) {
    for (const LandPhase phase : {LandPhase::drawing, LandPhase::input}) {
        LandMeasureDocument document = squareDocument(phase);
        // The exact points are complete and differ from the drawn ones, so using them here would
        // show at once: corner 2 would no longer be at (100, 100). The uneven padding passed below
        // would likewise reveal any shift or fitting outside the result phase.
        document.exactPoints = {LandPoint{1, 1}, LandPoint{2, 1}, LandPoint{2, 2}, LandPoint{1, 2}};
        const FigureLayout layout = layoutFigure(document, {600, 400}, {10, 20, 30, 40});
        ASSERT_EQ(layout.points.size(), 4u);
        EXPECT_EQ(layout.scale, 1);
        EXPECT_EQ(layout.points[2], QPointF(100, 100));
    }
}

TEST(LayoutFigure, ResultFigureIsFittedAndCentredInThePaddedCanvas) {
    // A 100 x 100 square on 600 x 400: margin 70, scale min(460, 260) / 100 = 2.6, so the
    // figure is 260 wide, centred at x 170 .. 430 and y 70 .. 330.
    const LandMeasureDocument document = squareDocument(LandPhase::result);
    const FigureLayout plain = layoutFigure(document, {600, 400}, {});
    EXPECT_DOUBLE_EQ(plain.scale, 2.6);
    EXPECT_EQ(plain.points[0], QPointF(170, 70));
    EXPECT_EQ(plain.points[2], QPointF(430, 330));

    // Padding left 100 and bottom 60: scale min(360, 200) / 100 = 2; the 200-wide figure sits
    // in the middle of x 100 .. 600 and of y 0 .. 340.
    const FigureLayout padded = layoutFigure(document, {600, 400}, {100, 0, 0, 60});
    // The free area's centre is (350, 170) and half the figure is 100 px, which gives corners at
    // 250 .. 450 and 70 .. 270. Padding therefore both shrinks the figure and moves its centre.
    EXPECT_DOUBLE_EQ(padded.scale, 2);
    EXPECT_EQ(padded.points[0], QPointF(250, 70));
    EXPECT_EQ(padded.points[2], QPointF(450, 270));
}

TEST(LayoutFigure, NarrowCanvasesUseTheSmallerMargin) {
    struct Case {
        double width;
        double scale;
    };
    // The height is ample, so the width decides: (W - 2 margin) / 100.
    for (const Case c : {Case{399, (399.0 - 100) / 100}, Case{400, (400.0 - 140) / 100}}) {
        // The two widths sit on either side of the switch. 399 takes margin 50 and gives 2.99,
        // while 400 already takes margin 70 and gives 2.6, so the scale drops as the canvas gets
        // one pixel wider.
        const FigureLayout layout =
            layoutFigure(squareDocument(LandPhase::result), {c.width, 2000}, {});
        EXPECT_DOUBLE_EQ(layout.scale, c.scale) << c.width;
    }
}

// The bounds of these points have no width or height, so there is nothing to divide the free space
// by and the scale falls back to 1. Left padding still counts: the middle of x 100 .. 600 is 350.
TEST(LayoutFigure, CoincidentCornersLandAtTheCentreWithScaleOne) {
    LandMeasureDocument document;
    document.phase = LandPhase::result;
    document.points = {{5, 5}, {5, 5}, {5, 5}};
    const FigureLayout layout = layoutFigure(document, {600, 400}, {100, 0, 0, 0});
    EXPECT_EQ(layout.scale, 1);
    for (const QPointF& p : layout.points) EXPECT_EQ(p, QPointF(350, 200));
}

TEST(LayoutFigure, ExactShapeIsLaidOutOnlyWhenShownAndUsable) {
    LandMeasureDocument document = squareDocument(LandPhase::result);
    // The exact square is twice as large; fitted to the same canvas its corners sit where the
    // drawn square's would, with half the scale.
    document.exactPoints = {LandPoint{0, 0}, LandPoint{200, 0}, LandPoint{200, 200},
                            LandPoint{0, 200}};
    const FigureLayout exact = layoutFigure(document, {600, 400}, {});
    // The limiting height gives 260 / 200 = 1.3. exactView has not been touched yet, so this also
    // relies on it being on by default.
    EXPECT_DOUBLE_EQ(exact.scale, 1.3);
    document.exactView = false;
    EXPECT_DOUBLE_EQ(layoutFigure(document, {600, 400}, {}).scale, 2.6);
    document.exactView = true;
    // One unset corner is enough to reject the whole exact shape. The layout returns to the drawn
    // square and its scale of 2.6 instead of mixing the two sets of points.
    document.exactPoints[1].reset();  // not usable
    EXPECT_DOUBLE_EQ(layoutFigure(document, {600, 400}, {}).scale, 2.6);
}

// The drawn sagitta only gives the direction of the bulge, and the size comes from the measured
// height. With no usable height the drawn bulge of 4 must not count either, since bounds 104 high
// would give a scale of 2.5, not the expected 2.6. A zero sagitta has no direction, so its height
// is ignored.
TEST(LayoutFigure, MeasuredCurvedSideWidensTheBoundsByItsApex) {
    struct Case {
        const char* name;
        double sagitta;
        std::optional<double> height;
        double scale;
    };
    // Side 0 runs from (0, 0) to (100, 0); a bulge of 30 to the outside (negative sagitta
    // gives apex y -30) makes the bounds 130 high: scale 260 / 130 = 2.
    const Case cases[] = {
        {"measured", -4, 30.0, 2},
        {"no height", -4, std::nullopt, 2.6},
        {"height zero", -4, 0.0, 2.6},
        {"straight", 0, 30.0, 2.6},
    };
    for (const Case& c : cases) {
        LandMeasureDocument document = squareDocument(LandPhase::result);
        document.curves[0] = LandCurve{c.sagitta, 0.5, false};
        // Setting the input only when there is a height keeps "no height" distinct from "height
        // zero": the first has no entry under the curve's key, the second has an entry holding 0.
        if (c.height) document.inputs.set(curveKey(0), c.height);
        const FigureLayout layout = layoutFigure(document, {600, 400}, {});
        EXPECT_DOUBLE_EQ(layout.scale, c.scale) << c.name;
        if (c.scale == 2) {
            // 200 wide and 260 high, centred: top of the bulge at y 70, corner 0 at y 130.
            EXPECT_EQ(layout.points[0], QPointF(200, 130)) << c.name;
        }
    }
}

TEST(FigurePartCaptions, TrianglesThenQuadrilateralsThenCurvedPieces) {
    LandMeasureDocument document = squareDocument(LandPhase::result);
    // A document without a calculated result has no parts to caption, even in the result phase.
    EXPECT_TRUE(figurePartCaptions(document).empty());

    LandAreaResult result;
    // The kinds are deliberately mixed, with a quadrilateral ahead of both triangles and a curve
    // between them. The captions must be regrouped by kind, keep the step order within each kind,
    // and skip the header and total steps, so seven steps give five parts.
    result.steps = {
        partStep(LandStepKind::header, 0, {}, std::nullopt, 0),
        partStep(LandStepKind::quad, 0, {0, 1, 2, 3}, std::nullopt, 400),
        partStep(LandStepKind::triangle, 0, {0, 1, 2}, 0xFFEF4444, 50),
        partStep(LandStepKind::curve, 2, {}, 0xFF06B6D4, 12.5),
        partStep(LandStepKind::triangle, 1, {0, 2, 3}, 0xFF3B82F6, 60),
        partStep(LandStepKind::quad, 1, {1, 2, 3, 0}, std::nullopt, 300),
        partStep(LandStepKind::total, 0, {}, std::nullopt, 822.5),
    };
    document.result = result;
    const auto parts = figurePartCaptions(document);
    ASSERT_EQ(parts.size(), 5u);
    const std::string kinds[] = {"triangle", "triangle", "quad", "quad", "curve"};
    for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i].kind, kinds[i]) << i;

    // The number in a caption is the step's partIndex plus one, in Bengali digits: index 0 reads ১
    // and index 1 reads ২.
    EXPECT_EQ(parts[0].caption, "ত্রিভুজ-১");
    EXPECT_EQ(parts[1].caption, "ত্রিভুজ-২");
    // A colour stored in the step is used as it is: 0xFF3B82F6 becomes the opaque colour 3B, 82,
    // F6. Only steps without one, here the quadrilaterals, fall back to the palette.
    EXPECT_EQ(parts[1].colour, QColor(0x3B, 0x82, 0xF6));
    EXPECT_EQ(parts[1].corners, (std::vector<int>{0, 2, 3}));
    // Two triangles and one curved piece come before: the quadrilaterals take palette
    // positions 3 and 4.
    EXPECT_EQ(parts[2].colour, QColor(0x8B, 0x5C, 0xF6));
    EXPECT_EQ(parts[3].colour, QColor(0x10, 0xB9, 0x81));
    EXPECT_EQ(parts[2].caption, "চতুর্ভুজ-১");
    EXPECT_EQ(parts[3].caption, "চতুর্ভুজ-২");
    EXPECT_DOUBLE_EQ(parts[3].area, 300);
    // This is the step's own partIndex, not the entry's position 4 in the list. A curved piece
    // keeps its area and colour but has neither corners nor caption text.
    EXPECT_EQ(parts[4].index, 2);
    EXPECT_TRUE(parts[4].corners.empty());
    EXPECT_TRUE(parts[4].caption.empty());
    EXPECT_EQ(parts[4].colour, QColor(0x06, 0xB6, 0xD4));
    EXPECT_DOUBLE_EQ(parts[4].area, 12.5);
}

// In the result phase the size is height times scale, 10 x 2.5 = 25, and the sign is taken from
// the drawn sagitta. In the other phases, or when the height is missing or zero, the drawn sagitta
// is returned without scaling.
TEST(CurveOffsetInFigure, MeasuredHeightAtTheFigureScaleInTheResultPhase) {
    struct Case {
        const char* name;
        LandPhase phase;
        double sagitta;
        std::optional<double> height;
        double expected;
    };
    const Case cases[] = {
        {"drawing keeps the drawn bulge", LandPhase::drawing, -7, 10.0, -7},
        {"input keeps the drawn bulge", LandPhase::input, 7, 10.0, 7},
        {"result scales the height, outward", LandPhase::result, -7, 10.0, -25},
        {"result scales the height, inward", LandPhase::result, 7, 10.0, 25},
        {"result without height", LandPhase::result, 7, std::nullopt, 7},
        {"result with height zero", LandPhase::result, -7, 0.0, -7},
    };
    for (const Case& c : cases) {
        LandMeasureDocument document = squareDocument(c.phase);
        document.curves[1] = LandCurve{c.sagitta, 0.5, false};
        if (c.height) document.inputs.set(curveKey(1), c.height);
        EXPECT_DOUBLE_EQ(curveOffsetInFigure(document, 1, 2.5), c.expected) << c.name;
    }
}

TEST(GroupedBengaliNumber, ThreeDecimalsWithOneTrailingZeroDroppedAndGroups) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1234.5, "১,২৩৪.৫০"},   {1234.567, "১,২৩৪.৫৬৭"},
        {1234, "১,২৩৪.০০"},     {0, "০.০০"},
        {-0.0004, "০.০০"},      {-1234567.125, "-১,২৩৪,৫৬৭.১২৫"},
        {999.9996, "১,০০০.০০"}, {12.3456, "১২.৩৪৬"},
        {100, "১০০.০০"},        {kNaN, "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(groupedBengaliNumber(c.value), c.text) << c.value;
}

// The count runs from the right, and a length that is a multiple of three gets no separator in
// front: "123456" gives "123,456". Short and empty strings come back unchanged, as does any string
// when the separator is empty.
TEST(GroupThousands, SeparatorBeforeEveryGroupOfThreeFromTheRight) {
    struct Case {
        const char* digits;
        const char* separator;
        const char* text;
    };
    const Case cases[] = {
        {"1234567", ",", "1,234,567"},
        {"123456", ",", "123,456"},
        {"123", ",", "123"},
        {"12", ",", "12"},
        {"", ",", ""},
        {"12345", "", "12345"},
        {"12345", " ", "12 345"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupThousands(c.digits, c.separator), c.text) << c.digits;
}

// Dashes start every 5 + gap pixels. With gap 4 on a length of 20 they start at 0, 9 and 18, and
// the last is cut at 20. With length 5 and gap 5 the next start, 10, is already past the end, and
// a zero length draws nothing.
TEST(DrawDashedLine, DashesOfFiveWithTheGivenGapTheLastOneCut) {
    struct Case {
        double length;
        double gap;
        std::vector<std::pair<double, double>> dashes;
    };
    const Case cases[] = {
        {12, 5, {{0, 5}, {10, 12}}},
        {20, 4, {{0, 5}, {9, 14}, {18, 20}}},
        {5, 5, {{0, 5}}},
        {0, 5, {}},
    };
    for (const Case& c : cases) {
        RecordingDevice device;
        {
            // The inner block destroys the painter, which ends painting before the recorded items
            // are read.
            QPainter painter(&device);
            drawDashedLine(painter, {10, 50}, {10 + c.length, 50}, QPen(Qt::blue, 2), c.gap);
        }
        ASSERT_EQ(device.items().size(), c.dashes.size()) << c.length;
        for (std::size_t i = 0; i < c.dashes.size(); ++i) {
            // Each dash is recorded as one line item, in order from the start of the line, so item
            // i can be compared with dash i.
            const QLineF line = device.items()[i].line;
            EXPECT_DOUBLE_EQ(line.x1(), 10 + c.dashes[i].first);
            EXPECT_DOUBLE_EQ(line.x2(), 10 + c.dashes[i].second);
            EXPECT_EQ(device.items()[i].pen.color(), QColor(Qt::blue));
            EXPECT_DOUBLE_EQ(device.items()[i].pen.widthF(), 2);
        }
    }
}

TEST(DrawDashedLine, LineFarBeyondTheCanvasDrawsOnlyItsVisibleDashesInPlace) {
    // Ten million pixels long: only the dashes over the 600 x 400 device are drawn, and they
    // keep the places they have on the whole line (every 10 px from the line's start).
    RecordingDevice device;
    {
        QPainter painter(&device);
        drawDashedLine(painter, {-5e6 + 3, 100}, {5e6, 100}, QPen(Qt::blue, 1), 5);
    }
    ASSERT_FALSE(device.items().empty());
    // The whole line would need about a million dashes. At one every 10 px, 600 px hold about 60,
    // so the limit of 100 leaves room for a few extra at the edges.
    EXPECT_LT(device.items().size(), 100u);
    double left = 1e9;
    double right = -1e9;
    for (const DrawnItem& item : device.items()) {
        const double start = item.line.x1() - (-5e6 + 3);
        // Skipping the hidden part must move ahead by whole dash periods. The dash at x 3, for
        // instance, starts 5,000,000 px along the line, a multiple of 10; clipping the line to the
        // device edge first would shift the pattern.
        EXPECT_NEAR(std::fmod(start, 10.0), 0, 1e-6);
        EXPECT_NEAR(item.line.length(), 5, 1e-6);
        left = std::min(left, item.line.x1());
        right = std::max(right, item.line.x2());
    }
    // Dashes start at x 3, 13 and so on, so reaching both edges takes the dash at -7 on the left
    // and the one at 603 on the right. Coverage has to extend slightly past the device on both
    // sides.
    EXPECT_LE(left, 0);
    EXPECT_GE(right, 600);
}

TEST(DrawHaloLabel, TextCentredOnThePointWithAnOptionalRoundedBackground) {
    RecordingDevice bare;
    {
        QPainter painter(&bare);
        drawHaloLabel(painter, "AB", {100, 80}, Qt::red, 12);
    }
    ASSERT_EQ(bare.items().size(), 1u);  // only the text: no rectangle
    const DrawnItem text = bare.items()[0];
    EXPECT_EQ(text.text, "AB");
    EXPECT_EQ(text.pen.color(), QColor(Qt::red));
    // Centred horizontally: the run starts half its width left of the point.
    EXPECT_NEAR(text.origin.x() + text.bounds.width() / 2, 100, 0.5);

    RecordingDevice backed;
    {
        QPainter painter(&backed);
        drawHaloLabel(painter, "AB", {100, 80}, Qt::red, 12, 6, QColor(255, 255, 255, 200));
    }
    // The order matters: the background is recorded first and the text second, so the box does not
    // cover the label.
    ASSERT_EQ(backed.items().size(), 2u);
    const DrawnItem box = backed.items()[0];
    // The check accepts any kind of shape for the box, because only its colour and bounds are
    // fixed here.
    EXPECT_NE(box.kind, DrawnItem::Kind::text);
    EXPECT_EQ(box.brush.color(), QColor(255, 255, 255, 200));
    // Padding 6 on the sides, 2 above and below a line box of 1.1 x 12 px.
    const QSizeF size = figureTextSize("AB", figureFont(12));
    EXPECT_NEAR(box.bounds.width(), size.width() + 12, 0.01);
    // The line box is 13.2 px high, so the background comes to 17.2 px.
    EXPECT_NEAR(box.bounds.height(), size.height() + 4, 0.01);
    EXPECT_NEAR(box.bounds.center().x(), 100, 0.01);
    EXPECT_NEAR(box.bounds.center().y(), 80, 0.01);
    EXPECT_EQ(backed.items()[1].text, "AB");
}

TEST(DrawHaloLabel, ShadowIsASoftDarkPictureUnderTheText) {
    // A real raster image is used because the shadow is judged by its effect on pixels.
    QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        drawHaloLabel(painter, "WWW", {60, 30}, Qt::white, 22, 4, std::nullopt, true);
    }
    // White text on white: only the shadow darkens the picture, and only near the text.
    int dark = 0;
    // Text and background both have a red value of 255, so that channel alone reveals the shadow.
    // The limit of 250 leaves out pixels that are barely tinted.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qRed(image.pixel(x, y)) < 250 ? 1 : 0;
    EXPECT_GT(dark, 50);
    // A pixel near the corner, well away from the centred text, must stay pure white, so the
    // shadow may not spread over the whole picture.
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
}

TEST(DrawSideDimension, RedDimensionLineOutsideTheSideWithArrowsAndCaption) {
    RecordingDevice device;
    {
        QPainter painter(&device);
        // The side (0, 0)-(100, 0) with the figure's centre below it: drawn 22 px above.
        drawSideDimension(painter, {0, 100}, {100, 100}, {50, 150}, "A=১০.০০");
    }
    const QColor red(0xEF, 0x44, 0x44);
    // Line items are sorted by pen width: width 1 marks the two extension lines at the ends of the
    // side, and any other width counts as the dimension line itself.
    std::vector<QLineF> thin;
    std::vector<QLineF> main;
    std::vector<QRectF> heads;
    for (const DrawnItem& item : device.items()) {
        if (item.kind == DrawnItem::Kind::line) {
            EXPECT_EQ(item.pen.color(), red);
            (item.pen.widthF() == 1 ? thin : main).push_back(item.line);
        } else if (item.kind == DrawnItem::Kind::polygon && item.brush.color() == red) {
            heads.push_back(item.bounds);
        }
    }
    ASSERT_EQ(thin.size(), 2u);
    // The side lies at y 100 and outward is up, so the dimension line is at 100 - 22 = 78. Each
    // extension line starts 3 px off the side, at 97, and runs 5 px past the dimension line, to
    // 73.
    EXPECT_EQ(thin[0], QLineF(QPointF(0, 97), QPointF(0, 73)));
    EXPECT_EQ(thin[1], QLineF(QPointF(100, 97), QPointF(100, 73)));
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0], QLineF(QPointF(0, 78), QPointF(100, 78)));
    ASSERT_EQ(heads.size(), 2u);
    // Each head is 7 px long and 6 px wide, centred on y 78. It lies within the ends of the
    // dimension line, so the arrows do not reach beyond x 0 or x 100.
    EXPECT_EQ(heads[0], QRectF(QPointF(0, 75), QPointF(7, 81)));
    EXPECT_EQ(heads[1], QRectF(QPointF(93, 75), QPointF(100, 81)));
    const auto caption = device.findText("A=১০.০০");
    // The lookup may find nothing, so this has to stop the test before the caption is dereferenced
    // below.
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->pen.color(), red);
    EXPECT_NEAR(caption->origin.x() + caption->bounds.width() / 2, 50, 0.5);
}
