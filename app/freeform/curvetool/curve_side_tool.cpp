/*
 * Reads, previews, stores and removes the curve of one boundary side. Measured chord and height
 * live in `numericInputs` under per-side keys, while the bend itself lives in `curves` under the
 * edge index as text, with its sagitta in drawing units. The sheet's starting state is read from
 * both, and its summary is worked out from the typed texts alone without touching the document.
 * Applying, straightening and ending a drag each make their edits inside a single `applyChange`
 * call, so one action is one change.
 */
#include "freeform/curvetool/curve_side_tool.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "freeform/curvetool/curve_markers.h"
#include "freeform/document/project_document.h"
#include "freeform/entry/local_number.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/curved_edge.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/point_in_polygon.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"

namespace quillmark::freeform {
namespace {

const CurveSpec* storedCurve(const ProjectDocument& document, int edgeIndex) {
    const std::string key = std::to_string(edgeIndex);
    const CurveSpec* found = nullptr;
    for (const auto& [k, curve] : document.curves) {
        if (k == key) found = &curve;  // a later entry for the same key wins, as when reading
    }
    return found;
}

// An absent key reads 0, which `measureText` then turns into an empty field.
double storedInput(const ProjectDocument& document, const std::string& key) {
    const auto it = document.numericInputs.find(key);
    return it == document.numericInputs.end() ? 0.0 : it->second;
}

std::string measureText(double value) {
    // The negated comparison also turns away NaN, which a plain `value <= 0` would let through.
    if (!(value > 0) || !std::isfinite(value)) return {};
    return formatBengaliDigits(trimNumberText(value, 3));
}

void eraseInput(ProjectDocument& document, const std::string& key) {
    document.numericInputs.erase(key);
    // The same key can sit in either store, so both are cleared.
    if (document.otherInputs.is_object()) document.otherInputs.erase(key);
}

// One entry under the key: a curve already stored there is replaced in its place (later
// duplicates of the key go), else the curve is appended.
void storeCurve(ProjectDocument& document, const std::string& key, CurveSpec curve) {
    // With entries 0, 2, 0 and a new curve for 0, the result is the new 0 followed by 2. The order
    // of the other sides is kept.
    bool placed = false;
    RecordMap<CurveSpec> curves;
    for (auto& entry : document.curves) {
        if (entry.first != key) {
            // Entries are moved out of the document here, so pointers from `storedCurve` must not
            // be used once this loop has begun.
            curves.push_back(std::move(entry));
        } else if (!placed) {
            curves.emplace_back(key, curve);
            placed = true;
        }
    }
    if (!placed) curves.emplace_back(key, std::move(curve));
    document.curves = std::move(curves);
}

}  // namespace

namespace {

// The side of edge i away from the drawn boundary: the side's unit normal (-dy, dx) (or (0, -1)
// for a side of no length) is tried a little off the side's middle; inside the plot means the
// curve bulges the other way.
int bulgeAwayFromPlot(const ProjectDocument& document, int edgeIndex) {
    // For the square (0,0), (10,0), (10,10), (0,10), edge 0 has the normal (0, 1) and the probe
    // (5, 0.2). That lies inside, so the result is -1.
    const std::vector<PlanePoint> drawn = drawnBoundaryPoints(document);
    const int n = static_cast<int>(drawn.size());
    if (n < 3 || edgeIndex < 0 || edgeIndex >= n) return 1;
    const PlanePoint a = drawn[static_cast<std::size_t>(edgeIndex)];
    // The modulo closes the ring: the last side runs back to point 0.
    const PlanePoint b = drawn[static_cast<std::size_t>((edgeIndex + 1) % n)];
    const double length = boundaryDistance(a, b);
    const PlanePoint normal = length > 0
                                  ? PlanePoint{-(b.y - a.y) / length, (b.x - a.x) / length}
                                  : PlanePoint{0, -1};
    const PlanePoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // The step is 2% of the side but at least 0.001, so sides shorter than 0.05 still get a probe
    // that is clearly off the line.
    const PlanePoint probe = middle + normal * std::max(0.02 * length, 0.001);
    return pointInPolygon(drawn, probe) ? -1 : 1;
}

}  // namespace

int defaultBulgeSide(FreeformWorkspace& workspace, int edgeIndex) {
    return bulgeAwayFromPlot(workspace.document(), edgeIndex);
}

CurveSideState initialCurveSideState(const ProjectDocument& document, int edgeIndex) {
    CurveSideState state;
    const CurveSpec* curve = storedCurve(document, edgeIndex);
    // A stored type other than "arc" is shown as a parabola.
    state.curveType = curve != nullptr && curve->type == "arc" ? "arc" : "parabolic";
    // A sagitta of exactly 0 counts as +1. The plot is probed only when no curve is stored.
    state.bulgeSign =
        curve != nullptr ? (curve->sagitta < 0 ? -1 : 1) : bulgeAwayFromPlot(document, edgeIndex);
    state.chordText = measureText(storedInput(document, sideKey(edgeIndex)));
    state.heightText = measureText(storedInput(document, curveInputKey(edgeIndex)));
    return state;
}

std::string curvedSideArea(const std::string& curveType, std::string_view chordText,
                           std::string_view heightText, bool flipped, LengthInputUnit unit) {
    // The typed chord is laid along the x axis from (0, 0) to (c, 0), so the area follows from the
    // measures and not from the drawing. A parabola with chord 12 and height 3 gives 2/3 × 12 × 3
    // = 24; an arc with the same measures has the radius 144/24 + 1.5 = 7.5.
    const double c = parseLocalNumber(chordText);
    const double h = parseLocalNumber(heightText);
    if (!(c > 0) || !(h > 0)) return std::string(kCurveNeedsMeasuresSummary);
    const bool arc = curveType == "arc";
    const auto curve = CurvedEdge::fromChord(arc ? CurveType::arc : CurveType::parabolic,
                                             PlanePoint{0, 0}, PlanePoint{c, 0}, h, 0.5);
    if (!curve) return std::string(kCurveNeedsMeasuresSummary);
    std::string text = arc ? "বৃত্তাংশ" : "পরাবৃত্ত";
    text += " · বাঁকা অংশের ক্ষেত্রফল " + formatGroupedBengali(3, curve->segmentArea()) + " বর্গফুট";
    if (arc && curve->arc() != nullptr)
        text += " · Radius " + formatLength(curve->arc()->radius, unit);
    // Flipping changes only this wording; the area is the same on both sides.
    text += std::string(" · দিক: ") + (flipped ? "বিপরীত পাশ" : "বর্তমান পাশ");
    return text;
}

void applyCurveToEdge(FreeformWorkspace& workspace, int edgeIndex, const std::string& curveType,
                      double chord, double height, int sign) {
    const std::vector<PlanePoint> drawn = drawnBoundaryPoints(workspace.document());
    const int n = static_cast<int>(drawn.size());
    // Falls back to the typed chord when the index names no drawn side, which makes the scale
    // below 1.
    double d = chord;
    if (edgeIndex >= 0 && edgeIndex < n) {
        d = boundaryDistance(drawn[static_cast<std::size_t>(edgeIndex)],
                             drawn[static_cast<std::size_t>((edgeIndex + 1) % n)]);
    }
    // The drawing need not be at the measured size. With chord 20, height 3 and a drawn side of
    // 40, the sagitta is 6, while the inputs keep 20 and 3.
    const double drawnHeight = chord > 0 && d > 0 ? height * d / chord : height;
    // The magnitude is taken first, so `sign` alone decides the side.
    const double sagitta = (sign < 0 ? -1.0 : 1.0) * std::abs(drawnHeight);
    const std::string key = std::to_string(edgeIndex);

    workspace.applyChange([&](ProjectDocument& document) {
        // Erasing before writing also drops the key from `otherInputs`, which leaves the new
        // number as its one value.
        eraseInput(document, sideKey(edgeIndex));
        eraseInput(document, curveInputKey(edgeIndex));
        document.numericInputs[sideKey(edgeIndex)] = chord;
        document.numericInputs[curveInputKey(edgeIndex)] = height;
        eraseInput(document, curveStationKey(edgeIndex));
        CurveSpec curve;
        curve.type = curveType;
        curve.t = 0.5;
        curve.sagitta = sagitta;
        curve.measurementMode = "midpoint";
        // `old` points into `document.curves`, so its unknown keys are copied before `storeCurve`
        // rebuilds that list.
        if (const CurveSpec* old = storedCurve(document, edgeIndex)) {
            curve.unknownKeys = old->unknownKeys;
        }
        storeCurve(document, key, std::move(curve));
    });

    // Built after the change, so the adjustments already include the new curve.
    const BoundaryGeometry geometry = boundaryGeometryOf(workspace.document(), 1, false);
    const AreaAdjustments adjustments = geometry.curveAdjustments(n);
    const auto it = std::find_if(adjustments.items.begin(), adjustments.items.end(),
                                 [&](const AreaAdjustment& a) { return a.edgeIndex == edgeIndex; });
    // Without an adjustment for this side the curve stays stored, but nothing is flashed or
    // announced.
    if (it == adjustments.items.end()) return;
    const bool added = it->operation == CurveOperation::add;
    flashCurveAdjustment(workspace, edgeIndex, added);
    workspace.showSuccess(std::string("বাঁকা অংশ ") + (added ? "+" : "−") +
                          formatGroupedBengali(3, it->area) + " বর্গফুট");
}

void removeEdgeCurve(FreeformWorkspace& workspace, int edgeIndex) {
    const std::string key = std::to_string(edgeIndex);
    workspace.applyChange([&](ProjectDocument& document) {
        // Removes every entry with this key; if a duplicate were left, `storedCurve` would still
        // find a curve.
        std::erase_if(document.curves, [&](const auto& entry) { return entry.first == key; });
        eraseInput(document, curveInputKey(edgeIndex));
        eraseInput(document, curveStationKey(edgeIndex));
    });
}

void finishCurveDrag(CurveDragState& drag, FreeformWorkspace& workspace,
                     const std::function<void(FreeformWorkspace&)>& clearSnapPreview) {
    const int edgeIndex = drag.edgeIndex;
    // The index is copied and reset before anything else is called, so the drag has ended
    // whichever branch follows.
    drag.edgeIndex = -1;
    if (clearSnapPreview) clearSnapPreview(workspace);
    if (edgeIndex < 0) return;
    const double zoom = workspace.zoom() > 0 ? workspace.zoom() : 1;
    // The bulge is in drawing units, so the limit shrinks as the zoom grows: at zoom 2 it is 1.5
    // units. A zoom that is not positive counts as 1.
    if (std::abs(drag.bulge) >= 3 / zoom) {
        const std::string key = std::to_string(edgeIndex);
        const double bulge = drag.bulge;
        workspace.applyChange([&](ProjectDocument& document) {
            CurveSpec curve;
            curve.type = "parabolic";
            curve.t = 0.5;
            // The bulge is already in drawing units and signed, so it is stored without the
            // scaling that `applyCurveToEdge` does, and no measured input is written.
            curve.sagitta = bulge;
            curve.measurementMode = "midpoint";
            storeCurve(document, key, std::move(curve));
        });
        workspace.showSuccess(std::string(kCurveDragCreated));
    } else if (!workspace.isDisposed()) {
        workspace.repaint().notifyListeners();
    }
}

}  // namespace quillmark::freeform
