// The R12 plot DXF: the number form, the text escape, the empty drawing, the fixture's entities
// (curved side on its vertex, side text beyond the arc, corner letters outside, circle with its
// diameter), and the file read back by ezdxf's audit and GDAL's ogrinfo.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "export/report/plot_dxf_writer.h"
#include "primer_measure/report/plot_report_entries.h"
#include "report_fixture.h"
#include "shell/common/bengali_text.h"
#include "tests/support/golden_file.h"
#include "tests/support/outside_tools.h"

namespace quillmark::plotreport {
namespace {

std::string areaText(double sqft) {
    return formatBengaliDigits(fixedText(sqft / kSquareFeetPerDecimal, 3)) + " শতক";
}
std::string lengthText(double feet) {
    return fixedText(feet, 2) + "'";
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find("\r\n", from);
        out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 2;
    }
}

// The values of the group pairs between the start and end markers, as (code, value).
std::vector<std::pair<std::string, std::string>> pairs(const std::string& text) {
    const auto all = lines(text);
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i + 1 < all.size(); i += 2) out.push_back({all[i], all[i + 1]});
    return out;
}

struct OutsideToolRun {
    int exitCode = -1;
    std::string output;
};
OutsideToolRun runOutsideTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    return {p.exitCode(), (p.readAllStandardOutput() + p.readAllStandardError()).toStdString()};
}

TEST(PlotDxf, NumberForm) {
    const std::pair<double, const char*> cases[] = {
        {12.5, "12.5"},  {100, "100"},   {3.00004, "3"}, {2.71828, "2.7183"}, {-0.00004, "0"},
        {-0.00001, "0"}, {-2.5, "-2.5"}, {NAN, "0"},     {INFINITY, "0"},     {1e6, "1000000"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(formatDxfNumber(value), text) << value;
}

TEST(PlotDxf, TitlesAndTextEscapes) {
    PlotReportEntry e;
    const std::tuple<const char*, const char*, const char*> titles[] = {
        {" Plot 1 ", "", "Plot 1"}, {"", " 12 ", "দাগ 12"}, {"P", "7", "P · দাগ 7"}, {"", "", ""}};
    for (const auto& [name, dag, title] : titles) {
        e.name = name;
        e.dagNo = dag;
        EXPECT_EQ(plotDxfLabel(e), title);
    }

    PlotReportEntry plot;
    plot.points = {{0, 0}, {10, 0}, {10, 10}};
    plot.name = "a\\b\r\nc";
    plot.dagNo = "দাগ";
    const std::string dxf = writePlotDxfR12({plot}, areaText, lengthText);
    for (unsigned char c : dxf) ASSERT_LT(c, 128u);
    EXPECT_NE(
        dxf.find(
            "\r\n1\r\na\\\\b c \\U+00B7 \\U+09A6\\U+09BE\\U+0997 \\U+09A6\\U+09BE\\U+0997\r\n"),
        std::string::npos);
    // Bengali digits of the area label are escaped.
    EXPECT_NE(dxf.find("\\U+09E6.\\U+09E7\\U+09E7\\U+09EB \\U+09B6\\U+09A4\\U+0995"),
              std::string::npos);
}

TEST(PlotDxf, EmptyDrawingIsCompleteWithZeroExtents) {
    const std::string dxf = writePlotDxfR12({}, areaText, lengthText);
    EXPECT_EQ(dxf.rfind("0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1009\r\n", 0), 0u);
    EXPECT_NE(dxf.find("9\r\n$EXTMIN\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n9\r\n$"
                       "EXTMAX\r\n10\r\n0\r\n20\r\n0\r\n"),
              std::string::npos);
    EXPECT_NE(dxf.find("2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF"), std::string::npos);
    EXPECT_EQ(dxf.substr(dxf.size() - 5), "\r\nEOF");
    EXPECT_EQ(dxf.find("HANDSEED"), std::string::npos);
}

TEST(PlotDxf, FixtureEntitiesReadBackByOgrinfo) {
    const std::string dxf = writePlotDxfR12(testing::fixtureEntries(), areaText, lengthText);
    const auto all = pairs(dxf);
    // Extents cover the corners and the circle: x 0..210, y −60..50, so th = 210 / 40.
    const double th = 5.25;

    // The vertex that starts the curved side carries its bulge; no other vertex has one.
    int vertices = 0;
    std::vector<int> bulgeOn;
    std::vector<std::pair<std::string, std::string>> sideTexts;  // (rotation, x)
    std::vector<std::string> letters;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == std::pair<std::string, std::string>{"0", "VERTEX"}) ++vertices;
        if (all[i].first == "42" && all[i - 4].second == "PLOT") bulgeOn.push_back(vertices);
        if (all[i] == std::pair<std::string, std::string>{"0", "TEXT"}) {
            const std::string layer = all[i + 1].second;
            if (layer == "SIDES") sideTexts.push_back({all[i + 7].second, all[i + 2].second});
            if (layer == "VERTEX") letters.push_back(all[i + 6].second);
        }
    }
    EXPECT_EQ(vertices, 4);
    EXPECT_EQ(bulgeOn, std::vector<int>{2});
    EXPECT_EQ(letters, (std::vector<std::string>{"A", "B", "C", "D"}));
    ASSERT_EQ(sideTexts.size(), 5u);  // four sides and the circle's diameter
    // B–C runs north (90°): its text sits 0.9 th beyond the arc's apex at x = 125.
    EXPECT_EQ(sideTexts[1].first, "90");
    EXPECT_EQ(sideTexts[1].second, formatDxfNumber(125 + 0.9 * th));
    // C–D runs west (180°) and is turned to read left to right; it sits above the plot.
    EXPECT_EQ(sideTexts[2].first, "0");
    // D–A runs south (−90°) and is turned to 90°.
    EXPECT_EQ(sideTexts[3].first, "90");
    EXPECT_EQ(sideTexts[3].second, formatDxfNumber(-0.9 * th));
    EXPECT_NE(dxf.find("1\r\n\\U+09AC\\U+09CD\\U+09AF\\U+09BE\\U+09B8 20.00'\r\n"),
              std::string::npos);

    QTemporaryDir dir;
    const QString path = dir.filePath("plot.dxf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dxf.data(), static_cast<qint64>(dxf.size()));
    f.close();

    if (!QStandardPaths::findExecutable("ogrinfo").isEmpty()) {
        const OutsideToolRun info = runOutsideTool("ogrinfo", {"-ro", "-al", path});
        EXPECT_EQ(info.exitCode, 0) << info.output;
        // Outline, corner points and texts all arrive on their layers.
        for (const char* wanted :
             {"Layer (String) = PLOT", "Layer (String) = VERTEX", "Text (String) = A",
              "Text (String) = D", "POINT Z (0 0 0)", "LINESTRING Z (0 0 0,100 0 0",
              "POINT Z (129.725 25.0 0)", "Feature Count: "}) {
            EXPECT_NE(info.output.find(wanted), std::string::npos) << wanted << "\n" << info.output;
        }
    }
}

TEST(PlotDxf, EzdxfAuditFindsNoErrors) {
    QM_NEED_OUTSIDE_TOOL(!::quillmark::validators::ezdxfPython().isEmpty(), "python3 with ezdxf");
    const std::string dxf = writePlotDxfR12(testing::fixtureEntries(), areaText, lengthText);
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.dxf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dxf.data(), static_cast<qint64>(dxf.size()));
    f.close();
    const OutsideToolRun audit = runOutsideTool(
        ::quillmark::validators::ezdxfPython(),
        {"-c",
         "import sys, ezdxf\n"
         "from ezdxf import recover\n"
         "d, auditor = recover.readfile(sys.argv[1])\n"
         "msp = d.modelspace()\n"
         "pl = msp.query('POLYLINE')[0]\n"
         "names = sorted(l.dxf.name for l in d.layers if l.dxf.name != 'Defpoints')\n"
         "print(d.dxfversion, len(auditor.errors), names,\n"
         "      pl.is_closed, [float(round(v.dxf.bulge, 3)) for v in pl.vertices],\n"
         "      len(msp.query('CIRCLE')), len(msp.query('POINT')))\n"
         "sys.exit(1 if auditor.has_errors else 0)\n",
         path});
    ASSERT_EQ(audit.exitCode, 0) << audit.output;
    // Readers add the "Defpoints" layer of their own; it is not ours to check.
    EXPECT_NE(audit.output.find("AC1009 0 ['0', 'AREA', 'PLOT', 'SIDES', 'VERTEX'] True "
                                "[0.0, 1.0, 0.0, 0.0] 1 4"),
              std::string::npos)
        << audit.output;
}

// The fixture's plots and circle, written as they were before: the whole file byte for byte.
TEST(PlotDxf, TheFixtureIsWrittenByteForByteAsBefore) {
    EXPECT_TRUE(
        golden::matchesGoldenFile(writePlotDxfR12(testing::fixtureEntries(), areaText, lengthText),
                                  "tests/app/primer_measure/report/golden/plot.dxf"));
}

TEST(PlotDxf, FileProducesTheText) {
    ReportExportFile file = plotDxfFile(testing::fixtureEntries(), "দাগ 101", areaText, lengthText);
    EXPECT_EQ(file.fileName, "দাগ 101-plot.dxf");
    EXPECT_EQ(file.mimeType, "application/dxf");
    const auto bytes = file.produceBytes().value();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              writePlotDxfR12(testing::fixtureEntries(), areaText, lengthText));
}

}  // namespace
}  // namespace quillmark::plotreport

namespace quillmark::plotreport {

// A stored bulge beyond what the drawing draws (5 on the second side; the drawing holds it to 2,
// an arc of 253.7°): the outline in the file encloses the area the screen shows, and the side's
// text gives the length of the arc the screen draws. Read back by ezdxf.
TEST(PlotDxf, ArcBeyondTheDrawnLimitIsWrittenAsDrawn) {
    QM_NEED_OUTSIDE_TOOL(!::quillmark::validators::ezdxfPython().isEmpty(), "python3 with ezdxf");
    primer::MeasureDocument document;
    document.feetPerPixel = 1;
    document.items.push_back(primer::makeMeasureItem(
        "plot", {{0, 0}, {30, 0}, {15, 25}}, nlohmann::ordered_json{{"edgeBulge", {{"1", 5.0}}}}));
    const double screenArea = primer::areaSqft(document.items[0], 1);
    ASSERT_NEAR(screenArea, 1268.29, 0.005);
    const PlotReportEntries built = buildPlotReportEntries(document, {});
    ASSERT_EQ(built.entries.size(), 1u);
    // The coordinate reports (PDF and CSV) read the same figures: the arc's length and the
    // perimeter the screen shows.
    const std::vector<ReportFigure> figures = buildReportFigures(built.entries);
    ASSERT_EQ(figures.size(), 1u);
    ASSERT_EQ(figures[0].rows.size(), 3u);
    EXPECT_NEAR(figures[0].rows[1].sideLength,
                primer::perimeterFt(document.items[0], 1) - figures[0].rows[0].sideLength -
                    figures[0].rows[2].sideLength,
                0.05);
    EXPECT_NEAR(figures[0].rows[1].sideLength, 80.70, 0.005);
    const std::string dxf = writePlotDxfR12(
        built.entries, [](double sqft) { return "AREA " + fixedText(sqft, 2); }, lengthText);
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.dxf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dxf.data(), static_cast<qint64>(dxf.size()));
    f.close();
    const OutsideToolRun read =
        runOutsideTool(::quillmark::validators::ezdxfPython(),
                       {"-c",
                        "import sys, ezdxf\n"
                        "from ezdxf import path\n"
                        "d = ezdxf.readfile(sys.argv[1])\n"
                        "msp = d.modelspace()\n"
                        "pl = msp.query('POLYLINE')[0]\n"
                        "pts = list(path.make_path(pl).flattening(0.0005))\n"
                        "a = 0.0\n"
                        "for p, q in zip(pts, pts[1:] + pts[:1]):\n"
                        "    a += p.x * q.y - q.x * p.y\n"
                        "print('enclosed %.0f' % abs(a / 2))\n"
                        "for t in msp.query('TEXT'):\n"
                        "    print(t.dxf.layer, t.dxf.text)\n",
                        path});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    // The file holds the true arc of bulge 2, which the screen's area follows through its
    // polyline of the arc to within 2 sq ft: 375 sq ft of triangle and the arc's segment.
    const double theta = 4 * std::atan(2.0);
    const double radius = std::hypot(15.0, 25.0) / (2 * std::sin(theta / 2));
    const double trueArea = 375 + radius * radius / 2 * (theta - std::sin(theta));
    ASSERT_NEAR(trueArea, screenArea, 2);
    for (const std::string& wanted :
         {"enclosed " + fixedText(trueArea, 0), "AREA AREA " + fixedText(screenArea, 2),
          std::string("SIDES 80.70'"), std::string("SIDES 30.00'")}) {
        EXPECT_NE(read.output.find(wanted), std::string::npos) << wanted << "\n" << read.output;
    }
    EXPECT_EQ(read.output.find("208.21"), std::string::npos) << read.output;
    EXPECT_EQ(read.output.find("4830"), std::string::npos) << read.output;
}

}  // namespace quillmark::plotreport
