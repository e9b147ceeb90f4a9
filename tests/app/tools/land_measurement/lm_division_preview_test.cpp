// The division previews: fitting points into a box, the side preview with its lettered sides,
// the pieces preview with names and areas, and repainting by list identity.
#include "tools/land_measurement/lm_division_preview.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "recording_painter.h"

using namespace quillmark::landmeasure;
using quillmark::landmeasure::testing::DrawnItem;
using quillmark::landmeasure::testing::Recording;
using quillmark::landmeasure::testing::RecordingDevice;

namespace {

const QColor kGreen(0x10, 0xB9, 0x81);

template <class Preview>
Recording recordPreview(const Preview& preview, QSize size = {300, 200}) {
    RecordingDevice device(size);
    {
        QPainter painter(&device);
        preview.paint(painter, QSizeF(size));
    }
    return device.recording();
}

bool sameColourRgb(const QColor& a, const QColor& b) {
    return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue();
}

const std::vector<LandPoint> kRectangle{{0, 0}, {40, 0}, {40, 20}, {0, 20}};

}  // namespace

TEST(FitPointsToBox, ScalesAndCentresWithExtentsBelowOneCountingAsOne) {
    struct Case {
        const char* name;
        std::vector<LandPoint> points;
        PointFit fit;
    };
    const Case cases[] = {
        // (300 - 80) / 40 = 5.5 against (200 - 80) / 20 = 6: 5.5; 220 x 110 centred.
        {"rectangle", kRectangle, {5.5, 40, 45}},
        // A single point: both divisors 1, scale min(220, 120); the point lands at the centre.
        {"single point", {{3, 4}}, {120, 150 - 360, 100 - 480}},
        // A flat line 40 long: the height counts as 1.
        {"flat line", {{10, 5}, {50, 5}}, {5.5, 40 - 55, 100 - 27.5}},
    };
    for (const Case& c : cases) {
        const PointFit fit = fitPointsToBox(c.points, {300, 200}, 40);
        EXPECT_DOUBLE_EQ(fit.scale, c.fit.scale) << c.name;
        EXPECT_DOUBLE_EQ(fit.offsetX, c.fit.offsetX) << c.name;
        EXPECT_DOUBLE_EQ(fit.offsetY, c.fit.offsetY) << c.name;
    }
    EXPECT_EQ(fitPointsToBox({{3, 4}}, {300, 200}, 40).map({3, 4}), QPointF(150, 100));
}

TEST(DrawCentredText, CentredOnThePointInTheDefaultColour) {
    RecordingDevice device;
    {
        QPainter painter(&device);
        drawCentredText(painter, "A-B", {100, 50});
    }
    const auto text = device.findText("A-B");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->pen.color(), QColor(0x0F, 0x1B, 0x2D));
    EXPECT_NEAR(text->origin.x() + text->bounds.width() / 2, 100, 0.5);
}

TEST(DivisionSidePreviewTest, LettersEverySideAndPicksOutTheChosenOne) {
    const Recording device = recordPreview(DivisionSidePreview(kRectangle, 2));
    EXPECT_EQ(device.texts(), (std::vector<QString>{"A-B", "B-C", "C-D", "D-A"}));
    EXPECT_TRUE(sameColourRgb(device.findText("C-D")->pen.color(), kGreen));
    EXPECT_TRUE(sameColourRgb(device.findText("A-B")->pen.color(), QColor(0x8B, 0x98, 0xAC)));
    // The chosen side C-D is the bottom edge (y 20 maps to 155); its label lies 18 px below.
    const auto label = device.findText("C-D");
    EXPECT_GT(label->origin.y(), 155);
    std::vector<DrawnItem> chosen;
    for (const DrawnItem& item : device.items())
        if (item.kind == DrawnItem::Kind::line && item.pen.widthF() == 3) chosen.push_back(item);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].line, QLineF(QPointF(260, 155), QPointF(40, 155)));
    // The light green fill of the plot.
    bool fill = false;
    for (const DrawnItem& item : device.items())
        fill |= item.brush.style() != Qt::NoBrush && sameColourRgb(item.brush.color(), kGreen) &&
                item.brush.color().alpha() == 20;
    EXPECT_TRUE(fill);

    EXPECT_TRUE(recordPreview(DivisionSidePreview(std::vector<LandPoint>{{0, 0}, {1, 1}}, 0))
                    .items()
                    .empty());
}

TEST(DivisionPiecesPreviewTest, PiecesInTheirColoursWithNameAndArea) {
    std::vector<DivisionPiece> pieces(3);
    pieces[0].polygon = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    pieces[0].name = "শরিক ১";
    pieces[0].colour = 0xFFEF4444;
    pieces[0].areaShatak = 12.345;
    pieces[1].polygon = {{20, 0}, {40, 0}, {40, 20}, {20, 20}};
    pieces[1].name = "শরিক ২";
    pieces[1].colour = 0xFF3B82F6;
    pieces[1].areaShatak = 7;
    // Two points only: not painted, but it widens the common fit to x 80.
    pieces[2].polygon = {{40, 0}, {80, 0}};
    pieces[2].name = "skipped";
    pieces[2].colour = 0xFF22C55E;
    const Recording device = recordPreview(DivisionPiecesPreview(pieces));
    EXPECT_EQ(device.texts(), (std::vector<QString>{"শরিক ১", "১২.৩৫ শতক", "শরিক ২", "৭.০০ শতক"}));
    // Fit with margin 46 over x 0 .. 80: scale (300 - 92) / 80 = 2.6, so piece 1 spans
    // x 46 .. 98 and its label sits at its centre (72).
    const auto name = device.findText("শরিক ১");
    EXPECT_NEAR(name->origin.x() + name->bounds.width() / 2, 72, 0.5);
    int redFills = 0;
    int redOutlines = 0;
    for (const DrawnItem& item : device.items()) {
        if (item.brush.style() != Qt::NoBrush &&
            sameColourRgb(item.brush.color(), QColor(0xEF, 0x44, 0x44))) {
            ++redFills;
            EXPECT_NEAR(item.brush.color().alphaF(), 0.45, 0.003);
            EXPECT_DOUBLE_EQ(item.bounds.left(), 46);
            EXPECT_DOUBLE_EQ(item.bounds.right(), 98);
        }
        if (item.kind == DrawnItem::Kind::polygon && item.pen.style() != Qt::NoPen &&
            item.pen.color() == QColor(0xEF, 0x44, 0x44) && item.pen.widthF() == 2)
            ++redOutlines;
    }
    EXPECT_EQ(redFills, 1);
    EXPECT_EQ(redOutlines, 1);

    EXPECT_TRUE(recordPreview(DivisionPiecesPreview(std::vector<DivisionPiece>{})).items().empty());
}

TEST(DivisionPreviews, RepaintOnlyForAnotherListOrSide) {
    auto points = std::make_shared<const std::vector<LandPoint>>(kRectangle);
    const DivisionSidePreview side(points, 1);
    EXPECT_FALSE(DivisionSidePreview(points, 1).shouldRepaint(side));
    EXPECT_TRUE(DivisionSidePreview(points, 2).shouldRepaint(side));
    // An equal list is still another list.
    EXPECT_TRUE(DivisionSidePreview(kRectangle, 1).shouldRepaint(side));

    auto pieces = std::make_shared<const std::vector<DivisionPiece>>(1);
    const DivisionPiecesPreview preview(pieces);
    EXPECT_FALSE(DivisionPiecesPreview(pieces).shouldRepaint(preview));
    EXPECT_TRUE(DivisionPiecesPreview(std::vector<DivisionPiece>(1)).shouldRepaint(preview));

    DivisionPreviewView view;
    view.setPreview(side);
    view.setPreview(DivisionSidePreview(points, 1));
    EXPECT_EQ(view.repaintRequests(), 1);
    view.setPreview(DivisionSidePreview(points, 3));
    view.setPreview(preview);  // another kind of preview always paints
    EXPECT_EQ(view.repaintRequests(), 3);
}

TEST(DivisionPreviewViewTest, ShowsItsPreviewInAPicture) {
    DivisionPreviewView view;
    view.resize(300, 200);
    view.setPreview(DivisionSidePreview(kRectangle, 0));
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // The chosen side A-B is the top edge at y 45, 3 px wide in green.
    const QColor edge = image.pixelColor(150, 45);
    EXPECT_GT(edge.green(), 150);
    EXPECT_LT(edge.red(), 60);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}
