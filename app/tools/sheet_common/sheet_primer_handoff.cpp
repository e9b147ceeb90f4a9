/*
 * Turns the visible sheets of either tool's project into a measure document for Primer and opens
 * the measuring tool with it. buildHandoff checks the project and writes one layer per sheet with
 * its file as a data URL; buildSplicePrimerHandoff then amends that document layer by layer,
 * relying on both walking the sheets in the same order. Cropped copies are made beforehand from
 * tiles fetched one after another and painted into a PNG. sendSheetsToPrimer runs the whole
 * sequence of check, question, build and open, and looks again after each wait whether its screen
 * is still alive.
 */
#include "tools/sheet_common/sheet_primer_handoff.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <algorithm>
#include <any>
#include <cmath>
#include <memory>

#include "maps/sources/map_source.h"
#include "maps/sources/map_tile_renderer.h"
#include "shell/launcher/tool_launcher.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/handoffs/handoff_arguments.h"
#include "tools/sheet_common/map_splice_model.h"
#include "tools/sheet_common/rescaler_project_ops.h"
#include "tools/sheet_common/sheet_export_render.h"
#include "tools/sheet_common/sheet_painter.h"
#include "tools/sheet_common/sheet_scale.h"

namespace quillmark::sheets {

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kPdfMime = "application/pdf";
// Pixel budget of a cropped copy: 6000 × 6000 just fits, and larger crops are scaled down by
// croppedCopySize.
constexpr double kMaxCopyPixels = 36'000'000;
// Longest side of a requested tile in output pixels. How much of the sheet it covers depends on
// the scale, see renderSheetRegionTiles.
constexpr double kTilePixels = 2048;

std::string base64Of(const std::vector<std::uint8_t>& bytes) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    return raw.toBase64().toStdString();
}

std::string dataUrlOf(const std::string& mime, const std::vector<std::uint8_t>& bytes) {
    return "data:" + mime + ";base64," + base64Of(bytes);
}

// Gives an empty vector when the source holds no bytes; dataUrlOf then yields a URL with nothing
// after the comma.
std::vector<std::uint8_t> sourceBytesOf(const SheetSourceFile& source) {
    const SourceBytes& bytes = source.bytes();
    return bytes ? std::vector<std::uint8_t>(bytes->begin(), bytes->end())
                 : std::vector<std::uint8_t>();
}

bool endsWith(const std::string& text, const std::string& ending) {
    // The length is compared first, as the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string lowerCase(std::string text) {
    // The bytes go through unsigned char because std::tolower is undefined for negative values,
    // which the bytes of a UTF-8 name can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Centre, rotation and scale of the layer: the stored ones, or the nearest similarity of a
// fitted affine.
struct LayerPlacement {
    SheetPoint centre;
    double rotation = 0;
    double scale = 1;
};

// A fitted affine wins over the stored centre, rotation and scale. The similarity is taken about
// the middle of the image, (200, 150) for a 400 × 300 sheet, because the layer's box is later laid
// out around that point.
LayerPlacement layerPlacement(const SheetLayer& sheet) {
    if (!sheet.affine) return {sheet.center, sheet.rotation, sheet.scale};
    const SimilarityParts parts =
        nearestSimilarity(*sheet.affine, {sheet.imageWidth() / 2.0, sheet.imageHeight() / 2.0});
    return {parts.centre, parts.rotationDeg, parts.scale};
}

// Records the placement as stored, not the approximated one that layerEntry draws with, so the
// exact affine still travels in the document. The source is dereferenced without a test: callers
// must pass sheets from sheetsForPrimer, which have one.
Json rescalerBlock(const SheetLayer& sheet, bool reference) {
    const SheetSourceFile& source = *sheet.source;
    Json block = Json::object();
    block["mapId"] = sheet.id;
    block["role"] = std::string(enumName(sheet.group));
    block["surveyType"] = sheet.surveyType;
    block["color"] = sheet.color;
    block["reference"] = reference;
    block["inchPerMile"] = optionalNumber(sheet.inchPerMile);
    block["dpi"] = optionalNumber(sheet.dpi);
    // A missing source of the dpi is written as null, so the key is present either way. The
    // "affine" key below differs: it is left out when the sheet has none, and affineApproximated
    // tells the two cases apart.
    block["dpiSource"] = sheet.dpiSource ? Json(dpiSourceJsonText(*sheet.dpiSource)) : Json();
    block["center"] = Json{{"x", sheet.center.x}, {"y", sheet.center.y}};
    block["rotation"] = sheet.rotation;
    block["scale"] = sheet.scale;
    if (sheet.affine) {
        const RescAffine& t = *sheet.affine;
        block["affine"] = Json::array({t.a, t.b, t.c, t.d, t.tx, t.ty});
    }
    block["affineApproximated"] = sheet.affine.has_value();
    Json file = Json::object();
    file["filename"] = source.filename;
    file["mime"] = source.mime;
    file["page"] = source.page;
    file["width"] = source.width;
    file["height"] = source.height;
    file["bytes"] = source.byteCount();
    file["crc32"] = source.crc32();
    block["source"] = std::move(file);
    block["masksNotTransferred"] = sheet.masks.size();
    return block;
}

// Everything that places the layer comes from layerPlacement, so a sheet with an affine goes out
// as its nearest similarity. The stored values are added only in the nested "rescaler" block.
Json layerEntry(const SheetLayer& sheet, bool reference, double feetPerUnit,
                const PrimerPreviews& pdfPreviews) {
    const SheetSourceFile& source = *sheet.source;
    const LayerPlacement placed = layerPlacement(sheet);
    const double drawWidth = source.width * placed.scale;
    const double drawHeight = source.height * placed.scale;
    const bool pdf = source.mime == kPdfMime;
    const std::vector<std::uint8_t> bytes = sourceBytesOf(source);
    Json entry = Json::object();
    entry["name"] = sheet.name;
    // x and y are the top left corner of the unrotated box; the rotation is given separately and
    // leaves the centre in place. A sheet 4000 pixels wide at scale 0.5 is drawn 2000 wide, and
    // with its centre at x = 1500 it starts at 500.
    entry["x"] = placed.centre.x - drawWidth / 2;
    entry["y"] = placed.centre.y - drawHeight / 2;
    entry["drawWidth"] = drawWidth;
    entry["drawHeight"] = drawHeight;
    entry["rotationDisplayDeg"] = placed.rotation;
    entry["nativeRotation"] = placed.rotation;
    entry["visible"] = true;
    // The same value for every layer, because the drawn sizes are already in canvas units and no
    // longer in the sheet's own pixels.
    entry["fpp"] = feetPerUnit;
    const auto preview = pdfPreviews.find(sheet.id);
    // A preview stands in for the picture of a PDF sheet only. If it is missing or empty, the
    // PDF's own bytes go into imageDataUrl, and other formats send their original file there.
    if (pdf && preview != pdfPreviews.end() && !preview->second.empty()) {
        entry["imageDataUrl"] = dataUrlOf("image/png", preview->second);
    } else {
        entry["imageDataUrl"] = dataUrlOf(source.mime, bytes);
    }
    // The PDF travels in full beside its preview, so the preview does not replace the original.
    // For other formats imageDataUrl already is the original.
    if (pdf) entry["nativeSourceDataUrl"] = dataUrlOf(kPdfMime, bytes);
    entry["nativeSourceFilename"] = handoffFileName(source);
    entry["nativePage"] = source.page;
    entry["nativeSourceDpi"] = pdf ? Json() : optionalNumber(source.detectedDpi);
    if (!pdf && sheet.dpi) entry["nativeScaleDpi"] = *sheet.dpi;
    // Opacity is kept in percent and sent as a fraction: 85 becomes 0.85, and values outside 0 …
    // 100 are held at the ends.
    entry["nativeOpacity"] = std::clamp(sheet.opacity / 100.0, 0.0, 1.0);
    entry["rescaler"] = rescalerBlock(sheet, reference);
    return entry;
}

// The scale reference of either tool's project.
const SheetLayer* scaleReferenceOf(const SheetProject& project) {
    return project.scaleReferenceMap();
}
const SpliceSheetLayer* scaleReferenceOf(const SpliceProject& project) {
    return project.scaleReferenceSheet();
}

// Feet per world unit in either tool's project.
std::optional<double> groundScaleOf(const SheetProject& project) {
    return project.feetPerUnit();
}
std::optional<double> groundScaleOf(const SpliceProject& project) {
    return groundFeetPerUnit(project);
}

// One body serves both projects through the overloads above. The checks run before a file is
// encoded and in a fixed order (no sheets, no scale, too many, affine), so a project with several
// problems reports the first.
template <class Project>
Json buildHandoff(const Project& project, bool allowApproximation,
                  const PrimerPreviews& pdfPreviews,
                  std::optional<std::chrono::system_clock::time_point> now) {
    const auto sheets = sheetsForPrimer(project);
    const std::optional<double> feetPerUnit = groundScaleOf(project);
    if (sheets.empty()) throw RescTransferError(RescTransferProblem::noMaps);
    // Written as !(x > 0) so that NaN is refused as well; the finite test catches infinity. A bad
    // value would otherwise reach the layers and the document as their ground scale.
    if (!feetPerUnit || !std::isfinite(*feetPerUnit) || !(*feetPerUnit > 0)) {
        throw RescTransferError(RescTransferProblem::noScale);
    }
    if (sheets.size() > kMaxPrimerMaps) throw RescTransferError(RescTransferProblem::tooMany);
    // Without consent to an approximation, one affine sheet stops the whole hand-off instead of
    // being left out silently.
    if (!allowApproximation) {
        for (const auto* sheet : sheets) {
            if (sheet->affine) throw RescTransferError(RescTransferProblem::affine);
        }
    }
    const auto* reference = scaleReferenceOf(project);
    // The clock is read once, so createdAt and savedAt carry the same time. A caller that passes
    // `now` fixes both.
    const std::string stamp =
        storage::bundleTimeText(now.value_or(std::chrono::system_clock::now()));

    Json layers = Json::array();
    for (const auto* sheet : sheets) {
        // The reference is matched by id. With no reference the first half is false and no layer
        // is marked.
        layers.push_back(
            layerEntry(*sheet, reference && reference->id == sheet->id, *feetPerUnit, pdfPreviews));
    }
    Json transfer = Json::object();
    transfer["schemaVersion"] = 1;
    // This is the value for the Rescaler; buildSplicePrimerHandoff overwrites it for the other
    // tool.
    transfer["originatingTool"] = "comparative-rescaler";
    transfer["createdAt"] = stamp;
    transfer["units"] = "feet";
    transfer["worldFeetPerUnit"] = *feetPerUnit;
    transfer["referenceMapId"] = reference ? Json(reference->id) : Json();
    transfer["maps"] = layers.size();
    transfer["matching"] = project.matching.toJson();
    transfer["note"] =
        "Erase/crop masks and recolouring stay in Rescaler; Primer receives untouched originals.";

    Json document = Json::object();
    document["version"] = "qmk-measure-v1";
    document["projectName"] = project.name;
    document["uploadedFileName"] = project.name;
    document["savedAt"] = stamp;
    document["feetPerPixel"] = *feetPerUnit;
    document["settings"] = Json::object();
    // The lists of drawn things are written out empty, so the new document holds the maps and
    // nothing measured yet.
    for (const char* key :
         {"currentPoints", "plots", "savedLines", "textObjects", "markers", "dimensions"}) {
        document[key] = Json::array();
    }
    // Must be copied before the layers are moved into the document, since `layers` can no longer
    // be read for it afterwards. Element 0 exists because an empty selection was refused above.
    const Json firstUrl = layers.at(0).at("imageDataUrl");
    document["mapLayersData"] = std::move(layers);
    document["imageDataUrl"] = firstUrl;
    document["rescalerTransfer"] = std::move(transfer);
    return document;
}

// Makes the same tests in the same order as buildHandoff, but answers instead of throwing. Affine
// sheets are not reported, because the dialog asks about them next. A change to one set of checks
// belongs in the other too.
template <class Project>
std::optional<RescTransferProblem> sendProblem(const Project& project) {
    const auto sheets = sheetsForPrimer(project);
    const std::optional<double> feetPerUnit = groundScaleOf(project);
    if (sheets.empty()) return RescTransferProblem::noMaps;
    if (!feetPerUnit || !std::isfinite(*feetPerUnit) || !(*feetPerUnit > 0)) {
        return RescTransferProblem::noScale;
    }
    if (sheets.size() > kMaxPrimerMaps) return RescTransferProblem::tooMany;
    return std::nullopt;
}

}  // namespace

// The result holds pointers to the project's own layers in base-first order, so use it before the
// project's sheets change.
std::vector<const SheetLayer*> sheetsForPrimer(const SheetProject& project) {
    std::vector<const SheetLayer*> sheets;
    for (const SheetLayer* sheet : project.sheetsBaseFirst()) {
        if (sheet->visible && sheet->source) sheets.push_back(sheet);
    }
    return sheets;
}

// Keeps the order of project.maps, which becomes the layer order of the document. The pointers
// lead into that container, so adding or removing sheets can leave them dangling.
std::vector<const SpliceSheetLayer*> sheetsForPrimer(const SpliceProject& project) {
    std::vector<const SpliceSheetLayer*> sheets;
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (sheet.visible && sheet.source) sheets.push_back(&sheet);
    }
    return sheets;
}

std::optional<RescTransferProblem> primerSendProblem(const SheetProject& project) {
    return sendProblem(project);
}

std::optional<RescTransferProblem> primerSendProblem(const SpliceProject& project) {
    return sendProblem(project);
}

bool isTiffSource(const SheetSourceFile& source) {
    return source.mime == "image/tiff";
}

// Keeps the name if its ending fits the content, and otherwise appends the extension to the whole
// name. "plan.TIF" stays for a TIFF; "scan.pdf" holding a PNG keeps its ".pdf" and gets the
// extension after it; an empty name starts from "map". Other images may have any ending except
// ".pdf".
std::string handoffFileName(const SheetSourceFile& source) {
    const std::string lower = lowerCase(source.filename);
    bool suits = false;
    if (!source.filename.empty()) {
        if (source.mime == kPdfMime) {
            suits = endsWith(lower, ".pdf");
        } else if (isTiffSource(source)) {
            suits = endsWith(lower, ".tif") || endsWith(lower, ".tiff");
        } else {
            suits = !endsWith(lower, ".pdf");
        }
    }
    if (suits) return source.filename;
    return (source.filename.empty() ? std::string("map") : source.filename) + "." +
           source.extension();
}

// Starts from the whole image and narrows it to the bounding box of each "keep" mask in turn. On
// an image 1000 wide, masks spanning 100 … 600 and 400 … 900 leave 400 … 600. With no such mask
// the result is the full image, and erase masks play no part.
std::optional<SheetRect> sheetCropRect(const SheetLayer& sheet) {
    SheetRect rect{0, 0, sheet.imageWidth(), sheet.imageHeight()};
    for (const SheetMask& mask : sheet.masks) {
        // A "keep" mask without points is passed over; it has no box, and front() below needs a
        // point.
        if (!mask.isKeep() || mask.points.empty()) continue;
        // The box begins at the first point and not at zero, which would pull the origin into
        // every mask.
        SheetRect box{mask.points.front().x, mask.points.front().y, mask.points.front().x,
                      mask.points.front().y};
        for (const SheetPoint& p : mask.points) {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
        rect.left = std::max(rect.left, box.left);
        rect.top = std::max(rect.top, box.top);
        rect.right = std::min(rect.right, box.right);
        rect.bottom = std::min(rect.bottom, box.bottom);
        // Masks that do not overlap, or only touch along an edge, leave no area, and the answer is
        // empty.
        if (!(rect.width() > 0) || !(rect.height() > 0)) return std::nullopt;
    }
    return rect;
}

Json buildPrimerHandoff(const SheetProject& project, bool allowApproximation,
                        const PrimerPreviews& pdfPreviews,
                        std::optional<std::chrono::system_clock::time_point> now) {
    return buildHandoff(project, allowApproximation, pdfPreviews, now);
}

Json buildPrimerHandoff(const SpliceProject& project, bool allowApproximation,
                        const PrimerPreviews& pdfPreviews,
                        std::optional<std::chrono::system_clock::time_point> now) {
    return buildHandoff(project, allowApproximation, pdfPreviews, now);
}

// Root mean square: residuals 3 and 4 give the root of 25 / 2, about 3.54. An empty list gives 0,
// which avoids dividing by zero.
double liveRmse(const std::vector<double>& residuals) {
    if (residuals.empty()) return 0;
    double sum = 0;
    for (double r : residuals) sum += r * r;
    return std::sqrt(sum / static_cast<double>(residuals.size()));
}

// `croppedCopies` is keyed by sheet id. A sheet found there is sent as its crop; the others keep
// the layer buildHandoff wrote and just gain the "mapSplice" block.
Json buildSplicePrimerHandoff(const SpliceProject& project, bool allowApproximation,
                              const std::map<std::int64_t, CroppedSheetCopy>& croppedCopies,
                              const PrimerPreviews& pdfPreviews,
                              std::optional<std::chrono::system_clock::time_point> now) {
    Json document = buildPrimerHandoff(project, allowApproximation, pdfPreviews, now);
    // Layer i belongs to sheet i only because buildHandoff made the same selection from the same
    // unchanged project. Sorting or filtering in one place alone would attach crops to the wrong
    // sheets.
    const auto sheets = sheetsForPrimer(project);
    Json& layers = document["mapLayersData"];
    for (std::size_t i = 0; i < sheets.size() && i < layers.size(); ++i) {
        const SpliceSheetLayer& sheet = *sheets[i];
        Json& entry = layers[i];
        const auto copy = croppedCopies.find(sheet.id);
        const bool cropped = copy != croppedCopies.end();
        Json block = Json::object();
        block["sheetId"] = sheet.id;
        block["order"] = i;
        block["reference"] = sheet.group == RescGroup::base;
        block["joined"] = sheet.joined;
        block["locked"] = sheet.locked;
        block["croppedCopy"] = cropped;
        if (cropped) {
            const SheetRect& r = copy->second.rect;
            block["cropLocalRect"] = Json::array({r.left, r.top, r.right, r.bottom});
        }
        // A cropped copy was painted through the masks, so none is left behind; otherwise the
        // count tells how many were.
        block["masksNotTransferred"] = cropped ? std::size_t{0} : sheet.masks.size();
        entry["mapSplice"] = std::move(block);
        if (!cropped) continue;

        // The copy shows only the crop: its centre carried by the sheet's placement (the
        // nearest similarity of an affine), its size by the placement's scale.
        const CroppedSheetCopy& c = copy->second;
        const LayerPlacement placed = layerPlacement(sheet);
        const RescAffine p = sheetPlacementTransform(
            placed.centre, sheet.imageWidth(), sheet.imageHeight(), placed.rotation, placed.scale);
        // Take a 1000 × 800 sheet centred on (0, 0), unrotated at scale 2, with the crop 0 … 200
        // by 0 … 100. The crop's centre (100, 50) lands on (-800, -700) and its size becomes 400 ×
        // 200, so x = -1000 and y = -800, just where the sheet's own corner lies.
        const SheetPoint w =
            p.apply({(c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2});
        const double k = p.scaleFactor();
        const double drawWidth = c.rect.width() * k;
        const double drawHeight = c.rect.height() * k;
        entry["x"] = w.x - drawWidth / 2;
        entry["y"] = w.y - drawHeight / 2;
        entry["drawWidth"] = drawWidth;
        entry["drawHeight"] = drawHeight;
        entry["imageDataUrl"] = dataUrlOf("image/png", c.png);
        // The full PDF must not travel with a cropped layer, which is now described by its PNG
        // alone. For other formats the key does not exist and erase does nothing.
        entry.erase("nativeSourceDataUrl");
        entry["nativeSourceFilename"] = sheet.name + "-crop.png";
        entry["nativePage"] = 1;
        entry["nativeSourceDpi"] = nullptr;
        if (sheet.dpi && c.rect.width() > 0) {
            // The dpi follows the copy's resolution: a crop 8000 pixels wide stored at 6000 turns
            // 300 dpi into 225. This replaces the value layerEntry wrote, or adds one for a PDF
            // sheet, which had none.
            entry["nativeScaleDpi"] = *sheet.dpi * c.width / c.rect.width();
        }
    }
    // The first layer may have become a crop, so the document's own picture is taken from it
    // again.
    if (!layers.empty()) document["imageDataUrl"] = layers.at(0).at("imageDataUrl");
    document["rescalerTransfer"]["originatingTool"] = "map-splice";

    const std::optional<double> feetPerUnit = groundScaleOf(project);
    const SpliceSheetLayer* reference = nullptr;
    // Searches all sheets of the project, hidden ones included, so the reference named here need
    // not appear in sheetOrder.
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (sheet.group == RescGroup::base) {
            reference = &sheet;
            break;
        }
    }
    Json transfer = Json::object();
    transfer["schemaVersion"] = 1;
    transfer["originatingTool"] = "map-splice";
    Json order = Json::array();
    for (const auto* sheet : sheets) order.push_back(sheet->id);
    transfer["sheetOrder"] = std::move(order);
    transfer["referenceSheetId"] = reference ? Json(reference->id) : Json();
    transfer["worldFeetPerUnit"] = optionalNumber(feetPerUnit);
    Json joints = Json::array();
    // The live joint check: each sheet with a joint whose errors can be measured as the sheets
    // lie now, in project order.
    for (const SpliceSheetLayer& sheet : project.maps) {
        const auto joint = project.joints.find(sheet.id);
        if (joint == project.joints.end()) continue;
        const std::optional<std::vector<double>> residuals =
            currentResiduals(project, joint->second);
        if (!residuals) continue;
        // The entry starts as the joint's own stored form, and the errors measured just now are
        // added beside it under "live" names.
        Json item = joint->second.toJson();
        item["liveResiduals"] = *residuals;
        item["liveRmse"] = liveRmse(*residuals);
        joints.push_back(std::move(item));
    }
    transfer["joints"] = std::move(joints);
    transfer["note"] =
        "Crop/erase masks and colour lines stay in Map Splice unless a cropped copy was "
        "requested; Primer receives untouched originals.";
    document["mapSpliceTransfer"] = std::move(transfer);
    return document;
}

// ---- tiles and cropped copies ----

PrimerTileSource primerTileSourceOf(const mapsources::MapSource& source) {
    return {source.id(), source.isPdf()};
}

namespace {

// State of one run of tile requests. `rects` and `sizes` are parallel lists, and `next` is the
// index of the tile being fetched. The callbacks share ownership of the run, which keeps it alive
// between replies.
struct TileRun {
    mapsources::MapNativeCall call;
    PrimerTileSource source;
    std::vector<SheetRect> rects;
    std::vector<std::pair<int, int>> sizes;
    std::size_t next = 0;
    std::vector<std::pair<SheetRect, QImage>> tiles;
    framework::Promise<std::vector<std::pair<SheetRect, QImage>>> done;
};

// Fetches one tile and calls itself when that tile is stored, so a single request is under way at
// a time and the tiles come back in the order of `rects`. With nothing left, or nothing to begin
// with, it completes the promise.
void fetchNext(const std::shared_ptr<TileRun>& run) {
    if (run->next >= run->rects.size()) {
        run->done.complete(std::move(run->tiles));
        return;
    }
    const SheetRect& rect = run->rects[run->next];
    const auto& [width, height] = run->sizes[run->next];
    const embedding::EncodableValue arguments(embedding::EncodableMap{
        {"id", run->source.id},
        {"left", rect.left},
        {"top", rect.top},
        {"right", rect.right},
        {"bottom", rect.bottom},
        {"width", mapsources::integerValue(width)},
        {"height", mapsources::integerValue(height)},
    });
    framework::Future<embedding::EncodableValue> reply;
    // A call that throws at once is turned into a failed future, so that it ends in the same error
    // branch as a reply that fails later.
    try {
        reply = run->call("renderMapTile", arguments);
    } catch (...) {
        reply = framework::Future<embedding::EncodableValue>::failed(std::current_exception());
    }
    reply
        .then([run](const embedding::EncodableValue& value) {
            // A null reply, empty bytes and bytes that do not decode are all treated as a missing
            // tile and raise the same error.
            const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&value);
            if (value.isNull() || (bytes && bytes->empty())) {
                throw storage::StorageStateError(kTileMissingText);
            }
            QImage image = mapsources::decodeTileReply(value);
            if (image.isNull()) throw storage::StorageStateError(kTileMissingText);
            // `next` still points at this tile here; it moves on only in the completion below,
            // after the image has been stored.
            run->tiles.emplace_back(run->rects[run->next], std::move(image));
        })
        .onComplete([run](const framework::Future<void>& stored) {
            // One failed tile fails the whole run and no further tile is requested, so the caller
            // never gets a picture with gaps.
            if (stored.hasError()) {
                // The images decoded so far go with the run.
                run->tiles.clear();
                run->done.completeError(stored.error());
                return;
            }
            ++run->next;
            fetchNext(run);
        });
}

}  // namespace

framework::Future<std::vector<std::pair<SheetRect, QImage>>> renderSheetRegionTiles(
    const mapsources::MapNativeCall& call, const PrimerTileSource& source, const SheetLayer& sheet,
    const SheetRect& rect, double scale) {
    // Pictures are not asked for above their own resolution, PDF pages up to four times it. A
    // scale that is not finite counts as 1, and the lower limit keeps the division below from
    // giving an endless step.
    const double e =
        std::clamp(std::isfinite(scale) ? scale : 1.0, 0.001, source.isPdf ? 4.0 : 1.0);
    // The side of a tile in image pixels: at scale 0.5 a tile covers 4096 of them and comes back
    // 2048 wide.
    const double step = kTilePixels / e;
    const double imageWidth = sheet.imageWidth();
    const double imageHeight = sheet.imageHeight();
    auto run = std::make_shared<TileRun>();
    run->call = call ? call : mapsources::hostMapNativeCall();
    run->source = source;
    for (double top = std::floor(rect.top); top < rect.bottom; top += step) {
        for (double left = std::floor(rect.left); left < rect.right; left += step) {
            // Tiles are clipped to the image but not to `rect`, so they may reach past it. For 100
            // … 5000 at scale 1 on an image 6000 wide they start at 100, 2148 and 4196, and the
            // last runs to 6000.
            const SheetRect tile{std::max(0.0, left), std::max(0.0, top),
                                 std::min(left + step, imageWidth),
                                 std::min(top + step, imageHeight)};
            if (!(tile.width() > 0) || !(tile.height() > 0)) continue;
            run->rects.push_back(tile);
            // Rounded up so that a part of a pixel still gets one, and at least 1 so that a very
            // thin tile is not requested with size zero.
            run->sizes.emplace_back(std::max(1, static_cast<int>(std::ceil(tile.width() * e))),
                                    std::max(1, static_cast<int>(std::ceil(tile.height() * e))));
        }
    }
    // The future is taken before the run starts, because a run without tiles completes its promise
    // inside fetchNext.
    auto future = run->done.future();
    fetchNext(run);
    return future;
}

// Shrinks both sides by the same factor until the area fits the budget, and never enlarges. 12000
// × 12000 is four times too much, so the scale is 0.5 and the copy 6000 × 6000. Both sides must be
// above zero; the minimum of 1 keeps a thin strip from rounding away.
CroppedCopySize croppedCopySize(double width, double height) {
    CroppedCopySize size;
    size.scale = std::min(1.0, std::sqrt(kMaxCopyPixels / (width * height)));
    size.width = std::max(1, static_cast<int>(std::lround(width * size.scale)));
    size.height = std::max(1, static_cast<int>(std::lround(height * size.scale)));
    return size;
}

framework::Future<std::optional<CroppedSheetCopy>> renderCroppedSheetCopy(
    const mapsources::MapNativeCall& call, const PrimerTileSource& source,
    const SheetLayer& sheet) {
    using Answer = std::optional<CroppedSheetCopy>;
    const std::optional<SheetRect> crop = sheetCropRect(sheet);
    if (!crop) return framework::readyFuture(Answer());
    // The crop is widened to whole pixels, 10.4 … 20.2 becoming 10 … 21, and held inside the
    // image. The masks still cut at their exact edges when the sheet is painted.
    const SheetRect r{std::max(0.0, std::floor(crop->left)), std::max(0.0, std::floor(crop->top)),
                      std::min(sheet.imageWidth(), std::ceil(crop->right)),
                      std::min(sheet.imageHeight(), std::ceil(crop->bottom))};
    if (!(r.width() > 0) || !(r.height() > 0)) return framework::readyFuture(Answer());
    const CroppedCopySize size = croppedCopySize(r.width(), r.height());

    // The sheet alone, with image pixels as world units.
    SheetLayer alone;
    alone.id = sheet.id;
    alone.group = sheet.group;
    alone.name = sheet.name;
    alone.color = sheet.color;
    alone.source = sheet.source;
    alone.masks = sheet.masks;
    alone.surveyType.clear();
    // The copy is painted at full opacity because the layer entry sends the sheet's opacity
    // separately as nativeOpacity. With recolouring off it keeps the sheet's own colours.
    alone.opacity = 100;
    alone.recolor = false;
    alone.visible = true;
    alone.locked = false;
    // Centred on half its size, unrotated and at scale 1, image point (x, y) lies at canvas point
    // (x, y), so the crop rectangle can serve directly as the visible area.
    alone.center = {sheet.imageWidth() / 2, sheet.imageHeight() / 2};
    alone.rotation = 0;
    alone.scale = 1;

    // The callback captures its own copies, so it needs neither `sheet` nor the caller's arguments
    // once the tiles arrive.
    return renderSheetRegionTiles(call, source, sheet, r, size.scale)
        .then([alone, r, size](std::vector<std::pair<SheetRect, QImage>> tiles) -> Answer {
            QImage picture(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined contents. Filling it also makes whatever the masks cut
            // away transparent in the PNG.
            picture.fill(Qt::transparent);
            {
                // The inner scope ends the painter before the picture is encoded.
                QPainter canvas(&picture);
                canvas.setRenderHint(QPainter::SmoothPixmapTransform);
                canvas.setRenderHint(QPainter::Antialiasing);
                // Points pass through the translation first and the scale second, the reverse of
                // the calls. With a crop of 100 … 8100 stored 6000 wide, x = 4100 becomes 4000 and
                // then 3000. Separate factors per axis absorb the rounding of the size.
                canvas.scale(size.width / r.width(), size.height / r.height());
                canvas.translate(-r.left, -r.top);
                paintSheetLayer(
                    canvas, alone, r, [&tiles](QPainter& c, const QRectF&, const QRectF&) {
                        for (const auto& [rect, image] : tiles) {
                            c.drawImage(QRectF(rect.left, rect.top, rect.width(), rect.height()),
                                        image);
                        }
                    });
            }
            // The tiles are released before encoding, so they and the PNG do not take up memory at
            // the same time.
            tiles.clear();
            QByteArray encoded;
            QBuffer buffer(&encoded);
            buffer.open(QIODevice::WriteOnly);
            if (!picture.save(&buffer, "PNG")) {
                throw storage::StorageStateError(kTileMissingText);
            }
            CroppedSheetCopy copy;
            // This must be the widened rectangle that the PNG shows, since
            // buildSplicePrimerHandoff derives the layer's position, size and dpi from it.
            copy.rect = r;
            copy.png.assign(encoded.begin(), encoded.end());
            copy.width = size.width;
            copy.height = size.height;
            return copy;
        });
}

// ---- opening the measuring tool ----

std::optional<std::string> primerWorkspaceRefusal(std::size_t mapCount, bool easy) {
    // Only the easy workspace has this limit, and a count equal to it is still accepted.
    if (easy && mapCount > kEasyMeasureMaxMaps) return std::string(kEasyMeasureTooManyMapsText);
    return std::nullopt;
}

// Each workspace gets the document in its own argument type. The future completes without a value,
// as the tool's answer is dropped at the end of both branches.
framework::Future<void> openPrimerWithHandoff(QWidget* context, Json document, bool easy) {
    if (easy) {
        const auto layers = document.find("mapLayersData");
        // A document without a layer list counts as zero maps and passes. Counting has to come
        // before the document is moved into the arguments.
        const std::size_t count =
            layers != document.end() && layers->is_array() ? layers->size() : 0;
        if (const auto refusal = primerWorkspaceRefusal(count, true)) {
            return framework::Future<void>::failed(
                std::make_exception_ptr(storage::StorageStateError(*refusal)));
        }
        EasyMeasureArguments arguments;
        arguments.measureDocument = std::move(document);
        return openToolWithPayload(
                   context, kPrimerEasySlug,
                   handoffScreenBuilder(kPrimerEasySlug, std::any(std::move(arguments))))
            .then([](const std::any&) {});
    }
    PrimerMeasureArguments arguments;
    arguments.projectMap = std::move(document);
    arguments.writable = false;
    return openToolWithPayload(
               context, kPrimerAdvancedSlug,
               handoffScreenBuilder(kPrimerAdvancedSlug, std::any(std::move(arguments))))
        .then([](const std::any&) {});
}

// Each step is a callback of the tool. The steps are captured by value, since the later stages run
// after this function has returned. A closed screen or a cancelled question ends the flow quietly,
// while a problem is told through `say`.
framework::Future<void> sendSheetsToPrimer(const PrimerSendSteps& steps) {
    if (!steps.alive()) return framework::readyFuture();
    if (const auto problem = steps.problem()) return steps.say(*problem);
    return steps.ask().then(
        [steps](const std::optional<PrimerSendChoice>& choice) -> framework::Future<void> {
            if (!choice || !steps.alive()) return framework::readyFuture();
            const PrimerSendChoice chosen = *choice;
            // The limit depends on the chosen workspace, so it can be tested only after the
            // answer, but still before the costly build.
            if (const auto refusal = primerWorkspaceRefusal(steps.mapCount(), chosen.easy)) {
                return steps.say(*refusal);
            }
            return runSheetToolAction<Json>(steps.host, kPrimerBusyText,
                                            [steps, chosen] { return steps.build(chosen); })
                .then([steps, easy = chosen.easy](
                          const std::optional<Json>& document) -> framework::Future<void> {
                    // No document means the build gave no result, and nothing is opened.
                    if (!document || !steps.alive()) return framework::readyFuture();
                    // A tool may supply its own way to open the document; otherwise the standard
                    // one is used.
                    if (steps.open) return steps.open(steps.context, *document, easy);
                    return openPrimerWithHandoff(steps.context, *document, easy);
                });
        });
}

}  // namespace quillmark::sheets
