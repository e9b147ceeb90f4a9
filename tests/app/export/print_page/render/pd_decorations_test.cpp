// Decorations: frames, stripes, the inch ruler, the scale bar with its feet labels and the
// compass.
#include "export/print_page/render/pd_decorations.h"

#include "render_test_support.h"
#include "shell/common/bengali_text.h"

namespace quillmark::print_page {
namespace {

using namespace render_testing;

VectorOpList paintDeco(PdJson extra) {
    PdJson values = {{"id", "d"}, {"type", "deco"}, {"x", 10}, {"y", 20}, {"w", 100}, {"h", 50}};
    for (auto it = extra.begin(); it != extra.end(); ++it) values[it.key()] = it.value();
    VectorCanvas canvas;
    paintDecoElement(canvas, element(values));
    return canvas.finish();
}

TEST(Decorations, FrameFillsOnlyWhenAskedAndReadsItsDash) {
    struct Case {
        PdJson extra;
        std::optional<ArgbColour> fill;
        std::optional<std::vector<double>> dash;
    };
    using Dash = std::vector<double>;
    const std::vector<Case> cases = {
        {{{"kind", "frame"}}, std::nullopt, std::nullopt},
        {{{"kind", "frame"}, {"fill", ""}}, 0xFFFFFFFFu, std::nullopt},  // present, no colour
        {{{"kind", "frame"}, {"fill", "#f00"}}, 0xFFFF0000u, std::nullopt},
        {{{"kind", "frame"}, {"dash", PdJson::array()}}, std::nullopt, std::nullopt},
        {{{"kind", "frame"}, {"dash", {4, "x"}}}, std::nullopt, Dash{4, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<PathOp> paths = opsOf<PathOp>(paintDeco(c.extra));
        ASSERT_EQ(paths.size(), c.fill ? 2u : 1u) << c.extra.dump();
        if (c.fill) {
            EXPECT_EQ(paths[0].fill, c.fill);
        }
        const PathOp& outline = paths.back();
        EXPECT_EQ(outline.stroke, 0xFF111827u);
        EXPECT_EQ(outline.strokeWidth, 1);
        EXPECT_FALSE(outline.fill.has_value());
        EXPECT_EQ(outline.dash, c.dash) << c.extra.dump();
        EXPECT_EQ(outline.path.bounds().left, 10);
        EXPECT_EQ(outline.path.bounds().bottom, 70);
    }
}

TEST(Decorations, FrameListReplacesTheElementRectangle) {
    const PathOp outline =
        opsOf<PathOp>(paintDeco({{"kind", "frame"}, {"frame", {1, "2", 30, 40}}}))[0];
    EXPECT_EQ(outline.path.bounds().left, 1);
    EXPECT_EQ(outline.path.bounds().top, 2);
    EXPECT_EQ(outline.path.bounds().right, 30);
    // A list of another length is ignored.
    EXPECT_EQ(decoRect(PdJson::array({1, 2, 3}), PdRect{5, 6, 7, 8}), (PdRect{5, 6, 7, 8}));
}

TEST(Decorations, StripesAreSpacedAtLeastOneAndAHalfApart) {
    struct Case {
        PdJson spacing;
        double expected;
    };
    const std::vector<Case> cases = {{nullptr, 3.6}, {1, 1.5}, {0, 3.6}, {10, 10}};
    for (const Case& c : cases) {
        PdJson extra = {{"kind", "stripes"}};
        if (!c.spacing.is_null()) extra["spacing"] = c.spacing;
        const std::vector<PathOp> paths = opsOf<PathOp>(paintDeco(extra));
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(paths[0].stroke, 0xFF9CA3AFu);
        EXPECT_DOUBLE_EQ(paths[0].strokeWidth, 0.8);
        const std::vector<Segment> seg = segmentsOf(paths[0].path);
        ASSERT_GE(seg.size(), 4u);
        EXPECT_NEAR(seg[0].numbers[0], 10 + c.expected / 2, 1e-9);
        EXPECT_NEAR(seg[2].numbers[0] - seg[0].numbers[0], c.expected, 1e-9);
        EXPECT_LT(seg[seg.size() - 2].numbers[0], 110);
        // Every stripe runs from the top to the bottom of the area.
        EXPECT_EQ(seg[0].numbers[1], 20);
        EXPECT_EQ(seg[1].numbers[1], 70);
    }
}

TEST(Decorations, RulerWithoutInchesStillDrawsBandOutlinesAndZero) {
    const VectorOpList ops = paintDeco({{"kind", "ruler"}, {"frame", {0, 0, 300, 300}}});
    const std::vector<PathOp> paths = opsOf<PathOp>(ops);
    ASSERT_EQ(paths.size(), 4u);  // no fill key: band, two outlines, ticks
    EXPECT_TRUE(paths[0].evenOdd);
    EXPECT_EQ(paths[0].fill, 0xFFD1D5DBu);
    EXPECT_DOUBLE_EQ(paths[1].strokeWidth, 1.4);
    EXPECT_DOUBLE_EQ(paths[2].strokeWidth, 1.2);
    EXPECT_EQ(paths[2].path.bounds().left, 24);  // inner edge: shrunk by 24
    const std::vector<Segment> ticks = segmentsOf(paths[3].path);
    ASSERT_EQ(ticks.size(), 8u);  // four ticks of 9
    for (std::size_t i = 0; i < ticks.size(); i += 2) {
        const double dx = ticks[i + 1].numbers[0] - ticks[i].numbers[0];
        const double dy = ticks[i + 1].numbers[1] - ticks[i].numbers[1];
        EXPECT_DOUBLE_EQ(std::abs(dx) + std::abs(dy), 9);
    }
    const std::vector<TextOp> texts = opsOf<TextOp>(ops);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "0\"");
    EXPECT_DOUBLE_EQ(texts[0].x, 22);
    EXPECT_DOUBLE_EQ(texts[0].y, 0.62 * 24);
    EXPECT_DOUBLE_EQ(texts[0].size, 12);
    EXPECT_EQ(texts[0].align, PdTextAlign::right);
}

TEST(Decorations, RulerNumbersEveryInchOnAllSides) {
    const VectorOpList ops = paintDeco({{"kind", "ruler"},
                                        {"frame", {0, 0, 300, 400}},
                                        {"nx", 2.9},
                                        {"ny", "2"},
                                        {"k", 0.5},
                                        {"ppi", 100},
                                        {"fill", "#fff"}});
    EXPECT_EQ(opsOf<PathOp>(ops)[0].fill, 0xFFFFFFFFu);  // the inner fill comes first
    const std::vector<TextOp> texts = opsOf<TextOp>(ops);
    // Top 0..2, bottom 1..2, both sides 1..2.
    EXPECT_EQ(texts.size(), 3u + 2u + 4u);
    EXPECT_DOUBLE_EQ(texts[0].size, 6);
    const TextOp& sideTwo = texts.back();
    EXPECT_EQ(sideTwo.text, "2\"");
    EXPECT_DOUBLE_EQ(sideTwo.x, (300 + 276) / 2.0);
    EXPECT_DOUBLE_EQ(sideTwo.y, 24 + 200 - 3);
    const std::vector<Segment> ticks = segmentsOf(opsOf<PathOp>(ops).back().path);
    EXPECT_EQ(ticks.size(), 40u);  // five tick places on each axis, two ticks each, two segments
}

// A page file whose ruler or stripes ask for absurd counts (a damaged or hand-made file) is still
// recorded: the marks of every real page stay as they are, and the recording does not grow
// without end (which would end the program as it opens the page).
TEST(Decorations, AbsurdRulerAndStripeCountsStayBounded) {
    struct Case {
        PdJson extra;
        std::size_t firstTexts;  // texts of the real inches that must still be there
    };
    const std::vector<Case> cases = {
        {{{"kind", "ruler"}, {"frame", {0, 0, 300, 300}}, {"nx", 1e8}, {"ny", 2e8}}, 3},
        {{{"kind", "ruler"}, {"frame", {0, 0, 300, 300}}, {"nx", 1e300}, {"ny", "-1e300"}}, 3},
        {{{"kind", "stripes"}, {"frame", {0, 0, 1e12, 10}}}, 0},
    };
    for (const Case& c : cases) {
        const VectorOpList ops = paintDeco(c.extra);
        std::size_t numbers = 0;
        for (const PathOp& path : opsOf<PathOp>(ops)) numbers += path.path.numbers.size();
        // Far more than any paper shows, far less than the file asks for.
        EXPECT_LT(numbers, std::size_t{1} << 22) << c.extra.dump();
        // The numbers of the top band, inch by inch.
        std::vector<TextOp> texts;
        for (const TextOp& t : opsOf<TextOp>(ops)) {
            if (t.y == 0.62 * 24) texts.push_back(t);
        }
        ASSERT_GE(texts.size(), c.firstTexts) << c.extra.dump();
        for (std::size_t j = 0; j < c.firstTexts; ++j) {
            EXPECT_EQ(texts[j].text, std::to_string(j) + "\"");
            EXPECT_DOUBLE_EQ(texts[j].x, 24 + 96.0 * static_cast<double>(j) - 2);
        }
    }
    // A negative count numbers nothing along its side, as before.
    const std::vector<TextOp> none = opsOf<TextOp>(
        paintDeco({{"kind", "ruler"}, {"frame", {0, 0, 300, 300}}, {"nx", -3}, {"ny", -1e300}}));
    EXPECT_TRUE(none.empty());
    // The stripes of a real band are all there.
    const std::vector<PathOp> band =
        opsOf<PathOp>(paintDeco({{"kind", "stripes"}, {"frame", {0, 0, 3000, 10}}}));
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(segmentsOf(band[0].path).size(), 2 * 833u);  // at 1.8, 5.4, ... 2997.0
}

TEST(Decorations, ScaleBarHalfInchesOnANarrowBar) {
    const VectorOpList ops =
        paintDeco({{"kind", "scalebar"}, {"frame", {0, 0, 150, 60}}, {"inPerMile", 16}});
    const std::vector<std::string> feet = {
        formatBengaliDigits("165") + "'", "০", formatBengaliDigits("165") + "'",
        formatBengaliDigits("330") + "'", "১ ইঞ্চি = " + formatBengaliDigits("330") + "'"};
    EXPECT_EQ(textsOf(ops), feet);
    const std::vector<TextOp> texts = opsOf<TextOp>(ops);
    // a = 48, n = 3: the bar runs from 3 to 147.
    EXPECT_DOUBLE_EQ(texts[0].x, 3);
    EXPECT_DOUBLE_EQ(texts[1].x, 51);
    EXPECT_DOUBLE_EQ(texts[3].x, 147);
    EXPECT_EQ(texts[4].colour, 0xFFB91C1Cu);
    EXPECT_DOUBLE_EQ(texts[4].y, 13 - 3);
    const std::vector<PathOp> paths = opsOf<PathOp>(ops);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].fill, 0xFFD1D5DBu);
    EXPECT_DOUBLE_EQ(paths[0].path.bounds().right, 3 + 48 / 5.0);
    EXPECT_DOUBLE_EQ(paths[1].path.bounds().bottom, 13 + 35);
}

TEST(Decorations, ScaleBarSqueezesSegmentsThatDoNotFitAndNeedsAScaleForLabels) {
    // m = 394 ≥ 2 inches: a = 96, n = 4; 384 > 400 − 2 is false, so it fits as it is.
    const std::vector<PathOp> fits =
        opsOf<PathOp>(paintDeco({{"kind", "scalebar"}, {"frame", {0, 0, 400, 60}}}));
    EXPECT_DOUBLE_EQ(fits[1].path.bounds().left, 8);
    // A bar 20 wide: m = 14, one half-inch segment of 48 does not fit, so it is (20 − 4) / 1.
    const VectorOpList squeezed = paintDeco({{"kind", "scalebar"}, {"frame", {0, 0, 20, 60}}});
    const std::vector<PathOp> paths = opsOf<PathOp>(squeezed);
    EXPECT_DOUBLE_EQ(paths[1].path.bounds().left, 2);
    EXPECT_DOUBLE_EQ(paths[1].path.bounds().right, 18);
    EXPECT_TRUE(textsOf(squeezed).empty());  // no "inPerMile": no labels
}

TEST(Decorations, ScaleFeetText) {
    struct Case {
        double feet;
        std::string text;
    };
    const std::vector<Case> cases = {{65.97, "66"}, {66.7, "66.7"}, {165, "165"},
                                     {0.04, "0"},   {7.06, "7.1"},  {1320, "1320"}};
    for (const Case& c : cases) EXPECT_EQ(scaleFeetText(c.feet), c.text) << c.feet;
}

TEST(Decorations, CompassNeedsRoomForItsRing) {
    struct Case {
        double side;
        bool drawn;
    };
    for (const Case& c : std::vector<Case>{{30, true}, {24, false}, {200, true}}) {
        const VectorOpList ops =
            paintDeco({{"kind", "compass"}, {"frame", {0, 0, c.side, c.side + 10}}});
        EXPECT_EQ(!ops.empty(), c.drawn) << c.side;
    }
    const VectorOpList ops = paintDeco({{"kind", "compass"}, {"frame", {0, 0, 30, 30}}});
    const std::vector<TextOp> texts = opsOf<TextOp>(ops);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "উঃ");
    EXPECT_DOUBLE_EQ(texts[0].y, 15 - 7 - 2);  // t 7, r 7
    EXPECT_DOUBLE_EQ(texts[1].y, 15 + 7 + 7);
    EXPECT_EQ(texts[2].align, PdTextAlign::left);
    EXPECT_DOUBLE_EQ(texts[2].x, 23);
    EXPECT_DOUBLE_EQ(texts[2].y, 15 + 0.2375 * 7);
    EXPECT_EQ(texts[3].align, PdTextAlign::right);
    EXPECT_DOUBLE_EQ(texts[3].x, 7);
    for (const TextOp& t : texts) EXPECT_TRUE(t.bold);
    const std::vector<PathOp> paths = opsOf<PathOp>(ops);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_DOUBLE_EQ(paths[0].path.bounds().right, 22);
    EXPECT_DOUBLE_EQ(paths[2].strokeWidth, 2.2);
}

TEST(Decorations, UnknownKindDrawsNothing) {
    EXPECT_TRUE(paintDeco({{"kind", "cloud"}}).empty());
    EXPECT_TRUE(paintDeco(PdJson::object()).empty());
}

}  // namespace
}  // namespace quillmark::print_page
