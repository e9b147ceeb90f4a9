#pragma once
// The angle between the two sides that meet at a plot corner: an amber arc inside the corner and
// a boxed text with the angle in whole degrees. By default at the point the user moves or picks;
// with the view setting showAnglesAlways at every corner of every polygon plot and of the plot
// being drawn. Drawn only over a base (a map, a survey frame or a geographic underlay), in
// exported images too.

#include <string>
#include <vector>

#include "easy_measure/canvas/easy_canvas_painter.h"

namespace quillmark::easycanvas {

// One angle ready to draw, in map pixels and radians (map y down).
struct VertexAngleMark {
    easy::EasyPoint vertex;
    double radius = 0;
    double startAngle = 0;  // direction of the previous corner
    double sweep = 0;       // to the next corner, within (-π, π]
    double degrees = 0;     // 0..180, the angle between the sides
    double textDirection = 0;
    easy::EasyPoint labelPosition;
    std::string text;  // whole degrees in Bengali digits and "°"
};

// The corner points to mark: the active point alone, or with showAnglesAlways every corner of
// every polygon plot and of the plot being drawn (points closer than 1.5 map pixels count once).
std::vector<easy::EasyPoint> angleCornerPoints(const easy::EasyWorkspaceModel& model);

// Every angle the layer draws, in drawing order; empty without a base.
std::vector<VertexAngleMark> vertexAngleMarks(const easy::EasyWorkspaceModel& model,
                                              double labelUnit);

}  // namespace quillmark::easycanvas
