// The division's layers rendered offscreen through the canvas painter and sampled by pixel: fill
// colours with their opacity, hatches clipped to their sub-plot, outlines, corner dots, the area
// fix marks, the automatic division's pick marks and the merged source plots.

#include <cmath>
#include <numbers>
#include <variant>

#include "freeform/canvas/freeform_canvas_painter.h"
#include "freeform/groups/group_states.h"
#include "freeform/layers/subplot_label_layer.h"
#include "freeform/layers/subplot_label_layout.h"
#include "freeform/layers/subplot_tool_marks.h"
#include "freeform/partition/partition_phase_state.h"
#include "geometry/point_in_polygon.h"
#include "subplot_test_support.h"

namespace quillmark::freeform::subplottest {
namespace {

const QColor kBackground = QColor::fromRgba(kCanvasBackground);

SubPlotRecord& recordOf(ProjectDocument& document, int index) {
    return std::get<SubPlotRecord>(document.subPlots[static_cast<std::size_t>(index)]);
}

struct FillCase {
    const char* name;
    std::string colour;
    std::optional<double> opacity;
    QColor expected;
};

class SubPlotFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(SubPlotFill, FillsEachSubPlotWithItsColourAtItsOpacity) {
    const FillCase& c = GetParam();
    ProjectDocument document = rectangleDocument(twoHalves(c.colour, "#22c55e"));
    recordOf(document, 0).fillOpacity = c.opacity;
    SubPlotHarness h(std::move(document));
    const QImage image = h.render();
    const QColor left = pixelAt(image, 10, 40);
    EXPECT_TRUE(near(left, c.expected)) << text(left) << " expected " << text(c.expected);
    // The other sub-plot keeps its own colour at the default opacity.
    const QColor right = pixelAt(image, 90, 40);
    const QColor green = over(QColor("#22c55e"), 0.55, kBackground);
    EXPECT_TRUE(near(right, green)) << text(right) << " expected " << text(green);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubPlotFill,
    ::testing::Values(FillCase{"defaultOpacity", "#3b82f6", std::nullopt,
                               over(QColor("#3b82f6"), 0.55, kBackground)},
                      FillCase{"halfOpacity", "#3b82f6", 0.5,
                               over(QColor("#3b82f6"), 0.5, kBackground)},
                      FillCase{"opacityAboveOne", "#3b82f6", 1.7, QColor("#3b82f6")},
                      FillCase{"negativeOpacity", "#3b82f6", -0.2, kBackground},
                      FillCase{"whiteSmall", "#ffffff", 1.0, kBackground},
                      FillCase{"whiteCapital", "#FFFFFF", 1.0, kBackground},
                      FillCase{"rgbText", "rgb(255, 0, 0)", 1.0, QColor(255, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// The darkest pixel of column `planX` between the canvas rows of plan y0 and y1.
int darkestGray(const QImage& image, double planX, double y0, double y1) {
    int darkest = 255;
    const int x = static_cast<int>(planX * kZoom + kPan);
    for (int y = static_cast<int>(y0 * kZoom + kPan); y <= static_cast<int>(y1 * kZoom + kPan);
         ++y) {
        darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
}

TEST(SubPlotHatch, DrawsTheHatchLinesInsideItsSubPlotOnly) {
    ProjectDocument document = rectangleDocument(twoHalves());
    recordOf(document, 1).unknownKeys["hatch"] = {
        {"pattern", "horizontal"}, {"color", "#000000"}, {"spacingFt", 10}, {"opacity", 1}};
    SubPlotHarness h(std::move(document));
    const QImage image = h.render();
    // A black line at plan y = 10 and 40 in the hatched plot, none half-way between.
    EXPECT_LT(darkestGray(image, 90, 9.5, 10.5), 90);
    EXPECT_LT(darkestGray(image, 90, 39.5, 40.5), 90);
    EXPECT_GT(darkestGray(image, 90, 14, 16), 150);
    // The lines stop at the shared side: nothing in the other plot on the same rows.
    EXPECT_GT(darkestGray(image, 10, 9.5, 10.5), 120);
}

TEST(SubPlotHatch, NoHatchNoLines) {
    SubPlotHarness h(rectangleDocument(twoHalves()));
    const QImage image = h.render();
    EXPECT_GT(darkestGray(image, 90, 9.5, 10.5), 150);
    EXPECT_GT(darkestGray(image, 90, 39.5, 40.5), 150);
}

TEST(SubPlotHatch, WhiteSubPlotHatchFallsBackToRed) {
    ProjectDocument document = rectangleDocument(twoHalves("#3b82f6", "#FFFFFF"));
    recordOf(document, 1).unknownKeys["hatch"] = {{"pattern", "solid"}, {"opacity", 1}};
    SubPlotHarness h(std::move(document));
    const QImage image = h.render();
    EXPECT_TRUE(near(pixelAt(image, 90, 40), QColor("#dc2626"))) << text(pixelAt(image, 90, 40));
}

TEST(SubPlotOutline, ActiveSubPlotIsOutlinedInBlue) {
    SubPlotHarness h(rectangleDocument(twoHalves()));
    h.ws().setActiveSubPlotIdx(0);
    QImage image = h.render();
    EXPECT_TRUE(near(pixelAt(image, 0, 25), QColor("#2563eb"), 20)) << text(pixelAt(image, 0, 25));
    h.ws().setActiveSubPlotIdx(-1);
    image = h.render();
    const QColor plain = pixelAt(image, 0, 25);
    EXPECT_FALSE(near(plain, QColor("#2563eb"), 60)) << text(plain);
    EXPECT_GT(plain.red(), plain.green() + 40) << text(plain);
}

TEST(SubPlotCorners, PlainCornersAreWhiteAndTheSelectedOneAmber) {
    SubPlotHarness h(rectangleDocument(twoHalves()));
    partitionGroupStateOf(h.ws()).selectedVertex = PlotPointRef{1, 1};
    QImage image = h.render();
    EXPECT_TRUE(near(pixelAt(image, 0, 0), Qt::white, 30)) << text(pixelAt(image, 0, 0));
    EXPECT_TRUE(near(pixelAt(image, 100, 0), QColor("#f59e0b"), 30))
        << text(pixelAt(image, 100, 0));
    // "selected" shows the active sub-plot's corners only, and none without an active one.
    h.ws().updateSettings([](WorkspaceSettings& s) { s.pointViewMode = "selected"; });
    image = h.render();
    EXPECT_FALSE(near(pixelAt(image, 0, 0), Qt::white, 30)) << text(pixelAt(image, 0, 0));
}

TEST(SubPlotAreaFix, PickedSideGreenWithItsEndMarks) {
    SubPlotHarness h(rectangleDocument(twoHalves()));
    struct Reset {
        ~Reset() { registerSubPlotToolMarksLookup({}); }
    } reset;
    AreaFixMarks fix;
    fix.plotIndex = 0;
    fix.sideFlags = {true, false, false, false};
    fix.mode = "length";
    fix.endSetting = "start";
    registerSubPlotToolMarksLookup([&fix](FreeformWorkspace&) {
        SubPlotToolMarks marks;
        marks.areaFix = fix;
        return std::optional(marks);
    });
    QImage image = h.render();
    const QColor green("#10b981");
    const QColor slate("#64748b");
    EXPECT_TRUE(near(pixelAt(image, 25, 0), green, 20)) << text(pixelAt(image, 25, 0));
    // Mark 1 (start) is green, mark 2 slate; both discs of radius 10 around their corners (the
    // right half of mark 2 lies under the next plot's fill, painted after it).
    EXPECT_TRUE(near(image.pixelColor(20 - 7, 20), green, 30)) << text(image.pixelColor(13, 20));
    EXPECT_TRUE(near(image.pixelColor(220 - 7, 20 + 3), slate, 30))
        << text(image.pixelColor(213, 23));

    fix.mode = "offset";
    image = h.render();
    EXPECT_TRUE(near(pixelAt(image, 25, 0), green, 20));
    EXPECT_FALSE(near(image.pixelColor(13, 20), green, 60)) << text(image.pixelColor(13, 20));
}

class AutoPickMarks : public ::testing::Test {
  protected:
    SubPlotHarness h{rectangleDocument(twoHalves())};
    std::shared_ptr<PartitionPanelState> pick(std::optional<AutoPickMode> mode) {
        auto state = partitionPanelStateFor(h.ws(), partitionPhaseStateOf(h.ws()), kScopeMain);
        state->pickMode = mode;
        return state;
    }
    static bool orange(const QColor& c) { return near(c, QColor("#f97316"), 25); }
    static bool magenta(const QColor& c) { return near(c, QColor("#c026d3"), 25); }
};

TEST_F(AutoPickMarks, StartSideIsHighlighted) {
    pick(AutoPickMode::start)->pickedSides = {0};
    const QImage image = h.render();
    EXPECT_TRUE(orange(pixelAt(image, 25, 0))) << text(pixelAt(image, 25, 0));
    EXPECT_TRUE(orange(pixelAt(image, 75, 0)));
    EXPECT_FALSE(orange(pixelAt(image, 25, 50))) << text(pixelAt(image, 25, 50));
    EXPECT_FALSE(orange(pixelAt(image, 100, 25)));
}

TEST_F(AutoPickMarks, SideBeyondTheShapeAndSubPlotModeDrawNothing) {
    pick(AutoPickMode::frontage)->pickedSides = {7};
    QImage image = h.render();
    EXPECT_FALSE(orange(pixelAt(image, 25, 0)));
    pick(AutoPickMode::subplot)->pickedSides = {0};
    image = h.render();
    EXPECT_FALSE(orange(pixelAt(image, 25, 0)));
    pick(std::nullopt)->pickedSides = {0};
    image = h.render();
    EXPECT_FALSE(orange(pixelAt(image, 25, 0)));
}

TEST_F(AutoPickMarks, ReferenceLinePointsAndUnbrokenLine) {
    auto state = pick(AutoPickMode::line);
    state->pickedPoints = {{20, 20}};
    QImage image = h.render();
    EXPECT_TRUE(magenta(pixelAt(image, 20, 20)));
    // One point: its dot only.
    EXPECT_FALSE(magenta(pixelAt(image, 23, 20))) << text(pixelAt(image, 23, 20));
    state->pickedPoints = {{20, 20}, {80, 20}};
    image = h.render();
    EXPECT_TRUE(magenta(pixelAt(image, 20, 20)));
    EXPECT_TRUE(magenta(pixelAt(image, 80, 20)));
    // The line joins the two points without a break: beside the first dot, past it and midway.
    for (const int along : {8, 14, 150}) {
        SCOPED_TRACE(along);
        EXPECT_TRUE(magenta(image.pixelColor(100 + along, 100)))
            << text(image.pixelColor(100 + along, 100));
    }
}

TEST(MergedSourcePlotsLayer, DrawsDashedOutlinesUnlessHidden) {
    ProjectDocument document = rectangleDocument(twoHalves());
    document.unknownKeys["mergedFrom"] = Json::array(
        {{{"title", "A"},
          {"dagNo", 45},
          {"points", {{{"x", 10}, {"y", 10}}, {{"x", 40}, {"y", 10}}, {{"x", 40}, {"y", 40}}}}}});
    const auto indigo = [](const QColor& c) { return near(c, QColor("#4f46e5"), 40); };
    {
        SubPlotHarness h(document);
        const QImage image = h.render();
        // The first dash of the top edge starts at its first corner.
        EXPECT_TRUE(indigo(image.pixelColor(60 + 3, 60))) << text(image.pixelColor(63, 60));
        // The gap between the first two dashes (6 to 11 pixels along).
        EXPECT_FALSE(indigo(image.pixelColor(60 + 8, 60))) << text(image.pixelColor(68, 60));
    }
    document.unknownKeys["showSourcePlots"] = false;
    SubPlotHarness hidden(document);
    const QImage image = hidden.render();
    EXPECT_FALSE(indigo(image.pixelColor(63, 60))) << text(image.pixelColor(63, 60));
}

TEST(SubPlotLayers, NothingOutsideThePartitionPhase) {
    SubPlotHarness h(rectangleDocument(twoHalves("#3b82f6")));
    h.ws().setPhase(FreeformWorkflow::result);
    const QImage image = h.render();
    EXPECT_TRUE(near(pixelAt(image, 10, 40), kBackground)) << text(pixelAt(image, 10, 40));
}

}  // namespace
}  // namespace quillmark::freeform::subplottest

namespace quillmark::freeform::subplottest {
namespace {

TEST(SubPlotDiagonalsLayer, StandardDiagonalIsADashedBlackLineWithItsLength) {
    ProjectDocument document = rectangleDocument(twoHalves("#ffffff", "#ffffff"));
    std::get<SubPlotRecord>(document.subPlots[0]).diagonalMode = "standard";
    SubPlotHarness h(std::move(document));
    const QImage image = h.render();
    if (qEnvironmentVariableIsSet("QM_SUBPLOT_SNAPSHOT")) {
        image.save(qEnvironmentVariable("QM_SUBPLOT_SNAPSHOT"));
    }
    // Diagonal 0-2 of the left plot runs from (0, 0) to (50, 50); its first dash starts at the
    // corner, a gap follows 4 pixels along.
    int dark = 0;
    for (int k = 6; k < 60; ++k) {
        if (qGray(image.pixel(20 + k, 20 + k)) < 200) ++dark;
    }
    EXPECT_GT(dark, 15);
    EXPECT_LT(dark, 45);  // dashed, not solid
    // The right plot has no diagonal.
    int rightDark = 0;
    for (int k = 6; k < 60; ++k) {
        if (qGray(image.pixel(220 + k, 20 + k)) < 200) ++rightDark;
    }
    EXPECT_EQ(rightDark, 0);
}

TEST(SubPlotLabelMarks, MovedLabelGetsADashedCircle) {
    SubPlotHarness h(rectangleDocument(twoHalves("#ffffff", "#ffffff")));
    struct Reset {
        ~Reset() { registerSubPlotToolMarksLookup({}); }
    } reset;
    const auto blue = [](const QColor& c) { return c.blue() - c.red() > 80; };
    QImage image = h.render();
    const QImage before = image;
    EXPECT_FALSE(blue(image.pixelColor(145, 126))) << text(image.pixelColor(145, 126));
    registerSubPlotToolMarksLookup([](FreeformWorkspace&) {
        SubPlotToolMarks marks;
        marks.labelMovePlot = 0;
        return std::optional(marks);
    });
    image = h.render();
    // Anchor (120, 120) on the canvas; the circle is centred 4 px lower with radius 26: its
    // dashes run clockwise from 3 o'clock for 1/28 of a turn each, with gaps of the same length,
    // so that below the block the seventh dash (k = 6) ends at 6 o'clock and a gap follows it.
    EXPECT_FALSE(blue(before.pixelColor(122, 149))) << text(before.pixelColor(122, 149));
    EXPECT_TRUE(blue(image.pixelColor(122, 149))) << text(image.pixelColor(122, 149));
    EXPECT_FALSE(blue(image.pixelColor(117, 149))) << text(image.pixelColor(117, 149));
}

// The mark lies under the label block: where the circle crosses the name or the area, the
// letters are written over its dashes.
TEST(SubPlotLabelMarks, TheLabelIsWrittenOverTheDashedCircle) {
    // A name wider than the circle, so that both lines of the block cross it.
    std::vector<PlotRecord> plots = twoHalves("#ffffff", "#ffffff");
    std::get<SubPlotRecord>(plots[0]).label = "প্লট কখগঘঙ";
    SubPlotHarness h(rectangleDocument(std::move(plots)));
    struct Reset {
        ~Reset() { registerSubPlotToolMarksLookup({}); }
    } reset;
    const auto blue = [](const QColor& c) { return c.blue() - c.red() > 80; };
    const QImage unmarked = h.render();
    registerSubPlotToolMarksLookup([](FreeformWorkspace&) {
        SubPlotToolMarks marks;
        marks.labelMovePlot = 0;
        return std::optional(marks);
    });
    const QImage marked = h.render();
    // The circle of radius 26 round (120, 124); dash k of 28 runs clockwise from k/28 of a turn,
    // every even one drawn. Only pixels well inside a dash and on the ring are looked at.
    int onLetters = 0;
    int blueOnLetters = 0;
    int blueElsewhere = 0;
    for (int y = 90; y <= 160; ++y) {
        for (int x = 85; x <= 160; ++x) {
            const double dx = x + 0.5 - 120;
            const double dy = y + 0.5 - 124;
            if (std::abs(std::hypot(dx, dy) - 26) > 0.8) continue;
            double turn = std::atan2(dy, dx) / (2 * std::numbers::pi);
            if (turn < 0) turn += 1;
            const double dash = turn * 28;
            const double within = dash - std::floor(dash);
            if (static_cast<int>(std::floor(dash)) % 2 != 0 || within < 0.2 || within > 0.8)
                continue;
            if (qGray(unmarked.pixel(x, y)) < 150) {
                ++onLetters;
                if (blue(marked.pixelColor(x, y))) ++blueOnLetters;
            } else if (blue(marked.pixelColor(x, y))) {
                ++blueElsewhere;
            }
        }
    }
    ASSERT_GT(onLetters, 0) << "the circle crosses no letter";
    EXPECT_GT(blueElsewhere, 20) << "no dashes drawn";
    EXPECT_EQ(blueOnLetters, 0) << "of " << onLetters;
}

TEST(SubPlotLabelMarks, MagnifierLeavesTheTextsOut) {
    SubPlotHarness h(rectangleDocument(twoHalves("#ffffff", "#ffffff")));
    const auto darkPixels = [](const QImage& image) {
        int dark = 0;
        for (int y = 100; y < 140; ++y) {
            for (int x = 95; x < 145; ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
        return dark;
    };
    QImage image(440, 240, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintFreeformCanvas(h.ws(), painter, ViewTransform{kZoom, kPan, kPan}, false);
    }
    EXPECT_GT(darkPixels(image), 20);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintFreeformCanvas(h.ws(), painter, ViewTransform{kZoom, kPan, kPan}, true);
    }
    EXPECT_EQ(darkPixels(image), 0);
}

// The precision magnifier shows the sub-plots' side lengths and diagonal lengths as the canvas
// does: only the plot labels are left out of it.
TEST(SubPlotLayers, MagnifierKeepsTheSideAndDiagonalLengths) {
    ProjectDocument document = rectangleDocument(twoHalves("#ffffff", "#ffffff"));
    std::get<SubPlotRecord>(document.subPlots[0]).diagonalMode = "standard";
    SubPlotHarness h(std::move(document));
    const auto paint = [&h](bool magnifier) {
        QImage image(440, 240, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintFreeformCanvas(h.ws(), painter, ViewTransform{kZoom, kPan, kPan}, magnifier);
        painter.end();
        if (qEnvironmentVariableIsSet("QM_SUBPLOT_SNAPSHOT"))
            image.save(qEnvironmentVariable("QM_SUBPLOT_SNAPSHOT") +
                       (magnifier ? QStringLiteral("-magnifier.png") : QStringLiteral(".png")));
        return image;
    };
    // The caption colour (#0F1B2D) in a box, away from the black dashes and red outlines.
    const auto captionPixels = [](const QImage& image, QRect box) {
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() - c.red() > 15 && qGray(c.rgb()) < 110) ++count;
            }
        }
        return count;
    };
    paint(false);
    const QImage magnifier = paint(true);
    struct Case {
        const char* name;
        QRect box;
    };
    for (const Case& c :
         {Case{"side", QRect(90, 24, 60, 22)}, Case{"diagonal", QRect(100, 100, 40, 40)}}) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(captionPixels(magnifier, c.box), 30);
    }
}

TEST(SubPlotLabelHit, FindsTheLabelUnderThePointer) {
    SubPlotHarness h(rectangleDocument(twoHalves()));
    EXPECT_EQ(subPlotLabelAt(h.ws(), {25, 25}, 2), 0);
    EXPECT_EQ(subPlotLabelAt(h.ws(), {76, 24}, 2), 1);
    EXPECT_EQ(subPlotLabelAt(h.ws(), {50, 5}, 2), -1);
    h.ws().updateSettings([](WorkspaceSettings& s) { s.dimensionOnlyView = true; });
    EXPECT_EQ(subPlotLabelAt(h.ws(), {25, 25}, 2), -1);
}

TEST(SubPlotLabelPlace, CShapedPlotGetsASpotInsideIt) {
    // A C open to the right: its centroid lies in the opening.
    ProjectDocument document =
        rectangleDocument({plot("PLOT_c", "গ", "#3b82f6",
                                {point(0, 0), point(60, 0), point(60, 10), point(10, 10),
                                 point(10, 40), point(60, 40), point(60, 50), point(0, 50)})});
    SubPlotHarness h(std::move(document));
    const auto blocks = subPlotLabelBlocks(h.ws(), kZoom);
    ASSERT_EQ(blocks.size(), 1u);
    const std::vector<PlanePoint> c = {{0, 0},   {60, 0},  {60, 10}, {10, 10},
                                       {10, 40}, {60, 40}, {60, 50}, {0, 50}};
    EXPECT_TRUE(pointInPolygon(c, blocks[0].anchor))
        << blocks[0].anchor.x << "," << blocks[0].anchor.y;
}

}  // namespace
}  // namespace quillmark::freeform::subplottest

namespace quillmark::freeform::subplottest {
namespace {

TEST(InstallPartitionLayers, AddsTheFourLayersToThePartitionGroup) {
    quillmark::testing::ensureApp();
    CommandGroupList groups = freeformCommandGroups();
    const auto partition = featureGroupNamed(groups, "partition");
    ASSERT_TRUE(partition);
    const std::size_t before = partition->canvasLayers().size();
    installPartitionLayers(groups);
    std::vector<std::pair<std::string, double>> added;
    const auto layers = partition->canvasLayers();
    for (std::size_t k = before; k < layers.size(); ++k)
        added.emplace_back(layers[k].id, layers[k].order);
    EXPECT_EQ(added, (std::vector<std::pair<std::string, double>>{{"subplots", 300},
                                                                  {"subplot-labels", 302},
                                                                  {"merged-source-plots", 303},
                                                                  {"auto-picks", 910}}));
    for (const auto& group : groups) {
        if (group != partition) {
            for (const auto& layer : group->canvasLayers()) EXPECT_NE(layer.id, "subplots");
        }
    }
}

}  // namespace
}  // namespace quillmark::freeform::subplottest
