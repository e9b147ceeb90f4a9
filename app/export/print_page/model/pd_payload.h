#pragma once
// The drawing payload: one measured drawing laid out for one drawing element (shapes, placed
// labels, dimensions and an optional background picture on a canvas of its own), the display keys
// of a drawing element, and which labels the painting shows, with what text, size and colour.
// Readers never fail: missing or unusable values take the format's defaults.

#include <optional>
#include <string>
#include <vector>

#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_json_names.h"

namespace quillmark::print_page {

struct PayloadSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const PayloadSegment&) const = default;
};

struct PayloadCircle {
    double cx = 0, cy = 0, r = 0;
    bool operator==(const PayloadCircle&) const = default;
};

struct PayloadShape {
    double x = 0, y = 0, w = 0, h = 0;
    std::vector<PdPoint> points;
    bool closed = true;
    std::optional<PayloadCircle> circle;  // circle plots only; missing parts from the box
    std::vector<PdPoint> cornerDots;
    std::vector<PayloadSegment> diagonals;
    double strokeWidth = 2;  // missing or 0 reads as 2
    bool dashed = false;
    std::string plotKind;  // "plot", "circle" or empty for a line
    bool labelsHidden = false;
    std::optional<PdJson> hatch;  // the hatch map when it is one

    static PayloadShape fromJson(const PdJson& value);
    bool isPlot() const { return plotKind == "plot" || plotKind == "circle"; }
    // Corner marks: the dots, else a closed shape's points, else none.
    std::vector<PdPoint> cornerMarks() const;
    // Painted width before the element's factor is applied: at least 0.3 after it.
    double paintedStrokeWidth(double lineMul) const;
};

struct PayloadLabel {
    double x = 0, y = 0, w = 0, h = 0;
    std::string text;
    double fontSize = 14;  // missing or 0 reads as 14
    double rotDeg = 0;
    std::optional<int> shapeIdx;  // none unless a whole non-negative number
    std::string kind;
    std::string sideMode;
    std::string serialText;
    std::string dagText;
    std::optional<PayloadSegment> segment;
    std::optional<PayloadSegment> leader;
    double lineScale = 1;  // clamped to 0.2..4

    static PayloadLabel fromJson(const PdJson& value);
    bool isIdentity() const { return kind == "plotIdentity" || kind == "plotNumber"; }
};

struct PayloadDimension {
    std::string id;
    std::string kind;
    std::vector<PdPoint> points;
    std::string text;
    double fontSize = 10;  // missing or 0 reads as 10
    std::string color;
    int normalSign = 1;  // anything but -1 reads as 1
    bool manualPlacement = false;
    bool centered = false;
    double placementOffset = 12;  // at least 8; 12 when missing or 0

    static PayloadDimension fromJson(const PdJson& value);
};

struct DrawingPayload {
    double W = 0;
    double H = 0;
    std::optional<std::string> mapImageDataUrl;
    std::vector<PayloadShape> shapes;
    std::vector<PayloadLabel> labels;
    std::vector<PayloadDimension> dimensions;
    double initialRotationDeg = 0;

    static DrawingPayload fromJson(const PdJson& value);
};

// The display keys of a drawing element as the painting reads them.
struct PdDrawingStyle {
    double lineMul = 1;
    double centerMul = 1;
    double sideMul = 1;
    double plotIdentityScale = 1;  // clamped to 0.05..20
    std::string lineColor = "#dc2626";
    std::string centerFontColor = "#111827";
    std::string sideFontColor = "#111827";
    std::string dimensionColor = "#2563eb";
    std::string dimensionSource = "desk";  // "primer", "desk" or "hidden"
    std::string labelVisibility = "all";   // "all", "dag-only" or "none"
    std::string plotIdentityMode = "dag";
    bool showPlotNumbers = true;
    bool showMapBackground = true;
    bool showHatch = true;
    bool showDiagonals = false;
    bool showPoints = false;
    bool roundCornerPoints = false;
    bool showDimensions = true;
    std::string sideLabelMode = "line";
    bool sideLabelPerPlot = false;

    static PdDrawingStyle fromElement(const PdElement& element);
};

// "all", "dag-only" or "none" of a drawing element.
std::string labelVisibility(const PdElement& element);

// A label as the painting shows it.
struct ShownPayloadLabel {
    std::string text;
    double fontSize = 0;
    std::string color;
    bool asDimension = false;  // a side label drawn as a dimension
};

// Whether and how label `index` of the payload is shown under the element's display keys.
std::optional<ShownPayloadLabel> shownPayloadLabel(const DrawingPayload& payload, std::size_t index,
                                                   const PdDrawingStyle& style);
// Whether the payload's own dimensions are drawn.
bool drawsPayloadDimensions(const PdDrawingStyle& style);

}  // namespace quillmark::print_page
