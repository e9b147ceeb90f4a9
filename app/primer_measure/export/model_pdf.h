#pragma once
// The model PDF of the measuring drawing: the whole drawing, or a rectangle of it, rendered at
// 6000 pixels on its longer side, encoded as a JPEG of quality 100 off the UI thread and placed
// on one page of the chosen paper inside 12-point margins; then printed through the native print
// service or saved as "<name>-model.pdf". The PDF of JPEG pages is shared with the measurement
// report, whose A4 pages fill their pages edge to edge.

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "framework/future.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/export/drawing_render.h"

namespace quillmark::primer {

using ExportBytes = std::vector<std::uint8_t>;

inline constexpr int kModelPdfLongSide = 6000;
inline constexpr int kModelPreviewLongSide = 3000;
inline constexpr int kModelJpegQuality = 100;
inline constexpr const char* kModelPdfSuffix = "-model.pdf";

// Options of the JPEG-page PDF: every image is written with `pixelSize` (truncated to whole
// pixels) and every page is `pageSize` points. Without `fit` the image fills the page; with it
// the image keeps its proportions, centred inside 12 points of margin on every side.
struct ImagePagesPdfOptions {
    bool fit = false;
    QSizeF pixelSize{1240, 1754};
    QSizeF pageSize{595.28, 841.89};
};

// A PDF 1.4 of one JPEG per page: catalog, page tree, then page, image and content per page; the
// JPEGs are copied as they are. Page sizes and the drawing matrix are written in the shortest
// form that reads back to the same double, always with a fraction ("12.0").
ExportBytes buildCadImagePagesPdf(const std::vector<ExportBytes>& jpegPages,
                                  const ImagePagesPdfOptions& options = {});

// The paper in millimetres: 594 × 841 for "A1", 297 × 420 for "A3", else 210 × 297; swapped when
// landscape.
QSizeF modelPaperSizeMm(const std::string& paper, bool landscape);
// Millimetres to points (× 72 ÷ 25.4).
QSizeF paperSizePoints(const QSizeF& millimetres);

// What the print shows: every item, or only the listed items and CAD entities (then no map
// images are drawn).
struct ModelPrintFilter {
    std::optional<std::set<std::size_t>> items;
    std::optional<std::set<std::string>> cadHandles;
    bool any() const { return items || cadHandles; }
};

// The throw-away copy a print renders: the document with its CAD colours for a light
// background, only the filtered items, the CAD entities outside the filter deleted, and the grid
// off. Throws when a stored CAD drawing that must be filtered cannot be read.
MeasureDocument modelPrintCopy(const MeasureDocument& document, const ModelPrintFilter& filter);

// The print picture of `area` (the whole drawing when none) at `longSide` pixels on its longer
// side, with no cap on pixels per drawing unit, on white.
framework::Future<QImage> renderPrintImage(const MeasureDocument& document,
                                           std::span<const MeasureMapLayer> mapLayers, int longSide,
                                           const ModelPrintFilter& filter,
                                           const std::optional<QRectF>& area,
                                           const DrawingRenderServices& services = {});

// The model PDF: the print picture at 6000 pixels, JPEG 100 in a background worker, fitted on
// the paper. Fails as the render does, and with "PDF image encoding" for a picture that gives
// no pixels.
framework::Future<ExportBytes> buildModelPdf(const MeasureDocument& document,
                                             std::span<const MeasureMapLayer> mapLayers,
                                             bool landscape, const ModelPrintFilter& filter,
                                             const std::string& paper,
                                             const std::optional<QRectF>& area,
                                             const DrawingRenderServices& services = {});

// The name without slash, colon, asterisk, question mark, double quote, angle brackets and
// vertical bar (each "_"), then "-model.pdf". A backslash stays for the native save to remove.
std::string modelPdfFileName(const std::string& documentName);

// The "printPdf" arguments: bytes, job name, paper and landscape.
embedding::EncodableValue modelPrintRequest(const ExportBytes& pdf, const std::string& jobName,
                                            const std::string& paper, bool landscape);

// One delivery: build the model PDF, then print it or save it.
struct ModelPrintRun {
    std::string paper = "A4";
    bool landscape = false;
    bool print = false;
    ModelPrintFilter filter;
    std::optional<QRectF> area;
};

// Where a delivery goes; the native print service and the app's save service by default.
struct ModelPdfDelivery {
    std::function<framework::Future<void>(const embedding::EncodableValue& request)> print;
    std::function<framework::Future<std::string>(ExportBytes bytes, std::string fileName,
                                                 std::string mime)>
        save;
};
ModelPdfDelivery defaultModelPdfDelivery();

framework::Future<void> deliverModelPdf(const MeasureDocument& document,
                                        std::span<const MeasureMapLayer> mapLayers,
                                        const ModelPrintRun& run,
                                        const DrawingRenderServices& services = {},
                                        const ModelPdfDelivery& delivery = {});

// The picture as a JPEG of `quality`, encoded on a background worker from a copy of its pixels.
framework::Future<ExportBytes> encodeJpegOffThread(const QImage& image, int quality);

}  // namespace quillmark::primer
