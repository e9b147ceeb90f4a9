// The benchmarks' look for a legacy Bengali font's name in a DXF file, against a plain search of
// the file lowered whole: at every place a name can fall in the words the look reads at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "../../../bench/dxf_opening.h"

namespace quillmark::bench {
namespace {

bool namedWhenLowered(std::string_view file) {
    std::string lowered(file);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lowered.find("sutonny") != std::string::npos ||
           lowered.find("bijoy") != std::string::npos;
}

TEST(LegacyFontNames, AreFoundWhereverTheyFallAndOnlyThere) {
    const std::string_view inserts[] = {
        "sutonny", "SutonnyMJ", "SUTONNY", "bijoy", "BiJoY", "xbijoyx",
        // Near misses: a letter short, split, or another letter where one belongs.
        "sutony", "sutonn", "utonny", "bijo", "ijoy", "bij oy", "sutonnY\n", "bijoz",
        "yyyyyyyy", "y", "Y", "\xF9", "\xD9", "bijoyy", "ssutonny",
    };
    // Backgrounds heavy in y and Y (every record of a drawing names its layer SURVEY), and
    // without any.
    const std::string_view backgrounds[] = {"0\nVERTEX\n8\nSURVEY\n10\n1.5\n", "abcdefgh",
                                            "\xFF\x80 jo ny ", "yYyYy"};
    int found = 0;
    int missed = 0;
    for (const std::string_view background : backgrounds) {
        for (const std::string_view insert : inserts) {
            for (std::size_t before = 0; before < 20; ++before) {
                for (const std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{7},
                                                std::size_t{9}}) {
                    std::string file;
                    for (std::size_t i = 0; i < before; ++i) {
                        file += background[i % background.size()];
                    }
                    file += insert;
                    for (std::size_t i = 0; i < after; ++i) {
                        file += background[(before + i) % background.size()];
                    }
                    const bool expected = namedWhenLowered(file);
                    EXPECT_EQ(namesLegacyFont(file), expected)
                        << '"' << file << '"' << " at " << before;
                    ++(expected ? found : missed);
                }
            }
        }
    }
    // Both kinds of case were met.
    EXPECT_GT(found, 0);
    EXPECT_GT(missed, 0);
    EXPECT_FALSE(namesLegacyFont(""));
    EXPECT_FALSE(namesLegacyFont("bijo"));
    EXPECT_TRUE(namesLegacyFont("bijoy"));
    // Long files: a name at the very end, and none at all.
    std::string drawing;
    for (int i = 0; i < 5000; ++i) drawing += "0\nVERTEX\n8\nSURVEY\n10\n1.5\n20\n2.5\n";
    EXPECT_FALSE(namesLegacyFont(drawing));
    EXPECT_TRUE(namesLegacyFont(drawing + "SutonnyMJ"));
    EXPECT_TRUE(namesLegacyFont(drawing + "BIJOY"));
}

}  // namespace
}  // namespace quillmark::bench
