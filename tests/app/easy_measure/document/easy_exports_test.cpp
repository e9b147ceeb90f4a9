// The easy workspace's file exports: the R12 DXF (its tables and entities, and an outside reader's
// audit), the SVG (its frame and escaping, and xmllint and rsvg-convert), the PNG and JPEG pictures
// of the view (pngcheck and djpeg, with the plot where the view shows it) and the export actions.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "easy_measure/document/easy_dxf_export.h"
#include "easy_measure/document/easy_export_actions.h"
#include "easy_measure/document/easy_image_export.h"
#include "easy_measure/document/easy_svg_export.h"
#include "easy_measure/workspace/easy_main_menu.h"
#include "tests/support/golden_file.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

// The exit code starts at -1, so a program that never started or never finished cannot match the 0
// the tests expect.
struct CheckerRun {
    int exitCode = -1;
    QString output;
};

// Runs an outside program to its end and returns its exit code with everything it printed. A
// program that cannot be started or takes longer than 60 seconds gives the default CheckerRun,
// with exit code -1 and no output.
CheckerRun runChecker(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Checkers often print their complaints to standard error, and readAll reads one channel.
    // Merging the two puts those complaints into the failure message of the test.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // On a timeout the early return destroys the QProcess, which kills the program, so it does not
    // outlive the test.
    if (!process.waitForFinished(60000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// Returns the path of the written file, or an empty path if it cannot be opened. The QFile closes
// on return, which flushes the bytes before an outside program reads them. The file goes away with
// the directory, so the caller must keep the QTemporaryDir alive while it uses the path.
QString writeTemp(const QTemporaryDir& dir, const QString& name, const std::string& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

// The DXF's lines in code/value pairs.
std::vector<std::pair<std::string, std::string>> groups(const std::string& dxf) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t at = 0;
    std::vector<std::string> lines;
    // The bound includes dxf.size() so that a text ending in a newline still gives its last, empty
    // line. "0\nEOF" gives "0" and "EOF" and leaves through the break.
    while (at <= dxf.size()) {
        const std::size_t end = dxf.find('\n', at);
        lines.push_back(dxf.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    // Lines are paired by position, so a value that happens to read "0" is not taken for a group
    // code. A single line left over at the end is dropped.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) out.emplace_back(lines[i], lines[i + 1]);
    return out;
}

// Counts values that follow group code 0, where an entity's type stands. A layer named TEXT sits
// under code 8 and is not counted, and since the whole value is compared, "LINE" does not count a
// POLYLINE.
int countEntity(const std::string& dxf, const std::string& name) {
    int n = 0;
    for (const auto& [code, value] : groups(dxf)) n += code == "0" && value == name;
    return n;
}

// The value of the group after the LAYER table's head.
std::string layerCount(const std::string& dxf) {
    const auto g = groups(dxf);
    for (std::size_t i = 0; i + 1 < g.size(); ++i) {
        // The name alone is not enough, because "LAYER" can stand under other codes. The pair
        // 2/LAYER directly followed by a 70 group is the table's head, and that 70 holds the
        // count.
        if (g[i] == std::pair<std::string, std::string>("2", "LAYER") && g[i + 1].first == "70") {
            return g[i + 1].second;
        }
    }
    // Without such a head the result is empty, which cannot equal an expected count such as "6".
    return {};
}

// The four corners are listed once, without repeating the first at the end, so an exporter has to
// close the outline itself. Swapping the corner arguments can reverse the direction in which the
// outline turns.
EasyPlot rectPlot(double x0, double y0, double x1, double y1, const std::string& dag = "") {
    EasyPlot plot;
    plot.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    plot.dagNo = dag;
    return plot;
}

// A view of 200 × 100 logical pixels at zoom 1 with the map origin at the view's origin.
void setView(EasyWorkspaceModel& model) {
    // With zoom 1, no offset and no rotation, drawing coordinates equal picture pixels, so the
    // tests can look for a plot side at x = 40 in pixel column 40.
    model.view.zoom = 1;
    model.view.offset = {0, 0};
    model.view.rotation = 0;
    model.view.viewWidth = 200;
    model.view.viewHeight = 100;
}

// What one call of the saver received; the order in the vector is the order of the saves.
struct Saved {
    std::vector<std::uint8_t> bytes;
    std::string name;
    std::string mime;
};

// Gives a saver that keeps files in memory instead of writing them. It holds a reference to the
// vector, so the vector must outlive the saver and any export still using it.
ReportSaver recordingSaver(std::vector<Saved>& into, bool fail = false) {
    return [&into, fail](ReportBytes bytes, std::string name, std::string mime) {
        if (fail) {
            // The failure comes through the future, not as a thrown exception, and nothing is
            // recorded, so a test can tell a failed save from a finished one by the vector's size.
            return framework::Future<std::string>::failed(
                std::make_exception_ptr(std::runtime_error("disk full")));
        }
        // The bytes are moved, but the name is copied because the returned path is built from it
        // on the next line.
        into.push_back({std::move(bytes), name, mime});
        return framework::readyFuture<std::string>("/saved/" + name);
    };
}

// Waits for an export to finish and fails the test if it ended in an error. A fatal assertion here
// returns from this helper and not from the calling test, so callers check the size of saved
// before they index into it.
template <class T>
void await(framework::Future<T> future) {
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return future.isCompleted(); }));
    ASSERT_FALSE(future.hasError());
}

// GoogleTest builds a new fixture for each test, so the model, the hints and the saved files start
// fresh and no test depends on another.
class ExportsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        // Hints are collected in the order they are given, without their second argument, so a
        // test can compare the whole list, including that it is empty.
        model.onHint = [this](const QString& text, int) { hints.push_back(text); };
    }
    EasyWorkspaceModel model;
    std::vector<QString> hints;
    std::vector<Saved> saved;
};

}  // namespace

TEST(EasyDxfParts, ColourIndexes) {
    // Black gives 8 and not 7, and a colour that cannot be read, such as "" or "zz", gives 8 as
    // well. "ff00ff00" gives 3, the green index, so its last six digits 00ff00 count as the colour
    // and the leading two do not.
    const std::pair<const char*, int> cases[] = {
        {"#2563eb", 140}, {"#dc2626", 230}, {"#111827", 8}, {"#000000", 8},  {"#ffffff", 7},
        {"#94a3b8", 253}, {"#f00", 1},      {"", 8},        {"ff00ff00", 3}, {"zz", 8}};
    for (const auto& [colour, index] : cases) EXPECT_EQ(nearestAci(colour), index) << colour;
}

TEST(EasyDxfParts, TextEscapeAndSplit) {
    // A run of tabs, newlines and spaces becomes one space, the ends are trimmed and a backslash
    // is doubled. A raw newline would otherwise break the file's code and value lines apart.
    EXPECT_EQ(escapeDxfText("  a\t\nb\\c  "), "a b\\\\c");
    EXPECT_EQ(escapeDxfText("ক"), "\\U+0995");
    // A character beyond four hex digits stays one escape with five digits and is not split into a
    // surrogate pair.
    EXPECT_EQ(escapeDxfText("😀"), "\\U+1F600");
    EXPECT_EQ(escapeDxfText(" \n\t "), "");
    std::string forty;
    for (int i = 0; i < 40; ++i) forty += "ক";
    // Each of the 40 letters becomes 7 characters, 280 in all. 35 × 7 = 245 fit under the limit of
    // 250, and the other 5 × 7 = 35 go to the second piece.
    const auto chunks = splitDxfText(forty);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].size(), 245u);  // 35 whole escapes; a 36th would pass 250
    EXPECT_EQ(chunks[1].size(), 35u);
    for (const auto& chunk : chunks) EXPECT_TRUE(chunk.starts_with("\\U+0995")) << chunk;
}

TEST(EasyDxfParts, FileNames) {
    // The cases cover an empty upload name, which falls back to Primer_Measure, slashes and colons
    // turned into dashes in both parts, repeated and empty plot numbers left out, and blanks
    // trimmed from the ends.
    const struct {
        std::string uploaded;
        std::vector<std::string> dags;
        std::string name;
    } cases[] = {
        {"", {"১২", "১৩"}, "Primer_Measure দাগ - ১২, ১৩.dxf"},
        {"a/b:c", {}, "a-b-c.dxf"},
        {"mouza.jpg", {"12", "12", ""}, "mouza.jpg দাগ - 12.dxf"},
        {" x ", {"1/2"}, "x দাগ - 1-2.dxf"},
    };
    for (const auto& c : cases) {
        EasyWorkspaceModel model;
        model.project.uploadedFileName = c.uploaded;
        for (const auto& dag : c.dags) model.drawing().plots.push_back(rectPlot(0, 0, 1, 1, dag));
        EXPECT_EQ(easyDxfFileName(model), c.name);
    }
}

TEST_F(ExportsTest, DxfOfOnePlotHasSixLayersAndOneClosedPolyline) {
    model.drawing().feetPerPixel = 0.5;
    model.drawing().plots.push_back(rectPlot(10, 20, 110, 70, "7"));
    const std::string dxf = writeEasyMeasureDxf(model);
    EXPECT_TRUE(dxf.starts_with("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n"));
    // The file ends right after EOF, without a final newline.
    EXPECT_TRUE(dxf.ends_with("0\nENDSEC\n0\nEOF"));
    EXPECT_EQ(layerCount(dxf), "6");
    EXPECT_EQ(countEntity(dxf, "POLYLINE"), 1);
    // Four vertices and not five: the outline is closed by the flag in the POLYLINE's 70 group,
    // not by a repeated first point.
    EXPECT_EQ(countEntity(dxf, "VERTEX"), 4);
    EXPECT_EQ(countEntity(dxf, "HATCH"), 0);
    // The first vertex: (10, 20) at 0.5 feet per pixel.
    EXPECT_NE(dxf.find("0\nVERTEX\n8\nPLOTS\n10\n5\n20\n-10\n30\n0\n70\n0"), std::string::npos);
    // Group 66 with 1 announces that VERTEX entities follow, and group 70 with 1 marks the
    // polyline as closed.
    EXPECT_NE(dxf.find("0\nPOLYLINE\n8\nPLOTS\n62\n230\n10\n0\n20\n0\n30\n0\n66\n1\n70\n1"),
              std::string::npos);
    // The file is plain ASCII.
    for (unsigned char c : dxf) ASSERT_LT(c, 128u);
}

TEST_F(ExportsTest, DxfRoundsToFourDecimalsAndHatchesARoad) {
    // A scale with endless-looking decimals shows the rounding: 10 × 0.333333 = 3.33333 is written
    // 3.3333, while 20 × 0.333333 = 6.66666 becomes 6.6667, negated because the y axis is turned
    // over.
    model.drawing().feetPerPixel = 0.333333;
    EasyPlot road = rectPlot(10, 20, 40, 50);
    road.role = "road";
    model.drawing().plots.push_back(road);
    const std::string dxf = writeEasyMeasureDxf(model);
    EXPECT_NE(dxf.find("10\n3.3333\n20\n-6.6667\n"), std::string::npos);
    // One layer more than for the plain plot, since the filled road also needs the HATCH layer.
    EXPECT_EQ(layerCount(dxf), "7");
    // The road has no hatch set, its role alone brings the fill. A four-cornered outline is cut
    // into two triangles, each written as a SOLID.
    EXPECT_GE(countEntity(dxf, "SOLID"), 2);
    EXPECT_NE(dxf.find("0\nSOLID\n8\nHATCH\n62\n253\n"), std::string::npos);
}

// The solid fill is cut as the drawing's own DXF cuts it: triangles keep the outline's turning
// direction and the first ear found, and an outline without area gives no fill at all.
TEST_F(ExportsTest, DxfSolidFillsKeepTheOutlinesTurnAndSkipOutlinesWithoutArea) {
    model.drawing().feetPerPixel = 1;
    EasyPlot clockwise;
    // These corners run the opposite way round from those of rectPlot, so a fill that put its
    // triangles into one fixed direction would fail here.
    clockwise.points = {{10, 20}, {10, 50}, {40, 50}, {40, 20}};
    clockwise.role = "road";
    model.drawing().plots.push_back(clockwise);
    std::string dxf = writeEasyMeasureDxf(model);
    // The first ear is at the first corner: (40, 20), (10, 20), (10, 50), with y negated in the
    // file. What remains is (10, 50), (40, 50), (40, 20). A SOLID has four corners, so a triangle
    // repeats its third one as the fourth.
    EXPECT_NE(dxf.find("0\nSOLID\n8\nHATCH\n62\n253\n10\n40\n20\n-20\n30\n0\n"
                       "11\n10\n21\n-20\n31\n0\n12\n10\n22\n-50\n32\n0\n"
                       "13\n10\n23\n-50\n33\n0\n"
                       "0\nSOLID\n8\nHATCH\n62\n253\n10\n10\n20\n-50\n30\n0\n"
                       "11\n40\n21\n-50\n31\n0\n12\n40\n22\n-20\n32\n0\n"),
              std::string::npos)
        << dxf;

    model.drawing().plots.clear();
    EasyPlot flat;
    // Three points on one line enclose no area, although their number alone would allow a
    // triangle.
    flat.points = {{0, 0}, {10, 0}, {20, 0}};
    flat.role = "road";
    model.drawing().plots.push_back(flat);
    dxf = writeEasyMeasureDxf(model);
    EXPECT_EQ(dxf.find("0\nSOLID\n8\nHATCH\n"), std::string::npos);
}

TEST_F(ExportsTest, ALongTextIsCutBetweenWholeCharactersEvenWhereDigitsFollowALetter) {
    // Four letters and 34 Bengali letters fill 242 characters; the 35th Bengali letter (7
    // characters) and the digit after it still fit the first entity, the last digit does not.
    EasyText text;
    text.text = "abcd";
    for (int i = 0; i < 35; ++i) text.text += "ক";
    text.text += "12";
    model.drawing().textObjects = {text};
    std::vector<std::string> written;
    bool inText = false;
    for (const auto& [code, value] : groups(writeEasyMeasureDxf(model))) {
        // Group code 1 is not special to TEXT: the header's $ACADVER also carries its version
        // under it. Each code 0 therefore switches the collecting on or off for the entity that
        // begins there.
        if (code == "0") inText = value == "TEXT";
        if (inText && code == "1") written.push_back(value);
    }
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].size(), 250u);
    // The digit 1 directly after \U+0995 could be read as a fifth hex digit of the escape. The
    // count must treat it as a character of its own: 4 + 35 × 7 + 1 = 250.
    EXPECT_TRUE(written[0].ends_with("\\U+09951")) << written[0];
    EXPECT_EQ(written[1], "2");
}

TEST_F(ExportsTest, DxfTextsLinesAndDimensions) {
    model.drawing().feetPerPixel = 1;
    EasyText shown;
    shown.text = "উত্তর";
    shown.fontSize = 0;
    shown.x = 5;
    shown.y = 5;
    // The hidden text copies the shown one and differs in its wording and visibility, so
    // visibility alone can explain its absence from the file.
    EasyText hidden = shown;
    hidden.text = "HIDDEN";
    hidden.visible = false;
    model.drawing().textObjects = {shown, hidden};
    EasyLine line;
    line.points = {{0, 0}, {30, 40}};
    line.lineStyle = "dashed";
    model.drawing().savedLines.push_back(line);
    EasyDimension diagonal;
    diagonal.kind = "auto-diagonal";
    diagonal.points = {{0, 0}, {100, 0}};
    model.drawing().dimensions.push_back(diagonal);

    model.settings().showDiag = false;
    std::string dxf = writeEasyMeasureDxf(model);
    EXPECT_EQ(dxf.find("HIDDEN"), std::string::npos);
    // A size-0 text is written at size 12: 12 × 1 × 0.5 = 6.
    EXPECT_NE(dxf.find("8\nTEXT\n62\n8\n10\n5\n20\n-5\n30\n0\n40\n6\n1\n\\U+0989"),
              std::string::npos);
    // The end point (30, 40) is written as 30 and -40, and the dashed style becomes the line type
    // DASHED in group 6.
    EXPECT_NE(
        dxf.find("0\nLINE\n8\nLINES\n62\n230\n6\nDASHED\n10\n0\n20\n0\n30\n0\n11\n30\n21\n-40"),
        std::string::npos);
    // Other items contribute LINE entities too, so the test compares the count before and after
    // the switch instead of expecting a fixed number.
    const int linesWithoutDiagonal = countEntity(dxf, "LINE");

    model.settings().showDiag = true;
    dxf = writeEasyMeasureDxf(model);
    EXPECT_EQ(countEntity(dxf, "LINE"), linesWithoutDiagonal + 1);
    // Its text stands at the plain midpoint (50, 0).
    EXPECT_NE(dxf.find("8\nDIMENSIONS\n62\n140\n10\n50\n20\n0\n"), std::string::npos);
}

// Plots with line, dot and solid hatches, saved lines of each style, texts and dimensions,
// written as they were before: the whole file byte for byte.
TEST_F(ExportsTest, DxfOfEveryKindIsWrittenByteForByteAsBefore) {
    model.drawing().feetPerPixel = 0.8;
    EasyPlot hatched = rectPlot(0, 0, 200, 100, "১২");
    hatched.name = "রহিম";
    hatched.hatch = Json{{"pattern", "cross"}, {"spacingFt", 40}};
    model.drawing().plots.push_back(hatched);
    EasyPlot dotted = rectPlot(300, 0, 400, 100, "১৩");
    dotted.hatch = Json{{"pattern", "dots"}, {"spacingFt", 30}};
    model.drawing().plots.push_back(dotted);
    EasyPlot road = rectPlot(0, 120, 90, 135);
    road.role = "road";
    model.drawing().plots.push_back(road);
    EasyLine line;
    line.points = {{0, 150}, {100, 150}, {100, 250}};
    line.lineStyle = "dotted";
    model.drawing().savedLines.push_back(line);
    EasyLine dashed;
    // A negative x and a fractional y bring less even numbers into the file: -20 × 0.8 = -16 and
    // 77.7 × 0.8 = 62.16.
    dashed.points = {{-20, 0}, {-20, 77.7}};
    dashed.lineStyle = "dashed";
    model.drawing().savedLines.push_back(dashed);
    EasyText text;
    text.text = "খাল & <পাড়>\\ok";
    text.x = 12.5;
    text.y = -3;
    model.drawing().textObjects.push_back(text);
    EasyDimension total;
    total.kind = "total";
    total.points = {{0, 0}, {200, 0}, {200, 100}};
    model.drawing().dimensions.push_back(total);
    EasyDimension straight;
    straight.points = {{300, 0}, {400, 100}};
    model.drawing().dimensions.push_back(straight);
    setView(model);
    // Comparing the whole text also catches changes in entity order, number format or layer choice
    // that the searches in the other tests would let through. An intended change of the output
    // needs a new golden file.
    EXPECT_TRUE(golden::matchesGoldenFile(writeEasyMeasureDxf(model),
                                          "tests/app/easy_measure/document/golden/easy.dxf"));
}

TEST_F(ExportsTest, DxfOfEveryKindPassesAnOutsideAudit) {
    model.drawing().feetPerPixel = 0.8;
    EasyPlot hatched = rectPlot(0, 0, 200, 100, "১২");
    hatched.name = "রহিম";
    hatched.hatch = Json{{"pattern", "cross"}, {"spacingFt", 20}};
    model.drawing().plots.push_back(hatched);
    EasyPlot dotted = rectPlot(300, 0, 400, 100, "১৩");
    dotted.hatch = Json{{"pattern", "dots"}, {"spacingFt", 15}};
    model.drawing().plots.push_back(dotted);
    EasyLine line;
    line.points = {{0, 150}, {100, 150}, {100, 250}};
    line.lineStyle = "dotted";
    model.drawing().savedLines.push_back(line);
    EasyText text;
    text.text = "খাল & <পাড়>";
    model.drawing().textObjects.push_back(text);
    EasyDimension total;
    total.kind = "total";
    total.points = {{0, 0}, {200, 0}, {200, 100}};
    model.drawing().dimensions.push_back(total);
    setView(model);

    const std::string dxf = writeEasyMeasureDxf(model);
    EXPECT_GT(countEntity(dxf, "CIRCLE"), 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeTemp(dir, "easy.dxf", dxf);
    // The script exits with 0 when ezdxf's audit reports no errors, there are exactly two POLYLINE
    // entities, one for each plot, and at least one TEXT. The three-point saved line must
    // therefore not come out as a POLYLINE. If Python cannot import ezdxf it exits with another
    // code, and the test fails rather than being skipped.
    const CheckerRun audit =
        runChecker("/usr/bin/python3",
                   {"-c",
                    "import sys, ezdxf\n"
                    "from ezdxf import recover\n"
                    "d, auditor = recover.readfile(sys.argv[1])\n"
                    "msp = d.modelspace()\n"
                    "print(len(auditor.errors), len(msp), sorted(l.dxf.name for l in d.layers))\n"
                    "ok = not auditor.has_errors and len(msp.query('POLYLINE')) == 2 and "
                    "len(msp.query('TEXT')) > 0\n"
                    "sys.exit(0 if ok else 1)\n",
                    path});
    EXPECT_EQ(audit.exitCode, 0) << audit.output.toStdString();
    // The script prints the layer names, so this line reads from its output that the HATCH layer
    // survived the outside reader.
    EXPECT_TRUE(audit.output.contains("HATCH")) << audit.output.toStdString();
}

TEST_F(ExportsTest, SvgColoursReadFromAProjectCannotAddAttributesOrElements) {
    // A project file's colour texts are taken as they stand; written into the SVG they must stay
    // one attribute value, or a file opened in a browser could run what it carries.
    model.drawing().plots.push_back(rectPlot(0, 0, 100, 50, "১২"));
    // The quote in this colour would end the attribute it is written into, and the rest would be
    // read as a new attribute.
    model.settings().lineColor = "#000\" onload=\"alert(1)";
    model.settings().textColor = "red\"><script>alert(2)</script><x a=\"";
    const auto svg = writeEasyMeasureSvg(model);
    ASSERT_TRUE(svg);
    // The search includes a raw quote after the equals sign. The escaped text holds onload=&quot;
    // and does not match, so the words may remain as long as they stay inside the value.
    EXPECT_EQ(svg->find(" onload=\""), std::string::npos);
    EXPECT_EQ(svg->find("<script"), std::string::npos);
    EXPECT_NE(svg->find("stroke=\"#000&quot; onload=&quot;alert(1)\""), std::string::npos);
}

TEST_F(ExportsTest, SvgFrameEscapingAndOutsideReaders) {
    EXPECT_EQ(writeEasyMeasureSvg(model), std::nullopt);
    model.drawing().savedLines.push_back(EasyLine{{{0, 0}, {5, 5}}});
    // A saved line alone is not enough for an SVG; the writer returns a value here once a plot is
    // added.
    EXPECT_EQ(writeEasyMeasureSvg(model), std::nullopt);

    model.drawing().plots.push_back(rectPlot(0, 0, 100, 50, "১২"));
    EasyText text;
    text.text = "A<B & C";
    model.drawing().textObjects.push_back(text);
    EasyText hidden;
    hidden.text = "HIDDEN";
    hidden.visible = false;
    model.drawing().textObjects.push_back(hidden);
    model.settings().visualScale = 1;
    model.view.zoom = 2;  // u = 0.5
    const auto svg = writeEasyMeasureSvg(model);
    ASSERT_TRUE(svg);
    // The frame is the 100 × 50 plot with 64 added on each side: it starts at -64, and 100 + 128 =
    // 228 and 50 + 128 = 178.
    EXPECT_TRUE(svg->starts_with(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-64 -64 228 178\">\n<style>"));
    EXPECT_NE(svg->find(">A&lt;B &amp; C</text>"), std::string::npos);
    EXPECT_EQ(svg->find("HIDDEN"), std::string::npos);
    EXPECT_TRUE(svg->ends_with("</svg>"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeTemp(dir, "easy.svg", *svg);
    // xmllint checks that the file is well-formed XML, which would not show a drawing fault;
    // rsvg-convert then has to render it.
    const CheckerRun lint = runChecker("xmllint", {"--noout", path});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    const CheckerRun render = runChecker("rsvg-convert", {"-o", dir.filePath("easy.png"), path});
    EXPECT_EQ(render.exitCode, 0) << render.output.toStdString();
}

TEST(EasySvgParts, HatchFillNeedsPointsAndSpacing) {
    geometry::HatchSpec solid;
    solid.pattern = "solid";
    solid.opacity = 0.5;
    const std::vector<EasyPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A solid fill draws no lines, yet a spacing of 0 still gives an empty result. With a spacing
    // of 5 the same square gives one polygon, and the spacing does not appear in it.
    EXPECT_EQ(svgHatchFill(square, solid, "#f00", 0, 1), "");
    EXPECT_EQ(svgHatchFill({{0, 0}, {1, 1}}, solid, "#f00", 5, 1), "");
    EXPECT_EQ(svgHatchFill(square, solid, "#f00", 5, 1),
              "<polygon points=\"0,0 10,0 10,10 0,10\" fill=\"#f00\" fill-opacity=\"0.5\" "
              "stroke=\"none\"/>");
}

TEST_F(ExportsTest, ImageSizeIsRoundedAndClamped) {
    const struct {
        double w, h;
        // 0.4 would round to 0 and is raised to 1, 200.5 rounds up to 201 and 99.4 down to 99.
        // Each side is limited on its own, so 40000 × 10 becomes 16384 × 10 and does not keep its
        // proportions.
        QSize size;
    } cases[] = {{0.4, 300, {1, 300}}, {200.5, 99.4, {201, 99}}, {40000, 10, {16384, 10}}};
    for (const auto& c : cases) {
        model.view.viewWidth = c.w;
        model.view.viewHeight = c.h;
        EXPECT_EQ(easyExportImageSize(model), c.size);
    }
}

// Over the satellite map the JPG asks for the base map's picture at the view's own size, not
// cut to whole pixels, and a picture as wide as the export lies under the drawing to its edge.
TEST_F(ExportsTest, TheJpgAsksForTheSatellitePictureAtTheUnroundedViewSize) {
    setView(model);
    // The fractions make the two sizes differ: the picture must be asked for at 200.6 × 99.4,
    // while the exported file is 201 × 99 pixels.
    model.view.viewWidth = 200.6;
    model.view.viewHeight = 99.4;
    model.project.geoOverlay = GeoOverlay(*GeoFrame::create(23.7, 90.4, 1));
    model.settings().showMap = true;
    EasyPlot plot = rectPlot(40, 20, 160, 80);
    plot.showLabels = false;
    plot.hideArea = true;
    plot.showNumber = false;
    model.drawing().plots.push_back(plot);
    // The hook is shared beyond this test, so its former value is kept and put back later.
    const SatelliteCapture original = satelliteCaptureHook();
    std::vector<QSizeF> asked;
    satelliteCaptureHook() = [&asked](QSizeF size) -> std::optional<QImage> {
        asked.push_back(size);
        QImage picture(QSize(static_cast<int>(std::lround(size.width())),
                             static_cast<int>(std::lround(size.height()))),
                       QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 160));
        return picture;
    };
    await(exportJpg(model, recordingSaver(saved)));
    // The replacement refers to the local vector asked and must not stay installed after the test.
    // A failed assertion inside await returns from await alone, so this line is still reached
    // then.
    satelliteCaptureHook() = original;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_DOUBLE_EQ(asked[0].width(), 200.6);
    EXPECT_DOUBLE_EQ(asked[0].height(), 99.4);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Primer_Measure.jpg");
    const QImage photo = QImage::fromData(saved[0].bytes.data(),
                                          static_cast<int>(saved[0].bytes.size()), "JPEG");
    ASSERT_EQ(photo.size(), QSize(201, 99));
    // The last column is the satellite's, not the white fill behind it.
    const QColor edge = photo.pixelColor(200, 10);
    EXPECT_LT(edge.red(), 60) << edge.name().toStdString();
    EXPECT_GT(edge.blue(), 110) << edge.name().toStdString();
}

TEST_F(ExportsTest, PngAndJpegShowThePlotWhereTheViewShowsIt) {
    setView(model);
    EasyPlot plot = rectPlot(40, 20, 160, 80);
    // With labels, area and number switched off, no writing can cover or colour the pixels checked
    // below.
    plot.showLabels = false;
    plot.hideArea = true;
    plot.showNumber = false;
    model.drawing().plots.push_back(plot);

    await(exportPng(model, true, recordingSaver(saved)));
    await(exportPng(model, false, recordingSaver(saved)));
    await(exportJpg(model, recordingSaver(saved)));
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].name, "Primer_Measure_Transparent.png");
    EXPECT_EQ(saved[1].name, "Primer_Measure_White.png");
    EXPECT_EQ(saved[2].name, "Primer_Measure.jpg");
    EXPECT_EQ(saved[2].mime, "image/jpeg");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto asText = [](const Saved& s) { return std::string(s.bytes.begin(), s.bytes.end()); };
    for (int i = 0; i < 2; ++i) {
        const CheckerRun check =
            runChecker("pngcheck", {writeTemp(dir, QString("p%1.png").arg(i),
                                              asText(saved[static_cast<std::size_t>(i)]))});
        EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    }
    const QString jpg = writeTemp(dir, "e.jpg", asText(saved[2]));
    // djpeg decodes the JPEG into a PPM file that QImage reads further down, so the pixels
    // compared come from an outside decoder.
    const CheckerRun decode = runChecker("djpeg", {"-outfile", dir.filePath("e.ppm"), jpg});
    EXPECT_EQ(decode.exitCode, 0) << decode.output.toStdString();

    const QImage transparent =
        QImage::fromData(saved[0].bytes.data(), static_cast<int>(saved[0].bytes.size()));
    const QImage white =
        QImage::fromData(saved[1].bytes.data(), static_cast<int>(saved[1].bytes.size()));
    const QImage photo(dir.filePath("e.ppm"));
    // The sizes are fatal checks because the pixel lookups that follow need coordinates inside the
    // picture.
    ASSERT_EQ(transparent.size(), QSize(200, 100));
    ASSERT_EQ(white.size(), QSize(200, 100));
    ASSERT_EQ(photo.size(), QSize(200, 100));
    // Outside the plot: nothing on the transparent PNG, white on the white one.
    EXPECT_EQ(qAlpha(transparent.pixel(10, 50)), 0);
    EXPECT_EQ(white.pixelColor(10, 50), QColor(Qt::white));
    // On the plot's left side (x = 40) the outline is drawn in the line colour (red).
    const auto redAt = [](const QImage& image, int x, int y) {
        // Looks two pixels to each side, since the outline may be smoothed or blurred and need not
        // peak exactly at x. The limits are loose for the same reason; white fails on its green of
        // 255, and a transparent pixel on its alpha.
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = image.pixelColor(x + dx, y);
            if (c.alpha() > 100 && c.red() > 150 && c.green() < 120) return true;
        }
        return false;
    };
    EXPECT_TRUE(redAt(transparent, 40, 50));
    EXPECT_TRUE(redAt(white, 40, 50));
    EXPECT_TRUE(redAt(photo, 40, 50));
    // The plot ends at y = 80, so this point below it must not be red. It shows that redAt does
    // not simply accept everything.
    EXPECT_FALSE(redAt(white, 100, 95));
}

TEST_F(ExportsTest, EmptyDrawingsAndFailedSavesGiveTheirHints) {
    setView(model);
    // With nothing drawn, each of the three exports ends normally, gives its own hint and never
    // calls the saver. The list below expects the hints in the order of these calls.
    await(exportDxf(model, recordingSaver(saved)));
    await(exportSvg(model, recordingSaver(saved)));
    await(exportJpg(model, recordingSaver(saved)));
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(hints, (std::vector<QString>{QStringLiteral("কোনো এক্সপোর্টযোগ্য ডাটা নেই!"),
                                           QStringLiteral("কোনো সম্পন্ন প্লট নেই!"),
                                           QStringLiteral("কোনো প্লট নেই!")}));
    hints.clear();
    // Two points of an unfinished plot are enough for a picture; a view without size is a
    // silent stop.
    model.drawing().currentPoints = {{0, 0}, {50, 50}};
    model.view.viewWidth = 0;
    await(exportPng(model, true, recordingSaver(saved)));
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(hints.empty());

    model.drawing().plots.push_back(rectPlot(0, 0, 10, 10));
    // The failed save must turn into a hint: await also requires that the export's own future
    // carries no error.
    await(exportDxf(model, recordingSaver(saved, true)));
    EXPECT_EQ(hints, std::vector<QString>{QStringLiteral("ফাইল সেভ করা যায়নি!")});
    await(exportDxf(model, recordingSaver(saved)));
    ASSERT_EQ(saved.size(), 1u);
    // The one plot has no number, so the name stays without the part for plot numbers. The single
    // saved entry also shows that the failed attempt left nothing behind.
    EXPECT_EQ(saved[0].name, "Primer_Measure.dxf");
    EXPECT_EQ(saved[0].mime, "application/dxf");
}

TEST_F(ExportsTest, PrintDeskItemsSkipHiddenAndShortItems) {
    model.drawing().feetPerPixel = 1;
    model.drawing().plots.push_back(rectPlot(0, 0, 10, 10));
    // The hidden plot takes index 1 in the drawing, so the numbered plot after it is plot:2, the
    // id selected below, although it is the second item in the list.
    EasyPlot hidden = rectPlot(0, 0, 5, 5);
    hidden.visible = false;
    model.drawing().plots.push_back(hidden);
    model.drawing().plots.push_back(rectPlot(0, 0, 20, 20, "12"));
    model.drawing().savedLines.push_back(EasyLine{{{0, 0}, {3, 4}}});
    model.drawing().savedLines.push_back(EasyLine{{{0, 0}}});
    model.selection.add("plot:2");
    const auto items = printDeskPickItems(model);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, "plot:0");
    EXPECT_EQ(items[0].label, QStringLiteral("প্লট ১"));
    // 10 × 10 feet are 100 square feet, and with 435.6 square feet to one শতক that is 0.2296,
    // shown with three decimals as ০.২৩০.
    EXPECT_EQ(items[0].detail, QStringLiteral("০.২৩০ শতক"));
    EXPECT_FALSE(items[0].preselected);
    // A plot's own number is shown as it was typed, in Latin digits here, while the counted label
    // of the first plot uses Bengali digits.
    EXPECT_EQ(items[1].label, QStringLiteral("দাগ 12"));
    EXPECT_TRUE(items[1].preselected);
    EXPECT_EQ(items[2].id, "line:0");
    EXPECT_EQ(items[2].label, QStringLiteral("লাইন ১"));
    // The line from (0, 0) to (3, 4) is 5 feet long at one foot per pixel. The line with a single
    // point has no length and is left out.
    EXPECT_EQ(items[2].detail, QStringLiteral("৫.০ ফুট"));
    EXPECT_TRUE(items[2].isLine);
}

TEST_F(ExportsTest, HubSummaryCountsTheSelection) {
    model.drawing().plots = {rectPlot(0, 0, 1, 1), rectPlot(0, 0, 2, 2), rectPlot(0, 0, 3, 3)};
    model.drawing().savedLines.push_back(EasyLine{{{0, 0}, {1, 1}}});
    // With nothing selected the summary counts the whole drawing, three plots and one line.
    EXPECT_EQ(printHubSummary(model), QStringLiteral("সব ৩টি প্লট ও ১টি লাইন ব্যবহার হবে"));
    EXPECT_TRUE(printHubGuidance(model).startsWith(QStringLiteral("কোনো plot/line select")));
    model.selection.add("plot:0");
    // An id beginning with circle counts among the plots, which makes two with plot:0. The line
    // part is left out of the summary until a line is selected.
    model.selection.add("circle:2");
    EXPECT_EQ(printHubSummary(model), QStringLiteral("২টি প্লট ব্যবহার হবে"));
    model.selection.add("line:0");
    EXPECT_EQ(printHubSummary(model), QStringLiteral("২টি প্লট ও ১টি লাইন ব্যবহার হবে"));
    EXPECT_TRUE(printHubGuidance(model).startsWith(QStringLiteral("Selection tool-এ")));
}

TEST_F(ExportsTest, SideDimensionsAreWrittenForDimensionedPlots) {
    setView(model);
    model.drawing().plots.push_back(rectPlot(0, 0, 200, 100));
    // First the other setting: the same plot must have no arrow heads, so those found after the
    // switch come from the dimension setting.
    model.settings().sideAnnotation = "label";
    const std::string labelled = writeEasyMeasureDxf(model);
    EXPECT_EQ(labelled.find("0\nSOLID\n8\nDIMENSIONS\n"), std::string::npos);

    model.settings().sideAnnotation = "dimension";
    model.settings().dimensionColor = "#2563eb";
    const std::string dxf = writeEasyMeasureDxf(model);
    // Two arrow heads per side of the four sides.
    EXPECT_NE(dxf.find("0\nSOLID\n8\nDIMENSIONS\n62\n140\n"), std::string::npos);
    // The plot has neither a hatch nor the road role, so no fill triangles are expected to add to
    // the SOLID count.
    EXPECT_GE(countEntity(dxf, "SOLID"), 8);
    const auto svg = writeEasyMeasureSvg(model);
    ASSERT_TRUE(svg);
    // The SVG must use the dimension colour for filled shapes as well as for the text, which the
    // next check finds by its font weight.
    EXPECT_NE(svg->find("fill=\"#2563eb\"/>"), std::string::npos);
    EXPECT_NE(svg->find("font-weight=\"500\" fill=\"#2563eb\""), std::string::npos);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CheckerRun lint = runChecker("xmllint", {"--noout", writeTemp(dir, "d.svg", *svg)});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    const CheckerRun audit =
        runChecker("/usr/bin/python3", {"-c",
                                        "import sys, ezdxf\n"
                                        "from ezdxf import recover\n"
                                        "d, auditor = recover.readfile(sys.argv[1])\n"
                                        "sys.exit(1 if auditor.has_errors else 0)\n",
                                        writeTemp(dir, "d.dxf", dxf)});
    EXPECT_EQ(audit.exitCode, 0) << audit.output.toStdString();
}

}  // namespace quillmark::easy
