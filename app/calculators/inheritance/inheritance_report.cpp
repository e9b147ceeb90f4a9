/*
 * Draws the printable report of a computed estate, or of one later-phase person, as a list of
 * recorded pages. The builder holds the pages and a vertical position that moves down as sections
 * are drawn; the section functions measure their text, ask for room, draw, and then move that
 * position on. A page must exist before the header band is drawn, and the footers come last
 * because they print the total number of pages. Shares remain exact fractions until they are
 * turned into text or multiplied by an amount. Colours and legal texts follow the law.
 */
#include "calculators/inheritance/inheritance_report.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "calculators/inheritance/estate_assets.h"
#include "calculators/inheritance/result_texts.h"
#include "calculators/inheritance/share_fractions.h"
#include "export/report/calculator_report_pdf.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark {

namespace {

// The colours are ARGB with the alpha in the top byte, so 0xFF at the front means opaque.
constexpr ArgbColour kBody = 0xFF0F172A;
constexpr ArgbColour kSecondary = 0xFF64748B;
constexpr ArgbColour kRedText = 0xFFB91C1C;
constexpr ArgbColour kLines = 0xFFCBD5E1;
constexpr ArgbColour kBoxBorder = 0xFF94A3B8;
constexpr ArgbColour kAlternate = 0xFFF8FAFC;
constexpr ArgbColour kWhite = 0xFFFFFFFF;
constexpr ArgbColour kBand = 0xFFF3F4F6;
constexpr ArgbColour kWatermark = 0x0F1E293B;  // #1E293B at 15 of 255

// Pale background for the total row of the heirs table, in the hue of lawColor.
ArgbColour lawTint(InheritanceLaw law) {
    return law == InheritanceLaw::hindu ? 0xFFFFEDD5 : 0xFFDBEAFE;
}

// Goes through QString so that Unicode blanks are removed as well as ASCII ones.
std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// A text shorter than the prefix compares as different, so no length test is needed; an empty
// prefix matches everything.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A plain byte search without any normalising: the words have to be spelled just as the engines
// write them in their steps.
bool containsAny(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (text.find(word) != std::string::npos) return true;
    }
    return false;
}

// addRect takes the right and bottom edges, not a size, hence the sums.
PathOps rectPath(double left, double top, double width, double height) {
    PathOps path;
    path.addRect({left, top, left + width, top + height});
    return path;
}

// One table row: every cell wrapped to its column, the row as high as its tallest cell, filled,
// with hairlines at the column edges and under the row. Starts a new page (and calls
// `repeatHeader` there) when the row does not fit.
struct RowStyle {
    // With these defaults a one-line row is 12 + 8 = 20 high and a two-line row 32. The baseline
    // is the distance from the top of the row to its first line of text.
    double size = 9.6;
    double lineStep = 12;
    double padding = 8;
    double baseline = 13.6;
};

// Cells, widths and alignments are matched by position, so widths and alignments must have at
// least as many items as there are cells.
void drawTableRow(InheritanceReportBuilder& b, const std::vector<std::string>& cells,
                  const std::vector<double>& widths, const std::vector<PdfTextAlign>& aligns,
                  ArgbColour fill, ArgbColour colour, bool bold, const RowStyle& style,
                  const std::function<void()>& repeatHeader) {
    std::vector<std::vector<std::string>> wrapped;
    std::size_t most = 1;
    // All cells are wrapped before anything is drawn, because the tallest one fixes the row
    // height, and both the page break and the background need that height. The 10 taken off the
    // width is 5 of padding on each side.
    for (std::size_t c = 0; c < cells.size(); ++c) {
        wrapped.push_back(wrapReportText(cells[c], widths[c] - 10, style.size));
        most = std::max(most, wrapped.back().size());
    }
    const double height = static_cast<double>(most) * style.lineStep + style.padding;
    if (b.y() + height > InheritanceReportBuilder::contentBottom) {
        b.newReportPage();
        if (repeatHeader) repeatHeader();
    }
    // Read only after the possible page break, since the new page and the repeated header have
    // both moved the position.
    const double top = b.y();
    const double left = InheritanceReportBuilder::margin;
    double total = 0;
    for (double w : widths) total += w;
    b.page().addPath(rectPath(left, top, total, height), fill);
    double x = left;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const double w = widths[c];
        // The anchor is the left edge, the middle or the right edge of the text, depending on the
        // alignment handed on with it.
        double anchor = x + 5;
        if (aligns[c] == PdfTextAlign::centre) anchor = x + w / 2;
        if (aligns[c] == PdfTextAlign::right) anchor = x + w - 5;
        for (std::size_t m = 0; m < wrapped[c].size(); ++m) {
            b.drawTextAt(wrapped[c][m], anchor,
                         top + style.baseline + style.lineStep * static_cast<double>(m), style.size,
                         colour, bold, aligns[c]);
        }
        // Each column draws its own left edge; the right edge of the table is drawn after the
        // loop, when x has reached it.
        b.page().addStrokedLine({x, top}, {x, top + height}, kLines, 0.5);
        x += w;
    }
    b.page().addStrokedLine({x, top}, {x, top + height}, kLines, 0.5);
    b.page().addStrokedLine({left, top + height}, {x, top + height}, kLines, 0.5);
    b.setY(top + height);
}

std::string bengaliFixed(double value, int decimals) {
    // Rounded from the double's exact value with an exact half going up, as every fixed-decimal
    // number of the program is; a value that rounds to zero has no sign.
    return formatBengaliDigits(toStringAsFixed(value, decimals));
}

// Expands the share to the common denominator: 1/6 with a common 24 gives 1 × (24 / 6) = 4,
// printed as ৪/২৪. The integer division is exact only if the share's denominator divides the
// common one.
std::string shareCell(const Frac& share, const mpz_class& common, bool useCommon) {
    if (useCommon) {
        const mpz_class numerator = share.numerator() * (common / share.denominator());
        return formatBengaliDigits(numerator.get_str() + "/" + common.get_str());
    }
    return formatFracBengali(share);
}

// Lays out the columns, then draws one row per person, the distributed total, and below the table
// any unallocated part and the heirs who take nothing.
void drawHeirsTable(InheritanceReportBuilder& b, const EstateInput& input,
                    const EstateComputation& computation) {
    const InheritanceReportOptions& o = b.options();
    const double cw = b.contentWidth();
    const std::vector<EstateAssetColumn> assets = estateAssetLines(input, o.sixLandDecimals);
    const double n = static_cast<double>(assets.size());
    // The asset columns share 38% of the width, but each stays between 58 and 78. The 154 is the
    // number, share and percent columns together, 34 + 62 + 58. With a width of 500 and two
    // assets, 95 is cut to 78, the rest is 500 - 310 = 190, and a names column takes 79.8 of it,
    // leaving 110.2 for the heir.
    const double a = assets.empty() ? 0 : std::clamp(cw * 0.38 / n, 58.0, 78.0);
    const double rest = cw - (a * n + 154);
    const double namesWidth = o.namesColumn ? 0.42 * rest : 0;

    // Stays 1 when the result has no shares, so the cells below still have a valid denominator.
    mpz_class common = 1;
    if (!computation.result.shares.empty()) common = commonDenominatorOf(computation.rows);
    // Above four digits the common denominator is dropped, and each share is printed as its own
    // fraction under a different heading.
    const bool useCommon = common <= 9999;

    std::vector<std::string> headers = {"ক্রমিক", "উত্তরাধিকারী"};
    std::vector<double> widths = {34, rest - namesWidth};
    std::vector<PdfTextAlign> aligns = {PdfTextAlign::centre, PdfTextAlign::left};
    // The optional column has to be inserted at this same place in the headers, in each person's
    // row and in the total row, or the cells would slide under the wrong headings.
    if (o.namesColumn) {
        headers.push_back("নাম");
        widths.push_back(namesWidth);
        aligns.push_back(PdfTextAlign::left);
    }
    headers.push_back(useCommon ? "অংশ (" + formatBengaliDigits(common.get_str()) + " ভাগে)"
                                : std::string("অংশ (ভগ্নাংশ)"));
    widths.push_back(62);
    headers.push_back("অংশ (%)");
    widths.push_back(58);
    // The two pushes belong to the share and the percent columns added just above.
    aligns.push_back(PdfTextAlign::right);
    aligns.push_back(PdfTextAlign::right);
    for (const EstateAssetColumn& line : assets) {
        headers.push_back(line.label);
        widths.push_back(a);
        aligns.push_back(PdfTextAlign::right);
    }

    const ArgbColour lawColour = lawColor(b.law());
    // Kept as a lambda because drawTableRow calls it again at the top of each page the table runs
    // on to.
    auto header = [&] {
        b.ensureSpace(24);
        const double top = b.y();
        b.page().addPath(rectPath(InheritanceReportBuilder::margin, top, cw, 24), lawColour);
        double x = InheritanceReportBuilder::margin;
        for (std::size_t c = 0; c < headers.size(); ++c) {
            double size = 8.6;
            std::vector<std::string> lines = wrapReportText(headers[c], widths[c] - 6, size);
            // A heading that does not fit on one line is wrapped again in a smaller size, which
            // may bring it back to a single line.
            if (lines.size() >= 2) {
                size = 7.4;
                lines = wrapReportText(headers[c], widths[c] - 6, size);
            }
            const double k = static_cast<double>(lines.size());
            for (std::size_t l = 0; l < lines.size(); ++l) {
                // Centres the block of lines in the 24 high band: lines are 9.2 apart, so each
                // further line lifts the first by half of that, 4.6. The 0.36 of the size lowers
                // the baseline so that the letters, not their baseline, sit in the middle.
                b.drawTextAt(lines[l], x + widths[c] / 2,
                             top + 12 - (k - 1) * 4.6 + 0.36 * size + 9.2 * static_cast<double>(l),
                             size, kWhite, true, PdfTextAlign::centre);
            }
            x += widths[c];
        }
        b.setY(top + 24);
    };
    header();

    const RowStyle style;
    for (std::size_t r = 0; r < computation.rows.size(); ++r) {
        const EstatePersonRow& row = computation.rows[r];
        // Persons sharing a key are told apart by a number from 1, while a lone person gets the
        // bare label.
        std::vector<std::string> cells = {
            formatBengaliDigits(static_cast<std::int64_t>(r + 1)),
            row.count >= 2 ? row.label + " " + formatBengaliDigits(row.index + 1) : row.label};
        if (o.namesColumn) {
            // A person without an entered name gets an empty cell, not a missing one, so the later
            // cells keep their columns.
            const auto found = o.personNames.find(personId(row));
            cells.push_back(found == o.personNames.end() ? std::string() : found->second);
        }
        cells.push_back(shareCell(row.personShare, common, useCommon));
        cells.push_back(formatBengaliDigits(fracPercentText(row.personShare, 2)) + "%");
        for (const EstateAssetColumn& line : assets) {
            // The fraction becomes a double only here, for the amount; the share and percent cells
            // are made from the exact fraction.
            cells.push_back(bengaliFixed(line.amount * row.personShare.toDouble(), line.decimals));
        }
        drawTableRow(b, cells, widths, aligns, (r + 1) % 2 == 0 ? kAlternate : kWhite, kBody, false,
                     style, header);
    }

    // The distributed total.
    std::vector<Frac> shares;
    // Sums the exact group shares of the result, one for each key, so the total is not affected by
    // the rounding of the printed percentages.
    for (const auto& [key, share] : computation.result.shares) shares.push_back(share);
    const Frac total = sumFracs(shares);
    std::vector<std::string> cells = {"বণ্টিত সম্পত্তি", ""};
    if (o.namesColumn) cells.push_back("");
    cells.push_back(shareCell(total, common, useCommon));
    cells.push_back(formatBengaliDigits(fracPercentText(total, 2)) + "%");
    for (const EstateAssetColumn& line : assets) {
        cells.push_back(bengaliFixed(line.amount * total.toDouble(), line.decimals));
    }
    drawTableRow(b, cells, widths, aligns, lawTint(b.law()), kBody, true, style, header);
    b.drawRule(lawColour, 1.6);
    b.setY(b.y() + 14);

    // The notice appears only when the engine left part of the estate without an heir.
    if (!fracIsZero(computation.result.unallocated)) {
        b.drawParagraph("অবণ্টিত অংশ: " + formatSharePercent(computation.result.unallocated) +
                            " — এই অংশের কোনো যোগ্য উত্তরাধিকারী হিসাবে পাওয়া যায়নি।",
                        kRedText, 9.5, -1, -1, true);
        b.setY(b.y() + 6);
    }
    // The heirs entered who take nothing are named on the sheet as on the screen, with the
    // reason, so that the printed table is not read as having forgotten them.
    const std::string excluded = excludedHeirsNotice(computation, input);
    if (!excluded.empty()) {
        // Cuts the notice at its line breaks. Only a line starting at position 0 is bold, which
        // makes the first line a heading; blank lines are left out, and the last piece ends the
        // loop because no further break is found.
        std::size_t start = 0;
        while (start <= excluded.size()) {
            const std::size_t end = excluded.find('\n', start);
            const std::string line =
                excluded.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty()) b.drawParagraph(line, kBody, 9.5, -1, -1, start == 0);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        b.setY(b.y() + 6);
    }
}

// Leaves the section out when the text is empty or only blanks, though the text is drawn as typed,
// untrimmed.
void drawSchedule(InheritanceReportBuilder& b) {
    const std::string schedule = b.options().schedule;
    if (trimmed(schedule).empty()) return;
    const double cw = b.contentWidth();
    const std::vector<std::string> lines = wrapReportText(schedule, cw - 24, 10);
    // Three lines give 3 × 15.5 + 32 = 78.5, the 32 being the heading and the padding. The height
    // must be known first, because the box is drawn before the text that lies on it.
    const double h = static_cast<double>(lines.size()) * 15.5 + 32;
    b.ensureSpace(h);
    const double top = b.y();
    b.page().addPath(rectPath(InheritanceReportBuilder::margin, top, cw, h), kWhite, false,
                     kBoxBorder, 0.8);
    b.drawTextAt("সম্পত্তির তফসিল", 52, top + 16, 11, lawColor(b.law()), true);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        b.drawTextAt(lines[i], 52, top + 35 + 15.5 * static_cast<double>(i), 10);
    }
    b.setY(top + h + 12);
}

// Prints the computation's notes as numbered steps, with warnings in red. The detailed mode also
// puts the matching legal references under each ordinary step.
void drawSteps(InheritanceReportBuilder& b, const EstateComputation& computation) {
    const ReportStepMode mode = b.options().stepMode;
    if (mode == ReportStepMode::none) return;
    const bool detailed = mode == ReportStepMode::detailed;
    b.sectionHeading(detailed ? "হিসাবের ধাপসমূহ ও আইনি রেফারেন্স" : "হিসাবের ধাপসমূহ");
    const double cw = b.contentWidth();
    const std::string warningMark = "⚠️";
    for (std::size_t j = 0; j < computation.notes.size(); ++j) {
        const std::string& step = computation.notes[j];
        const bool warning = startsWith(step, warningMark);
        // Cuts off the mark by its length in bytes and then trims the blank that follows it; the
        // step is numbered like the others.
        const std::string body = warning ? trimmed(step.substr(warningMark.size())) : step;
        const std::string label =
            "ধাপঃ (" + formatBengaliDigits(static_cast<std::int64_t>(j + 1)) + ") — ";
        // Wrapped with the first line's bold label counted as bold.
        const double labelExtra = reportTextWidth(label, 9.6, true) - reportTextWidth(label, 9.6);
        const std::vector<std::string> lines =
            wrapReportText(label + body, cw - 10 - labelExtra, 9.6);
        // Room is asked for the whole step at once, so that its lines are not parted by a page
        // break.
        b.ensureSpace(static_cast<double>(lines.size()) * 14 + 4);
        const ArgbColour colour = warning ? kRedText : kBody;
        const double top = b.y();
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const double baseline = top + 9.6 + 14 * static_cast<double>(l);
            // The bold label can be drawn separately only if wrapping left it whole at the start
            // of the first line; otherwise the line is drawn in one piece in the regular font.
            if (l == 0 && startsWith(lines[0], label)) {
                b.drawTextAt(label, 46, baseline, 9.6, colour, true);
                const std::string restOfLine = lines[0].substr(label.size());
                if (!restOfLine.empty()) {
                    // The label is bold: the rest starts where the bold label really ends.
                    b.drawTextAt(restOfLine, 46 + reportTextWidth(label, 9.6, true), baseline, 9.6,
                                 colour);
                }
            } else {
                b.drawTextAt(lines[l], 46, baseline, 9.6, colour);
            }
        }
        b.setY(top + static_cast<double>(lines.size()) * 14);
        // Warnings get no references. For other steps the wording of the text without its label
        // selects them.
        if (detailed && !warning) {
            b.setY(b.y() + 2);
            for (const auto& [title, text] : legalReferencesForStep(b.law(), body)) {
                const std::vector<std::string> bodyLines = wrapReportText(text, cw - 34, 8.3);
                // Two lines of text make a card of 2 × 11.2 + 21 = 43.4, where the 21 holds the
                // title and the padding. Each card asks for its own space, so cards of one step
                // may fall on different pages.
                const double m = static_cast<double>(bodyLines.size()) * 11.2 + 21;
                b.ensureSpace(m);
                const double cardTop = b.y();
                const double right = InheritanceReportBuilder::margin + cw;
                b.page().addPath(rectPath(54, cardTop, right - 54, m),
                                 b.law() == InheritanceLaw::hindu ? 0xFFFFF7ED : kAlternate);
                // Drawn after the background, as a narrow bar in the law's colour along the card's
                // left edge.
                b.page().addPath(rectPath(54, cardTop, 2.2, m), lawColor(b.law()));
                b.drawTextAt(title, 62, cardTop + 11.5, 8.8, kBody, true);
                for (std::size_t l = 0; l < bodyLines.size(); ++l) {
                    b.drawTextAt(bodyLines[l], 62, cardTop + 24.3 + 11.2 * static_cast<double>(l),
                                 8.3, kSecondary);
                }
                b.setY(cardTop + m + 4);
            }
        }
        b.setY(b.y() + (detailed ? 6 : 2));
    }
    b.setY(b.y() + 6);
}

// Prints each heir key once, from its first row that has rules, because the persons of a key are
// listed as a group: three sons give one title with the count and the share of each. It draws
// nothing, not even the heading, when no row has rules.
void drawHeirRules(InheritanceReportBuilder& b, const EstateComputation& computation) {
    if (b.options().stepMode != ReportStepMode::detailed) return;
    std::vector<const EstatePersonRow*> chosen;
    for (const EstatePersonRow& row : computation.rows) {
        if (row.rules.empty()) continue;
        bool seen = false;
        for (const EstatePersonRow* c : chosen) seen = seen || c->key == row.key;
        if (!seen) chosen.push_back(&row);
    }
    if (chosen.empty()) return;
    b.sectionHeading("প্রত্যেক উত্তরাধিকারীর অংশের নিয়ম");
    for (const EstatePersonRow* row : chosen) {
        const std::string share = formatFracBengali(row->personShare);
        const std::string title = row->count < 2
                                      ? row->label + " (" + share + ")"
                                      : row->label + " (" + formatBengaliDigits(row->count) +
                                            " জন, প্রত্যেকে " + share + ")";
        // Title and first rule line need 15 + 12.6 = 27.6, so a title is not left alone at the
        // foot of a page.
        b.ensureSpace(28);
        b.drawTextAt(title, 46, b.y() + 10, 10, kBody, true);
        b.setY(b.y() + 15);
        for (const std::string& rule : row->rules) {
            b.drawParagraph("• " + rule, kSecondary, 9, b.contentWidth() - 20, 12.6, false, 54);
        }
        b.setY(b.y() + 6);
    }
    b.setY(b.y() + 4);
}

// The first 30 keep the heading together with the first line below it, which need 14 + 12.4; the
// paragraphs after that may run on to the next page.
void drawLegalBasis(InheritanceReportBuilder& b) {
    b.ensureSpace(30);
    b.drawTextAt("আইনি ভিত্তি", 40, b.y() + 10, 10, reportAccent(b.law()), true);
    b.setY(b.y() + 14);
    b.drawParagraph(legalBasisText(b.law()), kSecondary, 8.8, -1, 12.4);
    for (const LegalReference& act : legalReferencesOf(b.law())) {
        b.drawParagraph(act.title + " — " + act.url, lawColor(b.law()), 8.2, -1, 11.6);
    }
    b.setY(b.y() + 8);
}

// Serves both reports: as a section of the main one, with a heading and a title per person, or
// with single set as the body of one node's own report, where the page title already names the
// person.
void drawSeriesSection(InheritanceReportBuilder& b,
                       const std::vector<std::shared_ptr<EstateNode>>& nodes, bool single) {
    if (nodes.empty()) return;
    if (!single) b.sectionHeading("ধারাবাহিক উত্তরাধিকার হিসাব");
    const double cw = b.contentWidth();
    // The fractions add up to 1, so the rows are exactly as wide as the header band drawn by
    // phaseTableHeader.
    const std::vector<double> widths = {cw * 0.46, cw * 0.24, cw * 0.30};
    const std::vector<PdfTextAlign> aligns(3, PdfTextAlign::left);
    RowStyle style;
    style.size = 9.2;
    style.padding = 7;
    style.baseline = 13.2;
    for (const auto& node : nodes) {
        // The title, the share line and the table header take 16 + 16 + 22 = 54, so they stay on
        // one page.
        b.ensureSpace(70);
        b.drawTextAt(single ? phaseText(*node) + "ের পৃথক রিপোর্ট"
                            : nodeReportName(*node) + " — উত্তরাধিকার বণ্টন",
                     40, b.y() + 11, 11.5, reportAccent(b.law()), true);
        b.setY(b.y() + 16);
        b.drawTextAt(single ? "বণ্টিত সম্পত্তি: মূল সম্পত্তির " + formatSharePercent(node->share)
                            : nodeShareText(*node),
                     40, b.y() + 9, 9, kSecondary);
        b.setY(b.y() + 16);
        b.phaseTableHeader(widths);
        for (std::size_t r = 0; r < node->groupRows.size(); ++r) {
            const HeirGroupRow& g = node->groupRows[r];
            const std::string count = formatBengaliDigits(g.count);
            // A row of later-dead persons names the phase that divides their part instead of a
            // final share: in a phase 2 node it says "৩য় পর্বে বণ্টন হবে".
            std::vector<std::string> cells = {
                g.label + " (" + count + (g.laterDead ? " জন পরে মৃত)" : " জন)"),
                formatSharePercent(g.perPerson) + " করে",
                g.laterDead ? formatBengaliDigits(node->phase + 1) + "য় পর্বে বণ্টন হবে"
                            : formatSharePercent(g.perPersonOfWhole) + " করে  (" +
                                  formatFracBengali(g.perPersonOfWhole) + ")"};
            drawTableRow(b, cells, widths, aligns, (r + 1) % 2 == 0 ? kAlternate : kWhite,
                         g.laterDead ? kSecondary : kBody, false, style,
                         [&] { b.phaseTableHeader(widths); });
        }
        b.setY(b.y() + 8);
        for (const std::string& note : node->steps)
            b.drawParagraph("• " + note, kSecondary, 8.6, -1, 12);
        b.setY(b.y() + 12);
    }
    // A node's own report has no other section for the legal basis, so it is added there whatever
    // the step mode; the main report adds it only in detailed mode.
    if (single || b.options().stepMode == ReportStepMode::detailed) drawLegalBasis(b);
}

// Called for the main report alone, and left out there when the option is off.
void drawWarning(InheritanceReportBuilder& b) {
    if (!b.options().keepWarning) return;
    const std::string text = b.law() == InheritanceLaw::hindu
                                 ? "সতর্কীকরণ: এই ফলাফলটি দায়ভাগ মতবাদ অনুযায়ী একটি প্রাথমিক ধারণা "
                                   "মাত্র। জটিল পারিবারিক কাঠামোর ক্ষেত্রে "
                                   "বিজ্ঞ আইনজীবীর পরামর্শ গ্রহণ বাঞ্ছনীয়।"
                                 : resultWarningText(InheritanceLaw::muslim);
    const double cw = b.contentWidth();
    // The first line is drawn bold, so every line is measured bold.
    const std::vector<std::string> lines = wrapReportText(text, cw - 28, 9.4, true);
    // Two lines give a box of 2 × 13.5 + 14 = 41. The space asked for is 8 more, to leave a gap
    // below the frame.
    const double h = static_cast<double>(lines.size()) * 13.5 + 14;
    b.ensureSpace(h + 8);
    const double top = b.y();
    b.page().addPath(rectPath(InheritanceReportBuilder::margin, top, cw, h), 0xFFFEF2F2, false,
                     0xFFEF4444, 0.8, StrokeCap::butt, StrokeJoin::miter, {3, 2});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        b.drawTextAt(lines[i], InheritanceReportBuilder::margin + cw / 2,
                     top + 16.4 + 13.5 * static_cast<double>(i), 9.4, kRedText,
                     lines[i] == lines[0], PdfTextAlign::centre);
    }
    b.setY(top + h + 10);
}

std::string webAddress() {
    return reportWebAddress();
}

}  // namespace

// Darker shade of the law's colour, used for titles written straight on the white page.
ArgbColour reportAccent(InheritanceLaw law) {
    return law == InheritanceLaw::hindu ? 0xFF9A3412 : 0xFF1E40AF;
}

// Main colour of the law: header bands, rules and section headings take it, so the parts of a
// report match.
ArgbColour lawColor(InheritanceLaw law) {
    return law == InheritanceLaw::hindu ? 0xFFEA580C : 0xFF2563EB;
}

InheritanceReportBuilder::InheritanceReportBuilder(InheritanceLaw law,
                                                   InheritanceReportOptions options, QDate date)
    : law_(law), options_(std::move(options)), date_(date) {}

// The watermark is recorded before anything else on the page, so that the later content is painted
// over it. Without a web address the page stays blank.
void InheritanceReportBuilder::newReportPage() {
    pages_.push_back(createDrawingRecording(pageWidth, pageHeight));
    y_ = margin;
    const std::string address = webAddress();
    if (address.empty()) return;
    DrawingRecording& p = page();
    p.save();
    // Moving the origin before turning makes the text rotate by 45 degrees about that point and
    // not about the page corner; save and restore keep this from affecting what is drawn
    // afterwards.
    p.translate(297.6378, 420.9449);
    p.rotate(-std::numbers::pi / 4);
    p.addText(address, {0, 14}, kWatermark, 44, PdfTextFont::bold, PdfTextAlign::centre);
    p.restore();
}

// Also makes the first page when there is none. A block that ends exactly at the content bottom
// still fits.
void InheritanceReportBuilder::ensureSpace(double height) {
    if (pages_.empty() || y_ + height > contentBottom) newReportPage();
}

// The vertical value is the baseline of the text, not its top, and the position of the builder is
// left unchanged.
void InheritanceReportBuilder::drawTextAt(const std::string& text, double x, double baseline,
                                          double size, ArgbColour colour, bool bold,
                                          PdfTextAlign align) {
    page().addText(text, {x, baseline}, colour, size,
                   bold ? PdfTextFont::bold : PdfTextFont::regular, align);
}

// Draws at the current position without moving it, so the caller adds the gap that follows.
void InheritanceReportBuilder::drawRule(ArgbColour colour, double width,
                                        const std::vector<double>& dashes) {
    page().addStrokedLine({margin, y_}, {margin + contentWidth_, y_}, colour, width,
                          StrokeCap::butt, dashes);
}

// A negative width means the full content width, and a negative line height means 1.55 times the
// size, 14.725 for size 9.5. Returns the number of lines drawn.
int InheritanceReportBuilder::drawParagraph(const std::string& text, ArgbColour colour, double size,
                                            double maxWidth, double lineHeight, bool bold,
                                            double x) {
    if (maxWidth < 0) maxWidth = contentWidth_;
    if (lineHeight < 0) lineHeight = 1.55 * size;
    const std::vector<std::string> lines = wrapReportText(text, maxWidth, size);
    // Space is asked line by line, so a long paragraph flows over the page end instead of moving
    // as a block.
    for (const std::string& line : lines) {
        ensureSpace(lineHeight);
        this->drawTextAt(line, x, y_ + size, size, colour, bold);
        y_ += lineHeight;
    }
    return static_cast<int>(lines.size());
}

// Reserves 30 and uses 17 + 9 = 26, so the heading and its dashed rule stay on the same page.
void InheritanceReportBuilder::sectionHeading(const std::string& heading) {
    ensureSpace(30);
    drawTextAt(heading, margin, y_ + 12, 12, lawColor(law_), true);
    y_ += 17;
    drawRule(lawColor(law_), 0.7, {3, 2});
    y_ += 9;
}

// Asks for no space, because it is meant for the top of a new page. It moves on by 66: the band of
// 52 and a gap of 14.
void InheritanceReportBuilder::reportHeaderBand(const std::string& title) {
    const std::string date = reportDateText(date_);
    const ArgbColour lawColour = lawColor(law_);
    page().addPath(rectPath(margin, y_, contentWidth_, 52), kBand);
    page().addStrokedLine({margin, y_ + 52}, {margin + contentWidth_, y_ + 52}, lawColour, 2.4);
    drawTextAt(title, 54, y_ + 32, 17, lawColour, true);
    const double right = margin + contentWidth_ - 14;
    drawTextAt("উত্তরাধিকার ক্যালকুলেটর", right, y_ + 21, 9, kSecondary, false, PdfTextAlign::right);
    drawTextAt(webAddress(), right, y_ + 35, 10, lawColour, true, PdfTextAlign::right);
    drawTextAt("তারিখ: " + date, right, y_ + 47, 8, kSecondary, false, PdfTextAlign::right);
    y_ += 66;
}

// Moves down by 22 to the rule and by another 12 after it, 34 in all, again without a page check.
void InheritanceReportBuilder::reportSectionTitle(const std::string& title) {
    drawTextAt(title, margin + contentWidth_ / 2, y_ + 13, 13.5, kBody, true, PdfTextAlign::centre);
    y_ += 22;
    drawRule();
    y_ += 12;
}

// Also passed to drawTableRow as the header to repeat, so it must leave the position just under
// its band. The loop stops at the three titles even if more widths are given.
void InheritanceReportBuilder::phaseTableHeader(const std::vector<double>& widths) {
    ensureSpace(22);
    page().addPath(rectPath(margin, y_, contentWidth_, 22), lawColor(law_));
    const char* titles[] = {"উত্তরাধিকারী", "এই পর্বের অংশ", "মূল সম্পত্তিতে চূড়ান্ত অংশ"};
    double x = margin;
    for (std::size_t i = 0; i < widths.size() && i < 3; ++i) {
        drawTextAt(titles[i], x + widths[i] / 2, y_ + 14.5, 8.8, kWhite, true,
                   PdfTextAlign::centre);
        x += widths[i];
    }
    y_ += 22;
}

// Has to run after all content is drawn: every page shows the total, and a page added later would
// have no footer. It writes at fixed heights and does not use the moving position.
void InheritanceReportBuilder::drawFooters() {
    const std::string lawName =
        law_ == InheritanceLaw::hindu ? "উত্তরাধিকার (হিন্দু)" : "উত্তরাধিকার (মুসলিম)";
    const std::string count = formatBengaliDigits(static_cast<std::int64_t>(pages_.size()));
    for (std::size_t j = 0; j < pages_.size(); ++j) {
        DrawingRecording& p = pages_[j];
        p.addStrokedLine({margin, 805.8898}, {margin + contentWidth_, 805.8898}, kBoxBorder, 0.6,
                         StrokeCap::butt, {2, 2});
        p.addText(webAddress(), {297.6378, 819.8898}, kSecondary, 9, PdfTextFont::regular,
                  PdfTextAlign::centre);
        p.addText(lawName + " · Quillmark", {margin, 819.8898}, kSecondary, 8);
        p.addText("পৃষ্ঠা " + formatBengaliDigits(static_cast<std::int64_t>(j + 1)) + " / " + count,
                  {margin + contentWidth_, 819.8898}, kSecondary, 8, PdfTextFont::regular,
                  PdfTextAlign::right);
    }
}

// Walks the tree depth first, each person before his or her later-dead heirs, so the report shows
// the phases in the order in which the shares pass down. A node not yet computed is left out, but
// its children are still visited.
std::vector<std::shared_ptr<EstateNode>> computedPhaseNodes(const LaterPhasesModel& model) {
    std::vector<std::shared_ptr<EstateNode>> out;
    // A std::function held in a named variable, because the lambda has to call itself through it.
    std::function<void(const std::shared_ptr<EstateNode>&)> walk =
        [&](const std::shared_ptr<EstateNode>& node) {
            if (!node) return;
            if (node->computed) out.push_back(node);
            for (const auto& child : node->laterDeadPersons) walk(child);
        };
    for (const auto& node : model.nodes) walk(node);
    return out;
}

// Picks references by words found in the step. Under Muslim law the two general references are
// always given, with the 1961 one in front when the step speaks of someone who died earlier.
std::vector<std::pair<std::string, std::string>> legalReferencesForStep(InheritanceLaw law,
                                                                        const std::string& step) {
    std::vector<std::pair<std::string, std::string>> refs;
    if (law == InheritanceLaw::muslim) {
        if (containsAny(step, {"১৯৬১", "আগে মৃত", "প্রতিনিধিত্ব", "মৃত ভাই", "মৃত বোন"})) {
            refs.push_back({"Muslim Family Laws Ordinance, 1961—ধারা ৪",
                            "মূল মৃত ব্যক্তির আগে তাঁর পুত্র বা কন্যা মারা গেলে সেই সন্তানের জীবিত সন্তানরা "
                            "প্রতিনিধিত্বমূলক অংশ পেতে পারে।"});
        }
        refs.push_back(
            {"ভূমি মন্ত্রণালয়ের সরকারি ফারায়েজ বিধি",
             "সরকারি উত্তরাধিকার সেবার বিধি অংশে নির্ধারিত অংশ, আসাবার অগ্রাধিকার, আউল ও রাদ্দের "
             "বণ্টন-ধাপ দেওয়া আছে।"});
        refs.push_back(
            {"Muslim Personal Law (Shariat) Application Act, 1937—ধারা ২",
             "উইলবিহীন উত্তরাধিকারসহ উল্লিখিত ব্যক্তিগত আইনের বিষয়ে সিদ্ধান্তের নিয়ম মুসলিম ব্যক্তিগত "
             "আইন (শরিয়ত)।"});
        return refs;
    }
    // Either way a Hindu step gets two references: section 3 before the general principle when
    // such a word occurs, or the general principle followed by sections 2–3 when none does.
    const bool widowStep =
        containsAny(step, {"বিধবা", "স্ত্রী", "মৃত পুত্র", "১৯৩৭", "জীবনস্বত্ব", "সীমিত স্বত্ব"});
    if (widowStep) {
        refs.push_back(
            {"১৯৩৭ আইন—ধারা ৩",
             "একাধিক বিধবা সবাই মিলে একজন পুত্রের সমান অংশ এবং আগে-মৃত পুত্রের বিধবার জন্য পৃথক নিয়ম "
             "প্রযোজ্য।"});
    }
    refs.push_back({"বাংলাদেশে প্রচলিত দায়ভাগ নীতি",
                    "দায়ভাগ ব্যবস্থায় উত্তরাধিকার মৃত্যুতে নিকটতম যোগ্য উত্তরাধিকারীর ওপর ন্যস্ত হয়।"});
    if (!widowStep) {
        refs.push_back(
            {"Hindu Women’s Rights to Property Act, 1937—ধারা ২–৩",
             "দায়ভাগ-শাসিত সম্পত্তিতে বিধবা, অথবা একাধিক বিধবা হলে তারা সবাই একত্রে, একজন পুত্রের "
             "সমান অংশ পান।"});
    }
    return refs;
}

// Report of the whole estate. The law is taken from the computation, while the input supplies the
// asset amounts and the entered heirs. With phases null the section on later deaths is skipped.
std::vector<DrawingRecording> buildInheritanceReport(const LaterPhasesModel* phases,
                                                     const EstateInput& input,
                                                     const InheritanceReportOptions& options,
                                                     const EstateComputation& computation,
                                                     QDate date) {
    InheritanceReportBuilder b(computation.law, options, date);
    b.newReportPage();
    b.reportHeaderBand(inheritanceReportTitle(computation.law));
    // A blank name gives the general wording; a real one gets the possessive ending "-এর".
    const std::string name = trimmed(options.deceasedName);
    b.reportSectionTitle((name.empty() ? std::string("মৃত ব্যক্তির") : name + "-এর") +
                         " সম্পদ বণ্টন বিবরণী");
    drawSchedule(b);
    drawHeirsTable(b, input, computation);
    drawSteps(b, computation);
    drawHeirRules(b, computation);
    if (phases) drawSeriesSection(b, computedPhaseNodes(*phases), false);
    drawWarning(b);
    b.drawFooters();
    return b.takePages();
}

// Report of one node, drawn from the rows and steps it already holds; nothing is computed here,
// and the nodes of its later-dead heirs are not followed.
std::vector<DrawingRecording> buildInheritanceReport(InheritanceLaw law,
                                                     const InheritanceReportOptions& options,
                                                     const EstateNode& node, QDate date) {
    InheritanceReportBuilder b(law, options, date);
    b.newReportPage();
    b.reportHeaderBand(law == InheritanceLaw::hindu ? "হিন্দু উত্তরাধিকার বণ্টন রিপোর্ট"
                                                    : "মুসলিম উত্তরাধিকার বণ্টন রিপোর্ট");
    b.reportSectionTitle(nodeReportName(node) + "-এর সম্পদ বণ্টন বিবরণী");
    // drawSeriesSection takes shared pointers, so the node is copied into one. The copy still
    // shares the child nodes with the original, and these are only read.
    auto copy = std::make_shared<EstateNode>(node);
    drawSeriesSection(b, {copy}, true);
    b.drawFooters();
    return b.takePages();
}

}  // namespace quillmark
