#pragma once
// The divided plot drawn as vector operations into a division report page, in page points: the
// frame, the road strips with their width, the parts in their owners' colours with names, areas
// and edge lengths, the plot outline, the side captions and the corner letters.

#include <QColor>
#include <string>

#include "export/drawing/drawing_recording.h"
#include "tools/tetrawise/solver/tw_solver.h"

namespace quillmark::tetrawise {

// `colour` as a fully opaque ARGB value with the given opacity (0..1).
ArgbColour twArgb(const QColor& colour, double opacity = 1);

// The fitted mapping of one figure: feet to page points inside a rectangle, with 40 points of
// margin on every side, and the page position of the plot's centroid.
struct TwReportFigureMapping {
    double scale = 1;
    double offX = 0;
    double offY = 0;
    PagePoint centre;

    TwReportFigureMapping(const TwWorkState& state, const PageRect& rect);
    PagePoint map(const TwPt& p) const { return {p.x * scale + offX, p.y * scale + offY}; }

    // The length text of the edge p-q (feet), turned along it; nothing when the edge is shorter
    // than 14 points on the page or the text is empty. `outside` moves it 11 points away from
    // the figure centre.
    void drawTwReportEdgeLabel(DrawingRecording& page, const TwPt& p, const TwPt& q,
                               const std::string& text, double size = 7.5, bool outside = false,
                               ArgbColour colour = 0xFF1E293B) const;
};

// Records the divided plot of `state` and `result` into the rectangle of `page`.
void drawTwDivisionFigure(DrawingRecording& page, const TwWorkState& state, const PageRect& rect,
                          const TwDivisionResult& result);

}  // namespace quillmark::tetrawise
