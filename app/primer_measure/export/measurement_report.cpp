/*
 * Turns a measure document into a paged PDF report. The table rows and their total are computed
 * first, then the drawing is rendered once, and the pages are painted and encoded one after
 * another before being joined into the PDF. A shared job object carries the data between these
 * asynchronous steps. The page count must be settled before the first page is painted, because
 * every footer prints it.
 */
#include "primer_measure/export/measurement_report.h"

#include <QFont>
#include <QPen>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/export/export_texts.h"
#include "shell/common/number_text.h"

namespace quillmark::primer {

namespace {

using framework::Future;
using Json = nlohmann::ordered_json;

const QColor kPageInk(0x0F, 0x1B, 0x2D);
const QColor kRuleColour(224, 227, 222);

// Reads the bytes as UTF-8, which the Bengali texts need.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A stored value as the report writes it: a text as it is, anything else in its JSON form.
std::string valueText(const Json& value) {
    // A string is taken out directly because dump() would put quotes around it; the number 12
    // becomes 12.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Gives null alike for data that is not an object, a missing key and a JSON null, so callers need
// one check. The pointer refers into the item and holds only while its data is unchanged.
const Json* dataValue(const MeasureItem& item, const char* key) {
    if (!item.data.is_object()) return nullptr;
    const auto found = item.data.find(key);
    if (found == item.data.end() || found->is_null()) return nullptr;
    return &*found;
}

// State of one report, held by shared pointer so it outlives the call that started it. The
// document is a copy, so later steps don't depend on the caller's object.
struct ReportJob {
    MeasureDocument document;
    std::vector<MeasurementReportRow> rows;
    std::string total;
    QImage picture;
    int pageCount = 1;
    // Encoded pages in page order, which becomes the order in the PDF.
    std::vector<ExportBytes> pages;
};

// Handles page `index`, then calls itself for the next once the JPEG has arrived, ending when
// `index` reaches the page count. Starting pages in parallel would break the order of `pages` and
// hold several full-size images at once.
Future<void> encodePagesFrom(const std::shared_ptr<ReportJob>& job, int index) {
    if (index >= job->pageCount) return framework::readyFuture();
    const QImage page = paintMeasurementReportPage(job->document, job->rows, job->total,
                                                   job->picture, index, job->pageCount);
    return encodeJpegOffThread(page, kReportJpegQuality)
        .then([job, index](const ExportBytes& jpeg) {
            job->pages.push_back(jpeg);
            return encodePagesFrom(job, index + 1);
        });
}

}  // namespace

bool isMeasuredItem(const MeasureItem& item) {
    return item.kind == "plot" || item.kind == "circle" || item.kind == "line";
}

// An empty stored name counts as present and stays empty; only a missing or null one falls back,
// so an unnamed circle is titled "circle".
std::string measuredItemName(const MeasureItem& item) {
    if (const Json* name = dataValue(item, "name")) return valueText(*name);
    return item.kind == "plot" ? std::string(kPlotName) : item.kind;
}

std::vector<MeasurementReportRow> measurementReportRows(const MeasureDocument& document) {
    std::vector<MeasurementReportRow> rows;
    const Json& settings = document.drawingStyle;
    const double fpp = document.feetPerPixel;
    for (const MeasureItem& item : document.items) {
        if (!isMeasuredItem(item)) continue;
        MeasurementReportRow row;
        row.title = measuredItemName(item);
        // Name "A" with dag 45 gives "A · 45"; an empty dag adds no separator.
        if (const Json* dag = dataValue(item, "dagNo")) {
            const std::string text = valueText(*dag);
            if (!text.empty()) row.title += " · " + text;
        }
        const bool hasArea = item.kind != "line";
        // Lines get 0 here, so the total can sum all rows without checking kinds.
        row.squareFeet = hasArea ? areaSqft(item, fpp) : 0;
        row.area = hasArea ? formatAreaLabel(settings, row.squareFeet) : kNoAreaText;
        row.length = formatSideLengthLabel(settings, perimeterFt(item, fpp));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Adds the numeric areas, not the formatted texts, so formatting is applied once to the sum. No
// rows give a formatted 0.
std::string measurementReportTotal(const MeasureDocument& document,
                                   const std::vector<MeasurementReportRow>& rows) {
    double total = 0;
    for (const MeasurementReportRow& row : rows) total += row.squareFeet;
    return formatAreaLabel(document.drawingStyle, total);
}

void drawReportText(QPainter& page, const std::string& text, QPointF at, double size, bool bold,
                    double maxWidth) {
    QFont font;
    font.setFamilies({QStringLiteral("SolaimanLipi"), QStringLiteral("QuillmarkSymbols"),
                      QStringLiteral("Roboto")});
    // Qt needs a pixel size above 0, so a size rounding to 0 becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // The saved state keeps this font, pen and direction from leaking into the caller's later
    // drawing.
    page.save();
    page.setFont(font);
    page.setPen(kPageInk);
    page.setLayoutDirection(Qt::LeftToRight);
    // The width sets the wrapping; the page-high rectangle leaves room for further lines below.
    page.drawText(QRectF(at.x(), at.y(), maxWidth, kReportPageHeight),
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, q(text));
    page.restore();
}

QImage paintMeasurementReportPage(const MeasureDocument& document,
                                  const std::vector<MeasurementReportRow>& rows,
                                  const std::string& total, const QImage& picture, int pageIndex,
                                  int pageCount) {
    QImage image(kReportPageWidth, kReportPageHeight, QImage::Format_RGB32);
    if (image.isNull()) return image;
    QPainter page(&image);
    page.setRenderHint(QPainter::Antialiasing);
    page.setRenderHint(QPainter::TextAntialiasing);
    // A new QImage has undefined pixels, so the whole page is filled before anything is drawn.
    page.fillRect(QRectF(0, 0, kReportPageWidth, kReportPageHeight), Qt::white);

    drawReportText(page, kReportTitle, {60, 45}, 36, true);
    drawReportText(page, document.name, {60, 100}, 28);
    drawReportText(page,
                   std::string(kReportScalePrefix) + toStringAsFixed(document.feetPerPixel, 6) +
                       kReportScaleSuffix,
                   {60, 142}, 20);
    page.setPen(QPen(kRuleColour, 2));
    page.drawLine(QPointF(60, 180), QPointF(1180, 180));

    if (!picture.isNull() && picture.width() > 0 && picture.height() > 0) {
        // The smaller ratio fits the picture into 1120 × 820 without distortion, enlarging small
        // ones too. A 2400 × 1200 picture gets min(0.467, 0.683), so 1120 × 560.
        const double scale = std::min(1120.0 / picture.width(), 820.0 / picture.height());
        const double w = picture.width() * scale;
        const double h = picture.height() * scale;
        page.setRenderHint(QPainter::SmoothPixmapTransform);
        // Centred on (620, 620), so the box spans x 60 to 1180 and y 210 to 1030, between the rule
        // and the table headings.
        page.drawImage(QRectF(620 - w / 2, 620 - h / 2, w, h), picture, QRectF(picture.rect()));
    }

    drawReportText(page, kReportColumnPlot, {60, 1060}, 24, true);
    drawReportText(page, kReportColumnArea, {520, 1060}, 24, true);
    drawReportText(page, kReportColumnLength, {980, 1060}, 24, true);
    // Page index 2 starts at row 20; with 23 rows the loop below stops after three.
    const std::size_t first = static_cast<std::size_t>(pageIndex) * kReportRowsPerPage;
    for (std::size_t i = 0; i < kReportRowsPerPage && first + i < rows.size(); ++i) {
        const MeasurementReportRow& row = rows[first + i];
        // The tenth row lands at y 1524, above the total at 1600; more rows per page or a larger
        // step must keep that gap.
        const double y = 1110 + 46.0 * static_cast<double>(i);
        // Widths of 440 leave 20 pixels before the next column, and the last column ends at 1180,
        // level with the rule.
        drawReportText(page, row.title, {60, y}, 22, false, 440);
        drawReportText(page, row.area, {520, y}, 22, false, 440);
        drawReportText(page, row.length, {980, y}, 22, false, 200);
    }
    // This is the total of the whole document, not of the rows on this page.
    drawReportText(page, std::string(kReportTotalPrefix) + total, {60, 1600}, 24, true);
    drawReportText(page,
                   std::string(kReportFooterPrefix) + std::to_string(pageIndex + 1) + " / " +
                       std::to_string(pageCount),
                   {60, 1680}, 20);
    page.end();
    return image;
}

Future<ExportBytes> buildMeasurementReportPdf(const MeasureDocument& document,
                                              std::span<const MeasureMapLayer> mapLayers,
                                              const DrawingRenderServices& services) {
    auto job = std::make_shared<ReportJob>();
    job->document = document;
    job->rows = measurementReportRows(document);
    job->total = measurementReportTotal(document, job->rows);
    const auto rowCount = static_cast<int>(job->rows.size());
    // Rounds up: 23 rows give 32 / 10 = 3 pages. No rows give 0, raised to 1 so the drawing still
    // gets a page.
    job->pageCount = std::max(1, (rowCount + kReportRowsPerPage - 1) / kReportRowsPerPage);
    DrawingRenderOptions options;
    options.withMap = true;
    options.longSide = kReportDrawingLongSide;
    // No area is set, so the full drawing is rendered. The one picture serves all pages and is
    // released before the PDF is assembled.
    return renderDrawingImage(document, mapLayers, options, services)
        .then([job](const QImage& picture) {
            job->picture = picture;
            return encodePagesFrom(job, 0);
        })
        .whenComplete([job] { job->picture = QImage(); })
        .then([job] { return buildCadImagePagesPdf(job->pages); });
}

}  // namespace quillmark::primer
