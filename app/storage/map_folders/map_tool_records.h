#pragma once
// The work of the three map tools as their autosave reads it. These are the thinnest records the
// autosave needs until the tools themselves land: each carries its document as the tool's own
// writer produces it (kept as JSON, key order intact) beside the map sources it names.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/map_folders/map_source.h"

namespace quillmark::mapfolders {

// One map placed on the easy measuring canvas.
struct MapImageLayer {
    MapSourcePtr source;
    std::string name;
    double x = 0;
    double y = 0;
    double drawWidth = 0;
    double drawHeight = 0;
    double fpp = 0;
    // Degrees, -180 (included) to 180 (excluded).
    double rotationDeg = 0;
    bool visible = true;
};

// The easy measuring workspace: its QME document ("version" "qme-v2", plots, lines, settings and
// the rest, in the order its writer gives them), the maps on the canvas and the KMZ bytes of the
// geo overlay when one is shown.
struct EasyStoredWorkspace {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    std::vector<MapImageLayer> layers;
    SourceBytes geoOverlayKmz;

    nlohmann::ordered_json toJson() const { return document; }
};

// The file behind one sheet of Map Splice or the Rescaler.
struct SheetSourceFile {
    SourceBytes bytes;
    // "application/pdf", "image/tiff", "image/png", "image/webp" or a JPEG type.
    std::string mediaType;
};

struct SheetLayer {
    std::int64_t id = 0;
    std::optional<SheetSourceFile> source;
};

// A Map Splice or Rescaler project: the document as the tool writes it (format, "schemaVersion",
// "maps" with each sheet's "id" and "source", "annotations", ...) and the sheets with their files.
struct SheetToolProject {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    std::vector<SheetLayer> sheets;

    nlohmann::ordered_json toJson() const { return document; }
    // Some sheet has a source file, or the project holds an annotation: work worth keeping.
    bool hasContent() const;
};

using SpliceProject = SheetToolProject;
using SheetProject = SheetToolProject;

}  // namespace quillmark::mapfolders
