#include "calculators/converter/converter_report.h"

#include <QDate>
#include <QPointer>

#include "calculators/converter/converter_outputs.h"
#include "export/report/calculator_report_pdf.h"

namespace quillmark {

LandUnitReportContent landUnitReportContent(const LandUnitReportValues& v) {
    LandUnitReportContent content;
    content.fields = {{"ইনপুট:", v.label.empty() ? std::string("০") : v.label},
                      {"মাপের ভিত্তি:", v.preset.name + "\n" + presetSizeLine(v.preset, v.bengali)}};
    for (LucUnit unit : kSummaryUnitOrder)
        content.rows.emplace_back(landUnitTitle(unit),
                                  formatAmountWithUnit(unit, v.decimals, v.bengali,
                                                       fromSquareFeet(unit, v.preset, v.sqft)));
    if (v.mode == kMixedMode && v.sqft > 0)
        content.combinedLine =
            "সমন্বিত প্রকাশ: " + combinedExpression(v.preset, v.decimals, v.bengali, v.sqft);
    return content;
}

std::vector<DrawingRecording> buildLandUnitReport(const LandUnitReportValues& values) {
    const std::string web = reportWebAddress();
    LandUnitReportContent content = landUnitReportContent(values);
    CalculatorReportPdf report(0xFF0F766E, 0xFFCCFBF1, "ভূমি একক কনভার্টার", web);
    report.startPage();
    report.drawHeader("শতক–কাঠা–বিঘা–একর রূপান্তর", "ভূমি একক কনভার্টার");
    std::vector<ReportField> fields;
    for (const auto& [label, value] : content.fields) fields.push_back({label, value});
    report.summaryCards(fields, 12);
    report.sectionTitle("রূপান্তরের ফলাফল");
    std::vector<std::vector<std::string>> rows;
    for (const auto& [title, amount] : content.rows) rows.push_back({title, amount});
    report.table({{"একক", 3, ReportAlign::left}, {"পরিমাণ", 3, ReportAlign::right}}, rows);
    if (!content.combinedLine.empty()) {
        report.paragraph(content.combinedLine, 11, ReportAlign::left, 0xFF0F766E, true);
        report.advance(8);
    }
    report.sectionTitle("ব্যবহৃত সূত্র ও নির্ভুলতা");
    report.paragraph(
        "স্থির ভিত্তি: ১ শতক/ডেসিমেল = ৪৩৫.৬ বর্গফুট এবং ১ একর = ৪৩,৫৬০ বর্গফুট। কাঠা ও বিঘা এলাকার "
        "প্রচলন অনুযায়ী বদলানো যায়।",
        9.5, ReportAlign::left, 0xFF64748B);
    report.paragraph(
        "সব ইনপুট আগে বর্গফুটে রূপান্তর হয়, তারপর নির্বাচিত এককে হিসাব করা হয়—তাই মাঝপথে গোল করার ভুল হয় "
        "না।",
        9.5, ReportAlign::left, 0xFF64748B);
    report.closingNote("রিপোর্ট জেনারেটেড হয়েছে: " + web);
    return report.finish();
}

framework::Future<void> printLandUnitReport(
    QWidget* context, std::function<std::optional<LandUnitReportValues>()> values) {
    if (!context) return framework::readyFuture();
    QPointer<QWidget> alive(context);
    framework::Future<std::optional<ReportOutput>> asked;
    try {
        asked = chooseReportOutput(context, "রূপান্তরের ফলাফল A4 PDF হিসেবে", "প্রিন্ট / PDF");
    } catch (...) {
        return framework::readyFuture();
    }
    return asked
        .then(
            [alive, values](const std::optional<ReportOutput>& answer) -> framework::Future<void> {
                if (!answer || !alive || !values || !values()) return framework::readyFuture();
                auto builder = [values]() -> std::vector<DrawingRecording> {
                    auto now = values();
                    // The converter closed while the PDF was being made: nothing to build from.
                    if (!now) throw std::runtime_error("converter closed");
                    return buildLandUnitReport(*now);
                };
                return shareOrSaveReportPdf(alive, landUnitReportFileName(QDate::currentDate()),
                                            builder, *answer == ReportOutput::share)
                    .then([](bool) {});
            })
        .catchError([](std::exception_ptr) {});
}

}  // namespace quillmark
