#pragma once
// Which canvas layer is drawn for the current workspace. The painter asks each layer's test
// before painting it; a layer that answers false costs nothing. The tests are pure functions of
// a few facts about the workspace (phase, document, settings, command states and the
// program-wide curve markers), gathered once by `layerVisibilityFacts`.

#include <cstddef>
#include <functional>
#include <string>

#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

enum class CanvasLayerKind {
    grid,
    ruler,
    boundary,
    boundaryPoints,
    sideCaptions,
    dividedPlotSideDimensions,
    solvedShape,
    solvedShapeOutsideMouzaTracing,
    cadDrawing,
    dimensions,
    freeTexts,
    mouzaMapUnderlay,
    mouzaPlots,
    curveHighlight,
    partition,
    subPlots,
    subPlotLabels,
    sourcePlots,
    roads,
    surveyPoints,
};

inline constexpr CanvasLayerKind kAllCanvasLayerKinds[] = {
    CanvasLayerKind::grid,          CanvasLayerKind::ruler,
    CanvasLayerKind::boundary,      CanvasLayerKind::boundaryPoints,
    CanvasLayerKind::sideCaptions,  CanvasLayerKind::dividedPlotSideDimensions,
    CanvasLayerKind::solvedShape,   CanvasLayerKind::solvedShapeOutsideMouzaTracing,
    CanvasLayerKind::cadDrawing,    CanvasLayerKind::dimensions,
    CanvasLayerKind::freeTexts,     CanvasLayerKind::mouzaMapUnderlay,
    CanvasLayerKind::mouzaPlots,    CanvasLayerKind::curveHighlight,
    CanvasLayerKind::partition,     CanvasLayerKind::subPlots,
    CanvasLayerKind::subPlotLabels, CanvasLayerKind::sourcePlots,
    CanvasLayerKind::roads,         CanvasLayerKind::surveyPoints,
};

// What the visibility tests look at.
struct LayerVisibilityFacts {
    FreeformWorkflow phase = FreeformWorkflow::start;
    std::size_t drawnPointCount = 0;
    // The boundary as the workspace shows it (the solved points when those are in use).
    std::size_t boundaryPointCount = 0;
    bool usesExactShape = false;
    bool mouzaTraceMode = false;
    // Settings.
    bool showGridBg = true;
    bool showRuler = false;
    std::string pointViewMode = "all";
    std::string mainEdgeMeasurementMode = "label";
    bool showMouzaMapUnderlay = true;
    bool dimensionOnlyView = false;
    // Document contents.
    bool hasCadLines = false;
    bool hasCadBoundaries = false;
    bool hasDimensions = false;
    bool hasFreeTexts = false;
    bool hasMapLayers = false;
    bool hasMouzaPlots = false;
    bool hasSubPlots = false;
    bool hasRoad = false;
    // The carried-along "showSourcePlots" is not false (missing counts as shown).
    bool sourcePlotsShown = true;
    // The carried-along "surveyPointsHidden" holds true.
    bool surveyPointsHidden = false;
    std::size_t surveyPointCount = 0;
    // Command states: a BO pick waiting, a LINE point waiting.
    bool boundaryPickPending = false;
    bool linePointPending = false;
    // Program-wide curve markers.
    bool curveHighlightMarked = false;
    bool curveFlashRunning = false;
};

bool layerVisible(CanvasLayerKind layer, const LayerVisibilityFacts& facts);

// The markers and caches the facts read from other features. Unset sources answer false / 0.
struct LayerVisibilitySources {
    // A curve area is marked for highlighting.
    std::function<bool(const FreeformWorkspace&)> curveHighlightMarked;
    // The flash of a curve adjustment has not ended yet.
    std::function<bool(const FreeformWorkspace&)> curveFlashRunning;
    // The survey points of the current revision.
    std::function<std::size_t(const FreeformWorkspace&)> surveyPointCount;
};

LayerVisibilityFacts layerVisibilityFacts(const FreeformWorkspace& workspace,
                                          const LayerVisibilitySources& sources = {});

// A visibility test for a contributed canvas layer: the rule of `layer` over the facts of the
// workspace at the time of painting.
std::function<bool(const FreeformWorkspace&)> layerVisibilityTest(
    CanvasLayerKind layer, LayerVisibilitySources sources = {});

}  // namespace quillmark::freeform
