#pragma once
// How large the texts of a Primer Measure drawing are drawn. Sizes are drawing sizes: stored in
// feet and turned into map pixels with the effective feet per pixel. On top of the base size an
// item may carry its own size factor ("labelSize"), centre labels follow the drawing's
// "centreTextScale", and with "smartLabelSize" on a side label shrinks until it fits along its
// side and a centre label until it fits inside its plot, never below 0.35 of its size.
//
// Every size here is in map pixels.

#include <QFont>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_item_queries.h"

namespace quillmark::primer {

// The document's feet per pixel when it is finite and above 0, else 1 (a drawing not yet scaled
// is painted as if one pixel were one foot).
double effectiveFeetPerPixel(const MeasureDocument& document);

// (Item data "fontSizeFt", else the settings' "fontHeightFt") over the effective feet per pixel.
double itemFontSizePx(const MeasureDocument& document, const MeasureItem& item);

// A number above 0, clamped to 0.3..3.0; none for anything else (absent, 0, negative, text).
std::optional<double> parseScaleFactor(const nlohmann::ordered_json& value);
// The settings' "smartLabelSize" is not false (absent counts as on).
bool smartLabelSizeOn(const nlohmann::ordered_json& settings);
// The settings' "centreTextScale" (1 when absent, null or not a number), clamped to 0.2..5.
double centreTextScale(const nlohmann::ordered_json& settings);

// clamp(0.9 × available / needed, 0.35, 1) when needed is above 0 (or not a number); else 1.
double lengthFitFactor(double available, double needed);

// The font labels are drawn and measured in, at 100 pixels: "SolaimanLipi", with "QuillmarkSymbols"
// and "Roboto" for the characters it lacks.
QFont measureLabelFont();

// The width of the text on one line, left to right, in the label font at `size`.
double measureTextWidth(const std::string& text, double size);

// The horizontal and vertical span of the polygon through the anchor: along each line the pair
// of crossings that holds the anchor, else the widest pair, else 0.
std::pair<double, double> polygonSpansAt(const std::vector<MeasurePoint>& points,
                                         MeasurePoint anchor);

// How much a box of `boxWidth` × `boxHeight` must shrink to fit the polygon's spans through the
// anchor: 1 under 3 points or for an empty box, 0.35 when a span is empty, else
// clamp(min(0.82 W / width, 0.82 H / height), 0.35, 1).
double areaLabelFitFactor(const std::vector<MeasurePoint>& points, MeasurePoint anchor,
                          double boxWidth, double boxHeight);

// The size of a side label with this text on a side of `sideLength` map pixels.
double sideLabelSizePx(const MeasureDocument& document, const MeasureItem& item,
                       const std::string& text, double sideLength);

// The size of the centre label of a plot or circle made of these lines.
double areaLabelSizePx(const MeasureDocument& document, const MeasureItem& item,
                       const std::vector<std::string>& lines);

}  // namespace quillmark::primer
