#pragma once
// The easy workspace's drawing as one SVG document in map pixels (y downwards), with strokes and
// texts sized in the screen unit of the moment (visual scale over the view zoom), so that the
// file looks like the canvas at the current zoom. Labels come from the canvas's layout services.

#include <optional>
#include <string>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"
#include "geometry/hatch_geometry.h"

namespace quillmark::easy {

// The document, or none when the drawing has no plots.
std::optional<std::string> writeEasyMeasureSvg(const EasyWorkspaceModel& model);

// The hatch elements of one plot; empty with fewer than three points or a spacing (map pixels)
// that is not positive.
std::string svgHatchFill(const std::vector<EasyPoint>& points, const geometry::HatchSpec& hatch,
                         const std::string& colour, double spacing, double strokeWidth);

// "&" "<" ">" as entities (texts stand only in element content).
std::string escapeXmlText(const std::string& text);

std::string svgPointPair(EasyPoint p);
std::string svgLineTo(EasyPoint p);

}  // namespace quillmark::easy
