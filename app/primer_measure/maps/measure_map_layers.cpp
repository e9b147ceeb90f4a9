/*
 * Connects map layers with the open native sources they draw from and handles placing a new layer.
 * Live sources sit in a map keyed by the address of the layer's source file: attach fills it,
 * sourceOf and paintLayer look it up, and the release methods take entries out and close them.
 * Placement is a promise held in the editor state; dragging moves the pending corner, while
 * completing or cancelling goes through finishMapPlacement. The scale, image and saving helpers
 * hold no state of their own.
 */
#include "primer_measure/maps/measure_map_layers.h"

#include <algorithm>
#include <cmath>

#include "framework/frame_scheduler.h"
#include "maps/sources/map_source.h"
#include "primer_measure/document/measure_document.h"
#include "measuring/map_loading.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

// Copies the bytes; a source without any gives an empty vector, so callers need no null check.
std::vector<std::uint8_t> sourceBytes(const mapfolders::MapSource& source) {
    const mapfolders::SourceBytes bytes = source.bytes();
    return bytes ? *bytes : std::vector<std::uint8_t>();
}

}  // namespace

// 5280 ÷ inchesPerMile is the feet one map inch covers. At 8 inches per mile that is 660 feet, and
// at 300 dpi 2.2 feet per pixel. Neither argument may be 0.
double feetPerPixelFromScale(double inchesPerMile, double dpi) {
    return 5280.0 / inchesPerMile / dpi;
}

// A PDF point is 1/72 inch, so render scale 3 gives 216 pixels per inch; at 8 inches per mile a
// pixel is 660 ÷ 216, about 3.06 feet.
double feetPerPixelForPdf(double inchesPerMile, double renderScale) {
    return 5280.0 / inchesPerMile / (renderScale * 72.0);
}

MeasureMapSources::~MeasureMapSources() {
    // Whatever is still open when the editor goes is closed with it.
    for (auto& [file, source] : sources_) {
        if (source) source->close();
    }
}

// A null source changes nothing. A layer that already has a source file keeps it, name and bytes
// included, and only the live source is tied to it.
void MeasureMapSources::attach(MeasureMapLayer& layer, mapfolders::MapSourcePtr source) {
    if (!source) return;
    if (!layer.source) {
        auto file = std::make_shared<MapSourceFile>();
        file->fileName = source->fileName();
        file->bytes = sourceBytes(*source);
        file->isPdf = source->isPdf();
        file->isTiff = source->isTiff();
        file->page = source->page();
        layer.source = std::move(file);
    }
    // The key is a bare address that does not keep the file alive, so a layer must be released
    // before its source file is dropped. Layers sharing one file share one live source.
    sources_[layer.source.get()] = std::move(source);
}

mapfolders::MapSourcePtr MeasureMapSources::sourceOf(const MeasureMapLayer& layer) const {
    if (!layer.source) return nullptr;
    const auto it = sources_.find(layer.source.get());
    return it == sources_.end() ? nullptr : it->second;
}

// The entry leaves the map before the source is closed, so a second call cannot close it again; it
// finds no entry and clears the decoded image instead.
void MeasureMapSources::releaseMapSource(MeasureMapLayer& layer) {
    const auto it = layer.source ? sources_.find(layer.source.get()) : sources_.end();
    if (it != sources_.end()) {
        mapfolders::MapSourcePtr source = std::move(it->second);
        sources_.erase(it);
        // The main source is forgotten too when it is the one being closed, so activeSource does
        // not keep pointing at it.
        if (activeSource == source) activeSource.reset();
        if (source) source->close();
        return;
    }
    layer.image = QImage();
}

void MeasureMapSources::releaseAll(MeasureEditor& editor) {
    // Layers are released before the list is cleared, because each lookup needs the layer's source
    // file.
    for (MeasureMapLayer& layer : editor.mapLayers) releaseMapSource(layer);
    editor.mapLayers.clear();
    activeSource.reset();
}

bool MeasureMapSources::paintLayer(QPainter& canvas, const MeasureMapLayer& layer,
                                   const QRectF& destination, const QRectF& visible,
                                   double deviceScale, double opacity, bool requestTiles) const {
    const mapfolders::MapSourcePtr source = sourceOf(layer);
    // The cast gives null both for a layer without a source and for a source of another kind, so
    // one test covers both and the caller falls back to the decoded image.
    auto* tiled = dynamic_cast<mapsources::MapSource*>(source.get());
    if (tiled == nullptr || tiled->closed() || !tiled->renderer()) return false;
    tiled->paint(canvas, destination, visible, deviceScale, requestTiles, opacity);
    return true;
}

// Returns a null image when the preview has no size or the source delivers fewer than width ×
// height × 4 bytes.
QImage mapSourceImage(const mapfolders::MapSource& source) {
    const int w = source.previewWidth();
    const int h = source.previewHeight();
    if (w <= 0 || h <= 0) return QImage();
    const std::vector<std::uint8_t> rgba = source.rgba(w, h);
    if (rgba.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
        return QImage();
    }
    QImage image(rgba.data(), w, h, w * 4, QImage::Format_RGBA8888);
    // The QImage above only borrows the local buffer; the deep copy is what may outlive this
    // function.
    return image.copy();
}

void setSourceData(MeasureMapLayer& layer, const mapfolders::MapSource& source) {
    const std::vector<std::uint8_t> bytes = sourceBytes(source);
    if (source.isPdf()) {
        // An image the layer already holds is reused, so the page is rendered only when there is
        // none.
        QImage page = layer.image.isNull() ? mapSourceImage(source) : layer.image;
        layer.cachedDataUrl = pngDataUrl(page);
    } else {
        layer.cachedDataUrl =
            dataUrlOf("data:" + mapfolders::sourceMediaType(source) + ";base64,", bytes);
    }
    if (!layer.extra.is_object()) layer.extra = Json::object();
    layer.extra["nativeSourceFilename"] = source.fileName();
    layer.extra["nativePage"] = source.page();
    if (const auto dpi = source.reportedDpi()) {
        layer.extra["nativeSourceDpi"] = *dpi;
    } else {
        // Written as null rather than left out, which also replaces a value from an earlier
        // source.
        layer.extra["nativeSourceDpi"] = nullptr;
    }
    if (source.isPdf()) {
        layer.extra["nativeSourceDataUrl"] = dataUrlOf("data:application/pdf;base64,", bytes);
    }
}

std::optional<QRectF> displayBounds(const MeasureEditorState& state) {
    const MeasureEditor& editor = state.editor();
    if (!editor.cadDrawing) return std::nullopt;
    if (state.cadDisplayBounds) {
        // The workspace hook may have no answer yet; the reference extents then serve.
        if (auto bounds = state.cadDisplayBounds()) return bounds;
    }
    double w = 0;
    double h = 0;
    if (editor.cadReferenceBounds) {
        w = editor.cadReferenceBounds->maxX - editor.cadReferenceBounds->minX;
        h = editor.cadReferenceBounds->maxY - editor.cadReferenceBounds->minY;
    }
    // Reference extents x 500 to 1700 and y 0 to 900 give a 1200 by 900 rectangle at (40, 40).
    // Without reference extents it is 1 by 1.
    return QRectF(40, 40, std::max(w, 1.0), std::max(h, 1.0));
}

framework::Future<std::optional<MeasurePoint>> awaitMapPlacement(MeasureEditorState& state,
                                                                 const MeasurePoint& start,
                                                                 const QSizeF& size) {
    framework::Promise<std::optional<MeasurePoint>> answer;
    // A placement still pending (never expected: every other command is refused meanwhile)
    // ends without a place before the new one starts.
    if (state.pendingMapPlacement) cancelMapPlacement(state);
    PendingMapPlacement pending;
    pending.x = start.first;
    pending.y = start.second;
    pending.width = size.width();
    pending.height = size.height();
    // Held weakly, so a pending placement does not keep the editor alive; the pending flag is
    // cleared only if the editor still exists.
    std::weak_ptr<MeasureEditor> editor = state.editorPtr();
    // The flag is cleared before the promise completes, so whoever waits on it already sees the
    // placement as ended.
    pending.complete = [answer, editor](std::optional<MeasurePoint> corner) {
        if (auto e = editor.lock()) e->mapPlacementPending = false;
        answer.complete(corner);
    };
    state.enterMapPlacement(std::move(pending));
    MeasureEditorState* target = &state;
    // Completion is tested first because the state pointer is raw and must not be touched once the
    // placement has ended.
    framework::afterThisFrame([target, answer] {
        // The placement may have ended (and the state with it) before the frame came.
        if (!answer.isCompleted() && !target->disposed()) target->zoomToFit();
    });
    return answer.future();
}

// Only moves the preview; the future stays open until the placement is completed or cancelled.
// Without a pending placement it does nothing.
void dragMapPlacement(MeasureEditorState& state, const MeasurePoint& corner) {
    if (!state.pendingMapPlacement) return;
    state.pendingMapPlacement->x = corner.first;
    state.pendingMapPlacement->y = corner.second;
    state.repaint();
}

void completeMapPlacement(MeasureEditorState& state, const MeasurePoint& corner) {
    state.finishMapPlacement(corner);
}

void cancelMapPlacement(MeasureEditorState& state) {
    // The empty corner is what the waiting caller receives as "no place chosen".
    state.finishMapPlacement(std::nullopt);
}

}  // namespace quillmark::primer
