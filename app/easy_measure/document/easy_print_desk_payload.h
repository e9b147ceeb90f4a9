#pragma once
// The easy workspace's drawing as a Print Desk hand-off: plots, circle plots and lines become the
// shapes of a drawing payload in map pixels; side, diagonal, identity and free-text labels are
// placed by the payload label layout; the workspace's dimensions become dimension records; a
// plot table, a drawing style and, for a narrowed drawing, a selection block stand beside it.
// Used by the survey report and the workspace's send-to-Print-Desk command.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/common/pd_json.h"

namespace quillmark::easy {

class EasyWorkspaceModel;
struct EasyDrawing;
struct EasyPlot;
struct EasyPoint;
struct MeasureViewSettings;
struct SideLabelScale;

struct PayloadBodySize {
    double width = 0;
    double height = 0;
};

// The hand-off, or none when nothing is taken or the bounds are not finite. Without index lists
// every plot and line is taken; with them only the listed ones. The model is not changed.
std::optional<loose_json::PdJson> primerDrawingToPayload(
    const EasyWorkspaceModel& model, std::optional<PayloadBodySize> body,
    const std::optional<std::vector<int>>& lineIndexes,
    const std::optional<std::vector<int>>& plotIndexes);

// Page units per map pixel (s) and the label unit in map pixels (u) of a fitted drawing.
struct PayloadFit {
    double s = 1;
    double u = 1;
};
struct PayloadBounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};
PayloadFit fitPayloadScale(std::optional<PayloadBodySize> body, const PayloadBounds& bounds,
                           int itemCount, bool anyPlot, bool narrowed,
                           std::optional<double> trueScale, double fontPx, double rotationDeg);

double payloadMargin(bool narrowed, double u);
double payloadStrokeWidth(double s);
double dimensionLineWidthFor(double s);
// The page units per map pixel at which the drawing prints at its map scale: f × 96 / (5280 /
// inPerMile); none unless both are non-zero.
std::optional<double> trueScaleFactor(double feetPerPixel, double inPerMile);
// The side text height in feet: the drawing's label height while it is the user's own or still
// follows the map scale, else 8.
double dimensionFontHeightFt(const MeasureViewSettings& settings);
// The side scale of a plot's side labels: its own, else the drawing settings', normalised.
SideLabelScale sideLabelScaleFor(const MeasureViewSettings& settings, const EasyPlot& plot);
// The length in feet of the map-pixel segment from a to b.
double segmentLengthFeet(const EasyDrawing& drawing, const EasyPoint& a, const EasyPoint& b);
// One dimension record of the payload: its points on the canvas, its text at 10 u, the offset's
// size (0 when it is not finite) and the side it stands on.
loose_json::PdJson dimensionRecord(bool centered, const std::string& colour, const std::string& id,
                                   const std::string& kind, loose_json::PdJson canvasPoints,
                                   bool manualPlacement, double offset, double u, int normalSign,
                                   const std::string& text);
std::string trimDecimals2(double value);
std::string scaleCaption(double feetPerPixel, double inPerMile);

}  // namespace quillmark::easy
