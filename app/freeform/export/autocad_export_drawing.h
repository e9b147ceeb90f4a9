#pragma once
// The Freeform drawing as plain CAD entities on eight named layers, in export coordinates: the
// main plot, sub-plots and roads as closed polylines with arc bulges and their titles, areas and
// side lengths, then dimensions, CAD lines, CAD boundaries, free texts and survey points. The
// DXF writer turns the result into a file; this layer decides what goes in and where.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "freeform/export/export_geometry.h"
#include "freeform/export/export_options.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class ExportScene;

inline constexpr const char* kLayerMainPlot = "MAIN_PLOT";
inline constexpr const char* kLayerSubPlots = "SUBPLOTS";
inline constexpr const char* kLayerRoads = "ROADS";
inline constexpr const char* kLayerLabels = "LABELS";
inline constexpr const char* kLayerDimensions = "DIMENSIONS";
inline constexpr const char* kLayerCadLines = "CAD_LINES";
inline constexpr const char* kLayerText = "TEXT";
inline constexpr const char* kLayerPoints = "POINTS";

enum class TextAlign { left, center, right };

struct ExportPolyline {
    std::string layer;
    std::vector<BulgeVertex> vertices;
    bool closed = true;
    std::optional<std::uint32_t> colour;  // none: the layer's colour
    bool operator==(const ExportPolyline&) const = default;
};

struct ExportLine {
    std::string layer;
    PlanePoint start;
    PlanePoint end;
    std::optional<std::uint32_t> colour;
    bool operator==(const ExportLine&) const = default;
};

struct ExportTriangle {
    std::string layer;
    std::array<PlanePoint, 3> points;
    std::optional<std::uint32_t> colour;
    bool operator==(const ExportTriangle&) const = default;
};

struct ExportText {
    std::string layer;
    std::string text;
    PlanePoint position;
    double height = 0;
    double rotation = 0;  // degrees, counter-clockwise
    TextAlign alignment = TextAlign::center;
    std::optional<std::uint32_t> colour;
    bool operator==(const ExportText&) const = default;
};

struct ExportPoint {
    std::string layer;
    PlanePoint position;
    double elevation = 0;
    bool operator==(const ExportPoint&) const = default;
};

struct AutocadExportDrawing {
    std::vector<ExportPolyline> polylines;
    std::vector<ExportLine> lines;
    std::vector<ExportTriangle> triangles;
    std::vector<ExportText> texts;
    std::vector<ExportPoint> points;
    double textHeight = 2.0;

    // The drawing as an ASCII DXF file (AutoCAD 2004 layout, feet): `writeSurveyCadDxf`.
    std::vector<std::uint8_t> toDxf() const;
};

// Fixed point with six decimals, trailing zeros and a trailing point removed; minus zero, NaN and
// the infinities become "0".
std::string formatEntityNumber(double value);
// The drawing's entities as a DXF text of one ENTITIES section (LF line ends, then "EOF"):
// polylines, lines, solids, texts and points, each list in its order.
std::string writeDxfEntities(const AutocadExportDrawing& model);
// The AC1018 file: the program's AutoCAD writer given the entities as annotations, the eight
// layers and the header variables, in feet.
std::vector<std::uint8_t> writeSurveyCadDxf(const AutocadExportDrawing& model);

// A side length to write beside a shape's edge; all points in export coordinates.
struct SideLabel {
    PlanePoint anchor;
    PlanePoint start;
    PlanePoint end;
    std::string text;
};

// One plot of the drawing before it becomes entities.
struct ExportShape {
    ExportShapeKind kind = ExportShapeKind::boundary;
    std::string title;
    std::vector<BulgeVertex> vertices;
    std::vector<std::string> texts;  // the lines under the title
    std::optional<PlanePoint> labelPosition;
    double labelRotation = 0;
    std::vector<SideLabel> sideLabels;
};

// The shapes in part order: the main plot when it has three points, then the kept sub-plots and
// roads in document order. The part indexes of the survey export count the same shapes.
std::vector<ExportShape> collectExportShapes(const ExportScene& scene, const ExportOptions& options,
                                             ExportOrigin origin);

AutocadExportDrawing buildAutocadDrawing(const ExportScene& scene, const ExportOptions& options);
// The same over the open project of a workspace; changes nothing in it.
AutocadExportDrawing buildAutocadDrawing(FreeformWorkspace& workspace,
                                         const ExportOptions& options);

}  // namespace quillmark::freeform
