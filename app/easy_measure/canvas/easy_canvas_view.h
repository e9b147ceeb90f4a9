#pragma once
// The view mapping of the easy canvas (map pixels to screen pixels under the workspace's zoom,
// offset and turn about the view's centre), the background drawn under the drawing, and the two
// plot area functions of the drawing.

#include <QPointF>
#include <QTransform>

#include "easy_measure/model/easy_workspace_model.h"

namespace quillmark::easycanvas {

class EasyPaintPass;

// The canvas transform of the view: translate to the view's centre, turn, translate back,
// translate by the offset, scale by the zoom.
QTransform viewMatrix(const easy::EasyWorkspaceModel& model);

struct CanvasView {
    // The screen position of a map point: the point-by-point form of viewMatrix and the inverse
    // of the view's viewToImage.
    static QPointF toScreen(const easy::EasyWorkspaceModel& model, easy::EasyPoint p);
};

// The view's zoom floored at 0.0001.
double flooredZoom(const easy::EasyWorkspaceModel& model);

// In screen space: a background override (when not fully transparent), nothing over a geographic
// overlay, a plain fill under map layers, else a plain fill with a 40-pixel grid.
void paintCanvasBackground(EasyPaintPass& pass);

// The plot's area in square feet at the drawing's feet per pixel, and in decimals (শতক).
double polygonAreaSqftOf(const easy::EasyDrawing& drawing, const easy::EasyPlot& plot);
double polygonAreaDecimals(const easy::EasyDrawing& drawing, const easy::EasyPlot& plot);
inline double polygonAreaDecimals(const easy::EasyWorkspaceModel& model,
                                  const easy::EasyPlot& plot) {
    return polygonAreaDecimals(model.drawing(), plot);
}

}  // namespace quillmark::easycanvas
