// The report data of a sample plot, the HTML report and summary texts, the DXF drawing (read
// back by ezdxf and GDAL where installed) and the Freeform hand-off.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/support/golden_file.h"
#include "tests/support/outside_tools.h"
#include "tools/tetrawise/screens/tw_exports.h"
#include "tools/tetrawise/screens/tw_html_report.h"
#include "tools/tetrawise/screens/tw_report_data.h"

namespace quillmark::tetrawise {
namespace {

// A 100 x 43.56 ft rectangle (4356 sq ft = 10 shatak) measured with the diagonal X, its south side
// left empty, split into two parts; the second part's stored area is 0.
TwWorkState samplePlot() {
    TwWorkState s;
    // A zero side counts as not measured and is left out of the rows. The two 43.5 sides give a
    // value that is exact in inches: 43'6".
    s.sides = {{"N", 100}, {"E", 43.5}, {"S", 0}, {"W", 43.5}};
    // D lies at x = -3, which gives the coordinate texts a negative number. The area below is
    // stored separately and is not derived from these corners.
    s.coords = {{"A", {0, 0}}, {"B", {100, 0}}, {"C", {100, 43.56}}, {"D", {-3, 43.56}}};
    s.diagMethod = "diag";
    // 109.0625 ft is 109 ft 0.75 in. It rounds to 109'1" in feet and inches and to 109.06 with two
    // decimals, so both roundings are exercised.
    s.diagX = 109.0625;
    s.diagY = 0;
    s.areaSqft = 4356;
    TwPart first;
    first.name = "Rahim";
    first.computedSqft = 2178;
    first.geometry = TwPolygon{{0, 0}, {50, 0}, {50, 43.56}, {0, 43.56}};
    TwPart second;
    second.name = "করিম";
    // Zero means that no area is stored, so the reports have to work one out from the polygon: 50
    // x 40 = 2000 sq ft.
    second.computedSqft = 0;
    second.geometry = TwPolygon{{50, 0}, {100, 0}, {100, 40}, {50, 40}};
    s.partitions = {first, second};
    return s;
}

TEST(TwReportData, MethodLabelsAndNotes) {
    struct Case {
        const char* key;
        const char* label;
        bool formula;
    };
    // An unknown key falls back to the diagonal method's label. Only the two methods that
    // calculate from the sides alone count as formula methods, and that flag decides whether
    // diagonals are listed.
    const Case cases[] = {
        {"diag", "কর্ণ পদ্ধতি", false},
        {"angle", "কোণ পদ্ধতি", false},
        {"tieLine", "টাই-লাইন পদ্ধতি", false},
        {"brahmagupta", "ব্রহ্মগুপ্ত পদ্ধতি", true},
        {"average", "গড় পদ্ধতি (আনুমানিক)", true},
        {"something", "কর্ণ পদ্ধতি", false},
    };
    for (const Case& c : cases) {
        TwWorkState s;
        s.diagMethod = c.key;
        EXPECT_EQ(twMethodLabel(s), c.label) << c.key;
        EXPECT_EQ(isTwFormulaMethod(s), c.formula) << c.key;
    }
    EXPECT_EQ(twMethodNote("brahmagupta"),
              "বৃত্তীয় চতুর্ভুজ ধরে ব্রহ্মগুপ্ত হিসাব; চার বাহুর সর্বোচ্চ ক্ষেত্রফল। বাস্তব জমির কর্ণ/কোণ "
              "দিয়ে নিশ্চিত করুন।");
    EXPECT_EQ(twMethodNote("average"),
              "গড় পদ্ধতির ক্ষেত্রফল আনুমানিক। চিত্রটি চার বাহু অক্ষত রেখে নির্মিত বৃত্তীয় মডেল; চিত্রকে "
              "বাস্তব জরিপ ধরে ব্যবহার করবেন না।");
    // The angle method has no note of its own and shares the one for the diagonal method.
    EXPECT_EQ(twMethodNote("angle"), twMethodNote("diag"));
    EXPECT_EQ(twMethodNote("diag"),
              "দেওয়া বাহু ও পরিমাপ থেকে পুনর্নির্মিত আকৃতি। নির্ভুলতা মাঠে নেওয়া মাপের নির্ভুলতার ওপর "
              "নির্ভর করে।");
}

TEST(TwReportData, MeasureRowsSkipEmptySidesAndFormulaDiagonals) {
    TwWorkState s = samplePlot();
    // A second diagonal makes five rows: three measured sides and both diagonals, with the zero
    // south side skipped.
    s.diagY = 120.25;
    std::vector<TwMeasureRow> rows = twMeasureRows(s);
    ASSERT_EQ(rows.size(), 5u);
    const char* labels[] = {"উত্তর (N)", "পূর্ব (E)", "পশ্চিম (W)", "কর্ণ-X (AC)", "কর্ণ-Y (BD)"};
    // The kind separates sides (0) from the first diagonal (1) and the second (2), the rows that
    // the HTML report colours differently.
    const int kinds[] = {0, 0, 0, 1, 2};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, labels[i]);
        EXPECT_EQ(rows[i].kind, kinds[i]);
    }
    EXPECT_EQ(rows[1].feetInches, "৪৩'৬\"");
    EXPECT_EQ(rows[1].decimal, "৪৩.৫০ ফুট");
    EXPECT_EQ(rows[3].decimal, "১০৯.০৬ ফুট");

    // The formula methods do not use a diagonal, so both rows disappear even though the state
    // still holds their values. The west side is then the last row.
    for (const char* method : {"brahmagupta", "average"}) {
        s.diagMethod = method;
        rows = twMeasureRows(s);
        ASSERT_EQ(rows.size(), 3u) << method;
        EXPECT_EQ(rows.back().label, "পশ্চিম (W)");
    }
}

TEST(TwReportData, CornerRowsHaveFourLatinDecimals) {
    const std::vector<TwCornerRow> rows = twCornerRows(samplePlot());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].corner, "A");
    EXPECT_EQ(rows[0].coordinates, "(0.0000, 0.0000)");
    // Coordinates keep Latin digits and a decimal point, unlike the measures, so that they can be
    // typed into a drawing program.
    EXPECT_EQ(rows[2].coordinates, "(100.0000, 43.5600)");
    EXPECT_EQ(rows[3].corner, "D");
    EXPECT_EQ(rows[3].coordinates, "(-3.0000, 43.5600)");

    TwWorkState missing = samplePlot();
    missing.coords.erase("C");
    // All four corners are required. A missing one throws instead of giving a shorter table.
    EXPECT_THROW(twCornerRows(missing), std::out_of_range);
}

TEST(TwReportData, PartSummariesUseTheShoelaceAreaWhenNoneIsStored) {
    // Four parts for four cases: a stored area, a zero area with a polygon, a polygon of two
    // points, and no polygon at all.
    TwWorkState s = samplePlot();
    TwPart line;
    line.name = "line";
    line.geometry = TwPolygon{{0, 0}, {1, 1}};
    TwPart none;
    none.name = "none";
    s.partitions.push_back(line);
    s.partitions.push_back(none);

    const std::vector<TwPartSummary> parts = summarizeTwParts(s);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].areaSqft, 2178);
    EXPECT_DOUBLE_EQ(parts[1].areaSqft, 2000);  // 50 x 40 by the shoelace formula
    ASSERT_EQ(parts[1].sides.size(), 4u);
    // Sides follow the order of the points: (50,0) to (100,0) is 50, then (100,0) to (100,40) is
    // 40.
    EXPECT_DOUBLE_EQ(parts[1].sides[0], 50);
    EXPECT_DOUBLE_EQ(parts[1].sides[1], 40);
    // The diagonals are optional and exist for this four-cornered part, so their presence is
    // asserted before they are read.
    ASSERT_TRUE(parts[1].diagonalAC && parts[1].diagonalBD);
    EXPECT_NEAR(*parts[1].diagonalAC, std::sqrt(50.0 * 50 + 40 * 40), 1e-12);
    EXPECT_EQ(parts[2].index, 2u);
    // Two points enclose nothing: such a part keeps its place and index but has neither sides nor
    // a diagonal.
    EXPECT_TRUE(parts[2].sides.empty());
    EXPECT_FALSE(parts[2].diagonalAC);
    // Without a polygon there is nothing to calculate from, so the area stays 0 and the part is
    // still listed.
    EXPECT_EQ(parts[3].areaSqft, 0);
    EXPECT_TRUE(parts[3].points.empty());
}

TEST(TwReportData, SideLabelsFollowTheDivisionSide) {
    struct Case {
        const char* side;
        std::vector<std::string> labels;
    };
    // The division side comes first and the opposite side third. This is not a plain rotation: S
    // gives S, E, N, W, and W gives W, S, E, N. An empty setting uses the order for N.
    const Case cases[] = {
        {"N", {"উত্তর (N)", "পূর্ব (E)", "দক্ষিণ (S)", "পশ্চিম (W)"}},
        {"S", {"দক্ষিণ (S)", "পূর্ব (E)", "উত্তর (N)", "পশ্চিম (W)"}},
        {"E", {"পূর্ব (E)", "দক্ষিণ (S)", "পশ্চিম (W)", "উত্তর (N)"}},
        {"W", {"পশ্চিম (W)", "দক্ষিণ (S)", "পূর্ব (E)", "উত্তর (N)"}},
        {"", {"উত্তর (N)", "পূর্ব (E)", "দক্ষিণ (S)", "পশ্চিম (W)"}},
    };
    for (const Case& c : cases) {
        TwWorkState s;
        s.divSide = c.side;
        EXPECT_EQ(twPartSideLabels(s), c.labels) << c.side;
    }
}

TEST(TwReportData, RailStripDivisionNeedsARailCutAndNoRoadWidth) {
    // The cut must be rails or sideLength, and no road may take up width. With road none the width
    // is ignored, so 10 still counts as strips; with a road, 0 and -1 count as no width, while 8
    // and NaN do not.
    struct Case {
        TwCutMode cut;
        TwRoadMode road;
        double width;
        bool strips;
    };
    const Case cases[] = {
        {TwCutMode::rails, TwRoadMode::none, 10, true},
        {TwCutMode::sideLength, TwRoadMode::between, 0, true},
        {TwCutMode::rails, TwRoadMode::side, -1, true},
        {TwCutMode::rails, TwRoadMode::between, 8, false},
        {TwCutMode::rails, TwRoadMode::between, std::nan(""), false},
        {TwCutMode::parallel, TwRoadMode::none, 0, false},
        {TwCutMode::corner, TwRoadMode::none, 0, false},
    };
    for (const Case& c : cases) {
        TwDivisionSpec spec;
        spec.cut = c.cut;
        spec.road = c.road;
        spec.roadWidth = c.width;
        // The modes and the width are added to the message, since the cases have no names of their
        // own.
        EXPECT_EQ(isTwRailStripDivision(spec), c.strips)
            << toString(c.cut) << " " << toString(c.road) << " " << c.width;
    }
}

// ---- HTML and summary ----

TEST(TwHtmlReport, TheDocumentLineByLine) {
    const std::string html = buildTwReportHtml(samplePlot(), "qm.example");
    // The complete document, so a change in markup, spacing or rounding shows here. The area is
    // 4356 / 435.6 = 10.000 shatak, and the measures table has four rows because the south side is
    // 0 and there is no second diagonal.
    const std::string expected =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>মূল প্লট রিপোর্ট</title>\n"
        "  <style>body{font-family:Arial,sans-serif;margin:30px;color:#1a1e2e;} h1{color:#1a6ef5;} "
        "table{width:100%;border-collapse:collapse;font-size:13px;} th{background:#f1f5f9;} "
        ".area{font-size:22px;font-weight:900;color:#1a6ef5;}</style>\n"
        "  </head><body>\n"
        "  <h1>Tetrawise Pro — মূল প্লট রিপোর্ট</h1>\n"
        "  <p style=\"color:#64748b;font-size:11px;\">qm.example</p>\n"
        "  <p><b>হিসাব পদ্ধতি:</b> কর্ণ পদ্ধতি</p>\n"
        "  <p>দেওয়া বাহু ও পরিমাপ থেকে পুনর্নির্মিত আকৃতি। নির্ভুলতা মাঠে নেওয়া মাপের নির্ভুলতার ওপর "
        "নির্ভর করে।</p>\n"
        "  <h3>ক্ষেত্রফল</h3>\n"
        "  <table border=\"1\"><tr><th class=\"border p-2\">শতক</th><th class=\"border "
        "p-2\">বর্গফুট</th></tr>\n"
        "  <tr><td class=\"border p-2 area\">১০.০০০ শতক</td><td class=\"border p-2 "
        "font-bold\">৪৩৫৬.০০০ বর্গফুট</td></tr></table>\n"
        "  <h3>বাহু ও কর্ণ পরিমাপ</h3>\n"
        "  <table border=\"1\"><tr><th class=\"border p-2\">বাহু/কর্ণ</th><th class=\"border "
        "p-2\">ফুট-ইঞ্চি</th><th class=\"border p-2\">দশমিক ফুট</th></tr>"
        "<tr><td class=\"border p-1.5\">উত্তর (N)</td><td class=\"border p-1.5 "
        "font-bold\">১০০'</td><td class=\"border p-1.5\">১০০.০০ ফুট</td></tr>"
        "<tr><td class=\"border p-1.5\">পূর্ব (E)</td><td class=\"border p-1.5 "
        "font-bold\">৪৩'৬\"</td><td class=\"border p-1.5\">৪৩.৫০ ফুট</td></tr>"
        "<tr><td class=\"border p-1.5\">পশ্চিম (W)</td><td class=\"border p-1.5 "
        "font-bold\">৪৩'৬\"</td><td class=\"border p-1.5\">৪৩.৫০ ফুট</td></tr>"
        "<tr><td class=\"border p-1.5 text-blue-600 font-bold\">কর্ণ-X (AC)</td><td "
        "class=\"border p-1.5 font-bold text-blue-600\">১০৯'১\"</td><td class=\"border "
        "p-1.5\">১০৯.০৬ ফুট</td></tr></table>\n"
        "  <h3>কো-অর্ডিনেট (AutoCAD)</h3>\n"
        "  <table border=\"1\"><tr><th class=\"border p-2\">কোণা</th><th class=\"border "
        "p-2\">X, Y</th></tr>"
        "<tr><td class=\"border p-1.5 font-bold\">A</td><td class=\"border p-1.5 "
        "font-mono\">(0.0000, 0.0000)</td></tr>"
        "<tr><td class=\"border p-1.5 font-bold\">B</td><td class=\"border p-1.5 "
        "font-mono\">(100.0000, 0.0000)</td></tr>"
        "<tr><td class=\"border p-1.5 font-bold\">C</td><td class=\"border p-1.5 "
        "font-mono\">(100.0000, 43.5600)</td></tr>"
        "<tr><td class=\"border p-1.5 font-bold\">D</td><td class=\"border p-1.5 "
        "font-mono\">(-3.0000, 43.5600)</td></tr></table>\n"
        "  <p style=\"color:#94a3b8;font-size:10px;margin-top:20px;\">Generated by Tetrawise Pro — "
        "qm.example</p>\n"
        "  </body></html>";
    EXPECT_EQ(html, expected);
}

TEST(TwHtmlReport, TheSecondDiagonalRowAndNoPartsInTheHtml) {
    TwWorkState s = samplePlot();
    // A whole number of feet is written without inches, as 120'. The second diagonal has its own
    // colour class.
    s.diagY = 120;
    const std::string html = buildTwReportHtml(s, "w");
    EXPECT_NE(html.find("<tr><td class=\"border p-1.5 text-emerald-600 font-bold\">কর্ণ-Y "
                        "(BD)</td><td class=\"border p-1.5 font-bold text-emerald-600\">১২০'</td>"),
              std::string::npos);
    // The sample has two parts, but the HTML report describes the main plot alone.
    EXPECT_EQ(html.find("Rahim"), std::string::npos);
    // The document ends with its closing tag, with no line break after it.
    EXPECT_EQ(html.back(), '>');
}

TEST(TwHtmlReport, AWebAddressSettingCannotAddMarkup) {
    const std::string html =
        buildTwReportHtml(samplePlot(), "a.example/<script>alert('x')</script>&b=\"c\"");
    // The address is put into the page as text. The characters <, >, ', " and & are all replaced,
    // and the ampersand must not be replaced a second time inside the entities made for the
    // others.
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(
        html.find("a.example/&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;b=&quot;c&quot;"),
        std::string::npos);
}

TEST(TwSummary, LinesWithPartsAndWithout) {
    TwWorkState s = samplePlot();
    // A formula method, so the stored diagonal is missing from the summary as well.
    s.diagMethod = "brahmagupta";
    // 4356 sq ft is 10.000 shatak and 4356 / 43560 = 0.1000 acre. The second part has no stored
    // area, so its 2000 sq ft from the polygon gives 2000 / 435.6 = 4.591.
    EXPECT_EQ(buildTwReportSummary(s, "qm.example"),
              "Tetrawise — ব্রহ্মগুপ্ত পদ্ধতি\n"
              "ক্ষেত্রফল: ১০.০০০ শতক | ০.১০০০ একর | ৪৩৫৬.০০০ বর্গফুট\n"
              "উত্তর (N): ১০০' (১০০.০০ ফুট)\n"
              "পূর্ব (E): ৪৩'৬\" (৪৩.৫০ ফুট)\n"
              "পশ্চিম (W): ৪৩'৬\" (৪৩.৫০ ফুট)\n"
              "Rahim: ৫.০০০ শতক\n"
              "করিম: ৪.৫৯১ শতক\n"
              "qm.example");
    s.partitions.clear();
    // An area that is not a number is written as a bare zero without decimals, in all three units.
    s.areaSqft = std::nan("");
    const std::string plain = buildTwReportSummary(s, "qm.example");
    EXPECT_NE(plain.find("ক্ষেত্রফল: ০ শতক | ০ একর | ০ বর্গফুট\n"), std::string::npos);
    // With no parts the address follows directly after the last side, without an empty line.
    EXPECT_NE(plain.find("(৪৩.৫০ ফুট)\nqm.example"), std::string::npos);
}

// ---- DXF ----

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    // Expects text whose last line ends in a newline, as the drawing does. start then lands
    // exactly on size(), which ends the loop without adding an empty last entry.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

TEST(TwDxf, ABoundaryOnlyDrawing) {
    TwWorkState s = samplePlot();
    // A fractional x shows that values are padded to four decimals: 12.5 becomes 12.5000.
    s.coords["B"] = {12.5, 0};
    s.partitions.clear();
    const std::string dxf = writeTwDxf(s);
    // DXF text alternates a group code line and a value line. Here 8 is the layer, 90 the number
    // of points, 70 with 1 marks the polyline as closed, and each 10 and 20 pair is one point's x
    // and y. The header, tables and blocks sections are present but empty.
    const std::vector<std::string> expected = {
        "0",  "SECTION",      "2",  "HEADER",  "0",  "ENDSEC",   "0",  "SECTION",
        "2",  "TABLES",       "0",  "ENDSEC",  "0",  "SECTION",  "2",  "BLOCKS",
        "0",  "ENDSEC",       "0",  "SECTION", "2",  "ENTITIES", "0",  "LWPOLYLINE",
        "8",  "MainBoundary", "90", "4",       "70", "1",        "10", "0.0000",
        "20", "0.0000",       "10", "12.5000", "20", "0.0000",   "10", "100.0000",
        "20", "43.5600",      "10", "-3.0000", "20", "43.5600",  "0",  "ENDSEC",
        "0",  "EOF"};
    EXPECT_EQ(lines(dxf), expected);
    EXPECT_EQ(dxf.back(), '\n');
    // Lines end in a bare newline on every platform.
    EXPECT_EQ(dxf.find('\r'), std::string::npos);
}

// The sample plot with its parts, one of them unnamed and one at negative coordinates, written
// as it was before: the whole file byte for byte.
TEST(TwDxf, TheSamplePlotIsWrittenByteForByteAsBefore) {
    TwWorkState s = samplePlot();
    // Four decimals turn -3.14159 into -3.1416, which shows rounding and not cutting off.
    s.coords["D"] = {-3.14159, 43.56};
    TwPart third = s.partitions[0];
    third.name = "";
    // 0.00004 is below half of the last decimal and is written as 0.0000. The triangle also gives
    // a part with three points beside the four-cornered ones.
    third.geometry = TwPolygon{{-1, -2}, {0.00004, -2}, {0.5, 7.25}};
    s.partitions.push_back(third);
    EXPECT_TRUE(golden::matchesGoldenFile(
        writeTwDxf(s), "tests/app/tools/tetrawise/screens/golden/tetrawise.dxf"));
}

TEST(TwDxf, PartsKeepTheirNumberWhenOneIsSkipped) {
    TwWorkState s = samplePlot();
    TwPart third = s.partitions[1];
    // A line break inside a name would end the value line early and shift each code and value pair
    // after it. Both control characters become spaces, hence the trailing space in the expected
    // name.
    third.name = "three\nlines\r";
    // The second part has no polygon and is skipped, yet the third still gets layer Plot_3: the
    // number comes from the position in the list, not from a count of drawn parts.
    s.partitions[1].geometry.reset();
    s.partitions.push_back(third);
    const std::vector<std::string> l = lines(writeTwDxf(s));
    std::vector<std::string> layers;
    std::vector<std::string> names;
    // Moves two lines at a time, so only group codes are compared. The value 1 that follows code
    // 70 is therefore not mistaken for the code of a text.
    for (std::size_t i = 0; i + 1 < l.size(); i += 2) {
        if (l[i] == "8") layers.push_back(l[i + 1]);
        if (l[i] == "1") names.push_back(l[i + 1]);
    }
    EXPECT_EQ(layers,
              (std::vector<std::string>{"MainBoundary", "Plot_1", "Labels", "Plot_3", "Labels"}));
    EXPECT_EQ(names, (std::vector<std::string>{"Rahim", "three lines "}));
    // The label of the first part sits at the plain mean of its four points.
    const std::string dxf = writeTwDxf(s);
    // The mean of (0,0), (50,0), (50,43.56) and (0,43.56) is (25, 21.78).
    EXPECT_NE(dxf.find("0\nTEXT\n8\nLabels\n10\n25.0000\n20\n21.7800\n40\n1.2\n1\nRahim\n"),
              std::string::npos);
}

// Looks the program up on the search path without running it.
bool installed(const char* tool) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

QString runOutsideTool(const QString& program, const QStringList& arguments, int* code) {
    QProcess process;
    process.start(program, arguments);
    // Waits for up to one minute. A tool that crashes is reported as -1, so it cannot be taken for
    // an exit code of 0.
    process.waitForFinished(60000);
    *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Both output streams are joined, so a complaint on the error stream is seen by the checks and
    // appears in their messages.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

TEST(TwDxfOutside, OutsideReadersSeeTheBoundaryThePartsAndTheBengaliName) {
    const bool ogrinfo = installed("ogrinfo");
    const QString python = ::quillmark::validators::ezdxfPython();
    // One reader is enough outside CI; the test steps aside only when neither is there.
    if (!ogrinfo && python.isEmpty()) QM_OUTSIDE_TOOL_MISSING("ogrinfo and ezdxf");
    // In CI both readers judge the file, not whichever happens to be there.
    if (::quillmark::validators::runningInCi()) {
        ASSERT_TRUE(ogrinfo) << "ogrinfo is not installed";
        ASSERT_FALSE(python.isEmpty()) << "python3 with ezdxf is not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(kTwAllPartitionsDxfName);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string dxf = writeTwDxf(samplePlot());
    // The file is opened without text mode, so the bytes reach the readers just as they were
    // written. It is closed before they start, so nothing is left in a buffer.
    file.write(dxf.data(), static_cast<qint64>(dxf.size()));
    file.close();
    int code = -1;
    if (ogrinfo) {
        // The drawing names no code page, so GDAL is told the texts are UTF-8.
        const QString out = runOutsideTool(
            "ogrinfo", {"--config", "DXF_ENCODING", "UTF-8", "-ro", "-al", path}, &code);
        EXPECT_EQ(code, 0) << out.toStdString();
        // One boundary, and a polyline and a label for each of the two parts: 1 + 2 x 2 = 5.
        EXPECT_TRUE(out.contains("Feature Count: 5")) << out.toStdString();
        EXPECT_TRUE(out.contains("Layer (String) = MainBoundary"));
        EXPECT_TRUE(out.contains("Layer (String) = Plot_2"));
        EXPECT_TRUE(out.contains(QString::fromUtf8("Text (String) = করিম"))) << out.toStdString();
    }
    if (!python.isEmpty()) {
        const QString audit = runOutsideTool(python, {"-m", "ezdxf", "audit", path}, &code);
        EXPECT_EQ(code, 0) << audit.toStdString();
        // The audit must succeed by its exit code and must also not mention an error in its
        // output, in upper or lower case.
        EXPECT_FALSE(audit.contains("error", Qt::CaseInsensitive)) << audit.toStdString();
    }
}

TEST(TwFreeformHandoff, CornersInFeetAndTheAreaInDecimals) {
    const TwJson handoff = buildTwFreeformHandoff(samplePlot());
    // Compared as text, so the order of the keys and the number forms are fixed too: coordinates
    // and the area are written as decimals, the scale as the integer 1. The area is 4356 / 435.6 =
    // 10.0.
    EXPECT_EQ(handoff.dump(),
              "{\"kind\":\"qm_primer_measure_to_freeform\",\"title\":\"Tetrawise\",\"points\":[{"
              "\"x\":0.0,\"y\":0.0},{\"x\":100.0,\"y\":0.0},{\"x\":100.0,\"y\":43.56},{\"x\":-3.0,"
              "\"y\":43.56}],\"sourceFeetPerPixel\":1,\"areaDec\":10.0}");
}

}  // namespace
}  // namespace quillmark::tetrawise
