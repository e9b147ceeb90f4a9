// The document edits of the input step: reading typed measurements, the pattern cyclers, the
// curve kind and help boxes, the method choice and the hand-picked diagonals.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/land_measurement/lm_document.h"
#include "tools/land_measurement/lm_input_step.h"

using namespace quillmark;
using namespace quillmark::landmeasure;

namespace {

// Builds a document in the input step. startInput() has to run after the points are set: it fills
// the triangulations that the tests below index into, and a true result here would mean it had not
// gone through.
LandMeasureDocument documentWith(std::vector<LandPoint> points) {
    LandMeasureDocument d;
    d.points = std::move(points);
    EXPECT_FALSE(d.startInput());
    return d;
}

// Three corners have no diagonals, so this is the case where there is nothing to choose between.
LandMeasureDocument triangle() {
    return documentWith({{0, 0}, {10, 0}, {5, 8}});
}

// Its only possible diagonals are diag_0_2 and diag_1_3, and they exclude each other.
LandMeasureDocument square() {
    return documentWith({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

// Convex, so any two corners that are not neighbours can be joined. Each triangulation uses two
// diagonals, and there are several to step through.
LandMeasureDocument pentagon() {
    return documentWith({{0, 0}, {10, 0}, {13, 8}, {5, 14}, {-3, 8}});
}

// Keeps two kinds of emptiness apart: a missing key fails the test, while an entry that holds no
// value quietly returns nullopt.
std::optional<double> valueOf(const LandMeasureDocument& d, const std::string& key) {
    const auto* value = d.inputs.find(key);
    EXPECT_NE(value, nullptr) << key;
    return value ? *value : std::nullopt;
}

}  // namespace

// The text is cleaned before it is read, so the letter in "1e3" vanishes and the digits join to
// 13, and "-7, 5 ft" becomes 75. A second decimal point stays in the shown text, but reading stops
// there, giving 12.5. Text cleaned to nothing still leaves an entry, one without a value.
TEST(LandInputText, TypedTextsAreNormalisedAndRead) {
    const struct {
        const char* typed;
        const char* shown;
        std::optional<double> stored;  // none: the entry holds no value
    } cases[] = {
        {"12।5", "১২.৫", 12.5}, {"abc", "", std::nullopt}, {"1e3", "১৩", 13.0},
        {"১২০", "১২০", 120.0},  {"-7, 5 ft", "৭৫", 75.0},  {"১২.৫.৩", "১২.৫.৩", 12.5},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        // A new document for each case, because an earlier value could survive a text that holds
        // no number.
        LandMeasureDocument d = square();
        EXPECT_EQ(d.setInputText("side_0", c.typed), c.shown) << c.typed;
        EXPECT_EQ(*d.texts.find("side_0"), c.shown) << c.typed;
        EXPECT_EQ(valueOf(d, "side_0"), c.stored) << c.typed;
    }
}

// A lone point is what a user has halfway through typing, so the last good value stays, unlike
// with empty text, which clears it. Sizes are in bytes: a Bengali digit takes three in UTF-8, so
// 400 digits make 1200. As a number they exceed the range of a double.
TEST(LandInputText, ATextWithoutANumberKeepsThePreviousValue) {
    LandMeasureDocument d = square();
    d.setInputText("side_1", "৭");
    EXPECT_EQ(d.setInputText("side_1", "."), ".");
    EXPECT_EQ(valueOf(d, "side_1"), 7.0);
    // A run of digits too long to be a number is no number either.
    EXPECT_EQ(d.setInputText("side_1", std::string(400, '9')).size(), 400u * 3);
    EXPECT_EQ(valueOf(d, "side_1"), 7.0);
    // Never measured before: no value is made up.
    d.setInputText("side_2", ".");
    EXPECT_FALSE(d.inputs.contains("side_2"));
    EXPECT_EQ(*d.texts.find("side_2"), ".");
}

// The parser itself works on raw text, so here "1e3" is 1000 and a minus sign counts, unlike in
// text that was cleaned first. Outer spaces are skipped and trailing characters ignored. A number
// too large for a double gives NaN, not infinity.
TEST(LandInputText, ParsingReadsTheLeadingNumberOnly) {
    const struct {
        const char* text;
        double value;  // NaN: no number
    } cases[] = {
        {"1e3", 1000},  {" ১২ ", 12}, {"+.5", 0.5}, {"-2.5x", -2.5}, {"১২.৫.৩", 12.5},
        {"৫।২৫", 5.25}, {"", NAN},    {".", NAN},   {"e5", NAN},     {"1e999", NAN},
    };
    for (const auto& c : cases) {
        const double parsed = parseMeasurementText(c.text);
        // NaN is unequal to itself, so the cases without a number need their own check.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(parsed)) << c.text;
        } else {
            EXPECT_DOUBLE_EQ(parsed, c.value) << c.text;
        }
    }
}

// The new position is the number of kept characters before the old one. In the first case three
// characters precede the cursor and the letter is dropped, which leaves 2. Positions count
// characters, not UTF-8 bytes.
TEST(LandInputText, CursorFollowsTheNormalisedText) {
    const struct {
        const char* typed;
        int cursor;
        int expected;
    } cases[] = {
        {"১২x৩", 3, 2},  // a letter typed after the second digit
        {"১২x৩", 2, 2}, {"12।5", 3, 3},
        {"a1b2", 4, 2}, {"১২৩", 99, 3},  // clamped to the typed text
        {"১২৩", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalisedCursorPosition(c.typed, c.cursor), c.expected)
            << c.typed << " @" << c.cursor;
}

TEST(LandInputText, DisplayTextPrefersTheTypedText) {
    LandMeasureDocument d = square();
    // Values are set without texts for the first three sides, so the display has to be made from
    // the number; whole numbers get no decimal point.
    d.inputs.set("side_0", 120.0);
    d.inputs.set("side_1", 12.5);
    d.inputs.set("side_2", std::nullopt);
    d.inputs.set("side_3", 9.0);
    // The stored 9.0 alone would show as a bare digit. Preferring the text keeps the point the
    // user has just typed.
    d.texts.set("side_3", "৯.");
    EXPECT_EQ(measurementDisplayText(d, "side_0"), "১২০");
    EXPECT_EQ(measurementDisplayText(d, "side_1"), "১২.৫");
    EXPECT_EQ(measurementDisplayText(d, "side_2"), "");
    EXPECT_EQ(measurementDisplayText(d, "side_3"), "৯.");
    // A key that was never entered shows the same empty text as an entry without a value.
    EXPECT_EQ(measurementDisplayText(d, "diag_0_2"), "");
}

TEST(LandPatternSteps, CyclersWrapBothWays) {
    LandMeasureDocument d = pentagon();
    // Made by hand so that there are exactly three; the stepping under test depends on their
    // number, not their content.
    d.anglePatterns = {{{0, 1}, 0}, {{1, 2}, 1}, {{2, 3}, 2}};
    const struct {
        int from;
        int step;
        int to;
    } cases[] = {{0, -1, 2}, {2, 1, 0}, {1, 1, 2}, {1, -1, 0}};
    // With three patterns, a step of -1 from 0 lands on 2 and a step of 1 from 2 returns to 0.
    for (const auto& c : cases) {
        d.anglePatternIndex = c.from;
        d.stepAnglePattern(c.step);
        EXPECT_EQ(d.anglePatternIndex, c.to) << c.from << " " << c.step;
    }

    // With one pattern left, wrapping comes back to the same index.
    d.anglePatterns.resize(1);
    d.anglePatternIndex = 0;
    d.stepAnglePattern(-1);
    EXPECT_EQ(d.anglePatternIndex, 0);

    ASSERT_GE(d.triangulations.size(), 3u);
    const int count = static_cast<int>(d.triangulations.size());
    d.triangulationIndex = count - 1;
    d.stepTriangulation(1);
    EXPECT_EQ(d.triangulationIndex, 0);
    // Stepping must replace the working triangles together with the index, or the two would
    // describe different patterns.
    EXPECT_EQ(d.triangles, d.triangulations[0].triangles);
    d.stepTriangulation(-1);
    EXPECT_EQ(d.triangulationIndex, count - 1);
    EXPECT_EQ(d.triangles, d.triangulations.back().triangles);
}

// The list may hold one entry or none here, and the index must stay at 0 in both cases.
TEST(LandPatternSteps, ASingleTriangulationDoesNotMove) {
    LandMeasureDocument d = triangle();
    ASSERT_LE(d.triangulations.size(), 1u);
    d.stepTriangulation(1);
    EXPECT_EQ(d.triangulationIndex, 0);
}

TEST(LandCurveEdits, KindAndHelpBoxes) {
    LandMeasureDocument d = square();
    d.curves[1] = LandCurve{2.5, 0.4, false};
    d.setCurveKind(1, true);
    // Only the flag changes; the two measurements of the curve are kept.
    EXPECT_EQ(d.curves.at(1), (LandCurve{2.5, 0.4, true}));
    d.setCurveKind(2, true);  // a straight side has no curve to change
    EXPECT_FALSE(d.curves.contains(2));

    // Starts from an empty set so that the result depends on the toggles alone.
    d.curveHelpSides.clear();
    d.toggleCurveHelp(1);
    d.toggleCurveHelp(3);
    EXPECT_EQ(d.curveHelpSides, (std::set<int>{1, 3}));
    d.toggleCurveHelp(1);
    EXPECT_EQ(d.curveHelpSides, (std::set<int>{3}));
}

TEST(LandMethodEdits, ChoosingAStrategy) {
    LandMeasureDocument tri = triangle();
    // A triangle falls back to the diagonal method when a quadrilateral formula is asked for.
    tri.chooseStrategy(LandStrategy::brahmagupta);
    EXPECT_EQ(tri.strategy, LandStrategy::diagonal);

    LandMeasureDocument d = pentagon();
    // The mode comes first, because entering manual mode drops diagonal values; the id and the
    // measurement set below would not both survive the other order.
    d.setDiagonalEntry(LandDiagonalEntry::manual);
    d.manualIds = {"diag_0_2"};
    d.setInputText("diag_0_2", "১৪");
    d.strategy = LandStrategy::average;
    d.methodHelpOpen = true;
    // Changing to a method without diagonals closes the help box but leaves the entry mode, the
    // picked diagonals and their values for a later return.
    d.chooseStrategy(LandStrategy::angle);
    EXPECT_EQ(d.strategy, LandStrategy::angle);
    EXPECT_FALSE(d.methodHelpOpen);
    EXPECT_EQ(d.entry, LandDiagonalEntry::manual);
    EXPECT_EQ(d.manualIds, std::vector<std::string>{"diag_0_2"});
    EXPECT_EQ(valueOf(d, "diag_0_2"), 14.0);

    // (Without diagonal values: with them the refresh takes the pattern entry.)
    d.dropUnlistedDiagonalInputs();
    d.manualStart = 3;
    // Arriving at the diagonal method from another one asks for the entry mode afresh and ends a
    // half-made pick, yet the list of picked diagonals remains.
    d.chooseStrategy(LandStrategy::diagonal);
    EXPECT_FALSE(d.entry);
    EXPECT_FALSE(d.manualStart);
    EXPECT_FALSE(d.manualPicking);
    EXPECT_EQ(d.manualIds, std::vector<std::string>{"diag_0_2"});

    // Choosing the same diagonal method again leaves the entry mode alone.
    d.setDiagonalEntry(LandDiagonalEntry::pattern);
    d.chooseStrategy(LandStrategy::diagonal);
    EXPECT_EQ(d.entry, LandDiagonalEntry::pattern);
}

TEST(LandMethodEdits, DiagonalEntryModes) {
    LandMeasureDocument d = square();
    d.setInputText("diag_0_2", "১৪");
    d.setInputText("side_0", "১০");
    // Entering manual mode discards diagonal values and their texts, returns the prompt for the
    // first pick and leaves the sides alone.
    EXPECT_EQ(d.setDiagonalEntry(LandDiagonalEntry::manual),
              "প্রথম point, তারপর বিপরীত point স্পর্শ করে কর্ণ দিন।");
    EXPECT_EQ(d.entry, LandDiagonalEntry::manual);
    EXPECT_TRUE(d.manualPicking);
    EXPECT_FALSE(d.inputs.contains("diag_0_2"));
    EXPECT_FALSE(d.texts.contains("diag_0_2"));
    EXPECT_EQ(valueOf(d, "side_0"), 10.0);

    d.manualIds = {"diag_1_3"};
    d.setInputText("diag_1_3", "১৪");
    // A repeated choice of manual mode, with a diagonal already picked, gives no prompt and
    // deletes nothing.
    EXPECT_EQ(d.setDiagonalEntry(LandDiagonalEntry::manual), std::nullopt);
    EXPECT_EQ(d.manualIds, std::vector<std::string>{"diag_1_3"});
    EXPECT_EQ(valueOf(d, "diag_1_3"), 14.0);

    d.manualStart = 1;
    EXPECT_EQ(d.setDiagonalEntry(LandDiagonalEntry::pattern), std::nullopt);
    EXPECT_FALSE(d.manualPicking);
    EXPECT_FALSE(d.manualStart);
    // Back in pattern mode the triangles must again be those of the selected triangulation.
    EXPECT_EQ(d.triangles,
              d.triangulations[static_cast<std::size_t>(d.triangulationIndex)].triangles);
}

TEST(LandMethodEdits, QuadFormulaTakesTheTriangulationOfThePickedDiagonals) {
    LandMeasureDocument d = pentagon();
    d.setDiagonalEntry(LandDiagonalEntry::manual);
    d.manualIds = {"diag_1_4"};
    int expected = -1;
    // Stops at the first triangulation that contains the picked diagonal, the one the document is
    // expected to select.
    for (std::size_t i = 0; i < d.triangulations.size() && expected < 0; ++i) {
        const auto keys = triangulationDiagonalKeys(5, d.triangulations[i].triangles);
        if (std::ranges::find(keys, "diag_1_4") != keys.end()) expected = static_cast<int>(i);
    }
    // The index is set to 0 below, so a match at 0 would pass even if the formula never moved it.
    ASSERT_GT(expected, 0) << "the fixture needs a later option";
    d.triangulationIndex = 0;
    d.manualStart = 2;
    // Choosing the formula drops the half-made pick but keeps manual entry and picking switched
    // on.
    d.useQuadFormula(LandStrategy::brahmagupta);
    EXPECT_EQ(d.strategy, LandStrategy::brahmagupta);
    EXPECT_EQ(d.entry, LandDiagonalEntry::manual);
    EXPECT_TRUE(d.manualPicking);
    EXPECT_FALSE(d.manualStart);
    EXPECT_EQ(d.triangulationIndex, expected);

    d.useQuadFormula(LandStrategy::angle);  // not a formula: ignored
    EXPECT_EQ(d.strategy, LandStrategy::brahmagupta);
}

TEST(LandMethodEdits, HandPickedDiagonalsAreUndoneRemovedAndReset) {
    LandMeasureDocument d = pentagon();
    // With nothing picked, undo changes nothing and answers with a message.
    EXPECT_EQ(d.undoManualDiagonal(), "Undo করার মতো manual কর্ণ নেই।");

    d.setDiagonalEntry(LandDiagonalEntry::manual);
    d.manualIds = {"diag_0_2", "diag_0_3"};
    d.setInputText("diag_0_2", "১৪");
    d.setInputText("diag_0_3", "১৫");
    d.setInputText("diag_1_4", "১৬");  // left over from another pattern
    // Undo takes the last id off the list and then drops the values of diagonals no longer on it.
    // That removes diag_0_3 and also the stray diag_1_4, while diag_0_2 keeps its 14.
    EXPECT_EQ(d.undoManualDiagonal(), "শেষ manual কর্ণটি Undo হয়েছে।");
    EXPECT_EQ(d.manualIds, std::vector<std::string>{"diag_0_2"});
    EXPECT_EQ(valueOf(d, "diag_0_2"), 14.0);
    EXPECT_FALSE(d.inputs.contains("diag_0_3"));
    EXPECT_FALSE(d.texts.contains("diag_0_3"));
    EXPECT_FALSE(d.inputs.contains("diag_1_4"));

    d.manualStart = 4;
    d.manualPicking = false;
    // An id that is not on the list is ignored without a message, so the pending start point 4
    // survives.
    EXPECT_EQ(d.removeManualDiagonal("diag_2_4"), std::nullopt);
    EXPECT_EQ(d.manualStart, 4);
    // A real removal also clears the pending start point and turns picking back on, ready for a
    // replacement.
    EXPECT_EQ(d.removeManualDiagonal("diag_0_2"), "কর্ণ মুছে দেওয়া হয়েছে—প্রয়োজনে নতুন কর্ণ দিন।");
    EXPECT_TRUE(d.manualIds.empty());
    EXPECT_FALSE(d.manualStart);
    EXPECT_TRUE(d.manualPicking);
    EXPECT_FALSE(d.inputs.contains("diag_0_2"));

    d.manualIds = {"diag_0_2"};
    d.setInputText("diag_0_2", "১৪");
    d.setInputText("side_0", "১০");
    d.manualPicking = false;
    // Reset empties the list and its values together and turns picking on again; side measurements
    // are not touched.
    d.resetManualDiagonals();
    EXPECT_TRUE(d.manualIds.empty());
    EXPECT_TRUE(d.manualPicking);
    EXPECT_FALSE(d.inputs.contains("diag_0_2"));
    EXPECT_EQ(valueOf(d, "side_0"), 10.0);
}

TEST(LandMethodEdits, DroppingDiagonalInputsKeepsTheListed) {
    LandMeasureDocument d = pentagon();
    for (const char* key : {"diag_0_2", "diag_0_3", "side_0", "angle_1"}) d.setInputText(key, "৫");
    // Only diagonal keys are candidates for removal, so side_0 and angle_1 stay without being
    // listed. Value and text go or stay as a pair.
    d.dropUnlistedDiagonalInputs(std::vector<std::string>{"diag_0_3"});
    EXPECT_FALSE(d.inputs.contains("diag_0_2"));
    EXPECT_FALSE(d.texts.contains("diag_0_2"));
    for (const char* key : {"diag_0_3", "side_0", "angle_1"}) {
        EXPECT_TRUE(d.inputs.contains(key)) << key;
        EXPECT_TRUE(d.texts.contains(key)) << key;
    }
    // Without a list no diagonal is spared, so the one kept above goes too.
    d.dropUnlistedDiagonalInputs();
    EXPECT_FALSE(d.inputs.contains("diag_0_3"));
    EXPECT_TRUE(d.inputs.contains("side_0"));
}
