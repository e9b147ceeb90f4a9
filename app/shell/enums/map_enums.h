#pragma once

// Enumerations of map sources, base maps, georeferencing, vector export and survey point import.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
/// Preview quality of map sources; carries a label, a description, a scale and a largest preview
/// size.
enum class MapQuality { full, fast };
QM_ENUM_NAMES(MapQuality, "MapQuality", "full", "fast")

/// Fixed data of each MapQuality value.
struct MapQualityData {
    std::string_view label;
    std::string_view description;
    double scale;                 ///< preview scale
    std::int64_t maxPreviewSize;  ///< largest preview size in pixels
};
const MapQualityData& dataOf(MapQuality value);

/// Font of a text run in a vector PDF page (SolaimanLipi regular or bold, the survey symbols font).
enum class VectorPdfFont { regular, bold, symbols };
QM_ENUM_NAMES(VectorPdfFont, "VectorPdfFont", "regular", "bold", "symbols")

/// Layer set of a Google map tiles session.
enum class GoogleTileMapType { satellite, hybrid };
QM_ENUM_NAMES(GoogleTileMapType, "GoogleTileMapType", "satellite", "hybrid")

/// Why Google map tiles failed; the user message is chosen by position.
enum class GoogleTilesProblem { notConfigured, forbidden, quota, dailyQuota, network, server };
QM_ENUM_NAMES(GoogleTilesProblem, "GoogleTilesProblem", "notConfigured", "forbidden", "quota",
              "dailyQuota", "network", "server")

/// Provider of online base-map tiles.
enum class MapProvider { google, arcgis, none };
QM_ENUM_NAMES(MapProvider, "MapProvider", "google", "arcgis", "none")

/// Which map view shows online base maps: position 0 gives the native map view, any later position
/// the slippy-map tile view; this system always returns slippyMap. The value nativeView never
/// occurs; it keeps the positions of the others.
enum class MapSurfaceKind { nativeView, slippyMap };
QM_ENUM_NAMES(MapSurfaceKind, "MapSurfaceKind", "nativeView", "slippyMap")

namespace georef {
/// Phase of GeorefToolScreen, the screen of the tool that lays mouza maps over satellite imagery.
/// Its text form keeps the leading underscore: _Phase.landing.
enum class Phase { landing, loading, local, map };
}  // namespace georef
QM_ENUM_NAMES(georef::Phase, "_Phase", "landing", "loading", "local", "map")

/// Working mode of GeorefScreen, the control-point georeferencing screen.
enum class GeorefMode { match, style };
QM_ENUM_NAMES(GeorefMode, "GeorefMode", "match", "style")

/// Column layout of a point file; carries a label.
enum class SurveyLayout { pnezd, penzd, nez, enz, latLon };
QM_ENUM_NAMES(SurveyLayout, "SurveyLayout", "pnezd", "penzd", "nez", "enz", "latLon")

/// Fixed data of each SurveyLayout value.
struct SurveyLayoutData {
    std::string_view label;
};
const SurveyLayoutData& dataOf(SurveyLayout value);

/// Coordinate unit of a point file; carries a label.
enum class SurveyUnit { meter, foot };
QM_ENUM_NAMES(SurveyUnit, "SurveyUnit", "meter", "foot")

/// Fixed data of each SurveyUnit value.
struct SurveyUnitData {
    std::string_view label;
};
const SurveyUnitData& dataOf(SurveyUnit value);

}  // namespace quillmark
