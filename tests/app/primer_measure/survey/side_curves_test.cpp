// Side curves: the bulge of a radius over a chord, the radius command with its scale, sign and
// refusals, flipping, straightening and removing a smoothed curve, each one undo step.

#include <gtest/gtest.h>

#include <cmath>

#include "primer_measure/canvas/measure_side_bend.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/survey/measure_side_curves.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "survey_fixture.h"

namespace quillmark::testing {
namespace {

using primer::MeasureSideRef;

// Runs the side-curve commands against items and the plot draft. A command takes its side from
// state->bendTarget, so a test sets that first, seeds a bulge with setSideBulge where it needs
// one, runs the command and reads the result with bulgeOf. Radii are typed in feet and converted
// by feetPerPixel, while a bulge is a ratio to the chord. Refusals are checked by their toast and
// by an undo list that stays empty.
class SideCurves : public SurveyFixture {
  protected:
    // A 30 × 30 plot; reversed, it winds the other way.
    primer::MeasureItem& square(bool reversed = false, Json data = Json::object()) {
        std::vector<primer::MeasurePoint> corners = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
        // The shoelace sum of these corners is −1800 against +1800 for the first order. Side 0 is
        // the same bottom edge, 30 long, in both, so one radius fits either.
        if (reversed) corners = {{30, 0}, {0, 0}, {0, 30}, {30, 30}};
        return add("plot", corners, data);
    }
    // Gives nothing both when the target cannot be bent and when the side has no entry in the
    // bulge map, which is how a straight side appears.
    std::optional<double> bulgeOf(std::size_t target, std::size_t side) {
        const auto bent = primer::bendTarget(*state, target);
        if (!bent) return std::nullopt;
        const auto bulges = primer::edgeBulges(*bent);
        const auto it = bulges.find(static_cast<int>(side));
        if (it == bulges.end()) return std::nullopt;
        return it->second;
    }
    void runRadius(const char* answer) {
        // The answer must be queued before the command runs, because the fixture's prompt takes it
        // at the moment it is asked.
        textAnswers.push_back(QString::fromUtf8(answer));
        primer::bendSideByRadius(*state);
        pumpTurns();
    }
};

TEST(SideBulge, RadiusOverChord) {
    struct Row {
        double radius;
        double chord;
        std::optional<double> bulge;
    };
    const double h = 5;  // 25 − √(625 − 225)
    // The bulge is twice the arc's height over the chord. For 12.5 over 20 the height is 12.5 −
    // √(156.25 − 100) = 5, so the bulge is 10 / 20 = 0.5. A radius under half the chord has no
    // arc, apart from a tiny slack for rounding.
    const Row rows[] = {
        {25, 30, 2 * h / 30},
        {15, 30, 1.0},           // half circle
        {15 - 0.5e-9, 30, 1.0},  // within the slack
        {15 - 1e-6, 30, std::nullopt},
        {12.5, 20, 0.5},
        {1e6, 30, 2 * (1e6 - std::sqrt(1e12 - 225)) / 30},
        {10, 0, std::nullopt},  // no chord
        {NAN, 30, std::nullopt},
        {INFINITY, 30, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.radius << " over " << row.chord);
        const auto bulge = primer::bulgeForRadius(row.radius, row.chord);
        // Stops the test on a mismatch, so the expected value is never dereferenced when it is
        // empty.
        ASSERT_EQ(bulge.has_value(), row.bulge.has_value());
        if (bulge) {
            EXPECT_NEAR(*bulge, *row.bulge, 1e-9);
        }
    }
}

TEST_F(SideCurves, WindingSign) {
    EXPECT_EQ(primer::windingSign(square()), 1);
    EXPECT_EQ(primer::windingSign(square(true)), -1);
    // These corners turn the same way as the reversed square (shoelace sum −900), yet the sign is
    // 1 because the item is a line.
    EXPECT_EQ(primer::windingSign(add("line", {{30, 0}, {0, 0}, {0, 30}})), 1);
    // A NaN corner leaves no usable area, but the result must still be one of the two signs.
    EXPECT_EQ(primer::windingSign(add("plot", {{0, 0}, {NAN, 0}, {0, 30}})), -1);
}

TEST_F(SideCurves, RadiusCommandTable) {
    struct Row {
        const char* name;
        bool reversed;
        double feetPerPixel;
        std::optional<double> before;  // the side's bulge first
        const char* answer;
        std::optional<double> after;  // none: straight
        bool refused;
    };
    // Worked rows: at 2 feet per pixel the side is 60 ft, so radius 50 gives a height of 50 − 40 =
    // 10 and a bulge of 20 / 60. A radius of 100000 over 30 gives about 0.000075, which counts as
    // straight, so the earlier 0.4 is dropped and the step is still recorded. An existing bulge's
    // sign outranks the winding's.
    const Row rows[] = {
        {"winding +", false, 1, std::nullopt, "25", 0.333333, false},
        {"winding −, Bengali digits", true, 1, std::nullopt, "২৫", -0.333333, false},
        {"keeps the existing side", false, 1, -0.5, "25", -0.333333, false},
        {"half circle", false, 1, std::nullopt, "15", 1.0, false},
        {"feet per pixel 2", false, 2, std::nullopt, "50", 0.333333, false},
        {"danda", false, 1, std::nullopt, " ১২।৫০০০ ", std::nullopt, true},
        {"too large to bend", false, 1, 0.4, "100000", std::nullopt, false},
        {"below half the side", false, 1, 0.4, "14.99", 0.4, true},
        {"not a number", false, 1, std::nullopt, "abc", std::nullopt, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one editor, so items, history and toasts are emptied to keep index 0 and
        // the counts below right for each row.
        editor->document.items.clear();
        state->history.clear();
        toasts.clear();
        editor->document.feetPerPixel = row.feetPerPixel;
        square(row.reversed);
        // Seeding a bulge this way records no undo step, so the check below can expect exactly one
        // label.
        if (row.before) primer::setSideBulge(*state, 0, 0, *row.before);
        state->bendTarget = MeasureSideRef{0, 0};
        runRadius(row.answer);
        const auto after = bulgeOf(0, 0);
        ASSERT_EQ(after.has_value(), row.after.has_value());
        if (after) {
            // Expected values have six decimals because the bulge is stored rounded: 1/3 becomes
            // 0.333333.
            EXPECT_DOUBLE_EQ(*after, *row.after);
        }
        if (row.refused) {
            ASSERT_EQ(toasts.size(), 1u);
            EXPECT_TRUE(toasts[0].error);
            EXPECT_TRUE(state->history.undoLabels.empty());
        } else {
            EXPECT_TRUE(toasts.empty());
            EXPECT_EQ(undoLabels(), std::vector<std::string>{primer::kUndoBendByRadius});
        }
    }
}

TEST_F(SideCurves, RadiusTitleAndRefusalNameHalfTheSide) {
    // Half of 30.5 ft is 15.25, a limit with decimals, so the title and the toast must both show
    // the fraction in Bengali digits.
    add("line", {{0, 0}, {30.5, 0}});
    state->bendTarget = MeasureSideRef{0, 0};
    runRadius("1");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].toStdString(), "বাঁকের ব্যাসার্ধ (ফুট) · সর্বনিম্ন ১৫.২৫");
    EXPECT_EQ(lastToast(), "ব্যাসার্ধ বাহুর অর্ধেকের (১৫.২৫ ফুট) কম হতে পারে না");
}

TEST_F(SideCurves, DanDaRadiusOnADraftBendsToThePositiveSide) {
    editor->document.currentPoints = {{0, 0}, {20, 0}, {20, 20}};
    state->bendTarget = MeasureSideRef{primer::kPlotDraftTarget, 0};
    // The danda is read as a decimal point. Radius 12.5 over the 20 ft side gives a height of 12.5
    // − 7.5 = 5 and a bulge of 10 / 20 = 0.5.
    runRadius("১২।৫");
    // The draft is not an item yet, so its bulges live in a map on the document, keyed by the side
    // number as text.
    EXPECT_EQ(editor->document.nativeDraftBulge, Json({{"0", 0.5}}));
}

TEST_F(SideCurves, RefusalsBeforeAsking) {
    struct Row {
        const char* name;
        std::function<void()> setUp;
        const char* toast;
        bool error;
    };
    const Row rows[] = {
        {"no side", [] {}, primer::kPickSideFirst, false},
        {"smoothed curve",
         [this] {
             square(false, Json{{"curve", true}});
             state->bendTarget = MeasureSideRef{0, 0};
         },
         primer::kPickSideFirst, false},
        {"no scale",
         [this] {
             square();
             editor->document.feetPerPixel = 0;
             state->bendTarget = MeasureSideRef{0, 0};
         },
         primer::kSetScaleFirst, true},
        {"side of no length",
         [this] {
             // The first two corners coincide, so side 0 has no chord to bend over.
             add("line", {{5, 5}, {5, 5}, {9, 9}});
             state->bendTarget = MeasureSideRef{0, 0};
         },
         primer::kPickSideFirst, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        editor->document.items.clear();
        editor->document.feetPerPixel = 1;
        state->bendTarget.reset();
        toasts.clear();
        asked.clear();
        // Runs after the resets, so a row can override them, as the zero scale does.
        row.setUp();
        primer::bendSideByRadius(*state);
        pumpTurns();
        // The refusal must come before the prompt: no title was ever asked.
        EXPECT_TRUE(asked.empty());
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0].text.toStdString(), row.toast);
        EXPECT_EQ(toasts[0].error, row.error);
        EXPECT_TRUE(state->history.undoLabels.empty());
    }
}

TEST_F(SideCurves, FlipTwiceGivesTheBulgeBackAndAStraightSideIsRefused) {
    square();
    state->bendTarget = MeasureSideRef{0, 1};
    primer::flipSideBend(*state);
    EXPECT_EQ(lastToast(), primer::kBendBeforeFlip);
    EXPECT_TRUE(undoLabels().empty());

    // The value has seven decimals on purpose: it is stored as 0.123457, so flipping only changes
    // the sign from there and two flips lose nothing more.
    primer::setSideBulge(*state, 0, 1, 0.1234567);
    primer::flipSideBend(*state);
    EXPECT_DOUBLE_EQ(*bulgeOf(0, 1), -0.123457);
    primer::flipSideBend(*state);
    EXPECT_DOUBLE_EQ(*bulgeOf(0, 1), 0.123457);
    // Just the two real flips are listed; the refused one and the seeding left no label.
    EXPECT_EQ(undoLabels(),
              (std::vector<std::string>{primer::kUndoFlipBend, primer::kUndoFlipBend}));
    // Undo takes back one flip, so the side returns to the negative bulge, not to the seeded one.
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_DOUBLE_EQ(*bulgeOf(0, 1), -0.123457);
}

// The stored bulge is the bulge written with six decimals and read back: the decimal rounding
// of the double's exact value, which can differ from scaling by 1e6 and rounding the product.
TEST_F(SideCurves, StoredBulgeIsItsSixDecimalText) {
    square();
    editor->document.currentPoints = {{0, 0}, {20, 0}};
    struct Row {
        double bulge;
        double stored;
    };
    const Row rows[] = {
        {0.0200015, 0.020001},  // just below the half: the product 20001.5 would round up
        {0.0200025, 0.020002},
        {-0.0200015, -0.020001},
        {0.0200035, 0.020004},  // just above the half
        {0.5, 0.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bulge);
        primer::setSideBulge(*state, 0, 1, row.bulge);
        // Compared exactly, since a near match would hide the difference between the two ways of
        // rounding.
        EXPECT_EQ(item(0).data["edgeBulge"]["1"].get<double>(), row.stored);
        // The draft is stored through the same call and must round alike; its two points give it a
        // side 0.
        primer::setSideBulge(*state, primer::kPlotDraftTarget, 0, row.bulge);
        EXPECT_EQ(editor->document.nativeDraftBulge["0"].get<double>(), row.stored);
    }
}

TEST_F(SideCurves, StraighteningTheOnlyBentSideRemovesTheMap) {
    square();
    primer::setSideBulge(*state, 0, 2, 0.5);
    primer::setSideBulge(*state, 0, 3, -0.25);
    state->bendTarget = MeasureSideRef{0, 2};
    primer::straightenBendSide(*state);
    // Straightening erases one entry and leaves the other side's bulge alone.
    EXPECT_EQ(item(0).data["edgeBulge"], Json({{"3", -0.25}}));
    state->bendTarget = MeasureSideRef{0, 3};
    primer::straightenBendSide(*state);
    // The key itself goes with the last bend, so an item made straight again looks like one never
    // bent.
    EXPECT_FALSE(item(0).data.contains("edgeBulge"));
    EXPECT_EQ(undoLabels(),
              (std::vector<std::string>{primer::kUndoStraighten, primer::kUndoStraighten}));
}

TEST_F(SideCurves, RemoveWholeCurveOnlyForItems) {
    square(false, Json{{"curve", true}});
    editor->document.currentPoints = {{0, 0}, {20, 0}};
    // The draft is targeted while a smoothed item exists, to show that the command does not fall
    // back to that item.
    state->bendTarget = MeasureSideRef{primer::kPlotDraftTarget, 0};
    primer::removeWholeCurve(*state);
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_TRUE(primer::isCurve(item(0)));

    state->bendTarget = MeasureSideRef{0, 0};
    primer::removeWholeCurve(*state);
    EXPECT_FALSE(primer::isCurve(item(0)));
    EXPECT_EQ(undoLabels(), std::vector<std::string>{primer::kUndoRemoveCurve});
}

}  // namespace
}  // namespace quillmark::testing
