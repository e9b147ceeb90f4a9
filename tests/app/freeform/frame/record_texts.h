#pragma once
// The text forms of small records that only the tests print: points of the Freeform document and
// the map files, and the side two plots of a division share.

#include <string>

#include "freeform/document/project_points.h"
#include "freeform/partition/shared_edge_link.h"
#include "maps/model/geo_records.h"

namespace quillmark::freeform {

// "ProjectPoint(x, y)", or "ProjectPoint(x, y, label)" when it has a label.
std::string projectPointText(const ProjectPoint& point);

// "NormalizedPoint(x, y)".
std::string normalizedPointText(const NormalizedPoint& point);

// "SharedEdgeLink(from -> to:edge rev=true|false)".
std::string sharedEdgeLinkText(const SharedEdgeLink& link);

}  // namespace quillmark::freeform

namespace quillmark {

// "GeoPoint(latitude, longitude)" or "GeoPoint(latitude, longitude, altitude)".
std::string geoPointText(const GeoPoint& point);

// "RasterDpi(dpi, source)"; a missing dpi prints "null".
std::string rasterDpiText(const RasterDpi& dpi);

}  // namespace quillmark
