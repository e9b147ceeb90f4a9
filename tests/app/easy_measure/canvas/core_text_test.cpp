// The canvas's text, colour and paint routines: colour texts, dashes, texts drawn at a size in
// map pixels (and left out when too small or too large on screen), boxed labels, the shared text
// width measure, the per-paint text cache and point bounds.
#include <gtest/gtest.h>

#include <QPainterPath>

#include "core_test_support.h"
#include "easy_measure/canvas/easy_canvas_text.h"

using namespace quillmark;
using namespace quillmark::easycanvas;
using namespace quillmark::easycanvas::core_testing;

namespace {

// Each row is parsed without naming a fallback, so the rows expected to fail also pin the parser's
// default colour to #DC2626; changing that default breaks them.
TEST(ParseColorText, ReadsHexTextsAndFallsBackOnAnythingElse) {
    const QColor fallback(0xDC, 0x26, 0x26);
    struct Row {
        const char* text;
        QColor expected;
    };
    // Three digits are doubled (0f0 becomes 00FF00), hash marks are dropped wherever they stand,
    // and of eight digits the last six count. "#12 345" has six characters after the hash, but the
    // space is no hex digit, so the whole text is refused.
    const std::vector<Row> rows{
        {"#0f0", QColor(0, 255, 0)},
        {"#2563eb", QColor(0x25, 0x63, 0xEB)},
        {"2563EB", QColor(0x25, 0x63, 0xEB)},
        {"##12#34#56", QColor(0x12, 0x34, 0x56)},
        {"#80FF0000", QColor(255, 0, 0)},  // an alpha in front is ignored; opaque red
        {"#ab", fallback},
        {"", fallback},
        {"#zzzzzz", fallback},
        {"#12 345", fallback},
    };
    for (const Row& row : rows) {
        const QColor got = parseColorText(row.text);
        EXPECT_EQ(got, row.expected) << row.text << " gave " << got.name().toStdString();
        EXPECT_EQ(got.alpha(), 255) << row.text;
    }
    // A fallback passed by the caller wins over the default one.
    EXPECT_EQ(parseColorText("nope", QColor(Qt::blue)), QColor(Qt::blue));
    easy::MeasureViewSettings settings;
    settings.lineColor = "#112233";
    EXPECT_EQ(lineColorValue(settings), QColor(0x11, 0x22, 0x33));
}

TEST(WithOpacity, ReplacesOnlyTheOpacity) {
    const QColor c = withOpacity(QColor(10, 20, 30), 0.5);
    EXPECT_EQ(c.red(), 10);
    EXPECT_EQ(c.blue(), 30);
    // The tolerance leaves room for opacity kept in 8 bits, where a half becomes 128/255, about
    // 0.502.
    EXPECT_NEAR(c.alphaF(), 0.5, 0.01);
    // An opacity above 1 is held at 1, giving alpha 255.
    EXPECT_EQ(withOpacity(Qt::red, 3).alpha(), 255);
}

// Sums the straight pieces between neighbouring points, without a closing side; fewer than two
// points give 0. This measures a dash correctly even when it bends round a corner.
double pathLength(const QPolygonF& polygon) {
    double sum = 0;
    for (int i = 1; i < polygon.size(); ++i) {
        const QPointF d = polygon[i] - polygon[i - 1];
        sum += std::hypot(d.x(), d.y());
    }
    return sum;
}

TEST(DashPath, CutsEachContourIntoDashesFromItsStart) {
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    path.lineTo(10, 5);  // 15 long
    path.moveTo(0, 20);
    path.lineTo(4, 20);  // 4 long
    // Every dash starts its own subpath, so the number of polygons is the number of dashes. The
    // period is 3 + 2 = 5; a fourth start on the first contour would fall at 15, its very end, and
    // must not add an empty dash.
    const auto dashes = dashPath(path, 3, 2).toSubpathPolygons();
    // First contour: dashes at 0, 5, 10 (the one at 10 turns the corner); second: at 0 only
    // (3 of its 4 units), so the pattern restarts on each contour.
    ASSERT_EQ(dashes.size(), 4u);
    EXPECT_NEAR(pathLength(dashes[0]), 3, 1e-9);
    EXPECT_EQ(dashes[1].front(), QPointF(5, 0));
    EXPECT_NEAR(pathLength(dashes[2]), 3, 1e-9);
    EXPECT_EQ(dashes[2].front(), QPointF(10, 0));
    EXPECT_EQ(dashes[2].back(), QPointF(10, 3));
    EXPECT_EQ(dashes[3].front(), QPointF(0, 20));
    EXPECT_EQ(dashes[3].back(), QPointF(3, 20));
}

TEST(DashPath, GivesThePathItselfWithoutAGapOrForTooManyPeriods) {
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(100, 0);
    // Without a gap the dashes would join into a solid line, and with a dash length of 0 the
    // pattern would have nothing to ink; both return the path unchanged.
    EXPECT_EQ(dashPath(path, 5, 0), path);
    EXPECT_EQ(dashPath(path, 0, 5), path);
    // 100 / (0.001 + 0.001) is 50000 periods: copied whole.
    const auto whole = dashPath(path, 0.001, 0.001).toSubpathPolygons();
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_NEAR(pathLength(whole[0]), 100, 1e-9);
}

// Paints one text through a pass of a painter over an empty model and counts inked pixels.
int inkedPixels(double zoom, double size, double haloWidth = 0) {
    easy::EasyWorkspaceModel model;
    sizeView(model, 200, 100, zoom);
    EasyCanvasPainter painter(model, true, false, QColor(Qt::white));
    QImage image = blankImage(200, 100, Qt::white);
    QPainter canvas(&image);
    EasyPaintPass pass(painter, canvas, QSizeF(200, 100));
    // The origin moves to the image's middle before the scaling, so the text stays centred on
    // (100, 50) at every zoom. Its height on screen is then size × zoom.
    canvas.translate(100, 50);
    canvas.scale(zoom, zoom);
    CanvasTextStyle style;
    style.haloWidth = haloWidth;
    style.haloColour = Qt::red;
    drawCanvasText(pass, QStringLiteral("888"), Qt::black, size, style);
    canvas.end();
    int inked = 0;
    for (int y = 0; y < 100; ++y) {
        // Whatever differs from pure white counts, including soft glyph edges and the red halo, so
        // only comparisons and zero are meaningful, not exact counts.
        for (int x = 0; x < 200; ++x) inked += image.pixelColor(x, y) != QColor(Qt::white);
    }
    return inked;
}

TEST(DrawCanvasText, DrawsAtItsScreenSizeAndNothingWhenTooSmallOrTooLarge) {
    EXPECT_GT(inkedPixels(1, 30), 50);
    // 30 map pixels at zoom 2 are 60 screen pixels: more ink than at zoom 1.
    EXPECT_GT(inkedPixels(2, 30), inkedPixels(1, 30));
    // The two 0.2 cases show that the limit applies to size × zoom: a size of 2 is drawn or
    // dropped depending on the zoom.
    EXPECT_EQ(inkedPixels(1, 0.2), 0);   // 0.2 screen pixels
    EXPECT_EQ(inkedPixels(0.1, 2), 0);   // also 0.2 screen pixels
    EXPECT_EQ(inkedPixels(1, 5000), 0);  // 5000 screen pixels
}

TEST(DrawCanvasText, AHaloIsDrawnUnderTheTextOnlyWithAWidth) {
    EXPECT_GT(inkedPixels(1, 30, 2), inkedPixels(1, 30, 0));
}

TEST(DrawCanvasText, AlignmentPutsTheTextsEdgeOnTheOrigin) {
    easy::EasyWorkspaceModel model;
    sizeView(model, 200, 100);
    EasyCanvasPainter painter(model, true);
    // -1 puts the left edge of the text on the origin, so it runs to the right; 1 puts the right
    // edge there.
    for (const double alignX : {-1.0, 1.0}) {
        QImage image = blankImage(200, 100, Qt::white);
        QPainter canvas(&image);
        EasyPaintPass pass(painter, canvas, QSizeF(200, 100));
        canvas.translate(100, 50);
        CanvasTextStyle style;
        style.alignX = alignX;
        drawCanvasText(pass, QStringLiteral("MMMM"), Qt::black, 30, style);
        canvas.end();
        // Column 100 is the origin and counts as right. The zero expected on the empty side is
        // strict: one soft edge pixel across the origin fails the test.
        int left = 0, right = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (image.pixelColor(x, y) == QColor(Qt::white)) continue;
                (x < 100 ? left : right)++;
            }
        }
        if (alignX < 0) {
            EXPECT_EQ(left, 0);
            EXPECT_GT(right, 0);
        } else {
            EXPECT_GT(left, 0);
            EXPECT_EQ(right, 0);
        }
    }
}

TEST(LayoutCanvasText, LaysOutEachKeyOnceAPaint) {
    easy::EasyWorkspaceModel model;
    EasyCanvasPainter painter(model);
    QImage image = blankImage(10, 10);
    QPainter canvas(&image);
    EasyPaintPass pass(painter, canvas, QSizeF(10, 10));
    // These references are held while more texts are laid out, so the cache must keep its entries
    // at fixed addresses when it grows.
    const CanvasLaidText& a = layoutCanvasText(pass, "১২", 400, Qt::black, 20, 0);
    const CanvasLaidText& b = layoutCanvasText(pass, "১২", 400, Qt::black, 20, 0);
    const CanvasLaidText& c = layoutCanvasText(pass, "১২", 700, Qt::black, 20, 0);
    const CanvasLaidText& d = layoutCanvasText(pass, "১২", 400, Qt::black, 20, 1.5);
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &c);
    EXPECT_NE(&a, &d);
    // Four calls leave three entries: a and b share one, while the 700 in c and the 1.5 in d each
    // make a new key.
    EXPECT_EQ(pass.textCache.size(), 3u);
    EXPECT_EQ(a.height, 20);
    EXPECT_GT(a.width, 0);
    canvas.end();
}

// Counts pixels by alpha over a transparent image, because the label's box is white and would not
// show up against a white background.
int inkedByBoxedLabel(double scale) {
    easy::EasyWorkspaceModel model;
    sizeView(model, 200, 100);
    EasyCanvasPainter painter(model, true);
    QImage image = blankImage(200, 100, Qt::transparent);
    QPainter canvas(&image);
    EasyPaintPass pass(painter, canvas, QSizeF(200, 100));
    drawBoxedLabel(pass, QStringLiteral("১২'"), {100, 50}, 2, 10, 0, scale);
    canvas.end();
    int inked = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) inked += image.pixelColor(x, y).alpha() > 0;
    }
    return inked;
}

TEST(DrawBoxedLabel, DrawsAWhiteBoxCentredOnThePositionAndNothingAtScaleZero) {
    EXPECT_EQ(inkedByBoxedLabel(0), 0);
    EXPECT_EQ(inkedByBoxedLabel(-1), 0);
    easy::EasyWorkspaceModel model;
    sizeView(model, 200, 100);
    EasyCanvasPainter painter(model, true);
    QImage image = blankImage(200, 100, Qt::transparent);
    QPainter canvas(&image);
    EasyPaintPass pass(painter, canvas, QSizeF(200, 100));
    // s = 20: the box is 20 + 2.3 × 2 = 24.6 tall around y = 50.
    drawBoxedLabel(pass, QStringLiteral("১২"), {100, 50}, 2, 10, 0, 1);
    canvas.end();
    // The measure gives the width at size 1, so it is multiplied by s = 20; the 10 added is the
    // room left beside the text, both ends together.
    const double w = textWidthPerSize(QStringLiteral("১২")) * 20 + 10;
    // Two pixels inside the left edge lies in that side room, before the first glyph, so the pixel
    // must be plain white.
    EXPECT_EQ(image.pixelColor(static_cast<int>(100 - w / 2 + 2), 50), QColor(Qt::white));
    // The box reaches from 50 - 12.3 = 37.7 to 62.3, so y = 40 is covered and y = 30 is clear.
    EXPECT_EQ(image.pixelColor(100, 40).alpha(), 255);
    EXPECT_EQ(image.pixelColor(100, 30).alpha(), 0);
    EXPECT_EQ(image.pixelColor(static_cast<int>(100 + w / 2 + 3), 50).alpha(), 0);
}

TEST(BoundsOfPoints, SpansThePointsAndIsZeroWhenEmpty) {
    EXPECT_EQ(boundsOfPoints({}), PointBounds{});
    // The extremes come from different points: the second gives the least x and greatest y, the
    // first the least y, the third the greatest x. Hence 5 - (-1) = 6 wide and 7 - (-2) = 9 high.
    const PointBounds b = boundsOfPoints({{3, -2}, {-1, 7}, {5, 0}});
    EXPECT_EQ(b, (PointBounds{-1, -2, 5, 7}));
    EXPECT_EQ(b.width(), 6);
    EXPECT_EQ(b.height(), 9);
}

}  // namespace
