/*
 * Checks how a text element and its tspans are split into runs and drawn as TextOp records. Most
 * tests wrap a fragment in an svg root, render it and look at the text operations that come out,
 * in drawing order. A pen position links the runs: left-aligned runs without their own x start
 * where the previous one ended, so expected positions are built from measured widths. The last
 * test stops one step earlier and inspects the collected runs before they are placed.
 */
#include "export/svg/svg_text.h"

#include <gtest/gtest.h>

#include <string>

#include "export/drawing/pd_text_wrap.h"
#include "svg_render_support.h"

namespace quillmark {
namespace {

using namespace svg_testing;
using drawing_export::PdTextAlign;

// The fragments rely on user units reaching the operations unscaled, so x='50' is expected back as
// 50. Other kinds of drawing operation are filtered out.
std::vector<TextOp> texts(const std::string& body) {
    return opsOf<TextOp>(rendered("<svg viewBox='0 0 100 100'>" + body + "</svg>"));
}

TEST(SvgTextRuns, PositionFromXAndDx) {
    // Only the first entry of an x list is used, and dx is added to it: 10 + 5 = 15. The later
    // entries don't place single characters.
    const auto ops = texts("<text x='10 20 30' dx='5' y='7'>A</text>");
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].text, "A");
    EXPECT_DOUBLE_EQ(ops[0].x, 15);
    EXPECT_DOUBLE_EQ(ops[0].y, 7);
    EXPECT_DOUBLE_EQ(ops[0].size, 16);
    EXPECT_EQ(ops[0].align, PdTextAlign::left);
    EXPECT_EQ(ops[0].colour, 0xFF000000u);
    EXPECT_FALSE(ops[0].bold);
}

TEST(SvgTextRuns, TspansFollowTheDirectText) {
    const auto ops = texts(
        "<text x='10' y='20' dy='5' font-size='12'>Plot <tspan "
        "font-weight='bold'>A</tspan><tspan y='40'>B</tspan></text>");
    ASSERT_EQ(ops.size(), 3u);
    // The trailing blank of "Plot " is trimmed before measuring, so it adds no gap. Each width is
    // measured with that run's own weight, hence the bold flag for "A".
    const double first = drawing_export::measureTextWidthCached("Plot", false, 12);
    const double second = drawing_export::measureTextWidthCached("A", true, 12);
    // With a zero width the next position check would pass even if the pen never moved.
    ASSERT_GT(first, 0);
    EXPECT_DOUBLE_EQ(ops[0].x, 10);
    EXPECT_DOUBLE_EQ(ops[1].x, 10 + first);
    EXPECT_TRUE(ops[1].bold);
    // The tspan has no y of its own, so it takes the element's shifted baseline, 20 + 5 = 25.
    EXPECT_DOUBLE_EQ(ops[1].y, 25);
    EXPECT_DOUBLE_EQ(ops[2].x, 10 + first + second);
    // A tspan's own y ignores the element's dy.
    EXPECT_DOUBLE_EQ(ops[2].y, 40);
}

TEST(SvgTextRuns, CentredAndRightAlignedRunsDoNotMoveThePen) {
    // For centred text x is the anchor point itself, so both runs are drawn around 50 rather than
    // one after the other.
    const auto middle = texts("<text x='50' text-anchor='middle'>one<tspan>two</tspan></text>");
    ASSERT_EQ(middle.size(), 2u);
    EXPECT_EQ(middle[0].align, PdTextAlign::centre);
    EXPECT_DOUBLE_EQ(middle[0].x, 50);
    EXPECT_DOUBLE_EQ(middle[1].x, 50);
    const auto end = texts("<text x='50' style='text-anchor:end'>one</text>");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].align, PdTextAlign::right);
    // A run with its own x places itself and leaves the pen where it was.
    const auto placed = texts("<text x='5'><tspan x='60'>a</tspan><tspan>b</tspan></text>");
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_DOUBLE_EQ(placed[0].x, 60);
    EXPECT_DOUBLE_EQ(placed[1].x, 5);
}

TEST(SvgTextRuns, WhitespaceAndEmptyRuns) {
    const auto ops =
        texts("<text>  \n\t <tspan> </tspan><tspan>  two\n   words&#xA0; </tspan></text>");
    // The blank direct text and the blank tspan yield no operation at all. Inner line breaks and
    // repeated spaces collapse to one space, and the no-break space at the end is trimmed as well.
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].text, "two words");
    // Direct character data after a tspan belongs to the first run.
    const auto order = texts("<text><tspan>B</tspan>A</text>");
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].text, "A");
    EXPECT_EQ(order[1].text, "B");
    // Nested elements inside a tspan count; other children of the text do not.
    const auto nested = texts("<text><tspan>x<a>y</a></tspan><g>z</g></text>");
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0].text, "xy");
}

TEST(SvgTextRuns, PaintsAndOutlines) {
    const auto outline = texts("<text fill='none' stroke='red' stroke-width='2'>o</text>");
    ASSERT_EQ(outline.size(), 1u);
    // With no fill but a visible stroke the text is still emitted, with a fully transparent
    // colour, and the stroke travels as the halo.
    EXPECT_EQ(outline[0].colour, 0x00000000u);
    EXPECT_EQ(outline[0].halo, 0xFFFF0000u);
    EXPECT_DOUBLE_EQ(outline[0].haloWidth, 2);
    const auto halo = texts(
        "<text fill='blue' fill-opacity='0.5' stroke='white' "
        "stroke-width='0'>h</text>");
    ASSERT_EQ(halo.size(), 1u);
    EXPECT_EQ(halo[0].colour, 0x800000FFu);
    // A stroke of width 0 yields no halo, even though its colour is set.
    EXPECT_EQ(halo[0].halo, std::nullopt);
    EXPECT_DOUBLE_EQ(halo[0].haloWidth, 0);
    // With neither fill nor stroke there is nothing to paint, so no operation is emitted.
    EXPECT_TRUE(texts("<text fill='none'>n</text>").empty());
    EXPECT_TRUE(texts("<text visibility='hidden'>n</text>").empty());
}

TEST(SvgTextRuns, BaselineShifts) {
    struct Case {
        const char* baseline;
        double shift;
    };
    // Shifts are fractions of the font size, 20 here, and positive values move the text down. For
    // "middle" the shift is 20 * 0.475 / 2 = 4.75, so y becomes 14.75; for "ideographic" it is -7,
    // so y becomes 3.
    const Case cases[] = {
        {"middle", 20 * 0.475 / 2},  {"central", 20 * 0.622 / 2},
        {"hanging", 20 * 0.972},     {"text-before-edge", 20 * 0.972},
        {"ideographic", -20 * 0.35}, {"after-edge", -20 * 0.35},
        {"alphabetic", 0},           {"auto", 0},
    };
    for (const Case& c : cases) {
        const auto ops = texts(std::string("<text y='10' font-size='20' dominant-baseline='") +
                               c.baseline + "'>b</text>");
        ASSERT_EQ(ops.size(), 1u) << c.baseline;
        EXPECT_NEAR(ops[0].y, 10 + c.shift, 1e-12) << c.baseline;
    }
}

TEST(SvgTextRuns, CollectedRunsKeepTheirOwnStyle) {
    const std::optional<SvgElement> svg = tokenizeSvg(
        "<svg><text>a<tspan x='3' y='4' fill='red'>b</tspan><tspan dx='9'>c</tspan></text></svg>");
    ASSERT_TRUE(svg);
    // Expects the text element itself plus the style it inherits. A position the markup doesn't
    // give stays empty, so a later step can tell "not set" from 0.
    const std::vector<SvgTextRun> runs = collectSvgTextRuns(svg->children[0], SvgStyle{});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].x, std::nullopt);
    EXPECT_EQ(runs[1].x, 3);
    EXPECT_EQ(runs[1].y, 4);
    EXPECT_EQ(runs[1].style.fill, 0xFFFF0000u);
    // Each tspan starts again from the text element's style, so the red of the previous one
    // doesn't carry over. Its dx also leaves x empty.
    EXPECT_EQ(runs[2].style.fill, 0xFF000000u);
    EXPECT_EQ(runs[2].x, std::nullopt);
}

}  // namespace
}  // namespace quillmark
