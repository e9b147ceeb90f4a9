#pragma once
// Captions that follow a curved side: a text laid word by word along a polyline in plan
// coordinates, shrunk to fill at most 82 % of it, turned so that it never reads upside down,
// and optionally lifted off the curve to the outside of a polygon. Paints at once; keeps nothing.

#include <QColor>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/workspace/workspace_types.h"
#include "geometry/plane_point.h"

class QPainter;

namespace quillmark::freeform {

struct TextAlongPathOptions {
    // Each word gets a white halo (alpha 230).
    bool halo = true;
    // Pixels; when not 0 (and a sizing is given) the words sit on a copy of the path moved away
    // from the curve. The three options below act only together with it.
    double outwardGap = 0;
    PlanePoint offset;
    bool keepOffsetOutside = false;
    std::vector<PlanePoint> outsidePolygon;
    std::function<bool(std::span<const PlanePoint>, PlanePoint)> insideTest;
    // Turns the gap and the side test from pixels into plan units.
    std::optional<AnnotationSizing> sizing;
};

// One token of a laid-out text: its centre (plan units) and angle (radians).
struct PathTextToken {
    std::string text;
    PlanePoint position;
    double angle = 0;
    double fontPixels = 0;
};

// The tokens `drawTextAlongPath` draws, in text order (spaces left out); empty when nothing is
// drawn. `fontSize` is in plan units.
std::vector<PathTextToken> layoutTextAlongPath(const std::vector<PlanePoint>& path,
                                               const std::string& text, double fontSize,
                                               double zoom,
                                               const TextAlongPathOptions& options = {});

// The path moved `outwardGap` pixels (plus 0.58 font sizes) away from the curve, as the layout
// uses it; the path itself when the gap is 0 or there is no sizing.
std::vector<PlanePoint> movedTextPath(const std::vector<PlanePoint>& path, double fontSize,
                                      const TextAlongPathOptions& options);

void drawTextAlongPath(QPainter& painter, const std::function<CanvasPoint(CanvasPoint)>& toScreen,
                       const std::vector<PlanePoint>& path, const std::string& text,
                       const QColor& colour, double fontSize, double zoom,
                       const TextAlongPathOptions& options = {});

}  // namespace quillmark::freeform
