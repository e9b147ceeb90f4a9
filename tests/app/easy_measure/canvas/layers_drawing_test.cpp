// Point marker shapes and sizes, line labels and dashes, the calibration delete button, the
// dimension being placed, the markers of the point-move tool and which survey points are drawn.

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/canvas/easy_drawing_layers.h"
#include "layers_test_support.h"
#include "measuring/preview_painters.h"

namespace quillmark::easycanvas {
namespace {

using easy::EasyPoint;
using layers_testing::isWhite;
using layers_testing::square;

// Checks the drawing layers in two ways: by calling the functions that compute sizes, offsets and
// choices, and by painting into a small image and reading pixels back. The layer painting tests
// set up the model and its view first, build a LayerRig on it, hand rig.pass to a paint function
// and take the image from rig.finish() before looking at pixels. They use zoom 1, so the map
// coordinates put into the model are also the pixel coordinates probed.
TEST(MarkerShapes, NamesMapToTheFiveShapes) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"dot", "dot"},       {"ring", "ring"},       {"square", "square"},  {"cross", "cross"},
        {"hollow", "hollow"}, {"crosshair", "cross"}, {"diamond", "square"}, {"star", "dot"},
        {"", "dot"},          {"Ring", "dot"}};
    for (const auto& [name, key] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(easy::markerShapeKey(name), key);
    }
}

// Each shape at radius 20 in the middle of a white 100 × 100 box, by the spots it covers.
TEST(MarkerShapes, GlyphsCoverTheirOwnSpots) {
    struct Spot {
        int dx;
        int dy;
        bool painted;
    };
    struct Case {
        const char* shape;
        std::vector<Spot> spots;
    };
    // The spots follow from the radius of 20: (10, 10) is 14.1 from the centre and inside the dot,
    // (16, 16) is 22.6 away and outside it, yet inside a square that reaches 18 each way. The
    // unknown name gets the dot's spots because it falls back to a dot.
    const std::vector<Case> cases{
        // A dot covers its middle, not the corners of its box.
        {"dot", {{0, 0, true}, {10, 10, true}, {16, 16, false}}},
        // A square of side 36 covers its corners.
        {"square", {{0, 0, true}, {16, 16, true}, {0, 24, false}}},
        // A cross only its bars.
        {"cross", {{15, 0, true}, {0, -15, true}, {10, 10, false}, {0, 0, true}}},
        // A hollow circle only its rim; a ring adds a centre dot.
        {"hollow", {{20, 0, true}, {0, 0, false}, {10, 0, false}}},
        {"ring", {{20, 0, true}, {0, 0, true}, {12, 0, false}}},
        {"unknown", {{0, 0, true}, {16, 16, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        QImage image = layers_testing::blankImage(100, 100);
        QPainter canvas(&image);
        measuring::drawMarkerGlyph(canvas, QPointF(50, 50), c.shape, Qt::blue, 20);
        canvas.end();
        for (const Spot& spot : c.spots) {
            SCOPED_TRACE(::testing::Message() << spot.dx << "," << spot.dy);
            const QColor colour = image.pixelColor(50 + spot.dx, 50 + spot.dy);
            EXPECT_EQ(!isWhite(colour), spot.painted);
        }
    }
}

// With "zoom" the size is cut off at both ends, for a cross at 1.6 and 5.5; with "fixed" it is the
// style's own size, 4.2 for a cross, whatever the zoom.
TEST(MarkerShapes, SizeFollowsTheZoomWithinItsLimitsUnlessFixed) {
    struct Case {
        const char* style;
        const char* pinSize;
        double zoom;
        double expected;
    };
    // Without a map the label height is 8 ft; at 1.1 ft per pixel it is 12 screen pixels at
    // zoom 1.65, where the zoom factor is 1.
    const std::vector<Case> cases{
        {"cross", "fixed", 0.01, 4.2}, {"cross", "fixed", 100, 4.2}, {"cross", "zoom", 0.01, 1.6},
        {"cross", "zoom", 100, 5.5},   {"dot", "zoom", 1.65, 3.2},   {"ring", "fixed", 1, 3.8},
        {"diamond", "fixed", 1, 3.0},  {"hollow", "fixed", 1, 3.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.style << " " << c.pinSize << " " << c.zoom);
        easy::EasyWorkspaceModel model;
        model.settings().pointRingStyle = c.style;
        model.settings().cornerPinSize = c.pinSize;
        model.view.zoom = c.zoom;
        EXPECT_NEAR(markerSizePx(model), c.expected, 1e-9);
        // The same size in map units: a fixed cross of 4.2 pixels is 420 units at zoom 0.01 and
        // 0.042 at zoom 100, which keeps it equal on screen.
        EXPECT_NEAR(markerSize(model), c.expected / c.zoom, 1e-9);
    }
}

// The factor is 1 when switched off or when the second argument is 0. The other results fit a
// screen height divided by 12 and held between 0.55 and 1.8: 9 / 12 = 0.75, 24 / 12 = 2 is cut to
// 1.8 and 0.09 / 12 is raised to 0.55.
TEST(MarkerShapes, ZoomLabelFactor) {
    EXPECT_DOUBLE_EQ(zoomLabelFactor(false, 1, 1, 24), 1);
    EXPECT_DOUBLE_EQ(zoomLabelFactor(true, 0, 1, 24), 1);
    EXPECT_DOUBLE_EQ(zoomLabelFactor(true, 1, 1, 24), 1.8);
    EXPECT_DOUBLE_EQ(zoomLabelFactor(true, 1, 1, 9), 0.75);
    EXPECT_DOUBLE_EQ(zoomLabelFactor(true, 1, 0.01, 9), 0.55);
}

TEST(LineLayer, LabelScaleAndDashes) {
    // The product of the two arguments decides: 20 × 1 and 10 × 2 give the same 0.52, while 29 × 2
    // = 58 already reaches the full scale of 1.
    EXPECT_DOUBLE_EQ(lineLabelScale(20, 1), 0.52);
    EXPECT_DOUBLE_EQ(lineLabelScale(10, 2), 0.52);
    EXPECT_DOUBLE_EQ(lineLabelScale(100, 1), 1);
    EXPECT_DOUBLE_EQ(lineLabelScale(29, 2), 1);

    easy::EasyWorkspaceModel model;
    layers_testing::sizeView(model, 100, 100, 2);
    layers_testing::LayerRig rig(model, 100, 100);
    const double d = 0.5;  // one screen pixel at zoom 2
    // Dash lengths are screen pixels turned into map units: the dotted pattern of 0.8 and 15
    // pixels becomes 0.4 and 7.5 at zoom 2.
    EXPECT_EQ(dashPatternFor(rig.pass, "dotted", 10), (std::vector<double>{0.8 * d, 15 * d}));
    EXPECT_EQ(dashPatternFor(rig.pass, "dashed", 0.1), (std::vector<double>{10 * d, 2.5 * d}));
    EXPECT_TRUE(dashPatternFor(rig.pass, "normal", 1).empty());
}

TEST(LineLayer, OnePointLineShowsADotAndASavedLineItsDeleteBadgeOnlyLive) {
    for (const bool exportMode : {false, true}) {
        SCOPED_TRACE(exportMode);
        easy::EasyWorkspaceModel model;
        layers_testing::sizeView(model, 200, 200, 1);
        model.settings().lineColor = "#0000ff";
        easy::EasyLine single;
        single.points = {{40, 40}};
        easy::EasyLine saved;
        saved.points = {{100, 150}, {180, 150}};
        model.drawing().savedLines = {single, saved};
        layers_testing::LayerRig rig(model, 200, 200, exportMode);
        paintLines(rig.pass);
        const QImage& image = rig.finish();
        const QColor dot = image.pixelColor(40, 40);
        EXPECT_GT(dot.blue(), 150);
        // White has a high blue value too, so it is the low red that tells the dot from an
        // unpainted pixel.
        EXPECT_LT(dot.red(), 100);
        // The badge: a red disc of 2.8 screen pixels, 7.2 above the first segment's middle.
        bool red = false;
        // The segment's middle is (140, 150), which puts the badge's centre at (140, 142.8). The
        // box searched surrounds that centre and ends at y = 146, clear of the line itself.
        for (int y = 139; y <= 146; ++y) {
            for (int x = 137; x <= 143; ++x) {
                const QColor c = image.pixelColor(x, y);
                red = red || (c.red() > 200 && c.green() < 90 && c.blue() < 90);
            }
        }
        EXPECT_EQ(red, !exportMode);
    }
}

TEST(CalibrationLayer, DeleteButtonBesideTheReferenceOutsideTheCalibrationTool) {
    easy::EasyWorkspaceModel model;
    model.view.zoom = 2;  // b = 0.2 map pixels
    EXPECT_FALSE(calibrationDeleteButton(model).has_value());
    model.drawing().calibrationReference = easy::CalibrationReference{{0, 0}, {100, 0}, 50};
    const std::optional<CalibrationDeleteButton> button = calibrationDeleteButton(model);
    ASSERT_TRUE(button);
    // Moved along (-sin a, cos a) = (0, 1) for a reference running to the right.
    EXPECT_NEAR(button->centre.x, 50, 1e-9);
    // The button is moved 24b = 4.8 map pixels from the reference's middle (50, 0). It takes the
    // pointer within 19b = 3.8 but is drawn with 12b = 2.4, so it is easier to hit than it looks.
    EXPECT_NEAR(button->centre.y, 24 * 0.2, 1e-9);
    EXPECT_NEAR(button->hitRadius, 19 * 0.2, 1e-9);
    EXPECT_NEAR(button->drawnRadius, 12 * 0.2, 1e-9);
    model.toolMode = easy::toolmode::kCalibrate;
    EXPECT_FALSE(calibrationDeleteButton(model).has_value());
}

// The offset is the pointer's signed distance from the line along its normal, so moving along this
// horizontal line changes nothing. A size below 9 is raised to 9 with its sign kept, so -3 becomes
// -9, and a pointer exactly on the line counts as positive.
TEST(DimensionLayer, PendingOffsetIsAtLeastNineScreenUnits) {
    easy::EasyWorkspaceModel model;
    model.view.zoom = 1;
    model.settings().visualScale = 1;
    const PlotLabelLayout layout(model);
    const std::vector<EasyPoint> picks{{0, 0}, {100, 0}};
    struct Case {
        EasyPoint pointer;
        double offset;
    };
    // The normal of a line running right is (0, 1): below the line is positive.
    for (const Case c : {Case{{50, 0}, 9}, Case{{50, 3}, 9}, Case{{50, -3}, -9}, Case{{20, 40}, 40},
                         Case{{20, -40}, -40}}) {
        SCOPED_TRACE(c.pointer.y);
        EXPECT_NEAR(pendingDimensionOffset(layout, picks, c.pointer), c.offset, 1e-9);
    }
    // Two picks at the same point have no direction and so no normal; the result must still be a
    // usable number, the positive minimum.
    EXPECT_NEAR(pendingDimensionOffset(layout, {{5, 5}, {5, 5}}, {50, 50}), 9, 1e-9);
}

TEST(PointMoveLayer, OnlyAValidVisiblePolygonInThePointMoveTool) {
    easy::EasyWorkspaceModel model;
    model.drawing().plots.push_back(layers_testing::plotOf(square(0, 0, 10)));
    easy::EasyPlot circle = layers_testing::plotOf(square(0, 0, 10));
    circle.circleData = easy::CircleData{5, 5, 5};
    model.drawing().plots.push_back(circle);
    model.pointMoveIndex = 0;
    EXPECT_EQ(pointMovePlot(model), nullptr);
    model.toolMode = easy::toolmode::kPointMove;
    // Compares addresses: the result points into the model's own plots, so it must not be kept
    // across adding or removing plots.
    EXPECT_EQ(pointMovePlot(model), &model.drawing().plots[0]);
    // Index 1 is the circle, refused although it carries four points; index 2 is one past the last
    // plot.
    model.pointMoveIndex = 1;
    EXPECT_EQ(pointMovePlot(model), nullptr);
    model.pointMoveIndex = 2;
    EXPECT_EQ(pointMovePlot(model), nullptr);
    model.pointMoveIndex = 0;
    model.drawing().plots[0].visible = false;
    EXPECT_EQ(pointMovePlot(model), nullptr);
}

TEST(SurveyLayer, PointsWithinFortyScreenPixelsOfTheViewAreDrawn) {
    easy::EasyWorkspaceModel model;
    layers_testing::sizeView(model, 200, 100, 2);  // the view shows map (0,0)-(100,50)
    const auto point = [](double px, double py) {
        easy::EasySurveyPoint p;
        p.px = px;
        p.py = py;
        return p;
    };
    // 30 and 50 screen pixels are 15 and 25 map pixels at zoom 2.
    model.drawing().surveyPoints = {point(50, 25),         point(-15, 25),      point(-25, 25),
                                    point(100 + 19.9, 25), point(100 + 20, 25), point(50, -20)};
    // Forty screen pixels are 20 map pixels here, so the range across is -20 to 120. Its right
    // edge is left out while the top edge is included: (120, 25) is dropped and (50, -20) is
    // drawn.
    EXPECT_EQ(visibleSurveyPoints(model, QSizeF(200, 100), false), (std::vector<int>{0, 1, 3, 5}));
    EXPECT_EQ(visibleSurveyPoints(model, QSizeF(200, 100), true),
              (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(SurveyLayer, LabelJoinsIdAndCodeBySettings) {
    easy::MeasureViewSettings settings;
    easy::EasySurveyPoint p;
    p.id = "P7";
    p.code = "BM";
    struct Case {
        bool ids;
        bool codes;
        std::string label;
    };
    for (const Case& c : {Case{true, false, "P7"}, Case{true, true, "P7 · BM"},
                          Case{false, true, "BM"}, Case{false, false, ""}}) {
        settings.showSurveyIds = c.ids;
        settings.showSurveyCodes = c.codes;
        EXPECT_EQ(surveyPointLabel(settings, p), c.label);
    }
    // With both settings on, an empty identifier must leave the code by itself, without a
    // separator in front.
    p.id.clear();
    settings.showSurveyIds = true;
    settings.showSurveyCodes = true;
    EXPECT_EQ(surveyPointLabel(settings, p), "BM");
}

// ---- drawing a laid-out dimension ----

// A dimension from (40,100) to (160,100) drawn 20 pixels above it, text in the middle.
DimensionLayout horizontalDimension(double textLength, bool onLine = false) {
    // Filled in by hand instead of laid out from a model, so the paint tests know where each part
    // goes. The fields must agree with one another: length is 160 - 40, direction is a unit
    // vector, and the normal points up, to the side where the line is drawn unless onLine is set.
    DimensionLayout layout;
    layout.dimensionIndex = 0;
    layout.dimension.kind = "normal";
    layout.points = {{40, 100}, {160, 100}};
    layout.first = {40, 100};
    layout.last = {160, 100};
    layout.direction = {1, 0};
    layout.normal = {0, -1};
    layout.length = 120;
    layout.fontSize = 10;
    layout.textLength = textLength;
    layout.onLine = onLine;
    layout.drawnStart = onLine ? layout.first : EasyPoint{40, 80};
    layout.drawnEnd = onLine ? layout.last : EasyPoint{160, 80};
    layout.textCentre = onLine ? EasyPoint{100, 100} : EasyPoint{100, 80};
    layout.handlePoint = {100, 60};
    return layout;
}

bool anyPainted(const QImage& image, QRect area) {
    // QRect's bottom() and right() name the last row and column inside the rectangle, hence the
    // <=: QRect(45, 79, 6, 3) covers x 45 to 50 and y 79 to 81.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isWhite(image.pixelColor(x, y))) return true;
        }
    }
    return false;
}

TEST(DimensionLayer, LineLeavesAGapForTheTextAndIsLeftOutWhenTooShort) {
    struct Case {
        const char* name;
        double textLength;
        bool onLine;
        bool lineDrawn;
    };
    // b = 0.4: a line shorter than its text plus 6b has no line pieces.
    const std::vector<Case> cases{{"long enough", 40, false, true},
                                  {"text too long", 119, false, false},
                                  {"diagonal on its line", 40, true, true},
                                  {"diagonal too short", 119, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        easy::EasyWorkspaceModel model;
        layers_testing::sizeView(model, 200, 200, 1);
        layers_testing::LayerRig rig(model);
        paintDimension(rig.pass, horizontalDimension(c.textLength, c.onLine));
        const QImage& image = rig.finish();
        // A text of 40 around x = 100 spans 80 to 120, so the strip probed at x 45 to 50 lies on
        // the line and clear of the gap.
        const int y = c.onLine ? 100 : 80;
        // Near the ends of the dimension line, away from the text.
        EXPECT_EQ(anyPainted(image, QRect(45, y - 1, 6, 3)), c.lineDrawn);
        // Extension lines only for a dimension off its measured line.
        EXPECT_EQ(anyPainted(image, QRect(39, 88, 3, 4)), !c.onLine);
    }
}

TEST(DimensionLayer, DeleteButtonsOnlyInTheDeleteToolAndNeverOnTheOneBeingPlaced) {
    struct Case {
        const char* tool;
        int index;
        bool exportMode;
        bool button;
    };
    // Tool, index and mode each have to allow the button: the cases after the first change one of
    // the three and lose it. An index of -1 marks the dimension being placed, which has no entry
    // to delete.
    const std::vector<Case> cases{{easy::toolmode::kDimensionDelete, 0, false, true},
                                  {easy::toolmode::kDimensionDelete, -1, false, false},
                                  {easy::toolmode::kDimensionDelete, 0, true, false},
                                  {easy::toolmode::kPan, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tool << " " << c.index << " " << c.exportMode);
        easy::EasyWorkspaceModel model;
        layers_testing::sizeView(model, 200, 200, 1);
        model.toolMode = c.tool;
        layers_testing::LayerRig rig(model, 200, 200, c.exportMode);
        DimensionLayout layout = horizontalDimension(40);
        layout.dimensionIndex = c.index;
        paintDimension(rig.pass, layout);
        const QImage& image = rig.finish();
        // The red disc of radius 3.2 pixels at the handle point (its white cross through it).
        bool red = false;
        for (int y = 57; y <= 63; ++y) {
            for (int x = 97; x <= 103; ++x) {
                const QColor p = image.pixelColor(x, y);
                red = red || (p.red() > 200 && p.green() < 100);
            }
        }
        EXPECT_EQ(red, c.button);
    }
}

// ---- calibration and texts ----

TEST(CalibrationLayer, DistanceLabelFollowsThePointerBeyondFivePixels) {
    for (const double reach : {60.0, 4.0}) {
        SCOPED_TRACE(reach);
        easy::EasyWorkspaceModel model;
        layers_testing::sizeView(model, 200, 200, 1);
        model.toolMode = easy::toolmode::kCalibrate;
        model.calibrationPoints = {{40, 120}};
        model.previewPoint = EasyPoint{40 + reach, 120};
        layers_testing::LayerRig rig(model);
        // On a dark ground the label's white box can be told apart from unpainted pixels.
        rig.image.fill(Qt::darkGray);
        paintCalibrationTool(rig.pass);
        const QImage& image = rig.finish();
        // The boxed label sits 12 label units above the middle of the picked distance.
        const double unit = PlotLabelLayout(model).labelUnit();
        // For a reach of 60 the middle is x = 70, for 4 it is x = 42. The unit is taken from the
        // model's layout, so the probe moves with the label if the unit changes.
        const int cx = static_cast<int>(40 + reach / 2);
        const int cy = static_cast<int>(120 - 12 * unit);
        bool white = false;
        for (int y = cy - 3; y <= cy + 3; ++y) {
            for (int x = cx - 3; x <= cx + 3; ++x) white = white || isWhite(image.pixelColor(x, y));
        }
        EXPECT_EQ(white, reach > 5);
    }
}

TEST(TextLayer, FrameOnlyInTheTextTool) {
    for (const bool textTool : {true, false}) {
        SCOPED_TRACE(textTool);
        easy::EasyWorkspaceModel model;
        layers_testing::sizeView(model, 200, 200, 1);
        model.toolMode = textTool ? easy::toolmode::kTextTool : easy::toolmode::kPan;
        easy::EasyText text;
        text.x = 100;
        text.y = 100;
        text.text = "ab";
        text.fontSize = 10;
        model.drawing().textObjects = {text};
        layers_testing::LayerRig rig(model);
        paintTextObjects(rig.pass);
        const QImage& image = rig.finish();
        // The frame's top edge: (size + 6 units) / 2 above the text's centre.
        const double unit = PlotLabelLayout(model).labelUnit();
        // With size 10 the edge is 8 units above y = 100, so row 92 for a unit of 1. The scan
        // takes one more row on either side, since the edge may fall between pixels.
        const int top = static_cast<int>(std::lround(100 - (10 * unit + 6 * unit) / 2));
        bool green = false;
        for (int y = top - 1; y <= top + 1; ++y) {
            const QColor p = image.pixelColor(100, y);
            green = green || (p.green() > 150 && p.red() < 150);
        }
        EXPECT_EQ(green, textTool);
    }
}

TEST(SurveyLayer, IdentifiersAreDroppedAboveFourHundredVisiblePoints) {
    struct Case {
        std::size_t count;
        bool magnifier;
        bool labelled;
    };
    // 400 is the last count that keeps identifiers and 401 the first that drops them; the
    // magnifier drops them even for a single point.
    for (const Case c : {Case{400, false, true}, Case{401, false, false}, Case{1, true, false}}) {
        SCOPED_TRACE(::testing::Message() << c.count << " " << c.magnifier);
        easy::EasyWorkspaceModel model;
        layers_testing::sizeView(model, 200, 200, 1);
        easy::EasySurveyPoint point;
        point.id = "MMMM";
        point.px = 60;
        point.py = 100;
        // The copies share one position inside the view, so they all count as visible and the same
        // two spots can be probed in each case.
        model.drawing().surveyPoints.assign(c.count, point);
        layers_testing::LayerRig rig(model, 200, 200, false, c.magnifier);
        paintSurveyPoints(rig.pass);
        const QImage& image = rig.finish();
        // Up and to the right of the cross, where the identifier starts.
        EXPECT_EQ(anyPainted(image, QRect(66, 82, 40, 12)), c.labelled);
        // The cross itself is always drawn.
        EXPECT_TRUE(anyPainted(image, QRect(63, 99, 3, 3)));
    }
}

}  // namespace
}  // namespace quillmark::easycanvas
