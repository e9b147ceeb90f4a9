// Hatches of plots and circles: which hatch is in force, its stored form, and how it is drawn.

#include "primer_measure/document/measure_hatches.h"

#include "painter_test_support.h"

namespace quillmark::primer {
namespace {

using painter_testing::inputsFor;
using painter_testing::item;
using painter_testing::Json;
using painter_testing::kCanvas;
using painter_testing::paintImage;
using painter_testing::pixel;
using painter_testing::smallDrawing;
using painter_testing::square;

TEST(MeasureHatches, HatchInForce) {
    struct Case {
        const char* kind;
        Json data;
        Json settingsChange;
        std::optional<std::string> colour;  // none: no hatch
        double opacity;
        std::string pattern;
    };
    const Json own = {{"pattern", "cross"}, {"spacingFt", -1}, {"opacity", 3}};
    for (const Case& c :
         {Case{"plot", Json{{"role", "road"}}, Json::object(), "#94a3b8", 0.4, "solid"},
          Case{"plot", Json{{"role", "road"}}, Json{{"roadFill", false}}, std::nullopt, 0, ""},
          Case{"plot", Json::object(), Json::object(), std::nullopt, 0, ""},
          Case{"plot", Json::object(), Json{{"plotFill", true}}, "#facc15", 0.2, "solid"},
          Case{"circle", Json::object(),
               Json{{"plotFill", true}, {"plotFillColor", "#ABCDEF"}, {"plotFillOpacity", 0.01}},
               "#abcdef", 0.05, "solid"},
          Case{"line", Json::object(), Json{{"plotFill", true}}, std::nullopt, 0, ""},
          Case{"text", Json{{"role", "road"}}, Json::object(), std::nullopt, 0, ""},
          Case{"plot", Json{{"hatch", own}}, Json::object(), std::nullopt, 1.0, "cross"}}) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.data.dump() << " "
                                        << c.settingsChange.dump());
        Json settings = normalizeDrawingSettings(std::nullopt);
        for (const auto& [key, value] : c.settingsChange.items()) settings[key] = value;
        const auto hatch = hatchFor(item(c.kind, {{0, 0}}, c.data), settings);
        if (c.pattern.empty()) {
            EXPECT_FALSE(hatch.has_value());
            continue;
        }
        ASSERT_TRUE(hatch.has_value());
        EXPECT_EQ(hatch->pattern, c.pattern);
        EXPECT_EQ(hatch->color, c.colour);
        EXPECT_DOUBLE_EQ(hatch->opacity, c.opacity);
        EXPECT_DOUBLE_EQ(hatch->spacingFt, 10);
    }
}

TEST(MeasureHatches, StoredFormKeysInOrder) {
    geometry::HatchSpec spec;
    Json stored = spec.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : stored.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"pattern", "spacingFt", "opacity"}));
    spec.color = "#112233";
    spec.angle = 30;
    stored = spec.toJson();
    keys.clear();
    for (const auto& [key, value] : stored.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"pattern", "color", "spacingFt", "opacity", "angle"}));
    EXPECT_EQ(geometry::HatchSpec::fromJson(stored)->lineAngles(), std::vector<double>{30});
}

TEST(MeasureHatches, ScreenSpacingNeverUnderFourScreenPixels) {
    EXPECT_DOUBLE_EQ(hatchScreenSpacing(10, 0.5, 1), 20);
    EXPECT_DOUBLE_EQ(hatchScreenSpacing(10, 0.5, 0.1), 40);  // 20 px would be 2 on screen
    EXPECT_DOUBLE_EQ(hatchScreenSpacing(10, 0, 1), 10);
    EXPECT_DOUBLE_EQ(hatchScreenSpacing(10, std::nan(""), 1), 10);
}

TEST(MeasureHatches, BoxLinesAtMultiplesOfTheStep) {
    const auto lines = hatchBoxLines(QRectF(0, 5, 100, 95), 0, 20);
    std::vector<double> ys;
    for (const QLineF& line : lines) {
        ys.push_back(line.y1());
        EXPECT_DOUBLE_EQ(line.y1(), line.y2());
        EXPECT_DOUBLE_EQ(line.x1(), 0);
        EXPECT_DOUBLE_EQ(line.x2(), 100);
    }
    EXPECT_EQ(ys, (std::vector<double>{20, 40, 60, 80, 100}));
    EXPECT_EQ(hatchBoxLines(QRectF(0, 0, 100, 100), 90, 25).size(), 5u);
    // More than 3000 lines widen the step.
    EXPECT_LE(hatchBoxLines(QRectF(0, 0, 1e6, 1e6), 0, 1).size(), 3001u);
    EXPECT_TRUE(hatchBoxLines(QRectF(0, 0, 100, 100), 0, 0).empty());
}

TEST(MeasureHatches, PatternsDrawInsideThePlot) {
    struct Case {
        const char* pattern;
        bool row120;     // on a horizontal line y = 120 between vertical lines
        bool column120;  // on a vertical line x = 120 between horizontal lines
        bool between;    // at (130, 130), on neither
    };
    for (const Case& c : {Case{"horizontal", true, false, false},
                          Case{"unknown-id", true, false, false},  // draws as horizontal
                          Case{"vertical", false, true, false},
                          Case{"cross", true, true, false},
                          Case{"solid", true, true, true}}) {
        SCOPED_TRACE(c.pattern);
        MeasureDocument doc = smallDrawing();
        doc.feetPerPixel = 0.5;  // 10 ft apart → 20 px
        doc.drawingStyle["showSegLabels"] = false;
        doc.drawingStyle["showArea"] = false;
        doc.drawingStyle["showCornerDots"] = false;
        // Hatch strokes of lineWidthFt / fpp × 0.5 = 4 px.
        const Json hatch = {{"pattern", c.pattern}, {"color", "#00ff00"}, {"opacity", 1}};
        doc.items.push_back(square(55, 55, 90, Json{{"hatch", hatch}}));
        std::vector<PlacedLabel> labels;
        const QImage image = paintImage(inputsFor(doc, labels));
        auto green = [&](int x, int y) { return pixel(image, x, y).green() > 200; };
        EXPECT_EQ(green(127, 120) || green(127, 119), c.row120);
        EXPECT_EQ(green(120, 127) || green(119, 127), c.column120);
        EXPECT_EQ(green(130, 130), c.between);
        EXPECT_EQ(pixel(image, 30, 120), kCanvas);  // clipped to the plot
    }
}

TEST(MeasureHatches, ThePainterDrawsAnItemsHatchAtItsOwnZoomAndScale) {
    MeasureDocument doc = smallDrawing();
    doc.feetPerPixel = 0.5;  // 10 ft apart → 20 map pixels
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    const MeasureItem plot = square(
        0, 0, 100, Json{{"hatch", {{"pattern", "horizontal"}, {"color", "#00ff00"}, {"opacity", 1}}}});
    QPainterPath region;
    region.addRect(QRectF(0, 0, 100, 100));
    auto paintAt = [&](double zoom) {
        in.zoom = zoom;
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        MeasurePainter(in).paintHatch(canvas, plot, region, Qt::red);
        canvas.end();
        return image;
    };
    auto green = [](const QImage& image, int x, int y) {
        return QColor::fromRgba(image.pixel(x, y)).green() > 200;
    };
    const QImage wide = paintAt(1);
    EXPECT_TRUE(green(wide, 50, 40));
    EXPECT_FALSE(green(wide, 50, 50));  // between the lines at 40 and 60
    // At a zoom where 20 map pixels are under 4 screen pixels the lines stand 4 screen pixels
    // (here 40 map pixels) apart.
    const QImage narrow = paintAt(0.1);
    EXPECT_TRUE(green(narrow, 50, 40));
    EXPECT_FALSE(green(narrow, 50, 60));
    EXPECT_TRUE(green(narrow, 50, 80));
    // An item without a hatch of its own or a default fill draws nothing.
    const MeasureItem bare = square(0, 0, 100);
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    in.zoom = 1;
    MeasurePainter(in).paintHatch(canvas, bare, region, Qt::red);
    canvas.end();
    EXPECT_EQ(QColor::fromRgba(image.pixel(50, 40)).alpha(), 0);
}

TEST(MeasureHatches, DotsAndCircles) {
    MeasureDocument doc = smallDrawing();
    doc.feetPerPixel = 0.5;
    doc.drawingStyle["showSegLabels"] = false;
    doc.drawingStyle["showArea"] = false;
    const Json hatch = {{"pattern", "dots"}, {"color", "#00ff00"}, {"opacity", 1}};
    doc.items.push_back(item("circle", {{100, 100}},
                             Json{{"hatch", hatch},
                                  {"circleData", {{"cx", 100}, {"cy", 100}, {"radiusPx", 50}}}}));
    std::vector<PlacedLabel> labels;
    const QImage image = paintImage(inputsFor(doc, labels));
    EXPECT_GT(pixel(image, 100, 100).green(), 200);  // a dot on (100, 100)
    EXPECT_GT(pixel(image, 120, 80).green(), 200);
    EXPECT_EQ(pixel(image, 110, 110), kCanvas);       // between dots
    EXPECT_EQ(pixel(image, 60, 60), kCanvas);         // (60, 60) lies outside the circle
}

}  // namespace
}  // namespace quillmark::primer

namespace quillmark::primer {
namespace {

// The export geometry the drawing shares with the other workspaces.
TEST(MeasureHatches, ExportLineSegmentsOfASquare) {
    const std::vector<geometry::PlanePoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const auto segments = geometry::hatchLineSegments(square, 0, 5);
    ASSERT_EQ(segments.size(), 2u);  // y 10 lies on the upper side only
    EXPECT_DOUBLE_EQ(segments[0].first.y, 0);
    EXPECT_DOUBLE_EQ(segments[1].first.y, 5);
    EXPECT_DOUBLE_EQ(segments[1].first.x, 0);
    EXPECT_DOUBLE_EQ(segments[1].second.x, 10);
}

// A pattern stored as another value than a text is read as its text form: it names no catalogue
// entry and is drawn as the horizontal lines; a null pattern takes the default.
TEST(MeasureHatches, APatternThatIsNoTextIsReadAsItsText) {
    const auto numbered = geometry::HatchSpec::fromJson(Json{{"pattern", 7}});
    ASSERT_TRUE(numbered.has_value());
    EXPECT_EQ(numbered->pattern, "7");
    EXPECT_EQ(numbered->lineAngles(), std::vector<double>{0});
    const auto nulled = geometry::HatchSpec::fromJson(Json{{"pattern", nullptr}});
    ASSERT_TRUE(nulled.has_value());
    EXPECT_EQ(nulled->pattern, "diagonalUp");
}

// The line limit widens the spacing as soon as the extent across the lines holds more spacings
// than the limit, whatever the count of lines at the old spacing would have been.
TEST(MeasureHatches, ExportLineLimitWidensTheSpacingByTheExtent) {
    const std::vector<geometry::PlanePoint> strip = {{0, 0.5}, {10, 0.5}, {10, 40.7}, {0, 40.7}};
    const auto segments = geometry::hatchLineSegments(strip, 0, 1, 40);
    const double widened = 40.2 / 40;
    ASSERT_EQ(segments.size(), 40u);
    EXPECT_NEAR(segments.front().first.y, widened, 1e-12);
    EXPECT_NEAR(segments.back().first.y, 40 * widened, 1e-9);
    // Within the limit the spacing is kept.
    const auto kept = geometry::hatchLineSegments(strip, 0, 1, 41);
    ASSERT_EQ(kept.size(), 40u);
    EXPECT_DOUBLE_EQ(kept.front().first.y, 1);
}

TEST(MeasureHatches, SwatchTintIsAtItsOwnStrengthWhenNoneIsGiven) {
    for (const std::optional<double> opacity : {std::optional<double>(), std::optional<double>(1.0)}) {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        HatchSwatchPainter(geometry::hatchPatternCatalog("solid"), Qt::black, opacity)
            .paint(canvas, QSizeF(40, 40));
        canvas.end();
        const int red = pixel(image, 20, 20).red();
        if (opacity) {
            EXPECT_LT(red, 5);
        } else {
            EXPECT_NEAR(red, 255 * 0.45, 4);  // 0.55 of black over white
        }
        EXPECT_EQ(pixel(image, 1, 1), QColor(Qt::white));
    }
}

TEST(MeasureHatches, SwatchPreviewsEachPattern) {
    struct Case {
        const char* id;
        bool onRow;     // on the hatch line y = 54 (a multiple of 9)
        bool offLine;   // between lines and dots
    };
    for (const Case& c : {Case{"solid", true, true}, Case{"horizontal", true, false},
                          Case{"vertical", false, false}}) {
        SCOPED_TRACE(c.id);
        QImage image(80, 80, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        HatchSwatchPainter(geometry::hatchPatternCatalog(c.id), Qt::black, 1.0)
            .paint(canvas, QSizeF(80, 80));
        canvas.end();
        EXPECT_EQ(pixel(image, 40, 53).red() < 160 || pixel(image, 40, 54).red() < 160, c.onRow);
        EXPECT_EQ(pixel(image, 40, 58).red() < 160, c.offLine);
        EXPECT_EQ(pixel(image, 1, 1), QColor(Qt::white));  // outside the 3-pixel margin
        EXPECT_NE(pixel(image, 3, 40), QColor(Qt::white));  // the outline
    }
}

}  // namespace
}  // namespace quillmark::primer
