// Taps of the measuring tool on a drawn four-corner plot: which dialog a side caption, an angle
// badge, a curve caption, a diagonal caption or a curve handle opens, what the answer stores,
// and how far from each a mouse and a finger may land.
#include <cmath>

#include "freeform/canvas/measurement_prompt_layer.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/tools/curve_tool.h"
#include "freeform/tools/measure_caption_geometry.h"
#include "freeform/tools/measure_input_hotspots.h"
#include "measure_tool_fixture.h"

namespace quillmark::testing {
namespace {

using freeform::PlanePoint;

class MeasureToolTest : public MeasureToolFixture {
  protected:
    // A curve on side 1 (b to c) bulging out of the square by 8 feet.
    static void curveOnSide1(freeform::ProjectDocument& document) {
        freeform::CurveSpec curve;
        curve.type = "parabolic";
        curve.sagitta = -8;
        document.curves.push_back({"1", curve});
    }
};

TEST_F(MeasureToolTest, SideCaptionOpensTheSideEntryAndTheAnswerIsStored) {
    loadSquare("diagonal", "pattern");
    const PlanePoint centre = captionCentre(0);
    // Side 0 runs along y = 0; its caption sits outside the plot.
    EXPECT_NEAR(centre.x, 20, 1e-9);
    EXPECT_LT(centre.y, 0);

    tap(centre);
    ASSERT_TRUE(dialogOpen());
    EXPECT_EQ(title(), titleOf("side_0"));
    ASSERT_NE(control("measure-single"), nullptr);
    EXPECT_EQ(ws().selection().kind, "input");
    EXPECT_EQ(ws().selection().id, std::optional<std::string>("side_0"));

    type("measure-single", QString::fromUtf8("৪০"));
    press("measure-save");
    ASSERT_TRUE(pumpUntil([&] { return !dialogOpen(); }));
    EXPECT_EQ(input("side_0"), 40);
    EXPECT_TRUE(ws().selection().isNone());
}

TEST_F(MeasureToolTest, ClosingTheSideEntryStillClearsTheSelection) {
    loadSquare("diagonal", "pattern");
    tap(captionCentre(2));
    ASSERT_TRUE(dialogOpen());
    EXPECT_EQ(title(), titleOf("side_2"));
    EXPECT_EQ(ws().selection().id, std::optional<std::string>("side_2"));
    press("measure-close");
    ASSERT_TRUE(pumpUntil([&] { return !dialogOpen(); }));
    EXPECT_TRUE(ws().selection().isNone());
    EXPECT_EQ(input("side_2"), -1);
}

TEST_F(MeasureToolTest, CaptionMovedByItsStyleIsHitWhereItIsShown) {
    loadSquare("diagonal", "pattern", {}, [](freeform::ProjectDocument& document) {
        freeform::EdgeLabelStyle style;
        style.offsetX = 0;
        style.offsetY = -12;
        document.mainEdgeLabelStyles.push_back({"edge_P0", style});
    });
    const PlanePoint moved = captionCentre(0);
    const PlanePoint computed{moved.x, moved.y + 12};
    EXPECT_EQ(freeform::sideCaptionAt(ws(), moved), 0);
    EXPECT_EQ(freeform::sideCaptionAt(ws(), computed), -1);
    tap(computed);
    EXPECT_FALSE(dialogOpen());
    tap(moved);
    ASSERT_TRUE(dialogOpen());
    EXPECT_EQ(title(), titleOf("side_0"));
}

TEST_F(MeasureToolTest, OverlappingCaptionsGiveTheHigherSide) {
    // A U whose slot is as wide as two caption offsets: the captions of the slot's walls (sides
    // 3 and 5) both move into the slot and lie over each other.
    const auto loadU = [this](double right) {
        load({{0, 0}, {100, 0}, {100, 60}, {right, 60}, {right, 20}, {10, 20}, {10, 60}, {0, 60}},
             "diagonal", "pattern");
    };
    loadU(60);
    const double offset = captionCentre(5).x - 10;
    ASSERT_GT(offset, 0);
    loadU(10 + 2 * offset + 0.5);
    const PlanePoint left = captionCentre(5);
    const PlanePoint right = captionCentre(3);
    ASSERT_NEAR(left.x, right.x, 0.5 + 1e-9);
    const PlanePoint onBoth = (left + right) * 0.5;
    EXPECT_EQ(freeform::sideCaptionAt(ws(), onBoth), 5);
}

TEST_F(MeasureToolTest, AngleBadgeOpensTheAngleEntry) {
    loadSquare("angle", std::nullopt);
    freeform::MeasureInputHotspots hotspots(ws());
    const auto corners = hotspots.angleHotspotVertices();
    ASSERT_FALSE(corners.empty());
    const int corner = corners.front();
    tap(hotspots.angleHotspot(corner));
    ASSERT_TRUE(dialogOpen());
    EXPECT_EQ(title(), titleOf(freeform::angleInputKey(corner)));
    type("measure-single", "90");
    press("measure-save");
    ASSERT_TRUE(pumpUntil([&] { return !dialogOpen(); }));
    EXPECT_EQ(input(freeform::angleInputKey(corner)), 90);
}

TEST_F(MeasureToolTest, DiagonalCaptionOpensTheDiagonalEntry) {
    loadSquare("diagonal", "pattern");
    freeform::MeasureInputHotspots hotspots(ws());
    const auto diagonals = hotspots.diagonalHotspots();
    ASSERT_EQ(diagonals.size(), 1u);
    tap(hotspots.diagonalHotspot(diagonals.front()));
    ASSERT_TRUE(dialogOpen());
    EXPECT_EQ(title(), titleOf(diagonals.front().key));
}

TEST_F(MeasureToolTest, ATapAwayFromEveryCaptionDoesNothing) {
    loadSquare("diagonal", "pattern");
    const std::size_t depth = undoDepth();
    tap({32, 7});
    tap({32, 7}, true);
    EXPECT_FALSE(dialogOpen());
    EXPECT_TRUE(ws().selection().isNone());
    EXPECT_EQ(undoDepth(), depth);
    EXPECT_TRUE(toastTexts(ToastKind::info).empty());
    EXPECT_TRUE(toastTexts(ToastKind::error).empty());
}

TEST_F(MeasureToolTest, NothingOpensWithoutAMountedCanvas) {
    loadSquare("diagonal", "pattern");
    const PlanePoint centre = captionCentre(0);
    delete canvas;
    canvas = nullptr;
    tap(centre);
    EXPECT_FALSE(dialogOpen());
    EXPECT_TRUE(ws().selection().isNone());
}

TEST_F(MeasureToolTest, CurveHandleOpensTheCurveSettingsRatherThanAnEntry) {
    loadSquare("diagonal", "pattern", {}, curveOnSide1);
    const auto curve = freeform::curvedEdgeAt(ws(), 1);
    ASSERT_TRUE(curve.has_value());
    const PlanePoint handle = curve->pointAt(0.5);
    // The handle lies on the side's caption too; the handle wins.
    tap({handle.x + 20 / ws().zoom(), handle.y});
    ASSERT_TRUE(dialogOpen());
    EXPECT_NE(control("curve-side-sheet"), nullptr);
    EXPECT_EQ(control("measure-single"), nullptr);
}

TEST_F(MeasureToolTest, OfTwoCurveCaptionsInReachTheFirstStoredOneOpens) {
    // Deep inward bulges on sides 0 and 3 bring both curve captions near (19, 16); the tap is
    // nearer side 3's, yet the first curve in the document's order is the one prompted.
    for (const auto& order : {std::vector<std::string>{"0", "3"}, {"3", "0"}}) {
        loadSquare("diagonal", "pattern", {}, [&order](freeform::ProjectDocument& document) {
            for (const std::string& key : order) {
                freeform::CurveSpec curve;
                curve.type = "parabolic";
                curve.sagitta = 35;
                document.curves.push_back({key, curve});
            }
        });
        freeform::MeasureInputHotspots hotspots(ws());
        const PlanePoint tapAt{18, 15.5};
        ASSERT_LT(freeform::boundaryDistance(*hotspots.curveHotspot(3), tapAt),
                  freeform::boundaryDistance(*hotspots.curveHotspot(0), tapAt));
        tap(tapAt);
        ASSERT_TRUE(dialogOpen());
        EXPECT_EQ(title(), titleOf("curve_" + order.front()));
        closeDialog();
    }
}

// How far from a hotspot a mouse and a finger may land: curve captions take the base tolerance
// (22 px mouse, 30 px touch), angle badges 1.2 times it (26.4 px, 36 px).
TEST_F(MeasureToolTest, HitRadiiOfMouseAndTouch) {
    struct Case {
        const char* target;
        bool touch;
        double pixels;
        bool opens;
    };
    const Case cases[] = {
        {"angle", false, 25, true}, {"angle", false, 27, false}, {"angle", true, 35, true},
        {"angle", true, 37, false}, {"curve", false, 21, true},  {"curve", false, 23, false},
        {"curve", true, 29, true},  {"curve", true, 31, false},
    };
    loadSquare("angle", std::nullopt, {}, curveOnSide1);
    freeform::MeasureInputHotspots hotspots(ws());
    const double zoom = ws().zoom();
    const int corner = hotspots.angleHotspotVertices().front();
    const PlanePoint badge = hotspots.angleHotspot(corner);
    const PlanePoint vertex{ws().document().points[static_cast<std::size_t>(corner)].x,
                            ws().document().points[static_cast<std::size_t>(corner)].y};
    const auto curveSpot = hotspots.curveHotspot(1);
    ASSERT_TRUE(curveSpot.has_value());

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.touch ? " touch " : " mouse ") +
                     std::to_string(c.pixels));
        PlanePoint at;
        std::string key;
        if (std::string(c.target) == "angle") {
            // Further in, away from the corner and the side captions.
            const PlanePoint dir = badge - vertex;
            const double len = std::hypot(dir.x, dir.y);
            at = badge + dir * (c.pixels / zoom / len);
            key = freeform::angleInputKey(corner);
        } else {
            // Into the plot, away from the curve's handle.
            at = {curveSpot->x - c.pixels / zoom, curveSpot->y};
            key = freeform::curveInputKey(1);
        }
        tap(at, c.touch);
        EXPECT_EQ(dialogOpen(), c.opens);
        if (dialogOpen()) {
            EXPECT_EQ(title(), titleOf(key));
        }
        closeDialog();
    }
}

}  // namespace
}  // namespace quillmark::testing
