/*
 * Decides whether a canvas layer is drawn, in two steps: layerVisibilityFacts reads the workspace
 * into a flat record, and layerVisible applies one rule for each layer kind to that record alone.
 * layerVisibilityTest joins the two into a predicate that gathers fresh facts at every call, so a
 * change in the workspace shows at the next test without any invalidation.
 */
#include "freeform/cad/layer_visibility.h"

#include <algorithm>

#include "freeform/cad/cad_command_state.h"
#include "freeform/document/plot_records.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

using P = FreeformWorkflow;

bool isOneOf(P phase, std::initializer_list<P> phases) {
    return std::find(phases.begin(), phases.end(), phase) != phases.end();
}

}  // namespace

// The switch has no default: a new layer kind needs its own case, or it ends at the final false
// and is not drawn.
bool layerVisible(CanvasLayerKind layer, const LayerVisibilityFacts& f) {
    const std::size_t n = f.drawnPointCount;
    switch (layer) {
        case CanvasLayerKind::grid:
            return f.showGridBg;
        case CanvasLayerKind::ruler:
            return f.showRuler;
        case CanvasLayerKind::boundary:
            return f.phase != P::start && n >= 1;
        case CanvasLayerKind::boundaryPoints:
            return f.phase != P::start && n >= 1 && f.pointViewMode != "hidden";
        // Captions and the divided plot's dimensions exclude each other through
        // mainEdgeMeasurementMode ("label" or "dimension"). Both need three points, the fewest
        // that enclose an area, but captions count the drawn points and the dimensions count the
        // boundary as shown.
        case CanvasLayerKind::sideCaptions:
            return n >= 3 && f.mainEdgeMeasurementMode == "label" &&
                   isOneOf(f.phase, {P::inputting, P::calculating, P::result, P::partition});
        case CanvasLayerKind::dividedPlotSideDimensions:
            return f.phase == P::partition && f.mainEdgeMeasurementMode == "dimension" &&
                   f.boundaryPointCount >= 3;
        case CanvasLayerKind::solvedShape:
            return f.phase == P::result && f.usesExactShape;
        case CanvasLayerKind::solvedShapeOutsideMouzaTracing:
            return f.phase == P::result && f.usesExactShape && !f.mouzaTraceMode;
        // A pending pick or line point is enough by itself, so the first step of a command is
        // visible while the document still has no CAD line or boundary.
        case CanvasLayerKind::cadDrawing:
            return f.hasCadLines || f.hasCadBoundaries || f.boundaryPickPending ||
                   f.linePointPending;
        case CanvasLayerKind::dimensions:
            return f.hasDimensions;
        case CanvasLayerKind::freeTexts:
            return f.hasFreeTexts;
        case CanvasLayerKind::mouzaMapUnderlay:
            return f.phase != P::partition && f.showMouzaMapUnderlay && f.hasMapLayers;
        // While tracing, one drawn point shows the layer before the first mouza plot is stored.
        case CanvasLayerKind::mouzaPlots:
            return f.hasMouzaPlots || (f.mouzaTraceMode && n >= 1);
        case CanvasLayerKind::curveHighlight:
            return f.curveHighlightMarked || f.curveFlashRunning;
        case CanvasLayerKind::partition:
            return f.phase == P::partition;
        case CanvasLayerKind::subPlots:
            return f.phase == P::partition && f.hasSubPlots;
        case CanvasLayerKind::subPlotLabels:
            return f.phase == P::partition && f.hasSubPlots && !f.dimensionOnlyView;
        case CanvasLayerKind::sourcePlots:
            return f.phase == P::partition && f.sourcePlotsShown;
        case CanvasLayerKind::roads:
            return isOneOf(f.phase, {P::partition, P::result}) && f.hasRoad;
        case CanvasLayerKind::surveyPoints:
            return isOneOf(f.phase, {P::result, P::partition}) && !f.surveyPointsHidden &&
                   f.surveyPointCount > 0;
    }
    // Reached only by a value that has no case above.
    return false;
}

LayerVisibilityFacts layerVisibilityFacts(const FreeformWorkspace& workspace,
                                          const LayerVisibilitySources& sources) {
    const ProjectDocument& document = workspace.document();
    const WorkspaceSettings& settings = workspace.settings();
    LayerVisibilityFacts f;
    f.phase = workspace.phase();
    f.drawnPointCount = document.points.size();
    // The boundary depends on the phase, so f.phase has to be set before this line.
    f.boundaryPointCount = boundaryPointsFor(f.phase, document).size();
    f.usesExactShape = workspace.usesExactShape();
    f.mouzaTraceMode = document.mouzaTraceMode == true;

    f.showGridBg = settings.showGridBg;
    f.showRuler = settings.showRuler;
    f.pointViewMode = settings.pointViewMode;
    f.mainEdgeMeasurementMode = settings.mainEdgeMeasurementMode;
    f.showMouzaMapUnderlay = settings.showMouzaMapUnderlay;
    f.dimensionOnlyView = settings.dimensionOnlyView;

    f.hasCadLines = !document.cadLines.empty();
    f.hasCadBoundaries = !document.cadBoundaries.empty();
    f.hasDimensions = !document.dimensions.empty();
    f.hasFreeTexts = !document.customTexts.empty();
    f.hasMapLayers = !document.mapDocuments.empty();
    f.hasMouzaPlots = !document.mouzaPlots.empty();
    f.hasSubPlots = !document.subPlots.empty();
    // Roads are kept among the sub-plot records, so hasRoad implies hasSubPlots.
    f.hasRoad = std::any_of(document.subPlots.begin(), document.subPlots.end(),
                            [](const PlotRecord& r) { return isRoad(r); });

    const Json& extra = document.unknownKeys;
    const auto sourcePlots = extra.find("showSourcePlots");
    // The two carried-along keys have opposite defaults. Here only a stored false hides the source
    // plots, and a missing key or another value shows them; below only a stored true hides the
    // survey points.
    f.sourcePlotsShown = sourcePlots == extra.end() || *sourcePlots != Json(false);
    const auto hidden = extra.find("surveyPointsHidden");
    f.surveyPointsHidden = hidden != extra.end() && *hidden == Json(true);
    // Calling an empty std::function throws, so each source is tested first; without this one the
    // count is 0 and the survey layer stays hidden.
    f.surveyPointCount = sources.surveyPointCount ? sources.surveyPointCount(workspace) : 0;

    // There may be no state for a command, so the pointer is tested before its pick is read.
    const BoundaryCommandState* boundary = boundaryCommandState(workspace);
    f.boundaryPickPending = boundary && boundary->pickedArea.has_value();
    const LineCommandState* line = lineCommandState(workspace);
    f.linePointPending = line && line->pendingPoint.has_value();

    f.curveHighlightMarked =
        sources.curveHighlightMarked && sources.curveHighlightMarked(workspace);
    f.curveFlashRunning = sources.curveFlashRunning && sources.curveFlashRunning(workspace);
    return f;
}

// The returned function owns its sources and takes the workspace at each call, so it keeps no
// reference to one. Every call gathers all facts, whichever layer is asked about: a grid test also
// runs the survey point count, so the sources should be cheap.
std::function<bool(const FreeformWorkspace&)> layerVisibilityTest(CanvasLayerKind layer,
                                                                  LayerVisibilitySources sources) {
    return [layer, sources = std::move(sources)](const FreeformWorkspace& workspace) {
        return layerVisible(layer, layerVisibilityFacts(workspace, sources));
    };
}

}  // namespace quillmark::freeform
