/*
 * Checks the logic beneath the sheet, without widgets: how the starting state is derived from a
 * document, which sign bulges outwards, how the summary is worded, and what applying, removing or
 * dragging a curve does to the document. Signs run through all of it: a sagitta is positive along
 * the normal (-dy, dx) of its side, so whether it adds area depends on the direction of the
 * outline. Highlight and flash are shared markers outside the workspace, and the tests count the
 * repaints that their changes cause.
 */
#include "freeform/curvetool/curve_side_tool.h"

#include <gtest/gtest.h>

#include "curvetool_fixtures.h"
#include "freeform/curvetool/curve_markers.h"

namespace quillmark::freeform {
namespace {

using testing::CurveHarness;
using testing::curveOf;
using testing::hasInput;
using testing::outline;
using testing::setInputs;
using testing::toastTexts;

// Counter-clockwise with the y axis up: the normal (-dy, dx) of the first side points inwards.
ProjectDocument square() {
    return outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

// A stored curve supplies the type and, through the sign of its sagitta, the side of the bulge.
// Without one the state starts as parabolic and outward. The flipped flag starts false in either
// case, since it is relative to that starting side.
TEST(CurveSideState, StartsFromTheStoredCurveOrTheOutwardSide) {
    struct Case {
        const char* name;
        ProjectDocument document;
        int edge;
        const char* type;
        int sign;
    };
    ProjectDocument storedArc = square();
    CurveSpec arc;
    arc.type = "arc";
    arc.sagitta = -3;
    storedArc.curves.emplace_back("1", arc);
    ProjectDocument storedParabola = square();
    CurveSpec parabola;
    parabola.type = "parabolic";
    parabola.sagitta = 4;
    storedParabola.curves.emplace_back("2", parabola);
    // In this square the outward sign is -1 for every side, so the stored parabola with sagitta 4
    // shows that the stored sign wins over the outward default. Two points enclose nothing, and
    // the sign is then 1.
    const Case cases[] = {
        {"counter-clockwise, no curve", square(), 0, "parabolic", -1},
        {"clockwise, no curve", outline({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), 0, "parabolic", 1},
        {"two points", outline({{0, 0}, {10, 0}}), 0, "parabolic", 1},
        {"stored arc, negative sagitta", storedArc, 1, "arc", -1},
        {"stored parabola, positive sagitta", storedParabola, 2, "parabolic", 1},
    };
    for (const auto& c : cases) {
        const CurveSideState state = initialCurveSideState(c.document, c.edge);
        EXPECT_EQ(state.curveType, c.type) << c.name;
        EXPECT_EQ(state.bulgeSign, c.sign) << c.name;
        EXPECT_FALSE(state.flipped) << c.name;
    }
}

// For the closing side from (0, 10) to (0, 0) the direction is (0, -10) and the normal (10, 0),
// which points into the square, so outward is -1. In the clockwise outline the first side has the
// normal (-10, 0), which already points out, giving 1.
TEST(CurveSideState, DefaultBulgeSidePointsAwayFromThePlot) {
    struct Case {
        const char* name;
        ProjectDocument document;
        int edge;
        int sign;
    };
    const Case cases[] = {
        // The normal (-dy, dx) of the first side points into a counter-clockwise square.
        {"counter-clockwise", square(), 0, -1},
        {"counter-clockwise, closing side", square(), 3, -1},
        {"clockwise", outline({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), 0, 1},
        {"two points", outline({{0, 0}, {10, 0}}), 0, 1},
        // A side of no length tries (0, -1) from its end: below the plot.
        {"side of no length", outline({{0, 0}, {0, 0}, {10, 10}, {0, 10}}), 0, 1},
        {"side of no length, point above", outline({{0, 0}, {0, 0}, {10, -10}, {-10, -10}}), 0,
         -1},
    };
    for (const auto& c : cases) {
        CurveHarness h(c.document);
        EXPECT_EQ(defaultBulgeSide(h.ws(), c.edge), c.sign) << c.name;
    }
}

// The highlight needs both a side and a field. Leaving out either one clears the whole marker
// instead of keeping half of it.
TEST(CurveMarkers, AFocusWithoutAFieldClearsTheSideToo) {
    CurveHarness h(square());
    int repaints = 0;
    h.ws().repaint().addListener([&] { ++repaints; });
    setSideCurveFocus(h.ws(), 1, "chord");
    ASSERT_EQ(sideCurveFocus(), std::optional(SideCurveFocus{1, "chord"}));
    setSideCurveFocus(h.ws(), 1, std::nullopt);
    EXPECT_FALSE(sideCurveFocus().has_value());
    setSideCurveFocus(h.ws(), std::nullopt, "height");
    EXPECT_FALSE(sideCurveFocus().has_value());
    // Three calls give three repaints, although the last call found the marker already clear. A
    // repaint follows each call and not just a change.
    EXPECT_EQ(repaints, 3);
}

// The measures become editable text: 7.12345 is cut to three decimals and 12.5 gets no trailing
// zeros. A stored 0 and an absent input both give an empty field.
TEST(CurveSideState, MeasuresShownWithAtMostThreeDecimalsInBengaliDigits) {
    ProjectDocument document = square();
    setInputs(document, {{"side_0", 12.5}, {"curve_0", 7.12345}, {"side_1", 0}});
    const auto first = initialCurveSideState(document, 0);
    EXPECT_EQ(first.chordText, "১২.৫");
    EXPECT_EQ(first.heightText, "৭.১২৩");
    const auto second = initialCurveSideState(document, 1);
    EXPECT_EQ(second.chordText, "");
    EXPECT_EQ(second.heightText, "");
}

// The summary is built from the raw field texts, so it has to cope with Bengali digits and with
// unreadable input. The unit changes how the radius is written, while the area stays in square
// feet. A parabola shows no radius.
TEST(CurvedSideArea, SummaryTexts) {
    struct Case {
        const char* type;
        const char* chord;
        const char* height;
        bool flipped;
        LengthInputUnit unit;
        const char* expected;
    };
    // For the first case the area is 2/3 x 30 x 3 = 60. The radius of the arcs follows from half
    // the chord and the height: (5 x 5 + 5 x 5) / (2 x 5) = 5.
    const Case cases[] = {
        {"parabolic", "30", "3", false, LengthInputUnit::ftin,
         "পরাবৃত্ত · বাঁকা অংশের ক্ষেত্রফল ৬০.০০০ বর্গফুট · দিক: বর্তমান পাশ"},
        // A semicircle over a chord of 10: 12.5 pi square feet, radius 5.
        {"arc", "১০", "৫", true, LengthInputUnit::ft,
         "বৃত্তাংশ · বাঁকা অংশের ক্ষেত্রফল ৩৯.২৭০ বর্গফুট · Radius ৫.০০′ · দিক: বিপরীত পাশ"},
        {"arc", "10", "5", false, LengthInputUnit::ftin,
         "বৃত্তাংশ · বাঁকা অংশের ক্ষেত্রফল ৩৯.২৭০ বর্গফুট · Radius ৫'-০\" · দিক: বর্তমান পাশ"},
        // 2/3 x 1500 x 60 = 60,000: thousands grouped.
        {"parabolic", "1500", "60", false, LengthInputUnit::ftin,
         "পরাবৃত্ত · বাঁকা অংশের ক্ষেত্রফল ৬০,০০০.০০০ বর্গফুট · দিক: বর্তমান পাশ"},
        {"parabolic", "", "3", false, LengthInputUnit::ftin, "জ্যা ও উচ্চতা—দুইটি ধনাত্মক মাপ দিন।"},
        {"arc", "10", "0", false, LengthInputUnit::ftin, "জ্যা ও উচ্চতা—দুইটি ধনাত্মক মাপ দিন।"},
        {"arc", "-10", "2", false, LengthInputUnit::ftin, "জ্যা ও উচ্চতা—দুইটি ধনাত্মক মাপ দিন।"},
        {"parabolic", "abc", "2", false, LengthInputUnit::ftin, "জ্যা ও উচ্চতা—দুইটি ধনাত্মক মাপ দিন।"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(curvedSideArea(c.type, c.chord, c.height, c.flipped, c.unit), c.expected)
            << c.type << " " << c.chord << " " << c.height;
    }
}

TEST(ApplyCurveToEdge, SemicircleOutwardAddsItsAreaAndFlashesGreen) {
    CurveHarness h(square());
    const auto before = h.ws().revision();
    // The side is drawn 10 long and measured 10, so the height is not scaled: 5 x 10 / 10 with
    // sign -1 gives the sagitta -5.
    applyCurveToEdge(h.ws(), 0, "arc", 10, 5, -1);
    const CurveSpec* curve = curveOf(h.ws().document(), 0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->type, "arc");
    EXPECT_DOUBLE_EQ(curve->t, 0.5);
    EXPECT_DOUBLE_EQ(curve->sagitta, -5);
    EXPECT_EQ(curve->measurementMode, "midpoint");
    EXPECT_FALSE(curve->originalSagitta.has_value());
    EXPECT_EQ(h.ws().document().numericInputs.at("side_0"), 10);
    EXPECT_EQ(h.ws().document().numericInputs.at("curve_0"), 5);
    // The curve and both inputs go in as one revision, so a single undo step covers them.
    EXPECT_EQ(h.ws().revision(), before + 1);
    EXPECT_TRUE(h.ws().canUndo());
    // 12.5 pi = 39.2699...
    EXPECT_EQ(toastTexts(h.ws(), ToastKind::success),
              std::vector<std::string>{"বাঁকা অংশ +৩৯.২৭০ বর্গফুট"});
    ASSERT_TRUE(curveAreaFlash().edgeIndex.has_value());
    EXPECT_EQ(*curveAreaFlash().edgeIndex, 0);
    EXPECT_TRUE(curveAreaFlash().added);
    EXPECT_TRUE(curveAreaFlashActive(h.ws().now()));
    // An exact comparison works because the harness clock stands still between setting the expiry
    // and reading it.
    EXPECT_EQ(*curveAreaFlash().expiry - h.ws().now(), 1800);
    // The expiry itself is already outside the flash: the interval is half open.
    EXPECT_FALSE(curveAreaFlashActive(*curveAreaFlash().expiry));
}

// The same semicircle on the other side of the chord lies inside the square, so the toast shows
// the same amount taken away. Its sign is the typographic minus, not an ASCII hyphen, which
// matters when the text is compared.
TEST(ApplyCurveToEdge, InwardBulgeIsSubtractedAndFlashesRed) {
    CurveHarness h(square());
    applyCurveToEdge(h.ws(), 0, "arc", 10, 5, +1);
    EXPECT_DOUBLE_EQ(curveOf(h.ws().document(), 0)->sagitta, 5);
    EXPECT_EQ(toastTexts(h.ws(), ToastKind::success),
              std::vector<std::string>{"বাঁকা অংশ −৩৯.২৭০ বর্গফুট"});
    EXPECT_FALSE(curveAreaFlash().added);
}

TEST(ApplyCurveToEdge, HeightScaledToTheDrawnSide) {
    // Drawn 200 units long, measured 40 feet with a 2-foot bulge: drawn at 10 units.
    for (int sign : {1, -1}) {
        CurveHarness h(outline({{0, 0}, {200, 0}, {200, 100}, {0, 100}}));
        applyCurveToEdge(h.ws(), 0, "parabolic", 40, 2, sign);
        EXPECT_DOUBLE_EQ(curveOf(h.ws().document(), 0)->sagitta, 10.0 * sign);
        // The inputs hold the measured feet and stay positive for both signs. The direction of the
        // bulge lives in the sagitta alone.
        EXPECT_EQ(h.ws().document().numericInputs.at("side_0"), 40);
        EXPECT_EQ(h.ws().document().numericInputs.at("curve_0"), 2);
    }
}

// Applying to a side that already has a curve edits its entry instead of adding a second one. What
// belongs to the skewed measurement goes, namely the position 0.3, the original sagitta and the
// station input, while keys the program does not know survive.
TEST(ApplyCurveToEdge, SkewedCurveBecomesMidpointKeepingUnknownKeys) {
    ProjectDocument document = square();
    CurveSpec skewed;
    skewed.type = "arc";
    skewed.t = 0.3;
    skewed.sagitta = 2;
    skewed.measurementMode = "skewed";
    skewed.originalSagitta = 1.5;
    skewed.unknownKeys["note"] = "kept";
    document.curves.emplace_back("0", skewed);
    // A second curve on another side shows that the list keeps its length and order.
    CurveSpec other;
    document.curves.emplace_back("2", other);
    setInputs(document, {{"side_0", 10}, {"curve_0", 2}, {"curve_station_0", 3}});
    CurveHarness h(document);
    applyCurveToEdge(h.ws(), 0, "parabolic", 10, 1, 1);
    const auto& curves = h.ws().document().curves;
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].first, "0");  // replaced in its place
    EXPECT_EQ(curves[0].second.type, "parabolic");
    EXPECT_DOUBLE_EQ(curves[0].second.t, 0.5);
    EXPECT_EQ(curves[0].second.measurementMode, "midpoint");
    EXPECT_FALSE(curves[0].second.originalSagitta.has_value());
    EXPECT_EQ(curves[0].second.unknownKeys.value("note", ""), "kept");
    EXPECT_FALSE(hasInput(h.ws().document(), "curve_station_0"));
    // Undo brings the skewed curve and its station back in one step.
    h.ws().undo();
    EXPECT_EQ(curveOf(h.ws().document(), 0)->measurementMode, "skewed");
    EXPECT_EQ(h.ws().document().numericInputs.at("curve_station_0"), 3);
}

// Removes the curve together with its height and station inputs. The length of the side is a
// measure of its own and stays, as does the height input of side 2.
TEST(RemoveEdgeCurve, StraightensAndKeepsTheSideLength) {
    ProjectDocument document = square();
    CurveSpec curve;
    document.curves.emplace_back("1", curve);
    setInputs(document, {{"side_1", 12}, {"curve_1", 2}, {"curve_station_1", 4}, {"curve_2", 1}});
    CurveHarness h(document);
    removeEdgeCurve(h.ws(), 1);
    EXPECT_EQ(curveOf(h.ws().document(), 1), nullptr);
    EXPECT_EQ(h.ws().document().numericInputs.at("side_1"), 12);
    EXPECT_FALSE(hasInput(h.ws().document(), "curve_1"));
    EXPECT_FALSE(hasInput(h.ws().document(), "curve_station_1"));
    EXPECT_EQ(h.ws().document().numericInputs.at("curve_2"), 1);
    EXPECT_TRUE(h.ws().canUndo());
}

// The threshold is in screen pixels, so the bulge is multiplied by the zoom and its sign is
// ignored: -1.5 at zoom 2 is exactly 3 and counts, 1.49 at zoom 2 is 2.98 and does not. An edge
// index of -1 means no drag, however large the bulge.
TEST(FinishCurveDrag, BendsOfThreeScreenPixelsOrMoreMakeACurve) {
    struct Case {
        const char* name;
        int edge;
        double bulge;
        double zoom;
        bool curve;
    };
    const Case cases[] = {
        {"at three pixels", 1, -1.5, 2, true},
        {"above", 1, 4, 1, true},
        {"just below", 1, 1.49, 2, false},
        {"no drag", -1, 10, 1, false},
    };
    for (const auto& c : cases) {
        CurveHarness h(square());
        h.ws().setView(c.zoom, 0, 0);
        // Written straight into the document, which leaves no undo step behind, so canUndo below
        // speaks for the drag alone. The revision is read after this for the same reason.
        setInputs(h.ws().document(), {{"side_1", 10}});
        const auto revision = h.ws().revision();
        int cleared = 0;
        CurveDragState drag{c.edge, c.bulge};
        // Whatever the outcome, the drag state is reset to -1 and the callback runs once, so a
        // bend that is too small does not linger on the canvas.
        finishCurveDrag(drag, h.ws(), [&](FreeformWorkspace&) { ++cleared; });
        EXPECT_EQ(drag.edgeIndex, -1) << c.name;
        EXPECT_EQ(cleared, 1) << c.name;
        const CurveSpec* curve = curveOf(h.ws().document(), c.edge);
        EXPECT_EQ(curve != nullptr, c.curve) << c.name;
        EXPECT_EQ(h.ws().canUndo(), c.curve) << c.name;
        EXPECT_EQ(h.ws().revision() != revision, c.curve) << c.name;
        if (c.curve) {
            EXPECT_EQ(curve->type, "parabolic") << c.name;
            // The dragged bulge is already in drawing units and is stored unscaled, unlike a
            // height passed to applyCurveToEdge.
            EXPECT_DOUBLE_EQ(curve->sagitta, c.bulge) << c.name;
            EXPECT_EQ(curve->measurementMode, "midpoint") << c.name;
            EXPECT_EQ(toastTexts(h.ws(), ToastKind::success),
                      std::vector<std::string>{
                          "কার্ভ তৈরি হয়েছে। মাঝের ✎ বাটনে ট্যাপ করে ধরন বা সঠিক মাপ দিতে পারবেন।"})
                << c.name;
            // The inputs are not touched.
            EXPECT_FALSE(hasInput(h.ws().document(), "curve_" + std::to_string(c.edge)));
        } else {
            EXPECT_TRUE(h.ws().toasts().empty()) << c.name;
        }
    }
}

// Setting and clearing the highlight repaints twice; starting and ending the flash adds one
// repaint each, which makes four.
TEST(CurveMarkers, HighlightRepaintsAndFlashEndsByItsTimer) {
    CurveHarness h(square());
    int repaints = 0;
    h.ws().repaint().addListener([&] { ++repaints; });
    setSideCurveFocus(h.ws(), 2, "height");
    ASSERT_TRUE(sideCurveFocus().has_value());
    EXPECT_EQ(*sideCurveFocus(), (SideCurveFocus{2, "height"}));
    setSideCurveFocus(h.ws(), std::nullopt, std::nullopt);
    EXPECT_FALSE(sideCurveFocus().has_value());
    EXPECT_EQ(repaints, 2);

    flashCurveAdjustment(h.ws(), 1, true);
    EXPECT_EQ(repaints, 3);
    EXPECT_TRUE(curveAreaFlashActive(h.ws().now()));
    // The harness clock does not move, so the expiry time is not reached by it. The flash ends
    // because a timer fires while events are pumped, and the limit of 5000 leaves room beyond the
    // 1800 set as its lifetime.
    ASSERT_TRUE(quillmark::testing::pumpUntil([] { return !curveAreaFlash().edgeIndex; }, 5000));
    EXPECT_FALSE(curveAreaFlash().expiry.has_value());
    EXPECT_EQ(repaints, 4);
}

}  // namespace
}  // namespace quillmark::freeform
