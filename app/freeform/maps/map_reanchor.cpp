/*
 * Carries drawings traced over a map image to the layer's new placement, working on the document
 * in place. A MapPlacementTransform is built from the old and new rectangles, a Mover applies it
 * to each kind of record, and reanchorDrawings chooses which plots and working data belong to the
 * layer. The layer must already hold its new placement, and one call must be made per change: a
 * second call with the same old placement would shift the drawings again.
 */
#include "freeform/maps/map_reanchor.h"

#include <cmath>
#include <set>
#include <string>
#include <variant>

#include "freeform/document/project_document.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

// A zero old width or height makes a scale infinite or NaN here without an error; usable() rejects
// that afterwards, so ask it before applying the move.
MapPlacementTransform::MapPlacementTransform(const MapPlacement& from, const MapPlacement& to)
    : from(from), to(to), scaleX(to.width / from.width), scaleY(to.height / from.height) {}

// Keeps a point at the same fraction of the image. With from at (0, 0) sized 100 x 200 and to at
// (10, 20) sized 200 x 400, the point (50, 50) becomes (110, 120).
CanvasPoint MapPlacementTransform::apply(CanvasPoint point) const {
    return {to.x + (point.x - from.x) * scaleX, to.y + (point.y - from.y) * scaleY};
}

double MapPlacementTransform::lengthScale() const {
    return (std::abs(scaleX) + std::abs(scaleY)) / 2;
}

// Scales of 2 and 3 give an area factor of 6, while the length factor is 2.5; its square, 6.25,
// would be wrong for areas.
double MapPlacementTransform::areaScale() const {
    return std::abs(scaleX * scaleY);
}

bool MapPlacementTransform::usable() const {
    const double m = lengthScale();
    return std::isfinite(m) && m > 0;
}

namespace {

// Applies one move to the record types of a document. It is const itself but changes the records
// handed to it, and running it twice over a record moves that record twice.
class Mover {
  public:
    explicit Mover(const MapPlacementTransform& move) : move_(move) {}

    template <class P>
    void point(P& p) const {
        // A point with a NaN or infinite coordinate is left as it is, so one unusable coordinate
        // does not spoil the other.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        const CanvasPoint moved = move_.apply({p.x, p.y});
        p.x = moved.x;
        p.y = moved.y;
    }
    template <class P>
    void points(std::vector<P>& list) const {
        for (P& p : list) point(p);
    }
    template <class P>
    void points(std::vector<std::optional<P>>& list) const {
        for (auto& p : list) {
            if (p) point(*p);
        }
    }
    // A sagitta is a length, so it takes the length scale and no offset. The factor is positive
    // for a usable move, which keeps the sign and so the side the curve bulges to.
    void curves(RecordMap<CurveSpec>& curves) const {
        const double m = move_.lengthScale();
        for (auto& [key, curve] : curves) {
            curve.sagitta *= m;
            if (curve.originalSagitta) *curve.originalSagitta *= m;
        }
    }
    // Sub-plots take their moved outline's area once they have one; the rest of their geometry
    // (road cut-outs, the outline before a road) keeps its plan coordinates.
    void subPlots(std::vector<PlotRecord>& plots) const {
        for (PlotRecord& record : plots) {
            std::visit(
                [this](auto& plot) {
                    // Binding to the common base lets one body serve each plot type in the
                    // variant.
                    PlotRecordBase& base = plot;
                    points(base.points);
                    // The area is taken after the points have moved. With fewer than three points
                    // there is no polygon, and the stored area stays.
                    if (base.points.size() >= 3)
                        base.area = std::abs(signedPolygonArea(base.points));
                },
                record);
        }
    }
    void division(std::vector<PlotRecord>& plots, std::vector<CustomText>& texts,
                  std::vector<DimensionItem>& dimensions, std::vector<CadLine>& lines) const {
        subPlots(plots);
        for (CustomText& text : texts) point(text);
        for (DimensionItem& dimension : dimensions) {
            point(dimension.p1);
            point(dimension.p2);
            if (dimension.offset) *dimension.offset *= move_.lengthScale();
        }
        for (CadLine& line : lines) {
            point(line.p1);
            point(line.p2);
        }
    }
    void workingOutline(ProjectDocument& document) const {
        points(document.points);
        points(document.exactPoints);
        curves(document.curves);
    }

  private:
    // Held by reference: the transform must outlive the mover.
    const MapPlacementTransform& move_;
};

}  // namespace

void reanchorDrawings(ProjectDocument& document, const MapLayer& layer,
                      const std::optional<MapPlacement>& oldPlacement, bool partitionPhase) {
    if (!oldPlacement || !layer.placement) return;
    const MapPlacementTransform move(*oldPlacement, *layer.placement);
    if (!move.usable()) return;
    const Mover mover(move);

    // A plot that names no layer is taken to be traced on the only map there is.
    const bool singleLayer = document.mapDocuments.size() == 1;
    // Ids of the plots moved below; they decide afterwards whether the plot being divided belongs
    // to this layer. A plot without an id cannot be matched and is not entered.
    std::set<std::string> moved;
    for (MouzaPlot& plot : document.mouzaPlots) {
        const bool ours = plot.mapDocumentId ? *plot.mapDocumentId == layer.id : singleLayer;
        if (!ours) continue;
        // Ties a plot that named no layer to this one, so it still follows this map once the
        // document holds a second.
        plot.mapDocumentId = layer.id;
        mover.points(plot.points);
        mover.curves(plot.curves);
        // A usable stored area is scaled, not recomputed, which keeps any difference from the
        // straight-sided polygon: 500 at scales 2 and 2 becomes 2000. Without one, the area comes
        // from the points, already moved above.
        if (!plot.area || !std::isfinite(*plot.area)) {
            plot.area = std::abs(signedPolygonArea(plot.points));
        } else {
            *plot.area *= move.areaScale();
        }
        plot.measurements = MouzaMeasurements::fromOutline(plot.points);
        if (plot.id) moved.insert(*plot.id);
        if (MouzaPartitionData* data = plot.partitionData ? &*plot.partitionData : nullptr) {
            mover.division(data->subPlots, data->customTexts, data->dimensions, data->cadLines);
        }
    }

    if (document.mouzaTraceMode == true) mover.workingOutline(document);

    // The document's own outline and division are the working data of the active plot, so they
    // move if that plot was moved in the loop above.
    if (partitionPhase && document.activeMouzaPlotId &&
        moved.count(*document.activeMouzaPlotId) != 0) {
        // In trace mode the working outline has already moved above.
        if (document.mouzaTraceMode != true) mover.workingOutline(document);
        mover.division(document.subPlots, document.customTexts, document.dimensions,
                       document.cadLines);
        // Each numeric input is treated as a length, whatever its key.
        for (auto& [key, value] : document.numericInputs) value *= move.lengthScale();
    }
}

void reanchorDrawings(FreeformWorkspace& workspace, const MapLayer& layer,
                      const std::optional<MapPlacement>& oldPlacement) {
    reanchorDrawings(workspace.document(), layer, oldPlacement,
                     workspace.phase() == FreeformWorkflow::partition);
}

}  // namespace quillmark::freeform
