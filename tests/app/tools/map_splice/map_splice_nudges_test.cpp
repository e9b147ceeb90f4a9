// Size and rotation nudges of a sheet: the angle stays in (−180, 180], a free transform is
// resolved at the first step, size steps undo each other, a locked sheet does not move and every
// step is one undo step.
#include <cmath>

#include "map_splice_tools_fixture.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class MapSpliceNudgesTest : public MapSpliceToolsFixture {};

TEST_F(MapSpliceNudgesTest, RotationStepsStayWithinAHalfTurnEitherWay) {
    SpliceWorkspace& s = openToolsScreen();
    load(2, "two.png", 2);
    const struct {
        double from;
        double step;
        double expected;
    } cases[] = {
        {180, 1, -179}, {-90, -90, 180}, {0, 180, 180}, {0, -1, -1}, {179.5, 90, -90.5},
    };
    for (const auto& c : cases) {
        s.updateProject([&](SpliceProject& p) { p.maps[1].rotation = c.from; });
        s.rotateSheetBy(2, c.step);
        EXPECT_DOUBLE_EQ(s.project().maps[1].rotation, c.expected) << c.from << " + " << c.step;
    }
}

TEST_F(MapSpliceNudgesTest, EachStepIsOneUndoStepAndSizeStepsReturn) {
    SpliceWorkspace& s = openToolsScreen();
    load(2, "two.png", 2);
    const std::size_t before = s.undoStack().size();
    const double scale = s.project().maps[1].scale;
    s.resizeSheetStep(2, true);
    EXPECT_NEAR(s.project().maps[1].scale, scale * 1.01, 1e-12);
    s.resizeSheetStep(2, false);
    EXPECT_NEAR(s.project().maps[1].scale, scale, 1e-12);
    for (int i = 0; i < 3; ++i) s.rotateSheetBy(2, 1);
    EXPECT_DOUBLE_EQ(s.project().maps[1].rotation, 3);
    EXPECT_EQ(s.undoStack().size(), before + 5);
    s.undo();
    pumpTurns();
    EXPECT_DOUBLE_EQ(s.project().maps[1].rotation, 2);
}

TEST_F(MapSpliceNudgesTest, AFreeTransformIsResolvedAtTheFirstStep) {
    SpliceWorkspace& s = openToolsScreen();
    load(2, "two.png", 2);  // 200 × 100
    // A turn of 90° at scale 2 with a shear; the image centre (100, 50) lands on (400, 300).
    const double a = 0, b = 2, c = -2.2, d = 0;
    s.updateProject([&](SpliceProject& p) {
        p.maps[1].affine =
            RescAffine{a, b, c, d, 400 - (a * 100 + c * 50), 300 - (b * 100 + d * 50)};
    });
    s.rotateSheetBy(2, 1);
    const SpliceSheetLayer& sheet = s.project().maps[1];
    EXPECT_FALSE(sheet.affine);
    EXPECT_NEAR(sheet.center.x, 400, 1e-9);
    EXPECT_NEAR(sheet.center.y, 300, 1e-9);
    // p = 0, q = 2.1: 90° and scale 2.1, then the step.
    EXPECT_NEAR(sheet.rotation, 91, 1e-9);
    EXPECT_NEAR(sheet.scale, 2.1, 1e-12);
}

TEST_F(MapSpliceNudgesTest, ALockedSheetOrOneWithoutAFileDoesNotMove) {
    SpliceWorkspace& s = openToolsScreen();
    load(2, "two.png", 2);
    s.updateProject([](SpliceProject& p) { p.maps[1].locked = true; });
    const std::size_t before = s.undoStack().size();
    s.rotateSheetBy(2, 90);
    s.resizeSheetStep(2, true);
    s.rotateSheetBy(1, 90);  // the reference has no file yet
    EXPECT_DOUBLE_EQ(s.project().maps[1].rotation, 0);
    EXPECT_DOUBLE_EQ(s.project().maps[0].rotation, 0);
    EXPECT_EQ(s.undoStack().size(), before);
}

TEST_F(MapSpliceNudgesTest, ThePanelShowsTheSelectedSheetAndStepsIt) {
    SpliceWorkspace& s = openToolsScreen();
    // Without a file in the selected sheet the panel stays away.
    s.openNudgePanel();
    pumpTurns();
    EXPECT_EQ(framework::findByKey<QWidget>(screen, "splice-nudge-panel"), nullptr);

    load(2, "two.png", 2);
    s.selectSheet(2);
    s.startArrowTool();
    s.openNudgePanel();
    pumpTurns();
    EXPECT_TRUE(s.nudgePanelOpen());
    EXPECT_EQ(s.tool(), SplTool::move);
    auto label = [&](const char* key) {
        auto* found = framework::findByKey<QLabel>(screen, key);
        return found ? found->text() : QStringLiteral("(none)");
    };
    auto button = [&](const char* key) { return framework::findByKey<QPushButton>(screen, key); };
    ASSERT_NE(button("splice-nudge-plus90"), nullptr);
    QTest::mouseClick(button("splice-nudge-plus90"), Qt::LeftButton);
    pumpTurns();
    EXPECT_DOUBLE_EQ(s.project().maps[1].rotation, 90);
    EXPECT_EQ(label("splice-nudge-rotation"), QString::fromUtf8("রোটেশন ৯০.০০°"));
    QTest::mouseClick(button("splice-nudge-larger"), Qt::LeftButton);
    pumpTurns();
    EXPECT_TRUE(label("splice-nudge-size").endsWith(QString::fromUtf8("×")));
    EXPECT_TRUE(label("splice-nudge-size").contains(QString::fromUtf8(".")));

    // A locked sheet says so and offers no step.
    s.updateProject([](SpliceProject& p) { p.maps[1].locked = true; });
    pumpTurns();
    EXPECT_NE(framework::findByKey<QWidget>(screen, "splice-nudge-locked"), nullptr);
    EXPECT_FALSE(button("splice-nudge-180")->isEnabled());
    EXPECT_FALSE(button("splice-nudge-smaller")->isEnabled());

    QTest::mouseClick(button("splice-nudge-close"), Qt::LeftButton);
    pumpTurns();
    EXPECT_FALSE(s.nudgePanelOpen());
    EXPECT_EQ(framework::findByKey<QWidget>(screen, "splice-nudge-panel"), nullptr);

    // The sheet's menu opens it again.
    auto menu = s.openSheetMenu(2);
    press("splice-sheet-menu-nudge");
    ASSERT_TRUE(pumpUntil([&] { return menu.isCompleted(); }));
    EXPECT_TRUE(s.nudgePanelOpen());
    EXPECT_EQ(s.shownToolPanel(), SpliceWorkspace::ToolPanel::nudge);
}

}  // namespace
}  // namespace quillmark::sheets
