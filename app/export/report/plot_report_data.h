#pragma once
// The plot coordinate report's model: what a producer hands over for one plot or circle
// (`PlotReportEntry`, in feet with north up), the geometry derived from it (retained corners,
// side bulges, lengths along arcs, interior angles, area) and the figure the PDF, CSV and DXF
// writers print. Also the corner letters, the file-name stem and the plot-count label.
//
// Plain C++; every producer (the measuring editor, the easy workspace, the quadrilateral
// reports) builds entries and hands them to the same writers.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::plotreport {

// Feet; x east, y north.
struct ReportPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ReportPoint&) const = default;
};

struct PlotReportEntry {
    std::string name;
    std::string dagNo;
    // Corners in outline order; the outline closes from the last back to the first.
    std::vector<ReportPoint> points;
    // Side i runs from point i to point i + 1 (the last back to 0): tan(θ/4) of the signed
    // sweep, counter-clockwise positive. Absent means straight.
    std::map<int, double> sideBulges;
    std::optional<ReportPoint> centre;
    double radius = 0;
    // Square feet when the producer knows it.
    std::optional<double> area;

    bool isCircle() const { return centre.has_value() && radius > 0; }
};

struct ReportGeometry {
    std::vector<ReportPoint> corners;
    std::vector<double> sideBulges;  // one per side, 0 for straight
    double signedArea = 0;           // shoelace of the corners, positive counter-clockwise
    double area = 0;                 // square feet, arcs included
    std::vector<double> sideLengths;
    std::vector<double> interiorAngles;  // degrees; NaN when undefined
};

struct ReportCornerRow {
    int index = 0;
    std::string corner;
    double x = 0;
    double y = 0;
    std::string nextSide;
    double sideLength = 0;
    std::optional<double> interiorAngle;
    bool curvedSide = false;
};

struct ReportFigure {
    std::string name;
    std::string dagNo;
    double area = 0;
    double perimeter = 0;
    std::vector<ReportCornerRow> rows;
    std::vector<ReportPoint> outline;  // relative to corner A (a circle: to its centre)
    std::optional<double> radius;      // circles only
};

// Points closer than this are one corner.
inline constexpr double kCornerTolerance = 1e-9;

ReportGeometry computeReportGeometry(const PlotReportEntry& entry);
std::vector<ReportFigure> buildReportFigures(const std::vector<PlotReportEntry>& entries);

// 17 points along the arc from S to E with the bulge (S first, E last, exactly); [S, E] for a
// straight side or a side without length.
std::vector<ReportPoint> bulgeArcPoints(ReportPoint start, ReportPoint end, double bulge);

// 1 → A, 26 → Z, 27 → AA, 703 → AAA; empty below 1.
std::string cornerLetter(long long n);

// The stem of every report file name: the document name without an image/project extension
// and with unsafe characters replaced; else "দাগ " and the distinct dag numbers; else
// "Primer Measure".
std::string reportFileStem(const std::vector<std::string>& dagNumbers,
                           const std::string& documentName);

// "নির্বাচিত ২টি প্লট" or "সব ৩টি প্লট".
std::string selectedPlotsLabel(std::size_t count, bool fromSelection);

// An interior point of the outline from which corner letters are pushed outward: the centroid
// when it lies well inside, else the best-placed point of an 11 × 11 grid over the bounds.
ReportPoint labelAnchorPoint(const std::vector<ReportPoint>& points);
// The even-odd test over the closed outline.
bool outlineContains(ReportPoint point, const std::vector<ReportPoint>& points);

// Texts shared by the writers -----------------------------------------------------------------

// Fixed decimals, and a negative zero ("-0.000") without its sign. ASCII digits.
std::string fixedText(double value, int decimals);
// "12′ 6″": whole inches rounded half up, "-" in front of a negative length that does not round to
// 0′ 0″. ASCII digits.
std::string feetInchesText(double feet);

inline constexpr double kSquareFeetPerDecimal = 435.6;

}  // namespace quillmark::plotreport
