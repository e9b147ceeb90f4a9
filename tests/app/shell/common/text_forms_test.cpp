/*
 * Pins small helpers that prepare text for display or read it from outside: short numbers, file
 * stems, labelled details, colours, trimming and the charset of a content type. Each check calls
 * one helper with literal input and shares no state with the others. Numbers and stems run as one
 * test per row, while the trimming and charset tables are loops that use SCOPED_TRACE to name the
 * failing input.
 */
#include "shell/common/text_forms.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillmark {
namespace {

struct CompactCase {
    double value;
    const char* text;
};

class CompactNumberTextTest : public ::testing::TestWithParam<CompactCase> {};

TEST_P(CompactNumberTextTest, Prints) {
    EXPECT_EQ(compactNumberText(GetParam().value), GetParam().text);
}

// At most eight decimals are kept and trailing zeros are dropped. 12.000000004 rounds to
// 12.00000000 and prints "12", while 66.00000001 uses its eighth decimal and stays. 1e-9 vanishes
// to "0", and minus zero prints without a sign. Unlike the JSON forms, 1/3 is shortened, so this
// text does not read back as the same number.
INSTANTIATE_TEST_SUITE_P(
    Table, CompactNumberTextTest,
    ::testing::Values(CompactCase{16.0, "16"}, CompactCase{0.5, "0.5"}, CompactCase{3960, "3960"},
                      CompactCase{1.0 / 3.0, "0.33333333"}, CompactCase{-0.0, "0"},
                      CompactCase{-2.25, "-2.25"}, CompactCase{1e-9, "0"},
                      CompactCase{66.00000001, "66.00000001"}, CompactCase{12.000000004, "12"},
                      CompactCase{1e15, "1000000000000000"},
                      CompactCase{std::numeric_limits<double>::quiet_NaN(), "NaN"},
                      CompactCase{std::numeric_limits<double>::infinity(), "Infinity"}));

struct StemCase {
    const char* name;
    const char* stem;
};

class FileStemTest : public ::testing::TestWithParam<StemCase> {};

TEST_P(FileStemTest, Cuts) {
    EXPECT_EQ(fileStem(QString::fromUtf8(GetParam().name)), QString::fromUtf8(GetParam().stem));
}

// The cut is made at the last dot, so "a.b.csv" keeps "a.b", but a dot that opens the name starts
// no extension. Blanks are also removed from what the cut leaves: " notes .txt" gives " notes "
// and then "notes".
INSTANTIATE_TEST_SUITE_P(
    Table, FileStemTest,
    ::testing::Values(StemCase{"map.pdf", "map"}, StemCase{".hidden", ".hidden"},
                      StemCase{"a.b.csv", "a.b"}, StemCase{" notes .txt", "notes"},
                      StemCase{" notes.txt ", "notes"}, StemCase{"plain", "plain"},
                      StemCase{"মৌজা নকশা.png", "মৌজা নকশা"}, StemCase{"", ""}));

TEST(SharedTextForms, TitledLabelledAndColour) {
    EXPECT_EQ(titledValueText("দাগ", "১২"), "দাগ: ১২");
    EXPECT_EQ(labelledDetailText("Map", "300 dpi"), "Map (300 dpi)");
    EXPECT_EQ(rgbColourText(0xF8C83D), "#f8c83d");
    EXPECT_EQ(rgbColourText(0x0000FF), "#0000ff");
    // Only the low 24 bits count, so the top byte is dropped. Small values are padded with zeros
    // to six digits, in lowercase.
    EXPECT_EQ(rgbColourText(0xFF123456), "#123456");
}

// Both helpers cut at the ends only, so the double space inside "middle  space" survives. Text
// made of blanks alone becomes empty.
TEST(SharedTextForms, TrimmingBlanksAndUnicodeWhiteSpace) {
    const std::string nbsp = "\u00A0";
    const std::string ideographic = "\u3000";
    const struct {
        std::string text;
        std::string blanks;
        std::string unicode;
    } cases[] = {
        {"  দাগ ১২\t\r\n", "দাগ ১২", "দাগ ১২"},
        {"\f\vmiddle  space\v", "middle  space", "middle  space"},
        {" \t\n ", "", ""},
        {"", "", ""},
        {"plain", "plain", "plain"},
        // Wide spaces are text to the byte trimming and white space to the Unicode one.
        {nbsp + "নাম" + ideographic, nbsp + "নাম" + ideographic, "নাম"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trimmedBlanks(c.text), c.blanks);
        EXPECT_EQ(trimmedText(c.text), c.unicode);
    }
}

// The parameter name is matched in any letter case and quotes around the value are removed. It
// must be the whole name, so "x-charset" does not count, and blanks around the equals sign make
// the parameter unread. An absent or empty charset gives an empty string, so callers cannot tell
// the two apart.
TEST(SharedTextForms, TheCharsetOfAContentType) {
    const struct {
        const char* contentType;
        const char* charset;
    } cases[] = {
        {"text/html; charset=utf-8", "utf-8"},
        {"application/json;charset=\"ISO-8859-1\"", "ISO-8859-1"},
        {"text/plain; Charset = windows-1252 ; format=flowed", ""},
        {"text/plain; CHARSET=windows-1252; format=flowed", "windows-1252"},
        {"text/plain; x-charset=utf-8", ""},
        {"text/plain; charset=\"\"", ""},
        {"application/json", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType);
        EXPECT_EQ(charsetOf(c.contentType), c.charset);
    }
}

}  // namespace
}  // namespace quillmark
