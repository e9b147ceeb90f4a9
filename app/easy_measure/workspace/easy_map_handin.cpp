#include "easy_measure/workspace/easy_map_handin.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "easy_measure/workspace/easy_project_loading.h"
#include "shell/common/data_url.h"
#include "storage/handoffs/handoff_arguments.h"

namespace quillmark::easy {

using Json = nlohmann::ordered_json;

namespace {

// A long refusal stays up long enough to be read.
constexpr int kLongHintMs = 5000;

bool positiveFinite(double value) {
    return std::isfinite(value) && value > 0;
}

std::optional<double> positiveNumberAt(const Json& map, const char* key) {
    const auto found = map.find(key);
    if (found == map.end() || !found->is_number()) return std::nullopt;
    const double value = found->get<double>();
    return positiveFinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The reader's rule: a layer is skipped only when "visible" is exactly false.
bool visibleLayer(const Json& entry) {
    return entry.is_object() && entry.value("visible", Json(true)) != Json(false);
}

// The image the reader would open for a layer: the native source when the layer names one,
// else its shown image.
std::optional<std::vector<std::uint8_t>> layerBytes(const Json& entry) {
    if (const auto native = entry.find("nativeSourceDataUrl"); native != entry.end()) {
        return decodeDataUrlBytes(*native);
    }
    if (const auto image = entry.find("imageDataUrl"); image != entry.end()) {
        return decodeDataUrlBytes(*image);
    }
    return std::nullopt;
}

// More visible maps than the workspace holds; told without reading any map.
bool tooManyHandedMaps(const Json& document) {
    if (!document.is_object()) return false;
    const auto layers = document.find("mapLayersData");
    if (layers == document.end() || !layers->is_array()) return false;
    std::size_t visible = 0;
    for (const Json& entry : *layers) {
        if (visibleLayer(entry)) ++visible;
    }
    return visible > kEasyMeasureMaxMaps;
}

}  // namespace

std::optional<QString> mapHandInProblem(const Json& document) {
    if (!document.is_object()) return QString::fromUtf8(kMapHandInFailedText);
    const auto layers = document.find("mapLayersData");
    // Without a layer list the reader finds nothing and says so itself.
    if (layers == document.end() || !layers->is_array()) return std::nullopt;
    if (tooManyHandedMaps(document)) return QString::fromUtf8(kEasyMeasureTooManyMapsText);
    for (const Json& entry : *layers) {
        if (!visibleLayer(entry)) continue;
        const auto bytes = layerBytes(entry);
        if (!bytes || bytes->empty()) return QString::fromUtf8(kMapHandInFailedText);
    }
    return std::nullopt;
}

void placeHandedMaps(EasyWorkspaceModel& model, primer_store::TransferredMaps maps) {
    Json document = std::move(maps.document);
    std::vector<mapfolders::MapImageLayer> layers = std::move(maps.layers);

    // The sender's feet per world unit.
    double worldFpp = model.drawing().feetPerPixel;
    if (const auto given = positiveNumberAt(document, "feetPerPixel")) {
        worldFpp = *given;
    } else if (!layers.empty() && positiveFinite(layers.front().fpp)) {
        worldFpp = layers.front().fpp;
    }

    // World units to map 1's pixels: map 1's corner goes to the origin and its drawn width to
    // its image width. A uniform scale and a shift keep every rotation about its own centre.
    double k = 1.0;
    double originX = 0.0;
    double originY = 0.0;
    if (!layers.empty()) {
        const auto& first = layers.front();
        originX = first.x;
        originY = first.y;
        const double natural = first.source ? first.source->sourceWidth() : 0.0;
        if (positiveFinite(natural) && positiveFinite(first.drawWidth)) {
            k = natural / first.drawWidth;
        }
    }
    for (auto& layer : layers) {
        const double perWorldUnit = positiveFinite(layer.fpp) ? layer.fpp : worldFpp;
        const double imageWidth = layer.source ? layer.source->sourceWidth() : 0.0;
        // Feet per pixel of the layer's own image.
        layer.fpp = positiveFinite(imageWidth) && positiveFinite(layer.drawWidth)
                        ? perWorldUnit * layer.drawWidth / imageWidth
                        : perWorldUnit / k;
        layer.x = (layer.x - originX) * k;
        layer.y = (layer.y - originY) * k;
        layer.drawWidth *= k;
        layer.drawHeight *= k;
    }
    document["feetPerPixel"] = worldFpp / k;
    const auto mapType = document.find("mapType");
    if (!layers.empty() && (mapType == document.end() || !mapType->is_string() ||
                            mapType->get_ref<const std::string&>().empty())) {
        const auto& first = layers.front();
        document["mapType"] = first.source && first.source->isPdf() ? "pdf" : "image";
    }

    const double previousInchPerMile = model.project.inchPerMile;
    // A document of the wrong shape stops here with the model untouched.
    model.loadProjectJson(document);
    model.closeMapSources();
    model.maps = std::move(layers);
    if (maps.adaptLabelSize) {
        model.applyMapScaleToLabels(model.project.inchPerMile, previousInchPerMile);
    }
    model.history.clear();
    model.history.push(model.drawing(), "প্রজেক্ট লোড");
    model.setToolMode(toolmode::kPan);
    model.notifyListeners();
}

primer_store::EasyMapOpener handInMapOpener(EasyWorkspace& workspace) {
    const auto options = resolvedMapLoadingOptions(workspace.options().maps);
    EasyWorkspace* ws = &workspace;
    // Each newly rendered piece of a map repaints the canvas.
    auto repaint = workspace.guarded([ws] {
        ws->repaintCounter().setValue(ws->repaintCounter().value() + 1);
        ws->model().notifyListeners();
    });
    return [open = options.openMapSource, repaint](
               const std::string& name, const std::vector<std::uint8_t>& bytes, int page) {
        storage::PickedFile file;
        file.name = name;
        file.bytes = bytes;
        return open(file, std::max(1, page), repaint)
            .then([](const mapfolders::MapSourcePtr& source) {
                if (!source) throw std::runtime_error("map source not opened");
                return source;
            });
    };
}

bool refuseMapHandIn(EasyWorkspace& workspace, const Json& document) {
    const auto problem = mapHandInProblem(document);
    if (!problem) return false;
    workspace.showHint(*problem, tooManyHandedMaps(document) ? kLongHintMs : kDefaultHintMs);
    return true;
}

}  // namespace quillmark::easy
