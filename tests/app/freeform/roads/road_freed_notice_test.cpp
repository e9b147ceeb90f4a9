// The freed road space notice: its sentence, giving the space back in one undo step or leaving it,
// and the card that follows the road's centre on screen.

#include "freeform/roads/road_freed_notice.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "freeform/roads/road_delete.h"
#include "freeform/roads/road_results.h"
#include "road_fixture.h"
#include "shell/common/area_format.h"

namespace quillmark::testing {
namespace {

using namespace freeform;

// Tests what follows the deletion of a road that had cut a plot: a pending notice appears, and it
// can be accepted or declined. The fixture tests first put the right half into its cut state,
// delete the road and then answer the notice through the workspace calls or the card's button.
// They judge the outcome by the plot's lowest edge, the undo stack, the toast and whether the
// notice is gone. The plain tests need no workspace: they check the sentence and the card's size
// and position from values alone.
class RoadFreedNoticeTest : public RoadFixture {
  protected:
    // The right half was cut by the lone road along its bottom; deleting that road frees the strip.
    void deleteTheLoneRoad() {
        // The plot is 50 x 60 ft before the road and 50 x 55 ft after it, so a strip of 50 x 5 =
        // 250 sq ft can come back. This state has to be in place before deleteRoad, which is
        // expected to leave the notice.
        plot(1).preRoadPoints = box(50, 0, 100, 60);
        plot(1).points = box(50, 0, 100, 55);
        plot(1).roadGeometryApplied = true;
        deleteRoad(ws(), 4);
        ASSERT_NE(roads().pendingNotice, nullptr);
    }
    static std::vector<BoundaryPoint> box(double left, double top, double right, double bottom) {
        return {point(left, top), point(right, top), point(right, bottom), point(left, bottom)};
    }
    // Canvas y grows downward, so the largest y is the bottom edge: 55 while the strip is missing,
    // 60 once it is back. Starting from 0 suits the fixture, whose plots have no negative y.
    double bottomOf(int item) {
        double bottom = 0;
        for (const BoundaryPoint& p : plot(item).points) bottom = std::max(bottom, p.y);
        return bottom;
    }
};

// The total is summed from the gains, so the two agree: {120, 80} makes two entries and 200 sq ft.
// An empty list leaves the total as it was, for the sentence without a count or an area.
RoadChangeNotice noticeWith(std::vector<double> gains, bool fromEndMove) {
    RoadChangeNotice notice;
    notice.fromEndMove = fromEndMove;
    for (double g : gains) {
        notice.impact.gains.push_back({g, "P", 0});
        notice.impact.totalGain += g;
    }
    return notice;
}

TEST(RoadFreedNoticeText, SaysWhatChangedAndHowMuchComesBack) {
    // Both cases with gains total 200 sq ft, so they share this text. It comes from the app's own
    // formatter, which keeps the test independent of how areas are written.
    const std::string area = formatAreaWithUnit(200, AreaUnit::decimal);
    const struct {
        std::vector<double> gains;
        bool fromEndMove;
        std::string text;
    } cases[] = {
        {{120, 80},
         false,
         "রাস্তা সরানোর পর ২টি ক্ষতিগ্রস্ত প্লটকে তাদের প্রাপ্য " + area + " জায়গা ফিরিয়ে দিন।"},
        {{200},
         true,
         "রাস্তা ছোট করার পর ১টি ক্ষতিগ্রস্ত প্লটকে তাদের প্রাপ্য " + area + " জায়গা ফিরিয়ে দিন।"},
        {{}, false, "রাস্তা সরানোর পর পাশের প্লটগুলোকে তাদের প্রাপ্য ফাঁকা জায়গা ফিরিয়ে দিন।"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(freedSpaceMessage(noticeWith(c.gains, c.fromEndMove)), c.text);
}

TEST(RoadFreedNoticeCard, FollowsTheRoadButStaysInsideTheCanvas) {
    // The card takes at most 300. On a narrower canvas it leaves 8 on each side, 250 - 16 = 234,
    // but it does not shrink below 180: 150 - 16 = 134 is raised to 180.
    EXPECT_EQ(freedCardWidth(1000), 300);
    EXPECT_EQ(freedCardWidth(150), 180);
    EXPECT_EQ(freedCardWidth(250), 234);
    const struct {
        CanvasPoint anchor;
        CanvasPoint origin;
    } cases[] = {
        {{400, 300}, {250, 230}},  // room all round: centred above the anchor
        {{0, 0}, {8, 8}},          // top left: 8 from the side, 78 - 70 from the top
        {{990, 990}, {692, 452}},  // bottom right: 8 from the side, the anchor 78 above the bottom
    };
    for (const auto& c : cases) {
        // The card is 300 wide on a 1000 x 600 canvas. For the anchor (990, 990), centring gives x
        // = 990 - 150 = 840, held to 1000 - 300 - 8 = 692; y is held to 600 - 78 = 522, and 522 -
        // 70 = 452.
        const CanvasPoint origin = freedCardOrigin(c.anchor, 300, 1000, 600);
        EXPECT_DOUBLE_EQ(origin.x, c.origin.x) << c.anchor.x;
        EXPECT_DOUBLE_EQ(origin.y, c.origin.y) << c.anchor.y;
    }
}

TEST_F(RoadFreedNoticeTest, AdjustingGivesTheStripBackInOneUndoStep) {
    deleteTheLoneRoad();
    EXPECT_DOUBLE_EQ(bottomOf(1), 55);
    // Counted after the deletion, so the difference below belongs to the adjustment alone.
    const std::size_t before = ws().undoHistory().undoStack().size();
    adjustFreedRoadSpace(ws());
    EXPECT_EQ(roads().pendingNotice, nullptr);
    EXPECT_EQ(ws().undoHistory().undoStack().size(), before + 1);
    EXPECT_DOUBLE_EQ(bottomOf(1), 60);
    EXPECT_EQ(lastToast(), "১টি প্লট তাদের প্রাপ্য জায়গায় এডজাস্ট হয়েছে।");
    EXPECT_EQ(lastToastKind(), ToastKind::success);
    ws().undo();
    EXPECT_DOUBLE_EQ(bottomOf(1), 55);
    // With no notice both answers do nothing.
    const std::size_t after = ws().undoHistory().undoStack().size();
    adjustFreedRoadSpace(ws());
    dismissFreedRoadSpace(ws());
    EXPECT_EQ(ws().undoHistory().undoStack().size(), after);
}

TEST_F(RoadFreedNoticeTest, NotNowLeavesThePlotsAndDropsTheCard) {
    deleteTheLoneRoad();
    // Read after the deletion, so the later rise comes from the dismissal: the revision moves on
    // although no plot point does.
    const auto revision = ws().revision();
    dismissFreedRoadSpace(ws());
    EXPECT_EQ(roads().pendingNotice, nullptr);
    EXPECT_DOUBLE_EQ(bottomOf(1), 55);
    EXPECT_GT(ws().revision(), revision);
    EXPECT_EQ(lastToast(), "ফাঁকা জায়গাটি আপাতত এডজাস্ট করা হয়নি।");
}

TEST_F(RoadFreedNoticeTest, TheCardShowsInThePartitionPhaseAndItsButtonsAnswer) {
    const WorkspacePanel panel = freedRoadSpacePanel();
    EXPECT_FALSE(panel.visible(ws()));
    deleteTheLoneRoad();
    ASSERT_TRUE(panel.visible(ws()));
    QWidget host;
    host.resize(800, 600);
    QWidget* layer = panel.build(&host, ws());
    // The layer gets its size by hand, matching the host.
    layer->resize(800, 600);
    host.show();
    // The heading: the icon font's amber warning sign beside the bold title, nothing more.
    auto* title = layer->findChild<QLabel*>(QStringLiteral("road-freed-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("রাস্তার জায়গা এখন ফাঁকা"));
    EXPECT_TRUE(title->font().bold());
    auto* sign = layer->findChild<QLabel*>(QStringLiteral("road-freed-icon"));
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->property("iconName").toString(), QStringLiteral("warning"));
    // Both positions are mapped to the layer, so they compare correctly even if the labels sit in
    // different parent widgets.
    EXPECT_LT(sign->mapTo(layer, QPoint(0, 0)).x(), title->mapTo(layer, QPoint(0, 0)).x());
    const QImage signPicture = sign->grab().toImage();
    // One pixel near (217, 119, 6) is enough, and both loops stop at the first. The margin of less
    // than 40 per channel allows for blended edges of the glyph.
    bool amber = false;
    for (int y = 0; y < signPicture.height() && !amber; ++y) {
        for (int x = 0; x < signPicture.width() && !amber; ++x) {
            const QColor c = signPicture.pixelColor(x, y);
            amber = std::abs(c.red() - 0xd9) < 40 && std::abs(c.green() - 0x77) < 40 &&
                    std::abs(c.blue() - 0x06) < 40;
        }
    }
    EXPECT_TRUE(amber) << "the sign is drawn in amber";
    auto* text = layer->findChild<QLabel*>(QStringLiteral("road-freed-text"));
    ASSERT_NE(text, nullptr);
    // This comparison has to come before the click, which clears the notice it reads.
    EXPECT_EQ(text->text().toStdString(), freedSpaceMessage(*roads().pendingNotice));
    auto* adjust = layer->findChild<QAbstractButton*>(QStringLiteral("road-freed-adjust"));
    ASSERT_NE(adjust, nullptr);
    adjust->click();
    EXPECT_EQ(roads().pendingNotice, nullptr);
    EXPECT_DOUBLE_EQ(bottomOf(1), 60);
    EXPECT_FALSE(panel.visible(ws()));
}

}  // namespace
}  // namespace quillmark::testing
