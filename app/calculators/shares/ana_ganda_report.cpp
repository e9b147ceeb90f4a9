/*
 * Turns the inputs of the ana-ganda converter into drawn report pages, with one builder for each
 * mode. buildAnaGandaReport reads the page state, flattens its rows into plain name-and-share
 * values and passes them to the builder of the mode, so the builders depend on neither the page
 * nor its widgets. Each builder starts from newAnaGandaReport, adds its blocks from top to bottom
 * and ends with finish(), which yields the recordings. The khatian check adds shares as whole til,
 * because its verdict must be exact, while the distribution works with fractions of kWholeTil.
 * Text is converted to UTF-8 for the report writer.
 */
#include "calculators/shares/ana_ganda_report.h"

#include <QStringList>
#include <algorithm>
#include <optional>

#include "calculators/shares/ana_ganda_elements.h"
#include "calculators/shares/ana_ganda_screen.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"

namespace quillmark::calc {

namespace {

constexpr ArgbColour kAccent = 0xFF059669;
constexpr ArgbColour kLight = 0xFFE0E7FF;
constexpr ArgbColour kReceivedFill = 0xFFECFDF5;

// Stands in for a blank khatian detail, so that its row is still printed with a visible value.
const char* const kNotGiven = "উল্লেখ করা হয়নি";

// QString::toStdString encodes as UTF-8, the same encoding as the Bengali literals these strings
// are joined to.
std::string utf8(const QString& text) {
    return text.toStdString();
}

std::string digits(std::int64_t value) {
    return bengaliIntegerText(value);
}

// The shared precision of the calculated figures in these reports is three decimals. Rounding
// happens only in the text; sums are made from the unrounded doubles.
std::string grouped(double value) {
    return formatGroupedBengali(3, value);
}

// Both counts are converted before dividing, since an integer division would give 0 for any share
// smaller than the whole. A share of 8 ana is 38400 til, and 38400 / 76800 = 0.5.
double fractionOf(const AnaGandaShare& share) {
    return static_cast<double>(share.totalTil()) / static_cast<double>(kWholeTil);
}

// The typed text of a number field as the report repeats it: "0" for an empty field, Bengali
// digits.
std::string typedNumber(const QString& text) {
    // Only an empty field turns into "0". Text that cannot be read as a number is still repeated,
    // although the calculation counts it as 0, so the reader can see what was entered.
    return formatBengaliDigits(text.isEmpty() ? std::string("0") : utf8(text));
}

// Spaces alone count as not given, and spaces around a real value are dropped from the report.
std::string givenOrNot(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::string(kNotGiven) : utf8(trimmed);
}

// "২আ ৫গ ০ক ০ক্র ০তি": every count written out, zeros included.
std::string shortShareText(const AnaGandaShare& share) {
    return digits(share.ana) + "আ " + digits(share.ganda) + "গ " + digits(share.kora) + "ক " +
           digits(share.kranti) + "ক্র " + digits(share.til) + "তি";
}

// Wraps at the full content width without drawing anything. The size has to be the one later given
// to paragraph(), or the height reserved for the text would not match the lines drawn.
std::size_t lineCount(const std::string& text, double size) {
    return wrapReportText(text, report_layout::contentWidth, size).size();
}

}  // namespace

// Copies names and shares out of the live rows, so a report works on a snapshot that later edits
// do not reach. The order is kept because the serial numbers in the reports come from the
// position.
std::vector<ReportCoSharer> reportCoSharers(
    const std::vector<std::unique_ptr<ShareOwnerRow>>& rows) {
    std::vector<ReportCoSharer> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back({row->name->value(), row->share});
    return out;
}

KhatianReportInfo khatianReportInfo(AnaGandaConverterPageState& state) {
    return {state.reportedSurvey(), state.khatian().value(), state.mouza().value()};
}

CalculatorReportPdf newAnaGandaReport(const std::string& webAddress) {
    CalculatorReportPdf report(kAccent, kLight, "আনা-গণ্ডা ক্যালকুলেটর", webAddress, webAddress);
    report.startPage();
    report.drawHeader("আনা-গণ্ডা-কড়া-ক্রান্তি ক্যালকুলেটর রিপোর্ট", "খতিয়ানের নিখুঁত অংশ ও শরিকের বন্টন");
    return report;
}

// The clamp keeps the array index in bounds: a mode of 5 takes the last kind. The order of the
// kinds must follow the mode numbers.
QString anaGandaReportFileName(int mode, const QDate& date) {
    static const char* const kinds[] = {"জমি-বন্টন", "খতিয়ান-যাচাই", "দশমিক-হিস্যা"};
    const char* kind = kinds[std::clamp(mode, 0, 2)];
    return QStringLiteral("আনা-গণ্ডা-") + QString::fromUtf8(kind) + QLatin1Char('-') +
           QString::fromStdString(reportFileStamp(date)) + QStringLiteral(".pdf");
}

QString anaGandaReportDescription(int mode) {
    switch (mode) {
        case AnaGandaConverterPageState::distribution:
            return QStringLiteral("একাধিক শরিকের জমি বন্টনের রিপোর্ট (A4 PDF)");
        case AnaGandaConverterPageState::check:
            return QStringLiteral("খতিয়ান যাচাই (১৬ আনা) রিপোর্ট (A4 PDF)");
        default:
            return QStringLiteral("দশমিক থেকে রূপান্তরের রিপোর্ট (A4 PDF)");
    }
}

std::vector<DrawingRecording> buildAnaGandaReport(AnaGandaConverterPageState& state, int mode,
                                                  const std::string& webAddress) {
    switch (mode) {
        case AnaGandaConverterPageState::distribution:
            // The state is asked for the rows of this mode, because the distribution and the check
            // keep separate lists of co-sharers.
            return coSharerDistributionReport(reportCoSharers(state.rows(mode)),
                                              state.totalLand().value(), state.unit(), webAddress);
        case AnaGandaConverterPageState::check:
            return khatianCheckReport(khatianReportInfo(state), reportCoSharers(state.rows(mode)),
                                      webAddress);
        default:
            return decimalConversionReport(state.decimal().value(), webAddress);
    }
}

std::vector<DrawingRecording> decimalConversionReport(const QString& decimalText,
                                                      const std::string& webAddress) {
    CalculatorReportPdf report = newAnaGandaReport(webAddress);
    report.sectionTitle("# দশমিক থেকে রূপান্তর");
    // Unreadable, negative, non-finite and uncountably large values all count as 0, so the
    // til count never overflows.
    const double value = decimalShareValue(decimalText);
    // The share is rebuilt from a whole til count. For 0.25 that is 0.25 × 76800 = 19200 til,
    // which is 4 ana.
    const AnaGandaShare share = AnaGandaShare::fromTil(decimalShareTil(decimalText));
    // The typed text is shown beside the results, and the last row scales the decimal value itself
    // rather than the til count, so 0.25 gives 250 parts of 1000.
    report.keyValueRows({
        {"খতিয়ানের দশমিক অংশ:", typedNumber(decimalText) + " অংশ"},
        {"আনা-গণ্ডায় রূপান্তর:", utf8(share.fullText())},
        {"সাঙ্কেতিক রূপ:", utf8(share.symbolText())},
        {"আধুনিক একক (১০০০ অংশে):", grouped(value * 1000) + " অংশ"},
    });
    return report.finish();
}

// Works on whole til, so the three outcomes are exact. A total of 60000 til is 16800 short, which
// reads as 3 ana 10 ganda with the smaller units written as zeros. The text for too much follows
// the switch, so that the function returns on every path.
QString khatianCheckStatus(std::int64_t totalTil) {
    switch (sixteenAnaBalance(totalTil)) {
        case SixteenAnaBalance::complete:
            return QStringLiteral("১৬ আনা সম্পূর্ণ মিলেছে! (১.০০০ অংশ)");
        case SixteenAnaBalance::short_:
            return QStringLiteral("১৬ আনা পূর্ণ হয়নি। অংশ বাকি আছে। ঘাটতি: ") +
                   QString::fromStdString(
                       shortShareText(AnaGandaShare::fromTil(sixteenAnaDifference(totalTil))));
        case SixteenAnaBalance::over:
            break;
    }
    return QStringLiteral("খতিয়ানে ভুল! ১৬ আনার চেয়ে বেশি হয়েছে। বেশি: ") +
           QString::fromStdString(
               shortShareText(AnaGandaShare::fromTil(sixteenAnaDifference(totalTil))));
}

// The same count picks the sign and is written out as a number, so the two sides of the equals
// sign cannot disagree. A count of zero gets a line part as well.
QString unitLegendLine(AnaUnit unit, const AnaGandaShare& share) {
    const std::int64_t count = share.count(unit);
    return anaUnitName(unit) + QStringLiteral(": ") + anaUnitSymbol(unit, count) +
           QStringLiteral(" = ") + QString::fromStdString(digits(count)) + QLatin1Char(' ') +
           anaUnitName(unit);
}

std::vector<DrawingRecording> khatianCheckReport(const KhatianReportInfo& info,
                                                 const std::vector<ReportCoSharer>& coSharers,
                                                 const std::string& webAddress) {
    using namespace report_layout;
    CalculatorReportPdf report = newAnaGandaReport(webAddress);
    report.sectionTitle("# খতিয়ান যাচাই (১৬ আনা)");

    // Adding til as integers keeps the total free of rounding. The table footer and the status
    // text both come from this one sum, so they agree.
    std::int64_t total = 0;
    for (const ReportCoSharer& c : coSharers) total += c.share.totalTil();
    const AnaGandaShare totalShare = AnaGandaShare::fromTil(total);

    report.keyValueRows({{"জরিপ:", givenOrNot(info.survey)},
                         {"খতিয়ান নং / নাম:", givenOrNot(info.khatian)},
                         {"মৌজা:", givenOrNot(info.mouza)}});
    report.paragraph(
        "পূর্ণ হিস্যা ১৬ আনা = ১.০০০ অংশ। দশমিক হিস্যা = আনা/১৬ + গণ্ডা/৩২০ + কড়া/১২৮০ + "
        "ক্রান্তি/৩৮৪০ + তিল/৭৬৮০০। এটি মালিকানার অংশ, জমির শতক নয়।",
        9, ReportAlign::left, grey);
    report.advance(8);

    std::vector<std::vector<std::string>> rows;
    rows.reserve(coSharers.size());
    for (std::size_t i = 0; i < coSharers.size(); ++i) {
        const AnaGandaShare& share = coSharers[i].share;
        // The serial number is the position plus one. The five cells must stay in the order of the
        // table's columns below.
        rows.push_back({digits(static_cast<std::int64_t>(i) + 1), utf8(coSharers[i].name),
                        utf8(share.symbolText()), utf8(share.fullText()),
                        utf8(shareFractionText(share.totalTil()))});
    }
    report.table(
        {{"নং", 0.6, ReportAlign::centre},
         {"মালিক / শরিকের নাম", 2.3, ReportAlign::left},
         {"হিস্যার চিহ্ন", 1.8, ReportAlign::centre},
         {"আনা–গণ্ডায় হিস্যা", 3.4, ReportAlign::left},
         {"দশমিক অংশ (পূর্ণ ১.০০০)", 1.8, ReportAlign::centre}},
        rows,
        {{"", "মোট যোগফল:", "", utf8(totalShare.fullText()), utf8(shareFractionText(total))}});

    // The status box: the verdict in bold on a pale, outlined box across the content width.
    const std::vector<std::string> statusLines =
        wrapReportText("স্ট্যাটাস: " + utf8(khatianCheckStatus(total)), contentWidth - 24, 10);
    // Each line takes 14 units and the box adds 14 for padding, so a two-line verdict gives a box
    // 42 high.
    const double boxHeight = static_cast<double>(statusLines.size()) * 14 + 14;
    report.ensureSpace(boxHeight);
    // Read after ensureSpace, since a page started there would move the cursor and the box would
    // be placed by the old position.
    const double top = report.cursor();
    // The box is filled before the text is drawn, otherwise the fill would cover the verdict.
    report.fillRect({margin, top, margin + contentWidth, top + boxHeight}, pale, cellBorder, 0.8);
    for (std::size_t i = 0; i < statusLines.size(); ++i) {
        report.textAt(statusLines[i], 52, top + 17 + 14 * static_cast<double>(i), 10,
                      ReportAlign::left, dark, true);
    }
    // The box and its lines are placed by coordinates, so the cursor is moved past them by hand,
    // with a gap of 10.
    report.advance(boxHeight + 10);

    report.sectionTitle("চিহ্নের ব্যাখ্যা");
    for (std::size_t i = 0; i < coSharers.size(); ++i) {
        const AnaGandaShare& share = coSharers[i].share;
        const std::string head = digits(static_cast<std::int64_t>(i) + 1) + ". " +
                                 utf8(coSharers[i].name) + " — " + utf8(share.symbolText());
        QStringList parts;
        // Goes through every unit, including those with a zero count, so each owner's legend has
        // the same parts in the same order.
        for (AnaUnit unit : kAnaUnits) parts << unitLegendLine(unit, share);
        const std::string legend = utf8(parts.join(QStringLiteral(" · ")));
        // A head and its legend stay together on one page.
        const double needed = static_cast<double>(lineCount(head, 9)) * 14 +
                              static_cast<double>(lineCount(legend, 8.8)) * 14 + 8;
        // With one line each for head and legend, the pair needs 14 + 14 + 8 = 36. The sizes 9 and
        // 8.8 measured above must match the two paragraphs below.
        if (!report.hasPages() || report.cursor() + needed > contentBottom) report.startPage();
        report.paragraph(head, 9, ReportAlign::left, dark, true);
        report.paragraph(legend, 8.8, ReportAlign::left, grey);
        report.advance(6);
    }
    report.paragraph(
        "১ আনা = ২০ গণ্ডা; ১ গণ্ডা = ৪ কড়া; ১ কড়া = ৩ ক্রান্তি; ১ ক্রান্তি = ২০ তিল। পূর্ণ ১৬ "
        "আনা = ৭৬৮০০ তিল। ছোট হিস্যার জন্য দশমিকে সর্বোচ্চ ৬ ঘর; যাচাই মূল তিলের যোগফল "
        "দিয়ে করা হয়।",
        8.8, ReportAlign::left, grey);
    return report.finish();
}

std::vector<DrawingRecording> coSharerDistributionReport(
    const std::vector<ReportCoSharer>& coSharers, const QString& totalLandText, const QString& unit,
    const std::string& webAddress) {
    CalculatorReportPdf report = newAnaGandaReport(webAddress);
    report.sectionTitle("# একাধিক শরিকের জমি বন্টন");

    // Unreadable (or non-finite) text counts as 0; a negative total is used as typed.
    const double totalLand = calculatorNumber(totalLandText).value_or(0.0);
    const std::string unitText = utf8(unit);
    // Both sums stay unrounded until they are printed. Shares of 8 ana and 4 ana 10 ganda give 0.5
    // + 0.28125 = 0.78125, so a total of 100 allocates 78.125. Nothing forces the sum to 1: shares
    // above or below the whole are reported as they are.
    double sum = 0;
    double allocated = 0;
    for (const ReportCoSharer& c : coSharers) {
        const double fraction = fractionOf(c.share);
        sum += fraction;
        allocated += totalLand * fraction;
    }

    report.summaryCards(
        {{"মোট জমি:", typedNumber(totalLandText) + " " + unitText},
         {"মোট বণ্টিত জমি:", grouped(allocated) + " " + unitText + " (" + grouped(sum) + " অংশ)"}},
        13, kAccent);

    std::vector<std::vector<std::string>> rows;
    rows.reserve(coSharers.size());
    for (std::size_t i = 0; i < coSharers.size(); ++i) {
        const double fraction = fractionOf(coSharers[i].share);
        rows.push_back({digits(static_cast<std::int64_t>(i) + 1), utf8(coSharers[i].name),
                        utf8(coSharers[i].share.symbolText()), grouped(fraction * 100) + "%",
                        grouped(fraction * totalLand) + " " + unitText});
    }
    // The footer repeats the sums of the loop above, and the list of fills has one entry per
    // column, which tints only the land received.
    report.table({{"নং", 0.8, ReportAlign::centre},
                  {"শরিকের নাম", 3.0, ReportAlign::left},
                  {"হিস্যা (ইনপুট)", 2.6, ReportAlign::centre},
                  {"শতকরা হিস্যা", 1.8, ReportAlign::centre},
                  {"প্রাপ্ত জমি", 2.4, ReportAlign::centre}},
                 rows,
                 {{"", "মোট", "", grouped(sum * 100) + "%", grouped(allocated) + " " + unitText}},
                 {std::nullopt, std::nullopt, std::nullopt, std::nullopt, kReceivedFill});
    report.paragraph(
        "সূত্র: অংশ = আনা/১৬ + গণ্ডা/৩২০ + কড়া/১২৮০ + ক্রান্তি/৩৮৪০ + তিল/৭৬৮০০; প্রাপ্ত জমি = "
        "মোট জমি × অংশ।",
        8.8, ReportAlign::left, report_layout::grey);
    return report.finish();
}

}  // namespace quillmark::calc
