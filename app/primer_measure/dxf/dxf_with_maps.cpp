/*
 * Exports the drawing as a DXF that refers to its maps as separate image files, in a chain of
 * futures. It asks for a folder, plans the layers one after another, has the CAD writer make the
 * DXF with all the placements, and then saves the map files and last the DXF. A shared run object
 * carries the copy, the layers, the services and the growing plan from step to step. Saving begins
 * after the DXF has been made, so a refusal while planning or writing leaves no files behind.
 */
#include "primer_measure/dxf/dxf_with_maps.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "cad/cad_ac1018_map_reference.h"
#include "cad/cad_ac1018_writer.h"
#include "cad/cad_drawing_model.h"
#include "primer_measure/dxf/annotation_dxf.h"
#include "primer_measure/export/drawing_export.h"
#include "storage/core/project_id.h"
#include "storage/core/storage_errors.h"
#include "storage/workfolders/storage_setup.h"

namespace quillmark::primer {

using framework::Future;
using Json = nlohmann::ordered_json;

const std::string& noProjectFolderMessage() {
    static const std::string text = "ফোল্ডার নির্বাচন করা হয়নি";
    return text;
}
const std::string& noMapImageMessage() {
    static const std::string text = "ম্যাপের মূল ছবি পাওয়া যায়নি";
    return text;
}
const std::string& noTiffMessage() {
    static const std::string text = "TIFF তৈরি হয়নি";
    return text;
}

namespace {

QByteArray byteArray(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

std::vector<std::uint8_t> byteVector(const QByteArray& bytes) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// An empty result stands for failure, be it a null image or an encoder that cannot write the
// format. Callers must test for it and raise their own message.
std::vector<std::uint8_t> encodeImage(const QImage& image, const char* format) {
    if (image.isNull()) return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) return {};
    buffer.close();
    return byteVector(out);
}

// The pixel size the file itself declares; none when it cannot be read.
std::optional<QSize> imageFileSize(const std::vector<std::uint8_t>& bytes) {
    QByteArray data = byteArray(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size wanted is that of the pixels as stored; the orientation travels on its own in the
    // map source.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    return size;
}

// The refusals of the CAD writer's helpers are user messages too.
template <class F>
auto asUserMessage(F fn) -> decltype(fn()) {
    try {
        return fn();
    } catch (const cad::DxfMapExportError& e) {
        throw storage::StorageFormatError(e.what());
    }
}

struct Plan {
    std::vector<MapExportFile> files;
    std::vector<cad::DxfRasterPlacement> placements;
};

// Owns copies of the document, the layers and the services, because the later steps may run after
// the caller's span and references are gone. Each continuation holds the shared pointer, which
// keeps the run alive until the chain ends.
struct Run {
    MeasureDocument copy;
    std::vector<MeasureMapLayer> layers;
    DxfMapExportServices services;
    std::optional<cad::CadReferenceBounds> cadBounds;
    std::string projectId;
    std::uint64_t total = 0;
    Plan plan;
};

// The files and the placement of layer `index` (j = index + 1), then the next layer's.
Future<void> planLayer(const std::shared_ptr<Run>& run, std::size_t index) {
    // Ends the recursion, and also covers an export without layers.
    if (index >= run->layers.size()) return framework::readyFuture();
    const MeasureMapLayer& layer = run->layers[index];
    const int j = static_cast<int>(index) + 1;
    std::optional<cad::MapExportSource> source;
    MapExportFile original;
    QSize size;
    if (layer.source) {
        const MapSourceFile& file = *layer.source;
        source = cad::MapExportSource{};
        source->mimeType = mapSourceMimeType(file);
        source->isPdf = file.isPdf;
        source->isTiff = file.isTiff;
        source->page = file.page;
        source->orientation = file.isPdf ? 1 : imageFileOrientation(file.bytes);
        original.bytes = file.bytes;
        // A PDF, or a file whose size cannot be read, takes the size of the layer's image instead.
        if (auto declared = file.isPdf ? std::nullopt : imageFileSize(file.bytes)) {
            size = *declared;
        } else {
            size = layer.image.size();
        }
    } else {
        // A layer without a source file is exported from its image as PNG; the source stays empty,
        // which the file naming below receives as it is.
        original.bytes = encodeImage(layer.image, "png");
        if (original.bytes.empty()) throw std::runtime_error(noMapImageMessage());
        size = layer.image.size();
    }
    const cad::MapExportFilePlan names = cad::planMapExportFiles(j, source);
    original.fileName = names.originalName;
    original.mimeType = names.originalMime;
    // The size has to be counted before the file is moved into the plan, since its bytes are empty
    // afterwards.
    run->total += original.bytes.size();
    run->plan.files.push_back(std::move(original));

    // Starting from a finished future with no page lets layers with and without a TIFF go through
    // the same continuation.
    Future<std::optional<std::vector<std::uint8_t>>> tiff =
        framework::readyFuture(std::optional<std::vector<std::uint8_t>>());
    if (names.tiffPageName) {
        const auto make =
            run->services.tiffPage ? run->services.tiffPage : [](const MeasureMapLayer& l) {
                return framework::readyFuture(layerImageTiff(l));
            };
        tiff = make(layer).then([](const std::vector<std::uint8_t>& bytes) {
            if (bytes.size() < 8) throw std::runtime_error(noTiffMessage());
            return std::optional<std::vector<std::uint8_t>>(bytes);
        });
    }
    return tiff.then(
        [run, index, names, size](const std::optional<std::vector<std::uint8_t>>& page) {
            const MeasureMapLayer& layer = run->layers[index];
            QSize referenced = size;
            if (page) {
                // The reference names the TIFF, so it takes the TIFF's own pixel size.
                if (auto declared = imageFileSize(*page)) referenced = *declared;
                run->total += page->size();
                // The TIFF joins the original in the plan and does not replace it, so both are
                // saved and both count towards the total.
                run->plan.files.push_back({*page, "image/tiff", *names.tiffPageName});
            }
            asUserMessage([&] {
                // The running total is checked after each layer, so an export that grows too large
                // stops at the layer that crosses the limit, before later layers are encoded.
                cad::checkMapExportTotal(run->total);
                run->plan.placements.push_back(cad::DxfRasterPlacement::forMapLayer(
                    run->cadBounds, names.referencedName(), referenced.width(), referenced.height(),
                    layer.x, layer.y, layer.drawWidth, layer.drawHeight, layer.visible,
                    run->copy.feetPerPixel, layer.rotationDeg));
                return 0;
            });
            // The next layer starts once this one is planned, so the files and placements keep the
            // order of the layers.
            return planLayer(run, index + 1);
        });
}

// Saves the files from `index` on, in order.
Future<void> saveFiles(const std::shared_ptr<Run>& run, std::size_t index) {
    if (index >= run->plan.files.size()) return framework::readyFuture();
    // The bytes are moved to the service to avoid a second copy of large images, so the plan can
    // be saved once. The next save starts when this one has finished.
    MapExportFile& file = run->plan.files[index];
    return run->services
        .save(std::move(file.bytes), file.fileName, file.mimeType, run->projectId, run->copy.name)
        .then([run, index](const SavedProjectDocument&) { return saveFiles(run, index + 1); });
}

}  // namespace

// Turns the transformation Qt reports back into the EXIF orientation number, 1 to 8: an image to
// be shown turned by 90 degrees clockwise gives 6. A file that cannot be read, or that asks for no
// change, gives 1.
int imageFileOrientation(const std::vector<std::uint8_t>& bytes) {
    QByteArray data = byteArray(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    switch (reader.transformation()) {
        case QImageIOHandler::TransformationMirror:
            return 2;
        case QImageIOHandler::TransformationRotate180:
            return 3;
        case QImageIOHandler::TransformationFlip:
            return 4;
        case QImageIOHandler::TransformationFlipAndRotate90:
            return 5;
        case QImageIOHandler::TransformationRotate90:
            return 6;
        case QImageIOHandler::TransformationMirrorAndRotate90:
            return 7;
        case QImageIOHandler::TransformationRotate270:
            return 8;
        default:
            return 1;
    }
}

std::vector<std::uint8_t> layerImageTiff(const MeasureMapLayer& layer) {
    std::vector<std::uint8_t> bytes = encodeImage(layer.image, "tiff");
    if (bytes.size() < 8) throw std::runtime_error(noTiffMessage());
    return bytes;
}

Future<std::string> exportDxfWithMaps(const MeasureDocument& copy,
                                      std::span<const MeasureMapLayer> mapLayers,
                                      const DxfMapExportServices& services) {
    // Without a scale neither the drawing nor the maps can be placed; say so before asking for a
    // folder, rather than reporting the first map's placement as unusable.
    if (!(copy.feetPerPixel > 0)) {
        return Future<std::string>::failed(
            std::make_exception_ptr(storage::StorageFormatError(kDxfNeedsScale)));
    }
    auto run = std::make_shared<Run>();
    run->copy = copy;
    run->layers.assign(mapLayers.begin(), mapLayers.end());
    run->services = services;
    // Only services left empty get the default here, so a caller can replace one and keep the
    // others.
    if (!run->services.askFolder)
        run->services.askFolder = [] { return workfolders::askProjectFolder(); };
    if (!run->services.save) {
        run->services.save = [](std::vector<std::uint8_t> bytes, std::string name, std::string mime,
                                std::string id, std::string project) {
            return nativeSaveProjectDocument(std::move(bytes), std::move(name), std::move(mime),
                                             std::move(id), std::move(project), std::nullopt);
        };
    }
    return run->services.askFolder()
        .then([run](bool answered) {
            if (!answered) throw storage::StorageFormatError(noProjectFolderMessage());
            if (const Json* stored = storedCadDrawing(run->copy)) {
                asUserMessage([&] {
                    // Refused before the layers are planned, so no image is encoded for an export
                    // that cannot succeed.
                    cad::refuseLiveCadImages(*stored);
                    return 0;
                });
                // The bounds must be set before planLayer runs, because each placement is worked
                // out from them. Without a CAD drawing they stay empty.
                run->cadBounds = cad::CadDrawing::fromJson(*stored).referenceBounds();
            }
            // One id is made per export and passed with each save, so the maps and the DXF belong
            // together.
            run->projectId = storage::newProjectId();
            return planLayer(run, 0);
        })
        .then([run] {
            const std::string annotations = writeAnnotationDxf(run->copy);
            const Json request = asUserMessage([&] {
                // By now each layer has added its placement, so the request holds the complete
                // list in layer order.
                return cad::buildDocumentDxfRequest(run->copy.projectMap,
                                                    storedCadDrawing(run->copy), annotations,
                                                    run->plan.placements);
            });
            return cad::writeDocumentDxf(request);
        })
        .then([run](const cad::DxfExportResult& result) {
            // The result arrives as const, so its bytes are copied once; the shared pointer then
            // carries them past the map saves and lets the last step move them out.
            auto dxf = std::make_shared<std::vector<std::uint8_t>>(result.bytes);
            // The DXF goes last, so the files it refers to are already saved when it appears. Its
            // path is what the export returns.
            return saveFiles(run, 0).then([run, dxf] {
                return run->services.save(std::move(*dxf), safeFileName(run->copy.name) + ".dxf",
                                          "application/dxf", run->projectId, run->copy.name);
            });
        })
        .then([](const SavedProjectDocument& saved) { return saved.path; });
}

}  // namespace quillmark::primer
