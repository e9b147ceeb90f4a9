/*
 * Lays a report out from top to bottom on recorded pages. The blocks (header, rows, cards, tables,
 * notes) measure their text first, start a new page when their height does not fit above
 * contentBottom, draw at cursor_ through the small primitives, and then move cursor_ down. cursor_
 * and the last entry of pages_ are the state they share, so the order of calls is the order on
 * paper. Wrapping rests on a width that is never less than a fixed estimate per character.
 * finish() comes last, since the footers need the final page count.
 */
#include "export/report/calculator_report_pdf.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "shell/common/bengali_text.h"
#include "shell/settings/service_links.h"

namespace quillmark {

namespace L = report_layout;

namespace {

PdfTextAlign pdfAlign(ReportAlign alignment) {
    switch (alignment) {
        case ReportAlign::centre:
            return PdfTextAlign::centre;
        case ReportAlign::right:
            return PdfTextAlign::right;
        case ReportAlign::left:
            break;
    }
    // Left is answered after the switch, so a value outside the enumeration also gets an answer.
    return PdfTextAlign::left;
}

// Pads to at least two characters: 7 gives "07", 12 stays "12", and longer numbers are not cut.
std::string twoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// The next code point of UTF-8 `text` at `i` (advanced past it); a byte that does not start a
// valid sequence is taken alone and answered as -1.
long nextCodePoint(const std::string& text, std::size_t& i) {
    // char may be signed; without the cast a lead byte of 0x80 or more could be negative and pass
    // the ASCII test below.
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    long value = 0;
    long minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return -1;
    }
    // Tested before the continuation bytes are read, so a sequence cut off at the end of the text
    // is not read past it.
    if (i + length > text.size()) {
        ++i;
        return -1;
    }
    // Each continuation byte adds six bits. For E0 A6 95 the value goes 0, 0x26, 0x995, a Bengali
    // letter.
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms, surrogates and values beyond Unicode. C0 80 decodes to 0, below the
    // minimum 0x80 of two bytes, so only C0 is consumed and 80 is judged on its own in the next
    // call.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += length;
    return value;
}

double widthFactor(long codePoint) {
    if (codePoint == 0x20) return 0.28;
    if (codePoint >= 'A' && codePoint <= 'Z') return 0.62;
    // These narrow signs lie inside the Bengali block tested next, so this test has to come first,
    // or they would count 0.52.
    if ((codePoint >= 0x0981 && codePoint <= 0x0983) ||
        (codePoint >= 0x09BC && codePoint <= 0x09CD) || codePoint == 0x09D7) {
        return 0.12;
    }
    if (codePoint >= 0x0980 && codePoint <= 0x09FF) return 0.52;
    return 0.5;
}

// Keeps empty parts and answers at least one: "a  b" split at a space gives "a", "" and "b", and
// an empty text gives one empty part. wrapReportText relies on this to keep blank lines and
// repeated spaces.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace

// ---- free helpers ----

std::string reportWebAddress() {
    return makerWebAddress();
}

// Sums the factors and scales by the size: "AB " at size 10 is (0.62 + 0.62 + 0.28) × 10 = 15.2.
// It needs no font, so it also works without a GUI application.
double estimateTextWidth(const std::string& text, double size) {
    double sum = 0;
    std::size_t i = 0;
    while (i < text.size()) sum += widthFactor(nextCodePoint(text, i));
    return sum * size;
}

double reportTextWidth(const std::string& text, double size, bool bold) {
    const double estimate = estimateTextWidth(text, size);
    // Font metrics need a running QGuiApplication; without one the estimate alone decides the
    // wrapping, and line breaks may then differ.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return estimate;
    // Measured at a large pixel size, where hinting does not round the advances, then scaled:
    // a PDF point at `size` is the same em as a pixel at `size`.
    constexpr int kMeasureSize = 200;
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(kMeasureSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    const double measured = metrics.horizontalAdvance(QString::fromUtf8(
                                text.data(), static_cast<qsizetype>(text.size()))) *
                            size / kMeasureSize;
    // The larger of the two is taken, so a measurement that comes out narrower than the estimate
    // cannot make a line longer than the estimate allows.
    return std::max(estimate, measured);
}

// Greedy wrapping by words, separately for each paragraph. The result has at least one line,
// because an empty paragraph gives an empty line; callers use the line count for heights. A word
// wider than maxWidth is not split but stands on a line of its own. Spaces at the start of a
// paragraph are dropped, as current is still empty there.
std::vector<std::string> wrapReportText(const std::string& text, double maxWidth, double size,
                                        bool bold) {
    std::vector<std::string> lines;
    for (std::string paragraph : splitAt(text, '\n')) {
        // A line break may be "\r\n"; the "\r" belongs to it, not to the text.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string current;
        for (const std::string& word : splitAt(paragraph, ' ')) {
            const std::string candidate = current.empty() ? word : current + " " + word;
            // The test for an empty current keeps an overlong first word from pushing an empty
            // line ahead of itself.
            if (!current.empty() && reportTextWidth(candidate, size, bold) > maxWidth) {
                lines.push_back(current);
                current = word;
            } else {
                current = candidate;
            }
        }
        lines.push_back(current);
    }
    return lines;
}

// Year, month and day without separators, so stamps with four-digit years sort by date as plain
// text.
std::string reportFileStamp(const QDate& date) {
    return std::to_string(date.year()) + twoDigits(date.month()) + twoDigits(date.day());
}

std::string reportDateText(const QDate& date) {
    return formatBengaliDigits(twoDigits(date.day()) + "-" + twoDigits(date.month()) + "-" +
                               std::to_string(date.year()));
}

// ---- CalculatorReportPdf ----

CalculatorReportPdf::CalculatorReportPdf(ArgbColour accent, ArgbColour light,
                                         std::string reportName, std::string watermarkText,
                                         std::string webAddress)
    : accent_(accent),
      light_(light),
      watermark_(std::move(watermarkText)),
      reportName_(std::move(reportName)),
      webAddress_(std::move(webAddress)) {}

// The reference points into pages_, and startPage() may move its elements, so fetch it again after
// anything that can start a page.
DrawingRecording& CalculatorReportPdf::page() {
    // A primitive called before the first page draws on a new one rather than on nothing.
    if (pages_.empty()) startPage();
    return pages_.back();
}

// Resets the cursor and draws the watermark at once, so that the blocks recorded later lie on top
// of it.
void CalculatorReportPdf::startPage() {
    pages_.push_back(createDrawingRecording(L::pageWidth, L::pageHeight));
    cursor_ = L::newPageCursor;
    DrawingRecording& recording = pages_.back();
    // The turn is made about the page centre and ends at restore(); without that pair the blocks
    // that follow would be shifted and tilted too.
    recording.save();
    recording.translate(L::centreX, L::centreY);
    recording.rotate(-std::numbers::pi / 4);
    recording.addText(watermark_, {0, 14}, L::watermark, 40, PdfTextFont::bold,
                      PdfTextAlign::centre);
    recording.restore();
}

// To be called before drawing, with the whole height that must stay together. A block that ends
// exactly at contentBottom still fits.
void CalculatorReportPdf::ensureSpace(double height) {
    if (pages_.empty() || cursor_ + height > L::contentBottom) startPage();
}

// Moves the cursor without looking at the page end, so pair it with ensureSpace(). A page started
// afterwards sets the cursor anew, and the move is lost.
double CalculatorReportPdf::advance(double dy) {
    cursor_ += dy;
    return cursor_;
}

// Writes the footers into pages_ itself and answers a copy, so a second call would draw them
// twice. A report without blocks still gives one page.
std::vector<DrawingRecording> CalculatorReportPdf::finish() {
    if (pages_.empty()) startPage();
    // Counted after the possible startPage() above, so an empty report reads 1 of 1.
    const std::string total = formatBengaliDigits(std::to_string(pages_.size()));
    for (std::size_t k = 0; k < pages_.size(); ++k) {
        DrawingRecording& recording = pages_[k];
        recording.addStrokedLine({L::margin, L::footerRuleY}, {L::contentRight, L::footerRuleY},
                                 L::outline, 0.6, StrokeCap::butt, {2, 2});
        recording.addText(webAddress_, {L::centreX, L::footerTextY}, L::grey, 9,
                          PdfTextFont::regular, PdfTextAlign::centre);
        recording.addText(reportName_ + " · Quillmark", {L::margin, L::footerTextY}, L::grey, 8,
                          PdfTextFont::regular, PdfTextAlign::left);
        recording.addText("পৃষ্ঠা " + formatBengaliDigits(std::to_string(k + 1)) + " / " + total,
                          {L::contentRight, L::footerTextY}, L::grey, 8, PdfTextFont::regular,
                          PdfTextAlign::right);
    }
    return pages_;
}

// ---- primitives ----

void CalculatorReportPdf::textAt(const std::string& text, double x, double y, double size,
                                 ReportAlign alignment, ArgbColour colour, bool bold) {
    page().addText(text, {x, y}, colour, size, bold ? PdfTextFont::bold : PdfTextFont::regular,
                   pdfAlign(alignment));
}

// The rectangle is given by its edges (left, top, right, bottom), not by width and height. Without
// an outline colour only the fill is drawn.
void CalculatorReportPdf::fillRect(const PageRect& rect, ArgbColour fill,
                                   std::optional<ArgbColour> outline, double outlineWidth) {
    PathOps path;
    path.addRect(rect);
    page().addPath(path, fill, false, outline, outlineWidth);
}

void CalculatorReportPdf::line(const PagePoint& from, const PagePoint& to, ArgbColour colour,
                               double width, std::optional<std::pair<double, double>> dash) {
    std::vector<double> dashes;
    if (dash) dashes = {dash->first, dash->second};
    page().addStrokedLine(from, to, colour, width, StrokeCap::butt, dashes);
}

// Draws at the cursor and leaves it there; the caller adds the gap below. It may start a page, so
// callers reserve space for the rule together with what belongs to it.
void CalculatorReportPdf::dashedRule(ArgbColour colour, double width) {
    ensureSpace(2);
    line({L::margin, cursor_}, {L::contentRight, cursor_}, colour, width, std::pair(3.0, 2.0));
}

// ---- blocks ----

void CalculatorReportPdf::drawHeader(const std::string& title, const std::string& subtitle) {
    ensureSpace(70);
    const double y = cursor_;
    const double w = L::contentWidth;
    fillRect({L::margin, y, L::margin + w, y + 54}, L::headerBand);
    line({L::margin, y + 54}, {L::margin + w, y + 54}, accent_, 2.4);

    const double titleWidth = 0.62 * w;
    // A title that wraps at 16 is set at 13 and wrapped again, which may bring it back to one
    // line. One line sits at y + 33; two lines at 13 sit at y + 24 and y + 40.25.
    const double size = wrapReportText(title, titleWidth, 16).size() <= 1 ? 16 : 13;
    const std::vector<std::string> lines = wrapReportText(title, titleWidth, size);
    const double firstY = lines.size() <= 1 ? y + 33 : y + 24;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        textAt(lines[k], 54, firstY + static_cast<double>(k) * 1.25 * size, size, ReportAlign::left,
               accent_, true);
    }

    const double right = L::margin + w - 14;
    textAt(subtitle, right, y + 21, 9, ReportAlign::right, L::grey);
    textAt(webAddress_, right, y + 35, 10, ReportAlign::right, accent_, true);
    textAt("তারিখ: " + reportDateText(reportDate()), right, y + 48, 8, ReportAlign::right, L::grey);
    cursor_ += 68;
}

// The 30 reserved cover the 17 down to the rule and the 2 that dashedRule() asks for, so title and
// rule cannot land on different pages.
void CalculatorReportPdf::sectionTitle(const std::string& text) {
    ensureSpace(30);
    textAt(text, L::margin, cursor_ + 12, 12, ReportAlign::left, accent_, true);
    cursor_ += 17;
    dashedRule(accent_, 0.7);
    cursor_ += 9;
}

void CalculatorReportPdf::keyValueRows(const std::vector<ReportField>& fields) {
    const double w = L::contentWidth;
    const double labelWidth = 0.4 * w;
    for (const ReportField& field : fields) {
        const std::vector<std::string> lines = wrapReportText(field.value, w - labelWidth - 20, 11);
        // 11 × 1.4 is the 15.4 line step used when the value is drawn below, so the two must
        // change together. Two lines give 30.8 + 14 = 44.8.
        const double h = std::max(static_cast<double>(lines.size()) * 11 * 1.4 + 14, 28.0);
        // Checked for each field once its height is known, so the list may run over pages but a
        // row is not divided between them.
        if (pages_.empty() || cursor_ + h > L::contentBottom) startPage();
        fillRect({L::margin, cursor_, L::margin + labelWidth, cursor_ + h}, L::pale, L::cellBorder,
                 0.5);
        fillRect({L::margin + labelWidth, cursor_, L::margin + w, cursor_ + h}, L::white,
                 L::cellBorder, 0.5);
        textAt(field.label, 50, cursor_ + 18, 10, ReportAlign::left, L::dark, true);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            textAt(lines[k], L::margin + labelWidth + 10,
                   cursor_ + 19 + static_cast<double>(k) * 15.4, 11, ReportAlign::left, accent_,
                   true);
        }
        cursor_ += h;
    }
    cursor_ += 12;
}

void CalculatorReportPdf::paragraph(const std::string& text, double size, ReportAlign alignment,
                                    ArgbColour colour, bool bold) {
    const double w = L::contentWidth;
    // The anchor that matches the alignment: middle, right edge or left edge of the content.
    const double x = alignment == ReportAlign::centre  ? L::margin + w / 2
                     : alignment == ReportAlign::right ? L::margin + w
                                                       : L::margin;
    for (const std::string& lineText : wrapReportText(text, w, size)) {
        const double lineHeight = 1.55 * size;
        // Checked line by line, so a long paragraph continues on the next page. Empty lines take
        // their height as well.
        if (pages_.empty() || cursor_ + lineHeight > L::contentBottom) startPage();
        textAt(lineText, x, cursor_ + size, size, alignment, colour, bold);
        cursor_ += lineHeight;
    }
}

// Places the cards in pairs, and an odd last card stands alone on the left. Both values of a pair
// are wrapped before anything is drawn, because the cards share the height of the longer one.
void CalculatorReportPdf::summaryCards(const std::vector<ReportField>& fields, double size,
                                       ArgbColour valueColour, ArgbColour fill) {
    const double cardWidth = (L::contentWidth - 10) / 2;
    for (std::size_t first = 0; first < fields.size(); first += 2) {
        const std::size_t end = std::min(first + 2, fields.size());
        std::vector<std::vector<std::string>> values;
        std::size_t n = 1;
        for (std::size_t i = first; i < end; ++i) {
            values.push_back(wrapReportText(fields[i].value, cardWidth - 20, size));
            n = std::max(n, values.back().size());
        }
        // With size 14 and values of one and two lines, n is 2: both cards are 2 × 14 × 1.35 + 30
        // = 67.8 high, and the row takes 75.8 with its gap.
        const double cardHeight = static_cast<double>(n) * size * 1.35 + 30;
        const double rowHeight = cardHeight + 8;
        ensureSpace(rowHeight);
        double x = L::margin;
        for (std::size_t i = first; i < end; ++i) {
            fillRect({x, cursor_, x + cardWidth, cursor_ + cardHeight}, fill, L::outline, 0.8);
            textAt(fields[i].label, x + 10, cursor_ + 14, 8.5, ReportAlign::left, L::grey, true);
            // values holds just this pair, so its index counts from first.
            const std::vector<std::string>& lines = values[i - first];
            for (std::size_t k = 0; k < lines.size(); ++k) {
                textAt(lines[k], x + 10, cursor_ + 22 + size + static_cast<double>(k) * size * 1.35,
                       size, ReportAlign::left, valueColour, true);
            }
            x += cardWidth + 10;
        }
        cursor_ += rowHeight;
    }
    cursor_ += 4;
}

// Needs a width for each column, as widths is read without a check. tableRow() calls it again
// after a page break, so the header repeats on every page where a row starts it.
void CalculatorReportPdf::tableHeader(const std::vector<ReportColumn>& columns,
                                      const std::vector<double>& widths) {
    ensureSpace(24);
    fillRect({L::margin, cursor_, L::contentRight, cursor_ + 24}, accent_);
    double x = L::margin;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const double width = widths[i];
        const double s = wrapReportText(columns[i].title, width - 6, 8.6).size() < 2 ? 8.6 : 7.4;
        const std::vector<std::string> lines = wrapReportText(columns[i].title, width - 6, s);
        const double n = static_cast<double>(lines.size());
        for (std::size_t l = 0; l < lines.size(); ++l) {
            // Centres the lines on the middle of the 24-high band: each line beyond the first
            // raises the start by 4.6, half the step of 9.2. One line at 8.6 sits at 12 + 3.096 =
            // 15.096, two at 7.4 sit at 10.064 and 19.264.
            textAt(lines[l], x + width / 2,
                   cursor_ + 12 - (n - 1) * 4.6 + s * 0.36 + static_cast<double>(l) * 9.2, s,
                   ReportAlign::centre, L::white, true);
        }
        x += width;
    }
    cursor_ += 24;
}

// Wraps all cells first, since the tallest sets the row height and thereby whether the row still
// fits. The columns decide what is drawn: missing cells stay blank and surplus ones are ignored.
void CalculatorReportPdf::tableRow(const std::vector<ReportColumn>& columns,
                                   const std::vector<double>& widths,
                                   const std::vector<std::string>& row, bool zebra, bool bold,
                                   std::optional<ArgbColour> rowFill,
                                   const std::vector<std::optional<ArgbColour>>& columnFills) {
    std::vector<std::vector<std::string>> cells;
    std::size_t n = 1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        cells.push_back(
            wrapReportText(i < row.size() ? row[i] : std::string(), widths[i] - 10, 9.6));
        n = std::max(n, cells.back().size());
    }
    // Twelve for each line plus 4 above and below, so two lines make a row of 32.
    const double rowHeight = static_cast<double>(n) * 12 + 8;
    if (cursor_ + rowHeight > L::contentBottom) {
        startPage();
        tableHeader(columns, widths);
    }
    // Taken after the page break, which moves the cursor; taken earlier, it would still point to
    // the foot of the previous page.
    const double top = cursor_;
    const double bottom = top + rowHeight;
    // rowFill wins over the zebra shade, and a column fill is painted over both.
    fillRect({L::margin, top, L::contentRight, bottom},
             rowFill ? *rowFill : (zebra ? L::pale : L::white));
    double x = L::margin;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const double width = widths[i];
        if (i < columnFills.size() && columnFills[i]) {
            fillRect({x, top, x + width, bottom}, *columnFills[i]);
        }
        const ReportAlign alignment = columns[i].alignment;
        // The inset of 5 on either side matches the 10 taken off the width when the cells were
        // wrapped.
        const double anchor = alignment == ReportAlign::centre  ? x + width / 2
                              : alignment == ReportAlign::right ? x + width - 5
                                                                : x + 5;
        for (std::size_t m = 0; m < cells[i].size(); ++m) {
            textAt(cells[i][m], anchor, top + 4 + 9.6 + static_cast<double>(m) * 12, 9.6, alignment,
                   L::dark, bold);
        }
        // Each left border is drawn after the fills on both sides of it, so neither covers half of
        // the line.
        line({x, top}, {x, bottom}, L::cellBorder, 0.5);
        x += width;
    }
    line({L::contentRight, top}, {L::contentRight, bottom}, L::cellBorder, 0.5);
    line({L::margin, bottom}, {L::contentRight, bottom}, L::cellBorder, 0.5);
    cursor_ += rowHeight;
}

void CalculatorReportPdf::table(const std::vector<ReportColumn>& columns,
                                const std::vector<std::vector<std::string>>& rows,
                                const std::vector<std::vector<std::string>>& footerRows,
                                const std::vector<std::optional<ArgbColour>>& columnFills,
                                const std::optional<std::string>& emptyText) {
    const double weightSum =
        std::accumulate(columns.begin(), columns.end(), 0.0,
                        [](double sum, const ReportColumn& column) { return sum + column.weight; });
    // Without columns, or with weights that give no width, there is no table to draw.
    if (columns.empty() || !(weightSum > 0) || !std::isfinite(weightSum)) return;
    std::vector<double> widths;
    for (const ReportColumn& column : columns) {
        // Weights are shares of the content width: 2, 1 and 1 give a half and two quarters.
        widths.push_back(column.weight * L::contentWidth / weightSum);
    }

    tableHeader(columns, widths);
    if (rows.empty() && emptyText) {
        ensureSpace(26);
        fillRect({L::margin, cursor_, L::contentRight, cursor_ + 26}, L::white, L::cellBorder, 0.5);
        textAt(*emptyText, L::margin + L::contentWidth / 2, cursor_ + 17, 9.6, ReportAlign::centre,
               L::grey);
        cursor_ += 26;
    }
    for (std::size_t j = 0; j < rows.size(); ++j) {
        // The shade follows the row's index in the table, starting with the second row, and does
        // not restart on a new page.
        tableRow(columns, widths, rows[j], j % 2 == 1, false, std::nullopt, columnFills);
    }
    for (const std::vector<std::string>& row : footerRows) {
        // Footer rows get no column fills, which would otherwise hide the light_ shade.
        tableRow(columns, widths, row, false, true, light_, {});
    }
    line({L::margin, cursor_}, {L::contentRight, cursor_}, accent_, 1.4);
    cursor_ += 14;
}

// The 40 reserved cover the gaps of 10 and 14 and a first line of 1.55 × 9 = 13.95, 37.95 in all,
// so the rule is not left on a page without text. Further lines may move to the next page.
void CalculatorReportPdf::closingNote(const std::string& text) {
    ensureSpace(40);
    cursor_ += 10;
    dashedRule(L::outline, 0.6);
    cursor_ += 14;
    paragraph(text, 9, ReportAlign::centre, L::grey);
}

}  // namespace quillmark
