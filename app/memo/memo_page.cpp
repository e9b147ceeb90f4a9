/*
 * Lays a memo out as drawing operations on an A4 recording, either one full-page copy or two
 * half-sheet copies side by side with a cut mark between them. buildMemoPages chooses the sheet,
 * layoutMemoCopy tries up to three sets of metrics on a scratch recording, and drawMemoCopy paints
 * one copy with the set it is given. Inside a copy the sections run from top to bottom, each
 * taking the y where the previous one ended and returning its own end, while the footer is built
 * upward from the bottom margin. The copy fits when the two do not meet. Measuring and drawing
 * share wrapMemoText and memoTextWidth, so a height reserved for a text matches the lines later
 * drawn.
 */
#include "memo/memo_page.h"

#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "embedding/gcc_false_positive.h"
#include "export/report/calculator_report_pdf.h"
#include "memo/memo_page_draw.h"
#include "shell/common/bengali_text.h"

namespace quillmark {

using namespace memo_page;

namespace {

// The value of attempt 1, 2 or 3.
double attemptValue(int attempt, double a1, double a2, double a3) {
    return attempt <= 1 ? a1 : attempt == 2 ? a2 : a3;
}

PdfTextAlign pdfAlign(Align align) {
    switch (align) {
        case Align::left:
            return PdfTextAlign::left;
        case Align::centre:
            return PdfTextAlign::centre;
        case Align::right:
            return PdfTextAlign::right;
    }
    // The switch has no default case, so a value outside the three enumerators ends up here and is
    // treated as left.
    return PdfTextAlign::left;
}

// Trims each text and drops those left empty, keeping the order. {" A ", "", "B"} gives {"A",
// "B"}, so joining the result adds no blank lines.
std::vector<std::string> nonBlank(std::initializer_list<std::string> texts) {
    std::vector<std::string> out;
    for (const std::string& t : texts) {
        const std::string trimmed = memoTrim(t);
        if (!trimmed.empty()) out.push_back(trimmed);
    }
    return out;
}

// The separator goes in only once something has been written, so empty entries at the front would
// vanish without a line break. The callers here pass lists that hold no blank entries.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        if (!out.empty()) out += "\n";
        out += line;
    }
    return out;
}

// ---- header ----

double drawHeader(Copy& c) {
    // The left block and the right column both start at the same top and are measured separately;
    // the taller one decides where the closing rule goes. The result is the y just below that
    // rule.
    const MemoPageMetrics& m = c.m;
    const SurveyorProfile& p = c.profile;
    const double top = memoMm(m.top);
    // Phones, emails and website do not count towards the identity, because they are printed in
    // the right column. A profile with only those has no left block, and its contacts may use the
    // wider plain width, limited to the content width.
    const bool identity = !isBlankText(p.company) || !isBlankText(p.name) ||
                          !isBlankText(p.designation) || !isBlankText(p.certificates) ||
                          !isBlankText(p.address);
    const double metaWidth =
        identity ? memoMm(m.metaWidthIdentity) : std::min(memoMm(m.metaWidthPlain), c.contentWidth);

    // Left block: company, name and designation, certificates and address.
    double leftHeight = 0;
    if (identity) {
        // What is left of the content after the meta column and the gap. On a half sheet at
        // attempt 1, in millimetres: 143.5 - 9 - 9 = 125.5 of content, less 38 and 3, leaves 84.5.
        const double blockWidth = c.contentWidth - metaWidth - memoMm(m.profileGap);
        double y = top;
        const std::string company = memoTrim(p.company);
        if (!company.empty()) {
            y += drawWrapped(c, company, c.left, y, blockWidth, m.companySize, 1.05,
                             opaque(c.accent), Align::left, true);
        }
        const std::string name = memoTrim(p.name);
        const std::string designation = memoTrim(p.designation);
        if (!name.empty() || !designation.empty()) {
            y += memoMm(2);
            const double nameSize = m.nameSize;
            const double designationSize = 0.83 * nameSize;
            const double nameWidth = memoTextWidth(name, nameSize, true);
            const std::string tail = " — " + designation;
            // Name and designation share a line only if both exist and fit together; the tail is
            // measured with its dash and at its own smaller size. Otherwise they are stacked and
            // wrapped separately.
            if (!name.empty() && !designation.empty() &&
                nameWidth + memoTextWidth(tail, designationSize, true) <= blockWidth) {
                // Both pieces use the baseline of the larger name, so the smaller designation does
                // not float above it. With a name size of 12 the designation is 9.96, the baseline
                // is y + 9.84 and the line takes 15.6.
                const double baseline = y + 0.82 * nameSize;
                drawLine(c, name, c.left, baseline, nameSize, kText, Align::left, true);
                drawLine(c, tail, c.left + nameWidth, baseline, designationSize, kMeta, Align::left,
                         true);
                y += 1.3 * nameSize;
            } else {
                if (!name.empty()) {
                    y += drawWrapped(c, name, c.left, y, blockWidth, nameSize, 1.3, kText,
                                     Align::left, true);
                }
                if (!designation.empty()) {
                    y += drawWrapped(c, designation, c.left, y, blockWidth, designationSize, 1.3,
                                     kMeta, Align::left, true);
                }
            }
        }
        const std::string details = joinLines(nonBlank({p.certificates, p.address}));
        if (!details.empty()) {
            y += memoMm(1);
            y += drawWrapped(c, details, c.left, y, blockWidth, m.detailsSize, 1.45, kSecondary);
        }
        leftHeight = y - top;
    }

    // Meta column on the right.
    struct MetaRow {
        std::string label;
        std::string value;
        ArgbColour colour;
    };
    std::vector<MetaRow> rows = {
        {"মেমো নং", c.memo.memoNo, kMeta},
        {"তারিখ", formatMemoDate(c.memo.date), kMeta},
        {"কাজের অবস্থা", workStatusLabel(c.memo.workStatus), opaque(c.accent)},
    };
    // The row exists only when a scheduled date is set, so the column grows by one row and may
    // push the header rule down.
    if (c.memo.scheduledDate) {
        rows.push_back({"নির্ধারিত তারিখ", formatMemoDate(c.memo.scheduledDate), kMeta});
    }
    const double size = m.metaSize;
    const double valueWidth = memoMm(m.metaValueWidth);
    const double valueX = c.width - c.right - valueWidth;
    double y = top;
    for (const MetaRow& row : rows) {
        // Labels end 2 mm before the value column and are drawn as a single unwrapped line; only
        // the value can make a row taller.
        drawLine(c, row.label, valueX - memoMm(2), y + 0.82 * size, size, kText, Align::right);
        const auto lines = wrapMemoText(row.value, valueWidth, size, true);
        double lineTop = y;
        for (const std::string& line : lines) {
            drawLine(c, line, valueX, lineTop + 0.82 * size, size, row.colour, Align::left, true);
            lineTop += 1.4 * size;
        }
        // The row height follows the number of wrapped value lines. At size 6.6, two lines take 2
        // × 1.4 × 6.6 = 18.48 before the 1 mm gap. An empty value still keeps one line, so its
        // label does not collide with the next.
        const double valueEnd =
            y + static_cast<double>(std::max<std::size_t>(1, lines.size())) * 1.4 * size;
        y = std::max(y + 1.4 * size, valueEnd) + memoMm(1);
    }
    std::vector<std::string> contacts;
    if (!isBlankText(p.phones)) contacts.push_back("মোবাইল: " + memoTrim(p.phones));
    if (!isBlankText(p.emails)) contacts.push_back("ইমেইল: " + memoTrim(p.emails));
    if (!isBlankText(p.website)) contacts.push_back(memoTrim(p.website));
    if (!contacts.empty()) {
        y += memoMm(1.5);
        // The block is as wide as the meta column and ends at the right margin; right alignment
        // anchors each line at that edge.
        y += drawWrapped(c, joinLines(contacts), c.width - c.right - metaWidth, y, metaWidth,
                         m.detailsSize, 1.45, kSecondary, Align::right);
    }
    const double rightHeight = y - top;

    const double ruleWidth = c.memo.design == MemoDesign::classic ? 1.5 : 0.9;
    const double ruleY = top + std::max(leftHeight, rightHeight) + memoMm(m.headerGapBelow);
    hRule(c, c.left, c.width - c.right, ruleY, opaque(c.accent), ruleWidth);
    return ruleY + ruleWidth;
}

// ---- customer box ----

struct CustomerRow {
    std::string label;
    std::string value;
    // Passed to both the measuring and the drawing of the value. Bold text is measured wider and
    // can wrap earlier, so the two uses must agree.
    bool bold = false;
};

// Works in two passes: all cell heights are measured first, because the background has to be
// painted before the texts and needs the final box height. Returns the y below the box with its
// lower gap included.
double customerBox(Copy& c, double headerBottom) {
    const MemoPageMetrics& m = c.m;
    const MemoCustomer& customer = c.memo.customer;
    std::vector<CustomerRow> rows = {
        {"গ্রাহক:", customer.name, true},
        {"মোবাইল:", isBlankText(customer.phone) ? "—" : customer.phone}};
    // GCC 12 reads the row's label copied from its literal past the literal's end.
    QM_GCC_FALSE_POSITIVE("-Warray-bounds")
    if (!isBlankText(customer.email)) rows.push_back({"ইমেইল:", customer.email});
    QM_GCC_FALSE_POSITIVE_END
    if (!isBlankText(c.memo.reference)) rows.push_back({"রেফারেন্স:", c.memo.reference});
    // The address is kept out of the paired rows and gets the full inner width on a row of its own
    // below them. A blank address takes no row and no gap.
    const std::optional<CustomerRow> address =
        isBlankText(customer.address) ? std::nullopt
                                      : std::optional<CustomerRow>({"ঠিকানা:", customer.address});

    const double size = m.customerSize;
    const double bar = memoMm(1.2);
    const double padV = memoMm(m.customerPadV);
    const double padH = memoMm(m.customerPadH);
    // The accent bar and the padding on both sides come off first, then the two cells share the
    // rest around an 8 mm gutter. On a half sheet at attempt 1: 125.5 - 1.2 - 5 = 119.3 mm inside,
    // so each cell is 55.65 mm.
    const double innerWidth = c.contentWidth - bar - 2 * padH;
    const double x0 = c.left + bar + padH;
    const double cellWidth = (innerWidth - memoMm(8)) / 2;
    const double secondX = x0 + cellWidth + memoMm(8);
    auto cellHeight = [&](const CustomerRow& row, double width) {
        const double labelWidth = memoTextWidth(row.label, size, false) + memoMm(2);
        // The label width, size and line factor must stay the same as in drawCell, or the box will
        // not match its text. The minimum of one line is needed because wrappedHeight returns 0
        // for a blank value while the label is still drawn.
        return std::max(1.45 * size,
                        wrappedHeight(row.value, width - labelWidth, size, 1.45, row.bold));
    };
    auto drawCell = [&](const CustomerRow& row, double x, double top, double width) {
        const double labelWidth = memoTextWidth(row.label, size, false) + memoMm(2);
        drawLine(c, row.label, x, top + 0.82 * size, size, kMuted);
        drawWrapped(c, row.value, x + labelWidth, top, width - labelWidth, size, 1.45, kText,
                    Align::left, row.bold);
    };

    std::vector<double> pairHeights;
    // Rows are taken two at a time and the taller cell sets the height for both. Three rows give
    // two entries, the second measured from a single cell; the drawing loop below steps through
    // them in the same way.
    for (std::size_t i = 0; i < rows.size(); i += 2) {
        double h = cellHeight(rows[i], cellWidth);
        if (i + 1 < rows.size()) h = std::max(h, cellHeight(rows[i + 1], cellWidth));
        pairHeights.push_back(h);
    }
    const double addressHeight = address ? cellHeight(*address, innerWidth) : 0;
    double boxHeight = 2 * padV + addressHeight;
    for (std::size_t k = 0; k < pairHeights.size(); ++k) {
        boxHeight += pairHeights[k];
        // A gap follows a pair only if something comes after it. Two pairs without an address have
        // one gap; with an address they have two.
        if (k + 1 < pairHeights.size() || address) boxHeight += memoMm(2);
    }
    const double top = headerBottom + memoMm(m.customerGapAbove);
    // Paint order matters: the pale background first, then the accent bar over its left edge, then
    // the texts. Filling later would cover what was already drawn.
    fillRect(c, c.left, top, c.left + c.contentWidth, top + boxHeight, tint(c.accent, 0.95));
    fillRect(c, c.left, top, c.left + bar, top + boxHeight, opaque(c.accent));
    double y = top + padV;
    for (std::size_t i = 0, k = 0; i < rows.size(); i += 2, ++k) {
        drawCell(rows[i], x0, y, cellWidth);
        if (i + 1 < rows.size()) drawCell(rows[i + 1], secondX, y, cellWidth);
        // This adds the gap after the last pair too, which places the address correctly. Without
        // an address the extra step has no effect, as the result is computed from boxHeight and
        // not from y.
        y += pairHeights[k] + memoMm(2);
    }
    if (address) drawCell(*address, x0, y, innerWidth);
    return top + boxHeight + memoMm(m.customerGapBelow);
}

// ---- footer ----

double footer(Copy& c) {
    // Everything here is measured upward from the bottom margin and does not depend on where the
    // content ended. The returned y of the upper rule is what drawMemoCopy compares with the
    // content.
    const MemoPageMetrics& m = c.m;
    const double bottomY = c.height - memoMm(m.bottom);
    const double signatureWidth = memoMm(m.signatureWidth);
    const std::string terms = memoTrim(c.memo.terms);
    const double termsWidth = c.contentWidth - signatureWidth - memoMm(m.termsSignatureGap);
    const double termsHeight = wrappedHeight(terms, termsWidth, m.termsSize, 1.4, false);

    // The signature shows the name and the designation, whichever are filled in. If both are
    // blank, one muted placeholder line at 0.95 of the terms size takes their place, so the area
    // always has at least one line.
    std::vector<std::string> lines = nonBlank({c.profile.name, c.profile.designation});
    const bool placeholder = lines.empty();
    // GCC 12 reads the line copied from its literal past the literal's end.
    QM_GCC_FALSE_POSITIVE_2("-Warray-bounds", "-Wstringop-overread")
    if (placeholder) lines.push_back("স্বাক্ষর ও সীল");
    QM_GCC_FALSE_POSITIVE_END
    const double signatureSize = placeholder ? 0.95 * m.termsSize : m.termsSize;
    const double signatureHeight =
        static_cast<double>(lines.size()) * signatureSize * 1.4 + memoMm(1.5);

    // Terms and signature are both aligned to the bottom margin, so the taller of them fixes the
    // upper rule and the shorter one leaves its spare room at the top.
    const double footerHeight = std::max(termsHeight, signatureHeight);
    const double footerTop = bottomY - footerHeight - memoMm(m.footerGapAbove);
    hRule(c, c.left, c.left + c.contentWidth, footerTop, kRule, 0.6);
    drawWrapped(c, terms, c.left, bottomY - termsHeight, termsWidth, m.termsSize, 1.4, kMuted);

    const double areaRight = c.width - c.right;
    const double ruleY = bottomY - signatureHeight;
    hRule(c, areaRight - signatureWidth, areaRight, ruleY, kSecondary, 0.6);
    const double centre = areaRight - signatureWidth / 2;
    double baseline = ruleY + memoMm(1.5) + 0.82 * signatureSize;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the first real line is bold. That is the name, or the designation when the name is
        // blank; the placeholder stays regular.
        drawLine(c, lines[i], centre, baseline, signatureSize, placeholder ? kMuted : kText,
                 Align::centre, !placeholder && i == 0);
        baseline += 1.4 * signatureSize;
    }
    return footerTop;
}

// The line runs down the middle of the gutter: the copies cover 0 to 143.5 mm and 153.5 to 297 mm,
// and 148.5 is halfway between. It is drawn in two dashed parts that leave 28 mm free at
// mid-height for the caption and the scissors mark.
void cutLine(DrawingRecording& rec, double sheetHeight) {
    const double x = memoMm(148.5);
    const double middle = sheetHeight / 2;
    const std::vector<double> dashes = {3, 2.5};
    rec.addStrokedLine({x, memoMm(4)}, {x, middle - memoMm(14)}, kCut, 0.6, StrokeCap::butt,
                       dashes);
    rec.addStrokedLine({x, middle + memoMm(14)}, {x, sheetHeight - memoMm(4)}, kCut, 0.6,
                       StrokeCap::butt, dashes);
    // Moving the origin to the middle of the line and then making a quarter turn lets the caption
    // and mark be placed with small offsets along the line. The matching restore keeps the turn
    // from affecting later drawing.
    rec.save();
    rec.translate(x, middle);
    rec.rotate(std::numbers::pi / 2);
    rec.addText("এখানে কাটুন", {-13, 2.4}, kCut, 7);
    for (const PagePoint& centre : {PagePoint{-23.6, -2.4}, PagePoint{-23.6, 1.8}}) {
        PathOps ring;
        ring.addCircle(centre, 1.3);
        rec.addPath(ring, std::nullopt, false, kCut, 0.6);
    }
    // Each stroke starts at the centre of one ring and crosses the other, ending at -15.4, short
    // of the caption that begins at -13.
    rec.addStrokedLine({-23.6, 1.8}, {-15.4, -2.9833}, kCut, 0.6, StrokeCap::round);
    rec.addStrokedLine({-23.6, -2.4}, {-15.4, 2.3833}, kCut, 0.6, StrokeCap::round);
    rec.restore();
}

}  // namespace

// ---- shared drawing operations ----

namespace memo_page {

ArgbColour opaque(const MemoColour& colour) {
    return withAlpha(colour, 1);
}

// Mixes the colour towards white: t = 0 keeps it and t = 1 gives white. A channel of 100 with t =
// 0.95 becomes 247.25 of 255. The result is opaque, unlike withAlpha, so nothing beneath shows
// through.
ArgbColour tint(const MemoColour& colour, double t) {
    auto channel = [t](std::uint8_t v) { return (v + (255 - v) * t) / 255.0; };
    return colourToArgb(1, channel(colour.red), channel(colour.green), channel(colour.blue));
}

ArgbColour withAlpha(const MemoColour& colour, double alpha) {
    return colourToArgb(alpha, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

// y is the baseline, not the top of the line; callers holding a top add 0.82 × size first. x is
// the left edge, centre or right edge of the text according to the alignment. An empty text
// records nothing.
void drawLine(Copy& c, const std::string& text, double x, double y, double size, ArgbColour colour,
              Align align, bool bold) {
    if (text.empty()) return;
    c.rec.addText(text, {x, y}, colour, size, bold ? PdfTextFont::bold : PdfTextFont::regular,
                  pdfAlign(align));
}

// The height drawWrapped would return for the same arguments, without drawing. Keep both formulas
// and both blank checks in step, since callers reserve space with this one and fill it with the
// other.
double wrappedHeight(const std::string& text, double width, double size, double factor, bool bold) {
    if (isBlankText(text)) return 0;
    return static_cast<double>(wrapMemoText(text, width, size, bold).size()) * size * factor;
}

// Takes the top of the block and returns its height, so callers can add it to their y. Three lines
// at size 8 and factor 1.4 get baselines at top + 6.56, 17.76 and 28.96 and return 33.6. A blank
// text draws nothing and returns 0.
double drawWrapped(Copy& c, const std::string& text, double x, double top, double width,
                   double size, double factor, ArgbColour colour, Align align, bool bold) {
    if (isBlankText(text)) return 0;
    const auto lines = wrapMemoText(text, width, size, bold);
    const double anchor = align == Align::centre  ? x + width / 2
                          : align == Align::right ? x + width
                                                  : x;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        drawLine(c, lines[k], anchor, top + 0.82 * size + static_cast<double>(k) * size * factor,
                 size, colour, align, bold);
    }
    return static_cast<double>(lines.size()) * size * factor;
}

void fillRect(Copy& c, double left, double top, double right, double bottom, ArgbColour colour) {
    PathOps path;
    path.addRect({left, top, right, bottom});
    c.rec.addPath(path, colour);
}

void hRule(Copy& c, double x1, double x2, double y, ArgbColour colour, double width) {
    c.rec.addStrokedLine({x1, y}, {x2, y}, colour, width, StrokeCap::butt);
}

void vRule(Copy& c, double x, double y1, double y2, ArgbColour colour, double width) {
    c.rec.addStrokedLine({x, y1}, {x, y2}, colour, width, StrokeCap::butt);
}

void roundedOutline(Copy& c, double left, double top, double right, double bottom, double radius) {
    // A cubic curve whose control points lie about 0.5523 of the radius from its ends closely
    // follows a quarter circle, so each corner needs only one curve.
    const double k = 0.5523 * radius;
    PathOps path;
    path.moveTo(left + radius, top);
    path.lineTo(right - radius, top);
    path.cubicTo(right - radius + k, top, right, top + radius - k, right, top + radius);
    path.lineTo(right, bottom - radius);
    path.cubicTo(right, bottom - radius + k, right - radius + k, bottom, right - radius, bottom);
    path.lineTo(left + radius, bottom);
    path.cubicTo(left + radius - k, bottom, left, bottom - radius + k, left, bottom - radius);
    path.lineTo(left, top + radius);
    path.cubicTo(left, top + radius - k, left + radius - k, top, left + radius, top);
    path.closePath();
    c.rec.addPath(path, std::nullopt, false, kRule, 0.6);
}

}  // namespace memo_page

// ---- metrics ----

MemoPageMetrics memoPageMetrics(bool halfSheet, int attempt) {
    // An attempt outside 1 to 3 is pulled to the nearest valid one, and the clamped number is what
    // the metrics report.
    attempt = std::clamp(attempt, 1, 3);
    const int a = attempt;
    MemoPageMetrics m;
    m.halfSheet = halfSheet;
    m.attempt = attempt;
    // Only the fields that differ between attempts are set for the full page; the others, such as
    // the side margins and the copy size, keep the defaults of MemoPageMetrics. A change to those
    // defaults therefore changes the full page.
    if (!halfSheet) {
        m.top = attemptValue(a, 13, 10, 10);
        m.bottom = attemptValue(a, 13, 9, 9);
        m.companySize = attemptValue(a, 24, 20, 17);
        m.nameSize = attemptValue(a, 12, 12, 9);
        m.detailsSize = attemptValue(a, 8.5, 8.5, 7);
        m.headerGapBelow = attemptValue(a, 5, 5, 2.5);
        m.customerGapAbove = attemptValue(a, 5, 3, 3);
        m.customerGapBelow = attemptValue(a, 4, 2.5, 2.5);
        m.customerPadV = attemptValue(a, 3, 2, 2);
        m.customerPadH = attemptValue(a, 4, 3, 3);
        m.headingGapAbove = attemptValue(a, 4, 2.5, 2.5);
        m.headingGapBelow = attemptValue(a, 2, 1.2, 1.2);
        m.itemsSize = attemptValue(a, 9, 8, 7);
        m.itemsPadV = attemptValue(a, 2, 1.35, 0.85);
        m.itemsPadH = attemptValue(a, 2.2, 1.7, 1.2);
        m.rowGapAbove = attemptValue(a, 4, 2.5, 2.5);
        m.scheduleSize = attemptValue(a, 8.5, 8.5, 7);
        m.schedulePad = attemptValue(a, 3, 3, 1.8);
        m.totalsSize = attemptValue(a, 9, 9, 7.5);
        m.totalsPadV = attemptValue(a, 1.7, 1.7, 1);
        m.totalsPadH = attemptValue(a, 2.5, 2.5, 1.8);
        m.notesSize = attemptValue(a, 9, 8, 7);
        m.notesLine = attemptValue(a, 1.6, 1.4, 1.25);
        m.notesGapAbove = attemptValue(a, 4, 2, 2);
        m.termsSize = attemptValue(a, 8, 8, 6.8);
        return m;
    }
    // Two copies of this width and the 10 mm gutter add up to 297 mm. The offset of the second
    // copy in buildMemoPages and the position of the cut line depend on it.
    m.copyWidth = 143.5;
    m.copyHeight = 210;
    // A later attempt is not smaller in every field: the side margins go 9, 10, 9 and detailsSize
    // rises to 7 at the third. Do not assume that each value only shrinks.
    m.top = attemptValue(a, 9, 7, 6);
    m.left = attemptValue(a, 9, 10, 9);
    m.right = attemptValue(a, 9, 10, 9);
    m.bottom = attemptValue(a, 10, 10, 5);
    m.borderInset = 3;
    m.cornerBarWidth = 32;
    m.cornerBarHeight = 1.6;
    m.ring = false;
    m.profileGap = 3;
    m.metaWidthIdentity = 38;
    m.metaValueWidth = 19;
    m.companySize = attemptValue(a, 16, 14, 13);
    m.nameSize = 9;
    m.detailsSize = attemptValue(a, 6.6, 6.6, 7);
    m.metaSize = 6.6;
    m.headerGapBelow = attemptValue(a, 2.6, 2.6, 2.5);
    m.customerGapAbove = attemptValue(a, 3, 3, 1.5);
    m.customerGapBelow = attemptValue(a, 2.5, 2.5, 1);
    m.customerPadV = attemptValue(a, 1.8, 2, 2);
    m.customerPadH = attemptValue(a, 2.5, 3, 3);
    m.customerSize = 7.2;
    m.headingSize = 8.4;
    m.headingGapAbove = attemptValue(a, 2.4, 2.5, 1);
    m.headingGapBelow = attemptValue(a, 1.2, 1.2, 0.5);
    m.itemsSize = attemptValue(a, 6.9, 6.4, 6);
    m.itemsPadV = attemptValue(a, 1.2, 1.35, 0.55);
    m.itemsPadH = attemptValue(a, 1.1, 1.7, 1);
    m.serialColumn = 8;
    m.quantityColumn = 15;
    m.rateColumn = 21;
    m.amountColumn = 21;
    m.rowGapAbove = attemptValue(a, 2.5, 2.5, 1);
    m.scheduleTotalsGap = 3;
    m.totalsWidth = 43;
    m.scheduleSize = attemptValue(a, 6.5, 6.5, 6);
    m.schedulePad = 1.8;
    m.scheduleLine = 1.35;
    m.totalsSize = attemptValue(a, 6.9, 6.9, 6.4);
    m.totalsPadV = 1;
    m.totalsPadH = attemptValue(a, 1.5, 1.5, 1.8);
    m.grandSize = 8.2;
    m.notesSize = attemptValue(a, 6.8, 6.4, 6);
    m.notesLine = attemptValue(a, 1.4, 1.4, 1.25);
    m.notesGapAbove = 2;
    m.notesLimit = 36;
    m.footerGapAbove = 2.5;
    m.termsSize = attemptValue(a, 6.3, 6.3, 6);
    m.signatureWidth = 36;
    m.termsSignatureGap = 5;
    m.labelSize = 6;
    m.labelInsetRight = 5;
    m.labelInsetBottom = 4;
    return m;
}

// ---- texts ----

namespace {

// The width the PDF gives the text: its writer moves on by each glyph's advance rounded to a
// whole point, so a text of many glyphs at a small size can come out a few points wider than
// its exact width. Shaped at a large pixel size, where hinting does not round the advances.
double wholePointWidth(const std::string& text, double size, bool bold) {
    // Qt's font classes need a running QGuiApplication. Without one this returns 0, and the
    // maximum in memoTextWidth then rests on the other two measures.
    if (text.empty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    constexpr int kShapeSize = 200;
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(kShapeSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    QTextLayout layout(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The line is made wide enough that the text stays on one line; otherwise glyphs beyond a
    // break would be missing from the sum.
    if (line.isValid()) line.setLineWidth(1e7);
    layout.endLayout();
    double width = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        // Rounding is done for each glyph, not on the total. An advance of 110 at 200 pixels is
        // 3.85 at size 7 and counts as 4, so ten such glyphs give 40 instead of 38.5. Each run is
        // asked for its own font, as fallback fonts may supply some glyphs.
        for (const QPointF& advance : run.rawFont().advancesForGlyphIndexes(run.glyphIndexes()))
            width += std::round(advance.x() * size / kShapeSize);
    }
    return width;
}

}  // namespace

double memoTextWidth(const std::string& text, double size, bool bold) {
    // Never less than the font really gives, on the screen or in the PDF: a label measured short
    // put its value against it ("মোবাইল:01711…") and a name measured short ran into the
    // designation after it.
    return std::max({estimateTextWidth(text, size) * (bold ? 1.04 : 1.0),
                     reportTextWidth(text, size, bold), wholePointWidth(text, size, bold)});
}

// Splits at line breaks first, then fills each line greedily with words separated by spaces. A
// single word wider than maxWidth is not broken and stands alone on its line. The result has at
// least one entry: an empty text gives one empty line, and "a\n" gives "a" and an empty line.
std::vector<std::string> wrapMemoText(const std::string& text, double maxWidth, double size,
                                      bool bold) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        std::string paragraph = text.substr(start, last ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        // An empty line takes the next word as it is, so that an empty word (two spaces in a
        // row) never leaves a line starting with a space.
        std::string line;
        std::size_t wordStart = 0;
        while (true) {
            const std::size_t space = paragraph.find(' ', wordStart);
            const std::string word = paragraph.substr(
                wordStart, space == std::string::npos ? std::string::npos : space - wordStart);
            if (line.empty()) {
                line = word;
            } else if (memoTextWidth(line + " " + word, size, bold) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line += " " + word;
            }
            if (space == std::string::npos) break;
            wordStart = space + 1;
        }
        // Stores the unfinished last line of the paragraph. An empty paragraph reaches this with
        // an empty line, which preserves blank lines in the text.
        lines.push_back(line);
        if (last) break;
        start = end + 1;
    }
    return lines;
}

std::string formatMemoDate(const std::optional<QDate>& date) {
    // The validity check also protects the month lookup: an invalid QDate reports month 0, which
    // would index before the table. Missing and invalid dates both give an empty text.
    if (!date || !date->isValid()) return {};
    static const char* const months[] = {"জানুয়ারি",  "ফেব্রুয়ারি", "মার্চ",   "এপ্রিল",
                                         "মে",       "জুন",       "জুলাই",   "আগস্ট",
                                         "সেপ্টেম্বর", "অক্টোবর",   "নভেম্বর", "ডিসেম্বর"};
    return formatBengaliDigits(std::to_string(date->day())) + " " + months[date->month() - 1] +
           ", " + formatBengaliDigits(std::to_string(date->year()));
}

// ---- a copy ----

bool drawMemoCopy(DrawingRecording& recording, const PagePoint& origin, const SurveyorMemo& memo,
                  const SurveyorProfile& profile, const std::string& label,
                  const MemoPageMetrics& metrics) {
    const double width = memoMm(metrics.copyWidth);
    const double left = memoMm(metrics.left);
    const double right = memoMm(metrics.right);
    Copy c{recording,  memo,  profile,
           metrics,    width, memoMm(metrics.copyHeight),
           left,       right, width - left - right,
           memo.accent};

    // From here to the restore, coordinates are relative to the copy's own corner. The clip is set
    // after the move so that it covers this copy alone, which keeps a long text from running into
    // the neighbouring copy.
    recording.save();
    recording.translate(origin.x, origin.y);
    recording.clipRect({0, 0, c.width, c.height});
    fillRect(c, 0, 0, c.width, c.height, kWhite);

    // Frame, corner bar and (full page only) the decorative ring.
    const double inset = memoMm(metrics.borderInset);
    PathOps frame;
    frame.addRect({inset, inset, c.width - inset, c.height - inset});
    recording.addPath(frame, std::nullopt, false, tint(c.accent, 0.45), 0.75);
    fillRect(c, inset, inset, inset + memoMm(metrics.cornerBarWidth),
             inset + memoMm(metrics.cornerBarHeight), opaque(c.accent));
    if (metrics.ring) {
        PathOps ring;
        // The 9 mm stroke covers 21 to 30 mm from the centre, so the ring reaches past the right
        // edge and the clip cuts it off. It is drawn before the sections so that their texts lie
        // over it.
        ring.addCircle({c.width - memoMm(13), memoMm(113)}, memoMm(25.5));
        recording.addPath(ring, std::nullopt, false, withAlpha(c.accent, 0.05), memoMm(9));
    }

    // The order of these calls is the order on the page, because each section starts at the y
    // returned by the one before.
    double y = drawHeader(c);
    y = customerBox(c, y);
    y = sectionHeading(c, "কাজ ও ফী-এর বিবরণ", c.left, y, c.contentWidth);
    y = itemsTable(c, y);
    y = scheduleAndTotals(c, y);
    const double contentBottom = notesBlock(c, y);
    const double footerTop = footer(c);

    drawLine(c, label, c.width - memoMm(metrics.labelInsetRight),
             c.height - memoMm(metrics.labelInsetBottom), metrics.labelSize, opaque(c.accent),
             Align::right, true);
    recording.restore();
    // The content must end at least 8 units above the footer rule: with the rule at 780, 772 fits
    // and 773 does not.
    return contentBottom <= footerTop - 8;  // false for an undefined number
}

int layoutMemoCopy(DrawingRecording& recording, const PagePoint& origin, const SurveyorMemo& memo,
                   const SurveyorProfile& profile, const std::string& label, bool halfSheet) {
    // Used when no attempt fits: the tightest metrics are then drawn anyway. A returned 3
    // therefore does not tell whether the copy fitted.
    int kept = 3;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Each trial goes to its own recording, because operations are added as the copy is drawn
        // and a rejected attempt would otherwise remain on the page. The trial can sit at the
        // origin, since the fit is judged in the copy's own coordinates.
        DrawingRecording scratch(recording.width(), recording.height());
        if (drawMemoCopy(scratch, {0, 0}, memo, profile, label,
                         memoPageMetrics(halfSheet, attempt))) {
            kept = attempt;
            break;
        }
    }
    drawMemoCopy(recording, origin, memo, profile, label, memoPageMetrics(halfSheet, kept));
    return kept;
}

// Returns exactly one recording in either mode. The copyLabel is used only for a single copy, with
// a default if absent; the two-copy sheet has fixed labels. Those two copies get the same metrics,
// as the label plays no part in the fit.
std::vector<DrawingRecording> buildMemoPages(const SurveyorMemo& memo,
                                             const SurveyorProfile& profile, MemoPrintMode mode,
                                             const std::optional<std::string>& copyLabel) {
    if (mode == MemoPrintMode::single) {
        DrawingRecording page = createDrawingRecording(kMemoA4Short, kMemoA4Long);
        layoutMemoCopy(page, {0, 0}, memo, profile, copyLabel.value_or("গ্রাহক কপি"), false);
        return {std::move(page)};
    }
    DrawingRecording sheet = createDrawingRecording(kMemoA4Long, kMemoA4Short);
    layoutMemoCopy(sheet, {0, 0}, memo, profile, "প্রদানকারী কপি", true);
    layoutMemoCopy(sheet, {memoMm(153.5), 0}, memo, profile, "গ্রাহক কপি", true);
    cutLine(sheet, kMemoA4Short);
    return {std::move(sheet)};
}

}  // namespace quillmark
