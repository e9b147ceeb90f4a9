// The page frame of the printed khatian report and its detailed format.
#include "calculators/khatian/khatian_report_pdf.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "export/report/calculator_report_pdf.h"

namespace quillmark::khatian {

using namespace khatianpdf;

namespace {

std::string u8(const QString& text) {
    return text.toStdString();
}

// Digits of a typed text or a count as the report prints them.
std::string bnText(const std::string& text) {
    return u8(bn(qs(text)));
}

std::string land(double value) {
    return u8(landText(value));
}

}  // namespace

// Sizes are portrait, in points of 1/72 inch: letter is 8.5 × 72 = 612 by 11 × 72 = 792, and A4's
// 210 mm is 210 / 25.4 × 72 = 595.2756. The switch has no default, so compilers that check enum
// switches can report a paper added later without a case.
PaperSize paperSize(KbPaper paper) {
    switch (paper) {
        case KbPaper::a3:
            return {841.8898, 1190.5512};
        case KbPaper::letter:
            return {612, 792};
        case KbPaper::legal:
            return {612, 1008};
        case KbPaper::a4:
            // Leaves the switch for the shared return below, so a value outside the named papers
            // also gets A4.
            break;
    }
    return {595.2756, 841.8898};
}

// ---------------------------------------------------------------------------------------------
// The page frame.

KhatianPdfPages::KhatianPdfPages(const KhatianAnalysisResult& analysis, PaperSize page,
                                 double sideMargin, double topMargin, double bottomMargin,
                                 std::string webAddress)
    : analysis_(analysis),
      width_(page.width),
      height_(page.height),
      sideMargin_(sideMargin),
      topMargin_(topMargin),
      bottomMargin_(bottomMargin),
      webAddress_(std::move(webAddress)) {}

// Computed on first use and kept; a negative stored value means it is not computed yet. On A4 with
// the detailed format's 12 mm sides this is 595.28 - 2 × 34.02 = 527.24 points.
double KhatianPdfPages::contentWidth() const {
    if (contentWidth_ < 0) contentWidth_ = width_ - 2 * sideMargin_;
    return contentWidth_;
}

// Opens the first page on demand, so drawing works before any explicit startPage(). Fetch the
// reference anew after anything that may start a page: one kept from before does not follow to the
// new last page.
DrawingRecording& KhatianPdfPages::page() {
    if (pages_.empty()) startPage();
    return pages_.back();
}

// Appends a page and puts the cursor at its top margin. The page before it stays in pages_ and is
// drawn on once more, when the footers are stamped.
void KhatianPdfPages::startPage() {
    pages_.push_back(createDrawingRecording(width_, height_));
    y_ = topMargin_;
    // The web address lies faintly across the page, under everything drawn later.
    DrawingRecording& recording = pages_.back();
    // The shift and rotation must not outlast the watermark. Without this save and the restore
    // below, everything drawn later on the page would be turned and moved too.
    recording.save();
    recording.translate(width_ / 2, height_ / 2);
    recording.rotate(-38 * std::numbers::pi / 180);
    // The origin is now the page centre, so the text is centred there, with its baseline 18 points
    // off to bring the letters nearer the middle. Alpha 0x0D is about 5%, and the size follows the
    // shorter side: 0.105 × 595.28 gives about 62.5 points on A4.
    recording.addText(webAddress_, {0, 18}, withAlpha(navy, 0x0D),
                      0.105 * std::min(width_, height_), PdfTextFont::bold, PdfTextAlign::centre);
    recording.restore();
}

// Tests against the cursor without moving it or starting a page. A block that ends exactly on the
// bottom margin still fits. With a 16 mm margin on A4 the limit is 841.89 - 45.35 = 796.54.
bool KhatianPdfPages::fitsOnPage(double height) const {
    return y_ + height <= height_ - bottomMargin_;
}

// Call this before reading y() for a block, since a new page resets the cursor. It starts at most
// one page and neither draws nor advances; the caller does both. The height passed should cover
// all that must stay together.
void KhatianPdfPages::ensureRoom(double height) {
    if (pages_.empty() || !fitsOnPage(height)) startPage();
}

// y is the text's baseline, not its top. Like the other draw helpers here, it leaves the cursor
// alone, so the caller must advance() past what it drew.
void KhatianPdfPages::drawText(const std::string& text, ArgbColour colour, double x, double y,
                               double size, PdfTextAlign align, bool bold) {
    drawTextInFace(text, colour, x, y, size, align,
                   bold ? PdfTextFont::bold : PdfTextFont::regular);
}

void KhatianPdfPages::drawTextInFace(const std::string& text, ArgbColour colour, double x, double y,
                                     double size, PdfTextAlign align, PdfTextFont face) {
    page().addText(text, {x, y}, colour, size, face, align);
}

// Takes a width and height, while the rectangle is built from its left, top, right and bottom
// edges. Without an outline colour just the fill is passed on. Boxes cover what was drawn before
// them, so a cell's box goes ahead of its text.
void KhatianPdfPages::drawBox(double x, double y, double width, double height, ArgbColour fill,
                              std::optional<ArgbColour> outline, double outlineWidth) {
    PathOps path;
    path.addRect({x, y, x + width, y + height});
    page().addPath(path, fill, false, outline, outlineWidth);
}

// Sets the lines as one block, centred vertically in the cell. The inset shifts left and right
// aligned text away from its edge; centred text ignores it. Nothing is wrapped or clipped here, so
// the caller wraps first and derives the cell height from the line count.
void KhatianPdfPages::drawCellLines(const std::vector<std::string>& lines, double x, double width,
                                    double top, double height, double size, double inset,
                                    PdfTextAlign align, ArgbColour colour, bool bold) {
    const double n = static_cast<double>(lines.size());
    const double anchor = align == PdfTextAlign::left    ? x + inset
                          : align == PdfTextAlign::right ? x + width - inset
                                                         : x + width / 2;
    // A line takes 1.3 × size, and the first baseline lies 0.95 × size below the block's top. One
    // line of size 8.6 in a 22 point cell: (22 - 11.18) / 2 + 8.17 puts the baseline 13.58 below
    // the cell's top.
    double baseline = top + (height - n * 1.3 * size) / 2 + 0.95 * size;
    for (const std::string& line : lines) {
        drawText(line, colour, anchor, baseline, size, align, bold);
        baseline += 1.3 * size;
    }
}

// Shrinks in steps of 0.4 until the estimated width fits or the size is no longer above 6.5. The
// last step may pass that floor: 7 goes to 6.6, then 6.2, and stops. A start of 6.5 or less comes
// back unchanged, and at the floor the text can still be wider than the limit.
double KhatianPdfPages::fitFontSize(const std::string& text, double limit, double start) {
    double size = start;
    while (size > 6.5 && estimateTextWidth(text, size) > limit) size -= 0.4;
    return size;
}

// Must run once, after all content: the page total is known only then, and a second run would draw
// the footers over themselves. It writes to the stored pages directly instead of through page(),
// which reaches just the last one.
void KhatianPdfPages::stampPageFooters() {
    const double side = sideMargin_;
    const double cw = contentWidth();
    // 16 points below the content limit that fitsOnPage() keeps, so the footer lies inside the
    // bottom margin; the dashed rule, 10 points higher, is still 6 below that limit.
    const double baseline = height_ - bottomMargin_ + 16;
    const std::size_t count = pages_.size();
    for (std::size_t i = 0; i < count; ++i) {
        DrawingRecording& recording = pages_[i];
        PathOps rule;
        rule.addPoints({{side, baseline - 10}, {side + cw, baseline - 10}});
        recording.addPath(rule, std::nullopt, false, footerRule, 0.5, StrokeCap::butt,
                          StrokeJoin::miter, {2, 2});
        recording.addText("খতিয়ান বিশ্লেষণ রিপোর্ট", {side, baseline}, slate, 7.5);
        recording.addText(webAddress_ + " • ভূমি রেকর্ড বিশ্লেষণ", {width_ / 2, baseline}, sky, 8,
                          PdfTextFont::regular, PdfTextAlign::centre);
        const std::string number = "পৃষ্ঠা " + u8(bn(static_cast<std::int64_t>(i + 1))) + " / " +
                                   u8(bn(static_cast<std::int64_t>(count)));
        recording.addText(number, {side + cw, baseline}, slate, 7.5, PdfTextFont::regular,
                          PdfTextAlign::right);
    }
}

// ---------------------------------------------------------------------------------------------
// Format 1.

KhatianDetailedPdf::KhatianDetailedPdf(const KhatianAnalysisResult& analysis, KbPaper paper,
                                       const QString& webAddress)
    : KhatianPdfPages(analysis, paperSize(paper), mmToPoints(12), mmToPoints(10), mmToPoints(16),
                      u8(webAddress)) {}

// Sections are laid out from top to bottom through the shared cursor, so the order of calls is the
// order on paper. Call it once per object, because pages are appended to those already held. The
// footers come last, when no further page can be added.
std::vector<DrawingRecording> KhatianDetailedPdf::build() {
    // titleBand() reads y() without asking for room, so the page and its cursor must exist before
    // it.
    startPage();
    titleBand();
    locationTable();
    sectionRule();
    summaryCards();
    sectionRule();
    dagTable();
    sectionRule();
    sectionTitle("মালিকভিত্তিক বিশ্লেষণ");
    // The index counts from 0, the number in the owner's badge from 1.
    for (std::size_t k = 0; k < analysis().ownerResults.size(); ++k) {
        ownerSection(k + 1, analysis().ownerResults[k]);
    }
    noticeBox();
    if (!isReporterBlank(analysis().reporter)) reporterBox();
    stampPageFooters();
    return pages();
}

// Asks for 28 points but uses 17, so a title is not set at the very bottom edge. The block after
// it does its own page check and may still move on.
void KhatianDetailedPdf::sectionTitle(const std::string& text) {
    ensureRoom(28);
    drawText(text, deepNavy, sideMargin(), y() + 10, 10, PdfTextAlign::left, true);
    advance(17);
}

// The 4 points above the line and 12 below add up to the 16 asked for, so the cursor is still
// within the page afterwards.
void KhatianDetailedPdf::sectionRule() {
    ensureRoom(16);
    advance(4);
    page().addStrokedLine({sideMargin(), y()}, {sideMargin() + contentWidth(), y()}, ruleGrey, 1,
                          StrokeCap::butt);
    advance(12);
}

// Relies on being the first block of a fresh page. The advance of 82 is the 68 point band plus a
// 14 point gap.
void KhatianDetailedPdf::titleBand() {
    const double side = sideMargin();
    const double cw = contentWidth();
    const double top = y();
    drawBox(side, top, cw, 68, navy);
    drawBox(side, top, 0.22 * cw, 68, deepNavy);
    drawBox(side + 0.78 * cw, top, 0.22 * cw, 68, sky);
    // A navy veil of 20% (0x33) over the three blocks softens the steps between their colours. It
    // has to come after them and before the text, which would otherwise be tinted as well.
    drawBox(side, top, cw, 68, withAlpha(navy, 0x33));

    const double centre = side + cw / 2;
    drawText("ভূমি রেকর্ড বিশ্লেষণ — " + webAddress(), withAlpha(white, 0xCC), centre, top + 16, 7.5,
             PdfTextAlign::centre);
    drawText("খতিয়ান বিশ্লেষণ রিপোর্ট", white, centre, top + 38, 17, PdfTextAlign::centre, true);
    drawText("প্রস্তুতকাল: " + u8(longReportDate(analysis().createdAt)), withAlpha(white, 0xD9),
             centre, top + 55, 8.5, PdfTextAlign::centre);

    // The seal's centre is 36 points from the right edge and, at 34, halfway down the 68 point
    // band; its radius of 22 leaves 14 points to the right.
    const double sealX = side + cw - 36;
    PathOps seal;
    seal.addCircle({sealX, top + 34}, 22);
    page().addPath(seal, withAlpha(white, 0x1F), false, withAlpha(white, 0x66), 2);
    drawText("কুইলমার্ক", withAlpha(white, 0xE6), sealX, top + 21, 5.6, PdfTextAlign::centre, true);
    // drawText() picks between the regular and bold faces alone, so the star goes through
    // drawTextInFace() to get the symbols face.
    drawTextInFace("✦", withAlpha(white, 0xE6), sealX, top + 21 + 8.6, 5.6, PdfTextAlign::centre,
                   PdfTextFont::symbols);
    advance(82);
}

// Rows hold either two label and value pairs, at 0.2 + 0.3 + 0.2 + 0.3 of the width, or one pair
// at 0.2 + 0.8, so both kinds end at the same right edge.
void KhatianDetailedPdf::locationTable() {
    sectionTitle("খতিয়ানের মূল তথ্য");
    const KhatianAnalysisResult& r = analysis();
    const KhatianLocation& where = r.location;
    // The defaults describe an ordinary row of two pairs. A single-pair row leaves the second pair
    // empty and clears twoPairs. bold and colour affect the first value only; the second is drawn
    // in plain ink.
    struct Row {
        std::string label;
        std::string value;
        std::string label2;
        std::string value2;
        bool twoPairs = true;
        bool bold = false;
        ArgbColour colour = ink;
    };
    const std::vector<Row> rows = {
        {"জেলা", where.district, "উপজেলা", where.upazila},
        {"মৌজা", where.mouza, "জে.এল. নং", u8(bn(dashIfBlank(where.jl)))},
        {"খতিয়ানের ধরণ", u8(dashIfBlank(khatianTypeText(where))), "খতিয়ান নং",
         u8(bn(dashIfBlank(where.khatianNo)))},
        {"মোট মালিক (খতিয়ানে)", u8(khatianOwnerCountText(r)), "মোট দাগ",
         u8(bn(static_cast<std::int64_t>(r.dagResults.size()))) + " টি"},
        {"বিশ্লেষণের ধরন", u8(analysisKindText(r)), "", "", false, true, deepNavy},
        {"মোট জমি (বিশ্লেষণে)", land(r.totalLand) + " শতক", "", "", false, true, ink},
    };
    const double side = sideMargin();
    const double cw = contentWidth();
    const double labelWidth = 0.2 * cw;
    const double pairValueWidth = 0.3 * cw;
    const double singleValueWidth = 0.8 * cw;
    for (const Row& row : rows) {
        const double valueWidth = row.twoPairs ? pairValueWidth : singleValueWidth;
        // Wrapping uses less than the cell width: 8 points for the 4 point inset on both sides,
        // and 10 for values, which leaves 2 spare. The sizes must match those given to
        // drawCellLines() below, or the line breaks would not suit the drawn text.
        const auto label = wrapReportText(row.label, labelWidth - 8, 8.2);
        const auto value = wrapReportText(row.value, valueWidth - 10, 8.8);
        std::size_t lines = std::max(label.size(), value.size());
        std::vector<std::string> label2;
        std::vector<std::string> value2;
        if (row.twoPairs) {
            label2 = wrapReportText(row.label2, labelWidth - 8, 8.2);
            value2 = wrapReportText(row.value2, pairValueWidth - 10, 8.8);
            lines = std::max({lines, label2.size(), value2.size()});
        }
        // The cell with the most lines sets the height of the whole row, counted at the larger
        // value size: one line gives 8.8 × 1.3 + 9 = 20.44 points, two give 31.88.
        const double height = static_cast<double>(lines) * 8.8 * 1.3 + 9;
        // A row moves to the next page whole. No heading is repeated there, as each row carries
        // its own labels. top has to be read after this check.
        if (!fitsOnPage(height)) startPage();
        const double top = y();
        drawBox(side, top, labelWidth, height, paleBlue, ruleGrey, 0.6);
        drawCellLines(label, side, labelWidth, top, height, 8.2, 4, PdfTextAlign::left, deepNavy,
                      true);
        drawBox(side + labelWidth, top, valueWidth, height, white, ruleGrey, 0.6);
        drawCellLines(value, side + labelWidth, valueWidth, top, height, 8.8, 4, PdfTextAlign::left,
                      row.colour, row.bold);
        if (row.twoPairs) {
            const double x2 = side + labelWidth + pairValueWidth;
            drawBox(x2, top, labelWidth, height, paleBlue, ruleGrey, 0.6);
            drawCellLines(label2, x2, labelWidth, top, height, 8.2, 4, PdfTextAlign::left, deepNavy,
                          true);
            drawBox(x2 + labelWidth, top, pairValueWidth, height, white, ruleGrey, 0.6);
            drawCellLines(value2, x2 + labelWidth, pairValueWidth, top, height, 8.8, 4,
                          PdfTextAlign::left, ink, false);
        }
        advance(height);
    }
    advance(6);
}

void KhatianDetailedPdf::summaryCards() {
    sectionTitle("সামগ্রিক সারাংশ");
    const KhatianAnalysisResult& r = analysis();
    struct Card {
        std::string label;
        std::string value;
        std::string subLine;
        ArgbColour fill;
        ArgbColour outline;
        ArgbColour valueColour;
    };
    // The sub-lines are filled only for a partial analysis, where the first card gives the total
    // number of owners and the last one what the remaining owners hold.
    const std::vector<Card> cards = {
        {"বিশ্লেষণকৃত মালিক", u8(bn(static_cast<std::int64_t>(r.ownerResults.size()))) + " জন",
         r.isPartial ? "(মোট " + u8(bn(r.totalOwners)) + " জনের মধ্যে)" : "", paleBlue,
         headerOutline, navy},
        {"মোট জমি (খতিয়ান)", land(r.totalLand) + " শতক", "", paleGreen, greenOutline, green},
        {"মোট দাগ", u8(bn(static_cast<std::int64_t>(r.dagResults.size()))) + " টি", "", paleAmber,
         amberOutline, amber},
        {u8(analysedLandLabel(r)), land(r.analysedLand) + " শতক",
         r.isPartial
             ? "বাকি " + u8(bn(r.remainingOwners)) + " জনের: " + land(r.remainingLand) + " শতক"
             : "",
         paleOrange, orangeOutline, orange},
    };
    // One card with a sub-line raises all four from 44 to 54 points, so the row keeps a common
    // bottom edge.
    const bool anySubLine =
        std::any_of(cards.begin(), cards.end(), [](const Card& c) { return !c.subLine.empty(); });
    const double height = anySubLine ? 54 : 44;
    ensureRoom(height);
    // Four cards with three gaps of 8 points, hence 24. On A4 a card is (527.24 - 24) / 4 = 125.81
    // wide. Another card would need both numbers changed.
    const double width = (contentWidth() - 24) / 4;
    const double top = y();
    for (std::size_t k = 0; k < cards.size(); ++k) {
        const Card& card = cards[k];
        const double x = sideMargin() + static_cast<double>(k) * (width + 8);
        const double centre = x + width / 2;
        drawBox(x, top, width, height, card.fill, card.outline, 0.7);
        drawText(card.label, slate, centre, top + 13, fitFontSize(card.label, width - 8, 7),
                 PdfTextAlign::centre, true);
        drawText(card.value, card.valueColour, centre, top + 31,
                 fitFontSize(card.value, width - 8, 13), PdfTextAlign::centre, true);
        if (!card.subLine.empty()) {
            drawText(card.subLine, slate, centre, top + 46,
                     fitFontSize(card.subLine, width - 6, 6.6), PdfTextAlign::centre);
        }
    }
    advance(height + 6);
}

// Makes no page check of its own. It draws at the cursor and moves it 22 points down, so
// landTable() can call it again at the top of each page it starts.
void KhatianDetailedPdf::landTableHeader(const std::vector<LandColumn>& columns) {
    double x = sideMargin();
    for (const LandColumn& column : columns) {
        drawBox(x, y(), column.width, 22, paleBlue, headerOutline, 0.6);
        const auto lines = wrapReportText(column.header, column.width - 6, 7.6);
        // A header that wrapped is set smaller so that it fits the fixed height: two lines at 6.8
        // take 17.68 of the 22 points. The wrapping itself was measured at 7.6, so the smaller
        // text stays within those widths.
        drawCellLines(lines, x, column.width, y(), 22, lines.size() == 1 ? 7.6 : 6.8, 4,
                      PdfTextAlign::centre, deepNavy, true);
        x += column.width;
    }
    advance(22);
}

// Draws header, rows and a totals row, breaking between rows. The layout is made for six columns:
// the totals label spans the first four, and the last two hold the sums. With six columns, totals
// needs three entries, since at() throws std::out_of_range on fewer. A row shorter than the
// columns gets blank cells; surplus cells are not drawn.
void KhatianDetailedPdf::landTable(const std::vector<LandColumn>& columns,
                                   const std::vector<std::vector<std::string>>& rows,
                                   const std::vector<std::string>& totals) {
    landTableHeader(columns);
    for (const std::vector<std::string>& row : rows) {
        std::vector<std::vector<std::string>> cells;
        // Starting from 1 keeps the height of a text line even if no cell yields one.
        std::size_t lines = 1;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            cells.push_back(
                wrapReportText(c < row.size() ? row[c] : std::string(), columns[c].width - 8, 8.6));
            lines = std::max(lines, cells.back().size());
        }
        // One line gives 8.6 × 1.3 + 8 = 19.18 points, two give 30.36. All cells must be wrapped
        // before this, as the height and the page check depend on the tallest.
        const double height = static_cast<double>(lines) * 8.6 * 1.3 + 8;
        if (!fitsOnPage(height)) {
            startPage();
            landTableHeader(columns);
        }
        double x = sideMargin();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            drawBox(x, y(), columns[c].width, height, white, cellOutline, 0.6);
            drawCellLines(cells[c], x, columns[c].width, y(), height, 8.6, 4, PdfTextAlign::centre,
                          columns[c].colour, columns[c].bold);
            x += columns[c].width;
        }
        advance(height);
    }
    // The totals row is checked separately. If it alone moves to a new page, the header goes with
    // it, so the sums still stand under named columns.
    if (!fitsOnPage(22)) {
        startPage();
        landTableHeader(columns);
    }
    double spanWidth = 0;
    // The label covers the columns that are not summed: 0.61 of the width in the dag table, 0.67
    // in an owner's table.
    for (std::size_t c = 0; c < 4 && c < columns.size(); ++c) spanWidth += columns[c].width;
    double x = sideMargin();
    drawBox(x, y(), spanWidth, 22, paleGreen, cellOutline, 0.6);
    drawCellLines({totals.at(0)}, x, spanWidth, y(), 22, 8.6, 8, PdfTextAlign::right, ink, true);
    x += spanWidth;
    for (std::size_t c = 4; c < 6 && c < columns.size(); ++c) {
        drawBox(x, y(), columns[c].width, 22, paleGreen, cellOutline, 0.6);
        // Entry 0 is the label, so column 4 takes entry 1 and column 5 takes entry 2.
        drawCellLines({totals.at(c - 3)}, x, columns[c].width, y(), 22, 8.6, 4,
                      PdfTextAlign::centre, green, true);
        x += columns[c].width;
    }
    advance(22);
}

void KhatianDetailedPdf::dagTable() {
    sectionTitle("দাগভিত্তিক জমির তালিকা");
    const double cw = contentWidth();
    // The shares add up to 1, so the table fills the content width. The order is tied to the cells
    // pushed below and to landTable(), which puts the totals under the fifth and sixth columns.
    const std::vector<LandColumn> columns = {
        {0.08 * cw, "ক্র. নং", false},
        {0.14 * cw, "দাগ নং", true},
        {0.20 * cw, "শ্রেণী", false},
        {0.19 * cw, "দাগের মোট জমি", false},
        {0.21 * cw, "খতিয়ানে দাগের জমি", true},
        {0.18 * cw, "বর্গফুট", false},
    };
    std::vector<std::vector<std::string>> rows;
    std::int64_t serial = 0;
    for (const KhatianDagResult& result : analysis().dagResults) {
        const KhatianDag& dag = result.dag;
        // The amount is held as text; it is read once so that the land and square feet cells come
        // from the same number.
        const double amount = readDecimalOrZero(dag.amount);
        rows.push_back({u8(bn(++serial)), bnText(dag.dagNo), u8(dashIfBlank(dag.seni)),
                        u8(dagTotalText(dag)), land(amount) + " শতক",
                        land(amount * kSquareFeetPerShatak)});
    }
    // The total is taken from the analysis instead of being added up from the rows, so it is the
    // same figure that the summary card and the location table show.
    const double total = analysis().totalLand;
    landTable(
        columns, rows,
        {"মোট খতিয়ান জমি:", land(total) + " শতক", land(total * kSquareFeetPerShatak) + " বর্গফুট"});
    advance(8);
}

// Draws the owner's coloured band, then a table of that owner's dags. The band's parts are placed
// from top, which must be read after the page check.
void KhatianDetailedPdf::ownerSection(std::size_t number, const KhatianOwnerResult& result) {
    const KhatianOwner& owner = result.owner;
    const double dagCount = static_cast<double>(result.dagLands.size());
    // 78 is the band (34) plus table header (22) and totals row (22), with 20 for each single-line
    // row. Two dags ask for 118 and normally stay together; four would ask for 158 and are capped
    // at 150. A longer section thus starts with a fair part of its table and continues through
    // landTable()'s page breaks.
    ensureRoom(std::min(78 + 20 * dagCount, 150.0));
    const double side = sideMargin();
    const double cw = contentWidth();
    const double top = y();
    drawBox(side, top, cw, 34, navy);
    drawBox(side + 0.6 * cw, top, 0.4 * cw, 34, sky);
    drawBox(side, top, cw, 34, withAlpha(navy, 0x26));

    PathOps badge;
    badge.addCircle({side + 20, top + 17}, 10);
    page().addPath(badge, withAlpha(white, 0x38));
    drawText(u8(bn(static_cast<std::int64_t>(number))), white, side + 20, top + 20.4, 9,
             PdfTextAlign::centre, true);

    // share is a fraction, so 0.25 prints as 25%.
    const std::string share =
        "অংশ: " + u8(ownerShareText(owner)) + " (" + land(result.share * 100) + "%)";
    // The share text is sized first: its width sets the pill, and the pill decides how much room
    // the name and the relation line have.
    const double shareSize = fitFontSize(share, 0.36 * cw, 7.8);
    const double pillWidth = estimateTextWidth(share, shareSize) + 14;
    // The name starts 38 points in and the pill ends 8 before the right edge; the other 4 of the
    // 50 keep them apart.
    const double room = cw - 50 - pillWidth;
    drawText(owner.name, white, side + 38, top + 14.5, fitFontSize(owner.name, room, 10.5),
             PdfTextAlign::left, true);
    const std::string relation = u8(relationShortLabel(owner.fatherType)) + ": " +
                                 u8(dashIfBlank(owner.father)) +
                                 "  |  সাং: " + u8(dashIfBlank(owner.address));
    drawText(relation, withAlpha(white, 0xD9), side + 38, top + 27,
             fitFontSize(relation, room, 7.4));
    drawBox(side + cw - 8 - pillWidth, top + 9, pillWidth, 16, withAlpha(white, 0x38),
            withAlpha(white, 0x66), 0.6);
    drawText(share, white, side + cw - 8 - pillWidth / 2, top + 19.8, shareSize,
             PdfTextAlign::centre);
    advance(34);

    // Here too the shares add up to 1, and the order must match the cells below, with the owner's
    // land fifth and its square feet sixth for the totals.
    const std::vector<LandColumn> columns = {
        {0.13 * cw, "দাগ নং", false, ink},          {0.17 * cw, "শ্রেণী", false, ink},
        {0.18 * cw, "দাগের মোট জমি", false, slate}, {0.19 * cw, "খতিয়ানে দাগের জমি", false, ink},
        {0.18 * cw, "এই মালিকের অংশ", true, ink},   {0.15 * cw, "বর্গফুটে", false, slate},
    };
    std::vector<std::vector<std::string>> rows;
    for (const KhatianOwnerDagLand& entry : result.dagLands) {
        rows.push_back(
            {bnText(entry.dag.dagNo), u8(dashIfBlank(entry.dag.seni)), u8(dagTotalText(entry.dag)),
             land(readDecimalOrZero(entry.dag.amount)) + " শতক", land(entry.land) + " শতক",
             land(entry.land * kSquareFeetPerShatak) + " বর্গফুট"});
    }
    landTable(columns, rows,
              {"মোট জমি (" + u8(bn(static_cast<std::int64_t>(result.dagLands.size()))) + " দাগে):",
               land(result.total) + " শতক", land(result.total * kSquareFeetPerShatak) + " বর্গফুট"});
    advance(12);
}

void KhatianDetailedPdf::noticeBox() {
    const double side = sideMargin();
    const double cw = contentWidth();
    // The wrap width leaves 12 points on either side. The lines must be known first, as they
    // decide the height of the box.
    const auto lines = wrapReportText(
        "⚠ এই রিপোর্টটি শুধুমাত্র তথ্যমূলক উদ্দেশ্যে। সরকারি ভূমি রেকর্ডের সাথে যাচাই করুন।", cw - 24, 7.6);
    // The first notice line sits 26 points down and the others follow at 10, so 10 per line plus
    // 30 leaves 14 below the last one whatever the count. One line gives a box of 40 points.
    const double height = static_cast<double>(lines.size()) * 10 + 30;
    ensureRoom(height);
    const double top = y();
    drawBox(side, top, cw, height, noticeFill, ruleGrey, 0.6);
    drawText(webAddress(), navy, side + 12, top + 14, 8, PdfTextAlign::left, true);
    drawText("প্রস্তুতকাল: " + u8(longReportDate(analysis().createdAt)), slate, side + cw - 12,
             top + 14, 7.6, PdfTextAlign::right);
    double baseline = top + 26;
    for (const std::string& line : lines) {
        drawText(line, slate, side + 12, baseline, 7.6);
        baseline += 10;
    }
    advance(height + 12);
}

void KhatianDetailedPdf::reporterBox() {
    // The strip (20) and the box (92) need 112 points; asking for both at once keeps the strip
    // from being parted from its box.
    ensureRoom(116);
    const double side = sideMargin();
    const double cw = contentWidth();
    const double strip = y();
    drawBox(side, strip, cw, 20, deepNavy);
    drawBox(side + cw / 2, strip, cw / 2, 20, sky);
    drawBox(side, strip, cw, 20, withAlpha(deepNavy, 0x26));
    drawText("রিপোর্টকারীর তথ্য", white, side + 12, strip + 13.5, 8.4, PdfTextAlign::left, true);
    advance(20);

    const double top = y();
    drawBox(side, top, cw, 92, reporterFill, headerOutline, 1);
    const ReporterInfo& reporter = analysis().reporter;
    double baseline = top + 20;
    const QString name = qs(reporter.name).trimmed();
    const QString title = qs(reporter.title).trimmed();
    const QString mobile = qs(reporter.mobile).trimmed();
    // A blank entry takes no space, so the next one moves up. With all three filled the baselines
    // are 20, 36 and 50 points below the box's top; without a name the title takes the 20.
    if (!name.isEmpty()) {
        drawText(u8(name), deepNavy, side + 14, baseline, 11, PdfTextAlign::left, true);
        baseline += 16;
    }
    if (!title.isEmpty()) {
        drawText(u8(title), slate, side + 14, baseline, 9.2, PdfTextAlign::left, true);
        baseline += 14;
    }
    if (!mobile.isEmpty()) drawText(u8(bn(mobile)), ink, side + 14, baseline, 9.2);

    // The line runs from 136 to 16 points before the right edge, so its middle is at 76, where the
    // caption below is centred.
    page().addStrokedLine({side + cw - 136, top + 66}, {side + cw - 16, top + 66}, signatureGrey,
                          1.2, StrokeCap::butt);
    drawText("সীল ও স্বাক্ষর", slate, side + cw - 76, top + 78, 8.2, PdfTextAlign::centre, true);
    advance(102);
}

// ---------------------------------------------------------------------------------------------

std::vector<DrawingRecording> buildKhatianPdfPages(const KhatianAnalysisResult& analysis,
                                                   int format, KbPaper paper,
                                                   const QString& webAddress) {
    // Every format other than 2 gives the detailed report. A new builder is made per call, so no
    // pages carry over from an earlier one.
    if (format == 2) return KhatianTablePdf(analysis, paper, webAddress).build();
    return KhatianDetailedPdf(analysis, paper, webAddress).build();
}

namespace {

// The text without the characters that file names may not hold, trimmed.
QString cleanFileNamePart(const std::string& text) {
    // Refused characters are dropped, not replaced: \"12/5\" becomes \"125\". Control characters
    // go as well.
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    QString out;
    for (const QChar c : qs(text).trimmed()) {
        if (refused.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F) continue;
        out.append(c);
    }
    // Dropping a character can leave a space at an end, as \"/ 12\" turns into \" 12\", so the
    // result is trimmed again.
    return out.trimmed();
}

}  // namespace

// The mouza and the number are added with their hyphen only if something is left after cleaning,
// so no doubled hyphens arise from blank entries. The format 2 suffix keeps the two formats of one
// analysis from sharing a name.
QString khatianPdfFileName(const KhatianAnalysisResult& analysis, int format) {
    QString name = QStringLiteral("খতিয়ান-বিশ্লেষণ");
    const QString mouza = cleanFileNamePart(analysis.location.mouza);
    if (!mouza.isEmpty()) name += QLatin1Char('-') + mouza;
    const QString number = cleanFileNamePart(analysis.location.khatianNo);
    if (!number.isEmpty()) name += QLatin1Char('-') + number;
    // Only the date goes in, not the time, so analyses of the same khatian made on one day get the
    // same name per format.
    name += QLatin1Char('-') + QString::fromStdString(reportFileStamp(analysis.createdAt.date()));
    if (format == 2) name += QStringLiteral("-ছক");
    return name + QStringLiteral(".pdf");
}

}  // namespace quillmark::khatian
