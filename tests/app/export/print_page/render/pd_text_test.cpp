// Colours, line breaking and measuring, text boxes and the plot table.
#include "export/drawing/pd_text_wrap.h"
#include "export/print_page/render/pd_page_recording.h"
#include "export/print_page/render/pd_plot_table.h"
#include "export/print_page/render/pd_text_painter.h"
#include "render_test_support.h"

namespace quillmark::print_page {
namespace {

using namespace render_testing;
using Lines = std::vector<std::string>;

// Checks the text side of page rendering, from colour strings through measuring and line breaking
// to the ops painted for text boxes and plot tables. Widths depend on the installed font, so
// expected limits are computed with the same measuring function the wrapping is compared against,
// while vertical positions are fixed numbers derived from font size and line height. The painting
// tests build element JSON from a base plus overrides, paint it into a VectorCanvas and read back
// the op list, where order matters because later ops cover earlier ones.
constexpr ArgbColour kFallback = 0xFF123456u;

// CSS order puts alpha last, the result puts it first: "#abcd" doubles to AA BB CC DD and becomes
// 0xDDAABBCC. Without alpha the colour is opaque. Surrounding spaces are dropped, but a missing
// "#", another digit count, a non-hex digit or a value that is no string gives the fallback, which
// equals none of the parsed results.
TEST(ParseHexColour, ReadsTheFourFormsAndFallsBackOtherwise) {
    struct Case {
        PdJson value;
        ArgbColour expected;
    };
    const std::vector<Case> cases = {
        {"#abc", 0xFFAABBCCu},    {"#abcd", 0xDDAABBCCu},    {"#11223380", 0x80112233u},
        {"#0F172A", 0xFF0F172Au}, {"  #FFF  ", 0xFFFFFFFFu}, {"#12345", kFallback},
        {"123456", kFallback},    {"#ggg", kFallback},       {"", kFallback},
        {"#1234567", kFallback},  {nullptr, kFallback},      {12, kFallback},
        {"#12345g", kFallback},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseHexColour(c.value, kFallback), c.expected) << c.value.dump();
    }
}

TEST(TextWrap, BreaksAtSpacesAndLineBreaks) {
    const double s = 12;
    // Limits are built from measured text, so the cases hold whatever font is in use.
    const auto w = [&](const std::string& t) { return measureTextWidthCached(t, false, s); };
    struct Case {
        std::string text;
        double maxWidth;
        bool breakLongWords;
        Lines expected;
    };
    // Width 0 means no limit, not a limit nothing fits. Words are split at single spaces, so "aa
    // bb" holds an empty word between its two spaces; joined to "aa" it leaves the trailing space
    // in "aa ". In the case with breaking on, the long word moves to its own line after "a" and
    // stays whole.
    const std::vector<Case> cases = {
        {"", 100, false, {""}},
        {"a\n\nb", 500, false, {"a", "", "b"}},
        {"aa bb cc", 0, false, {"aa bb cc"}},  // no width: one line
        {"aa bb cc", w("aa bb"), false, {"aa bb", "cc"}},
        {"aa bb cc", w("aa bb") - 0.4, false, {"aa bb", "cc"}},  // within the tolerance
        {"aa bb cc", w("aa") + 0.1, false, {"aa", "bb", "cc"}},
        {"abcdefghij", w("abc"), false, {"abcdefghij"}},  // a long word overflows whole
        {"a abcdefghij", w("abc"), true, {"a", "abcdefghij"}},
        {"aa  bb", w("aa ") + 0.1, false, {"aa ", "bb"}},  // the empty word keeps its space
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapTextLines(c.text, false, c.maxWidth, s, c.breakLongWords), c.expected)
            << "'" << c.text << "' in " << c.maxWidth;
    }
}

// Here the long word opens the text and is cut into pieces that fit the width of "abcd".
TEST(TextWrap, BreaksLongWordsBetweenCharactersWhenAsked) {
    const double s = 12;
    const std::string word = "abcdefghijklmnop";
    const double max = measureTextWidthCached("abcd", false, s);
    const Lines lines = wrapTextLines(word, false, max, s, true);
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(measureTextWidthCached(line, false, s), max) << line;
        EXPECT_FALSE(line.empty());
        // Joining the pieces must give the word back: no hyphen is added and no character lost or
        // repeated.
        joined += line;
    }
    EXPECT_EQ(joined, word);
    // Bengali text is cut between code points, never inside one.
    const std::string bengali = "জমিরপরিমাণজমিরপরিমাণ";
    std::string rejoined;
    for (const std::string& line :
         wrapTextLines(bengali, false, measureTextWidthCached("জমি", false, s), s, true)) {
        // Converting to QString replaces broken UTF-8, so the text only survives the round trip if
        // no code point was cut.
        EXPECT_TRUE(QString::fromStdString(line).toStdString() == line);
        rejoined += line;
    }
    EXPECT_EQ(rejoined, bengali);
}

TEST(TextWrap, MeasuresWithACacheAndProportionalToSize) {
    // The cache outlives a single test, so its size is compared with this starting count and not
    // with zero.
    const std::size_t before = drawing_export::textWidthCacheSize();
    // Empty text and size 0 are answered without adding an entry.
    EXPECT_EQ(measureTextWidthCached("", true, 12), 0);
    EXPECT_EQ(measureTextWidthCached("abc", true, 0), 0);
    EXPECT_EQ(drawing_export::textWidthCacheSize(), before);
    const double w10 = measureTextWidthCached("measure me", false, 10);
    EXPECT_GT(w10, 0);
    // Width scales linearly with size: 20 must give exactly twice the width at 10, apart from
    // rounding.
    EXPECT_NEAR(measureTextWidthCached("measure me", false, 20), 2 * w10, 1e-9);
    EXPECT_GT(measureTextWidthCached("measure me", true, 10), w10 - 1e-9);
}

// The base box spans x 10 to 210 and y 20 to 120, the source of the expected edges and of the
// centre 110 below. Overrides replace base keys of the same name.
PdJson textBox(PdJson extra) {
    PdJson values = {{"id", "t"}, {"type", "text"}, {"x", 10}, {"y", 20}, {"w", 200}, {"h", 100}};
    for (auto it = extra.begin(); it != extra.end(); ++it) values[it.key()] = it.value();
    return values;
}

VectorOpList paintText(const PdJson& values) {
    VectorCanvas canvas;
    paintTextBoxElement(canvas, element(values));
    return canvas.finish();
}

// Blank lines take up height but produce no op: "A\n\nB" gives two texts, the second 2 * 18.9 =
// 37.8 lower.
TEST(TextElement, PlacesLinesOnTheirBaselines) {
    struct Case {
        PdJson extra;
        std::vector<double> baselines;
        double x;
        PdTextAlign align;
    };
    // f 14, line factor 1.35: the first baseline 13.804 below the top, then 18.9 per line.
    const std::vector<Case> cases = {
        {{{"text", "A"}}, {33.804}, 10, PdTextAlign::left},
        {{{"text", "A\nB"}, {"fontSize", 0}, {"lineHeight", 0}},
         {33.804, 52.704},
         10,
         PdTextAlign::left},
        {{{"text", "A\n\nB"}}, {33.804, 71.604}, 10, PdTextAlign::left},
        {{{"text", "A"}, {"padding", 5}, {"align", "right"}}, {38.804}, 205, PdTextAlign::right},
        {{{"text", "A"}, {"align", "center"}}, {33.804}, 110, PdTextAlign::centre},
        {{{"text", "A"}, {"align", "justify"}}, {33.804}, 10, PdTextAlign::left},
        {{{"text", "A"}, {"fontSize", 20}, {"lineHeight", 1}},
         {20 + (20 - 26.44) / 2 + 19.44},
         10,
         PdTextAlign::left},
    };
    for (const Case& c : cases) {
        const std::vector<TextOp> texts = opsOf<TextOp>(paintText(textBox(c.extra)));
        ASSERT_EQ(texts.size(), c.baselines.size()) << c.extra.dump();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_NEAR(texts[i].y, c.baselines[i], 1e-9) << c.extra.dump();
            EXPECT_EQ(texts[i].x, c.x) << c.extra.dump();
            EXPECT_EQ(texts[i].align, c.align) << c.extra.dump();
        }
    }
}

// A plain box paints its text alone; background and underline add ops only when enabled.
TEST(TextElement, StyleBackgroundAndUnderline) {
    const VectorOpList plain = paintText(textBox({{"text", "A"}}));
    ASSERT_EQ(plain.size(), 1u);
    const TextOp& op = std::get<TextOp>(plain[0]);
    EXPECT_EQ(op.colour, 0xFF0F172Au);
    EXPECT_EQ(op.size, 14);
    EXPECT_FALSE(op.bold);

    const VectorOpList styled = paintText(textBox({{"text", "Word"},
                                                   {"bold", true},
                                                   {"italic", "true"},
                                                   {"color", "#ff0000"},
                                                   {"backgroundEnabled", true},
                                                   {"backgroundColor", "#abc"},
                                                   {"borderRadius", 4},
                                                   {"underline", true},
                                                   {"align", "center"}}));
    // The background must come first or it would cover the text.
    ASSERT_EQ(styled.size(), 3u);  // background, text, underline
    const PathOp& background = std::get<PathOp>(styled[0]);
    EXPECT_EQ(background.fill, 0xFFAABBCCu);
    EXPECT_EQ(background.path.bounds().left, 10);
    EXPECT_EQ(background.path.bounds().bottom, 120);
    const TextOp& text = std::get<TextOp>(styled[1]);
    EXPECT_TRUE(text.bold);
    EXPECT_FALSE(text.italic);  // only the boolean true switches a style on
    EXPECT_EQ(text.colour, 0xFFFF0000u);
    const PathOp& underline = std::get<PathOp>(styled[2]);
    // Measured in bold because the box is bold; the regular width would put the ends of the
    // underline in the wrong place.
    const double d = measureTextWidthCached("Word", true, 14);
    const std::vector<Segment> seg = segmentsOf(underline.path);
    ASSERT_EQ(seg.size(), 2u);
    // The line is as wide as the text, not the box: centred text at 110 gives 110 - d / 2 to 110 +
    // d / 2. It lies 0.12 of the size below the baseline, 1.68 at size 14, and takes the text's
    // colour.
    EXPECT_NEAR(seg[0].numbers[0], 110 - d / 2, 1e-9);
    EXPECT_NEAR(seg[1].numbers[0], 110 + d / 2, 1e-9);
    EXPECT_NEAR(seg[0].numbers[1], text.y + 0.12 * 14, 1e-9);
    EXPECT_EQ(underline.stroke, 0xFFFF0000u);
    EXPECT_EQ(underline.strokeWidth, 1);
}

// Padding counts on both sides: w + 10 less 2 * 5 leaves exactly w, so "alpha beta" just fits and
// "gamma" wraps.
TEST(TextElement, WrapsToTheWidthInsideThePadding) {
    const double w = measureTextWidthCached("alpha beta", false, 14);
    const VectorOpList ops = paintText({{"type", "text"},
                                        {"x", 0},
                                        {"y", 0},
                                        {"w", w + 10},
                                        {"padding", 5},
                                        {"text", "alpha beta gamma"}});
    EXPECT_EQ(textsOf(ops), (Lines{"alpha beta", "gamma"}));
}

// The stored height of 5 is deliberately too small for any table, so a painter that used it would
// be noticed.
PdJson table(PdJson rows, PdJson extra = PdJson::object()) {
    PdJson values = {{"id", "tb"}, {"type", "table"},        {"x", 10}, {"y", 20}, {"w", 300},
                     {"h", 5},     {"rows", std::move(rows)}};
    for (auto it = extra.begin(); it != extra.end(); ++it) values[it.key()] = it.value();
    return values;
}

TEST(PlotTable, RowHeightsFollowTheTallestCell) {
    const PdJson oneLine = {{"serial", 1}, {"dag", "12"}, {"area", "5"}};
    struct Case {
        PdJson rows;
        PdJson extra;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {PdJson::array({oneLine, oneLine}), PdJson::object(), {25, 20, 20}},
        {PdJson::array({oneLine}), {{"fontSize", "abc"}}, {25, 20}},  // unreadable: 11
        {PdJson::array({{{"dag", "a\n\nb"}}}), PdJson::object(), {25, 3 * 11 * 1.32 + 5}},
        {PdJson::array({"not a row"}), PdJson::object(), {25, 20}},
        {PdJson::array({oneLine}), {{"fontSize", 20}}, {20 * 1.3 + 6, 20 * 1.32 + 5}},
        {PdJson::array(), {{"columns", {"A\nB"}}}, {2 * 11 * 1.3 + 6}},
    };
    for (const Case& c : cases) {
        const std::vector<double> heights = plotTableRowHeights(element(table(c.rows, c.extra)));
        ASSERT_EQ(heights.size(), c.expected.size()) << c.rows.dump();
        for (std::size_t i = 0; i < heights.size(); ++i) {
            EXPECT_NEAR(heights[i], c.expected[i], 1e-9) << c.rows.dump() << " row " << i;
        }
    }
}

// The row 7 has no cells, so it adds no text but still takes 20 units and a rule.
TEST(PlotTable, PaintsHeaderCellsAndGrid) {
    const PdJson rows = PdJson::array({{{"serial", 1}, {"dag", "12"}, {"area", "5"}}, 7});
    VectorCanvas canvas;
    paintPlotTable(canvas, element(table(rows)));
    const VectorOpList ops = canvas.finish();
    // Texts come in reading order, the three headers and then the cells; the indexes below depend
    // on that.
    EXPECT_EQ(textsOf(ops), (Lines{"ক্র", "দাগ", "জমির পরিমাণ", "1", "12", "5"}));
    const std::vector<TextOp> texts = opsOf<TextOp>(ops);
    // Header baseline 15.921 below the top; a row's 13.421 below its own top; centred in columns.
    EXPECT_NEAR(texts[0].y, 20 + 15.921, 1e-9);
    EXPECT_NEAR(texts[3].y, 45 + 13.421, 1e-9);
    // With the table 300 wide the columns are 54, 96 and 150, so their centres lie 27, 102 and 225
    // from the left edge at 10.
    EXPECT_NEAR(texts[0].x, 10 + 27, 1e-9);
    EXPECT_NEAR(texts[1].x, 10 + 102, 1e-9);
    EXPECT_NEAR(texts[2].x, 10 + 225, 1e-9);
    EXPECT_TRUE(texts[0].bold);
    EXPECT_FALSE(texts[3].bold);
    EXPECT_EQ(texts[0].align, PdTextAlign::centre);
    EXPECT_EQ(texts[0].colour, 0xFF111827u);

    const std::vector<PathOp> paths = opsOf<PathOp>(ops);
    // Sheet, header band and grid, painted in that order; the whole grid is one path.
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0].fill, 0xFFFFFFFFu);
    EXPECT_EQ(paths[0].path.bounds().bottom, 20 + 25 + 20 + 20);  // "h" is not used
    EXPECT_EQ(paths[1].fill, 0xFFF1F5F9u);
    // The band ends where the first row begins: 20 + 25 = 45.
    EXPECT_EQ(paths[1].path.bounds().bottom, 45);
    EXPECT_EQ(paths[2].stroke, 0xFF64748Bu);
    // Four horizontal rules (top and under each of three rows) and four column edges.
    EXPECT_EQ(segmentsOf(paths[2].path).size(), 2u * 8u);
}

// There are always three headers: a short list is filled with empty strings, a longer one is cut,
// and numbers become text. An empty list counts as not set and gives the default headers instead
// of three blanks.
TEST(PlotTable, UsesTheFirstThreeStoredHeaders) {
    EXPECT_EQ(plotTableHeaders(element(table(PdJson::array(), {{"columns", {"x", 2}}}))),
              (Lines{"x", "2", ""}));
    EXPECT_EQ(
        plotTableHeaders(element(table(PdJson::array(), {{"columns", {"a", "b", "c", "d"}}}))),
        (Lines{"a", "b", "c"}));
    EXPECT_EQ(plotTableHeaders(element(table(PdJson::array(), {{"columns", PdJson::array()}}))),
              (Lines{"ক্র", "দাগ", "জমির পরিমাণ"}));
}

}  // namespace
}  // namespace quillmark::print_page
