// The cut preview painted into an image (part fills, the dashed and solid cut line, the inside
// piece, crossings, handles with the active one), its labels (units only with a scale, names of
// parts in several polygons, the push away from the line, no line when the ends coincide) and
// the polygon routines it places them with.

#include "primer_measure/overlays/cut_preview_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>
#include <numbers>

#include "primer_measure/document/measure_settings.h"
#include "tests/app/primer_measure/document/state_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kPi = std::numbers::pi;
// Drawing point (0, 0) lands at this image pixel.
constexpr double kOffset = 80;

MeasurePolygon squareOf(double side) {
    return {{0, 0}, {side, 0}, {side, side}, {0, side}};
}

// A colour at `alpha` over white.
QColor overWhite(QRgb rgb, double alpha) {
    const QColor c = QColor::fromRgba(rgb);
    const auto mix = [alpha](int v) { return 255 * (1 - alpha) + v * alpha; };
    return QColor(static_cast<int>(std::lround(mix(c.red()))),
                  static_cast<int>(std::lround(mix(c.green()))),
                  static_cast<int>(std::lround(mix(c.blue()))));
}

double colourDistance(const QColor& a, const QColor& b) {
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

class CutPreviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        settings_ = normalizeDrawingSettings(std::nullopt);
    }

    QImage paint(const CutPreview& preview, int activeHandle = -1, double feetPerUnit = 1) const {
        QImage image(460, 520, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        canvas.translate(kOffset, kOffset);
        CutPreviewPainter(preview, 1, feetPerUnit, settings_, activeHandle).paint(canvas);
        canvas.end();
        return image;
    }

    static QColor at(const QImage& image, double x, double y) {
        return image.pixelColor(static_cast<int>(std::lround(x + kOffset)),
                                static_cast<int>(std::lround(y + kOffset)));
    }

    nlohmann::ordered_json settings_;
};

// A 300 × 300 plot cut by the vertical line x = 200: part 1 is the strip right of it.
CutPreview verticalCut() {
    return computeCutPreview(squareOf(300), {200, -60}, {200, 360});
}

TEST_F(CutPreviewTest, PartsLineCrossingsAndHandlesInTheirColours) {
    const CutPreview preview = verticalCut();
    ASSERT_TRUE(preview.isValid());
    const QImage image = paint(preview, 0);
    // Fills at 0.26 of each part's colour.
    EXPECT_LT(colourDistance(at(image, 280, 60), overWhite(kCutPartOneColour, 0.26)), 4);
    EXPECT_LT(colourDistance(at(image, 60, 60), overWhite(kCutPartTwoColour, 0.26)), 4);
    // The inside piece and a crossing's centre in the cut red.
    const QColor red = QColor::fromRgba(kCutRedColour);
    EXPECT_LT(colourDistance(at(image, 200, 200), red), 8);
    EXPECT_LT(colourDistance(at(image, 200, 300), red), 8);
    // The dashed line beyond the end (and its handle): both dashes and gaps within 20 pixels.
    int dashes = 0;
    int gaps = 0;
    for (int y = 385; y < 405; ++y) {
        const QColor c = at(image, 200, y);
        (c.red() - c.green() > 40 ? dashes : gaps) += 1;
    }
    EXPECT_GT(dashes, 0);
    EXPECT_GT(gaps, 0);
    // The start handle is active (red ring), the end handle at rest (green ring).
    const QColor green = QColor::fromRgba(kCutHandleColour);
    const QColor startRing = at(image, 212, -60);
    const QColor endRing = at(image, 212, 360);
    EXPECT_LT(colourDistance(startRing, red), colourDistance(startRing, green));
    EXPECT_LT(colourDistance(endRing, green), colourDistance(endRing, red));
    // The middle handle's white disc between its arrows.
    EXPECT_GT(at(image, 204, 154).lightness(), 240);
}

TEST_F(CutPreviewTest, LabelsNeedAScale) {
    const CutPreview preview = verticalCut();
    for (const double fpu : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        const CutPreviewPainter painter(preview, 1, fpu, settings_);
        EXPECT_FALSE(painter.showsLabels()) << fpu;
        EXPECT_TRUE(painter.labels().empty()) << fpu;
        // The rest is painted as before.
        const QImage image = paint(preview, -1, fpu);
        EXPECT_LT(colourDistance(at(image, 280, 60), overWhite(kCutPartOneColour, 0.26)), 4);
    }
    const CutPreviewPainter scaled(preview, 1, 1, settings_);
    EXPECT_TRUE(scaled.showsLabels());
    // Two cut sides in two pieces each, two uncut sides, one inside piece, two part labels.
    EXPECT_EQ(scaled.labels().size(), 2u * 2 + 2 + 1 + 2);
}

TEST_F(CutPreviewTest, SidePieceLabelsLieInsideTheirPartsInTheirColours) {
    const CutPreview preview = verticalCut();
    const CutPreviewPainter painter(preview, 1, 1, settings_);
    int sideLabels = 0;
    for (const auto& label : painter.labels()) {
        if (label.background == QColor(Qt::white)) continue;
        ++sideLabels;
        const MeasurePoint c{label.centre.x(), label.centre.y()};
        const bool inOne = measurePolygonContains(preview.firstPieces.front(), c);
        const bool inTwo = measurePolygonContains(preview.secondPieces.front(), c);
        EXPECT_TRUE(inOne || inTwo) << label.text.toStdString();
        EXPECT_EQ(label.background == QColor::fromRgba(kCutPartOneColour), inOne)
            << label.text.toStdString();
        EXPECT_EQ(label.textColour, QColor(Qt::white));
    }
    EXPECT_EQ(sideLabels, 6);
}

TEST_F(CutPreviewTest, PartLabelsKeepClearOfTheLine) {
    const CutPreview preview = verticalCut();
    const CutPreviewPainter painter(preview, 1, 1, settings_);
    const auto line = cutLineNormalForm(preview.lineStart, preview.lineEnd);
    ASSERT_TRUE(line.has_value());
    int parts = 0;
    for (const auto& label : painter.labels()) {
        if (!label.text.startsWith(QString::fromUtf8("অংশ"))) continue;
        ++parts;
        const QSizeF size = measureCutLabel(label.text, 1);
        const auto [n, d] = *line;
        const double s = label.centre.x() * n.first + label.centre.y() * n.second - d;
        const double need =
            (std::fabs(n.first) * size.width() + std::fabs(n.second) * size.height()) / 2 + 24;
        EXPECT_GE(std::fabs(s), need - 1e-9) << label.text.toStdString();
        EXPECT_EQ(label.text.split('\n').front(),
                  QString::fromUtf8(parts == 1 ? "অংশ ১" : "অংশ ২"));
    }
    EXPECT_EQ(parts, 2);
}

TEST_F(CutPreviewTest, PartsOfSeveralPolygonsAreNumbered) {
    // A U whose two arms are cut across: one part is the base, the other the two arm ends.
    const MeasurePolygon u = {{0, 0},   {100, 0}, {100, 100}, {70, 100},
                              {70, 30}, {30, 30}, {30, 100},  {0, 100}};
    const CutPreview preview = computeCutPreview(u, {120, 60}, {-20, 60});
    ASSERT_EQ(preview.firstPieces.size() + preview.secondPieces.size(), 3u);
    std::vector<QString> firstLines;
    for (const auto& label : CutPreviewPainter(preview, 1, 1, settings_).labels()) {
        if (label.text.startsWith(QString::fromUtf8("অংশ"))) {
            firstLines.push_back(label.text.split('\n').front());
        }
    }
    const bool severalFirst = preview.firstPieces.size() == 2;
    const QString one = QString::fromUtf8("অংশ ১");
    const QString two = QString::fromUtf8("অংশ ২");
    const QString severalName = severalFirst ? one : two;
    const QString singleName = severalFirst ? two : one;
    std::vector<QString> expected;
    if (severalFirst) {
        expected = {severalName + QString::fromUtf8(" · ১"),
                    severalName + QString::fromUtf8(" · ২"), singleName};
    } else {
        expected = {singleName, severalName + QString::fromUtf8(" · ১"),
                    severalName + QString::fromUtf8(" · ২")};
    }
    EXPECT_EQ(firstLines, expected);
}

TEST_F(CutPreviewTest, CoincidingEndsDrawNoLineAndLabelsHaveNoLine) {
    CutPreview preview;
    preview.lineStart = {150, 150};
    preview.lineEnd = {150, 150};
    preview.outline = squareOf(300);
    preview.firstPieces = {squareOf(300)};
    const CutPreviewPainter painter(preview, 1, 1, settings_);
    int edges = 0;
    for (const auto& label : painter.labels()) {
        if (label.text.startsWith(QString::fromUtf8("অংশ"))) {
            // Left at its label point: the square's centre.
            EXPECT_NEAR(label.centre.x(), 150, 1e-9);
            EXPECT_NEAR(label.centre.y(), 150, 1e-9);
        } else {
            ++edges;
            // Without a line no side counts as lying on part 1's side.
            EXPECT_EQ(label.background, QColor::fromRgba(kCutPartTwoColour));
        }
    }
    EXPECT_EQ(edges, 4);
    const QImage image = paint(preview);
    // Above the plot, on the line's would-be course: nothing red.
    for (int y = -45; y < -25; ++y) {
        const QColor c = at(image, 150, y);
        EXPECT_LT(c.red() - c.green(), 20) << y;
    }
}

TEST(CutPreviewGeometry, LabelAngleNeverReadsUpsideDown) {
    struct Case {
        double angle;
        double expected;
    } cases[] = {{0, 0}, {kPi / 2, kPi / 2}, {-kPi / 2, kPi / 2}, {3, 3 + kPi}, {-1, -1}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(uprightCutLabelAngle(c.angle), c.expected);
}

TEST(CutPreviewGeometry, LabelPointAndNormalForm) {
    // A U with a wider left arm whose centroid falls in the notch: the middle of the left arm.
    const MeasurePolygon u = {{0, 0},   {100, 0}, {100, 100}, {70, 100},
                              {70, 30}, {40, 30}, {40, 100},  {0, 100}};
    const MeasurePoint inU = polygonLabelPoint(u);
    EXPECT_DOUBLE_EQ(inU.first, 20);
    EXPECT_GT(inU.second, 30);
    EXPECT_LT(inU.second, 100);
    EXPECT_EQ(polygonLabelPoint(squareOf(10)), (MeasurePoint{5, 5}));
    EXPECT_EQ(polygonLabelPoint({}), (MeasurePoint{0, 0}));
    EXPECT_EQ(polygonLabelPoint({{0, 0}, {2, 0}, {4, 0}}), (MeasurePoint{2, 0}));

    EXPECT_FALSE(cutLineNormalForm({1, 1}, {1, 1}).has_value());
    const auto line = cutLineNormalForm({5, 5}, {5, 15});
    ASSERT_TRUE(line.has_value());
    EXPECT_DOUBLE_EQ(line->first.first, -1);
    EXPECT_DOUBLE_EQ(line->first.second, 0);
    EXPECT_DOUBLE_EQ(line->second, -5);
}

class CutOverlayState : public quillmark::testing::StateFixture {};

TEST_F(CutOverlayState, PaintedOnlyWhileTheCutToolHoldsALine) {
    editor->documentOpen = true;
    editor->document.feetPerPixel = 1;
    editor->document.drawingStyle = normalizeDrawingSettings(std::nullopt);
    editor->document.items.push_back(makeMeasureItem("plot", squareOf(300), Json::object()));
    QImage image(460, 520, QImage::Format_ARGB32);
    const auto paintState = [&] {
        image.fill(Qt::white);
        QPainter canvas(&image);
        canvas.translate(kOffset, kOffset);
        return paintMeasureCutOverlay(canvas, *state);
    };
    EXPECT_FALSE(paintState());
    EXPECT_EQ(image.pixelColor(static_cast<int>(kOffset + 280), static_cast<int>(kOffset + 60)),
              QColor(Qt::white));

    state->itemSelection() = {0};
    startManualCut(*state);
    state->cut.lineStart = MeasurePoint{200, -60};
    state->cut.lineEnd = MeasurePoint{200, 360};
    state->cut.draggedHandle = 1;
    ASSERT_TRUE(paintState());
    const QColor partOne =
        image.pixelColor(static_cast<int>(kOffset + 280), static_cast<int>(kOffset + 60));
    EXPECT_LT(colourDistance(partOne, overWhite(kCutPartOneColour, 0.26)), 4);
    // The dragged end handle is the active one.
    const QColor endRing =
        image.pixelColor(static_cast<int>(kOffset + 212), static_cast<int>(kOffset + 360));
    EXPECT_LT(colourDistance(endRing, QColor::fromRgba(kCutRedColour)),
              colourDistance(endRing, QColor::fromRgba(kCutHandleColour)));
}

}  // namespace
}  // namespace quillmark::primer
