// The input fields of each method and the check of the typed measurements: number reading, every
// refusal with its message, and complete calculations for the methods.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/land_measurement/lm_document.h"

using namespace quillmark::landmeasure;

namespace {

// A right triangle 100 x 50 in the input step, drawn counter-clockwise.
LandMeasureDocument triangleDocument() {
    LandMeasureDocument d;
    // The drawing already has the measured size, and the third text is √(100² + 50²) to eight
    // decimals.
    d.points = {{0, 0}, {100, 0}, {100, 50}};
    EXPECT_FALSE(d.startInput());
    d.texts.set("side_0", "100");
    d.texts.set("side_1", "50");
    d.texts.set("side_2", "111.80339887");
    return d;
}

LandMeasureDocument squareDocument(LandStrategy strategy) {
    LandMeasureDocument d;
    // Drawn ten units wide but measured as 100, so drawing and measurements cannot be mixed up
    // unnoticed. The texts use Bengali digits, which sends them through the digit conversion.
    d.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_FALSE(d.startInput());
    d.strategy = strategy;
    for (int i = 0; i < 4; ++i) d.texts.set(sideKey(i), "১০০");
    d.refresh();
    return d;
}

std::string messageOf(const std::optional<LandCalculationIssue>& issue) {
    // The placeholder differs from every real message, so an unexpected success is readable in the
    // failure output.
    return issue ? issue->message : std::string("(none)");
}

}  // namespace

TEST(LandCalculation, TypedTextsAreReadLeniently) {
    struct Case {
        const char* text;
        double value;  // NaN: refused as not a number
    };
    const double refused = std::nan("");
    // The number at the start is read and the rest ignored: 12abc gives 12, and 3e gives 3 because
    // no exponent digits follow. The danda works as a decimal point. Zero, both kinds of minus
    // sign and a lone point are refused.
    for (const Case& c :
         {Case{"১২০।৫", 120.5}, Case{"+7", 7}, Case{".5", 0.5}, Case{"1e2", 100}, Case{"12abc", 12},
          Case{" 120.5 ফুট", 120.5}, Case{"3e", 3}, Case{"abc", refused}, Case{"−3", refused},
          Case{"-3", refused}, Case{"0", refused}, Case{".", refused}}) {
        LandMeasureDocument d = triangleDocument();
        d.texts.set("side_1", c.text);
        const auto issue = d.calculate();
        if (std::isnan(c.value)) {
            EXPECT_EQ(messageOf(issue), kNotANumber) << c.text;
        } else {
            // The stored input is compared and not the outcome: with a side of 7 the triangle 100,
            // 7, 111.8 cannot close, although the text was read correctly.
            EXPECT_NEAR(inputValue(d.inputs, "side_1"), c.value, 1e-12) << c.text;
        }
    }
    LandMeasureDocument blank = triangleDocument();
    blank.texts.set("side_1", "  \t ");
    // The blank text wins over the stored 50, so the box counts as empty.
    blank.inputs.set("side_1", 50.0);
    EXPECT_EQ(messageOf(blank.calculate()), kFillAllBoxes);
}

TEST(LandCalculation, StoredValuesWithoutTextAreReadAsTheirNumber) {
    EXPECT_EQ(plainNumberText(12), "12");
    EXPECT_EQ(plainNumberText(12.25), "12.25");
    EXPECT_EQ(plainNumberText(1e21), "1e+21");
    LandMeasureDocument d = triangleDocument();
    // With the texts cleared, the stored numbers are used as if they had been typed.
    d.texts.clear();
    d.inputs.set("side_0", 12.0);
    d.inputs.set("side_1", 12.25);
    d.inputs.set("side_2", 13.0);
    EXPECT_FALSE(d.calculate());
    EXPECT_EQ(d.usedSides.at("side_1"), 12.25);
    // An infinite stored value is treated as an empty box.
    d.inputs.set("side_2", INFINITY);
    EXPECT_EQ(messageOf(d.calculate()), kFillAllBoxes);
}

TEST(LandCalculation, ATriangleNeedsNoDiagonal) {
    LandMeasureDocument d = triangleDocument();
    const auto fields = d.inputFields();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].label, "বাহু A");
    EXPECT_EQ(fields[0].hint, "যেমন: ১২০.৫");
    ASSERT_FALSE(d.calculate());
    EXPECT_EQ(d.phase, LandPhase::result);
    // 100 × 50 / 2 = 2500. The tolerance allows for the third side, which was typed with only
    // eight decimals.
    EXPECT_NEAR(d.result->area, 2500, 1e-3);
    EXPECT_TRUE(d.usedDiagonals.empty());
    EXPECT_TRUE(d.exactPointsUsable());
    // The exact corners come from the measured lengths and keep the direction of the drawing.
    EXPECT_NEAR(d.exactPoints[2]->x, 100, 1e-6);
    EXPECT_NEAR(d.exactPoints[2]->y, 50, 1e-6);
}

TEST(LandCalculation, TheDiagonalsMustBeSettledFirst) {
    const std::vector<LandPoint> pentagon{{0, 0}, {10, 0}, {13, 8}, {5, 13}, {-3, 8}};
    struct Case {
        LandStrategy strategy;
        std::optional<LandDiagonalEntry> entry;
        std::vector<std::string> ids;
        const char* message;
    };
    // Each case stops at a different unsettled choice. In the second, the diagonal from 0 to 2
    // cuts off triangle 0-1-2 and leaves the quadrilateral 0-2-3-4, which the diagonal method
    // cannot compute without another diagonal or a formula.
    const std::vector<Case> cases{
        {LandStrategy::diagonal, std::nullopt, {}, "নিজে কর্ণ দিন অথবা প্যাটার্ন সিলেক্ট করুন।"},
        {LandStrategy::diagonal,
         LandDiagonalEntry::manual,
         {"diag_0_2"},
         "১ চতুর্ভুজ + ১ ত্রিভুজ প্রস্তুত—সূত্র নির্বাচন করুন।"},
        {LandStrategy::diagonal,
         LandDiagonalEntry::manual,
         {},
         "আরও কর্ণ দিন অথবা গড়/ব্রহ্মগুপ্ত সূত্র নির্বাচন করুন।"},
        {LandStrategy::brahmagupta,
         std::nullopt,
         {},
         "নিজে কর্ণ দিন অথবা অটো কর্ণ প্যাটার্ন নির্বাচন করুন।"},
        {LandStrategy::average,
         LandDiagonalEntry::manual,
         {},
         "বড় অংশগুলোকে আরও separator কর্ণ দিয়ে চতুর্ভুজ/ত্রিভুজ করুন।"},
    };
    for (const Case& c : cases) {
        LandMeasureDocument d;
        d.points = pentagon;
        ASSERT_FALSE(d.startInput());
        d.strategy = c.strategy;
        d.entry = c.entry;
        d.manualIds = c.ids;
        d.refresh();
        EXPECT_EQ(messageOf(d.calculate()), c.message);
        // A refusal must leave the document in the input step.
        EXPECT_EQ(d.phase, LandPhase::input);
    }
}

TEST(LandCalculation, DiagonalPatternOnARectangle) {
    LandMeasureDocument d;
    d.points = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    ASSERT_FALSE(d.startInput());
    d.entry = LandDiagonalEntry::pattern;
    d.refresh();
    const auto fields = d.inputFields();
    // Four sides and the one diagonal that the pattern chose.
    ASSERT_EQ(fields.size(), 5u);
    const LandInputField& diagonal = fields[4];
    EXPECT_EQ(diagonal.kind, LandInputKind::diagonal);
    // Which diagonal is chosen is left open, so the label is derived from the key. In diag_0_2 the
    // corner digits stand at positions 5 and 7, which holds while corner numbers have one digit.
    EXPECT_EQ(diagonal.label, "কর্ণ (" + cornerLetter(std::stoi(diagonal.key.substr(5, 1))) +
                                  cornerLetter(std::stoi(diagonal.key.substr(7, 1))) + ")");
    const double sides[4] = {100, 50, 100, 50};
    for (int i = 0; i < 4; ++i) d.texts.set(sideKey(i), std::to_string(sides[i]));
    // All sides are filled in and the diagonal is still empty.
    EXPECT_EQ(messageOf(d.calculate()), kFillAllBoxes);
    // √(100² + 50²) is the length of either diagonal of the rectangle, so the value fits whichever
    // was chosen.
    d.texts.set(diagonal.key, "111.80339887498948");
    ASSERT_FALSE(d.calculate());
    EXPECT_NEAR(d.result->area, 5000, 1e-6);
    EXPECT_EQ(d.usedDiagonals.size(), 1u);
    EXPECT_NEAR(d.exactPoints[2]->x, 100, 1e-6);
    EXPECT_NEAR(d.exactPoints[2]->y, 50, 1e-6);

    // A diagonal longer than the two sides allow names its triangle.
    d.texts.set(diagonal.key, "200");
    // A diagonal of 200 is longer than 100 + 50, so its triangle cannot close.
    const auto issue = d.calculate();
    ASSERT_TRUE(issue);
    ASSERT_TRUE(issue->geometryIssue);
    EXPECT_EQ(issue->message, issue->geometryIssue->message());
}

TEST(LandCalculation, FormulaMethodsDeriveTheirDiagonal) {
    for (const LandStrategy strategy : {LandStrategy::brahmagupta, LandStrategy::average}) {
        LandMeasureDocument d = squareDocument(strategy);
        d.entry = LandDiagonalEntry::pattern;
        d.refresh();
        // The formula needs no diagonal from the user; calculating derives one and stores it with
        // the inputs.
        EXPECT_TRUE(d.diagonalsToMeasure().empty());
        ASSERT_FALSE(d.calculate());
        EXPECT_NEAR(d.result->area, 10000, 1e-6);
        const auto& steps = d.result->steps;
        EXPECT_EQ(steps[1].kind, LandStepKind::quad);
        // The implied diagonal is kept with the measurements.
        const std::string implied = d.inputs.contains("diag_0_2") ? "diag_0_2" : "diag_1_3";
        // The diagonal of a square with side 100 is √20000, about 141.42.
        EXPECT_NEAR(inputValue(d.inputs, implied), std::sqrt(20000.0), 1e-6);
        EXPECT_TRUE(d.exactPointsUsable());
        if (strategy == LandStrategy::brahmagupta) {
            EXPECT_NEAR(d.exactPoints[2]->x, 100, 1e-6);
            EXPECT_NEAR(d.exactPoints[2]->y, 100, 1e-6);
        }
    }
    // Hand-picked: a pentagon cut by one diagonal into a quadrilateral and a triangle.
    LandMeasureDocument p;
    // A square with a roof. The diagonal from 2 to 4 separates the roof 2-3-4 from the
    // quadrilateral 0-1-2-4.
    p.points = {{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}};
    ASSERT_FALSE(p.startInput());
    p.strategy = LandStrategy::average;
    p.entry = LandDiagonalEntry::manual;
    p.manualIds = {"diag_2_4"};
    p.refresh();
    const auto diagonals = p.diagonalsToMeasure();
    ASSERT_EQ(diagonals.size(), 1u);
    EXPECT_EQ(diagonals[0].key, "diag_2_4");
    // The roof legs are √5000, about 70.71, and meet at a right angle, so the roof has the area
    // 5000 / 2 = 2500 on top of the square's 10000.
    const double lengths[5] = {100, 100, std::hypot(50.0, 50.0), std::hypot(50.0, 50.0), 100};
    for (int i = 0; i < 5; ++i) p.texts.set(sideKey(i), std::to_string(lengths[i]));
    p.texts.set("diag_2_4", "100");
    // The streamed text is evaluated on failure alone, where it calculates a second time to get
    // the message.
    ASSERT_FALSE(p.calculate()) << messageOf(p.calculate());
    EXPECT_NEAR(p.result->area, 10000 + 2500, 1e-3);
}

TEST(LandCalculation, AnglesAndTieLines) {
    LandMeasureDocument d = squareDocument(LandStrategy::angle);
    const auto pattern = d.currentAnglePattern();
    ASSERT_EQ(pattern.size(), 1u);
    const std::string key = angleKey(pattern[0]);
    const auto fields = d.inputFields();
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[4].label, cornerLetter(pattern[0]) + " point-এর ভেতরের কোণ");
    // 360 is refused, while 359.9 just below it has to pass this check. For 359.9 the test rules
    // out that one message and leaves the outcome open.
    d.texts.set(key, "360");
    EXPECT_EQ(messageOf(d.calculate()), cornerLetter(pattern[0]) + " point-এর সঠিক কোণ দিন।");
    d.texts.set(key, "359.9");
    EXPECT_NE(messageOf(d.calculate()), cornerLetter(pattern[0]) + " point-এর সঠিক কোণ দিন।");
    d.texts.set(key, "90");
    ASSERT_FALSE(d.calculate());
    EXPECT_NEAR(d.result->area, 10000, 1e-3);
    // Sides that no shape can have: the best fit misses them by more than 2.5 percent.
    LandMeasureDocument thin = triangleDocument();
    thin.strategy = LandStrategy::angle;
    thin.refresh();
    // 10 + 10 is far less than 100, so no arrangement of the sides comes near the measurements.
    thin.texts.set("side_1", "10");
    thin.texts.set("side_2", "10");
    EXPECT_EQ(
        messageOf(thin.calculate()),
        "বাহু ও কোণের মাপগুলোর মধ্যে অসামঞ্জস্য আছে (২.৫%-এর বেশি)। Field measurement আবার যাচাই করুন।");
    EXPECT_EQ(thin.phase, LandPhase::input);
    EXPECT_EQ(thin.exactPoints.size(), 3u);  // the solved shape is kept even on failure

    LandMeasureDocument tie = squareDocument(LandStrategy::unknown);
    const int c = tie.currentAnglePattern().at(0);
    // The four sides and three tie-line lengths: one along each neighbouring side and one across.
    ASSERT_EQ(tie.inputFields().size(), 7u);
    // 10 + 10 is less than 25, so the three lengths form no triangle.
    tie.texts.set(tiePrevKey(c), "10");
    tie.texts.set(tieNextKey(c), "10");
    tie.texts.set(tieLineKey(c), "25");
    EXPECT_EQ(messageOf(tie.calculate()),
              cornerLetter(c) + " point-এর Tie-line-এর তিনটি মাপ দিয়ে বৈধ ত্রিভুজ হচ্ছে না।");
    // The line is made to fit distances of 100 and 10, so the triangle check passes and the next
    // check is reached. There the distance of 100 equals the whole side and is refused, since it
    // must be strictly shorter.
    tie.texts.set(tieLineKey(c), std::to_string(std::hypot(100.0, 10.0)));
    tie.texts.set(tiePrevKey(c), "100");
    EXPECT_EQ(messageOf(tie.calculate()),
              "Tie-line চিহ্নের দূরত্ব সংশ্লিষ্ট সম্পূর্ণ বাহুর চেয়ে ছোট হতে হবে।");
    tie.texts.set(tiePrevKey(c), "10");
    tie.texts.set(tieLineKey(c), std::to_string(std::sqrt(200.0)));
    ASSERT_FALSE(tie.calculate());
    // Distances of 10 and 10 with a line of √200 give the cosine (100 + 100 - 200) / 200 = 0, a
    // right angle, and the angle kept is 360 - 90 = 270. The line was typed with six decimals,
    // hence the tolerance.
    EXPECT_NEAR(inputValue(tie.inputs, angleKey(c)), 270, 1e-4);
    EXPECT_NEAR(tie.result->area, 10000, 1e-3);
}

TEST(LandCalculation, CurvedSideBendsTheArea) {
    // The sign of the drawn bend decides whether the segment is added or taken away; the height
    // that counts is typed further down.
    for (const double sagitta : {2.0, -2.0}) {
        LandMeasureDocument d = triangleDocument();
        d.curves[0] = LandCurve{sagitta, 0.5, false};
        d.refresh();
        const auto fields = d.inputFields();
        // The curved side has two fields, the straight chord and directly after it the height.
        ASSERT_EQ(fields.size(), 4u);
        EXPECT_EQ(fields[0].label, "সোজা জ্যা A");
        EXPECT_EQ(fields[1].key, "curve_0");
        EXPECT_EQ(fields[1].label, "বাঁকা উচ্চতা (h)");
        // With the chord of 100 the segment has 2/3 × 100 × 6 = 400, whatever the size of the
        // drawn bend.
        d.texts.set("curve_0", "6");
        ASSERT_FALSE(d.calculate());
        // Counter-clockwise outline: a bulge to the left of side 0 lies inside.
        EXPECT_NEAR(d.result->area, 2500 + (sagitta > 0 ? -400 : 400), 1e-3) << sagitta;
    }
}

TEST(LandCalculation, StraightCornerJoinsItsSidesIntoOneFormulaSide) {
    // Corner B lies on the straight line from A to C: the plot is one quadrilateral whose first
    // side is AB + BC, kept as the implied length between A and C.
    LandMeasureDocument d;
    d.points = {{0, 0}, {25, 0}, {50, 0}, {50, 50}, {0, 50}};
    ASSERT_FALSE(d.startInput());
    d.strategy = LandStrategy::brahmagupta;
    d.entry = LandDiagonalEntry::manual;
    d.refresh();
    EXPECT_TRUE(d.diagonalsToMeasure().empty());
    // The first two sides are the halves of the straight edge, 50 + 50, so the plot is a square of
    // 100 x 100.
    const double sides[5] = {50, 50, 100, 100, 100};
    for (int i = 0; i < 5; ++i) d.texts.set(sideKey(i), std::to_string(sides[i]));
    ASSERT_FALSE(d.calculate()) << messageOf(d.calculate());
    EXPECT_NEAR(d.result->area, 10000, 1e-6);
    // Compared exactly, as 50 + 50 is a sum without rounding error.
    EXPECT_EQ(inputValue(d.inputs, "diag_0_2"), 100);
    // The exact shape is the drawing scaled by the measured sides.
    ASSERT_TRUE(d.exactPointsUsable());
    // The drawing is 50 wide and the plot 100, so the scale is 2 and corner 3 moves from (50, 50)
    // to (100, 100).
    EXPECT_NEAR(d.exactPoints[3]->x, 100, 1e-9);
    EXPECT_NEAR(d.exactPoints[3]->y, 100, 1e-9);
}
