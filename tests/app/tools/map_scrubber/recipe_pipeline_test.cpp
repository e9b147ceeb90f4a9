// The cleaning recipe (limits, JSON form, option key) and the pixel operations of the cleaning
// pipeline on small pixel fixtures.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tools/map_scrubber/scr_pipeline.h"
#include "tools/map_scrubber/scr_recipe.h"

using namespace quillmark;
using namespace quillmark::mapscrubber;
using mapfolders::ScrRecipeChanges;
using Json = nlohmann::ordered_json;

// Each row pairs a stored JSON text with the recipe fromJson must make of it. Numbers are rounded
// and held to their limits, 20 to 235 for the threshold and 8 to 96 for the strength: a stored 300
// becomes 235, a stored 0 becomes 8, and 150.4 DPI becomes 150. A value of the wrong type leaves
// the default, so the text "600" still gives 300 DPI and the text "true" does not switch cleaning
// on.
TEST(ScrRecipeJson, ReadsEachStoredValueWithinItsLimits) {
    struct Case {
        const char* stored;
        ScrOutput output;
        int dpi;
        bool clean;
        int threshold;
        std::uint32_t background;
        int strength;
        bool keepColors;
    };
    // Colours are read as plain hexadecimal numbers cut to 24 bits: #FFF is 0x000FFF, not white,
    // and #1234567 loses its leading 1. Output names must match exactly, so PNG falls back to jpg.
    // A DPI of 0 is kept, while a huge one stops at kScrDpiMax.
    const Case cases[] = {
        {R"({})", ScrOutput::jpg, 300, false, 128, 0xFFFFFF, 40, true},
        {R"({"threshold":300,"strength":0})", ScrOutput::jpg, 300, false, 235, 0xFFFFFF, 8, true},
        {R"({"threshold":5,"strength":200})", ScrOutput::jpg, 300, false, 20, 0xFFFFFF, 96, true},
        {R"({"threshold":127.5,"strength":-40.5})", ScrOutput::jpg, 300, false, 128, 0xFFFFFF, 8,
         true},
        {R"({"dpi":"600"})", ScrOutput::jpg, 300, false, 128, 0xFFFFFF, 40, true},
        {R"({"dpi":150.4})", ScrOutput::jpg, 150, false, 128, 0xFFFFFF, 40, true},
        {R"({"dpi":0})", ScrOutput::jpg, 0, false, 128, 0xFFFFFF, 40, true},
        {R"({"dpi":1e12})", ScrOutput::jpg, mapfolders::kScrDpiMax, false, 128, 0xFFFFFF, 40, true},
        {R"({"background":"#FFF"})", ScrOutput::jpg, 300, false, 128, 0x000FFF, 40, true},
        {R"({"background":"#00ff00"})", ScrOutput::jpg, 300, false, 128, 0x00FF00, 40, true},
        {R"({"background":65280})", ScrOutput::jpg, 300, false, 128, 0x00FF00, 40, true},
        {R"({"background":"red"})", ScrOutput::jpg, 300, false, 128, 0xFFFFFF, 40, true},
        {R"({"background":"#1234567"})", ScrOutput::jpg, 300, false, 128, 0x234567, 40, true},
        {R"({"background":-1})", ScrOutput::jpg, 300, false, 128, 0xFFFFFF, 40, true},
        {R"({"keepColors":"false","clean":"true"})", ScrOutput::jpg, 300, false, 128, 0xFFFFFF, 40,
         true},
        {R"({"keepColors":false,"clean":true})", ScrOutput::jpg, 300, true, 128, 0xFFFFFF, 40,
         false},
        {R"({"output":"PNG"})", ScrOutput::jpg, 300, false, 128, 0xFFFFFF, 40, true},
        {R"({"output":"tiffTransparent"})", ScrOutput::tiffTransparent, 300, false, 128, 0xFFFFFF,
         40, true},
    };
    for (const Case& c : cases) {
        // The stored text is streamed into each expectation below, because the rows share one loop
        // and a failure would otherwise not say which row it came from.
        const ScrRecipe recipe = ScrRecipe::fromJson(Json::parse(c.stored));
        EXPECT_EQ(recipe.output, c.output) << c.stored;
        EXPECT_EQ(recipe.dpi, c.dpi) << c.stored;
        EXPECT_EQ(recipe.clean, c.clean) << c.stored;
        EXPECT_EQ(recipe.threshold, c.threshold) << c.stored;
        EXPECT_EQ(recipe.background, c.background) << c.stored;
        EXPECT_EQ(recipe.strength, c.strength) << c.stored;
        EXPECT_EQ(recipe.keepColors, c.keepColors) << c.stored;
    }
}

TEST(ScrRecipeJson, WritesColoursAsSixLowerCaseDigitsAndRoundTrips) {
    EXPECT_EQ(mapfolders::formatColourHex(0x111827), "#111827");
    EXPECT_EQ(mapfolders::formatColourHex(0xFFFFFF), "#ffffff");
    EXPECT_EQ(mapfolders::formatColourHex(0x0000FF), "#0000ff");
    // The top byte is dropped before formatting: 0xAB0000FF prints the same six digits as
    // 0x0000FF.
    EXPECT_EQ(mapfolders::formatColourHex(0xAB0000FF), "#0000ff");

    // The changes are given by position, so their order must follow the fields of
    // ScrRecipeChanges. Each value differs from the default, which makes a field that is lost or
    // swapped on the way to JSON visible in the text below.
    const ScrRecipe recipe = ScrRecipe().copyWith(ScrRecipeChanges{
        ScrOutput::pngTransparent, 600, true, 90, 0xFAFAFA, 0x0A0B0C, 75, 0x123456, false});
    // Comparing the dumped text also fixes the order of the keys, which ordered_json keeps as
    // inserted. The foreground 0x0A0B0C shows that leading zeros are written.
    EXPECT_EQ(recipe.toJson().dump(),
              R"({"version":1,"output":"pngTransparent","dpi":600,"clean":true,"threshold":90,)"
              R"("background":"#fafafa","foreground":"#0a0b0c","strength":75,)"
              R"("transparentForeground":"#123456","keepColors":false})");
    EXPECT_TRUE(ScrRecipe::fromJson(recipe.toJson()).equals(recipe));
    // A difference of one in a single field is enough to make two recipes unequal.
    EXPECT_FALSE(recipe.equals(recipe.copyWith({.threshold = 91})));
}

TEST(ScrRecipeCopy, ClampsKeptValuesAndMasksColours) {
    // Fields can be assigned directly past their limits; it is copyWith that brings them back,
    // even when it is called without changes and merely carries the values over.
    ScrRecipe outOfLimits;
    outOfLimits.threshold = 999;
    outOfLimits.strength = 1;
    const ScrRecipe copied = outOfLimits.copyWith();
    EXPECT_EQ(copied.threshold, 235);
    EXPECT_EQ(copied.strength, 8);
    // The top byte 0xFF of the colour is masked away. The negative DPI is not raised to 0, since
    // the code treats it as a request and not as an error.
    const ScrRecipe masked = ScrRecipe().copyWith({.dpi = -5, .background = 0xFF123456u});
    EXPECT_EQ(masked.background, 0x123456u);
    EXPECT_EQ(masked.dpi, -5);  // 0 or less: the source's own resolution
}

// The key has two halves around the bar: threshold, background and foreground for cleaning, then
// strength, line colour and keepColors for transparency. A half that is not in use is written as a
// dash, and "original" stands for neither. Colours appear in decimal: 0xFFFFFF is 16777215 and
// 0x111827 is 1120295.
TEST(ScrRecipeKey, NamesWhatChangesThePixels) {
    const ScrRecipe cleaning = ScrRecipe().copyWith({.clean = true});
    const ScrRecipe transparent = ScrRecipe().copyWith({.output = ScrOutput::pngTransparent});
    EXPECT_EQ(ScrRecipe().optionKey(), "original");
    EXPECT_EQ(cleaning.optionKey(), "128,16777215,1120295|-");
    EXPECT_EQ(transparent.optionKey(), "-|40,1120295,true");
    // The resolution and the kind beyond its transparency are not part of the key.
    EXPECT_EQ(cleaning.copyWith({.output = ScrOutput::pdf, .dpi = 600}).optionKey(),
              cleaning.optionKey());
    // Transparency needs the pixel pipeline even with clean off, while an opaque output such as
    // tiff does not.
    EXPECT_TRUE(transparent.needsCleaning());
    EXPECT_FALSE(ScrRecipe().copyWith({.output = ScrOutput::tiff}).needsCleaning());
}

namespace {
using Pixel = std::array<std::uint8_t, 4>;
// Lays the pixels end to end as RGBA bytes, the layout in which the pipeline functions take their
// buffers.
std::vector<std::uint8_t> pixels(std::initializer_list<Pixel> list) {
    std::vector<std::uint8_t> out;
    for (const Pixel& p : list) out.insert(out.end(), p.begin(), p.end());
    return out;
}
}  // namespace

// Every result is opaque. Black at alpha 128 leaves 255 - 128 = 127 of the white. At alpha 1 the
// red 200 gives 254 + 200/255, about 254.78, which rounds to 255, while green 100 gives about
// 254.39 and so 254.
TEST(ScrubPipeline, FlattensOntoWhite) {
    std::vector<std::uint8_t> buffer =
        pixels({{10, 20, 30, 255}, {0, 0, 0, 0}, {0, 0, 0, 128}, {200, 100, 0, 1}});
    flattenOnWhite(buffer.data(), buffer.size());
    EXPECT_EQ(
        buffer,
        pixels(
            {{10, 20, 30, 255}, {255, 255, 255, 255}, {127, 127, 127, 255}, {255, 254, 254, 255}}));
}

TEST(ScrubPipeline, ThresholdEdgeGoesToTheBackground) {
    std::vector<std::uint8_t> buffer = pixels({{100, 100, 100, 255}, {128, 128, 128, 255}});
    // A weight equal to the threshold counts as paper: grey 100 at threshold 100 turns white.
    thresholdTwoColour(buffer, 0xFFFFFF, 0x111827, 100);
    EXPECT_EQ(buffer, pixels({{255, 255, 255, 255}, {255, 255, 255, 255}}));
    // Only the colour is weighed, not the alpha of 40, and the result is written opaque.
    buffer = pixels({{128, 128, 128, 40}});
    // 128 grey weighs 127.99999999999999: just below the default threshold.
    thresholdTwoColour(buffer, 0xFFFFFF, 0x111827, 128);
    EXPECT_EQ(buffer, pixels({{0x11, 0x18, 0x27, 255}}));
}

// Three zones are covered by distance from the paper: erased near it, partly transparent in a
// ring, untouched in alpha far away. Grey 200 lies in the ring and gets alpha 134. With keep on,
// the paper's share is taken out of its colour: (200 - 255 × (1 - 134/255)) / (134/255) is about
// 150. With keep off, the line colour replaces it and the alpha stays 134.
TEST(ScrubPipeline, KeysOutThePaperWithASoftEdge) {
    struct Case {
        Pixel in;
        bool keep;
        int strength;
        Pixel out;
    };
    const Case cases[] = {
        {{230, 230, 230, 255}, true, 40, {0, 0, 0, 0}},
        {{200, 200, 200, 255}, true, 40, {150, 150, 150, 134}},
        {{0, 0, 0, 255}, true, 40, {0, 0, 0, 255}},
        {{0, 0, 0, 255}, false, 40, {0x11, 0x18, 0x27, 255}},
        {{200, 200, 200, 255}, false, 40, {0x11, 0x18, 0x27, 134}},
        // Strength 0 reaches the keying as 40.
        {{200, 200, 200, 255}, true, 0, {150, 150, 150, 134}},
        // A faint pixel in the ring keeps a faint un-mixed colour.
        {{200, 200, 200, 1}, true, 40, {150, 150, 150, 1}},
        // Just outside the inner limit (d² = 4,881) the alpha rounds to 0: no colour is left.
        {{215, 215, 214, 255}, true, 40, {0, 0, 0, 0}},
        // A pixel that is already invisible far from the paper stays invisible and colourless:
        // only what shows takes the line colour.
        {{0, 0, 0, 0}, false, 40, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, true, 40, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> buffer = pixels({c.in});
        keyOutBackground(buffer, RgbTriple{255, 255, 255}, 0x111827, c.keep, c.strength);
        // The channel is cast to int because a std::uint8_t would be streamed as a character.
        EXPECT_EQ(buffer, pixels({c.out})) << int(c.in[0]) << " keep " << c.keep;
    }
}

TEST(ScrubPipeline, AppliesTheRecipeInOrder) {
    // Half-transparent black flattens to grey 127, which the threshold turns into the line
    // colour; white paper is keyed out with the recipe's background.
    std::vector<std::uint8_t> buffer = pixels({{0, 0, 0, 128}, {250, 250, 250, 255}});
    const ScrRecipe recipe = ScrRecipe().copyWith(
        {.output = ScrOutput::pngTransparent, .clean = true, .keepColors = false});
    // The border colour passed in is black on purpose. Cleaning makes the paper the recipe's
    // background, so the black must be ignored; used as the key, it would lie only 17² + 24² + 39²
    // = 2,386 from the line colour and erase it.
    applyScrubRecipe(buffer, recipe, RgbTriple{0, 0, 0});
    EXPECT_EQ(buffer, pixels({{0x11, 0x18, 0x27, 255}, {0, 0, 0, 0}}));
    EXPECT_EQ(recipeKeyColour(recipe, RgbTriple{1, 2, 3}), (RgbTriple{255, 255, 255}));
    // Without cleaning the paper keeps its own colour, so the estimate passed in is the key.
    EXPECT_EQ(recipeKeyColour(ScrRecipe(), RgbTriple{1, 2, 3}), (RgbTriple{1, 2, 3}));
}

TEST(ScrubPipeline, BorderSamplesAndTheirMedian) {
    // Columns are walked in steps of 4800 / 48 = 100, top and bottom in turn, giving 96 points.
    // Rows follow in steps of 3000 / 48, cut to 62, which makes 49 rows of two points. Corners can
    // occur twice.
    const auto points = borderSamplePoints(4800, 3000);
    EXPECT_EQ(points[0], std::make_pair(0, 0));
    EXPECT_EQ(points[1], std::make_pair(0, 2999));
    EXPECT_EQ(points[2], std::make_pair(100, 0));
    EXPECT_EQ(points[96], std::make_pair(0, 0));
    EXPECT_EQ(points[98], std::make_pair(0, 62));
    EXPECT_EQ(points.size(), 96u + 2u * 49u);  // 0, 62, ..., 2976 down the sides
    // A step cut to 0 would never advance, so even a single pixel must end the walk, here with
    // four samples of the same point.
    EXPECT_EQ(borderSamplePoints(1, 1).size(), 4u);

    // A dark frame line along the left edge; cream paper elsewhere.
    const int w = 60, h = 40;
    // The frame darkens one side's samples, which stay a minority. The median therefore remains
    // exactly cream, where a mean would be pulled darker.
    std::vector<std::uint8_t> page(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool frame = x == 0;
            const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
            page[at] = frame ? 20 : 240;
            page[at + 1] = frame ? 20 : 235;
            page[at + 2] = frame ? 20 : 220;
            page[at + 3] = 255;
        }
    }
    EXPECT_EQ(estimatePreviewKeyColour(page, w, h), (RgbTriple{240, 235, 220}));
    // An empty page has no points to sample and yields white. The reader returns black so that a
    // stray sample would show.
    EXPECT_EQ(estimateBorderColour(0, 0,
                                   [](int, int) {
                                       return RgbTriple{0, 0, 0};
                                   }),
              (RgbTriple{255, 255, 255}));
}
