// The share table of the printed khatian report: a row per dag, a column per analysed owner, on
// the paper turned sideways.
#include <algorithm>

#include "calculators/khatian/khatian_report_pdf.h"
#include "export/report/calculator_report_pdf.h"

namespace quillmark::khatian {

using namespace khatianpdf;

namespace {

// Qt text becomes UTF-8 here because the drawing and wrapping calls in this file work on
// std::string, while the label helpers return QString.
std::string u8(const QString& text) {
    return text.toStdString();
}

// Areas, totals and the percentage in the total column all go through this one formatter, so a
// change to landText changes every figure in the table.
std::string land(double value) {
    return u8(landText(value));
}

// Swaps the two sides of the upright sheet, so the long edge becomes the width that the owner
// columns share.
PaperSize sideways(KbPaper paper) {
    const PaperSize upright = paperSize(paper);
    return {upright.height, upright.width};
}

// Holds four text lines at most: two name lines at 10 and 19 points below the top, the relation at
// 28 and the share at 37. A further line, or a wider step than 9 points, would run out of the
// cell.
inline constexpr double kHeaderHeight = 40;
inline constexpr double kTotalsHeight = 22;

}  // namespace

KhatianTablePdf::KhatianTablePdf(const KhatianAnalysisResult& analysis, KbPaper paper,
                                 const QString& webAddress)
    : KhatianPdfPages(analysis, sideways(paper), mmToPoints(8), mmToPoints(7), mmToPoints(12),
                      u8(webAddress)) {}

// Takes 11% of the content width but never under 58 points; the floor applies once the content is
// narrower than about 527 points. The header, dag and totals rows each ask for the width again, so
// their columns line up.
double KhatianTablePdf::dagColumnWidth() const {
    return std::max(0.11 * contentWidth(), 58.0);
}

double KhatianTablePdf::totalColumnWidth() const {
    return std::max(0.12 * contentWidth(), 64.0);
}

// Owners share equally what the two outer columns leave. With 800 points of content the dag column
// takes 88 and the total column 96, so four owners get 154 each. There is no lower limit: each
// added owner narrows all of them.
double KhatianTablePdf::ownerColumnWidth() const {
    // An analysis always has an owner; the guard only keeps an empty one from dividing by zero.
    const auto n = static_cast<double>(std::max<std::size_t>(analysis().ownerResults.size(), 1));
    return (contentWidth() - dagColumnWidth() - totalColumnWidth()) / n;
}

// Figures shrink in steps as the owner columns narrow: five owners still print at 8.2, six to
// eight at 7.4, nine or more at 6.8. The header texts have their own sizes.
double KhatianTablePdf::bodySize() const {
    const std::size_t n = analysis().ownerResults.size();
    if (n <= 5) return 8.2;
    if (n <= 8) return 7.4;
    return 6.8;
}

// The order of calls is the layout: each part draws at the current y() and then advances past
// itself, so the next one starts below it.
std::vector<DrawingRecording> KhatianTablePdf::build() {
    startPage();
    titleBlock();
    headerRow();
    for (const KhatianDagResult& row : analysis().dagResults) dagRow(row);
    totalsRow();
    summaryAndNotice();
    // Comes after the last content, because dag rows and the totals row can still start new pages.
    stampPageFooters();
    return pages();
}

void KhatianTablePdf::titleBlock() {
    const double side = sideMargin();
    const double cw = contentWidth();
    const double centre = side + cw / 2;
    drawText("খতিয়ান বিশ্লেষণ রিপোর্ট — ছক (ফরমেট ২)", deepNavy, centre, y() + 12, 12.5,
             PdfTextAlign::centre, true);
    advance(18);
    drawText(webAddress() + "  •  প্রস্তুতকাল: " + u8(shortReportDate(analysis().createdAt)), slate,
             centre, y() + 8, 7.8, PdfTextAlign::centre);
    advance(16);

    const KhatianLocation& where = analysis().location;
    const std::string line = "জেলা: " + where.district + "  |  উপজেলা: " + where.upazila +
                             "  |  মৌজা: " + where.mouza +
                             "  |  জে.এল. নং: " + u8(bn(dashIfBlank(where.jl))) +
                             "  |  খতিয়ানের ধরণ: " + u8(dashIfBlank(khatianTypeText(where))) +
                             "  |  খতিয়ান নং: " + u8(bn(dashIfBlank(where.khatianNo)));
    // Wrapping to 24 points less than the box leaves 12 points free on either side. The box grows
    // with the result: two lines make it 2 * 11.5 + 8 = 31 points high.
    const auto lines = wrapReportText(line, cw - 24, 8.2);
    const double height = static_cast<double>(lines.size()) * 11.5 + 8;
    drawBox(side, y(), cw, height, paleBlue, headerOutline, 0.7);
    double baseline = y() + 11;
    for (const std::string& text : lines) {
        drawText(text, ink, centre, baseline, 8.2, PdfTextAlign::centre);
        baseline += 11.5;
    }
    advance(height + 10);
}

// Also called by dagRow and totalsRow right after they start a page, so it must draw the same
// columns each time and depend only on the analysis and the current y().
void KhatianTablePdf::headerRow() {
    const double top = y();
    double x = sideMargin();
    const double dagWidth = dagColumnWidth();
    drawBox(x, top, dagWidth, kHeaderHeight, deepNavy, headerOutline, 0.6);
    drawCellLines({"দাগ নং"}, x, dagWidth, top, kHeaderHeight, 8.4, 4, PdfTextAlign::centre, white,
                  true);
    x += dagWidth;

    const double width = ownerColumnWidth();
    for (const KhatianOwnerResult& result : analysis().ownerResults) {
        const KhatianOwner& owner = result.owner;
        drawBox(x, top, width, kHeaderHeight, navy, headerOutline, 0.6);
        const double centre = x + width / 2;
        std::vector<std::string> name = wrapReportText(owner.name, width - 6, 7.8);
        // A longer name loses its third and later lines without any mark, which keeps the relation
        // and share lines inside the fixed header height.
        if (name.size() > 2) name.resize(2);
        double baseline = top + 10;
        for (const std::string& line : name) {
            drawText(line, white, centre, baseline, fitFontSize(line, width - 4, 7.8),
                     PdfTextAlign::centre, true);
            baseline += 9;
        }
        drawText(u8(relationShortLabel(owner.fatherType)) + ": " + u8(dashIfBlank(owner.father)),
                 withAlpha(white, 0xD9), centre, baseline, 6.4, PdfTextAlign::centre);
        baseline += 9;
        drawText("অংশ: " + u8(ownerShareText(owner)), withAlpha(white, 0xE6), centre, baseline, 6.4,
                 PdfTextAlign::centre);
        x += width;
    }

    const double totalWidth = totalColumnWidth();
    drawBox(x, top, totalWidth, kHeaderHeight, deepNavy, headerOutline, 0.6);
    drawCellLines({"মোট", "(হিসাবকৃত)"}, x, totalWidth, top, kHeaderHeight, 7.6, 4,
                  PdfTextAlign::centre, white, true);
    advance(kHeaderHeight);
}

void KhatianTablePdf::dagRow(const KhatianDagResult& row) {
    const QString seni = qs(row.dag.seni).trimmed();
    // A class of blanks only counts as none, since the text is trimmed first; the row is then 22
    // points high instead of 30.
    const bool hasClass = !seni.isEmpty();
    const double height = hasClass ? 30 : 22;
    // Checked before anything is drawn, so a row is never split between pages, and the header is
    // repeated to keep the owner columns named.
    if (!fitsOnPage(height)) {
        startPage();
        headerRow();
    }
    const double top = y();
    const double size = bodySize();
    double x = sideMargin();
    const double dagWidth = dagColumnWidth();
    const std::string number = u8(bn(qs(row.dag.dagNo)));
    drawBox(x, top, dagWidth, height, paleBlue, headerOutline, 0.6);
    if (hasClass) {
        drawText(number, deepNavy, x + dagWidth / 2, top + 13, size, PdfTextAlign::centre, true);
        drawText(u8(seni), slate, x + dagWidth / 2, top + 24, 6.4, PdfTextAlign::centre);
    } else {
        drawCellLines({number}, x, dagWidth, top, height, size, 4, PdfTextAlign::centre, deepNavy,
                      true);
    }
    x += dagWidth;

    const double width = ownerColumnWidth();
    for (std::size_t i = 0; i < analysis().ownerResults.size(); ++i) {
        // Lands are matched to owners by position, so ownerLands must keep the order of
        // ownerResults. A missing entry prints as zero and the columns after it stay in place.
        const double value = i < row.ownerLands.size() ? row.ownerLands[i] : 0.0;
        drawBox(x, top, width, height, white, headerOutline, 0.6);
        drawCellLines({land(value)}, x, width, top, height, size, 4, PdfTextAlign::centre, ink,
                      true);
        x += width;
    }

    const double totalWidth = totalColumnWidth();
    const double centre = x + totalWidth / 2;
    drawBox(x, top, totalWidth, height, paleGreen, headerOutline, 0.6);
    // With a class the two lines share the baselines of the dag number and class, 13 and 24.
    // Without one they sit around the middle of the 22 points, at 9 and 18.
    drawText(land(row.total), green, centre, hasClass ? top + 13 : top + height / 2 - 2, size,
             PdfTextAlign::centre, true);
    drawText("দাগের " + land(row.percent) + "%", slate, centre,
             hasClass ? top + 24 : top + height / 2 + 7, 6, PdfTextAlign::centre);
    advance(height);
}

void KhatianTablePdf::totalsRow() {
    // When only the totals are left for a new page, they still get a header above them, so each
    // sum stands under its owner.
    if (!fitsOnPage(kTotalsHeight)) {
        startPage();
        headerRow();
    }
    const double top = y();
    const double size = bodySize();
    double x = sideMargin();
    const double dagWidth = dagColumnWidth();
    drawBox(x, top, dagWidth, kTotalsHeight, deepNavy, headerOutline, 0.6);
    drawCellLines({"সর্বমোট"}, x, dagWidth, top, kTotalsHeight, size, 4, PdfTextAlign::centre, white,
                  true);
    x += dagWidth;
    const double width = ownerColumnWidth();
    const std::vector<double>& totals = analysis().ownerTotals;
    for (std::size_t i = 0; i < analysis().ownerResults.size(); ++i) {
        drawBox(x, top, width, kTotalsHeight, paleAmber, headerOutline, 0.6);
        drawCellLines({land(i < totals.size() ? totals[i] : 0.0)}, x, width, top, kTotalsHeight,
                      size, 4, PdfTextAlign::centre, amber, true);
        x += width;
    }
    const double totalWidth = totalColumnWidth();
    drawBox(x, top, totalWidth, kTotalsHeight, paleAmber, headerOutline, 0.6);
    // The grand total comes from the analysis and is not added up from the printed cells.
    drawCellLines({land(analysis().grandTotal)}, x, totalWidth, top, kTotalsHeight, size, 4,
                  PdfTextAlign::centre, amber, true);
    advance(kTotalsHeight + 10);
}

void KhatianTablePdf::summaryAndNotice() {
    const KhatianAnalysisResult& r = analysis();
    const double side = sideMargin();
    const double cw = contentWidth();
    const double centre = side + cw / 2;
    std::string items = "মোট খতিয়ান জমি: " + land(r.totalLand) + " শতক" + "      " +
                        "হিসাবকৃত জমি: " + land(r.grandTotal) + " শতক";
    // The remaining owners and their land are listed only for a partial analysis; otherwise the
    // line ends after the first two figures.
    if (r.isPartial) {
        items += "      অবশিষ্ট (" + u8(bn(r.remainingOwners)) +
                 " জন মালিক): " + land(r.remainingLand) + " শতক";
    }
    const auto lines = wrapReportText(items, cw - 24, 8.4);
    const double height = static_cast<double>(lines.size()) * 12 + 8;
    // The extra 24 points are the 10-point gap after the box plus the 14 of the notice, so both
    // are reserved together. Change this sum along with either advance below.
    ensureRoom(height + 24);
    drawBox(side, y(), cw, height, reporterFill, ruleGrey, 0.6);
    double baseline = y() + 12;
    for (const std::string& line : lines) {
        drawText(line, ink, centre, baseline, 8.4, PdfTextAlign::centre, true);
        baseline += 12;
    }
    advance(height + 10);

    const std::string notice =
        "⚠ এই রিপোর্টটি শুধুমাত্র তথ্যমূলক উদ্দেশ্যে। সরকারি ভূমি রেকর্ডের সাথে যাচাই করুন।  —  " +
        webAddress();
    // The notice stays on one line and has its size fitted to the width instead of being wrapped,
    // as only 14 points are set aside for it.
    drawText(notice, slate, centre, y() + 7, fitFontSize(notice, cw - 10, 7.2),
             PdfTextAlign::centre);
    advance(14);
}

}  // namespace quillmark::khatian
