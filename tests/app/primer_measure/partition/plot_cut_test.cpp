/*
 * Exercises cutting a plot in two along a line, from the pure geometry up to the panel that
 * confirms it. The geometry tests hand a polygon and two line ends to computeCutPreview and check
 * pieces, crossed sides and areas. The others start a cut on the shared state, which then holds
 * the plot's index and the line's ends; taps, handle drags, nudges and rotation change those ends,
 * and preview, panel and applyCut read them. A successful cut hides the plot, appends its parts
 * and records a single undo step, while a refused or cancelled one leaves the document alone.
 */
#include "primer_measure/partition/plot_cut.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "framework/keys.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/partition/cut_panel.h"
#include "primer_measure/partition/plot_partition.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "tests/app/primer_measure/document/state_test_support.h"

namespace quillmark::testing {
namespace {

using primer::MeasurePoint;
using primer::MeasurePolygon;

// Area 5000 at scale 1; with y growing downwards, (0, 0) is the top left corner on the screen.
const MeasurePolygon kRect{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
// Two arms 20 wide joined by a band from y = 60 to 70, so a horizontal line above the band crosses
// four sides and cuts off two separate pieces.
const MeasurePolygon kU{{0, 0}, {20, 0}, {20, 60}, {80, 60}, {80, 0}, {100, 0}, {100, 70}, {0, 70}};

// Scale 1 keeps areas in square document units, and an empty list sums to 0, as the refused cuts
// below expect.
double areaOf(const std::vector<MeasurePolygon>& pieces) {
    double sum = 0;
    for (const auto& p : pieces) sum += primer::polygonAreaScaled(p, 1);
    return sum;
}

TEST(CutPreview, SplitsCrossingsAndValidity) {
    struct Case {
        const char* name;
        MeasurePolygon plot;
        MeasurePoint a, b;
        bool valid;
        std::size_t firstPieces, secondPieces, crossedSides;
        double cutLength;
        double firstArea;
    };
    // The rectangle splits into 70 × 50 = 3500 and 30 × 50 = 1500. In the U the first side is two
    // arm ends of 20 × 30, 1200 together, and the cut length counts just the stretches inside the
    // plot, 20 + 20. A line that misses or merely touches leaves the whole plot as the second
    // piece, while a line without length has no direction and gives no pieces at all.
    const std::vector<Case> cases{
        // Downwards at x = 30: the first part is to the right of the direction on the screen.
        {"across a rectangle", kRect, {30, -10}, {30, 60}, true, 1, 1, 2, 50, 3500},
        {"reversed line swaps the parts", kRect, {30, 60}, {30, -10}, true, 1, 1, 2, 50, 1500},
        {"beside the plot", kRect, {150, -10}, {150, 60}, false, 0, 1, 0, 0, 0},
        {"along a side", kRect, {100, -10}, {100, 60}, false, 0, 1, 0, 0, 0},
        {"touching one corner only", kRect, {90, -10}, {110, 10}, false, 0, 1, 0, 0, 0},
        {"across both arms of a U", kU, {-10, 30}, {110, 30}, true, 2, 1, 4, 40, 1200},
        {"ends on one point", kRect, {30, 10}, {30, 10}, false, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto preview = primer::computeCutPreview(c.plot, c.a, c.b);
        EXPECT_EQ(preview.isValid(), c.valid);
        EXPECT_EQ(preview.firstPieces.size(), c.firstPieces);
        EXPECT_EQ(preview.secondPieces.size(), c.secondPieces);
        EXPECT_EQ(preview.crossedSides.size(), c.crossedSides);
        EXPECT_NEAR(preview.cutLength(), c.cutLength, 1e-9);
        EXPECT_NEAR(areaOf(preview.firstPieces), c.firstArea, 1e-6);
        // The parts must add up to the plot. This can't be asked of every case, since a line of no
        // length yields nothing to add.
        if (c.valid) {
            EXPECT_NEAR(areaOf(preview.firstPieces) + areaOf(preview.secondPieces),
                        primer::polygonAreaScaled(c.plot, 1), 1e-6);
        }
    }
    // A side that falls into several pieces numbers them after the part's name; a side in one
    // piece carries the part's name alone.
    EXPECT_EQ(primer::cutPartNames(primer::computeCutPreview(kU, {-10, 30}, {110, 30})),
              (std::vector<std::string>{"অংশ ১ · ১", "অংশ ১ · ২", "অংশ ২"}));
}

class ManualCut : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        editor->documentOpen = true;
        editor->document.feetPerPixel = 1;
        // The size is read from the member at each call, so a test may change or clear it after
        // set-up.
        state->canvasSize = [this]() -> std::optional<QSizeF> { return canvas; };
    }
    // Selecting the new plot alone before starting is what lets the cut begin on it without a tap.
    // The plot number is there to be found again on the parts.
    void startOn(const MeasurePolygon& plot) {
        editor->document.items.push_back(primer::makeMeasureItem("plot", plot, {{"dagNo", "7"}}));
        state->itemSelection() = {editor->document.items.size() - 1};
        primer::startManualCut(*state);
    }
    // Both ends must be set, as they are once a cut has a plot; the values are copies, so they can
    // be kept for comparison after a move.
    std::pair<MeasurePoint, MeasurePoint> line() const {
        return {*state->cut.lineStart, *state->cut.lineEnd};
    }
    std::optional<QSizeF> canvas = QSizeF(800, 600);
};

TEST_F(ManualCut, StartsOnTheSelectedPlotWithItsDefaultLine) {
    struct Case {
        MeasurePolygon plot;
        MeasurePoint a, b;
    };
    // The line runs through the middle of the box across its longer side and sticks out at both
    // ends. The overrun fits 15% of the side it runs along, 15 for 100, but at least 1: the 4 × 2
    // plot gets 1 instead of 0.3.
    const std::vector<Case> cases{
        {{{0, 0}, {200, 0}, {200, 100}, {0, 100}}, {100, -15}, {100, 115}},
        {{{0, 0}, {100, 0}, {100, 300}, {0, 300}}, {-15, 150}, {115, 150}},
        {{{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {2, -1}, {2, 3}},
    };
    for (const auto& c : cases) {
        editor->document.items.clear();
        // The previous round left the cut tool active, so each round goes back to the select tool
        // before it starts another cut.
        state->tool = primer::MeasureEditorTool::select;
        startOn(c.plot);
        ASSERT_EQ(state->tool, primer::MeasureEditorTool::cut);
        ASSERT_EQ(state->cut.item, 0u);
        EXPECT_EQ(line(), std::make_pair(c.a, c.b));
        EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{0}));
        EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kCutAdjustHint));
    }
}

TEST_F(ManualCut, WithoutASelectedPlotATapPicksOne) {
    editor->document.items.push_back(
        primer::makeMeasureItem("plot", kRect, nlohmann::ordered_json::object()));
    editor->document.items.push_back(
        primer::makeMeasureItem("plot", {{200, 0}, {300, 0}, {300, 50}}, {{"visible", false}}));
    primer::startManualCut(*state);
    ASSERT_EQ(state->tool, primer::MeasureEditorTool::cut);
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kCutPickHint));
    EXPECT_FALSE(state->cut.item);

    // At x = 280 the triangle reaches from y = 0 to 40, so this point is inside it and the miss is
    // due to its being hidden.
    primer::handleCutToolTap(*state, {280, 10});  // inside the hidden plot only
    EXPECT_FALSE(state->cut.item);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kCutMissedPlot));

    primer::handleCutToolTap(*state, {40, 20});
    ASSERT_EQ(state->cut.item, 0u);
    // Picking the plot also lays the default line, so a preview is there without further taps.
    EXPECT_TRUE(primer::cutPreview(*state).has_value());
}

TEST_F(ManualCut, CanvasTapsOfTheCutToolReachTheCut) {
    // The handler is registered per tool and not per state, which is why the test takes it out
    // again at its end; otherwise it would stay for later tests.
    primer::installCutToolTapHandler();
    editor->document.items.push_back(
        primer::makeMeasureItem("plot", kRect, nlohmann::ordered_json::object()));
    primer::startManualCut(*state);
    auto tapped = primer::handleCanvasTap(*state, {40, 20});
    ASSERT_TRUE(pumpUntil([&] { return tapped.isCompleted(); }));
    EXPECT_EQ(state->cut.item, 0u);
    primer::setMeasureToolTapHandler(primer::MeasureEditorTool::cut, {});
}

TEST_F(ManualCut, TwoTapsGiveNewEndsSnappedToCorners) {
    startOn(kRect);
    // The first tap just waits in pickedPoints. It is 20 from the nearest side and over 40 from
    // any corner, so it isn't snapped.
    primer::handleCutToolTap(*state, {40, -20});
    EXPECT_EQ(state->pickedPoints.size(), 1u);
    primer::handleCutToolTap(*state, {43, -20});  // under 8 screen pixels at zoom 1: ignored
    EXPECT_EQ(state->pickedPoints.size(), 1u);
    // The distance to the corner is √50, about 7.1. This second end completes the pair, and the
    // points are emptied for the next one.
    primer::handleCutToolTap(*state, {105, 55});  // within 14 pixels of the corner (100, 50)
    EXPECT_TRUE(state->pickedPoints.empty());
    EXPECT_EQ(line(), std::make_pair(MeasurePoint{40, -20}, MeasurePoint{100, 50}));
}

TEST_F(ManualCut, CutReplacesThePlotAndOneUndoBringsItBack) {
    startOn(kU);
    // Replaces the default line with one through both arms, so that the cut has three parts to
    // add.
    state->cut.lineStart = MeasurePoint{-10, 30};
    state->cut.lineEnd = MeasurePoint{110, 30};
    ASSERT_TRUE(primer::applyCut(*state));
    const auto& items = editor->document.items;
    ASSERT_EQ(items.size(), 4u);
    // The plot keeps its index and is only hidden; the parts are appended behind it, first side
    // before second.
    EXPECT_FALSE(primer::isVisible(items[0]));
    EXPECT_EQ(items[1].data.at("name"), "অংশ ১ · ১");
    EXPECT_EQ(items[2].data.at("name"), "অংশ ১ · ২");
    EXPECT_EQ(items[3].data.at("name"), "অংশ ২");
    // The parts carry over the plot's own data, so the number given in startOn shows up here.
    EXPECT_EQ(items[3].data.at("dagNo"), "7");
    EXPECT_EQ(items[3].data.at("color"), "#7b1fa2");
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::select);
    EXPECT_FALSE(state->cut.item);
    EXPECT_FALSE(state->cut.lineStart);
    EXPECT_EQ(state->history.undoLabels, (std::vector<std::string>{"প্লট ভাগ"}));

    // A single step takes away all three parts and shows the plot again.
    ASSERT_TRUE(primer::undoMeasure(*state));
    ASSERT_EQ(editor->document.items.size(), 1u);
    EXPECT_TRUE(primer::isVisible(editor->document.items[0]));
}

TEST_F(ManualCut, RefusalsLeaveThePlotAndTheCut) {
    primer::applyCut(*state);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kCutNoPlotMessage));

    startOn(kRect);
    state->cut.lineStart = MeasurePoint{150, -10};
    state->cut.lineEnd = MeasurePoint{150, 60};
    EXPECT_FALSE(primer::applyCut(*state));
    EXPECT_EQ(toasts.back().text, QString::fromUtf8(primer::kCutBothSidesMessage));
    EXPECT_TRUE(toasts.back().error);

    // A curved side changes the area: the area check refuses, the cut stays.
    editor->document.items[0].data["edgeBulge"] = {{"1", 0.3}};
    // By its corners this line divides the plot properly into 3500 and 1500, so the refusal can
    // come just from comparing the areas.
    state->cut.lineStart = MeasurePoint{30, -10};
    state->cut.lineEnd = MeasurePoint{30, 60};
    EXPECT_FALSE(primer::applyCut(*state));
    EXPECT_EQ(toasts.back().text, QString::fromUtf8(primer::kAreaMismatchMessage));
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_EQ(state->cut.item, 0u);
    // A refused cut must not leave an undo step that would undo nothing.
    EXPECT_TRUE(state->history.undoLabels.empty());
}

TEST_F(ManualCut, FineControlMovesTheLineByWholeInches) {
    editor->document.feetPerPixel = 0.5;  // one inch is 1/6 pixel
    startOn(kRect);
    primer::CutGesture gesture;
    primer::toggleCutFineControl(*state, gesture);
    ASSERT_TRUE(primer::cutFineOn(*state, gesture));
    const auto before = line();
    // Positive inches go along the line's normal. Three of them at 1/6 pixel each move it by half
    // a pixel.
    for (int i = 0; i < 3; ++i) primer::nudgeCutLine(*state, 1);
    EXPECT_EQ(primer::cutFineOffsetInches(*state, gesture), 3);
    EXPECT_NEAR(line().first.first, before.first.first - 3.0 / 6, 1e-9)
        << "the default line runs downwards, so its normal points to smaller x";
    // 3 + 12 = 15 inches, enough to carry over into feet in the text.
    for (int i = 0; i < 12; ++i) primer::nudgeCutLine(*state, 1);
    EXPECT_EQ(primer::cutFineOffsetText(primer::cutFineOffsetInches(*state, gesture)), "+১′ ৩″");
    // Turning gives the line a new normal, so offsets counted along the old one no longer apply
    // and the count starts again from zero.
    primer::rotateCutLine(*state, gesture);
    EXPECT_EQ(primer::cutFineOffsetInches(*state, gesture), 0);

    // A drag of the middle handle moves the whole line one inch per 14 screen pixels.
    const auto start = line();
    const MeasurePoint middle{(start.first.first + start.second.first) / 2,
                              (start.first.second + start.second.second) / 2};
    // Handle 0 is the line's start and 2 its middle. No frame has run since the start, so the view
    // is still the identity and document units equal screen pixels.
    ASSERT_EQ(primer::pressCutHandle(*state, gesture, middle), 2);
    // The distance counts from the press, not from the last move: 30 / 14 gives two whole inches.
    // Taking the moves of 20 and 10 separately would give one inch and then none.
    primer::dragCutHandle(*state, gesture, {middle.first, middle.second + 20});
    primer::dragCutHandle(*state, gesture, {middle.first, middle.second + 30});
    primer::releaseCutHandle(*state, gesture);
    // The pointer went against the rotated line's normal (0, −1): two inches back.
    EXPECT_EQ(primer::cutFineOffsetInches(*state, gesture), -2);
    EXPECT_NEAR(line().first.second - start.first.second, 2.0 / 6, 1e-9);

    // Another tool ends the cut and with it the fine control.
    primer::selectTool(*state, primer::MeasureEditorTool::select);
    EXPECT_FALSE(primer::cutFineOn(*state, gesture));
}

// Inches mean nothing without feet per pixel, so the control refuses to turn on and a nudge leaves
// the line where it was.
TEST_F(ManualCut, FineControlNeedsAScale) {
    editor->document.feetPerPixel = 0;
    startOn(kRect);
    primer::CutGesture gesture;
    primer::toggleCutFineControl(*state, gesture);
    EXPECT_FALSE(primer::cutFineOn(*state, gesture));
    const auto before = line();
    primer::nudgeCutLine(*state, 1);
    EXPECT_EQ(line(), before);
}

TEST(CutFineOffsetText, WritesFeetAndInches) {
    // The sign stands once in front and zero has none. A part that is zero is dropped when the
    // other is present, so 12 is one foot with no inches, and −26 splits as 2 feet 2 inches behind
    // a single minus.
    const std::vector<std::pair<int, std::string>> cases{
        {0, "০″"}, {3, "+৩″"}, {15, "+১′ ৩″"}, {12, "+১′"}, {-26, "−২′ ২″"}, {-5, "−৫″"}};
    for (const auto& [inches, text] : cases) {
        EXPECT_EQ(primer::cutFineOffsetText(inches), text) << inches;
    }
}

TEST_F(ManualCut, DraggingAnEndSnapsAndTheMiddleMovesTheLine) {
    startOn(kRect);
    primer::CutGesture gesture;
    const auto [a, b] = line();
    // The line starts at (50, −7.5). A press 40 away catches no handle, while one 2 away takes the
    // start.
    EXPECT_FALSE(primer::pressCutHandle(*state, gesture, {a.first + 40, a.second}));
    ASSERT_EQ(primer::pressCutHandle(*state, gesture, {a.first + 2, a.second}), 0);
    // About 6.4 from the corner, within the snapping distance, so the end lands exactly on it
    // while the other end stays put.
    primer::dragCutHandle(*state, gesture, {5, -4});  // near the corner (0, 0)
    primer::releaseCutHandle(*state, gesture);
    EXPECT_EQ(line(), std::make_pair(MeasurePoint{0, 0}, b));
    EXPECT_FALSE(state->cut.draggedHandle);
}

TEST_F(ManualCut, ViewIsFittedToThePlotAndTheLine) {
    struct Case {
        MeasurePolygon plot;
        double scale;
    };
    // The first two cases hit the limits of the zoom. The unit plot with its line is 3 high and
    // would allow 314 / 3, about 105, but is held at 12; the huge one is held at the lower limit.
    const std::vector<Case> cases{
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 12},
        {{{0, 0}, {1e12, 0}, {1e12, 1e12}, {0, 1e12}}, 0.000001},
        // Box 100 × (50 + 2 × 7.5 margin): the height limits, (600 − 262 − 24) / 65.
        {kRect, (600.0 - 72 - 190 - 24) / 65},
    };
    for (const auto& c : cases) {
        editor->document.items.clear();
        startOn(c.plot);
        primer::fitViewToCut(*state);
        const QTransform& view = state->viewTransform();
        EXPECT_NEAR(view.m11(), c.scale, c.scale * 1e-9);
        const auto [a, b] = line();
        const QPointF centre =
            view.map(QPointF((a.first + b.first) / 2, (a.second + b.second) / 2));
        EXPECT_NEAR(centre.x(), 400, 1e-3);
        // The plot is centred in the space between 72 pixels kept free at the top and 190 at the
        // bottom, at 72 + 338 / 2 = 241, not in the middle of the canvas.
        EXPECT_NEAR(centre.y(), (600.0 - 262) / 2 + 72, 1e-3);
    }
}

TEST_F(ManualCut, PanelShowsThePartsAndCuts) {
    startOn(kRect);
    primer::CutGesture gesture;
    primer::CutPanel panel(*state, gesture, anchor);
    auto* confirm = framework::findByKey<QPushButton>(&panel, "measure-cut-confirm");
    auto* first = framework::findByKey<QLabel>(&panel, "measure-cut-part-1-area");
    auto* length = framework::findByKey<QLabel>(&panel, "measure-cut-length");
    auto* invalid = framework::findByKey<QLabel>(&panel, "measure-cut-invalid");
    ASSERT_TRUE(confirm && first && length && invalid);
    EXPECT_TRUE(confirm->isEnabled());
    // The panel itself is never shown here, so isVisible would be false for all its children;
    // isVisibleTo asks whether the label would show along with the panel.
    EXPECT_FALSE(invalid->isVisibleTo(&panel));
    EXPECT_EQ(first->text().toStdString(),
              primer::cutPartAreaText(*state, *primer::cutPreview(*state),
                                      primer::cutPreview(*state)->firstPieces));
    EXPECT_TRUE(length->text().startsWith(QStringLiteral("কাটা রেখা ")));
    EXPECT_TRUE(length->text().endsWith(QStringLiteral("২টি বাহু ভাগ হচ্ছে")));

    state->cut.lineStart = MeasurePoint{150, -10};
    state->cut.lineEnd = MeasurePoint{150, 60};
    // The line was changed directly on the state, so the panel has to be told to read it again.
    panel.refresh();
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_TRUE(invalid->isVisibleTo(&panel));
    EXPECT_EQ(first->text(), QStringLiteral("—"));

    editor->document.feetPerPixel = 0;
    // Brings the line back across the plot, so that the missing scale is the one thing left for
    // the panel to report.
    primer::recentreCutLine(*state, gesture);
    panel.refresh();
    EXPECT_EQ(first->text(), QStringLiteral("স্কেল দিন"));
    EXPECT_FALSE(length->isVisibleTo(&panel));
    EXPECT_EQ(framework::findByKey<QLabel>(&panel, "cut-fine-subtitle")->text(),
              QStringLiteral("আগে ম্যাপের স্কেল দিন"));

    QTest::mouseClick(confirm, Qt::LeftButton);
    // The hidden original and its two parts.
    EXPECT_EQ(editor->document.items.size(), 3u)
        << "without a scale the plot is cut by its corners";
    EXPECT_TRUE(panel.isHidden());
}

TEST_F(ManualCut, RotatingTwiceReversesTheLineAndSwapsTheParts) {
    startOn(kRect);
    primer::CutGesture gesture;
    const auto before = *primer::cutPreview(*state);
    primer::rotateCutLine(*state, gesture);
    const auto turned = line();
    // A quarter turn about the middle (50, 25), half-length 32.5 kept.
    EXPECT_NEAR(turned.first.first, 50 + 32.5, 1e-9);
    EXPECT_NEAR(turned.first.second, 25, 1e-9);
    EXPECT_NEAR(turned.second.first, 50 - 32.5, 1e-9);
    primer::rotateCutLine(*state, gesture);
    const auto after = *primer::cutPreview(*state);
    // Two quarter turns exchange the ends. The line lies where it was but points the other way,
    // and since the first part is chosen by direction, the parts change places.
    EXPECT_NEAR(after.lineStart.second, before.lineEnd.second, 1e-9);
    EXPECT_NEAR(after.lineEnd.second, before.lineStart.second, 1e-9);
    EXPECT_NEAR(areaOf(after.firstPieces), areaOf(before.secondPieces), 1e-6);
    EXPECT_NEAR(areaOf(after.secondPieces), areaOf(before.firstPieces), 1e-6);
}

TEST_F(ManualCut, TheViewIsFittedAfterTheNextFrame) {
    startOn(kRect);
    // Starting the cut doesn't touch the view at once; the fit comes later through the event loop,
    // so the test has to pump for it.
    EXPECT_TRUE(state->viewTransform().isIdentity());
    ASSERT_TRUE(pumpUntil([&] { return !state->viewTransform().isIdentity(); }));
    EXPECT_NEAR(state->viewTransform().m11(), (600.0 - 72 - 190 - 24) / 65, 1e-9);
}

TEST_F(ManualCut, CancelLeavesTheDrawing) {
    startOn(kRect);
    // Cancelling drops the cut's state and returns to the select tool, with no undo step because
    // the document was never changed.
    primer::cancelCut(*state);
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::select);
    EXPECT_FALSE(state->cut.item);
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kCutCancelledHint));
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_TRUE(state->history.undoLabels.empty());
}

}  // namespace
}  // namespace quillmark::testing
