// The sketch painter on offscreen images: background and grid, plot fills and sides (hidden
// sides leave gaps), the zoom of 0, dimensions by kind, hatches, mark symbols and labels, hit
// boxes, the scale bar, the comparison fade and label nudging, checked at decisive pixels.
#include "tools/hand_sketch/document/sketch_painter.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "tests/app/tools/hand_sketch/document/sketch_test_shapes.h"
#include "tools/hand_sketch/document/sketch_layout.h"

using namespace quillmark::sketch;

namespace {

using quillmark::sketch_testing::squarePlot;

void ensureGuiApp() {
    if (QGuiApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "hand-sketch-tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

struct Painted {
    QImage image;
    std::vector<SketchLabelBox> hits;
    std::vector<SketchLabelBox> placed;
};

Painted paintWith(const SketchDocument& doc, double zoom, double panX, double panY,
                  const std::function<void(SketchPainter&)>& setUp = {}, QSize size = {200, 200}) {
    ensureGuiApp();
    Painted out;
    out.image = QImage(size, QImage::Format_ARGB32);
    out.image.fill(Qt::black);
    SketchPainter painter(doc, panX, panY, zoom);
    painter.hitRegions = &out.hits;
    if (setUp) setUp(painter);
    QPainter canvas(&out.image);
    painter.paint(canvas, QSizeF(size));
    canvas.end();
    out.placed = painter.placedLabels();
    return out;
}

QColor pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

bool near(const QColor& a, const QColor& b, int tolerance = 12) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string describe(const QColor& c) {
    return c.name(QColor::HexArgb).toStdString();
}

SketchDocument noGrid() {
    SketchDocument doc;
    doc.aids.showGrid = false;
    return doc;
}

const QColor kRed(0xef, 0x44, 0x44);
const QColor kEditorBack(0xF8, 0xFA, 0xFC);

}  // namespace

TEST(SketchPainterTest, BackgroundByModeAndGrid) {
    SketchDocument doc;
    doc.aids.gridSize = 50;
    const Painted editor = paintWith(doc, 1, 0, 0);
    EXPECT_TRUE(near(pixel(editor.image, 25, 25), kEditorBack, 1))
        << describe(pixel(editor.image, 25, 25));
    // A grid line every 50 px: the column at x = 50 is darker than the background.
    const QColor back = pixel(editor.image, 25, 25);
    EXPECT_TRUE(pixel(editor.image, 49, 25).lightness() < back.lightness() ||
                pixel(editor.image, 50, 25).lightness() < back.lightness());
    const Painted exported = paintWith(doc, 1, 0, 0, [](SketchPainter& p) { p.exportMode = true; });
    EXPECT_EQ(pixel(exported.image, 50, 25), QColor(Qt::white));
    const Painted bare = paintWith(doc, 1, 0, 0, [](SketchPainter& p) {
        p.exportMode = true;
        p.paintBackground = false;
    });
    EXPECT_EQ(pixel(bare.image, 25, 25), QColor(Qt::black));
}

TEST(SketchPainterTest, PlotFillAndSidesWithHiddenGap) {
    SketchDocument doc = noGrid();
    SketchPlot plot = squarePlot(20, 20, 100);
    plot.width = 4;
    plot.fill = "#00ff00";
    doc.plots.push_back(plot);
    const Painted shown = paintWith(doc, 1, 0, 0);
    EXPECT_TRUE(near(pixel(shown.image, 70, 20), kRed)) << describe(pixel(shown.image, 70, 20));
    EXPECT_TRUE(near(pixel(shown.image, 120, 70), kRed));
    EXPECT_TRUE(near(pixel(shown.image, 70, 70), QColor(0, 255, 0), 2));

    doc.plots[0].hiddenEdges = {1};  // the right side
    const Painted open = paintWith(doc, 1, 0, 0);
    EXPECT_TRUE(near(pixel(open.image, 120, 70), kEditorBack, 2))
        << describe(pixel(open.image, 120, 70));
    // No fill either while the boundary is open.
    EXPECT_TRUE(near(pixel(open.image, 70, 70), kEditorBack, 2));
    EXPECT_TRUE(near(pixel(open.image, 70, 20), kRed));

    doc.plots[0].hiddenEdges.clear();
    doc.plots[0].visible = false;
    EXPECT_TRUE(near(pixel(paintWith(doc, 1, 0, 0).image, 70, 20), kEditorBack, 2));
}

TEST(SketchPainterTest, ViewTransformAndZeroZoom) {
    SketchDocument doc = noGrid();
    SketchPlot plot = squarePlot(10, 10, 20);
    plot.fill = "#0000ff";
    doc.plots.push_back(plot);
    // Zoom 3 and pan (5, 5): the fill spans 35..95 on screen.
    const Painted zoomed = paintWith(doc, 3, 5, 5);
    EXPECT_TRUE(near(pixel(zoomed.image, 80, 80), QColor(0, 0, 255), 2));
    EXPECT_TRUE(near(pixel(zoomed.image, 100, 100), kEditorBack, 2));
    // A zoom of 0 paints as a zoom of 1 throughout, the scale bar in screen space included.
    doc.feetPerUnit = 1.0 / 3;
    const auto withBar = [](SketchPainter& p) { p.scaleBarAt = QPointF(20, 150); };
    const Painted zero = paintWith(doc, 0, 0, 0, withBar);
    const Painted one = paintWith(doc, 1, 0, 0, withBar);
    EXPECT_TRUE(near(pixel(one.image, 22, 152), QColor(0x0F, 0x17, 0x2A), 30))
        << describe(pixel(one.image, 22, 152));
    EXPECT_EQ(zero.image, one.image);
}

TEST(SketchPainterTest, DimensionKindsAndMarkers) {
    SketchDocument doc = noGrid();
    SketchPoint a;
    a.x = 20;
    a.y = 100;
    SketchPoint b;
    b.x = 180;
    b.y = 100;
    SketchDimension dim = SketchDimension::make("dimension", {a, b}, "");
    dim.width = 3;
    dim.offset = -40;  // the left normal of a left-to-right line points down; -40 moves it up
    doc.dims.push_back(dim);
    const Painted linear = paintWith(doc, 1, 0, 0, [](SketchPainter& p) { p.exportMode = true; });
    const QColor blue(0x25, 0x63, 0xeb);
    EXPECT_TRUE(near(pixel(linear.image, 100, 60), blue, 20))
        << describe(pixel(linear.image, 100, 60));
    EXPECT_TRUE(near(pixel(linear.image, 20, 80), blue, 20));  // extension line
    EXPECT_TRUE(near(pixel(linear.image, 100, 100), Qt::white, 2));

    doc.dims[0].kind = "diagonal";
    doc.dims[0].extensionLines = true;
    const Painted diagonal = paintWith(doc, 1, 0, 0, [](SketchPainter& p) { p.exportMode = true; });
    // The offset is ignored: the line joins the points; no extension lines.
    EXPECT_TRUE(near(pixel(diagonal.image, 20, 80), Qt::white, 2));
    EXPECT_TRUE(near(pixel(diagonal.image, 100, 60), Qt::white, 2));
    bool onLine = false;
    for (int x = 21; x < 180 && !onLine; ++x)
        onLine = !near(pixel(diagonal.image, x, 100), Qt::white, 20);
    EXPECT_TRUE(onLine);
}

TEST(SketchPainterTest, EmptyDimensionTextShowsTapOnlyInTheEditor) {
    SketchDocument doc = noGrid();
    SketchPoint a;
    a.x = 20;
    a.y = 100;
    SketchPoint b;
    b.x = 180;
    b.y = 100;
    doc.dims.push_back(SketchDimension::make("diagonal", {a, b}, ""));
    const Painted editor = paintWith(doc, 1, 0, 0);
    ASSERT_EQ(editor.hits.size(), 1u);
    EXPECT_EQ(editor.hits[0].target, (SketchHitTarget{"dim", 0, -1}));
    const Painted exported = paintWith(doc, 1, 0, 0, [](SketchPainter& p) { p.exportMode = true; });
    EXPECT_TRUE(exported.placed.empty());
    EXPECT_TRUE(exported.hits.empty());
}

TEST(SketchPainterTest, MarksSymbolsLabelsAndHitBoxes) {
    SketchDocument doc = noGrid();
    SketchMark mark = SketchMark::make("khuti", 60, 100, 80);
    mark.rotation = 90;
    mark.label = "খুঁটি";
    mark.color = "#ff0000";
    doc.marks.push_back(mark);
    const Painted painted = paintWith(doc, 1, 0, 0);
    // The centre dot in the mark's colour, the white ring around it.
    EXPECT_TRUE(near(pixel(painted.image, 100, 80), QColor(255, 0, 0), 10));
    EXPECT_TRUE(near(pixel(painted.image, 100, 80 - 12), Qt::white, 10))
        << describe(pixel(painted.image, 100, 68));
    ASSERT_EQ(painted.hits.size(), 1u);
    EXPECT_EQ(painted.hits[0].target, (SketchHitTarget{"mark", 0, -1}));
    EXPECT_EQ(painted.hits[0].width, 60);
    // The label stays horizontal and below the mark whatever its rotation.
    ASSERT_EQ(painted.placed.size(), 1u);
    EXPECT_EQ(painted.placed[0].rotation, 0);
    EXPECT_NEAR(painted.placed[0].y, 80 + 0.62 * 60 + 6, 1e-9);

    doc.marks[0].kind = "castle";  // unknown: no symbol, but label and box stay
    const Painted unknown = paintWith(doc, 1, 0, 0);
    EXPECT_TRUE(near(pixel(unknown.image, 100, 80), kEditorBack, 2));
    EXPECT_EQ(unknown.hits.size(), 1u);
    EXPECT_EQ(unknown.placed.size(), 1u);

    doc.marks[0].visible = false;
    const Painted hidden = paintWith(doc, 1, 0, 0);
    EXPECT_TRUE(hidden.hits.empty());
    EXPECT_TRUE(hidden.placed.empty());
}

TEST(SketchPainterTest, HatchIsClippedToTheOutline) {
    SketchDocument doc = noGrid();
    SketchPlot plot = squarePlot(20, 20, 160);
    plot.hatch = SketchHatch{"cross", "#000000", 20, 0, "", ""};
    plot.color = "#ffffff";
    doc.plots.push_back(plot);
    const Painted painted = paintWith(doc, 1, 0, 0, [](SketchPainter& p) { p.exportMode = true; });
    // Count dark pixels inside and outside the outline.
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (pixel(painted.image, x, y).lightness() > 200) continue;
            const bool in = x > 22 && x < 178 && y > 22 && y < 178;
            const bool out = x < 17 || x > 183 || y < 17 || y > 183;
            if (in) ++inside;
            if (out) ++outside;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST(SketchPainterTest, LabelsNudgeApartAndHitTargets) {
    SketchDocument doc = noGrid();
    SketchPlot first = squarePlot(20, 20, 100);
    first.labels = {{0, "30"}};
    SketchPlot second = squarePlot(20, 20, 100);
    second.labels = {{0, "30"}};
    doc.plots = {first, second};
    const Painted painted = paintWith(doc, 1, 0, 0);
    ASSERT_EQ(painted.placed.size(), 2u);
    EXPECT_EQ(painted.placed[0].y, 20);
    // Pushed by steps of 15 px in the label's downward direction, just far enough to clear.
    const double moved = painted.placed[1].y - 20;
    const double clearance = (painted.placed[0].height + painted.placed[1].height) / 2 + 3;
    EXPECT_GT(moved, 0);
    EXPECT_EQ(std::fmod(moved, 15), 0);
    EXPECT_GE(moved, clearance);
    EXPECT_LT(moved - 15, clearance);
    EXPECT_EQ(painted.placed[1].target, (SketchHitTarget{"side", 1, 0}));
    EXPECT_EQ(painted.hits.size(), 2u);

    // A side running right to left is turned to read left to right and pushed the other way.
    SketchDocument reversed = noGrid();
    SketchPlot a = SketchPlot::make(
        "A", {SketchVertex::make(120, 50), SketchVertex::make(20, 50), SketchVertex::make(20, 90)});
    a.labels = {{0, "5"}};
    SketchPlot b = a;
    reversed.plots = {a, b};
    const Painted turned = paintWith(reversed, 1, 0, 0);
    ASSERT_EQ(turned.placed.size(), 2u);
    EXPECT_NEAR(std::cos(turned.placed[0].rotation), 1, 1e-12);
    EXPECT_GT(turned.placed[1].y, turned.placed[0].y);
}

TEST(SketchPainterTest, ScaleBarOnlyWithScaleAndPosition) {
    EXPECT_EQ(niceScaleLength(110.0 / 3), 50);
    EXPECT_EQ(niceScaleLength(0), 1);
    EXPECT_EQ(niceScaleLength(8), 10);
    EXPECT_EQ(niceScaleLength(1.2), 1);
    SketchDocument doc = noGrid();
    const auto withBar = [](SketchPainter& p) { p.scaleBarAt = QPointF(20, 100); };
    const Painted none = paintWith(doc, 1, 0, 0, withBar);
    EXPECT_TRUE(near(pixel(none.image, 22, 102), kEditorBack, 2));
    doc.feetPerUnit = 1.0 / 3;  // 3 px per foot: a 50 ft bar of 150 px
    const Painted shown = paintWith(doc, 1, 0, 0, withBar);
    EXPECT_TRUE(near(pixel(shown.image, 22, 102), QColor(0x0F, 0x17, 0x2A), 30))
        << describe(pixel(shown.image, 22, 102));
    EXPECT_TRUE(near(pixel(shown.image, 20 + 150 * 3 / 8, 102), Qt::white, 30));
    EXPECT_TRUE(near(pixel(shown.image, 20 + 150 * 5 / 8, 102), QColor(0x0F, 0x17, 0x2A), 30));
    doc.showScaleBar = false;
    EXPECT_TRUE(near(pixel(paintWith(doc, 1, 0, 0, withBar).image, 22, 102), kEditorBack, 2));
}

TEST(SketchPainterTest, ComparisonFadesOnlyTheComparedPlot) {
    SketchDocument doc = noGrid();
    SketchPlot compared = squarePlot(10, 10, 60);
    compared.width = 6;
    SketchPlot other = squarePlot(110, 10, 60);
    other.width = 6;
    doc.plots = {compared, other};
    const auto compare = [](SketchPainter& p) {
        p.overlay.comparePlot = 0;
        p.overlay.comparePoints = std::vector<Vec2>{{10, 120}, {70, 120}, {70, 180}};
        p.overlay.compareBlend = 1;
    };
    const Painted painted = paintWith(doc, 1, 0, 0, compare);
    const QColor faded = pixel(painted.image, 40, 10);
    const QColor full = pixel(painted.image, 140, 10);
    EXPECT_TRUE(near(full, kRed)) << describe(full);
    // 25 % of the red over the light background.
    EXPECT_GT(faded.green(), 160) << describe(faded);
    // The solved outline is drawn in green.
    EXPECT_GT(pixel(painted.image, 40, 120).green(), pixel(painted.image, 40, 120).red());
}

TEST(SketchPainterTest, SelectedPlotDrawnLastAndEditorOverlaysStayOutOfExports) {
    SketchDocument doc = noGrid();
    SketchPlot below = squarePlot(20, 20, 100);
    below.width = 6;
    below.color = "#00ff00";
    SketchPlot above = squarePlot(20, 20, 100);
    above.width = 6;
    doc.plots = {below, above};
    const Painted plain = paintWith(doc, 1, 0, 0);
    EXPECT_TRUE(near(pixel(plain.image, 70, 20), kRed));
    const auto selectFirst = [](SketchPainter& p) {
        p.overlay.selection = SketchSelection{"plot", 0};
        p.overlay.issues = {SketchIssue{"zero", Vec2{160, 160}, std::nullopt, "x"}};
    };
    const Painted selected = paintWith(doc, 1, 0, 0, selectFirst);
    EXPECT_TRUE(near(pixel(selected.image, 70, 20), QColor(0x25, 0x63, 0xEB), 10))
        << describe(pixel(selected.image, 70, 20));
    EXPECT_TRUE(near(pixel(selected.image, 160, 160), QColor(0xDC, 0x26, 0x26), 30));
    const Painted exported = paintWith(doc, 1, 0, 0, [&](SketchPainter& p) {
        selectFirst(p);
        p.exportMode = true;
    });
    // The drawing order stays; the selection colour and the issue crosses are editor-only.
    EXPECT_TRUE(near(pixel(exported.image, 70, 20), QColor(0, 255, 0), 10))
        << describe(pixel(exported.image, 70, 20));
    EXPECT_EQ(pixel(exported.image, 160, 160), QColor(Qt::white));
}

TEST(SketchPainterTest, DecorationsOnlyLeavesSidesAndLabelsOut) {
    SketchDocument doc = noGrid();
    SketchPlot plot = squarePlot(20, 20, 100);
    plot.width = 6;
    plot.fill = "#0000ff";
    plot.labels = {{0, "30"}};
    doc.plots.push_back(plot);
    const Painted painted = paintWith(doc, 1, 0, 0, [](SketchPainter& p) {
        p.exportMode = true;
        p.paintBackground = false;
        p.decorationsOnly = true;
    });
    EXPECT_TRUE(near(pixel(painted.image, 70, 70), QColor(0, 0, 255), 2));
    EXPECT_FALSE(near(pixel(painted.image, 70, 17), kRed, 40));
    EXPECT_TRUE(painted.placed.empty());

    // Outside export mode the background and the grid come first, as in a full paint; the
    // plot's fill then covers the grid inside it.
    doc.aids.showGrid = true;
    doc.aids.gridSize = 50;
    const Painted editor = paintWith(doc, 1, 0, 0, [](SketchPainter& p) {
        p.decorationsOnly = true;
    });
    const QColor back = pixel(editor.image, 165, 165);
    EXPECT_TRUE(near(back, kEditorBack, 1)) << describe(back);
    EXPECT_LT(std::min(pixel(editor.image, 149, 165).lightness(),
                       pixel(editor.image, 150, 165).lightness()),
              back.lightness());
    EXPECT_TRUE(near(pixel(editor.image, 50, 70), QColor(0, 0, 255), 2));
}

TEST(SketchPainterTest, MarkIconsAndStylePreviewDrawSomething) {
    ensureGuiApp();
    for (const auto& [kind, name] : sketchMarkNames()) {
        QImage icon(48, 48, QImage::Format_ARGB32);
        icon.fill(Qt::white);
        QPainter canvas(&icon);
        MarkIconPainter{std::string(kind)}.paint(canvas, QSizeF(48, 48));
        canvas.end();
        int dark = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) dark += icon.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        }
        EXPECT_GT(dark, 10) << kind;
    }
    QImage preview(240, 80, QImage::Format_ARGB32);
    preview.fill(Qt::white);
    QPainter canvas(&preview);
    SketchDimension style = SketchDimension::make("diagonal", {});
    paintDimensionStylePreview(canvas, QSizeF(240, 80), style, "");
    canvas.end();
    // A plain-ended line at mid height from x 40 to 200; nothing at the left margin.
    EXPECT_LT(preview.pixelColor(60, 40).lightness(), 240);
    EXPECT_EQ(preview.pixelColor(20, 40), QColor(Qt::white));
}

TEST(SketchPainterTest, AngularArcSpansTheSmallerAngle) {
    SketchDocument doc = noGrid();
    SketchPoint arm1;
    arm1.x = 180;
    arm1.y = 100;
    SketchPoint vertex;
    vertex.x = 100;
    vertex.y = 100;
    SketchPoint arm2;
    arm2.x = 100;
    arm2.y = 180;
    SketchDimension dim = SketchDimension::make("angular", {arm1, vertex, arm2}, "");
    dim.width = 3;
    dim.color = "#000000";
    dim.offset = 0;  // radius 42
    doc.dims.push_back(dim);
    // Drawn with the arms swapped: the 90-degree angle still lies between the arms.
    SketchDocument swapped = doc;
    std::swap(swapped.dims[0].points[0], swapped.dims[0].points[2]);
    for (const SketchDocument* d : {&doc, &swapped}) {
        const Painted painted =
            paintWith(*d, 1, 0, 0, [](SketchPainter& p) { p.exportMode = true; });
        const int inside = static_cast<int>(100 + 42 * std::cos(std::numbers::pi / 4));
        const int outside = static_cast<int>(100 - 42 * std::cos(std::numbers::pi / 4));
        EXPECT_LT(pixel(painted.image, inside, inside).lightness(), 160);
        EXPECT_EQ(pixel(painted.image, outside, outside), QColor(Qt::white));
        EXPECT_EQ(pixel(painted.image, inside, 200 - inside), QColor(Qt::white));
        // The arms run 1.3 times the radius from the vertex.
        EXPECT_LT(pixel(painted.image, 100 + 50, 100).lightness(), 160);
        EXPECT_EQ(pixel(painted.image, 100 + 60, 100), QColor(Qt::white));
    }
}

// A text of several lines is laid out at a line height of 1.35 times its size: its lines' ink
// stands that far apart, and its box is that many line heights high, at every size.
TEST(SketchPainterTest, MultiLineTextsStandAtALineHeightOf135) {
    for (const double size : {16.0, 24.0, 36.0}) {
        SCOPED_TRACE(size);
        SketchDocument doc = noGrid();
        SketchText text;
        text.text = "HHHH\nHHHH\nHH";
        text.x = 150;
        text.y = 150;
        text.size = size;
        text.color = "#000000";
        text.background = false;
        doc.texts = {text};
        const Painted painted =
            paintWith(doc, 1, 0, 0, [](SketchPainter& p) { p.exportMode = false; }, {300, 300});
        // The rows that hold ink, grouped into the three lines by their gaps.
        std::vector<std::pair<int, int>> runs;
        for (int y = 0; y < painted.image.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < painted.image.width() && !ink; ++x) {
                ink = qGray(painted.image.pixel(x, y)) < 100 &&
                      near(painted.image.pixelColor(x, y), QColor(0, 0, 0), 60) &&
                      !near(painted.image.pixelColor(x, y), kEditorBack, 10);
            }
            if (!ink) continue;
            if (!runs.empty() && runs.back().second == y - 1) {
                runs.back().second = y;
            } else {
                runs.push_back({y, y});
            }
        }
        ASSERT_EQ(runs.size(), 3u);
        const double pitch = 1.35 * size;
        EXPECT_NEAR(runs[1].first - runs[0].first, pitch, 1.5);
        EXPECT_NEAR(runs[2].first - runs[1].first, pitch, 1.5);
        ASSERT_EQ(painted.hits.size(), 1u);
        EXPECT_NEAR(painted.hits[0].height, 3 * pitch, 1e-9);
        // The ink is centred on the anchor.
        EXPECT_NEAR((runs[0].first + runs[2].second) / 2.0, 150, 0.2 * size);
    }
}

TEST(SketchPainterTest, StylePreviewKeepsTheDrawingInsideTheStrip) {
    struct Case {
        double offset;
        const char* position;
        double fontSize;
    };
    for (const Case c : {Case{24, "center", 13}, Case{120, "below", 13}, Case{-120, "above", 13},
                         Case{24, "below", 20}, Case{0, "center", 13}}) {
        SketchDimension style;
        style.kind = "dimension";
        style.offset = c.offset;
        style.labelPosition = c.position;
        style.fontSize = c.fontSize;
        style.normalize();
        // The strip is painted into a taller picture, without a clip, to see what spills out.
        QImage image(320, 74 + 120, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter canvas(&image);
            canvas.translate(0, 60);
            paintDimensionStylePreview(canvas, QSizeF(320, 74), style, "");
        }
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(bottom, 0) << c.offset;
        EXPECT_GE(top, 60) << c.offset << " " << c.position;
        EXPECT_LT(bottom, 60 + 74) << c.offset << " " << c.position;
    }
}

// A selected mark is boxed in blue: an upright square 1.15 times its size centred on it, drawn
// in the editor only.
TEST(SketchPainterTest, SelectedMarkGetsAnUprightBlueBox) {
    SketchDocument doc = noGrid();
    doc.marks.push_back(SketchMark::make("castle", 40, 100, 100));  // no symbol of its own
    doc.marks[0].rotation = 30;  // the box does not turn with the mark
    const auto select = [](SketchPainter& p) { p.overlay.selection = SketchSelection{"mark", 0}; };
    const Painted painted = paintWith(doc, 1, 0, 0, select);
    // The box's 1.4 px line is smoothed over the pixels it crosses: it shows as a clear blue.
    const auto blue = [](const QColor& c) { return c.blue() - c.red() >= 100; };
    // The sides of the 46 wide square run at 77 and 123 across and down; its corners are blue too.
    for (const QPoint at : {QPoint(123, 100), QPoint(77, 100), QPoint(100, 77), QPoint(100, 123),
                            QPoint(123, 77), QPoint(77, 123)})
        EXPECT_TRUE(blue(pixel(painted.image, at.x(), at.y())))
            << at.x() << "," << at.y() << " " << describe(pixel(painted.image, at.x(), at.y()));
    // Outside the box, where a ring of radius 46 would have run, and inside it, the ground shows.
    for (const QPoint at : {QPoint(146, 100), QPoint(53, 100), QPoint(100, 53), QPoint(110, 100)})
        EXPECT_TRUE(near(pixel(painted.image, at.x(), at.y()), kEditorBack, 6))
            << at.x() << "," << at.y() << " " << describe(pixel(painted.image, at.x(), at.y()));
    const Painted exported =
        paintWith(doc, 1, 0, 0, [&](SketchPainter& p) { select(p); p.exportMode = true; });
    EXPECT_TRUE(near(pixel(exported.image, 123, 100), Qt::white, 6))
        << describe(pixel(exported.image, 123, 100));
}

TEST(SketchPainterTest, LoupeShowsThePointUnderThePointerAtTripleZoomWithACrossHair) {
    ensureGuiApp();
    SketchDocument doc = noGrid();
    SketchPlot plot = squarePlot(50, 50, 10);
    plot.fill = "#ff0000";
    doc.plots.push_back(plot);
    struct Asked {
        double zoom, panX, panY;
    };
    std::vector<Asked> asked;
    const SketchLoupePainter loupe{[&](double zoom, double panX, double panY) {
                                       asked.push_back({zoom, panX, panY});
                                       return SketchPainter(doc, panX, panY, zoom);
                                   },
                                   QPointF(57, 57), 1, 2, 2};
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter canvas(&image);
    loupe.paint(canvas, QSizeF(100, 100));
    canvas.end();
    // The drawing point (55, 55) under the pointer (57, 57 with a pan of 2) comes to the centre
    // at three times the zoom: the 10 unit square spans 30 pixels, 35 to 65.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].zoom, 3);
    EXPECT_EQ(asked[0].panX, 50 - 55 * 3);
    EXPECT_EQ(asked[0].panY, 50 - 55 * 3);
    EXPECT_TRUE(near(pixel(image, 40, 40), QColor(0xff, 0, 0))) << describe(pixel(image, 40, 40));
    EXPECT_TRUE(near(pixel(image, 30, 30), kEditorBack)) << describe(pixel(image, 30, 30));
    // Outside the round clip the canvas is untouched.
    EXPECT_EQ(pixel(image, 3, 3), QColor(Qt::black));
    // The cross-hair: teal 15 pixels each way from the centre and a ring of radius 7.
    const QColor teal(0x0F, 0x76, 0x6E);
    for (const QPoint at : {QPoint(62, 50), QPoint(38, 50), QPoint(50, 62), QPoint(50, 38)})
        EXPECT_TRUE(near(pixel(image, at.x(), at.y()), teal, 40))
            << at.x() << "," << at.y() << " " << describe(pixel(image, at.x(), at.y()));
    EXPECT_TRUE(near(pixel(image, 40, 60), QColor(0xff, 0, 0)));
}

TEST(SketchPainterTest, CanvasPainterHandsTheCanvasToItsPainter) {
    ensureGuiApp();
    SketchDocument doc = noGrid();
    doc.marks.push_back(SketchMark::make("khuti", 20, 40, 40));
    std::vector<SketchLabelBox> hits;
    SketchCanvasPainter view{SketchPainter(doc, 10, 0, 2)};
    view.painter.hitRegions = &hits;
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter canvas(&image);
    view.paint(canvas, QSizeF(120, 120));
    canvas.end();
    EXPECT_TRUE(near(pixel(image, 5, 110), kEditorBack)) << describe(pixel(image, 5, 110));
    // The mark at (40, 40) stands at 40 × 2 + 10 = 90 across and 80 down: its dark centre.
    EXPECT_LT(pixel(image, 90, 80).lightness(), 80) << describe(pixel(image, 90, 80));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].target.kind, "mark");
}
