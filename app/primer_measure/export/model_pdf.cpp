/*
 * Turns a measuring document into a one-page PDF and hands the bytes to a print or a save
 * function. Control starts in deliverModelPdf and runs through buildModelPdf to renderPrintImage,
 * which draws the filtered copy that modelPrintCopy makes. The picture then passes through the
 * JPEG encoder to buildCadImagePagesPdf, which works out the page geometry. The steps are chained
 * as futures, so the continuations hold copies of the values they need and not references to the
 * caller's arguments.
 */
#include "primer_measure/export/model_pdf.h"

#include <stdexcept>
#include <utility>

#include "cad/cad_drawing_model.h"
#include "export/drawing/pd_image_pdf.h"
#include "export/report/image_page_pdf.h"
#include "shell/common/number_text.h"
#include "storage/files/native_method.h"
#include "storage/files/saved_exports.h"

namespace quillmark::primer {

namespace {

using framework::Future;
using Json = nlohmann::ordered_json;

// Both margins of one axis together: subtracted once from the page, it leaves 12 points on each
// side after centring.
constexpr double kFitMargin = 24;

QByteArray realText(double value) {
    return QByteArray::fromStdString(runtimeDoubleText(value));
}

}  // namespace

ExportBytes buildCadImagePagesPdf(const std::vector<ExportBytes>& jpegPages,
                                  const ImagePagesPdfOptions& options) {
    // With `fit` both numbers end up as divisors, so the pixel size must be at least 1 by 1;
    // buildModelPdf checks that before it calls.
    const int w = static_cast<int>(options.pixelSize.width());
    const int h = static_cast<int>(options.pixelSize.height());
    const double pw = options.pageSize.width();
    const double ph = options.pageSize.height();
    double dw = pw;
    double dh = ph;
    double tx = 0;
    double ty = 0;
    if (options.fit) {
        const double boxW = pw - kFitMargin;
        const double boxH = ph - kFitMargin;
        // When the box is wider in proportion than the picture, the height is the limit, otherwise
        // the width. A 6000 × 3000 picture on a 595.28 × 841.89 page has a box of 571.28 × 817.89:
        // 0.70 is below 2, so it is drawn 571.28 wide and 285.64 high. The cast keeps w / h from
        // being a whole-number division.
        if (boxW / boxH > static_cast<double>(w) / h) {
            dw = w * boxH / h;
            dh = boxH;
        } else {
            dw = boxW;
            dh = h * boxW / w;
        }
        // Half of what is left over goes on each side; in the same example tx is 12 and ty is
        // 278.125.
        tx = (pw - dw) / 2;
        ty = (ph - dh) / 2;
    }
    report::ImagePageFrame frame;
    frame.pageWidth = realText(pw);
    frame.pageHeight = realText(ph);
    frame.drawWidth = realText(dw);
    frame.drawHeight = realText(dh);
    frame.drawX = realText(tx);
    frame.drawY = realText(ty);
    std::vector<report::ImagePage> pages;
    pages.reserve(jpegPages.size());
    // The pages share one frame and one pixel size, so the JPEGs passed together must all have the
    // dimensions given in the options.
    for (const ExportBytes& jpeg : jpegPages) {
        pages.push_back({QByteArray(reinterpret_cast<const char*>(jpeg.data()),
                                    static_cast<qsizetype>(jpeg.size())),
                         w, h});
    }
    const QByteArray pdf = report::buildImagePagePdf(pages, frame);
    return ExportBytes(pdf.begin(), pdf.end());
}

QSizeF modelPaperSizeMm(const std::string& paper, bool landscape) {
    QSizeF size = paper == "A1"   ? QSizeF(594, 841)
                  : paper == "A3" ? QSizeF(297, 420)
                                  : QSizeF(210, 297);
    return landscape ? size.transposed() : size;
}

QSizeF paperSizePoints(const QSizeF& millimetres) {
    // A4 gives 210 × 72 / 25.4 = 595.28 by 841.89 points.
    return {millimetres.width() * 72 / 25.4, millimetres.height() * 72 / 25.4};
}

MeasureDocument modelPrintCopy(const MeasureDocument& document, const ModelPrintFilter& filter) {
    MeasureDocument copy = document;
    // The print's own form of the drawing; the document's stays as it is.
    std::shared_ptr<Json> cad;
    if (const Json* stored = storedCadDrawing(document)) {
        cad = std::make_shared<Json>(*stored);
        // Prints are on white paper: the CAD colours are those of a light background.
        (*cad)["darkBackground"] = false;
    }
    if (filter.items) {
        std::vector<MeasureItem> kept;
        // The filter's numbers are positions in the document's own list, which the copy still has
        // at this point. Positions past the end match nothing, and a list that is set but empty
        // keeps no item. Kept items close up: {0, 2} out of four become 0 and 1.
        for (std::size_t i = 0; i < copy.items.size(); ++i) {
            if (filter.items->count(i)) kept.push_back(copy.items[i]);
        }
        copy.items = std::move(kept);
    }
    // The JSON is parsed only when there are entities to filter; otherwise it goes into the copy
    // with just the background changed.
    if (filter.cadHandles && cad) {
        cad::CadDrawing drawing = cad::CadDrawing::fromJson(*cad);
        for (const cad::CadRecordRef& record : drawing.modelSpace) {
            const std::string key = cad::cadHandleKeyOf(record);
            // Entities outside the filter are recorded as deletions in the drawing's edits, so
            // modelSpace is not altered while the loop walks it.
            if (!filter.cadHandles->count(key)) drawing.edits.addDeletedHandle(key);
        }
        *cad = drawing.toJson();
    }
    // This comes after the filter has rewritten the JSON, because the pointer is moved away here.
    if (cad) shareCadDrawing(copy, std::move(cad));
    // Setting a key on a JSON array or string throws, so any style that is not an object is
    // replaced first.
    if (!copy.drawingStyle.is_object()) copy.drawingStyle = Json::object();
    copy.drawingStyle["showGrid"] = false;
    return copy;
}

Future<QImage> renderPrintImage(const MeasureDocument& document,
                                std::span<const MeasureMapLayer> mapLayers, int longSide,
                                const ModelPrintFilter& filter, const std::optional<QRectF>& area,
                                const DrawingRenderServices& services) {
    MeasureDocument copy;
    try {
        copy = modelPrintCopy(document, filter);
    } catch (...) {
        // A throw while copying becomes a failed future, so callers meet it in the same way as a
        // failed render.
        return Future<QImage>::failed(std::current_exception());
    }
    DrawingRenderOptions options;
    options.area = area;
    options.longSide = longSide;
    options.uncappedScale = true;
    const std::span<const MeasureMapLayer> layers =
        filter.any() ? std::span<const MeasureMapLayer>() : mapLayers;
    return renderDrawingImage(copy, layers, options, services);
}

Future<ExportBytes> encodeJpegOffThread(const QImage& image, int quality) {
    return drawing_export::encodeJpegInWorker(image, quality);
}

Future<ExportBytes> buildModelPdf(const MeasureDocument& document,
                                  std::span<const MeasureMapLayer> mapLayers, bool landscape,
                                  const ModelPrintFilter& filter, const std::string& paper,
                                  const std::optional<QRectF>& area,
                                  const DrawingRenderServices& services) {
    const QSizeF page = paperSizePoints(modelPaperSizeMm(paper, landscape));
    return renderPrintImage(document, mapLayers, kModelPdfLongSide, filter, area, services)
        .then([page](const QImage& image) {
            // The throw fails the returned future. It also keeps a zero width or height away from
            // the divisions in buildCadImagePagesPdf.
            if (image.isNull() || image.width() < 1 || image.height() < 1) {
                throw std::logic_error("PDF image encoding");
            }
            // The size is taken here because the next step receives only the JPEG bytes.
            const QSizeF pixels(image.width(), image.height());
            return encodeJpegOffThread(image, kModelJpegQuality)
                .then([page, pixels](const ExportBytes& jpeg) {
                    ImagePagesPdfOptions options;
                    options.fit = true;
                    options.pixelSize = pixels;
                    options.pageSize = page;
                    return buildCadImagePagesPdf({jpeg}, options);
                });
        });
}

std::string modelPdfFileName(const std::string& documentName) {
    std::string name;
    name.reserve(documentName.size() + 10);
    // Going byte by byte is fine for UTF-8 names: the replaced characters are ASCII, and the bytes
    // of longer characters never equal them. "Plot 3/4: east" becomes "Plot 3_4_ east-model.pdf".
    for (const char c : documentName) {
        switch (c) {
            case '/':
            case ':':
            case '*':
            case '?':
            case '"':
            case '<':
            case '>':
            case '|':
                name.push_back('_');
                break;
            default:
                name.push_back(c);
        }
    }
    return name + kModelPdfSuffix;
}

embedding::EncodableValue modelPrintRequest(const ExportBytes& pdf, const std::string& jobName,
                                            const std::string& paper, bool landscape) {
    return embedding::EncodableValue(embedding::EncodableMap{
        {"bytes", embedding::EncodableValue(pdf)},
        {"jobName", jobName},
        {"paper", paper},
        {"landscape", landscape},
    });
}

ModelPdfDelivery defaultModelPdfDelivery() {
    ModelPdfDelivery delivery;
    delivery.print = [](const embedding::EncodableValue& request) {
        return storage::invokeNativeMethod("quillmark/print", "printPdf", request)
            .then([](const embedding::EncodableValue& reply) {
                storage::announcePrintedFile(reply);
            });
    };
    delivery.save = [](ExportBytes bytes, std::string fileName, std::string mime) {
        return storage::saveExportFile(std::move(bytes), std::move(fileName), std::move(mime));
    };
    return delivery;
}

Future<void> deliverModelPdf(const MeasureDocument& document,
                             std::span<const MeasureMapLayer> mapLayers, const ModelPrintRun& run,
                             const DrawingRenderServices& services,
                             const ModelPdfDelivery& delivery) {
    const ModelPdfDelivery to =
        delivery.print && delivery.save ? delivery : defaultModelPdfDelivery();
    // Copied because the continuation runs after the PDF is built, when the document may have
    // changed.
    const std::string name = document.name;
    return buildModelPdf(document, mapLayers, run.landscape, run.filter, run.paper, run.area,
                         services)
        .then([to, name, run](const ExportBytes& pdf) -> Future<void> {
            // The print job carries the document's name as it is; only the saved file needs the
            // cleaned name.
            if (run.print) return to.print(modelPrintRequest(pdf, name, run.paper, run.landscape));
            return to.save(pdf, modelPdfFileName(name), "application/pdf")
                .then([](const std::string&) {});
        });
}

}  // namespace quillmark::primer
