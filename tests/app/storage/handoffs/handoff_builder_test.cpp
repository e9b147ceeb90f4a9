/*
 * Feeds small plots with easily computed coordinates to the hand-off builder and reads the JSON
 * document it returns: drawing size, shapes, labels and plot table. The helpers supply square
 * plots in feet, a clock with one fixed value, and the labels of one kind. The numbers follow from
 * a drawing whose longer side is scaled to 600 units with a margin of 80 around it. The last tests
 * call the text angle and label point functions directly, without a document.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "storage/handoffs/pd_handoff_builder.h"

namespace quillmark {
namespace {

using loose_json::PdJson;

// The corners run (x, y), (x + side, y), (x + side, y + side), (x, y + side). Side texts, side
// curves, corner letters and diagonals refer to this order by index, so side 1 lies at the greater
// x and side 3 at the smaller one. A decimal is 435.6 square feet: a side of 100 gives 10000 /
// 435.6 = 22.957.
PlotShapeInput square(double x, double y, double side) {
    PlotShapeInput plot;
    plot.points = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    plot.areaDecimal = side * side / 435.6;
    return plot;
}

HandoffExtras fixedClock() {
    HandoffExtras extras;
    // Pins the value that the builder writes as ts, so that it can be compared exactly.
    extras.clock = [] { return std::int64_t{1700000000123}; };
    return extras;
}

// Returns copies in document order, which the tests that compare whole lists of texts depend on.
std::vector<PdJson> labelsOfKind(const PdJson& doc, const std::string& kind) {
    std::vector<PdJson> out;
    for (const PdJson& label : doc["drawing"]["labels"]) {
        // Corner letters carry no kind, so the lookup needs a default; it makes them count as an
        // empty kind.
        if (label.value("kind", std::string()) == kind) out.push_back(label);
    }
    return out;
}

TEST(HandoffBuilder, SquareOfHundredFeetFillsSevenHundredSixtyUnits) {
    PlotShapeInput plot = square(0, 0, 100);
    plot.plotName = "ক";
    plot.dagNo = "১২৩";
    const auto doc = buildPrintDeskHandoff(PdJson{{"title", "জমি পরিমাপ রিপোর্ট"}}, {plot},
                                           "land_measurement", fixedClock());
    ASSERT_TRUE(doc);
    // The 100 feet take 600 units and the margins add 2 * 80, which makes 760. One foot is 6
    // units, hence 1/6 foot per unit below.
    EXPECT_DOUBLE_EQ((*doc)["drawing"]["W"].get<double>(), 760);
    EXPECT_DOUBLE_EQ((*doc)["drawing"]["H"].get<double>(), 760);
    EXPECT_DOUBLE_EQ((*doc)["map"]["feetPerPixel"].get<double>(), 1.0 / 6);
    const PdJson& shape = (*doc)["drawing"]["shapes"][0];
    // Corners at 80 and 680; the box grows by 8 and the points are relative to it.
    EXPECT_DOUBLE_EQ(shape["x"].get<double>(), 72);
    // 600 + 2 * 8 = 616. Corner 2 sits at 680 - 72 = 608 within the box, and corner 0 at 80 - 72 =
    // 8.
    EXPECT_DOUBLE_EQ(shape["w"].get<double>(), 616);
    EXPECT_DOUBLE_EQ(shape["points"][2]["x"].get<double>(), 608);
    EXPECT_DOUBLE_EQ(shape["cornerDots"][0]["y"].get<double>(), 8);
    // Key order of the document and of its style.
    std::vector<std::string> keys;
    for (auto it = doc->begin(); it != doc->end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"qm_pd_version", "source", "ts", "handoff", "title",
                                              "map", "drawing", "plotTable", "style"}));
    EXPECT_EQ((*doc)["ts"].get<std::int64_t>(), 1700000000123);
    EXPECT_EQ((*doc)["style"].begin().key(), "lineColor");
    EXPECT_EQ((*doc)["style"]["dimensionDensity"], "smart");
    // Name on the identity label, dag number in the table.
    const auto identity = labelsOfKind(*doc, "plotIdentity");
    ASSERT_EQ(identity.size(), 1u);
    EXPECT_EQ(identity[0]["text"], "ক");
    EXPECT_EQ(identity[0]["serialText"], "১");
    const PdJson& row = (*doc)["plotTable"]["rows"][0];
    EXPECT_EQ(row["dag"], "১২৩");
    // The area is rounded to three places and written in Bengali digits.
    EXPECT_EQ(row["area"], "২২.৯৫৭ শতক");
}

TEST(HandoffBuilder, UnnamedPlotShowsItsNumberAndADashInTheTable) {
    const auto doc = buildPrintDeskHandoff(PdJson::object(), {square(0, 0, 10), square(10, 0, 10)},
                                           "tetrawise", fixedClock());
    ASSERT_TRUE(doc);
    const auto identity = labelsOfKind(*doc, "plotIdentity");
    ASSERT_EQ(identity.size(), 2u);
    EXPECT_EQ(identity[1]["text"], "২");
    // Without a name or dag number the label uses the plot's position, counted from 1, for both
    // texts. The table keeps the two apart: a dash for the dag, the position as serial.
    EXPECT_EQ(identity[1]["dagText"], "২");
    EXPECT_EQ((*doc)["plotTable"]["rows"][1]["dag"], "—");
    EXPECT_EQ((*doc)["plotTable"]["rows"][1]["serial"], "২");
}

TEST(HandoffBuilder, SharedSideIsLabelledOnceByTheFirstPlot) {
    PlotShapeInput left = square(0, 0, 10);
    left.sideTexts = {"a", "shared-first", "c", "d"};
    PlotShapeInput right = square(10, 0, 10);
    // The shared side runs from (10, 0) to (10, 10) in the left plot and from (10, 10) to (10, 0)
    // in the right one, so it must be recognised whatever its direction. The plot listed first
    // keeps its text.
    right.sideTexts = {"e", "f", "g", "shared-second"};
    const auto doc = buildPrintDeskHandoff(PdJson::object(), {left, right}, "t", fixedClock());
    ASSERT_TRUE(doc);
    std::vector<std::string> texts;
    for (const PdJson& label : labelsOfKind(*doc, "seg")) texts.push_back(label["text"]);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "shared-first", "c", "d", "e", "f", "g"}));
}

TEST(HandoffBuilder, CurvedSideCarriesItsLabelOnTheMiddleCurvePoint) {
    PlotShapeInput plot = square(0, 0, 100);
    // Sides beyond the end of the list get no label, which is why a single one is expected.
    plot.sideTexts = {"arc"};
    plot.sideCurves[0] = {{25, -10}, {50, -20}, {75, -10}};
    const auto doc = buildPrintDeskHandoff(PdJson::object(), {plot}, "t", fixedClock());
    ASSERT_TRUE(doc);
    const auto seg = labelsOfKind(*doc, "seg");
    ASSERT_EQ(seg.size(), 1u);
    const double scale = 600.0 / 120;  // the curve widens the box to 120 feet tall
    EXPECT_DOUBLE_EQ(seg[0]["lineMidX"].get<double>(), 50 * scale + 80);
    // The middle curve point (50, -20) is the topmost point of the drawing, so it lands exactly on
    // the margin. Its x is 50 * 5 + 80 = 330.
    EXPECT_DOUBLE_EQ(seg[0]["lineMidY"].get<double>(), 80);
    // The outline runs through the curve points after the first corner.
    EXPECT_EQ((*doc)["drawing"]["shapes"][0]["points"].size(), 7u);
    EXPECT_EQ((*doc)["drawing"]["shapes"][0]["cornerDots"].size(), 4u);
}

TEST(HandoffBuilder, CornerLettersSitFourteenUnitsOutward) {
    // The two sizes give 60 and 0.6 units per foot. The same expected offset for both shows that
    // the 14 is measured in drawing units, not in feet.
    for (double side : {10.0, 1000.0}) {
        PlotShapeInput plot = square(0, 0, side);
        // The empty letter of corner 1 produces no label, so three remain.
        plot.cornerLetters = {"A", "", "C", "D"};
        const auto doc = buildPrintDeskHandoff(PdJson::object(), {plot}, "t", fixedClock());
        ASSERT_TRUE(doc);
        std::vector<PdJson> letters;
        for (const PdJson& label : (*doc)["drawing"]["labels"]) {
            if (!label.contains("kind")) letters.push_back(label);
        }
        ASSERT_EQ(letters.size(), 3u);
        EXPECT_EQ(letters[0]["text"], "A");
        const double cx = letters[0]["x"].get<double>() + letters[0]["w"].get<double>() / 2;
        const double cy = letters[0]["y"].get<double>() + letters[0]["h"].get<double>() / 2;
        // Corner A is drawn at (80, 80) and its letter moves outward along the diagonal, by 14 /
        // sqrt(2), about 9.9, on each axis. The centre of the label box is compared, since x and y
        // are its corner.
        EXPECT_NEAR(cx, 80 - 14 / std::sqrt(2.0), 1e-9);
        EXPECT_NEAR(cy, 80 - 14 / std::sqrt(2.0), 1e-9);
    }
}

TEST(HandoffBuilder, DiagonalOutOfRangeIsNeitherDrawnNorLabelled) {
    PlotShapeInput plot = square(0, 0, 10);
    // The plot has corners 0 to 3, so the end index 7 drops the second diagonal together with its
    // text, although its start index exists.
    plot.diagonals = {{0, 2, "14.14"}, {1, 7, "bad"}};
    const auto doc = buildPrintDeskHandoff(PdJson::object(), {plot}, "t", fixedClock());
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["drawing"]["shapes"][0]["diagonals"].size(), 1u);
    const auto diag = labelsOfKind(*doc, "diag");
    ASSERT_EQ(diag.size(), 1u);
    EXPECT_EQ(diag[0]["text"], "14.14");
    EXPECT_EQ(diag[0]["color"], "#475569");
    EXPECT_FALSE(diag[0].contains("lineMidX"));
}

TEST(HandoffBuilder, NoDocumentWithoutAValidPlotOrWithoutExtent) {
    HandoffExtras extras = fixedClock();
    // Free texts and segments do not make a document by themselves; at least one valid plot is
    // needed.
    extras.texts = {{{1, 1}, "x"}};
    extras.segments = {{{0, 0}, {5, 5}, "7"}};
    EXPECT_FALSE(buildPrintDeskHandoff(PdJson::object(), {}, "t", extras));
    PlotShapeInput point;
    // Three equal corners span no width or height, so there is nothing to derive a scale from.
    point.points = {{3, 3}, {3, 3}, {3, 3}};
    EXPECT_FALSE(buildPrintDeskHandoff(PdJson::object(), {point}, "t", fixedClock()));
    PlotShapeInput broken = square(0, 0, 10);
    // One coordinate that is not a number rules out the whole plot, and here it is the only one.
    broken.points[1].x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(buildPrintDeskHandoff(PdJson::object(), {broken}, "t", fixedClock()));
}

TEST(HandoffBuilder, LabelBoxesHaveAFloorWidthAndFontHeight) {
    HandoffExtras extras = fixedClock();
    extras.texts = {{{5, 5}, "i", 9, 0}, {{5, 6}, "a long note", 20, 30}};
    const auto doc = buildPrintDeskHandoff(PdJson::object(), {square(0, 0, 10)}, "t", extras);
    ASSERT_TRUE(doc);
    const PdJson& labels = (*doc)["drawing"]["labels"];
    // Free texts come last in the label list, so they are found by counting from its end.
    const PdJson& small = labels[labels.size() - 2];
    // One character at size 9 would need 9 * 0.62 + 8 = 13.58, which is below the floor of 24. The
    // longer text has 11 characters and gets 11 * 20 * 0.62 + 8 = 144.4.
    EXPECT_DOUBLE_EQ(small["w"].get<double>(), 24);
    EXPECT_DOUBLE_EQ(small["h"].get<double>(), 15);
    const PdJson& wide = labels[labels.size() - 1];
    EXPECT_DOUBLE_EQ(wide["w"].get<double>(), 11 * 20 * 0.62 + 8);
    EXPECT_NEAR(wide["rotDeg"].get<double>(), 30, 1e-9);
}

TEST(HandoffBuilder, LinesAndSegmentsOnALabelledSideGetNoSecondLabel) {
    PlotShapeInput plot = square(0, 0, 10);
    plot.sideTexts = {"top"};
    HandoffExtras extras = fixedClock();
    // The first line covers the labelled side and the first segment covers it in reverse, so both
    // lose their text. The second segment has no length and gets none either. Only the line at y =
    // 5 adds a label.
    extras.lines = {{{{0, 0}, {10, 0}}, "again", true, 1.5}, {{{0, 5}, {10, 5}}, "middle"}};
    extras.segments = {{{10, 0}, {0, 0}, "reverse"}, {{0, 10}, {0, 10}, "zero"}};
    const auto doc = buildPrintDeskHandoff(PdJson::object(), {plot}, "t", extras);
    ASSERT_TRUE(doc);
    std::vector<std::string> texts;
    for (const PdJson& label : labelsOfKind(*doc, "seg")) texts.push_back(label["text"]);
    EXPECT_EQ(texts, (std::vector<std::string>{"top", "middle"}));
    // A line that lost its label is still drawn, as an open shape after the plot at index 0. A
    // solid line leaves the dashed key out instead of storing false.
    const PdJson& dashed = (*doc)["drawing"]["shapes"][1];
    EXPECT_EQ(dashed["closed"], false);
    EXPECT_EQ(dashed["dashed"], true);
    EXPECT_FALSE((*doc)["drawing"]["shapes"][2].contains("dashed"));
}

TEST(HandoffBuilder, UprightAngleNeverReadsUpsideDown) {
    EXPECT_DOUBLE_EQ(uprightAngle({0, 0}, {10, 0}), 0);
    // A right-to-left line turns by half a turn: its text runs left to right again.
    const double back = uprightAngle({10, 0}, {0, 0});
    // Sine and cosine are compared because 0 and a full turn are the same direction but different
    // numbers.
    EXPECT_NEAR(std::cos(back), 1, 1e-12);
    EXPECT_NEAR(std::sin(back), 0, 1e-12);
    // atan2(-1, -1) is -135 degrees, and half a turn more gives 45. The vertical line below stays
    // at 90 degrees without being turned.
    EXPECT_NEAR(uprightAngle({0, 0}, {-1, -1}), std::atan2(-1.0, -1.0) + std::acos(-1.0), 1e-12);
    EXPECT_NEAR(uprightAngle({0, 0}, {0, 10}), std::acos(-1.0) / 2, 1e-12);
}

TEST(HandoffBuilder, InteriorPointAvoidsTheNotchOfAnLShape) {
    // The corners average to (40, 40), which lies in the notch, where both x and y exceed 20.
    const std::vector<HandoffPoint> shape{{0, 0},   {100, 0},  {100, 20},
                                          {20, 20}, {20, 100}, {0, 100}};
    const HandoffPoint p = interiorLabelPoint(shape);
    // The centroid of the corners lies outside the L; the label point must be inside it.
    EXPECT_TRUE((p.x <= 20 && p.y <= 100) || (p.y <= 20 && p.x <= 100));
    const HandoffPoint centre = interiorLabelPoint({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(centre, (HandoffPoint{5, 5}));
}

TEST(HandoffBuilder, InteriorPointOfAThinFrameTakesTheFirstCandidate) {
    // A thin L along two edges of its box: the average of the corners and every grid candidate
    // lie outside it, and the average, scored lower than the grid, does not win the tie.
    const std::vector<HandoffPoint> frame{{0, 0}, {70, 0}, {70, 1}, {1, 1}, {1, 70}, {0, 70}};
    // The corners average to 142 / 6, about 23.7, on both axes, while the arms are only 1 wide.
    // The answer (10, 10) is outside the outline too, so a caller cannot count on an inside point
    // for every shape.
    EXPECT_EQ(interiorLabelPoint(frame), (HandoffPoint{10, 10}));
}

}  // namespace
}  // namespace quillmark
