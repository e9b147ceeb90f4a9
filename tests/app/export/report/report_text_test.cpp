// The report builder's text helpers: the width estimate, greedy wrapping, file stamps and dates.
#include <gtest/gtest.h>

#include "export/report/calculator_report_pdf.h"

using namespace quillmark;

namespace {

TEST(ReportTextWidth, FactorsPerCodePointTimesSize) {
    struct Case {
        const char* name;
        std::string text;
        double size;
        double expected;
    };
    // The expected widths follow from a factor per code point: 0.62 for the capitals, 0.28 for a
    // space, 0.12 for a Bengali sign, 0.52 for other Bengali characters and 0.5 for the rest here.
    // "AB" at size 10 is 2 × 0.62 × 10 = 12.4. U+09CD and U+09CE are neighbours on either side of
    // a range end, so they pin that boundary.
    const Case cases[] = {
        {"two capitals", "AB", 10, 12.4},
        {"two spaces", "  ", 10, 5.6},
        {"letter and vowel sign", "কা", 10, 6.4},  // U+0995 0.52, U+09BE 0.12
        {"signs at the range ends", "\u0981\u09CD\u09D7", 10, 3.6},
        {"Bengali outside the sign ranges", "\u0980\u09CE১", 10, 15.6},
        {"lower case, digits, punctuation", "ab1.", 10, 20},
        {"other scripts", "é€", 2, 2},
        {"a character beyond the basic plane is one", "😀", 10, 5},
        {"a stray byte counts as one", std::string("A\xFF"), 10, 11.2},
        {"a cut-off sequence counts byte by byte", std::string("\xE0\xA6"), 10, 10},
        {"empty", "", 10, 0},
    };
    for (const Case& c : cases) {
        // The factors have no exact binary form, so their sums are compared with a small
        // tolerance.
        EXPECT_NEAR(estimateTextWidth(c.text, c.size), c.expected, 1e-9) << c.name;
    }
}

TEST(ReportWrapping, GreedyAtSingleSpacesByTheEstimate) {
    struct Case {
        const char* name;
        std::string text;
        double maxWidth;
        std::vector<std::string> expected;
    };
    // At size 10 "aaaa" is 20 wide and a space 2.8.
    const Case cases[] = {
        {"fits", "aaaa bbbb", 45, {"aaaa bbbb"}},
        {"breaks before the word that overflows", "aaaa bbbb cccc", 45, {"aaaa bbbb", "cccc"}},
        {"one word per line", "aaaa bbbb cccc", 25, {"aaaa", "bbbb", "cccc"}},
        {"a long word stands alone", "a aaaaaaaaaaaa b", 20, {"a", "aaaaaaaaaaaa", "b"}},
        {"two spaces stay", "ab  cd", 100, {"ab  cd"}},
        {"line breaks split paragraphs", "ab\ncd\r\nef", 100, {"ab", "cd", "ef"}},
        {"an empty paragraph is an empty line", "ab\n\ncd", 100, {"ab", "", "cd"}},
        {"empty text", "", 100, {""}},
    };
    for (const Case& c : cases) {
        // At width 45, "aaaa bbbb" measures 20 + 2.8 + 20 = 42.8 and fits, while adding " cccc"
        // would make 65.6 and so starts a new line. The twelve-letter word is 60 wide against a
        // limit of 20 and is kept whole, not split.
        EXPECT_EQ(wrapReportText(c.text, c.maxWidth, 10), c.expected) << c.name;
    }
}

TEST(ReportWrapping, NoLineExceedsTheWidthUnlessItIsOneWord) {
    // The text has single spaces and no line breaks, so joining the wrapped lines with one space
    // must restore it exactly.
    const std::string text =
        "জমির পরিমাণ ২৫ শতক এবং মোট ৩ জন শরিকের মধ্যে সমান ভাগে বন্টন করা হলো, Plot No 1234 ও 1235";
    for (const double width : {40.0, 80.0, 150.0}) {
        const std::vector<std::string> lines = wrapReportText(text, width, 11);
        std::string joined;
        for (const std::string& line : lines) {
            // A line without a space is a single word, which may be wider than the limit, so only
            // lines of several words are measured.
            if (line.find(' ') != std::string::npos) {
                EXPECT_LE(estimateTextWidth(line, 11), width) << line;
            }
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, text) << "wrapping loses or adds nothing at " << width;
    }
}

// Day and month are padded to two digits but the year is not: 4 March 987 gives the
// seven-character stamp 9870304, so a stamp is not of fixed length.
TEST(ReportDates, FileStampsInAsciiAndDatesInBengaliDigits) {
    struct Case {
        QDate date;
        std::string stamp;
        std::string text;
    };
    const Case cases[] = {
        {QDate(2025, 1, 31), "20250131", "৩১-০১-২০২৫"},
        {QDate(2026, 12, 5), "20261205", "০৫-১২-২০২৬"},
        {QDate(987, 3, 4), "9870304", "০৪-০৩-৯৮৭"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reportFileStamp(c.date), c.stamp);
        EXPECT_EQ(reportDateText(c.date), c.text);
    }
}

}  // namespace
