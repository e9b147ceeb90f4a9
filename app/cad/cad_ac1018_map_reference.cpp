/*
 * Builds the DXF writer's request from a project map, runs the writer, and plans the files saved
 * beside the DXF. Map layer geometry becomes a DxfRasterPlacement, toMap turns that into JSON, and
 * buildDocumentDxfRequest joins it with the stored drawing, the annotations and the unit code.
 * writeDocumentDxf then passes the request to writeCadDxf, on the calling thread or in the
 * background. Nothing here calls refuseLiveCadImages, planMapExportFiles or checkMapExportTotal,
 * so a caller that needs them runs them itself. No state is kept between calls apart from the
 * constant message texts.
 */
#include "cad/cad_ac1018_map_reference.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "cad/cad_packed_points.h"
#include "framework/background.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

const std::string& invalidRasterReferenceMessage() {
    static const std::string text = "CAD raster reference সঠিক নয়";
    return text;
}

const std::string& readOnlyCadExportMessage() {
    static const std::string text = "DWG শুধু দেখা যায় · DXF ব্যবহার করুন";
    return text;
}

const std::string& liveCadImagesMessage() {
    static const std::string text =
        "এই CAD-এর আগের raster reference ফাইলগুলো আগে সংযুক্ত করতে হবে; মূল নকশা ছাড়া portable export "
        "করা হবে না";
    return text;
}

const std::string& mapFolderTooLargeMessage() {
    static const std::string text = "CAD ও মূল নকশার ফোল্ডার ৫১২ MB-এর বেশি হচ্ছে";
    return text;
}
void DxfRasterPlacement::validate() const {
    const double values[] = {insertionX, insertionY, uX, uY, vX, vY, width, height};
    bool ok = isSafeRasterPath(path);
    for (const double v : values) ok = ok && std::isfinite(v);
    ok = ok && width >= 1 && width <= 65536 && height >= 1 && height <= 65536;
    // The cross product of u and v is the area one pixel covers in the drawing, so a value near 0
    // means parallel axes and an image without area. The limit is tiny to let small scales
    // through: pixels of 1e-6 by 1e-6 units still give 1e-12.
    ok = ok && std::hypot(uX, uY) != 0 && std::hypot(vX, vY) != 0 &&
         std::fabs(uX * vY - uY * vX) >= 1e-24;
    if (!ok) throw DxfMapExportError(invalidRasterReferenceMessage());
}

Json DxfRasterPlacement::toMap() const {
    validate();
    return Json{{"path", path},
                {"transform", Json::array({insertionX, insertionY, uX, uY, vX, vY, width, height,
                                           visible ? 1.0 : 0.0, 0.0})}};
}

DxfRasterPlacement DxfRasterPlacement::forMapLayer(
    const std::optional<CadReferenceBounds>& cadBounds, const std::string& path, double pixelWidth,
    double pixelHeight, double originX, double originY, double drawWidth, double drawHeight,
    bool visible, double feetPerPixel, double rotationDegrees) {
    const double theta = rotationDegrees * std::numbers::pi / 180;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // The image's bottom-left corner on the canvas (y down): the local point (-w/2, +h/2)
    // turned about the centre.
    const double mx = originX + drawWidth / 2;
    const double my = originY + drawHeight / 2;
    const double bx = mx - (drawWidth / 2) * c - (drawHeight / 2) * s;
    const double by = my - (drawWidth / 2) * s + (drawHeight / 2) * c;
    // Without CAD bounds everything is scaled to feet. With them u and v keep the canvas scale,
    // and the corner goes through cadToPagePoint instead.
    const double k = cadBounds ? 1.0 : feetPerPixel;
    DxfRasterPlacement placement;
    placement.path = path;
    // The canvas y axis points down and the drawing's up: a clockwise turn on the canvas is
    // counter-clockwise in the drawing.
    placement.uX = c * (drawWidth / pixelWidth * k);
    placement.uY = -s * (drawWidth / pixelWidth * k);
    placement.vX = s * (drawHeight / pixelHeight * k);
    placement.vY = c * (drawHeight / pixelHeight * k);
    double baseX = bx * k;
    double baseY = -by * k;
    if (cadBounds) std::tie(baseX, baseY) = cadToPagePoint(*cadBounds, {bx, by});
    // The insertion point is the centre of the bottom-left pixel, not its outer corner, hence half
    // a step along both axes. In the example above it becomes (5.125, -59.875).
    placement.insertionX = baseX + (placement.uX + placement.vX) / 2;
    placement.insertionY = baseY + (placement.uY + placement.vY) / 2;
    placement.width = pixelWidth;
    placement.height = pixelHeight;
    placement.visible = visible;
    // A pixel size of 0 has already been divided by here, but the range check on width and height
    // rejects it before the placement gets out.
    placement.validate();
    return placement;
}

bool isLiveCadImage(const Json& object, const Json& stored) {
    if (!object.is_object() || object.value("entity", Json()) != "IMAGE") return false;
    // A record without a handle gets the key "0". The entity test comes first so that the deleted
    // list is searched for images only.
    const std::string key = dxfHandleKey(object.contains("handle") ? &object["handle"] : nullptr);
    if (stored.is_object() && stored.contains("deletedHandles") &&
        stored["deletedHandles"].is_array()) {
        for (const Json& deleted : stored["deletedHandles"]) {
            if (deleted.is_string() && deleted.get<std::string>() == key) return false;
        }
    }
    return true;
}

void refuseLiveCadImages(const Json& stored) {
    // A drawing without a well-formed object list holds no images to refuse, so the malformed
    // cases return quietly instead of throwing.
    if (!stored.is_object()) return;
    const auto source = stored.find("source");
    if (source == stored.end() || !source->is_object()) return;
    const auto objects = source->find("OBJECTS");
    if (objects == source->end() || !objects->is_array()) return;
    for (const Json& object : *objects) {
        if (isLiveCadImage(object, stored)) throw DxfMapExportError(liveCadImagesMessage());
    }
}

namespace {

// The project map's own stored drawing; none when "cadDrawing" is not a map.
const Json* ownStoredDrawing(const Json& projectMap) {
    const auto d = projectMap.find("cadDrawing");
    return d == projectMap.end() || !d->is_object() ? nullptr : &*d;
}

}  // namespace

std::int64_t documentDxfUnitCode(const Json& projectMap) {
    return documentDxfUnitCode(projectMap, ownStoredDrawing(projectMap));
}

std::int64_t documentDxfUnitCode(const Json& projectMap, const Json* storedDrawing) {
    const auto truncated = [](const Json& value) -> std::int64_t {
        const auto v = finiteReal(value);
        // Clamping comes before the cast because converting a double outside the 64-bit range is
        // undefined behaviour. The fraction is dropped, so 2.9 gives 2.
        return v ? static_cast<std::int64_t>(std::trunc(std::clamp(*v, -1e15, 1e15))) : 0;
    };
    // A numeric override wins even when it is 0; one of another type is ignored and the drawing
    // decides.
    if (const auto o = projectMap.find("cadUnitCodeOverride");
        o != projectMap.end() && o->is_number()) {
        return truncated(*o);
    }
    if (!storedDrawing || !storedDrawing->is_object()) return 2;
    const Json* d = storedDrawing;
    const auto source = d->find("source");
    if (source == d->end() || !source->is_object()) return 0;
    const auto header = source->find("HEADER");
    if (header == source->end() || !header->is_object()) return 0;
    const auto units = header->find("INSUNITS");
    return units == header->end() ? 0 : truncated(*units);
}

Json buildDocumentDxfRequest(const Json& projectMap, const std::string& annotations,
                             const std::vector<DxfRasterPlacement>& rasters) {
    return buildDocumentDxfRequest(projectMap, ownStoredDrawing(projectMap), annotations, rasters);
}

Json buildDocumentDxfRequest(const Json& projectMap, const Json* storedDrawing,
                             const std::string& annotations,
                             const std::vector<DxfRasterPlacement>& rasters) {
    if (isCadReadOnly(projectMap)) throw DxfMapExportError(readOnlyCadExportMessage());
    // The drawing stays null unless the project also has its source data URL as a string. The unit
    // code below is read from the stored drawing in either case.
    Json drawing = nullptr;
    const auto s = projectMap.find("cadSourceDataUrl");
    if (storedDrawing && storedDrawing->is_object() && s != projectMap.end() && s->is_string()) {
        // The writer reads every record as a map: packed points are given back as theirs.
        drawing = unpackedCadForm(*storedDrawing);
    }
    Json list = Json::array();
    // toMap validates, so one bad placement aborts the whole request.
    for (const DxfRasterPlacement& raster : rasters) list.push_back(raster.toMap());
    return Json{{"drawing", std::move(drawing)},
                {"annotations", annotations},
                {"rasters", std::move(list)},
                {"unitCode", documentDxfUnitCode(projectMap, storedDrawing)}};
}

bool documentDxfNeedsWorker(const Json& request) {
    const auto drawing = request.find("drawing");
    if (drawing == request.end() || !drawing->is_object()) return false;
    const auto source = drawing->find("source");
    if (source == drawing->end() || !source->is_object()) return false;
    const auto objects = source->find("OBJECTS");
    // Exactly 20000 objects are still written on the calling thread; 20001 go to the worker.
    return objects != source->end() && objects->is_array() &&
           objects->size() > kDocumentDxfWorkerThreshold;
}

framework::Future<DxfExportResult> writeDocumentDxf(const Json& request) {
    if (documentDxfNeedsWorker(request)) {
        return framework::runInBackground(request, [](Json& copy) { return writeCadDxf(copy); });
    }
    // Errors are moved into the future so that a caller handles failure in one way, whichever path
    // was taken.
    try {
        return framework::readyFuture(writeCadDxf(request));
    } catch (...) {
        return framework::Future<DxfExportResult>::failed(std::current_exception());
    }
}

MapExportFilePlan planMapExportFiles(int j, const std::optional<MapExportSource>& source) {
    const std::string prefix = "map-" + std::to_string(j);
    MapExportFilePlan plan;
    if (!source) {
        plan.originalName = prefix + "-original.png";
        plan.originalMime = "image/png";
        return plan;
    }
    // The PDF and TIFF flags take precedence over the MIME type, and a type not listed here is
    // named jpg.
    std::string extension = "jpg";
    if (source->isPdf)
        extension = "pdf";
    else if (source->isTiff)
        extension = "tif";
    else if (source->mimeType == "image/png")
        extension = "png";
    else if (source->mimeType == "image/webp")
        extension = "webp";
    plan.originalName = prefix + "-original." + extension;
    plan.originalMime = source->mimeType;
    // These cases get an extra single-page TIFF, which referencedName then prefers. Layer 2 from
    // page 3 of a PDF gives map-2-original.pdf and map-2-page-3.tif, while page 1 of an upright
    // TIFF is referenced directly.
    if (source->isPdf || source->mimeType == "image/webp" || source->orientation != 1 ||
        (source->isTiff && source->page > 1)) {
        plan.tiffPageName = prefix + "-page-" + std::to_string(source->page) + ".tif";
    }
    return plan;
}

void checkMapExportTotal(std::uint64_t totalBytes) {
    // The limit is 512 * 1024 * 1024 bytes, and a total exactly equal to it passes.
    if (totalBytes > 536870912ULL) throw DxfMapExportError(mapFolderTooLargeMessage());
}

}  // namespace quillmark::cad
