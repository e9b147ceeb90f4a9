/*
 * Checks helpers that turn numbers, file names, labels and colours into display text. Two tables
 * each feed a parameterised test one row at a time, so a new number or file name case is just a
 * new row, while the last test calls the joining and colour helpers directly. The cases share no
 * state.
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

// The rows pin rounding to eight decimals with trailing zeros dropped: 12.000000004 prints as 12
// and 1e-9 as 0, while 66.00000001 keeps its last digit. Negative zero loses its sign, and 1e15 is
// written out without an exponent.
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

// The cut is at the last dot (a.b.csv gives a.b), but a dot in first place does not start an
// extension. Spaces are trimmed after the cut as well, so " notes .txt" gives "notes"; inner
// spaces stay.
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
    // Bits above the low 24 are dropped, so a leading FF does not reach the text.
    EXPECT_EQ(rgbColourText(0xFF123456), "#123456");
}

}  // namespace
}  // namespace quillmark
