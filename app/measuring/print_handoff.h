#pragma once
// What the two measuring modes write alike into the document that opens their drawing in Print
// Desk: the envelope and its map, drawing and plot table blocks, the plot table rows and the
// identity texts of plots, the drawing style with its dimension look, the margins and stroke
// widths of the fitted drawing, and the selection block of a partial send. Each mode decides
// what it takes, how it fits and how it labels; these pieces only give the forms both share.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "geometry/hatch_geometry.h"

namespace quillmark::measuring {

using HandoffJson = nlohmann::ordered_json;

// The outline colour of every shape of the drawing.
inline constexpr const char* kHandoffShapeColor = "#dc2626";

// The canvas margin around the drawn content in drawing pixels for the label unit u: max(30, 38 u)
// for a partial send, else max(64, 80 u).
double handoffMargin(bool partial, double u);
// A line 0.25 mm wide on paper at k page units per drawing pixel, once the element's line factor
// 0.65 applies.
double handoffStrokeWidth(double k);
// The dimension line, 0.12 mm on paper, in the same way.
double handoffDimensionLineWidth(double k);

// The dimension look of the drawing as Print Desk's style takes it.
struct HandoffDimensionLook {
    std::string color = "#2563eb";
    std::string endStyle = "arrow";
    double arrowRatio = 0.5;
    bool showDiagonals = false;
    std::optional<std::string> haloColor;
    double haloRatio = 0.08;
    bool textAbove = true;
};
// The style block for the dimension look, page scale k and label unit u; dimensions made by the
// mode ("primer") or left to Print Desk ("desk").
HandoffJson handoffStyleJson(const HandoffDimensionLook& look, bool hasDimensions, double k,
                             double u);

// The hatch block of a plot or circle as Print Desk paints it: the hatch's pattern, angles and
// opacity, its spacing in drawing pixels at `feetPerPixel`, and the colour and line width the mode
// chose.
HandoffJson handoffHatch(const geometry::HatchSpec& spec, const std::string& color,
                         double feetPerPixel, double lineWidth);

// The identity text of a numbered plot: its dag number, else its name, else its serial.
std::string plotIdentityText(const std::string& dagNo, const std::string& name,
                             const std::string& serial);
// The identity text of a road: its dag number, else its name (may be empty: no label).
std::string roadIdentityText(const std::string& dagNo, const std::string& name);
// A plot table row {serial, dag (dag number, else name, else "—"), area in decimals with three
// decimals in Bengali digits and " শতক"}.
HandoffJson plotTableRow(const std::string& serial, const std::string& dagNo,
                         const std::string& name, double squareFeet);

// The map block {feetPerPixel, inPerMile, scaleLabel}.
HandoffJson handoffMapBlock(double feetPerPixel, double inPerMile, const std::string& scaleLabel);
// The drawing block {W, H, mapImageDataUrl null, shapes, labels, dimensions, initialRotationDeg}.
HandoffJson handoffDrawingBlock(double width, double height, HandoffJson shapes, HandoffJson labels,
                                HandoffJson dimensions, double rotationDeg);
// The document: version "2.2", source and sender "measure_primer", the time stamp, the title when
// there is one, then the map, the drawing, the plot table of the rows and the style.
HandoffJson handoffDocument(std::int64_t ts, const std::optional<std::string>& title,
                            HandoffJson map, HandoffJson drawing, HandoffJson rows,
                            HandoffJson style);
// The selection block of a partial send: the chosen indexes with their counts and names.
HandoffJson handoffSelection(HandoffJson plotIndexes, HandoffJson plotNames,
                             HandoffJson lineIndexes, HandoffJson lineNames);

}  // namespace quillmark::measuring
