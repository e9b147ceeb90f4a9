/*
 * Builds the log text of the two records piece by piece, adding the altitude only when there is
 * one and writing null for a missing dpi.
 */
#include "maps/model/geo_records.h"

#include "shell/common/number_text.h"

namespace quillmark {

std::string geoPointText(const GeoPoint& point) {
    std::string text =
        "GeoPoint(" + runtimeDoubleText(point.latitude) + ", " + runtimeDoubleText(point.longitude);
    if (point.altitude) text += ", " + runtimeDoubleText(*point.altitude);
    text += ")";
    return text;
}

std::string rasterDpiText(const RasterDpi& dpi) {
    return "RasterDpi(" + (dpi.dpi ? runtimeDoubleText(*dpi.dpi) : std::string("null")) + ", " +
           dpi.source + ")";
}

}  // namespace quillmark
