// The middle of a memo copy: the work and fee table, the land schedule beside the totals, and
// the surveyor's rich-text notes.

#include <algorithm>
#include <cmath>
#include <limits>

#include "memo/memo_page_draw.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"

namespace quillmark::memo_page {

namespace {

// One label and value cell of the land schedule; answers its height.
double scheduleCell(Copy& c, const std::string& label, const std::string& value, double x,
                    double top, double width, bool draw) {
    // Run twice for each cell: once with draw false and top 0 to learn its height, later with draw
    // true at the final y. Both calls must get the same width, or the box outline and row steps
    // will not match the text.
    const double z = c.m.scheduleSize;
    const double f = c.m.scheduleLine;
    const std::string caption = label + ":";
    // The value starts 2 mm after the estimated caption width, and its wrapped lines stay in that
    // column instead of running back under the caption.
    const double labelWidth = memoTextWidth(caption, z, false) + memoMm(2);
    if (draw) {
        drawLine(c, caption, x, top + 0.82 * z, z, kMuted);
        drawWrapped(c, value, x + labelWidth, top, width - labelWidth, z, f);
    }
    // A blank value has wrapped height 0, so the caption's own line is the minimum height.
    return std::max(z * f, wrappedHeight(value, width - labelWidth, z, f, false));
}

// Works in two passes because the outline is drawn before the text and needs the final height: the
// cells are measured and paired into rows, then drawn with the stored row heights. Answers a
// height counted from y0, heading included, not a y position.
double scheduleBox(Copy& c, double x, double y0, double w) {
    const MemoLandSchedule& s = c.memo.schedule;
    const double p = memoMm(c.m.schedulePad);
    // No gap is added above the heading, since scheduleAndTotals has already moved y0 down by
    // rowGapAbove.
    const double boxTop = sectionHeading(c, "জমির তফসিল", x, y0, w, false);
    const std::pair<const char*, const std::string*> fields[] = {
        {"জেলা", &s.district}, {"উপজেলা/থানা", &s.upazila},   {"মৌজা", &s.mouza},
        {"জে.এল. নং", &s.jl},  {"জরিপ", &s.survey},           {"খতিয়ান নং", &s.khatian},
        {"দাগ নং", &s.dag},    {"জমির পরিমাণ", &s.landAmount}};
    std::vector<std::pair<std::string, std::string>> cells;
    // Blank fields are dropped before pairing, so later ones close up: without the second field,
    // the third takes its place in the right column.
    for (const auto& [label, value] : fields) {
        if (!isBlankText(*value)) cells.emplace_back(label, *value);
    }
    // Two equal columns with a 4 mm gutter. With the struct's default metrics w is 118 mm, so each
    // column gets (118 - 6 - 4) / 2 = 54 mm.
    const double column = (w - 2 * p - memoMm(4)) / 2;
    const double secondX = x + p + column + memoMm(4);
    std::vector<double> rowHeights;
    // A row is as high as its taller cell. With an odd count the last row has a left cell only:
    // five cells give three rows.
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        double h = scheduleCell(c, cells[i].first, cells[i].second, x + p, 0, column, false);
        if (i + 1 < cells.size()) {
            h = std::max(h, scheduleCell(c, cells[i + 1].first, cells[i + 1].second, secondX, 0,
                                         column, false));
        }
        rowHeights.push_back(h);
    }
    const bool details = !isBlankText(s.details);
    const double detailsHeight =
        details ? scheduleCell(c, "বিবরণ", s.details, x + p, 0, w - 2 * p, false) : 0;
    double boxHeight = 2 * p + detailsHeight;
    // Every row carries 1 mm below it, the last one too; the drawing loop advances y by the same
    // sum, so the two must change together.
    for (double h : rowHeights) boxHeight += h + memoMm(1);
    roundedOutline(c, x, boxTop, x + w, boxTop + boxHeight, memoMm(2));
    double y = boxTop + p;
    for (std::size_t i = 0, k = 0; i < cells.size(); i += 2, ++k) {
        scheduleCell(c, cells[i].first, cells[i].second, x + p, y, column, true);
        if (i + 1 < cells.size()) {
            scheduleCell(c, cells[i + 1].first, cells[i + 1].second, secondX, y, column, true);
        }
        y += rowHeights[k] + memoMm(1);
    }
    if (details) scheduleCell(c, "বিবরণ", s.details, x + p, y, w - 2 * p, true);
    // Measured from y0 so that scheduleAndTotals can compare it directly with the height of the
    // totals box.
    return boxTop + boxHeight - y0;
}

// The box height is summed up front for the outline, and the rows are then stacked by advancing y.
// A row added or removed below must also be reflected in boxHeight.
double totalsBox(Copy& c, double x, double y0, double w) {
    const SurveyorMemo& memo = c.memo;
    const double s = c.m.totalsSize;
    const double g = c.m.grandSize;
    const double pv = memoMm(c.m.totalsPadV);
    const double ph = memoMm(c.m.totalsPadH);
    const std::string reference = memoTrim(memo.effectivePaymentReference());
    std::vector<std::string> referenceLines;
    double referenceHeight = 0;
    if (!reference.empty()) {
        // Wrapped as bold at 0.9 of the size because it is drawn that way below; measuring it
        // otherwise could break lines in the wrong places.
        referenceLines = wrapMemoText(reference, w - 2 * ph, 0.9 * s, true);
        // Caption line, 0.8 mm gap, the wrapped lines and padding above and below. At size 9 each
        // reference line adds 0.9 * 9 * 1.3 = 10.53 pt.
        referenceHeight = static_cast<double>(referenceLines.size()) * 0.9 * s * 1.3 + 1.3 * s +
                          2 * pv + memoMm(0.8);
    }
    const bool discount = memo.discount > 0;
    // Rows at the normal size: subtotal, paid and due, plus the discount when there is one. The
    // grand total is counted separately because it uses grandSize.
    const double n = discount ? 4 : 3;
    const double boxHeight = (1.3 * g + 2 * pv) + n * (1.3 * s + 2 * pv) + referenceHeight;
    roundedOutline(c, x, y0, x + w, y0 + boxHeight, memoMm(2));

    double y = y0;
    // Draws one label and value row at the current y and moves y below it. Size 0 stands for
    // totalsSize; a row with a band gets no separator under it.
    auto row = [&](const std::string& label, const std::string& value, ArgbColour colour = kText,
                   bool boldLabel = false, double size = 0,
                   std::optional<ArgbColour> band = std::nullopt) {
        if (size <= 0) size = s;
        const double h = 1.3 * size + 2 * pv;
        // Filled after the outline, so the band is pulled in 0.3 pt on both sides to keep off the
        // outline's edges.
        if (band) fillRect(c, x + 0.3, y, x + w - 0.3, y + h, *band);
        const double baseline = y + pv + 0.95 * size;
        drawLine(c, label, x + ph, baseline, size, colour, Align::left, boldLabel);
        drawLine(c, value, x + w - ph, baseline, size, colour, Align::right, true);
        y += h;
        if (!band) hRule(c, x, x + w, y, kSeparator, 0.5);
    };
    row("উপমোট", formatTaka(memo.subtotal()));
    if (discount) row("ছাড়", "\u2212 " + formatTaka(memo.discount));
    row("সর্বমোট", formatTaka(memo.total()), kWhite, true, g, opaque(c.accent));
    row("পরিশোধ (" + memo.effectivePaymentMethod() + ")", formatTaka(memo.effectivePaid()));
    if (!reference.empty()) {
        drawLine(c, "লেনদেন রেফারেন্স", x + ph, y + pv + 0.95 * s, s);
        double lineTop = y + pv + 1.3 * s + memoMm(0.8);
        for (const std::string& line : referenceLines) {
            drawLine(c, line, x + ph, lineTop + 0.95 * 0.9 * s, 0.9 * s, kText, Align::left, true);
            lineTop += 1.3 * 0.9 * s;
        }
        y += referenceHeight;
        hRule(c, x, x + w, y, kSeparator, 0.5);
    }
    row("বাকি", formatTaka(memo.due()), kDue, true);
    return boxHeight;
}

// A word of a notes line, or a forced line break.
struct Word {
    // Index into the block's spans, by which the drawing step finds the word's style again and
    // joins neighbours of the same span.
    std::size_t span = 0;
    std::string text;
    double width = 0;
};

// First breaks the text of all spans into lines with their widths, then draws them; alignment
// needs a line's full width before its first word is placed. Answers the y below the last line,
// without the gap between blocks.
double notesBlockOne(Copy& c, const RichBlock& block, int number, double y) {
    const double b = c.m.notesSize;
    const bool heading = block.type == RichBlockType::h2 || block.type == RichBlockType::h3 ||
                         block.type == RichBlockType::h4;
    double z = b;
    // Heading sizes scale with the notes size, so tighter metrics shrink them too: at 9 pt they
    // come to 14, 12 and 10 pt.
    if (block.type == RichBlockType::h2) z = b * 14 / 9;
    if (block.type == RichBlockType::h3) z = b * 12 / 9;
    if (block.type == RichBlockType::h4) z = b * 10 / 9;
    const double step = heading ? 1.3 * z : c.m.notesLine * z;
    const double indent = isListKind(block.type) ? memoMm(5) : 0;
    const double available = c.contentWidth - indent;
    const double space = memoTextWidth(" ", z, false);
    auto boldOf = [&](std::size_t span) { return heading || block.spans[span].bold; };

    // Lines of words; a line break always starts a new line.
    std::vector<std::vector<Word>> lines(1);
    // Runs parallel to lines, so each new line must add a zero here. Starting with one line keeps
    // back() valid and gives even an empty block one line.
    std::vector<double> widths(1, 0);
    for (std::size_t si = 0; si < block.spans.size(); ++si) {
        const std::string& text = block.spans[si].text;
        std::size_t runStart = 0;
        bool firstRun = true;
        while (true) {
            const std::size_t lf = text.find('\n', runStart);
            const std::string run =
                text.substr(runStart, lf == std::string::npos ? std::string::npos : lf - runStart);
            // Only runs after a line break open a new line; the first run of a span continues the
            // line the previous span left. "a\n\nb" gives three lines, the middle one empty but
            // still taking its height.
            if (!firstRun) {
                lines.emplace_back();
                widths.push_back(0);
            }
            firstRun = false;
            std::size_t wordStart = 0;
            while (wordStart <= run.size()) {
                const std::size_t sp = run.find(' ', wordStart);
                const std::string word = run.substr(
                    wordStart, sp == std::string::npos ? std::string::npos : sp - wordStart);
                // Repeated, leading and trailing spaces yield empty words, which are dropped, so
                // they add no width.
                if (!word.empty()) {
                    const double ww = memoTextWidth(word, z, boldOf(si));
                    // An over-wide word stays on an empty line rather than leaving a blank one
                    // above it. With 100 pt available, a line of 90, a space of 2.5 and a word of
                    // 10 make 102.5, so the word moves down.
                    if (!lines.back().empty() && widths.back() + space + ww > available) {
                        lines.emplace_back();
                        widths.push_back(0);
                    }
                    widths.back() += (lines.back().empty() ? 0 : space) + ww;
                    lines.back().push_back({si, word, ww});
                }
                if (sp == std::string::npos) break;
                wordStart = sp + 1;
            }
            if (lf == std::string::npos) break;
            runStart = lf + 1;
        }
    }

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const double baseline = y + 0.82 * z;
        double x = c.left + indent;
        if (block.align == RichAlign::center) x += (available - widths[li]) / 2;
        if (block.align == RichAlign::right) x += available - widths[li];
        // The marker belongs to the first line only and ends 1.5 mm before the text; later lines
        // hang at the same indent. It stays there whatever the block's alignment.
        if (li == 0 && isListKind(block.type)) {
            const std::string marker = block.type == RichBlockType::bullet
                                           ? std::string("•")
                                           : formatBengaliDigits(std::to_string(number)) + ".";
            drawLine(c, marker, c.left + indent - memoMm(1.5), baseline, z, kText, Align::right);
        }
        const std::vector<Word>& words = lines[li];
        for (std::size_t wi = 0; wi < words.size();) {
            // Consecutive words of one span make one run.
            std::size_t wj = wi;
            std::string run = words[wi].text;
            // Joining the words lets the background, underline and strike run unbroken across the
            // spaces between them.
            while (wj + 1 < words.size() && words[wj + 1].span == words[wi].span) {
                ++wj;
                run += " " + words[wj].text;
            }
            const RichSpan& span = block.spans[words[wi].span];
            const bool bold = boldOf(words[wi].span);
            const double wp = memoTextWidth(run, z, bold);
            const ArgbColour colour = span.color ? opaque(*span.color) : kText;
            if (span.background) {
                // Painted before the text so that it lies behind it, and carried 0.6 of a space
                // past the run's end.
                fillRect(c, x, y + 0.05 * z, x + wp + 0.6 * space, y + 1.2 * z,
                         opaque(*span.background));
            }
            if (span.italic) {
                c.rec.save();
                // Slants the run by shifting x by 0.21 * (baseline - y). The last offset keeps the
                // baseline in place: a point 10 pt above it moves 2.1 pt right, a point on it does
                // not move.
                c.rec.concat(1, 0, -0.21, 1, 0.21 * baseline, 0);
            }
            drawLine(c, run, x, baseline, z, colour, Align::left, bold);
            // Restored before the underline and strike are drawn, so the slant does not shift
            // them.
            if (span.italic) c.rec.restore();
            if (span.underline) hRule(c, x, x + wp, y + 0.98 * z, colour, 0.5);
            if (span.strike) hRule(c, x, x + wp, y + 0.55 * z, colour, 0.5);
            x += wp + space;
            wi = wj + 1;
        }
        y += step;
    }
    return y;
}

}  // namespace

double sectionHeading(Copy& c, const std::string& text, double x, double top, double width,
                      bool addGapAbove) {
    const double size = c.m.headingSize;
    const double gap = addGapAbove ? memoMm(c.m.headingGapAbove) : 0;
    drawLine(c, text, x, top + gap + 0.82 * size, size, opaque(c.accent), Align::left, true);
    // The rule fills what is left of the width 2 mm after the text, and is left out when the
    // heading takes up the whole width.
    const double ruleStart = x + memoTextWidth(text, size, true) + memoMm(2);
    if (ruleStart < x + width) {
        hRule(c, ruleStart, x + width, top + gap + 0.55 * size, tint(c.accent, 0.72), 0.5);
    }
    // With the default metrics and the gap above, a heading takes 11.34 + 14.3 + 5.67 = 31.31 pt.
    return top + gap + 1.3 * size + memoMm(c.m.headingGapBelow);
}

double itemsTable(Copy& c, double top) {
    const MemoPageMetrics& m = c.m;
    const double s = m.itemsSize;
    const double pv = memoMm(m.itemsPadV);
    const double ph = memoMm(m.itemsPadH);
    const double x0 = c.left;
    const double x1 = x0 + memoMm(m.serialColumn);
    const double x5 = c.width - c.right;
    // The number columns are set off from the right edge and the description takes the rest: by
    // default 182 - 9 - 18 - 27 - 30 = 98 mm.
    const double x4 = x5 - memoMm(m.amountColumn);
    const double x3 = x4 - memoMm(m.rateColumn);
    const double x2 = x3 - memoMm(m.quantityColumn);
    const double descriptionWidth = x2 - x1;

    const double headerBottom = top + 1.3 * s + 2 * pv;
    fillRect(c, x0, top, x5, headerBottom, opaque(c.accent));
    const double headerBaseline = top + pv + 0.95 * s;
    drawLine(c, "ক্র.", x0 + ph, headerBaseline, s, kWhite, Align::left, true);
    drawLine(c, "কাজের বিবরণ", x1 + ph, headerBaseline, s, kWhite, Align::left, true);
    drawLine(c, "পরিমাণ", x3 - ph, headerBaseline, s, kWhite, Align::right, true);
    drawLine(c, "দর", x4 - ph, headerBaseline, s, kWhite, Align::right, true);
    drawLine(c, "মোট", x5 - ph, headerBaseline, s, kWhite, Align::right, true);

    double rowTop = headerBottom;
    int k = 0;
    for (const MemoItem& item : c.memo.items) {
        // An item without a name gets no row, even if it has a quantity or rate, and uses up no
        // serial number because k counts printed rows.
        if (isBlankText(item.name)) continue;
        ++k;
        const auto nameLines = wrapMemoText(item.name, descriptionWidth - 2 * ph, s, true);
        std::vector<std::string> descriptionLines;
        if (!isBlankText(item.description)) {
            descriptionLines =
                wrapMemoText(item.description, descriptionWidth - 2 * ph, 0.85 * s, false);
        }
        // At size 9, one name line and two description lines need 11.7 + 19.89 = 31.59 pt; the
        // default padding brings the row to 42.93 pt.
        const double textHeight = static_cast<double>(nameLines.size()) * 1.3 * s +
                                  static_cast<double>(descriptionLines.size()) * 1.3 * 0.85 * s;
        const double rowBottom = rowTop + 2 * pv + std::max(1.3 * s, textHeight);
        // Filled before the row's text and rules, which would otherwise be covered.
        if (k % 2 == 0) fillRect(c, x0, rowTop, x5, rowBottom, kZebra);
        const double baseline = rowTop + pv + 0.95 * s;
        drawLine(c, formatBengaliDigits(std::to_string(k)), x0 + ph, baseline, s);
        drawLine(c, formatNumberBengali(item.qty, 2), x3 - ph, baseline, s,
                 kText, Align::right);
        drawLine(c, formatTaka(item.rate), x4 - ph, baseline, s, kText, Align::right);
        drawLine(c, formatTaka(item.qty * item.rate), x5 - ph, baseline, s, kText, Align::right);
        double lineTop = rowTop + pv;
        for (const std::string& line : nameLines) {
            drawLine(c, line, x1 + ph, lineTop + 0.95 * s, s, kText, Align::left, true);
            lineTop += 1.3 * s;
        }
        for (const std::string& line : descriptionLines) {
            drawLine(c, line, x1 + ph, lineTop + 0.95 * 0.85 * s, 0.85 * s, kMuted);
            lineTop += 1.3 * 0.85 * s;
        }
        // Column edges are drawn row by row, as the table's height is only known once the last
        // item is wrapped.
        for (double edge : {x0, x1, x2, x3, x4, x5}) vRule(c, edge, rowTop, rowBottom, kRule, 0.5);
        hRule(c, x0, x5, rowBottom, kRule, 0.5);
        rowTop = rowBottom;
    }
    // With no named items this is the bottom of the header band.
    return rowTop;
}

// Both boxes start at the same y0, and the taller one decides where the next block begins. Without
// a schedule the totals keep their place at the right margin.
double scheduleAndTotals(Copy& c, double top) {
    const MemoPageMetrics& m = c.m;
    const double y0 = top + memoMm(m.rowGapAbove);
    const double totalsWidth = memoMm(m.totalsWidth);
    double scheduleHeight = 0;
    if (c.memo.scheduleEnabled && c.memo.schedule.hasContent()) {
        scheduleHeight =
            scheduleBox(c, c.left, y0, c.contentWidth - totalsWidth - memoMm(m.scheduleTotalsGap));
    }
    const double totalsHeight = totalsBox(c, c.width - c.right - totalsWidth, y0, totalsWidth);
    return y0 + std::max(scheduleHeight, totalsHeight);
}

double notesBlock(Copy& c, double top) {
    const RichDocument notes = parseMemoHtml(c.memo.notesHtml);
    const bool any = std::any_of(notes.blocks.begin(), notes.blocks.end(),
                                 [](const RichBlock& b) { return !b.isBlank(); });
    // Notes with only blank blocks take no space at all: neither heading nor gap is added.
    if (!any) return top;
    const double yh = sectionHeading(c, "বিস্তারিত মন্তব্য", c.left, top + memoMm(c.m.notesGapAbove),
                                     c.contentWidth, false);
    // Infinity makes the limit checks below harmless when the metrics set no notesLimit.
    double limit = std::numeric_limits<double>::infinity();
    if (c.m.notesLimit) {
        limit = yh + memoMm(*c.m.notesLimit);
        // The clip cuts off a block that starts above the limit and runs past it. The matching
        // restore after the loop must be reached on every path, or the clip would also apply to
        // whatever is drawn next.
        c.rec.save();
        c.rec.clipRect({c.left, yh, c.width - c.right, limit});
    }
    double y = yh;
    int counter = 0;
    for (const RichBlock& block : notes.blocks) {
        if (block.isBlank()) continue;
        if (y >= limit) break;
        // Any other non-blank block restarts the numbering, while blank ones were skipped above
        // and do not: numbered, blank, numbered gives 1, 2, but a paragraph between them gives 1,
        // 1.
        counter = block.type == RichBlockType::numbered ? counter + 1 : 0;
        y = notesBlockOne(c, block, counter, y);
        y += memoMm(1.3);
    }
    if (c.m.notesLimit) c.rec.restore();
    // Capped so that clipped text does not count as used height.
    return std::min(y, limit);
}

}  // namespace quillmark::memo_page
