// Switching the measurement method: guarded cases, derived angles and diagonals from a solved
// shape, the entry mode and the tie-line confirmation, and the single undo step.
#include "freeform/choice/method_choice.h"

#include <cmath>

#include "choice_test_support.h"
#include "freeform/choice/workspace_calculation.h"

using namespace quillmark;
using namespace quillmark::freeform;
using namespace quillmark::testing;

namespace {

// Exercises the method switch through the workspace: a test draws an outline, stores measured
// lengths, chooses a method, and then reads back the document, the toasts and the undo stack. What
// a switch does depends on whether the stored measurements solve the shape. If they do, moving
// between diagonals and angles stores the newly needed values. If they do not, just the method and
// its related settings change. Undo depth and revision are read after the setup, because the setup
// itself goes through applyChange too. The last test covers the calculation that the switch draws
// its solved corners from.
const std::string kAngleToast = "বাস্তব shape থেকে নির্ণীত কোণ বসেছে—এখন কোণ দিয়ে এডিট করতে পারবেন।";
const std::string kDiagonalToast =
    "বাস্তব shape থেকে নির্ণীত কর্ণ বসেছে—এখন কর্ণ দিয়ে এডিট করতে পারবেন।";

double distanceOf(const Corners& c, std::size_t a, std::size_t b) {
    return std::hypot(c[a].first - c[b].first, c[a].second - c[b].second);
}

// Draws the outline (at a different scale than the field lengths, as a sketch would be) and
// gives every side and every diagonal as measured on `field`.
void drawMeasured(ChoiceHarness& h, const Corners& field, double sketchScale = 0.1) {
    // The default scale turns the corner (30, 40) into (3, 4) while the stored lengths keep the
    // field size. A result that matches the field therefore comes from the inputs and not from the
    // drawn points.
    Corners sketch;
    for (const auto& [x, y] : field) sketch.emplace_back(x * sketchScale, y * sketchScale);
    h.draw(sketch);
    std::vector<std::pair<std::string, double>> inputs;
    const std::size_t n = field.size();
    // Side i runs from corner i to the next one, and the remainder wraps the last side back to
    // corner 0.
    for (std::size_t i = 0; i < n; ++i)
        inputs.emplace_back("side_" + std::to_string(i), distanceOf(field, i, (i + 1) % n));
    // Starting j at i + 2 skips neighbouring corners, and the test inside skips the pair of first
    // and last corner, which is the closing side. Four corners give diag_0_2 and diag_1_3, six
    // corners give nine diagonals.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j)
            if (!(i == 0 && j == n - 1))
                inputs.emplace_back("diag_" + std::to_string(i) + "_" + std::to_string(j),
                                    distanceOf(field, i, j));
    h.setInputs(inputs);
    // The method is stored last, as a change of its own, so the helper as a whole makes several
    // changes.
    h.ws().applyChange([](ProjectDocument& d) {
        d.measurementMethod = "diagonal";
        d.diagonalEntryMode = "pattern";
    });
}

// Chosen for round results: the diagonals are 50, since 30, 40 and 50 form a right triangle, and
// the area is 1200.
const Corners kRectangle{{0, 0}, {30, 0}, {30, 40}, {0, 40}};

}  // namespace

TEST(MethodChoice, DiagonalToAngleOnASolvedRectangleStoresRightAnglesAsOneUndoStep) {
    ChoiceHarness h;
    drawMeasured(h, kRectangle);
    ASSERT_EQ(solvedCorners(h.ws()).size(), 4u) << "the measured rectangle should be solved";
    // Read after the setup, so the difference further down counts just the switch.
    const auto undoDepth = h.ws().undoHistory().undoStack().size();

    chooseMeasurementMethod(h.ws(), MeasurementMethod::angle);

    const ProjectDocument& d = h.ws().document();
    EXPECT_EQ(d.measurementMethod, "angle");
    EXPECT_EQ(d.diagonalEntryMode, "pattern");
    for (int j = 0; j < 4; ++j) {
        const auto angle = h.input("angle_" + std::to_string(j));
        ASSERT_TRUE(angle.has_value()) << "corner " << j;
        EXPECT_NEAR(*angle, 90.0, 1e-9) << "corner " << j;
    }
    // The measured sides are compared exactly, because the switch must leave them untouched and
    // not replace them with recomputed lengths.
    EXPECT_EQ(h.input("side_0"), 30.0);
    EXPECT_EQ(h.input("side_1"), 40.0);
    ASSERT_EQ(h.ws().toasts().size(), 1u);
    EXPECT_EQ(h.ws().toasts()[0].text, kAngleToast);
    EXPECT_EQ(h.ws().toasts()[0].kind, ToastKind::info);
    EXPECT_EQ(h.ws().undoHistory().undoStack().size(), undoDepth + 1);

    // A single undo has to take back both the method and the derived angles. Were they separate
    // changes, the document would be left with half of the switch.
    h.ws().undo();
    EXPECT_EQ(h.ws().document().measurementMethod, "diagonal");
    EXPECT_FALSE(h.input("angle_0").has_value()) << "the derived angles are undone with the switch";
}

TEST(MethodChoice, AngleBackToDiagonalStoresTheSolvedDiagonalsButNotTheClosingSide) {
    ChoiceHarness h;
    drawMeasured(h, kRectangle);
    chooseMeasurementMethod(h.ws(), MeasurementMethod::angle);
    // Edited by angles from here on: the diagonals are no longer part of the measurement.
    h.ws().applyChange([](ProjectDocument& d) {
        // The measured diagonals are removed so that the values found later must have been
        // derived. The entry mode is set to manual so that its return to pattern is visible as
        // well.
        d.numericInputs.erase("diag_0_2");
        d.numericInputs.erase("diag_1_3");
        d.diagonalEntryMode = "manual";
    });
    ASSERT_EQ(solvedCorners(h.ws()).size(), 4u) << "sides and angles should solve the rectangle";

    chooseMeasurementMethod(h.ws(), MeasurementMethod::diagonal);

    const ProjectDocument& d = h.ws().document();
    EXPECT_EQ(d.measurementMethod, "diagonal");
    EXPECT_EQ(d.diagonalEntryMode, "pattern");
    ASSERT_TRUE(h.input("diag_0_2").has_value());
    ASSERT_TRUE(h.input("diag_1_3").has_value());
    EXPECT_NEAR(*h.input("diag_0_2"), 50.0, 1e-6);
    EXPECT_NEAR(*h.input("diag_1_3"), 50.0, 1e-6);
    // Corners 0 and 3 are joined by the closing side, which is already stored as side_3.
    EXPECT_FALSE(h.input("diag_0_3").has_value());
    EXPECT_NEAR(*h.input("angle_1"), 90.0, 1e-9) << "the angles stay as they were";
    ASSERT_FALSE(h.ws().toasts().empty());
    // The first switch left a toast of its own, which is still there because of the harness's long
    // lifetime, so the newest one is compared.
    EXPECT_EQ(h.ws().toasts().back().text, kDiagonalToast);
}

TEST(MethodChoice, AReflexCornerOfAnLShapedPlotGetsAnAngleAbove180) {
    ChoiceHarness h;
    // Corner 3 is the inner corner of the L.
    const Corners lShape{{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 50}, {0, 50}};
    drawMeasured(h, lShape);
    ASSERT_EQ(solvedCorners(h.ws()).size(), 6u);

    // Switching to tieLine derives angles from a solved shape just as switching to angle does.
    chooseMeasurementMethod(h.ws(), MeasurementMethod::tieLine);

    for (int j = 0; j < 6; ++j) {
        const auto angle = h.input("angle_" + std::to_string(j));
        ASSERT_TRUE(angle.has_value()) << "corner " << j;
        // The interior angles of six corners add up to 4 × 180 = 720, which is 5 × 90 + 270. An
        // angle taken without regard to the turning direction would give 90 at the inner corner
        // too.
        EXPECT_NEAR(*angle, j == 3 ? 270.0 : 90.0, 1e-6) << "corner " << j;
    }
}

// An empty stored value means that the document names no method. An empty error means that the
// choice is passed over silently, without a toast.
struct RefusedSwitch {
    const char* name;
    int corners;
    std::optional<std::string> stored;
    MeasurementMethod chosen;
    std::optional<std::string> error;
};

TEST(MethodChoice, RefusedOrRepeatedChoicesChangeNothingAndRecordNoUndoStep) {
    const std::string fourSides = "এই পদ্ধতির জন্য কমপক্ষে চার বাহু প্রয়োজন।";
    // A missing or unknown method name counts as diagonal, so choosing diagonal then is a repeat.
    // The stored value is left as it was: the unknown name is not rewritten.
    const std::vector<RefusedSwitch> cases{
        {"brahmagupta on a triangle", 3, std::nullopt, MeasurementMethod::brahmagupta, fourSides},
        {"average on a triangle", 3, "angle", MeasurementMethod::average, fourSides},
        {"the stored method again", 4, "tieLine", MeasurementMethod::tieLine, std::nullopt},
        {"diagonal when none is stored", 4, std::nullopt, MeasurementMethod::diagonal,
         std::nullopt},
        {"diagonal when an unknown name is stored", 4, "zigzag", MeasurementMethod::diagonal,
         std::nullopt},
    };
    for (const RefusedSwitch& c : cases) {
        SCOPED_TRACE(c.name);
        ChoiceHarness h;
        Corners corners;
        // Odd corners are lifted by 7, so four corners become (0, 0), (10, 8), (20, 2) and (30,
        // 10), with no two in the same place.
        for (int i = 0; i < c.corners; ++i) corners.emplace_back(i * 10.0, (i % 2) * 7.0 + i);
        h.draw(corners);
        h.ws().applyChange([&](ProjectDocument& d) {
            d.measurementMethod = c.stored;
            // Switching away to most other methods drops this key, so finding it afterwards shows
            // that the refused choice stopped before touching the document.
            d.unknownKeys["tieLinePatternConfirmed"] = true;
        });
        const auto revision = h.ws().revision();
        const auto undoDepth = h.ws().undoHistory().undoStack().size();

        chooseMeasurementMethod(h.ws(), c.chosen);

        EXPECT_EQ(h.ws().document().measurementMethod, c.stored);
        EXPECT_TRUE(h.ws().document().unknownKeys.contains("tieLinePatternConfirmed"));
        EXPECT_EQ(h.ws().undoHistory().undoStack().size(), undoDepth);
        // An equal revision is a stronger check than equal undo depth: it also rules out a change
        // that was applied without being recorded.
        EXPECT_EQ(h.ws().revision(), revision);
        if (c.error) {
            ASSERT_EQ(h.ws().toasts().size(), 1u);
            EXPECT_EQ(h.ws().toasts()[0].text, *c.error);
            EXPECT_EQ(h.ws().toasts()[0].kind, ToastKind::error);
        } else {
            EXPECT_TRUE(h.ws().toasts().empty());
        }
    }
}

// One row of the switch table. The starting method and entry mode may be empty, and
// confirmationKept says whether the tieLinePatternConfirmed key should still exist afterwards.
struct UnsolvedSwitch {
    const char* name;
    std::optional<std::string> from;
    std::optional<std::string> entryMode;
    MeasurementMethod to;
    std::optional<std::string> expectedEntryMode;
    bool confirmationKept;
};

TEST(MethodChoice, SwitchingWithoutASolvedShapeDerivesNothing) {
    // Going from diagonal to angle fills in a missing entry mode with pattern but keeps a manual
    // one. Coming from angle or tieLine to diagonal or average clears it, while diagonal to
    // brahmagupta leaves it alone. The confirmation survives just the row that switches to
    // tieLine.
    const std::vector<UnsolvedSwitch> cases{
        {"diagonal to angle, no entry mode yet", "diagonal", std::nullopt, MeasurementMethod::angle,
         "pattern", false},
        {"diagonal to angle keeps a manual entry mode", std::nullopt, "manual",
         MeasurementMethod::angle, "manual", false},
        {"tie-line to angle", "tieLine", "manual", MeasurementMethod::angle, "manual", false},
        {"angle to tie-line keeps the confirmation", "angle", "manual", MeasurementMethod::tieLine,
         "manual", true},
        {"angle to diagonal drops the entry mode", "angle", "pattern", MeasurementMethod::diagonal,
         std::nullopt, false},
        {"tie-line to average drops the entry mode", "tieLine", "manual",
         MeasurementMethod::average, std::nullopt, false},
        {"diagonal to brahmagupta keeps the section choice", "diagonal", "manual",
         MeasurementMethod::brahmagupta, "manual", false},
    };
    for (const UnsolvedSwitch& c : cases) {
        SCOPED_TRACE(c.name);
        ChoiceHarness h;
        h.draw(kRectangle);
        // Only two sides measured: not complete, so nothing is solved.
        h.setInputs({{"side_0", 30}, {"side_1", 40}, {"diag_0_2", 50}});
        h.ws().applyChange([&](ProjectDocument& d) {
            d.measurementMethod = c.from;
            d.diagonalEntryMode = c.entryMode;
            // A drawn diagonal is listed so the test can show that no switch in the table drops
            // it, even where the entry mode is cleared.
            d.manualDiagonalIds = {"line-1"};
            d.unknownKeys["tieLinePatternConfirmed"] = true;
        });
        // Guards the premise: if the three lengths did solve the shape, angles or diagonals would
        // be derived and the later checks would test something else.
        ASSERT_TRUE(solvedCorners(h.ws()).empty());
        const auto undoDepth = h.ws().undoHistory().undoStack().size();

        chooseMeasurementMethod(h.ws(), c.to);

        const ProjectDocument& d = h.ws().document();
        EXPECT_EQ(d.measurementMethod, std::string(enumName(c.to)));
        EXPECT_EQ(d.diagonalEntryMode, c.expectedEntryMode);
        EXPECT_EQ(d.unknownKeys.contains("tieLinePatternConfirmed"), c.confirmationKept);
        EXPECT_EQ(d.manualDiagonalIds, std::vector<std::string>{"line-1"});
        // The three inputs of the setup are still the only ones, so nothing was added or removed.
        EXPECT_EQ(d.numericInputs.size(), 3u) << "no input was derived or removed";
        EXPECT_FALSE(h.input("angle_0").has_value());
        EXPECT_TRUE(h.ws().toasts().empty());
        // A switch that derives nothing still changes the method, so it makes one undo step like
        // the others.
        EXPECT_EQ(h.ws().undoHistory().undoStack().size(), undoDepth + 1);
    }
}

TEST(MethodChoice, SolvedShapeBetweenDiagonalMethodsDerivesNothing) {
    ChoiceHarness h;
    drawMeasured(h, kRectangle);
    ASSERT_EQ(solvedCorners(h.ws()).size(), 4u);
    // This has to be a copy, and auto without a reference makes one. A reference into the document
    // could not show what the switch changed.
    const auto before = h.ws().document().numericInputs;

    // Both methods measure by diagonals, so even a solved shape has nothing to convert: no angles,
    // no toast, and the entry mode stays.
    chooseMeasurementMethod(h.ws(), MeasurementMethod::average);

    EXPECT_EQ(h.ws().document().measurementMethod, "average");
    EXPECT_EQ(h.ws().document().diagonalEntryMode, "pattern");
    EXPECT_TRUE(h.ws().document().numericInputs == before);
    EXPECT_TRUE(h.ws().toasts().empty());
}

TEST(WorkspaceCalculation, AreasFollowTheCalculationOfTheCurrentRevision) {
    ChoiceHarness h;
    h.draw(kRectangle);
    h.setInputs({{"side_0", 30}, {"side_1", 40}});
    EXPECT_FALSE(calculationOutcome(h.ws()).has_value()) << "incomplete: nothing is calculated";
    EXPECT_FALSE(solvedArea(h.ws()).has_value());
    EXPECT_FALSE(measuredArea(h.ws()).has_value());

    // Fills in the lengths that were missing, which turns the same workspace from incomplete to
    // solved.
    drawMeasured(h, kRectangle);
    ASSERT_TRUE(calculationOutcome(h.ws()).has_value());
    EXPECT_EQ(calculationOutcome(h.ws())->failure, CalculationFailure::none);
    ASSERT_TRUE(solvedArea(h.ws()).has_value());
    EXPECT_NEAR(*solvedArea(h.ws()), 1200.0, 1e-6);
    EXPECT_NEAR(*measuredArea(h.ws()), 1200.0, 1e-6);

    // A new revision is calculated afresh.
    h.setInputs({{"side_1", 50},
                 {"side_3", 50},
                 {"diag_0_2", std::hypot(30, 50)},
                 {"diag_1_3", std::hypot(30, 50)}});
    ASSERT_TRUE(solvedArea(h.ws()).has_value());
    EXPECT_NEAR(*solvedArea(h.ws()), 1500.0, 1e-6);
}
