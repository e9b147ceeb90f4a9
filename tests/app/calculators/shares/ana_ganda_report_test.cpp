// The ana-ganda converter's printed reports read back from their pages: the decimal conversion,
// the 16-ana check with its status box and symbol legend, the co-sharer distribution, the file
// names, and page breaks with many co-sharers.
#include "calculators/shares/ana_ganda_report.h"

#include <gtest/gtest.h>

#include "ana_ganda_report_reader.h"
#include "calculators/shares/ana_ganda_elements.h"
#include "shell/common/bengali_text.h"

using namespace quillmark;
using namespace quillmark::calc;
using namespace quillmark::testing;

namespace {

const std::string kWeb = "survey.example";
constexpr double W = report_layout::contentWidth;
constexpr std::uint32_t kDark = 0xFF0F172A;

// A zero share written in full: all five units are named even when every count is zero.
const std::string kZeroFull = "০ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল";
const std::string kNotGiven = "উল্লেখ করা হয়নি";

// The weights and alignments must match those of the printed table. tableRows() takes a text only
// if it lies within 1e-6 of an anchor, so a column whose width changes drops out of the rows read
// back. The weights add up to 9.9, so the first column's centre is at margin + 0.3 / 9.9 of the
// content width.
const std::vector<double> kCheckAnchors = columnAnchors({0.6, 2.3, 1.8, 3.4, 1.8}, "clclc");
// The same for the distribution table, whose weights add up to 10.6.
const std::vector<double> kDistributionAnchors = columnAnchors({0.8, 3.0, 2.6, 1.8, 2.4}, "clccc");

std::string u8(const QString& text) {
    return text.toStdString();
}

// ---------------------------------------------------------------------------------------------
// The frame every report shares

TEST(AnaGandaReportFrame, HeaderWatermarkAndFooterAreTheConvertersOwn) {
    const std::vector<ReadPage> pages = readReport(decimalConversionReport("0.5", kWeb));
    ASSERT_EQ(pages.size(), 1u);
    const ReadPage& page = pages[0];
    const ReadText* title = page.findText("আনা-গণ্ডা-কড়া-ক্রান্তি ক্যালকুলেটর রিপোর্ট");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->colour, kReportAccent);
    EXPECT_TRUE(hasText(page, "খতিয়ানের নিখুঁত অংশ ও শরিকের বন্টন"));
    // The web address: watermark (40 pt), header line (10 pt) and footer (9 pt).
    std::vector<double> webSizes;
    // The texts come in drawing order, so the comparison below checks three things at once: the
    // address is drawn exactly three times, in these sizes, and the watermark comes first, under
    // everything else.
    for (const ReadText& t : page.texts) {
        if (t.text == kWeb) webSizes.push_back(t.size);
    }
    EXPECT_EQ(webSizes, (std::vector<double>{40, 10, 9}));
    EXPECT_TRUE(hasText(page, "আনা-গণ্ডা ক্যালকুলেটর · Quillmark"));
    EXPECT_TRUE(hasText(page, "পৃষ্ঠা ১ / ১"));
    const ReadText* section = page.findText("# দশমিক থেকে রূপান্তর");
    ASSERT_TRUE(section);
    EXPECT_EQ(section->colour, kReportAccent);
}

TEST(AnaGandaReportFrame, FileNameNamesTheModeAndTheDay) {
    const QDate day(2025, 1, 31);
    // A mode outside 0 to 2 takes the name of the nearest one: -3 gives that of mode 0 and 7 that
    // of mode 2. The day is passed in, so the names do not depend on the date of the run.
    const std::pair<int, const char*> cases[] = {
        {0, "আনা-গণ্ডা-জমি-বন্টন-20250131.pdf"},    {1, "আনা-গণ্ডা-খতিয়ান-যাচাই-20250131.pdf"},
        {2, "আনা-গণ্ডা-দশমিক-হিস্যা-20250131.pdf"}, {-3, "আনা-গণ্ডা-জমি-বন্টন-20250131.pdf"},
        {7, "আনা-গণ্ডা-দশমিক-হিস্যা-20250131.pdf"},
    };
    for (const auto& [mode, expected] : cases) {
        EXPECT_EQ(u8(anaGandaReportFileName(mode, day)), expected) << mode;
    }
    // Two-digit month and one-digit day: the 5th must be padded to "05".
    EXPECT_EQ(u8(anaGandaReportFileName(1, QDate(2026, 12, 5))),
              "আনা-গণ্ডা-খতিয়ান-যাচাই-20261205.pdf");
}

// ---------------------------------------------------------------------------------------------
// Decimal conversion

TEST(AnaGandaDecimalReport, FourRowsOfTheTypedDecimal) {
    // The typed text and the four values of its report: the decimal as typed in Bengali digits,
    // the five units, the short symbol, and the share in thousandths.
    struct Case {
        const char* typed;
        std::string decimal;
        std::string full;
        std::string symbol;
        std::string modern;
    };
    // The first row repeats what was typed even when it is no usable share: "-0.25", "abc" and
    // "Infinity" stay readable there while the other three rows count them as zero. An empty field
    // is shown as ০. The last value is the decimal times 1000 with three decimals and grouped
    // digits: 1 gives ১,০০০.০০০ and 0.000013 gives ০.০১৩.
    const Case cases[] = {
        {"0.5", "০.৫ অংশ", "৮ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "৷৷", "৫০০.০০০ অংশ"},
        {"1", "১ অংশ", "১৬ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "১ (সম্পূর্ণ)", "১,০০০.০০০ অংশ"},
        {"০.২৫", "০.২৫ অংশ", "৪ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "৷", "২৫০.০০০ অংশ"},
        // One til is 1 / 76,800 = 0.0000130208...: 0.000013 × 76,800 = 0.9984 rounds to 1 til.
        {"0.000013", "০.০০০০১৩ অংশ", "০ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ১ তিল", "১ তিল", "০.০১৩ অংশ"},
        {"", "০ অংশ", kZeroFull, "০", "০.০০০ অংশ"},
        {"-0.25", "-০.২৫ অংশ", kZeroFull, "০", "০.০০০ অংশ"},
        {"abc", "abc অংশ", kZeroFull, "০", "০.০০০ অংশ"},
        {"Infinity", "Infinity অংশ", kZeroFull, "০", "০.০০০ অংশ"},
    };
    for (const Case& c : cases) {
        const std::vector<ReadPage> pages = readReport(decimalConversionReport(c.typed, kWeb));
        ASSERT_EQ(pages.size(), 1u) << c.typed;
        const ReadPage& page = pages[0];
        EXPECT_EQ(rowValue(page, "খতিয়ানের দশমিক অংশ:"), c.decimal) << c.typed;
        EXPECT_EQ(rowValue(page, "আনা-গণ্ডায় রূপান্তর:"), c.full) << c.typed;
        EXPECT_EQ(rowValue(page, "সাঙ্কেতিক রূপ:"), c.symbol) << c.typed;
        EXPECT_EQ(rowValue(page, "আধুনিক একক (১০০০ অংশে):"), c.modern) << c.typed;
        // rowValue() gives only the text, so the colour has to be read from the drawn line itself.
        const ReadText* value = firstLineAfter(page, "সাঙ্কেতিক রূপ:");
        ASSERT_TRUE(value);
        EXPECT_EQ(value->colour, kReportAccent);
    }
}

// ---------------------------------------------------------------------------------------------
// 16-ana check

TEST(AnaGandaCheckStatus, CompleteShortAndOver) {
    // The total is a whole number of til, and 16 ana are 76,800 of them, so the check is exact:
    // one til less is already a shortage. The difference is split into 4,800 til to the ana, 240
    // to the ganda, 60 to the kora and 20 to the kranti. An empty khatian lacks the full 16 ana.
    const std::pair<std::int64_t, const char*> cases[] = {
        {76800, "১৬ আনা সম্পূর্ণ মিলেছে! (১.০০০ অংশ)"},
        {76799, "১৬ আনা পূর্ণ হয়নি। অংশ বাকি আছে। ঘাটতি: ০আ ০গ ০ক ০ক্র ১তি"},
        {0, "১৬ আনা পূর্ণ হয়নি। অংশ বাকি আছে। ঘাটতি: ১৬আ ০গ ০ক ০ক্র ০তি"},
        // 2 ana 5 ganda 1 kora 2 kranti 3 til = 9,600 + 1,200 + 60 + 40 + 3 til.
        {76800 - 10903, "১৬ আনা পূর্ণ হয়নি। অংশ বাকি আছে। ঘাটতি: ২আ ৫গ ১ক ২ক্র ৩তি"},
        {76800 + 9600 + 1200, "খতিয়ানে ভুল! ১৬ আনার চেয়ে বেশি হয়েছে। বেশি: ২আ ৫গ ০ক ০ক্র ০তি"},
    };
    for (const auto& [til, expected] : cases) {
        EXPECT_EQ(u8(khatianCheckStatus(til)), expected) << til;
    }
}

TEST(AnaGandaCheckLegend, EachUnitWithItsSignAndCount) {
    // Different counts can share a sign: 8 of 16 ana and 2 of 4 kora are both a half and both
    // drawn ৷৷. Ganda and til are written as digits.
    const AnaGandaShare share{8, 5, 2, 1, 0};
    const std::pair<AnaUnit, const char*> cases[] = {
        {AnaUnit::ana, "আনা: ৷৷ = ৮ আনা"},  {AnaUnit::ganda, "গণ্ডা: ৫ = ৫ গণ্ডা"},
        {AnaUnit::kora, "কড়া: ৷৷ = ২ কড়া"}, {AnaUnit::kranti, "ক্রান্তি: ৴ = ১ ক্রান্তি"},
        {AnaUnit::til, "তিল: ০ = ০ তিল"},
    };
    for (const auto& [unit, expected] : cases) {
        EXPECT_EQ(u8(unitLegendLine(unit, share)), expected);
    }
    // A zero kora is a dash, whereas the zero til above is the digit ০.
    EXPECT_EQ(u8(unitLegendLine(AnaUnit::kora, AnaGandaShare{})), "কড়া: — = ০ কড়া");
    // Sixteen ana are the sign ১, one whole, here without the word "সম্পূর্ণ" that the symbol
    // column adds.
    EXPECT_EQ(u8(unitLegendLine(AnaUnit::ana, AnaGandaShare{16, 0, 0, 0, 0})), "আনা: ১ = ১৬ আনা");
}

TEST(AnaGandaCheckReport, DetailsTableStatusAndLegend) {
    // The three details are given with stray blanks, which must be trimmed. The owners' names
    // below are treated differently.
    const KhatianReportInfo info{"  BRS ", " ১২৩/ক ", "  মিরপুর"};
    const std::vector<ReportCoSharer> owners = {
        {"  Rahim ", {8, 0, 0, 0, 0}}, {"", {4, 10, 0, 0, 0}}, {"Karim", {1, 10, 0, 0, 0}}};
    const std::vector<ReadPage> pages = readReport(khatianCheckReport(info, owners, kWeb));
    ASSERT_EQ(pages.size(), 1u);
    const ReadPage& page = pages[0];
    EXPECT_TRUE(hasText(page, "# খতিয়ান যাচাই (১৬ আনা)"));
    EXPECT_EQ(rowValue(page, "জরিপ:"), "BRS");
    EXPECT_EQ(rowValue(page, "খতিয়ান নং / নাম:"), "১২৩/ক");
    EXPECT_EQ(rowValue(page, "মৌজা:"), "মিরপুর");

    // 8 + 4½ + 1½ ana = 14 ana: 2 ana short.
    const std::vector<Cells> rows = tableRows(page, kCheckAnchors);
    // The decimal has at least three places and more where the share needs them: 8 / 16 is ০.৫০০,
    // but 4.5 / 16 is ০.২৮১২৫ and 1.5 / 16 is ০.০৯৩৭৫. The footer row is the one with an empty
    // number cell, which the other tests use to tell it from the owners.
    const std::vector<Cells> expected = {
        {"১", "Rahim ", "৷৷", "৮ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "০.৫০০"},
        {"২", "", "৷ ১০ গণ্ডা", "৪ আনা ১০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "০.২৮১২৫"},
        {"৩", "Karim", "৴ ১০ গণ্ডা", "১ আনা ১০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "০.০৯৩৭৫"},
        {"", "মোট যোগফল:", "", "১৪ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল", "০.৮৭৫"},
    };
    // The name goes in untrimmed; the cell wrapping drops only the blanks before its first
    // word, so the trailing one is still there.
    EXPECT_EQ(rows, expected);

    // The owners hold 14 × 4,800 = 67,200 til, so 9,600 til are missing, which is 2 ana.
    const std::string status = "স্ট্যাটাস: ১৬ আনা পূর্ণ হয়নি। অংশ বাকি আছে। ঘাটতি: ২আ ০গ ০ক ০ক্র ০তি";
    const ReadText* statusLine = page.findText(status);
    ASSERT_TRUE(statusLine);
    // Twelve points inside the box's left edge at 40.
    EXPECT_DOUBLE_EQ(statusLine->x, 52);
    EXPECT_DOUBLE_EQ(statusLine->size, 10);
    EXPECT_EQ(statusLine->colour, kDark);
    EXPECT_EQ(statusLine->font, static_cast<int>(PdfTextFont::bold));
    // Its box: pale, outlined, across the content width, one line high (14 + 14), the line 17
    // below its top.
    bool boxFound = false;
    for (const ReadPath& path : page.paths) {
        // The box is recognised by its fill, its outline colour and its line width together. Paths
        // that differ in one of them are passed over.
        if (path.fill != report_layout::pale || path.stroke != report_layout::cellBorder) continue;
        if (!near(path.width, 0.8)) continue;
        const PageRect box = path.box();
        EXPECT_DOUBLE_EQ(box.left, 40);
        EXPECT_NEAR(box.right, 40 + W, 1e-9);
        EXPECT_NEAR(box.bottom - box.top, 28, 1e-9);
        EXPECT_NEAR(statusLine->y, box.top + 17, 1e-9);
        boxFound = true;
    }
    // Without this the test would pass when no path matched, since the checks inside the loop
    // would not run.
    EXPECT_TRUE(boxFound);

    EXPECT_TRUE(hasText(page, "চিহ্নের ব্যাখ্যা"));
    const ReadText* head = page.findText("২.  — ৷ ১০ গণ্ডা");
    ASSERT_TRUE(head) << "an empty name leaves nothing between the dot and the dash";
    EXPECT_EQ(head->font, static_cast<int>(PdfTextFont::bold));
    // The legend spells out the second owner's share, 4 ana 10 ganda. Kora and kranti are zero and
    // shown as dashes, but til as ০, and the units without a count are not left out.
    const ReadText* legend = page.findText(
        "আনা: ৷ = ৪ আনা · গণ্ডা: ১০ = ১০ গণ্ডা · কড়া: — = ০ কড়া · ক্রান্তি: — = ০ ক্রান্তি · তিল: ০ = ০ "
        "তিল");
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->colour, report_layout::grey);
    EXPECT_DOUBLE_EQ(legend->size, 8.8);
    EXPECT_TRUE(hasText(page, "৩. Karim — ৴ ১০ গণ্ডা"));
}

// A detail of blanks alone counts as not given, just like an empty one. With no owners the report
// is still a full page: the table keeps its footer with a zero total, and the status reports all
// 16 ana as missing.
TEST(AnaGandaCheckReport, EmptyDetailsAndNoOwners) {
    const std::vector<ReadPage> pages =
        readReport(khatianCheckReport(KhatianReportInfo{"", "   ", ""}, {}, kWeb));
    ASSERT_EQ(pages.size(), 1u);
    const ReadPage& page = pages[0];
    for (const char* label : {"জরিপ:", "খতিয়ান নং / নাম:", "মৌজা:"}) {
        EXPECT_EQ(rowValue(page, label), kNotGiven) << label;
    }
    const std::vector<Cells> rows = tableRows(page, kCheckAnchors);
    ASSERT_EQ(rows.size(), 1u) << "only the footer row";
    EXPECT_EQ(rows[0], (Cells{"", "মোট যোগফল:", "", kZeroFull, "০.০০০"}));
    EXPECT_TRUE(hasText(page, "স্ট্যাটাস: ১৬ আনা পূর্ণ হয়নি। অংশ বাকি আছে। ঘাটতি: ১৬আ ০গ ০ক ০ক্র ০তি"));
}

TEST(AnaGandaCheckReport, ExactlySixteenAnaAndMoreThanIt) {
    const std::vector<ReportCoSharer> whole = {{"A", {8, 0, 0, 0, 0}}, {"B", {8, 0, 0, 0, 0}}};
    EXPECT_TRUE(hasText(readReport(khatianCheckReport({}, whole, kWeb))[0],
                        "স্ট্যাটাস: ১৬ আনা সম্পূর্ণ মিলেছে! (১.০০০ অংশ)"));
    // The smallest possible excess: 76,801 til.
    const std::vector<ReportCoSharer> over = {{"A", {16, 0, 0, 0, 0}}, {"B", {0, 0, 0, 0, 1}}};
    const ReadPage page = readReport(khatianCheckReport({}, over, kWeb))[0];
    EXPECT_TRUE(
        hasText(page, "স্ট্যাটাস: খতিয়ানে ভুল! ১৬ আনার চেয়ে বেশি হয়েছে। বেশি: ০আ ০গ ০ক ০ক্র ১তি"));
    const std::vector<Cells> rows = tableRows(page, kCheckAnchors);
    // Two owners and the footer row.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][2], "১ (সম্পূর্ণ)");
    // The sum is not cut off at 16 ana: the extra til stays visible in the footer.
    EXPECT_EQ(rows[2][3], "১৬ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ১ তিল");
    // 76,801 / 76,800 = 1.00001302..., shown with six places. With three it would look like an
    // exact match.
    EXPECT_EQ(rows[2][4], "১.০০০০১৩");
}

TEST(AnaGandaCheckReport, ManyOwnersBreakPagesAndKeepEachLegendWithItsHead) {
    std::vector<ReportCoSharer> owners;
    // Every owner has the same share, 5 ganda 1 kora 1 kranti 7 til, so one legend text fits all
    // 70 heads. The total is above 16 ana, which does not matter here.
    for (int i = 1; i <= 70; ++i)
        owners.push_back({QStringLiteral("Owner %1").arg(i), {0, 5, 1, 1, 7}});
    const std::vector<ReadPage> pages = readReport(khatianCheckReport({}, owners, kWeb));
    // At least three pages, so that there are a first, a middle and a last one. It also makes
    // pages[1] below valid.
    ASSERT_GE(pages.size(), 3u);
    const std::size_t n = pages.size();

    int bodyRows = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const ReadPage& page = pages[k];
        // Page numbers in Bengali digits, counting every page.
        const std::string expectedFooter = "পৃষ্ঠা " + formatBengaliDigits(std::to_string(k + 1)) +
                                           " / " + formatBengaliDigits(std::to_string(n));
        EXPECT_TRUE(hasText(page, expectedFooter)) << expectedFooter;
        const std::vector<Cells> rows = tableRows(page, kCheckAnchors);
        // Counts the rows with a number. The footer row has none, and the wrapped lines of a cell
        // start no new row.
        for (const Cells& row : rows) bodyRows += row[0].empty() ? 0 : 1;
        // A page that holds table rows starts them under the table's header band.
        if (!rows.empty()) {
            EXPECT_TRUE(hasText(page, "মালিক / শরিকের নাম")) << "page " << k + 1;
        }
        // Nothing is drawn below the content bottom but the footer.
        for (const ReadText& t : page.texts) {
            if (near(t.size, 40)) continue;  // the watermark
            // A text lower than the content bottom has to sit on the footer's line. Anything else
            // there means that a row or legend ran past the page break.
            if (t.y > report_layout::contentBottom) {
                EXPECT_NEAR(t.y, report_layout::footerTextY, 1e-9) << t.text;
            }
        }
    }
    // Over all pages together: no owner is lost or repeated where the table breaks.
    EXPECT_EQ(bodyRows, 70);
    EXPECT_TRUE(hasText(pages[1], "মালিক / শরিকের নাম")) << "the header repeats after the break";

    // Each head and its legend line share a page.
    const std::string legend =
        "আনা: ০ = ০ আনা · গণ্ডা: ৫ = ৫ গণ্ডা · কড়া: ৷ = ১ কড়া · ক্রান্তি: ৴ = ১ ক্রান্তি · তিল: ৭ = ৭ "
        "তিল";
    int heads = 0;
    for (const ReadPage& page : pages) {
        // The texts are in drawing order within one page, so the legend must be the very next text
        // after its head. If the break fell between them, the next text would be a different one,
        // or there would be none.
        for (std::size_t i = 0; i < page.texts.size(); ++i) {
            const std::string& text = page.texts[i].text;
            // The dot before the name is found in the legend heads only, because the table draws
            // the number and the name in separate cells.
            if (text.find(". Owner ") == std::string::npos) continue;
            ++heads;
            ASSERT_LT(i + 1, page.texts.size()) << text;
            EXPECT_EQ(page.texts[i + 1].text, legend) << text;
        }
    }
    EXPECT_EQ(heads, 70);
    // The running number is in Bengali digits while the name keeps the Latin ones it was typed
    // with. The zero ana is left out of the symbol.
    EXPECT_EQ(countText(pages, "৭০. Owner 70 — ৫ গণ্ডা ৷ ৴ ৭ তিল"), 1);
}

// ---------------------------------------------------------------------------------------------
// Distribution

TEST(AnaGandaDistributionReport, TwoHalvesOfOneHundred) {
    // Two equal halves, so the allocated land equals the total and the allocated share is exactly
    // 1.
    const std::vector<ReportCoSharer> sharers = {{"শরিক ১", {8, 0, 0, 0, 0}},
                                                 {"শরিক ২", {8, 0, 0, 0, 0}}};
    const std::vector<ReadPage> pages =
        readReport(coSharerDistributionReport(sharers, "100", "শতক", kWeb));
    ASSERT_EQ(pages.size(), 1u);
    const ReadPage& page = pages[0];
    EXPECT_TRUE(hasText(page, "# একাধিক শরিকের জমি বন্টন"));

    // The two summary cards, values at 13 pt in the accent colour.
    const double cardWidth = (W - 10) / 2;
    // The total is shown as typed, without added decimals, whereas the calculated land beside it
    // has three.
    EXPECT_EQ(valueAfter(page, "মোট জমি:", 13, 50), "১০০ শতক");
    EXPECT_EQ(valueAfter(page, "মোট বণ্টিত জমি:", 13, 50 + cardWidth + 10),
              "১০০.০০০ শতক (১.০০০ অংশ)");
    const ReadText* cardValue = firstLineAfter(page, "মোট জমি:");
    ASSERT_TRUE(cardValue);
    EXPECT_EQ(cardValue->colour, kReportAccent);

    const std::vector<Cells> rows = tableRows(page, kDistributionAnchors);
    const std::vector<Cells> expected = {
        {"১", "শরিক ১", "৷৷", "৫০.০০০%", "৫০.০০০ শতক"},
        {"২", "শরিক ২", "৷৷", "৫০.০০০%", "৫০.০০০ শতক"},
        {"", "মোট", "", "১০০.০০০%", "১০০.০০০ শতক"},
    };
    EXPECT_EQ(rows, expected);

    // The received land column is tinted in the body rows only.
    const double weightSum = 0.8 + 3.0 + 2.6 + 1.8 + 2.4;
    // The left edge of the last column: the four columns before it take 8.2 of the 10.6 weight
    // units.
    const double left = 40 + (0.8 + 3.0 + 2.6 + 1.8) * W / weightSum;
    int tinted = 0;
    for (const ReadPath& path : page.paths) {
        // The tint is a colour of its own, so the fill alone picks out these cells.
        if (path.fill != 0xFFECFDF5u) continue;
        ++tinted;
        EXPECT_NEAR(path.box().left, left, 1e-9);
        EXPECT_NEAR(path.box().right, 40 + W, 1e-9);
    }
    // Two co-sharers, two tinted cells: a third would mean that the footer row was tinted too.
    EXPECT_EQ(tinted, 2);
    const std::string formula =
        "সূত্র: অংশ = আনা/১৬ + গণ্ডা/৩২০ + কড়া/১২৮০ + ক্রান্তি/৩৮৪০ + তিল/৭৬৮০০; "
        "প্রাপ্ত জমি = মোট জমি × অংশ।";
    // The formula is wrapped with the report's own function at the same width and size, so the
    // test need not know where the lines break, only that every line is on the page.
    for (const std::string& line : wrapReportText(formula, W, 8.8)) {
        const ReadText* text = page.findText(line);
        ASSERT_TRUE(text) << line;
        EXPECT_EQ(text->colour, report_layout::grey);
        EXPECT_DOUBLE_EQ(text->size, 8.8);
    }
}

TEST(AnaGandaDistributionReport, TypedTotalsUnitsAndFractions) {
    struct Case {
        const char* name;
        QString total;
        QString unit;
        AnaGandaShare share;
        std::string totalCard;
        std::string allocatedCard;
        Cells row;
    };
    // The total card repeats the typed text, while the calculation takes an empty or unreadable
    // total as zero. A negative total is calculated with its sign, -50 × 0.5 = -25, unlike a
    // negative decimal share, which the conversion report counts as zero. Bengali digits and group
    // commas are read: 1,240.8 × 2/16 = 155.1. A zero share still gets its row, with ০ as its
    // symbol.
    const Case cases[] = {
        {"empty total",
         "",
         "শতক",
         {4, 0, 0, 0, 0},
         "০ শতক",
         "০.০০০ শতক (০.২৫০ অংশ)",
         {"১", "X", "৷", "২৫.০০০%", "০.০০০ শতক"}},
        {"unreadable total",
         "abc",
         "একর",
         {4, 0, 0, 0, 0},
         "abc একর",
         "০.০০০ একর (০.২৫০ অংশ)",
         {"১", "X", "৷", "২৫.০০০%", "০.০০০ একর"}},
        {"negative total kept",
         "-50",
         "বর্গফুট",
         {8, 0, 0, 0, 0},
         "-৫০ বর্গফুট",
         "-২৫.০০০ বর্গফুট (০.৫০০ অংশ)",
         {"১", "X", "৷৷", "৫০.০০০%", "-২৫.০০০ বর্গফুট"}},
        {"Bengali digits and groups",
         "১,২৪০.৮",
         "অযুতাংশ",
         {2, 0, 0, 0, 0},
         "১,২৪০.৮ অযুতাংশ",
         "১৫৫.১০০ অযুতাংশ (০.১২৫ অংশ)",
         {"১", "X", "৵", "১২.৫০০%", "১৫৫.১০০ অযুতাংশ"}},
        {"zero share",
         "10",
         "শতক",
         {},
         "১০ শতক",
         "০.০০০ শতক (০.০০০ অংশ)",
         {"১", "X", "০", "০.০০০%", "০.০০০ শতক"}},
    };
    for (const Case& c : cases) {
        const ReadPage page =
            readReport(coSharerDistributionReport({{"X", c.share}}, c.total, c.unit, kWeb))[0];
        EXPECT_EQ(valueAfter(page, "মোট জমি:", 13, 50), c.totalCard) << c.name;
        // The x is that of the second card: (W - 10) / 2 is the card width and the last 10 the
        // gap.
        EXPECT_EQ(valueAfter(page, "মোট বণ্টিত জমি:", 13, 50 + (W - 10) / 2 + 10), c.allocatedCard)
            << c.name;
        const std::vector<Cells> rows = tableRows(page, kDistributionAnchors);
        // The single co-sharer and the footer row.
        ASSERT_EQ(rows.size(), 2u) << c.name;
        EXPECT_EQ(rows[0], c.row) << c.name;
    }
}

TEST(AnaGandaDistributionReport, ManyCoSharersRepeatTheTableHeader) {
    std::vector<ReportCoSharer> sharers;
    // Four ganda are 4 / 320 = 1/80 of the whole, so from a total of 80 every co-sharer gets
    // exactly 1.000.
    for (int i = 0; i < 80; ++i)
        sharers.push_back({QStringLiteral("S%1").arg(i + 1), {0, 4, 0, 0, 0}});
    const std::vector<ReadPage> pages =
        readReport(coSharerDistributionReport(sharers, "80", "শতক", kWeb));
    ASSERT_GE(pages.size(), 2u);
    int body = 0;
    for (const ReadPage& page : pages) {
        const std::vector<Cells> rows = tableRows(page, kDistributionAnchors);
        // A page without table rows, such as one with only the closing formula, needs no header.
        if (!rows.empty()) {
            EXPECT_TRUE(hasText(page, "শরিকের নাম"));
        }
        for (const Cells& row : rows) {
            // The empty number cell marks the footer row, wherever the page breaks have put it.
            if (row[0].empty()) {
                // 80 × 4 ganda = 320 ganda = 16 ana: the whole land.
                EXPECT_EQ(row, (Cells{"", "মোট", "", "১০০.০০০%", "৮০.০০০ শতক"}));
            } else {
                ++body;
                EXPECT_EQ(row[4], "১.০০০ শতক");
            }
        }
    }
    // Summed over the pages, so a row dropped or drawn twice at a break is noticed.
    EXPECT_EQ(body, 80);
    const std::string last = "পৃষ্ঠা " + formatBengaliDigits(std::to_string(pages.size())) + " / " +
                             formatBengaliDigits(std::to_string(pages.size()));
    EXPECT_TRUE(hasText(pages.back(), last));
}

// ---------------------------------------------------------------------------------------------
// The calculator's rows as report lines

TEST(AnaGandaReportRows, NamesAsTypedInTheirOrder) {
    // The calculator keeps its rows through unique pointers. The conversion reads them and gives
    // back plain values in the same order.
    std::vector<std::unique_ptr<ShareOwnerRow>> rows;
    rows.push_back(
        std::make_unique<ShareOwnerRow>(QStringLiteral("  রহিম "), AnaGandaShare{8, 0, 0, 0, 0}));
    rows.push_back(std::make_unique<ShareOwnerRow>(QString(), AnaGandaShare{0, 3, 1, 2, 19}));
    const std::vector<ReportCoSharer> out = reportCoSharers(rows);
    // The names go over untouched, blanks included, and an empty name does not drop the row.
    // Trimming is left to the report, so a change here would also alter what its table and legend
    // show.
    EXPECT_EQ(out, (std::vector<ReportCoSharer>{{QStringLiteral("  রহিম "), {8, 0, 0, 0, 0}},
                                                {QString(), {0, 3, 1, 2, 19}}}));
}

}  // namespace
