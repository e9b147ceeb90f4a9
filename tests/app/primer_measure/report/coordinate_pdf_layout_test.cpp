// The coordinate report's pages read back from their op lists: title block, card texts in
// Bengali digits, the table with its header and total row, a long table continued under the
// running title with the header repeated, the footers "page p / N", a circle's card and figure.
#include <gtest/gtest.h>

#include <cmath>

#include "primer_measure/report/coordinate_report_pdf.h"
#include "report_fixture.h"
#include "tests/app/export/report/op_list_reader.h"

namespace quillmark::plotreport {
namespace {

using quillmark::testing::ReadPage;
using quillmark::testing::readPage;

std::vector<ReadPage> readAll(const std::vector<DrawingRecording>& pages) {
    std::vector<ReadPage> out;
    for (const auto& p : pages) {
        out.push_back(readPage(p));
        EXPECT_TRUE(out.back().wellFormed) << out.back().problem;
    }
    return out;
}

int countText(const ReadPage& page, const std::string& text) {
    int n = 0;
    for (const auto& t : page.texts) n += t.text == text ? 1 : 0;
    return n;
}

TEST(CoordinatePdfLayout, FixtureReportOnOnePage) {
    const auto pages =
        drawCoordinateReportPages(testing::fixtureEntries(), "  Test Project ", QDate(2026, 3, 7));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width(), coordinate_page::width);
    EXPECT_EQ(pages[0].height(), coordinate_page::height);
    const ReadPage page = readAll(pages)[0];

    for (const char* wanted :
         {"প্লটের কো-অর্ডিনেট বিবরণ", "Test Project  ·  তারিখ: ০৭-০৩-২০২৬", "১. North plot",
          "দাগ নং: 101", "ক্ষেত্রফল: ১৩.৭৩২ শতক", "= ৫,৯৮১.৭৫ বর্গফুট",
          "পরিসীমা: ৩২৮′ ৬″ (৩২৮.৫৪০ ফুট) · বিন্দু ৪টি", "B–C ~", "৭৮.৫৪০", "৭৮′ ৬″", "১৮০.০০°",
          "২. Well", "বৃত্ত · ব্যাসার্ধ ১০′ ০″ (১০.০০০ ফুট)", "কেন্দ্র", "ব্যাসার্ধ", "৬২.৮৩২",
          "Quillmark · Primer Measure", "পৃষ্ঠা ১ / ১"}) {
        EXPECT_NE(page.findText(wanted), nullptr) << wanted;
    }
    // Two tables, each with its header and a bold total row; the circle's angle is a dash.
    EXPECT_EQ(countText(page, "অন্তঃকোণ"), 2);
    EXPECT_EQ(countText(page, "মোট"), 2);
    EXPECT_EQ(countText(page, "—"), 1);
    const auto* total = page.findText("মোট");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->font, 1);
    // "A" stands in the table and once beside the plot's figure; the circle's figure has no
    // letters.
    EXPECT_EQ(countText(page, "A"), 2);
    // The footer's page number is right-aligned on the content's right edge.
    const auto* footer = page.findText("পৃষ্ঠা ১ / ১");
    EXPECT_EQ(footer->x, coordinate_page::right);
    EXPECT_EQ(footer->align, 2);
    // Both figures have the north arrow.
    EXPECT_EQ(countText(page, "উ"), 2);
}

// The header band's texts sit in the middle of their columns, whatever the alignment of the
// column's cells below them.
TEST(CoordinatePdfLayout, HeaderTextsAreCentredInTheirColumns) {
    const auto pages =
        readAll(drawCoordinateReportPages(testing::fixtureEntries(), "", QDate(2026, 3, 7)));
    ASSERT_FALSE(pages.empty());
    struct Column {
        const char* header;
        double middle;
    };
    const Column columns[] = {
        {"ক্রমিক", 36 + 20},          {"বিন্দু", 76 + 20},      {"X (ফুট)", 116 + 39},
        {"Y (ফুট)", 194 + 39},        {"পরবর্তী বাহু", 272 + 28}, {"বাহু (ফুট-ইঞ্চি)", 328 + 41},
        {"বাহু (ফুট)", 410 + 36},      {"অন্তঃকোণ", 482 + 38.5},
    };
    // The first card starts at 108; its table header 120 below.
    const double headerTop = 108 + 120;
    for (const Column& column : columns) {
        SCOPED_TRACE(column.header);
        const auto* text = pages[0].findText(column.header);
        ASSERT_NE(text, nullptr);
        EXPECT_DOUBLE_EQ(text->x, column.middle);
        EXPECT_EQ(text->align, 1);
        EXPECT_DOUBLE_EQ(text->y, headerTop + 10 + 0.36 * 8.6);
        EXPECT_DOUBLE_EQ(text->size, 8.6);
        EXPECT_EQ(text->font, 1);
    }
    // The cells below keep their own alignment: x and y right-aligned 5 from the column's end.
    const auto* x = pages[0].findText("৭৮.৫৪০");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->align, 2);
}

TEST(CoordinatePdfLayout, LongTableContinuesUnderTheRunningTitle) {
    PlotReportEntry many;
    many.name = "Big";
    for (int i = 0; i < 60; ++i) {
        const double t = 2 * M_PI * i / 60;
        many.points.push_back({100 * std::cos(t), 100 * std::sin(t)});
    }
    const auto pages = readAll(drawCoordinateReportPages({many, many}, "", QDate(2026, 1, 2)));
    // Page 1: card and 31 rows; page 2: 29 rows and the total; the second card does not fit
    // with its first rows below that, so it opens page 3 (34 rows); page 4 holds the rest.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_NE(pages[3].findText("পৃষ্ঠা ৪ / ৪"), nullptr);
    EXPECT_NE(pages[0].findText("১. Big"), nullptr);
    EXPECT_NE(pages[2].findText("২. Big"), nullptr);
    EXPECT_EQ(countText(pages[1], "মোট"), 1);
    EXPECT_NE(pages[0].findText("তারিখ: ০২-০১-২০২৬"), nullptr);  // blank project left out
    for (std::size_t p = 1; p < pages.size(); ++p) {
        EXPECT_NE(pages[p].findText("প্লটের কো-অর্ডিনেট বিবরণ (চলমান)"), nullptr) << p;
        EXPECT_EQ(pages[p].findText("প্লটের কো-অর্ডিনেট বিবরণ"), nullptr) << p;
        EXPECT_GE(countText(pages[p], "ক্রমিক"), 1) << "header repeated on page " << p;
    }
    // No text of the content runs below the content's bottom edge (footers aside).
    for (const ReadPage& page : pages) {
        for (const auto& t : page.texts) {
            if (t.y > coordinate_page::contentBottom) {
                EXPECT_GE(t.y, coordinate_page::footerTextY) << t.text;
            }
        }
    }
    // Every corner row appears once per figure: 60 rows + header per table across the pages.
    int rows = 0;
    for (const ReadPage& page : pages) rows += countText(page, "BH–A");
    EXPECT_EQ(rows, 2);
}

}  // namespace
}  // namespace quillmark::plotreport
