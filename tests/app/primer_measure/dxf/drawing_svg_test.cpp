// The SVG of the measuring drawing: its frame, outlines with their dash styles, dimensions,
// hatches and labels, and the file read by xmllint and rendered by rsvg-convert.

#include "primer_measure/dxf/drawing_svg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <regex>
#include <string>

#include "dxf_test_support.h"
#include "primer_measure/dxf/annotation_dxf.h"
#include "tests/support/outside_tools.h"

namespace quillmark::primer {
namespace {

using testing::blankDocument;
using testing::Json;
using testing::runTool;
using testing::ToolRun;
using testing::writeFile;

// Returns the opening tags of one element kind in document order, without their content. The space
// or bracket required after the name keeps kinds apart: asking for "line" passes over "<polyline",
// and "polygon" never picks up an outline.
std::vector<std::string> elements(const std::string& svg, const std::string& name) {
    std::vector<std::string> out;
    // The pattern needs a name of its own because the iterators keep a pointer to it while they
    // run.
    const std::regex pattern("<" + name + "[ >][^>]*>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        out.push_back(it->str());
    }
    return out;
}

// With no items there are no points to bound, and the frame falls back to a 1000 by 1000 area.
// Widened by 60 on each side it starts at -60 and measures 1000 + 120 = 1120.
TEST(DrawingSvg, AnEmptyDrawingIsTheFrameAlone) {
    EXPECT_EQ(writeDrawingSvg(blankDocument()),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-60.0 -60.0 1120.0 1120.0\">"
              "</svg>");
}

TEST(DrawingSvg, OutlinesCarryTheirStylesAndClosePlots) {
    MeasureDocument d = blankDocument(0.5);
    // At 0.5 ft per pixel a width of 1 ft is 1 / 0.5 = 2 pixels, the stroke-width "2.0" expected
    // below.
    d.drawingStyle["lineWidthFt"] = 1;
    d.items.push_back(makeMeasureItem("plot", {{0, 0}, {100, 0}, {100, 50}},
                                      Json{{"color", "#112233"}, {"lineStyle", "solid"}}));
    d.items.push_back(
        makeMeasureItem("line", {{0, 100}, {40, 100}}, Json{{"lineStyle", "dashed"}}));
    d.items.push_back(
        makeMeasureItem("plot", {{200, 0}, {300, 0}, {300, 80}},
                        Json{{"lineStyle", "dashed"}, {"edgeStyles", {{"1", "dotted"}}}}));
    // Both ends coincide, so this dimension must add no polyline to the count. Its point also lies
    // inside the other items' extent and leaves the frame unchanged.
    d.items.push_back(makeMeasureItem("dimension", {{5, 5}, {5, 5}}, Json::object()));
    // The points span 0 to 300 across and 0 to 100 down. Half a pixel and then 60 on each side
    // give a start of -60.5 and sizes of 300 + 121 = 421 and 100 + 121 = 221.
    const std::string svg = writeDrawingSvg(d);
    // Bounds: the item points' 1-pixel boxes widened by 60.
    EXPECT_NE(svg.find("viewBox=\"-60.5 -60.5 421.0 221.0\""), std::string::npos) << svg;
    const auto lines = elements(svg, "polyline");
    // One for the solid plot, one for the line, and three for the plot with a side style, which is
    // split into its sides.
    ASSERT_EQ(lines.size(), 5u) << svg;
    // The closed plot repeats its first point at the end, since a polyline does not close by
    // itself.
    EXPECT_EQ(lines[0],
              "<polyline points=\"0.0,0.0 100.0,0.0 100.0,50.0 0.0,0.0\" fill=\"none\" "
              "stroke=\"#112233\" stroke-width=\"2.0\" />");
    // Position 10 is right after "<polyline ", so the points are the first attribute.
    EXPECT_EQ(lines[1].find("points=\"0.0,100.0 40.0,100.0\""), 10u);
    EXPECT_NE(lines[1].find("stroke-width=\"2.0\" stroke-dasharray=\"7 4\"/>"), std::string::npos);
    // One polyline per side: side 1 dotted, the others the item's dashes.
    EXPECT_NE(lines[2].find("stroke-dasharray=\"7 4\""), std::string::npos);
    // Sides are counted from 0 by their starting corner: side 1 runs from the second corner to the
    // third.
    EXPECT_NE(lines[3].find("points=\"300.0,0.0 300.0,80.0\""), std::string::npos);
    EXPECT_NE(lines[3].find("stroke-dasharray=\"1 4\""), std::string::npos);
    EXPECT_NE(lines[4].find("stroke-dasharray=\"7 4\""), std::string::npos);
}

// The item's own style, when it has one, stands for the item even when it names no dash, and a
// side's stored style stands for the side: neither falls back to the style for new lines.
TEST(DrawingSvg, AStoredStyleThatNamesNoDashDrawsSolid) {
    MeasureDocument d = blankDocument(1);
    d.drawingStyle["newLineStyle"] = "dashed";
    // A number is no style name, but the key is present, and that is enough to keep the dashed
    // default away.
    d.items.push_back(makeMeasureItem("line", {{0, 0}, {40, 0}}, Json{{"lineStyle", 3}}));
    d.items.push_back(makeMeasureItem("line", {{0, 10}, {40, 10}}, Json::object()));
    // The null under "1" differs from a missing key: sides 0 and 2 have no entry and take the
    // item's dots, while side 1 is drawn without dashes.
    d.items.push_back(makeMeasureItem("plot", {{0, 20}, {40, 20}, {40, 60}},
                                      Json{{"lineStyle", "dotted"}, {"edgeStyles", {{"1", nullptr}}}}));
    const auto lines = elements(writeDrawingSvg(d), "polyline");
    ASSERT_EQ(lines.size(), 5u);
    // Reads the three characters of the dash value, such as "7 4", by skipping the 18 characters
    // of the attribute's name, equals sign and quote. An element without the attribute counts as
    // solid.
    const auto dash = [](const std::string& element) {
        const std::size_t at = element.find("stroke-dasharray=\"");
        return at == std::string::npos ? std::string("solid") : element.substr(at + 18, 3);
    };
    EXPECT_EQ(dash(lines[0]), "solid");  // its own style, a number
    EXPECT_EQ(dash(lines[1]), "7 4");    // no own style: the style for new lines
    EXPECT_EQ(dash(lines[2]), "1 4");
    EXPECT_EQ(dash(lines[3]), "solid");  // side 1's stored null
    EXPECT_EQ(dash(lines[4]), "1 4");
}

TEST(DrawingSvg, LabelsAreEscapedAndSplitIntoLines) {
    MeasureDocument d = blankDocument();
    d.items.push_back(makeMeasureItem("text", {{50, 50}}, Json{{"text", "A & B <C>\nx\n\"y\""}}));
    const std::string svg = writeDrawingSvg(d);
    const auto placements = collectLabelPlacements(d);
    ASSERT_EQ(placements.size(), 1u);
    // The expected line offsets are multiples of the placement's own font size, so the test does
    // not depend on a fixed text size.
    const double f = placements[0].fontSize;
    const std::string texts = svg.substr(svg.find("<text"));
    EXPECT_NE(texts.find(">A &amp; B &lt;C&gt;</tspan>"), std::string::npos) << texts;
    EXPECT_NE(texts.find(">&quot;y&quot;</tspan>"), std::string::npos) << texts;
    const auto spans = elements(svg, "tspan");
    ASSERT_EQ(spans.size(), 3u);
    // Lines stand 1.1 font sizes apart, centred on the anchor. With three lines the middle one is
    // at 0, and the first is at a negative y because SVG's y axis points down.
    EXPECT_NEAR(std::stod(spans[0].substr(spans[0].find("y=\"") + 3)), -1.1 * f, 1e-9);
    EXPECT_NE(spans[1].find("y=\"0.0\""), std::string::npos);
    EXPECT_NEAR(std::stod(spans[2].substr(spans[2].find("y=\"") + 3)), 1.1 * f, 1e-9);
}

TEST(DrawingSvg, HatchesFollowTheirPattern) {
    struct Case {
        const char* pattern;
        double spacingFt;
        const char* element;
        const char* mark;  // a text every element of the kind holds
    };
    const Case cases[] = {
        {"solid", 10, "polygon", "fill-opacity=\"0.5\" stroke=\"none\""},
        // 2 ft at 0.5 ft per pixel is 4 pixels: dots of the least radius.
        {"dots", 2, "circle", "r=\"0.5\""},
        {"horizontal", 10, "line", "stroke-opacity=\"0.5\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        MeasureDocument d = blankDocument(0.5);
        d.items.push_back(makeMeasureItem(
            "plot", {{0, 0}, {100, 0}, {100, 60}, {0, 60}},
            Json{{"hatch",
                  {{"pattern", c.pattern}, {"spacingFt", c.spacingFt}, {"opacity", 0.5}}}}));
        const auto found = elements(writeDrawingSvg(d), c.element);
        // Without this check the loop below would pass on an empty list.
        ASSERT_FALSE(found.empty());
        for (const auto& e : found) EXPECT_NE(e.find(c.mark), std::string::npos) << e;
    }
}

TEST(DrawingSvg, OutsideReadersAcceptTheFile) {
    MeasureDocument d = blankDocument(0.5);
    d.drawingStyle["sideAnnotation"] = "dimension";
    // The name holds an ampersand and angle brackets, so the file is well-formed XML only if the
    // writer escapes them.
    d.items.push_back(makeMeasureItem(
        "plot", {{0, 0}, {200, 0}, {200, 100}, {0, 100}},
        Json{{"name", "Plot & <1>"}, {"hatch", {{"pattern", "crosshatch"}, {"spacingFt", 8}}}}));
    d.items.push_back(
        makeMeasureItem("circle", {{400, 100}, {420, 100}},
                        Json{{"circleData", {{"cx", 400}, {"cy", 100}, {"radiusPx", 20}}}}));
    d.items.push_back(makeMeasureItem("line", {{0, 200}, {80, 200}}, Json{{"arrowEnd", true}}));
    d.items.push_back(makeMeasureItem("symbol", {{300, 300}}, Json{{"symbol", "tree"}}));
    d.items.push_back(makeMeasureItem("dimension", {{0, 250}, {60, 250}}, Json::object()));
    const std::string svg = writeDrawingSvg(d);
    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.svg");
    writeFile(path, svg);
    if (QStandardPaths::findExecutable("xmllint").isEmpty() ||
        QStandardPaths::findExecutable("rsvg-convert").isEmpty()) {
        QM_OUTSIDE_TOOL_MISSING("xmllint or rsvg-convert");
    }
    const ToolRun lint = runTool("xmllint", {"--noout", path});
    // A lint failure is recorded but the rendering still runs; a failed rendering ends the test,
    // as there would be no image to examine.
    EXPECT_EQ(lint.exitCode, 0) << lint.output;
    const QString png = dir.filePath("drawing.png");
    const ToolRun render = runTool("rsvg-convert", {"-o", png, path});
    ASSERT_EQ(render.exitCode, 0) << render.output;
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // Something was drawn: not every pixel is transparent.
    bool painted = false;
    // The renderer leaves the background transparent, so a single pixel with some alpha proves
    // that something was drawn, and both loops stop there.
    for (int y = 0; y < image.height() && !painted; ++y) {
        for (int x = 0; x < image.width() && !painted; ++x) painted = qAlpha(image.pixel(x, y)) > 0;
    }
    EXPECT_TRUE(painted);
    // Plot outlines are polylines and do not count here; the line elements have to come from other
    // strokes, such as the hatch.
    EXPECT_FALSE(elements(svg, "line").empty());
}

}  // namespace
}  // namespace quillmark::primer
