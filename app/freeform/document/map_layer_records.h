#pragma once
// Scanned maps and PDF pages laid under the canvas: where each image lies on the plan, how its
// scale was set, what is known of its source file and rendered image, and where the source is
// stored. The layer itself rebuilds all twelve of its keys on reading, so a mistyped value of one
// of them takes its default instead of travelling along; nested records keep unknown keys as
// every other record does.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "freeform/document/id_generator.h"
#include "shell/common/json_field_reader.h"

namespace quillmark::freeform {

// A point on the layer's image as fractions of the placement: u from the left edge, v from the
// top edge. Always exactly two finite numbers; keeps no other keys.
struct CalibrationPoint {
    double u = 0;
    double v = 0;

    // Any value: "u" and "v" by numberFromAny, non-finite becoming 0; a non-object is (0, 0).
    static CalibrationPoint fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const CalibrationPoint&) const = default;
};

// Every item of a list converted, non-objects giving (0, 0).
std::vector<CalibrationPoint> readCalibrationPoints(const Json& list);
Json calibrationPointsJson(const std::vector<CalibrationPoint>& points);

// The rectangle the map image occupies on the plan, in feet.
struct MapPlacement {
    static constexpr double kMinimumSize = 0.0000001;

    double x = 0;
    double y = 0;
    double width = kMinimumSize;
    double height = kMinimumSize;
    bool provisional = true;
    Json unknownKeys = Json::object();

    // No placement unless the value is an object whose "x", "y", "width" and "height" all give
    // finite numbers; width and height are raised to at least kMinimumSize.
    static std::optional<MapPlacement> fromJson(const Json& value);
    Json toJson() const;
};

// The check of a calibration against a second known distance.
struct CalibrationCheck {
    double knownDistanceFeet = 0;
    double measuredDistanceFeet = 0;
    double errorFeet = 0;
    double errorPercent = 0;
    std::string confidence = "low";
    std::vector<CalibrationPoint> controlPoints;
    Json unknownKeys = Json::object();

    static CalibrationCheck fromJson(const Json& value);
    Json toJson() const;
};

// How a layer's scale was set (two known points, or the printed scale).
struct MapCalibration {
    std::optional<std::string> mode;
    std::string unit = "ft";
    std::optional<std::string> status;
    std::optional<std::string> confidence;
    std::optional<double> knownDistanceFeet;
    std::optional<std::vector<CalibrationPoint>> controlPoints;
    std::optional<double> sourcePixelDistance;
    std::optional<double> pixelsPerFoot;
    std::optional<double> scaleFactor;
    std::optional<double> denominator;
    std::optional<double> dpi;
    std::optional<bool> pdfPageBasis;
    // 3x3, row by row; items that were not numbers are NaN (written as null).
    std::optional<std::vector<double>> pixelToWorld;
    std::optional<CalibrationCheck> verification;
    Json unknownKeys = Json::object();

    static MapCalibration fromJson(const Json& value);
    Json toJson() const;
};

// Where the layer's source is stored ("file", key "map-source:" + layer id).
struct MapStorageRef {
    std::string kind = "file";
    std::string key;
    Json unknownKeys = Json::object();

    static MapStorageRef fromJson(const Json& value);
    Json toJson() const;
};

// Facts about the rendered image; every key optional.
struct MapRenderMeta {
    std::optional<double> width;
    std::optional<double> height;
    std::optional<std::int64_t> pageCount;
    std::optional<double> pdfPageWidth;
    std::optional<double> pdfPageHeight;
    std::optional<double> renderScale;
    Json unknownKeys = Json::object();

    static MapRenderMeta fromJson(const Json& value);
    Json toJson() const;
};

// Facts about the source file; every key optional. "scaleInput" and "autoCalibration" belong to
// the calibration code and travel as plain JSON objects.
struct MapSourceMeta {
    std::optional<double> size;
    std::optional<double> lastModified;
    std::optional<double> originalDpi;
    std::optional<std::string> dpiSource;
    std::optional<double> originalWidth;
    std::optional<double> originalHeight;
    std::optional<double> processedRatio;
    std::optional<std::string> qualityMode;
    std::optional<double> interpretedDpi;
    std::optional<Json> scaleInput;
    std::optional<Json> autoCalibration;
    Json unknownKeys = Json::object();

    static MapSourceMeta fromJson(const Json& value);
    Json toJson() const;
};

// One scanned map or PDF page under the canvas.
struct MapLayer {
    std::string id;
    std::string name = "Imported map";
    std::string mediaType;
    std::int64_t pageIndex = 0;
    bool visible = true;
    bool locked = true;
    double opacity = 1;
    std::optional<MapPlacement> placement;
    std::optional<MapCalibration> calibration;
    MapSourceMeta sourceMeta;
    MapRenderMeta renderMeta;
    std::optional<MapStorageRef> storageRef;
    Json unknownKeys = Json::object();

    // A layer without a usable id gets "map-" + a UUID from a generator of its own.
    static MapLayer fromJson(const Json& value);
    // The same, drawing a missing id from `ids`.
    static MapLayer fromJson(const Json& value, IdGenerator& ids);
    // All twelve keys ("placement", "calibration", "storageRef" as null when absent), then the
    // unknown keys.
    Json toJson() const;
};

}  // namespace quillmark::freeform
