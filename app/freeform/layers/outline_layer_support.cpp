/*
 * Answers small questions for the layers from the document, the boundary geometry and the
 * workspace settings, keeping nothing between calls. A value that is absent or cannot be built
 * comes back as none, so callers decide what to leave out.
 */
#include "freeform/layers/outline_layer_support.h"

#include "freeform/document/project_document.h"
#include "freeform/geometry/edge_curve.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

std::optional<double> documentInput(const ProjectDocument& document, const std::string& key) {
    const auto it = document.numericInputs.find(key);
    if (it == document.numericInputs.end()) return std::nullopt;
    return it->second;
}

std::optional<double> measuredDocumentInput(const ProjectDocument& document,
                                            const std::string& key) {
    const auto value = documentInput(document, key);
    // NaN fails this comparison too, so a stored NaN counts as not measured.
    if (value && *value > 0) return value;
    return std::nullopt;
}

bool documentHasCurve(const ProjectDocument& document, int i) {
    // The side index has to be parsed out of each key, so the entries are scanned rather than
    // looked up.
    for (const auto& [key, curve] : document.curves) {
        if (edgeIndexOfKey(key) == i) return true;
    }
    return false;
}

PlanePoint curveApex(const CurvedEdge& curve, double t) {
    if (const ParabolicEdge* parabola = curve.parabola()) return parabola->pointAt(t);
    // The curve must hold an arc when it holds no parabola, as arc() is used unchecked; `t` plays
    // no part for arcs.
    return curve.arc()->apexPoint;
}

std::optional<double> measuredArcLength(const BoundaryGeometry& geometry, int i, double side) {
    // Laying the chord on the x axis is enough, since only the length is wanted and that does not
    // depend on where the side lies.
    const auto curve = geometry.edgeCurve(i, {0, 0}, {side, 0}, true);
    if (!curve) return std::nullopt;
    return curve->length();
}

LengthInputUnit workspaceLengthUnit(const FreeformWorkspace& workspace) {
    return lengthUnitFromKey(workspace.settings().displayLengthUnit);
}

std::string formatWorkspaceLength(const FreeformWorkspace& workspace, double feet) {
    return formatLength(feet, workspaceLengthUnit(workspace));
}

}  // namespace quillmark::freeform
