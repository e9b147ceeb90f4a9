// Typing written lengths: the text stored for what was typed in each input format, which format
// a sheet opens with, and that the stored texts read back as the lengths the user meant.
#include "tools/hand_sketch/editor/sketch_length_input.h"

#include <gtest/gtest.h>

#include "tools/hand_sketch/document/length_text.h"

using namespace quillmark::sketch;

TEST(FormatLengthInput, MakesTheStoredTextForEachFormat) {
    struct Case {
        const char* typed;
        const char* format;
        const char* stored;
    };
    const Case cases[] = {
        // Feet and inches: two numbers, one number, words, marks, Bengali digits as typed.
        {"৪৫ ৬", "feet", "৪৫′-৬″"},
        {"45", "feet", "45′"},
        {"45 ফুট 6 ইঞ্চি", "feet", "45′-6″"},
        {"45 Feet 6 INCHES", "feet", "45′-6″"},
        {"45' 6\"", "feet", "45′-6″"},
        {"45′6″", "feet", "45′-6″"},
        {"45′ – 6.5″", "feet", "45′-6.5″"},
        {"45 6 3", "feet", "45′-6″"},
        {"6″", "feet", "-6″"},
        {"6 ইঞ্চি", "feet", "6′"},
        {"12,5 ft", "feet", "12,5′"},
        {"উত্তর দিকে", "feet", "উত্তর দিকে"},
        // Links and metres get their word unless the text names its unit already.
        {"12.5", "link", "12.5 লিংক"},
        {"12.5 link", "link", "12.5 link"},
        {"12.5 LINK", "feet", "12.5 LINK"},
        {"3 মিটার", "link", "3 মিটার"},
        {"3 metre", "feet", "3 metre"},
        {"12,5", "meter", "12,5 মিটার"},
        // Free text is kept as typed, trimmed.
        {"  45 6 সীমানা ", "custom", "45 6 সীমানা"},
        {"   ", "feet", ""},
        {"", "link", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatLengthInput(c.typed, c.format), c.stored) << c.typed << " / " << c.format;
}

TEST(FormatLengthInput, StoredTextsReadAsTheLengthMeant) {
    struct Case {
        const char* typed;
        const char* format;
        const char* unit;
        double feet;
    };
    const Case cases[] = {
        {"৪৫ ৬", "feet", "feet", 45.5},
        {"45 6", "feet", "meter", 45.5},  // marks make it feet whatever the drawing's unit
        {"6″", "feet", "feet", 0.5},
        {"12.5", "link", "feet", 8.25},
        {"12.5", "meter", "feet", 41.0105},
        {"12,5", "meter", "feet", 41.0105},
    };
    for (const auto& c : cases) {
        const auto read = parseLengthText(formatLengthInput(c.typed, c.format), c.unit);
        ASSERT_TRUE(read.has_value()) << c.typed;
        EXPECT_NEAR(*read, c.feet, 1e-9) << c.typed;
    }
}

TEST(DetectInputFormat, PicksTheFormatTheTextOrTheDrawingNames) {
    struct Case {
        const char* text;
        const char* unit;
        const char* format;
    };
    const Case cases[] = {
        {"12 links", "feet", "link"},
        {"১০ লিংক", "meter", "link"},
        {"3 Metre", "feet", "meter"},
        {"3 মিটার", "inch", "meter"},
        {"45′", "meter", "feet"},
        {"45'", "meter", "feet"},
        {"6 ইঞ্চি", "meter", "feet"},
        {"45 FOOT", "meter", "feet"},
        {"45", "meter", "meter"},
        {"45", "feet", "feet"},
        {"45", "inch", "feet"},
        {"", "feet", "feet"},
        {"12 link 3 meter", "feet", "link"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detectInputFormat(c.text, c.unit), c.format) << c.text << " / " << c.unit;
}
