#pragma once
// What both measuring modes take from outside to load a scanned mouza map: the file choice, the
// opening of a map file as a map source and the choice of a map in the mouza map archive, each
// the app's own unless given; and the resolution a scanned sheet is taken to have when it
// records none.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "storage/files/file_picking.h"
#include "storage/map_folders/map_tool_records.h"

class QWidget;

namespace quillmark::measuring {

// The resolution of a scanned sheet that records none, from its longer side in pixels: the side
// over 30 inches; 500 or more gives 600, 350 or more 400, 200 or more 300, else that value
// rounded but at least 72.
int estimateSheetDpi(double longerSidePx);

// A map chosen in the archive: its name and the download of its bytes.
struct CloudMapPick {
    std::string name;
    std::function<framework::Future<std::vector<std::uint8_t>>()> download;
};

// What map loading takes from outside; the app's own file choice, native map sources and mouza
// archive unless given.
struct MapLoadingOptions {
    std::function<framework::Future<std::optional<storage::PickedFile>>(std::vector<std::string>)>
        pickFile;
    // Opens a file on a 1-based page; `changed` runs whenever new detail can be painted.
    std::function<framework::Future<mapfolders::MapSourcePtr>(const storage::PickedFile&, int page,
                                                              std::function<void()> changed)>
        openMapSource;
    // Opens the archive to choose a map; none when the archive is left without a choice. Unset
    // and with no archive in the app, the cloud entries are not offered.
    std::function<framework::Future<std::optional<CloudMapPick>>(QWidget* context)> pickCloudMap;
};

// The options with every unset entry filled with the app's own.
MapLoadingOptions resolvedMapLoadingOptions(MapLoadingOptions options);

}  // namespace quillmark::measuring
