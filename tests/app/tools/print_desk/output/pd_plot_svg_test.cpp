// The plot drawing as SVG: the writer's elements, groups and escaping, the numbers and colours,
// which drawing is exported, and the document judged by xmllint and rsvg-convert.
#include "tools/print_desk/output/pd_plot_svg.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "pd_output_test_support.h"
#include "tests/support/outside_tools.h"

namespace {

using namespace quillmark;
using namespace quillmark::printdesk;

// Compares the SVG text written for a list of drawing operations with the exact string expected,
// then checks which of a page's drawings is turned into SVG. The small helpers for numbers and
// colours come first, because their output appears inside each longer string. The last test hands
// a document to two outside programs and reads pixels of the result, so it also covers what a text
// comparison cannot show. This constant is the opening tag for a drawing of 100 by 50, and fits
// only a call with those sizes.
const std::string kRoot =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" viewBox=\"0 0 100 50\">";

TEST(PdPlotSvg, Numbers) {
    struct Case {
        double value;
        const char* text;
    };
    // Values are rounded to three decimals and trailing zeros are dropped, so 2.0004 gives 2 while
    // 2.0006 gives 2.001. A negative value that rounds to nothing must lose its sign too: -0.0001
    // gives 0, not -0. Infinity and NaN also become 0, since neither has a form that an SVG number
    // accepts.
    for (const Case c : {Case{12, "12"}, Case{-3, "-3"}, Case{0.1, "0.1"}, Case{2.0004, "2"},
                         Case{2.0006, "2.001"}, Case{-1.23456, "-1.235"}, Case{1e-9, "0"},
                         Case{-0.0001, "0"}, Case{1.0 / 0.0, "0"}, Case{0.0 / 0.0, "0"}}) {
        EXPECT_EQ(layoutSvgNumber(c.value), c.text) << c.value;
    }
    EXPECT_EQ(svgColour(0xFF2563EBu), "rgba(37,99,235,1)");
    // The alpha is the top byte, written as a fraction of 255: 0x80 is 128, and 128 / 255 is
    // 0.50196, which rounds to 0.502.
    EXPECT_EQ(svgColour(0x80FF0000u), "rgba(255,0,0,0.502)");
    EXPECT_EQ(svgColour(0x00000000u), "rgba(0,0,0,0)");
}

TEST(PdPlotSvg, ElementsAndGroups) {
    PathOp dashed;
    vpath::moveTo(dashed.path, 0, 0);
    vpath::lineTo(dashed.path, 10, 0);
    vpath::quadTo(dashed.path, 12, 1, 14, 2);
    vpath::cubicTo(dashed.path, 1, 2, 3, 4, 5, 6);
    vpath::close(dashed.path);
    dashed.stroke = 0xFF000000u;
    dashed.strokeWidth = 1.5;
    dashed.cap = StrokeCap::round;
    dashed.join = StrokeJoin::bevel;
    dashed.dash = std::vector<double>{4, 2};
    // The rule is written as fill-rule even though this path has no fill and its fill attribute is
    // "none".
    dashed.evenOdd = true;
    PathOp filled;
    filled.path = vpath::rectPath(PdVecRect{1, 2, 3, 4});
    filled.fill = 0xFF00FF00u;
    filled.stroke = 0xFF000000u;
    filled.strokeWidth = 0;  // no width: no stroke attributes
    // The dash must disappear together with the stroke, so the expected path below carries nothing
    // but its fill.
    filled.dash = std::vector<double>{4};
    TextOp label;
    label.text = "a<b & \"c\" 'd'";
    label.x = 5;
    label.y = 6;
    label.size = 12;
    label.colour = 0xFF112233u;
    label.align = PdTextAlign::right;
    label.bold = true;
    label.halo = 0xFFFFFFFFu;
    label.haloWidth = 2;
    TextOp plain;
    plain.text = "x";
    plain.size = 8;
    plain.italic = true;
    plain.align = PdTextAlign::centre;
    plain.halo = 0xFFFFFFFFu;  // a halo without width is not written

    // An opacity operation opens a level, and the clip and the transform after it add groups to
    // that same level. One restore therefore closes all three groups at once, which is the run of
    // three closing tags in the expected text. An opacity of 1 still opens its group, but without
    // an attribute.
    const VectorOpList ops{
        OpacityOp{1},
        ClipOp{vpath::rectPath(PdVecRect{0, 0, 10, 10}), true},
        TransformOp{1, 0, 0, 1, 2.5, 0},
        dashed,
        RestoreOp{},
        OpacityOp{0.25},
        filled,
        label,
        plain,
        ImageOp{"data:image/png;base64,AA==&x", PdVecRect{1, 2, 3, 4}},
        RestoreOp{},
        RestoreOp{},     // only the outermost level is open: nothing
        OpacityOp{0.5},  // left open: closed at the end
    };
    const std::string svg = writeLayoutSvg(ops, 100, 50);
    // The clip path's definition stands before the first group, although the clip is the second
    // operation in the list. Its id is numbered from 1, and the clipped group refers to it by that
    // id.
    const std::string want =
        kRoot +
        "<defs><clipPath id=\"pdclip1\"><path d=\"M 0 0 L 10 0 L 10 10 L 0 10 Z\" "
        "clip-rule=\"evenodd\"/></clipPath></defs>"
        "<g><g clip-path=\"url(#pdclip1)\"><g transform=\"matrix(1 0 0 1 2.5 0)\">"
        "<path d=\"M 0 0 L 10 0 Q 12 1 14 2 C 1 2 3 4 5 6 Z\" fill=\"none\" fill-rule=\"evenodd\" "
        "stroke=\"rgba(0,0,0,1)\" stroke-width=\"1.5\" stroke-linecap=\"round\" "
        "stroke-linejoin=\"bevel\" stroke-dasharray=\"4,2\"/>"
        "</g></g></g>"
        "<g opacity=\"0.25\">"
        "<path d=\"M 1 2 L 4 2 L 4 6 L 1 6 Z\" fill=\"rgba(0,255,0,1)\"/>"
        "<text x=\"5\" y=\"6\" font-family=\"SolaimanLipi, Arial, sans-serif\" font-size=\"12\" "
        "font-weight=\"700\" fill=\"rgba(17,34,51,1)\" text-anchor=\"end\" "
        "stroke=\"rgba(255,255,255,1)\" stroke-width=\"2\" paint-order=\"stroke\" "
        "stroke-linejoin=\"round\">a&lt;b &amp; &quot;c&quot; &apos;d&apos;</text>"
        "<text x=\"0\" y=\"0\" font-family=\"SolaimanLipi, Arial, sans-serif\" font-size=\"8\" "
        "font-style=\"italic\" fill=\"rgba(0,0,0,1)\" text-anchor=\"middle\">x</text>"
        "<image href=\"data:image/png;base64,AA==&amp;x\" x=\"1\" y=\"2\" width=\"3\" "
        "height=\"4\" preserveAspectRatio=\"none\"/>"
        "</g>"
        "<g opacity=\"0.5\"></g>"
        "</svg>";
    EXPECT_EQ(svg, want);
}

TEST(PdPlotSvg, WhichDrawingIsExported) {
    // Shared by the cases that need a usable payload; its W of 400 is what the expected width
    // attribute shows.
    const PdJson payload = {{"W", 400}, {"H", 300}, {"shapes", PdJson::array()}};
    struct Case {
        const char* name;
        std::vector<PdJson> elements;
        std::optional<std::string> widthAttribute;  // none: no SVG at all
    };
    const std::vector<Case> cases{
        {"no drawing", {PdJson{{"type", "box"}}}, std::nullopt},
        {"hidden drawing",
         {PdJson{{"type", "drawing"}, {"visible", false}, {"raw", payload}}},
         std::nullopt},
        {"drawing without a payload map",
         {PdJson{{"type", "drawing"}, {"raw", "x"}}},
         std::nullopt},
        {"first visible one",
         {PdJson{{"type", "drawing"}, {"visible", false}, {"raw", {{"W", 10}, {"H", 10}}}},
          PdJson{{"type", "drawing"}, {"raw", payload}}},
         "width=\"400\""},
        {"W of 0 gives width 1",
         {PdJson{{"type", "drawing"}, {"raw", {{"W", 0}, {"H", 20}}}}},
         "width=\"1\""},
    };
    for (const Case& c : cases) {
        PdDocument page = PdDocument::create();
        for (const PdJson& e : c.elements) page.elements.emplace_back(e);
        const std::optional<std::string> svg = plotSvgText(page);
        // Stops the test on a mismatch, so that the expected width can be read below whenever
        // there is an SVG.
        ASSERT_EQ(svg.has_value(), c.widthAttribute.has_value()) << c.name;
        if (svg) {
            EXPECT_NE(svg->find(*c.widthAttribute), std::string::npos) << c.name << *svg;
        }
    }
    // A drawing that carries its own vector SVG is exported as it is.
    PdDocument page = PdDocument::create();
    const std::string own = "<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"3\"/></svg>";
    page.elements.emplace_back(
        PdJson{{"type", "drawing"}, {"raw", {{"W", 5}, {"H", 5}, {"vectorSvg", own}}}});
    // The whole text must match, so the W and H of 5 beside it leave no trace in the result.
    EXPECT_EQ(plotSvgText(page), own);
}

TEST(PdPlotSvg, OutsideReadersTakeTheDocument) {
    // Both programs are needed, so the first check is whether one is absent, and its name goes
    // into the report.
    if (const QString tool = pdouttest::missingTool({"xmllint", "rsvg-convert"}); !tool.isEmpty()) {
        QM_OUTSIDE_TOOL_MISSING(tool.toStdString());
    }
    PathOp shape;
    vpath::addCircle(shape.path, PdVecPoint{50, 25}, 20);
    shape.fill = 0xFFFF0000u;
    TextOp label;
    // Mixes Bengali letters with characters that have a meaning in XML, so wrong escaping or
    // encoding would make xmllint refuse the file.
    label.text = "দাগ < 12 & \"খ\"";
    label.x = 50;
    label.y = 25;
    label.size = 10;
    label.align = PdTextAlign::centre;
    label.halo = 0xFFFFFFFFu;
    label.haloWidth = 2;
    // The circle reaches from x 30 to x 70 and the clip ends at 60, so a strip 10 wide on its
    // right must vanish.
    const std::string svg =
        writeLayoutSvg({OpacityOp{0.8}, ClipOp{vpath::rectPath(PdVecRect{0, 0, 60, 50}), false},
                        TransformOp{1, 0, 0, 1, 0, 0}, shape, label, RestoreOp{}},
                       100, 50);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("plot.svg");
    pdouttest::writeFile(path, svg);
    const pdouttest::ToolRun lint = pdouttest::runTool("xmllint", {"--noout", path});
    EXPECT_EQ(lint.exitCode, 0) << lint.out.toStdString();
    const QString png = dir.filePath("plot.png");
    const pdouttest::ToolRun render = pdouttest::runTool("rsvg-convert", {"-o", png, path});
    ASSERT_EQ(render.exitCode, 0) << render.out.toStdString();
    const QImage image(png);
    // An image that failed to load has an empty size, so this also guards the pixel reads below.
    ASSERT_EQ(image.size(), QSize(100, 50));
    // Inside the clip the circle is red; outside it (x > 60) the circle is cut away.
    EXPECT_GT(qRed(image.pixel(40, 10)), 150);
    // The point (40, 10) lies about 18 from the centre, inside the radius of 20, and well above
    // the label, whose white halo would raise the green value.
    EXPECT_LT(qGreen(image.pixel(40, 10)), 100);
    // The point is only 16 from the centre, so without the clip it would be red; full transparency
    // proves that the clip was applied.
    EXPECT_EQ(qAlpha(image.pixel(66, 25)), 0);
}

}  // namespace
