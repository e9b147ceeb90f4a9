#pragma once
// Overlay drawing shared by the easy canvas's layers (a path through points, a filled shape with
// a soft glow, a turned text, square handles on an item's points), the dashed outlines of every
// object a pending select action can take, and the select tool's overlays: the selected items,
// the lasso or fence being drawn and the selection box being dragged. Map pixels throughout; a
// size of n screen pixels is n / zoom.

#include <QColor>
#include <QPainterPath>
#include <QString>
#include <string>
#include <vector>

#include "easy_measure/canvas/easy_canvas_painter.h"
#include "easy_measure/canvas/easy_canvas_text.h"

namespace quillmark::easycanvas {

// Moves to the first point and draws lines through the others; closed when asked.
QPainterPath pointsPath(const std::vector<easy::EasyPoint>& points, bool closed = false);

// Fills the path with a blurred glow (sigma: half the glow width in screen pixels) and then with
// the fill colour; without a glow width only the fill.
void glowFillPath(EasyPaintPass& pass, const QPainterPath& path, const QColor& fill,
                  const QColor& glow, double glowWidth);

// Draws the text centred (or aligned) on `position`, turned by `angle` radians.
void drawRotatedText(EasyPaintPass& pass, const QString& text, easy::EasyPoint position,
                     const QColor& colour, int weight, double angle, double size,
                     const QColor& haloColour = Qt::white, double haloWidth = 0, double alignX = 0,
                     double alignY = 0);

// A square of 10 screen pixels on each point with a white border; red on the vertex being
// dragged, blue elsewhere.
void paintVertexHandles(EasyPaintPass& pass, const std::string& kind, int itemIndex,
                        const std::vector<easy::EasyPoint>& points);

// A selection id split into its kind and index; index −1 when the second part is no whole
// number; none when the id is not exactly two parts around ":".
struct SelectionId {
    std::string kind;
    int index = -1;
};
std::optional<SelectionId> parseSelectionId(const std::string& id);

}  // namespace quillmark::easycanvas
