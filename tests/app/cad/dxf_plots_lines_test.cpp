// Plots and lines in feet for the measuring tools: closing rules, arcs of bulges, units from the
// drawing or the caller, the cap on lines, layers, and drawings with nothing to take.

#include "cad/dxf_plots_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "../../support/large_dxf.h"
#include "cad/dxf_reader.h"
#include "dxf_test_support.h"

namespace quillmark::cad {
namespace {

using test::entitiesDxf;
using test::Json;
using test::Pairs;
using test::readFixture;

using test::kFeetPerMetre;

// Writes one LWPOLYLINE as group pairs: 10 and 20 for each vertex, then 42 for its bulge, which
// bends the segment that starts there. Bulges may be fewer than points, and the vertices past
// their end get no 42 at all. std::to_string keeps six decimals, so coordinates finer than that
// would be rounded.
Pairs lwpolylinePairs(const std::vector<std::pair<double, double>>& points, int flag70,
                      const std::vector<double>& bulges = {}) {
    Pairs pairs = {{0, "LWPOLYLINE"}, {8, "L"}, {70, std::to_string(flag70)}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        pairs.push_back({10, std::to_string(points[i].first)});
        pairs.push_back({20, std::to_string(points[i].second)});
        if (i < bulges.size()) pairs.push_back({42, std::to_string(bulges[i])});
    }
    return pairs;
}

// The default scale of 1.0 keeps results in the numbers the records were written in, apart from
// the sign of y. Passing std::nullopt leaves the scale to the drawing's unit instead.
CadPlotsAndLines fromRecords(const Pairs& records, std::optional<double> scale = 1.0) {
    return cadPlotsAndLines(readDxf(entitiesDxf(records)), scale);
}

// A closed flag makes a plot, and so does an open ring of five points whose last repeats the
// first; the repeat is dropped, leaving 4. A ring of three encloses nothing and stays a line with
// all 3 points. A closed outline of two points becomes neither plot nor line.
TEST(CadPlotsAndLines, ClosingRules) {
    struct Case {
        const char* name;
        Pairs records;
        std::size_t plots;
        std::size_t lines;
        std::size_t points;  // of the only outline
    };
    const std::vector<Case> cases = {
        {"closed_square", lwpolylinePairs({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 1), 1, 0, 4},
        {"open_ring_of_five", lwpolylinePairs({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}}, 0), 1, 0,
         4},
        {"open_ring_of_three_stays_a_line", lwpolylinePairs({{0, 0}, {4, 0}, {0, 0}}, 0), 0, 1, 3},
        {"line_with_equal_ends",
         {{0, "LINE"}, {10, "2"}, {20, "2"}, {11, "2"}, {21, "2"}},
         0,
         1,
         2},
        {"closed_with_two_points_dropped", lwpolylinePairs({{0, 0}, {4, 0}}, 1), 0, 0, 0},
        {"single_point_skipped", lwpolylinePairs({{0, 0}}, 0), 0, 0, 0},
        {"polyline_2d_flag_512_is_open",
         {{0, "POLYLINE"},
          {70, "512"},
          {0, "VERTEX"},
          {10, "0"},
          {20, "0"},
          {0, "VERTEX"},
          {10, "1"},
          {20, "0"},
          {0, "VERTEX"},
          {10, "1"},
          {20, "1"},
          {0, "SEQEND"}},
         0,
         1,
         3},
        {"polyline_2d_flag_1_is_closed",
         {{0, "POLYLINE"},
          {70, "1"},
          {0, "VERTEX"},
          {10, "0"},
          {20, "0"},
          {0, "VERTEX"},
          {10, "1"},
          {20, "0"},
          {0, "VERTEX"},
          {10, "1"},
          {20, "1"},
          {0, "SEQEND"}},
         1,
         0,
         3},
        {"other_kinds_skipped",
         {{0, "CIRCLE"}, {40, "1"}, {0, "ARC"}, {40, "1"}, {0, "TEXT"}, {1, "x"}},
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CadPlotsAndLines result = fromRecords(c.records);
        EXPECT_EQ(result.plots.size(), c.plots);
        EXPECT_EQ(result.lines.size(), c.lines);
        // Cases that expect nothing leave points at 0, and there is no outline to count then.
        if (c.plots + c.lines == 1) {
            const CadOutline& only = c.plots ? result.plots[0] : result.lines[0];
            EXPECT_EQ(only.points.size(), c.points);
        }
    }
}

// The expected circle is worked out here from the chord and the bulge alone, so the check does not
// repeat the way bulgeArcPoints steps along the arc.
TEST(CadPlotsAndLines, BulgesBecomeArcPoints) {
    struct Case {
        double bulge;
        // Points strictly between the two ends: 24 steps leave 23, and 4 steps leave 3.
        std::size_t between;
    };
    // A half circle turns 180°: 24 steps of 7.5°; a small turn still gets 4 steps.
    for (const Case& c : {Case{1.0, 23}, Case{0.01, 3}, Case{-1.0, 23}}) {
        SCOPED_TRACE(c.bulge);
        const auto arc = bulgeArcPoints({0, 0}, {10, 0}, c.bulge);
        ASSERT_EQ(arc.size(), c.between);
        // Every point lies on the circle through the ends with the bulge's sagitta.
        const double sagitta = std::fabs(c.bulge) * 5;
        // Half the chord is 5, so 25 is its square. For bulge 1 the sagitta is 5 and the radius 50
        // / 10 = 5; for 0.01 the sagitta is 0.05 and the radius 25.0025 / 0.1 = 250.025.
        const double radius = (25 + sagitta * sagitta) / (2 * sagitta);
        // The centre lies on the other side of the chord from the arc, or on the chord itself for
        // a half circle, where radius and sagitta are equal. For bulge 0.01 it is at y = 249.975
        // while the arc dips to -0.05.
        const double centreY = (radius - sagitta) * (c.bulge > 0 ? 1 : -1);
        for (const CadOffset& p : arc) {
            EXPECT_NEAR(std::hypot(p.x - 5, p.y - centreY), radius, 1e-9);
            // Strict bounds show that the ends themselves are not among the points. They hold for
            // bulges from -1 to 1; an arc of more than a half circle would swell out past the ends
            // of its chord.
            EXPECT_GT(p.x, 0);
            EXPECT_LT(p.x, 10);
        }
        // A positive bulge turns counter-clockwise from start to end: below the chord when
        // y points up, so its points have negative y here.
        EXPECT_LT(arc[arc.size() / 2].y * c.bulge, 0);
    }
    // With equal ends or no bulge there is no arc to follow. Both would give a sagitta of 0, and a
    // radius worked out as above would divide by it.
    EXPECT_TRUE(bulgeArcPoints({1, 1}, {1, 1}, 1.0).empty());
    EXPECT_TRUE(bulgeArcPoints({0, 0}, {1, 0}, 0.0).empty());
}

TEST(CadPlotsAndLines, PolylineArcsTurnWithTheDrawingFlippedOnScreen) {
    // Half circle from (0, 0) to (10, 0), counter-clockwise in the drawing: it passes below the
    // chord (y < 0) in the drawing, so above it (y > 0) on screen.
    const CadPlotsAndLines result = fromRecords(lwpolylinePairs({{0, 0}, {10, 0}}, 0, {1.0}));
    ASSERT_EQ(result.lines.size(), 1u);
    const auto& points = result.lines[0].points;
    // The two vertices and the 23 arc points between them.
    ASSERT_EQ(points.size(), 25u);
    // Index 0 is the start and index 24 the end, so 12 is the middle of the half circle, at (5,
    // -5) in the drawing.
    EXPECT_NEAR(points[12].x, 5, 1e-9);
    EXPECT_NEAR(points[12].y, 5, 1e-9);
    EXPECT_NEAR(points.back().x, 10, 1e-12);
}

// Group 42 on the last vertex belongs to the segment that runs back to the first one, which only a
// closed polyline has. The two zero bulges before it add no points, so any extra point must come
// from that closing segment.
TEST(CadPlotsAndLines, TheClosingSegmentUsesTheLastBulge) {
    const CadPlotsAndLines result =
        fromRecords(lwpolylinePairs({{0, 0}, {10, 0}, {10, 10}}, 1, {0, 0, 0.01}));
    ASSERT_EQ(result.plots.size(), 1u);
    const auto& points = result.plots[0].points;
    ASSERT_EQ(points.size(), 6u);  // three corners and three arc points after the last one
    // The third corner, (10, 10) in the drawing, with its y negated; the arc points start after
    // it.
    EXPECT_NEAR(points[2].y, -10, 1e-12);
    // Points on the straight way back have x equal to -y. The chord is about 14.14 long, so a
    // bulge of 0.01 moves the arc at most about 0.07 away from it, well inside the tolerance.
    EXPECT_NEAR(points[5].x, -points[5].y, 0.5);  // close to the diagonal back to the start
    EXPECT_GT(points[3].x, 0);
}

// A scale from the caller replaces the one derived from the drawing, but insUnits still reports
// the drawing's own code: caller_wins expects scale 2.0 together with code 6.
TEST(CadPlotsAndLines, UnitsComeFromTheDrawingOrTheCaller) {
    struct Case {
        const char* name;
        std::string fixture;
        std::optional<double> scale;
        double expectedScale;
        std::int64_t insUnits;
    };
    const std::vector<Case> cases = {
        {"metres", "plots_metres.dxf", std::nullopt, kFeetPerMetre, 6},
        {"feet", "plots_feet.dxf", std::nullopt, 1.0, 2},
        {"caller_wins", "plots_metres.dxf", 2.0, 2.0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CadPlotsAndLines result = cadPlotsAndLines(readDxf(readFixture(c.fixture)), c.scale);
        EXPECT_EQ(result.insUnits, c.insUnits);
        ASSERT_EQ(result.plots.size(), 1u);
        const CadOutline& plot = result.plots[0];
        EXPECT_EQ(plot.layer, "PLOTS");
        // Corners in the drawing's units with y pointing up. The outline must start at the same
        // vertex and keep their order, since it is compared index by index.
        const std::vector<std::pair<double, double>> corners = {{0, 0}, {10, 0}, {10, 8}, {0, 8}};
        ASSERT_EQ(plot.points.size(), corners.size());
        for (std::size_t i = 0; i < corners.size(); ++i) {
            EXPECT_DOUBLE_EQ(plot.points[i].x, corners[i].first * c.expectedScale);
            // For the two corners on y = 0 the negation gives -0.0, which this comparison treats
            // as equal to 0.0.
            EXPECT_DOUBLE_EQ(plot.points[i].y, -corners[i].second * c.expectedScale);
        }
        // The line of layer ROADS and the open arc polyline; the circle, arc, texts and the
        // block reference are not taken, nor the circle inside the block.
        ASSERT_EQ(result.lines.size(), 2u);
        EXPECT_EQ(result.lines[0].layer, "ROADS");
        // Index 1 is the line's end, (4, 6) in the drawing: with the caller's scale of 2.0 it
        // becomes (8, -12).
        EXPECT_DOUBLE_EQ(result.lines[0].points[1].x, 4 * c.expectedScale);
        EXPECT_DOUBLE_EQ(result.lines[0].points[1].y, -6 * c.expectedScale);
        EXPECT_EQ(result.lines[1].points.size(), 25u);
    }
}

// Leaves the scale argument out, so the factor comes from $INSUNITS. The comparisons are exact on
// purpose: a foot is 0.3048 m, and 1 / 0.3048 is 3.280839895013123, while a rounded factor or the
// survey foot's 3.2808333 would fail.
TEST(CadPlotsAndLines, MetresWithoutAScaleUseTheExactFactor) {
    const Json list = readDxf(test::asciiDxf({{0, "SECTION"},
                                              {2, "HEADER"},
                                              {9, "$INSUNITS"},
                                              {70, "6"},
                                              {0, "ENDSEC"},
                                              {0, "SECTION"},
                                              {2, "ENTITIES"},
                                              {0, "LINE"},
                                              {10, "1"},
                                              {20, "2"},
                                              {0, "ENDSEC"},
                                              {0, "EOF"}}));
    const CadPlotsAndLines result = cadPlotsAndLines(list);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0].points[0].x, 3.280839895013123);
    EXPECT_EQ(result.lines[0].points[0].y, -6.561679790026246);
}

TEST(CadPlotsAndLines, AUnitCodeWrittenAsAnyNumberIsTakenOnlyWhenItCanBeOne) {
    // Some writers store the unit code as a real number; one beyond any integer is no unit.
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"6.0", 6}, {"1.32363e+93", 0}, {"-4e30", 0}, {"1e999", 0}, {"nan", 0}};
    // 1.32363e+93 and -4e30 are finite but outside a 64-bit integer, 1e999 is too large for a
    // double, and nan has no integer value. Casting any of them to an integer is undefined in C++,
    // so the range has to be checked before the conversion.
    for (const auto& [text, units] : cases) {
        SCOPED_TRACE(text);
        // The unit is written under group 40, which carries real numbers in DXF, rather than the
        // usual integer group 70.
        const Json list = readDxf(test::asciiDxf({{0, "SECTION"},
                                                  {2, "HEADER"},
                                                  {9, "$INSUNITS"},
                                                  {40, text},
                                                  {0, "ENDSEC"},
                                                  {0, "SECTION"},
                                                  {2, "ENTITIES"},
                                                  {0, "LINE"},
                                                  {10, "1"},
                                                  {20, "2"},
                                                  {0, "ENDSEC"},
                                                  {0, "EOF"}}));
        EXPECT_EQ(cadPlotsAndLines(list, std::nullopt).insUnits, units);
    }
}

// Without a unit the coordinates pass through unscaled, and y is still negated: 2 becomes -2.
TEST(CadPlotsAndLines, NoUnitsMeansScaleOne) {
    const CadPlotsAndLines result =
        cadPlotsAndLines(readDxf(entitiesDxf({{0, "LINE"}, {10, "1"}, {20, "2"}})), std::nullopt);
    EXPECT_EQ(result.insUnits, 0);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0].points[0].x, 1.0);
    EXPECT_EQ(result.lines[0].points[0].y, -2.0);
}

TEST(CadPlotsAndLines, AFileWithNothingDrawableGivesNothing) {
    const Json list = readDxf(readFixture("nothing_drawable.dxf"));
    // The list must hold records, otherwise the empty result below would say nothing about which
    // kinds are skipped.
    ASSERT_FALSE(list["OBJECTS"].empty());
    const CadPlotsAndLines result = cadPlotsAndLines(list);
    EXPECT_TRUE(result.plots.empty());
    EXPECT_TRUE(result.lines.empty());
}

TEST(CadPlotsAndLines, LinesAreCappedAndPlotsAreNot) {
    Json list = readDxf(entitiesDxf({{0, "LINE"}}));
    Json& objects = list["OBJECTS"];
    // A copy rather than a reference, because the array grows below and may move its elements.
    const Json line = objects.back();
    // The first and last points differ, so only the flag can make this a plot. In an LWPOLYLINE
    // record 512 marks it closed, whereas the old-style polyline with 512 in ClosingRules stays
    // open.
    const Json square = Json::parse(
        R"({"entity":"LWPOLYLINE","flag":512,"points":[[0,0],[1,0],[1,1]],"layer":[5,1,99,99]})");
    // Each copy carries its index as the y of its end, so the last line kept tells which records
    // were taken.
    for (int i = 0; i < 5005; ++i) {
        Json copy = line;
        copy["end"] = Json::array({1.0, static_cast<double>(i), 0.0});
        objects.push_back(copy);
    }
    // The plots come after the lines have gone past the cap, so they are found only if the scan
    // goes on once no more lines are kept.
    for (int i = 0; i < 3; ++i) objects.push_back(square);
    const CadPlotsAndLines result = cadPlotsAndLines(list, 1.0);
    ASSERT_EQ(result.lines.size(), kMaxCadLines);
    // Copy 4998 is the 5000th line, as the original sits before copy 0. The cap therefore keeps
    // the first lines in list order and drops the later ones.
    EXPECT_EQ(result.lines.back().points[1].y, -4998.0);  // the first line was the fixture's own
    EXPECT_EQ(result.plots.size(), 3u);
    // A reference to a layer that the list does not hold keeps its value as the name.
    EXPECT_EQ(result.plots[0].layer, "99");
}

// One polyline with a field of the wrong type fails the whole call instead of being left out:
// points that are no array, bulges given as a string, and a flag given as a string.
TEST(CadPlotsAndLines, MalformedPolylinesEndTheCall) {
    for (const char* bad : {R"({"entity":"LWPOLYLINE","points":7})",
                            R"({"entity":"LWPOLYLINE","points":[[0,0],[1,1]],"bulges":"x"})",
                            R"({"entity":"POLYLINE_2D","points":[[0,0],[1,1]],"flag":"1"})"}) {
        Json list = Json::parse(R"({"HEADER":{},"OBJECTS":[]})");
        list["OBJECTS"].push_back(Json::parse(bad));
        EXPECT_THROW(cadPlotsAndLines(list), std::invalid_argument) << bad;
    }
}

// The three lines differ in the x of their end: 1 inside the block, 2 in paper space (group 67)
// and 3 in model space, so the result shows which one was taken. None names a layer, which puts
// the survivor on layer 0.
TEST(CadPlotsAndLines, PaperSpaceAndBlockEntitiesAreLeftOut) {
    const Json list = readDxf(test::asciiDxf({{0, "SECTION"},
                                              {2, "BLOCKS"},
                                              {0, "BLOCK"},
                                              {2, "B"},
                                              {0, "LINE"},
                                              {11, "1"},
                                              {0, "ENDBLK"},
                                              {0, "ENDSEC"},
                                              {0, "SECTION"},
                                              {2, "ENTITIES"},
                                              {0, "LINE"},
                                              {67, "1"},
                                              {11, "2"},
                                              {0, "LINE"},
                                              {11, "3"},
                                              {0, "ENDSEC"},
                                              {0, "EOF"}}));
    const CadPlotsAndLines result = cadPlotsAndLines(list, 1.0);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0].points[1].x, 3.0);
    EXPECT_EQ(result.lines[0].layer, "0");
}

// A drawing that takes every way the reader holds a record: polylines and lines held compactly
// and as maps (a true colour or a line type keeps one a map), old-style polylines whose points
// the decoded drawing keeps apart, texts between them held packed, paper space, a block's own
// entities, an attribute sequence, a layer the table lacks, a switched-off and a frozen layer,
// entities without handles and two with the same one.
std::string everyKindOfRecordDxf(const std::string& units) {
    // The units argument is either empty or complete header lines, each ending in a newline, as it
    // is joined straight into the HEADER section. In the layer table the negative colour switches
    // OFF off, and bit 1 of group 70 freezes HID.
    std::string text = "0\nSECTION\n2\nHEADER\n" + units +
                       "0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"
                       "0\nLAYER\n5\n10\n2\nPLOTS\n70\n0\n62\n1\n"
                       "0\nLAYER\n5\n11\n2\nOFF\n70\n0\n62\n-3\n"
                       "0\nLAYER\n5\n12\n2\nHID\n70\n1\n62\n4\n"
                       "0\nENDTAB\n0\nENDSEC\n"
                       "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nTREE\n70\n0\n10\n0\n20\n0\n"
                       "0\nLWPOLYLINE\n8\nPLOTS\n70\n1\n10\n0\n20\n0\n10\n1\n20\n0\n10\n1\n20\n1\n"
                       "0\nLINE\n8\nPLOTS\n10\n0\n20\n0\n11\n5\n21\n5\n"
                       "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    // Appends a 10 by 8 rectangle whose left edge is at x, so the call order is the order in the
    // file. The head holds whole pairs for handle, layer and extras. A bulge goes on all four
    // corners; 0 writes no group 42, giving a polyline without bulges rather than one with zeros.
    const auto lwpolyline = [&text](const std::string& head, int flag, double x, double bulge) {
        text += "0\nLWPOLYLINE\n" + head + "70\n" + std::to_string(flag) + "\n";
        const double corners[][2] = {{0, 0}, {10, 0}, {10, 8}, {0, 8}};
        for (const auto& c : corners) {
            text += "10\n" + std::to_string(x + c[0]) + "\n20\n" + std::to_string(c[1]) + "\n";
            if (bulge != 0) text += "42\n" + std::to_string(bulge) + "\n";
        }
    };
    lwpolyline("5\n100\n8\nPLOTS\n", 1, 0, 0);
    lwpolyline("5\n101\n8\nPLOTS\n", 1, 20, 0.25);
    lwpolyline("5\n102\n8\nPLOTS\n420\n16711680\n", 1, 40, 0);
    lwpolyline("5\n103\n8\nPLOTS\n67\n1\n", 1, 60, 0);
    lwpolyline("8\nOFF\n", 0, 80, -0.5);
    // Flag 129 is 128 + 1: the closed bit must be tested by itself, not by comparing the whole
    // value with 1. The next polyline repeats handle 104, and both must survive as separate
    // outlines.
    lwpolyline("5\n104\n8\nHID\n", 129, 100, 0);
    lwpolyline("5\n104\n8\nNEW\n", 1, 120, 0);
    text += "0\nTEXT\n5\n105\n8\nPLOTS\n10\n1\n20\n2\n40\n2.5\n1\nP-1\n";
    text += "0\nLINE\n5\n106\n8\nROADS\n10\n0\n20\n0\n11\n30\n21\n4\n";
    text += "0\nLINE\n8\nROADS\n6\nDASHED\n10\n1\n20\n1\n11\n31\n21\n5\n";
    text += "0\nTEXT\n8\nROADS\n10\n3\n20\n4\n40\n2.5\n1\nROAD\n";
    text += "0\nPOINT\n8\nPLOTS\n10\n3\n20\n3\n0\nCIRCLE\n8\nPLOTS\n10\n3\n20\n3\n40\n2\n";
    // The POLYLINE has a point of its own, (0, 0, 0), before its vertices. It is not a corner of
    // the ring, whose points come from the VERTEX records up to SEQEND.
    text += "0\nPOLYLINE\n8\nPLOTS\n66\n1\n70\n1\n10\n0\n20\n0\n30\n0\n";
    // Each row is x, y and bulge, not z; only the side from (9, 20) to (9, 28) is curved.
    const double ring[][3] = {{0, 20, 0}, {9, 20, 0.4}, {9, 28, 0}, {0, 28, 0}};
    for (const auto& v : ring) {
        text += "0\nVERTEX\n8\nPLOTS\n10\n" + std::to_string(v[0]) + "\n20\n" +
                std::to_string(v[1]) + "\n42\n" + std::to_string(v[2]) + "\n";
    }
    text += "0\nSEQEND\n8\nPLOTS\n";
    text +=
        "0\nPOLYLINE\n8\nROADS\n66\n1\n70\n0\n0\nVERTEX\n8\nROADS\n10\n0\n20\n40\n"
        "0\nVERTEX\n8\nROADS\n10\n50\n20\n41\n0\nVERTEX\n8\nROADS\n10\n60\n20\n45\n"
        "0\nSEQEND\n8\nROADS\n";
    // Flag 8 makes this a 3D polyline and 32 marks its vertices as belonging to one; their heights
    // differ.
    text +=
        "0\nPOLYLINE\n8\nROADS\n66\n1\n70\n8\n0\nVERTEX\n8\nROADS\n70\n32\n10\n0\n20\n0\n"
        "30\n1\n0\nVERTEX\n8\nROADS\n70\n32\n10\n5\n20\n5\n30\n2\n0\nSEQEND\n8\nROADS\n";
    // Group 66 announces attributes, which run until SEQEND. The reference places TREE, whose
    // polyline and line must not turn up as outlines.
    text +=
        "0\nINSERT\n8\nPLOTS\n66\n1\n2\nTREE\n10\n5\n20\n5\n"
        "0\nATTRIB\n8\nPLOTS\n10\n5\n20\n5\n40\n1\n1\nOAK\n2\nKIND\n0\nSEQEND\n8\nPLOTS\n";
    text += "0\nLINE\n8\nROADS\n67\n1\n10\n0\n20\n0\n11\n1\n21\n1\n";
    // Both ends are the same point; such a line is still taken, as line_with_equal_ends shows.
    text += "0\nLINE\n8\nROADS\n10\n7\n20\n7\n11\n7\n21\n7\n";
    text += "0\nENDSEC\n0\nEOF\n";
    return text;
}

// Coordinates are compared exactly, without a tolerance, so both routes have to do the same
// arithmetic in the same order. The size checks come first because the loops index both sides.
void expectSameOutlines(const std::vector<CadOutline>& a, const std::vector<CadOutline>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("outline " + std::to_string(i));
        EXPECT_EQ(a[i].layer, b[i].layer);
        EXPECT_EQ(a[i].hiddenInFile, b[i].hiddenInFile);
        ASSERT_EQ(a[i].points.size(), b[i].points.size());
        for (std::size_t k = 0; k < a[i].points.size(); ++k) {
            EXPECT_EQ(a[i].points[k].x, b[i].points[k].x) << "point " << k;
            EXPECT_EQ(a[i].points[k].y, b[i].points[k].y) << "point " << k;
        }
    }
}

// The outside-file routes take plots and lines straight from the drawing as the decoder holds
// it; they are the very ones its object list gives, in the same order, on every kind of drawing.
TEST(CadPlotsAndLines, TheDecodedDrawingGivesWhatItsObjectListGives) {
    using testing::LargeDxfShape;
    using testing::largeDxfText;
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::size_t plotsAtLeast;
        std::size_t linesAtLeast;
    };
    // The six plots expected of the first two cases are handles 100, 101 and 102, both polylines
    // with handle 104 and the closed old-style polyline. Dropping the frozen layer, the unknown
    // layer or the repeated handle would fall short of six.
    std::vector<Case> cases = {
        {"every_kind_no_unit", test::bytesOf(everyKindOfRecordDxf("")), 6, 5},
        {"every_kind_in_mm", test::bytesOf(everyKindOfRecordDxf("9\n$INSUNITS\n70\n4\n")), 6, 5},
        {"ac1018_mix", test::bytesOf(largeDxfText(400, LargeDxfShape::ac1018Mix)), 80, 160},
        {"lwpolylines", test::bytesOf(largeDxfText(3000, LargeDxfShape::polylineVertices, 70)), 0,
         40},
        {"r12_polylines", test::bytesOf(largeDxfText(2000, LargeDxfShape::r12Polylines, 30)), 0,
         60},
        {"points", test::bytesOf(largeDxfText(500, LargeDxfShape::pointEntities)), 0, 0},
    };
    // More open outlines than the workspace takes.
    std::string manyLines;
    for (std::size_t i = 0; i < kMaxCadLines + 20; ++i) {
        manyLines += "0\nLINE\n8\nL\n10\n" + std::to_string(i) + "\n20\n0\n11\n" +
                     std::to_string(i) + "\n21\n1\n";
    }
    // The closed polyline follows more lines than the cap allows, so each route must go on past
    // the cap to find this one plot.
    cases.push_back({"more_lines_than_kept",
                     test::bytesOf("0\nSECTION\n2\nENTITIES\n" + manyLines +
                                   "0\nLWPOLYLINE\n8\nL\n70\n1\n10\n0\n20\n0\n10\n1\n20\n0\n10\n1\n"
                                   "20\n1\n0\nENDSEC\n0\nEOF\n"),
                     1, kMaxCadLines});
    // The fixtures set no minimum; for them only the agreement of the two routes is checked.
    for (const char* fixture :
         {"plots_feet.dxf", "plots_metres.dxf", "closed_and_open.dxf", "drawing.dxf",
          "nothing_drawable.dxf", "twin_ascii.dxf", "twin_binary.dxf", "legacy_texts.dxf"}) {
        cases.push_back({fixture, test::readFixture(fixture), 0, 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const DxfDrawing drawing = readDxfDrawing(c.bytes);
        // Without a value the scale comes from the drawing's unit, and 0.5 stands for a caller's
        // own, so both ways of choosing it are compared.
        for (const std::optional<double> scale : {std::optional<double>(), std::optional(0.5)}) {
            SCOPED_TRACE(scale ? "scale 0.5" : "the drawing's unit");
            // The list is decoded afresh from the bytes, while the drawing is decoded once and
            // read for both scales.
            const CadPlotsAndLines fromList = cadPlotsAndLines(readDxf(c.bytes), scale);
            const CadPlotsAndLines fromDrawing = cadPlotsAndLines(drawing, scale);
            EXPECT_EQ(fromDrawing.insUnits, fromList.insUnits);
            // The minimums keep two equally empty results from passing as agreement. Checking the
            // list's side is enough, since the comparisons below require the same sizes of the
            // drawing's.
            EXPECT_GE(fromList.plots.size(), c.plotsAtLeast);
            EXPECT_GE(fromList.lines.size(), c.linesAtLeast);
            expectSameOutlines(fromDrawing.plots, fromList.plots);
            expectSameOutlines(fromDrawing.lines, fromList.lines);
        }
    }
}

}  // namespace
}  // namespace quillmark::cad
