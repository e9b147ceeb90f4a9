// The drawing preview of the style card: when its painter repaints, what it paints (the element's
// box on paper, the plot in the element's own line colour and width), the canvas's repaint
// requests, and the card showing the drawing as it is now.
#include "tools/print_desk/screen/pd_drawing_preview.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>

#include "export/print_page/render/pd_image_cache.h"
#include "props_support.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_drawing_cards.h"

namespace pdprops {
namespace {

// A 200 x 200 drawing box holding a 100 x 100 payload whose square (10..60) is stroked 2 wide.
std::shared_ptr<const PdElement> squareDrawing(PdJson extra = PdJson::object()) {
    // `extra` can replace any top-level key of the drawing. Each call makes a new element, which
    // matters below because the painter tells elements apart by object and not by content.
    PdJson map = drawing("d1", 0, 0, 200, 200, 100, 100);
    for (const auto& [key, value] : extra.items()) map[key] = value;
    return std::make_shared<const PdElement>(std::move(map));
}

// Paints into an image without a widget. The default side of 212 is the box's 200 plus a margin of
// 6 at both ends, so scale 1 fits exactly.
QImage paintPreview(const PdDrawingPreviewPainter& painter, QSize size = QSize(212, 212)) {
    QImage image(size, QImage::Format_ARGB32);
    // This grey is neither a paper colour nor a line colour used here, so a pixel that is still
    // grey was left unpainted.
    image.fill(QColor(0x33, 0x33, 0x33));
    QPainter p(&image);
    painter.paint(p, QSizeF(size));
    return image;
}

// How many pixels of a row segment are close to `colour`.
int pixelsNear(const QImage& image, int y, int x0, int x1, const QColor& colour) {
    int count = 0;
    for (int x = x0; x <= x1; ++x) {
        const QColor c = image.pixelColor(x, y);
        // A channel may be off by as much as 39, which forgives slight blending but still keeps
        // the red line, the green line and the white paper apart.
        if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
            std::abs(c.blue() - colour.blue()) < 40) {
            ++count;
        }
    }
    return count;
}

TEST(PdDrawingPreview, RepaintsExactlyWhenItsElementScaleOrColourDiffers) {
    auto element = squareDrawing();
    // This copy has equal content but another address, and a repaint is expected for it. A changed
    // drawing must therefore reach the painter as a new object.
    auto equalElement = std::make_shared<const PdElement>(*element);
    PdImageCache cache;
    // Not-a-number is unequal even to itself, so two painters that both hold it count as different
    // and a repaint is due.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PdDrawingPreviewPainter base(element, 1.0, Qt::white, &cache);
    const struct {
        const char* name;
        PdDrawingPreviewPainter next;
        PdDrawingPreviewPainter old;
        bool expected;
    } cases[] = {
        {"same inputs", {element, 1.0, Qt::white, &cache}, base, false},
        {"another element of equal content", {equalElement, 1.0, Qt::white, &cache}, base, true},
        {"scale", {element, 1.25, Qt::white, &cache}, base, true},
        {"paper colour", {element, 1.0, QColor(0xFF, 0xFB, 0xEB), &cache}, base, true},
        {"image cache", {element, 1.0, Qt::white, nullptr}, base, true},
        {"not-a-number scale",
         {element, nan, Qt::white, &cache},
         {element, nan, Qt::white, &cache},
         true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.next.shouldRepaint(c.old), c.expected) << c.name;
}

TEST(PdDrawingPreview, ScaleFitsTheBoxIntoTheRoomLessItsMargin) {
    // Both sides of the room lose 12 for the margins and the smaller ratio wins. A room of 112 by
    // 412 leaves 100 by 400, so a box of 200 by 100 gets 0.5 from the width, not 4 from the
    // height.
    EXPECT_DOUBLE_EQ(drawingPreviewScale(QSizeF(212, 212), 200, 200), 1.0);
    EXPECT_DOUBLE_EQ(drawingPreviewScale(QSizeF(412, 112), 200, 100), 1.0);
    EXPECT_DOUBLE_EQ(drawingPreviewScale(QSizeF(112, 412), 200, 100), 0.5);
    // A box without width, or a room smaller than its margins as with 10 - 12, gives 0, a scale at
    // which the painter draws nothing.
    EXPECT_EQ(drawingPreviewScale(QSizeF(212, 212), 0, 100), 0);
    EXPECT_EQ(drawingPreviewScale(QSizeF(10, 212), 200, 100), 0);
}

class PdDrawingPreviewPaint : public PropsFixture {};

TEST_F(PdDrawingPreviewPaint, PaintsTheBoxOnPaperAndThePlotInTheElementsLineColour) {
    // Box 0..200 at scale 1 sits at 6..206; the payload doubles into it, so the square's left
    // side runs down x = 26 from y = 26 to 126.
    const QImage standard = paintPreview({squareDrawing(), 1.0, Qt::white});
    EXPECT_EQ(standard.pixelColor(2, 100), QColor(0x33, 0x33, 0x33));  // outside the paper
    EXPECT_EQ(standard.pixelColor(180, 180), QColor(Qt::white));       // paper, no drawing
    EXPECT_EQ(standard.pixelColor(76, 76), QColor(Qt::white));         // inside the square
    // Row 76 runs through the middle of the square, so this stretch crosses its left side and no
    // corner. One matching pixel is enough, as the exact line width is not the point.
    EXPECT_GT(pixelsNear(standard, 76, 20, 32, QColor(0xDC, 0x26, 0x26)), 0);

    const QImage green = paintPreview({squareDrawing({{"lineColor", "#00aa00"}}), 1.0, Qt::white});
    EXPECT_GT(pixelsNear(green, 76, 20, 32, QColor(0x00, 0xAA, 0x00)), 0);
    // The default red must be gone, so the element's colour replaces it and is not painted over
    // it.
    EXPECT_EQ(pixelsNear(green, 76, 20, 32, QColor(0xDC, 0x26, 0x26)), 0);

    // A thicker line multiplier paints a wider side.
    const QImage thick = paintPreview({squareDrawing({{"lineMul", 3}}), 1.0, Qt::white});
    // The stretch is wider than above, 14 to 40, so that the thicker side is not cut off at the
    // ends of the count.
    EXPECT_GT(pixelsNear(thick, 76, 14, 40, QColor(0xDC, 0x26, 0x26)),
              pixelsNear(standard, 76, 14, 40, QColor(0xDC, 0x26, 0x26)));
}

TEST_F(PdDrawingPreviewPaint, PaintsOnlyPaperWithoutAPayloadAndNothingWithoutAScale) {
    PdJson bare = element("d2", "drawing", 0, 0, 200, 200);
    const QImage noPayload =
        paintPreview({std::make_shared<const PdElement>(bare), 1.0, QColor(0xFF, 0xFB, 0xEB)});
    EXPECT_EQ(noPayload.pixelColor(100, 100), QColor(0xFF, 0xFB, 0xEB));
    // Not-a-number is tried beside zero and a negative scale because it fails every ordered
    // comparison: a plain test for zero or less would let it through.
    for (double scale : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(scale);
        const QImage none = paintPreview({squareDrawing(), scale, Qt::white});
        EXPECT_EQ(none.pixelColor(100, 100), QColor(0x33, 0x33, 0x33));
    }
}

TEST_F(PdDrawingPreviewPaint, TheCanvasRepaintsForANewElementColourOrSizeOnly) {
    auto* canvas = place(new PdDrawingPreviewCanvas(), QRect(0, 0, 212, 212));
    pumpTurns();
    // Placing the canvas may already have asked for repaints, so the checks count from this value
    // and not from 0.
    const int start = canvas->repaintRequests();
    auto element = squareDrawing();
    canvas->setElement(element);
    EXPECT_EQ(canvas->repaintRequests(), start + 1);
    ASSERT_TRUE(canvas->painter().has_value());
    EXPECT_DOUBLE_EQ(canvas->painter()->scale(), 1.0);
    // The same element object with the same colour changes nothing the painter depends on, so no
    // further request is made.
    canvas->setElement(element);
    EXPECT_EQ(canvas->repaintRequests(), start + 1);
    canvas->setElement(element, QColor(0xFF, 0xFB, 0xEB));
    EXPECT_EQ(canvas->repaintRequests(), start + 2);
    // A width of 112 leaves 100 for the box of 200, so the scale halves to 0.5, and that change is
    // what calls for one more repaint.
    canvas->resize(112, 212);
    pumpTurns();
    EXPECT_EQ(canvas->repaintRequests(), start + 3);
    EXPECT_DOUBLE_EQ(canvas->painter()->scale(), 0.5);
    canvas->setElement(squareDrawing({{"lineColor", "#00aa00"}}), QColor(0xFF, 0xFB, 0xEB));
    EXPECT_EQ(canvas->repaintRequests(), start + 4);
}

TEST_F(PdDrawingPreviewPaint, TheStyleCardPreviewsTheDrawingWithItsCurrentColour) {
    add(drawing("d1", 100, 300, 200, 200, 100, 100));
    settle();
    auto* card = place(new PdPlotStyleCard(*controller), QRect(0, 0, 360, 600));
    pumpTurns();
    auto* preview = dynamic_cast<PdDrawingPreviewCanvas*>(
        quillmark::framework::findByKey<QWidget>(card, QStringLiteral("pd-drawing-preview")));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->painter().has_value());
    ASSERT_NE(preview->painter()->element(), nullptr);
    EXPECT_EQ(preview->painter()->element()->id(), "d1");
    // The drawing has no line colour of its own, and the preview's element shows that too: the
    // default red is used in painting but not written into the element.
    EXPECT_EQ(preview->painter()->element()->text("lineColor"), "");
    // The first card goes before the edit, so the second one can have the new colour only from the
    // controller's document.
    delete card;

    setPlotStyleValue(*controller, "lineColor", "#00aa00");
    later();
    card = place(new PdPlotStyleCard(*controller), QRect(0, 0, 360, 600));
    pumpTurns();
    preview = dynamic_cast<PdDrawingPreviewCanvas*>(
        quillmark::framework::findByKey<QWidget>(card, QStringLiteral("pd-drawing-preview")));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->painter().has_value());
    EXPECT_EQ(preview->painter()->element()->text("lineColor"), "#00aa00");
    // A scale of 0 would paint nothing and make the green count fail for another reason, so it is
    // ruled out first.
    EXPECT_GT(preview->painter()->scale(), 0);
    const QImage shown = preview->grab().toImage();
    int green = 0;
    // Where the square lands depends on the card's layout, so the whole picture is searched. Every
    // second row is enough, because the square's upright sides cross many rows.
    for (int y = 0; y < shown.height(); y += 2) {
        green += pixelsNear(shown, y, 0, shown.width() - 1, QColor(0x00, 0xAA, 0x00));
    }
    EXPECT_GT(green, 0);
    delete card;
}

}  // namespace
}  // namespace pdprops
