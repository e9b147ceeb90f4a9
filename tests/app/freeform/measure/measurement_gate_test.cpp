/*
 * Checks how a measurement plan decides whether enough has been measured, what is asked for next
 * and which buttons the step bar offers. The documents combine drawn points with a method, a
 * diagonal mode and stored inputs, and a plan is built from each. The status says whether the
 * calculation can run; the gate names the first obstacle, with unmeasured sides ahead of pending
 * choices and those ahead of further measurements. The gate's result is then passed to the step
 * bar together with the workflow phase. Inputs that the plan derives, such as diagonals and
 * tie-line angles, are carried in both the status and the gate.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/measure/measurement_step_bar.h"
#include "plan_fixtures.h"

namespace quillmark::freeform {
namespace {

using testing::addCurve;
using testing::drawnDocument;
using testing::setInputs;
using testing::setSides;

ProjectDocument withChoices(ProjectDocument document, const char* method,
                            std::optional<std::string> mode, bool confirmed = true) {
    // The document was taken by value, so the fixtures passed in are not changed. An empty mode
    // stands for a user who has not yet decided how diagonals are entered.
    document.measurementMethod = method;
    document.diagonalEntryMode = std::move(mode);
    document.manualDiagonalConfirmed = confirmed;
    return document;
}

// The tie-line corner of a square's first angle pattern, with its three distances.
ProjectDocument tieLineSquare(double prev, double next, double line, bool confirmed = true) {
    ProjectDocument document = withChoices(testing::squareDocument(), "tieLine", std::nullopt);
    setSides(document, {10, 10, 10, 10});
    // The pattern decides which corner is measured, so a plan is built first to learn it, and the
    // method must already be set by then. The three distances are stored under that corner's keys.
    const int c = MeasurementPlan::build(document).anglePatternCorners().at(0);
    document.numericInputs[tiePrevKey(c)] = prev;
    document.numericInputs[tieNextKey(c)] = next;
    document.numericInputs[tieLineKey(c)] = line;
    // The confirmation lives among the document's unknown keys. Leaving the key out, and not
    // storing false, is how these tests express an unconfirmed pattern.
    if (confirmed) document.unknownKeys["tieLinePatternConfirmed"] = true;
    return document;
}

// ---- Status ----

TEST(MeasurementStatus, CompletenessByMethod) {
    struct Case {
        const char* name;
        ProjectDocument document;
        bool complete;
    };
    // Three sides fix a triangle, so this document is complete without a method or a diagonal
    // mode.
    ProjectDocument triangle = drawnDocument({{0, 0}, {4, 0}, {0, 3}});
    setSides(triangle, {4, 5, 3});
    ProjectDocument quadPattern = withChoices(testing::squareDocument(), "diagonal", "pattern");
    setSides(quadPattern, {10, 10, 10, 10});
    ProjectDocument quadWithDiagonal = quadPattern;
    // The key is read from the plan's pattern, so the stored diagonal is the one the plan asks
    // for, whichever way it cuts the square.
    const auto diagonal = MeasurementPlan::build(quadPattern).patternLayout().diagonals.at(0).key;
    quadWithDiagonal.numericInputs[diagonal] = std::sqrt(200.0);
    ProjectDocument angleOutOfRange =
        withChoices(testing::pentagonDocument(), "angle", std::nullopt);
    setSides(angleOutOfRange, {5, 5, 5, 5, 5});
    // An index far beyond the available patterns asks for no angles, so the five sides are enough
    // for the status to be complete.
    angleOutOfRange.currentAnglePatternIndex = 500;
    // Copied from the out-of-range document and changed in its index alone, so the differing
    // results of the two cases can come from nothing else. Pattern 0 exists, and its angles have
    // not been measured.
    ProjectDocument angleMissing = angleOutOfRange;
    angleMissing.currentAnglePatternIndex = 0;
    ProjectDocument twoPoints = drawnDocument({{0, 0}, {3, 0}});
    // Both sides are measured, yet two points enclose no area, so completeness needs at least a
    // triangle and not just a full set of sides.
    setSides(twoPoints, {3, 3});

    const Case cases[] = {
        {"triangle", triangle, true},
        {"two points", twoPoints, false},
        {"quad pattern without diagonal", quadPattern, false},
        {"quad pattern with diagonal", quadWithDiagonal, true},
        {"angle pattern out of range", angleOutOfRange, true},
        {"angles missing", angleMissing, false},
        {"tie-line not confirmed", tieLineSquare(3, 3, 3 * std::sqrt(2.0), false), false},
        {"tie-line no triangle", tieLineSquare(3, 3, 7), false},
        {"tie-line", tieLineSquare(3, 3, 3 * std::sqrt(2.0)), true},
    };
    for (const auto& c : cases) {
        const auto status = MeasurementPlan::build(c.document).evaluateStatus();
        EXPECT_EQ(status.complete, c.complete) << c.name;
    }
    // A stored diagonal implies the pattern mode; without any entry mode nothing completes.
    MeasurementPlanFields noMode = MeasurementPlan::build(quadWithDiagonal).fields();
    ASSERT_EQ(noMode.entryMode, DiagonalEntryMode::pattern);
    // Building from the document would infer the pattern mode again from the stored diagonal.
    // Clearing the field in the plan's own data is the way to reach a plan with a diagonal but no
    // mode.
    noMode.entryMode.reset();
    EXPECT_FALSE(MeasurementPlan(noMode).evaluateStatus().complete);
    const auto triangleStatus = MeasurementPlan::build(triangle).evaluateStatus();
    // For a triangle nothing is derived, so the status hands on the measured inputs unchanged.
    EXPECT_EQ(triangleStatus.inputs, MeasurementPlan::build(triangle).inputs());
}

TEST(MeasurementStatus, BrahmaguptaCarriesTheWorkedOutDiagonal) {
    ProjectDocument document = withChoices(testing::squareDocument(), "brahmagupta", "pattern");
    setSides(document, {3, 4, 3, 4});
    const auto plan = MeasurementPlan::build(document);
    const auto status = plan.evaluateStatus();
    ASSERT_TRUE(status.complete);
    const auto key = *plan.quadDiagonalKeys().begin();
    // Sides 3, 4, 3, 4 form a rectangle, and its diagonal is sqrt(9 + 16) = 5. The value appears
    // among the inputs although the document never stored it.
    EXPECT_NEAR(status.inputs.at(key), 5, 1e-12);
}

TEST(MeasurementStatus, TieLineCornerGetsItsDerivedAngle) {
    ProjectDocument document = tieLineSquare(3, 3, 3 * std::sqrt(2.0));
    const int c = MeasurementPlan::build(document).anglePatternCorners().at(0);
    // The angle follows from the three distances by the law of cosines: (9 + 9 - 18) / (2 * 3 * 3)
    // = 0, which is 90 degrees. The typed 45 is there to show that the derived angle wins.
    document.numericInputs[angleInputKey(c)] = 45;  // replaced by the tie-line angle
    const auto status = MeasurementPlan::build(document).evaluateStatus();
    ASSERT_TRUE(status.complete);
    EXPECT_NEAR(status.inputs.at(angleInputKey(c)), 90, 1e-9);
}

TEST(MeasurementStatus, SkewedCurveNeedsHeightAndStation) {
    ProjectDocument document = drawnDocument({{0, 0}, {4, 0}, {0, 3}});
    setSides(document, {4, 5, 3});
    // The drawn skewed arc brings no measurement with it. The inputs are then added one at a time:
    // the height alone is not enough, because the position of the highest point along the side is
    // also needed.
    addCurve(document, 0, "arc", 0.3, "skewed");
    EXPECT_FALSE(MeasurementPlan::build(document).evaluateStatus().complete);
    setInputs(document, {{"curve_0", 1}});
    EXPECT_FALSE(MeasurementPlan::build(document).evaluateStatus().complete);
    setInputs(document, {{"curve_station_0", 1.2}});
    EXPECT_TRUE(MeasurementPlan::build(document).evaluateStatus().complete);
    // A curve stored under an index beyond the boundary is never asked for and never waited on.
    addCurve(document, 9, "arc", 0.5, "midpoint");
    EXPECT_TRUE(MeasurementPlan::build(document).evaluateStatus().complete);
    EXPECT_EQ(MeasurementPlan::build(document).evaluateGate().status, GateStatus::ready);
}

// ---- Gate ----

TEST(MeasurementGate, UnmeasuredSideBlocksWhateverTheMethod) {
    // Five methods by three modes, fifteen combinations in all, must give the same answer: the
    // sides come before each method-specific question.
    for (const char* method : {"diagonal", "angle", "tieLine", "brahmagupta", "average"}) {
        for (const std::optional<std::string>& mode :
             {std::optional<std::string>{}, std::optional<std::string>{"manual"},
              std::optional<std::string>{"pattern"}}) {
            ProjectDocument document =
                withChoices(testing::pentagonDocument(), method, mode, false);
            // Side 2 is stored as zero and side 4 is not stored at all; both count as unmeasured.
            // They are reported in boundary order, so the first missing key is the one the user
            // reaches first.
            setSides(document, {5, 5, 0, 5});
            const auto gate = MeasurementPlan::build(document).evaluateGate();
            EXPECT_EQ(gate.status, GateStatus::boundaryMissing) << method;
            EXPECT_EQ(gate.missingKeys, (std::vector<std::string>{"side_2", "side_4"}));
            EXPECT_EQ(gate.firstMissingKey, "side_2");
            // The boundary state is recognised by its status and keys and brings no text of its
            // own.
            EXPECT_FALSE(gate.message.has_value());
        }
    }
}

TEST(MeasurementGate, DecisionsBeforeMeasurements) {
    struct Case {
        const char* name;
        ProjectDocument document;
        GateStatus status;
        std::optional<std::string> message;
    };
    // Fills in the sides first, because an unmeasured side would hide the decision that a case is
    // about. The document is a copy, so the fixtures can be reused.
    const auto sides = [](ProjectDocument d, int n) {
        for (int i = 0; i < n; ++i) d.numericInputs[sideKey(i)] = 10;
        return d;
    };
    ProjectDocument hexagonManual =
        sides(withChoices(testing::hexagonDocument(), "average", "manual"), 6);
    // The diagonal cuts off the triangle 0, 1, 2 and leaves 0, 2, 3, 4, 5, which has too many
    // corners for a four-side formula.
    hexagonManual.manualDiagonalIds = {"diag_0_2"};  // leaves a region of five corners

    // With no mode chosen, the question depends on shape and method: a square is asked for a
    // method, or for the formula choice when the method is a four-side formula, while a pentagon
    // must first be divided into sections. The unconfirmed tie-line case has all its distances, so
    // the confirmation is what holds it back.
    const Case cases[] = {
        {"quad method", sides(withChoices(testing::squareDocument(), "diagonal", std::nullopt), 4),
         GateStatus::quadMethod, "কর্ণ, কোণ, Tie-line, ব্রহ্মগুপ্ত অথবা গড়—একটি হিসাব পদ্ধতি বাছুন।"},
        {"quad formula", sides(withChoices(testing::squareDocument(), "average", std::nullopt), 4),
         GateStatus::quadFormulaChoice, "অতিরিক্ত কর্ণ/লাইন দেবেন কি না নির্বাচন করুন।"},
        {"sections", sides(withChoices(testing::pentagonDocument(), "diagonal", std::nullopt), 5),
         GateStatus::sections, std::nullopt},
        {"manual draft",
         sides(withChoices(testing::pentagonDocument(), "diagonal", "manual", false), 5),
         GateStatus::manualDraft, std::nullopt},
        {"tie-line pattern", tieLineSquare(3, 3, 3, false), GateStatus::tieLinePatternNotConfirmed,
         "আগে Tie-line pattern নিশ্চিত করুন।"},
        {"formula pattern",
         sides(withChoices(testing::pentagonDocument(), "brahmagupta", std::nullopt), 5),
         GateStatus::sections, std::nullopt},
        {"manual sections", hexagonManual, GateStatus::manualSectionsIncomplete,
         "বড় অংশগুলোকে আরও separator কর্ণ দিয়ে চতুর্ভুজ/ত্রিভুজ করুন।"},
    };
    for (const auto& c : cases) {
        const auto gate = MeasurementPlan::build(c.document).evaluateGate();
        EXPECT_EQ(gate.status, c.status) << c.name;
        EXPECT_EQ(gate.message, c.message) << c.name;
        // A pending decision lists no keys, since the required measurements depend on how it is
        // decided.
        EXPECT_TRUE(gate.missingKeys.empty()) << c.name;
    }
}

TEST(MeasurementGate, ManualDiagonalsThatOnlySplitIntoSections) {
    ProjectDocument document = withChoices(testing::hexagonDocument(), "diagonal", "manual", true);
    setSides(document, {10, 10, 10, 10, 10, 10});
    // Triangles alone would need three diagonals in a hexagon. This single one leaves two
    // quadrilaterals, which the plain diagonal method cannot solve but a four-side formula can, so
    // the message offers that switch.
    document.manualDiagonalIds = {"diag_0_3"};
    const auto gate = MeasurementPlan::build(document).evaluateGate();
    EXPECT_EQ(gate.status, GateStatus::manualDiagonalsIncomplete);
    EXPECT_TRUE(gate.splitReady);
    EXPECT_EQ(gate.message, "২ চতুর্ভুজ + ০ ত্রিভুজ প্রস্তুত—সূত্র নির্বাচন করুন।");
    // Corners 0 and 1 are neighbours, so this id cuts nothing. The status stays the same, and the
    // splitReady flag is what separates the two situations.
    document.manualDiagonalIds = {"diag_0_1"};
    const auto notSplit = MeasurementPlan::build(document).evaluateGate();
    EXPECT_EQ(notSplit.status, GateStatus::manualDiagonalsIncomplete);
    EXPECT_FALSE(notSplit.splitReady);
    EXPECT_EQ(notSplit.message, "আরও কর্ণ দিন অথবা গড়/ব্রহ্মগুপ্ত সূত্র নির্বাচন করুন।");
}

TEST(MeasurementGate, TwelveMissingMeasurementsAreCountedInBengali) {
    ProjectDocument document;
    for (int i = 0; i < 15; ++i) {
        // The points form a regular polygon with 15 corners on a circle of radius 50. Its sides
        // are about 20.8 long, close to the 20 stored as their measure.
        const double a = 2 * M_PI * i / 15;
        BoundaryPoint p;
        p.x = std::cos(a) * 50;
        p.y = std::sin(a) * 50;
        document.points.push_back(p);
        document.numericInputs[sideKey(i)] = 20;
    }
    document.measurementMethod = "angle";
    const auto gate = MeasurementPlan::build(document).evaluateGate();
    EXPECT_EQ(gate.status, GateStatus::inputsMissing);
    // With all sides known, a polygon of n corners is fixed by n - 3 angles, here 15 - 3 = 12. The
    // two-digit count also checks that the number in the message is converted digit by digit.
    EXPECT_EQ(gate.missingKeys.size(), 12u);
    EXPECT_EQ(gate.message, "এই মাপসহ আরও ১২টি প্রয়োজনীয় পরিমাপ বাকি।");
    EXPECT_EQ(gate.firstMissingKey, gate.missingKeys.front());
}

TEST(MeasurementGate, InvalidQuadrilateralsByFormula) {
    ProjectDocument quad = withChoices(testing::squareDocument(), "brahmagupta", "pattern");
    // Three sides of 1 cannot span a side of 5. The numbers are all present, so the gate reports
    // an invalid shape and not a missing measurement.
    setSides(quad, {1, 1, 1, 5});
    const auto invalid = MeasurementPlan::build(quad).evaluateGate();
    EXPECT_EQ(invalid.status, GateStatus::invalidQuadrilateral);
    EXPECT_EQ(invalid.message, "চার বাহুর মাপ দিয়ে বৈধ চতুর্ভুজ তৈরি হচ্ছে না। মাপ যাচাই করুন।");

    ProjectDocument hexagon = withChoices(testing::hexagonDocument(), "average", "manual");
    // The separator is a side of both quadrilaterals. At 10 it exceeds the 1 + 1 + 1 = 3 of the
    // others; at 2 it does not, and the gate opens without any other change.
    setSides(hexagon, {1, 1, 1, 1, 1, 1});
    hexagon.manualDiagonalIds = {"diag_0_3"};
    setInputs(hexagon, {{"diag_0_3", 10}});  // longer than the other three sides of each quad
    const auto hybrid = MeasurementPlan::build(hexagon).evaluateGate();
    // A status of its own sets a plan with several sections apart from a lone quadrilateral. The
    // message can then suggest another pattern, which would not help when the four measured sides
    // themselves do not fit.
    EXPECT_EQ(hybrid.status, GateStatus::invalidHybridQuadrilateral);
    EXPECT_EQ(hybrid.message, "এই pattern-এর একটি চতুর্ভুজ বৈধ নয়—মাপ যাচাই করুন বা অন্য pattern নিন।");
    setInputs(hexagon, {{"diag_0_3", 2}});
    EXPECT_EQ(MeasurementPlan::build(hexagon).evaluateGate().status, GateStatus::ready);
}

TEST(MeasurementGate, ReadyCarriesWorkedOutInputs) {
    ProjectDocument document = withChoices(testing::squareDocument(), "brahmagupta", "pattern");
    setSides(document, {10, 10, 10, 10});
    const auto plan = MeasurementPlan::build(document);
    const auto gate = plan.evaluateGate();
    EXPECT_EQ(gate.status, GateStatus::ready);
    EXPECT_FALSE(gate.message.has_value());
    // The gate passes on the derived diagonal, so a calculation started from a ready gate has the
    // complete set of inputs without asking the plan again.
    EXPECT_NEAR(gate.inputs.at(*plan.quadDiagonalKeys().begin()), std::sqrt(200.0), 1e-12);
}

TEST(MeasurementGate, TieLineCornerWithoutTriangleKeepsTheCardsPrompt) {
    // Distances 3, 3 and 7 form no triangle; a typed angle at the corner must not pass the gate,
    // or the main action would wait on a calculation that never becomes possible.
    ProjectDocument document = tieLineSquare(3, 3, 7);
    const int c = MeasurementPlan::build(document).anglePatternCorners().at(0);
    // Unlike the earlier 45-degree case, no angle can be derived here to replace the typed one,
    // because 3 + 3 is less than 7. The typed value must not be used as a fallback.
    document.numericInputs[angleInputKey(c)] = 90;
    const auto plan = MeasurementPlan::build(document);
    const auto gate = plan.evaluateGate();
    EXPECT_EQ(gate.status, GateStatus::inputsMissing);
    EXPECT_EQ(gate.message, "নিচের Tie-line কার্ডে বাকি মাপ দিন।");
    // The corner's angle is reported as missing although a number is stored under that key,
    // because in this method the angle counts when it comes from the three distances.
    EXPECT_EQ(gate.missingKeys, std::vector<std::string>{angleInputKey(c)});
    EXPECT_FALSE(plan.evaluateStatus().complete);

    // The corner index from above still applies: both documents use the same square and method,
    // and the distances do not affect which corner the pattern picks.
    const auto consistent =
        MeasurementPlan::build(tieLineSquare(3, 3, 3 * std::sqrt(2.0))).evaluateGate();
    EXPECT_EQ(consistent.status, GateStatus::ready);
    EXPECT_NEAR(consistent.inputs.at(angleInputKey(c)), 90, 1e-9);
}

TEST(MeasurementGate, BengaliDigitsAndMessages) {
    // Zero must give one digit. A conversion loop that stops as soon as the number reaches zero
    // would give an empty text.
    EXPECT_EQ(toBengaliDigits(0), "০");
    EXPECT_EQ(toBengaliDigits(305), "৩০৫");
    EXPECT_EQ(remainingMeasurementsMessage(3), "এই মাপসহ আরও ৩টি প্রয়োজনীয় পরিমাপ বাকি।");
    // Quadrilaterals are the first argument and triangles the second. Unequal counts are used here
    // so that a swap would be noticed.
    EXPECT_EQ(sectionsReadyMessage(1, 2), "১ চতুর্ভুজ + ২ ত্রিভুজ প্রস্তুত—সূত্র নির্বাচন করুন।");
}

// ---- Step bar ----

TEST(MeasurementStepBar, LabelsAndActionsByPhase) {
    struct Case {
        const char* name;
        ProjectDocument document;
        const char* mainLabel;
        bool complete;
        // The action behind the "next measurement" button. It is none while the user has to decide
        // something first, and also once nothing is left to measure.
        MeasurementStepAction next;
    };
    ProjectDocument quadChoice = withChoices(testing::squareDocument(), "diagonal", std::nullopt);
    setSides(quadChoice, {10, 10, 10, 10});
    ProjectDocument formulaChoice = withChoices(testing::squareDocument(), "average", std::nullopt);
    setSides(formulaChoice, {10, 10, 10, 10});
    ProjectDocument sections = withChoices(testing::pentagonDocument(), "diagonal", std::nullopt);
    setSides(sections, {10, 10, 10, 10, 10});
    // No sides are stored here, so measurements are missing from the boundary on. This is the case
    // in which the next button leads to the following missing value.
    ProjectDocument boundary = withChoices(testing::squareDocument(), "diagonal", "pattern");
    ProjectDocument complete = withChoices(testing::squareDocument(), "brahmagupta", "pattern");
    setSides(complete, {10, 10, 10, 10});
    // A tie-line of zero counts as not yet measured. The label still asks for measurements, but
    // the next button does nothing, because the remaining distances are entered in the tie-line
    // card and not through the prompt.
    ProjectDocument tieLine = tieLineSquare(3, 3, 0);

    const Case cases[] = {
        {"quad method", quadChoice, "হিসাব পদ্ধতি বাছুন", false, MeasurementStepAction::none},
        {"formula choice", formulaChoice, "সিদ্ধান্ত প্রয়োজন", false, MeasurementStepAction::none},
        {"sections", sections, "অংশ তৈরি করুন", false, MeasurementStepAction::none},
        {"boundary", boundary, "পরিমাপ দিন...", false,
         MeasurementStepAction::promptNextMissingMeasurement},
        {"complete", complete, "বিস্তারিত ক্ষেত্রফল", true, MeasurementStepAction::none},
        {"tie-line", tieLine, "পরিমাপ দিন...", false, MeasurementStepAction::none},
    };
    for (const auto& c : cases) {
        const auto plan = MeasurementPlan::build(c.document);
        // The expected flag is first checked against the plan and then passed to the step bar, so
        // the bar is tested with the value it would get from the plan itself.
        EXPECT_EQ(measurementsComplete(plan), c.complete) << c.name;
        const auto offer =
            measurementStepBar(FreeformWorkflow::inputting, plan, c.complete, plan.evaluateGate());
        ASSERT_TRUE(offer.has_value()) << c.name;
        EXPECT_EQ(offer->mainLabel, c.mainLabel) << c.name;
        // The main button leads to the same action in all six cases; label, icon and tone are what
        // change. Reacting to the current state is left to that action.
        EXPECT_EQ(offer->mainAction, MeasurementStepAction::advanceMeasurement);
        EXPECT_EQ(offer->mainIcon,
                  c.complete ? StepBarIcon::calculator : StepBarIcon::forwardArrow);
        EXPECT_EQ(offer->tone, c.complete ? DockTone::primary : DockTone::normal);
        EXPECT_EQ(offer->backLabel, "আগের ধাপ");
        EXPECT_EQ(offer->backAction, MeasurementStepAction::editShapeBack);
        EXPECT_EQ(offer->nextLabel, "পরের মাপ");
        EXPECT_EQ(offer->nextAction, c.next) << c.name;
    }
}

TEST(MeasurementStepBar, ManualDraftCalculatingAndOtherPhases) {
    // Drafted but not confirmed: the last argument keeps the plan in the step where diagonals are
    // still being chosen, although the stored one already splits the hexagon.
    ProjectDocument draft = withChoices(testing::hexagonDocument(), "diagonal", "manual", false);
    setSides(draft, {10, 10, 10, 10, 10, 10});
    draft.manualDiagonalIds = {"diag_0_3"};
    const auto plan = MeasurementPlan::build(draft);
    // These two assertions secure the premise. Without them an absent bar below could have some
    // other cause than the manual-diagonal step.
    ASSERT_EQ(plan.phase(), MeasurementPhase::sectionDraft);
    ASSERT_TRUE(plan.awaitsManualDiagonals());
    const auto gate = plan.evaluateGate();
    EXPECT_EQ(gate.status, GateStatus::manualDraft);
    // The manual-diagonal step has its own controls.
    EXPECT_FALSE(measurementStepBar(FreeformWorkflow::inputting, plan, false, gate).has_value());

    // The same plan and gate that gave no bar now give one, so the workflow phase is looked at
    // before the state of the plan.
    const auto calculating = measurementStepBar(FreeformWorkflow::calculating, plan, false, gate);
    ASSERT_TRUE(calculating.has_value());
    EXPECT_EQ(calculating->mainLabel, "হিসাব হচ্ছে...");
    EXPECT_FALSE(calculating->mainEnabled);
    EXPECT_TRUE(calculating->mainBusy);
    EXPECT_EQ(calculating->tone, DockTone::normal);
    // While the calculation runs, the three buttons keep their labels but carry no action, so a
    // second press can neither start it again nor change the shape underneath it.
    EXPECT_EQ(calculating->mainAction, MeasurementStepAction::none);
    EXPECT_EQ(calculating->backLabel, "আগের ধাপ");
    EXPECT_EQ(calculating->backAction, MeasurementStepAction::none);
    EXPECT_EQ(calculating->nextLabel, "পরের ধাপ");
    EXPECT_EQ(calculating->nextAction, MeasurementStepAction::none);
    // In the remaining phases the bar is absent whatever the plan and gate say, which leaves the
    // space to the controls of those phases.
    for (const auto phase : {FreeformWorkflow::start, FreeformWorkflow::drawing,
                             FreeformWorkflow::result, FreeformWorkflow::partition}) {
        EXPECT_FALSE(measurementStepBar(phase, plan, false, gate).has_value());
    }
}

}  // namespace
}  // namespace quillmark::freeform
