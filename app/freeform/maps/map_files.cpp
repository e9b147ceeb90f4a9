#include "freeform/maps/map_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "freeform/document/project_document.h"
#include "freeform/maps/map_upload.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

constexpr const char* kPdf = "application/pdf";
// A PDF page is rendered at 3 pixels per point.
constexpr double kPdfRenderScale = 3;
constexpr double kPdfPointsPerInch = 72;
// The viewport assumed before the canvas has been laid out.
constexpr double kFallbackViewportWidth = 390;
constexpr double kFallbackViewportHeight = 600;
constexpr double kViewportShare = 0.82;
constexpr double kPointsMargin = 1.15;
constexpr double kFitMargin = 34;

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// A size that is missing, not a number or zero counts as one pixel.
double atLeastOnePixel(double value) {
    if (!std::isfinite(value) || value == 0) return 1;
    return std::max(value, 1.0);
}

}  // namespace

std::string mapSourceKey(const std::string& layerId) {
    return "map-source:" + layerId;
}

std::string mapFileMediaType(const std::string& fileName) {
    std::string name = fileName;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (endsWith(name, ".pdf")) return kPdf;
    if (endsWith(name, ".jpg") || endsWith(name, ".jpeg")) return "image/jpeg";
    if (endsWith(name, ".png")) return "image/png";
    if (endsWith(name, ".webp")) return "image/webp";
    if (endsWith(name, ".tif") || endsWith(name, ".tiff")) return "image/tiff";
    return "application/octet-stream";
}

MapFileCheck checkMapFileType(const std::string& fileName) {
    MapFileCheck check;
    check.mediaType = mapFileMediaType(fileName);
    check.ok = check.mediaType != "application/octet-stream";
    if (!check.ok) check.message = "শুধু PDF, JPG, PNG, WebP বা TIFF ফাইল নির্বাচন করুন।";
    return check;
}

framework::Future<std::optional<storage::PickedFile>> pickMapFile() {
    return storage::pickSingleFile(
        {kPdf, "image/jpeg", "image/png", "image/webp", "image/tiff", "image/x-tiff"});
}

std::vector<CanvasPoint> mapPlacementPoints(const ProjectDocument& document) {
    std::vector<CanvasPoint> points;
    for (const auto& point : document.exactPoints) {
        if (point && std::isfinite(point->x) && std::isfinite(point->y))
            points.push_back({point->x, point->y});
    }
    if (!points.empty()) return points;
    for (const auto& point : document.points) points.push_back({point.x, point.y});
    return points;
}

MapPlacement initialMapPlacement(const std::vector<CanvasPoint>& points, double viewportHeight,
                                 double viewportWidth, double imageHeight, double imageWidth,
                                 double panX, double panY, double zoom) {
    if (!(viewportWidth > 0) || !(viewportHeight > 0)) {
        viewportWidth = kFallbackViewportWidth;
        viewportHeight = kFallbackViewportHeight;
    }
    imageWidth = atLeastOnePixel(imageWidth);
    imageHeight = atLeastOnePixel(imageHeight);
    // A zoom that is not a number is taken as the smallest one as well.
    zoom = std::isfinite(zoom) ? std::max(zoom, 0.0001) : 0.0001;
    if (!std::isfinite(panX)) panX = 0;
    if (!std::isfinite(panY)) panY = 0;

    double width = 0;
    double centreX = 0;
    double centreY = 0;
    if (points.size() < 2) {
        width = viewportWidth * kViewportShare / zoom;
        centreX = (viewportWidth / 2 - panX) / zoom;
        centreY = (viewportHeight / 2 - panY) / zoom;
    } else {
        double minX = std::numeric_limits<double>::infinity();
        double minY = minX;
        double maxX = -minX;
        double maxY = -minX;
        for (const CanvasPoint& p : points) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        width = std::max({maxX - minX, maxY - minY, 1.0}) * kPointsMargin;
        centreX = (minX + maxX) / 2;
        centreY = (minY + maxY) / 2;
    }
    double height = imageHeight * width / imageWidth;
    if (points.empty()) {
        const double limit = viewportHeight * kViewportShare / zoom;
        if (height > limit) {
            const double factor = limit / height;
            width *= factor;
            height *= factor;
        }
    }
    MapPlacement placement;
    placement.x = centreX - width / 2;
    placement.y = centreY - height / 2;
    placement.width = width;
    placement.height = height;
    placement.provisional = true;
    return placement;
}

MapLayer buildMapLayer(FreeformWorkspace& workspace, const storage::PickedFile& file,
                       const std::string& mediaType, const mapfolders::MapSource& source,
                       bool lowQuality) {
    const bool pdf = mediaType == kPdf;
    const double width = source.sourceWidth();
    const double height = source.sourceHeight();

    // The resolution: the file's own bytes first; for an image without one there, what the
    // native side read when it opened the file.
    const MapUnderlayState& underlay = mapUnderlayOf(workspace);
    const RasterDpiSniffer& sniff =
        underlay.sniffDpi ? underlay.sniffDpi : mapSourceServices().sniffDpi;
    RasterDpi sniffed = sniff ? sniff(file.bytes, mediaType) : RasterDpi{};
    if (sniffed.dpi && !(*sniffed.dpi > 0)) sniffed.dpi.reset();
    if (!pdf && !sniffed.dpi) {
        const std::optional<double> reported = source.reportedDpi();
        if (reported && *reported > 0) {
            sniffed.dpi = *reported;
            sniffed.source = mediaType == "image/tiff"  ? "TIFF tags"
                             : mediaType == "image/png" ? "PNG pHYs"
                                                        : "JPEG EXIF";
        }
    }

    MapLayer layer;
    layer.id = workspace.ids().prefixedId("map");
    layer.name = file.name;
    layer.mediaType = mediaType;
    layer.pageIndex = 0;
    layer.visible = true;
    layer.locked = true;
    layer.opacity = 1.0;
    const ProjectDocument& document = workspace.document();
    const ViewportSize viewport = workspace.viewportSize();
    layer.placement =
        initialMapPlacement(mapPlacementPoints(document), viewport.height, viewport.width, height,
                            width, workspace.panX(), workspace.panY(), workspace.zoom());

    MapSourceMeta& meta = layer.sourceMeta;
    meta.size = static_cast<double>(file.bytes.size());
    if (pdf) {
        meta.originalDpi = kPdfPointsPerInch;
    } else if (sniffed.dpi) {
        meta.originalDpi = *sniffed.dpi;
    }
    if (!sniffed.source.empty()) meta.dpiSource = sniffed.source;
    meta.originalWidth = pdf ? width / kPdfRenderScale : width;
    meta.originalHeight = pdf ? height / kPdfRenderScale : height;
    meta.processedRatio = 1.0;
    meta.qualityMode = lowQuality ? "low" : "high";

    MapRenderMeta& render = layer.renderMeta;
    render.width = width;
    render.height = height;
    render.pageCount = source.pageCount();
    if (pdf) {
        render.pdfPageWidth = width / kPdfRenderScale;
        render.pdfPageHeight = height / kPdfRenderScale;
    }
    render.renderScale = pdf ? kPdfRenderScale : 1.0;

    layer.storageRef = MapStorageRef{"file", mapSourceKey(layer.id), Json::object()};
    return layer;
}

void fitViewToMapLayer(FreeformWorkspace& workspace, const MapLayer& layer) {
    if (!layer.placement) return;
    const ViewportSize viewport = workspace.viewportSize();
    if (!(viewport.width > 0) || !(viewport.height > 0)) return;
    const MapPlacement& p = *layer.placement;
    workspace.zoomToRect(CanvasRect{p.x, p.y, p.x + p.width, p.y + p.height},
                         EdgeInsets::all(kFitMargin));
}

}  // namespace quillmark::freeform
