// The magnifier's placement, the reference inset's frame, and the overlap preview's rectangle
// (computed and painted).
#include "tools/map_splice/map_splice_magnifier.h"

#include <QImage>

#include "map_splice_tools_fixture.h"
#include "tools/map_splice/map_splice_canvas.h"

namespace quillmark::sheets {
namespace {

TEST(MapSpliceMagnifier, TheLensStaysAboveTheFingerAndInsideTheCanvas) {
    const struct {
        SheetPoint finger;
        QSizeF canvas;
        QPointF centre;
    } cases[] = {
        {{200, 300}, {390, 600}, {200, 190}},  // above the finger
        {{200, 50}, {390, 600}, {200, 160}},   // too near the top: below it
        {{200, 176}, {390, 600}, {200, 66}},   // exactly 66 from the top stays above
        {{0, 300}, {390, 600}, {66, 190}},     // left edge
        {{390, 300}, {390, 600}, {324, 190}},  // right edge
        {{90, 300}, {100, 600}, {66, 190}},    // a canvas narrower than the lens
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loupeCentre(c.finger, c.canvas), c.centre) << c.finger.x << "," << c.finger.y;
    }
}

// A marker is drawn in the lens only while its lens position lies inside the lens radius: one
// just outside it stays out even where its disc would reach into the lens.
TEST(MapSpliceMagnifier, TheLensShowsOnlyTheMarkersWithinItsRadius) {
    testing::ensureApp();
    LoupeState loupe;
    loupe.screen = {200, 300};  // lens centre (200, 190)
    loupe.world = {100, 100};
    // At three times zoom 1 a world unit is 3 lens pixels from the centre.
    NumberedMarker inside;
    inside.point = {110, 100 + 25.0 / 3};  // lens (230, 215): 39 from the centre
    inside.label = QStringLiteral("১");
    NumberedMarker outside = inside;
    outside.point = {100 + 64.0 / 3, 100};  // lens (264, 190): 64 from the centre
    outside.label = QStringLiteral("২");
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintLoupe(painter, QSizeF(400, 400), loupe, 1, QColor(0xF4, 0xF6, 0xFA),
                   {inside, outside}, {});
    }
    const auto redIn = [&image](int left, int top, int right, int bottom) {
        int red = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
            }
        }
        return red;
    };
    EXPECT_GT(redIn(222, 207, 238, 223), 20);
    // Inside the lens, between its centre's crosshair and its ring, where the outer marker's
    // disc would reach.
    EXPECT_EQ(redIn(250, 183, 259, 197), 0);
    EXPECT_EQ(image.pixelColor(250, 190), QColor(0xF4, 0xF6, 0xFA));
}

TEST(MapSpliceMagnifier, TheInsetFramesTheSheetsOrTheirPoints) {
    EXPECT_EQ(referenceInsetRect({300, 600}), QRectF(8, 600 - 8 - 102, 102, 102));
    EXPECT_EQ(referenceInsetRect({1000, 600}), QRectF(8, 600 - 8 - 132, 132, 132));

    SpliceProject project = newSpliceProject();
    project.maps[0].source = SheetSourceFile("a.png", "image/png", nullptr, 200, 100);
    project.maps[0].center = {100, 50};  // covers (0, 0) … (200, 100)
    ReferenceInset inset;
    inset.sheetIds = {1, 99};  // an id without a sheet adds nothing
    NumberedMarker one;
    one.point = {20, 20};
    inset.markers = {one};
    // One point: the whole sheet, grown by a quarter of its longer side.
    EXPECT_EQ(referenceInsetBounds(project, inset), QRectF(QPointF(-50, -50), QPointF(250, 150)));
    // Two points: their box, grown by a quarter of its longer side.
    NumberedMarker two;
    two.point = {60, 40};
    inset.markers.push_back(two);
    EXPECT_EQ(referenceInsetBounds(project, inset), QRectF(QPointF(10, 10), QPointF(70, 50)));
    // Two points in one place: grown by at least 1.
    inset.markers[1].point = {20, 20};
    EXPECT_EQ(referenceInsetBounds(project, inset), QRectF(QPointF(19, 19), QPointF(21, 21)));
    // Nothing to frame.
    EXPECT_FALSE(referenceInsetBounds(project, ReferenceInset{{2}, {}}));

    // The frame is fitted into the inset about both centres.
    const QRectF rect(8, 460, 132, 132);
    const ViewPlacement view =
        referenceInsetView(QRectF(QPointF(-50, -50), QPointF(250, 150)), rect);
    EXPECT_DOUBLE_EQ(view.zoom, 132.0 / 300);
    EXPECT_NEAR(100 * view.zoom + view.pan.x, rect.center().x(), 1e-9);
    EXPECT_NEAR(50 * view.zoom + view.pan.y, rect.center().y(), 1e-9);
}

SpliceProject threeOverlappingSheets() {
    SpliceProject project = newSpliceProject();
    project.addSheet();
    const double centres[] = {100, 250, 400};
    for (std::size_t i = 0; i < 3; ++i) {
        project.maps[i].source = SheetSourceFile("s.png", "image/png", nullptr, 200, 100);
        project.maps[i].center = {centres[i], 50};
    }
    return project;  // (0…200), (150…350), (300…500) across, 0…100 down
}

TEST(MapSpliceOverlapPreview, NeighbouringSheetsOverlapInTheirCommonRectangle) {
    SpliceProject project = threeOverlappingSheets();
    std::vector<SpliceOutline> outlines = spliceOverlapOutlines(project, {1, 2, 3});
    ASSERT_EQ(outlines.size(), 3u);
    std::vector<SheetPolygon> overlaps = spliceOverlaps(outlines);
    ASSERT_EQ(overlaps.size(), 2u);  // sheets 1 and 3 do not meet
    const auto box = [](const SheetPolygon& polygon) {
        double l = polygon[0].x, t = polygon[0].y, rr = l, b = t;
        for (const SheetPoint& p : polygon) {
            l = std::min(l, p.x);
            t = std::min(t, p.y);
            rr = std::max(rr, p.x);
            b = std::max(b, p.y);
        }
        return QRectF(QPointF(l, t), QPointF(rr, b));
    };
    EXPECT_EQ(box(overlaps[0]), QRectF(QPointF(150, 0), QPointF(200, 100)));
    EXPECT_EQ(box(overlaps[1]), QRectF(QPointF(300, 0), QPointF(350, 100)));

    // A hidden sheet, a sheet without a file and a sheet whose image is not open take no part.
    project.maps[1].visible = false;
    EXPECT_TRUE(spliceOverlaps(spliceOverlapOutlines(project, {1, 2, 3})).empty());
    project.maps[1].visible = true;
    project.maps[1].source.reset();
    EXPECT_TRUE(spliceOverlaps(spliceOverlapOutlines(project, {1, 2, 3})).empty());
    EXPECT_EQ(spliceOverlapOutlines(threeOverlappingSheets(), {1, 3}).size(), 2u);

    // Three sheets over one area give one fill per pair.
    SpliceProject stacked = threeOverlappingSheets();
    for (auto& sheet : stacked.maps) sheet.center = {100, 50};
    EXPECT_EQ(spliceOverlaps(spliceOverlapOutlines(stacked, {1, 2, 3})).size(), 3u);
}

TEST(MapSpliceOverlapPreview, TheCanvasFillsTheOverlapRedOnlyWhenSwitchedOn) {
    // It draws text, which needs the application object whatever order the tests run in.
    testing::ensureApp();
    SpliceProject project = threeOverlappingSheets();
    project.maps.pop_back();
    project.zoom = 1;
    project.pan = {0, 0};
    SpliceCanvasInput input;
    input.project = &project;
    for (const auto& sheet : project.maps) {
        input.images[sheet.id] = [](QPainter& canvas, const QRectF& rect, const QRectF&, double) {
            canvas.fillRect(rect, Qt::white);
        };
    }
    const auto render = [&] {
        QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        paintSpliceCanvas(painter, QSizeF(400, 200), input);
        painter.end();
        return image;
    };
    const QColor plainOverlap = render().pixelColor(175, 20);
    EXPECT_EQ(plainOverlap.red(), plainOverlap.green());
    project.overlapPreview = true;
    const QImage shown = render();
    const QColor overlap = shown.pixelColor(175, 20);
    EXPECT_GT(overlap.red(), overlap.green() + 30);
    // Outside the overlap the sheet stays as it was.
    const QColor single = shown.pixelColor(60, 20);
    EXPECT_EQ(single.red(), single.green());
}

}  // namespace
}  // namespace quillmark::sheets
