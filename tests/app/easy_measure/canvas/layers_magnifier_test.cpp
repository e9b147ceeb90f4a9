// The loupe, the corner pin and the survey page painters, and when each repaints.

#include <gtest/gtest.h>

#include <QPainter>

#include "easy_measure/canvas/easy_magnifier.h"
#include "layers_test_support.h"

namespace quillmark::easycanvas {
namespace {

using layers_testing::blankImage;
using layers_testing::isWhite;

QImage paintLoupe(const easy::EasyWorkspaceModel& model, QSizeF size, int side = 140) {
    QImage image = blankImage(side, side);
    QPainter canvas(&image);
    MagnifierPainter(model, {50, 50}).paint(canvas, size);
    canvas.end();
    return image;
}

bool isDark(QColor c) {
    return c.red() < 30 && c.green() < 30 && c.blue() < 40;
}

TEST(Magnifier, AnEmptySizeDrawsA130PixelLoupe) {
    EXPECT_DOUBLE_EQ(MagnifierPainter::diameterFor(QSizeF(0, 0)), 130);
    EXPECT_DOUBLE_EQ(MagnifierPainter::diameterFor(QSizeF(90, 120)), 90);
    easy::EasyWorkspaceModel model;  // its view has no size yet
    const QImage image = paintLoupe(model, QSizeF(0, 0));
    EXPECT_TRUE(isDark(image.pixelColor(65, 20)));
    EXPECT_TRUE(isDark(image.pixelColor(20, 65)));
    EXPECT_TRUE(isWhite(image.pixelColor(135, 65)));
    EXPECT_TRUE(isWhite(image.pixelColor(3, 3)));
}

TEST(Magnifier, CrossAndRingTellWhetherThePointerIsSnapped) {
    struct Case {
        bool snapped;
        QColor cross;
        QColor ring;
    };
    for (const Case& c : {Case{false, QColor(0xEF, 0x44, 0x44), QColor(0x3B, 0x82, 0xF6)},
                          Case{true, QColor(0x16, 0xA3, 0x4A), QColor(0x22, 0xC5, 0x5E)}}) {
        SCOPED_TRACE(c.snapped);
        easy::EasyWorkspaceModel model;
        if (c.snapped) model.snapIndicator = easy::DragTarget{"plot", 0, 0};
        const QImage image = paintLoupe(model, QSizeF(130, 130));
        // On the right arm of the cross, and on the ring (radius 64 about (65, 65)).
        EXPECT_EQ(image.pixelColor(65 + 12, 65), c.cross);
        const QColor ring = image.pixelColor(65, 1);
        EXPECT_NEAR(ring.red(), c.ring.red(), 40);
        EXPECT_NEAR(ring.green(), c.ring.green(), 40);
        EXPECT_NEAR(ring.blue(), c.ring.blue(), 40);
    }
}

TEST(Magnifier, ShowsTheCanvasOnceTheViewHasASize) {
    easy::EasyWorkspaceModel model;
    layers_testing::sizeView(model, 300, 300, 1);
    const QImage image = paintLoupe(model, QSizeF(130, 130));
    // The canvas background (#E8EDF5 with its faint grid) instead of the dark fill.
    const QColor inside = image.pixelColor(40, 40);
    EXPECT_GT(inside.red(), 200);
    EXPECT_GT(inside.blue(), 220);
}

TEST(Magnifier, EveryRebuiltLoupeRepaints) {
    easy::EasyWorkspaceModel model;
    EXPECT_TRUE(MagnifierPainter(model, {1, 1}).shouldRepaint(MagnifierPainter(model, {1, 1})));
}

TEST(CornerPin, TipAtTheMiddleOfTheTopEdgeAndSizeByScale) {
    struct Case {
        double scale;
        int width;
    };
    for (const Case c : {Case{0.5, 100}, Case{1.0, 160}}) {
        SCOPED_TRACE(c.scale);
        QImage image = blankImage(c.width, 140);
        QPainter canvas(&image);
        CornerPinPainter(c.scale).paint(canvas, QSizeF(c.width, 140));
        canvas.end();
        const double middle = c.width / 2.0;
        const auto at = [&](double designX, double designY) {
            return image.pixelColor(static_cast<int>(middle + (designX - 32) * c.scale),
                                    static_cast<int>(designY * c.scale));
        };
        // Green body beside the white disc; nothing beyond the 64 × 102 outline (and its shadow).
        const QColor body = at(8, 70);
        EXPECT_GT(body.green(), body.red() + 60);
        EXPECT_TRUE(isWhite(at(32, 112)));
        EXPECT_TRUE(isWhite(at(-6, 70)));
        EXPECT_TRUE(isWhite(at(70, 70)));
        // Near the tip the outline is narrow: left of it is empty, right below it is green.
        EXPECT_TRUE(isWhite(at(22, 4)));
        EXPECT_GT(at(32, 6).green(), 150);
    }
    EXPECT_NEAR(CornerPinPainter::outline().boundingRect().width(), 64, 1e-9);
    EXPECT_NEAR(CornerPinPainter::outline().boundingRect().height(), 102, 1e-9);
}

TEST(CornerPin, RepaintsOnlyForAnotherScale) {
    EXPECT_FALSE(CornerPinPainter(0.5).shouldRepaint(CornerPinPainter(0.5)));
    EXPECT_TRUE(CornerPinPainter(0.5).shouldRepaint(CornerPinPainter(0.6)));
}

TEST(SurveyPage, PageIsScaledIntoTheBox) {
    // The page's top-left quarter in red; at 620 × 877 the page is drawn at a quarter size.
    const SurveyPagePainter page(
        [](QPainter& canvas) { canvas.fillRect(QRectF(0, 0, 1240, 1754), Qt::red); }, 1);
    QImage image = blankImage(620, 877);
    QPainter canvas(&image);
    page.paint(canvas, QSizeF(620, 877));
    canvas.end();
    EXPECT_EQ(image.pixelColor(150, 400), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(308, 436), QColor(Qt::red));
    EXPECT_TRUE(isWhite(image.pixelColor(312, 200)));
    EXPECT_TRUE(isWhite(image.pixelColor(100, 441)));
}

TEST(SurveyPage, RepaintsOnlyWhenThePageOptionsChange) {
    const std::size_t options = surveyPageOptionsHash(1, 1, 1, 1, "drawing");
    const SurveyPagePainter first([](QPainter&) {}, options);
    // Another renderer (another model or other report details) with the same options.
    const SurveyPagePainter same([](QPainter& c) { c.fillRect(QRectF(0, 0, 9, 9), Qt::red); },
                                 surveyPageOptionsHash(1, 1, 1, 1, "drawing"));
    EXPECT_FALSE(same.shouldRepaint(first));
    struct Change {
        double a, b, c, d;
        const char* text;
    };
    for (const Change& change : {Change{2, 1, 1, 1, "drawing"}, Change{1, 2, 1, 1, "drawing"},
                                 Change{1, 1, 2, 1, "drawing"}, Change{1, 1, 1, 2, "drawing"},
                                 Change{1, 1, 1, 1, "line"}}) {
        SCOPED_TRACE(change.text);
        const SurveyPagePainter changed(
            [](QPainter&) {},
            surveyPageOptionsHash(change.a, change.b, change.c, change.d, change.text));
        EXPECT_TRUE(changed.shouldRepaint(first));
    }
}

}  // namespace
}  // namespace quillmark::easycanvas
