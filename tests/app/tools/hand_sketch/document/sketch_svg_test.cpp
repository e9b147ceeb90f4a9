// The sketch's SVG text: the frame, plots with fills, clipped hatches, sides and labels, lines,
// dimensions by kind, texts with leaders and escapes, marks, and the text block's layout.
#include "tools/hand_sketch/document/sketch_svg.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include "tests/app/tools/hand_sketch/document/sketch_test_shapes.h"

using namespace quillmark::sketch;
using quillmark::sketch_testing::at;
using quillmark::sketch_testing::plotOf;

namespace {

// Counts overlapping matches too, since the search resumes one character past the start of the
// last hit, not past its end. The parts counted here cannot overlap themselves, so it gives the
// number of elements that carry the attribute.
int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A square of side 40.
const std::vector<Vec2> kSquare40 = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};

}  // namespace

TEST(SketchSvg, EmptySketchFrame) {
    // With no content the frame still gets a real size: 100 is a 40 by 40 area at the origin with
    // 30 added on each side, so the box starts at -30.
    EXPECT_EQ(writeSketchSvg(SketchDocument{}),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-30 -30 100 100\" "
              "width=\"100\" height=\"100\"><rect x=\"-30\" y=\"-30\" width=\"100\" "
              "height=\"100\" fill=\"#ffffff\"/></svg>");
    SketchDocument one;
    SketchText text;
    text.x = 5;
    text.y = 7;
    text.text = "A";
    text.background = false;
    one.texts.push_back(text);
    const std::string svg = writeSketchSvg(one);
    // The same margin of 30 around one point: 5 - 30 = -25 and 7 - 30 = -23. The side is 61 = 1 +
    // 2 * 30, so a single point counts as an extent of 1 and never as zero. Only the opening tag
    // is compared; the rest of the text is left open.
    EXPECT_TRUE(
        svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-25 -23 61 "
                        "61\" width=\"61\" height=\"61\">"))
        << svg;
}

TEST(SketchSvg, PlotFillHatchAndHiddenEdges) {
    SketchDocument doc;
    SketchPlot first = plotOf(kSquare40);
    first.hatch = SketchHatch{"diagonal", "#112233", 10, 45, "", ""};
    SketchPlot hidden = first;
    // The hidden plot stands between two visible ones on purpose. Clip ids follow the place in
    // `plots`, so skipping it leaves a gap (hatch-0, hatch-2) instead of renumbering the third
    // plot.
    hidden.visible = false;
    SketchPlot third = first;
    // Eight hex digits, with the alpha last: 0x80 is 128, and 128 / 255 gives the opacity 0.502
    // expected below. SVG gets the colour and the opacity as two attributes.
    third.fill = "#ff000080";
    third.hatch->style = "dots";
    doc.plots = {first, hidden, third};
    const std::string svg = writeSketchSvg(doc);
    EXPECT_TRUE(has(svg,
                    "<defs><clipPath id=\"hatch-0\"><path d=\"M 0 0 L 40 0 L 40 40 L 0 40 "
                    "L 0 0 Z\"/></clipPath><clipPath id=\"hatch-2\">"));
    EXPECT_FALSE(has(svg, "hatch-1"));
    // The first plot, whose fill was never set, is filled white at 0.35.
    EXPECT_TRUE(has(svg, "fill=\"#ffffff\" fill-opacity=\"0.35\" stroke=\"none\"/>"));
    EXPECT_TRUE(has(svg, "fill=\"#ff0000\" fill-opacity=\"0.502\" stroke=\"none\"/>"));
    EXPECT_TRUE(has(svg,
                    "<g clip-path=\"url(#hatch-0)\" stroke=\"#112233\" fill=\"#112233\" "
                    "opacity=\".65\" stroke-width=\".8\"><line "));
    EXPECT_TRUE(has(svg, "<circle cx="));  // the dots of the third plot
    // Two visible plots with four sides each. The count also proves that hatch lines carry no
    // round cap, as they would raise it above 8.
    EXPECT_EQ(occurrences(svg, "stroke-linecap=\"round\""), 8);

    SketchDocument open;
    SketchPlot plot = plotOf(kSquare40);
    // Side 3 runs from the last corner (0, 40) back to the first. Hiding it opens the outline, and
    // an open plot loses its fill, hatch and name, though the hatch and the name are both asked
    // for here.
    plot.hiddenEdges = {3};
    plot.hatch = SketchHatch{};
    plot.showName = true;
    plot.cornerStyle = "latin";
    // One label on a drawn side and one on the hidden side: only the first may be written, since a
    // side's label goes with its side.
    plot.labels = {{0, "40"}, {3, "hidden"}};
    open.plots.push_back(plot);
    const std::string openSvg = writeSketchSvg(open);
    EXPECT_FALSE(has(openSvg, "fill-opacity"));
    EXPECT_FALSE(has(openSvg, "clip-path"));
    EXPECT_FALSE(has(openSvg, ">P</tspan>"));  // no name
    EXPECT_FALSE(has(openSvg, ">hidden</tspan>"));
    EXPECT_TRUE(has(openSvg, ">40</tspan>"));
    EXPECT_TRUE(has(openSvg, ">D</tspan>"));  // corner labels stay
    // Four sides less the hidden one.
    EXPECT_EQ(occurrences(openSvg, "stroke-linecap=\"round\""), 3);
}

TEST(SketchSvg, LabelsAlongChordsAndTextRotations) {
    SketchDocument doc;
    SketchPlot plot = plotOf({{0, 0}, {40, 0}, {0, 40}});
    plot.labels = {{1, "diag"}};  // the chord from (40, 0) to (0, 40) points at 135 degrees
    // The offset is measured from the middle of the chord: (20, 20) + (10, 10) gives the control
    // point (30, 30) in the path below. A quadratic curve passes halfway between chord and control
    // point, hence the label at (25, 25). Its angle is 135 + 180 = 315, because at 135 the text
    // would stand upside down.
    plot.curves = {{1, {10, 10}}};
    doc.plots.push_back(plot);
    SketchText text;
    text.text = "T";
    text.rotation = 120;
    doc.texts.push_back(text);
    const std::string svg = writeSketchSvg(doc);
    // On the curve at one half: chord midpoint (20, 20) plus half the offset.
    EXPECT_TRUE(has(svg, "<g transform=\"translate(25 25) rotate(315)\"><rect")) << svg;
    EXPECT_TRUE(has(svg, "<path d=\"M 40 0 Q 30 30 0 40\""));
    // A free text is turned over by the same rule: 120 + 180 = 300.
    EXPECT_TRUE(has(svg, "<g transform=\"translate(0 0) rotate(300)\">"));
}

TEST(SketchSvg, TextBlockEscapesAndLines) {
    SvgTextOptions options;
    options.background = true;
    // Three lines at 13.5 apart (1.35 times the size 10) make a box 40.5 high, centred on the
    // origin, so it starts at -20.25. The baselines -10, 3.5 and 17 lie around 3.5, which sets the
    // middle line to look centred. The group's translate alone carries the position (1, 2).
    const std::string block = svgTextBlock("a<b & \"c\"\nসে\nx'", {1, 2}, 10, options);
    EXPECT_EQ(block,
              "<g transform=\"translate(1 2) rotate(0)\"><rect x=\"-30.9\" y=\"-20.25\" "
              "width=\"61.8\" height=\"40.5\" fill=\"#ffffff\"/><text text-anchor=\"middle\" "
              "font-family=\"SolaimanLipi\" font-size=\"10\" font-weight=\"700\" "
              "font-style=\"normal\" text-decoration=\"none\" fill=\"#0f172a\"><tspan x=\"0\" "
              "y=\"-10\">a&lt;b &amp; &quot;c&quot;</tspan><tspan x=\"0\" y=\"3.5\">সে</tspan>"
              "<tspan x=\"0\" y=\"17\">x&#39;</tspan></text></g>");
}

TEST(SketchSvg, DimensionsByKind) {
    SketchDocument doc;
    SketchDimension diagonal = SketchDimension::make("diagonal", {at(0, 0), at(10, 0)}, "10");
    // A diagonal ignores its offset: the line expected below runs through the two points
    // themselves at y = 0, with no extension lines, hence no path.
    diagonal.offset = 40;
    doc.dims.push_back(diagonal);
    const std::string d = writeSketchSvg(doc);
    EXPECT_TRUE(has(d,
                    "<line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"0\" stroke=\"#475569\" "
                    "stroke-width=\"1\" stroke-dasharray=\"6 4\"/>"))
        << d;
    EXPECT_FALSE(has(d, "<path"));

    SketchDocument two;
    // Two points span no angle, so this one is drawn as a plain offset line, 42 away from its
    // points, without an arc.
    two.dims.push_back(SketchDimension::make("angular", {at(0, 0), at(10, 0)}, ""));
    const std::string a = writeSketchSvg(two);
    EXPECT_TRUE(has(a, "<line x1=\"0\" y1=\"42\" x2=\"10\" y2=\"42\""));
    EXPECT_FALSE(has(a, "<path"));
    EXPECT_FALSE(has(a, "<text"));  // an empty text gets no label

    SketchDocument marked;
    // No offset is set, and the line lands at y = 28, where the angular one above landed at 42:
    // the default depends on the kind.
    SketchDimension dim = SketchDimension::make("dimension", {at(0, 0), at(10, 0)}, "10");
    dim.markerStyle = "filled";
    marked.dims.push_back(dim);
    const std::string m = writeSketchSvg(marked);
    EXPECT_TRUE(has(m,
                    "<path d=\"M 0 0 L 0 28 M 10 0 L 10 28\" stroke=\"#2563eb\" "
                    "stroke-width=\"1\" fill=\"none\"/>"));
    // Filled heads at both ends of the offset line, tips on the ends.
    EXPECT_TRUE(has(m, "<path d=\"M 6 31 L 0 28 L 6 25 Z\" fill=\"#2563eb\"/>")) << m;
    EXPECT_TRUE(has(m, "<path d=\"M 4 31 L 10 28 L 4 25 Z\" fill=\"#2563eb\"/>"));

    SketchDocument angular;
    // The middle point is the vertex. The arc has radius 42 and the arms reach 54.6 = 1.3 * 42,
    // both independent of how far the outer points lie, here only 10.
    angular.dims.push_back(
        SketchDimension::make("angular", {at(10, 0), at(0, 0), at(0, 10)}, "90°"));
    const std::string g = writeSketchSvg(angular);
    EXPECT_TRUE(has(g, "<path d=\"M 0 0 L 54.6 0 M 0 0 L 0 54.6 M 42 0 A 42 42 0 0 1 0 42\"")) << g;
}

TEST(SketchSvg, LinesTextsAndMarks) {
    SketchDocument doc;
    SketchLine line = SketchLine::make("L", {SketchVertex::make(0, 0), SketchVertex::make(20, 0)});
    line.lineStyle = "dotted";
    doc.lines.push_back(line);
    SketchText text;
    text.text = "T";
    text.leader = Vec2{0, 10};
    text.x = 0;
    text.y = 20;
    text.align = "left";
    text.background = false;
    doc.texts.push_back(text);
    // A kind with no drawing of its own still gets its group, left empty, and its label, so the
    // mark does not vanish from the output. Stroke width grows with size: 0.06 * 20 = 1.2 here and
    // 0.06 * 50 = 3 for the north mark.
    SketchMark odd = SketchMark::make("castle", 20, 50, 50);
    odd.label = "?";
    doc.marks.push_back(odd);
    SketchMark north = SketchMark::make("north", 50, 0, 0);
    north.rotation = 30;
    doc.marks.push_back(north);
    const std::string svg = writeSketchSvg(doc);
    EXPECT_TRUE(has(svg, "stroke-dasharray=\"1 5\""));
    EXPECT_TRUE(has(svg,
                    "<line x1=\"0\" y1=\"10\" x2=\"0\" y2=\"20\" stroke=\"#0f172a\" "
                    "stroke-width=\"1.2\"/><path d=\"M 0 10 L "));
    EXPECT_TRUE(has(svg, "text-anchor=\"start\""));
    EXPECT_TRUE(has(svg,
                    "<g transform=\"translate(50 50) rotate(0)\" stroke=\"#0f172a\" "
                    "fill=\"none\" stroke-width=\"1.2\"></g>"));
    EXPECT_TRUE(has(svg, "<g transform=\"translate(50 68.4) rotate(0)\">"));  // the label
    EXPECT_TRUE(has(svg,
                    "<g transform=\"translate(0 0) rotate(30)\" stroke=\"#0f172a\" "
                    "fill=\"none\" stroke-width=\"3\"><circle r=\"21\" fill=\"#ffffff\"/>"));
    EXPECT_EQ(sketchMarkSvg("khuti", "#123456", 10),
              "<circle r=\"3\" fill=\"#ffffff\"/><circle r=\"1.2\" fill=\"#123456\" "
              "stroke=\"none\"/>");
    EXPECT_EQ(sketchMarkSvg("castle", "#000000", 10), "");
    // The alpha 0x10 is dropped; the result has six digits in lower case.
    EXPECT_EQ(sketchColorHex(QColor(0xAB, 0xCD, 0xEF, 0x10)), "#abcdef");
}

TEST(SketchContentPoints, VisibleOnlyAndDraft) {
    SketchDocument doc;
    SketchPlot plot = plotOf({{0, 0}, {1, 0}, {0, 1}});
    plot.visible = false;
    doc.plots.push_back(plot);
    doc.marks.push_back(SketchMark::make("tree", 10, 100, 100));
    doc.draft.push_back(at(-5, -5));
    // With true, the hidden plot and the draft are both left out. What remains is the mark's box,
    // half its size around the centre: 100 - 5 and 100 + 5.
    EXPECT_EQ(sketchContentPoints(doc, true), (std::vector<Vec2>{{95, 95}, {105, 105}}));
    const auto all = sketchContentPoints(doc, false);
    // Three corners of the hidden plot, two of the mark's box and one draft point, with the draft
    // last.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all.back(), (Vec2{-5, -5}));
}
