/*
 * Checks how a measurement plan is derived from a drawing and its stored choices: which
 * measurements are still missing, which phase the user is in, and which triangles and diagonals
 * apply. A plan is a snapshot, so tests edit the document and build again to see the effect.
 * Boundary values come first, then the choice of method or entry mode, then the diagonals, angles
 * or tie-lines which that choice calls for. The last test covers the cache, which keeps a plan per
 * revision and lists triangulations again only when the drawing changes.
 */
#include "freeform/measure/measurement_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "freeform/measure/measurement_cache.h"
#include "plan_fixtures.h"

namespace quillmark::freeform {
namespace {

using testing::addCurve;
using testing::drawnDocument;
using testing::keysOf;
using testing::setInputs;
using testing::setSides;

// Stored names become enum values, while the indexes and manual ids pass through as they are. The
// tie-line confirmation is read from the document's unknownKeys, where only a real boolean true
// counts.
TEST(MeasurementPlan, BuildReadsTheDocumentsChoices) {
    ProjectDocument document = testing::pentagonDocument();
    document.measurementMethod = "tieLine";
    document.diagonalEntryMode = "manual";
    document.manualDiagonalIds = {"diag_0_2"};
    document.manualDiagonalConfirmed = false;
    document.currentTriangulationIndex = 3;
    document.currentAnglePatternIndex = 2;
    document.unknownKeys["tieLinePatternConfirmed"] = true;
    const auto plan = MeasurementPlan::build(document);
    EXPECT_EQ(plan.method(), MeasurementMethod::tieLine);
    EXPECT_EQ(plan.entryMode(), DiagonalEntryMode::manual);
    EXPECT_EQ(plan.manualDiagonalIds(), std::vector<std::string>{"diag_0_2"});
    EXPECT_FALSE(plan.manualDiagonalConfirmed());
    EXPECT_EQ(plan.triangulationIndex(), 3);
    EXPECT_EQ(plan.anglePatternIndex(), 2);
    EXPECT_TRUE(plan.tieLinePatternConfirmed());
    EXPECT_EQ(plan.pointCount(), 5);

    // Unknown names fall back; a stored "true" text is not the flag.
    document.measurementMethod = "Diagonal";
    // The two fallbacks differ: an unknown method becomes diagonal, but an unknown entry mode
    // stays empty, which the phase logic treats as a choice not yet made.
    document.diagonalEntryMode = "auto";
    document.unknownKeys["tieLinePatternConfirmed"] = "true";
    const auto fallback = MeasurementPlan::build(document);
    EXPECT_EQ(fallback.method(), MeasurementMethod::diagonal);
    EXPECT_FALSE(fallback.entryMode().has_value());
    EXPECT_FALSE(fallback.tieLinePatternConfirmed());
}

TEST(MeasurementPlan, OlderDocumentsInferEntryModeAndConfirmation) {
    ProjectDocument document = testing::squareDocument();
    EXPECT_FALSE(documentDiagonalEntryMode(document).has_value());
    EXPECT_FALSE(documentManualDiagonalConfirmed(document));
    // With no stored mode, a diagonal input above zero implies "pattern".
    setInputs(document, {{"diag_0_2", 14}});
    EXPECT_EQ(documentDiagonalEntryMode(document), "pattern");
    setInputs(document, {{"diag_0_2", 0}, {"angle_1", 90}});
    EXPECT_FALSE(documentManualDiagonalConfirmed(document));  // no side_, diag_ or curve_ above 0
    setInputs(document, {{"side_2", 4}});
    EXPECT_TRUE(documentManualDiagonalConfirmed(document));
    // A stored value wins over inference: side_2 is still 4, which alone would imply confirmation.
    document.manualDiagonalConfirmed = false;
    EXPECT_FALSE(documentManualDiagonalConfirmed(document));
}

// An empty drawing also reports the measurement phase, so that phase does not prove there is
// anything to measure. With two points the sides run a to b and back from b to a, hence two keys
// for one line.
TEST(MeasurementPlan, EmptyAndTwoPointDrawings) {
    const auto empty = MeasurementPlan::build(ProjectDocument{});
    EXPECT_TRUE(empty.missingMeasurements().empty());
    EXPECT_EQ(empty.phase(), MeasurementPhase::measurement);

    ProjectDocument document = drawnDocument({{0, 0}, {10, 0}});
    auto plan = MeasurementPlan::build(document);
    EXPECT_EQ(keysOf(plan.missingMeasurements()), (std::vector<std::string>{"side_0", "side_1"}));
    EXPECT_EQ(plan.missingMeasurements()[1].label, "বাহু ba");
    EXPECT_EQ(plan.phase(), MeasurementPhase::boundary);
    setSides(document, {10, 10});
    plan = MeasurementPlan::build(document);
    EXPECT_TRUE(plan.missingMeasurements().empty());
    EXPECT_EQ(plan.phase(), MeasurementPhase::measurement);
}

// A triangle is already a single piece with no diagonals, so it reaches the measurement phase
// without an entry mode being chosen.
TEST(MeasurementPlan, TriangleWithItsSides) {
    ProjectDocument document = drawnDocument({{0, 0}, {4, 0}, {0, 3}});
    setSides(document, {4, 5, 3});
    const auto plan = MeasurementPlan::build(document);
    EXPECT_TRUE(plan.missingMeasurements().empty());
    EXPECT_EQ(plan.phase(), MeasurementPhase::measurement);
    EXPECT_EQ(plan.patternLayout().triangles.size(), 1u);
    EXPECT_TRUE(plan.patternLayout().diagonals.empty());
}

// The four sides are filled in first, since missing ones would hold every case in the boundary
// phase. Only the diagonal method needs an entry mode; the two formula methods lead to their own
// choice, and angle and tieLine go straight on.
TEST(MeasurementPlan, PhaseOfAQuadrilateralByMethodAndEntryMode) {
    struct Case {
        const char* method;
        std::optional<std::string> mode;
        std::optional<bool> confirmed;
        MeasurementPhase phase;
    };
    const Case cases[] = {
        {"diagonal", std::nullopt, std::nullopt, MeasurementPhase::quadMethod},
        {"average", std::nullopt, std::nullopt, MeasurementPhase::quadFormulaChoice},
        {"brahmagupta", std::nullopt, std::nullopt, MeasurementPhase::quadFormulaChoice},
        {"angle", std::nullopt, std::nullopt, MeasurementPhase::measurement},
        {"tieLine", std::nullopt, std::nullopt, MeasurementPhase::measurement},
        {"diagonal", "pattern", std::nullopt, MeasurementPhase::measurement},
        {"diagonal", "manual", false, MeasurementPhase::sectionDraft},
        {"diagonal", "manual", true, MeasurementPhase::measurement},
    };
    for (const auto& c : cases) {
        ProjectDocument document = testing::squareDocument();
        setSides(document, {10, 10, 10, 10});
        document.measurementMethod = c.method;
        document.diagonalEntryMode = c.mode;
        // The sides of 10 would by themselves count as confirmation, so the sectionDraft case
        // needs an explicit false.
        document.manualDiagonalConfirmed = c.confirmed;
        const auto plan = MeasurementPlan::build(document);
        EXPECT_EQ(plan.phase(), c.phase) << c.method << " " << c.mode.value_or("-");
        if (std::string(c.method) == "diagonal" && !c.mode) {
            EXPECT_TRUE(plan.requiredDiagonals().empty());  // nothing asked before a choice
        }
    }
    // A pentagon without an entry mode asks for sections.
    ProjectDocument pentagon = testing::pentagonDocument();
    // The lengths need not fit the drawing; being above zero is enough to get past the boundary
    // phase.
    setSides(pentagon, {1, 1, 1, 1, 1});
    EXPECT_EQ(MeasurementPlan::build(pentagon).phase(), MeasurementPhase::sections);
}

TEST(MeasurementPlan, FanWhenTheDrawingCannotBeCut) {
    MeasurementPlanFields fields;
    // Five points on one line enclose no area, so there is no triangulation to choose. The layout
    // then fans out from vertex 0, still giving n - 2 = 3 triangles and n - 3 = 2 diagonals.
    fields.points = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    fields.entryMode = DiagonalEntryMode::pattern;
    const MeasurementPlan plan(fields);
    EXPECT_EQ(plan.patternLayout().triangles,
              (std::vector<VertexTriangle>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}));
    EXPECT_EQ(keysOf(plan.patternLayout().diagonals),
              (std::vector<std::string>{"diag_0_2", "diag_0_3"}));
    // Layout labels put the letters in brackets, whereas the missing list writes them without.
    EXPECT_EQ(plan.patternLayout().diagonals[0].label, "কর্ণ (ac)");
    EXPECT_EQ(keysOf(plan.requiredDiagonals()), (std::vector<std::string>{"diag_0_2", "diag_0_3"}));
}

TEST(MeasurementPlan, PatternLayoutFollowsTheChosenTriangulation) {
    ProjectDocument document = testing::squareDocument();
    document.diagonalEntryMode = "pattern";
    setSides(document, {10, 10, 10, 10});
    std::vector<std::string> keys;
    // A square has two triangulations with one diagonal each, so indexes 0 and 1 must ask for
    // different diagonals.
    for (int index : {0, 1, 7}) {  // 7 is out of range and selects the first
        document.currentTriangulationIndex = index;
        const auto plan = MeasurementPlan::build(document);
        ASSERT_EQ(plan.patternLayout().diagonals.size(), 1u);
        const auto key = plan.patternLayout().diagonals[0].key;
        keys.push_back(key);
        EXPECT_EQ(keysOf(plan.missingMeasurements()), std::vector<std::string>{key});
        EXPECT_EQ(plan.missingMeasurements()[0].label, key == "diag_0_2" ? "কর্ণ ac" : "কর্ণ bd");
    }
    // Compared as a set, so the test does not depend on which diagonal is listed first.
    EXPECT_EQ((std::set<std::string>{keys[0], keys[1]}),
              (std::set<std::string>{"diag_0_2", "diag_1_3"}));
    EXPECT_EQ(keys[2], keys[0]);
}

// Side 1 has its base length, so its skewed curve asks only for the station and the height. Side 3
// has no length and no skew, so it asks for the base and then the height. Entries follow the order
// of the sides, and the 0.3 position appears in the label as 30%.
TEST(MeasurementPlan, CurvedEdgesAskForBaseStationAndHeight) {
    ProjectDocument document = testing::squareDocument();
    setSides(document, {10, 10, 10});  // side_3 missing
    addCurve(document, 1, "arc", 0.3, "skewed");
    addCurve(document, 3, "parabolic", 0.5, std::nullopt);
    const auto plan = MeasurementPlan::build(document);
    const auto missing = plan.missingMeasurements();
    ASSERT_EQ(keysOf(missing),
              (std::vector<std::string>{"curve_station_1", "curve_1", "side_3", "curve_3"}));
    EXPECT_EQ(missing[0].label, "Offset station — bc, আনুমানিক 30%");
    EXPECT_EQ(missing[1].label, "Arc h — bc সরল ভিত্তির ঠিক মাঝখানে ৯০° মাপ");
    EXPECT_EQ(missing[2].label, "বাঁকা অংশের সরল ভিত্তি da");
    EXPECT_EQ(missing[3].label, "পারাবোলিক h — da সরল ভিত্তির ঠিক মাঝখানে ৯০° মাপ");
    // No entry mode is set, so no diagonal joins the list and the boundary part equals the whole.
    EXPECT_EQ(keysOf(plan.missingBoundaryMeasurements()), keysOf(missing));
    EXPECT_EQ(plan.phase(), MeasurementPhase::boundary);
}

// The two queries apply different rules: the missing list leaves out -4 and reports only 0 and
// NaN, while isGiven refuses -4 as well. An empty missing list therefore does not mean that
// isGiven holds for every key.
TEST(MeasurementPlan, MissingListCountsNegativeValuesAsGiven) {
    ProjectDocument document = drawnDocument({{0, 0}, {4, 0}, {0, 3}});
    setInputs(document, {{"side_0", -4}, {"side_1", 0}, {"side_2", std::nan("")}});
    const auto plan = MeasurementPlan::build(document);
    EXPECT_EQ(keysOf(plan.missingMeasurements()), (std::vector<std::string>{"side_1", "side_2"}));
    EXPECT_FALSE(plan.isGiven("side_0"));
}

TEST(MeasurementPlan, AngleAndTieLineMethodsAskAtPatternCorners) {
    ProjectDocument document = testing::pentagonDocument();
    setSides(document, {1, 1, 1, 1, 1});
    document.measurementMethod = "angle";
    auto plan = MeasurementPlan::build(document);
    // Held as a copy because plan is replaced below, and the tie-line plan is checked against
    // these same corners.
    const auto corners = plan.anglePatternCorners();
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_EQ(keysOf(plan.missingMeasurements()),
              (std::vector<std::string>{"angle_" + std::to_string(corners[0]),
                                        "angle_" + std::to_string(corners[1])}));
    document.measurementMethod = "tieLine";
    plan = MeasurementPlan::build(document);
    const auto missing = plan.missingMeasurements();
    // Each of the two corners needs three lengths, in the order previous side, next side,
    // tie-line.
    ASSERT_EQ(missing.size(), 6u);
    const std::string c = std::to_string(corners[0]);
    EXPECT_EQ(missing[0].key, "tie_prev_" + c);
    EXPECT_EQ(missing[1].key, "tie_next_" + c);
    EXPECT_EQ(missing[2].key, "tie_line_" + c);
    // An angle pattern index out of range selects no corners, so nothing is asked. A triangulation
    // index out of range falls back to the first one instead.
    document.currentAnglePatternIndex = 999;
    EXPECT_TRUE(MeasurementPlan::build(document).missingMeasurements().empty());
}

TEST(MeasurementPlan, ManualDiagonalsOfOneTriangulation) {
    ProjectDocument document = testing::pentagonDocument();
    document.diagonalEntryMode = "manual";
    const auto reference = MeasurementPlan::build(document);
    ASSERT_GE(reference.triangulations().size(), 2u);
    // Index 1 rather than 0, so that a result which merely defaults to the first triangulation
    // would fail.
    const int target = 1;
    const auto keys = triangulationDiagonalKeys(5, reference.triangulations()[target].triangles);
    ASSERT_EQ(keys.size(), 2u);
    // The entered diagonals are matched as a set, so both orders must find the same triangulation.
    for (const auto& ids :
         {std::vector<std::string>{keys[0], keys[1]}, std::vector<std::string>{keys[1], keys[0]}}) {
        document.manualDiagonalIds = ids;
        const auto plan = MeasurementPlan::build(document);
        EXPECT_EQ(plan.manualTriangulationIndex(), target);
        EXPECT_TRUE(plan.manualDiagonalsComplete());
        EXPECT_EQ(plan.activeTriangles(), reference.triangulations()[target].triangles);
    }
    // One of the two diagonals a pentagon needs matches no triangulation, giving -1 and no active
    // triangles. In manual mode the required diagonals are just those entered, so completeness has
    // to be asked separately.
    document.manualDiagonalIds = {keys[0]};
    const auto partial = MeasurementPlan::build(document);
    EXPECT_EQ(partial.manualTriangulationIndex(), -1);
    EXPECT_FALSE(partial.manualDiagonalsComplete());
    EXPECT_TRUE(partial.activeTriangles().empty());  // diagonal method, incomplete manual entry
    EXPECT_EQ(keysOf(partial.requiredDiagonals()), std::vector<std::string>{keys[0]});
}

// Manual entries keep their id and direction, so diag_3_1 runs from 3 to 1 and is labelled db. Ids
// that cannot be read stay in the list with -1 for both ends, so code that uses the ends as
// indexes must check them first.
TEST(MeasurementPlan, ManualEntriesReadTheirVertices) {
    MeasurementPlanFields fields;
    fields.points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    fields.entryMode = DiagonalEntryMode::manual;
    fields.manualDiagonalIds = {"diag_3_1", "diag_x", "line"};
    const MeasurementPlan plan(fields);
    const auto& entries = plan.manualDiagonals();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].from, 3);
    EXPECT_EQ(entries[0].to, 1);
    EXPECT_EQ(entries[0].key, "diag_3_1");
    EXPECT_EQ(entries[0].label, "কর্ণ (db)");
    EXPECT_EQ(entries[1].from, -1);
    EXPECT_EQ(entries[1].to, -1);
    EXPECT_EQ(entries[2].from, -1);
    EXPECT_EQ(plan.diagonalCandidates(), entries);
}

TEST(MeasurementPlan, TieLineAngleUsesTheDrawnCorner) {
    ProjectDocument document = drawnDocument({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}});
    // Sides 3 and 3 with 3√2 across form a right angle by the cosine rule: (9 + 9 - 18) / 18 = 0.
    // Lengths alone cannot tell 90 from 270, so the drawn shape decides: vertex 0 is convex, while
    // vertex 3 turns inwards and gets 360 - 90.
    const double line = 3 * std::sqrt(2.0);
    setInputs(document, {{"tie_prev_0", 3},
                         {"tie_next_0", 3},
                         {"tie_line_0", line},
                         {"tie_prev_3", 3},
                         {"tie_next_3", 3},
                         {"tie_line_3", line}});
    const auto plan = MeasurementPlan::build(document);
    EXPECT_NEAR(*plan.tieLineAngle(0), 90, 1e-9);
    EXPECT_NEAR(*plan.tieLineAngle(3), 270, 1e-9);  // reflex corner of the L
    // Vertex 1 has no tie-line inputs, so there is no angle rather than a zero.
    EXPECT_FALSE(plan.tieLineAngle(1).has_value());
}

TEST(MeasurementPlan, CopyWithChangesOnlyMethodAndInputs) {
    ProjectDocument document = testing::squareDocument();
    setSides(document, {10, 10, 10, 10});
    document.diagonalEntryMode = "pattern";
    const auto plan = MeasurementPlan::build(document);
    ASSERT_EQ(plan.missingMeasurements().size(), 1u);
    // The pattern entry mode carries over, yet no diagonal is missing, because this method gets by
    // on the four sides.
    const auto copy = plan.copyWith(MeasurementMethod::brahmagupta);
    EXPECT_EQ(copy.method(), MeasurementMethod::brahmagupta);
    EXPECT_TRUE(copy.missingMeasurements().empty());  // the inner diagonal is worked out
    // Works on a copy of the inputs, and passing no method to copyWith keeps the current one.
    MeasurementInputs more = plan.inputs();
    more[plan.patternLayout().diagonals[0].key] = 14;
    const auto given = plan.copyWith(std::nullopt, more);
    EXPECT_EQ(given.method(), MeasurementMethod::diagonal);
    EXPECT_TRUE(given.missingMeasurements().empty());
    EXPECT_EQ(plan.missingMeasurements().size(), 1u);  // the original is unchanged
}

TEST(MeasurementCache, RebuildsPerRevisionAndEnumeratesPerDrawing) {
    ProjectDocument document = testing::pentagonDocument();
    MeasurementCache cache;
    // Only the address is compared, and only before the next rebuild; the pointer is not used
    // after that.
    const auto* first = &cache.plan(document, 1);
    EXPECT_EQ(&cache.plan(document, 1), first);
    EXPECT_EQ(cache.enumerationCount(), 1);
    setSides(document, {1, 1, 1, 1, 1});
    // The cache trusts the revision number and does not compare contents: the new sides stay
    // unseen under revision 1. Callers must pass a new revision after every edit that the plan
    // should reflect.
    EXPECT_EQ(cache.plan(document, 1).missingMeasurements().size(), 5u);  // same revision: kept
    EXPECT_TRUE(cache.plan(document, 2).missingBoundaryMeasurements().empty());
    EXPECT_EQ(cache.enumerationCount(), 1);  // typing measurements never re-enumerates
    // Moving one point keeps the vertex count but can change which diagonals lie inside the shape,
    // so the triangulations must be listed again.
    document.points[2].x += 1;
    cache.plan(document, 3);
    EXPECT_EQ(cache.enumerationCount(), 2);
    // All sides are given, but the pentagon has no entry mode yet, so the gate stops at sections
    // and the measurements do not count as complete.
    EXPECT_FALSE(cache.measurementsComplete(document, 3));
    EXPECT_EQ(cache.gate(document, 3).status, GateStatus::sections);
}

}  // namespace
}  // namespace quillmark::freeform
