#pragma once
// Finding a place on the satellite map by typed text: decimal latitude and longitude with
// optional degree signs and hemisphere letters, or a web-map link that carries the position after
// "@", "=" or "q".

#include <QString>
#include <optional>

#include "maps/model/map_camera.h"

namespace quillmark::georef {

inline constexpr const char* kCoordinateSearchHelp = "স্থানাঙ্ক লিখুন — যেমন 23.76, 90.39";
inline constexpr double kCoordinateSearchZoom = 17.0;

// (latitude, longitude) as typed, or none for text that is not a position.
std::optional<maps::GeoPosition> parseCoordinateText(const QString& text);

// What the search moves the map to: Bengali digits and the Bengali full stop read as ASCII, then
// parsed; the latitude clamped and the longitude wrapped. None when the text is not a position.
std::optional<maps::GeoPosition> coordinateSearchTarget(const QString& text);

}  // namespace quillmark::georef
