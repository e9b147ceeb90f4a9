#include "tools/map_scrubber/scr_measure_handoff.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "shell/drawing_export/streaming_image_writer.h"
#include "shell/map_sources/map_source.h"
#include "shell/primer_store/measure_document.h"
#include "shell/storage/qmk_bundle.h"

namespace quillmark::mapscrubber {

using Json = nlohmann::ordered_json;

std::string cleanMapName(const std::string& fileName) {
    QString name = QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()));
    name.remove(QRegularExpression(QStringLiteral("\\.[^.]+$")));
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]+")), QStringLiteral("-"));
    name = name.trimmed();
    return name.isEmpty() ? std::string("converted-map") : name.toStdString();
}

std::string dataUrl(const std::string& mime, const std::vector<std::uint8_t>& bytes) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    return "data:" + mime + ";base64," + raw.toBase64().toStdString();
}

double scrFeetPerPixel(double inchPerMile, double dpi) {
    return 5280.0 / (inchPerMile * dpi);
}

namespace {

Json layerRecord(const std::string& name, const ScrHandoffInput& input, bool visible, double fpp) {
    Json layer = Json::object();
    layer["name"] = name;
    layer["x"] = 0.0;
    layer["y"] = 0.0;
    layer["drawWidth"] = static_cast<double>(input.width);
    layer["drawHeight"] = static_cast<double>(input.height);
    layer["rotationDisplayDeg"] = 0.0;
    layer["nativeRotation"] = 0.0;
    layer["visible"] = visible;
    layer["fpp"] = fpp;
    layer["nativeOpacity"] = 1.0;
    return layer;
}

}  // namespace

Json buildScrubHandoffDocument(const ScrHandoffInput& input,
                               std::optional<std::chrono::system_clock::time_point> now) {
    if (input.width < 1 || input.height < 1 || !(input.dpi > 0) || !(input.inchPerMile > 0) ||
        !std::isfinite(input.dpi) || !std::isfinite(input.inchPerMile)) {
        throw std::invalid_argument("scale");
    }
    const double fpp = scrFeetPerPixel(input.inchPerMile, input.dpi);
    const std::string stamp =
        storage::bundleTimeText(now.value_or(std::chrono::system_clock::now()));
    const Json recipe = input.recipe.toJson();
    const std::string pickedUrl = dataUrl(input.sourceMimeType, input.pickedFileBytes);

    Json cleaned = layerRecord(input.baseName + " · পরিষ্কার", input, true, fpp);
    cleaned["imageDataUrl"] = dataUrl("image/png", input.cleanedPng);
    cleaned["nativeSourceFilename"] =
        input.baseName + "-clean_" + std::to_string(static_cast<long long>(std::round(input.dpi))) +
        "dpi.png";
    cleaned["nativePage"] = 1;
    cleaned["nativeSourceDpi"] = input.dpi;
    cleaned["nativeScaleDpi"] = input.dpi;
    cleaned["mapScrubber"] = Json{{"role", "cleaned"}, {"recipe", recipe}};

    Json original = layerRecord(input.baseName + " · মূল", input, false, fpp);
    original["imageDataUrl"] = input.sourceIsPdf && !input.sourcePreviewPng.empty()
                                   ? dataUrl("image/png", input.sourcePreviewPng)
                                   : pickedUrl;
    if (input.sourceIsPdf) original["nativeSourceDataUrl"] = pickedUrl;
    original["nativeSourceFilename"] = input.pickedFileName;
    original["nativePage"] = input.sourcePage;
    if (input.sourceIsPdf || !input.sourceDpi) {
        original["nativeSourceDpi"] = nullptr;
    } else {
        original["nativeSourceDpi"] = *input.sourceDpi;
    }
    if (!input.sourceIsPdf) original["nativeScaleDpi"] = input.dpi;
    original["mapScrubber"] = Json{{"role", "original"}};

    Json transfer = Json::object();
    transfer["schemaVersion"] = 2;
    transfer["originatingTool"] = "pdf-to-jpg";
    transfer["createdAt"] = stamp;
    transfer["name"] = input.baseName;
    transfer["dpi"] = input.dpi;
    transfer["inchPerMile"] = input.inchPerMile;
    transfer["worldFeetPerUnit"] = fpp;
    transfer["pixels"] = Json::array({input.width, input.height});
    Json source = Json::object();
    source["filename"] = input.pickedFileName;
    source["mime"] = input.sourceMimeType;
    source["page"] = input.sourcePage;
    source["bytes"] = input.pickedFileBytes.size();
    transfer["source"] = source;
    transfer["recipe"] = recipe;
    transfer["note"] =
        "Cleaned raster at the export DPI; the untouched original is a hidden layer at the same "
        "placement.";

    Json document = Json::object();
    document["version"] = primer::kMeasureDocumentVersion;
    document["projectName"] = input.baseName;
    document["uploadedFileName"] = input.pickedFileName;
    document["savedAt"] = stamp;
    document["feetPerPixel"] = fpp;
    document["settings"] = Json::object();
    for (const char* key :
         {"currentPoints", "plots", "savedLines", "textObjects", "markers", "dimensions"}) {
        document[key] = Json::array();
    }
    const std::string cleanedUrl = cleaned["imageDataUrl"].get<std::string>();
    document["mapLayersData"] = Json::array({std::move(cleaned), std::move(original)});
    document["imageDataUrl"] = cleanedUrl;
    document["mapScrubberTransfer"] = std::move(transfer);
    return document;
}

framework::Future<std::pair<std::vector<std::uint8_t>, ScrOutputPlan>> renderCleanedPng(
    const mapfolders::MapSourcePtr& source, const ScrRecipe& recipe, ScrRendererFactory renderers) {
    using Result = std::pair<std::vector<std::uint8_t>, ScrOutputPlan>;
    struct Rendering {
        drawing_export::MemoryByteSink sink{65536};
        std::unique_ptr<drawing_export::ScrPngWriter> writer;
        ScrOutputPlan plan;
    };
    try {
        if (!source) throw std::invalid_argument("no map source");
        auto rendering = std::make_shared<Rendering>();
        rendering->plan = planScrubOutput(ScrPageGeometry::fromSource(*source), recipe);
        const ScrOutputPlan& plan = rendering->plan;
        rendering->writer = std::make_unique<drawing_export::ScrPngWriter>(
            rendering->sink, plan.width, plan.height, plan.dpi,
            mapfolders::isTransparentOutput(recipe.output));
        const ScrTileRenderer renderer =
            renderers ? renderers(source) : sourceRegionRenderer(source);
        return streamCleanedRows(renderer, plan, recipe, *rendering->writer).then([rendering] {
            const auto bytes = rendering->sink.bytes();
            return Result(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), rendering->plan);
        });
    } catch (...) {
        return framework::Future<Result>::failed(std::current_exception());
    }
}

ScrHandoffInput scrHandoffInputFor(const mapfolders::MapSource& source,
                                   const std::string& pickedFileName,
                                   const std::vector<std::uint8_t>& pickedFileBytes,
                                   std::vector<std::uint8_t> cleanedPng, const ScrOutputPlan& plan,
                                   double inchPerMile, const ScrRecipe& recipe) {
    ScrHandoffInput input;
    input.cleanedPng = std::move(cleanedPng);
    input.width = plan.width;
    input.height = plan.height;
    input.baseName = cleanMapName(pickedFileName);
    input.pickedFileName = pickedFileName;
    input.pickedFileBytes = pickedFileBytes;
    input.sourceMimeType = mapfolders::sourceMediaType(source);
    input.sourceDpi = source.reportedDpi();
    input.sourcePage = source.page();
    input.sourceIsPdf = source.isPdf();
    if (const auto* native = dynamic_cast<const mapsources::MapSource*>(&source)) {
        input.sourcePreviewPng = native->previewBytes();
    }
    input.dpi = plan.dpi;
    input.inchPerMile = inchPerMile;
    input.recipe = recipe;
    return input;
}

}  // namespace quillmark::mapscrubber
