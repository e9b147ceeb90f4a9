// The marker style choice and the side-letter thumbnail of the proportional division panel.

#include "measuring/preview_painters.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

namespace quillmark::measuring {
namespace {

QImage blankImage(int width, int height, QColor fill = Qt::white) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

bool isWhite(QColor c) {
    return c.red() > 245 && c.green() > 245 && c.blue() > 245;
}

TEST(SideLetters, LettersThenNumbersAndTheLastSideWraps) {
    EXPECT_EQ(sideLetter(0), "A");
    EXPECT_EQ(sideLetter(25), "Z");
    EXPECT_EQ(sideLetter(26), "27");
    EXPECT_EQ(sideLetterLabel(0, 4), "A-B");
    EXPECT_EQ(sideLetterLabel(3, 4), "D-A");
    EXPECT_EQ(sideLetterLabel(25, 30), "Z-27");
    EXPECT_EQ(sideLetterLabel(29, 30), "30-A");
}

TEST(SideLetters, ThumbnailFitsThePlotAndPutsLabelsOutsideItsSides) {
    // A 100 × 50 plot in a 280 × 180 box: scale min(200/100, 100/50) = 2, centred.
    const SideLetterThumbnailPainter thumbnail({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, 1);
    const std::vector<QPointF> fitted = thumbnail.fittedPoints(QSizeF(280, 180));
    ASSERT_EQ(fitted.size(), 4u);
    EXPECT_EQ(fitted[0], QPointF(40, 40));
    EXPECT_EQ(fitted[2], QPointF(240, 140));
    const std::vector<QPointF> labels = thumbnail.labelCentres(QSizeF(280, 180));
    ASSERT_EQ(labels.size(), 4u);
    // The top side's label 18 pixels above its middle, the right side's 18 to the right.
    EXPECT_NEAR(labels[0].x(), 140, 1e-9);
    EXPECT_NEAR(labels[0].y(), 40 - 18, 1e-9);
    EXPECT_NEAR(labels[1].x(), 240 + 18, 1e-9);
    EXPECT_NEAR(labels[1].y(), 90, 1e-9);

    QImage image = blankImage(280, 180);
    QPainter canvas(&image);
    thumbnail.paint(canvas, QSizeF(280, 180));
    canvas.end();
    // The highlighted right side in green, the bottom side in grey.
    const QColor right = image.pixelColor(240, 90);
    EXPECT_GT(right.green(), right.red() + 60);
    const QColor bottom = image.pixelColor(140, 140);
    EXPECT_FALSE(isWhite(bottom));
    EXPECT_LT(std::abs(bottom.red() - bottom.green()), 40);
}

TEST(SideLetters, FewerThanTwoPointsDrawNothing) {
    QImage image = blankImage(60, 60);
    QPainter canvas(&image);
    SideLetterThumbnailPainter({{5, 5}}, 0).paint(canvas, QSizeF(60, 60));
    canvas.end();
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) ASSERT_TRUE(isWhite(image.pixelColor(x, y)));
    }
}

TEST(MarkerStylePreview, LineAndMarkerInTheBox) {
    EXPECT_DOUBLE_EQ(markerPreviewRadius("dot"), 4.0);
    EXPECT_DOUBLE_EQ(markerPreviewRadius("cross"), 5.25);
    EXPECT_DOUBLE_EQ(markerPreviewRadius("ring"), 4.75);
    EXPECT_DOUBLE_EQ(markerPreviewRadius("other"), 4.75);
    QImage image = blankImage(40, 28);
    QPainter canvas(&image);
    MarkerStylePreviewPainter("square", Qt::blue).paint(canvas, QSizeF(40, 28));
    canvas.end();
    // The square (side 6.75) in full colour at the centre, the faded line near the left end.
    EXPECT_EQ(image.pixelColor(20, 14), QColor(Qt::blue));
    const QColor line = image.pixelColor(5, 20);
    EXPECT_FALSE(isWhite(line));
    EXPECT_GT(line.red(), 60);
    EXPECT_TRUE(MarkerStylePreviewPainter("dot", Qt::blue)
                    .shouldRepaint(MarkerStylePreviewPainter("ring", Qt::blue)));
    EXPECT_FALSE(MarkerStylePreviewPainter("dot", Qt::blue)
                     .shouldRepaint(MarkerStylePreviewPainter("dot", Qt::blue)));
}

// ---- survey boundary preview ----

TEST(PreviewFit, CentresTheBoundsWithAMarginAndFlipsY) {
    const std::vector<QPointF> points{{0, 0}, {100, 50}};
    const PreviewFit fit = PreviewFit::of(points, QSizeF(244, 144));
    EXPECT_DOUBLE_EQ(fit.scale, 2);
    EXPECT_EQ(fit.map({0, 0}), QPointF(22, 122));
    EXPECT_EQ(fit.map({100, 50}), QPointF(222, 22));
    // A tap within 24 pixels takes the nearest point; farther away none.
    EXPECT_EQ(fit.pointNear(points, QPointF(30, 115)), 0);
    EXPECT_EQ(fit.pointNear(points, QPointF(210, 30)), 1);
    EXPECT_EQ(fit.pointNear(points, QPointF(122, 72)), -1);
    // One point sits in the middle of the box.
    EXPECT_EQ(PreviewFit::of({{5, 5}}, QSizeF(100, 60)).map({5, 5}), QPointF(50, 30));
}

TEST(SurveyBoundaryPreview, FilledOnlyWhenClosedWithThreePicks) {
    // A right triangle of picks; its fill shows at a point inside it, away from dots and sides.
    const std::vector<QPointF> points{{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    struct Case {
        std::vector<int> order;
        bool closed;
        bool filled;
    };
    for (const Case& c :
         {Case{{0, 1, 2}, true, true}, Case{{0, 1, 2}, false, false}, Case{{0, 1}, true, false}}) {
        SCOPED_TRACE(::testing::Message() << c.order.size() << " " << c.closed);
        SurveyBoundaryPreviewPainter::Input input;
        input.points = points;
        input.order = c.order;
        input.closed = c.closed;
        QSizeF told;
        input.onSize = [&](QSizeF size) { told = size; };
        const SurveyBoundaryPreviewPainter painter(input);
        EXPECT_EQ(painter.drawsClosed(), c.filled);
        QImage image = blankImage(144, 144);
        QPainter canvas(&image);
        painter.paint(canvas, QSizeF(144, 144));
        canvas.end();
        EXPECT_EQ(told, QSizeF(144, 144));
        // North up: the picks are drawn at (22,122), (122,122) and (22,22); (45,60) lies inside
        // that triangle, clear of its sides and dots.
        const QColor inside = image.pixelColor(45, 60);
        const QColor plain(0xF6, 0xF7, 0xF2);
        EXPECT_EQ(inside != plain, c.filled);
    }
}

TEST(SurveyBoundaryPreview, NamesOnlyUpToFourHundredPoints) {
    for (const std::size_t count : {400u, 401u}) {
        SurveyBoundaryPreviewPainter::Input input;
        input.points.assign(count, QPointF(1, 1));
        EXPECT_EQ(SurveyBoundaryPreviewPainter(input).drawsNames(), count <= 400);
    }
}

}  // namespace
}  // namespace quillmark::measuring
