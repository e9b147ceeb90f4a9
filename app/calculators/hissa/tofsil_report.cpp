/*
 * Turns a computed tofsil result into the recorded pages of an A4 report. buildTofsilReport takes
 * the figures and link texts as given, converts the numbers to Bengali digits and passes
 * everything to one CalculatorReportPdf in page order, from the header to the closing note. The
 * same total and base texts go into the summary and the last table line, so the two agree.
 */
#include "calculators/hissa/tofsil_report.h"

#include "export/report/calculator_report_pdf.h"
#include "shell/common/bengali_text.h"

namespace quillmark {

namespace {

constexpr ArgbColour kAccent = 0xFF2563EB;
constexpr ArgbColour kBackground = 0xFFF1F5F9;
constexpr ArgbColour kSummaryFill = 0xFFF8FAFC;

std::string bengaliDigitText(const QString& text) {
    return formatBengaliDigits(text.toStdString());
}

}  // namespace

// Without a configured address both links stay empty, so no bare path is printed. The path has the
// same text as kTofsilDivisionSlug but is written out here, so a change to one does not reach the
// other.
TofsilReportLinks tofsilReportLinks() {
    const std::string site = reportWebAddress();
    if (site.empty()) return {};
    return {site + "/tofasil-division", site};
}

std::vector<DrawingRecording> buildTofsilReport(const TofsilResult& result,
                                                const TofsilReportLinks& links) {
    CalculatorReportPdf report(kAccent, kBackground, "তফসিল বন্টন ক্যালকুলেটর", links.calculator);
    report.startPage();
    report.drawHeader("যৌথ নামজারি/খতিয়ানের তফসিল বন্টন", "তফসিল বন্টন ক্যালকুলেটর");
    report.summaryCards({{"১ ক্লিকে তফসিল বন্টন করতে ভিজিট করুন:", links.calculator},
                         {"জমি সংক্রান্ত আরো টুলস পেতে-", links.tools}},
                        11, kAccent);

    std::vector<std::vector<std::string>> rows;
    for (const TofsilOwnerResult& line : result.lines) {
        if (!tofsilLineCounted(line)) continue;
        // The serial is the line's own number, not its position among the printed rows. A share
        // text of exactly "0" prints as "-".
        rows.push_back({bengaliDigitText(QString::number(line.serial)), line.name.toStdString(),
                        bengaliDigitText(line.amountText),
                        line.shareText == QStringLiteral("0") ? std::string("-")
                                                              : bengaliDigitText(line.shareText)});
    }
    const std::string base = tofsilBaseText(result.base1000).toStdString();
    const std::string total = bengaliDigitText(tofsilTotalText(result.total));
    // The number of owners is the number of printed rows, so lines that are not counted are
    // missing from both.
    report.summaryCards(
        {{"রিপোর্টের ধরণ:", "যৌথ নামজারী/খতিয়ানের তফসিল বন্টন"},
         {"মোট জমির মালিক:", bengaliDigitText(QString::number(rows.size())) + " জন"},
         {"মোট জমির পরিমান:", total},
         {"মোট অংশ:", base}},
        12, report_layout::dark, kSummaryFill);
    report.table({{"ক্রমিক", 1.0, ReportAlign::centre},
                  {"মালিকের নাম", 4.0, ReportAlign::left},
                  {"জমির পরিমাণ", 2.5, ReportAlign::right},
                  {"প্রাপ্ত হিস্যা/অংশ", 2.5, ReportAlign::right}},
                 rows, {{"", "সর্বমোট", total, base}}, {}, std::string("কোনো তথ্য পাওয়া যায়নি"));
    report.closingNote("রিপোর্ট জেনারেটেড হয়েছে: " + links.calculator);
    return report.finish();
}

}  // namespace quillmark
