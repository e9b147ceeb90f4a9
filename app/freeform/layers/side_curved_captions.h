#pragma once
// A curved side whose chord and height are both measured carries two captions: the chord
// ("জ্যা" and its length) near the middle of the chord and the height ("h = " and its length)
// near the middle of the height line. Each is put at the nearby place where it collides least
// with the other sides' captions, the corners, the plot label, the middles of curved sides and
// every side and diagonal, and is drawn with a thin leader back to its anchor when it moved.
// Positions and sizes are plan units.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

struct CaptionBox {
    double x = 0;
    double y = 0;
    double halfWidth = 0;
    double halfHeight = 0;
};

struct PlacedCaption {
    double x = 0;
    double y = 0;
    double halfWidth = 0;
    double halfHeight = 0;
    double score = 0;
    double dx = 0;
    double dy = 0;
    std::string text;
    PlanePoint anchor;
    bool moved = false;
};

struct CurvedSideCaptions {
    PlacedCaption chord;
    PlacedCaption height;
};

// Caption boxes and segments already on the canvas for one placement run, and the sizes of the
// captions being placed.
class CaptionPlacer {
  public:
    // f: font size, p: padding, zoom: pixels per plan unit.
    CaptionPlacer(double fontSize, double padding, double zoom);

    void addBox(CaptionBox box) { boxes_.push_back(box); }
    void addSegment(PlanePoint p, PlanePoint q) { segments_.emplace_back(p, q); }
    const std::vector<CaptionBox>& boxes() const { return boxes_; }

    // The upright bound of the text turned along (dx, dy), padding included.
    CaptionBox captionBoxFor(PlanePoint centre, const std::string& text, double dx,
                             double dy) const;
    // Tries radii 0, 18, 30, 46, 66, 90 pixels in eight directions each (down first); takes the
    // first free place or else the one with the lowest score (1000 per collision + radius). The
    // taken box becomes an obstacle.
    PlacedCaption placeCaption(PlanePoint anchor, const std::string& text, double dx, double dy);

  private:
    double fontSize_;
    double padding_;
    double zoom_;
    std::vector<CaptionBox> boxes_;
    std::vector<std::pair<PlanePoint, PlanePoint>> segments_;
};

bool boxesOverlap(const CaptionBox& a, const CaptionBox& b);
// True when the segment p-q touches or enters the box.
bool segmentCrossesBox(const CaptionBox& box, PlanePoint p, PlanePoint q);

// The two captions of side i, or none unless its chord and height are both measured and the
// side has a curve. `diagonals` are pairs of point indexes.
std::optional<CurvedSideCaptions> placeCurvedSideCaptions(
    const BoundaryGeometry& geometry, const std::vector<std::pair<int, int>>& diagonals, int i,
    const std::vector<PlanePoint>& points, const AnnotationSizing& sizing, LengthInputUnit unit,
    bool exact);

void drawPlacedCaption(QPainter& painter, const CanvasPaintContext& context,
                       const PlacedCaption& caption, bool selected);

// The direction of (dx, dy) folded into (-pi/2, pi/2], so that text along it reads upright; a
// vertical direction gives +pi/2 either way.
double uprightTextAngle(double dx, double dy);

}  // namespace quillmark::freeform
