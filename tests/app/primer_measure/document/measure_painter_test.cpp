// The paint pass into an image: what is painted in which case, at known pixels.

#include <cmath>

#include "painter_test_support.h"

namespace quillmark::primer {
namespace {

using namespace painter_testing;

// Every switch is put back before the next is tried, so a pixel has one possible cause. The pixel
// at 5, 5 lies near the image corner, and the later tests draw their shapes well away from it.
TEST(MeasurePainterPass, BackgroundFollowsCanvasColourAndSwitches) {
    MeasureDocument doc = smallDrawing();
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    EXPECT_EQ(pixel(paintImage(in), 5, 5), kCanvas);

    // Just the alpha is compared, because the colour channels of a fully clear pixel carry no
    // meaning.
    in.transparentBackground = true;
    EXPECT_EQ(pixel(paintImage(in), 5, 5).alpha(), 0);
    in.transparentBackground = false;
    in.itemsOnly = true;
    EXPECT_EQ(pixel(paintImage(in), 5, 5).alpha(), 0);

    // A CAD drawing with a light background turns the canvas light.
    in.itemsOnly = false;
    // The first member tells whether the drawing's background is dark; false picks the light
    // canvas. The second is the paint callback and stays empty, since the background alone is
    // under test. itemsOnly has to be off again first, or nothing would be painted here.
    in.cadDrawing = MeasureCadUnderlay{false, {}};
    EXPECT_EQ(pixel(paintImage(in), 5, 5), QColor(0xE8, 0xEC, 0xF4));
}

// The grid colour stays the same and its opacity depends on how bright the canvas is. On white the
// red channel goes from 255 to 255 × 0.6 + 205 × 0.4 = 235; on the dark canvas it goes from 16 to
// about 35.
TEST(MeasurePainterPass, GridLinesEveryFortyScreenPixelsAtLuminanceOpacity) {
    const QColor grid(0xCD, 0xD5, 0xE4);
    struct Case {
        const char* canvas;
        double opacity;
    };
    for (const Case& c : {Case{"#ffffff", 0.4}, Case{"#101823", 0.1}}) {
        SCOPED_TRACE(c.canvas);
        MeasureDocument doc = smallDrawing();
        doc.drawingStyle["canvasColor"] = c.canvas;
        // The expected background is parsed from the same text as the setting, so the case holds
        // for whatever colour the table names.
        const QColor background = parseHexColor(Json(c.canvas));
        std::vector<PlacedLabel> labels;
        MeasurePainterInputs in = inputsFor(doc, labels);
        EXPECT_EQ(pixel(paintImage(in), 40, 100), background);  // grid off by default

        in.showGrid = true;
        const QImage image = paintImage(in);
        // A line of one pixel on x = 40 (and on y = 80); nothing between lines.
        const QColor onLine = pixel(image, 40, 100) != background ? pixel(image, 40, 100)
                                                                   : pixel(image, 39, 100);
        // A line centred on x = 40 lies on the border of pixel columns 39 and 40, so either may
        // carry it. onLine takes whichever differs from the background, and the row check does the
        // same with 80 and 79.
        EXPECT_TRUE(near(onLine, blend(background, grid, c.opacity), 2));
        EXPECT_TRUE(pixel(image, 100, 80) != background || pixel(image, 100, 79) != background);
        // Lines fall on multiples of 40. The point 60, 100 is midway between 40 and 80 across and
        // between 80 and 120 down; the point 20, 60 is midway in both directions too. A denser
        // grid would show up here.
        EXPECT_EQ(pixel(image, 60, 100), background);
        EXPECT_EQ(pixel(image, 20, 60), background);
    }
}

// The painter works in map units on a canvas that the caller has already scaled, so it must divide
// screen sizes by the zoom: 40 screen pixels at zoom 2 are 20 map units.
TEST(MeasurePainterPass, GridSpacingKeepsItsScreenSizeAtAnyZoom) {
    MeasureDocument doc = smallDrawing();
    doc.drawingStyle["canvasColor"] = "#ffffff";
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    in.showGrid = true;
    in.zoom = 2;  // the caller's canvas is scaled by 2
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    // The canvas scale and in.zoom have to agree. The painter is told the zoom and does not get it
    // from this call, so changing one alone would move the grid lines off the tested pixels.
    canvas.scale(2, 2);
    // The size is in map units: 100 × 100 at scale 2 fills the 200 × 200 image.
    MeasurePainter(in).paintDrawing(canvas, QSizeF(100, 100));
    // Painting has to be ended before the image is read, as QPainter may still hold unfinished
    // work until then.
    canvas.end();
    // 40 screen pixels apart: map x 20 → screen x 40; map x 10 (screen 20) has no line.
    const bool lineAt40 = pixel(image, 40, 150) != Qt::white || pixel(image, 39, 150) != Qt::white;
    EXPECT_TRUE(lineAt40);
    // A line at screen x 20 would mean a spacing of 20 screen pixels or less. Forgetting the zoom
    // would instead put the first line at 80, and lineAt40 would be false.
    EXPECT_EQ(pixel(image, 20, 150), QColor(Qt::white));
}

TEST(MeasurePainterPass, PlotFillOutlineAndSelectionTint) {
    MeasureDocument doc = smallDrawing();
    // Side and area labels are switched off so that no text or label box can cover the pixels read
    // below.
    doc.drawingStyle["showSegLabels"] = false;
    doc.drawingStyle["showArea"] = false;
    // The square runs from 50 to 150 both ways, so 100, 100 is its middle, 75, 50 is on the top
    // side, 150, 120 on the right side and 30, 100 outside.
    doc.items.push_back(square(50, 50, 100, Json{{"role", "road"}}));
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    QImage image = paintImage(in);
    const QColor road = blend(kCanvas, QColor(0x94, 0xa3, 0xb8), 0.4);
    EXPECT_TRUE(near(pixel(image, 100, 100), road));
    EXPECT_EQ(pixel(image, 75, 50), QColor(0xdc, 0x26, 0x26));  // outline on the top side
    EXPECT_EQ(pixel(image, 150, 120), QColor(0xdc, 0x26, 0x26));
    EXPECT_EQ(pixel(image, 30, 100), kCanvas);

    // The outline is tested on the same pixel as before, now in the selection colour.
    in.selectedItems = {0};
    image = paintImage(in);
    EXPECT_EQ(pixel(image, 75, 50), QColor(0x00, 0xBC, 0xD4));
    // The tint goes under the road fill.
    const QColor tinted =
        blend(blend(kCanvas, QColor(0x4F, 0x46, 0xE5), 0.09), QColor(0x94, 0xa3, 0xb8), 0.4);
    // The order of the two layers can be seen in the result: the road fill at 0.4 covers the tint,
    // leaving 0.09 × 0.6 = 0.054 of it. The tolerance is 3 here because two blends are rounded one
    // after the other.
    EXPECT_TRUE(near(pixel(image, 100, 100), tinted, 3));
}

// Label records point back into doc.items, so the index must count hidden items as well. Were they
// left out of the count, the visible square would report 0 and a lookup by index would reach the
// hidden one.
TEST(MeasurePainterPass, InvisibleItemsAreSkippedButKeepTheirIndex) {
    MeasureDocument doc = smallDrawing();
    doc.items.push_back(square(20, 20, 40, Json{{"visible", false}}));
    doc.items.push_back(square(100, 100, 60));
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    const QImage image = paintImage(in);
    // This pixel is on the top side of the hidden square, where its outline would be.
    EXPECT_EQ(pixel(image, 40, 20), kCanvas);
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(labels.empty());
    for (const PlacedLabel& label : labels) EXPECT_EQ(label.itemIndex, 1);
    EXPECT_NE(findLabel(labels, 1, "area"), nullptr);
}

TEST(MeasurePainterPass, UnderlayOnlyLeavesTheLabelListAlone) {
    MeasureDocument doc = smallDrawing();
    doc.items.push_back(square(50, 50, 100));
    // The list starts with one marked record, so that both clearing it and adding to it would be
    // noticed.
    std::vector<PlacedLabel> labels(1);
    labels[0].key = "kept";
    MeasurePainterInputs in = inputsFor(doc, labels);
    in.underlayOnly = true;
    const QImage image = paintImage(in);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].key, "kept");
    EXPECT_EQ(pixel(image, 75, 50), kCanvas);  // no items under the underlay

    // A full pass owns the list: it drops what was there and writes the records of its own items.
    in.underlayOnly = false;
    paintImage(in);
    EXPECT_EQ(findLabel(labels, -1, "kept"), nullptr);
    EXPECT_NE(findLabel(labels, 0, "area"), nullptr);
    // Painting twice gives the same records.
    const std::size_t first = labels.size();
    paintImage(in);
    // An equal count shows that the list is rebuilt on each full pass and not appended to.
    EXPECT_EQ(labels.size(), first);
}

// The pattern is counted from the start of the segment at x = 10. For dashes, x = 16 and 17 are 6
// and 7 along, inside 0..14, while x = 28 is 18 along, in the gap 14..22. For dots, 6 and 7 along
// are in the gap 2..10.
TEST(MeasurePainterPass, LineStylesDashAndDotFromEachSegmentStart) {
    struct Case {
        const char* style;
        bool at17;  // inside the first dash
        bool at28;  // in the first gap of a dash
        bool at16;  // in the first gap of a dot
    };
    for (const Case& c : {Case{"solid", true, true, true}, Case{"dashed", true, false, true},
                          Case{"dotted", false, true, false}}) {
        SCOPED_TRACE(c.style);
        MeasureDocument doc = smallDrawing();
        doc.drawingStyle["showSegLabels"] = false;
        // Corner dots would cover the start of the line with a mark wider than the stroke and hide
        // the first gap.
        doc.drawingStyle["showCornerDots"] = false;
        // Dash scale 2 at zoom 1: dashes of 14 every 22, dots of 2 every 10.
        doc.items.push_back(item("line", {{10, 100.5}, {190, 100.5}},
                                 Json{{"lineStyle", c.style}, {"dashSpacing", 2.0}}));
        std::vector<PlacedLabel> labels;
        const QImage image = paintImage(inputsFor(doc, labels));
        // The test asks whether anything was painted and not which colour, so an edge pixel of a
        // dash counts as well.
        EXPECT_EQ(pixel(image, 17, 100) != kCanvas, c.at17);
        EXPECT_EQ(pixel(image, 28, 100) != kCanvas, c.at28);
        EXPECT_EQ(pixel(image, 16, 100) != kCanvas, c.at16);
    }
}

// Clipping saves work on a long line but must keep the dash phase of the real start. At spacing
// 1.3 a dash is 9.1 long every 14.3, so x = 0 lies 9.3 into a period, just inside a gap.
// Restarting the pattern at the clipped edge would put a dash there.
TEST(MeasurePainterPass, DashedLinesClippedToTheViewportKeepTheirDashPositions) {
    MeasureDocument doc = smallDrawing();
    doc.drawingStyle["showSegLabels"] = false;
    doc.drawingStyle["showCornerDots"] = false;
    doc.items.push_back(item("line", {{-5000, 100.5}, {190, 100.5}},
                             Json{{"lineStyle", "dashed"}, {"dashSpacing", 1.3}}));
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    const QImage whole = paintImage(in);
    in.viewport = QRectF(0, 0, 200, 200);
    const QImage clipped = paintImage(in);
    // The two images are compared as a whole, so a shift of a single dash by one pixel is enough
    // to fail.
    EXPECT_EQ(whole, clipped);
    int dashPixels = 0;
    for (int x = 0; x < 190; ++x) dashPixels += pixel(clipped, x, 100) != kCanvas ? 1 : 0;
    // The bounds rule out two blank pictures or two solid lines, which would also be equal. Dashes
    // fill 9.1 of every 14.3, about 121 of the 190 pixels.
    EXPECT_GT(dashPixels, 50);
    EXPECT_LT(dashPixels, 150);

    // A segment wholly outside the viewport grown by 20 draws nothing.
    doc.items[0].points = {{-5000, 300}, {5000, 300}};
    in.viewport = QRectF(0, 0, 200, 200);
    // The image is taller than the viewport on purpose. The viewport ends at 200, or 220 when
    // grown, and the line at y = 300 can be seen to be left out only if the image has that row.
    QImage image(200, 400, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    MeasurePainter(in).paintDrawing(canvas, QSizeF(200, 400));
    canvas.end();
    EXPECT_EQ(pixel(image, 100, 300), kCanvas);
}

// Calls the line helper directly, with a pen of its own and no document items, to reach inputs
// that are awkward to set up through a whole pass.
TEST(MeasurePainterPass, StyledPolylineNeedsTwoPointsAndSkipsZeroSegments) {
    MeasureDocument doc = smallDrawing();
    std::vector<PlacedLabel> labels;
    MeasurePainter painter(inputsFor(doc, labels));
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter canvas(&image);
    QPen pen(Qt::black);
    pen.setWidthF(3);
    // One point makes no segment, so not even a dot may appear at 10, 10.
    painter.drawStyledPolyline(canvas, {{10, 10}}, pen, "dashed", 1);
    EXPECT_EQ(pixel(image, 10, 10), QColor(Qt::white));
    // The repeated first point gives a segment of length zero, which has no direction to step
    // along. Skipping it must leave the real segment's pattern starting at x = 2.
    painter.drawStyledPolyline(canvas, {{2, 30.5}, {2, 30.5}, {52, 30.5}}, pen, "dashed", 1);
    canvas.end();
    EXPECT_EQ(pixel(image, 5, 30), QColor(Qt::black));   // first dash 0..7 from x 2
    EXPECT_EQ(pixel(image, 11, 30), QColor(Qt::white));  // gap 7..11
    EXPECT_EQ(pixel(image, 14, 30), QColor(Qt::black));  // second dash 11..18
}

TEST(MeasurePainterPass, PointMarkStyles) {
    // The guide point at a pixel centre; mark radius 4 × 3.5 × 0.5 = 7, stroke 3.6.
    struct Case {
        const char* style;
        bool centre;
        bool inner;     // 3, −3 from the point, off the axes
        bool onRing;    // 6 right of the point
        bool onAxis;    // 4 right of the point
    };
    // The ring stroke covers distances 5.2 to 8.8, so a pixel 6 away is painted and one 4 away is
    // not. For the diamond, 3, −3 is about 0.7 from the edge, inside half the stroke of 1.8, while
    // 4 on the axis is about 2.1 from it. The crosshair's arms are 1.8 to either side, so they
    // miss 3, −3.
    for (const Case& c : {Case{"ring", true, false, true, false}, Case{"dot", true, true, true, true},
                          Case{"crosshair", true, false, true, true},
                          Case{"diamond", false, true, true, false},
                          Case{"square", false, false, true, false}}) {
        SCOPED_TRACE(c.style);
        MeasureDocument doc = smallDrawing();
        doc.drawingStyle["pointRingStyle"] = c.style;
        std::vector<PlacedLabel> labels;
        MeasurePainterInputs in = inputsFor(doc, labels);
        // The half puts the mark on the centre of pixel 100, 100, so the offsets in the table are
        // whole pixels from it.
        in.guidePoints = {{100.5, 100.5}};
        const QImage image = paintImage(in);
        EXPECT_EQ(pixel(image, 100, 100) != kCanvas, c.centre);
        EXPECT_EQ(pixel(image, 103, 97) != kCanvas, c.inner);
        EXPECT_EQ(pixel(image, 106, 100) != kCanvas, c.onRing);
        EXPECT_EQ(pixel(image, 104, 100) != kCanvas, c.onAxis);
        // One layer of the mark colour at its opacity (the crosshair's two lines cross there).
        if (c.centre && std::string(c.style) != "crosshair") {
            // Painting the centre twice at 0.82 would cover it to about 0.97, well outside the
            // tolerance. That is what happens where the crosshair's lines meet, hence its
            // exception.
            const QColor mark = blend(kCanvas, QColor(0x7C, 0x3A, 0xED), 0.82);
            EXPECT_TRUE(near(pixel(image, 100, 100), mark, 2));
        }
    }
}

TEST(MeasurePainterPass, LightPointMarksAreWhiteAndSelectedItemsShowGrips) {
    MeasureDocument doc = smallDrawing();
    doc.drawingStyle["showSegLabels"] = false;
    doc.drawingStyle["showArea"] = false;
    doc.items.push_back(square(50.5, 50.5, 100));
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    in.lightPointMarks = true;
    in.guidePoints = {{20.5, 180.5}};
    QImage image = paintImage(in);
    EXPECT_EQ(pixel(image, 20, 180), QColor(Qt::white));  // opaque centre dot

    // The guide point and the light marks are taken away so that the second picture holds the
    // grips alone.
    in.lightPointMarks = false;
    in.guidePoints.clear();
    in.selectedItems = {0};
    in.selectToolActive = true;
    // The pair is item index and corner index. Corner 2 of the square is the one opposite its
    // start, at 150.5, 150.5.
    in.activeVertex = std::make_pair(0, 2);
    image = paintImage(in);
    // Square grips of 10 screen pixels: red on the active corner, blue elsewhere.
    EXPECT_EQ(pixel(image, 47, 47), QColor(0x25, 0x63, 0xEB));
    // A grip of 10 reaches 5 to each side of its corner. Both pixels read are 3 away from theirs
    // on each axis, which is inside the grip and beyond the 2 that the outline's half width
    // covers.
    EXPECT_EQ(pixel(image, 147, 147), QColor(0xDC, 0x26, 0x26));
}

TEST(MeasurePainterPass, CornerDotsFollowTheSettingUnlessSelectedOrDraft) {
    MeasureDocument doc = smallDrawing();
    doc.drawingStyle["showSegLabels"] = false;
    doc.drawingStyle["showArea"] = false;
    doc.drawingStyle["showCornerDots"] = false;
    // The filled style is chosen because its disc covers every distance up to its radius of 7,
    // while a ring would leave the tested pixel, about 4.2 from the corner, bare.
    doc.drawingStyle["pointRingStyle"] = "dot";
    doc.items.push_back(square(50.5, 50.5, 100));
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    // 4 pixels outside the corner, off the outline: only a dot reaches there.
    EXPECT_EQ(pixel(paintImage(in), 47, 47), kCanvas);
    // Selecting the item is the only change, so the dot that appears must come from it.
    in.selectedItems = {0};
    EXPECT_NE(pixel(paintImage(in), 47, 47), kCanvas);
}

TEST(MeasurePainterPass, ClosingTargetOnTheDraftsFirstPoint) {
    struct Case {
        std::size_t points;
        bool hovered;
        bool ringAt16;  // a pixel 16 screen pixels from the first point
    };
    // Two points cannot enclose an area, so hovering the first one offers no closing. With three
    // points the target still waits for the pointer.
    for (const Case& c : {Case{2, true, false}, Case{3, false, false}, Case{3, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.points << " points, hovered " << c.hovered);
        MeasureDocument doc = smallDrawing();
        const std::vector<std::pair<double, double>> draft = {{100, 100}, {150, 100}, {150, 150}};
        // Takes the first two or three points of the same path, so the first point and the path
        // near it are alike in all cases.
        doc.currentPoints.assign(draft.begin(), draft.begin() + static_cast<long>(c.points));
        std::vector<PlacedLabel> labels;
        MeasurePainterInputs in = inputsFor(doc, labels);
        if (c.hovered) in.hoverPoint = std::make_pair(100.0, 100.0);
        const QImage image = paintImage(in);
        // The pixel lies up and to the left of the first point, about 11.5 on each axis. The draft
        // itself runs right and down from there, so neither its lines nor its fill reach this
        // pixel.
        const QColor at = pixel(image, 88, 88);
        EXPECT_EQ(at != kCanvas, c.ringAt16);
        if (c.ringAt16) {
            // The hue is checked loosely: green must outweigh red, whatever the exact shade and
            // edge blending.
            EXPECT_GT(at.green(), at.red());
        }
        EXPECT_TRUE(labels.empty());  // drafts keep no records
    }
}

// A missing opacity counts as 1 and a value above 1 is limited to it. With itemsOnly the layer is
// left out together with the background, so the expected pixel is fully clear.
TEST(MeasurePainterPass, MapLayersWithOpacityAndTheMapSwitch) {
    QImage red(20, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    struct Case {
        Json opacity;  // null: no key
        bool showMap;
        bool itemsOnly;
        QColor expected;
    };
    const QColor half = blend(kCanvas, Qt::red, 0.5);
    for (const Case& c : {Case{Json(), true, false, QColor(Qt::red)},
                          Case{Json(1.5), true, false, QColor(Qt::red)},
                          Case{Json(0.5), true, false, half},
                          Case{Json(), false, false, kCanvas},
                          Case{Json(), true, true, QColor(0, 0, 0, 0)}}) {
        SCOPED_TRACE(c.opacity.dump());
        MeasureDocument doc = smallDrawing();
        doc.drawingStyle["showMap"] = c.showMap;
        std::vector<MeasureMapLayer> layers(1);
        layers[0].image = red;
        layers[0].x = 10;
        layers[0].y = 10;
        // The 20 × 20 image is stretched to 40 × 40 and covers 10 to 50, so 30, 30 is inside it
        // and 60, 60 is bare canvas.
        layers[0].drawWidth = 40;
        layers[0].drawHeight = 40;
        // The key is written only when the case has a value, so that the null cases test a missing
        // key and not a stored null.
        if (!c.opacity.is_null()) layers[0].extra["nativeOpacity"] = c.opacity;
        std::vector<PlacedLabel> labels;
        MeasurePainterInputs in = inputsFor(doc, labels);
        in.mapLayers = layers;
        in.itemsOnly = c.itemsOnly;
        const QImage image = paintImage(in);
        EXPECT_TRUE(near(pixel(image, 30, 30), c.expected, 2)) << pixel(image, 30, 30).name().toStdString();
        // Compares two truth values: the canvas must show beside the layer exactly when itemsOnly
        // is off.
        EXPECT_EQ(pixel(image, 60, 60) == kCanvas, !c.itemsOnly);
    }
}

TEST(MeasurePainterPass, HiddenMapLayerAndSelectedFrame) {
    QImage red(20, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    MeasureDocument doc = smallDrawing();
    std::vector<MeasureMapLayer> layers(2);
    for (MeasureMapLayer& layer : layers) {
        layer.image = red;
        layer.drawWidth = 40;
        layer.drawHeight = 40;
    }
    layers[0].x = 10;
    layers[0].y = 10;
    layers[1].x = 110;
    layers[1].y = 110;
    // The hidden layer would cover 110 to 150, so 130, 130 is its middle.
    layers[1].visible = false;
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    in.mapLayers = layers;
    // The selection is matched by address. The frame is expected although the inputs were given
    // the vector, so the painter must be looking at these very elements; the vector must not be
    // resized or moved before painting.
    in.selectedMapLayer = &layers[0];
    const QImage image = paintImage(in);
    EXPECT_EQ(pixel(image, 130, 130), kCanvas);
    EXPECT_EQ(pixel(image, 30, 10), QColor(0x2F, 0x80, 0xFF));  // the frame on the top edge

    // A layer that is not one of the painter's layers gets no frame.
    MeasureMapLayer stranger = layers[0];
    // The copy equals the first layer in every field, so its different address is the only thing
    // that can keep the frame away. The layer's own red shows on the edge instead.
    in.selectedMapLayer = &stranger;
    EXPECT_EQ(pixel(paintImage(in), 30, 10), QColor(Qt::red));
}

TEST(MeasurePainterPass, GhostItemsHighlightedSideAndArrowheads) {
    MeasureDocument doc = smallDrawing();
    doc.drawingStyle["showSegLabels"] = false;
    doc.drawingStyle["showCornerDots"] = false;
    doc.items.push_back(item("line", {{20, 40.5}, {180, 40.5}}, Json{{"arrowEnd", true}}));
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    // A ghost is painted at 136/255 even when it says it is invisible, and keeps no records.
    in.ghostItems = {item("line", {{20, 150.5}, {180, 150.5}},
                          Json{{"visible", false}, {"color", "#ffffff"}})};
    QImage image = paintImage(in);
    // The ghost is white so that the blend is easy to tell from the canvas: 136/255 is about 0.53
    // of white.
    EXPECT_TRUE(near(pixel(image, 40, 150), blend(kCanvas, Qt::white, 136.0 / 255.0), 2));
    // Temporary items always show their lengths: the ghost's label box sits on its middle,
    // taller than the line.
    EXPECT_NE(pixel(image, 100, 147), pixel(image, 40, 147));
    // Row 147 is 3 above the ghost's middle and beyond its stroke. Away from the label box it has
    // to be plain canvas, which shows that the difference at x = 100 comes from the box.
    EXPECT_EQ(pixel(image, 40, 147), kCanvas);
    EXPECT_TRUE(labels.empty());
    // The line is 4 px wide; 3 px off its middle only the highlight (7.2 px wide) reaches.
    EXPECT_EQ(pixel(image, 100, 43), kCanvas);
    // The arrowhead at the end is wider than the line.
    EXPECT_EQ(pixel(image, 178, 41), QColor(0xdc, 0x26, 0x26));

    // The pair is item index and side index. The highlight reaches 3.6 from the middle of the
    // line, and pixel row 43 is 3 away from it.
    in.highlightedSide = std::make_pair(0, 0);
    image = paintImage(in);
    EXPECT_TRUE(near(pixel(image, 100, 43), blend(kCanvas, QColor(0x00, 0xBC, 0xD4), 0.55), 2));
    // A line of two points has the single side 0. An index past it must be ignored without
    // painting or failing.
    in.highlightedSide = std::make_pair(0, 1);  // no such side
    EXPECT_EQ(pixel(paintImage(in), 100, 43), kCanvas);
}

TEST(MeasurePainterPass, OverlappingGhostsAreOneTranslucentPicture) {
    MeasureDocument doc = smallDrawing();
    doc.drawingStyle["showSegLabels"] = false;
    doc.drawingStyle["showCornerDots"] = false;
    doc.drawingStyle["showArea"] = false;
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    // The fill itself is fully opaque, so any canvas that shines through comes from the preview
    // opacity.
    const auto solid = [](const char* colour) {
        return Json{{"hatch", {{"pattern", "solid"}, {"color", colour}, {"opacity", 1.0}}}};
    };
    // A pasted pair: the upper ghost covers the lower where they cross, at the preview's opacity.
    in.ghostItems = {square(20, 20, 100, solid("#ff0000")), square(60, 60, 100, solid("#0000ff"))};
    const QImage image = paintImage(in);
    const double a = 136.0 / 255.0;
    // The squares cross between 60 and 120. Blending each ghost on its own would leave 0.53 ×
    // 0.47, about a quarter, of the lower red under the blue, some 63 levels instead of none.
    EXPECT_TRUE(near(pixel(image, 90, 90), blend(kCanvas, QColor(0, 0, 255), a), 2))
        << pixel(image, 90, 90).name().toStdString();
    EXPECT_TRUE(near(pixel(image, 40, 40), blend(kCanvas, QColor(255, 0, 0), a), 2));
    EXPECT_EQ(pixel(image, 190, 10), kCanvas);

    // Under a canvas scaled by the caller the picture lands where the ghosts stand.
    QImage scaled(400, 400, QImage::Format_ARGB32);
    scaled.fill(Qt::transparent);
    QPainter canvas(&scaled);
    canvas.scale(2, 2);
    in.zoom = 2;
    MeasurePainter(in).paintDrawing(canvas, QSizeF(200, 200));
    canvas.end();
    // Map point 90 lands on 180 and map point 40 on 80. An intermediate picture placed without
    // regard to the canvas scale would miss these places.
    EXPECT_TRUE(near(pixel(scaled, 180, 180), blend(kCanvas, QColor(0, 0, 255), a), 2));
    EXPECT_TRUE(near(pixel(scaled, 80, 80), blend(kCanvas, QColor(255, 0, 0), a), 2));
}

TEST(MeasurePainterPass, HooksPaintTheOtherPartsAndTheCadLayerUnderTheMaps) {
    MeasureDocument doc = smallDrawing();
    doc.items.push_back(item("dimension", {{0, 0}, {10, 0}}));
    doc.items.push_back(item("symbol", {{5, 5}}));
    // The three hooks write into one list, so their order is recorded as well as the fact that
    // they were called.
    std::vector<std::string> calls;
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    in.cadDrawing = MeasureCadUnderlay{true, [&](QPainter&, const std::optional<QRectF>&, double) {
                                           calls.push_back("cad");
                                       }};
    in.paintDimensionItem = [&](const MeasurePainter&, QPainter&, const MeasureItem&, int index) {
        calls.push_back("dimension " + std::to_string(index));
    };
    in.paintSymbol = [&](const MeasurePainter&, QPainter&, const MeasureItem&, int index) {
        calls.push_back("symbol " + std::to_string(index));
    };
    paintImage(in);
    // The CAD layer comes first because it lies beneath the items. The index passed on is the
    // position in doc.items, so the symbol gets 1 although it is the first of its kind.
    EXPECT_EQ(calls, (std::vector<std::string>{"cad", "dimension 0", "symbol 1"}));

    calls.clear();
    // The inputs refer to the document and do not copy it, so this change reaches the next pass
    // without building them again. The map switch takes the CAD layer away too and leaves the
    // items.
    doc.drawingStyle["showMap"] = false;
    paintImage(in);
    EXPECT_EQ(calls, (std::vector<std::string>{"dimension 0", "symbol 1"}));
}

TEST(MeasurePainterPass, SideDimensionAnnotationGoesToItsHookInsteadOfLabels) {
    MeasureDocument doc = smallDrawing();
    doc.items.push_back(square(50, 50, 100, Json{{"sideAnnotation", {{"kind", "dimension"},
                                                                      {"placement", "inside"}}}}));
    std::vector<std::pair<int, bool>> calls;
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    // The hook receives the placement as a flag: "inside" arrives as inward = true.
    in.paintSideDimensions = [&](const MeasurePainter&, QPainter&, const MeasureItem&, int index,
                                 bool inward) { calls.emplace_back(index, inward); };
    paintImage(in);
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{0, true}}));
    // The side is now dimensioned by the hook, so no length label may be recorded for it;
    // otherwise it would carry two texts.
    EXPECT_EQ(findLabel(labels, 0, "edge0"), nullptr);
}

// An index of −1 marks an item that is not in the document. Such an item shows its side labels
// even where the drawing says "none", so that lengths can be read while drawing.
TEST(MeasurePainterPass, PaintedSideAnnotationOfDrafts) {
    MeasureDocument doc = smallDrawing();
    doc.drawingStyle["sideAnnotation"] = "none";
    std::vector<PlacedLabel> labels;
    MeasurePainter painter(inputsFor(doc, labels));
    const MeasureItem draft = item("line", {{0, 0}, {10, 0}}, Json{{"draftPlot", true}});
    const MeasureItem line = item("line", {{0, 0}, {10, 0}});
    EXPECT_EQ(painter.paintedSideAnnotation(line, 0).kind, "none");
    EXPECT_EQ(painter.paintedSideAnnotation(line, -1), (SideAnnotation{"label", "middle"}));
    EXPECT_EQ(painter.paintedSideAnnotation(draft, -1), (SideAnnotation{"label", "middle"}));
    // Switching live labels off gives the draft the drawing's own setting back, which is "none"
    // here.
    doc.drawingStyle["liveSideLabels"] = false;
    EXPECT_EQ(MeasurePainter(inputsFor(doc, labels)).paintedSideAnnotation(draft, -1).kind, "none");
}

TEST(MeasurePainterPass, DerivedSizes) {
    struct Case {
        double fpp;
        double zoom;
        double lineWidth;
        double screenUnit;
    };
    // 0.5 feet per pixel doubles the width from 4 to 8. Zero, negative and NaN scales fall back to
    // 4 instead of giving a useless width. A screen unit is 1 / zoom, so 4 gives 0.25, and zoom 0
    // gives a large finite number instead of infinity.
    for (const Case& c : {Case{0.5, 2, 8, 0.5}, Case{0, 1, 4, 1}, Case{-3, 0, 4, 1e7},
                          Case{std::nan(""), 4, 4, 0.25}}) {
        MeasureDocument doc = smallDrawing();
        doc.feetPerPixel = c.fpp;
        std::vector<PlacedLabel> labels;
        MeasurePainterInputs in = inputsFor(doc, labels);
        in.zoom = c.zoom;
        MeasurePainter painter(in);
        EXPECT_DOUBLE_EQ(painter.lineWidthPx(), c.lineWidth);
        EXPECT_DOUBLE_EQ(painter.screenUnit(), c.screenUnit);
        // The radius follows the line width: 8 gives 14, and 4 gives 7.
        EXPECT_DOUBLE_EQ(painter.pointRingRadius(), c.lineWidth * 3.5 * 0.5);
    }
}

TEST(MeasurePainterPass, RepaintOnlyWhenTheUnderlayChanges) {
    MeasureDocument doc = smallDrawing();
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs base = inputsFor(doc, labels);
    base.underlayOnly = true;
    base.repaintKey = 7;
    const MeasurePainter previous(base);
    EXPECT_FALSE(MeasurePainter(base).shouldRepaint(previous));
    // Copies the base, changes one field and compares with the old painter, so every answer is
    // down to a single field.
    auto changed = [&](auto change) {
        MeasurePainterInputs in = base;
        change(in);
        return MeasurePainter(in).shouldRepaint(previous);
    };
    EXPECT_TRUE(changed([](MeasurePainterInputs& in) { in.repaintKey = 8; }));
    EXPECT_TRUE(changed([](MeasurePainterInputs& in) { in.zoom = 2; }));
    EXPECT_TRUE(changed([](MeasurePainterInputs& in) { in.viewport = QRectF(0, 0, 1, 1); }));
    EXPECT_TRUE(changed([](MeasurePainterInputs& in) { in.devicePixelRatio = 2; }));
    EXPECT_TRUE(changed([](MeasurePainterInputs& in) { in.showGrid = true; }));
    // An underlay pass paints no items, so a new selection cannot alter its picture and a repaint
    // would be wasted.
    EXPECT_FALSE(changed([](MeasurePainterInputs& in) { in.selectedItems = {3}; }));
    EXPECT_TRUE(changed([](MeasurePainterInputs& in) { in.underlayOnly = false; }));
}

}  // namespace
}  // namespace quillmark::primer
