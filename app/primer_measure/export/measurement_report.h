#pragma once
// The measurement and division report: A4 pages of 1240 × 1754 pixels (150 per inch) with the
// drawing and its map at the top, then a table of every plot, circle and line with its name and
// dag number, its area and its perimeter or length in the drawing's chosen units, ten rows a
// page, and the total area on every page. Each page is painted, turned into a JPEG of quality 92
// and dropped before the next one; the JPEGs become a PDF of page images.

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <span>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/export/drawing_render.h"
#include "primer_measure/export/model_pdf.h"

namespace quillmark::primer {

inline constexpr int kReportPageWidth = 1240;
inline constexpr int kReportPageHeight = 1754;
inline constexpr int kReportRowsPerPage = 10;
inline constexpr int kReportDrawingLongSide = 2400;
inline constexpr int kReportJpegQuality = 92;

// Plots, circles and lines: the items the measurement outputs list.
bool isMeasuredItem(const MeasureItem& item);

// The item's name: data "name" when present and not null, else "প্লট" for a plot and the kind.
std::string measuredItemName(const MeasureItem& item);

// One table row as it is drawn.
struct MeasurementReportRow {
    std::string title;   // name, then " · " and the dag number when there is one
    std::string area;    // the area in the chosen units; "—" for a line
    std::string length;  // the perimeter (circumference of a circle) or length
    double squareFeet = 0;
};

// The rows of the measured items, in drawing order.
std::vector<MeasurementReportRow> measurementReportRows(const MeasureDocument& document);
// The total area text of the rows (lines add nothing).
std::string measurementReportTotal(const MeasureDocument& document,
                                   const std::vector<MeasurementReportRow>& rows);

// Text on a report page: "SolaimanLipi" (then the symbols font and Roboto) at `size` pixels,
// bold or regular, #0F1B2D, its top-left corner at `at`, wrapped at `maxWidth`.
void drawReportText(QPainter& page, const std::string& text, QPointF at, double size,
                    bool bold = false, double maxWidth = 1120);

// Page `pageIndex` (from 0) of `pageCount`, with `picture` (may be null) in the drawing box.
QImage paintMeasurementReportPage(const MeasureDocument& document,
                                  const std::vector<MeasurementReportRow>& rows,
                                  const std::string& total, const QImage& picture, int pageIndex,
                                  int pageCount);

// The report PDF of an export copy and the map layers. Fails with the render's message for a
// drawing without a finite extent.
framework::Future<ExportBytes> buildMeasurementReportPdf(
    const MeasureDocument& document, std::span<const MeasureMapLayer> mapLayers,
    const DrawingRenderServices& services = {});

}  // namespace quillmark::primer
