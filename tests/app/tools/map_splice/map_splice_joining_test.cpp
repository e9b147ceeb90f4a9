// Joining two sheets through the wizard: the refusal without images, points tapped on the canvas
// on both sides, the step checks, the first fit with its undo step and result dialog, and a fit
// failure that keeps the points.
#include "map_splice_fixture.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class MapSpliceJoiningTest : public MapSpliceFixture {
  protected:
    // Two loaded sheets and the wizard started with the two-point method.
    void startWizard() {
        openStarted();
        load(1, "one.png", 1);
        load(2, "two.png", 2);
        state->startJointMatching();
        press("align-two-points");
        ASSERT_EQ(state->tool(), SplTool::wizard);
    }
    // A click on the canvas at a world point.
    void tapAt(SheetPoint world) {
        auto* canvas = framework::findByKey<QWidget>(screen, "splice-canvas");
        ASSERT_NE(canvas, nullptr);
        const SheetPoint p = onScreen(world);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(qRound(p.x), qRound(p.y)));
        pumpTurns();
    }
    // A point of sheet 2's image where it lies now.
    SheetPoint onSheet2(SheetPoint image) {
        return state->project().findSheet(2)->placement().apply(image);
    }
};

TEST_F(MapSpliceJoiningTest, JoiningWithoutTwoImagesIsRefused) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    auto done = s.startJointMatching();
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("দয়া করে ম্যাপ ১ এবং অন্তত আরও একটি ম্যাপ আপলোড করুন।"));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(s.tool(), SplTool::move);
    EXPECT_FALSE(s.jointDraft());
}

TEST_F(MapSpliceJoiningTest, ANamedSheetThatIsGoneGivesWayToTheNextSheetToJoin) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    auto done = s.startJointMatching(99);
    press("align-two-points");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_TRUE(s.jointDraft());
    EXPECT_EQ(s.jointDraft()->sheetId, 2);
    EXPECT_EQ(s.tool(), SplTool::wizard);
}

TEST_F(MapSpliceJoiningTest, TheRailJointTakesTheFirstUnjoinedSheetElseTheLastSheet) {
    SpliceWorkspace& s = openStarted();
    s.updateProject([](SpliceProject& p) {
        SpliceSheetLayer third;
        third.id = 3;
        third.name = "সিট ৩";
        third.group = RescGroup::overlay;
        p.maps.push_back(third);
        p.nextId = 4;
    });
    pumpTurns();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    load(3, "three.png", 3);
    // Sheet 2 joined: sheet 3 is next; both joined: the last candidate, sheet 3, again.
    const struct {
        std::vector<std::int64_t> joined;
        std::int64_t expected;
    } cases[] = {{{2}, 3}, {{2, 3}, 3}};
    for (const auto& c : cases) {
        s.updateProject([&](SpliceProject& p) {
            for (const std::int64_t id : c.joined) p.findSheet(id)->joined = true;
        });
        pumpTurns();
        auto* rail = framework::findByKey<QPushButton>(screen, "splice-rail-joint");
        ASSERT_NE(rail, nullptr);
        QTest::mouseClick(rail, Qt::LeftButton);
        press("align-two-points");
        ASSERT_TRUE(s.jointDraft()) << c.expected;
        EXPECT_EQ(s.jointDraft()->sheetId, c.expected);
        EXPECT_EQ(s.tool(), SplTool::wizard);
        s.closeJointMatching();
        pumpTurns();
    }
}

TEST_F(MapSpliceJoiningTest, MatchedPointsPlaceTheTargetAndLockIt) {
    startWizard();
    SpliceWorkspace& s = *state;
    ASSERT_TRUE(s.jointDraft());
    EXPECT_EQ(s.jointDraft()->sheetId, 2);
    const SpliceSheetLayer before = *s.project().findSheet(2);
    const std::size_t undoBefore = s.undoStack().size();

    // One point is not enough for the two-point method.
    tapAt({60, 30});
    s.advanceJointMatching();
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("দুটি পয়েন্ট বাছাই করুন।"));
    press("sheet-message-ok");
    tapAt({150, 70});
    ASSERT_EQ(s.jointDraft()->reference.size(), 2u);
    EXPECT_EQ(s.jointDraft()->reference[0].sheet, 1);
    EXPECT_NEAR(s.jointDraft()->reference[0].point.x, 60, 1);
    // A third point is refused with a toast.
    tapAt({100, 50});
    EXPECT_EQ(s.jointDraft()->reference.size(), 2u);
    EXPECT_TRUE(
        toastLabels().contains(QString::fromUtf8("২টি পয়েন্ট দেওয়া হয়েছে — এবার পরের ধাপে যান")));
    EXPECT_EQ(s.wizardMarkers().size(), 2u);

    s.advanceJointMatching();
    pumpTurns();
    ASSERT_EQ(s.wizardStep(), 2);
    // The same places on the target sheet; taps on sheet 1 do not count on this side.
    tapAt(onSheet2({60, 30}));
    s.advanceJointMatching();
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("রেফারেন্স ম্যাপের সমান সংখ্যক (২টি) পয়েন্ট নির্বাচিত ম্যাপেও দিন।"));
    press("sheet-message-ok");
    tapAt(onSheet2({150, 70}));
    tapAt(onSheet2({100, 50}));  // one more than the reference side: dropped
    ASSERT_EQ(s.jointDraft()->target.size(), 2u);

    const Json joinedBefore = Json::parse(s.project().toJsonText());
    auto joined = s.advanceJointMatching();
    // The joint result dialog follows the fit.
    ASSERT_NE(waitForDialogControl("fit-result-dialog"), nullptr);
    press("fit-result-ok");
    ASSERT_TRUE(pumpUntil([&] { return joined.isCompleted(); }));

    const SpliceSheetLayer& target = *s.project().findSheet(2);
    // The target's points now lie on the reference points: it moved onto sheet 1.
    const auto& reference = s.project().joints.at(2).reference;
    const auto& targetPoints = s.project().joints.at(2).target;
    for (std::size_t i = 0; i < 2; ++i) {
        const SheetPoint placed = target.placement().apply(targetPoints[i]);
        const SheetPoint wanted = s.project().findSheet(1)->placement().apply(reference[i].point);
        EXPECT_NEAR(placed.x, wanted.x, 1e-6);
        EXPECT_NEAR(placed.y, wanted.y, 1e-6);
    }
    EXPECT_GT(std::abs(target.center.x - before.center.x), 50);
    EXPECT_TRUE(target.joined);
    EXPECT_TRUE(target.locked);
    EXPECT_TRUE(s.project().findSheet(1)->locked);
    EXPECT_EQ(s.tool(), SplTool::move);
    EXPECT_FALSE(s.jointDraft());
    EXPECT_EQ(s.project().selectedId, 2);
    // One undo step holds the project as it was before the joint.
    ASSERT_EQ(s.undoStack().size(), undoBefore + 1);
    EXPECT_EQ(Json::parse(s.undoStack().back()), joinedBefore);
    pumpTurns();
    auto* status = framework::findByKey<QLabel>(screen, "splice-sheet-status-2");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QString::fromUtf8("জয়েন্ট হয়েছে"));

    s.undo();
    EXPECT_FALSE(s.project().findSheet(2)->joined);
    EXPECT_FALSE(s.project().joints.contains(2));
}

// A tap near another joint's point that lies just off the sheet's image still takes the sheet
// under the finger, and the point goes where it snapped, not where the finger was.
TEST_F(MapSpliceJoiningTest, ATapSnappedOffTheSheetKeepsTheSnappedPlace) {
    startWizard();
    const SpliceSheetLayer* first = state->project().findSheet(1);
    const double pixels = state->project().zoom * first->placement().scaleFactor();
    // Another joint's reference point 15 screen pixels left of the tap, outside the image.
    const SheetPoint tapImage{0.5, 40};
    const SheetPoint otherImage{tapImage.x - 15 / pixels, 40};
    ASSERT_LT(otherImage.x, 0);
    state->updateProject([&](SpliceProject& p) {
        p.snap = true;
        SheetJoint other;
        other.sheetId = 9;
        other.reference = {{1, otherImage}};
        p.joints[9] = other;
    });
    tapAt(state->project().findSheet(1)->placement().apply(tapImage));
    ASSERT_TRUE(state->jointDraft());
    ASSERT_EQ(state->jointDraft()->reference.size(), 1u);
    EXPECT_EQ(state->jointDraft()->reference[0].sheet, 1);
    EXPECT_NEAR(state->jointDraft()->reference[0].point.x, otherImage.x, 1e-6);
    EXPECT_NEAR(state->jointDraft()->reference[0].point.y, otherImage.y, 1e-6);

    // Farther than the snap reach the finger's own place stays.
    state->undoWizardPoint();
    const SheetPoint farImage{tapImage.x, 40 + 23 / pixels};
    tapAt(state->project().findSheet(1)->placement().apply(farImage));
    ASSERT_EQ(state->jointDraft()->reference.size(), 1u);
    EXPECT_NEAR(state->jointDraft()->reference[0].point.y, farImage.y, 0.75 / pixels + 1e-6);
}

TEST_F(MapSpliceJoiningTest, AFailedFitKeepsThePointsForCorrection) {
    startWizard();
    SpliceWorkspace& s = *state;
    tapAt({60, 30});
    tapAt({150, 70});
    s.advanceJointMatching();
    pumpTurns();
    // Both target points in one place.
    tapAt(onSheet2({100, 50}));
    tapAt(onSheet2({100, 50}));
    const std::string before = s.project().toJsonText();
    const std::size_t undoBefore = s.undoStack().size();
    s.advanceJointMatching();
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8(
                  "নির্বাচিত ম্যাপের পয়েন্টগুলো খুব কাছাকাছি বা একই জায়গায়। আলাদা জায়গায় পয়েন্ট দিন।"));
    press("sheet-message-ok");
    EXPECT_EQ(s.project().toJsonText(), before);
    EXPECT_EQ(s.undoStack().size(), undoBefore);
    EXPECT_EQ(s.tool(), SplTool::wizard);
    ASSERT_TRUE(s.jointDraft());
    EXPECT_EQ(s.jointDraft()->target.size(), 2u);
}

}  // namespace
}  // namespace quillmark::sheets

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class MapSpliceWizardPointsTest : public MapSpliceFixture {};

TEST_F(MapSpliceWizardPointsTest, PointUndoRedoFollowTheTwoPointLimit) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    s.startJointMatching();
    press("align-two-points");
    s.updateProject([](SpliceProject& p) { p.snap = false; });
    const std::size_t undoBefore = s.undoStack().size();
    s.placeWizardPoint({60, 30});
    s.placeWizardPoint({150, 70});
    s.undoWizardPoint();
    ASSERT_EQ(s.jointDraft()->reference.size(), 1u);
    ASSERT_EQ(s.pointHistory().size(), 1u);
    EXPECT_TRUE(toastLabels().contains(
        QString::fromUtf8("শেষ পয়েন্টটি Undo হয়েছে · Redo দিয়ে ফেরাতে পারবেন")));
    s.redoWizardPoint();
    ASSERT_EQ(s.jointDraft()->reference.size(), 2u);
    EXPECT_EQ(s.jointDraft()->reference[1].point, (SheetPoint{150, 70}));
    EXPECT_TRUE(s.pointHistory().empty());

    // A new tap after an Undo empties the history.
    s.undoWizardPoint();
    s.placeWizardPoint({120, 40});
    EXPECT_TRUE(s.pointHistory().empty());
    ASSERT_EQ(s.jointDraft()->reference.size(), 2u);
    EXPECT_EQ(s.jointDraft()->reference[1].point, (SheetPoint{120, 40}));
    // Point edits are no whole-project undo steps.
    EXPECT_EQ(s.undoStack().size(), undoBefore);
}

TEST_F(MapSpliceWizardPointsTest, AStepOneUndoIsNotRedoneOnTheTargetSide) {
    SpliceWorkspace& s = openStarted();
    load(1, "one.png", 1);
    load(2, "two.png", 2);
    s.startJointMatching();
    press("align-more-points");
    ASSERT_FALSE(s.twoPointFit());
    s.updateProject([](SpliceProject& p) { p.snap = false; });
    for (SheetPoint p :
         {SheetPoint{20, 20}, SheetPoint{180, 20}, SheetPoint{100, 80}, SheetPoint{40, 70}}) {
        s.placeWizardPoint(p);
    }
    s.undoWizardPoint();
    ASSERT_EQ(s.jointDraft()->reference.size(), 3u);
    s.advanceJointMatching();
    pumpTurns();
    ASSERT_EQ(s.wizardStep(), 2);
    ASSERT_EQ(s.pointHistory().size(), 1u);
    s.redoWizardPoint();
    EXPECT_TRUE(s.jointDraft()->target.empty());
    EXPECT_EQ(s.jointDraft()->reference.size(), 3u);
    EXPECT_EQ(s.pointHistory().size(), 1u);

    s.placeWizardPoint(s.project().findSheet(2)->placement().apply({10, 10}));
    ASSERT_EQ(s.jointDraft()->target.size(), 1u);
    s.resetWizardSide();
    EXPECT_TRUE(s.jointDraft()->target.empty());
    EXPECT_EQ(s.jointDraft()->reference.size(), 3u);
    EXPECT_TRUE(s.pointHistory().empty());
}

}  // namespace
}  // namespace quillmark::sheets
