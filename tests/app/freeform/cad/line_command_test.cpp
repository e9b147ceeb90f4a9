// The LINE command through a real workspace: chains, keys, typed segments and undo.

#include "cad_test_support.h"

namespace quillmark::testing {
namespace {

using freeform::CanvasPoint;
using freeform::lineCommandState;

// The second start goes through runCommand while the tool is already cad-line. The remembered
// return tool must still be draw afterwards; if the second start stored the current tool, ending
// the command would lead back to cad-line.
TEST(LineCommand, StartRemembersToolAndSecondStartAnnouncesNewChain) {
    CadHarness h;
    ASSERT_EQ(h.tool(), "draw");
    freeform::startLineCommand(h.ws());
    EXPECT_EQ(h.tool(), "cad-line");
    EXPECT_TRUE(h.ws().toasts().empty());
    ASSERT_NE(lineCommandState(h.ws()), nullptr);
    // Copied into a string, so the later comparison is against the old id after the state has
    // moved on to a new chain.
    const std::string firstPath = lineCommandState(h.ws())->pathId;
    EXPECT_EQ(firstPath.rfind("LINEPATH_", 0), 0u);

    // The command announces the new chain, then says what to do next.
    h.ws().runCommand(freeform::kStartLineCommand);
    const auto& toasts = h.ws().toasts();
    // Stops the test when there are fewer than two toasts: size() is unsigned, so size() - 2 would
    // wrap and index far out of range.
    ASSERT_GE(toasts.size(), 2u);
    EXPECT_EQ(toasts[toasts.size() - 2].text, "নতুন Line command চালু হয়েছে।");
    EXPECT_EQ(h.lastToast(), "Line: point দিতে থাকুন। Enter/Space বা শেষ করুন-এ command শেষ হবে।");
    EXPECT_NE(lineCommandState(h.ws())->pathId, firstPath);
    EXPECT_EQ(h.ws().rememberedReturnTool(), std::optional<std::string>("draw"));
}

// The first point just sets where the chain begins; a later point adds a segment from the one
// before it. So (0,0), (10,0), (10,5) give two lines, the second from (10,0) to (10,5).
TEST(LineCommand, PointsMakeOneChainAndEnterFinishesRepeatsAndEnds) {
    CadHarness h;
    freeform::startLineCommand(h.ws());
    EXPECT_TRUE(freeform::placeLinePoint(h.ws(), {0, 0}));
    EXPECT_TRUE(h.ws().document().cadLines.empty());
    EXPECT_TRUE(freeform::placeLinePoint(h.ws(), {10, 0}));
    EXPECT_TRUE(freeform::placeLinePoint(h.ws(), {10, 5}));
    const auto& lines = h.ws().document().cadLines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pathId, lines[1].pathId);
    EXPECT_EQ(lines[0].pathId, lineCommandState(h.ws())->pathId);
    EXPECT_EQ(lines[1].p1.x, 10);
    EXPECT_EQ(lines[1].p2.y, 5);
    EXPECT_EQ(lines[0].id->rfind("LINE_", 0), 0u);

    // With two segments drawn, Return closes the chain but keeps the command state, now inactive
    // and without a pending point. That remaining state is what lets the next Space start a fresh
    // chain.
    EXPECT_TRUE(h.key(Qt::Key_Return));
    EXPECT_EQ(h.lastToast(), "২টি segment সম্পন্ন। Enter/Space-এ আবার Line।");
    EXPECT_EQ(h.lastToastKind(), ToastKind::success);
    ASSERT_NE(lineCommandState(h.ws()), nullptr);
    EXPECT_FALSE(lineCommandState(h.ws())->active);
    EXPECT_FALSE(lineCommandState(h.ws())->pendingPoint.has_value());
    EXPECT_EQ(h.tool(), "cad-line");
    // Points are refused while no chain runs.
    EXPECT_FALSE(freeform::placeLinePoint(h.ws(), {1, 1}));

    EXPECT_TRUE(h.key(Qt::Key_Space));
    EXPECT_TRUE(lineCommandState(h.ws())->active);
    EXPECT_EQ(lineCommandState(h.ws())->segmentCount, 0);
    EXPECT_NE(lineCommandState(h.ws())->pathId, *lines[0].pathId);

    // Numpad Enter on a chain without segments ends the command; the drawing tool returns.
    EXPECT_TRUE(h.key(Qt::Key_Enter));
    EXPECT_EQ(lineCommandState(h.ws()), nullptr);
    EXPECT_EQ(h.tool(), "draw");
    EXPECT_EQ(h.ws().document().cadLines.size(), 2u);
}

TEST(LineCommand, KeysLeftToOthers) {
    CadHarness h;
    freeform::startLineCommand(h.ws());
    struct Case {
        int key;
        bool down;
        bool handled;
    };
    // A key that is not handled must also leave the chain active. If the release of Return acted
    // like the press, one stroke would count twice.
    const Case cases[] = {
        {Qt::Key_Return, false, false},  // key-up
        {Qt::Key_A, true, false},
        {Qt::Key_Backspace, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(h.key(c.key, c.down), c.handled) << c.key;
        EXPECT_TRUE(lineCommandState(h.ws())->active) << c.key;
    }
    // Escape ends the command; with no command state the tool hands every key on.
    EXPECT_TRUE(h.key(Qt::Key_Escape));
    EXPECT_EQ(lineCommandState(h.ws()), nullptr);
    EXPECT_EQ(h.tool(), "draw");
    // Selects the tool without startLineCommand, so cad-line is the active mode while the command
    // state is still null.
    h.ws().setToolMode("cad-line");
    EXPECT_FALSE(h.key(Qt::Key_Escape));
    EXPECT_FALSE(h.key(Qt::Key_Return));
}

TEST(LineCommand, TypedSegmentsAndTheirErrors) {
    CadHarness h;
    freeform::startLineCommand(h.ws());
    // No point has been placed yet, so the length and angle have nothing to start from.
    EXPECT_FALSE(freeform::placeTypedLineSegment(h.ws(), 10, 0));
    EXPECT_EQ(h.lastToast(), "আগে Line-এর প্রথম point দিন।");
    EXPECT_EQ(h.lastToastKind(), ToastKind::error);

    freeform::placeLinePoint(h.ws(), {2, 3});
    // NaN needs its own case: it compares false with every number, so a plain test for length <= 0
    // would let it through.
    for (double bad : {0.0, -4.0, std::nan("")}) {
        EXPECT_FALSE(freeform::placeTypedLineSegment(h.ws(), bad, 0)) << bad;
        EXPECT_EQ(h.lastToast(), "সঠিক দৈর্ঘ্য দিন।");
    }
    EXPECT_TRUE(h.ws().document().cadLines.empty());

    // Angles are in degrees and each segment starts where the last one ended: from (2,3), 12.5 at
    // 90 leads to (2,15.5), then 4 at 180 leads to (-2,15.5). The refused lengths above must not
    // have moved the start point.
    EXPECT_TRUE(freeform::placeTypedLineSegment(h.ws(), 12.5, 90));
    EXPECT_TRUE(freeform::placeTypedLineSegment(h.ws(), 4, 180));
    const auto& lines = h.ws().document().cadLines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].p2.x, 2, 1e-9);
    EXPECT_NEAR(lines[0].p2.y, 15.5, 1e-9);
    EXPECT_NEAR(lines[1].p2.x, -2, 1e-9);
    EXPECT_NEAR(lines[1].p2.y, 15.5, 1e-9);
    EXPECT_EQ(lineCommandState(h.ws())->segmentCount, 2);
}

TEST(LineCommand, EachSegmentIsOneUndoStep) {
    CadHarness h;
    freeform::startLineCommand(h.ws());
    freeform::placeLinePoint(h.ws(), {0, 0});
    // The first point changes the command state and not the document, so there is nothing to undo.
    EXPECT_FALSE(h.ws().canUndo());
    freeform::placeLinePoint(h.ws(), {5, 0});
    freeform::placeLinePoint(h.ws(), {5, 5});
    ASSERT_EQ(h.ws().undoHistory().undoStack().size(), 2u);
    h.ws().undo();
    ASSERT_EQ(h.ws().document().cadLines.size(), 1u);
    // The line that is left ends at (5,0): undo took back the newer segment, not the whole chain.
    EXPECT_EQ(h.ws().document().cadLines[0].p2.x, 5);
    EXPECT_EQ(h.ws().document().cadLines[0].p2.y, 0);
}

}  // namespace
}  // namespace quillmark::testing
