#pragma once
// Small records of the map files and the KML model: a geographic point and the resolution a map
// file declares.

#include <optional>
#include <string>

#include "shell/common/number_text.h"

namespace quillmark {

// A geographic point in degrees, with an altitude when the source gave one.
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
    std::optional<double> altitude;
    bool operator==(const GeoPoint&) const = default;

    // "GeoPoint(23.5, 90.25)", "GeoPoint(23.5, 90.25, 12.0)", for logs and messages.
    std::string text() const {
        return "GeoPoint(" + runtimeDoubleText(latitude) + ", " + runtimeDoubleText(longitude) +
               (altitude ? ", " + runtimeDoubleText(*altitude) : std::string()) + ")";
    }
};

// The resolution a map file declares and where it was found: "PDF point basis", "PNG pHYs",
// "JPEG JFIF", "JPEG JFIF (dpcm)", "JPEG EXIF", "TIFF tags" (with a dpi), "unreadable" and
// "not-found" (without).
struct RasterDpi {
    std::optional<double> dpi;
    std::string source;
    bool operator==(const RasterDpi&) const = default;

    // "RasterDpi(300.0, PNG pHYs)", "RasterDpi(null, not-found)".
    std::string text() const {
        return "RasterDpi(" + (dpi ? runtimeDoubleText(*dpi) : std::string("null")) + ", " +
               source + ")";
    }
};

}  // namespace quillmark
