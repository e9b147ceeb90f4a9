// Measurement keys, corner and segment names, Bengali number texts, curved-side geometry and the
// outside angle of drawn corners.
#include "tools/land_measurement/lm_keys.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <algorithm>
#include <cmath>

using namespace quillmark::landmeasure;

TEST(LandKeys, BengaliDigitsOfNumbersAndTexts) {
    EXPECT_EQ(toBengaliDigits(12.5), "১২.৫");
    // A double keeps at least one decimal, while the whole number 7 below gets none.
    EXPECT_EQ(toBengaliDigits(12.0), "১২.০");
    EXPECT_EQ(toBengaliDigits(1e21), "১e+২১");
    EXPECT_EQ(toBengaliDigits(std::nan("")), "NaN");
    EXPECT_EQ(toBengaliDigits(7), "৭");
    // Only the digits are exchanged; letters and the minus sign pass through.
    EXPECT_EQ(toBengaliDigits(std::string_view("x-3")), "x-৩");
    EXPECT_EQ(bengaliTwoDecimals(3), "৩.০০");
    EXPECT_EQ(bengaliTwoDecimals(std::nan("")), "NaN");
    EXPECT_EQ(fixedDecimals(2, 1.005), "1.00");  // the binary value lies below 1.005
    // Negative zero loses its sign.
    EXPECT_EQ(fixedDecimals(1, -0.0), "0.0");
    EXPECT_EQ(fixedDecimals(2, 10.125), "10.13");  // an exact half goes away from zero
    // Rounding halves to even, as printf commonly does, would give -2 here and 10.12 above.
    EXPECT_EQ(fixedDecimals(0, -2.5), "-3");
    EXPECT_EQ(fixedDecimals(2, -INFINITY), "-Infinity");
}

TEST(LandKeys, NamesOfCornersAndSegments) {
    EXPECT_EQ(cornerLetter(0), "A");
    EXPECT_EQ(cornerLetter(25), "Z");
    EXPECT_EQ(letterForIndex(2), "c");
    struct Case {
        int i, j, n;
        const char* name;
    };
    // Neighbouring corners are named after the side's first corner in outline order, whichever is
    // given first: 2 and 1 give B, and 3 and 0 of four wrap round to D. With five corners, 0 and 3
    // are no neighbours, so they form a diagonal.
    for (const Case& c : {Case{0, 1, 4, "A"}, Case{3, 0, 4, "D"}, Case{0, 2, 4, "কর্ণ(AC)"},
                          Case{2, 1, 4, "B"}, Case{0, 3, 5, "কর্ণ(AD)"}}) {
        EXPECT_EQ(segmentName(c.i, c.j, c.n), c.name) << c.i << "-" << c.j;
    }
    EXPECT_EQ(diagonalKey(3, 1), "diag_1_3");
    EXPECT_EQ(lengthKeyBetween(4, 0, 3), "side_3");
    EXPECT_EQ(lengthKeyBetween(4, 2, 1), "side_1");
    EXPECT_EQ(lengthKeyBetween(5, 3, 0), "diag_0_3");
}

TEST(LandKeys, MeasuredLengthsByTheKeyRule) {
    MeasurementInputs inputs;
    inputs.set("side_3", 42.0);
    inputs.set("diag_1_3", std::nullopt);
    EXPECT_EQ(measuredLengthBetween(inputs, 4, 0, 3), 42.0);
    EXPECT_EQ(measuredLengthBetween(inputs, 4, 0, 2), 0.0);  // absent
    EXPECT_EQ(measuredLengthBetween(inputs, 4, 3, 1), 0.0);  // present without a value
    inputs.set("diag_0_2", 17.5);
    EXPECT_EQ(measuredLengthBetween(inputs, 4, 2, 0), 17.5);
    // The two lookups treat gaps differently: inputValue gives NaN for an absent key and 0 for a
    // key without a value, while measuredLengthBetween gives 0 for both.
    EXPECT_TRUE(std::isnan(inputValue(inputs, "side_0")));
    EXPECT_EQ(inputValue(inputs, "diag_1_3"), 0.0);
}

TEST(LandKeys, CurvedSideApexAndDrawnCurvePassThroughTheirPoints) {
    const LandPoint a{0, 0}, b{10, 0};
    // 0.3 of the way along a chord of 10 is x = 3, and the offset of 2 is set off at right angles
    // to it.
    const LandPoint apex = curvedSideApex(a, b, 2, 0.3);
    EXPECT_NEAR(apex.x, 3, 1e-12);
    EXPECT_NEAR(apex.y, 2, 1e-12);
    // A side of no length has no direction to set the offset off from, so the corner itself comes
    // back.
    EXPECT_EQ(curvedSideApex(a, a, 2, 0.3), a);

    // A parabola is drawn through the apex over the chord's middle, whatever t is.
    QPainterPath parabola(QPointF(0, 0));
    addCurvedSide(parabola, a, b, false, 2);
    EXPECT_NEAR(parabola.pointAtPercent(0.5).x(), 5, 1e-3);
    EXPECT_NEAR(parabola.pointAtPercent(0.5).y(), 2, 1e-3);
    EXPECT_EQ(parabola.currentPosition(), QPointF(10, 0));

    // A half circle on either side of the chord.
    for (double offset : {5.0, -5.0}) {
        QPainterPath arc(QPointF(0, 0));
        // With a chord of 10, an offset of 5 equals the radius, the point where the short and the
        // long way round are equally long.
        addCurvedSide(arc, a, b, true, offset);
        EXPECT_NEAR(arc.pointAtPercent(0.5).x(), 5, 1e-2) << offset;
        EXPECT_NEAR(arc.pointAtPercent(0.5).y(), offset, 1e-2) << offset;
        EXPECT_NEAR(arc.currentPosition().x(), 10, 1e-6);
        EXPECT_NEAR(arc.currentPosition().y(), 0, 1e-6);
    }
    // A shallow arc does not take the long way round.
    QPainterPath shallow(QPointF(0, 0));
    addCurvedSide(shallow, a, b, true, 1);
    // The circle's radius is (25 + 1) / 2 = 13, so the long way round would be 25 high instead of
    // 1.
    EXPECT_LT(shallow.boundingRect().height(), 1.01);
}

TEST(LandKeys, OutsideAnglesWhicheverWayTheOutlineRuns) {
    std::vector<LandPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<LandPoint> reversed(square.rbegin(), square.rend());
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(*cornerOutsideAngle(square, i), 270, 1e-9);
        EXPECT_NEAR(*cornerOutsideAngle(reversed, i), 270, 1e-9);
    }
    std::vector<LandPoint> ell{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    // Corner 3 is the notch: 270 degrees inside leave 90 outside. In the reversed list it sits at
    // index 2.
    EXPECT_NEAR(*cornerOutsideAngle(ell, 3), 90, 1e-9);
    EXPECT_NEAR(*cornerOutsideAngle(ell, 1), 270, 1e-9);
    std::vector<LandPoint> ellBack(ell.rbegin(), ell.rend());
    EXPECT_NEAR(*cornerOutsideAngle(ellBack, 2), 90, 1e-9);
    EXPECT_FALSE(cornerOutsideAngle({}, 0));
    // No corners give no angle at all, but a NaN coordinate gives an angle that is NaN, so a
    // caller has to tell the two apart.
    EXPECT_TRUE(std::isnan(*cornerOutsideAngle({{0, 0}, {std::nan(""), 0}, {1, 1}}, 0)));
}
