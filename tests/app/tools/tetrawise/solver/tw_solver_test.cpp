// The corner solver for every area method, its refusals and messages, the method readiness and
// the controller's start values.
#include "tools/tetrawise/solver/tw_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tools/tetrawise/solver/tw_measure.h"

using namespace quillmark::tetrawise;

namespace {

// Replaces the whole side map and nothing else, so the method, diagonal and tie-line keep the
// values they had. The sides run round the plot in the order N, E, S, W, and the corners are stale
// until solveQuadCorners is called.
void setSides(TwSolver& solver, double n, double e, double s, double w) {
    solver.state.sides = {{"N", n}, {"E", e}, {"S", s}, {"W", w}};
}

// The four sides and both diagonals measured on the solved corners.
void expectSidesMatch(const TwSolver& solver, double tolerance = 1e-9) {
    const TwWorkState& s = solver.state;
    // The sides join the corners in a ring: N is A to B, E is B to C, S is C to D and W is D to A.
    // A swapped pair would only show on a plot with unequal sides.
    EXPECT_NEAR(twPointDistance(s.corner("A"), s.corner("B")), s.side("N"), tolerance);
    EXPECT_NEAR(twPointDistance(s.corner("B"), s.corner("C")), s.side("E"), tolerance);
    EXPECT_NEAR(twPointDistance(s.corner("C"), s.corner("D")), s.side("S"), tolerance);
    EXPECT_NEAR(twPointDistance(s.corner("D"), s.corner("A")), s.side("W"), tolerance);
    // A and the y of B are compared exactly, because the plot frame puts A at the origin and B on
    // the positive x axis. Only the sum of the heights of C and D is tested, so one of them may
    // lie below the N side.
    EXPECT_EQ(s.corner("A"), (TwPt{0, 0}));
    EXPECT_EQ(s.corner("B").y, 0);
    EXPECT_GT(s.corner("B").x, 0);
    EXPECT_GE(s.corner("C").y + s.corner("D").y, 0);
}

// Compares by position, A to D. A tolerance of 0 asks for exact equality, and a NaN coordinate
// fails at any tolerance because no comparison with NaN holds.
void expectCorners(const TwSolver& solver, const TwCorners& expected, double tolerance = 1e-9) {
    const TwCorners got = solver.corners();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, tolerance) << "corner " << i;
        EXPECT_NEAR(got[i].y, expected[i].y, tolerance) << "corner " << i;
    }
}

// Serves both as the placeholder of a new solver and as the solved plot for four sides of 100. Its
// area is 10000 and both diagonals are sqrt(20000), about 141.42.
const TwCorners kSquare{TwPt{0, 0}, TwPt{100, 0}, TwPt{100, 100}, TwPt{0, 100}};

}  // namespace

TEST(TwSolverStart, ANewSolverHoldsThePlaceholderAndTheDefaults) {
    const TwSolver solver;
    EXPECT_EQ(solver.zoom, 1.0);
    EXPECT_EQ(solver.panX, 0);
    EXPECT_EQ(solver.panY, 0);
    EXPECT_TRUE(solver.messages.empty());
    EXPECT_FALSE(solver.divisionResult);
    EXPECT_EQ(solver.settings, TwDisplaySettings{});
    EXPECT_EQ(solver.settings.areaUnit1, "shatak");
    EXPECT_EQ(solver.settings.lineCol, "#1e293b");
    // The state carries its error text from the start, while the message list is still empty: the
    // two are separate channels.
    EXPECT_EQ(solver.state.measurementError, kTwRoughFigureMessage);
    expectCorners(solver, kSquare, 0);
    // The placeholder has corners but is not ready and has no area, so the presence of corners
    // does not tell that a plot was solved.
    EXPECT_FALSE(solver.state.geometryReady);
    EXPECT_EQ(solver.state.areaSqft, 0);
}

// Zoom and pan sit on the solver itself, while typed inputs belong to the state. A reset that
// rebuilt the solver or its state would lose the typed 12.
TEST(TwSolverStart, ResetViewLeavesTheDocumentAlone) {
    TwSolver solver;
    solver.zoom = 3.5;
    solver.panX = 40;
    solver.panY = -12;
    solver.state.inputs["N"] = "12";
    solver.resetView();
    EXPECT_EQ(solver.zoom, 1.0);
    EXPECT_EQ(solver.panX, 0);
    EXPECT_EQ(solver.panY, 0);
    EXPECT_EQ(solver.state.inputs.at("N"), "12");
}

// All methods must agree on one plot, so each row gives a different measurement that forces the
// same right angle. A method that builds its diagonal wrongly then stands out by its row name.
TEST(TwCornerSolver, EveryMethodSolvesTheSquare) {
    struct Case {
        const char* name;
        void (*setUp)(TwWorkState&);
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Case.
    // Each one runs on a new solver after the sides are set, so no row sees the settings of
    // another.
    const Case cases[] = {
        {"diagonal X",
         [](TwWorkState& s) {
             s.diagMethod = "diag";
             s.measuredDiagonals = TwMeasuredDiagonals{std::sqrt(20000.0), 0};
         }},
        {"diagonal Y",
         [](TwWorkState& s) {
             s.diagMethod = "diag";
             s.diagChoice = "Y";
             s.measuredDiagonals = TwMeasuredDiagonals{0, std::sqrt(20000.0)};
         }},
        {"angle at A",
         [](TwWorkState& s) {
             s.diagMethod = "angle";
             s.angleCorner = "A";
             // The angle lies between the two sides meeting at the corner and fixes the opposite
             // diagonal by the cosine rule: sqrt(100² + 100² - 2·100·100·cos 90°) = sqrt(20000).
             s.angleValue = 90;
         }},
        {"angle at D",
         [](TwWorkState& s) {
             s.diagMethod = "angle";
             s.angleCorner = "D";
             s.angleValue = 90;
         }},
        {"tie-line at B",
         [](TwWorkState& s) {
             s.diagMethod = "tieLine";
             // The first two lengths are marks along the sides from the corner, the third is the
             // distance between the marks. Since 10² + 10² = 200, the corner is a right angle.
             s.tieLine = {"B", 10, 10, std::sqrt(200.0)};
         }},
        {"tie-line at C",
         [](TwWorkState& s) {
             s.diagMethod = "tieLine";
             // 30, 40 and 50 also make a right angle, this time with unequal marks: 900 + 1600 =
             // 2500.
             s.tieLine = {"C", 30, 40, 50};
         }},
        {"brahmagupta", [](TwWorkState& s) { s.diagMethod = "brahmagupta"; }},
        {"average", [](TwWorkState& s) { s.diagMethod = "average"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwSolver solver;
        setSides(solver, 100, 100, 100, 100);
        c.setUp(solver.state);
        EXPECT_TRUE(solver.solveQuadCorners());
        EXPECT_TRUE(solver.state.geometryReady);
        // A successful solve has to clear the rough-figure message that a new state starts with.
        EXPECT_EQ(solver.state.measurementError, "");
        expectCorners(solver, kSquare, 1e-9);
        EXPECT_NEAR(solver.state.areaSqft, 10000, 1e-7);
        EXPECT_NEAR(solver.state.geometryAreaSqft, 10000, 1e-7);
        EXPECT_NEAR(solver.state.diagX, std::sqrt(20000.0), 1e-9);
        EXPECT_NEAR(solver.state.diagY, std::sqrt(20000.0), 1e-9);
        // These two methods work from the sides alone, so their diagonals are computed, not
        // measured. The flag must be true for them and false for the rest.
        const bool formula = solver.state.diagMethod == "brahmagupta" || solver.state.diagMethod == "average";
        EXPECT_EQ(solver.state.formulaDerivedDiagonals, formula);
        EXPECT_TRUE(checkTwMethodReadiness(solver).ok);
    }
}

TEST(TwCornerSolver, AnIrregularPlotKeepsItsMeasurements) {
    TwSolver solver;
    setSides(solver, 120, 70, 95, 64);
    // 130 closes both triangles of the plot: it is less than 120 + 70 = 190 and less than 95 + 64
    // = 159.
    solver.state.measuredDiagonals = TwMeasuredDiagonals{130, 0};
    ASSERT_TRUE(solver.solveQuadCorners());
    expectSidesMatch(solver);
    EXPECT_NEAR(solver.state.diagX, 130, 1e-9);
    EXPECT_NEAR(solver.state.areaSqft, twShoelaceArea({solver.state.corner("A"), solver.state.corner("B"),
                                                       solver.state.corner("C"), solver.state.corner("D")}),
                1e-9);

    // The angle found from those corners gives the same plot back through the other diagonal.
    TwSolver byAngle;
    setSides(byAngle, 120, 70, 95, 64);
    const TwPt a = solver.state.corner("A");
    const TwPt b = solver.state.corner("B");
    const TwPt d = solver.state.corner("D");
    // The dot product of the two sides leaving A, divided by their lengths, is the cosine of the
    // angle; the last factors turn radians into degrees. The corner of byAngle is never set, so
    // the test relies on its default being A.
    const double angleA = std::acos(((b.x - a.x) * (d.x - a.x) + (b.y - a.y) * (d.y - a.y)) /
                                    (twPointDistance(a, b) * twPointDistance(a, d))) * 180 / std::numbers::pi;
    byAngle.state.diagMethod = "angle";
    byAngle.state.angleValue = angleA;
    ASSERT_TRUE(byAngle.solveQuadCorners());
    // The tolerance is wider than elsewhere because the angle has gone through acos and back,
    // which adds rounding.
    expectCorners(byAngle, solver.corners(), 1e-7);
}

TEST(TwCornerSolver, TheAverageMethodReportsItsFormulaArea) {
    TwSolver solver;
    setSides(solver, 120, 60, 80, 60);
    solver.state.diagMethod = "average";
    ASSERT_TRUE(solver.solveQuadCorners());
    // The average method multiplies the means of opposite sides: (120 + 80) / 2 · (60 + 60) / 2 =
    // 6000. This differs from the area of the drawn figure, so the two area fields must not be
    // merged.
    EXPECT_NEAR(solver.state.areaSqft, 6000, 1e-9);
    // Half the perimeter is 160, and the cyclic area is sqrt(40 · 100 · 80 · 100) =
    // sqrt(32000000), about 5656.85.
    EXPECT_NEAR(solver.state.geometryAreaSqft, std::sqrt(32000000.0), 1e-7);
    // The figure is a trapezoid with equal legs: C lies 20 in from B, and the height squared is
    // 60² - 20² = 3200. The diagonal is therefore sqrt(100² + 3200).
    EXPECT_NEAR(solver.state.diagX, std::sqrt(13200.0), 1e-9);
    EXPECT_TRUE(solver.state.formulaDerivedDiagonals);
    expectSidesMatch(solver);
    EXPECT_NEAR(solver.formulaArea("brahmagupta"), std::sqrt(32000000.0), 1e-7);
}

TEST(TwCornerSolver, RefusalsCarryTheirMessagesAndFigures) {
    struct Case {
        const char* name;
        double n, e, s, w;
        void (*setUp)(TwWorkState&);
        const char* message;
        TwCorners corners;  // NaN entries: the cyclic figure, checked by its sides
    };
    const double nan = std::nan("");
    // Only the NaN in the first x is looked at; it marks the row as a cyclic figure, and the other
    // entries are fillers.
    const TwCorners cyclic{TwPt{nan, nan}, TwPt{}, TwPt{}, TwPt{}};
    // Rows with unusable sides expect a rectangle as wide as N, at least 1, and 100 high. In the
    // negative W row E is 10, yet the height stays 100. With 10 against 1 + 1 + 1 the sides cannot
    // close, and the rectangle is 10 by 1. The remaining rows have good sides but no usable
    // diagonal.
    const Case cases[] = {
        {"only N", 30, 0, 0, 0, [](TwWorkState&) {}, kTwRoughFigureMessage,
         {TwPt{0, 0}, TwPt{30, 0}, TwPt{30, 100}, TwPt{0, 100}}},
        {"negative W", 40, 10, 10, -5, [](TwWorkState&) {}, kTwRoughFigureMessage,
         {TwPt{0, 0}, TwPt{40, 0}, TwPt{40, 100}, TwPt{0, 100}}},
        {"tiny sides", 0.5, 0.5, 0.5, nan, [](TwWorkState&) {}, kTwRoughFigureMessage,
         {TwPt{0, 0}, TwPt{1, 0}, TwPt{1, 100}, TwPt{0, 100}}},
        {"one side too long", 10, 1, 1, 1, [](TwWorkState&) {}, kTwNotAQuadMessage,
         {TwPt{0, 0}, TwPt{10, 0}, TwPt{10, 1}, TwPt{0, 1}}},
        {"flat diagonal", 100, 100, 100, 100,
         [](TwWorkState& s) { s.measuredDiagonals = TwMeasuredDiagonals{200, 0}; },
         kTwNeedDatumMessage, cyclic},
        {"no diagonal", 100, 80, 100, 80, [](TwWorkState&) {}, kTwNeedDatumMessage, cyclic},
        {"angle 0", 100, 100, 100, 100,
         [](TwWorkState& s) {
             s.diagMethod = "angle";
             s.angleValue = 0;
         },
         kTwNeedDatumMessage, cyclic},
        {"angle 180", 100, 100, 100, 100,
         [](TwWorkState& s) {
             s.diagMethod = "angle";
             // At 180 degrees the diagonal would be 100 + 100 = 200, a triangle without area, so
             // this end of the range is excluded just like 0.
             s.angleValue = 180;
         },
         kTwNeedDatumMessage, cyclic},
        {"tie-line not a triangle", 100, 100, 100, 100,
         [](TwWorkState& s) {
             s.diagMethod = "tieLine";
             // 10 + 10 = 20 leaves the tie-line triangle flat, so it fixes no angle.
             s.tieLine = {"A", 10, 10, 20};
         },
         kTwNeedDatumMessage, cyclic},
        {"tie-line mark past the side", 100, 100, 100, 100,
         [](TwWorkState& s) {
             s.diagMethod = "tieLine";
             // 100.001, 10 and 100 do form a triangle, so the refusal can come only from the mark
             // lying beyond the 100 long side.
             s.tieLine = {"B", 100.001, 10, 100};
         },
         kTwNeedDatumMessage, cyclic},
        {"tie-line at no corner", 100, 100, 100, 100,
         [](TwWorkState& s) {
             s.diagMethod = "tieLine";
             s.tieLine = {"Q", 10, 10, 10};
         },
         kTwNeedDatumMessage, cyclic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwSolver solver;
        setSides(solver, c.n, c.e, c.s, c.w);
        c.setUp(solver.state);
        EXPECT_FALSE(solver.solveQuadCorners());
        EXPECT_EQ(solver.state.measurementError, c.message);
        // A refusal still leaves a figure to draw, but both areas must be 0 so that a rough shape
        // is not taken for a result.
        EXPECT_FALSE(solver.state.geometryReady);
        EXPECT_EQ(solver.state.areaSqft, 0);
        EXPECT_EQ(solver.state.geometryAreaSqft, 0);
        if (std::isnan(c.corners[0].x)) {
            expectSidesMatch(solver, 1e-7);  // the rough cyclic figure of the four sides
            EXPECT_TRUE(solver.state.formulaDerivedDiagonals);
        } else {
            expectCorners(solver, c.corners, 0);
        }
    }
}

TEST(TwCornerSolver, SidesAreCleanedAndTheMeasuredDiagonalIsRemembered) {
    TwSolver solver;
    setSides(solver, std::nan(""), 100, 100, 100);
    solver.solveQuadCorners();
    EXPECT_EQ(solver.state.side("N"), 0.0);
    // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(solver.state.side("N")));

    // Before any diagonal was measured the solved one is taken and remembered as measured.
    TwSolver fresh;
    setSides(fresh, 100, 100, 100, 100);
    fresh.state.diagX = std::sqrt(20000.0);
    EXPECT_TRUE(fresh.solveQuadCorners());
    ASSERT_TRUE(fresh.state.measuredDiagonals);
    // Only X was taken over. Y stays 0 in the record, so a solved length is not passed off as a
    // second measurement.
    EXPECT_EQ(*fresh.state.measuredDiagonals, (TwMeasuredDiagonals{std::sqrt(20000.0), 0}));
}

TEST(TwCornerSolver, CornersThatOverflowKeepThePreviousFigure) {
    TwSolver solver;  // starts with the 100 x 100 placeholder
    // The diagonal fits, as 1.4e200 is less than 2e200, so the bounds check passes. Squaring 1e200
    // exceeds the range of double, and the result must be dropped before it replaces the corners.
    setSides(solver, 1e200, 1e200, 1e200, 1e200);
    solver.state.measuredDiagonals = TwMeasuredDiagonals{1.4e200, 0};
    EXPECT_FALSE(solver.solveQuadCorners());
    EXPECT_EQ(solver.state.measurementError, kTwNoShapeMessage);
    expectCorners(solver, kSquare, 0);
    EXPECT_EQ(solver.state.areaSqft, 0);
}

TEST(TwCornerSolver, TieLineMarksMayOvershootOnlyByRounding) {
    TwSolver solver;
    setSides(solver, 100, 100, 100, 100);
    // The lengths 100, 10 and 100.5 make a valid triangle with either mark, so only the overshoot
    // decides: 5e-9 passes and 0.001 does not.
    solver.state.tieLine = {"B", 100 + 5e-9, 10, 100.5};
    EXPECT_TRUE(solver.tieLineDiagonal());
    solver.state.tieLine.a = 100.001;
    EXPECT_FALSE(solver.tieLineDiagonal());
}

TEST(TwCornerSolver, DiagonalBoundsAndGeometryHelpers) {
    TwSolver solver;
    setSides(solver, 100, 100, 100, 100);
    // The upper bound is exclusive: at 100 + 100 = 200 the corner falls onto the diagonal.
    EXPECT_FALSE(solver.diagonalFits("X", 200));
    EXPECT_TRUE(solver.diagonalFits("X", 199.99));
    EXPECT_FALSE(solver.diagonalFits("Y", 0));
    EXPECT_FALSE(solver.diagonalFits("Y", std::nan("")));
    solver.state.measuredDiagonals = TwMeasuredDiagonals{5, 6};
    // An unknown diagonal name gives 0, which diagonalFits refuses in turn.
    EXPECT_EQ(solver.diagonalLength("Z"), 0);
    EXPECT_EQ(solver.diagonalLength("Y"), 6);

    EXPECT_FALSE(cornerFromTwoLengths({0, 0}, {10, 0}, 1, 5, 5));  // touching circles
    // The third argument picks the side of the base. The foot is at x = 4 and the height is
    // sqrt(5² - 4²) = 3, above for 1 and below for -1.
    const auto left = cornerFromTwoLengths({0, 0}, {8, 0}, 1, 5, 5);
    const auto right = cornerFromTwoLengths({0, 0}, {8, 0}, -1, 5, 5);
    ASSERT_TRUE(left && right);
    EXPECT_NEAR(left->y, 3, 1e-12);
    EXPECT_NEAR(right->y, -3, 1e-12);

    // Rotated and mirrored corners come back into the plot frame.
    const TwCorners moved{TwPt{10, 10}, TwPt{10, 20}, TwPt{20, 20}, TwPt{20, 10}};
    // Moving A to the origin and turning B onto the x axis puts C and D at y = -10. A mirror step
    // has to bring them up to +10, which keeps the rule checked by expectSidesMatch.
    const TwCorners normal = normaliseTwCorners(moved);
    EXPECT_EQ(normal[0], (TwPt{0, 0}));
    EXPECT_NEAR(normal[1].x, 10, 1e-12);
    EXPECT_EQ(normal[1].y, 0);
    EXPECT_NEAR(normal[2].y, 10, 1e-12);
    EXPECT_NEAR(normal[3].y, 10, 1e-12);
}

TEST(TwMethodReadiness, RowsInOrder) {
    struct Case {
        const char* name;
        double n, e, s, w;
        void (*setUp)(TwWorkState&);
        bool ok;
        std::string title;
    };
    // The sides are checked before the method: the first rows have no diagonal either, yet their
    // title asks for the sides. In the second row 35 is more than 10 + 10 + 10, so no figure
    // closes.
    const Case cases[] = {
        {"missing side", 100, 0, 100, 100, [](TwWorkState&) {}, false, "আগে চার বাহুর মাপ সম্পূর্ণ করুন"},
        {"not a quadrilateral", 10, 10, 10, 35, [](TwWorkState&) {}, false, "চার বাহু দিয়ে বৈধ চতুর্ভুজ হচ্ছে না"},
        {"Y diagonal missing", 100, 100, 100, 100, [](TwWorkState& s) { s.diagChoice = "Y"; }, false,
         "Y কর্ণের সঠিক মাপ দিন"},
        {"X diagonal fits", 100, 100, 100, 100,
         [](TwWorkState& s) { s.measuredDiagonals = TwMeasuredDiagonals{150, 0}; }, true, "X কর্ণ প্রস্তুত"},
        {"angle fits", 100, 100, 100, 100,
         [](TwWorkState& s) {
             s.diagMethod = "angle";
             s.angleCorner = "B";
             s.angleValue = 60;
         },
         true, "B কোণের মাপ প্রস্তুত"},
        {"angle missing", 100, 100, 100, 100, [](TwWorkState& s) { s.diagMethod = "angle"; }, false,
         "০° থেকে ১৮০°-এর মধ্যে কোণ দিন"},
        {"tie-line fits", 100, 100, 100, 100,
         [](TwWorkState& s) {
             s.diagMethod = "tieLine";
             s.tieLine = {"D", 3, 4, 5};
         },
         true, "Tie-line পরিমাপ প্রস্তুত"},
        {"tie-line missing", 100, 100, 100, 100, [](TwWorkState& s) { s.diagMethod = "tieLine"; }, false,
         "Tie-line-এর তিনটি মাপ দিন"},
        {"brahmagupta", 100, 100, 100, 100, [](TwWorkState& s) { s.diagMethod = "brahmagupta"; }, true,
         "ব্রহ্মগুপ্ত পদ্ধতি প্রস্তুত"},
        {"average", 100, 100, 100, 100, [](TwWorkState& s) { s.diagMethod = "average"; }, true,
         "গড় পদ্ধতি প্রস্তুত"},
        {"unknown method counts as average", 100, 100, 100, 100,
         [](TwWorkState& s) { s.diagMethod = "other"; }, true, "গড় পদ্ধতি প্রস্তুত"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwSolver solver;
        setSides(solver, c.n, c.e, c.s, c.w);
        c.setUp(solver.state);
        // The whole state is compared as text, because a readiness check that cleaned sides or
        // remembered a diagonal, as solving does, would alter the document just by being shown.
        const std::string before = solver.state.toJson().dump();
        const TwReadiness r = checkTwMethodReadiness(solver);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.title, c.title);
        EXPECT_FALSE(r.detail.empty());
        EXPECT_EQ(solver.state.toJson().dump(), before);  // changes nothing
    }
}

TEST(TwHasWork, SidesOrTypedInputsCount) {
    TwWorkState empty;
    EXPECT_FALSE(twHasWork(empty));
    // The part count and the direction have default texts in a new state, so they are no sign of
    // work, even when changed.
    empty.inputs["parts"] = "5";
    empty.inputs["dir"] = "E";
    EXPECT_FALSE(twHasWork(empty));
    TwWorkState angle;
    angle.inputs["angle"] = "90";
    EXPECT_TRUE(twHasWork(angle));
    TwWorkState side;
    // NaN is not equal to 0 and so counts as an entry, which a test for a positive side would
    // miss.
    side.sides["W"] = std::nan("");
    EXPECT_TRUE(twHasWork(side));
}
