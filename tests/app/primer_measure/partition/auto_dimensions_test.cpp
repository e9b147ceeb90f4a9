/*
 * Builds plots in an editor document, runs the automatic dimensioning over the selected ones and
 * reads the resulting items back. The fixture's plots go into the document and their indices into
 * the selection; selectedPlots turns that selection into the input of addAutoDimensions, whose
 * output lands in the same item list. The last test takes the user's route through the modal
 * sheet, so it has to pump the event loop between opening, clicking and completion.
 */
#include "primer_measure/partition/auto_dimensions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <set>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "primer_measure/document/measure_history.h"
#include "tests/app/primer_measure/document/state_test_support.h"

namespace quillmark::testing {
namespace {

using primer::MeasurePoint;

class AutoDimensions : public StateFixture {
  protected:
    // GoogleTest calls just the most derived SetUp, so the base one must be called here, before
    // the editor is touched.
    void SetUp() override {
        StateFixture::SetUp();
        editor->documentOpen = true;
    }
    void addPlot(std::vector<MeasurePoint> points) {
        editor->document.items.push_back(
            primer::makeMeasureItem("plot", std::move(points), nlohmann::ordered_json::object()));
        // The selection holds indices into items, so the index is taken after the push, and a test
        // that clears the items must clear the selection too.
        state->itemSelection().push_back(editor->document.items.size() - 1);
    }
    std::vector<primer::MeasureItem> dimensions() const {
        std::vector<primer::MeasureItem> out;
        for (const auto& item : editor->document.items) {
            if (item.kind == "dimension") out.push_back(item);
        }
        return out;
    }
};

// Two squares have 8 sides, 7 when the shared one counts once. Diagonals fan out from one corner,
// so n corners give n - 3: a pentagon gets 5 + 2 = 7 dimensions and a triangle no diagonal.
TEST_F(AutoDimensions, SharedSidesOnceAndFanDiagonals) {
    struct Case {
        const char* name;
        std::vector<std::vector<MeasurePoint>> plots;
        primer::AutoDimensionOptions options;
        std::size_t count;
    };
    const std::vector<std::vector<MeasurePoint>> squares{{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                                         {{10, 0}, {20, 0}, {20, 10}, {10, 10}}};
    // The second square's shared corners differ in the fourth decimal: the keys hold three, so
    // the side is shared when both round alike and apart when they do not.
    const auto nextTo = [](double x) {
        // With x = 10.0006 the key reads 10.001 against the first square's 10.000, giving two
        // sides; 10.0004 reads 10.000 in both, giving one.
        return std::vector<std::vector<MeasurePoint>>{{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                                      {{x, 0}, {20, 0}, {20, 10}, {x, 10}}};
    };
    const std::vector<MeasurePoint> pentagon{{0, 0}, {10, 0}, {12, 8}, {5, 12}, {-2, 8}};
    const std::vector<Case> cases{
        {"shared side once", squares, {true, false, true}, 7},
        {"shared side twice", squares, {true, false, false}, 8},
        {"fourth decimal rounding apart makes two sides", nextTo(10.0006), {true, false, true}, 8},
        {"fourth decimal rounding alike stays one side", nextTo(10.0004), {true, false, true}, 7},
        {"pentagon sides and diagonals", {pentagon}, {true, true, true}, 7},
        {"triangle has no diagonal", {{{0, 0}, {4, 0}, {0, 3}}}, {false, true, true}, 0},
        {"nothing asked", squares, {false, false, true}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor->document.items.clear();
        state->itemSelection().clear();
        // Every case expects exactly one undo label, so labels of the previous case must not
        // remain.
        state->history.clear();
        for (const auto& plot : c.plots) addPlot(plot);
        const auto plots = primer::selectedPlots(*state);
        EXPECT_EQ(primer::addAutoDimensions(*state, plots, c.options), c.count);
        EXPECT_EQ(dimensions().size(), c.count);
        // One step covers the whole run, however many dimensions it adds; the cases that add none
        // expect the label as well.
        EXPECT_EQ(state->history.undoLabels, (std::vector<std::string>{"Auto Dimension"}));
        std::set<std::string> keys;
        for (const auto& d : dimensions()) {
            keys.insert(primer::autoDimensionSegmentKey(d.points[0], d.points[1]));
        }
        // When shared sides may repeat, the two squares give 8 dimensions but 7 distinct keys, so
        // the comparison holds just for the option that removes repeats.
        if (c.options.commonSidesOnce) {
            EXPECT_EQ(keys.size(), c.count);
        }
    }
}

TEST_F(AutoDimensions, PentagonDiagonalsRunFromTheFirstCornerAtTheZoomsOffset) {
    state->setViewTransform(QTransform::fromScale(2, 2));
    addPlot({{0, 0}, {10, 0}, {12, 8}, {5, 12}, {-2, 8}});
    primer::addAutoDimensions(*state, primer::selectedPlots(*state), {true, true, true});
    const auto dims = dimensions();
    ASSERT_EQ(dims.size(), 7u);
    // Indices 0 to 4 are the sides in corner order, and the diagonals follow. Corners 1 and 4 are
    // neighbours of corner 0, which leaves corners 2 and 3 as diagonal ends.
    EXPECT_EQ(dims[0].points, (std::vector<MeasurePoint>{{0, 0}, {10, 0}}));
    EXPECT_EQ(dims[5].points, (std::vector<MeasurePoint>{{0, 0}, {12, 8}}));
    EXPECT_EQ(dims[6].points, (std::vector<MeasurePoint>{{0, 0}, {5, 12}}));
    // At a view scale of 2 a side stands off by 12 and a diagonal by 21, so their labels do not
    // share one distance.
    EXPECT_DOUBLE_EQ(dims[0].data.at("offset").get<double>(), 12);
    EXPECT_DOUBLE_EQ(dims[6].data.at("offset").get<double>(), 21);
    std::vector<std::string> keys;
    for (const auto& [key, value] : dims[0].data.items()) keys.push_back(key);
    // The data keeps insertion order, so this fixes the order of the fields as well as their
    // names.
    EXPECT_EQ(keys, (std::vector<std::string>{"offset", "kind", "id"}));
    EXPECT_EQ(dims[0].data.at("kind"), "normal");
    EXPECT_TRUE(dims[0].data.at("id").get<std::string>().starts_with("auto-"));
    // The ends are given in reverse and the key still puts (0, 0) first. Neighbouring plots walk
    // their shared side in opposite directions, so without this ordering it would never match.
    EXPECT_EQ(primer::autoDimensionSegmentKey({10, 0}, {0, 0}), "0.000,0.000|10.000,0.000");
}

TEST_F(AutoDimensions, SheetAddsOnlyFromItsButton) {
    // With nothing selected the call completes at once with a message, and no sheet has to be
    // awaited.
    auto refused = primer::autoDimension(*state);
    EXPECT_TRUE(refused.isCompleted());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kAutoDimensionNoPlot));
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::select);

    addPlot({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto closed = primer::autoDimension(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    // Closing the sheet without its run button completes the task too, but leaves neither
    // dimensions nor an undo step.
    framework::closeModal(dialogPage()->findChild<QWidget*>());
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    EXPECT_TRUE(dimensions().empty());
    EXPECT_TRUE(state->history.undoLabels.empty());

    auto done = primer::autoDimension(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    auto* diagonals = framework::findByKey<QCheckBox>(dialogPage(), "auto-dim-diagonals");
    ASSERT_NE(diagonals, nullptr);
    diagonals->click();
    pumpTurns();
    QTest::mouseClick(framework::findByKey<QPushButton>(dialogPage(), "auto-dim-run"),
                      Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // Ticking the diagonals adds the square's single diagonal to its 4 sides, which the sheet
    // includes without being asked.
    EXPECT_EQ(dimensions().size(), 5u);
}

}  // namespace
}  // namespace quillmark::testing
