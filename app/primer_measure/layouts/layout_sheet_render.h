#pragma once
// One CAD layout painted as its author set it up for plotting: a white sheet of the layout's
// paper, each viewport that is on showing its window of model space (the CAD drawing, the
// measured items and the map images, all through the editor's painter) at its own scale, centre
// and twist, and the layout's paper-space entities over them. Layers frozen in a viewport are
// hidden for that viewport only, on a copy of the stored drawing.

#include <QImage>
#include <QPainter>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>

#include "cad/cad_drawing_model.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_painter.h"
#include "primer_measure/layouts/cad_layouts.h"

namespace quillmark::primer {

struct LayoutSheetServices {
    // Paints a stored CAD drawing ("cadDrawing" of the project map, with its edits) as the
    // painter's underlay; the CAD model's own painter of the stored form when not given.
    std::function<std::optional<MeasureCadUnderlay>(const nlohmann::ordered_json& stored)>
        cadUnderlay;
    // Paints one paper-space entity given in paper units (y up) through whatever transform the
    // canvas holds at `pixelsPerUnit` pixels per paper unit; the CAD model's painter when not
    // given.
    std::function<void(QPainter& canvas, const cad::CadDrawing& drawing,
                       const nlohmann::ordered_json& record, double pixelsPerUnit)>
        paintPaperEntity;
    // Sets the painter's remaining hooks (tiled map sources); the dimension and symbol painting
    // of the editor is set before it is called.
    std::function<void(MeasurePainterInputs& inputs)> configurePainter;
};

// Paints the paper-space entities of the layout's block (all but viewports, in block order)
// through the canvas's transform.
void paintLayoutPaperEntities(const cad::CadDrawing& drawing, QPainter& canvas,
                              const CadLayout& layout, double pixelsPerUnit,
                              const LayoutSheetServices& services);

// The pixel size of the sheet image at `longSide` pixels on the longer side:
// max(1, ceil(W·a)) × max(1, ceil(H·a)) with a = longSide ÷ max(W, H).
QSize layoutSheetPixelSize(const QSizeF& sheet, int longSide);

// The layout sheet of `document` (a throw-away copy holding the stored CAD drawing).
// Fails with the layout messages (StorageFormatError): a missing layout, bad paper, refused
// viewports, a bad window, a named view, a bad scale or margins; with "image encoding" when no
// image of that size can be made.
QImage renderLayoutSheet(const MeasureDocument& document,
                         std::span<const MeasureMapLayer> mapLayers,
                         const std::string& layoutHandle, int longSide,
                         const LayoutSheetServices& services = {});

}  // namespace quillmark::primer
