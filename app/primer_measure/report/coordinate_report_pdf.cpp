/*
 * Draws the plot coordinate report as recorded pages and wraps them as a PDF export file. A page
 * builder holds the pages and a vertical cursor that moves down as table rows are added; the
 * figure loop reads and sets that cursor to place each card, its sketch and its table. Space is
 * checked before a card or row is drawn, and a new page is started when it would not fit. Footers
 * come last, because they show the total page count.
 */
#include "primer_measure/report/coordinate_report_pdf.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "export/report/pdf_render.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"

namespace quillmark::plotreport {

namespace {

using namespace coordinate_page;

// Colours are written as alpha, red, green, blue, one byte each, so a leading FF is fully opaque.
constexpr ArgbColour kHeading = 0xFF0F5132;
constexpr ArgbColour kText = 0xFF1F2937;
constexpr ArgbColour kSecondary = 0xFF64748B;
constexpr ArgbColour kRule = 0xFFCBD5D1;
constexpr ArgbColour kCard = 0xFFEEF5F1;
constexpr ArgbColour kShaded = 0xFFF6F8F7;
constexpr ArgbColour kOutline = 0xFFDC2626;
constexpr ArgbColour kOutlineFill = 0x14DC2626;  // alpha 20 of 255
constexpr ArgbColour kWhite = 0xFFFFFFFF;

constexpr double kCardHeight = 112;
constexpr double kHeaderHeight = 20;

// Scoped, so that Align::left and Align::right stay apart from the page coordinates left and right
// used unqualified below.
enum class Align { left, centre, right };

struct Column {
    double width;
    const char* header;
    Align align;
};
// The order here is the order of the strings passed to tableRow, and each cell's position is
// summed from the widths before it. Moving, adding or resizing a column therefore also affects the
// row lists and the loops that count to 8.
constexpr Column kColumns[8] = {
    {40, "ক্রমিক", Align::centre},      {40, "বিন্দু", Align::centre},
    {78, "X (ফুট)", Align::right},      {78, "Y (ফুট)", Align::right},
    {56, "পরবর্তী বাহু", Align::centre}, {82, "বাহু (ফুট-ইঞ্চি)", Align::right},
    {72, "বাহু (ফুট)", Align::right},    {77, "অন্তঃকোণ", Align::right},
};

std::string bn(const std::string& text) {
    return formatBengaliDigits(text);
}

std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

PdfTextAlign textAlign(Align align) {
    switch (align) {
        case Align::centre:
            return PdfTextAlign::centre;
        case Align::right:
            return PdfTextAlign::right;
        case Align::left:
            break;
    }
    return PdfTextAlign::left;
}

// Collects the pages and tracks where the next content goes. startPage must run before anything is
// drawn, since page() takes the last element of a list that starts empty, and finish must be the
// last call because it gives the pages away.
class ReportPages {
  public:
    ReportPages(std::string projectName, std::string date)
        : projectName_(std::move(projectName)), date_(std::move(date)) {}

    // Top edge of the next free space on the current page, growing downwards. startPage resets it,
    // the table methods advance it, and the figure loop moves it past cards and gaps.
    double y = 0;

    // The reference is valid only until the next startPage, whose push_back may move the
    // recordings in memory.
    DrawingRecording& page() { return pages_.back(); }

    void startPage() {
        pages_.push_back(createDrawingRecording(width, height));
        DrawingRecording& p = page();
        // The new page is already in the list, so a size of 1 means the first page, which gets the
        // full heading; later pages get a short continuation title and start their content higher,
        // at 62 instead of 108.
        if (pages_.size() == 1) {
            p.addText("প্লটের কো-অর্ডিনেট বিবরণ", {left, 56}, kHeading, 17, PdfTextFont::bold);
            const std::string project = trimmed(projectName_);
            std::string line = "তারিখ: " + bn(date_);
            if (!project.empty()) line = project + "  ·  " + line;
            p.addText(line, {left, 73}, kSecondary, 9.5);
            p.addText(
                "একক: ফুট  ·  মূলবিন্দু (০, ০) = প্রতিটি প্লটের প্রথম বিন্দু A  ·  X পূর্বে, Y উত্তরে (উত্তর "
                "উপরে)",
                {left, 87}, kSecondary, 9);
            p.addStrokedLine({left, 95}, {right, 95}, kHeading, 1.2);
            y = 108;
        } else {
            p.addText("প্লটের কো-অর্ডিনেট বিবরণ (চলমান)", {left, 50}, kSecondary, 10,
                      PdfTextFont::bold);
            y = 62;
        }
    }

    void band(double top, double bandHeight, ArgbColour fill) {
        PathOps path;
        path.addRect({left, top, right, top + bandHeight});
        page().addPath(path, fill);
    }

    void cell(int column, const std::string& text, double top, double bandHeight, double size,
              ArgbColour colour, bool bold) {
        cell(column, text, top, bandHeight, size, colour, bold, kColumns[column].align);
    }

    void cell(int column, const std::string& text, double top, double bandHeight, double size,
              ArgbColour colour, bool bold, Align align) {
        // The cell's left edge is the page's left plus the widths of the earlier columns. Column 2
        // starts at left + 80 and is 78 wide, so its right-aligned text ends at left + 153, 5
        // short of the edge.
        double x = left;
        for (int c = 0; c < column; ++c) x += kColumns[c].width;
        const Column& col = kColumns[column];
        const double tx = align == Align::left     ? x + 5
                          : align == Align::centre ? x + col.width / 2
                                                   : x + col.width - 5;
        // The text is placed by its baseline, so it is lowered from the middle of the band by 0.36
        // of its size to look vertically centred: 3.24 for the 9-point rows.
        page().addText(text, {tx, top + bandHeight / 2 + 0.36 * size}, colour, size,
                       bold ? PdfTextFont::bold : PdfTextFont::regular, textAlign(align));
    }

    // The headers stand in the middle of their columns, above cells of any alignment.
    void tableHeader() {
        band(y, kHeaderHeight, kHeading);
        for (int c = 0; c < 8; ++c)
            cell(c, kColumns[c].header, y, kHeaderHeight, 8.6, kWhite, true, Align::centre);
        y += kHeaderHeight;
    }

    // Needs at least eight cells, as they are indexed without a check; unused columns are passed
    // as empty strings. It does not test for space, so roomForRow has to be called first.
    void tableRow(const std::vector<std::string>& cells, bool shaded, bool bold) {
        // The band is drawn before the text and the rule so that it lies beneath them.
        if (shaded) band(y, rowHeight, kShaded);
        for (int c = 0; c < 8; ++c)
            cell(c, cells[static_cast<std::size_t>(c)], y, rowHeight, 9, kText, bold);
        page().addStrokedLine({left, y + rowHeight}, {right, y + rowHeight}, kRule, 0.5,
                              StrokeCap::butt);
        y += rowHeight;
    }

    // A new page with the table header again when one more row would pass the content bottom.
    void roomForRow() {
        // A row that ends exactly at the content bottom still fits.
        if (y + rowHeight > contentBottom) {
            startPage();
            tableHeader();
        }
    }

    std::vector<DrawingRecording> finish() {
        // The count is final only once all figures are drawn, which is why footers are not added
        // in startPage.
        const std::size_t count = pages_.size();
        for (std::size_t i = 0; i < count; ++i) {
            DrawingRecording& p = pages_[i];
            p.addStrokedLine({left, footerRuleY}, {right, footerRuleY}, kRule, 0.5,
                             StrokeCap::butt);
            p.addText("Quillmark · Primer Measure", {left, footerTextY}, kSecondary, 8);
            p.addText("পৃষ্ঠা " + formatBengaliDigits(i + 1) + " / " + formatBengaliDigits(count),
                      {right, footerTextY}, kSecondary, 8, PdfTextFont::regular,
                      PdfTextAlign::right);
        }
        // A member is not moved implicitly on return, so without std::move all pages would be
        // copied.
        return std::move(pages_);
    }

  private:
    std::string projectName_;
    std::string date_;
    std::vector<DrawingRecording> pages_;
};

// Fits the outline into the box at one scale for both axes, so the plot keeps its proportions, and
// centres it. Corner letters are added for figures without a radius, then a north arrow in the top
// right corner.
void drawPlotSketch(DrawingRecording& page, const ReportFigure& figure, const PageRect& box) {
    PathOps frame;
    frame.addRect(box);
    page.addPath(frame, kWhite, false, kRule, 0.6);
    // With fewer than two points only the empty frame remains, without a north arrow.
    if (figure.outline.size() < 2) return;

    double minX = figure.outline[0].x, maxX = minX, minY = figure.outline[0].y, maxY = minY;
    for (const ReportPoint& p : figure.outline) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double boxWidth = box.right - box.left;
    const double boxHeight = box.bottom - box.top;
    // Leaves 14 free on each side and takes the tighter axis. In a 160 by 100 box, a plot of 66 by
    // 24 feet allows 132 / 66 = 2 and 72 / 24 = 3, so the scale is 2 and the drawing measures 132
    // by 48. The 1e-9 floor avoids dividing by zero when the outline has no width or no height.
    const double scale = std::min((boxWidth - 28) / std::max(maxX - minX, 1e-9),
                                  (boxHeight - 28) / std::max(maxY - minY, 1e-9));
    const double offsetX = box.left + (boxWidth - (maxX - minX) * scale) / 2;
    const double offsetY = box.top + (boxHeight - (maxY - minY) * scale) / 2;
    const auto place = [&](ReportPoint p) {
        // Page y grows downwards while plot y grows north, so y is measured from maxY, which puts
        // the northernmost point at the top.
        return PagePoint{offsetX + (p.x - minX) * scale, offsetY + (maxY - p.y) * scale};
    };

    std::vector<PagePoint> outline;
    for (const ReportPoint& p : figure.outline) outline.push_back(place(p));
    PathOps shape;
    shape.addPoints(outline, true);
    page.addPath(shape, kOutlineFill, false, kOutline, 1);

    if (!figure.radius) {
        const PagePoint anchor = place(labelAnchorPoint(figure.outline));
        for (const ReportCornerRow& row : figure.rows) {
            const PagePoint p = place({row.x, row.y});
            const double dx = p.x - anchor.x;
            const double dy = p.y - anchor.y;
            const double length = std::hypot(dx, dy);
            // The unit direction from the anchor to the corner pushes the letter 7 outwards, away
            // from the outline's inside. A corner 30 right of and 40 below the anchor gives (0.6,
            // 0.8), a shift of 4.2 and 5.6 before the 2.5 baseline correction. A corner on the
            // anchor has no direction, so its letter goes straight up.
            const PagePoint u =
                length >= 1e-9 ? PagePoint{dx / length, dy / length} : PagePoint{0, -1};
            PathOps dot;
            dot.addCircle(p, 1.4);
            page.addPath(dot, kOutline);
            page.addText(row.corner, {p.x + 7 * u.x, p.y + 7 * u.y + 2.5}, kHeading, 7.5,
                         PdfTextFont::bold, PdfTextAlign::centre);
        }
    }

    const double r = box.right;
    const double t = box.top;
    page.addStrokedLine({r - 9, t + 22}, {r - 9, t + 9}, kText, 0.8);
    PathOps arrow;
    arrow.addPoints({{r - 9, t + 9}, {r - 11.5, t + 13}, {r - 6.5, t + 13}}, true);
    page.addPath(arrow, kText);
    page.addText("উ", {r - 9, t + 31}, kText, 7, PdfTextFont::regular, PdfTextAlign::centre);
}

}  // namespace

// Day and month are padded to two digits. The digits stay Western here; startPage converts them
// when it writes the heading.
std::string reportDateText(const QDate& date) {
    return date.toString(QStringLiteral("dd-MM-yyyy")).toStdString();
}

std::vector<DrawingRecording> drawCoordinateReportPages(const std::vector<PlotReportEntry>& entries,
                                                        const std::string& projectName,
                                                        const QDate& today) {
    ReportPages pages(projectName, reportDateText(today));
    pages.startPage();
    const std::vector<ReportFigure> figures = buildReportFigures(entries);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const ReportFigure& figure = figures[i];
        const std::size_t rowCount = figure.rows.size();
        // The card and at least its first rows (or its single row and the total) stay together.
        const double firstRows =
            static_cast<double>(std::min<std::size_t>(rowCount + 1, 3)) * rowHeight;
        // Only a card's beginning is kept together: with four corners, three rows are reserved,
        // and the remaining rows may break later through roomForRow. No table header is drawn
        // after this break, since the card comes first and the header follows it.
        if (pages.y + kCardHeight + 10 + kHeaderHeight + firstRows > contentBottom)
            pages.startPage();

        // Taken after the possible page break and used only for the card and sketch, because the
        // row loop below may start further pages.
        DrawingRecording& page = pages.page();
        const double top = pages.y;
        PathOps card;
        card.addRect({left, top, right, top + kCardHeight});
        page.addPath(card, kCard, false, kRule, 0.6);

        const std::string number = formatBengaliDigits(i + 1);
        const std::string name = trimmed(figure.name);
        // A blank name falls back to the word for plot and the figure's running number, which
        // counts from 1.
        page.addText(number + ". " + (name.empty() ? "প্লট " + number : name), {48, top + 22},
                     kHeading, 13, PdfTextFont::bold);
        const std::string dag = trimmed(figure.dagNo);
        page.addText("দাগ নং: " + (dag.empty() ? std::string("—") : dag), {48, top + 40}, kText,
                     10);
        page.addText("ক্ষেত্রফল: " + bn(fixedText(figure.area / kSquareFeetPerDecimal, 3)) + " শতক",
                     {48, top + 57}, kText, 10.5, PdfTextFont::bold);
        page.addText("= " + formatGroupedBengali(2, figure.area) + " বর্গফুট", {48, top + 72}, kText,
                     9.5);
        // A circle shows its radius here instead of perimeter and corner count; its perimeter
        // still appears in the total row.
        if (figure.radius) {
            page.addText("বৃত্ত · ব্যাসার্ধ " + bn(feetInchesText(*figure.radius)) + " (" +
                             bn(fixedText(*figure.radius, 3)) + " ফুট)",
                         {48, top + 88}, kSecondary, 9);
        } else {
            page.addText("পরিসীমা: " + bn(feetInchesText(figure.perimeter)) + " (" +
                             bn(fixedText(figure.perimeter, 3)) + " ফুট) · বিন্দু " +
                             formatBengaliDigits(rowCount) + "টি",
                         {48, top + 88}, kSecondary, 9);
        }
        // The box is 160 by 100 and keeps 6 clear above and below within the 112-high card.
        drawPlotSketch(page, figure, {391.2756, top + 6, 551.2756, top + 106});

        // Leaves a gap of 8 between the card and its table header.
        pages.y = top + 120;
        pages.tableHeader();
        for (std::size_t k = 0; k < rowCount; ++k) {
            const ReportCornerRow& row = figure.rows[k];
            pages.roomForRow();
            pages.tableRow(
                {bn(std::to_string(row.index)), row.corner, bn(fixedText(row.x, 3)),
                 bn(fixedText(row.y, 3)), row.curvedSide ? row.nextSide + " ~" : row.nextSide,
                 bn(feetInchesText(row.sideLength)), bn(fixedText(row.sideLength, 3)),
                 row.interiorAngle ? bn(fixedText(*row.interiorAngle, 2)) + "°" : std::string("—")},
                k % 2 == 1, false);
        }
        // The total row gets its own check, so it may land on a new page under a repeated header.
        pages.roomForRow();
        pages.tableRow({"", "মোট", "", "", "পরিসীমা", bn(feetInchesText(figure.perimeter)),
                        bn(fixedText(figure.perimeter, 3)), ""},
                       false, true);
        pages.y += 18;
    }
    return pages.finish();
}

ReportExportFile coordinatePdfFile(std::vector<PlotReportEntry> entries, const std::string& stem,
                                   std::string projectName) {
    ReportExportFile file;
    file.fileName = stem + "-coordinates.pdf";
    file.mimeType = "application/pdf";
    file.produceBytes = [entries = std::move(entries), projectName = std::move(projectName)] {
        // Pages are drawn on each request. The date is left to the declaration's default argument,
        // which is evaluated at this call and not when the export file is set up.
        return renderVectorPdf(drawCoordinateReportPages(entries, projectName));
    };
    return file;
}

}  // namespace quillmark::plotreport
