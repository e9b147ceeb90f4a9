// The coordinate report's model: entries from a drawing (selection rules, feet with north up,
// bulge signs), figures as the writers print them (letters, lengths along arcs, interior
// angles, area, perimeter), repeated points, arc orientation, corner letters, file stems and
// the count label.
#include <gtest/gtest.h>

#include <cmath>

#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/report/plot_report_entries.h"
#include "report_fixture.h"

namespace quillmark::plotreport {
namespace {

using testing::fixtureDocument;

std::string angleText(const ReportCornerRow& row) {
    return row.interiorAngle ? fixedText(*row.interiorAngle, 2) : "none";
}

TEST(PlotReportData, FixtureDrawingGivesLettersLengthsAnglesAreaAndPerimeter) {
    const PlotReportEntries built = buildPlotReportEntries(fixtureDocument(), {});
    ASSERT_EQ(built.entries.size(), 2u);  // the line and the hidden plot are left out
    EXPECT_FALSE(built.fromSelection);
    const auto figures = buildReportFigures(built.entries);
    ASSERT_EQ(figures.size(), 2u);

    const ReportFigure& plot = figures[0];
    EXPECT_EQ(plot.name, "North plot");
    EXPECT_EQ(plot.dagNo, "101");
    struct Row {
        const char* corner;
        const char* x;
        const char* y;
        const char* side;
        const char* length;
        const char* feetInches;
        const char* angle;
        bool curved;
    };
    // The half-circle side B–C bulges outward: π·25 ft long, 90° more at each of its corners.
    const Row expected[] = {
        {"A", "0.000", "0.000", "A–B", "100.000", "100′ 0″", "90.00", false},
        {"B", "100.000", "0.000", "B–C", "78.540", "78′ 6″", "180.00", true},
        {"C", "100.000", "50.000", "C–D", "100.000", "100′ 0″", "180.00", false},
        {"D", "0.000", "50.000", "D–A", "50.000", "50′ 0″", "90.00", false},
    };
    ASSERT_EQ(plot.rows.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        const ReportCornerRow& row = plot.rows[k];
        SCOPED_TRACE(expected[k].corner);
        EXPECT_EQ(row.index, static_cast<int>(k + 1));
        EXPECT_EQ(row.corner, expected[k].corner);
        EXPECT_EQ(fixedText(row.x, 3), expected[k].x);
        EXPECT_EQ(fixedText(row.y, 3), expected[k].y);
        EXPECT_EQ(row.nextSide, expected[k].side);
        EXPECT_EQ(fixedText(row.sideLength, 3), expected[k].length);
        EXPECT_EQ(feetInchesText(row.sideLength), expected[k].feetInches);
        EXPECT_EQ(angleText(row), expected[k].angle);
        EXPECT_EQ(row.curvedSide, expected[k].curved);
    }
    // The drawing's own area of the item (its arc expanded to a polyline), close to the exact
    // 100 × 50 plus half a circle of radius 25.
    const primer::MeasureDocument document = fixtureDocument();
    EXPECT_EQ(plot.area, primer::areaSqft(document.items[0], document.feetPerPixel));
    EXPECT_NEAR(plot.area, 5000 + M_PI * 625 / 2, 5.0);
    EXPECT_EQ(fixedText(plot.perimeter, 3), "328.540");
    EXPECT_FALSE(plot.radius);
    // The outline follows the arc: 16 points for the curved side, one for each straight one.
    EXPECT_EQ(plot.outline.size(), 19u);

    const ReportFigure& circle = figures[1];
    EXPECT_EQ(circle.dagNo, "102");  // a number is taken as its text
    ASSERT_EQ(circle.rows.size(), 1u);
    EXPECT_EQ(circle.rows[0].corner, "কেন্দ্র");
    EXPECT_EQ(circle.rows[0].nextSide, "ব্যাসার্ধ");
    EXPECT_EQ(fixedText(circle.rows[0].x, 3), "0.000");
    EXPECT_EQ(fixedText(circle.rows[0].sideLength, 3), "10.000");
    EXPECT_FALSE(circle.rows[0].interiorAngle);
    EXPECT_EQ(fixedText(circle.area, 3), "314.159");
    EXPECT_EQ(fixedText(circle.perimeter, 3), "62.832");
    EXPECT_EQ(circle.outline.size(), 64u);
    ASSERT_TRUE(built.entries[1].centre);
    EXPECT_EQ(*built.entries[1].centre, (ReportPoint{200, -50}));
}

TEST(PlotReportData, SelectionDecidesWhatIsReported) {
    const primer::MeasureDocument document = fixtureDocument();
    struct Case {
        std::vector<std::size_t> selection;
        std::vector<std::string> names;
        bool fromSelection;
        const char* label;
    };
    const Case cases[] = {
        {{}, {"North plot", "Well"}, false, "সব ২টি প্লট"},
        // Only a line (and an index past the end) counts as no selection.
        {{2, 99}, {"North plot", "Well"}, false, "সব ২টি প্লট"},
        // A selected hidden plot is reported; the line beside it is not.
        {{3, 2, 1}, {"Well", "Hidden"}, true, "নির্বাচিত ২টি প্লট"},
    };
    for (const Case& c : cases) {
        const PlotReportEntries built = buildPlotReportEntries(document, c.selection);
        std::vector<std::string> names;
        for (const auto& entry : built.entries) names.push_back(entry.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(built.fromSelection, c.fromSelection);
        EXPECT_EQ(selectedPlotsLabel(built.entries.size(), built.fromSelection), c.label);
    }
}

TEST(PlotReportData, RepeatedPointsAndDirectionOfTravel) {
    // Drawn clockwise, with a doubled corner and the first point repeated at the end; the bulge
    // of the side hidden behind the doubled corner is kept.
    PlotReportEntry cw;
    cw.points = {{0, 0}, {0, 50}, {0, 50}, {100, 50}, {100, 0}, {0, 0}};
    const ReportGeometry plain = computeReportGeometry(cw);
    ASSERT_EQ(plain.corners.size(), 4u);
    for (double angle : plain.interiorAngles) EXPECT_EQ(fixedText(angle, 2), "90.00");
    EXPECT_EQ(fixedText(plain.area, 3), "5000.000");

    struct Case {
        double bulge;
        const char* cornerAngle;
        const char* area;
    };
    // Side 2 (0,50)→(100,50) is the one behind the doubled corner. Going clockwise a negative
    // bulge sweeps clockwise and bulges outward; a positive one bulges inward.
    const Case cases[] = {{-1, "180.00", "8926.991"}, {1, "0.00", "1073.009"}};
    for (const Case& c : cases) {
        PlotReportEntry entry = cw;
        entry.sideBulges = {{2, c.bulge}};
        const ReportGeometry g = computeReportGeometry(entry);
        ASSERT_EQ(g.sideBulges.size(), 4u);
        EXPECT_EQ(g.sideBulges[1], c.bulge);
        EXPECT_EQ(fixedText(g.sideLengths[1], 3), "157.080");
        EXPECT_EQ(fixedText(g.interiorAngles[1], 2), c.cornerAngle);
        EXPECT_EQ(fixedText(g.interiorAngles[2], 2), c.cornerAngle);
        EXPECT_EQ(fixedText(g.area, 3), c.area) << c.bulge;
    }
}

TEST(PlotReportData, FewCornersAndZeroRadius) {
    PlotReportEntry two;
    two.points = {{0, 0}, {3, 4}};
    const ReportFigure f = buildReportFigures({two})[0];
    ASSERT_EQ(f.rows.size(), 2u);
    EXPECT_FALSE(f.rows[0].interiorAngle);
    EXPECT_EQ(f.rows[1].nextSide, "B–A");
    EXPECT_EQ(fixedText(f.perimeter, 3), "10.000");

    PlotReportEntry flatCircle;
    flatCircle.centre = ReportPoint{1, 1};
    flatCircle.radius = 0;
    const ReportFigure empty = buildReportFigures({flatCircle})[0];
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.area, 0);
    EXPECT_EQ(empty.perimeter, 0);
    EXPECT_FALSE(empty.radius);
}

TEST(PlotReportData, TwentySeventhCornerIsAAAndClosesToA) {
    PlotReportEntry many;
    for (int i = 0; i < 27; ++i) {
        const double t = 2 * M_PI * i / 27;
        many.points.push_back({100 * std::cos(t), 100 * std::sin(t)});
    }
    const ReportFigure f = buildReportFigures({many})[0];
    ASSERT_EQ(f.rows.size(), 27u);
    EXPECT_EQ(f.rows[26].corner, "AA");
    EXPECT_EQ(f.rows[26].nextSide, "AA–A");
    EXPECT_EQ(f.rows[25].nextSide, "Z–AA");
}

TEST(PlotReportData, CornerLetters) {
    const std::pair<long long, const char*> cases[] = {{1, "A"},     {26, "Z"},  {27, "AA"},
                                                       {52, "AZ"},   {53, "BA"}, {702, "ZZ"},
                                                       {703, "AAA"}, {0, ""}};
    for (const auto& [n, letters] : cases) EXPECT_EQ(cornerLetter(n), letters) << n;
}

TEST(PlotReportData, FileStems) {
    struct Case {
        std::vector<std::string> dags;
        const char* name;
        const char* stem;
    };
    const Case cases[] = {
        {{"5"}, "Mouza Plan.QMK", "Mouza Plan"},
        {{"5"}, "  a/b:c   d.pdf  ", "a-b-c d.pdf"},
        {{"5"}, "map.jpeg", "map"},
        {{"12", "12", ""}, "/:*?", "দাগ 12"},
        {{"7", "8/9", "7"}, "", "দাগ 7, 8-9"},
        {{"", " "}, "", "Primer Measure"},
    };
    for (const Case& c : cases) EXPECT_EQ(reportFileStem(c.dags, c.name), c.stem) << c.name;
}

TEST(PlotReportData, NumberTexts) {
    EXPECT_EQ(fixedText(-0.0004, 3), "0.000");
    EXPECT_EQ(fixedText(-0.004, 2), "0.00");
    EXPECT_EQ(fixedText(-0.5, 3), "-0.500");
    EXPECT_EQ(feetInchesText(12.5), "12′ 6″");
    EXPECT_EQ(feetInchesText(-12.5), "-12′ 6″");
    EXPECT_EQ(feetInchesText(0.9999), "1′ 0″");
    EXPECT_EQ(feetInchesText(1.0 / 24), "0′ 1″");  // half an inch rounds up
    // A negative length is its size with a minus; one that rounds to 0″ has no minus.
    const std::pair<double, const char*> negatives[] = {
        {-0.001, "0′ 0″"},    {-0.5, "-0′ 6″"},        {-1234.5, "-1234′ 6″"},
        {-0.004999, "0′ 0″"}, {-11.96 / 12, "-1′ 0″"}, {11.96 / 12, "1′ 0″"}};
    for (const auto& [feet, text] : negatives) EXPECT_EQ(feetInchesText(feet), text) << feet;
}

TEST(PlotReportData, LabelAnchorStaysInsideAConcaveOutline) {
    // An L shape whose centroid lies outside the outline.
    const std::vector<ReportPoint> l = {{0, 0}, {100, 0}, {100, 10}, {10, 10}, {10, 100}, {0, 100}};
    const ReportPoint anchor = labelAnchorPoint(l);
    EXPECT_TRUE(outlineContains(anchor, l));
    const std::vector<ReportPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(labelAnchorPoint(square), (ReportPoint{5, 5}));
    EXPECT_EQ(labelAnchorPoint({}), (ReportPoint{0, 0}));
}

}  // namespace
}  // namespace quillmark::plotreport
