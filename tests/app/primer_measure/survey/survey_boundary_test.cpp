// The boundary picked through survey points: side lengths, total and area as points are picked,
// the preview's tap test, the dialog's chips, switch and buttons, and the line or plot it makes.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "measuring/preview_painters.h"
#include "primer_measure/maps/measure_survey_editing.h"
#include "primer_measure/survey/survey_boundary_picker.h"
#include "shell/kits/kit_controls.h"
#include "survey_fixture.h"

namespace quillmark::testing {
namespace {

using primer::SurveyBoundaryPick;

// Follows a boundary from picked survey points to the item made of them. The first tests check the
// plain functions: chain measurements, the tap search in the preview and the dialog width. The
// rest open the dialog or build the picker directly. Picks are kept as an ordered list of point
// indexes, and the labels, chips, buttons and final line all follow that order. The dialog's
// future gives true when an item was made and false on cancel or refusal.
TEST(BoundaryChain, SidesTotalAndArea) {
    const std::vector<QPointF> abc = {{0, 0}, {30, 0}, {30, 40}};
    struct Row {
        std::vector<QPointF> picked;
        bool closed;
        std::vector<double> sides;
        std::optional<double> area;
    };
    // For the closed triangle the way back is √(30² + 40²) = 50 and the area is 30 × 40 / 2 = 600.
    // Two points get no closing side even when closed, since it would count the same side twice,
    // and an area needs three points and a closed chain.
    const Row rows[] = {
        {abc, true, {30, 40, 50}, 600},
        {abc, false, {30, 40}, std::nullopt},
        {{abc[0], abc[1]}, true, {30}, std::nullopt},
        {{abc[0]}, true, {}, std::nullopt},
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, {10, 10, 10, 10}, 100},
    };
    for (const Row& row : rows) {
        const auto m = primer::measureBoundaryChain(row.picked, row.closed);
        EXPECT_EQ(m.sideLengths, row.sides);
        EXPECT_EQ(m.area, row.area);
        double total = 0;
        for (double s : row.sides) total += s;
        EXPECT_DOUBLE_EQ(m.totalLength, total);
    }
}

TEST(BoundaryPreview, NearestPointAndTies) {
    // Bounds 0..100 × 0..100 in a 144 × 144 preview: scale 1, (0, 0) drawn at (22, 122).
    const std::vector<QPointF> points = {{0, 0}, {100, 100}, {0, 0}, {30, 0}};
    const QSizeF size(144, 144);
    struct Row {
        QPointF tap;
        std::optional<int> index;
    };
    // The point at (30, 0) is drawn at (52, 122), so a tap at x = 37 is 15 from it and from the
    // pair at 22, and the highest index wins. At x = 36 the distances are 14 and 16, so the pair
    // wins. The reach of 24 includes its limit.
    const Row rows[] = {
        {{22, 122}, 2},  // two points drawn at the same place: the later one
        {{37, 122}, 3},  // 15 from (0, 0) twice and from (30, 0): the latest
        {{36, 122}, 2},  // nearer the pair at (0, 0)
        {{122, 22}, 1},
        {{122, 46}, 1},  // exactly 24 away
        {{122, 46.5}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.tap.x() << "," << row.tap.y());
        EXPECT_EQ(primer::nearestPreviewPoint(points, size, row.tap), row.index);
    }
    // All points on one place: drawn at the centre.
    EXPECT_EQ(primer::nearestPreviewPoint({{5, 5}, {5, 5}}, size, {72, 72}), 1);
}

TEST(BoundaryPreview, DialogWidth) {
    // These widths fit taking 136 off and then clamping: 500 gives 364, 300 would give 164 and is
    // raised to 200, and 1200 is cut to 392.
    EXPECT_EQ(primer::boundaryDialogWidth(500), 364);
    EXPECT_EQ(primer::boundaryDialogWidth(300), 200);
    EXPECT_EQ(primer::boundaryDialogWidth(1200), 392);
}

// Opens a survey project of three points before each test. They form a right triangle with sides
// 30, 40 and 50, and the chip keys count from 0 in the order of the list.
class SurveyBoundary : public SurveyFixture {
  protected:
    void SetUp() override {
        // The base goes first: openSurvey writes into the editor it prepares.
        SurveyFixture::SetUp();
        points = {point("A", 1000, 2000), point("B", 1030, 2000), point("C", 1030, 2040)};
        openSurvey(points);
    }
    QString text(const char* key) {
        auto* label = control<QLabel>(key);
        // A missing label reads as empty text, so the comparison fails instead of the test
        // crashing.
        return label ? label->text() : QString();
    }
    void click(const char* key) {
        auto* button = control<QAbstractButton>(key);
        // The assertion leaves just this helper, not the calling test, so the key is printed to
        // show which click failed.
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
        // Lets the dialog take in the pick before the next lookup.
        pumpTurns();
    }
    std::vector<survey::SurveyPoint> points;
};

TEST_F(SurveyBoundary, PickingShowsSidesAndAreaAndMakesALine) {
    editor->document.feetPerPixel = 2;  // lengths and the area in feet
    auto done = primer::pickSurveyBoundary(*state);
    ASSERT_NE(waitFor("survey-boundary-preview"), nullptr);
    EXPECT_EQ(text("survey-boundary-total"),
              QString::fromUtf8("দুটি পয়েন্ট বাছলে বাহুর মাপ দেখা যাবে"));
    EXPECT_FALSE(control<QPushButton>("survey-boundary-create")->isEnabled());
    // isVisibleTo asks whether the button would show along with its page, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(control("survey-boundary-clear")->isVisibleTo(dialogPage()));

    click("survey-boundary-chip-0");
    click("survey-boundary-chip-1");
    // Side keys count from 1 while chip keys count from 0.
    EXPECT_TRUE(text("survey-boundary-side-1").startsWith(QString::fromUtf8("বাহু ১ · A-B = ")));
    EXPECT_EQ(text("survey-boundary-area"), QString::fromUtf8("ক্ষেত্রফলের জন্য অন্তত ৩টি পয়েন্ট বাছুন"));
    // Two points are not enough while the boundary is closed.
    EXPECT_FALSE(control<QPushButton>("survey-boundary-create")->isEnabled());

    click("survey-boundary-chip-2");
    // The third pick adds two rows at once: B-C and the closing side back to A.
    EXPECT_TRUE(text("survey-boundary-side-3").startsWith(QString::fromUtf8("বাহু ৩ · C-A = ")));
    EXPECT_TRUE(text("survey-boundary-area").startsWith(QString::fromUtf8("ক্ষেত্রফল: ")));
    EXPECT_TRUE(control<QPushButton>("survey-boundary-create")->isEnabled());

    // Picking B again drops it; the chips renumber.
    click("survey-boundary-chip-1");
    // The chip keeps its key, and the number in its text is the place in the picking order: with B
    // gone, C moves from 3 to 2.
    EXPECT_EQ(control<QPushButton>("survey-boundary-chip-2")->text(), QString::fromUtf8("C · ২"));
    EXPECT_FALSE(control<QPushButton>("survey-boundary-chip-1")->isChecked());
    click("survey-boundary-chip-1");  // A, C, B

    // Open: the closing side goes, the confirm stays on.
    ASSERT_TRUE(control<kit::ToggleSwitch>("survey-boundary-closed")->isOn());
    click("survey-boundary-closed");
    EXPECT_FALSE(control<kit::ToggleSwitch>("survey-boundary-closed")->isOn());
    pumpTurns();
    EXPECT_EQ(control("survey-boundary-side-3"), nullptr);
    EXPECT_EQ(text("survey-boundary-area"), QString::fromUtf8("খোলা লাইন · ক্ষেত্রফল নেই"));
    ASSERT_TRUE(control<QPushButton>("survey-boundary-create")->isEnabled());

    click("survey-boundary-create");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(done.value());
    ASSERT_EQ(editor->document.items.size(), 1u);
    const primer::MeasureItem& line = item(0);
    EXPECT_EQ(line.kind, "line");
    // The ids are in picking order, not list order, because B was picked again last.
    EXPECT_EQ(line.data["surveyPointIds"], Json({"A", "C", "B"}));
    EXPECT_EQ(line.points.size(), 3u);
    EXPECT_EQ(undoLabels(), std::vector<std::string>{primer_store::kBoundaryName});
    EXPECT_EQ(hint(), primer::kSurveyLineMade);
}

TEST_F(SurveyBoundary, DropLastClearAndCancelChangeNothing) {
    auto done = primer::pickSurveyBoundary(*state);
    ASSERT_NE(waitFor("survey-boundary-preview"), nullptr);
    for (const char* chip :
         {"survey-boundary-chip-0", "survey-boundary-chip-1", "survey-boundary-chip-2"}) {
        click(chip);
    }
    click("survey-boundary-drop-last");
    // The last pick was C, so its chip is the one released.
    EXPECT_FALSE(control<QPushButton>("survey-boundary-chip-2")->isChecked());
    EXPECT_TRUE(control<QPushButton>("survey-boundary-chip-1")->isChecked());
    click("survey-boundary-clear");
    // With nothing picked there is nothing to drop, so the button is hidden.
    EXPECT_FALSE(control("survey-boundary-drop-last")->isVisibleTo(dialogPage()));
    click("survey-boundary-cancel");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_FALSE(done.value());
    EXPECT_TRUE(editor->document.items.empty());
    EXPECT_TRUE(undoLabels().empty());
}

TEST_F(SurveyBoundary, PreviewTapTogglesThePointDrawnThere) {
    // The picker shares this object, so its changes can be read straight from pick->order.
    auto pick = std::make_shared<SurveyBoundaryPick>(primer::surveyBoundaryPick(*state, points));
    primer::SurveyBoundaryPicker picker(pick, 364);
    // Must use the picker's width and the preview height, or the mapped points would not be where
    // the picker draws them.
    const measuring::PreviewFit fit =
        measuring::PreviewFit::of(pick->positions, QSizeF(364, primer::kPreviewHeight));
    // An offset of (5, 5) is about 7 away, well within the reach of a tap.
    picker.tapPreview(fit.map(pick->positions[2]) + QPointF(5, 5));
    EXPECT_EQ(pick->order, std::vector<int>{2});
    picker.tapPreview(QPointF(2, 2));  // near nothing
    EXPECT_EQ(pick->order, std::vector<int>{2});
    picker.tapPreview(fit.map(pick->positions[2]));
    EXPECT_TRUE(pick->order.empty());
}

TEST_F(SurveyBoundary, PositionsUseTheScaleOrOne) {
    for (double f : {3.0, 0.0}) {
        editor->document.feetPerPixel = f;
        const SurveyBoundaryPick pick = primer::surveyBoundaryPick(*state, points);
        // A scale of 0 counts as 1: B is at (3090, 6000) with 3 and at (1030, 2000) with 0.
        const double s = f > 0 ? f : 1;
        EXPECT_EQ(pick.positions[1], QPointF(1030 * s, 2000 * s));
    }
}

TEST_F(SurveyBoundary, RefusedWithoutPointsOrDrawing) {
    // The drawing stays open and the points list alone is emptied, so the refusal comes from the
    // points.
    editor->document.projectMap["surveyPoints"] = Json::array();
    auto done = primer::pickSurveyBoundary(*state);
    pumpTurns();
    EXPECT_EQ(lastToast(), primer::kImportSurveyFirst);
    EXPECT_EQ(dialogPage(), nullptr);
    EXPECT_FALSE(done.value());
}

}  // namespace
}  // namespace quillmark::testing
