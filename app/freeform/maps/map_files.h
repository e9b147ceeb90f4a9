#pragma once
// What a new map layer starts from: the map files the divider accepts and how big they may be,
// the file chooser, the layer record built for an opened file and its first (provisional) place
// on the plan, and fitting the view to a layer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "freeform/document/map_layer_records.h"
#include "freeform/workspace/workspace_types.h"
#include "storage/files/file_picking.h"
#include "storage/map_folders/map_source.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct ProjectDocument;

// Files up to this many bytes open in high quality (60 MiB) ...
inline constexpr std::int64_t kHighQualityMapBytes = 62'914'560;
// ... and up to this many in low quality (250 MiB); larger files are refused.
inline constexpr std::int64_t kLargestMapBytes = 262'144'000;

// The key under which a layer's file bytes are kept in the project store.
std::string mapSourceKey(const std::string& layerId);

// The answer of the file-type check.
struct MapFileCheck {
    bool ok = false;
    std::string mediaType;
    std::optional<std::string> message;
};

// The media type by the name's ending (any case): ".pdf", ".jpg"/".jpeg", ".png", ".webp",
// ".tif"/".tiff"; "application/octet-stream" for anything else.
std::string mapFileMediaType(const std::string& fileName);
// Accepts PDF, JPEG, PNG, WebP and TIFF; anything else carries the refusal message.
MapFileCheck checkMapFileType(const std::string& fileName);

// The open-file dialog for one map file; none when the user cancelled.
framework::Future<std::optional<storage::PickedFile>> pickMapFile();

// The points a new map is placed around: the solved points that are present and finite, else
// the drawn boundary points.
std::vector<CanvasPoint> mapPlacementPoints(const ProjectDocument& document);

// The first, provisional place of an image of `imageWidth` x `imageHeight` pixels: around the
// points when there are two or more (115 % of their larger extent wide), else 82 % of the
// viewport wide around its centre (also no higher than 82 % of it when there are no points at
// all). A viewport side that is not positive makes the viewport 390 x 600.
MapPlacement initialMapPlacement(const std::vector<CanvasPoint>& points, double viewportHeight,
                                 double viewportWidth, double imageHeight, double imageWidth,
                                 double panX, double panY, double zoom);

// The layer record of a newly opened map file: a new "map-" id, the file's name and media type,
// its first placement, what is known of the source (size, resolution, pixel size, quality) and
// of the rendered image, and the store key of its bytes. `lowQuality` picks "low" or "high".
MapLayer buildMapLayer(FreeformWorkspace& workspace, const storage::PickedFile& file,
                       const std::string& mediaType, const mapfolders::MapSource& source,
                       bool lowQuality);

// Zooms the view to the layer's placement with 34 pixels free on every side; nothing without a
// placement or before the canvas has a size.
void fitViewToMapLayer(FreeformWorkspace& workspace, const MapLayer& layer);

}  // namespace quillmark::freeform
