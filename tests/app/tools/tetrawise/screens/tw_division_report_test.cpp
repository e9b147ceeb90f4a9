// The division report: the texts of the division rules, word wrapping, and the recorded pages
// read back through their texts (summary, check line, tables, continuation pages, footers).
#include "tools/tetrawise/screens/tw_division_report.h"

#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>

#include "tools/tetrawise/solver/tw_division_figure.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

using namespace quillmark;
using namespace quillmark::tetrawise;

namespace {

TEST(TwDivisionTexts, UnitsRoadAndDate) {
    EXPECT_EQ(twUnitsText(4356), "১০.০০০ শতক · ৬.০৫০ কাঠা · ৪৩৫৬.০০ বর্গফুট");
    EXPECT_EQ(twUnitsText(std::nan("")), "০ শতক · ০ কাঠা · ০ বর্গফুট");
    TwDivisionSpec spec;
    EXPECT_EQ(twRoadDescription(spec), "নেই");
    spec.road = TwRoadMode::side;
    spec.roadSide = "W";
    spec.roadWidth = 10.5;
    EXPECT_EQ(twRoadDescription(spec), "পশ্চিম বাহুর পাশে ১০'৬\" চওড়া");
    spec.road = TwRoadMode::between;
    EXPECT_EQ(twRoadDescription(spec), "প্রতিটি ভাগের মাঝে ১০'৬\" চওড়া");
    EXPECT_EQ(twReportDate(QDate(2026, 3, 7)), "০৭/০৩/২০২৬");
}

TEST(TwDivisionTexts, CutDescriptions) {
    struct Case {
        TwCutMode cut;
        const char* side;
        bool reverse;
        double angle;
        const char* lockRail;
        const char* text;
    };
    const Case cases[] = {
        {TwCutMode::rails, "N", false, 0, "u", "উত্তর দিক থেকে, দুই পাশের বাহু বরাবর"},
        {TwCutMode::parallel, "E", true, 0, "u", "পূর্ব বাহুর সমান্তরাল কাট (উল্টো দিক থেকে)"},
        {TwCutMode::perpendicular, "S", false, 0, "u", "দক্ষিণ বাহুর লম্ব কাট"},
        {TwCutMode::corner, "N", false, 0, "u", "C কোণা থেকে পাখার মতো কাট"},
        {TwCutMode::angle, "N", false, 30, "u", "৩০° কোণে কাট"},
        {TwCutMode::angle, "N", true, 22.5, "u", "২২.৫° কোণে কাট (উল্টো দিক থেকে)"},
        // From N the axes are W and E; reversed, from S, still W and E.
        {TwCutMode::sideLength, "N", false, 0, "u", "উত্তর দিক থেকে, পশ্চিম বাহুর মাপ ঠিক রেখে"},
        {TwCutMode::sideLength, "N", true, 0, "v",
         "উত্তর দিক থেকে, পূর্ব বাহুর মাপ ঠিক রেখে (উল্টো দিক থেকে)"},
        {TwCutMode::sideLength, "E", false, 0, "v", "পূর্ব দিক থেকে, দক্ষিণ বাহুর মাপ ঠিক রেখে"},
    };
    for (const Case& c : cases) {
        TwDivisionSpec spec;
        spec.cut = c.cut;
        spec.side = c.side;
        spec.corner = "C";
        spec.reverse = c.reverse;
        spec.angleDeg = c.angle;
        spec.lockRail = c.lockRail;
        EXPECT_EQ(twCutDescription(spec), c.text) << c.text;
    }
}

TEST(TwDivisionTexts, WrapWordsByUtf16Units) {
    // Size 10 and width 403.2756 allow 77 units per line.
    const std::string word9 = "abcdefgh ";
    std::string text;
    for (int i = 0; i < 8; ++i) text += word9;  // 72 units
    text += "xyzw";                             // 76 units: one line
    EXPECT_EQ(wrapWords(text, 10, 403.2756).size(), 1u);
    text += " q";  // 78 units: the last word moves down
    const std::vector<std::string> two = wrapWords(text, 10, 403.2756);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1], "q");
    EXPECT_EQ(two[0].size(), 76u);

    const std::string longWord(90, 'x');
    const std::vector<std::string> alone = wrapWords("ab " + longWord + " cd", 10, 403.2756);
    EXPECT_EQ(alone, (std::vector<std::string>{"ab", longWord, "cd"}));
    // Bengali letters count one unit each: 40 letters of 3 bytes stay one line.
    std::string bengali;
    for (int i = 0; i < 40; ++i) bengali += "ক";
    EXPECT_EQ(wrapWords(bengali + " " + bengali, 10, 403.2756).size(), 2u);
    EXPECT_EQ(wrapWords(bengali, 10, 403.2756).size(), 1u);
    // Never fewer than 4 units per line.
    EXPECT_EQ(wrapWords("ab cd ef", 100, 10), (std::vector<std::string>{"ab", "cd", "ef"}));
}

// ---- recorded pages ----

// The texts of all pages, in order.
std::vector<std::string> textsOf(const std::vector<DrawingRecording>& pages) {
    std::vector<std::string> all;
    for (const DrawingRecording& page : pages) {
        all.insert(all.end(), page.strings().begin(), page.strings().end());
    }
    return all;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A 100 ft square, already solved.
TwSolver squareSolver() {
    TwSolver solver;
    solver.state.coords = {{"A", {0, 0}}, {"B", {100, 0}}, {"C", {100, 100}}, {"D", {0, 100}}};
    solver.state.sides = {{"N", 100}, {"E", 100}, {"S", 100}, {"W", 0}};
    solver.state.areaSqft = 10000;
    return solver;
}

TEST(TwDivisionReport, WithoutADivisionTheCheckLineSaysSoAndThereIsNoSideTable) {
    TwSolver solver = squareSolver();
    solver.divisionResult.reset();
    const std::vector<DrawingRecording> pages =
        recordTwDivisionReport(solver, "qm.example", QDate(2026, 1, 2));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_DOUBLE_EQ(pages[0].width(), 595.2756);
    const std::vector<std::string> texts = textsOf(pages);
    EXPECT_EQ(texts[0], "জমি ভাগবণ্টন রিপোর্ট");
    EXPECT_EQ(texts[1], "তারিখ: ০২/০১/২০২৬");
    EXPECT_EQ(texts[2], "Tetrawise — চতুর্ভুজ পরিমাপ ও বণ্টন · qm.example");
    EXPECT_EQ(texts[3], "মোট জমি:");
    EXPECT_EQ(texts[4], twUnitsText(10000));
    EXPECT_TRUE(has(texts, "কোনো ভাগ নেই"));
    EXPECT_FALSE(has(texts, "প্রতিটি ভাগের বাহু (ফুট-ইঞ্চি)"));
    EXPECT_FALSE(has(texts, "ভাগযোগ্য জমি (রাস্তা বাদে):"));
    // The header row and the total row, whose percentage cell is empty.
    const auto total = std::find(texts.begin(), texts.end(), "মোট");
    ASSERT_NE(total, texts.end());
    ASSERT_LT(total + 5, texts.end());
    EXPECT_EQ(*(total + 1), "");
    EXPECT_EQ(*(total + 2), "০.০০০");
    EXPECT_EQ(*(total + 4), "০.০০");
    EXPECT_EQ(*(total + 5), "");
    EXPECT_EQ(texts.back(), "Tetrawise Pro — qm.example · পৃষ্ঠা ১/১");
    // The division settings were created for the report.
    EXPECT_TRUE(solver.state.division.has_value());
}

TwResultPart part(int index, const std::string& name, double area, TwPolygon polygon,
                  std::optional<double> cut = std::nullopt) {
    TwResultPart p;
    p.index = index;
    p.name = name;
    p.color = index == 0 ? "#2563EB" : "not a colour";
    p.area = area;
    p.polygon = std::move(polygon);
    p.cutLength = cut;
    return p;
}

TEST(TwDivisionReport, ARoadBetweenTwoPartsIsListedAndChecked) {
    TwSolver solver = squareSolver();
    TwDivisionSpec spec;
    spec.count = 2;
    spec.shareMode = TwShareMode::percent;
    spec.road = TwRoadMode::between;
    spec.roadWidth = 10;
    spec.cut = TwCutMode::parallel;
    spec.owners = {{"Rahim", "60", "#2563EB", ""}, {"Karim", "40", "#059669", ""}};
    solver.state.division = spec;
    TwDivisionResult result;
    result.totalSqft = 10000;
    result.parts = {part(0, "Rahim", 5400, {{0, 0}, {100, 0}, {100, 54}, {0, 54}}, 100),
                    part(1, "Karim", 3600, {{0, 64}, {100, 64}, {100, 100}, {0, 100}})};
    result.roads = {{{{0, 54}, {100, 54}, {100, 64}, {0, 64}}, 1000}};
    solver.divisionResult = result;

    const std::vector<std::string> texts =
        textsOf(recordTwDivisionReport(solver, "w", QDate(2026, 1, 2)));
    EXPECT_TRUE(has(texts, "ভাগযোগ্য জমি (রাস্তা বাদে):"));
    EXPECT_TRUE(has(texts, twUnitsText(9000)));
    EXPECT_TRUE(has(texts, "প্রতিটি ভাগের মাঝে ১০' চওড়া — " + twUnitsText(1000)));
    EXPECT_TRUE(has(texts, "শতাংশ · ২ জন"));
    EXPECT_TRUE(has(texts, "যাচাই: ২ ভাগ + রাস্তা = মোট ১০০০০.০০ বর্গফুট — হিসাব মিলেছে"));
    // Percentages against the divisible 9000 sq ft; the road row; the total row's 100.
    EXPECT_TRUE(has(texts, "৬০.০০%"));
    EXPECT_TRUE(has(texts, "৪০.০০"));
    EXPECT_TRUE(has(texts, "রাস্তা ১"));
    EXPECT_TRUE(has(texts, "১০০"));
    // The side table: sides in order, the cut line, the perimeter; "—" without a cut line.
    EXPECT_TRUE(has(texts, "১০০' · ৫৪' · ১০০' · ৫৪'"));
    EXPECT_TRUE(has(texts, "৩০৮'"));
    EXPECT_TRUE(has(texts, "—"));
    // The drawing: road caption with its width, part area labels, side captions.
    EXPECT_TRUE(has(texts, "রাস্তা ১০'"));
    EXPECT_TRUE(has(texts, "১২.৩৯৭ শতক"));
    EXPECT_TRUE(has(texts, "পশ্চিম: ১০০'"));  // the stored length 0 gives the corner distance
}

TEST(TwDivisionReport, AnUnbalancedDivisionAndARatioShare) {
    TwSolver solver = squareSolver();
    TwDivisionSpec spec;
    spec.count = 2;
    spec.shareMode = TwShareMode::ratio;
    spec.owners = {{"A", "৩", "#2563EB", ""}, {"B", "", "#059669", ""}};
    solver.state.division = spec;
    TwDivisionResult result;
    result.totalSqft = 10000;
    result.parts = {part(0, "A", 6000, {{0, 0}, {100, 0}, {100, 60}, {0, 60}}),
                    part(1, "B", 3000, {{0, 60}, {100, 60}, {100, 100}, {0, 100}})};
    result.note = "note text";
    solver.divisionResult = result;
    const std::vector<std::string> texts =
        textsOf(recordTwDivisionReport(solver, "w", QDate(2026, 1, 2)));
    EXPECT_TRUE(has(texts, "যাচাই: ভাগের যোগফল ৯০০০.০০ বর্গফুট, মোট ১০০০০.০০ বর্গফুট"));
    EXPECT_TRUE(has(texts, "note text"));
    EXPECT_TRUE(has(texts, "৩ অংশ"));
    EXPECT_TRUE(has(texts, "১ অংশ"));
}

TEST(TwDivisionReport, FrontageRowOnlyForTheSideLengthCutWithoutRoad) {
    TwSolver solver = squareSolver();
    TwDivisionSpec spec;
    spec.count = 3;
    spec.cut = TwCutMode::sideLength;
    spec.owners = {
        {"A", "", "#2563EB", "20.6"}, {"B", "", "#059669", ""}, {"C", "", "#D97706", "30"}};
    solver.state.division = spec;
    solver.divisionResult = TwDivisionResult{};
    std::vector<std::string> texts =
        textsOf(recordTwDivisionReport(solver, "w", QDate(2026, 1, 2)));
    EXPECT_TRUE(has(texts, "ঠিক রাখা মাপ:"));
    EXPECT_TRUE(has(texts, "A: ২০'৬\""));  // the last owner's length is not listed

    solver.state.division->road = TwRoadMode::between;
    solver.state.division->roadWidth = 8;
    texts = textsOf(recordTwDivisionReport(solver, "w", QDate(2026, 1, 2)));
    EXPECT_FALSE(has(texts, "ঠিক রাখা মাপ:"));
}

TEST(TwDivisionReport, ALongPartListContinuesOnNumberedPages) {
    TwSolver solver = squareSolver();
    TwDivisionSpec spec;
    spec.count = 50;
    solver.state.division = spec;
    TwDivisionResult result;
    result.totalSqft = 10000;
    for (int i = 0; i < 50; ++i) {
        const double y0 = i * 2.0;
        result.parts.push_back(part(i, "Owner " + std::to_string(i + 1), 200,
                                    {{0, y0}, {100, y0}, {100, y0 + 2}, {0, y0 + 2}}));
    }
    solver.divisionResult = result;
    const std::vector<DrawingRecording> pages =
        recordTwDivisionReport(solver, "w", QDate(2026, 1, 2));
    ASSERT_GE(pages.size(), 3u);
    const std::string count = formatBengaliNumber(static_cast<std::int64_t>(pages.size()));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::vector<std::string>& strings = pages[i].strings();
        if (i > 0) {
            EXPECT_EQ(strings.front(), "জমি ভাগবণ্টন রিপোর্ট (চলমান)") << i;
        }
        EXPECT_EQ(strings.back(), "Tetrawise Pro — w · পৃষ্ঠা " +
                                      formatBengaliNumber(static_cast<std::int64_t>(i + 1)) + "/" +
                                      count);
    }
}

TEST(TwDivisionFigure, ShortEdgesGetNoLabelAndAFlatPlotStaysFinite) {
    TwWorkState state;
    state.coords = {{"A", {0, 0}}, {"B", {100, 0}}, {"C", {200, 0}}, {"D", {300, 0}}};
    TwDivisionResult result;
    // One edge of 0.5 ft: far below 14 points at this scale.
    result.parts.push_back(part(0, "P", std::nan(""), {{0, 0}, {0.5, 0}, {100, 0}}));
    DrawingRecording page(595.2756, 841.8898);
    drawTwDivisionFigure(page, state, {36, 100, 559.2756, 400}, result);
    for (const double number : page.ops()) EXPECT_TRUE(std::isfinite(number));
    const std::vector<std::string>& texts = page.strings();
    EXPECT_TRUE(has(texts, "০ শতক"));
    EXPECT_FALSE(has(texts, twFormatFeetInches(0.5)));
    EXPECT_TRUE(has(texts, "৯৯'৬\""));
    EXPECT_TRUE(has(texts, "উত্তর: ১০০'"));
    // Without division settings a road is captioned alone.
    TwDivisionResult withRoad;
    withRoad.roads.push_back({{{0, 0}, {100, 0}, {100, 10}}, 500});
    DrawingRecording second(595.2756, 841.8898);
    drawTwDivisionFigure(second, state, {36, 100, 559.2756, 400}, withRoad);
    EXPECT_TRUE(has(second.strings(), "রাস্তা"));
}

TEST(TwDivisionFigure, AnUnreadableColourFallsBackToInk) {
    EXPECT_EQ(twArgb(twColourFromHex("not a colour")), 0xFF1E293Bu);
    EXPECT_EQ(twArgb(twColourFromHex("#2563EB"), 0.16) >> 24, 41u);
}

// One edge label as it is recorded: save, a move to the edge's middle (11 points away from the
// figure's centre when placed outside), a turn along the edge that never reads upside down, the
// text 0.35 of its size below the turned baseline with a white outline, restore.
TEST(TwDivisionFigure, AnEdgeLabelIsTurnedAlongItsEdgeAndKeptOutside) {
    TwWorkState state;
    state.coords = {{"A", {0, 0}}, {"B", {100, 0}}, {"C", {100, 100}}, {"D", {0, 100}}};
    // 100 ft in 300 - 80 points: 2.2 points a foot, the square centred in the rectangle.
    const TwReportFigureMapping m(state, {36, 100, 559.2756, 400});
    const double left = 36 + (523.2756 - 220) / 2;
    ASSERT_DOUBLE_EQ(m.scale, 2.2);
    struct Case {
        TwPt p;
        TwPt q;
        bool outside;
        double x;
        double y;
        double angle;
    };
    const double pi = std::acos(-1.0);
    const Case cases[] = {
        // The top edge: outside is up, away from the centre.
        {{0, 0}, {100, 0}, true, left + 110, 140 - 11, 0},
        // Walked the other way it is turned by half a turn more, not shown upside down.
        {{100, 0}, {0, 0}, true, left + 110, 140 - 11, 2 * pi},
        // The bottom edge placed on the line itself.
        {{0, 100}, {100, 100}, false, left + 110, 360, 0},
        // The left edge walked upwards keeps its quarter turn back; outside is to the left.
        {{0, 100}, {0, 0}, true, left - 11, 250, -pi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        DrawingRecording page(595.2756, 841.8898);
        m.drawTwReportEdgeLabel(page, c.p, c.q, "৫০'", 8, c.outside, 0xFFB91C1C);
        const std::vector<double>& ops = page.ops();
        ASSERT_EQ(ops.size(), 1u + 7 + 7 + 10 + 1);
        EXPECT_EQ(ops[0], DrawingOp::save);
        EXPECT_EQ(ops[1], DrawingOp::concat);
        EXPECT_NEAR(ops[6], c.x, 1e-9);
        EXPECT_NEAR(ops[7], c.y, 1e-9);
        EXPECT_EQ(ops[8], DrawingOp::concat);
        EXPECT_NEAR(ops[9], std::cos(c.angle), 1e-12);
        EXPECT_NEAR(ops[10], std::sin(c.angle), 1e-12);
        EXPECT_EQ(ops[15], DrawingOp::drawText);
        EXPECT_EQ(ops[17], 0);
        EXPECT_NEAR(ops[18], 0.35 * 8, 1e-12);
        EXPECT_EQ(ops[19], 8);
        EXPECT_EQ(static_cast<ArgbColour>(ops[20]), 0xFFB91C1Cu);
        EXPECT_EQ(ops[21], static_cast<double>(PdfTextFont::bold));
        EXPECT_EQ(static_cast<ArgbColour>(ops[23]), 0xFFFFFFFFu);
        EXPECT_EQ(ops[24], 2.2);
        EXPECT_EQ(ops[25], DrawingOp::restore);
        EXPECT_EQ(page.strings(), std::vector<std::string>{"৫০'"});
    }
    // An edge under 14 points on the page, or an empty text, records nothing.
    DrawingRecording none(595.2756, 841.8898);
    m.drawTwReportEdgeLabel(none, {0, 0}, {6, 0}, "৬'");
    m.drawTwReportEdgeLabel(none, {0, 0}, {100, 0}, "");
    EXPECT_TRUE(none.ops().empty());
    // The defaults: 7.5 points in ink, on the line.
    DrawingRecording plain(595.2756, 841.8898);
    m.drawTwReportEdgeLabel(plain, {0, 0}, {100, 0}, "১০০'");
    ASSERT_EQ(plain.ops().size(), 26u);
    EXPECT_NEAR(plain.ops()[7], 140, 1e-9);
    EXPECT_EQ(plain.ops()[19], 7.5);
    EXPECT_EQ(static_cast<ArgbColour>(plain.ops()[20]), 0xFF1E293Bu);
}

}  // namespace
