// The printed khatian report read back from its page op lists: paper sizes, the page frame
// (watermark, footers), the detailed report's blocks and table breaks, the share table's columns,
// rows and breaks, and the PDF's file name.
#include "calculators/khatian/khatian_report_pdf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "export/report/calculator_report_pdf.h"
#include "khatian_test_data.h"
#include "tests/app/export/report/op_list_reader.h"

using namespace quillmark;
using namespace quillmark::khatian;
using namespace quillmark::khatian::khatianpdf;
using quillmark::testing::ReadPage;
using quillmark::testing::readPage;
using quillmark::testing::ReadPath;
using quillmark::testing::ReadText;

namespace {

// Handed to the analysis as its time and set as createdAt in the file name test. The expected
// names repeat the day as 20261215, so the two have to change together.
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 30));
const QString kWeb = QStringLiteral("example.org");

// The mobile number is typed in ASCII digits, which lets the detailed report's test see it printed
// as ০১৭১১০০০০০০.
ReporterInfo someReporter() {
    return {"Rahim Uddin", "সার্ভেয়ার", "01711000000"};
}

// analyzeKhatian answers with either a message or a result. A message is recorded as a non-fatal
// failure and an empty result is returned, because the ASSERT_ macros can't be used in a function
// that returns a value; the calling test therefore runs on after the failure.
KhatianAnalysisResult analyse(const KhatianDraft& draft,
                              const ReporterInfo& reporter = someReporter()) {
    KhatianAnalysisOutcome outcome = analyzeKhatian(draft, reporter, kNow);
    if (const auto* message = std::get_if<QString>(&outcome)) {
        ADD_FAILURE() << message->toStdString();
        return {};
    }
    return std::get<KhatianAnalysisResult>(std::move(outcome));
}

// A khatian of `owners` owners with a quarter share each and `dags` dags of 40 shatak each.
KhatianDraft khatianOf(int owners, int dags, bool withClass = true) {
    // Fields not overwritten below keep the sample's values. Later tests look for some of them in
    // print, such as the district মুন্সীগঞ্জ.
    KhatianDraft draft = khatian_test::threeOfFour();
    // With both counts blank the analysis is treated as a full one. Tests of a partial analysis
    // set the two counts themselves.
    draft.location.totalOwners = "";
    draft.location.analyzeCount = "";
    draft.owners.clear();
    for (int i = 0; i < owners; ++i) {
        // The quarter is not scaled to the number of owners: four owners make a whole, twelve add
        // up to 3.0. In return each owner's figure for a 40 shatak dag is the same 10.000,
        // whatever the number of owners.
        draft.owners.push_back(
            khatian_test::decimalOwner(("Owner " + std::to_string(i + 1)).c_str(), "0.25"));
    }
    draft.dags.clear();
    for (int j = 0; j < dags; ++j) {
        // Numbers run from 1000 upwards, so each dag has a distinct four-digit number that can't
        // be mistaken for a row's serial when texts are counted.
        const std::string number = std::to_string(1000 + j);
        draft.dags.push_back(khatian_test::dag(number.c_str(), withClass ? "নাল" : "", "40"));
    }
    return draft;
}

// A malformed page is reported with its number counted from 1 but still kept, so that out[i]
// always belongs to pages[i].
std::vector<ReadPage> readAll(const std::vector<DrawingRecording>& pages) {
    std::vector<ReadPage> out;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        out.push_back(readPage(pages[i]));
        EXPECT_TRUE(out.back().wellFormed) << "page " << i + 1 << ": " << out.back().problem;
    }
    return out;
}

std::string bnCount(std::int64_t n) {
    return bn(n).toStdString();
}

// The pointers lead into page.texts, so the page must outlive them. They come in the order of
// page.texts, which callers rely on when they take the first or the last match.
std::vector<const ReadText*> textsStartingWith(const ReadPage& page, const std::string& prefix) {
    std::vector<const ReadText*> out;
    for (const ReadText& t : page.texts) {
        // rfind with position 0 can match only at the start, which makes this a plain prefix test.
        if (t.text.rfind(prefix, 0) == 0) out.push_back(&t);
    }
    return out;
}

bool anyPageHas(const std::vector<ReadPage>& pages, const std::string& text) {
    for (const ReadPage& page : pages) {
        if (page.findText(text)) return true;
    }
    return false;
}

// The stroke is ignored here. A path without a fill never equals a colour, so stroke-only lines
// drop out.
std::vector<PageRect> boxesFilled(const ReadPage& page, ArgbColour fill) {
    std::vector<PageRect> out;
    for (const ReadPath& path : page.paths) {
        if (path.fill == fill) out.push_back(path.box());
    }
    return out;
}

// Fill and stroke together tell a table's body cells from other boxes that share one of the two
// colours.
std::vector<PageRect> boxesWith(const ReadPage& page, ArgbColour fill, ArgbColour stroke) {
    std::vector<PageRect> out;
    for (const ReadPath& path : page.paths) {
        if (path.fill == fill && path.stroke == stroke) out.push_back(path.box());
    }
    return out;
}

// On every page the topmost body cell of a table stands right under a header cell.
void expectRowsUnderAHeader(const std::vector<ReadPage>& pages, ArgbColour bodyFill,
                            ArgbColour bodyStroke, ArgbColour headerFill) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto cells = boxesWith(pages[i], bodyFill, bodyStroke);
        // A page without body cells, for instance one holding just closing blocks, has nothing to
        // check.
        if (cells.empty()) continue;
        // Starts above any page coordinate, so the first cell always replaces it.
        double top = 1e300;
        for (const PageRect& cell : cells) top = std::min(top, cell.top);
        bool underHeader = false;
        for (const ReadPath& path : pages[i].paths) {
            // The header's bottom edge has to meet the cell's top edge. With a header 22 points
            // high at a top margin of 28.35, both lie at 50.35.
            if (path.fill == headerFill && std::abs(path.box().bottom - top) < 1e-6)
                underHeader = true;
        }
        EXPECT_TRUE(underHeader) << "page " << i + 1;
    }
}

// No table cell, band or box of the content ends below the bottom margin.
void expectBoxesAboveBottomMargin(const std::vector<ReadPage>& pages, double pageHeight,
                                  double bottomMargin) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        for (const ReadPath& path : pages[i].paths) {
            // Stroke-only paths are skipped because the footer's dashed rule belongs below the
            // margin: it lies at 16 - 10 = 6 points under the content limit.
            if (!path.fill) continue;
            EXPECT_LE(path.box().bottom, pageHeight - bottomMargin + 1e-6) << "page " << i + 1;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The page frame.

TEST(KhatianPdfFrame, PagesHaveThePaperSizeUprightOrSideways) {
    // Upright sizes in points, 72 to the inch: A4 is 210 mm / 25.4 * 72 = 595.2756 wide, letter
    // 8.5 * 72 = 612.
    struct Case {
        KbPaper paper;
        double width;
        double height;
    };
    const Case cases[] = {{KbPaper::a4, 595.2756, 841.8898},
                          {KbPaper::a3, 841.8898, 1190.5512},
                          {KbPaper::letter, 612, 792},
                          {KbPaper::legal, 612, 1008}};
    const KhatianAnalysisResult result = analyse(khatianOf(2, 2));
    for (const Case& c : cases) {
        for (const int format : {1, 2, 7}) {
            // The same analysis is laid out for each paper and format. An empty list must stop the
            // test here, since read[0] is used below.
            const auto pages = buildKhatianPdfPages(result, format, c.paper, kWeb);
            ASSERT_FALSE(pages.empty());
            const bool sideways = format == 2;
            for (const DrawingRecording& page : pages) {
                EXPECT_NEAR(page.width(), sideways ? c.height : c.width, 1e-4)
                    << paperLabel(c.paper).toStdString();
                EXPECT_NEAR(page.height(), sideways ? c.width : c.height, 1e-4)
                    << paperLabel(c.paper).toStdString();
            }
            // The format's own title tells them apart; any format but 2 is the detailed one.
            const auto read = readAll(pages);
            EXPECT_EQ(read[0].findText("খতিয়ান বিশ্লেষণ রিপোর্ট — ছক (ফরমেট ২)") != nullptr,
                      sideways);
            EXPECT_EQ(anyPageHas(read, "মালিকভিত্তিক বিশ্লেষণ"), !sideways);
        }
    }
    // The margins are whole millimetres: 12 at the sides, 10 at the top and 16 at the bottom here,
    // against 8, 7 and 12 for the share table. One millimetre is 72 / 25.4 = 2.8346 points.
    KhatianDetailedPdf detailed(result, KbPaper::a4, kWeb);
    EXPECT_NEAR(detailed.sideMargin(), 34.0157, 1e-4);
    EXPECT_NEAR(detailed.topMargin(), 28.3465, 1e-4);
    EXPECT_NEAR(detailed.bottomMargin(), 45.3543, 1e-4);
    KhatianTablePdf table(result, KbPaper::a4, kWeb);
    EXPECT_NEAR(table.sideMargin(), 22.6772, 1e-4);
    EXPECT_NEAR(table.topMargin(), 19.8425, 1e-4);
    EXPECT_NEAR(table.bottomMargin(), 34.0157, 1e-4);
}

TEST(KhatianPdfFrame, EveryPageStartsWithTheWatermarkAndEndsWithItsFooter) {
    const KhatianAnalysisResult result = analyse(khatianOf(3, 40));
    for (const int format : {1, 2}) {
        const auto pages = buildKhatianPdfPages(result, format, KbPaper::a4, kWeb);
        // Two pages at least are needed to see that later pages get the watermark and footer too.
        ASSERT_GE(pages.size(), 2u) << format;
        const auto read = readAll(pages);
        const double w = pages[0].width();
        const double h = pages[0].height();
        const double side = format == 2 ? mmToPoints(8) : mmToPoints(12);
        const double bottom = format == 2 ? mmToPoints(12) : mmToPoints(16);
        // The footer's baseline lies 16 points below the content limit. On upright A4 that is
        // 841.89 - 45.35 + 16 = 812.54, on sideways A4 595.28 - 34.02 + 16 = 577.26.
        const double footer = h - bottom + 16;
        const std::string count = bnCount(static_cast<std::int64_t>(pages.size()));
        for (std::size_t i = 0; i < read.size(); ++i) {
            const ReadPage& page = read[i];
            // Save, move to the centre, turn by -38 degrees, the address, restore: first on the
            // page.
            const std::vector<double>& ops = pages[i].ops();
            // Read from the raw list of numbers, because the page reader's lists of texts and
            // paths don't show which operation came first.
            ASSERT_GE(ops.size(), 1u);
            EXPECT_EQ(ops[0], DrawingOp::save);
            ASSERT_GE(page.concats.size(), 2u);
            // The matrix is a plain shift to the page centre. It has to come before the turn,
            // otherwise the text would turn about the page's corner.
            EXPECT_EQ(page.concats[0], (std::vector<double>{1, 0, 0, 1, w / 2, h / 2}));
            const double a = -38 * std::numbers::pi / 180;
            EXPECT_NEAR(page.concats[1][0], std::cos(a), 1e-12);
            EXPECT_NEAR(page.concats[1][1], std::sin(a), 1e-12);
            // The first text on the page is the watermark, so the content drawn after it lies on
            // top.
            const ReadText& mark = page.texts.front();
            EXPECT_EQ(mark.text, "example.org");
            // The leading byte is the alpha: 0x0D is 13 of 255, about 5 percent, faint enough to
            // read the report through it.
            EXPECT_EQ(mark.colour, 0x0D1A5276u);
            // Taking the shorter side gives the same size both ways round: 0.105 * 595.28 = 62.5
            // points on A4.
            EXPECT_NEAR(mark.size, 0.105 * std::min(w, h), 1e-9);
            EXPECT_EQ(mark.font, 1);
            EXPECT_EQ(mark.align, 1);
            // Measured in the shifted and turned coordinates, so 18 points from the page centre
            // and not from the page's top.
            EXPECT_EQ(mark.y, 18);

            // The total is part of the text, so footers can be drawn only once the number of pages
            // is known, for example "পৃষ্ঠা ১ / ৩".
            const std::string number =
                "পৃষ্ঠা " + bnCount(static_cast<std::int64_t>(i + 1)) + " / " + count;
            const ReadText* pageNumber = page.findText(number);
            ASSERT_NE(pageNumber, nullptr) << number;
            EXPECT_NEAR(pageNumber->y, footer, 1e-9);
            EXPECT_EQ(pageNumber->align, 2);
            EXPECT_EQ(page.texts.back().text, number) << "footers are drawn last";
            // The report's name at the left end of the footer (the first page also has it in its
            // title band).
            const auto names = textsStartingWith(page, "খতিয়ান বিশ্লেষণ রিপোর্ট");
            ASSERT_FALSE(names.empty());
            // The last match is the one in the footer, which is drawn after the content. Format
            // 2's title begins with the same words, hence the check of the whole text next.
            const ReadText* name = names.back();
            EXPECT_EQ(name->text, "খতিয়ান বিশ্লেষণ রিপোর্ট");
            EXPECT_NEAR(name->x, side, 1e-9);
            EXPECT_NEAR(name->y, footer, 1e-9);
            EXPECT_EQ(name->size, 7.5);
            const ReadText* web = page.findText("example.org • ভূমি রেকর্ড বিশ্লেষণ");
            ASSERT_NE(web, nullptr);
            EXPECT_EQ(web->colour, sky);
            EXPECT_NEAR(web->x, w / 2, 1e-9);
            // The dashed rule is the last path drawn on the page, just as the page number is the
            // last text.
            const ReadPath& rule = page.paths.back();
            EXPECT_EQ(rule.dashes, (std::vector<double>{2, 2}));
            EXPECT_EQ(rule.stroke, std::optional<std::uint32_t>(footerRule));
            EXPECT_NEAR(rule.box().top, footer - 10, 1e-9);
        }
        expectBoxesAboveBottomMargin(read, h, bottom);
    }
}

// The size drops by 0.4 at a time until the text fits or the size is at or below 6.5. The floor is
// tested before each step and not enforced after it, so the result may end a little under it: 7
// goes to 6.6, then to 6.2.
TEST(KhatianPdfFrame, FitFontSizeShrinksInSteps) {
    const std::string longName(200, 'A');
    // Over-long texts stop at the first size at or below 6.5; short ones and small starts stay.
    EXPECT_LE(KhatianPdfPages::fitFontSize(longName, 100, 10.5), 6.5);
    // Ten steps from 10.5 come to 6.5. The range from 6.1 to 6.5 allows for rounding in the
    // repeated subtraction.
    EXPECT_GT(KhatianPdfPages::fitFontSize(longName, 100, 10.5), 6.5 - 0.4 + 1e-9);
    EXPECT_NEAR(KhatianPdfPages::fitFontSize(longName, 100, 7), 6.2, 1e-9);
    // A start at the floor is returned unchanged, however long the text.
    EXPECT_EQ(KhatianPdfPages::fitFontSize(longName, 100, 6.5), 6.5);
    EXPECT_EQ(KhatianPdfPages::fitFontSize("AB", 100, 10.5), 10.5);
    // "AAAAAAAAAA" at 10.5 is 65.1 wide; it fits 50 at 7.7 (47.74) but not at 8.1 (50.22).
    EXPECT_NEAR(KhatianPdfPages::fitFontSize("AAAAAAAAAA", 50, 10.5), 7.7, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Format 1.

TEST(KhatianDetailedPdfPages, AShortAnalysisFitsOnOnePageWithItsFigures) {
    KhatianDraft draft = khatianOf(1, 1);
    draft.location.jl = "85";
    draft.owners[0].father = "Karim";
    draft.owners[0].address = "Dhaka";
    // The whole dag (50) differs from the khatian's land in it (40), so the two columns can be
    // told apart on the page.
    draft.dags[0] = khatian_test::dag("356", "নাল", "40", "50");
    const KhatianAnalysisResult result = analyse(draft);
    KhatianDetailedPdf pdf(result, KbPaper::a4, kWeb);
    const auto pages = pdf.build();
    ASSERT_EQ(pages.size(), 1u);
    // This copies the page out of the temporary vector. The ReadText pointers taken below stay
    // valid because they lead into this copy.
    const ReadPage page = readAll(pages)[0];
    const double side = pdf.sideMargin();
    const double cw = pdf.contentWidth();
    const double top = pdf.topMargin();
    // The tight tolerance holds the code to a page width of exactly 595.2756. An unrounded 210 mm
    // is about 595.27559 and would miss by some 9e-6.
    EXPECT_NEAR(cw, 595.2756 - 2 * side, 1e-9);
    EXPECT_NE(page.findText("পৃষ্ঠা ১ / ১"), nullptr);

    // The title band at the top of the page.
    const ReadText* title = page.findText("খতিয়ান বিশ্লেষণ রিপোর্ট");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->y, top + 38, 1e-9);
    EXPECT_EQ(title->size, 17);
    EXPECT_EQ(title->font, 1);
    EXPECT_NE(page.findText("ভূমি রেকর্ড বিশ্লেষণ — example.org"), nullptr);
    // The expected date comes from longReportDate itself, so this checks that the line is printed,
    // not how the date is worded.
    EXPECT_NE(page.findText("প্রস্তুতকাল: " + longReportDate(kNow).toStdString()), nullptr);
    const ReadText* seal = page.findText("✦");
    ASSERT_NE(seal, nullptr);
    EXPECT_EQ(seal->font, 2) << "the symbol face";
    EXPECT_NEAR(seal->x, side + cw - 36, 1e-9);

    // Location values: typed digits are printed in Bengali digits.
    EXPECT_NE(page.findText("৮৫"), nullptr);
    // This value and the district below come from the sample draft, which khatianOf leaves in
    // place.
    EXPECT_NE(page.findText("২৩৪"), nullptr);
    EXPECT_NE(page.findText("মুন্সীগঞ্জ"), nullptr);
    EXPECT_NE(page.findText("৪০.০০০ শতক"), nullptr);
    // The dag row: serial, number, class, whole dag, khatian land, square feet.
    for (const char* cell : {"১", "৩৫৬", "নাল", "৫০.০০০ শতক", "১৭৪২৪.০০০"}) {
        EXPECT_NE(page.findText(cell), nullptr) << cell;
    }
    // The owner: band, share pill and the land table with the owner's quarter.
    const ReadText* name = page.findText("Owner 1");
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->x, side + 38, 1e-9);
    EXPECT_EQ(name->size, 10.5);
    EXPECT_NE(page.findText("পিতা: Karim  |  সাং: Dhaka"), nullptr);
    const ReadText* pill = page.findText("অংশ: ০.২৫০ অংশ (২৫.০০০%)");
    ASSERT_NE(pill, nullptr);
    // The pill's baseline lies 5.3 points below that of the name in the same band.
    EXPECT_NEAR(pill->y - name->y, 19.8 - 14.5, 1e-9);
    // A quarter of 40 shatak is 10.000, and 10 * 435.6 gives 4356.000 square feet. The label of
    // the total carries the number of dags.
    for (const char* cell : {"১০.০০০ শতক", "৪৩৫৬.০০০ বর্গফুট", "মোট জমি (১ দাগে):"}) {
        EXPECT_NE(page.findText(cell), nullptr) << cell;
    }
    // The notice and the reporter with the mobile number in Bengali digits.
    EXPECT_NE(
        page.findText("⚠ এই রিপোর্টটি শুধুমাত্র তথ্যমূলক উদ্দেশ্যে। সরকারি ভূমি রেকর্ডের সাথে যাচাই করুন।"),
        nullptr);
    EXPECT_NE(page.findText("রিপোর্টকারীর তথ্য"), nullptr);
    EXPECT_NE(page.findText("Rahim Uddin"), nullptr);
    EXPECT_NE(page.findText("০১৭১১০০০০০০"), nullptr);
    EXPECT_NE(page.findText("সীল ও স্বাক্ষর"), nullptr);
}

TEST(KhatianDetailedPdfPages, SummaryCardsGrowForAPartialAnalysis) {
    struct Case {
        const char* name;
        const char* total;
        const char* analysed;
        double height;
        bool subLines;
    };
    // An analysis is partial when fewer owners are analysed than the khatian has. Here 1 of 4
    // leaves the 3 named in the extra line. Equal counts and blank counts both give the plain
    // cards.
    const Case cases[] = {{"partial", "৪", "১", 54, true},
                          {"full", "১", "১", 44, false},
                          {"no total", "", "", 44, false}};
    for (const Case& c : cases) {
        KhatianDraft draft = khatianOf(1, 2);
        draft.location.totalOwners = c.total;
        draft.location.analyzeCount = c.analysed;
        const KhatianAnalysisResult result = analyse(draft);
        const ReadPage page = readAll(buildKhatianPdfPages(result, 1, KbPaper::a4, kWeb))[0];
        const auto amberBoxes = boxesFilled(page, paleAmber);
        // Exactly one pale amber box is expected on the page, which makes it a safe handle for the
        // height of the cards: 44 points, or 54 with the extra lines.
        ASSERT_EQ(amberBoxes.size(), 1u) << c.name;
        EXPECT_NEAR(amberBoxes[0].bottom - amberBoxes[0].top, c.height, 1e-9) << c.name;
        EXPECT_EQ(page.findText("(মোট ৪ জনের মধ্যে)") != nullptr, c.subLines) << c.name;
        EXPECT_EQ(!textsStartingWith(page, "বাকি ৩ জনের: ").empty(), c.subLines) << c.name;
        EXPECT_EQ(page.findText("বিশ্লেষণকৃত জমি") != nullptr, c.subLines) << c.name;
        EXPECT_EQ(page.findText("বিতরণযোগ্য জমি") != nullptr, !c.subLines) << c.name;
    }
}

TEST(KhatianDetailedPdfPages, ABlankReporterLeavesOutTheReporterBoxOnly) {
    // A name of one space counts as blank, so a reporter made of spaces and empty fields gets no
    // box.
    const KhatianAnalysisResult result = analyse(khatianOf(1, 1), ReporterInfo{" ", "", ""});
    const auto read = readAll(buildKhatianPdfPages(result, 1, KbPaper::a4, kWeb));
    EXPECT_FALSE(anyPageHas(read, "রিপোর্টকারীর তথ্য"));
    EXPECT_FALSE(anyPageHas(read, "সীল ও স্বাক্ষর"));
    EXPECT_TRUE(anyPageHas(
        read, "⚠ এই রিপোর্টটি শুধুমাত্র তথ্যমূলক উদ্দেশ্যে। সরকারি ভূমি রেকর্ডের সাথে যাচাই করুন।"));
}

TEST(KhatianDetailedPdfPages, ALineBreakInALocationValueMakesTheRowTaller) {
    KhatianDraft draft = khatianOf(1, 1);
    draft.location.district = "North\nSouth";
    const ReadPage page = readAll(buildKhatianPdfPages(analyse(draft), 1, KbPaper::a4, kWeb))[0];
    const ReadText* first = page.findText("North");
    const ReadText* second = page.findText("South");
    ASSERT_TRUE(first && second);
    // Lines follow each other at 1.3 times the text size, here 8.8 * 1.3 = 11.44 points.
    EXPECT_NEAR(second->y - first->y, 8.8 * 1.3, 1e-9);
    // The label cell of that row is as tall as its two lines.
    const ReadText* label = page.findText("জেলা");
    ASSERT_NE(label, nullptr);
    bool found = false;
    for (const PageRect& box : boxesFilled(page, paleBlue)) {
        // The label's cell is found by its height on the page: the box has to span the label's
        // baseline. Any other pale blue cell in that row is held to the same height, 2 * 11.44 + 9
        // = 31.88.
        if (box.top < label->y && label->y < box.bottom) {
            EXPECT_NEAR(box.bottom - box.top, 2 * 8.8 * 1.3 + 9, 1e-9);
            found = true;
        }
    }
    // Without this the loop would pass silently if no box spanned the label.
    EXPECT_TRUE(found);
}

TEST(KhatianDetailedPdfPages, FortyDagsBreakTheTablesWithTheHeaderRepeated) {
    const KhatianAnalysisResult result = analyse(khatianOf(2, 40));
    KhatianDetailedPdf pdf(result, KbPaper::a4, kWeb);
    const auto read = readAll(pdf.build());
    ASSERT_GE(read.size(), 3u);
    expectBoxesAboveBottomMargin(read, 841.8898, pdf.bottomMargin());
    expectRowsUnderAHeader(read, white, cellOutline, paleBlue);
    // Every dag is drawn once in the dag table and once in each owner's table.
    for (int j = 0; j < 40; ++j) {
        const std::string number = bn(QString::number(1000 + j)).toStdString();
        int seen = 0;
        for (const ReadPage& page : read) {
            // The whole text must equal the number, so a longer text that merely contains it isn't
            // counted.
            for (const ReadText& t : page.texts) seen += t.text == number ? 1 : 0;
        }
        // One row in the dag table plus one in each of the two owners' tables.
        EXPECT_EQ(seen, 3) << number;
    }
    // The dag table goes on at the top of the second page under its repeated header.
    const auto headers = boxesWith(read[1], paleBlue, headerOutline);
    ASSERT_FALSE(headers.empty());
    // Boxes come in drawing order, so the front one is the first header cell on the page. It
    // starts exactly at the top margin, with nothing drawn above it.
    EXPECT_NEAR(headers.front().top, pdf.topMargin(), 1e-9);
    const ReadText* serialHeader = read[1].findText("ক্র. নং");
    ASSERT_NE(serialHeader, nullptr);
    EXPECT_LT(serialHeader->y, pdf.topMargin() + 22);
    // The total row of the dag table shares its page with a header above it.
    for (const ReadPage& page : read) {
        const ReadText* total = page.findText("মোট খতিয়ান জমি:");
        if (!total) continue;
        const ReadText* header = page.findText("ক্র. নং");
        ASSERT_NE(header, nullptr);
        EXPECT_LT(header->y, total->y);
    }
}

TEST(KhatianDetailedPdfPages, ATotalRowWithoutRoomMovesToANewPageUnderTheHeader) {
    // Among these dag counts some leave less than 22 points under the dag table's last row.
    int moved = 0;
    // The count at which the total row no longer fits depends on the height of all that stands
    // above it, so a range is tried and the cases that occur are picked out below.
    for (int dags = 20; dags <= 80; ++dags) {
        const KhatianAnalysisResult result = analyse(khatianOf(1, dags));
        KhatianDetailedPdf pdf(result, KbPaper::a4, kWeb);
        const auto read = readAll(pdf.build());
        for (std::size_t i = 0; i < read.size(); ++i) {
            const ReadText* total = read[i].findText("মোট খতিয়ান জমি:");
            if (!total) continue;
            // Works back from the baseline to the row's top. A line is 1.3 * 8.6 = 11.18 high and
            // centred in 22 points, which leaves 5.41 above it; the baseline is 0.95 * 8.6 = 8.17
            // further down. The row thus starts 13.58 points above the baseline.
            const double rowTop = total->y - (22 - 1.3 * 8.6) / 2 - 0.95 * 8.6;
            // Only a total row directly under a header at the top margin counts as moved, that is
            // one starting at 28.35 + 22 = 50.35. Other total rows followed at least one dag row
            // on their page.
            if (std::abs(rowTop - (pdf.topMargin() + 22)) > 1e-6) continue;
            ++moved;
            // Also guards read[i - 1] below.
            ASSERT_GT(i, 0u);
            const ReadText* header = read[i].findText("ক্র. নং");
            ASSERT_NE(header, nullptr) << dags;
            EXPECT_LT(header->y, pdf.topMargin() + 22) << dags;
            // The page before really had no room for it under its last row.
            double lastBottom = 0;
            for (const PageRect& cell : boxesWith(read[i - 1], white, cellOutline)) {
                lastBottom = std::max(lastBottom, cell.bottom);
            }
            // The limit is 841.89 - 45.35 = 796.54, so the last dag row must end below 774.54 for
            // the move to be justified.
            EXPECT_GT(lastBottom + 22, 841.8898 - pdf.bottomMargin()) << dags;
        }
    }
    // Keeps the test from passing without a single moved row, for example after a change of row
    // height.
    EXPECT_GT(moved, 0);
}

TEST(KhatianDetailedPdfPages, AnOwnerSectionStartsOnlyWithRoomForItsBandAndRows) {
    const KhatianAnalysisResult result = analyse(khatianOf(12, 3));
    KhatianDetailedPdf pdf(result, KbPaper::a4, kWeb);
    const auto read = readAll(pdf.build());
    // Content ends at 841.89 - 45.35 = 796.54 points.
    const double limit = 841.8898 - pdf.bottomMargin();
    int bands = 0;
    for (const ReadPage& page : read) {
        for (const PageRect& box : boxesFilled(page, withAlpha(navy, 0x26))) {
            ++bands;
            EXPECT_NEAR(box.bottom - box.top, 34, 1e-9);
            // The room asked for is 78 points plus 20 per dag, but at most 150. Three dags need
            // 138, so a band may start no lower than 658.54; from four dags on (158) the cap
            // applies. Without the cap an owner with many dags could never start on a partly used
            // page, or on any page at all.
            EXPECT_LE(box.top + std::min(78.0 + 20 * 3, 150.0), limit + 1e-6);
        }
    }
    // One band per owner: a section that runs on to another page doesn't repeat its band.
    EXPECT_EQ(bands, 12);
    // Each band carries its number in Bengali digits.
    for (int k = 1; k <= 12; ++k) EXPECT_TRUE(anyPageHas(read, bnCount(k))) << k;
    EXPECT_TRUE(anyPageHas(read, "Owner 12"));
}

TEST(KhatianDetailedPdfPages, AVeryLongOwnerNameShrinksButIsStillDrawn) {
    KhatianDraft draft = khatianOf(1, 1);
    // 120 wide letters are too much for the band at its normal 10.5, so the size goes down to the
    // floor tested in FitFontSizeShrinksInSteps. The whole name is still drawn as one text,
    // neither cut nor wrapped.
    draft.owners[0].name = std::string(120, 'M');
    const KhatianAnalysisResult result = analyse(draft);
    const ReadPage page = readAll(buildKhatianPdfPages(result, 1, KbPaper::a4, kWeb))[0];
    const ReadText* name = page.findText(draft.owners[0].name);
    ASSERT_NE(name, nullptr);
    EXPECT_LE(name->size, 6.5);
    EXPECT_GT(name->size, 6.1);
}

// ---------------------------------------------------------------------------------------------
// Format 2.

TEST(KhatianTablePdfPages, ColumnsFillTheWidthAndTheBodySizeFollowsTheOwners) {
    struct Case {
        int owners;
        double size;
    };
    // The pairs stand on both sides of each change of size: up to 5 owners 8.2, from 6 to 8 owners
    // 7.4, from 9 owners 6.8.
    for (const Case c :
         {Case{1, 8.2}, Case{5, 8.2}, Case{6, 7.4}, Case{8, 7.4}, Case{9, 6.8}, Case{14, 6.8}}) {
        const KhatianAnalysisResult result = analyse(khatianOf(c.owners, 2, false));
        KhatianTablePdf pdf(result, KbPaper::a4, kWeb);
        EXPECT_EQ(pdf.bodySize(), c.size) << c.owners;
        // The page lies sideways, so the long side counts: 841.89 - 45.35 = 796.54 points.
        EXPECT_NEAR(pdf.contentWidth(), 841.8898 - 2 * 22.6772, 1e-3);
        EXPECT_NEAR(pdf.dagColumnWidth(), 0.11 * pdf.contentWidth(), 1e-9);
        EXPECT_NEAR(pdf.totalColumnWidth(), 0.12 * pdf.contentWidth(), 1e-9);
        // The owners share the 77 percent left by the two outer columns. On A4 that is about 122.7
        // points each for 5 owners and 43.8 for 14.
        EXPECT_NEAR(
            pdf.dagColumnWidth() + c.owners * pdf.ownerColumnWidth() + pdf.totalColumnWidth(),
            pdf.contentWidth(), 1e-9);
        const ReadPage page = readAll(pdf.build())[0];
        // The dag number and every owner's figure are drawn at the body size.
        const ReadText* number = page.findText("১০০০");
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->size, c.size);
        int figures = 0;
        for (const ReadText& t : page.texts) {
            // The colour matters: with a single owner the dag's total is 10.000 as well, but
            // totals are green and must not be counted as an owner's figure.
            if (t.text == "১০.০০০" && t.colour == ink) {
                ++figures;
                EXPECT_EQ(t.size, c.size);
            }
        }
        EXPECT_EQ(figures, 2 * c.owners);
        // The last owner column ends where the total column starts.
        const double totalLeft = pdf.sideMargin() + pdf.contentWidth() - pdf.totalColumnWidth();
        const auto greens = boxesFilled(page, paleGreen);
        ASSERT_EQ(greens.size(), 2u);
        EXPECT_NEAR(greens[0].left, totalLeft, 1e-9);
    }
    KhatianTablePdf a4(analyse(khatianOf(3, 1)), KbPaper::a4, kWeb);
    // Fixed numbers, unlike the checks above, which compare the columns with the pdf's own content
    // width: 0.11 * 796.54 = 87.6 and 0.12 * 796.54 = 95.6.
    EXPECT_NEAR(a4.dagColumnWidth(), 87.6, 0.05);
    EXPECT_NEAR(a4.totalColumnWidth(), 95.6, 0.05);
}

TEST(KhatianTablePdfPages, ALandClassMakesATallerRowWithTheClassUnderTheNumber) {
    KhatianDraft draft = khatianOf(2, 0);
    // The second class is just spaces, which has to count as no class and give the lower row.
    draft.dags = {khatian_test::dag("11", "বাস্তু", "40"), khatian_test::dag("12", "  ", "40")};
    const KhatianAnalysisResult result = analyse(draft);
    KhatianTablePdf pdf(result, KbPaper::a4, kWeb);
    const ReadPage page = readAll(pdf.build())[0];
    // Heights and offsets are in points. A numberAt of 0 means that the number's position is not
    // checked.
    struct Row {
        const char* number;
        double height;
        double numberAt;
        double totalAt;
        double percentAt;
    };
    // Figures of a row stand at these offsets below its top.
    const Row rows[] = {{"১১", 30, 13, 13, 24}, {"১২", 22, 0, 9, 18}};
    std::vector<PageRect> dagCells;
    for (const PageRect& box : boxesFilled(page, paleBlue)) {
        // Picks the dag column's cells by their width, since other boxes may have the same fill.
        if (std::abs((box.right - box.left) - pdf.dagColumnWidth()) < 1e-9) dagCells.push_back(box);
    }
    ASSERT_EQ(dagCells.size(), 2u);
    std::vector<const ReadText*> totals;
    std::vector<const ReadText*> percents;
    for (const ReadText& t : page.texts) {
        // Two quarters of 40 shatak make 20.000, half of the dag, hence the 50.000% below. The
        // colour leaves out the same figure where it is printed in another role.
        if (t.text == "২০.০০০" && t.colour == green) totals.push_back(&t);
        if (t.text == "দাগের ৫০.০০০%") percents.push_back(&t);
    }
    ASSERT_EQ(totals.size(), 2u);
    ASSERT_EQ(percents.size(), 2u);
    // Cells, totals and percentages were each gathered in drawing order, so index i means the same
    // row in all three lists.
    for (std::size_t i = 0; i < 2; ++i) {
        const Row& row = rows[i];
        const PageRect& cell = dagCells[i];
        EXPECT_NEAR(cell.bottom - cell.top, row.height, 1e-9) << row.number;
        const ReadText* number = page.findText(row.number);
        ASSERT_NE(number, nullptr);
        if (row.numberAt > 0) {
            EXPECT_NEAR(number->y, cell.top + row.numberAt, 1e-9);
        }
        EXPECT_NEAR(totals[i]->y, cell.top + row.totalAt, 1e-9) << row.number;
        EXPECT_EQ(totals[i]->colour, green);
        EXPECT_NEAR(percents[i]->y, cell.top + row.percentAt, 1e-9) << row.number;
        EXPECT_EQ(percents[i]->size, 6);
    }
    const ReadText* seni = page.findText("বাস্তু");
    ASSERT_NE(seni, nullptr);
    // The class stands 11 points below the number (24 - 13), which is why this row needs 30 points
    // where a row without a class takes 22.
    EXPECT_NEAR(seni->y, dagCells[0].top + 24, 1e-9);
    EXPECT_EQ(seni->size, 6.4);
}

TEST(KhatianTablePdfPages, RowsPastTheBottomContinueUnderARepeatedHeader) {
    const KhatianAnalysisResult result = analyse(khatianOf(3, 60));
    KhatianTablePdf pdf(result, KbPaper::a4, kWeb);
    const auto read = readAll(pdf.build());
    ASSERT_GE(read.size(), 3u);
    // The page lies sideways, so its height is A4's short side.
    expectBoxesAboveBottomMargin(read, 595.2756, pdf.bottomMargin());
    // In this format body cells carry the header's outline colour and the header itself is navy,
    // unlike the detailed report's tables.
    expectRowsUnderAHeader(read, white, headerOutline, navy);
    for (std::size_t i = 0; i < read.size(); ++i) {
        const ReadPage& page = read[i];
        // The title block only on the first page; the owners' header on every page with rows.
        EXPECT_EQ(page.findText("খতিয়ান বিশ্লেষণ রিপোর্ট — ছক (ফরমেট ২)") != nullptr, i == 0) << i;
        // A page may hold only what follows the table, and then it needs no owners' header.
        if (boxesWith(page, white, headerOutline).empty()) continue;
        const auto owners = textsStartingWith(page, "Owner ");
        EXPECT_EQ(owners.size(), 3u) << "page " << i + 1;
        if (i > 0) {
            // A repeated header stands at the top of the page, so the names lie above 19.84 + 40 =
            // 59.84.
            for (const ReadText* t : owners) EXPECT_LT(t->y, pdf.topMargin() + 40);
        }
    }
    // The totals row is never alone: its page has the header above it.
    int totalsPages = 0;
    for (const ReadPage& page : read) {
        const ReadText* totals = page.findText("সর্বমোট");
        if (!totals) continue;
        ++totalsPages;
        const ReadText* header = page.findText("দাগ নং");
        ASSERT_NE(header, nullptr);
        EXPECT_LT(header->y, totals->y);
    }
    // The totals row closes the table once and isn't repeated at each page break.
    EXPECT_EQ(totalsPages, 1);
    // Each dag appears once.
    int rows = 0;
    for (const ReadPage& page : read) {
        // khatianOf gives each dag the class নাল, so counting that text counts the rows. A row
        // drawn twice around a page break would raise the sum above 60.
        for (const ReadText& t : page.texts) rows += t.text == "নাল" ? 1 : 0;
    }
    EXPECT_EQ(rows, 60);
}

TEST(KhatianTablePdfPages, HeaderCellsAndSummaryOfAPartialAnalysis) {
    KhatianDraft draft = khatianOf(2, 1);
    draft.location.totalOwners = "৫";
    draft.location.analyzeCount = "২";
    draft.owners[0].father = "Karim";
    // The relation's label follows the type even though no name is given, so the cell reads
    // "স্বামী: —" with a dash for the name.
    draft.owners[1].fatherType = KbRelation::husband;
    const KhatianAnalysisResult result = analyse(draft);
    KhatianTablePdf pdf(result, KbPaper::a4, kWeb);
    const ReadPage page = readAll(pdf.build())[0];
    const ReadText* name = page.findText("Owner 1");
    ASSERT_NE(name, nullptr);
    const ReadText* relation = page.findText("পিতা: Karim");
    // The pointer stays valid after the temporary vectors are gone, because it leads into
    // page.texts.
    const ReadText* share =
        textsStartingWith(page, "অংশ: ").empty() ? nullptr : textsStartingWith(page, "অংশ: ")[0];
    ASSERT_TRUE(relation && share);
    // Name, relation and share follow each other 9 points apart. This holds for a name of one
    // line; a second name line pushes the others down.
    EXPECT_NEAR(relation->y - name->y, 9, 1e-9);
    EXPECT_NEAR(share->y - name->y, 18, 1e-9);
    EXPECT_EQ(share->text, "অংশ: ০.২৫০ অংশ");
    // White with an alpha of 0xD9, 217 of 255 or about 85 percent.
    EXPECT_EQ(relation->colour, 0xD9FFFFFFu);
    EXPECT_NE(page.findText("স্বামী: —"), nullptr);
    EXPECT_NE(page.findText("(হিসাবকৃত)"), nullptr);
    // Location line, totals row and summary.
    EXPECT_FALSE(textsStartingWith(page, "জেলা: মুন্সীগঞ্জ  |  উপজেলা: শ্রীনগর").empty());
    EXPECT_FALSE(textsStartingWith(page, "example.org  •  প্রস্তুতকাল: ").empty());
    EXPECT_NE(page.findText("সর্বমোট"), nullptr);
    std::string summary;
    for (const ReadText& t : page.texts) {
        // The summary is drawn as several texts, recognised by font and size. They are joined with
        // spaces so that an item can be found even if it was split between words.
        if (t.font == 1 && t.size == 8.4) summary += t.text + " ";
    }
    // The khatian has 40 shatak, the two quarter shares take 20, and 40 - 20 = 20 is left for the
    // 5 - 2 = 3 other owners.
    EXPECT_NE(summary.find("মোট খতিয়ান জমি: ৪০.০০০ শতক"), std::string::npos) << summary;
    EXPECT_NE(summary.find("হিসাবকৃত জমি: ২০.০০০ শতক"), std::string::npos) << summary;
    EXPECT_NE(summary.find("অবশিষ্ট (৩ জন মালিক): ২০.০০০ শতক"), std::string::npos) << summary;
    EXPECT_FALSE(textsStartingWith(page, "⚠ এই রিপোর্টটি শুধুমাত্র তথ্যমূলক উদ্দেশ্যে।").empty());

    // A full analysis has no remainder item.
    const ReadPage full =
        readAll(buildKhatianPdfPages(analyse(khatianOf(2, 1)), 2, KbPaper::a4, kWeb))[0];
    // Whether a remainder is shown depends on the counts, not on the shares: these two owners hold
    // just half of the land, but with blank counts nothing is listed as left over.
    for (const ReadText& t : full.texts)
        EXPECT_EQ(t.text.find("অবশিষ্ট"), std::string::npos) << t.text;
}

TEST(KhatianTablePdfPages, AnOwnerNameOfThreeLinesShowsItsFirstTwo) {
    KhatianDraft draft = khatianOf(12, 1);
    draft.owners[0].name = "Aaaaaaaaa Bbbbbbbbb Ccccccccc";
    const KhatianAnalysisResult result = analyse(draft);
    KhatianTablePdf pdf(result, KbPaper::a4, kWeb);
    // Makes sure that the name really needs three lines. Twelve owners leave 0.77 * 796.54 / 12 =
    // 51.1 points a column, or 45.1 for the text, so each word gets a line of its own.
    ASSERT_EQ(wrapReportText(draft.owners[0].name, pdf.ownerColumnWidth() - 6, 7.8).size(), 3u);
    const ReadPage page = readAll(pdf.build())[0];
    const ReadText* first = page.findText("Aaaaaaaaa");
    const ReadText* second = page.findText("Bbbbbbbbb");
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(second->y - first->y, 9, 1e-9);
    // The third line is dropped, while the relation line below the name is still drawn.
    EXPECT_EQ(page.findText("Ccccccccc"), nullptr);
    EXPECT_NE(page.findText("পিতা: —"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// File name.

TEST(KhatianPdfFileName, CleanedMouzaAndNumberDateAndFormat) {
    struct Case {
        const char* mouza;
        const char* number;
        int format;
        QString expected;
    };
    const QString base = QStringLiteral("খতিয়ান-বিশ্লেষণ");
    // Characters not allowed in file names and control characters are removed, not replaced, and
    // the ends are trimmed. Inner spaces stay, so "x * y" keeps two of them. A part that ends up
    // empty loses its hyphen too, and format 2 adds the ending ছক.
    const Case cases[] = {
        {"রামপুর", "১২৩", 2, base + QStringLiteral("-রামপুর-১২৩-20261215-ছক.pdf")},
        {"রামপুর", "১২৩", 1, base + QStringLiteral("-রামপুর-১২৩-20261215.pdf")},
        {" a/b:c ", "", 1, base + QStringLiteral("-abc-20261215.pdf")},
        {"", "", 1, base + QStringLiteral("-20261215.pdf")},
        {"\\/:*?\"<>|", " | ", 2, base + QStringLiteral("-20261215-ছক.pdf")},
        {"x * y", "7", 1, base + QStringLiteral("-x  y-7-20261215.pdf")},
        {"Line\none\t", "8\r", 1, base + QStringLiteral("-Lineone-8-20261215.pdf")},
    };
    for (const Case& c : cases) {
        // Filled by hand without an analysis, as the name needs no more than the mouza, the
        // number, the creation time and the format.
        KhatianAnalysisResult result;
        result.location.mouza = c.mouza;
        result.location.khatianNo = c.number;
        result.createdAt = kNow;
        EXPECT_EQ(khatianPdfFileName(result, c.format), c.expected) << c.mouza;
    }
}

}  // namespace
