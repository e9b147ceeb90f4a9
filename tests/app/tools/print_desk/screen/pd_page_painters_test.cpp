// The page canvases: when each painter repaints, the preview canvases' repaint requests (a new
// painter, a decoded picture), the QR preview's modules, fill paths and anchored text.
#include "tools/print_desk/screen/pd_page_painters.h"

#include <QImage>
#include <QPainter>

#include "export/print_page/render/pd_image_cache.h"
#include "export/print_page/render/pd_page_recording.h"
#include "export/print_page/render/pd_qr_element.h"
#include "props_support.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_layout_stage.h"

namespace pdprops {
namespace {

// The white fill matters: `dark` looks at colour alone, so pixels left uninitialised or
// transparent would count as ink.
QImage blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// Splits at middle grey, so a blended edge pixel goes to the nearer side. `qGray` ignores alpha,
// and a transparent black pixel would therefore be dark; use this on opaque images only.
bool dark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// Each row asks a new painter whether it must repaint, given the old one. Recordings, caches and
// matrices are compared by object, not by content: an equal copy still causes a repaint, which
// spares a deep comparison on every update.
TEST(PdPagePainters, EachPainterRepaintsExactlyWhenAnInputDiffers) {
    auto recording = std::make_shared<const PageRecording>();
    auto sameContent = std::make_shared<const PageRecording>();
    PdImageCache cache;
    PdImageCache otherCache;
    auto matrix = std::make_shared<const QrMatrix>(*qrMatrixFor("QM"));
    auto equalMatrix = std::make_shared<const QrMatrix>(*matrix);
    PdController controller;

    // The `repaint` column is computed while the table is being built; the loop afterwards only
    // compares it with the expected value.
    const struct {
        const char* name;
        bool repaint;
        bool expected;
    } cases[] = {
        {"preview: same inputs",
         PdPagePreviewPainter(recording, &cache).shouldRepaint({recording, &cache}), false},
        {"preview: another recording of equal content",
         PdPagePreviewPainter(sameContent, &cache).shouldRepaint({recording, &cache}), true},
        {"preview: another image cache",
         PdPagePreviewPainter(recording, &otherCache).shouldRepaint({recording, &cache}), true},
        {"qr: same matrix", QrPreviewPainter(matrix).shouldRepaint(QrPreviewPainter(matrix)),
         false},
        {"qr: another matrix object",
         QrPreviewPainter(equalMatrix).shouldRepaint(QrPreviewPainter(matrix)), true},
        {"work surface: same inputs",
         PdPagePainter(recording, {10, 20}, 0.85, &cache)
             .shouldRepaint(PdPagePainter(recording, {10, 20}, 0.85, &cache)),
         false},
        {"work surface: pan",
         PdPagePainter(recording, {11, 20}, 0.85, &cache)
             .shouldRepaint(PdPagePainter(recording, {10, 20}, 0.85, &cache)),
         true},
        {"work surface: zoom",
         PdPagePainter(recording, {10, 20}, 0.9, &cache)
             .shouldRepaint(PdPagePainter(recording, {10, 20}, 0.85, &cache)),
         true},
        {"selection overlay: always",
         PdSelectionOverlayPainter(controller, {0, 0}, 1)
             .shouldRepaint(PdSelectionOverlayPainter(controller, {0, 0}, 1)),
         true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.repaint, c.expected) << c.name;
    controller.dispose();
}

using PainterCanvasTest = PropsFixture;

// The counter is cumulative: 1 for the first painter, still 1 for the same inputs, 2 for another
// recording, 3 for a notification from the cache, 4 for another cache.
TEST_F(PainterCanvasTest, ThePreviewCanvasRepaintsForNewInputsAndForEachDecodedPicture) {
    auto recording = std::make_shared<const PageRecording>();
    PdImageCache cache;
    auto* canvas = place(new PdPagePreviewCanvas(), QRect(0, 0, 100, 140));
    canvas->setPainter({recording, &cache});
    EXPECT_EQ(canvas->repaintRequests(), 1);
    canvas->setPainter({recording, &cache});
    EXPECT_EQ(canvas->repaintRequests(), 1) << "same inputs";
    canvas->setPainter({std::make_shared<const PageRecording>(), &cache});
    EXPECT_EQ(canvas->repaintRequests(), 2);
    cache.notifyListeners();  // a picture finished decoding
    EXPECT_EQ(canvas->repaintRequests(), 3);

    // Changing the cache must also move the canvas's subscription. If the old one stayed, the
    // notification below would raise the count to 5.
    PdImageCache other;
    canvas->setPainter({recording, &other});
    EXPECT_EQ(canvas->repaintRequests(), 4);
    cache.notifyListeners();
    EXPECT_EQ(canvas->repaintRequests(), 4) << "the old cache is no longer heard";
    // The canvas still listens to `other`, so it is deleted before the caches are disposed of and
    // leave scope.
    delete canvas;
    other.dispose();
    cache.dispose();
}

TEST(PdPagePainters, TheQrPreviewDrawsModulesInsideAQuietZone) {
    const auto matrix = std::make_shared<const QrMatrix>(*qrMatrixFor("https://example.com"));
    const int n = matrix->count;
    QImage image = blank(300, 200);
    {
        // The inner scope ends the painter before the pixels are read, and before the image it
        // draws on can go away.
        QPainter p(&image);
        QrPreviewPainter(matrix).paint(p, QSizeF(300, 200));
    }
    // The square is 200 × 200 centred: x from 50; a module is 200 / (n + 4) wide.
    const double m = 200.0 / (n + 4);
    // Turns a distance in modules, counted from the square's edge, into whole pixels. Module k has
    // its middle at k + 2.5; sampling there keeps clear of blended edges. With 8-pixel modules,
    // 2.5 gives 20, so the corner module is sampled at (70, 20).
    const auto px = [&](double modules) { return static_cast<int>(modules * m); };
    EXPECT_FALSE(dark(image, 50 + px(1), px(1))) << "quiet zone";
    EXPECT_FALSE(dark(image, 20, 100)) << "outside the square";
    EXPECT_TRUE(dark(image, 50 + px(2.5), px(2.5))) << "the finder pattern's corner";
    EXPECT_FALSE(dark(image, 50 + px(3.5), px(3.5))) << "the finder pattern's white ring";
    EXPECT_TRUE(dark(image, 50 + px(4.5), px(4.5))) << "the finder pattern's core";
    // The last column is module n - 1, whose middle is (n - 1) + 2.5 = n + 1.5.
    EXPECT_TRUE(dark(image, 50 + px(n + 1.5), px(2.5))) << "the top-right finder";
}

TEST(PdPagePainters, TheQrCodeStartsAtTheOriginWithModulesOfTheShorterSide) {
    // A 21-module symbol on a 100 × 120 canvas: modules of 100 / 25 = 4 pixels, the first dark
    // module (the finder's corner) from (8, 8) to (12, 12); the light background is left alone.
    const auto matrix = std::make_shared<const QrMatrix>(*qrMatrixFor("QM"));
    // The pixel positions below hold only for 21 modules, so another symbol size ends the test
    // here.
    ASSERT_EQ(matrix->count, 21);
    ASSERT_TRUE(matrix->isDark(0, 0));
    // A transparent start tells pixels that were never painted (alpha 0) from pixels painted
    // white, which `blank` could not.
    QImage image(100, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        QrCodePainter(matrix).paint(p, QSizeF(100, 120));
    }
    EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::black));
    // Pixel 11 is the last of the module's four, 8 to 11. Together with the checks at 7 this fixes
    // its edges exactly: a shift of one pixel or a softened edge would fail.
    EXPECT_EQ(image.pixelColor(11, 11), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(7, 8).alpha(), 0) << "the quiet zone";
    EXPECT_EQ(image.pixelColor(8, 7).alpha(), 0) << "the quiet zone";
    // The finder's white ring (module 1) shows the background.
    EXPECT_EQ(image.pixelColor(13, 13).alpha(), 0);
    // The square takes the shorter side, 100, and starts at the top, so rows from 100 on stay
    // empty. Were it centred like the preview, it would begin at y = 10 and the checks near (8, 8)
    // would fail.
    EXPECT_EQ(image.pixelColor(50, 110).alpha(), 0) << "below the square";
    const auto other = std::make_shared<const QrMatrix>(*matrix);
    EXPECT_FALSE(QrCodePainter(matrix).shouldRepaint(QrCodePainter(matrix)));
    EXPECT_TRUE(QrCodePainter(other).shouldRepaint(QrCodePainter(matrix)));
}

TEST(PdPagePainters, FillPathsFollowTheRecordedVerbsAndTheFillRule) {
    VectorPath path;
    // Two nested squares drawn the same way round, then a curve piece.
    path.numbers = {0,  0,  0,   1,  100, 0, 1,  100, 100, 1,   0,   100, 4, 0,
                    25, 25, 1,   75, 25,  1, 75, 75,  1,   25,  75,  4,   0, 200,
                    0,  2,  250, 50, 300, 0, 3,  300, 100, 200, 100, 200, 0};
    // Without the second argument the path gets the winding rule; passing true selects even-odd.
    const QPainterPath winding = toFillPath(path);
    const QPainterPath evenOdd = toFillPath(path, true);
    EXPECT_EQ(winding.fillRule(), Qt::WindingFill);
    EXPECT_EQ(evenOdd.fillRule(), Qt::OddEvenFill);
    // (50, 50) lies inside both squares. Drawn the same way round, they give a winding number of
    // 2, which is not zero and so filled; even-odd counts two crossings and leaves a hole. (10,
    // 10) lies in the outer square alone and is filled by even-odd too.
    EXPECT_TRUE(winding.contains(QPointF(50, 50)));
    EXPECT_FALSE(evenOdd.contains(QPointF(50, 50)));
    EXPECT_TRUE(evenOdd.contains(QPointF(10, 10)));
    // The rule must change only how the path is filled, not which pieces it is made of.
    EXPECT_EQ(winding.elementCount(), evenOdd.elementCount());
    // The squares end at x = 100, so only the curve piece can stretch the bounds this far.
    EXPECT_TRUE(winding.boundingRect().contains(QPointF(290, 50)));
}

TEST(PdPagePainters, AnchoredTextSitsOnItsAnchor) {
    // Finds the smallest box around the dark pixels. A null `QRect` united with another gives the
    // other, so the box starts at the first dark pixel and stays null when there is none.
    const auto inkBox = [](const QImage& image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (dark(image, x, y)) box = box.united(QRect(x, y, 1, 1));
            }
        }
        return box;
    };
    // With align -1 the text starts at the anchor's x, with 1 it ends there. A -1 in an expected
    // column means that this side isn't checked, as it depends on the width of the font in use.
    const struct {
        int align;
        double expectLeft;
        double expectRight;
    } cases[] = {{-1, 148, -1}, {1, -1, 148}};
    for (const auto& c : cases) {
        QImage image = blank(400, 400);
        {
            QPainter p(&image);
            drawAnchoredText(p, QStringLiteral("MMMM"), {148, 288}, QFont::Bold, Qt::black, 20,
                             c.align);
        }
        // The ink is measured, not the text's layout box. Glyphs keep a little space at their
        // sides, hence the tolerance of a few pixels.
        const QRect box = inkBox(image);
        ASSERT_FALSE(box.isNull()) << c.align;
        if (c.expectLeft >= 0) {
            EXPECT_NEAR(box.left(), c.expectLeft, 4) << c.align;
        }
        if (c.expectRight >= 0) {
            EXPECT_NEAR(box.right(), c.expectRight, 4) << c.align;
        }
        // Whatever the alignment, the anchor's y is the vertical middle of the letters, not their
        // baseline.
        EXPECT_NEAR(box.center().y(), 288, 6) << c.align;
    }
    QImage centred = blank(400, 400);
    {
        QPainter p(&centred);
        // Leaving out the alignment centres the text on the anchor, so the middle of the ink is
        // compared instead of an edge.
        drawAnchoredText(p, QStringLiteral("MMMM"), {200, 100}, QFont::Normal, Qt::black, 20);
    }
    EXPECT_NEAR(inkBox(centred).center().x(), 200, 4);

    QImage empty = blank(50, 50);
    {
        QPainter p(&empty);
        // A null string must leave the image untouched, and the ink box then stays null.
        drawAnchoredText(p, QString(), {25, 25}, QFont::Normal, Qt::black, 20);
    }
    EXPECT_TRUE(inkBox(empty).isNull());
}

}  // namespace
}  // namespace pdprops
