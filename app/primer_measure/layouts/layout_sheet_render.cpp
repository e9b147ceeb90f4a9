/*
 * Renders one CAD layout to an image: white paper, then each switched-on viewport with its view of
 * the drawing and measures, then the entities drawn on the paper itself. The painter's transforms
 * build on each other, from pixels to sheet to plot to viewport, and each clip is set in the
 * coordinates current at that moment, so their order matters. Each viewport works between a save
 * and a restore, which brings back the plot coordinates for the next one and for the paper
 * entities.
 */
#include "primer_measure/layouts/layout_sheet_render.h"

#include <QRectF>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "cad/cad_painting.h"
#include "primer_measure/document/measure_auto_dimensions.h"
#include "primer_measure/document/measure_symbols.h"
#include "storage/core/storage_errors.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

bool isViewportEntity(const Json& record) {
    const auto kind = record.find("entity");
    return kind != record.end() && kind->is_string() && kind->get<std::string>() == "VIEWPORT";
}

// The stored drawing with the viewport's frozen layers hidden.
Json withFrozenLayersHidden(const Json& stored, const cad::CadDrawing& drawing,
                            const CadViewport& viewport) {
    // The layers are hidden in a copy, as the same stored drawing serves the other viewports with
    // their own frozen layers.
    Json copy = stored;
    const auto frozen = viewport.record().find("frozen_layers");
    if (frozen == viewport.record().end() || !frozen->is_array()) return copy;
    Json& visibility = copy["visibility"];
    // Indexing adds a null entry when "visibility" is absent, so both a missing and a malformed
    // value become an empty object here.
    if (!visibility.is_object()) visibility = Json::object();
    for (const Json& handle : *frozen) {
        // The viewport lists layers by handle while visibility is keyed by name, hence the lookup.
        // Handles without a layer and layers without a name are skipped.
        const auto layer = drawing.layerIndex.find(cad::cadHandleKey(handle));
        if (layer == drawing.layerIndex.end()) continue;
        const auto name = layer->second->find("name");
        if (name == layer->second->end() || name->is_null()) continue;
        visibility[name->is_string() ? name->get<std::string>() : name->dump()] = false;
    }
    return copy;
}

// Qt applies the left factor first: y is flipped, then the point is shifted. With margin m, page
// point (m, m) lands on model point (r.left, r.bottom).
QTransform pageToModel(const cad::CadRect& r) {
    return QTransform::fromScale(1, -1) *
           QTransform::fromTranslate(r.left - cad::kCadPageMargin, r.bottom + cad::kCadPageMargin);
}

}  // namespace

void paintLayoutPaperEntities(const cad::CadDrawing& drawing, QPainter& canvas,
                              const CadLayout& layout, double pixelsPerUnit,
                              const LayoutSheetServices& services) {
    std::optional<cad::CadPainter> painter;
    if (!services.paintPaperEntity) painter.emplace(drawing);
    for (const Json* entity : layout.blockEntities) {
        // A viewport's content is painted by renderLayoutSheet, so its entity is left out here.
        if (isViewportEntity(*entity)) continue;
        if (painter) {
            painter->paintEntity(canvas, *entity, 0, cad::CadAffine{}, pixelsPerUnit);
        } else {
            services.paintPaperEntity(canvas, drawing, *entity, pixelsPerUnit);
        }
    }
}

// Sides are rounded up and kept at one pixel or more. A 420 × 297 sheet at 3000 has a scale of
// about 7.143, so its height of 2121.4 becomes 2122.
QSize layoutSheetPixelSize(const QSizeF& sheet, int longSide) {
    const double a = longSide / std::max(sheet.width(), sheet.height());
    return {std::max(1, static_cast<int>(std::ceil(sheet.width() * a))),
            std::max(1, static_cast<int>(std::ceil(sheet.height() * a)))};
}

QImage renderLayoutSheet(const MeasureDocument& document,
                         std::span<const MeasureMapLayer> mapLayers,
                         const std::string& layoutHandle, int longSide,
                         const LayoutSheetServices& services) {
    const Json* storedAt = storedCadDrawing(document);
    if (!storedAt) throw storage::StorageFormatError(kLayoutNotFound);
    const Json& stored = *storedAt;
    const cad::CadDrawing drawing = cad::CadDrawing::fromJson(stored);
    const CadLayout layout = findCadLayout(drawing, layoutHandle);
    layout.validate();

    const QSizeF sheet = layout.sheetSize();
    const double a = longSide / std::max(sheet.width(), sheet.height());
    QImage image(layoutSheetPixelSize(sheet, longSide), QImage::Format_ARGB32_Premultiplied);
    // QImage reports a failed allocation as a null image, and painting on that would produce
    // nothing.
    if (image.isNull()) throw std::runtime_error("image encoding");
    image.fill(Qt::white);

    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    // A sheet point (x, y) lands on pixel (a·x, a·(H − y)).
    canvas.scale(a, -a);
    canvas.translate(0, -sheet.height());
    canvas.setClipRect(QRectF(QPointF(0, 0), sheet));
    canvas.setClipRect(layout.printableArea(), Qt::IntersectClip);
    // Combined with the sheet transform, not replacing it. The printable area was clipped in sheet
    // units before this line; the plot area after it is in plot units.
    canvas.setTransform(layout.plotTransform(), true);
    canvas.setClipRect(layout.plotArea(), Qt::IntersectClip);

    const cad::CadRect& r = drawing.referenceBounds();
    const QTransform toModel = pageToModel(r);
    for (const CadViewport& viewport : layout.viewports()) {
        if (!viewport.isOn()) continue;
        const Json shown = withFrozenLayersHidden(stored, drawing, viewport);
        const QRectF window = viewport.pageWindow(r);
        canvas.save();
        // Set while the painter is still in paper coordinates; the next line moves it to page
        // coordinates, going page to model to paper.
        canvas.setClipRect(viewport.paperRect(), Qt::IntersectClip);
        canvas.setTransform(toModel * viewport.modelToPaper(), true);

        std::vector<PlacedLabel> labels;
        MeasurePainterInputs in;
        in.document = &document;
        in.mapLayers = mapLayers;
        // Paper units per model unit times pixels per paper unit. A viewport 200 high showing
        // 10000 units at a = 7.143 gives about 0.143.
        in.zoom = viewport.number("height") / viewport.number("VIEWSIZE") * a;
        in.viewport = window;
        in.transparentBackground = true;
        in.labelRegistry = &labels;
        in.cadDrawing =
            services.cadUnderlay ? services.cadUnderlay(shown) : cad::cadUnderlayFromStored(shown);
        installDimensionPainting(in);
        in.paintSymbol = paintSymbol;
        // Runs after the other inputs are filled in, so the hook can replace any of them.
        if (services.configurePainter) services.configurePainter(in);
        // Neither a background nor a grid is painted, so the size only bounds the window.
        MeasurePainter(std::move(in))
            .paintDrawing(canvas,
                          QSizeF(std::max(0.0, window.right()), std::max(0.0, window.bottom())));
        canvas.restore();
    }
    // Painted last so that paper entities lie over the viewports.
    paintLayoutPaperEntities(drawing, canvas, layout, a, services);
    canvas.end();
    return image;
}

}  // namespace quillmark::primer
