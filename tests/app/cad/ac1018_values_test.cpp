/*
 * Checks how values become DXF text, bytes and colour numbers, and how a layer's colour is read
 * from its stored JSON. Most checks are tables of inputs and wanted outputs, walked by a loop that
 * names the failing case. The tests share no state and read no drawing. The layer colour table
 * uses nearestAciIndex for its wanted indexes, and the test before it pins that function for red,
 * blue and white.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ac1018_test_support.h"

namespace quillmark::cad {
namespace {

// Values that are not finite, and negative zero, come out as 0.0. The exponent form starts between
// 1e20 and 1.5e21 at the large end and between 0.000001 and 1e-7 at the small end, and 1e-7 gets
// no point added.
TEST(Ac1018Values, RealsKeepTheirShortestFormWithAPointOnWholeValues) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {-0.0, "0.0"},
        {0.0, "0.0"},
        {std::nan(""), "0.0"},
        {std::numeric_limits<double>::infinity(), "0.0"},
        {2.0, "2.0"},
        {2.5, "2.5"},
        {-0.5, "-0.5"},
        {0.1, "0.1"},
        {1e20, "100000000000000000000.0"},
        {1e-7, "1e-7"},
        {1.5e21, "1.5e+21"},
        {0.000001, "0.000001"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatDxfReal(c.value), c.text) << c.text;
}

TEST(Ac1018Values, TextsBecomeWindows1252WithEscapesForTheRest) {
    const struct {
        const char* utf8;
        std::string encoded;
    } cases[] = {
        {"\u0995", "\\U+0995"},     // a Bengali letter
        {"\u20AC", "\x80"},         // the euro sign has its own byte
        {"\xF0\x9F\x98\x80", "?"},  // beyond the basic plane
        {"a\r\nb", "a  b"},         // line breaks become spaces
        {"a\tb", "a\tb"},           // a TAB stays
        {"\xC3\xA9", "\xE9"},       // é keeps its Latin-1 byte
        {"\xFF", "\\U+FFFD"},       // a malformed byte
    };
    for (const auto& c : cases) EXPECT_EQ(encodeDxfText(c.utf8), c.encoded) << c.utf8;
    // There is no escape in this form: the letter that encodeDxfText writes as \U+0995 becomes a
    // single '?' here.
    EXPECT_EQ(toWindows1252Bytes(u"A\u20AC\u0995"), (std::vector<std::uint8_t>{'A', 0x80, '?'}));
}

TEST(Ac1018Values, ColoursAndPaths) {
    EXPECT_EQ(hexColorToRgb("#00FF00"), 0x00FF00);
    // Of eight digits the last six count, and the # is optional.
    EXPECT_EQ(hexColorToRgb("12345678"), 0x345678);
    EXPECT_EQ(hexColorToRgb("#green"), std::nullopt);
    EXPECT_EQ(hexColorToRgb(std::nullopt), std::nullopt);
    EXPECT_EQ(nearestAciIndex(0xFF0000), 1);
    EXPECT_EQ(nearestAciIndex(0x0000FF), 5);
    EXPECT_EQ(nearestAciIndex(0xFFFFFF), 7);

    const struct {
        const char* path;
        bool safe;
    } paths[] = {{"maps/a.png", true},
                 {"maps/map-1.png", true},
                 {"C:/maps/a.png", false},
                 {"\\\\server\\a.png", false},
                 {"/a.png", false},
                 {"../a.png", false},
                 {"a/./b.png", false},
                 {"a//b.png", false},
                 {"a/", false},
                 {"", false}};
    // The refused paths start at a root or a drive, contain a . or .. segment, or have an empty
    // segment, as a//b.png and a/ do.
    for (const auto& p : paths) EXPECT_EQ(isSafeRasterPath(p.path), p.safe) << p.path;
}

TEST(Ac1018Values, LayerColoursFollowIndexTrueColourAndFlags) {
    using Json = nlohmann::ordered_json;
    const struct {
        Json color;
        int index;
        std::optional<std::int64_t> rgb;
    } cases[] = {
        {Json(3), 3, std::nullopt},
        {Json(-3), -3, std::nullopt},
        {Json(0), 0, std::nullopt},
        {Json(300), 256, std::nullopt},
        {Json{{"index", 1}, {"rgb", "0xC2FF8000"}}, nearestAciIndex(0xFF8000), 0xFF8000},
        {Json{{"index", 1}, {"rgb", "c200ff00"}}, nearestAciIndex(0x00FF00), 0x00FF00},
        {Json{{"index", 1}, {"rgb", 0}, {"flag", 128}}, nearestAciIndex(0), 0},
        {Json{{"index", -2}, {"rgb", "0xC2FF0000"}}, -1, 0xFF0000},
    };
    for (const auto& c : cases) {
        // A true colour replaces the stored index with the nearest one but keeps its sign: index
        // -2 with red gives -1. The top byte of rgb is dropped, and 300 is brought down to 256.
        const auto [index, rgb] = parseDxfColor(&c.color);
        EXPECT_EQ(index, c.index) << c.color.dump();
        EXPECT_EQ(rgb, c.rgb) << c.color.dump();
    }
}

}  // namespace
}  // namespace quillmark::cad
