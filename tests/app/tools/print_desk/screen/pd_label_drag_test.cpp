// Plot numbers dragged inside their plot (the clamp, the hit reach, the stored offset that the
// recording then applies, one undo step per drag) and side labels placed by hand while their
// edit asks for it.
#include "tools/print_desk/screen/pd_label_drag.h"

#include <gtest/gtest.h>

#include <cmath>

#include "canvas_test_support.h"
#include "export/print_page/render/pd_page_recording.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_element_geometry.h"

using namespace pdcanvas;

namespace {

// A Primer plot set whose payload (200 × 200) fills its 200 × 200 box at (100, 400): payload
// units are page units shifted by (100, 400). Plot 0 is the rectangle 20..120 × 20..80; label 0
// is its plot number with the automatic box 60..80 × 40..60 (centre (70, 50)); label 1 a side
// label.
constexpr const char* kPlot = R"({"id":"d","type":"drawing","zone":"body",
    "sourceTool":"measure_primer","x":100,"y":400,"w":200,"h":200,
    "raw":{"W":200,"H":200,
      "shapes":[{"x":20,"y":20,"w":100,"h":60},
                {"x":140,"y":20,"w":15,"h":60},
                {"x":150,"y":150,"w":40,"h":40,"circle":{"cx":20,"cy":20,"r":20}},
                {"x":0,"y":100,"w":100,"h":100,"points":[{"x":0,"y":0},{"x":100,"y":0},
                                                          {"x":0,"y":100}]}],
      "labels":[{"kind":"plotIdentity","x":60,"y":40,"w":20,"h":20,"shapeIdx":0,
                 "fontSize":10,"text":"5"},
                {"kind":"seg","x":20,"y":5,"w":30,"h":10,"text":"12.5"},
                {"kind":"plotNumber","x":140,"y":40,"w":20,"h":20,"shapeIdx":1,
                 "fontSize":10,"text":"6"},
                {"kind":"plotIdentity","x":160,"y":160,"w":20,"h":20,"shapeIdx":2,
                 "fontSize":10,"text":"7"},
                {"kind":"plotIdentity","x":0,"y":0,"w":10,"h":10,"fontSize":10,"text":"8"},
                {"kind":"plotIdentity","x":10,"y":110,"w":20,"h":20,"shapeIdx":3,
                 "fontSize":10,"text":"9"}]}})";

std::shared_ptr<const PageRecording> recordingWith(std::vector<PlacedIdentityLabel> identity,
                                                   std::vector<PlacedSideLabel> side = {}) {
    PageRecording rec;
    PayloadPicture picture;
    picture.identityLabels = std::move(identity);
    picture.sideLabels = std::move(side);
    rec.drawings["d"] = std::move(picture);
    return std::make_shared<const PageRecording>(std::move(rec));
}

}  // namespace

TEST(PdLabelDrag, APlotNumberStopsOneUnitInsideItsPlot) {
    const PdElement plot = element(kPlot);
    // Towards the right side: the box (half width 10) ends at 119.
    const PdPoint right = clampIdentityLabelCentre(plot, 0, {500, 50});
    EXPECT_NEAR(right.x, 109, 1e-4);
    EXPECT_DOUBLE_EQ(right.y, 50);
    // Beyond the far corner it stops at the first edge on the line to the pointer (the bottom).
    const PdPoint corner = clampIdentityLabelCentre(plot, 0, {500, 500});
    const double t = (69.0 - 50) / (500 - 50);
    EXPECT_NEAR(corner.y, 69, 1e-4);
    EXPECT_NEAR(corner.x, 70 + (500 - 70) * t, 1e-3);
    // A wanted centre that fits is taken as it is.
    const PdPoint inside = clampIdentityLabelCentre(plot, 0, {40.5, 33});
    EXPECT_DOUBLE_EQ(inside.x, 40.5);
    EXPECT_DOUBLE_EQ(inside.y, 33);
}

TEST(PdLabelDrag, ClampAnchorsOnThePlotCentreWhenTheLabelCannotFit) {
    const PdElement plot = element(kPlot);
    // Plot 1 is 15 wide, narrower than the number's box: it stays at the plot's centre.
    const PdPoint stuck = clampIdentityLabelCentre(plot, 2, {500, 50});
    EXPECT_DOUBLE_EQ(stuck.x, 140 + 7.5);
    EXPECT_DOUBLE_EQ(stuck.y, 20 + 30);
}

TEST(PdLabelDrag, CirclesAndPolygonsHoldTheWholeBox) {
    const PdElement plot = element(kPlot);
    // Circle of radius 20 about (170, 170): the corners (±10, ±10) must stay within 19.
    const PdPoint right = clampIdentityLabelCentre(plot, 3, {400, 170});
    EXPECT_NEAR(right.x, 170 + std::sqrt(19.0 * 19 - 100) - 10, 1e-4);
    EXPECT_NEAR(right.y, 170, 1e-9);
    // Triangle (0,100)-(100,100)-(0,200): towards its long side the box stops on it.
    const PdPoint diagonal = clampIdentityLabelCentre(plot, 5, {80, 180});
    // The box's bottom-right corner lies on the hypotenuse x + y = 200 (up to the bisection).
    EXPECT_NEAR(diagonal.x + 10 + diagonal.y + 10, 200, 1e-3);
    EXPECT_TRUE(
        polygonContains(PdPoint{10, 110}, std::vector<PdPoint>{{0, 100}, {100, 100}, {0, 200}}));
    EXPECT_FALSE(
        polygonContains(PdPoint{90, 190}, std::vector<PdPoint>{{0, 100}, {100, 100}, {0, 200}}));
}

TEST(PdLabelDrag, LabelsWithoutAPlotOrOfAnotherKindAreNotClamped) {
    ControllerFixture f;
    f.add(kPlot);
    // No shape index: moved freely.
    EXPECT_EQ(clampIdentityLabelCentre(f.get("d"), 4, {900, -50}), (PdPoint{900, -50}));
    EXPECT_EQ(clampIdentityLabelCentre(f.get("d"), 99, {1, 2}), (PdPoint{1, 2}));
    // A side label is never moved by the identity drag.
    setIdentityLabelOffset(*f.controller, "d", 1, {50, 50}, true);
    EXPECT_FALSE(f.get("d").at("identityOffsets").is_object());
    // Nor is a missing element or an index out of range.
    setIdentityLabelOffset(*f.controller, "nope", 0, {50, 50}, true);
    setIdentityLabelOffset(*f.controller, "d", 17, {50, 50}, true);
    EXPECT_FALSE(f.get("d").at("identityOffsets").is_object());
}

TEST(PdLabelDrag, TheOffsetIsStoredAsAFreshMapFromTheAutomaticCentre) {
    ControllerFixture f;
    f.add(kPlot);
    f.get("d").set("identityOffsets", json(R"({"3":{"x":1,"y":2}})"));
    f.controller->commit();
    const std::size_t before = f.controller->undoDepth();
    setIdentityLabelOffset(*f.controller, "d", 0, {80, 45});
    EXPECT_EQ(f.controller->undoDepth(), before) << "moves only refresh";
    setIdentityLabelOffset(*f.controller, "d", 0, {500, 50}, true);
    EXPECT_EQ(f.controller->undoDepth(), before + 1);
    const PdJson& offsets = f.get("d").at("identityOffsets");
    EXPECT_NEAR(looseDoubleOr(offsets["0"]["x"], 0), 109 - 70, 1e-4);
    EXPECT_DOUBLE_EQ(looseDoubleOr(offsets["0"]["y"], 0), 0);
    EXPECT_DOUBLE_EQ(looseDoubleOr(offsets["3"]["y"], 0), 2);  // the others stay
}

TEST(PdLabelDrag, APlotNumberIsGrabbedWithinTwentyFourPixels) {
    ControllerFixture f;
    f.add(kPlot);
    const PdElement& plot = f.get("d");
    struct Case {
        double gap;  // payload units right of the box
        double zoom;
        bool hit;
    };
    // One payload unit is one page unit, so the reach is 24 / zoom payload units.
    const Case cases[] = {{-5, 1, true},  {20, 1, true},  {24, 1, true},
                          {30, 1, false}, {13, 2, false}, {11, 2, true}};
    for (const Case& c : cases) {
        f.controller->pageRecording = recordingWith({{0, 70, 50, 20, 20}});
        // The box's right edge is at payload x 80, page x 180.
        const auto hit = hitIdentityLabel(*f.controller, plot, {180 + c.gap, 450}, c.zoom);
        EXPECT_EQ(hit.has_value(), c.hit) << c.gap << " at " << c.zoom;
        if (hit) {
            EXPECT_EQ(hit->labelIndex, 0);
        }
    }
    // The nearer of two labels wins.
    f.controller->pageRecording = recordingWith({{0, 70, 50, 20, 20}, {2, 110, 50, 20, 20}});
    EXPECT_EQ(hitIdentityLabel(*f.controller, plot, {100 + 99, 450}, 1)->labelIndex, 2);
    // Without a recorded picture for the element: none.
    f.controller->pageRecording = std::make_shared<const PageRecording>();
    EXPECT_FALSE(hitIdentityLabel(*f.controller, plot, {170, 450}, 1).has_value());
}

TEST(PdLabelDrag, DraggingAPlotNumberOnTheStageWritesTheOffsetTheRecordingApplies) {
    StageFixture f;
    f.plainView();
    f.add(kPlot);
    f.controller->selectedId = "d";
    const auto before = controllerPageRecording(*f.controller);
    const auto find = [](const PageRecording& rec) -> std::optional<PlacedIdentityLabel> {
        const auto it = rec.drawings.find("d");
        if (it == rec.drawings.end()) return std::nullopt;
        for (const PlacedIdentityLabel& l : it->second.identityLabels) {
            if (l.labelIndex == 0) return l;
        }
        return std::nullopt;
    };
    const auto placed = find(*before);
    ASSERT_TRUE(placed.has_value()) << "the painter places the plot number";
    const double fit = payloadFit(f.get("d"));
    const QPointF at(100 + placed->x * fit, 400 + placed->y * fit);
    const std::size_t depth = f.controller->undoDepth();
    f.stage->pointerDown(-1, at, PdPointerKind::mouse, Qt::LeftButton);
    EXPECT_EQ(f.stage->gesture(), PdCanvasGesture::identity);
    EXPECT_EQ(f.stage->labelIndex(), 0);
    f.stage->pointerMove(-1, at + QPointF(6, 0));
    f.stage->pointerMove(-1, at + QPointF(12, 0));
    EXPECT_EQ(f.controller->undoDepth(), depth);
    f.stage->pointerUp(-1, at + QPointF(12, 0));
    EXPECT_EQ(f.controller->undoDepth(), depth + 1);
    EXPECT_DOUBLE_EQ(f.num("d", "x"), 100) << "the drawing itself stays";
    const auto after = find(*controllerPageRecording(*f.controller));
    ASSERT_TRUE(after.has_value());
    EXPECT_NEAR(after->x, placed->x + 12 / fit, 1e-6);
    EXPECT_NEAR(after->y, placed->y, 1e-6);
    f.controller->undo();
    EXPECT_FALSE(f.get("d").at("identityOffsets").is_object());
}

TEST(PdLabelDrag, PlotNumbersOfAnUnselectedDrawingMoveOnlyWhenReleased) {
    StageFixture f;
    f.plainView();
    f.add(kPlot);
    const auto press = [&] {
        f.controller->pageRecording = recordingWith({{0, 70, 50, 20, 20}});
        f.stage->pointerDown(-1, QPointF(170, 450), PdPointerKind::mouse, Qt::LeftButton);
        const PdCanvasGesture g = f.stage->gesture();
        f.stage->pointerUp(-1, QPointF(170, 450));
        return g;
    };
    EXPECT_EQ(press(), PdCanvasGesture::drag);  // selects the drawing
    EXPECT_EQ(press(), PdCanvasGesture::identity);
    f.controller->selectedId.reset();
    f.controller->plotNumberMoveId = "d";
    EXPECT_EQ(press(), PdCanvasGesture::identity);
    f.get("d").set("locked", true);
    EXPECT_NE(press(), PdCanvasGesture::identity);
}

TEST(PdLabelDrag, ASideLabelIsPlacedByHandAndTheReleaseEndsItsEdit) {
    StageFixture f;
    f.plainView();
    f.add(kPlot);
    EXPECT_FALSE(startSideLabelEdit(*f.controller, "d", 0)) << "only side labels";
    ASSERT_TRUE(startSideLabelEdit(*f.controller, "d", 1));
    // Without the drag asked for, a press on the label is an ordinary press.
    f.controller->pageRecording = recordingWith({}, {{1, 35, 10, 30, 10}});
    f.stage->pointerDown(-1, QPointF(140, 412), PdPointerKind::mouse, Qt::LeftButton);
    EXPECT_NE(f.stage->gesture(), PdCanvasGesture::placeLabel);
    f.stage->pointerUp(-1, QPointF(140, 412));

    (*f.controller->sideLabelEdit)["dragRequested"] = true;
    const std::size_t depth = f.controller->undoDepth();
    f.controller->pageRecording = recordingWith({}, {{1, 35, 10, 30, 10}});
    // Grabbed 5 left of and 2 below its centre: the label keeps that offset to the pointer.
    f.stage->pointerDown(-1, QPointF(130, 412), PdPointerKind::mouse, Qt::LeftButton);
    EXPECT_EQ(f.stage->gesture(), PdCanvasGesture::placeLabel);
    f.stage->pointerMove(-1, QPointF(150, 452));
    EXPECT_EQ(f.controller->undoDepth(), depth);
    f.stage->pointerUp(-1, QPointF(150, 452));
    const PdJson& label = f.get("d").rawPayload()->at("labels")[1];
    EXPECT_DOUBLE_EQ(label["manualX"].get<double>(), 55);
    EXPECT_DOUBLE_EQ(label["manualY"].get<double>(), 50);
    EXPECT_FALSE(f.controller->sideLabelEdit.has_value());
    EXPECT_EQ(f.controller->undoDepth(), depth + 1);
    EXPECT_EQ(f.controller->statusText.value(),
              std::string("বাহুর label-এর নতুন অবস্থান সংরক্ষণ হয়েছে"));
    f.controller->undo();
    EXPECT_FALSE(f.get("d").rawPayload()->at("labels")[1].contains("manualX"));
}
