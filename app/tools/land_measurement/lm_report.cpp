/*
 * Draws the land report as page pictures, a cover followed by detail pages of part cards, and can
 * pack them into a PDF as JPEGs. A job copies its inputs, picks the steps that count as parts,
 * works out which part starts each detail page and then renders page after page, each completion
 * starting the next. Text is laid out before it is painted, because card heights, page breaks and
 * centring all depend on measured sizes. The same measuring functions serve both pagination and
 * painting, which keeps the two in agreement. Failures in setup, drawing or encoding reach the
 * caller through the returned future.
 */
#include "tools/land_measurement/lm_report.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "export/report/calculator_report_pdf.h"
#include "export/report/image_page_pdf.h"
#include "framework/ui_thread.h"
#include "tools/land_measurement/lm_figure_painter.h"

namespace quillmark::landmeasure {

namespace {

QString lmReportText(const std::string& text) {
    return QString::fromStdString(text);
}

// Splits a 0xRRGGBB value into its channels: 0x334155 becomes red 51, green 65, blue 85.
QColor rgb(unsigned value, int alpha = 255) {
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, alpha);
}

// Rounds half away from zero, the way pixel sizes of the pictures are counted.
int roundPixels(double value) {
    return static_cast<int>(std::round(value));
}

void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& fill) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, fill);
}

// The stroke is centred on the rectangle's edge, so a width of 4 reaches 2 units outside it.
void strokeRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& colour,
                       double width) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.strokePath(path, QPen(colour, width));
}

// Flat caps end the line exactly at a and b. The pen stays set on the painter afterwards, so later
// drawing must choose its own pen or be wrapped in save and restore.
void drawLine(QPainter& painter, QPointF a, QPointF b, const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(a, b);
}

// Paints a laid-out text centred horizontally on x with its top at y.
void paintCentredX(QPainter& painter, const ReportText& text, double x, double top) {
    text.paint(painter, QPointF(x - text.width() / 2, top));
}

// Page coordinates: content runs from 70 to 1170, which puts its centre at 620, the x used for
// centred text and the figure.
constexpr double kCardLeft = 70;
constexpr double kCardRight = 1170;
// Card lines start at x 102, so wrapping at 760 ends them by 862, before the part diagram that
// begins at 880.
constexpr double kCardTextWidth = 760;
// Cards stop 30 units above the footer band, which starts at 1684.
constexpr double kDetailBottom = 1654;
constexpr double kCardGap = 24;
// The diagram ends 284 below the card's top, so even a card with little text must be tall enough
// to hold it.
constexpr double kMinCardHeight = 320;

bool isCurve(const LandStep& step) {
    return step.kind == LandStepKind::curve;
}

ReportText cardTitle(const LandStep& step) {
    return reportTextLayout(lmReportText(step.title), 30, 800, QColor(0x1E, 0x29, 0x3B),
                            kCardTextWidth);
}
ReportText cardLine(const std::string& line) {
    return reportTextLayout(lmReportText(line), 24, 400, rgb(0x334155), kCardTextWidth);
}
ReportText cardResult(const LandStep& step) {
    return reportTextLayout(lmReportText(step.result), 28, 800,
                            isCurve(step) ? rgb(0xDC2626) : rgb(0x4F46E5), kCardTextWidth);
}

ReportText detailTitle() {
    return reportTextLayout(QStringLiteral("ধাপে ধাপে খন্ড ও বিস্তারিত হিসাব"), 38, 800);
}
ReportText detailSentence(int partCount) {
    return reportTextLayout(lmReportText(landReportPartsSentence(partCount)), 28, 600,
                            rgb(0x475569), 1100);
}

// The top of the first card on a detail page.
double detailCardsTop(bool firstPage, int partCount) {
    double y = 80;
    if (firstPage) {
        y += detailTitle().height() + 14;
        y += 18;
        y += detailSentence(partCount).height() + 30;
    }
    return y;
}

// The cards of a detail page starting at `start`: index and top of each painted card.
std::vector<std::pair<int, double>> detailPageCards(const std::vector<LandStep>& parts, int start,
                                                    bool firstPage) {
    std::vector<std::pair<int, double>> cards;
    double y = detailCardsTop(firstPage, static_cast<int>(parts.size()));
    for (int j = std::max(start, 0); j < static_cast<int>(parts.size()); ++j) {
        const double h = measureLandReportPartCard(parts[static_cast<std::size_t>(j)]);
        // The first card is placed even if it is taller than the page; without that exception an
        // oversized part would never get a place.
        if (y + h > kDetailBottom && j != start) break;
        cards.emplace_back(j, y);
        y += h + kCardGap;
    }
    return cards;
}

int nextPageStart(const std::vector<std::pair<int, double>>& cards, int start) {
    // A page that placed nothing moves on by one part so the pages always come to an end.
    return cards.empty() ? start + 1 : cards.back().first + 1;
}

}  // namespace

// ---- pictures -------------------------------------------------------------------------------

QImage renderPictureNow(QSizeF logicalSize, const PicturePainter& paint, double pixelRatio) {
    const int width = roundPixels(logicalSize.width() * pixelRatio);
    const int height = roundPixels(logicalSize.height() * pixelRatio);
    if (!(pixelRatio > 0) || width <= 0 || height <= 0) {
        throw LandReportError("picture size is empty");
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) throw LandReportError("picture cannot be allocated");
    // A new QImage holds uninitialised pixels, so it is cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!painter.isActive()) throw LandReportError("picture cannot be painted");
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(pixelRatio, pixelRatio);
    if (paint) paint(painter);
    // Painting must be finished before the image is handed on, as an active painter still refers
    // to it.
    painter.end();
    return image;
}

framework::Future<QImage> renderPictureToImage(QSizeF logicalSize, PicturePainter paint,
                                               double pixelRatio) {
    // Drawn on the UI thread after the caller's current step, like every other wait of the
    // report build.
    return framework::readyFuture().then([logicalSize, paint = std::move(paint), pixelRatio] {
        return renderPictureNow(logicalSize, paint, pixelRatio);
    });
}

// ---- text -----------------------------------------------------------------------------------

QFont reportFont(double fontSize, int weight) {
    QFont font(QString::fromLatin1(kReportFontFamily));
    // Pixel size, unlike point size, does not depend on the device's resolution. Qt accepts only
    // sizes above zero, hence the lower bound of 1.
    font.setPixelSize(std::max(1, roundPixels(fontSize)));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    font.setKerning(true);
    return font;
}

// Breaks the text into lines once, so width and height are known before painting. Each newline
// starts a paragraph, and each paragraph wraps to maxWidth if one is given. The width is that of
// the widest line, and the height is the line count times the line box, so three lines in boxes of
// 30 measure 90.
ReportText::ReportText(QString text, double fontSize, int weight, QColor colour,
                       std::optional<double> maxWidth)
    : text_(std::move(text)),
      font_(reportFont(fontSize, weight)),
      colour_(std::move(colour)),
      lineBox_(fontSize * kReportLineHeight) {
    const QFontMetricsF metrics(font_);
    const QStringList paragraphs = text_.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // An empty paragraph gets a line of its own here, so blank lines keep their height.
        if (!maxWidth || paragraph.isEmpty()) {
            lines_.push_back({paragraph, metrics.horizontalAdvance(paragraph)});
            continue;
        }
        QTextLayout layout(paragraph, font_);
        QTextOption option;
        // Breaks between words where possible and inside a word only when it is wider than the
        // line by itself.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the line is queried, since it decides how much text the
            // line takes.
            line.setLineWidth(*maxWidth);
            // Trimming drops the space left at the break, so it is not part of the painted line.
            const QString part = paragraph.mid(line.textStart(), line.textLength()).trimmed();
            lines_.push_back({part, line.naturalTextWidth()});
        }
        layout.endLayout();
    }
    for (const Line& line : lines_) width_ = std::max(width_, line.width);
    height_ = lineBox_ * static_cast<double>(lines_.size());
}

void ReportText::paint(QPainter& painter, QPointF topLeft) const {
    const QFontMetricsF metrics(font_);
    // The glyphs sit in the middle of each line box, as with a CSS line height.
    const double halfLeading = (lineBox_ - (metrics.ascent() + metrics.descent())) / 2;
    painter.save();
    painter.setFont(font_);
    painter.setPen(colour_);
    double top = topLeft.y();
    for (const Line& line : lines_) {
        painter.drawText(QPointF(topLeft.x(), top + halfLeading + metrics.ascent()), line.text);
        top += lineBox_;
    }
    painter.restore();
}

ReportText reportTextLayout(const QString& text, double fontSize, int weight, QColor colour,
                            std::optional<double> maxWidth) {
    return ReportText(text, fontSize, weight, std::move(colour), maxWidth);
}

// ---- encoding -------------------------------------------------------------------------------

QByteArray imageToPngBytes(const QImage& image) {
    if (image.isNull()) throw LandReportError("no picture to encode");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // An encoder that fails or produces nothing becomes an exception, so callers never receive
    // empty bytes as a picture.
    if (!writer.write(image) || bytes.isEmpty()) {
        throw LandReportError("picture cannot be written as PNG");
    }
    return bytes;
}

QByteArray encodeReportPageJpeg(const QImage& image, int quality) {
    if (image.isNull()) throw LandReportError("no picture to encode");
    // Three colour components of 8 bits, as the PDF's image object declares; transparent
    // pixels land on white, as on paper. Drawn pixel for pixel, whatever the picture's ratio.
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    {
        // The inner scope ends this painter before the writer reads the flattened picture.
        QPainter painter(&flat);
        painter.drawImage(QRect(QPoint(0, 0), image.size()), image);
    }
    QByteArray jpeg;
    QBuffer output(&jpeg);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(std::clamp(quality, 0, 100));
    if (!writer.write(flat) || jpeg.isEmpty()) {
        throw LandReportError("page picture cannot be written as JPEG");
    }
    return jpeg;
}

// ---- content --------------------------------------------------------------------------------

std::vector<LandStep> landReportParts(const LandMeasureDocument& document) {
    std::vector<LandStep> parts;
    if (!document.result) return parts;
    for (const LandStep& step : document.result->steps) {
        if (step.kind == LandStepKind::triangle || step.kind == LandStepKind::quad ||
            step.kind == LandStepKind::curve) {
            parts.push_back(step);
        }
    }
    return parts;
}

std::string landReportTotalText(double squareFeet) {
    return groupedBengaliNumber(roundToDecimals(3, squareFeet)) + " বর্গফুট";
}

// Returns one value per entry of kReportAreaUnits, in the table's order, because the cover page
// pairs values with unit labels by index.
std::vector<std::string> landReportUnitValues(double squareFeet) {
    std::vector<std::string> values;
    for (const ReportAreaUnit& unit : kReportAreaUnits) {
        values.push_back(groupedBengaliNumber(roundToDecimals(3, squareFeet / unit.squareFeet)));
    }
    return values;
}

std::string landReportPartsSentence(int partCount) {
    return "এই জমিটি হিসাব করতে মোট " + toBengaliDigits(partCount) +
           " টি খন্ড আকৃতি করে হিসাব করা হয়েছে।";
}

std::string landReportWebAddress() {
    return reportWebAddress();
}

// ---- painters -------------------------------------------------------------------------------

CoverFigurePlacement coverFigurePlacement(QSizeF canvas) {
    CoverFigurePlacement placement;
    const double w = canvas.width();
    const double h = canvas.height();
    if (!(w > 0) || !(h > 0)) return placement;
    placement.scale = std::min(1100 / w, 810 / h);
    placement.origin = QPointF(620 - w * placement.scale / 2, 595 - h * placement.scale / 2);
    return placement;
}

void paintLandReportFooter(QPainter& painter, const std::string& webAddress) {
    painter.fillRect(QRectF(0, 1684, kReportPageWidth, 70), rgb(0xF8FAFC));
    painter.save();
    // A pen of width 0 is cosmetic in Qt: it draws one pixel wide at any painter scale.
    QPen hairline(rgb(0xE2E8F0), 0);
    painter.setPen(hairline);
    painter.drawLine(QPointF(0, 1684), QPointF(kReportPageWidth, 1684));
    painter.restore();
    const ReportText credit = reportTextLayout(
        QStringLiteral("Powered by ") + lmReportText(webAddress), 24, 700, rgb(0x64748B));
    // 1719 is the middle of the 70-unit band that starts at 1684.
    credit.paint(painter, QPointF(620 - credit.width() / 2, 1719 - credit.height() / 2));
}

void paintLandReportCoverPage(QPainter& painter, const LandMeasureDocument& document,
                              const LandFigureView& view, QSizeF canvas,
                              const std::string& webAddress) {
    painter.fillRect(QRectF(0, 0, kReportPageWidth, kReportPageHeight), Qt::white);

    // North mark.
    reportTextLayout(QStringLiteral("N"), 34, 800, rgb(0x334155)).paint(painter, QPointF(78, 70));
    {
        painter.save();
        QPen pen(rgb(0x334155), 5);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        // The shaft runs up to (90, 118), the same point where the two strokes of the arrow head
        // meet.
        painter.drawLine(QPointF(90, 170), QPointF(90, 118));
        const QPointF head[] = {QPointF(74, 136), QPointF(90, 118), QPointF(106, 136)};
        painter.drawPolyline(head, 3);
        painter.restore();
    }

    // Header band.
    const QRectF band(QPointF(140, 70), QPointF(1170, 160));
    fillRoundedRect(painter, band, 16, rgb(0x4F46E5));
    const ReportText address = reportTextLayout(lmReportText(webAddress), 38, 700, Qt::white);
    address.paint(painter, QPointF(band.left() + 30, band.center().y() - address.height() / 2));
    const ReportText heading =
        reportTextLayout(QStringLiteral("জমি পরিমাপ রিপোর্ট"), 32, 700, QColor(255, 255, 255, 230));
    heading.paint(painter, QPointF(band.right() - 30 - heading.width(),
                                   band.center().y() - heading.height() / 2));

    // Figure box: the screen's canvas scaled to fit, keeping its aspect ratio.
    const QRectF figureBox(QPointF(70, 190), QPointF(1170, 1000));
    fillRoundedRect(painter, figureBox, 16, Qt::white);
    const CoverFigurePlacement placement = coverFigurePlacement(canvas);
    // The translation comes before the scaling, so the origin counts in page units. The clip is
    // set after both and therefore in canvas units, which keeps the figure from painting outside
    // its canvas area. Restoring before the border is stroked returns to page units and lays the
    // border over the figure's edge.
    painter.save();
    painter.translate(placement.origin);
    painter.scale(placement.scale, placement.scale);
    painter.setClipRect(QRectF(QPointF(0, 0), canvas));
    paintLandFigure(painter, canvas, document, view);
    painter.restore();
    strokeRoundedRect(painter, figureBox, 16, rgb(0xE2E8F0), 2);

    // Total box.
    const double total = document.result ? document.result->area : 0;
    const QRectF totalBox(QPointF(170, 1030), QPointF(1070, 1390));
    fillRoundedRect(painter, totalBox, 24, rgb(0xECFDF5));
    strokeRoundedRect(painter, totalBox, 24, rgb(0x10B981), 4);
    paintCentredX(painter,
                  reportTextLayout(QStringLiteral("মোট জমির পরিমাণ"), 32, 700, rgb(0x047857)), 620,
                  1060);
    paintCentredX(
        painter, reportTextLayout(lmReportText(landReportTotalText(total)), 56, 800, rgb(0x064E3B)),
        620, 1115);
    drawLine(painter, QPointF(200, 1225), QPointF(1040, 1225), rgb(0xA7F3D0), 2);
    const std::vector<std::string> values = landReportUnitValues(total);
    // Column centres 240 apart, symmetric about 620. They are indexed by unit, so the unit table
    // may hold at most four entries unless centres are added.
    const double columns[] = {260, 500, 740, 980};
    for (std::size_t i = 0; i < values.size(); ++i) {
        paintCentredX(
            painter,
            reportTextLayout(QString::fromUtf8(kReportAreaUnits[i].label), 22, 700, rgb(0x059669)),
            columns[i], 1250);
        paintCentredX(painter, reportTextLayout(lmReportText(values[i]), 34, 800, rgb(0x064E3B)),
                      columns[i], 1295);
    }

    // Note box.
    const QRectF noteBox(QPointF(170, 1440), QPointF(1070, 1530));
    strokeRoundedRect(painter, noteBox, 16, rgb(0xCBD5E1), 2);
    const ReportText note = reportTextLayout(QStringLiteral("খন্ড ও বিস্তারিত হিসাব পরের পেজে ↓"), 30,
                                             700, rgb(0x64748B));
    note.paint(painter, noteBox.center() - QPointF(note.width() / 2, note.height() / 2));

    paintLandReportFooter(painter, webAddress);
}

// Adds up the same text layouts that paintLandReportPartCard paints, including 6 after each line.
// With a title of 40, two lines of 30 and a result of 36 the sum is 40 + 52 + 72 + 36 + 40 = 240,
// which the minimum raises to 320. The painter spends 44 of the fixed 92 above and between the
// texts, so 48 remain below the result.
double measureLandReportPartCard(const LandStep& step) {
    double height = cardTitle(step).height() + 52;
    for (const std::string& line : step.lines) height += cardLine(line).height() + 6;
    height += cardResult(step).height() + 40;
    return std::max(height, kMinCardHeight);
}

// The height should come from measureLandReportPartCard for the same step. It sizes the card's
// frame alone; the text positions follow from top, so too small a height would let the text run
// past the frame.
void paintLandReportPartCard(QPainter& painter, const LandMeasureDocument& document,
                             const LandStep& step, double top, double height) {
    const QRectF card(QPointF(kCardLeft, top), QPointF(kCardRight, top + height));
    fillRoundedRect(painter, card, 20, Qt::white);
    strokeRoundedRect(painter, card, 20, isCurve(step) ? rgb(0xFEE2E2) : rgb(0xE2E8F0), 2);

    painter.save();
    painter.setPen(Qt::NoPen);
    // A step without a colour of its own gets a green dot.
    painter.setBrush(step.color ? QColor::fromRgba(*step.color) : rgb(0x047857));
    painter.drawEllipse(QPointF(116, top + 52), 13, 13);
    painter.restore();

    const ReportText title = cardTitle(step);
    title.paint(painter, QPointF(142, top + 32));
    double y = top + 32 + title.height() + 12;
    for (const std::string& line : step.lines) {
        const ReportText text = cardLine(line);
        text.paint(painter, QPointF(102, y));
        y += text.height() + 6;
    }
    cardResult(step).paint(painter, QPointF(102, y));

    // The diagram painter gets a 260 by 260 square, and any pen, brush or transform it sets ends
    // with the restore.
    painter.save();
    paintLandPartDiagram(painter, QRectF(QPointF(880, top + 24), QPointF(1140, top + 284)),
                         document, step);
    painter.restore();
}

// Paints the cards that fit from part `start` and returns the part the next page begins with. The
// heading appears only when start is 0, so the value must be one that landReportPageStarts gives
// for the same parts.
int paintLandReportDetailPage(QPainter& painter, const LandMeasureDocument& document,
                              const std::vector<LandStep>& parts, int start,
                              const std::string& webAddress) {
    painter.fillRect(QRectF(0, 0, kReportPageWidth, kReportPageHeight), Qt::white);
    const bool firstPage = start == 0;
    if (firstPage) {
        double y = 80;
        const ReportText title = detailTitle();
        title.paint(painter, QPointF(70, y));
        y += title.height() + 14;
        drawLine(painter, QPointF(70, y), QPointF(1170, y), rgb(0xE2E8F0), 3);
        y += 18;
        detailSentence(static_cast<int>(parts.size())).paint(painter, QPointF(70, y));
    }
    // Uses the placement that also decides the page starts, so no part is repeated or dropped
    // between pages.
    const auto cards = detailPageCards(parts, start, firstPage);
    for (const auto& [index, top] : cards) {
        const LandStep& step = parts[static_cast<std::size_t>(index)];
        paintLandReportPartCard(painter, document, step, top, measureLandReportPartCard(step));
    }
    paintLandReportFooter(painter, webAddress);
    return nextPageStart(cards, start);
}

// Walks through the pages without painting them. If five parts split into two on the first page
// and three on the second, the starts are 0 and 2. The loop body runs before the test, so an empty
// list still gives one detail page with its heading.
std::vector<int> landReportPageStarts(const std::vector<LandStep>& parts) {
    std::vector<int> starts;
    int start = 0;
    do {
        starts.push_back(start);
        start = nextPageStart(detailPageCards(parts, start, start == 0), start);
    } while (start < static_cast<int>(parts.size()));
    return starts;
}

// ---- building -------------------------------------------------------------------------------

namespace {

// Everything a report needs while its pages are drawn over several turns of the event loop. The
// document and view are copies, so later changes on the caller's side do not mix into a half-drawn
// report. The callbacks share ownership, which keeps the job alive until the last page is handled.
struct ReportJob {
    LandMeasureDocument document;
    LandFigureView view;
    QSizeF canvas;
    std::vector<LandStep> parts;
    std::vector<int> starts;
    std::string webAddress;
    // Filled in page order, cover first, and moved out to `done` at the end.
    std::vector<QImage> pages;
    // Called once: with the pages when all are drawn, or with the failure.
    std::function<void(std::vector<QImage>&&)> done;
    std::function<void(std::exception_ptr)> failed;
};

// Renders page `index` (0 is the cover), then continues with the next one on a later turn of the
// event loop.
void renderReportPage(const std::shared_ptr<ReportJob>& job, std::size_t index) {
    // Index 0 is the cover and 1 to starts.size() are detail pages, so the job ends one past that:
    // starts {0, 3} draw pages 0, 1 and 2 and finish at index 3.
    if (index > job->starts.size()) {
        job->done(std::move(job->pages));
        return;
    }
    PicturePainter paint;
    if (index == 0) {
        paint = [job](QPainter& painter) {
            paintLandReportCoverPage(painter, job->document, job->view, job->canvas,
                                     job->webAddress);
        };
    } else {
        // The cover takes index 0, which puts each detail page's start one place lower.
        const int start = job->starts[index - 1];
        paint = [job, start](QPainter& painter) {
            paintLandReportDetailPage(painter, job->document, job->parts, start, job->webAddress);
        };
    }
    renderPictureToImage(QSizeF(kReportPageWidth, kReportPageHeight), std::move(paint), 1)
        .onComplete([job, index](const framework::Future<QImage>& page) {
            // The first failed page ends the chain: no further page is requested, and those
            // already drawn are not delivered.
            if (page.hasError()) {
                job->failed(page.error());
                return;
            }
            job->pages.push_back(page.value());
            renderReportPage(job, index + 1);
        });
}

// Starts drawing the pages; the job's callbacks receive the outcome.
void startReportJob(const LandMeasureDocument& document, const LandFigureView& view, QSizeF canvas,
                    std::function<void(std::vector<QImage>&&)> done,
                    std::function<void(std::exception_ptr)> failed) {
    auto job = std::make_shared<ReportJob>();
    job->done = std::move(done);
    job->failed = std::move(failed);
    try {
        if (!document.result) throw LandReportError("the plot has no result");
        // Written as negated comparisons so that a NaN size is refused along with zero and
        // negative ones.
        if (!(canvas.width() > 0) || !(canvas.height() > 0)) {
            throw LandReportError("the figure has no laid-out canvas");
        }
        job->document = document;
        job->view = view;
        job->canvas = canvas;
        job->parts = landReportParts(document);
        // Page starts are computed from the parts, so the parts must be set first.
        job->starts = landReportPageStarts(job->parts);
        job->webAddress = landReportWebAddress();
    } catch (...) {
        // Reported on a later turn, like every other outcome of the build.
        framework::postToUiThread([job, error = std::current_exception()] { job->failed(error); });
        return;
    }
    renderReportPage(job, 0);
}

}  // namespace

framework::Future<std::vector<QImage>> renderLandReportPages(const LandMeasureDocument& document,
                                                             const LandFigureView& view,
                                                             QSizeF canvas) {
    framework::Promise<std::vector<QImage>> promise;
    // Both callbacks hold the promise, and whichever one the job calls settles the future returned
    // below.
    startReportJob(
        document, view, canvas,
        [promise](std::vector<QImage>&& pages) { promise.complete(std::move(pages)); },
        [promise](std::exception_ptr error) { promise.completeError(std::move(error)); });
    return promise.future();
}

// Encoding begins once every page has been drawn, so all page pictures are in memory together at
// that point. The loop then swaps them one by one for their much smaller JPEGs before the PDF is
// assembled.
framework::Future<QByteArray> buildLandReportPdf(const LandMeasureDocument& document,
                                                 const LandFigureView& view, QSizeF canvas) {
    framework::Promise<QByteArray> promise;
    startReportJob(
        document, view, canvas,
        [promise](std::vector<QImage>&& pages) {
            // An exception from encoding or PDF building is passed to the promise; otherwise the
            // caller's future would stay unsettled.
            try {
                std::vector<report::ImagePage> encoded;
                encoded.reserve(pages.size());
                for (QImage& page : pages) {
                    report::ImagePage record;
                    record.jpeg = encodeReportPageJpeg(page, kLandReportJpegQuality);
                    // The record takes its size from the picture in pixels, which equals the page
                    // size because pages are rendered at ratio 1.
                    record.width = page.width();
                    record.height = page.height();
                    page = QImage();  // released as soon as its JPEG exists
                    encoded.push_back(std::move(record));
                }
                promise.complete(report::buildImagePagePdf(encoded));
            } catch (...) {
                promise.completeError(std::current_exception());
            }
        },
        [promise](std::exception_ptr error) { promise.completeError(std::move(error)); });
    return promise.future();
}

}  // namespace quillmark::landmeasure
