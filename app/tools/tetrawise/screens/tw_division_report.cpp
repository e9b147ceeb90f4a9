/*
 * Puts a land division into words and units and records it as a printable report.
 * recordTwDivisionReport reads the settings, result and work state from the solver and writes from
 * top to bottom through TwDivisionReportPage, which keeps the list of pages and a cursor y_ that
 * each block moves down. Blocks reserve their height with ensureSpace before drawing, and that
 * call may start a new page, so positions must be read after it. Footers come last because they
 * print the page count. twDivisionReportPdf passes the finished recordings to the PDF renderer.
 */
#include "tools/tetrawise/screens/tw_division_report.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "export/report/calculator_report_pdf.h"
#include "export/report/pdf_render.h"
#include "shell/common/bengali_text.h"
#include "tools/tetrawise/screens/tw_report_data.h"
#include "tools/tetrawise/solver/tw_division.h"
#include "tools/tetrawise/solver/tw_division_figure.h"
#include "tools/tetrawise/solver/tw_division_step.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {

namespace {

// Colours are 0xAARRGGBB, all fully opaque here.
constexpr ArgbColour kDark = 0xFF1E293B;
constexpr ArgbColour kGrey = 0xFF64748B;
constexpr ArgbColour kLine = 0xFFE2E8F0;
constexpr ArgbColour kGreen = 0xFF047857;
constexpr ArgbColour kRed = 0xFFB91C1C;
constexpr ArgbColour kAmber = 0xFFB45309;
constexpr ArgbColour kFooter = 0xFF94A3B8;

// One shatak is 435.6 square feet, so 4356 square feet print as 10.000.
std::string shatak(double sqft) {
    return formatBengaliFixed(3, sqft / 435.6);
}
// One katha is counted as 720 square feet, so 1440 square feet print as 2.000.
std::string katha(double sqft) {
    return formatBengaliFixed(3, sqft / 720.0);
}
std::string sqft2(double sqft) {
    return formatBengaliFixed(2, sqft);
}

}  // namespace

// Takes square feet. 4356 gives 10.000 shatak, 6.050 katha and 4356.00 square feet, written in
// Bengali digits.
std::string twUnitsText(double a) {
    return shatak(a) + " শতক · " + katha(a) + " কাঠা · " + sqft2(a) + " বর্গফুট";
}

std::string twSideName(const std::string& side) {
    if (side == "N") return "উত্তর";
    if (side == "E") return "পূর্ব";
    if (side == "S") return "দক্ষিণ";
    if (side == "W") return "পশ্চিম";
    return side;
}

// Gives the two sides that meet the start side, the one for rail "u" first and the one for "v"
// second. Callers depend on this order. Anything but N or S is treated like E or W.
std::pair<std::string, std::string> twSideAxes(const std::string& side) {
    if (side == "N" || side == "S") return {"W", "E"};
    return {"N", "S"};
}

std::string twLockedSideOf(const TwDivisionSpec& spec) {
    const std::string start = spec.reverse ? oppositeSide(spec.side) : spec.side;
    const auto axes = twSideAxes(start);
    // Any value other than "v" counts as rail "u". For a start at N, "v" gives E and "u" gives W.
    return spec.lockRail == "v" ? axes.second : axes.first;
}

std::string twCutDescription(const TwDivisionSpec& spec) {
    // The reverse remark is added at the end of each wording, while the side named is the one
    // chosen before reversing.
    const std::string suffix = spec.reverse ? " (উল্টো দিক থেকে)" : "";
    const std::string side = twSideName(spec.side);
    switch (spec.cut) {
        case TwCutMode::rails:
            return side + " দিক থেকে, দুই পাশের বাহু বরাবর" + suffix;
        case TwCutMode::parallel:
            return side + " বাহুর সমান্তরাল কাট" + suffix;
        case TwCutMode::perpendicular:
            return side + " বাহুর লম্ব কাট" + suffix;
        case TwCutMode::corner:
            return spec.corner + " কোণা থেকে পাখার মতো কাট" + suffix;
        case TwCutMode::angle: {
            // Whole angles print without decimals, others with one: 45 stays 45, and 22.5 keeps
            // its half. The finite check is needed because infinity equals its own rounding and
            // would otherwise pass as whole.
            const bool whole =
                std::isfinite(spec.angleDeg) && spec.angleDeg == std::round(spec.angleDeg);
            return formatBengaliFixed(whole ? 0 : 1, spec.angleDeg) + "° কোণে কাট" + suffix;
        }
        case TwCutMode::sideLength:
            return side + " দিক থেকে, " + twSideName(twLockedSideOf(spec)) + " বাহুর মাপ ঠিক রেখে" +
                   suffix;
    }
    return side + suffix;
}

std::string twRoadDescription(const TwDivisionSpec& spec) {
    switch (spec.road) {
        case TwRoadMode::side:
            return twSideName(spec.roadSide) + " বাহুর পাশে " + twFormatFeetInches(spec.roadWidth) +
                   " চওড়া";
        case TwRoadMode::between:
            return "প্রতিটি ভাগের মাঝে " + twFormatFeetInches(spec.roadWidth) + " চওড়া";
        // Shares the final return with any value outside the enum.
        case TwRoadMode::none:
            break;
    }
    return "নেই";
}

std::vector<double> twPartSideLengths(const TwResultPart& part) {
    std::vector<double> lengths;
    const std::size_t count = part.polygon.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The modulo closes the outline: with four corners the last length runs from corner 3 back
        // to corner 0. An empty polygon never enters the loop and gives an empty list.
        lengths.push_back(twPointDistance(part.polygon[i], part.polygon[(i + 1) % count]));
    }
    return lengths;
}

// An invalid date formats to an empty string in Qt, so the text is then empty.
std::string twReportDate(const QDate& date) {
    return formatBengaliDigits(date.toString(QStringLiteral("dd/MM/yyyy")).toStdString());
}

// Breaks text at spaces by an estimated character count, without measuring the font. A character
// is taken as 0.52 of the font size: size 10 and width 403.2756 allow 77 characters. The count is
// in UTF-16 units, so Bengali vowel signs count as well. At least four characters are allowed,
// however narrow the column.
std::vector<std::string> wrapWords(const std::string& text, double size, double width) {
    const auto maxChars =
        std::max<qsizetype>(4, static_cast<qsizetype>(std::floor(width / (size * 0.52))));
    const QString whole = QString::fromUtf8(text);
    // Short text returns as it is, and an empty text as one empty line, so a blank table cell
    // still has the height of a line.
    if (whole.size() <= maxChars) return {text};
    std::vector<std::string> lines;
    QString current;
    for (const QString& word : whole.split(QLatin1Char(' '))) {
        if (current.isEmpty()) {
            // The first word of a line is taken whatever its length. A word longer than the limit
            // therefore stands alone on its line and is not split.
            current = word;
            continue;
        }
        const QString joined = current + QLatin1Char(' ') + word;
        if (joined.size() <= maxChars) {
            current = joined;
        } else {
            lines.push_back(current.toStdString());
            current = word;
        }
    }
    if (!current.isEmpty()) lines.push_back(current.toStdString());
    return lines;
}

// ---- page operations ----

TwDivisionReportPage::TwDivisionReportPage(const TwSolver& solver, std::string webAddress)
    : solver_(solver), webAddress_(std::move(webAddress)) {}

// Adds a bare page and puts the cursor at the top. The first page is started this way, so it
// carries the full title rather than the running heading that ensureSpace draws.
void TwDivisionReportPage::newPage() {
    pages_.emplace_back(kWidth, kHeight);
    y_ = kTop;
}

// Makes room for a block of height h. A block ending exactly at kBottom still fits. One taller
// than a page gets a single fresh page and is drawn there, with no further attempt to split it.
void TwDivisionReportPage::ensureSpace(double h) {
    if (!pages_.empty() && y_ + h <= kBottom) return;
    newPage();
    current().addText("জমি ভাগবণ্টন রিপোর্ট (চলমান)", {kLeft, y_ + 10}, kGrey, 10, PdfTextFont::bold);
    // The running heading uses up space too, so after a break the cursor stands below kTop.
    y_ += 22;
    rule(kLine, 1);
}

// Draws at the cursor without asking for space; the caller has to make sure a page exists and the
// line fits.
void TwDivisionReportPage::rule(ArgbColour colour, double h, double gapAfter) {
    PathOps path = PathOps::allocate();
    path.addRect({kLeft, y_, kRight, y_ + h});
    current().addPath(path, colour);
    y_ += h + gapAfter;
}

void TwDivisionReportPage::textLine(const std::string& text, ArgbColour colour, double size,
                                    double gapAfter, bool bold) {
    // The gap after the line is not part of the request, so a line can be the last on its page
    // even when its gap would not fit.
    ensureSpace(1.3 * size);
    // Text is placed by its baseline, one font size below the top of the line. At size 10 the line
    // takes 13 units before the gap.
    current().addText(text, {kLeft, y_ + size}, colour, size,
                      bold ? PdfTextFont::bold : PdfTextFont::regular);
    y_ += 1.3 * size + gapAfter;
}

// Draws one table row in two passes: all cells are wrapped first to find the tallest, then every
// cell is drawn with that common height. The row is reserved as a whole, so it is not divided
// between pages.
void TwDivisionReportPage::row(const std::vector<std::string>& cells,
                               const std::vector<double>& widths, double size, bool header,
                               bool total, const std::vector<std::size_t>& boldColumns,
                               std::optional<ArgbColour> swatch,
                               std::optional<ArgbColour> textColour) {
    std::vector<std::vector<std::string>> wrapped;
    std::size_t lines = 1;
    // Cells without a matching width are left out.
    for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
        // The 8 units are the padding of 4 on each side. A colour square takes 10 more from the
        // first column, matching the shift of its text below.
        double wrapWidth = widths[c] - 8;
        if (c == 0 && swatch) wrapWidth -= 10;
        wrapped.push_back(wrapWords(cells[c], size, wrapWidth));
        lines = std::max(lines, wrapped.back().size());
    }
    // Two lines at size 9 give 2 × 9 × 1.35 + 8 = 32.3.
    const double height = static_cast<double>(lines) * size * 1.35 + 8;
    ensureSpace(height);
    // The page must be fetched after ensureSpace, which may have started a new one; taken earlier
    // it could be the page just left.
    DrawingRecording& page = current();
    // The band goes down first, so cell borders and text are drawn over it.
    if (header) {
        PathOps band = PathOps::allocate();
        band.addRect({kLeft, y_, kRight, y_ + height});
        page.addPath(band, 0xFFF1F5F9);
    }
    double x = kLeft;
    for (std::size_t c = 0; c < wrapped.size(); ++c) {
        PathOps cell = PathOps::allocate();
        cell.addRect({x, y_, x + widths[c], y_ + height});
        // No fill is given, just a border, so the header band stays visible.
        page.addPath(cell, std::nullopt, false, kLine, 0.8);
        double textX = x + 4;
        if (c == 0 && swatch) {
            PathOps square = PathOps::allocate();
            square.addRect({x + 4, y_ + height / 2 - 4, x + 12, y_ + height / 2 + 4});
            // Whatever alpha the swatch arrives with, the outline is made opaque and the filling
            // gets 85 percent: 0.85 × 255 rounds to 217, or 0xD9. 0xFF9CA3AF is filled as
            // 0xD99CA3AF.
            const ArgbColour opaque = *swatch | 0xFF000000u;
            const ArgbColour faded =
                (opaque & 0x00FFFFFFu) | (static_cast<ArgbColour>(std::lround(0.85 * 255)) << 24);
            page.addPath(square, faded, false, opaque, 0.6);
            textX += 10;
        }
        const bool bold = header || total ||
                          std::find(boldColumns.begin(), boldColumns.end(), c) != boldColumns.end();
        // A header ignores the row's text colour.
        const ArgbColour colour = header ? kDark : textColour.value_or(kDark);
        for (std::size_t l = 0; l < wrapped[c].size(); ++l) {
            page.addText(wrapped[c][l],
                         {textX, y_ + 4 + size + static_cast<double>(l) * size * 1.35}, colour,
                         size, bold ? PdfTextFont::bold : PdfTextFont::regular);
        }
        x += widths[c];
    }
    // No gap follows, so the borders of neighbouring rows meet.
    y_ += height;
}

// The weights are relative and are scaled to fill kContentWidth, so their sum must be above zero.
// In the results table they add up to 8.95, which gives the owner column of 2.4 about 26.8 percent
// of the width.
void TwDivisionReportPage::table(const std::vector<std::string>& headers,
                                 const std::vector<std::vector<std::string>>& rows,
                                 const std::vector<double>& weights, const TableOptions& options) {
    double sum = 0;
    for (const double w : weights) sum += w;
    std::vector<double> widths;
    for (const double w : weights) widths.push_back(w * kContentWidth / sum);
    row(headers, widths, options.fontSize, true, false, options.boldColumns, std::nullopt,
        std::nullopt);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The colour lists may be shorter than the rows, or empty; rows past the end get no colour
        // of their own.
        const auto pick = [r](const std::vector<std::optional<ArgbColour>>& list) {
            return r < list.size() ? list[r] : std::nullopt;
        };
        row(rows[r], widths, options.fontSize, false, options.totalRow == r, options.boldColumns,
            pick(options.swatches), pick(options.textColours));
    }
}

// Needs the final number of pages, so it must run after all content and before takePages. It
// writes at a fixed place on each page and leaves the cursor alone.
void TwDivisionReportPage::writeFooters() {
    const std::string count = formatBengaliNumber(static_cast<std::int64_t>(pages_.size()));
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i].addText("Tetrawise Pro — " + webAddress_ + " · পৃষ্ঠা " +
                              formatBengaliNumber(static_cast<std::int64_t>(i + 1)) + "/" + count,
                          {297.6378, 813.8898}, kFooter, 8, PdfTextFont::regular,
                          PdfTextAlign::centre);
    }
}

// ---- the report ----

namespace {

std::string shareModeLabel(TwShareMode mode) {
    switch (mode) {
        case TwShareMode::equal:
            return "সমান";
        case TwShareMode::ratio:
            return "অংশ";
        case TwShareMode::percent:
            return "শতাংশ";
        case TwShareMode::area:
            return "ক্ষেত্রফল";
    }
    return "সমান";
}

}  // namespace

// Records the whole report without rendering it. The date is passed in, so the content does not
// depend on the clock here.
std::vector<DrawingRecording> recordTwDivisionReport(TwSolver& solver,
                                                     const std::string& webAddress,
                                                     const QDate& today) {
    const TwDivisionSpec spec = solver.ensureTwDivisionSpec();
    TwDivisionResult result;
    // Without a stored division the report is still built, from an empty result whose error text
    // appears in the check line.
    if (solver.divisionResult) {
        result = *solver.divisionResult;
    } else {
        result.error = kTwNoDivisionError;
    }
    const TwWorkState& state = solver.state;
    const TwAreaUnitInfo& unit = twAreaUnitOf(spec.areaUnit);
    const double roadArea = twRoadArea(result);
    const double partSum = sumTwPartAreas(result);
    const bool hasRoads = !result.roads.empty();

    TwDivisionReportPage page(solver, webAddress);
    // A page must exist before the heading, which draws straight onto current() without asking for
    // space.
    page.newPage();
    using P = TwDivisionReportPage;

    // Heading.
    const double top = page.y();
    page.current().addText("জমি ভাগবণ্টন রিপোর্ট", {P::kLeft, top + 18}, kDark, 19,
                           PdfTextFont::bold);
    page.current().addText("তারিখ: " + twReportDate(today), {P::kRight, top + 12}, kGrey, 9,
                           PdfTextFont::regular, PdfTextAlign::right);
    page.current().addText("Tetrawise — চতুর্ভুজ পরিমাপ ও বণ্টন · " + webAddress, {P::kLeft, top + 33},
                           kGrey, 9.5);
    page.setY(top + 42);
    page.rule(kGreen, 1.6, 12);

    // Summary rows.
    std::vector<std::pair<std::string, std::string>> summary;
    // When the result has no total, as after a failed or absent division, the area of the work
    // state is shown.
    summary.emplace_back("মোট জমি",
                         twUnitsText(result.totalSqft > 0 ? result.totalSqft : state.areaSqft));
    if (hasRoads) {
        summary.emplace_back("ভাগযোগ্য জমি (রাস্তা বাদে)", twUnitsText(result.totalSqft - roadArea));
    }
    summary.emplace_back("হিসাব পদ্ধতি", twMethodLabel(state));
    summary.emplace_back("নির্ভুলতা", twMethodNote(state.diagMethod));
    std::string rules = shareModeLabel(spec.shareMode);
    if (spec.shareMode == TwShareMode::area) rules += std::string(" (") + unit.label + ")";
    rules += " · " + formatBengaliNumber(spec.count) + " জন";
    summary.emplace_back("ভাগের নিয়ম", rules);
    summary.emplace_back("কাটার দিক", twCutDescription(spec));
    if (spec.cut == TwCutMode::sideLength && isTwRailStripDivision(spec)) {
        std::string fixed;
        // Stays within both the owner list and the chosen count. A negative count is raised to 0
        // first, since the cast would turn it into a huge number.
        const std::size_t owners = std::min<std::size_t>(
            spec.owners.size(), static_cast<std::size_t>(std::max(spec.count, 0)));
        // The last owner is passed over, as in prefillSideLengths, where that length is left
        // empty.
        for (std::size_t i = 0; i + 1 < owners; ++i) {
            const double feet = parseFeetInches(spec.owners[i].length);
            // Written as a negation so that a length that parses to NaN is skipped along with zero
            // and negative ones.
            if (!(feet > 0)) continue;
            if (!fixed.empty()) fixed += " · ";
            fixed += spec.owners[i].name + ": " + twFormatFeetInches(feet);
        }
        summary.emplace_back("ঠিক রাখা মাপ", fixed);
    }
    std::string road = twRoadDescription(spec);
    if (hasRoads) road += " — " + twUnitsText(roadArea);
    summary.emplace_back("রাস্তা", road);
    // Values start at x 154 beside their label and wrap at 403.2756. Room for all lines of an
    // entry is requested at once, so label and value stay on one page: two lines need 27 units,
    // and 3 more separate the entries.
    for (const auto& [label, value] : summary) {
        const std::vector<std::string> lines = wrapWords(value, 10, 403.2756);
        const double count = static_cast<double>(lines.size());
        page.ensureSpace(count * 13.5);
        const double y = page.y();
        page.current().addText(label + ":", {P::kLeft, y + 10}, kGrey, 10, PdfTextFont::bold);
        for (std::size_t l = 0; l < lines.size(); ++l) {
            page.current().addText(lines[l], {154, y + 10 + static_cast<double>(l) * 13.5}, kDark,
                                   10);
        }
        page.setY(y + count * 13.5 + 3);
    }

    // The drawing.
    page.setY(page.y() + 8);
    // The figure is 300 high and is requested with a small margin, so that it moves to the next
    // page in one piece. The cursor is read again below because of that possible break.
    page.ensureSpace(310);
    drawTwDivisionFigure(page.current(), state, {P::kLeft, page.y(), P::kRight, page.y() + 300},
                         result);
    page.setY(page.y() + 314);

    // The check line.
    if (result.error) {
        page.textLine(*result.error, kRed, 10, 3, true);
    } else if (isTwDivisionBalanced(result)) {
        page.textLine(
            "যাচাই: " + formatBengaliNumber(static_cast<std::int64_t>(result.parts.size())) +
                " ভাগ" + (hasRoads ? " + রাস্তা" : "") + " = মোট " + sqft2(result.totalSqft) +
                " বর্গফুট — হিসাব মিলেছে",
            kGreen, 10, 3, true);
    } else {
        page.textLine("যাচাই: ভাগের যোগফল " + sqft2(partSum + roadArea) + " বর্গফুট, মোট " +
                          sqft2(result.totalSqft) + " বর্গফুট",
                      kAmber, 10, 3, true);
    }
    if (result.note) page.textLine(*result.note, kAmber, 9, 3);

    // The results table.
    page.setY(page.y() + 6);
    page.textLine("ভাগের ফলাফল", kDark, 12, 4, true);
    // Percentages refer to the land without roads. With a total of 10000, roads of 1000 and a part
    // of 4500, the part shows 50.00, not 45.00. Road rows show a dash instead.
    const double divisible = result.totalSqft - roadArea;
    std::vector<std::vector<std::string>> rows;
    TwDivisionReportPage::TableOptions options;
    options.boldColumns = {3};
    for (const TwResultPart& part : result.parts) {
        // Guards the division when the roads take everything or no total exists.
        const double percent = divisible > 0 ? part.area / divisible * 100 : 0;
        std::string share;
        switch (spec.shareMode) {
            case TwShareMode::equal:
                share = "সমান";
                break;
            // part.index finds the owner's typed share. A negative index is raised to 0, and a
            // part without an owner or with an empty share prints as one share.
            case TwShareMode::ratio: {
                const auto index = static_cast<std::size_t>(std::max(part.index, 0));
                const std::string typed =
                    index < spec.owners.size() ? spec.owners[index].share : std::string();
                share = (typed.empty() ? std::string("১") : formatBengaliNumber(typed)) + " অংশ";
                break;
            }
            // Shows the percentage the part really has after cutting, not the one typed.
            case TwShareMode::percent:
                share = formatBengaliFixed(2, percent) + "%";
                break;
            case TwShareMode::area:
                share = formatBengaliFixed(unit.decimals, part.area / unit.sqftPerUnit) + " " +
                        unit.label;
                break;
        }
        rows.push_back({formatBengaliNumber(part.index + 1), part.name, share, shatak(part.area),
                        katha(part.area), sqft2(part.area), formatBengaliFixed(2, percent)});
        // Rows, swatches and text colours must grow together, because the table matches them by
        // position.
        options.swatches.push_back(twArgb(twColourFromHex(part.color)));
        options.textColours.push_back(std::nullopt);
    }
    for (std::size_t i = 0; i < result.roads.size(); ++i) {
        const double area = result.roads[i].area;
        rows.push_back({"", "রাস্তা " + formatBengaliNumber(static_cast<std::int64_t>(i + 1)), "—",
                        shatak(area), katha(area), sqft2(area), "—"});
        // The road rows follow the part rows, so their grey lands at the right positions in both
        // lists.
        options.swatches.push_back(0xFF9CA3AF);
        options.textColours.push_back(kGrey);
    }
    const double totalArea = partSum + roadArea;
    rows.push_back({"", "মোট", "", shatak(totalArea), katha(totalArea), sqft2(totalArea),
                    result.parts.empty() ? "" : "১০০"});
    // Set right after the total row is added, which makes it the last index. That row gets no
    // entry in the colour lists and so prints without a square.
    options.totalRow = rows.size() - 1;
    page.table({"#", "মালিক", "অংশ", "শতক", "কাঠা", "বর্গফুট", "%"}, rows,
               {0.55, 2.4, 1.5, 1.1, 1.1, 1.4, 0.9}, options);
    page.setY(page.y() + 14);

    // The sides of every part.
    if (!result.parts.empty()) {
        page.textLine("প্রতিটি ভাগের বাহু (ফুট-ইঞ্চি)", kDark, 12, 4, true);
        std::vector<std::vector<std::string>> sideRows;
        for (const TwResultPart& part : result.parts) {
            std::string sides;
            double perimeter = 0;
            // The perimeter adds the exact lengths, so it can differ slightly from the sum of the
            // feet and inches printed beside it.
            for (const double length : twPartSideLengths(part)) {
                if (!sides.empty()) sides += " · ";
                sides += twFormatFeetInches(length);
                perimeter += length;
            }
            sideRows.push_back({part.name, sides,
                                part.cutLength ? twFormatFeetInches(*part.cutLength) : "—",
                                twFormatFeetInches(perimeter)});
        }
        TwDivisionReportPage::TableOptions sideOptions;
        sideOptions.fontSize = 9;
        page.table({"মালিক", "বাহুসমূহ (ক্রমানুসারে)", "কাটার লাইন", "পরিসীমা"}, sideRows,
                   {1.8, 4.2, 1.4, 1.4}, sideOptions);
        page.setY(page.y() + 12);
    }

    page.textLine(
        "প্রতিটি ভাগ মূল জমির মাপ অনুযায়ী জ্যামিতিকভাবে কাটা; মাঠে কাটার লাইন টানতে প্রতিটি ভাগের "
        "বাহুর মাপ ব্যবহার করুন।",
        kFooter, 8.5, 2);
    // Nothing may be added after this, or the printed page count could be too low.
    page.writeFooters();
    return page.takePages();
}

// The recording is finished before the renderer is called, so the returned future covers the
// rendering of pages that are already complete.
framework::Future<std::vector<std::uint8_t>> twDivisionReportPdf(TwSolver& solver) {
    return renderVectorPdf(
        recordTwDivisionReport(solver, reportWebAddress(), QDate::currentDate()));
}

}  // namespace quillmark::tetrawise
