// The division panel's rules without a window: default shares, the field set kept in step with
// the settings, the status line, the rest boxes, the smart pattern texts, the frontage prefill
// and the part editor's apply with its resize.
#include <gtest/gtest.h>

#include "tools/tetrawise/screens/tw_cut_choice.h"
#include "tools/tetrawise/screens/tw_division_screen.h"
#include "tools/tetrawise/screens/tw_page_ops.h"
#include "tools/tetrawise/screens/tw_part_editor.h"
#include "tools/tetrawise/solver/tw_division.h"
#include "tools/tetrawise/solver/tw_division_step.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

using namespace quillmark::tetrawise;

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// An exact rectangle (Brahmagupta on a rectangle's sides) on the division step.
TwSolver dividedRectangle(const char* ns, const char* ew) {
    // Opposite sides get equal lengths, so the four sides alone fix the area by Brahmagupta's
    // formula and no diagonal is typed. For 100 by 50 the half perimeter is 150, and the root of
    // 50 · 100 · 50 · 100 is 5,000 sq ft.
    TwSolver solver;
    setTwSideInput(solver, "N", ns);
    setTwSideInput(solver, "S", ns);
    setTwSideInput(solver, "E", ew);
    setTwSideInput(solver, "W", ew);
    setTwDiagMethod(solver, "brahmagupta");
    // EXPECT rather than ASSERT, because a fatal gtest assertion can stand only in a function
    // returning void.
    EXPECT_TRUE(goToTwStep(solver, 4));
    // Messages left by the setup are dropped, so a test that reads the last message sees what its
    // own action said.
    solver.messages.clear();
    return solver;
}

TwDivisionSpec ownersSpec(int count, TwShareMode mode, std::vector<std::string> shares = {}) {
    TwDivisionSpec spec;
    spec.count = count;
    // The owners are brought into step with the count here, so this must come after the count is
    // set and before the loop below writes to them by index. The shares list may be shorter than
    // the count but not longer.
    spec.normalise();
    spec.shareMode = mode;
    for (std::size_t j = 0; j < shares.size(); ++j) spec.owners[j].share = shares[j];
    return spec;
}

}  // namespace

TEST(TwDivisionPanelRules, DefaultSharesByMode) {
    const struct {
        const char* name;
        TwDivisionSpec spec;
        std::string unit;
        // Land to divide among the owners, in sq ft whatever the unit above is. Only the area
        // cases give a result that depends on it.
        double usable;
        std::vector<std::string> expected;
    } cases[] = {
        {"percent from empty",
         ownersSpec(4, TwShareMode::percent),
         "shatak",
         0,
         {"২৫.০০", "২৫.০০", "২৫.০০", ""}},
        {"percent kept below 100",
         ownersSpec(4, TwShareMode::percent, {"30", "30", "30", "9"}),
         "shatak",
         0,
         {"30", "30", "30", "9"}},
        {"percent at 100 refilled",
         ownersSpec(2, TwShareMode::percent, {"100", "5"}),
         "shatak",
         0,
         {"৫০.০০", ""}},
        {"ratio fills unreadable",
         ownersSpec(3, TwShareMode::ratio, {"2", "x", ""}),
         "shatak",
         0,
         {"2", "১", "১"}},
        {"equal untouched",
         ownersSpec(2, TwShareMode::equal, {"x", ""}),
         "shatak",
         1000,
         {"x", ""}},
        {"area rounds down",
         ownersSpec(3, TwShareMode::area),
         "shatak",
         1000,
         {"০.৭৬৫", "০.৭৬৫", ""}},
        {"area in sq ft", ownersSpec(2, TwShareMode::area), "sqft", 1001, {"৫০০.৫০", ""}},
        {"area without land", ownersSpec(2, TwShareMode::area), "shatak", 0, {"", ""}},
        {"one owner", ownersSpec(1, TwShareMode::percent, {"40"}), "shatak", 0, {""}},
    };
    // In percent mode, typed shares stay while those before the last owner leave something over:
    // 30 + 30 + 30 is 90, so even the last owner's 9 is kept. A first share of 100 leaves nothing,
    // so both are refilled and the last is emptied. In area mode 1,000 sq ft is 2.2957 shatak at
    // 435.6 sq ft each. A third is 0.76523, cut to 0.765 so that the written shares never add up
    // to more than the land.
    for (const auto& c : cases) {
        TwDivisionSpec spec = c.spec;
        spec.areaUnit = c.unit;
        fillDefaultShares(spec, c.usable);
        // Fatal, since the loop below indexes the owners by the expected list.
        ASSERT_EQ(spec.owners.size(), c.expected.size()) << c.name;
        for (std::size_t j = 0; j < c.expected.size(); ++j) {
            EXPECT_EQ(spec.owners[j].share, c.expected[j]) << c.name << " " << j;
        }
    }
}

TEST(TwDivisionPanelRules, FieldSetFollowsTheSettingsExceptTheSkippedField) {
    TwSolver solver = dividedRectangle("100", "50");
    // A reference into the solver's state, so each edit below is what the next sync reads.
    TwDivisionSpec& spec = *solver.state.division;
    // One field set lives through the whole test: the later syncs have to update, grow and shrink
    // it, not just fill an empty one.
    TwShareFields fields;
    syncShareFields(solver, fields);
    ASSERT_EQ(fields.names.size(), 2u);
    EXPECT_EQ(fields.names[1], u("প্লট ২"));
    EXPECT_EQ(fields.road, QString());   // road width 0
    EXPECT_EQ(fields.angle, QString());  // an empty field already reads as angle 0

    spec.count = 4;
    spec.normalise();
    // The spec holds the share in ASCII digits, while the field shows it in Bengali ones.
    spec.owners[1].share = "1/2";
    syncShareFields(solver, fields);
    ASSERT_EQ(fields.names.size(), 4u);
    EXPECT_EQ(fields.shares.size(), 4u);
    EXPECT_EQ(fields.lengths.size(), 4u);
    EXPECT_EQ(fields.names[3], u("প্লট ৪"));
    EXPECT_EQ(fields.shares[1], u("১/২"));
    EXPECT_EQ(fields.shares[3], QString());

    // The skipped field keeps what was typed.
    fields.shares[0] = u("১২");
    spec.owners[0].share = "7";
    // The key is the kind of field and the owner's index from 0. Typed 12 stays although the spec
    // says 7; the next sync, with nothing skipped, writes the 7.
    syncShareFields(solver, fields, std::string("share-0"));
    EXPECT_EQ(fields.shares[0], u("১২"));
    syncShareFields(solver, fields);
    EXPECT_EQ(fields.shares[0], u("৭"));

    spec.count = 2;
    spec.normalise();
    syncShareFields(solver, fields);
    EXPECT_EQ(fields.names.size(), 2u);
    EXPECT_EQ(fields.lengths.size(), 2u);

    // Number fields are replaced only when their number differs.
    const struct {
        QString shown;
        double angle;
        QString after;
    } angles[] = {{u("৩০.০"), 30, u("৩০.০")}, {u("৪৫"), 30, u("৩০")}, {u(""), 0, u("")}};
    // The shown text is read as a number first. "৩০.০" reads as 30 and stays as typed, "৪৫"
    // differs from 30 and is rewritten, and an empty field counts as 0. Comparing texts instead
    // would reformat a number while it is being typed.
    for (const auto& c : angles) {
        fields.angle = c.shown;
        spec.angleDeg = c.angle;
        syncShareFields(solver, fields);
        EXPECT_EQ(fields.angle, c.after) << c.shown.toStdString();
    }
    // A trailing point still reads as 10, so it stays and the decimals can follow.
    fields.road = u("১০.");
    spec.roadWidth = 10;
    syncShareFields(solver, fields);
    EXPECT_EQ(fields.road, u("১০."));
    // A zero width empties the field instead of showing a zero.
    spec.roadWidth = 0;
    syncShareFields(solver, fields);
    EXPECT_EQ(fields.road, QString());
}

TEST(TwDivisionPanelRules, StatusByResult) {
    EXPECT_EQ(twDivisionStatus(std::nullopt).tone, TwStatusTone::prompt);
    EXPECT_EQ(twDivisionStatus(std::nullopt).text, "ভাগ করার জন্য উপরের ঘরগুলো পূরণ করুন");

    TwDivisionResult failed;
    failed.error = "ভাগ করার মতো জমি নেই";
    EXPECT_EQ(twDivisionStatus(failed).tone, TwStatusTone::error);
    EXPECT_EQ(twDivisionStatus(failed).text, "ভাগ করার মতো জমি নেই");

    TwDivisionResult ok;
    // 4,356 sq ft is exactly 10 shatak, which gives the round total in the balanced text.
    ok.totalSqft = 4356;
    ok.parts = {TwResultPart{0, "a", "#000000", {}, 3000, std::nullopt},
                TwResultPart{1, "b", "#000000", {}, 1000, std::nullopt}};
    ok.note = "নোট";
    EXPECT_EQ(twDivisionStatus(ok).tone, TwStatusTone::mismatch);  // 356 sq ft missing
    // The road closes the gap: 3,000 + 1,000 + 356 = 4,356. Road land counts towards the total,
    // but not towards the number of parts named in the text.
    ok.roads = {TwRoadPiece{{}, 356}};
    const TwDivisionStatus balanced = twDivisionStatus(ok);
    EXPECT_EQ(balanced.tone, TwStatusTone::balanced);
    EXPECT_EQ(balanced.text, "হিসাব মিলেছে: ২ ভাগ + রাস্তা = মোট ১০.০০০ শতক");
    EXPECT_EQ(balanced.note.value_or(""), "নোট");
    ok.roads.clear();
    EXPECT_EQ(twDivisionStatus(ok).text, "ভাগের যোগফল মোট জমির সাথে মিলছে না — অংশগুলো যাচাই করুন");
}

TEST(TwDivisionPanelRules, RestTextsAndPercentOfAZeroUsableArea) {
    TwDivisionSpec spec = ownersSpec(2, TwShareMode::percent);
    TwDivisionResult result;
    result.totalSqft = 1000;
    EXPECT_EQ(twDivisionRestText(spec, nullptr, 1), "—");
    EXPECT_EQ(twDivisionRestText(spec, &result, 1), "—");
    // The only part sits at position 0 but carries index 1, so owner 1 is found by the part's
    // index and not by its place in the list. Its 10 by 25 ft make 250 of 1,000 sq ft, or 25%.
    result.parts = {
        TwResultPart{1, "b", "#000000", {{0, 0}, {10, 0}, {10, 25}, {0, 25}}, 250, std::nullopt}};
    EXPECT_EQ(twDivisionRestText(spec, &result, 1), "২৫.০০%");
    spec.shareMode = TwShareMode::area;
    spec.areaUnit = "katha";
    // A katha is 720 sq ft, and 250 / 720 = 0.347.
    EXPECT_EQ(twDivisionRestText(spec, &result, 1), "০.৩৪৭ কাঠা");
    EXPECT_EQ(twFixedRailLengthText(spec, &result.parts[0]), "২৫'");
    EXPECT_EQ(twFixedRailLengthText(spec, nullptr), "—");
    EXPECT_EQ(twPartSidesText(result.parts[0]), "১০' · ২৫' · ১০' · ২৫'");

    // The road now takes all 1,000 sq ft. The usable land is 0, and the percentage must come out
    // as 0 rather than as a division by zero.
    result.roads = {TwRoadPiece{{}, 1000}};
    EXPECT_DOUBLE_EQ(ownerSharePercent(result, result.parts[0]), 0);
}

TEST(TwCutChoiceRules, SmartTextsForTheLongRectangle) {
    TwSolver solver = dividedRectangle("100", "50");
    solver.state.division->cut = TwCutMode::rails;
    const auto candidates = rankSmartCandidates(solver);
    // Fatal, because front() is called on this list below and is undefined on an empty one.
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(twSmartBestSide(solver.state, candidates), "W");
    EXPECT_EQ(twSmartBestLabel(solver.state, candidates), "সেরা দিক: পশ্চিম থেকে · ১০০%");
    EXPECT_EQ(twSmartInsight(candidates.front()),
              "পশ্চিম থেকে সুষম shape, কম কাট ও শেষ প্লটে কম বৈষম্য দিচ্ছে।");
    EXPECT_EQ(twSideChipNote(*solver.state.division, "N", candidates), "৭৪%");
    // The percentage on a side's chip comes from the candidates, so without them the chip stays
    // blank.
    EXPECT_EQ(twSideChipNote(*solver.state.division, "N", {}), "");

    // Without candidates the wider pair of sides decides.
    EXPECT_EQ(twSmartBestLabel(solver.state, {}), "সেরা দিক: পশ্চিম থেকে");
    // Until now N and S, at 100 ft each, outdid E and W at 50, and the answer was W. With E at 300
    // the east and west pair is the longer one, 350 ft against 200 together, and the answer turns
    // to N.
    solver.state.sides["E"] = 300;
    EXPECT_EQ(twSmartBestSide(solver.state, {}), "N");

    TwRailLayout shaped;
    shaped.side = "E";
    const struct {
        double aspect;
        const char* word;
    } words[] = {{1.8, "সুষম shape"},
                 {2.5, "ব্যবহারযোগ্য shape"},
                 {3.0, "ব্যবহারযোগ্য shape"},
                 {3.1, "লম্বা shape"}};
    // The word depends on the mean aspect alone, and 3.0 still belongs to the middle band: only
    // above it is a shape called long.
    for (const auto& w : words) {
        shaped.meanAspect = w.aspect;
        EXPECT_EQ(twSmartInsight(shaped),
                  std::string("পূর্ব থেকে ") + w.word + ", কম কাট ও শেষ প্লটে কম বৈষম্য দিচ্ছে।");
    }
}

TEST(TwCutChoiceRules, DirectionTextsByCut) {
    TwDivisionSpec spec;
    spec.side = "E";
    spec.corner = "C";
    const struct {
        TwCutMode cut;
        const char* subtitle;
        const char* chip;
    } cases[] = {
        {TwCutMode::rails, "প্রথম ভাগ পূর্ব বাহুর দিক থেকে শুরু", ""},
        {TwCutMode::parallel, "প্রথম ভাগ পূর্ব বাহুর দিক থেকে শুরু", "বাহু"},
        {TwCutMode::perpendicular, "B কোণা থেকে C-এর দিকে", "A→B"},
        {TwCutMode::corner, "C কোণা থেকে", ""},
        {TwCutMode::angle, "পশ্চিম/বাম দিক থেকে শুরু", ""},
    };
    // Side and corner stay at E and C throughout, which shows what each cut reads. Parallel names
    // the side, perpendicular the side's two corners in order, corner only the corner, and angle
    // neither. The rails chip is blank here because no candidates are passed.
    for (const auto& c : cases) {
        spec.cut = c.cut;
        EXPECT_EQ(twDirectionSubtitle(spec), c.subtitle) << enumName(c.cut);
        EXPECT_EQ(twSideChipNote(spec, "N", {}), c.chip) << enumName(c.cut);
    }
}

TEST(TwCutChoiceRules, PrefillTakesTheFrontagesOfTheStoredParts) {
    TwSolver solver = dividedRectangle("100", "50");
    solver.state.divisionDirectionTouched = true;
    solver.state.division->side = "N";
    solver.state.division->count = 3;
    solver.state.division->normalise();
    // This fills the stored parts, which the prefill reads its lengths from, so it has to run
    // first.
    runDivision(solver);
    ASSERT_EQ(solver.state.partitions.size(), 3u);
    // A copy: the prefill writes into this spec and leaves the solver's own as it was.
    TwDivisionSpec spec = *solver.state.division;
    prefillSideLengths(solver, spec, std::string("v"));
    EXPECT_EQ(spec.lockRail, "v");
    // Thirds of the 50 ft east side: 16 ft 8 in each; the last owner stays empty.
    EXPECT_EQ(spec.owners[0].length, "১৬.৮");
    EXPECT_EQ(spec.owners[1].length, "১৬.৮");
    EXPECT_EQ(spec.owners[2].length, "");

    // Parts that do not match the owners in number change nothing.
    TwDivisionSpec other = spec;
    other.count = 2;
    other.normalise();
    // Starting from another rail shows that a prefill with three stored parts for two owners stops
    // before it sets even the rail.
    other.lockRail = "u";
    prefillSideLengths(solver, other, std::string("v"));
    EXPECT_EQ(other.lockRail, "u");
}

TEST(TwPartEditorRules, InitialShareLabelsAndLengthField) {
    TwSolver solver = dividedRectangle("100", "50");
    TwDivisionSpec& spec = *solver.state.division;
    // The equal mode has no typed share to show, so the editor starts from the part's area.
    EXPECT_EQ(twPartEditorInitialShare(solver, 0), "৫.৭৩৯");  // 2,500 sq ft in shatak
    spec.shareMode = TwShareMode::ratio;
    spec.owners[1].share = "1/2";
    EXPECT_EQ(twPartEditorInitialShare(solver, 1), "১/২");
    EXPECT_EQ(twPartEditorShareLabel(spec, 1), "অংশ (যেমন ১, ২, ১/২)");
    spec.shareMode = TwShareMode::area;
    // In area mode the last owner takes what is left, so there is no share to type and no label.
    // The length field below follows the same rule.
    EXPECT_EQ(twPartEditorShareLabel(spec, 1), "");
    EXPECT_EQ(twPartEditorShareLabel(spec, 0), "জমি (শতক)");
    spec.cut = TwCutMode::sideLength;
    EXPECT_TRUE(twPartEditorShowsLength(spec, 0));
    EXPECT_FALSE(twPartEditorShowsLength(spec, 1));
    // A road along a side hides the length field even for an owner who had it a moment ago.
    spec.road = TwRoadMode::side;
    spec.roadWidth = 10;
    EXPECT_FALSE(twPartEditorShowsLength(spec, 0));

    // Both the result and the stored parts go, so no area is left to start from and the text is
    // empty.
    solver.divisionResult.reset();
    solver.state.partitions.clear();
    spec.shareMode = TwShareMode::equal;
    EXPECT_EQ(twPartEditorInitialShare(solver, 0), "");
}

TEST(TwPartEditorRules, ResizeInTheEqualModeSpreadsTheRest) {
    TwSolver solver = dividedRectangle("100", "100");
    ASSERT_NEAR(usableDivisionArea(solver), 10000, 1e-6);
    TwPartEditorValues values;
    values.name = "  রহিম ";
    values.colour = "#DC2626";
    // The text the editor opened with. Apply compares the typed share with it to tell a resize
    // from a mere change of name or colour.
    values.initialShare = twPartEditorInitialShare(solver, 0);
    values.share = "১০";
    applyTwPartEditor(solver, 0, values);
    const TwDivisionSpec& spec = *solver.state.division;
    // Equal shares cannot hold a resized part, so the mode changes to area. The plot is 10,000 /
    // 435.6 = 22.957 shatak; owner 0 takes 10 and the other owner gets the remaining 12.957.
    EXPECT_EQ(spec.shareMode, TwShareMode::area);
    EXPECT_EQ(spec.owners[0].name, "রহিম");
    EXPECT_EQ(spec.owners[0].color, "#DC2626");
    EXPECT_EQ(spec.owners[0].share, "১০.০০০");
    EXPECT_EQ(spec.owners[1].share, "১২.৯৫৭");
    ASSERT_FALSE(solver.messages.empty());
    EXPECT_EQ(solver.messages.back(), kTwAreaUpdatedMessage);
    ASSERT_TRUE(solver.divisionResult);
    EXPECT_NEAR(solver.divisionResult->parts[0].area, 4356, 1e-6);
}

TEST(TwPartEditorRules, UnchangedOrTooLargeShareKeepsTheShares) {
    const struct {
        const char* name;
        const char* share;  // empty: left as it started
        bool refused;
    } cases[] = {{"unchanged", "", false}, {"whole plot", "২২.৯৫৭", true}, {"larger", "৫০", true}};
    // The share has to leave land for the other owner: 22.957 shatak is already the whole plot, so
    // it is refused like 50 is. A refusal concerns only the share. The name and colour are applied
    // in every case, and an empty name falls back to the numbered default.
    for (const auto& c : cases) {
        TwSolver solver = dividedRectangle("100", "100");
        TwPartEditorValues values;
        values.name = "";
        values.colour = "#059669";
        values.initialShare = twPartEditorInitialShare(solver, 1);
        values.share = *c.share ? std::string(c.share) : values.initialShare;
        applyTwPartEditor(solver, 1, values);
        const TwDivisionSpec& spec = *solver.state.division;
        EXPECT_EQ(spec.shareMode, TwShareMode::equal) << c.name;
        EXPECT_EQ(spec.owners[1].name, "প্লট ২") << c.name;
        EXPECT_EQ(spec.owners[1].color, "#059669") << c.name;
        // The unchanged case must not bring the refusal message; the list is tested for emptiness
        // first because back() needs an element.
        EXPECT_EQ(!solver.messages.empty() && solver.messages.back() == kTwNoRoomMessage, c.refused)
            << c.name;
    }
}

TEST(TwDivisionPanelRules, TypedNumbersOfTheAngleAndRoadFields) {
    const struct {
        const char* typed;
        double value;
    } cases[] = {{"৪৫", 45}, {"12.5", 12.5}, {"১০ ফুট", 10}, {"abc", 0}, {"", 0}, {"-০", 0}};
    // Digits of both scripts are read, text after the number is ignored, and anything unreadable
    // counts as 0. The comparison takes minus zero and zero as equal, so the last case does not
    // fix the sign.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(twReadPanelNumber(c.typed), c.value) << c.typed;
}
