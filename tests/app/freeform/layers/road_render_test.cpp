// The road layer rendered offscreen through the canvas painter and sampled by pixel: the road
// fill and edge in the plan view, nothing of the road in the hidden mode, the pale band with its
// guides only in the guided view, the red pre-road outlines outside the plan view, the joint
// patches of a network, the corner markers as the point view asks, and captions left out in the
// magnifier and with the dimension-only view.

#include <algorithm>
#include <variant>

#include "freeform/document/workspace_settings.h"
#include "freeform/layers/road_guided_view.h"
#include "freeform/layers/road_layer.h"
#include "freeform/roads/road_display.h"
#include "road_test_support.h"

namespace quillmark::freeform::roadtest {
namespace {

// Renders the workspace offscreen and compares colours at plan points, so the checks are about
// what ends up on the canvas. Mode, settings and active item are changed through the harness's
// workspace, and each image is a snapshot, so a change shows only after another render. The usual
// scene is middleRoad: a plot, a road and a plot, with the band from x = 45 to 55 over the full 50
// ft height. Captions and corner markers are switched off where they could cover a sampled pixel.
// Some tests also call the width, hull and paint functions directly.
const QColor kBackground = QColor::fromRgba(kCanvasBackground);
const QColor kPale("#e2e8f0");
const QColor kAmber("#f59e0b");

// Returns a reference into the document, so edits must come before the document is moved into a
// harness. std::get throws if the item at that index is not a road.
RoadRecord& roadOf(ProjectDocument& document, int index) {
    return std::get<RoadRecord>(document.subPlots[static_cast<std::size_t>(index)]);
}

// Sets the dimension-only view on every call: leaving out the last argument turns captions back
// on, even if an earlier call had switched them off.
void useMode(RoadHarness& h, const std::string& mode, bool dimensionOnly = false) {
    setRoadDisplayMode(h.ws(), mode);
    h.ws().updateSettings(
        [dimensionOnly](WorkspaceSettings& s) { s.dimensionOnlyView = dimensionOnly; });
}

// The layer is registered even for a document without roads; its visible callback is what keeps it
// away there and in the drawing phase. The two bounds leave room only strictly between orders 300
// and 302.
TEST(RoadLayerContract, OneLayerInTheRoadsGroupAboveTheSubPlots) {
    RoadHarness h(rectangleDocument(middleRoad()));
    const auto& layers = h.ws().layers();
    const auto it = std::find_if(layers.begin(), layers.end(),
                                 [](const CanvasLayer& layer) { return layer.id == "roads"; });
    ASSERT_NE(it, layers.end());
    EXPECT_EQ(it->order, kRoadLayerOrder);
    EXPECT_GT(kRoadLayerOrder, 300);
    EXPECT_LT(kRoadLayerOrder, 302);
    EXPECT_TRUE(it->visible(h.ws()));
    h.ws().setPhase(FreeformWorkflow::drawing);
    EXPECT_FALSE(it->visible(h.ws()));

    RoadHarness none(rectangleDocument({}));
    const auto& plain = none.ws().layers();
    const auto road = std::find_if(plain.begin(), plain.end(),
                                   [](const CanvasLayer& layer) { return layer.id == "roads"; });
    ASSERT_NE(road, plain.end());
    EXPECT_FALSE(road->visible(none.ws()));
}

// A stored "guided" counts only with default version 3; with version 2 it falls back to "road", as
// if nothing were stored. A mode set in the workspace is checked on a fresh harness, apart from
// the stored defaults.
TEST(RoadLayerMode, StoredDefaultAndChosenView) {
    const struct {
        const char* name;
        Json stored;
        const char* expected;
    } cases[] = {
        {"guidedFromAnOldVersion",
         {{"defaultRoadDisplayMode", "guided"}, {"roadViewDefaultVersion", 2}},
         "road"},
        {"guidedFromVersionThree",
         {{"defaultRoadDisplayMode", "guided"}, {"roadViewDefaultVersion", 3}},
         "guided"},
        {"nothingStored", Json::object(), "road"},
    };
    for (const auto& c : cases) {
        RoadHarness h(rectangleDocument(middleRoad()));
        h.ws().setInitialSettings(WorkspaceSettings::fromJson(c.stored));
        EXPECT_EQ(roadLayerDisplayMode(h.ws()), c.expected) << c.name;
    }
    RoadHarness h(rectangleDocument(middleRoad()));
    setRoadDisplayMode(h.ws(), "hidden");
    EXPECT_EQ(roadLayerDisplayMode(h.ws()), "hidden");
}

// White appears twice on purpose: without the customized flag it is replaced by the pale grey,
// with the flag it is painted as white.
struct FillCase {
    const char* name;
    std::optional<std::string> colour;
    bool customized;
    QColor expected;
};

class RoadFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(RoadFill, PlanViewFillsTheBandInItsColour) {
    const FillCase& c = GetParam();
    ProjectDocument document = rectangleDocument(middleRoad(c.colour));
    roadOf(document, 1).roadColorCustomized = c.customized;
    RoadHarness h(std::move(document));
    const QImage image = h.render();
    // The two samples lie on opposite sides of the centre line x = 50 and near opposite ends, so a
    // fill that covers only half of the band fails.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{47, 5}, {53, 46}}) {
        const QColor inside = pixelAt(image, x, y);
        EXPECT_TRUE(near(inside, c.expected))
            << x << "," << y << " " << text(inside) << " expected " << text(c.expected);
    }
    // Beside the band the canvas stays as it was.
    EXPECT_TRUE(near(pixelAt(image, 40, 5), kBackground));
    EXPECT_TRUE(near(pixelAt(image, 60, 46), kBackground));
}

INSTANTIATE_TEST_SUITE_P(Cases, RoadFill,
                         ::testing::Values(FillCase{"ownColour", "#f59e0b", false, kAmber},
                                           FillCase{"noColour", std::nullopt, false, kPale},
                                           FillCase{"legacyWhite", "#FFFFFF", false, kPale},
                                           FillCase{"customizedWhite", "#ffffff", true,
                                                    QColor(Qt::white)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The darkest pixel of canvas row `planY` around the plan column `planX`.
int darkestAround(const QImage& image, double planX, double planY) {
    // Looks at five pixels, from two left of the column to two right of it, because a thin edge
    // line need not fall exactly on the computed pixel.
    const int cx = static_cast<int>(planX * kZoom + kPan);
    const int y = static_cast<int>(planY * kZoom + kPan);
    int darkest = 255;
    for (int x = cx - 2; x <= cx + 2; ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

TEST(RoadEdge, TheActiveRoadHasTheDarkerWiderEdge) {
    RoadHarness h(rectangleDocument(middleRoad()));
    // Captions off, so that no dark text can pass for the edge.
    h.ws().updateSettings([](WorkspaceSettings& s) { s.dimensionOnlyView = true; });
    const int plain = darkestAround(h.render(), 45, 5);
    h.ws().setActiveSubPlotIdx(1);
    const int active = darkestAround(h.render(), 45, 5);
    // The edge has to be more than 40 grey levels darker than the pale fill, which shows that a
    // line is there at all before the two states are compared.
    EXPECT_LT(plain, qGray(kPale.rgb()) - 40);
    EXPECT_LT(active, plain);

    // The base width is 0.7, or 1.15 for the active road, and it grows with the scale. Zooming in
    // four times only doubles it, 0.7 to 1.4 and 1.15 to 2.3. At zoom 0.1 it stops at 0.6 instead
    // of shrinking in proportion to 0.07. A scale of 0 gives the same 1.4 as a scale of 1.
    const struct {
        bool active;
        double scale;
        double zoom;
        double expected;
    } widths[] = {{false, 1, 1, 0.7}, {true, 1, 1, 1.15},   {false, 1, 4, 1.4}, {true, 1, 4, 2.3},
                  {false, 0, 4, 1.4}, {false, 1, 0.1, 0.6}, {true, 2, 1, 2.3}};
    for (const auto& w : widths) {
        EXPECT_NEAR(roadEdgeWidth(w.active, w.scale, w.zoom), w.expected, 1e-12)
            << w.active << " " << w.scale << " " << w.zoom;
    }
}

TEST(RoadModes, HiddenShowsOnlyThePreRoadOutlines) {
    RoadHarness h(rectangleDocument(middleRoad("#f59e0b")));
    useMode(h, "hidden");
    const QImage image = h.render();
    EXPECT_TRUE(near(pixelAt(image, 47, 5), kBackground)) << text(pixelAt(image, 47, 5));
    EXPECT_TRUE(near(pixelAt(image, 53, 46), kBackground));
    // The guided view draws its red width marker at this spot, so this shows that the hidden mode
    // leaves out the guides as well as the fill.
    EXPECT_FALSE(anyPixelNear(image, 47, 26, 3, isReddish));
    // The plots' former outlines in red: their shared side at x = 50 and their outer sides.
    EXPECT_TRUE(anyPixelNear(image, 50, 10, 0, isReddish));
    EXPECT_TRUE(anyPixelNear(image, 0, 30, 0, isReddish));

    // The same harness goes back to the plan view: the fill returns and the red line at x = 50
    // goes, so nothing of the hidden mode lingers.
    useMode(h, "road");
    const QImage plan = h.render();
    EXPECT_FALSE(anyPixelNear(plan, 50, 10, 1, isReddish));
    EXPECT_TRUE(near(pixelAt(plan, 47, 5), kAmber));
}

// The road is amber, yet the guided band has to be pale: this view ignores the road's own colour.
// Captions are off so that the coloured pixels found can only be lines.
TEST(RoadModes, GuidedDrawsThePaleBandAndItsGuides) {
    RoadHarness h(rectangleDocument(middleRoad("#f59e0b")));
    useMode(h, "guided", true);
    const QImage guided = h.render();
    EXPECT_TRUE(near(pixelAt(guided, 47, 5), kPale)) << text(pixelAt(guided, 47, 5));
    // The width marker across the band at 52 % of the segment, the cut marks at its middle.
    EXPECT_TRUE(anyPixelNear(guided, 47, 26, 0, isReddish));
    // 47.5 and 52.5 lie halfway between the centre line at 50 and the band's sides at 45 and 55.
    // The width marker above sits at y = 0.52 x 50 = 26, one foot below these marks.
    EXPECT_TRUE(anyPixelNear(guided, 47.5, 25, 0, isBluish));
    EXPECT_TRUE(anyPixelNear(guided, 52.5, 25, 0, isBluish));
    // The pre-road outlines lie under the guided band; beside it they show.
    EXPECT_FALSE(anyPixelNear(guided, 50, 10, 1, isReddish));
    // x = 0 is an outer side of the plots, away from the band, so the outline there stays
    // uncovered.
    EXPECT_TRUE(anyPixelNear(guided, 0, 30, 0, isReddish));

    useMode(h, "road", true);
    const QImage plan = h.render();
    EXPECT_FALSE(anyPixelNear(plan, 47, 26, 2, isReddish));
    EXPECT_FALSE(anyPixelNear(plan, 47.5, 25, 2, isBluish));
}

// Both images are in guided mode and differ only in the dimension-only setting, so the pixels that
// change are the texts.
TEST(RoadModes, GuidedTextsOnlyWithoutTheDimensionOnlyView) {
    RoadHarness h(rectangleDocument(middleRoad()));
    useMode(h, "guided", true);
    const QImage bare = h.render();
    useMode(h, "guided", false);
    const QImage texts = h.render();
    // Around the segment caption and the cut captions.
    EXPECT_GT(differingPixels(bare, texts, 40, 15, 60, 35), 20);
    // The lines stay either way.
    EXPECT_TRUE(anyPixelNear(bare, 47, 26, 0, isReddish));
}

TEST(RoadCaptions, LeftOutInTheMagnifierAndTheDimensionOnlyView) {
    ProjectDocument document = rectangleDocument(middleRoad());
    RoadHarness h(std::move(document));
    const QImage withTexts = h.render();
    // Rendered while the dimension-only view is still off, so the captions missing here are left
    // out because of the magnifier itself. Moving this below the settings change would make the
    // comparison prove nothing.
    const QImage magnifier = h.render(true);
    h.ws().updateSettings([](WorkspaceSettings& s) { s.dimensionOnlyView = true; });
    const QImage dimensionOnly = h.render();
    EXPECT_GT(differingPixels(withTexts, dimensionOnly, 30, 0, 70, 50), 20);
    // No pixel may differ over the whole plot: apart from its texts the magnifier has to paint
    // exactly the same picture.
    EXPECT_EQ(differingPixels(magnifier, dimensionOnly, 0, 0, 100, 50), 0);
}

// Both roads get the same group, or none. A patch needs a shared group and no road marked as lying
// on the outer boundary.
struct PatchCase {
    const char* name;
    std::optional<std::string> group;
    bool outerBoundary;
    bool patched;
};

class RoadNetworkPatch : public ::testing::TestWithParam<PatchCase> {};

TEST_P(RoadNetworkPatch, ClosesTheJointOfANetwork) {
    const PatchCase& c = GetParam();
    // An L: east along y = 25 to x = 50, then south to y = 45; the outer corner of the joint
    // (51, 24) lies in neither band.
    std::vector<PlotRecord> items = {
        roadRecord("ROAD_1", {{20, 25}, {50, 25}}, 3, 3, "#f59e0b", c.group),
        roadRecord("ROAD_2", {{50, 25}, {50, 45}}, 3, 3, "#f59e0b", c.group)};
    // Only the second road is marked, so one marked road at the joint is enough to drop the patch.
    std::get<RoadRecord>(items[1]).outerBoundarySegment = Json(c.outerBoundary);
    RoadHarness h(rectangleDocument(std::move(items)));
    h.ws().updateSettings([](WorkspaceSettings& s) {
        s.dimensionOnlyView = true;
        s.pointViewMode = "hidden";
    });
    const QImage image = h.render();
    // The first band covers x up to 50 and the second starts at y = 25, so (51, 24) misses both.
    // It is only 1 + 1 = 2 from the joint in x plus y, inside the patch's diamond, which reaches
    // 3.
    EXPECT_EQ(near(pixelAt(image, 51, 24), kAmber), c.patched) << text(pixelAt(image, 51, 24));
    // Both bands must be amber in every case, so a missing patch cannot be mistaken for roads that
    // were not painted.
    EXPECT_TRUE(near(pixelAt(image, 30, 25), kAmber));
    EXPECT_TRUE(near(pixelAt(image, 50, 40), kAmber));
}

INSTANTIATE_TEST_SUITE_P(Cases, RoadNetworkPatch,
                         ::testing::Values(PatchCase{"network", "N", false, true},
                                           PatchCase{"singleRoads", std::nullopt, false, false},
                                           PatchCase{"onTheOuterBoundary", "N", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// At the joint the first road's cap runs from (50, 22) to (50, 28) and the second's from (47, 25)
// to (53, 25); the hull of these four corners is the diamond below. The free ends give no patch,
// hence just one. The comparison is exact, so the starting corner and the direction round the hull
// count too.
TEST(RoadNetworkPatch, HullOfTheEndCaps) {
    const std::vector<RoadModel> group = {bandRoad({{20, 25}, {50, 25}}, 3, 3, "N"),
                                          bandRoad({{50, 25}, {50, 45}}, 3, 3, "N")};
    const auto patches = roadJunctionPatches(group);
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0], (std::vector<PlanePoint>{{47, 25}, {50, 22}, {53, 25}, {50, 28}}));
    // Repeated and collinear points collapse; fewer than 3 distinct points stay as they are.
    EXPECT_EQ(roadPatchHull({{0, 0}, {1, 1}, {2, 2}, {0, 0}}),
              (std::vector<PlanePoint>{{0, 0}, {2, 2}}));
    // 0.0001 is close enough to 0 to count as the same point, which leaves two distinct points.
    EXPECT_EQ(roadPatchHull({{0, 0}, {0.0001, 0}, {3, 0}}),
              (std::vector<PlanePoint>{{0, 0}, {3, 0}}));
}

// "all" needs no active item, "selected" needs the road itself at index 1 to be active, and
// "hidden" wins even when it is.
struct MarkerCase {
    const char* name;
    const char* pointViewMode;
    int active;
    bool shown;
};

class RoadVertexMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(RoadVertexMarkers, FollowThePointView) {
    const MarkerCase& c = GetParam();
    RoadHarness h(rectangleDocument(middleRoad()));
    const std::string mode = c.pointViewMode;
    h.ws().updateSettings([mode](WorkspaceSettings& s) {
        s.pointViewMode = mode;
        s.dimensionOnlyView = true;
    });
    h.ws().setActiveSubPlotIdx(c.active);
    const QImage image = h.render();
    // (45, 50) and (55, 0) are diagonally opposite corners of the band, so both sides and both
    // ends are covered.
    EXPECT_EQ(anyPixelNear(image, 45, 50, 3, isOrange), c.shown);
    EXPECT_EQ(anyPixelNear(image, 55, 0, 3, isOrange), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoadVertexMarkers,
                         ::testing::Values(MarkerCase{"all", "all", -1, true},
                                           MarkerCase{"selectedActive", "selected", 1, true},
                                           MarkerCase{"selectedOther", "selected", 0, false},
                                           MarkerCase{"hidden", "hidden", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoadLayerSkips, ShortOutlinesAndDocumentsWithoutRoads) {
    // A road of two outline points paints nothing, not even its markers.
    ProjectDocument document = rectangleDocument(middleRoad("#f59e0b"));
    // Only the outline is replaced; the record's other fields, its colour included, stay, so the
    // short outline alone is what makes the layer skip this road.
    roadOf(document, 1).points = points({{45, 0}, {55, 50}});
    RoadHarness h(std::move(document));
    const QImage image = h.render();
    EXPECT_TRUE(near(pixelAt(image, 47, 5), kBackground));
    EXPECT_FALSE(anyPixelNear(image, 45, 0, 3, isOrange));

    // Without roads nothing is drawn in any mode, not even the pre-road outlines.
    std::vector<PlotRecord> plots = middleRoad();
    // Takes out the road at index 1 and keeps the two plots, whose shared side at x = 50 would be
    // the red line to look for.
    plots.erase(plots.begin() + 1);
    for (const char* mode : {"road", "guided", "hidden"}) {
        RoadHarness without(rectangleDocument(plots));
        useMode(without, mode);
        const QImage painted = without.render();
        QPainter painter;
        QImage direct(440, 240, QImage::Format_ARGB32);
        // Starting from full transparency, a pixel with any alpha at all must come from
        // paintRoadLayer, which the complete canvas with its background could not show.
        direct.fill(Qt::transparent);
        painter.begin(&direct);
        paintRoadLayer(painter, activePaintContext(without.ws()));
        // The painter has to let go of the image while it still exists: it was declared first, so
        // at the end of the pass the image is destroyed before it.
        painter.end();
        int drawn = 0;
        for (int y = 0; y < direct.height(); ++y) {
            for (int x = 0; x < direct.width(); ++x) drawn += qAlpha(direct.pixel(x, y)) != 0;
        }
        EXPECT_EQ(drawn, 0) << mode;
        // The same question asked of the full render, where the layer's own visibility check also
        // plays a part.
        EXPECT_FALSE(anyPixelNear(painted, 50, 10, 1, isReddish)) << mode;
    }
}

}  // namespace
}  // namespace quillmark::freeform::roadtest
