// Tetrawise's Print Desk hand-off: the main plot alone or the divided plot with its road strips
// and the whole boundary over them.
#include "tools/tetrawise/screens/tw_print_desk.h"

#include <gtest/gtest.h>

#include "tools/tetrawise/solver/tw_measure.h"

namespace quillmark::tetrawise {
namespace {

// A fixed time passed in as the clock, so the "ts" field of the document can be compared exactly.
std::int64_t fixedClock() { return 7; }

// A solved 100 ft square written by hand, with no solver run. Sides and corners are independent
// here, so a test can change an entered side while the drawn corners stay put.
TwWorkState squareState() {
    TwWorkState state;
    state.sides = {{"N", 100}, {"E", 100}, {"S", 100}, {"W", 100}};
    state.coords = {{"A", {0, 0}}, {"B", {100, 0}}, {"C", {100, 100}}, {"D", {0, 100}}};
    state.areaSqft = 10000;
    state.diagX = 141.42;
    state.diagY = 141.42;
    return state;
}

// Collects the texts of one kind in drawing order, which lets the tests compare whole lists. A
// label without a kind reads as an empty string and is passed over.
std::vector<std::string> texts(const TwJson& handoff, const char* kind) {
    std::vector<std::string> out;
    for (const auto& label : handoff["drawing"]["labels"]) {
        if (label.value("kind", std::string()) == kind) out.push_back(label["text"]);
    }
    return out;
}

TEST(TwPrintDesk, MainPlotCarriesItsSidesDiagonalsAndLetters) {
    const auto handoff = buildTwPrintDeskHandoff(squareState(), {}, false, fixedClock);
    ASSERT_TRUE(handoff);
    EXPECT_EQ((*handoff)["title"], "Tetrawise — মূল প্লট");
    EXPECT_EQ((*handoff)["source"], "tetrawise");
    EXPECT_EQ((*handoff)["ts"], 7);
    EXPECT_EQ(texts(*handoff, "plotIdentity"), std::vector<std::string>{"মূল প্লট"});
    const std::string side = twFormatFeetInches(100);
    EXPECT_EQ(texts(*handoff, "seg"), (std::vector<std::string>{side, side, side, side}));
    EXPECT_EQ(texts(*handoff, "diag").size(), 2u);
    // 10000 / 435.6 is 22.957 when written with three decimals.
    EXPECT_EQ((*handoff)["plotTable"]["rows"][0]["area"], "২২.৯৫৭ শতক");
}

TEST(TwPrintDesk, DiagonalsFollowTheMethod) {
    TwWorkState average = squareState();
    // Both diagonal lengths are still set, so it is the method alone that removes their labels.
    average.diagMethod = "average";
    auto handoff = buildTwPrintDeskHandoff(average, {}, false, fixedClock);
    ASSERT_TRUE(handoff);
    EXPECT_TRUE(texts(*handoff, "diag").empty());

    TwWorkState oneDiagonal = squareState();
    // A length of 0 means there is no such diagonal, so only X is labelled.
    oneDiagonal.diagY = 0;
    handoff = buildTwPrintDeskHandoff(oneDiagonal, {}, false, fixedClock);
    ASSERT_TRUE(handoff);
    EXPECT_EQ(texts(*handoff, "diag"), std::vector<std::string>{twFormatFeetInches(141.42)});
}

TEST(TwPrintDesk, NoDocumentWithoutAreaOrWithASideOfZero) {
    TwWorkState noSide = squareState();
    // The corners still form a full square, but one entered side of 0 is enough to refuse the
    // document.
    noSide.sides["E"] = 0;
    EXPECT_FALSE(buildTwPrintDeskHandoff(noSide, {}, false, fixedClock));
    TwWorkState noArea = squareState();
    noArea.areaSqft = 0;
    // The divided form is asked for here, so the area check holds for it as well as for the main
    // plot.
    EXPECT_FALSE(buildTwPrintDeskHandoff(noArea, {}, true, fixedClock));
}

TEST(TwPrintDesk, DivisionWithoutPolygonsFallsBackToTheMainPlot) {
    TwWorkState state = squareState();
    // A default part has no polygon to draw. The request for the divided form then yields the main
    // plot, not an empty drawing.
    state.partitions.push_back(TwPart{});
    const auto handoff = buildTwPrintDeskHandoff(state, {}, true, fixedClock);
    ASSERT_TRUE(handoff);
    EXPECT_EQ((*handoff)["title"], "Tetrawise — মূল প্লট");
}

TEST(TwPrintDesk, DividedPlotNumbersRoadsByTheirPlaceInTheList) {
    TwWorkState state = squareState();
    state.sides["N"] = 101;  // the boundary shows the entered length, not the drawn one
    TwPart five;
    five.name = "প্রথম";
    // The bulge at (60, 50) makes a fifth corner. It lets one drawing cover a part with diagonals
    // and one without.
    five.geometry = TwPolygon{{0, 0}, {50, 0}, {60, 50}, {50, 100}, {0, 100}};
    state.partitions.push_back(five);
    TwPart four;
    four.name = "দ্বিতীয়";
    four.geometry = TwPolygon{{50, 0}, {100, 0}, {100, 100}, {50, 100}};
    state.partitions.push_back(four);
    // The middle road has two points and no area, so it is not drawn. It still uses up its number,
    // which is why the third is labelled ৩ and not ২.
    const std::vector<TwRoadPiece> roads{{{{0, 0}, {5, 0}, {5, 5}}, 25},
                                         {{{0, 0}, {5, 0}}, 0},
                                         {{{0, 5}, {5, 5}, {5, 10}, {0, 10}}, 25}};
    const auto handoff = buildTwPrintDeskHandoff(state, roads, true, fixedClock);
    ASSERT_TRUE(handoff);
    EXPECT_EQ((*handoff)["title"], "Tetrawise — বন্টন রিপোর্ট");
    EXPECT_EQ(texts(*handoff, "plotIdentity"),
              (std::vector<std::string>{"প্রথম", "দ্বিতীয়", "রাস্তা ১", "রাস্তা ৩"}));
    // The five-cornered part has no diagonals; the four-cornered one has both.
    const auto& shapes = (*handoff)["drawing"]["shapes"];
    EXPECT_TRUE(shapes[0]["diagonals"].empty());
    EXPECT_EQ(shapes[1]["diagonals"].size(), 2u);
    // Parts, roads, then the boundary overlay with its letters.
    ASSERT_EQ(shapes.size(), 5u);
    // Two parts, two drawn roads and the boundary make five shapes. The boundary comes last and
    // has no plot name, so it adds no name label of its own.
    EXPECT_FALSE(shapes[4].contains("plotName"));
    const auto seg = texts(*handoff, "seg");
    // The drawn north side is 100 ft long, so a label of 101 can only come from the entered
    // length.
    EXPECT_NE(std::find(seg.begin(), seg.end(), twFormatFeetInches(101)), seg.end());
    EXPECT_EQ(twMainSideLabels(state)[0], twFormatFeetInches(101));
}

TEST(TwPrintDesk, MainSideLabelsFallBackToTheDrawnDistance) {
    TwWorkState state = squareState();
    state.sides["S"] = 0;
    const auto labels = twMainSideLabels(state);
    // The labels run N, E, S, W, so index 2 is the side set to 0. Its text comes from the distance
    // between C and D, which is 100 ft.
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[2], twFormatFeetInches(100));
}

}  // namespace
}  // namespace quillmark::tetrawise
