#pragma once
// The captions of roads in the plan view: the length of each side of a road band, a width marker
// across roads that lie wholly on one side of their centre line, the road's area, and for
// rectangular roads and road networks the width and area together. Captions are sized in canvas
// pixels, turned into plan units through the paint's label sizing, and placed by trying a short
// list of candidate positions against the captions already placed in the same paint, so they
// neither pile up nor read upside down. Placement is separate from drawing so that it can be
// checked without a canvas; positions and sizes are plan units.

#include <QColor>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "freeform/canvas/annotation_sizing.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/partition/partition_scene.h"
#include "geometry/plane_point.h"

class QPainter;

namespace quillmark::freeform {

struct CanvasPaintContext;

// A caption already placed in this paint, taken as a circle (plan units).
struct PlacedLabel {
    double x = 0;
    double y = 0;
    double radius = 0;
};

// A side-length caption that found its place.
struct RoadSideCaption {
    PlanePoint position;
    std::string text;
    double angle = 0;  // radians, upright
    double size = 0;   // plan units
};

// A double arrow across a one-sided road with its width text.
struct RoadWidthMarker {
    PlanePoint centerPoint;
    PlanePoint farPoint;
    double textSize = 0;   // plan units
    double arrowSize = 0;  // plan units
    std::string text;
    double angle = 0;
    PlanePoint labelCentre;
    double labelRadius = 0;
};

// A caption with everything needed to draw it.
struct RoadCaption {
    PlanePoint position;
    std::string text;
    double angle = 0;
    double size = 0;  // plan units
    QColor colour;
    // Drawn clipped to this road outline when not empty.
    std::vector<PlanePoint> clip;
};

// The plan size that shows as `pixels` canvas pixels at the sizing's scale, without the global
// label scale.
double roadWorldSize(const AnnotationSizing& sizing, double pixels);

// Whether the circle (p, r) comes closer to a placed label than `marginPixels` canvas pixels.
bool collidesWithPlaced(const std::vector<PlacedLabel>& placed, PlanePoint p, double r,
                        double marginPixels, const AnnotationSizing& sizing);

// "মোট " + the area in decimals (three decimals, Bengali digits) + " শতক".
std::string roadTotalText(double squareFeet);
// "রাস্তা • প্রস্থ " + the width in whole feet (Bengali digits) + "′ • মোট " + area + " শতক".
std::string networkCaptionText(double widthFeet, double squareFeet);

// A bold caption with a white halo centred on a plan point; nothing when its canvas size is not
// a number, infinite or below 3 pixels, and nothing in the precision magnifier.
void drawRoadText(QPainter& painter, const CanvasPaintContext& context, const std::string& text,
                  PlanePoint at, const QColor& colour, double planSize, double angle);
void drawRoadCaption(QPainter& painter, const CanvasPaintContext& context,
                     const RoadCaption& caption);

// The width markers of a one-sided road: 1 to 3 along its centre line, by its length.
std::vector<RoadWidthMarker> roadWidthMarkers(const RoadModel& road, const AnnotationSizing& sizing,
                                              double labelScale);
void drawRoadWidthMarker(QPainter& painter, const CanvasPaintContext& context,
                         const RoadWidthMarker& marker);

// Places the side-length captions of the roads (not of their end caps, nor of curved roads) next
// to their sides, preferably inside a neighbouring sub-plot; the width labels and every caption
// taken are appended to `placed`.
std::vector<RoadSideCaption> placeRoadSideCaptions(
    std::vector<PlacedLabel>& placed, const std::vector<std::vector<PlanePoint>>& subPlotOutlines,
    std::span<const RoadModel> roads, const AnnotationSizing& sizing);
// Draws the width markers of every road, then the side captions placed.
void paintRoadSideCaptions(QPainter& painter, const CanvasPaintContext& context,
                           std::span<const RoadModel> roads,
                           const std::vector<std::vector<PlanePoint>>& subPlotOutlines,
                           const AnnotationSizing& sizing, std::vector<PlacedLabel>& placed);

// The total area caption of the roads along their longest centre-line segment; none when no road
// has 3 outline points or all of them are curved.
std::optional<RoadCaption> placeRoadTotalCaption(std::span<const RoadModel> roads,
                                                 const AnnotationSizing& sizing,
                                                 std::vector<PlacedLabel>& placed);
void paintRoadTotalCaption(QPainter& painter, const CanvasPaintContext& context,
                           std::span<const RoadModel> roads, const AnnotationSizing& sizing,
                           std::vector<PlacedLabel>& placed);

// The width and area caption in the middle of a road of exactly 4 outline points; none for any
// other road or when it would collide with a caption already placed.
std::optional<RoadCaption> placeRoadRectangleCaption(const RoadModel& road,
                                                     const AnnotationSizing& sizing,
                                                     std::vector<PlacedLabel>& placed);

// Up to 3 captions of a road network (at most 2 per segment) along its longest segments.
std::vector<RoadCaption> placeRoadNetworkCaptions(std::span<const RoadModel> group,
                                                  const AnnotationSizing& sizing,
                                                  std::vector<PlacedLabel>& placed);

}  // namespace quillmark::freeform
