#pragma once
// Label sizes in plan units. Fixed labels keep their pixel size at every zoom; world labels have
// their nominal size at the annotation reference zoom (the zoom of the last fit) and grow and
// shrink with the plan. Layers multiply a scaled size by the zoom to get pixels.

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

enum class AnnotationScaleMode { fixed, world };

struct AnnotationSizing {
    double zoom = 1;
    double globalScale = 1;
    double referenceZoom = 1;
    AnnotationScaleMode mode = AnnotationScaleMode::world;

    // The zoom, 0 or NaN read as 1, at least 1e-4.
    double safeZoom() const;
    // Fixed: the safe zoom. World: the override, else the reference zoom, else the zoom (each
    // only when a number and not 0), at least 1e-4.
    double scaleDivisor(double referenceZoomOverride = 0) const;
    // base x global scale / divisor, in plan units (NaN base reads 0).
    double scaled(double base, double referenceZoomOverride = 0) const;
};

// The sizing of `workspace` at `zoom`: its global scale, reference zoom and scale mode.
AnnotationSizing annotationSizingOf(const FreeformWorkspace& workspace, double zoom);

}  // namespace quillmark::freeform
