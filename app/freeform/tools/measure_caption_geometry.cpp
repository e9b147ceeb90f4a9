/*
 * Works out the length a side caption shows and finds which caption box a plan point falls in. The
 * hit test rebuilds each box from the shared placement, style and sizing helpers. It needs the
 * caption's text as well, because the box is as wide as the formatted length, so the length
 * calculation feeds the hit test. Solved points are used when there are any, the drawn ones
 * otherwise.
 */
#include "freeform/tools/measure_caption_geometry.h"

#include <algorithm>
#include <cmath>

#include "freeform/document/project_document.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

double usableFontSize(const std::optional<double>& size) {
    if (!size || std::isnan(*size) || *size == 0) return kDefaultCaptionFontSize;
    return *size;
}

// The user's annotation scale: 1 when 0 or not a number, at least 0.0001.
double globalScaleOf(const AnnotationSizing& sizing) {
    const double s = sizing.globalScale;
    if (std::isnan(s) || s == 0) return 1;
    // A negative scale also ends at 0.0001, so the factor applied to font and padding stays above
    // zero.
    return std::max(s, 0.0001);
}

// A stored 0 or NaN counts as not entered, so callers fall back just as they do for a missing key.
std::optional<double> presentNumber(const ProjectDocument& document, const std::string& key) {
    const auto it = document.numericInputs.find(key);
    if (it == document.numericInputs.end() || std::isnan(it->second) || it->second == 0) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace

double sideCaptionLength(const BoundaryGeometry& boundary, const ProjectDocument& document,
                         int side, double chordLength) {
    // With 20 entered for a side whose chord is 18, the length starts at 20, and a curve is then
    // built on a chord of 20, not 18.
    double length = presentNumber(document, sideKey(side)).value_or(chordLength);
    const auto curve = boundary.curves.find(side);
    // Both the curve entry and a number under its input key are needed; a curve without a measured
    // value leaves the straight length.
    if (curve != boundary.curves.end() && presentNumber(document, curveInputKey(side))) {
        // The chord is laid along the x axis from the origin, since the curve's length depends on
        // the chord's size and not on where the side lies. If no shape results, the straight
        // length stays.
        const auto shape = CurvedEdge::fromChord(curve->second.type, {0, 0}, {length, 0},
                                                 boundary.edgeCurveSagitta(side, true),
                                                 boundary.apexParameter(side, true));
        if (shape) length = shape->length();
    }
    return length;
}

int sideCaptionAt(FreeformWorkspace& workspace, PlanePoint p) {
    const ProjectDocument& document = workspace.document();
    const std::vector<PlanePoint> drawn = drawnBoundaryPoints(document);
    if (drawn.size() < 3) return -1;
    const std::vector<PlanePoint> solved = solvedPointsOrEmpty(workspace);
    const bool useMeasured = !solved.empty();
    const std::vector<PlanePoint>& points = useMeasured ? solved : drawn;
    const LengthInputUnit unit = lengthUnitFromKey(workspace.settings().displayLengthUnit);
    const AnnotationSizing sizing = annotationSizingOf(workspace, workspace.zoom());
    const double s = globalScaleOf(sizing);
    const double divisor = sizing.scaleDivisor();
    const BoundaryGeometry boundary = workspaceBoundaryGeometry(workspace);

    const int n = static_cast<int>(points.size());
    // Counting down lets the first hit return at once: if the boxes of sides 1 and 3 overlap, 3 is
    // returned.
    for (int i = n - 1; i >= 0; --i) {
        const EdgeLabelStyle style = edgeLabelStyleFor(workspace, i);
        const auto placement =
            sideCaptionPlacement(boundary, i, points, sizing, useMeasured, style);
        if (!placement) continue;
        const PlanePoint centre{placement->centreX + style.offsetX.value_or(0),
                                placement->centreY + style.offsetY.value_or(0)};
        const double chord = std::hypot(placement->chordDx, placement->chordDy);
        const std::string text =
            formatLength(sideCaptionLength(boundary, document, i, chord), unit);
        // Font and padding take the same scale and divisor, so the box keeps its proportions. With
        // font size 10, scale 1 and divisor 2, the font is 5 and the half height 2.5 + 4 = 6.5.
        const double fontSize = usableFontSize(style.fontSize) * s / divisor;
        const double width = measureTextWidth(text, fontSize, true);
        const double halfLength = (width + kCaptionPadLength * s / divisor) / 2;
        const double halfHeight = fontSize / 2 + kCaptionPadHeight * s / divisor;
        // A chord of zero length has no direction, and the divisions below would give NaN.
        if (!(chord > 0)) continue;
        const PlanePoint u{placement->chordDx / chord, placement->chordDy / chord};
        const PlanePoint r = p - centre;
        // Turns the offset from the centre into the caption's own axes, so a slanted box is tested
        // as an upright one. For u = (0, 1) and r = (2, 5), along is 5 and across is 2; the sign
        // drops out in the test.
        const double along = r.x * u.x + r.y * u.y;
        const double across = r.x * u.y - r.y * u.x;
        if (std::abs(along) <= halfLength && std::abs(across) <= halfHeight) return i;
    }
    return -1;
}

}  // namespace quillmark::freeform
