// Shortening and widening a road from its edit sheet: the two prompts opened by their rows, the
// values they propose and refuse, the roads and plots they change in one undo step each, and the
// width rule for one-sided, two-sided and four-cornered roads.

#include "freeform/roads/road_resize.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "freeform/measure/measurement_keys.h"
#include "freeform/roads/road_commands.h"
#include "freeform/roads/road_edit_sheet.h"
#include "freeform/tools/road_resize_dialogs.h"
#include "road_fixture.h"
#include "shell/common/area_format.h"

namespace quillmark::testing {
namespace {

using namespace freeform;

// A straight road along y 10 from x 0 to `length`. The offsets passed in set `width`, but the four
// corners stay at y 8 and y 12 whatever the offsets are, so a test with other offsets should judge
// the band after a rebuild and not the one made here.
RoadModel twoPointRoad(double length, double left = 2, double right = 2) {
    RoadModel road;
    road.id = "ROAD_t";
    road.centerline = std::vector<PlanePoint>{{0, 10}, {length, 10}};
    road.leftOffset = left;
    road.rightOffset = right;
    road.width = left + right;
    road.points = {{0, 8}, {length, 8}, {length, 12}, {0, 12}};
    return road;
}

TEST(ShortenedRoad, TheEndSegmentKeepsAQuarterAtMostOneFootAndLosesMoreThanFiveHundredths) {
    const RoadNetwork network;
    struct Case {
        double segment;
        double newLength;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {20, 1, true},       // cut 19 of 20: the least length is 1 ft
        {20, 0.5, false},    // cut 19.5: below the least length
        {20, 19.96, false},  // cut 0.04: not more than 0.05
        {20, 19.9, true},    // cut 0.1
        {2, 0.5, true},      // a quarter of 2
        {2, 0.49, false},
    };
    for (const Case& c : cases) {
        const std::vector<RoadModel> roads{twoPointRoad(c.segment)};
        // The arguments after the list are the road's index, the centre-line point to move and the
        // length to keep. Point 1 is the far end here, which is why an accepted cut must leave
        // point 0 at x 0.
        const ShortenResult result = shortenedRoad(network, roads, 0, 1, c.newLength);
        // Fatal on a mismatch, because the std::get calls below throw when the variant holds the
        // other alternative.
        ASSERT_EQ(std::holds_alternative<RoadModel>(result), c.accepted)
            << c.segment << " -> " << c.newLength;
        if (c.accepted) {
            const RoadModel& cut = std::get<RoadModel>(result);
            ASSERT_EQ(cut.centerline->size(), 2u);
            EXPECT_NEAR((*cut.centerline)[1].x, c.newLength, 1e-9);
            EXPECT_NEAR((*cut.centerline)[0].x, 0, 1e-9);
        } else {
            EXPECT_TRUE(std::get<std::string>(result).starts_with("নতুন দৈর্ঘ্য অন্তত "))
                << std::get<std::string>(result);
        }
    }
    // The least length is shown in feet and inches.
    const std::vector<RoadModel> roads{twoPointRoad(20)};
    // A quarter of 20 would be 5, but the limit is capped at 1 ft, so the text must name 1 ft.
    EXPECT_EQ(std::get<std::string>(shortenedRoad(network, roads, 0, 1, 0.5)),
              "নতুন দৈর্ঘ্য অন্তত " + formatLength(1, LengthInputUnit::ftin) +
                  " এবং বর্তমান দৈর্ঘ্যের চেয়ে ছোট হতে হবে।");
    // A closed end (joined to another road of the network), a middle index, or a road without a
    // centre line cannot be cut.
    RoadModel joined = twoPointRoad(20);
    joined.networkGroup = "NET";
    RoadModel other = twoPointRoad(20);
    other.networkGroup = "NET";
    // This road starts at (20, 10), exactly where `joined` ends, and has the same group. That
    // closes point 1 of `joined`, while its point 0 at (0, 10) touches nothing and can still be
    // cut.
    other.centerline = std::vector<PlanePoint>{{20, 10}, {20, 30}};
    const std::vector<RoadModel> network2{joined, other};
    EXPECT_EQ(std::get<std::string>(shortenedRoad(network, network2, 0, 1, 5)), kRoadCannotBeCut);
    EXPECT_TRUE(std::holds_alternative<RoadModel>(shortenedRoad(network, network2, 0, 0, 5)));
    RoadModel bare = twoPointRoad(20);
    // The corner points remain, so the refusal comes from the missing centre line alone.
    bare.centerline.reset();
    const std::vector<RoadModel> bareRoads{bare};
    EXPECT_EQ(std::get<std::string>(shortenedRoad(network, bareRoads, 0, 1, 5)), kRoadCannotBeCut);
}

// A side with offset 0 stays 0 while the other side takes the whole width: 0/6 made 10 wide gives
// 0/10. Equal sides share it, 3/3 giving 5/5, and a road with no offset on either side grows to
// the right.
TEST(RoadWithWidth, SidesFollowTheRoadsOwnSides) {
    struct Case {
        double left, right, width, wantLeft, wantRight;
    };
    for (const Case& c : std::vector<Case>{
             {0, 6, 10, 0, 10}, {3, 3, 10, 5, 5}, {0, 0, 10, 0, 10}, {6, 0, 8, 8, 0}}) {
        const std::optional<RoadModel> wider =
            roadWithWidth(twoPointRoad(30, c.left, c.right), c.width);
        ASSERT_TRUE(wider.has_value());
        EXPECT_DOUBLE_EQ(wider->leftOffset, c.wantLeft) << c.left << "/" << c.right;
        EXPECT_DOUBLE_EQ(wider->rightOffset, c.wantRight) << c.left << "/" << c.right;
        EXPECT_EQ(wider->width, c.width);
        EXPECT_EQ(wider->points.size(), 4u);
    }
    // Four corners without a centre line: rebuilt straight between the middles of its ends.
    RoadModel plain;
    // The middles of the short ends are (0, 2) and (40, 2), so a width of 10 gives 40 x 10 = 400.
    // The sign of the area depends on the corner order, hence the absolute value.
    plain.points = {{0, 0}, {40, 0}, {40, 4}, {0, 4}};
    const std::optional<RoadModel> rebuilt = roadWithWidth(plain, 10);
    ASSERT_TRUE(rebuilt.has_value());
    EXPECT_NEAR(std::abs(signedPolygonArea(rebuilt->points)), 400, 1e-9);
    // A fifth corner, though it lies on the straight end edge and leaves the shape as it was, is
    // enough to have the road refused.
    plain.points.push_back({0, 2});
    EXPECT_FALSE(roadWithWidth(plain, 10).has_value());
}

class RoadResizeTest : public RoadFixture {
  protected:
    // Polls until the field exists and is visible. The poll's own result is dropped and the field
    // is returned, null when none has the key, so callers assert on the pointer.
    QLineEdit* promptField(const char* key) {
        QLineEdit* field = nullptr;
        pumpUntil([&] {
            field = find<QLineEdit>(window.get(), QString::fromLatin1(key));
            return field && field->isVisible();
        });
        return field;
    }
    // The ASSERT macros need a void function and leave just this one, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void openRow(int item, const char* row) {
        run(kOpenRoadMenuCommand, item);
        QWidget* panel = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            panel = find(window.get(), QStringLiteral("workspace-menu-panel"));
            return panel && panel->isVisible();
        }));
        QTest::qWait(300);
        ASSERT_NO_FATAL_FAILURE(click(panel, QString::fromLatin1(row)));
    }
    // Selecting all first makes the typed text replace the proposed value; without it "10" would
    // be added to "5.0000".
    void type(QLineEdit* field, const char* text) {
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(text));
    }
    void save(const char* key) {
        ASSERT_NO_FATAL_FAILURE(click(window.get(), QString::fromLatin1(key)));
        pumpTurns(4);
    }
};

TEST_F(RoadResizeTest, TheShortenRowCutsTheOpenEndAfterRefusingTooMuch) {
    // The lone road runs 50 ft from (50, 57.5); its start is its first open end.
    ASSERT_TRUE(ws().hasCommand(kRoadShortenDialogCommand));
    ASSERT_NO_FATAL_FAILURE(openRow(4, "road-edit-shorten"));
    QLineEdit* field = promptField("road-cut-single");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("5.0000"));  // 0.2 x 50 limited to 5

    const std::size_t undoBefore = ws().undoHistory().undoStack().size();
    // The field holds the length to cut off, not the length to keep: 49.9 of 50 would leave 0.1
    // ft, below the least length of 1 ft.
    type(field, "49.9");
    ASSERT_NO_FATAL_FAILURE(save("road-cut-save"));
    EXPECT_TRUE(lastToast().starts_with("নতুন দৈর্ঘ্য অন্তত ")) << lastToast();
    EXPECT_EQ(lastToastKind(), ToastKind::error);
    ASSERT_NE(promptField("road-cut-single"), nullptr) << "the prompt stays open";
    EXPECT_EQ(ws().undoHistory().undoStack().size(), undoBefore);

    // The refused prompt is used again through the same pointer. Cutting 10 from the start moves
    // it from x 50 to x 60 and leaves the far end at x 100.
    type(field, "10");
    ASSERT_NO_FATAL_FAILURE(save("road-cut-save"));
    ASSERT_TRUE(pumpUntil([&] { return lastToast() == kRoadShortened; })) << lastToast();
    const auto& centre = *road(4).centerline;
    ASSERT_EQ(centre.size(), 2u);
    EXPECT_NEAR(centre[0].x, 60, 1e-9);
    EXPECT_NEAR(centre[1].x, 100, 1e-9);
    EXPECT_EQ(ws().undoHistory().undoStack().size(), undoBefore + 1);
    ws().undo();
    // The road is fetched anew rather than read through `centre`, since an undo may replace the
    // record that reference points into.
    EXPECT_NEAR((*road(4).centerline)[0].x, 50, 1e-9);
}

// The sheet is opened from road 2, yet road 3 of the same network must change with it. A single
// undo then has to bring both back to 4, which shows that the change was stored as one step.
TEST_F(RoadResizeTest, TheWidthRowWidensTheWholeNetworkInOneStep) {
    ASSERT_NO_FATAL_FAILURE(openRow(2, "road-edit-width"));
    QLineEdit* field = promptField("road-width-single");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("4.0000"));

    const std::size_t undoBefore = ws().undoHistory().undoStack().size();
    // A width of 0 is refused with a message and must leave the undo stack as it was.
    type(field, "0");
    ASSERT_NO_FATAL_FAILURE(save("road-width-save"));
    EXPECT_EQ(lastToast(), kRoadWidthNeeded);
    EXPECT_EQ(ws().undoHistory().undoStack().size(), undoBefore);

    type(field, "10");
    ASSERT_NO_FATAL_FAILURE(save("road-width-save"));
    ASSERT_TRUE(pumpUntil([&] { return lastToast() == kRoadWidthChanged; })) << lastToast();
    for (int item : {2, 3}) {
        EXPECT_EQ(road(item).width, 10) << item;
        EXPECT_EQ(road(item).leftOffset, 5) << item;
        EXPECT_EQ(road(item).rightOffset, 5) << item;
    }
    EXPECT_EQ(road(4).width, 5) << "the lone road is not of the network";
    EXPECT_EQ(ws().undoHistory().undoStack().size(), undoBefore + 1);
    ws().undo();
    EXPECT_EQ(road(2).width, 4);
    EXPECT_EQ(road(3).width, 4);
}

TEST_F(RoadResizeTest, RoadsThatCannotTakeThePromptSayWhyBeforeAsking) {
    // Five corners and no centre line: the width is edited side by side.
    road(4).centerline.reset();
    road(4).points.push_back(point(50, 58));
    // The command is run directly, without the edit sheet, so it has to refuse by itself. The
    // missing field shows that the refusal came before a prompt was built.
    run(kRoadWidthDialogCommand, 4);
    EXPECT_EQ(lastToast(), kRoadCornersUneven);
    EXPECT_EQ(find(window.get(), QStringLiteral("road-width-single")), nullptr);
    // A plot has no open road end.
    run(kRoadShortenDialogCommand, 0);
    EXPECT_EQ(lastToast(), kRoadCannotBeCut);
    EXPECT_EQ(find(window.get(), QStringLiteral("road-cut-single")), nullptr);
}

}  // namespace
}  // namespace quillmark::testing
