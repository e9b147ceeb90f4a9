// The caption services of the outline layers: colour texts, the text width cache, drawing a text
// (sizes, halo, pill), caption styles by stage, and text laid along a path.

#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/text_path.h"
#include "geometry/point_in_polygon.h"
#include "outline_test_support.h"

namespace quillmark::freeform {
namespace {

using outlinetest::countNear;

TEST(CssColour, ReadsHexAndRgbFormsAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> argb;
    };
    const Case cases[] = {
        {"#FF0000", 0xFFFF0000},
        {"  RGB(255, 0, 0)  ", 0xFFFF0000},
        {"#1e8", 0xFF11EE88},
        {"#0f1b2d", 0xFF0F1B2D},
        {"#12345678", std::nullopt},
        {"#12345", std::nullopt},
        {"#ggg", std::nullopt},
        {"rgba(255, 0, 0, 0.5)", 0x80FF0000},  // 127.5 rounds up
        {"rgb(300, 0, 0)", 0xFFFF0000},        // clamped
        {"rgb(10.5, 0, 0)", 0xFF0B0000},       // halves away from zero
        {"rgb(1..2, 0, 0)", std::nullopt},
        {"rgb(., 0, 0)", std::nullopt},
        {"rgb(1, 2)", std::nullopt},
        {"red", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseCssColor(c.text), c.argb) << c.text;
    }
}

TEST(CssColour, DefaultsWhenMissingOrUnreadable) {
    EXPECT_EQ(colorOrDefault(std::nullopt).rgba(), 0xFF0F1B2Du);
    EXPECT_EQ(colorOrDefault("nonsense").rgba(), 0xFF0F1B2Du);
    EXPECT_EQ(colorOrDefault("nonsense", 0xFFEF4444).rgba(), 0xFFEF4444u);
    EXPECT_EQ(colorOrDefault("#abc").rgba(), 0xFFAABBCCu);
}

TEST(TextWidth, ScalesLinearlyAndEmptiesItsCacheBeyond4000Entries) {
    quillmark::testing::ensureApp();
    const double at10 = measureTextWidth("জ্যা ১২'-৬\"", 10, true);
    EXPECT_GT(at10, 0);
    EXPECT_NEAR(measureTextWidth("জ্যা ১২'-৬\"", 25, true), at10 * 2.5, 1e-9);
    EXPECT_GE(measureTextWidth("WWWW", 10, true), measureTextWidth("WWWW", 10, false));

    // Fill the cache to the limit with distinct texts, then one more empties it.
    for (int i = 0; measureTextCacheSize() < 4000; ++i)
        measureTextWidth("fill " + std::to_string(i), 10);
    EXPECT_EQ(measureTextCacheSize(), 4000u);
    const double width = measureTextWidth("the one after", 10);
    EXPECT_GT(width, 0);
    EXPECT_EQ(measureTextCacheSize(), 0u);
    EXPECT_DOUBLE_EQ(measureTextWidth("the one after", 10), width);
    EXPECT_EQ(measureTextCacheSize(), 1u);
}

QImage textImage(const std::string& text, double size, const CanvasTextOptions& options) {
    quillmark::testing::ensureApp();
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawCanvasText(painter, text, {100, 50}, Qt::black, size, options);
    painter.end();
    return image;
}

TEST(CanvasText, DrawsNothingBelowOnePixelOrWhenEmpty) {
    const QRect all(0, 0, 200, 100);
    EXPECT_EQ(countNear(textImage("১২৩", 0.9, {}), all, Qt::black, 120), 0);
    EXPECT_EQ(countNear(textImage("১২৩", std::nan(""), {}), all, Qt::black, 120), 0);
    EXPECT_EQ(countNear(textImage("", 20, {}), all, Qt::black, 120), 0);
    EXPECT_GT(countNear(textImage("১২৩", 20, {}), all, Qt::black, 120), 10);
}

// The halo is four soft shadows, one pixel to each side with a blur of 1.5: it fades out over a
// few pixels around the letters, where four sharp copies would stop one pixel from them.
TEST(CanvasText, TheHaloIsFourSoftShadowsAroundTheLetters) {
    quillmark::testing::ensureApp();
    const auto drawn = [](std::optional<QColor> halo, int rotationDegrees) {
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        CanvasTextOptions options;
        options.halo = halo;
        options.rotation = rotationDegrees * std::numbers::pi / 180;
        drawCanvasText(painter, "১২৩", {100, 50}, halo ? QColor(Qt::black) : QColor(Qt::white), 24,
                       options);
        painter.end();
        return image;
    };
    for (const int rotation : {0, 30}) {
        SCOPED_TRACE(rotation);
        const QImage letters = drawn(std::nullopt, rotation);      // the letters alone, in white
        const QImage haloed = drawn(QColor(Qt::white), rotation);  // only the halo shows
        // Distance of every pixel to the nearest inked pixel of the letters, up to 6.
        const auto inked = [&](int x, int y) { return qGray(letters.pixel(x, y)) > 40; };
        int within1 = 0, litWithin1 = 0, beyond2 = 0, litBeyond2 = 0, litBeyond5 = 0;
        for (int y = 6; y < 94; ++y) {
            for (int x = 6; x < 194; ++x) {
                if (inked(x, y)) continue;
                int d = 7;
                for (int dy = -6; dy <= 6; ++dy)
                    for (int dx = -6; dx <= 6; ++dx)
                        if (inked(x + dx, y + dy))
                            d = std::min(d, std::max(std::abs(dx), std::abs(dy)));
                const int light = qGray(haloed.pixel(x, y));
                if (d == 1) {
                    ++within1;
                    litWithin1 += light > 60;
                } else if (d >= 3 && d <= 4) {
                    ++beyond2;
                    litBeyond2 += light > 6;
                } else if (d >= 7) {
                    litBeyond5 += light > 6;
                }
            }
        }
        ASSERT_GT(within1, 50);
        EXPECT_GT(litWithin1, within1 * 9 / 10) << "the halo is strong next to the letters";
        EXPECT_GT(litBeyond2, beyond2 / 4) << "the halo fades out softly, not at one pixel";
        EXPECT_EQ(litBeyond5, 0) << "the halo stays near the letters";
    }
}

TEST(CanvasText, APillIsCentredOnTheAnchor) {
    CanvasTextOptions options;
    options.background = QColor(Qt::blue);
    options.padX = 10;
    const QImage image = textImage("W", 20, options);
    // The pill reaches further than the text on both sides by the padding, symmetrically.
    int left = 200;
    int right = -1;
    for (int x = 0; x < 200; ++x) {
        if (outlinetest::near(image.pixelColor(x, 50), Qt::blue, 10)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    ASSERT_LT(left, right);
    EXPECT_NEAR((left + right) / 2.0, 100, 1.5);
    EXPECT_GE(right - left, 20);
}

TEST(CanvasText, LinesOfATextStartAtTheLeftOfItsBlock) {
    // A short line over a long one: the block is as wide as the long line and centred on the
    // anchor; both lines start at its left edge, one under the other.
    const QImage image = textImage("W\nWWWWW", 16, {});
    const auto inkColumns = [&](int top, int bottom) {
        int left = 200;
        int right = -1;
        for (int y = top; y <= bottom; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (outlinetest::near(image.pixelColor(x, y), Qt::black, 120)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return std::pair{left, right};
    };
    const auto [shortLeft, shortRight] = inkColumns(0, 49);
    const auto [longLeft, longRight] = inkColumns(51, 99);
    ASSERT_LT(shortLeft, shortRight);
    ASSERT_LT(longLeft, longRight);
    EXPECT_NEAR(shortLeft, longLeft, 2);
    EXPECT_LT(shortRight, longRight - 40);
    EXPECT_NEAR((longLeft + longRight) / 2.0, 100, 2);
}

TEST(CaptionStyle, ColoursFollowTheStageAndTheAngleStaysUpright) {
    AnnotationSizing sizing;
    sizing.zoom = 2;
    sizing.referenceZoom = 2;
    const CaptionSpec spec{std::nullopt, std::string("#123456")};
    const auto measuring =
        captionStyleFor("#0f1b2d", spec, sizing, WorkflowStage::inputting, "x", 1, 0);
    EXPECT_EQ(measuring.textColor, "#111827");
    EXPECT_FALSE(measuring.hasBackground);
    const auto result = captionStyleFor("#0f1b2d", spec, sizing, WorkflowStage::result, "x", 1, 0);
    EXPECT_EQ(result.textColor, "#ffffff");
    EXPECT_TRUE(result.hasBackground);
    EXPECT_EQ(
        captionStyleFor("#0f1b2d", spec, sizing, WorkflowStage::partition, "x", 1, 0).textColor,
        "#123456");
    EXPECT_EQ(captionStyleFor("#0f1b2d", {}, sizing, WorkflowStage::partition, "x", 1, 0).textColor,
              "#0f1b2d");
    EXPECT_EQ(captionStyleFor("#0f1b2d", spec, sizing, WorkflowStage::partition, "x", 1, 0, true)
                  .textColor,
              "#ef4444");
    // Right to left reads as left to right; vertical either way gives +pi/2.
    EXPECT_NEAR(captionStyleFor("", {}, sizing, WorkflowStage::result, "x", -3, -1, false).angle,
                captionStyleFor("", {}, sizing, WorkflowStage::result, "x", 3, 1, false).angle,
                1e-12);
    EXPECT_NEAR(captionStyleFor("", {}, sizing, WorkflowStage::result, "x", 0, -5).angle,
                std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(captionStyleFor("", {}, sizing, WorkflowStage::result, "x", 0, 5).angle,
                std::numbers::pi / 2, 1e-12);
    // Size 10 by default, 0 or NaN read as 10; in plan units at the reference zoom.
    EXPECT_DOUBLE_EQ(captionStyleFor("", {0.0, {}}, sizing, WorkflowStage::result, "x", 1, 0).size,
                     5);
}

TEST(TextAlongPath, ShrinksToEightyTwoPercentOrCentresAShortText) {
    quillmark::testing::ensureApp();
    const std::vector<PlanePoint> path = {{0, 0}, {10, 0}, {20, 0}};
    const std::string text = "বাঁকা ১২'-৬\"";
    const double fontSize = 4;
    const double natural = measureTextWidth("বাঁকা", fontSize, true) +
                           measureTextWidth(" ", fontSize, true) +
                           measureTextWidth("১২'-৬\"", fontSize, true);
    ASSERT_GT(natural, 0.82 * 20) << "the text must be longer than the path for this case";
    const auto tokens = layoutTextAlongPath(path, text, fontSize, 3);
    ASSERT_EQ(tokens.size(), 2u);  // the space takes room but is not drawn
    const double s = 0.82 * 20 / natural;
    EXPECT_NEAR(tokens[0].fontPixels, fontSize * 3 * s, 1e-9);
    // The first word starts 9 % in: (20 - 0.82 * 20) / 2.
    EXPECT_NEAR(tokens[0].position.x - measureTextWidth("বাঁকা", fontSize, true) * s / 2, 1.8, 1e-9);

    const auto shortTokens = layoutTextAlongPath({{0, 0}, {200, 0}}, "ab", 4, 1);
    ASSERT_EQ(shortTokens.size(), 1u);
    EXPECT_NEAR(shortTokens[0].position.x, 100, 1e-9);
    EXPECT_NEAR(shortTokens[0].fontPixels, 4, 1e-12);
}

TEST(TextAlongPath, AReversedPathIsReadFromItsOtherEndAndRepeatsAreIgnored) {
    quillmark::testing::ensureApp();
    const auto forward = layoutTextAlongPath({{0, 0}, {100, 0}}, "এক দুই", 4, 1);
    const auto backward = layoutTextAlongPath({{100, 0}, {100, 0}, {0, 0}}, "এক দুই", 4, 1);
    ASSERT_EQ(forward.size(), 2u);
    ASSERT_EQ(backward.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(backward[k].position.x, forward[k].position.x, 1e-9);
        EXPECT_NEAR(std::remainder(backward[k].angle - forward[k].angle, 2 * std::numbers::pi), 0,
                    1e-12);
    }
    EXPECT_LT(forward[0].position.x, forward[1].position.x);
}

TEST(TextAlongPath, NothingForOnePointAnEmptyTextOrNoSize) {
    EXPECT_TRUE(layoutTextAlongPath({{0, 0}}, "x", 4, 1).empty());
    EXPECT_TRUE(layoutTextAlongPath({{0, 0}, {10, 0}}, "", 4, 1).empty());
    EXPECT_TRUE(layoutTextAlongPath({{0, 0}, {10, 0}}, "x", 0, 1).empty());
    EXPECT_TRUE(layoutTextAlongPath({{0, 0}, {0, 0}}, "x", 4, 1).empty());
}

TEST(TextAlongPath, AnOutwardGapLiftsThePathToTheOutsideOfThePolygon) {
    // A square plot; its top side runs (0,0)->(100,0) and the plot lies below it (y grows).
    const std::vector<PlanePoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    AnnotationSizing sizing;
    sizing.zoom = 1;
    sizing.referenceZoom = 1;
    TextAlongPathOptions options;
    options.outwardGap = 64;
    options.outsidePolygon = square;
    options.insideTest = [](std::span<const PlanePoint> polygon, PlanePoint p) {
        return pointInPolygon(polygon, p, 0.01, true);
    };
    options.sizing = sizing;
    const double fontSize = 10;
    const auto moved = movedTextPath({{0, 0}, {50, 0}, {100, 0}}, fontSize, options);
    ASSERT_EQ(moved.size(), 3u);
    for (const PlanePoint& p : moved) EXPECT_NEAR(p.y, -(58.2 + 0.58 * fontSize), 1e-9);
    // The same side drawn the other way round still goes outside.
    const auto reversed = movedTextPath({{100, 0}, {50, 0}, {0, 0}}, fontSize, options);
    for (const PlanePoint& p : reversed) EXPECT_NEAR(p.y, -(58.2 + 0.58 * fontSize), 1e-9);
    // An inward offset is dropped when kept outside; its sideways part stays.
    options.offset = {3, 7};
    options.keepOffsetOutside = true;
    const auto offset = movedTextPath({{0, 0}, {50, 0}, {100, 0}}, fontSize, options);
    EXPECT_NEAR(offset[1].x, 53, 1e-9);
    EXPECT_NEAR(offset[1].y, -(58.2 + 0.58 * fontSize), 1e-9);
    // Without a gap nothing moves.
    options.outwardGap = 0;
    EXPECT_EQ(movedTextPath({{0, 0}, {100, 0}}, fontSize, options)[1].y, 0);
}

}  // namespace
}  // namespace quillmark::freeform
