// Control points picked on two sheets through the wizard, then moved with Move Point: the joint
// is fitted again as a point moves, each drag is one undo step named by a toast, the target side
// moves the pairs' offsets, and the magnifier follows the finger.
#include <QGraphicsDropShadowEffect>

#include "map_splice_tools_fixture.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class MapSplicePointsTest : public MapSpliceToolsFixture {
  protected:
    // Sheets 1 and 2 loaded and scaled, their matching started by two points.
    void startTwoPointMatching() {
        openToolsScreen();
        load(1, "one.png", 1);
        confirmFirstScale();
        load(2, "two.png", 2);
        confirmFirstScale();
        state->startJointMatching();
        press("align-two-points");
        ASSERT_EQ(state->tool(), SplTool::wizard);
    }
    // Sheets 1 and 2 joined by two points picked on each.
    void joinTwoSheets() {
        ASSERT_NO_FATAL_FAILURE(startTwoPointMatching());
        SpliceWorkspace& s = *state;
        const SpliceSheetLayer* one = s.project().findSheet(1);
        s.placeWizardPoint(one->placement().apply({60, 30}));
        s.placeWizardPoint(one->placement().apply({150, 70}));
        s.advanceJointMatching();
        pumpTurns();
        ASSERT_EQ(s.wizardStep(), 2);
        const SpliceSheetLayer* two = s.project().findSheet(2);
        s.placeWizardPoint(two->placement().apply({40, 20}));
        s.placeWizardPoint(two->placement().apply({130, 60}));
        auto joined = s.advanceJointMatching();
        press("fit-result-ok");
        ASSERT_TRUE(pumpUntil([&] { return joined.isCompleted(); }));
        ASSERT_TRUE(s.project().joints.contains(2));
    }
    void dragScreen(SheetPoint from, SheetPoint to) {
        state->dragStart(from);
        state->dragMove({(from.x + to.x) / 2, (from.y + to.y) / 2});
        state->dragMove(to);
    }
    // Where the target's point i lands now, and its reference world point.
    std::pair<SheetPoint, SheetPoint> pair(std::size_t i) {
        const SheetJoint& joint = state->project().joints.at(2);
        const SheetPoint placed = state->project().findSheet(2)->placement().apply(joint.target[i]);
        const SheetPoint wanted = (*referenceWorldPoints(state->project(), joint))[i];
        return {placed, wanted};
    }
};

TEST_F(MapSplicePointsTest, MovingAReferencePointFitsTheJointAgain) {
    joinTwoSheets();
    SpliceWorkspace& s = *state;
    s.beginRefine(2, false);
    EXPECT_EQ(s.tool(), SplTool::refine);
    EXPECT_EQ(s.project().selectedId, 2);
    const std::vector<NumberedMarker> markers = s.refineMarkers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].color, 0xFFDC2626u);
    EXPECT_EQ(markers[1].label, QString::fromUtf8("২"));

    const SpliceSheetLayer before = *s.project().findSheet(2);
    const std::string projectBefore = s.project().toJsonText();
    const std::size_t undoBefore = s.undoStack().size();
    const SheetPoint from = onScreen(markers[1].point);
    const SheetPoint to{from.x + 24, from.y + 12};
    dragScreen(from, to);
    // The magnifier follows the finger and shows the moved point.
    ASSERT_TRUE(s.loupe());
    EXPECT_EQ(s.loupe()->screen, to);
    EXPECT_NEAR(onScreen(s.loupe()->world).x, to.x, 1e-6);
    EXPECT_TRUE(s.refineMarkers()[1].highlighted);
    s.dragEnd();
    pumpTurns();
    EXPECT_FALSE(s.loupe());

    // The pick sits under the finger, and the target follows it: with two points the fit is
    // exact again.
    const SheetPoint moved = s.refineMarkers()[1].point;
    EXPECT_NEAR(onScreen(moved).x, to.x, 1e-6);
    EXPECT_NEAR(onScreen(moved).y, to.y, 1e-6);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto [placed, wanted] = pair(i);
        EXPECT_NEAR(placed.x, wanted.x, 1e-6) << i;
        EXPECT_NEAR(placed.y, wanted.y, 1e-6) << i;
    }
    const SpliceSheetLayer& after = *s.project().findSheet(2);
    EXPECT_FALSE(after.placement() == before.placement());
    EXPECT_TRUE(toastLabels().contains(
        QString::fromUtf8("Point ২ adjusted · Undo দিয়ে আগের অবস্থায় ফিরতে পারবেন")));

    // One undo step brings the point and the fit back.
    ASSERT_EQ(s.undoStack().size(), undoBefore + 1);
    s.undo();
    pumpTurns();
    EXPECT_EQ(s.project().toJsonText(), projectBefore);
}

TEST_F(MapSplicePointsTest, TheTargetSideMovesTheOffsetsOfThePairs) {
    joinTwoSheets();
    SpliceWorkspace& s = *state;
    ASSERT_TRUE(s.project().joints.at(2).offsets.empty());
    s.beginRefine(2, true);
    const std::vector<NumberedMarker> markers = s.refineMarkers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].color, 0xFF2563EBu);
    const double zoom = s.project().zoom;
    const SheetPoint from = onScreen(markers[1].point);
    dragScreen(from, {from.x - 20, from.y + 10});
    s.dragEnd();
    pumpTurns();
    const SheetJoint& joint = s.project().joints.at(2);
    // The earlier pair gets an offset of (0, 0) first.
    ASSERT_EQ(joint.offsets.size(), 2u);
    EXPECT_EQ(joint.offsets[0], (SheetPoint{0, 0}));
    EXPECT_NEAR(joint.offsets[1].x, -20 / zoom, 1e-9);
    EXPECT_NEAR(joint.offsets[1].y, 10 / zoom, 1e-9);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto [placed, wanted] = pair(i);
        EXPECT_NEAR(placed.x, wanted.x, 1e-6) << i;
        EXPECT_NEAR(placed.y, wanted.y, 1e-6) << i;
    }
}

TEST_F(MapSplicePointsTest, APressAwayFromEveryPointPansWithoutAnUndoStep) {
    joinTwoSheets();
    SpliceWorkspace& s = *state;
    s.beginRefine(2, false);
    const std::size_t undoBefore = s.undoStack().size();
    const SheetPoint marker = onScreen(s.refineMarkers()[0].point);
    const SheetPoint far{marker.x + 30, marker.y};
    const SheetPoint pan = s.project().pan;
    // 30 pixels away from the first marker, and farther from the second.
    ASSERT_GE(std::hypot(onScreen(s.refineMarkers()[1].point).x - far.x,
                         onScreen(s.refineMarkers()[1].point).y - far.y),
              30);
    dragScreen(far, {far.x + 10, far.y});
    s.dragEnd();
    EXPECT_EQ(s.undoStack().size(), undoBefore);
    EXPECT_DOUBLE_EQ(s.project().pan.x, pan.x + 10);

    // The panel names the sheet; "শেষ করুন" goes back to the move tool and keeps the sheet.
    pumpTurns();
    auto* title = framework::findByKey<QLabel>(screen, "splice-move-point-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QString::fromUtf8("সিট ২ · Move Point"));
    QTest::mouseClick(framework::findByKey<QPushButton>(screen, "splice-move-point-finish"),
                      Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(s.tool(), SplTool::move);
    EXPECT_EQ(s.refineSheetId(), 2);
}

TEST_F(MapSplicePointsTest, AHeldFingerShowsTheMagnifierAndPlacesThePointOnRelease) {
    ASSERT_NO_FATAL_FAILURE(startTwoPointMatching());
    SpliceWorkspace& s = *state;
    const SpliceSheetLayer* one = s.project().findSheet(1);
    const SheetPoint first = onScreen(one->placement().apply({60, 30}));
    const SheetPoint second = onScreen(one->placement().apply({100, 50}));
    s.longPressStart(first);
    ASSERT_TRUE(s.loupe());
    EXPECT_EQ(s.loupe()->screen, first);
    s.longPressMove(second);
    EXPECT_EQ(s.loupe()->screen, second);
    // Nothing is placed until the finger lifts.
    EXPECT_TRUE(s.jointDraft()->reference.empty());
    s.longPressEnd();
    EXPECT_FALSE(s.loupe());
    ASSERT_EQ(s.jointDraft()->reference.size(), 1u);
    EXPECT_EQ(s.jointDraft()->reference[0].sheet, 1);
    EXPECT_NEAR(s.jointDraft()->reference[0].point.x, 100, 1e-6);
    EXPECT_NEAR(s.jointDraft()->reference[0].point.y, 50, 1e-6);
}

TEST_F(MapSplicePointsTest, ClosingTheMatchingDropsAHeldMagnifier) {
    ASSERT_NO_FATAL_FAILURE(startTwoPointMatching());
    SpliceWorkspace& s = *state;
    s.longPressStart(onScreen(s.project().findSheet(1)->placement().apply({60, 30})));
    ASSERT_TRUE(s.loupe());
    pumpTurns();
    auto* close = framework::findByKey<QPushButton>(screen, "splice-wizard-close");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(s.tool(), SplTool::move);
    EXPECT_FALSE(s.jointDraft());
    EXPECT_FALSE(s.loupe());
    // The finger lifting afterwards places nothing anywhere.
    s.longPressEnd();
    EXPECT_FALSE(s.jointDraft());
    EXPECT_EQ(s.tool(), SplTool::move);
}

TEST_F(MapSplicePointsTest, TheRailAsksWhichSideMoves) {
    SpliceWorkspace& s = openToolsScreen();
    auto* rail = framework::findByKey<QPushButton>(screen, "splice-rail-move-point");
    ASSERT_NE(rail, nullptr);
    // Nothing joined yet.
    QTest::mouseClick(rail, Qt::LeftButton);
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("আগে “জয়েন্ট করুন” থেকে পয়েন্ট বসান।"));
    press("sheet-message-ok");
    EXPECT_EQ(s.tool(), SplTool::move);
    closeScreen();

    joinTwoSheets();
    // The joined sheet is selected after its joint: only the side is asked.
    QTest::mouseClick(framework::findByKey<QPushButton>(screen, "splice-rail-move-point"),
                      Qt::LeftButton);
    EXPECT_EQ(dialogTitle(), QString::fromUtf8("কোন ম্যাপের point সরাবেন?"));
    // The four-way arrows by the title; each side a map glyph on a disc, over the sheets it
    // names: the reference sheet's for the reference points, the joined sheet's own for its.
    EXPECT_NE(waitForDialogControl<QWidget>("dialog-frame-icon"), nullptr);
    const std::string names[] = {state->project().findSheet(1)->name,
                                 state->project().findSheet(2)->name};
    for (const auto& [key, subtitle] : {std::pair{"splice-move-point-reference", names[0]},
                                        std::pair{"splice-move-point-joined", names[1]}}) {
        auto* row = waitForDialogControl<QPushButton>(key);
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(row->property("iconName").toString(), QStringLiteral("map")) << key;
        EXPECT_FALSE(row->icon().isNull()) << key;
        EXPECT_TRUE(row->text().endsWith(QLatin1Char('\n') + QString::fromStdString(subtitle)))
            << key << " " << row->text().toStdString();
    }
    press("splice-move-point-joined");
    pumpTurns();
    EXPECT_EQ(state->tool(), SplTool::refine);
    EXPECT_EQ(state->refineSheetId(), 2);
    EXPECT_TRUE(state->refineTargetSide());
}

// The drag step works on the joint of the remembered sheet as it is now: once that joint has
// gone (removed under the finger) a step changes nothing and keeps the drag's magnifier.
TEST_F(MapSplicePointsTest, ADragStepOnAJointThatHasGoneChangesNothing) {
    joinTwoSheets();
    SpliceWorkspace& s = *state;
    s.beginRefine(2, false);
    const std::vector<NumberedMarker> markers = s.refineMarkers();
    ASSERT_EQ(markers.size(), 2u);
    const SheetPoint from = onScreen(markers[0].point);
    s.dragStart(from);
    ASSERT_EQ(s.draggedPointIndex(), 0);
    // One step follows the finger.
    const SheetPoint finger{from.x + 16, from.y - 8};
    const SheetPoint world = screenToWorld(finger, s.project().pan, s.project().zoom);
    s.movePointUpdate(finger, world);
    const SheetPoint moved =
        s.project().findSheet(1)->placement().apply(s.project().joints.at(2).reference[0].point);
    EXPECT_NEAR(moved.x, world.x, 1e-6);
    EXPECT_NEAR(moved.y, world.y, 1e-6);
    ASSERT_TRUE(s.loupe());
    EXPECT_EQ(s.loupe()->screen, finger);

    s.updateProject([](SpliceProject& p) { p.joints.erase(2); });
    pumpTurns();
    const std::string before = s.project().toJsonText();
    const SheetPoint later{finger.x + 30, finger.y + 30};
    s.movePointUpdate(later, screenToWorld(later, s.project().pan, s.project().zoom));
    pumpTurns();
    EXPECT_EQ(s.project().toJsonText(), before);
    ASSERT_TRUE(s.loupe());
    EXPECT_EQ(s.loupe()->screen, finger);
}

// The Move Point panel stands over the canvas as the other tool panels do: the sheet tools'
// raised card bordered in its green tint, and the tools' 38-high action buttons, the last one
// filled with its check mark.
TEST_F(MapSplicePointsTest, TheMovePointPanelIsARaisedCardWithTheToolsActionButtons) {
    joinTwoSheets();
    SpliceWorkspace& s = *state;
    s.beginRefine(2, false);
    pumpTurns();
    ASSERT_FALSE(s.undoStack().empty());
    auto* panel = framework::findByKey<QWidget>(screen, "splice-move-point-panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->property("sheetToolCard").toBool());
    EXPECT_TRUE(panel->styleSheet().contains(QStringLiteral("#A7F3D0")))
        << panel->styleSheet().toStdString();
    EXPECT_NE(qobject_cast<QGraphicsDropShadowEffect*>(panel->graphicsEffect()), nullptr);
    struct Case {
        const char* key;
        const char* icon;
        bool enabled;
    };
    for (const Case& c : {Case{"splice-move-point-undo", "undo", true},
                          Case{"splice-move-point-result", "analytics", true},
                          Case{"splice-move-point-finish", "check", true}}) {
        auto* button = framework::findByKey<QPushButton>(screen, c.key);
        ASSERT_NE(button, nullptr) << c.key;
        EXPECT_TRUE(panel->isAncestorOf(button)) << c.key;
        EXPECT_GE(button->height(), 38) << c.key;
        EXPECT_EQ(button->property("iconName").toString(), QString::fromLatin1(c.icon)) << c.key;
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.key;
    }
    // The subtitle's ya with its dot is the one precomposed letter it is written with.
    const QString subtitle = QString::fromUtf8("যেকোনো প") + QChar(0x09DF) +
                             QString::fromUtf8("েন্ট ধরে সরান · মোড বন্ধ করলে সব প") +
                             QChar(0x09DF) + QString::fromUtf8("েন্ট লক হবে");
    bool shown = false;
    for (QLabel* label : panel->findChildren<QLabel*>()) shown = shown || label->text() == subtitle;
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace quillmark::sheets
