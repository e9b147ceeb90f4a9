/*
 * Paints a plot's two reports as recorded pages, turns the pages into a PDF of JPEG images, and
 * builds the report step's body and its output sheet. The painter keeps one vertical position that
 * its drawing calls move down; text, table rows and figures open a new page when they would not
 * fit, while bands and direct drawing rely on the caller. begin() has to come before any drawing,
 * and finish() closes the last page and hands the pages over. Pages are then rasterised and
 * encoded strictly one after another, joined by futures. The on-screen tables take their rows from
 * the same helpers as the painted ones.
 */
#include "tools/tetrawise/screens/tw_reports.h"

#include <QBuffer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "export/report/calculator_report_pdf.h"
#include "framework/background.h"
#include "framework/dialogs.h"
#include "framework/modal_route.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/tool_buttons.h"
#include "tools/tetrawise/screens/tw_report_data.h"
#include "tools/tetrawise/screens/tw_step_card.h"
#include "tools/tetrawise/solver/tw_figure_painter.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}
QString q(const char* text) {
    return QString::fromUtf8(text);
}

const QColor kTitle(0x1A, 0x6E, 0xF5);
const QColor kGreyText(0x64, 0x74, 0x8B);
const QColor kDarkText(0x1E, 0x29, 0x3B);
const QColor kFooterText(0x94, 0xA3, 0xB8);
const QColor kBlueRow(0x25, 0x63, 0xEB);
const QColor kGreenRow(0x05, 0x96, 0x69);

// A report text laid out in lines of 1.3 x size, wrapped to `wrap` pixels and aligned in it.
struct LaidText {
    // QTextLayout cannot be copied, so holding it by pointer lets a laid text be moved out of
    // layText.
    std::unique_ptr<QTextLayout> layout;
    double width = 0;
    double height = 0;

    // `topLeft` is the corner of the wrap box, not of the glyphs: centred and right-aligned lines
    // already carry their own offset inside that box.
    void draw(QPainter& painter, const QPointF& topLeft) const { layout->draw(&painter, topLeft); }
};

LaidText layText(const QString& text, double size, int weight, double wrap,
                 Qt::Alignment align = Qt::AlignLeft) {
    QFont font(QStringLiteral("SolaimanLipi"));
    // Pixel sizes are whole numbers and must be above zero, hence the rounding and the floor of 1.
    // The line height below still uses the unrounded size.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    LaidText laid;
    laid.layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option(align);
    // A word wider than the wrap width is broken inside, so it does not run out of its table cell.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid.layout->setTextOption(option);
    const double lineHeight = 1.3 * size;
    laid.layout->beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = laid.layout->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(wrap);
        // The glyphs sit in the middle of the taller line.
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        // Keeps the widest line's natural width, which callers use for text boxes and for right
        // alignment; the wrap width would be too large for that.
        laid.width = std::max(laid.width, line.naturalTextWidth());
        y += lineHeight;
    }
    laid.layout->endLayout();
    // The height depends only on the line count and the size: two lines at size 20 give 2 x 26 =
    // 52, whatever the font's own metrics are.
    laid.height = y;
    return laid;
}

Qt::Alignment qtAlign(TwReportPainter::Align align) {
    switch (align) {
        case TwReportPainter::Align::centre:
            return Qt::AlignHCenter;
        case TwReportPainter::Align::right:
            return Qt::AlignRight;
        case TwReportPainter::Align::left:
            break;
    }
    return Qt::AlignLeft;
}

}  // namespace

// ---- painter ----

TwReportPainter::TwReportPainter() = default;
TwReportPainter::~TwReportPainter() {
    // A page is still open here when painting stopped before finish(), for example through an
    // exception.
    if (painter_) painter_->end();
}

// Each page gets a new painter, so hints, pen, brush and clip do not carry over from the page
// before. Whatever a page needs has to be set again after a break.
void TwReportPainter::startPage() {
    picture_ = std::make_shared<QPicture>();
    picture_->setBoundingRect(QRect(0, 0, kPageWidth, kPageHeight));
    painter_ = std::make_unique<QPainter>(picture_.get());
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::TextAntialiasing);
    painter_->fillRect(QRectF(0, 0, kPageWidth, kPageHeight), Qt::white);
    y_ = kTop;
}

// Does nothing when no page is open. The painter is ended before the picture is stored, because
// the recording is complete only then.
void TwReportPainter::endPage() {
    if (!painter_) return;
    painter_->end();
    painter_.reset();
    pages_.push_back(std::move(picture_));
}

// Opens the first page. Until this has run painter_ is null, and the drawing calls and painter()
// dereference it without a test.
void TwReportPainter::begin() {
    pages_.clear();
    startPage();
}

void TwReportPainter::ensureSpace(double h) {
    // At y 1600 a block of 100 would end at 1700, past 1674, and moves to a new page; at y 1574 it
    // ends exactly at 1674 and stays. The second test keeps a block taller than a whole page from
    // leaving an empty page behind: at the top it is drawn where it is and runs over the bottom.
    if (y_ + h > kBottom && y_ > kTop + 1) nextPage();
}

void TwReportPainter::nextPage() {
    endPage();
    startPage();
}

// Moves the pages out, so the painter holds none afterwards and has no open page; drawing again
// needs a new begin().
std::vector<std::shared_ptr<QPicture>> TwReportPainter::finish() {
    endPage();
    return std::move(pages_);
}

// Lays the whole text out first, because its height decides whether it fits. The text is then
// drawn as one block and is not split between pages.
void TwReportPainter::drawText(const QString& text, const QColor& colour, double size,
                               const TextStyle& style) {
    const LaidText laid = layText(text, size, style.weight, kWidth, qtAlign(style.align));
    ensureSpace(laid.height);
    // The pen is set after ensureSpace, since a page break replaces the painter and a pen set
    // earlier would be lost with the old one.
    painter_->setPen(colour);
    laid.draw(*painter_, QPointF(kLeft, y_));
    // The layout has already aligned the lines within kWidth, so x serves only the noted box. A
    // text 400 wide is noted at 80 + (1080 - 400) / 2 = 420 when centred and at 1160 - 400 = 760
    // when right-aligned.
    double x = kLeft;
    if (style.align == Align::centre) x = kLeft + (kWidth - laid.width) / 2;
    if (style.align == Align::right) x = kRight - laid.width;
    noteText(text, QRectF(x, y_, laid.width, laid.height));
    y_ += laid.height + style.gapAfter;
}

// The number of columns comes from `weights`: further cells in a row are dropped, and absent ones
// are drawn as empty boxes. The weights must not add up to zero, as each width is divided by their
// sum.
void TwReportPainter::drawTable(const QStringList& headers, const std::vector<QStringList>& rows,
                                const std::vector<double>& weights,
                                const std::vector<int>& boldColumns, const TableStyle& style) {
    double sum = 0;
    for (const double w : weights) sum += w;
    std::vector<double> widths;
    // Weights are shares of the table's width: 1.2, 1 and 1 over 1080 give 405, 337.5 and 337.5.
    for (const double w : weights) widths.push_back(w * style.width / sum);
    const auto isBold = [&boldColumns](int c) {
        return std::find(boldColumns.begin(), boldColumns.end(), c) != boldColumns.end();
    };

    const auto drawRow = [&](const QStringList& cells, bool header,
                             std::optional<QColor> rowColour) {
        // A first pass finds the tallest wrapped cell, because the borders of all cells in the row
        // need one common height. Texts wrap at 16 less than the column, which leaves 8 on each
        // side.
        double tallest = 0;
        for (int c = 0; c < cells.size() && c < static_cast<int>(widths.size()); ++c) {
            tallest = std::max(tallest, layText(cells[c], style.fontSize, header ? 700 : 400,
                                                widths[static_cast<std::size_t>(c)] - 16)
                                            .height);
        }
        const double height = tallest + 18;
        // The break is decided before any cell is drawn, so a row's cells stay together on one
        // page. With the flag off the caller has to have reserved the room itself.
        if (style.breakBetweenRows) ensureSpace(height);
        double x = style.left;
        for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
            const double w = widths[static_cast<std::size_t>(c)];
            const QRectF cell(x, y_, w, height);
            if (header) painter_->fillRect(cell, QColor(0xF1, 0xF5, 0xF9));
            painter_->setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1.5));
            painter_->setBrush(Qt::NoBrush);
            painter_->drawRect(cell);
            const QString text = c < cells.size() ? cells[c] : QString();
            const int weight = header || isBold(c) ? 700 : 400;
            const LaidText laid = layText(text, style.fontSize, weight, w - 16, Qt::AlignHCenter);
            QColor colour = kDarkText;
            // A row colour applies to all cells of its row. Without one, the first column is grey
            // and the others dark; header cells stay dark.
            if (!header) colour = rowColour ? *rowColour : (c == 0 ? kGreyText : kDarkText);
            painter_->setPen(colour);
            laid.draw(*painter_, QPointF(x + 8, y_ + (height - laid.height) / 2));
            // The noted box is the full cell here, not the extent of the glyphs as in drawText.
            noteText(text, cell);
            x += w;
        }
        y_ += height;
    };

    // The header is drawn once; rows that move on to another page continue there without it.
    drawRow(headers, true, std::nullopt);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // `rowColours` may be shorter than the rows, even empty: rows past its end get the default
        // colours.
        drawRow(rows[r], false, r < style.rowColours.size() ? style.rowColours[r] : std::nullopt);
    }
}

void TwReportPainter::drawFigure(const TwSolver& solver, double height) {
    // Must come before the frame is computed, because a page break changes y_.
    ensureSpace(height);
    const QRectF frame(kLeft, y_, kWidth, height);
    // The figure is painted in its own coordinates from (0, 0) and clipped to its box. Restoring
    // removes both the shift and the clip, so the frame after it is drawn in page coordinates and
    // its thick outline is not cut.
    painter_->save();
    painter_->translate(frame.topLeft());
    painter_->setClipRect(QRectF(0, 0, kWidth, height));
    paintQuadFigure(*painter_, QSizeF(kWidth, height), solver, {}, true);
    painter_->restore();
    painter_->setPen(QPen(QColor(0xCB, 0xD5, 0xE1), 3));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRoundedRect(frame, 10, 10);
    y_ += height + 34;
}

// Does not check for room, so the caller must know that the band fits. A band of 4 with a gap of
// 18 moves y by 22.
void TwReportPainter::drawBand(const QColor& colour, double height, double gapAfter) {
    painter_->fillRect(QRectF(kLeft, y_, kWidth, height), colour);
    y_ += height + gapAfter;
}

// ---- the two reports ----

namespace {

QString shatakText(double sqft) {
    return q(formatBengaliFixed(3, sqft / kTwSqftPerShatak));
}

// Shared by the painted and the on-screen measure tables, so a row has the same colour in both.
// Kinds other than 1 and 2 get no row colour and fall back to the column colours.
std::optional<QColor> measureRowColour(int kind) {
    if (kind == 1) return kBlueRow;
    if (kind == 2) return kGreenRow;
    return std::nullopt;
}

using TextStyle = TwReportPainter::TextStyle;
using Align = TwReportPainter::Align;

// The plot's area under its heading, in a table of both units.
void paintTwPlotArea(TwReportPainter& p, const TwWorkState& s) {
    p.drawText(q("ক্ষেত্রফল"), kDarkText, 28, {Align::left, 8, 700});
    TwReportPainter::TableStyle area;
    area.fontSize = 26;
    area.rowColours = {kTitle};
    p.drawTable(
        {q("শতক"), q("বর্গফুট")},
        {{shatakText(s.areaSqft) + q(" শতক"), q(formatBengaliFixed(3, s.areaSqft)) + q(" বর্গফুট")}},
        {1, 1}, {0, 1}, area);
    // drawTable stops right at its last border, so the distance to the next heading is added by
    // hand.
    p.setY(p.y() + 24);
}

// The plot's area table and its table of sides and diagonals, each under its heading; on a
// page with less room (`oneLineArea`) the area is one line of its own.
void paintTwPlotMeasures(TwReportPainter& p, const TwWorkState& s, bool oneLineArea = false) {
    if (oneLineArea) {
        p.drawText(q("ক্ষেত্রফল: ") + shatakText(s.areaSqft) + q(" শতক (") +
                       q(formatBengaliFixed(3, s.areaSqft)) + q(" বর্গফুট)"),
                   kTitle, 26, {Align::left, 16, 700});
    } else {
        paintTwPlotArea(p, s);
    }
    p.drawText(q("বাহু ও কর্ণ পরিমাপ"), kDarkText, 28, {Align::left, 8, 700});
    TwReportPainter::TableStyle measures;
    std::vector<QStringList> measureRows;
    for (const TwMeasureRow& row : twMeasureRows(s)) {
        measureRows.push_back({q(row.label), q(row.feetInches), q(row.decimal)});
        // Pushed together with its row, since the table matches colours to rows by index.
        measures.rowColours.push_back(measureRowColour(row.kind));
    }
    p.drawTable({q("বাহু/কর্ণ"), q("ফুট-ইঞ্চি"), q("দশমিক ফুট")}, measureRows, {1.2, 1, 1}, {1},
                measures);
    p.setY(p.y() + 24);
}

}  // namespace

// Paints from top to bottom, each step starting where the one before left y. Long tables may carry
// the report on to further pages, so the result is a list, not a single picture.
std::vector<std::shared_ptr<QPicture>> paintTwMainPlotPages(const TwSolver& solver,
                                                            const QString& webAddress,
                                                            std::vector<TwDrawnText>* drawn) {
    const TwWorkState& s = solver.state;
    TwReportPainter p;
    p.begin();
    p.drawText(q("Tetrawise Pro — মূল প্লট রিপোর্ট"), kTitle, 40, {Align::left, 2, 800});
    p.drawText(webAddress, kGreyText, 20, {Align::left, 12, 400});
    p.drawText(q("হিসাব পদ্ধতি: ") + q(twMethodLabel(s)), kDarkText, 24, {Align::left, 8, 700});
    p.drawText(q(twMethodNote(s.diagMethod)), kGreyText, 21, {Align::left, 20, 400});
    p.drawFigure(solver, 600);

    paintTwPlotMeasures(p, s);

    p.drawText(q("কো-অর্ডিনেট (AutoCAD)"), kDarkText, 28, {Align::left, 8, 700});
    std::vector<QStringList> cornerRows;
    for (const TwCornerRow& row : twCornerRows(s)) {
        cornerRows.push_back({q(row.corner), q(row.coordinates)});
    }
    p.drawTable({q("কোণা"), q("X, Y")}, cornerRows, {1, 3}, {0}, {});
    p.setY(p.y() + 30);

    p.drawText(q("Generated by Tetrawise Pro — ") + webAddress, kFooterText, 18,
               {Align::left, 8, 400});
    if (drawn) *drawn = p.drawnTexts();
    return p.finish();
}

// Puts the figure first and then the divided parts as cards, two to a row. With no parts it prints
// the plot's own measures instead.
std::vector<std::shared_ptr<QPicture>> paintTwInstantReportPages(const TwSolver& solver,
                                                                 const QString& webAddress,
                                                                 std::vector<TwDrawnText>* drawn) {
    const TwWorkState& s = solver.state;
    TwReportPainter p;
    p.begin();
    p.drawText(q("বন্টন রিপোর্ট"), kTitle, 46, {Align::centre, 4, 800});
    p.drawText(q("Powered by ") + webAddress, kGreyText, 22, {Align::centre, 16, 700});
    p.drawBand(kTitle, 4, 18);
    p.drawText(q(twMethodNote(s.diagMethod)), kGreyText, 21, {Align::left, 18, 400});
    p.drawFigure(solver, 720);
    p.drawText(q("প্লটের বিস্তারিত বিবরণ:"), QColor(0x33, 0x41, 0x55), 30, {Align::left, 6, 700});
    p.drawBand(QColor(0xCB, 0xD5, 0xE1), 2, 24);

    const std::vector<TwPartSummary> parts = summarizeTwParts(s);
    if (parts.empty()) {
        p.drawText(q("কোনো প্লট বন্টন করা হয়নি। শুধু মূল জমির পরিমাপ সম্পন্ন হয়েছে।"), kGreyText, 24,
                   {Align::centre, 24, 400});
        // The measured plot is what the report is about: its area and its sides, as the main
        // plot report writes them.
        paintTwPlotMeasures(p, s, true);
    } else {
        // Sides get names only without a division, or with one that isTwRailStripDivision accepts.
        // In other cases, and for sides past the end of the name list, they are numbered from 1.
        const bool labelled = !s.division || isTwRailStripDivision(*s.division);
        const std::vector<std::string> sideLabels = twPartSideLabels(s);
        // Steps through the parts in pairs: five parts give rows starting at 0, 2 and 4, the last
        // with a single card.
        for (std::size_t first = 0; first < parts.size(); first += 2) {
            const std::size_t count = std::min<std::size_t>(2, parts.size() - first);
            double u = 0;
            for (std::size_t l = 0; l < count; ++l) {
                // The space for one row of cards: 50 for each table row with its header, 70 for
                // the name line and 30 of gap below. Four sides give 5 x 50 + 100 = 350, and the
                // card itself is drawn 320 high. The part with more sides sets the height for both
                // cards.
                u = std::max(u,
                             static_cast<double>(parts[first + l].sides.size() + 1) * 50 + 70 + 30);
            }
            // Room for the whole card row is taken before `v` and `painter` are read, because a
            // page break resets y and replaces the painter. No break can follow within the row, so
            // both stay valid through it.
            p.ensureSpace(u);
            const double v = p.y();
            QPainter& painter = p.painter();
            for (std::size_t l = 0; l < count; ++l) {
                const TwPartSummary& part = parts[first + l];
                // The cards start at 80 and 635. At 525 wide they leave 30 between them, and the
                // second ends at 1160, the right margin.
                const double x = 80 + 555 * static_cast<double>(l);
                painter.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1.5));
                painter.setBrush(QColor(0xF8, 0xFA, 0xFC));
                painter.drawRoundedRect(QRectF(x, v, 525, u - 30), 12, 12);
                painter.setBrush(Qt::NoBrush);

                // A long name wraps at this width, which keeps the right part of the line free for
                // the area.
                const LaidText name = layText(q(part.name), 26, 700, 288.75);
                painter.setPen(kTitle);
                name.draw(painter, QPointF(x + 20, v + 18));
                p.noteText(q(part.name), QRectF(x + 20, v + 18, name.width, name.height));
                const QString areaText = shatakText(part.areaSqft) + q(" শতক");
                // The huge wrap width keeps the area on one line, so its width is the text's own.
                // It is then set back from x + 505, which is 20 inside the card's right edge.
                const LaidText area = layText(areaText, 26, 700, 1e6);
                painter.setPen(QColor(0x0A, 0xAB, 0x7C));
                area.draw(painter, QPointF(x + 505 - area.width, v + 18));
                p.noteText(areaText, QRectF(x + 505 - area.width, v + 18, area.width, area.height));

                std::vector<QStringList> rows;
                for (std::size_t k = 0; k < part.sides.size(); ++k) {
                    const QString sideLabel =
                        labelled && k < sideLabels.size()
                            ? q(sideLabels[k])
                            : q("বাহু-") + q(formatBengaliNumber(static_cast<std::int64_t>(k + 1)));
                    rows.push_back({sideLabel, q(twFormatFeetInches(part.sides[k]))});
                }
                TwReportPainter::TableStyle table;
                table.width = 485;
                table.fontSize = 21;
                // A page break inside the table would separate it from the card already drawn
                // around it. One-line rows at size 21 take 27.3 + 18 = 45.3, which fits in the 50
                // reserved for each.
                table.breakBetweenRows = false;
                table.left = x + 20;
                // Set for each card, since the first card's table has moved y down and the second
                // has to start at the same height.
                p.setY(v + 70);
                p.drawTable({q("বাহুর অবস্থান"), q("পরিমাপ (ফুট)")}, rows, {1, 1}, {1}, table);
            }
            // The next row follows from the reserved height, not from where the last table ended,
            // which may be the shorter of the two.
            p.setY(v + u);
        }
    }
    p.setY(p.y() + 30);
    p.drawText(q("জেনারেট করা হয়েছে Tetrawise Pro (") + webAddress + q(") দ্বারা।"), kFooterText, 20,
               {Align::centre, 8, 700});
    if (drawn) *drawn = p.drawnTexts();
    return p.finish();
}

namespace {

// Carries one page's pixels to the worker, which empties them once the JPEG is made.
struct RawPage {
    QByteArray rgba;
};

// Handles the page at `index` and calls itself for the next one when the encoding has finished.
// Raw pixels take 1240 x 1754 x 4 = 8,699,840 bytes a page, so working in turn avoids holding them
// for all pages at once. It also keeps `done` in page order. The lists are shared pointers because
// they must outlive each call.
void renderNext(std::shared_ptr<std::vector<std::shared_ptr<QPicture>>> pages, std::size_t index,
                std::shared_ptr<std::vector<report::ImagePage>> done,
                framework::Promise<std::vector<report::ImagePage>> promise) {
    // Reached after the last page, and at once for an empty list, which completes with no images.
    if (index >= pages->size()) {
        promise.complete(std::move(*done));
        return;
    }
    QByteArray rgba;
    try {
        QImage image(TwReportPainter::kPageWidth, TwReportPainter::kPageHeight,
                     QImage::Format_RGBA8888);
        // QImage reports a failed allocation as a null image rather than by throwing.
        if (image.isNull()) throw std::runtime_error("report page image could not be made");
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the pixels are read below.
            QPainter painter(&image);
            (*pages)[index]->play(&painter);
        }
        (*pages)[index].reset();  // the picture is released once rasterised
        // Copies the pixels, because `image` ends with this block. A row is 1240 x 4 = 4960 bytes,
        // a multiple of four, so there is no padding and the worker can rebuild the image from
        // width and height alone.
        rgba = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    } catch (...) {
        promise.completeError(std::current_exception());
        return;
    }
    framework::runInBackground(RawPage{std::move(rgba)}, [](RawPage& raw) {
        QByteArray jpeg;
        {
            // This image uses the bytes of `raw` without copying them, so they must stay until it
            // is destroyed. That is why they are cleared only after the scope closes.
            const QImage image(reinterpret_cast<const uchar*>(raw.rgba.constData()),
                               TwReportPainter::kPageWidth, TwReportPainter::kPageHeight,
                               QImage::Format_RGBA8888);
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "JPG", 90)) {
                throw std::runtime_error("JPEG encoding failed");
            }
        }
        raw.rgba.clear();
        return jpeg;
    }).onComplete([pages, index, done, promise](const framework::Future<QByteArray>& f) {
        // A failed page ends the chain: later pages are not rasterised, and the pages already
        // encoded are not delivered.
        if (f.hasError()) {
            promise.completeError(f.error());
            return;
        }
        done->push_back({f.value(), TwReportPainter::kPageWidth, TwReportPainter::kPageHeight});
        renderNext(pages, index + 1, done, promise);
    });
}

}  // namespace

// The first page is rasterised before this returns; the others follow as each encoding completes.
framework::Future<std::vector<report::ImagePage>> renderTwReportPagesToJpeg(
    std::vector<std::shared_ptr<QPicture>> pages) {
    framework::Promise<std::vector<report::ImagePage>> promise;
    renderNext(std::make_shared<std::vector<std::shared_ptr<QPicture>>>(std::move(pages)), 0,
               std::make_shared<std::vector<report::ImagePage>>(), promise);
    return promise.future();
}

// The painting is done within the call, so `solver` is not used after it returns and may change
// while the pages are being encoded.
framework::Future<QByteArray> buildTwReportPdf(const TwSolver& solver, bool instant) {
    const QString web = q(reportWebAddress());
    std::vector<std::shared_ptr<QPicture>> pages;
    try {
        pages =
            instant ? paintTwInstantReportPages(solver, web) : paintTwMainPlotPages(solver, web);
    } catch (...) {
        // A painting error is delivered through the future, as rendering errors are, so callers
        // have one place to handle both.
        return framework::Future<QByteArray>::failed(std::current_exception());
    }
    const QString title = q(instant ? kTwInstantReportTitle : kTwMainReportTitle);
    return renderTwReportPagesToJpeg(std::move(pages))
        .then([title](const std::vector<report::ImagePage>& images) {
            return report::buildImagePagePdfWithInfo(images, title);
        });
}

// ---- screen parts ----

namespace {

// The label is made without a parent and gets one when its layout belongs to a widget. An empty
// key leaves the object name unset.
QLabel* textLabel(const QString& text, int points, int weight, const QColor& colour,
                  const QString& key = {}) {
    auto* l = new QLabel(text);
    QFont font = l->font();
    // The page's points are its logical pixels, as for every other text of the tool.
    font.setPixelSize(points);
    font.setWeight(static_cast<QFont::Weight>(weight));
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    l->setWordWrap(true);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

}  // namespace

// Reads the state once while building, so the body has to be built again to show later changes.
// The widget is returned without a parent, for the caller to place.
QWidget* twReportStepBody(const TwSolver& solver, std::function<void(bool instant)> openSheet) {
    const TwWorkState& s = solver.state;
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("tw-report-body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Each button keeps its own copy of `openSheet`, which must hold a function, as a tap calls it
    // without a test.
    auto* main = new ToolPrimaryButton(
        q("মূল প্লট রিপোর্ট"), namedFontIcon("download", Qt::white, 24),
        [openSheet] { openSheet(false); }, kBlueRow);
    main->setObjectName(QStringLiteral("tw-report-main"));
    auto* instant = new ToolPrimaryButton(
        q("ইনস্ট্যান্ট রিপোর্ট (PDF)"), namedFontIcon("picture_as_pdf", Qt::white, 24),
        [openSheet] { openSheet(true); }, kGreenRow);
    instant->setObjectName(QStringLiteral("tw-report-instant"));
    column->addWidget(main);
    column->addSpacing(8);
    column->addWidget(instant);
    column->addSpacing(14);
    column->addWidget(textLabel(q("Tetrawise Pro — মূল প্লট রিপোর্ট"), 15, 600, kTitle,
                                QStringLiteral("tw-report-heading")));
    column->addWidget(textLabel(q("হিসাব পদ্ধতি: ") + q(twMethodLabel(s)), 13, 400, kDarkText,
                                QStringLiteral("tw-report-method")));
    column->addWidget(textLabel(q(twMethodNote(s.diagMethod)), 12, 400, kGreyText,
                                QStringLiteral("tw-report-note")));

    column->addSpacing(8);
    column->addWidget(twReportTable(
        {q("শতক"), q("বর্গফুট")},
        {{shatakText(s.areaSqft) + q(" শতক"), q(formatBengaliFixed(3, s.areaSqft)) + q(" বর্গফুট")}},
        {kBlueRow}, QStringLiteral("tw-report-area")));

    // Rows and colours grow side by side, as in the painted table, so that they match by index.
    std::vector<QStringList> measureRows;
    std::vector<std::optional<QColor>> measureColours;
    for (const TwMeasureRow& row : twMeasureRows(s)) {
        measureRows.push_back({q(row.label), q(row.feetInches), q(row.decimal)});
        measureColours.push_back(measureRowColour(row.kind));
    }
    column->addSpacing(8);
    column->addWidget(twReportTable({q("বাহু/কর্ণ"), q("ফুট-ইঞ্চি"), q("দশমিক ফুট")}, measureRows,
                                    measureColours, QStringLiteral("tw-report-measures")));

    std::vector<QStringList> cornerRows;
    for (const TwCornerRow& row : twCornerRows(s)) {
        cornerRows.push_back({q(row.corner), q(row.coordinates)});
    }
    column->addSpacing(8);
    column->addWidget(
        twReportTable({q("কোণা"), q("X, Y")}, cornerRows, {}, QStringLiteral("tw-report-corners")));

    // The parts table appears only when there are partitions; without them the body ends with the
    // corners.
    if (!s.partitions.empty()) {
        std::vector<QStringList> partRows;
        for (const TwPartSummary& part : summarizeTwParts(s)) {
            partRows.push_back({q(part.name), shatakText(part.areaSqft) + q(" শতক")});
        }
        column->addSpacing(8);
        column->addWidget(
            twReportTable({q("প্লট"), q("শতক")}, partRows, {}, QStringLiteral("tw-report-parts")));
    }
    return body;
}

// Without a context no sheet is shown and `onAction` is not called.
void showTwReportSheet(QWidget* context, bool instant,
                       std::function<void(const std::string& action)> onAction) {
    if (!context) return;
    struct Entry {
        const char* value;
        const char* label;
        const char* icon;  // a glyph of the icon font
    };
    // `value` is the answer passed to `onAction` and also names the button; `label` is only what
    // the user reads. The buttons appear in this order.
    static const Entry entries[] = {
        {"print", "প্রিন্ট করুন", "print"},
        {"desk", "Print Desk-তে সাজান", "auto_fix_high"},
        {"share", "শেয়ার করুন (WhatsApp / ইমেইল)", "share"},
        {"pdf", "PDF সংরক্ষণ করুন", "picture_as_pdf"},
        {"html", "HTML ফাইল ডাউনলোড", "code"},
        {"copy", "সারাংশ কপি করুন", "content_copy"},
    };
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("tw-report-sheet");
    options.barrierColor = QColor(Qt::transparent);
    options.background = QColor(Qt::white);
    options.topRadius = 22;
    // The sheet is closed first; the action runs once it has answered.
    framework::showAppBottomSheet(
        context,
        [instant](QWidget* parent) -> QWidget* {
            auto* body = new QWidget(parent);
            body->setObjectName(QStringLiteral("tw-report-sheet-body"));
            auto* column = new QVBoxLayout(body);
            column->setContentsMargins(18, 8, 18, 18);
            column->setSpacing(8);
            column->addWidget(textLabel(q(instant ? "ইনস্ট্যান্ট রিপোর্ট (PDF)" : "মূল প্লট রিপোর্ট"), 17,
                                        600, kDarkText, QStringLiteral("tw-report-sheet-title")));
            column->addWidget(textLabel(q(instant ? "নকশা ও প্রতিটি প্লটের বাহু সহ A4 রিপোর্ট"
                                                  : "ক্ষেত্রফল, বাহু, কর্ণ ও কো-অর্ডিনেট সহ A4 রিপোর্ট"),
                                        13, 400, kGreyText,
                                        QStringLiteral("tw-report-sheet-subtitle")));
            const QColor indigo(0x4F, 0x46, 0xE5);
            for (const Entry& entry : entries) {
                // The instant report has no HTML output, so its sheet shows five buttons instead
                // of six.
                if (instant && std::string(entry.value) == "html") continue;
                // Made a std::string on purpose: the answer is read back below as exactly that
                // type, and a plain character pointer would not match.
                const std::string value = entry.value;
                auto* button = new ToolSecondaryButton(
                    q(entry.label), namedFontIcon(entry.icon, indigo, 24),
                    [body, value] { framework::closeModal(body, value); }, indigo);
                button->setObjectName(QStringLiteral("tw-report-action-") + q(value));
                column->addWidget(button);
            }
            return body;
        },
        options)
        .then([onAction](const std::any& answer) {
            // The cast gives null for an answer that holds no string, such as an empty one, and
            // then no action runs.
            if (const auto* value = std::any_cast<std::string>(&answer)) {
                if (onAction) onAction(*value);
            }
        });
}

}  // namespace quillmark::tetrawise
