#pragma once
// The Print Desk hand-off document of a measured drawing: the plots, circles and lines of the
// drawing become one drawing element (shapes, label boxes, dimension records) in drawing pixels,
// with the map scale, a plot table, the drawing style and, for a partial send, the selection.
// Print Desk fits the drawing to its page itself; the page fit below only decides the label
// unit, margins and stroke widths the document is written with. Nothing here changes the
// document.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "measuring/print_handoff.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_item_queries.h"

namespace quillmark::primer {

using HandoffJson = nlohmann::ordered_json;

// The page body Print Desk opens with, in page units (96 per inch).
struct PageBodySize {
    double width = 0;
    double height = 0;
};

// The dimension look of the drawing as Print Desk's style takes it (the form both measuring
// modes write).
using PdDimensionStyle = measuring::HandoffDimensionLook;
PdDimensionStyle printDimensionStyle(const nlohmann::ordered_json& settings);

// The element style map of the hand-off for the dimension look, page scale k and label unit u.
HandoffJson pdDrawingStyleJson(const PdDimensionStyle& style, bool hasDimensions, double k,
                               double u);

// The page fit: page units per drawing pixel (k) and the label unit in drawing pixels (u).
struct PageFit {
    double k = 1;
    double u = 1;
};
struct ContentBounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};
PageFit fitDrawingToPageBody(const std::optional<PageBodySize>& body, const ContentBounds& content,
                             int shapeCount, bool hasAreas, bool partial,
                             std::optional<double> trueScale, std::optional<double> textHeight);
double drawingMargin(double u, bool partial);
// Page units per drawing pixel at the map's true scale; none when either value is 0 or unusable.
std::optional<double> trueScalePageFactor(double feetPerPixel, double inPerMile);
// A quarter millimetre on the page, in drawing pixels, before the style's line factor 0.65.
double pdStrokeWidth(double k);
// The scale caption of the drawing, in Bengali digits.
std::string printScaleCaption(double feetPerPixel, double inPerMile);

// The hatch block of a plot or circle as Print Desk paints it; none without a hatch.
std::optional<HandoffJson> printHatch(const MeasureItem& item,
                                      const nlohmann::ordered_json& settings, double fpp);

// The point at half the length of the polyline; the last point when no segment has a length,
// (0, 0) for an empty list.
MeasurePoint polylineHalfwayPoint(const std::vector<MeasurePoint>& points);

// The hand-off document; none when the scale is not a positive finite number, when nothing of
// kind plot, circle or line is taken, or when the taken geometry has no point. An empty filter
// takes every visible item; otherwise exactly the items named (hidden ones too). `nowMs` stamps
// "ts" (the system clock when not given).
std::optional<HandoffJson> buildPrimerPrintDeskHandoff(
    const MeasureDocument& document, const std::optional<PageBodySize>& body,
    const std::set<std::size_t>& filter, double inPerMile,
    std::optional<std::int64_t> nowMs = std::nullopt);

// Square feet of a plot or circle; a circle whose stored circle cannot be read counts by its
// outline, as it is drawn, instead of failing the whole hand-off.
double handoffAreaSqft(const MeasureItem& item, double fpp);

// Milliseconds since 1970-01-01 UTC.
std::int64_t handoffNowMs();

}  // namespace quillmark::primer
