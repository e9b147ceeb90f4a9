#pragma once
// The measuring editor's AC1018 drawing exports: the request for the CAD writer built from the
// project map (its stored CAD drawing, unit code and annotation DXF), and, for the export with
// maps, each map layer's raster placement and the files saved beside the DXF.
//
// Everything here but writeDocumentDxf is plain data; the screen asks for the folder, makes the
// annotation DXF and the map files, and saves them.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cad/cad_ac1018_writer.h"
#include "cad/cad_view_edits.h"
#include "framework/future.h"

namespace quillmark::cad {

// A refusal whose what() is the Bengali message the user sees.
class DxfMapExportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "CAD raster reference সঠিক নয়"
const std::string& invalidRasterReferenceMessage();
// "DWG শুধু দেখা যায় · DXF ব্যবহার করুন"
const std::string& readOnlyCadExportMessage();
// "এই CAD-এর আগের raster reference ফাইলগুলো আগে সংযুক্ত করতে হবে; মূল নকশা ছাড়া portable export করা হবে
// না"
const std::string& liveCadImagesMessage();
// "CAD ও মূল নকশার ফোল্ডার ৫১২ MB-এর বেশি হচ্ছে"
const std::string& mapFolderTooLargeMessage();

struct DxfRasterPlacement {
    std::string path;
    double insertionX = 0, insertionY = 0;
    double uX = 0, uY = 0;
    double vX = 0, vY = 0;
    double width = 0, height = 0;  // pixels
    bool visible = true;

    // Throws DxfMapExportError(invalidRasterReferenceMessage()) for an unsafe path, a value that
    // is not finite, a size outside 1..65536 pixels, or zero or parallel u and v.
    void validate() const;
    // {"path", "transform": [insertion, u, v, size, 1.0 or 0.0, 0.0]}, validated first.
    nlohmann::ordered_json toMap() const;

    // One map layer placed on the DXF: `cadBounds` is the CAD drawing's reference rectangle when
    // the project has one (the placement is then in drawing units through its page margin),
    // else none (feet from the canvas origin, y turned up, by `feetPerPixel`). Validated.
    static DxfRasterPlacement forMapLayer(const std::optional<CadReferenceBounds>& cadBounds,
                                          const std::string& path, double pixelWidth,
                                          double pixelHeight, double originX, double originY,
                                          double drawWidth, double drawHeight, bool visible,
                                          double feetPerPixel, double rotationDegrees);
};

// An IMAGE record of the drawing that the user has not deleted.
bool isLiveCadImage(const nlohmann::ordered_json& object, const nlohmann::ordered_json& stored);
// Throws DxfMapExportError(liveCadImagesMessage()) when the stored drawing holds a live IMAGE.
void refuseLiveCadImages(const nlohmann::ordered_json& storedDrawing);

// The drawing unit code of a project map: "cadUnitCodeOverride" when it is a number; else the
// stored drawing's source $INSUNITS (0 when missing) when "cadDrawing" is a map; else 2 (feet).
std::int64_t documentDxfUnitCode(const nlohmann::ordered_json& projectMap);
// As above with the stored drawing given (a document may share it instead of holding it in its
// project map); none as for a "cadDrawing" that is not a map.
std::int64_t documentDxfUnitCode(const nlohmann::ordered_json& projectMap,
                                 const nlohmann::ordered_json* storedDrawing);

// The writer's request for a project map. Throws DxfMapExportError(readOnlyCadExportMessage())
// for a read-only (DWG) CAD project.
nlohmann::ordered_json buildDocumentDxfRequest(const nlohmann::ordered_json& projectMap,
                                               const std::string& annotations,
                                               const std::vector<DxfRasterPlacement>& rasters = {});
// As above with the stored drawing given, as for documentDxfUnitCode.
nlohmann::ordered_json buildDocumentDxfRequest(const nlohmann::ordered_json& projectMap,
                                               const nlohmann::ordered_json* storedDrawing,
                                               const std::string& annotations,
                                               const std::vector<DxfRasterPlacement>& rasters = {});

// Requests of drawings above this many source objects are written in a background worker.
inline constexpr std::size_t kDocumentDxfWorkerThreshold = 20000;
bool documentDxfNeedsWorker(const nlohmann::ordered_json& request);
// Writes the request: on the calling thread for small drawings (the future is complete on
// return), in a background worker above the threshold. The writer's errors fail the future.
framework::Future<DxfExportResult> writeDocumentDxf(const nlohmann::ordered_json& request);

// The source of a map layer as far as the files beside the DXF need it; none for a layer whose
// image was restored from the project (it is saved as PNG).
struct MapExportSource {
    std::string mimeType;
    bool isPdf = false;
    bool isTiff = false;
    int page = 1;
    int orientation = 1;
};

struct MapExportFilePlan {
    std::string originalName;  // map-<j>-original.<ext>
    std::string originalMime;
    // map-<j>-page-<page>.tif when CAD programs cannot use the original.
    std::optional<std::string> tiffPageName;
    // The file the raster reference names.
    const std::string& referencedName() const {
        return tiffPageName ? *tiffPageName : originalName;
    }
};

// The files of the j-th map layer (from 1).
MapExportFilePlan planMapExportFiles(int j, const std::optional<MapExportSource>& source);
// Throws DxfMapExportError(mapFolderTooLargeMessage()) when the map files pass 512 MiB.
void checkMapExportTotal(std::uint64_t totalBytes);

}  // namespace quillmark::cad
