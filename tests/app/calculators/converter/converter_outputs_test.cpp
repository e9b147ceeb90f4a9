// The converter's outputs: the summary text, the report's content and pages, the report file
// name, and that declining the output choice builds no report.
#include "calculators/converter/converter_outputs.h"

#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <cmath>

#include "calculators/converter/converter_report.h"
#include "converter_fixture.h"

using namespace quillmark;
using quillmark::testing::ConverterFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// Splits at each newline and keeps empty pieces: "a\nb" gives two lines, an empty text one empty
// line. At the last piece the length passed to substr is far too large, and substr cuts it to what
// remains.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Matches only at the start of a drawn string. A phrase in the middle of a line is not found, so
// tests must pass the words a string begins with.
bool pageHas(const std::vector<DrawingRecording>& pages, const std::string& prefix) {
    for (const auto& page : pages)
        for (const auto& s : page.strings())
            if (s.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

// With an empty label and zero area the input line falls back to a zero, and every unit is still
// listed.
TEST(ConverterSummary, BeforeAnyConversion) {
    std::string text = conversionSummaryText("", standardKathaPreset(), 4, true, 0, "example.org");
    EXPECT_EQ(lines(text), (std::vector<std::string>{
                               "ভূমি একক রূপান্তর", "ইনপুট: ০", "মাপ: প্রচলিত বাংলাদেশ মাপ",
                               "শতক / শতাংশ / ডেসিমেল: ০ শতক", "কাঠা: ০ কাঠা", "বিঘা: ০ বিঘা",
                               "একর: ০ একর", "বর্গফুট: ০ বর্গফুট", "বর্গমিটার: ০ বর্গমিটার",
                               "বর্গগজ: ০ বর্গগজ", "হেক্টর: ০ হেক্টর", "example.org"}));
    // Without a configured address the summary ends with the last unit.
    EXPECT_EQ(lines(conversionSummaryText("", standardKathaPreset(), 4, true, 0, "")).back(),
              "হেক্টর: ০ হেক্টর");
}

TEST(ConverterSummary, AfterConvertingTenShotok) {
    struct Case {
        bool bengali;
        std::vector<std::string> expected;  // lines 2 to 8
    };
    // Ten shotok are 10 × 435.6 = 4356 square feet. At 720 to the katha that is 6.05 katha, at 20
    // katha to the bigha 0.3025 bigha, and of an acre's 43560 it is 0.1. Only the digits differ
    // between the two cases; the words stay Bengali.
    const Case cases[] = {
        {true,
         {"ইনপুট: ১০ শতক", "মাপ: প্রচলিত বাংলাদেশ মাপ", "শতক / শতাংশ / ডেসিমেল: ১০ শতক",
          "কাঠা: ৬.০৫ কাঠা", "বিঘা: ০.৩০২৫ বিঘা", "একর: ০.১ একর", "বর্গফুট: ৪,৩৫৬ বর্গফুট"}},
        {false,
         {"ইনপুট: 10 শতক", "মাপ: প্রচলিত বাংলাদেশ মাপ", "শতক / শতাংশ / ডেসিমেল: 10 শতক",
          "কাঠা: 6.05 কাঠা", "বিঘা: 0.3025 বিঘা", "একর: 0.1 একর", "বর্গফুট: 4,356 বর্গফুট"}},
    };
    for (const auto& c : cases) {
        auto result = convertSingleAmount(std::string("10"), LucUnit::shotok, standardKathaPreset(),
                                          4, c.bengali);
        ASSERT_TRUE(result);
        auto got = lines(conversionSummaryText(result->label, standardKathaPreset(), 4, c.bengali,
                                               result->sqft, "x"));
        // Takes indices 1 to 7: the title before them and the units after the square feet are left
        // out.
        EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.begin() + 8), c.expected);
    }
    // An area that is not a number leaves the amount empty, so the two spaces around it meet.
    // Index 6 is the acre line, after the title, input, preset, shotok, katha and bigha.
    auto broken = lines(conversionSummaryText("", standardKathaPreset(), 4, true, NAN, ""));
    EXPECT_EQ(broken[6], "একর:  একর");
}

TEST(ConverterReport, ContentFollowsTheValues) {
    LandUnitReportValues single{"১০ শতক", "single", 4356, standardKathaPreset(), 4, true};
    LandUnitReportContent content = landUnitReportContent(single);
    ASSERT_EQ(content.fields.size(), 2u);
    EXPECT_EQ(content.fields[0], (std::pair<std::string, std::string>{"ইনপুট:", "১০ শতক"}));
    EXPECT_EQ(content.fields[1].second,
              "প্রচলিত বাংলাদেশ মাপ\n১ কাঠা = ৭২০ বর্গফুট · ২০ কাঠা = ১ বিঘা");
    ASSERT_EQ(content.rows.size(), 8u);
    EXPECT_EQ(content.rows[1], (std::pair<std::string, std::string>{"কাঠা", "৬.০৫ কাঠা"}));
    EXPECT_EQ(content.rows[7].first, "হেক্টর");
    EXPECT_EQ(content.combinedLine, "");

    // One acre and three katha: 43560 + 3 × 720 = 45720 square feet. The label comes in with
    // Bengali digits while the values ask for ASCII ones, so the combined line has to convert
    // them.
    LandUnitReportValues mixed{"১ একর + ৩ কাঠা", "mixed", 45720, standardKathaPreset(), 4, false};
    content = landUnitReportContent(mixed);
    EXPECT_EQ(content.combinedLine, "সমন্বিত প্রকাশ: 1 একর + 3 কাঠা");
    // Only the sizes 720 and 20 follow the digit setting; the two ones belong to the fixed
    // wording.
    EXPECT_EQ(content.fields[1].second,
              "প্রচলিত বাংলাদেশ মাপ\n১ কাঠা = 720 বর্গফুট · 20 কাঠা = ১ বিঘা");
    // With nothing converted the combined line is dropped even in mixed mode, and the input falls
    // back to a Bengali zero although ASCII digits are set.
    mixed.sqft = 0;
    mixed.label = "";
    content = landUnitReportContent(mixed);
    EXPECT_EQ(content.combinedLine, "");
    EXPECT_EQ(content.fields[0].second, "০");
}

TEST(ConverterReport, PagesCarryTheTableAndTheFixedNotes) {
    LandUnitReportValues values{"1 একর + 3 কাঠা", "mixed", 45720, standardKathaPreset(), 4, false};
    std::vector<DrawingRecording> pages = buildLandUnitReport(values);
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(pageHas(pages, "রূপান্তরের ফলাফল"));
    EXPECT_TRUE(pageHas(pages, "45,720 বর্গফুট"));
    EXPECT_TRUE(pageHas(pages, "সমন্বিত প্রকাশ: 1 একর"));
    // The fixed notes keep their Bengali digits when the amounts are in ASCII digits.
    EXPECT_TRUE(pageHas(pages, "স্থির ভিত্তি: ১ শতক/ডেসিমেল"));
    values.mode = "single";
    // The label still holds two units, so it is the mode that decides whether the combined line is
    // drawn.
    EXPECT_FALSE(pageHas(buildLandUnitReport(values), "সমন্বিত প্রকাশ"));
    // Month and day are padded to two digits, so 4 March becomes 0304.
    EXPECT_EQ(landUnitReportFileName(QDate(2025, 3, 4)), "একক-রূপান্তর-20250304.pdf");
}

class ConverterPrintTest : public ConverterFixture {};

TEST_F(ConverterPrintTest, DecliningTheOutputChoiceBuildsNoReport) {
    open();
    // Counts how often the report's values are asked for. They are to be fetched only once an
    // output has been chosen.
    int asked = 0;
    auto done = printLandUnitReport(screen, [&]() -> std::optional<LandUnitReportValues> {
        ++asked;
        return LandUnitReportValues{};
    });
    // A second route on top of the converter page means the output choice is open.
    ASSERT_TRUE(pumpUntil([&] { return navigator->routes().size() > 1; }));
    pumpTurns(4);
    // Closes the choice without picking anything.
    navigator->maybePop();
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // Declining is an ordinary outcome: the future completes without an error.
    EXPECT_FALSE(done.hasError());
    EXPECT_EQ(asked, 0);
}
