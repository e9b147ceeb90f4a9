// The report builder's page layout, read back from the pages' op lists: watermark and footer,
// header, section titles, key/value rows, paragraphs, cards, tables and their page breaks.
#include <gtest/gtest.h>

#include <cmath>

#include "export/report/calculator_report_pdf.h"
#include "op_list_reader.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

constexpr std::uint32_t accent = 0xFF0F766E;
constexpr std::uint32_t light = 0xFFCCFBF1;
// The usable width: the page's 595.2756 less a margin of 40 on either side.
constexpr double W = 515.2756;

// A fixed date keeps the header's date line the same on every day the tests run.
CalculatorReportPdf makeReport() {
    CalculatorReportPdf report(accent, light, "ভূমি একক কনভার্টার", "example.org", "example.org");
    report.setReportDate(QDate(2025, 1, 31));
    return report;
}

// Uses EXPECT, so a malformed page is reported and the remaining pages are still read.
std::vector<ReadPage> readAll(const std::vector<DrawingRecording>& pages) {
    std::vector<ReadPage> read;
    for (const DrawingRecording& page : pages) {
        read.push_back(readPage(page));
        EXPECT_TRUE(read.back().wellFormed) << read.back().problem;
        EXPECT_DOUBLE_EQ(page.width(), 595.2756);
        EXPECT_DOUBLE_EQ(page.height(), 841.8898);
    }
    return read;
}

// The paths of a page filled with `colour`, in drawing order.
std::vector<ReadPath> filled(const ReadPage& page, std::uint32_t colour) {
    std::vector<ReadPath> out;
    for (const ReadPath& path : page.paths) {
        // `fill` is optional, and an empty one never equals a colour, so paths that are only
        // stroked are left out.
        if (path.fill == colour) out.push_back(path);
    }
    return out;
}

// "aaaa" words joined by spaces: 2 + 0.28 per further word, times the size.
std::string words(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += i ? " aaaa" : "aaaa";
    return text;
}

TEST(ReportPages, AnEmptyReportIsOnePageWithWatermarkAndFooter) {
    CalculatorReportPdf report = makeReport();
    EXPECT_FALSE(report.hasPages());
    // finish() adds the first page itself when nothing was drawn, so even an empty report has a
    // page to carry the footer.
    const std::vector<DrawingRecording> pages = report.finish();
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<ReadPage> read = readAll(pages);
    const ReadPage& page = read[0];

    // Watermark: save, translate to the page centre, rotate by -45 degrees, text, restore.
    const std::vector<double>& ops = pages[0].ops();
    // Save takes 1 number, the two matrices 7 each, the text 10 and restore 1, which makes 26. The
    // check must come first because ops[25] is read below.
    ASSERT_GE(ops.size(), 26u);
    EXPECT_EQ(ops[0], 1);
    EXPECT_EQ(std::vector<double>(ops.begin() + 1, ops.begin() + 8),
              (std::vector<double>{3, 1, 0, 0, 1, 297.6378, 420.9449}));
    const double h = std::sqrt(0.5);
    // The sine and cosine of 45 degrees are both the root of 0.5, about 0.7071. The sines carry
    // rounding errors, hence the tolerance in the loop.
    const double rotation[] = {3, h, -h, h, h, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(ops[8 + i], rotation[i], 1e-12);
    EXPECT_EQ(ops[15], 20);
    EXPECT_EQ(ops[25], 2) << "restore right after the watermark text";
    // The watermark is the first text of the page, so whatever comes later is drawn over it.
    const ReadText& watermark = page.texts.at(0);
    EXPECT_EQ(watermark.text, "example.org");
    EXPECT_EQ(watermark.x, 0);
    EXPECT_EQ(watermark.y, 14);
    EXPECT_EQ(watermark.size, 40);
    EXPECT_EQ(watermark.colour, 0x0D1E293Bu);
    EXPECT_EQ(watermark.font, 1);
    EXPECT_EQ(watermark.align, 1);

    // Footer: a dashed rule and three texts.
    ASSERT_EQ(page.paths.size(), 1u);
    // The rule lies 36 above the page's lower edge (841.8898 - 36) and 20 below 785.8898, the
    // bottom that page breaks keep to.
    EXPECT_EQ(page.paths[0].points(), (std::vector<PagePoint>{{40, 805.8898}, {40 + W, 805.8898}}));
    EXPECT_EQ(page.paths[0].stroke, 0xFF94A3B8u);
    EXPECT_EQ(page.paths[0].width, 0.6);
    EXPECT_EQ(page.paths[0].dashes, (std::vector<double>{2, 2}));
    EXPECT_FALSE(page.paths[0].fill);
    struct Footer {
        std::string text;
        double x;
        double size;
        int align;
    };
    const Footer footers[] = {{"example.org", 297.6378, 9, 1},
                              {"ভূমি একক কনভার্টার · Quillmark", 40, 8, 0},
                              {"পৃষ্ঠা ১ / ১", 40 + W, 8, 2}};
    // The watermark and three footer texts; the loop therefore reads from index i + 1.
    ASSERT_EQ(page.texts.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        const ReadText& t = page.texts[i + 1];
        EXPECT_EQ(t.text, footers[i].text);
        EXPECT_DOUBLE_EQ(t.x, footers[i].x);
        EXPECT_DOUBLE_EQ(t.y, 819.8898);
        EXPECT_EQ(t.size, footers[i].size);
        EXPECT_EQ(t.align, footers[i].align);
        EXPECT_EQ(t.colour, 0xFF64748Bu);
        EXPECT_EQ(t.font, 0);
    }
}

// The page total is known only at the end, so finish() writes the footers and startPage() does
// not. The first result still has 4 texts per page after the second finish(), so the returned
// pages are copies.
TEST(ReportPages, FootersCountAllPagesAndEachFinishDrawsThem) {
    CalculatorReportPdf report = makeReport();
    report.startPage();
    report.startPage();
    report.startPage();
    const std::vector<DrawingRecording> first = report.finish();
    const std::vector<DrawingRecording> again = report.finish();
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(again.size(), 3u);
    const char* numbers[] = {"পৃষ্ঠা ১ / ৩", "পৃষ্ঠা ২ / ৩", "পৃষ্ঠা ৩ / ৩"};
    for (std::size_t k = 0; k < 3; ++k) {
        const ReadPage page = readPage(first[k]);
        EXPECT_TRUE(page.findText(numbers[k])) << numbers[k];
        EXPECT_EQ(page.texts.size(), 4u);
        // The builder is finished once per report; a second finish draws the footers again.
        const ReadPage twice = readPage(again[k]);
        // One watermark and two sets of three footer texts.
        EXPECT_EQ(twice.texts.size(), 7u);
        std::size_t pageNumbers = 0;
        for (const auto& text : twice.texts) pageNumbers += text.text == numbers[k];
        EXPECT_EQ(pageNumbers, 2u) << numbers[k];
    }
}

TEST(ReportPages, EnsureSpaceStartsAPageOnlyWhenTheBlockWouldPassTheBottom) {
    CalculatorReportPdf report = makeReport();
    // The cursor is 0 while there is no page and 40, the top margin, as soon as one has been
    // started.
    EXPECT_EQ(report.cursor(), 0);
    report.ensureSpace(10);
    EXPECT_EQ(report.pageCount(), 1u) << "the first page";
    EXPECT_EQ(report.cursor(), 40);
    // Puts the cursor at 685.8898, which leaves 100 above the bottom. The two blocks below miss
    // that by 0.01 on either side, so rounding cannot decide the outcome.
    report.advance(785.8898 - 40 - 100);
    report.ensureSpace(99.99);
    EXPECT_EQ(report.pageCount(), 1u) << "a block ending just above the bottom fits";
    report.ensureSpace(100.01);
    EXPECT_EQ(report.pageCount(), 2u);
    EXPECT_EQ(report.cursor(), 40);
    EXPECT_EQ(report.advance(5), 45);
}

// Drawing without startPage() must not fail or get lost; the primitive starts the first page
// itself.
TEST(ReportPages, APrimitiveBeforeTheFirstPageDrawsOnANewPage) {
    CalculatorReportPdf report = makeReport();
    report.textAt("x", 50, 60, 10);
    ASSERT_EQ(report.pageCount(), 1u);
    EXPECT_TRUE(readPage(report.pages()[0]).findText("x"));
}

TEST(ReportHeader, TitleSizeAndPlaceFollowItsLength) {
    struct Case {
        const char* name;
        int wordCount;
        double size;
        std::vector<double> lineYs;  // below the header top
    };
    // By the width rule of words(), 8 words at size 16 take 17.96 · 16 = 287, while 9 take 324 at
    // 16 but only 263 at 13. Twelve words need 352 even at 13 and are broken over two lines.
    const Case cases[] = {
        {"fits at 16", 8, 16, {33}},
        {"fits on one line only at 13", 9, 13, {33}},
        {"two lines at 13", 12, 13, {24, 24 + 1.25 * 13}},
    };
    for (const Case& c : cases) {
        CalculatorReportPdf report = makeReport();
        report.startPage();
        report.drawHeader(words(c.wordCount), "ভূমি একক কনভার্টার");
        // The header takes 68 whatever the title needs, so the content below starts at the same
        // height in all three cases.
        EXPECT_EQ(report.cursor(), 40 + 68) << c.name;
        const ReadPage page = readPage(report.pages()[0]);
        std::vector<ReadText> titleLines;
        for (const ReadText& t : page.texts) {
            // Picks out the title lines; no other text on the page starts with "aaaa".
            if (t.text.rfind("aaaa", 0) == 0) titleLines.push_back(t);
        }
        ASSERT_EQ(titleLines.size(), c.lineYs.size()) << c.name;
        for (std::size_t k = 0; k < titleLines.size(); ++k) {
            EXPECT_EQ(titleLines[k].x, 54) << c.name;
            EXPECT_DOUBLE_EQ(titleLines[k].y, 40 + c.lineYs[k]) << c.name;
            EXPECT_EQ(titleLines[k].size, c.size) << c.name;
            EXPECT_EQ(titleLines[k].font, 1) << c.name;
            EXPECT_EQ(titleLines[k].colour, accent) << c.name;
        }
    }
}

TEST(ReportHeader, BandRightColumnAndDate) {
    CalculatorReportPdf report = makeReport();
    report.startPage();
    // Moves the header off the top margin to prove that its parts are placed from the cursor and
    // not from the page edge.
    report.advance(10);
    report.drawHeader("শতক–কাঠা–বিঘা–একর রূপান্তর", "ভূমি একক কনভার্টার");
    const ReadPage page = readPage(report.pages()[0]);
    const double top = 50;
    const std::vector<ReadPath> bands = filled(page, 0xFFF1F5F9);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].box(), (PageRect{40, top, 40 + W, top + 54}));
    EXPECT_FALSE(bands[0].stroke);
    const ReadPath& underline = page.paths.at(1);
    EXPECT_EQ(underline.points(), (std::vector<PagePoint>{{40, top + 54}, {40 + W, top + 54}}));
    EXPECT_EQ(underline.stroke, accent);
    EXPECT_EQ(underline.width, 2.4);

    struct Right {
        std::string text;
        double dy;
        double size;
        std::uint32_t colour;
        int font;
    };
    const Right rights[] = {
        {"ভূমি একক কনভার্টার", 21, 9, 0xFF64748B, 0},
        {"example.org", 35, 10, accent, 1},
        {"তারিখ: ৩১-০১-২০২৫", 48, 8, 0xFF64748B, 0},
    };
    for (const Right& r : rights) {
        const ReadText* t = nullptr;
        for (const ReadText& candidate : page.texts) {
            // The size is compared too, because the watermark has the same text as the site line,
            // at size 40 instead of 10.
            if (candidate.text == r.text && candidate.size == r.size) t = &candidate;
        }
        ASSERT_TRUE(t) << r.text;
        // The right column ends 14 inside the band, at 541.2756, and is anchored at its right
        // edge.
        EXPECT_DOUBLE_EQ(t->x, 40 + W - 14) << r.text;
        EXPECT_DOUBLE_EQ(t->y, top + r.dy) << r.text;
        EXPECT_EQ(t->align, 2) << r.text;
        EXPECT_EQ(t->colour, r.colour) << r.text;
        EXPECT_EQ(t->font, r.font) << r.text;
    }
}

TEST(ReportBlocks, SectionTitleAndDashedRule) {
    CalculatorReportPdf report = makeReport();
    report.startPage();
    report.sectionTitle("# অংশের হিসাব");
    // The rule is 17 below the old cursor and another 9 follow it, so the next block starts at 66.
    EXPECT_EQ(report.cursor(), 40 + 17 + 9);
    const ReadPage page = readPage(report.pages()[0]);
    const ReadText* title = page.findText("# অংশের হিসাব");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->y, 52);
    EXPECT_EQ(title->size, 12);
    EXPECT_EQ(title->colour, accent);
    ASSERT_EQ(page.paths.size(), 1u);
    EXPECT_EQ(page.paths[0].points(), (std::vector<PagePoint>{{40, 57}, {40 + W, 57}}));
    EXPECT_EQ(page.paths[0].dashes, (std::vector<double>{3, 2}));
    EXPECT_EQ(page.paths[0].width, 0.7);
}

// A row is as tall as its value lines, 11 · 1.4 = 15.4 each, plus 14 of padding. The label is a
// single line here, so three value lines decide the height of the second row.
TEST(ReportBlocks, KeyValueRowsGrowWithTheirValueLines) {
    CalculatorReportPdf report = makeReport();
    report.startPage();
    report.keyValueRows({{"মোট জমি", "২৫ শতক"}, {"শরিক", "ক\nখ\nগ"}});
    const double h1 = 11 * 1.4 + 14;      // one value line: 29.4
    const double h2 = 3 * 11 * 1.4 + 14;  // 60.2
    // 40 + 29.4 + 60.2 + 12 = 141.6, where the last 12 is the gap after the block.
    EXPECT_NEAR(report.cursor(), 40 + h1 + h2 + 12, 1e-9);

    const ReadPage page = readPage(report.pages()[0]);
    const std::vector<ReadPath> labels = filled(page, 0xFFF8FAFC);
    const std::vector<ReadPath> values = filled(page, 0xFFFFFFFF);
    ASSERT_EQ(labels.size(), 2u);
    ASSERT_EQ(values.size(), 2u);
    // Labels take two fifths of the width; the value cells start where the label cells end and
    // share that edge.
    const double L = 0.4 * W;
    EXPECT_EQ(labels[0].box(), (PageRect{40, 40, 40 + L, 40 + h1}));
    EXPECT_EQ(values[0].box(), (PageRect{40 + L, 40, 40 + W, 40 + h1}));
    EXPECT_EQ(labels[1].box().top, 40 + h1);
    EXPECT_NEAR(labels[1].box().bottom - labels[1].box().top, h2, 1e-9);
    EXPECT_EQ(labels[1].stroke, 0xFFCBD5E1u);
    EXPECT_EQ(labels[1].width, 0.5);

    const ReadText* label = page.findText("শরিক");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->x, 50);
    EXPECT_EQ(label->y, 40 + h1 + 18);
    EXPECT_EQ(label->size, 10);
    EXPECT_EQ(label->colour, 0xFF0F172Au);
    const char* lines[] = {"ক", "খ", "গ"};
    for (int k = 0; k < 3; ++k) {
        const ReadText* value = page.findText(lines[k]);
        ASSERT_TRUE(value);
        EXPECT_DOUBLE_EQ(value->x, 40 + L + 10);
        // The first baseline is 69.4 + 19 = 88.4 and the next two follow at 103.8 and 119.2.
        EXPECT_NEAR(value->y, 40 + h1 + 19 + k * 15.4, 1e-9);
        EXPECT_EQ(value->colour, accent);
        EXPECT_EQ(value->font, 1);
    }
}

// The first row leaves 50 - 29.4 = 20.6, too little for the second. That row must go to the next
// page with its label and all its lines instead of being split.
TEST(ReportBlocks, AKeyValueRowThatWouldPassTheBottomMovesWhole) {
    CalculatorReportPdf report = makeReport();
    report.startPage();
    report.advance(785.8898 - 40 - 50);  // 50 left: room for a 29.4 row, not for a 60.2 one
    report.keyValueRows({{"এক", "১"}, {"তিন", "ক\nখ\nগ"}});
    ASSERT_EQ(report.pageCount(), 2u);
    const ReadPage first = readPage(report.pages()[0]);
    const ReadPage second = readPage(report.pages()[1]);
    EXPECT_TRUE(first.findText("এক"));
    EXPECT_FALSE(first.findText("তিন"));
    ASSERT_TRUE(second.findText("তিন"));
    EXPECT_EQ(second.findText("তিন")->y, 40 + 18);
    EXPECT_EQ(filled(second, 0xFFF8FAFC).at(0).box().top, 40);
}

TEST(ReportBlocks, ParagraphsAlignAndBreakBetweenLines) {
    CalculatorReportPdf report = makeReport();
    report.startPage();
    const double size = 10;
    const double lineHeight = 1.55 * size;
    // Leaves 32 above the bottom. Two lines of 15.5 take 31, and the remaining 1 sends the third
    // line to the next page; unlike key/value rows, a paragraph may be split.
    report.advance(785.8898 - 40 - 2 * lineHeight - 1);  // room for two lines
    report.paragraph("এক\nদুই\nতিন", size, ReportAlign::right, 0xFF334155, true);
    ASSERT_EQ(report.pageCount(), 2u);
    const ReadPage first = readPage(report.pages()[0]);
    const ReadPage second = readPage(report.pages()[1]);
    const ReadText* one = first.findText("এক");
    ASSERT_TRUE(one);
    EXPECT_DOUBLE_EQ(one->x, 40 + W);
    EXPECT_EQ(one->align, 2);
    EXPECT_EQ(one->colour, 0xFF334155u);
    EXPECT_EQ(one->font, 1);
    EXPECT_TRUE(first.findText("দুই"));
    ASSERT_TRUE(second.findText("তিন"));
    EXPECT_EQ(second.findText("তিন")->y, 40 + size);
    // One line on the new page: 40 + 15.5 = 55.5.
    EXPECT_NEAR(report.cursor(), 40 + lineHeight, 1e-9);

    CalculatorReportPdf centred = makeReport();
    centred.startPage();
    // Leaves colour and weight at their defaults; only the anchor in the middle of the width and
    // the alignment are checked.
    centred.paragraph("মাঝে", 9, ReportAlign::centre);
    const ReadPage centredPage = readPage(centred.pages()[0]);
    const ReadText* middle = centredPage.findText("মাঝে");
    ASSERT_TRUE(middle);
    EXPECT_DOUBLE_EQ(middle->x, 40 + W / 2);
    EXPECT_EQ(middle->align, 1);
}

// Three cards make one full row and one row with a single card, which covers both an uneven pair
// and an odd count.
TEST(ReportBlocks, SummaryCardsTwoPerRow) {
    CalculatorReportPdf report = makeReport();
    report.startPage();
    const double size = 12;
    report.summaryCards({{"শতক", "২৫"}, {"কাঠা", "ক\nখ"}, {"একর", "০.২৫"}}, size, accent,
                        0xFFF8FAFC);
    const double cardWidth = (W - 10) / 2;
    const double row1 = 2 * size * 1.35 + 30;  // the taller card of the pair decides
    const double row2 = 1 * size * 1.35 + 30;
    // 40 + 62.4 + 8 + 46.2 + 8 + 4 = 168.6: each row is followed by a gap of 8, and the block by 4
    // more.
    EXPECT_NEAR(report.cursor(), 40 + row1 + 8 + row2 + 8 + 4, 1e-9);
    const ReadPage page = readPage(report.pages()[0]);
    const std::vector<ReadPath> cards = filled(page, 0xFFF8FAFC);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].box().left, 40);
    EXPECT_NEAR(cards[1].box().left, 40 + cardWidth + 10, 1e-9);
    EXPECT_NEAR(cards[1].box().bottom - cards[1].box().top, row1, 1e-9);
    // The second row starts below the taller card of the first, even though the card right above
    // it holds only one line.
    EXPECT_NEAR(cards[2].box().top, 40 + row1 + 8, 1e-9);
    EXPECT_EQ(cards[2].box().left, 40);
    EXPECT_EQ(cards[0].stroke, 0xFF94A3B8u);
    EXPECT_EQ(cards[0].width, 0.8);
    const ReadText* label = page.findText("কাঠা");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->size, 8.5);
    EXPECT_EQ(label->colour, 0xFF64748Bu);
    const ReadText* second = page.findText("খ");
    ASSERT_TRUE(second);
    // The second value line has its baseline at 40 + 22 + 12 + 16.2 = 90.2.
    EXPECT_NEAR(second->y, 40 + 22 + size + size * 1.35, 1e-9);
    EXPECT_EQ(second->colour, accent);
    EXPECT_EQ(second->size, size);
}

// The numbers are shares, not points: 2, 1 and 1 of 4 give half, a quarter and a quarter of the
// width.
std::vector<ReportColumn> threeColumns() {
    return {{"নাম", 2, ReportAlign::left},
            {"অংশ", 1, ReportAlign::centre},
            {"জমি (শতক)", 1, ReportAlign::right}};
}

TEST(ReportTable, HeaderRowsFootersAndClosingRule) {
    CalculatorReportPdf report = makeReport();
    report.startPage();
    // The second body row has one cell for three columns on purpose. The tint list is shorter than
    // the columns as well: none for the first, a colour for the second, nothing stated for the
    // third.
    report.table(threeColumns(), {{"করিম", "১/২", "১২.৫"}, {"রহিম"}}, {{"মোট", "১", "২৫"}},
                 {std::nullopt, 0xFFFEF3C7});
    const ReadPage page = readPage(report.pages()[0]);
    const double w0 = 2 * W / 4;
    const double w1 = W / 4;

    const std::vector<ReadPath> band = filled(page, accent);
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(band[0].box(), (PageRect{40, 40, 40 + W, 64}));
    const ReadText* title = page.findText("অংশ");
    ASSERT_TRUE(title);
    EXPECT_DOUBLE_EQ(title->x, 40 + w0 + w1 / 2);
    // Half of the 24-high header plus 0.36 of the text size puts the baseline at 55.096, so that
    // the letters look vertically centred.
    EXPECT_DOUBLE_EQ(title->y, 40 + 12 + 8.6 * 0.36);
    EXPECT_EQ(title->colour, 0xFFFFFFFFu);
    EXPECT_EQ(title->size, 8.6);

    // Body rows: 20 high, white then zebra; the second column tinted in body rows only.
    const double rowTop[] = {64, 84, 104};
    EXPECT_EQ(filled(page, 0xFFFEF3C7).size(), 2u);
    const ReadText* name = page.findText("করিম");
    ASSERT_TRUE(name);
    EXPECT_DOUBLE_EQ(name->x, 45);
    EXPECT_DOUBLE_EQ(name->y, rowTop[0] + 4 + 9.6);
    EXPECT_EQ(name->font, 0);
    const ReadText* land = page.findText("১২.৫");
    ASSERT_TRUE(land);
    // Cells keep 5 free on each side: left-aligned text starts at 45, right-aligned text ends 5
    // before the table's edge.
    EXPECT_DOUBLE_EQ(land->x, 40 + W - 5);
    EXPECT_EQ(land->align, 2);
    EXPECT_EQ(filled(page, 0xFFF8FAFC).size(), 1u) << "one zebra row";
    EXPECT_EQ(filled(page, 0xFFF8FAFC)[0].box().top, rowTop[1]);
    // The short row still draws its three (empty) cells.
    int emptyCells = 0;
    for (const ReadText& t : page.texts) emptyCells += t.text.empty() ? 1 : 0;
    // The two cells missing from the short row are drawn as empty texts.
    EXPECT_EQ(emptyCells, 2);

    // Footer row: bold on the light colour, no column tint.
    const std::vector<ReadPath> footer = filled(page, light);
    ASSERT_EQ(footer.size(), 1u);
    EXPECT_EQ(footer[0].box().top, rowTop[2]);
    EXPECT_EQ(page.findText("মোট")->font, 1);

    // Closing rule under the last row, then 14 more.
    const ReadPath& rule = page.paths.back();
    EXPECT_EQ(rule.points(), (std::vector<PagePoint>{{40, 124}, {40 + W, 124}}));
    EXPECT_EQ(rule.stroke, accent);
    EXPECT_EQ(rule.width, 1.4);
    // The last row ends at 104 + 20 = 124, where the rule is drawn, and 14 more give 138.
    EXPECT_EQ(report.cursor(), 138);
}

TEST(ReportTable, LongColumnTitlesShrinkAndWrap) {
    CalculatorReportPdf report = makeReport();
    report.startPage();
    // A 50-point column: three "aaaa" words do not fit on one line at 8.6.
    report.table({{"aaaa aaaa aaaa", 50, ReportAlign::left}, {"x", W - 50, ReportAlign::left}}, {});
    const ReadPage page = readPage(report.pages()[0]);
    std::vector<ReadText> lines;
    for (const ReadText& t : page.texts) {
        if (t.text.rfind("aaaa", 0) == 0) lines.push_back(t);
    }
    // The title has 50 - 6 = 44 to fit in. The expected lines come from the report's own wrapping
    // function, so this test judges their size and place, not where they break.
    const std::vector<std::string> wrapped = wrapReportText("aaaa aaaa aaaa", 44, 7.4);
    ASSERT_EQ(lines.size(), wrapped.size());
    const double n = static_cast<double>(wrapped.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        EXPECT_EQ(lines[l].size, 7.4);
        // Lines are 9.2 apart and each extra line lifts the first by half of that, which keeps the
        // block centred in the header. Two lines would stand at 50.064 and 59.264.
        EXPECT_DOUBLE_EQ(lines[l].y, 40 + 12 - (n - 1) * 4.6 + 7.4 * 0.36 + l * 9.2);
        // The middle of the column, 40 + 25, although its cells are left-aligned: titles are
        // centred here regardless.
        EXPECT_DOUBLE_EQ(lines[l].x, 65);
    }
}

TEST(ReportTable, EmptyTablesWithAndWithoutText) {
    for (const bool withText : {false, true}) {
        CalculatorReportPdf report = makeReport();
        report.startPage();
        report.table(threeColumns(), {}, {}, {},
                     withText ? std::optional<std::string>("কোনো তথ্য নেই") : std::nullopt);
        const ReadPage page = readPage(report.pages()[0]);
        const ReadText* empty = page.findText("কোনো তথ্য নেই");
        if (!withText) {
            EXPECT_FALSE(empty);
            EXPECT_EQ(report.cursor(), 40 + 24 + 14) << "header and closing rule only";
            // The header band and the closing rule.
            EXPECT_EQ(page.paths.size(), 2u);
            continue;
        }
        ASSERT_TRUE(empty);
        EXPECT_DOUBLE_EQ(empty->x, 40 + W / 2);
        EXPECT_EQ(empty->y, 64 + 17);
        EXPECT_EQ(empty->size, 9.6);
        EXPECT_EQ(empty->colour, 0xFF64748Bu);
        const std::vector<ReadPath> box = filled(page, 0xFFFFFFFF);
        ASSERT_EQ(box.size(), 1u);
        // The message gets a box of its own, 26 high and as wide as the table, directly under the
        // header.
        EXPECT_EQ(box[0].box(), (PageRect{40, 64, 40 + W, 90}));
        EXPECT_EQ(box[0].stroke, 0xFFCBD5E1u);
        EXPECT_EQ(report.cursor(), 90 + 14);
    }
}

// The header is drawn again before row 36, so the table stays readable on its second page, and the
// row starts below it rather than at the top margin.
TEST(ReportTable, APageBreakRepeatsTheHeaderBeforeTheRowThatDidNotFit) {
    CalculatorReportPdf report = makeReport();
    report.startPage();
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 40; ++i) rows.push_back({"শরিক " + std::to_string(i), "১", "২"});
    report.table(threeColumns(), rows);
    ASSERT_EQ(report.pageCount(), 2u);
    // 64 + 20 k + 20 <= 785.8898 holds for k up to 35: 36 rows on the first page.
    const ReadPage first = readPage(report.pages()[0]);
    const ReadPage second = readPage(report.pages()[1]);
    EXPECT_TRUE(first.findText("শরিক 35"));
    EXPECT_FALSE(first.findText("শরিক 36"));
    const std::vector<ReadPath> band = filled(second, accent);
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(band[0].box().top, 40);
    ASSERT_TRUE(second.findText("শরিক 36"));
    EXPECT_DOUBLE_EQ(second.findText("শরিক 36")->y, 64 + 4 + 9.6);
    EXPECT_TRUE(second.findText("নাম")) << "column titles repeated";
    // Zebra striping follows the row index, not the page.
    EXPECT_EQ(filled(second, 0xFFF8FAFC).size(), 2u);  // rows 37 and 39
    // Rows 36 to 39 follow the repeated header: 64 + 80 + 14 = 158.
    EXPECT_EQ(report.cursor(), 64 + 4 * 20 + 14);
}

// A row is not split, so one with 70 lines fits on no page. The table must break once and then
// draw past the bottom; breaking until the row fits would never end.
TEST(ReportTable, ARowTallerThanAPageOverflowsOnANewPage) {
    CalculatorReportPdf report = makeReport();
    report.startPage();
    report.advance(300);
    std::string tall;
    for (int i = 0; i < 70; ++i) tall += "লাইন\n";
    report.table(threeColumns(), {{tall, "১", "২"}});
    ASSERT_EQ(report.pageCount(), 2u);
    // The cursor ends below the bottom, which shows that the row was drawn at its full height and
    // not cut.
    EXPECT_GT(report.cursor(), 785.8898);
    for (const DrawingRecording& page : report.pages()) EXPECT_TRUE(readPage(page).wellFormed);
}

TEST(ReportBlocks, ClosingNoteUnderADashedGreyRule) {
    CalculatorReportPdf report = makeReport();
    report.startPage();
    report.closingNote("হিসাবটি আনুমানিক।");
    const ReadPage page = readPage(report.pages()[0]);
    ASSERT_EQ(page.paths.size(), 1u);
    // The rule lies 10 below the cursor and the note begins 14 below the rule, at 64.
    EXPECT_EQ(page.paths[0].points(), (std::vector<PagePoint>{{40, 50}, {40 + W, 50}}));
    EXPECT_EQ(page.paths[0].stroke, 0xFF94A3B8u);
    EXPECT_EQ(page.paths[0].dashes, (std::vector<double>{3, 2}));
    const ReadText* note = page.findText("হিসাবটি আনুমানিক।");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->y, 64 + 9);
    EXPECT_EQ(note->size, 9);
    EXPECT_EQ(note->align, 1);
    EXPECT_EQ(note->colour, 0xFF64748Bu);
    EXPECT_NEAR(report.cursor(), 64 + 1.55 * 9, 1e-9);
}

// Mixes all blocks over several page breaks, to catch unpaired saves and texts below the bottom
// that tests of single blocks would miss.
TEST(ReportPages, AFullReportIsWellFormedOnEveryPage) {
    CalculatorReportPdf report = makeReport();
    report.startPage();
    report.drawHeader("শতক–কাঠা–বিঘা–একর রূপান্তর", "ভূমি একক কনভার্টার");
    for (int s = 0; s < 6; ++s) {
        report.sectionTitle("# অংশ " + std::to_string(s));
        report.keyValueRows({{"মোট", "২৫ শতক"}, {"মন্তব্য", words(40)}});
        report.summaryCards({{"ক", "১"}, {"খ", "২"}, {"গ", "৩"}}, 12);
        std::vector<std::vector<std::string>> rows(12, {"ক", "খ", "গ"});
        report.table(threeColumns(), rows, {{"মোট"}});
    }
    report.closingNote("শেষ");
    const std::vector<DrawingRecording> pages = report.finish();
    EXPECT_GE(pages.size(), 3u);
    const std::vector<ReadPage> read = readAll(pages);
    for (const ReadPage& page : read) {
        for (const ReadText& t : page.texts) {
            // Both are meant to lie outside the content area or are placed by a matrix of their
            // own, so the limit below does not apply to them. Footer texts stand at 819.8898.
            if (t.size == 40 || t.y >= 805) continue;  // watermark and footer
            EXPECT_LE(t.y, 785.8898) << t.text;
        }
    }
}

}  // namespace
