/*
 * Builds one-line texts for small records, so that tests can compare a whole record as one string.
 * Measured values go through runtimeDoubleText, which prints 10 as 10.0, while plot and edge
 * numbers go through std::to_string and print without a decimal. An optional value is either left
 * out or printed as null, depending on the record.
 */
#include "tests/app/freeform/frame/record_texts.h"

#include "shell/common/number_text.h"

namespace quillmark::freeform {

std::string projectPointText(const ProjectPoint& point) {
    std::string text =
        "ProjectPoint(" + runtimeDoubleText(point.x) + ", " + runtimeDoubleText(point.y);
    if (point.label) text += ", " + *point.label;
    text += ")";
    return text;
}

std::string normalizedPointText(const NormalizedPoint& point) {
    return "NormalizedPoint(" + runtimeDoubleText(point.x) + ", " + runtimeDoubleText(point.y) +
           ")";
}

std::string sharedEdgeLinkText(const SharedEdgeLink& link) {
    return "SharedEdgeLink(" + std::to_string(link.fromPlot) + " -> " +
           std::to_string(link.toPlot) + ":" + std::to_string(link.edge) +
           " rev=" + (link.reversed ? "true" : "false") + ")";
}

}  // namespace quillmark::freeform

namespace quillmark {

std::string geoPointText(const GeoPoint& point) {
    std::string text =
        "GeoPoint(" + runtimeDoubleText(point.latitude) + ", " + runtimeDoubleText(point.longitude);
    // Tests for presence and not for value, so an altitude of 0 is still printed.
    if (point.altitude) text += ", " + runtimeDoubleText(*point.altitude);
    text += ")";
    return text;
}

std::string rasterDpiText(const RasterDpi& dpi) {
    return "RasterDpi(" + (dpi.dpi ? runtimeDoubleText(*dpi.dpi) : std::string("null")) + ", " +
           dpi.source + ")";
}

}  // namespace quillmark
