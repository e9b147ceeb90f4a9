#pragma once
// The measuring drawing's DXF with map reference: every map layer's source file (and a TIFF of
// the page where CAD programs cannot use that file) saved into the project folder beside an
// AC1018 DXF that places each of them as an IMAGE on the layer MAP_IMAGES, where the map lies on
// the canvas, under the drawing's annotations and its CAD drawing.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/store_names.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::primer {

// "ফোল্ডার নির্বাচন করা হয়নি"
const std::string& noProjectFolderMessage();
// "ম্যাপের মূল ছবি পাওয়া যায়নি"
const std::string& noMapImageMessage();
// "TIFF তৈরি হয়নি"
const std::string& noTiffMessage();

// What the export asks of the world; each empty one is the app's own.
struct DxfMapExportServices {
    // Asks for the project folder; true when there is one.
    std::function<framework::Future<bool>()> askFolder;
    // Saves one file into the project's folder and answers where it went.
    std::function<framework::Future<SavedProjectDocument>(
        std::vector<std::uint8_t> bytes, std::string fileName, std::string mime,
        std::string projectId, std::string projectName)>
        save;
    // A TIFF of the page the layer shows; by default the layer's image written as TIFF.
    std::function<framework::Future<std::vector<std::uint8_t>>(const MeasureMapLayer& layer)>
        tiffPage;
};

// One file saved beside the DXF.
struct MapExportFile {
    std::vector<std::uint8_t> bytes;
    std::string mimeType;
    std::string fileName;
};

// The EXIF orientation (1 to 8) of an image file; 1 when it has none or cannot be read.
int imageFileOrientation(const std::vector<std::uint8_t>& bytes);

// The layer's image as TIFF bytes. Fails with noTiffMessage() for a layer without an image.
std::vector<std::uint8_t> layerImageTiff(const MeasureMapLayer& layer);

// Writes the map files and the DXF of the export copy into one project folder and answers the
// DXF's saved path. User refusals (no folder, live CAD images, more than 512 MiB of maps, a map
// that cannot be placed, a read-only CAD project) fail with their messages as storage format
// errors; nothing is saved before every file and the DXF are made.
framework::Future<std::string> exportDxfWithMaps(const MeasureDocument& copy,
                                                 std::span<const MeasureMapLayer> mapLayers,
                                                 const DxfMapExportServices& services = {});

}  // namespace quillmark::primer
