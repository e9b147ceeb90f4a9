#pragma once
// The files of a georeferencing project: one ZIP per map ("project.json", "preview.png",
// "source.bin") and the collection ZIP that holds the map ZIPs of a project with their overview
// PNGs and KMZ exports. Pure byte-to-value work, run in background workers by the callers.
// The readers take bytes from anywhere: entry names, counts and sizes are checked before anything
// is unpacked, and nothing is ever written to disk under a name taken from an archive.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace quillmark::georef {

inline constexpr int kGeorefMaxProjectMaps = 20;
inline constexpr int kGeorefMapZipVersion = 1;
inline constexpr int kGeorefCollectionVersion = 2;

inline constexpr const char* kInvalidCollectionMessage = "Invalid project collection";
inline constexpr const char* kMapVersionMismatchMessage = "প্রজেক্টের সংস্করণ মেলেনি";

// The map's record, a JSON object of its settings and results ("name", "local", "geo",
// "transparent", "color", ...); keys a reader does not know travel along.
using GeorefLayerRecord = nlohmann::ordered_json;

// One map of a georeferencing project.
struct GeorefMapEntry {
    std::vector<std::uint8_t> preview;                // the picture worked on (any image format)
    std::optional<std::vector<std::uint8_t>> source;  // the picked PDF or TIFF, when it was one
    GeorefLayerRecord record = GeorefLayerRecord::object();
    std::optional<std::vector<std::uint8_t>> kmz;       // the last KMZ export
    std::optional<std::vector<std::uint8_t>> overview;  // PNG of the last cleaned overlay
};

// A refusal with a finished message the screens may show as it stands.
class GeorefProjectFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The archive cannot be read as a project: damaged, an entry missing, an unsafe or repeated entry
// name, or more data than a project can hold.
class GeorefProjectReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The map ZIP: "project.json" (the settings with "version" 1), "preview.png", then "source.bin"
// when the map has a source. Throws std::runtime_error when the ZIP library fails.
std::vector<std::uint8_t> encodeGeorefMapProject(const GeorefMapEntry& map);

// The collection ZIP: per map i "maps/i.zip", "overview/i.png" (when built), "ready/i.kmz"
// (when exported), then "collection.json" {"version": 2, "count": n}. Refuses an empty list or
// more than 20 maps with GeorefProjectFormatError "Invalid project collection".
std::vector<std::uint8_t> encodeGeorefCollection(const std::vector<GeorefMapEntry>& maps);

// One map (without KMZ and overview) from a map ZIP.
GeorefMapEntry readGeorefMapZip(std::span<const std::uint8_t> bytes);

// The maps of a collection ZIP; a map ZIP on its own reads as a project of one map.
std::vector<GeorefMapEntry> readGeorefProjectZip(std::span<const std::uint8_t> bytes);

}  // namespace quillmark::georef
