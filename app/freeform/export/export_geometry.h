#pragma once
// The export coordinate frame and the small geometry the CAD and survey exports share: the
// origin (instrument frame or a local frame whose south-west corner is 0,0), the turn from canvas
// (y down) to export coordinates (y up), label anchors inside polygons, upright text angles, CAD
// colours from colour texts, and DXF bulges with the areas of bulged polygons.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"
#include "geometry/plane_polygon.h"

namespace quillmark::freeform {

using geometry::insidePolygon;

struct ProjectDocument;

// A survey point carried by the document under "surveyPoints", in canvas feet (y down).
struct SurveyReferencePoint {
    std::string id;
    double x = 0;
    double y = 0;
    std::optional<double> z;
    std::string code;
};

// The instrument frame the document was imported from ("surveyFrame"): the easting and northing
// (feet) of canvas 0,0, the unit of the instrument file and whether it was in latitude/longitude.
struct SurveyFrame {
    double originE = 0;
    double originN = 0;
    bool metres = true;
    bool latLon = false;
};

// Reads "surveyPoints": a non-list gives nothing; unreadable items (no finite x and y) are skipped.
std::vector<SurveyReferencePoint> readSurveyReferencePoints(const ProjectDocument& document);
// Reads "surveyFrame"; none when it is absent or not an object with finite origins.
std::optional<SurveyFrame> surveyFrameOf(const ProjectDocument& document);

// dx is added to a canvas x; dy is the export y of canvas y = 0.
struct ExportOrigin {
    double dx = 0;
    double dy = 0;
    bool operator==(const ExportOrigin&) const = default;
};

// The survey frame's origin when asked for and usable; else (-min x, max y) over the export
// boundary points, every sub-plot and road point and `extraPoints` (non-finite skipped); (0, 0)
// when nothing is left.
ExportOrigin exportOrigin(const ProjectDocument& document, std::span<const PlanePoint> extraPoints,
                          bool useSurveyFrame);
inline PlanePoint toExportCoordinates(ExportOrigin origin, PlanePoint p) {
    return {p.x + origin.dx, origin.dy - p.y};
}

// The solved corners when there is a finite one for every drawn point and at least three, else
// the drawn points.
std::vector<PlanePoint> boundaryPointsForExport(const ProjectDocument& document);

// The smallest distance from `p` to the closed polygon's edges.
double distanceToOutline(PlanePoint p, std::span<const PlanePoint> polygon);
// A point inside the polygon for its labels: the area centroid when inside, else the inner grid
// point farthest from the edges, else the vertex average; (0, 0) for no points.
PlanePoint labelAnchor(std::span<const PlanePoint> points);

// atan2 of b - a in degrees, folded into (-90, 90] so that text never reads upside down.
double foldedLineAngle(PlanePoint a, PlanePoint b);

// 24-bit RGB of a colour text (hex "#rgb", "#rrggbb", "#aarrggbb" or a colour name); the default
// for a missing, blank or unreadable text.
std::uint32_t cadColourOf(const std::optional<std::string>& colour,
                          std::uint32_t defaultRgb = 0x0F172A);

// 2 x signed sagitta / chord of the arc through `m` from a to b; positive when m lies to the
// right of a -> b (a counter-clockwise arc with y up). 0 for a chord shorter than 1e-12.
double bulgeFromMidpoint(PlanePoint a, PlanePoint b, PlanePoint m);
// The circular segment of a bulged edge, signed like the bulge; 0 without a bulge.
double bulgeSegmentArea(double chord, double bulge);

struct BulgeVertex {
    PlanePoint point;
    double bulge = 0;  // of the edge from this vertex to the next
    bool operator==(const BulgeVertex&) const = default;
};
// Half the shoelace sum plus the segment of every bulged edge; signed by the vertex order.
double areaWithBulges(std::span<const BulgeVertex> vertices);

}  // namespace quillmark::freeform
