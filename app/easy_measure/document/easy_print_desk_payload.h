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
struct MeasureViewSettings;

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
std::optional<double> payloadTrueScaleFactor(double feetPerPixel, double inPerMile);
// The side text height in feet: the drawing's label height while it is the user's own or still
// follows the map scale, else 8.
double dimensionFontHeightFt(const MeasureViewSettings& settings);
std::string trimDecimals2(double value);
std::string scaleCaption(double feetPerPixel, double inPerMile);

}  // namespace quillmark::easy
