/*
 * Runs the partition of a plot against an editor state, from the typed fields of the sheet to the
 * changed document. A model is filled from the plot, its texts are read into shares and names, and
 * the resulting pieces are added as new items while the source plot is hidden, in one undo step.
 * Refusals are thrown as DivisionError before the document changes, and the dialog turns them into
 * a toast and stays open. The last tests cover the choice of the target plot from the selection
 * and the dialog itself.
 */
#include "primer_measure/partition/plot_partition.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/keys.h"
#include "primer_measure/document/measure_history.h"
#include "tests/app/primer_measure/document/state_test_support.h"

namespace quillmark::testing {
namespace {

using primer::MeasurePolygon;

// 66 × 66 feet at one foot per pixel: 4,356 square feet, 10 শতক.
const MeasurePolygon kTenShatak{{0, 0}, {66, 0}, {66, 66}, {0, 66}};
// Halved from top to bottom, this U is cut at y = 42.5, above its base at y = 60, so the first
// part comes out as two pieces.
const MeasurePolygon kU{{0, 0}, {20, 0}, {20, 60}, {80, 60}, {80, 0}, {100, 0}, {100, 70}, {0, 70}};

// Opens a document at one foot per pixel, so coordinates can be read as feet and areas as square
// feet. Tests that need no scale overwrite it.
class PlotPartition : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        editor->documentOpen = true;
        editor->document.feetPerPixel = 1;
    }
    // Returns the index of the new item. Without data the plot has no name, which the tests for
    // default texts rely on.
    std::size_t addPlot(const MeasurePolygon& points,
                        nlohmann::ordered_json data = nlohmann::ordered_json::object()) {
        editor->document.items.push_back(primer::makeMeasureItem("plot", points, data));
        return editor->document.items.size() - 1;
    }
    // Reads item 0, so the plot must have been added first. Empty names keep the suggested ones
    // from the initial model.
    primer::PartitionSheetModel model(bool fixedArea, std::string first, std::string names = "") {
        auto m = primer::initialPartitionModel(*state, 0, fixedArea);
        m.firstField = std::move(first);
        if (!names.empty()) m.namesField = std::move(names);
        return m;
    }
    double shatakOf(std::size_t index) const {
        return primer::areaSqft(editor->document.items[index], 1) / primer::kSquareFeetPerShatak;
    }
    // With at(), a missing key throws and fails the test, where the non-const operator[] would
    // quietly add a null entry.
    std::string dataText(std::size_t index, const char* key) const {
        return editor->document.items[index].data.at(key).get<std::string>();
    }
};

TEST_F(PlotPartition, FixedFirstAreaReplacesThePlotInOneUndoStep) {
    addPlot(kTenShatak, {{"name", "বাড়ি"}, {"dagNo", "12"}});
    const auto initial = primer::initialPartitionModel(*state, 0, true);
    // The suggestion is half of the 10 শতক, written with four decimals.
    EXPECT_EQ(initial.firstField, "5.0000");
    EXPECT_EQ(initial.namesField, "অংশ ১, অংশ ২");
    EXPECT_EQ(primer::initialPartitionModel(*state, 0, false).firstField, "1, 1");

    primer::runPartition(*state, model(true, "৩"));

    const auto& items = editor->document.items;
    ASSERT_EQ(items.size(), 3u);
    // The source stays at index 0 as a hidden item and the pieces follow it, so indices from
    // before the division still fit.
    EXPECT_EQ(items[0].data.at("visible"), false);
    EXPECT_NEAR(shatakOf(1), 3, 0.01 / primer::kSquareFeetPerShatak);
    EXPECT_NEAR(shatakOf(2), 7, 0.01 / primer::kSquareFeetPerShatak);
    // The cut is at x = 0.3 × 66 = 19.8, so two corners of the first part sum to at most 39.6 and
    // two of the second to at least that. The comparison therefore holds whichever corner a list
    // starts with.
    EXPECT_LT(items[1].points.front().first + items[1].points.back().first,
              items[2].points.front().first + items[2].points.back().first + 1e-9)
        << "the first part lies on the left";
    std::vector<std::string> keys;
    for (const auto& [key, value] : items[1].data.items()) keys.push_back(key);
    // Keys come in insertion order, so this also pins that those taken over from the plot precede
    // the new ones and that the hidden flag is not passed on to the pieces.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "dagNo", "color", "partitionSource"}));
    EXPECT_EQ(dataText(1, "name"), "অংশ ১");
    EXPECT_EQ(dataText(2, "name"), "অংশ ২");
    EXPECT_EQ(dataText(2, "dagNo"), "12");
    EXPECT_EQ(dataText(1, "color"), "#d32f2f");
    EXPECT_EQ(dataText(2, "color"), "#c2185b");
    EXPECT_EQ(dataText(2, "partitionSource"), "বাড়ি");
    EXPECT_EQ(state->itemSelection(), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::select);
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kPartitionDoneHint));
    EXPECT_EQ(state->history.undoLabels, (std::vector<std::string>{"প্লট ভাগ"}));
    EXPECT_TRUE(editor->autosaveArmed());

    // One undo has to take away both pieces and show the plot again; a hiding recorded as its own
    // step would fail here.
    ASSERT_TRUE(primer::undoMeasure(*state));
    ASSERT_EQ(editor->document.items.size(), 1u);
    EXPECT_TRUE(primer::isVisible(editor->document.items[0]));
}

TEST_F(PlotPartition, RefusalsCarryTheirMessagesAndChangeNothing) {
    addPlot(kTenShatak);
    std::string many;
    for (int i = 0; i < 21; ++i) many += "1 ";
    struct Refusal {
        const char* name;
        bool fixedArea;
        std::string first;
        const char* message;
    };
    // The bound for a fixed area is exclusive: 10 of 10 শতক would leave nothing for the second
    // part. An unreadable share still counts towards the number of shares, so "1, x" passes the
    // count as 1 and 0 and is refused for its zero.
    const std::vector<Refusal> cases{
        {"fixed area zero", true, "0", primer::kFixedAreaMessage},
        {"fixed area the whole plot", true, "১০", primer::kFixedAreaMessage},
        {"fixed area beyond the plot", true, "12.5", primer::kFixedAreaMessage},
        {"fixed area unreadable", true, "abc", primer::kFixedAreaMessage},
        {"a single share", false, "১", primer::kShareCountMessage},
        {"21 shares", false, many, primer::kShareCountMessage},
        {"a share that does not read counts as 0", false, "1, x", primer::kBadSharesMessage},
        {"a negative share", false, "1, -1", primer::kBadSharesMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            primer::runPartition(*state, model(c.fixedArea, c.first));
            ADD_FAILURE() << "not refused";
        } catch (const primer::DivisionError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // The rows share one plot, so a refusal that hid it or added a piece would also spoil the
        // rows after it.
        EXPECT_EQ(editor->document.items.size(), 1u);
        EXPECT_TRUE(primer::isVisible(editor->document.items[0]));
        EXPECT_TRUE(state->history.undoLabels.empty());
    }
}

TEST_F(PlotPartition, RatioSharesAndNamesWithAnEmptyEntry) {
    addPlot(kTenShatak);
    EXPECT_EQ(primer::partitionShares(*state, model(false, "১; ২ ৩")),
              (std::vector<double>{1, 2, 3}));
    // The Arabic comma separates as well, and the gap between two commas yields no share instead
    // of a zero that would be refused.
    EXPECT_EQ(primer::partitionShares(*state, model(false, "1،2,,3")),
              (std::vector<double>{1, 2, 3}));

    // In names, unlike in shares, an empty entry keeps its place: the second part falls back to
    // its default name and the third still gets the third text. Spaces around a name are cut off.
    primer::runPartition(*state, model(false, "১; ২ ৩", "উত্তর,, দক্ষিণ "));
    ASSERT_EQ(editor->document.items.size(), 4u);
    EXPECT_EQ(dataText(1, "name"), "উত্তর");
    EXPECT_EQ(dataText(2, "name"), "অংশ ২");
    EXPECT_EQ(dataText(3, "name"), "দক্ষিণ");
    const double whole = primer::areaSqft(editor->document.items[0], 1);
    for (std::size_t j = 1; j <= 3; ++j) {
        // For 4,356 square feet the parts are 726, 1,452 and 2,178.
        EXPECT_NEAR(primer::areaSqft(editor->document.items[j], 1), whole * j / 6, 0.01);
    }
}

TEST_F(PlotPartition, APartInTwoPiecesNamesAndColoursThemByPiece) {
    addPlot(kU);
    auto m = model(false, "1, 1");
    // This key lays the cut across both arms. A vertical cut at x = 50 would leave two L shapes
    // and three items instead of four.
    m.directionKey = "horizontal";
    primer::runPartition(*state, m);
    ASSERT_EQ(editor->document.items.size(), 4u);
    // The piece number is added where a part has several pieces; the second part, in one piece,
    // keeps its plain name.
    EXPECT_EQ(dataText(1, "name"), "অংশ ১ · ১");
    EXPECT_EQ(dataText(2, "name"), "অংশ ১ · ২");
    EXPECT_EQ(dataText(3, "name"), "অংশ ২");
    EXPECT_EQ(dataText(1, "color"), "#d32f2f");
    EXPECT_EQ(dataText(2, "color"), "#c2185b");
    // Colours follow the running number of the piece, not of the part, so the second part takes
    // the third colour.
    EXPECT_EQ(dataText(3, "color"), "#7b1fa2");
    // The plot has no name of its own, so a general word stands in as the source.
    EXPECT_EQ(dataText(3, "partitionSource"), "প্লট");
}

TEST_F(PlotPartition, TheNineteenthPieceTakesTheFirstColourAgain) {
    addPlot(kTenShatak);
    std::string shares = "1";
    for (int i = 1; i < 19; ++i) shares += ",1";
    primer::runPartition(*state, model(false, shares));
    // 19 pieces and the hidden source. The palette has 18 colours, so item 18 takes the last and
    // item 19 starts over at (19 − 1) mod 18 = 0.
    ASSERT_EQ(editor->document.items.size(), 20u);
    EXPECT_EQ(dataText(18, "color"), "#455a64");
    EXPECT_EQ(dataText(19, "color"), "#d32f2f");
}

TEST_F(PlotPartition, ACurvedPlotIsRefusedByTheAreaCheck) {
    // The pieces are cut from the straight corner outline, while the bulge on one side changes the
    // plot's own area, so the two sums cannot agree.
    addPlot(kTenShatak, {{"edgeBulge", {{"1", 0.4}}}});
    try {
        primer::runPartition(*state, model(false, "1, 1"));
        ADD_FAILURE() << "not refused";
    } catch (const primer::DivisionError& error) {
        EXPECT_STREQ(error.what(), primer::kAreaMismatchMessage);
    }
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_TRUE(state->history.undoLabels.empty());
}

TEST_F(PlotPartition, PiecesThatDoNotCoverThePlotAreRefusedEvenWithoutAScale) {
    addPlot(kTenShatak);
    const MeasurePolygon half{{0, 0}, {33, 0}, {33, 66}, {0, 66}};
    struct Case {
        const char* name;
        double feetPerPixel;
        std::vector<MeasurePolygon> pieces;
    };
    // Areas multiplied by a scale of 0 are all equal, so a comparison in square feet would accept
    // half a plot or no pieces at all. These rows need the check to work on the outline itself.
    const std::vector<Case> cases{
        {"half the plot", 1, {half}},
        {"half the plot without a scale", 0, {half}},
        {"no pieces without a scale", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last row leaves the scale at 0, and the accepted call after the loop depends on
        // that.
        editor->document.feetPerPixel = c.feetPerPixel;
        try {
            primer::applyPlotPartition(*state, 0, c.pieces, {});
            ADD_FAILURE() << "not refused";
        } catch (const primer::DivisionError& error) {
            EXPECT_STREQ(error.what(), primer::kAreaMismatchMessage);
        }
        EXPECT_EQ(editor->document.items.size(), 1u);
        EXPECT_TRUE(state->history.undoLabels.empty());
    }
    // Without a scale, pieces that cover the corner outline pass.
    primer::applyPlotPartition(*state, 0, {half, {{33, 0}, {66, 0}, {66, 66}, {33, 66}}}, {});
    EXPECT_EQ(editor->document.items.size(), 3u);
}

TEST_F(PlotPartition, TheTargetMustBeExactlyOnePlot) {
    addPlot(kTenShatak);
    addPlot(kU);
    editor->document.items.push_back(
        primer::makeMeasureItem("line", {{0, 0}, {5, 5}}, nlohmann::ordered_json::object()));
    struct Pick {
        std::vector<std::size_t> selection;
        bool found;
    };
    // Items 0 and 1 are plots and item 2 is a line. A line selected beside one plot does not
    // count, so {2, 1} finds plot 1, while two plots are ambiguous.
    for (const auto& c :
         std::vector<Pick>{{{}, false}, {{0, 1}, false}, {{2, 1}, true}, {{2}, false}}) {
        toasts.clear();
        // Starting each row on another tool makes the switch to select after a miss visible.
        state->tool = primer::MeasureEditorTool::draw;
        state->itemSelection() = c.selection;
        const auto target = primer::partitionTargetPlot(*state);
        EXPECT_EQ(target.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(*target, 1u);
            EXPECT_TRUE(toasts.empty());
        } else {
            ASSERT_EQ(toasts.size(), 1u);
            EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kPartitionPickMessage));
            EXPECT_TRUE(toasts[0].error);
            EXPECT_EQ(state->tool, primer::MeasureEditorTool::select);
        }
    }
}

TEST_F(PlotPartition, TheSheetStaysOpenOnARefusalAndClosesAfterTheDivision) {
    addPlot(kTenShatak);
    state->itemSelection() = {0};
    auto done = primer::openPartitionDialog(*state, true);
    // The dialog page may appear only after some turns of the event loop, so its fields cannot be
    // looked up before this.
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    auto* first = framework::findByKey<QLineEdit>(dialogPage(), "measure-partition-first");
    auto* run = framework::findByKey<QPushButton>(dialogPage(), "measure-partition-run");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(first->text(), "5.0000");

    // More than the plot's 10 শতক, so the run is refused; the typed text has to survive that.
    first->setText("20");
    QTest::mouseClick(run, Qt::LeftButton);
    pumpTurns();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kFixedAreaMessage));
    EXPECT_NE(dialogPage(), nullptr);
    EXPECT_EQ(first->text(), "20");

    // Choosing a direction rebuilds the sheet with the texts typed so far.
    auto* direction = framework::findByKey<QComboBox>(dialogPage(), "measure-partition-direction");
    ASSERT_NE(direction, nullptr);
    // Qt sends activated for a user's choice and not for setCurrentIndex, so the test emits it
    // itself.
    emit direction->activated(1);
    pumpTurns();
    // The rebuild may have replaced the widgets, so the earlier pointers must not be used past
    // this point.
    first = framework::findByKey<QLineEdit>(dialogPage(), "measure-partition-first");
    run = framework::findByKey<QPushButton>(dialogPage(), "measure-partition-run");
    ASSERT_TRUE(first && run && first->isVisible());
    EXPECT_EQ(first->text(), "20");
    EXPECT_EQ(
        framework::findByKey<QComboBox>(dialogPage(), "measure-partition-direction")->currentText(),
        QStringLiteral("উপর থেকে নিচে"));

    first->setText("২.৫");
    QTest::mouseClick(run, Qt::LeftButton);
    // The future completes once the division has succeeded; the earlier refusal left it pending.
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_EQ(editor->document.items.size(), 3u);
    EXPECT_NEAR(shatakOf(1), 2.5, 0.01 / primer::kSquareFeetPerShatak);
    // The first part is the top strip, 2.5 × 435.6 / 66 = 16.5 feet high.
    for (const auto& [x, y] : editor->document.items[1].points) EXPECT_LE(y, 16.5 + 1e-6);
}

}  // namespace
}  // namespace quillmark::testing
