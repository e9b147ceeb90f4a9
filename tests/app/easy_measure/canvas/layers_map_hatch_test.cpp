// The map layer (maps drawn turned about their centres, captions and handles above them, the
// part of each map a view shows) and the hatch fills of plots.

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "easy_measure/canvas/easy_canvas_text.h"
#include "easy_measure/canvas/easy_map_layer.h"
#include "layers_test_support.h"

namespace quillmark::easycanvas {
namespace {

using layers_testing::mapLayer;
using layers_testing::square;

// ---- captions ----

TEST(MapCaptions, TextIsTheNameOrTheBengaliLayerNumber) {
    // The second argument is the zero-based place in the map list, while the shown number counts
    // from one: index 1 gives ২ and index 11 gives ১২. A name, when there is one, replaces the
    // number.
    EXPECT_EQ(mapCaptionText(mapLayer(0, 0, 10, 10, 0, "মৌজা ক"), 0), "মৌজা ক");
    EXPECT_EQ(mapCaptionText(mapLayer(0, 0, 10, 10), 1), "২ নং ম্যাপ");
    EXPECT_EQ(mapCaptionText(mapLayer(0, 0, 10, 10), 11), "১২ নং ম্যাপ");
}

TEST(MapCaptions, CaptionAndHandlesSitAboveTheMap) {
    // px is the length of one screen pixel in map units, 1 / zoom, with the zoom held at 0.08 or
    // more: zoom 0.05 gives 1 / 0.08 = 12.5 and not 20. The font size is 13 px but at least 11 map
    // units, so zoom 2 gives 11 instead of 6.5.
    struct Case {
        double zoom;
        double px;
        double fontSize;
    };
    for (const Case c : {Case{1, 1, 13}, Case{2, 0.5, 11}, Case{0.05, 12.5, 162.5}}) {
        SCOPED_TRACE(c.zoom);
        easy::EasyWorkspaceModel model;
        model.view.zoom = c.zoom;
        model.maps.push_back(mapLayer(100, 200, 400, 300, 0, "প্রথম"));
        model.maps.push_back(mapLayer(600, 50, 200, 100));
        const std::vector<MapCaption> captions = mapCaptions(model);
        ASSERT_EQ(captions.size(), 2u);
        const MapCaption& second = captions[1];
        EXPECT_EQ(second.layerIndex, 1);
        EXPECT_EQ(second.text, "২ নং ম্যাপ");
        EXPECT_DOUBLE_EQ(second.px, c.px);
        EXPECT_DOUBLE_EQ(second.fontSize, c.fontSize);
        EXPECT_DOUBLE_EQ(second.handleRadius, 10 * c.px);
        EXPECT_DOUBLE_EQ(second.anchor.x(), 700);
        // The map's top is at y 50 and the gap is 8 screen pixels: the anchor is at 42 for zoom 1,
        // at 46 for zoom 2 and at -50 for zoom 0.05.
        EXPECT_DOUBLE_EQ(second.anchor.y(), 50 - 8 * c.px);
        // The expected width comes from the same measuring function, so no font metric is written
        // into the test. It must grow in proportion to the font size.
        EXPECT_NEAR(second.textWidth, textWidthPerSize(std::string("২ নং ম্যাপ"), 800) * c.fontSize,
                    1e-9);
        // Without this check a measured width of zero on both sides would satisfy the comparison
        // above.
        EXPECT_GT(second.textWidth, 0);
        EXPECT_DOUBLE_EQ(second.handleY, second.anchor.y() - 0.55 * c.fontSize);
        // The rotate handle's centre is 17 px past the right end of the centred text. With its
        // radius of 10 px, 7 px stay free between text and handle; the 27 px step to the remove
        // handle leaves the same 7 px between the two circles.
        EXPECT_DOUBLE_EQ(second.rotateHandleX, 700 + second.textWidth / 2 + 17 * c.px);
        EXPECT_DOUBLE_EQ(second.removeHandleX, second.rotateHandleX + 27 * c.px);
        EXPECT_EQ(captions[0].text, "প্রথম");
        EXPECT_DOUBLE_EQ(captions[0].anchor.x(), 300);
    }
}

// The 400 × 100 map turns about its centre (200, 50), so it covers x 150 to 250 and y -150 to 250.
// The caption must use this turned top edge, not the stored y of 0. The expected gap of 8 also
// relies on a new model's zoom giving a px of 1.
TEST(MapCaptions, ATurnedMapIsCaptionedAboveItsTurnedOutline) {
    easy::EasyWorkspaceModel model;
    model.maps.push_back(mapLayer(0, 0, 400, 100, 90));
    const QRectF bounds = mapLayerRotatedBounds(model.maps[0]);
    EXPECT_NEAR(bounds.width(), 100, 1e-9);
    EXPECT_NEAR(bounds.height(), 400, 1e-9);
    EXPECT_NEAR(bounds.center().x(), 200, 1e-9);
    EXPECT_NEAR(bounds.center().y(), 50, 1e-9);
    const MapCaption caption = mapCaptions(model)[0];
    EXPECT_NEAR(caption.anchor.y(), -150 - 8, 1e-9);
    EXPECT_NEAR(caption.anchor.x(), 200, 1e-9);
}

// ---- the part of a map a view shows ----

TEST(MapLayerViews, ViewCornersTurnedBackIntoTheLayersFrame) {
    easy::EasyWorkspaceModel model;
    layers_testing::sizeView(model, 100, 50, 2);  // the view shows map (0,0)-(50,25)
    model.maps.push_back(mapLayer(0, 0, 50, 25));
    model.maps.push_back(mapLayer(0, 0, 50, 50, 90));  // turned about (25, 25)
    const auto views = mapLayerViews(model, QSizeF(100, 50));
    ASSERT_EQ(views.size(), 2u);
    // Each view refers to the layer inside model.maps by address. The list must not grow or shrink
    // while the views are in use, because a reallocation would leave these pointers dangling.
    EXPECT_EQ(views[0].first, &model.maps[0]);
    EXPECT_NEAR(views[0].second.left(), 0, 1e-9);
    EXPECT_NEAR(views[0].second.right(), 50, 1e-9);
    EXPECT_NEAR(views[0].second.bottom(), 25, 1e-9);
    // Turned back by -90° about (25,25) the view's box (0,0)-(50,25) becomes (0,0)-(25,50).
    EXPECT_NEAR(views[1].second.left(), 0, 1e-9);
    EXPECT_NEAR(views[1].second.top(), 0, 1e-9);
    // The left and right edges tell the direction of the turn: turning by +90° instead would give
    // x 25 to 50, while y would run from 0 to 50 either way.
    EXPECT_NEAR(views[1].second.right(), 25, 1e-9);
    EXPECT_NEAR(views[1].second.bottom(), 50, 1e-9);
}

// ---- maps on the canvas ----

QImage paintCanvas(const easy::EasyWorkspaceModel& model, bool exportMode,
                   std::optional<QColor> background = {}, std::optional<bool> showMaps = {}) {
    QImage image = layers_testing::blankImage(200, 200, Qt::white);
    EasyCanvasPainter painter(model, exportMode, false, background, showMaps);
    QPainter canvas(&image);
    painter.paint(canvas, QSizeF(200, 200));
    // The painter is ended before the image is handed back, so that no painter is still active on
    // it when the pixels are read.
    canvas.end();
    return image;
}

TEST(MapLayerPaint, MapsAreDrawnInTheirRectangleTurnedAboutItsCentre) {
    struct Case {
        double rotation;
        QPoint inside;
        QPoint outside;
    };
    // The map (50,50)-(130,90) has its centre at (90,70); turned by 90° it covers
    // (70,30)-(110,110).
    for (const Case c : {Case{0, {120, 85}, {90, 100}}, Case{90, {90, 100}, {120, 85}}}) {
        SCOPED_TRACE(c.rotation);
        easy::EasyWorkspaceModel model;
        layers_testing::sizeView(model, 200, 200, 1);
        model.maps.push_back(mapLayer(50, 50, 80, 40, c.rotation));
        // Export mode leaves out captions and handles, so the reddish remove handle cannot be
        // mistaken for the map.
        const QImage image = paintCanvas(model, true);
        EXPECT_TRUE(layers_testing::isReddish(image.pixelColor(c.inside)));
        EXPECT_FALSE(layers_testing::isReddish(image.pixelColor(c.outside)));
        EXPECT_FALSE(layers_testing::isReddish(image.pixelColor(10, 10)));
    }
}

// The map is green here, so a reddish pixel at the remove handle can only come from the handle
// itself.
TEST(MapLayerPaint, CaptionsAndHandlesOnlyOnTheLiveCanvas) {
    easy::EasyWorkspaceModel model;
    layers_testing::sizeView(model, 200, 200, 1);
    model.maps.push_back(mapLayer(20, 80, 100, 60, 0, {}, Qt::green));
    const MapCaption caption = mapCaptions(model)[0];
    // The sample is 8 px below the handle's centre, which is still inside its radius of 10 px at
    // zoom 1 and above the map's top edge at y 80.
    const QPoint rotate = caption.rotateHandle().toPoint() + QPoint(0, 8);
    const QPoint remove = caption.removeHandle().toPoint() + QPoint(0, 8);
    const QImage live = paintCanvas(model, false);
    const QColor blue = live.pixelColor(rotate);
    EXPECT_GT(blue.blue(), 200);
    EXPECT_LT(blue.red(), 80);
    EXPECT_TRUE(layers_testing::isReddish(live.pixelColor(remove)));
    const QImage exported = paintCanvas(model, true);
    // Both conditions are needed together: plain white also has a blue value above 200, and only
    // its high red value sets it apart from the handle.
    EXPECT_FALSE(exported.pixelColor(rotate).blue() > 200 &&
                 exported.pixelColor(rotate).red() < 80);
    EXPECT_FALSE(layers_testing::isReddish(exported.pixelColor(remove)));
    // The middle of the map is still green, so export mode drops the handles but not the map.
    EXPECT_GT(exported.pixelColor(70, 110).green(), 200);
}

// ---- hatch fills ----

TEST(HatchFill, SpacingFollowsTheDrawingScaleWithAFourPixelFloor) {
    // The spacing is the wanted distance divided by the drawing scale, but at least 4 screen
    // pixels. 1 / 2 = 0.5 is raised to 4; 10 / 0.5 = 20 stands at zoom 1, but at zoom 0.1 the
    // floor is 4 / 0.1 = 40. A zero scale counts as 1e-9, hence 1e10.
    EXPECT_DOUBLE_EQ(plotHatchSpacing(1, 2, 1), 4);
    EXPECT_DOUBLE_EQ(plotHatchSpacing(10, 0.5, 1), 20);
    EXPECT_DOUBLE_EQ(plotHatchSpacing(10, 0.5, 0.1), 40);
    EXPECT_DOUBLE_EQ(plotHatchSpacing(10, 0, 1), 1e10);
}

// Three outcomes are told apart: a road without a hatch gets the default fill, a road with its own
// hatch keeps that one, and an ordinary plot without a hatch gets no spec at all.
TEST(HatchFill, RoadsWithoutTheirOwnHatchGetTheGreyFill) {
    easy::EasyPlot road = layers_testing::plotOf(square(0, 0, 10));
    road.role = "road";
    const std::optional<geometry::HatchSpec> grey = plotHatchSpec(road);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->pattern, "solid");
    EXPECT_EQ(grey->color, std::optional<std::string>("#94a3b8"));
    EXPECT_DOUBLE_EQ(grey->opacity, 0.4);
    const HatchDrawPlan plan =
        planHatchFill(road.points, *grey, QColor("#94a3b8"), QRectF(0, 0, 100, 100), 4, 1);
    EXPECT_TRUE(plan.solid);
    // The spec's opacity ends up in the alpha of the plan's colour. The tolerance leaves room for
    // the rounding of a stored alpha.
    EXPECT_NEAR(plan.colour.alphaF(), 0.4, 0.01);

    road.hatch = easy::Json{{"pattern", "dots"}, {"spacingFt", 5.0}};
    ASSERT_TRUE(plotHatchSpec(road));
    EXPECT_EQ(plotHatchSpec(road)->pattern, "dots");
    EXPECT_FALSE(plotHatchSpec(layers_testing::plotOf(square(0, 0, 10))).has_value());
}

TEST(HatchFill, DotGridsAreThinnedToAboutSixThousandDots) {
    geometry::HatchSpec dots;
    dots.pattern = "dots";
    // 200 × 200 spacings of 1 map pixel: 40,000 cells.
    const HatchDrawPlan plan =
        planHatchFill(square(0, 0, 200), dots, Qt::black, QRectF(-10, -10, 400, 400), 1, 0.5);
    // The spacing is stretched by the square root of cells over limit, since it acts in both
    // directions: √(40000 / 6000) is about 2.58. That leaves multiples 0 to 77 on each axis, 78 ×
    // 78 = 6084 dots, which is why the upper bound is a little above 6000.
    EXPECT_NEAR(plan.spacing, std::sqrt(40000.0 / 6000.0), 1e-12);
    EXPECT_LE(plan.dots.size(), 6200u);
    EXPECT_GT(plan.dots.size(), 5000u);
    // 0.06 × 2.58 is about 0.15, so the lower limit of 0.45 decides the radius here.
    EXPECT_NEAR(plan.dotRadius, std::max(0.45, 0.06 * plan.spacing), 1e-12);
    for (const QPointF& dot : plan.dots) {
        // Dots sit on whole multiples of the spacing counted from 0, not from the visible area's
        // edge at -10. std::remainder measures to the nearest multiple, so a value just below one
        // passes too.
        EXPECT_NEAR(std::remainder(dot.x(), plan.spacing), 0, 1e-9);
    }
}

TEST(HatchFill, NothingOutsideTheVisibleAreaButASolidFillStill) {
    geometry::HatchSpec lines;  // "diagonalUp"
    const QRectF farAway(1000, 1000, 50, 50);
    const HatchDrawPlan hidden = planHatchFill(square(0, 0, 100), lines, Qt::black, farAway, 5, 1);
    EXPECT_FALSE(hidden.solid);
    EXPECT_TRUE(hidden.lines.empty());
    EXPECT_TRUE(hidden.dots.empty());
    geometry::HatchSpec solid;
    solid.pattern = "solid";
    EXPECT_TRUE(planHatchFill(square(0, 0, 100), solid, Qt::black, farAway, 5, 1).solid);
    // Too few points or no spacing: nothing at all.
    EXPECT_TRUE(planHatchFill({{0, 0}, {1, 1}}, lines, Qt::black, farAway, 5, 1).lines.empty());
    // A spacing of zero cancels even a solid fill, although a solid fill has no use for the
    // spacing.
    EXPECT_FALSE(planHatchFill(square(0, 0, 100), solid, Qt::black, farAway, 0, 1).solid);
}

TEST(HatchFill, LinesCoverTheWorkAreaAndArePaintedOnlyInsideThePlot) {
    // A right triangle: the hatch lines are made over its bounds, then clipped to it.
    const std::vector<easy::EasyPoint> triangle{{20, 20}, {180, 20}, {20, 180}};
    geometry::HatchSpec hatch;
    hatch.pattern = "diagonalUp";
    hatch.opacity = 1;
    const HatchDrawPlan plan =
        planHatchFill(triangle, hatch, Qt::black, QRectF(0, 0, 200, 200), 8, 1.5);
    ASSERT_FALSE(plan.lines.empty());
    // The line ends are held to the triangle's bounding box only; they may lie beyond the slanted
    // side, x + y = 200, until painting clips them.
    for (const QLineF& line : plan.lines) {
        for (const QPointF end : {line.p1(), line.p2()}) {
            EXPECT_GE(end.x(), 20 - 1e-6);
            EXPECT_LE(end.x(), 180 + 1e-6);
            EXPECT_GE(end.y(), 20 - 1e-6);
            EXPECT_LE(end.y(), 180 + 1e-6);
        }
    }

    QImage image = layers_testing::blankImage(200, 200, Qt::white);
    QPainter canvas(&image);
    QPainterPath outline;
    outline.moveTo(20, 20);
    outline.lineTo(180, 20);
    outline.lineTo(20, 180);
    outline.closeSubpath();
    // The outline and the point list must describe the same shape: the triangle is passed once as
    // a path and once as points.
    paintHatchFill(canvas, outline, triangle, hatch, Qt::black, QRectF(0, 0, 200, 200), 8, 1.5);
    canvas.end();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (layers_testing::isWhite(image.pixelColor(x, y))) continue;
            // Inside the triangle (with a pixel of slack along its edges).
            const bool within = x >= 19 && y >= 19 && x + y <= 201;
            (within ? inside : outside)++;
        }
    }
    // The triangle covers 160 × 160 / 2 = 12,800 pixels, so 500 merely proves that lines were
    // drawn. Without it, an empty picture would satisfy the check for stray pixels.
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);
}

TEST(HatchFill, PlotHatchLayerSkipsHiddenPlotsAndFillsRoads) {
    easy::EasyWorkspaceModel model;
    layers_testing::sizeView(model, 200, 200, 1);
    easy::EasyPlot road = layers_testing::plotOf(square(10, 10, 80));
    road.role = "road";
    easy::EasyPlot hidden = layers_testing::plotOf(square(110, 10, 80));
    // An opaque black fill makes the hidden plot unmistakable if it were painted after all.
    hidden.hatch = easy::Json{{"pattern", "solid"}, {"color", "#000000"}, {"opacity", 1.0}};
    hidden.visible = false;
    model.drawing().plots = {road, hidden};
    layers_testing::LayerRig rig(model);
    paintPlotHatches(rig.pass);
    const QImage& image = rig.finish();
    // Grey #94a3b8 at 40 % over white.
    const QColor grey = image.pixelColor(50, 50);
    // Blending by hand: red is 255 - 0.4 × 107, about 212, and blue is 255 - 0.4 × 71, about 227.
    // The tolerance of 3 covers rounding in alpha and blending.
    EXPECT_NEAR(grey.red(), 255 - 0.4 * (255 - 0x94), 3);
    EXPECT_NEAR(grey.blue(), 255 - 0.4 * (255 - 0xB8), 3);
    EXPECT_TRUE(layers_testing::isWhite(image.pixelColor(150, 50)));
}

}  // namespace
}  // namespace quillmark::easycanvas
