/*
 * Turns a nominal label size into plan units by dividing it by a zoom chosen by the scale mode.
 * annotationSizingOf fills the inputs from the workspace, and the methods replace unusable numbers
 * at each use.
 */
#include "freeform/canvas/annotation_sizing.h"

#include <algorithm>
#include <cmath>

#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

// Negative values pass here; the lower bound of 1e-4 in the callers catches them.
bool usable(double v) {
    return !std::isnan(v) && v != 0;
}

}  // namespace

double AnnotationSizing::safeZoom() const {
    return std::max(usable(zoom) ? zoom : 1.0, 1e-4);
}

double AnnotationSizing::scaleDivisor(double referenceZoomOverride) const {
    if (mode == AnnotationScaleMode::fixed) return safeZoom();
    double divisor = usable(zoom) ? zoom : 1.0;
    if (usable(referenceZoomOverride)) {
        divisor = referenceZoomOverride;
    } else if (usable(referenceZoom)) {
        divisor = referenceZoom;
    }
    return std::max(divisor, 1e-4);
}

// With base 12, global scale 1.5, zoom 4 and reference zoom 2, world mode gives 18 / 2 = 9 plan
// units and fixed mode 18 / 4 = 4.5.
double AnnotationSizing::scaled(double base, double referenceZoomOverride) const {
    const double s = std::max(usable(globalScale) ? globalScale : 1.0, 1e-4);
    return (std::isnan(base) ? 0.0 : base) * s / scaleDivisor(referenceZoomOverride);
}

AnnotationSizing annotationSizingOf(const FreeformWorkspace& workspace, double zoom) {
    AnnotationSizing sizing;
    sizing.zoom = zoom;
    sizing.globalScale = workspace.settings().annotationGlobalScale;
    sizing.referenceZoom = workspace.referenceZoom();
    // Any setting other than "fixed" means world.
    sizing.mode = workspace.settings().annotationScaleMode == "fixed" ? AnnotationScaleMode::fixed
                                                                      : AnnotationScaleMode::world;
    return sizing;
}

}  // namespace quillmark::freeform
