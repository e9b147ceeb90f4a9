#pragma once
// The printed A4 reports of the ana-ganda converter, one per mode: the distribution of a plot's
// land among co-sharers, the 16-ana check of a khatian, and the conversion of a decimal share.
// Each report is built from the calculator's inputs at the moment it is asked for and laid out
// with the calculators' report writer; every number in it is written in Bengali digits.

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calculators/shares/ana_ganda_share.h"
#include "export/report/calculator_report_pdf.h"

namespace quillmark::calc {

class AnaGandaConverterPageState;
struct ShareOwnerRow;

// One co-sharer or owner line of a report: the name exactly as typed (not trimmed) and the share.
struct ReportCoSharer {
    QString name;
    AnaGandaShare share;
    bool operator==(const ReportCoSharer&) const = default;
};

// The khatian details printed above the 16-ana check.
struct KhatianReportInfo {
    QString survey;
    QString khatian;
    QString mouza;
};

// The co-sharers of the calculator's rows, in their order.
std::vector<ReportCoSharer> reportCoSharers(
    const std::vector<std::unique_ptr<ShareOwnerRow>>& rows);

// The khatian details of the check mode: the survey as reported (the custom name for
// "অন্যান্য", empty while none is chosen), the khatian and the mouza fields.
KhatianReportInfo khatianReportInfo(AnaGandaConverterPageState& state);

// A report with the converter's colours, name and watermark, its first page started and its
// header drawn. `webAddress` is the service's web address of the header, the footers and the
// watermark.
CalculatorReportPdf newAnaGandaReport(const std::string& webAddress = reportWebAddress());

// "আনা-গণ্ডা-" + the mode's kind ("জমি-বন্টন", "খতিয়ান-যাচাই", "দশমিক-হিস্যা"; the mode clamped to
// 0..2) + "-" + the date stamp + ".pdf".
QString anaGandaReportFileName(int mode, const QDate& date = QDate::currentDate());

// What the output choice says it will print for the mode.
QString anaGandaReportDescription(int mode);

// The pages of the mode's report from the calculator's current inputs: 0 the distribution,
// 1 the 16-ana check, any other the decimal conversion.
std::vector<DrawingRecording> buildAnaGandaReport(
    AnaGandaConverterPageState& state, int mode,
    const std::string& webAddress = reportWebAddress());

// The decimal share as typed, converted to ana-ganda; unreadable, empty or negative text counts
// as a zero share while the typed text is still shown.
std::vector<DrawingRecording> decimalConversionReport(
    const QString& decimalText, const std::string& webAddress = reportWebAddress());

// The owners' shares against the whole 16 ana, with the khatian details, a status box and the
// meaning of every owner's symbols.
std::vector<DrawingRecording> khatianCheckReport(
    const KhatianReportInfo& info, const std::vector<ReportCoSharer>& coSharers,
    const std::string& webAddress = reportWebAddress());

// What each co-sharer receives of the total land (typed text; unreadable counts as 0) in `unit`.
std::vector<DrawingRecording> coSharerDistributionReport(
    const std::vector<ReportCoSharer>& coSharers, const QString& totalLandText, const QString& unit,
    const std::string& webAddress = reportWebAddress());

// How a total of til stands against 16 ana: complete, short by, or over by (the difference in
// the short form "২আ ৫গ ০ক ০ক্র ০তি").
QString khatianCheckStatus(std::int64_t totalTil);

// "<unit name>: <sign of the share's count> = <count> <unit name>".
QString unitLegendLine(AnaUnit unit, const AnaGandaShare& share);

}  // namespace quillmark::calc
