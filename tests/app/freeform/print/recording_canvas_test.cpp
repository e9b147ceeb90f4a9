// The recording canvas: painter calls kept as vector paths with their opacity, clip and
// transform; images and toolkit text kept as keyed pictures that resolve to PNG; the own text
// operation.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <cmath>
#include <functional>

#include "freeform/layers/outline_canvas_text.h"
#include "print_test_support.h"

namespace quillmark::freeform {
namespace {

using namespace printtest;

// Bytes that are not a PNG leave the image null with a size of 0 x 0, so the size checks of the
// callers fail on them.
QImage decodedPng(const std::vector<std::uint8_t>& bytes) {
    QImage image;
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
    return image;
}

// Follows one rectangle through the canvas with every painter setting that must survive: offset,
// opacity, clip, pen and brush.
TEST(RecordingCanvas, ShapesKeepTheirPaintOpacityClipAndTransform) {
    quillmark::testing::ensureApp();
    // The canvas writes into this list, so the list is declared first and outlives it. The painter
    // lives in a block of its own, here and in the other tests, because it must be finished before
    // its canvas goes and before finish() takes the list.
    drawing_export::VectorCanvas target;
    RecordingCanvas canvas(target);
    {
        QPainter painter(&canvas);
        // Layers are handed a plain QPainter, so the canvas must be found again from the painter
        // alone.
        EXPECT_EQ(RecordingCanvas::of(painter), &canvas);
        painter.translate(10, 20);
        painter.setOpacity(0.5);
        // Set after the translation, so the rectangle is in moved coordinates: (0, 0, 50, 50) lies
        // at (10, 20, 50, 50) on the page, which is what is expected below.
        painter.setClipRect(QRectF(0, 0, 50, 50));
        painter.setPen(QPen(QColor(255, 0, 0), 0));  // a hairline
        painter.setBrush(QColor(0, 0, 255, 128));
        painter.drawRect(QRectF(5, 5, 10, 10));
    }
    const drawing_export::VectorOpList ops = target.finish();
    const std::vector<DrawnItem> items = drawnItems(ops);
    // The fill first, then the stroke, each a path of its own.
    ASSERT_EQ(items.size(), 2u);
    const drawing_export::PathOp* fill = items[0].path();
    const drawing_export::PathOp* stroke = items[1].path();
    ASSERT_TRUE(fill && stroke);
    // Colours are alpha, red, green, blue: the brush's alpha of 128 is 0x80. The painter's opacity
    // of 0.5 is not multiplied in, which would give 0x40; it stays in an operation of its own,
    // checked at the end.
    EXPECT_EQ(fill->fill, std::optional<ArgbColour>(0x800000FFu));
    EXPECT_FALSE(fill->stroke.has_value());
    EXPECT_EQ(stroke->stroke, std::optional<ArgbColour>(0xFFFF0000u));
    EXPECT_FALSE(stroke->fill.has_value());
    EXPECT_EQ(stroke->strokeWidth, 1) << "a zero-width pen is one unit wide";
    // The rectangle is closed, so its stroke joins at the first corner.
    EXPECT_EQ(fill->path.numbers.back(), 4);
    EXPECT_EQ(items[0].transform, QTransform::fromTranslate(10, 20));
    ASSERT_TRUE(items[0].clip.has_value());
    EXPECT_EQ(*items[0].clip, QRectF(10, 20, 50, 50));
    // The opacity has to come before the shapes, since it opens the group that they are drawn in.
    ASSERT_TRUE(std::holds_alternative<drawing_export::OpacityOp>(ops.front()));
    EXPECT_DOUBLE_EQ(std::get<drawing_export::OpacityOp>(ops.front()).opacity, 0.5);
}

// Pictures go through two stages: painting notes what is needed under a key, and resolveImages()
// turns the notes into PNG bytes. The test looks at the canvas before and after that step.
TEST(RecordingCanvas, ImagesAndToolkitTextBecomeKeyedPicturesThatResolveToPng) {
    quillmark::testing::ensureApp();
    drawing_export::VectorCanvas target;
    RecordingCanvas canvas(target);
    QImage source(40, 20, QImage::Format_ARGB32);
    source.fill(QColor(0, 200, 0));
    {
        QPainter painter(&canvas);
        // The source part is 20.4 pixels wide, which is rounded to 20 when it is cut out; the
        // target rectangle keeps its own size of 80 x 40.
        painter.drawImage(QRectF(100, 100, 80, 40), source, QRectF(10, 0, 20.4, 10));
        painter.setPen(Qt::black);
        QFont font(QStringLiteral("SolaimanLipi"));
        font.setPixelSize(12);
        painter.setFont(font);
        painter.drawText(QPointF(50, 60), QStringLiteral("Plot 7"));
        painter.drawText(QPointF(50, 90), QStringLiteral("Plot 8"));
    }
    // Image parts and texts are kept apart and numbered apart, so both series start at 0. The
    // prefix keeps the keys distinct in the one set of encoded images.
    ASSERT_EQ(canvas.pendingImageCrops().size(), 1u);
    ASSERT_EQ(canvas.pendingPictures().size(), 2u);
    EXPECT_EQ(canvas.pendingImageCrops().begin()->first, "as-img-0");
    EXPECT_EQ(canvas.pendingPictures().count("as-par-0"), 1u);
    EXPECT_EQ(canvas.pendingPictures().count("as-par-1"), 1u);
    EXPECT_FALSE(canvas.imageBytes("as-img-0").has_value()) << "not resolved yet";

    // Taken as a copy, because resolveImages() empties the map and a reference into it would be
    // left dangling.
    const RecordingPicture firstText = canvas.pendingPictures().at("as-par-0");
    canvas.resolveImages();
    EXPECT_TRUE(canvas.pendingImageCrops().empty());
    EXPECT_TRUE(canvas.pendingPictures().empty());

    // The image part: its source rectangle rounded to 20 x 10 pixels.
    const std::optional<std::vector<std::uint8_t>> crop = canvas.imageBytes("as-img-0");
    ASSERT_TRUE(crop.has_value());
    const QImage part = decodedPng(*crop);
    EXPECT_EQ(part.size(), QSize(20, 10));
    EXPECT_EQ(part.pixelColor(10, 5), QColor(0, 200, 0));

    // The text: a picture at three times the run's size with a margin, drawn over the run.
    const std::optional<std::vector<std::uint8_t>> text = canvas.imageBytes("as-par-0");
    ASSERT_TRUE(text.has_value());
    const QImage picture = decodedPng(*text);
    EXPECT_EQ(picture.size(), QSize(firstText.width, firstText.height));
    // The size alone would also fit an empty picture; the dark pixels show that the letters were
    // painted.
    EXPECT_GT(canvastest::countNear(picture, picture.rect(), QColor(Qt::black), 80), 10);

    const std::vector<DrawnItem> items = drawnItems(target.finish());
    // The items come in the order of the painter calls: the image, then the two texts.
    ASSERT_EQ(items.size(), 3u);
    ASSERT_TRUE(items[0].image() && items[1].image());
    EXPECT_EQ(items[0].image()->key, "as-img-0");
    EXPECT_EQ(items[0].image()->rect, (drawing_export::PdVecRect{100, 100, 80, 40}));
    EXPECT_EQ(items[1].image()->key, "as-par-0");
    // The run starts at x = 50 and the picture 2 units before it, which is the margin. Vertically
    // the painter's 60 is the baseline, so the top of the picture lies higher than the margin
    // alone would put it.
    EXPECT_DOUBLE_EQ(items[1].image()->rect.x, 48);
    EXPECT_LT(items[1].image()->rect.y, 60 - 2);
    // At three pixels a unit the width times 3 must be a whole number of pixels. A picture 100
    // pixels wide is drawn 33.33 units wide; a rounded width would stretch it slightly.
    EXPECT_DOUBLE_EQ(items[1].image()->rect.w * 3, std::ceil(items[1].image()->rect.w * 3));
    // One image part and two texts.
    EXPECT_EQ(canvas.encodedImages().size(), 3u);
}

// Unlike the painter's own drawText, this operation leaves text in the list, so an export can
// write it as characters instead of a picture.
TEST(RecordingCanvas, TheOwnTextOperationWritesRealText) {
    quillmark::testing::ensureApp();
    drawing_export::VectorCanvas target;
    RecordingCanvas canvas(target);
    {
        QPainter painter(&canvas);
        // The scale must show up in the transform of the item and not in its numbers: the position
        // checked below is still x = 30, not 60.
        painter.scale(2, 2);
        canvas.drawText(painter, "উত্তর", QPointF(30, 40), true, QColor(0x0F, 0x1B, 0x2D), 10);
        canvas.drawText(painter, "", QPointF(30, 40), true, Qt::black, 10);
        canvas.drawText(painter, "zero", QPointF(30, 40), true, Qt::black, 0);
        canvas.drawText(painter, "Left", QPointF(1, 2), false, Qt::red, 8, 3, QColor(Qt::white),
                        "left");
    }
    const std::vector<DrawnItem> items = drawnItems(target.finish());
    ASSERT_EQ(items.size(), 2u) << "an empty text and a zero size draw nothing";
    const drawing_export::TextOp* north = items[0].text();
    ASSERT_NE(north, nullptr);
    EXPECT_EQ(north->text, "উত্তর");
    EXPECT_TRUE(north->bold);
    // The first call gives no alignment, so this is the default; the last call asks for "left".
    EXPECT_EQ(north->align, drawing_export::PdTextAlign::centre);
    EXPECT_DOUBLE_EQ(north->x, 30);
    // The text operation holds the baseline, while the caller gives the middle of the line. With
    // size 10 the baseline lies 0.2375 * 10 = 2.375 lower, at y = 42.375, as y grows downwards.
    EXPECT_DOUBLE_EQ(north->y, 40 + 0.2375 * 10) << "the position is the line's middle";
    EXPECT_EQ(north->colour, 0xFF0F1B2Du);
    EXPECT_EQ(items[0].transform, QTransform::fromScale(2, 2));
    const drawing_export::TextOp* left = items[1].text();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->align, drawing_export::PdTextAlign::left);
    EXPECT_EQ(left->halo, std::optional<ArgbColour>(0xFFFFFFFFu));
    EXPECT_EQ(left->haloWidth, 3);
}

// A canvas caption with a halo goes to the drawing export as text with a halo 3 page units wide,
// whatever its size and the page's scale; one without a halo carries none.
TEST(RecordingCanvas, ACanvasCaptionKeepsItsHaloThreeUnitsWide) {
    quillmark::testing::ensureApp();
    // The sizes and page scales differ from case to case, above and below a scale of 1, so a halo
    // that grew with the text would be caught.
    struct Case {
        double size;
        double pageScale;
        bool halo;
    };
    for (const Case& c :
         {Case{9, 1, true}, Case{14, 2.5, true}, Case{40, 0.5, true}, Case{12, 1, false}}) {
        SCOPED_TRACE(c.size);
        drawing_export::VectorCanvas target;
        RecordingCanvas canvas(target);
        {
            QPainter painter(&canvas);
            painter.scale(c.pageScale, c.pageScale);
            CanvasTextOptions options;
            if (c.halo) options.halo = QColor(Qt::white);
            drawCanvasText(painter, "দাগ ১২", {60, 40}, QColor(0x0F, 0x1B, 0x2D), c.size, options);
        }
        const std::vector<DrawnItem> items = drawnItems(target.finish());
        ASSERT_EQ(items.size(), 1u);
        const drawing_export::TextOp* text = items[0].text();
        ASSERT_NE(text, nullptr);
        // Without a halo both the colour and the width must be unset, and the scale check below
        // has nothing to measure.
        if (!c.halo) {
            EXPECT_FALSE(text->halo.has_value());
            EXPECT_EQ(text->haloWidth, 0);
            continue;
        }
        EXPECT_EQ(text->halo, std::optional<ArgbColour>(0xFFFFFFFFu));
        // On the page: the text's own scale and the page's scale together.
        EXPECT_NEAR(text->haloWidth * items[0].transform.m11(), 3 * c.pageScale, 1e-9);
    }
}

// Skipping invisible drawing keeps needless pictures and empty groups out of the exports: the
// finished list must be empty, not just free of shapes.
TEST(RecordingCanvas, InvisibleTextAndShapesRecordNothing) {
    quillmark::testing::ensureApp();
    drawing_export::VectorCanvas target;
    RecordingCanvas canvas(target);
    {
        QPainter painter(&canvas);
        // The painter draws text with the pen, so without one the text is invisible and must not
        // leave a picture to resolve.
        painter.setPen(Qt::NoPen);
        painter.drawText(QPointF(10, 10), QStringLiteral("invisible"));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0, 0, 5, 5));
        // Pen and brush are both still off here, and the path has no segments either.
        painter.drawPath(QPainterPath());
    }
    EXPECT_TRUE(canvas.pendingPictures().empty());
    EXPECT_TRUE(target.finish().empty());
}

// The segments of a recorded path as (verb, numbers) pairs.
std::vector<std::pair<int, std::vector<double>>> segmentsOf(const VectorPath& path) {
    std::vector<std::pair<int, std::vector<double>>> out;
    path.forEachSegment(
        [&](int verb, const std::vector<double>& numbers) { out.emplace_back(verb, numbers); });
    return out;
}

// The one path a painter call records, drawn with a plain fill or a plain stroke.
VectorPath recordedPath(const std::function<void(QPainter&)>& draw) {
    // The caller must switch off either the pen or the brush: with both on, a shape is recorded as
    // two paths, a fill and a stroke, and the check below reports a failure.
    drawing_export::VectorCanvas target;
    RecordingCanvas canvas(target);
    {
        QPainter painter(&canvas);
        draw(painter);
    }
    const std::vector<DrawnItem> items = drawnItems(target.finish());
    // An assertion that returns cannot be used in a function with a result, so the failure is
    // added by hand. The empty path returned then also fails the caller's check of the number of
    // segments.
    if (items.size() != 1 || !items[0].path()) {
        ADD_FAILURE() << "expected one path, got " << items.size() << " items";
        return {};
    }
    return items[0].path()->path;
}

TEST(RecordingCanvas, PathsAreRecordedAsSimplifiedStraightSegments) {
    quillmark::testing::ensureApp();
    // The verb numbers as they stand in the recorded path; a move and a line carry one point, a
    // close carries none.
    constexpr int kMove = 0, kLine = 1, kClose = 4;
    using Segments = std::vector<std::pair<int, std::vector<double>>>;
    struct Case {
        const char* name;
        QPainterPath path;
        bool fill;
        Segments expected;
    };
    QPainterPath straight;
    straight.moveTo(0, 0);
    straight.lineTo(100, 0);
    QPainterPath square;
    square.moveTo(0, 0);
    square.lineTo(10, 0);
    square.lineTo(10, 10);
    square.lineTo(0, 10);
    // The painter path itself goes back to (0, 0) here, yet the expected segments have no line to
    // that point: the close verb draws the last side, and a repeated corner would be a segment too
    // many.
    square.closeSubpath();
    // A bend inside one straight run is sampled away: the run from (0, 0) over (50, 0.01) to
    // (100, 0) stays within the tolerance of one segment.
    QPainterPath nearlyStraight;
    nearlyStraight.moveTo(0, 0);
    nearlyStraight.lineTo(50, 0.01);
    nearlyStraight.lineTo(100, 0);
    // Starts as a copy of the closed square, so the added rectangle opens a second contour with a
    // move of its own.
    QPainterPath twoSquares = square;
    twoSquares.addRect(QRectF(20, 0, 10, 10));
    const std::vector<Case> cases = {
        {"a straight run of 100 is one move and one line",
         straight,
         false,
         {{kMove, {0, 0}}, {kLine, {100, 0}}}},
        {"a closed square keeps its four corners and a close",
         square,
         true,
         {{kMove, {0, 0}}, {kLine, {10, 0}}, {kLine, {10, 10}}, {kLine, {0, 10}}, {kClose, {}}}},
        {"a bend within the tolerance is dropped",
         nearlyStraight,
         false,
         {{kMove, {0, 0}}, {kLine, {100, 0}}}},
        {"every closed contour is its own group",
         twoSquares,
         true,
         {{kMove, {0, 0}},
          {kLine, {10, 0}},
          {kLine, {10, 10}},
          {kLine, {0, 10}},
          {kClose, {}},
          {kMove, {20, 0}},
          {kLine, {30, 0}},
          {kLine, {30, 10}},
          {kLine, {20, 10}},
          {kClose, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VectorPath path = recordedPath([&](QPainter& painter) {
            // One of pen and brush is off in each branch, as recordedPath() expects exactly one
            // path.
            if (c.fill) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0, 0, 0));
            } else {
                painter.setPen(QPen(QColor(0, 0, 0), 1));
                painter.setBrush(Qt::NoBrush);
            }
            painter.drawPath(c.path);
        });
        const Segments segments = segmentsOf(path);
        // Fatal, because the loop reads both lists with the same index.
        ASSERT_EQ(segments.size(), c.expected.size());
        for (std::size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(segments[i].first, c.expected[i].first) << "segment " << i;
            ASSERT_EQ(segments[i].second.size(), c.expected[i].second.size()) << "segment " << i;
            for (std::size_t k = 0; k < segments[i].second.size(); ++k) {
                EXPECT_NEAR(segments[i].second[k], c.expected[i].second[k], 1e-9)
                    << "segment " << i << " number " << k;
            }
        }
    }
}

TEST(RecordingCanvas, CurvedPathsBecomeLinesWithinTheTolerance) {
    quillmark::testing::ensureApp();
    QPainterPath arc;
    // The arc starts at angle 0, the rightmost point of its box. Moving there first keeps arcTo
    // from adding a line that leads up to the arc.
    arc.moveTo(50, 0);
    arc.arcTo(QRectF(-50, -50, 100, 100), 0, 180);
    const VectorPath path = recordedPath([&](QPainter& painter) {
        painter.setPen(QPen(QColor(0, 0, 0), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(arc);
    });
    const auto segments = segmentsOf(path);
    ASSERT_GT(segments.size(), 10u);
    EXPECT_EQ(segments.front().first, 0);
    // Starts at 1 because the first segment is the move. An open arc has no close, so each segment
    // carries a point, and the loop below may read two numbers from it.
    for (std::size_t i = 1; i < segments.size(); ++i) {
        ASSERT_EQ(segments[i].first, 1) << "only straight segments, segment " << i;
    }
    // Every kept point is a sample of the curve itself (a quarter-circle curve strays from the
    // circle by 0.03 % of the radius).
    for (const auto& [verb, numbers] : segments) {
        // 0.03 % of a radius of 50 is 0.015, so 0.02 leaves room for the curve's own error but not
        // for a point taken off the curve.
        EXPECT_NEAR(std::hypot(numbers[0], numbers[1]), 50, 0.02);
        EXPECT_LE(numbers[1], 1e-9) << "the upper half, y up in the painter's angles";
    }
    // The half turn must end exactly opposite its start: sampling may drop points in between, but
    // not the last one.
    EXPECT_NEAR(segments.back().second[0], -50, 1e-6);
    EXPECT_NEAR(segments.back().second[1], 0, 1e-6);
}

// The counterpart to the arc above: a full circle is not broken into lines, and must come out like
// the circle that the drawing export builds itself.
TEST(RecordingCanvas, ACircleKeepsItsFourQuarterArcs) {
    quillmark::testing::ensureApp();
    const VectorPath path = recordedPath([](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0));
        painter.drawEllipse(QPointF(30, 40), 10, 10);
    });
    VectorPath expected;
    drawing_export::vpath::addCircle(expected, drawing_export::PdVecPoint{30, 40}, 10);
    // Lines in place of the arcs would give a different count. The list holds verbs as well as
    // coordinates, so the loop below compares the kind of each segment along with its points.
    ASSERT_EQ(path.numbers.size(), expected.numbers.size());
    for (std::size_t i = 0; i < path.numbers.size(); ++i) {
        EXPECT_NEAR(path.numbers[i], expected.numbers[i], 1e-9) << "number " << i;
    }
}

}  // namespace
}  // namespace quillmark::freeform
