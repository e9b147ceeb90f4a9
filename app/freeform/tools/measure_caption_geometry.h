#pragma once
// Where a side's length caption of the main boundary sits and which caption a plan point hits.
// The caption layer, the measuring tool and the side edit sheets share these, so that a caption
// is hit exactly where it is drawn.

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/layers/side_caption_placement.h"
#include "geometry/plane_point.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct ProjectDocument;

// The caption geometry the side caption layer draws with: the measuring tool hits captions
// exactly where they are shown.
using outline::edgeLabelStyleFor;
using outline::edgeLabelStyleKey;
using outline::pointAlongEdge;
using outline::SideCaptionPlacement;
using outline::sideCaptionPlacement;
using outline::solvedPointsOrEmpty;

// The font size a caption style names, 10 when it names none (or 0, or not a number).
inline constexpr double kDefaultCaptionFontSize = 10;
// Pixels (at the sizing's divisor) of the caption box around its text.
inline constexpr double kCaptionPadLength = 12;
inline constexpr double kCaptionPadHeight = 8;

// The length a side caption shows: the measured side when given (a number, not 0), else the
// chord; a measured curve on the side turns it into the curve's length on that chord.
double sideCaptionLength(const BoundaryGeometry& boundary, const ProjectDocument& document,
                         int side, double chordLength);

// The side whose caption box holds the plan point `p` at the workspace's zoom; -1 for none or
// with fewer than 3 drawn points. Where boxes overlap the higher side index wins.
int sideCaptionAt(FreeformWorkspace& workspace, PlanePoint p);

}  // namespace quillmark::freeform
