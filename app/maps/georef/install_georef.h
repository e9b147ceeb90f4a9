#pragma once
// Wires the georeferencing tool (a mouza map laid on satellite imagery) into the tool registry.

namespace quillmark::georef {

inline constexpr const char* kGeorefToolSlug = "mouza-map-on-google-map";

void installGeoref();

}  // namespace quillmark::georef

namespace quillmark {
using georef::installGeoref;
}
