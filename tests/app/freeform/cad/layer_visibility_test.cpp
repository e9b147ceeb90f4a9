// Which canvas layer is drawn: the rules as tables over the facts, and the facts as a real
// workspace gathers them from its document, settings and command states.

#include "freeform/cad/layer_visibility.h"

#include <functional>

#include "cad_test_support.h"

namespace quillmark::testing {
namespace {

using freeform::CanvasLayerKind;
using freeform::LayerVisibilityFacts;
using L = CanvasLayerKind;
using P = FreeformWorkflow;

// One row of the table: the layer asked about, a function that fills in the facts, and the
// expected answer. The name is printed on failure, since all rows run inside one test.
struct Rule {
    const char* name;
    L layer;
    std::function<void(LayerVisibilityFacts&)> setUp;
    bool visible;
};

// Both point counts get the same number, and every other fact keeps its default. Rows that need
// the drawn and the divided outline to differ change one count afterwards.
LayerVisibilityFacts plainFacts(P phase, std::size_t points = 4) {
    LayerVisibilityFacts f;
    f.phase = phase;
    f.drawnPointCount = points;
    f.boundaryPointCount = points;
    return f;
}

// The rows mostly come in pairs, one where a layer shows and one where a single changed fact hides
// it, so a failing row points at the rule that moved.
TEST(LayerVisibility, RulesTable) {
    // Returns a setup for rows that need no more than a phase and a point count. Both are captured
    // by value because the returned function runs later, after this call has ended.
    auto in = [](P phase, std::size_t points = 4) {
        return [phase, points](LayerVisibilityFacts& f) { f = plainFacts(phase, points); };
    };
    // Like the helper above, but with four points and extra changes on top.
    auto with = [](P phase, std::function<void(LayerVisibilityFacts&)> more) {
        return [phase, more](LayerVisibilityFacts& f) {
            // The plain facts replace the whole struct, so the row's own changes have to come
            // after them or they would be lost.
            f = plainFacts(phase);
            more(f);
        };
    };
    // Where a row expects false, the other facts are set so that the layer would otherwise show.
    // When adding one, keep it that way; a row hidden for two reasons proves neither.
    const Rule rules[] = {
        {"grid on by default", L::grid, in(P::start), true},
        {"grid off", L::grid, with(P::drawing, [](auto& f) { f.showGridBg = false; }), false},
        {"ruler off by default", L::ruler, in(P::drawing), false},
        {"ruler on", L::ruler, with(P::start, [](auto& f) { f.showRuler = true; }), true},
        {"boundary not at start", L::boundary, in(P::start), false},
        {"boundary while drawing", L::boundary, in(P::drawing, 1), true},
        {"boundary needs a point", L::boundary, in(P::drawing, 0), false},
        {"points not at start", L::boundaryPoints, in(P::start), false},
        {"points selected mode", L::boundaryPoints,
         with(P::drawing, [](auto& f) { f.pointViewMode = "selected"; }), true},
        {"points hidden mode", L::boundaryPoints,
         with(P::result, [](auto& f) { f.pointViewMode = "hidden"; }), false},
        {"captions not while drawing", L::sideCaptions, in(P::drawing), false},
        {"captions while inputting", L::sideCaptions, in(P::inputting, 3), true},
        {"captions while calculating", L::sideCaptions, in(P::calculating), true},
        {"captions need three points", L::sideCaptions, in(P::result, 2), false},
        {"captions hidden mode", L::sideCaptions,
         with(P::partition, [](auto& f) { f.mainEdgeMeasurementMode = "hidden"; }), false},
        {"side dimensions in partition", L::dividedPlotSideDimensions,
         with(P::partition, [](auto& f) { f.mainEdgeMeasurementMode = "dimension"; }), true},
        {"side dimensions need the divided outline", L::dividedPlotSideDimensions,
         with(P::partition,
              [](auto& f) {
                  f.mainEdgeMeasurementMode = "dimension";
                  // drawnPointCount stays at 4, so the row proves that the rule looks at the
                  // divided outline, where two points are too few.
                  f.boundaryPointCount = 2;
              }),
         false},
        {"side dimensions only in partition", L::dividedPlotSideDimensions,
         with(P::result, [](auto& f) { f.mainEdgeMeasurementMode = "dimension"; }), false},
        {"solved shape in result", L::solvedShape,
         with(P::result, [](auto& f) { f.usesExactShape = true; }), true},
        {"solved shape not in partition", L::solvedShape,
         with(P::partition, [](auto& f) { f.usesExactShape = true; }), false},
        {"solved shape needs exact points", L::solvedShape, in(P::result), false},
        {"solved shape outside tracing", L::solvedShapeOutsideMouzaTracing,
         with(P::result,
              [](auto& f) {
                  f.usesExactShape = true;
                  // The exact shape in the result phase is enough for the plain solved shape
                  // layer, so tracing is the fact that hides this variant.
                  f.mouzaTraceMode = true;
              }),
         false},
        {"cad drawing empty", L::cadDrawing, in(P::drawing), false},
        {"cad drawing boundaries", L::cadDrawing,
         with(P::start, [](auto& f) { f.hasCadBoundaries = true; }), true},
        {"cad drawing pending BO pick", L::cadDrawing,
         with(P::drawing, [](auto& f) { f.boundaryPickPending = true; }), true},
        {"cad drawing pending LINE point", L::cadDrawing,
         with(P::drawing, [](auto& f) { f.linePointPending = true; }), true},
        {"dimensions", L::dimensions, with(P::start, [](auto& f) { f.hasDimensions = true; }),
         true},
        {"free texts", L::freeTexts, in(P::result), false},
        {"underlay with map layers", L::mouzaMapUnderlay,
         with(P::drawing, [](auto& f) { f.hasMapLayers = true; }), true},
        {"underlay hidden in partition", L::mouzaMapUnderlay,
         with(P::partition, [](auto& f) { f.hasMapLayers = true; }), false},
        {"underlay switched off", L::mouzaMapUnderlay,
         with(P::drawing,
              [](auto& f) {
                  f.hasMapLayers = true;
                  // Map layers exist and the phase is drawing, which shows the underlay two rows
                  // up. The switch alone turns it off.
                  f.showMouzaMapUnderlay = false;
              }),
         false},
        {"mouza plots while tracing", L::mouzaPlots,
         with(P::drawing, [](auto& f) { f.mouzaTraceMode = true; }), true},
        {"mouza plots tracing without points", L::mouzaPlots,
         [](auto& f) {
             // Written out by hand because the helper fixes the count at four. With four points
             // the same tracing facts show the layer, as in the row before.
             f = plainFacts(P::drawing, 0);
             f.mouzaTraceMode = true;
         },
         false},
        {"curve highlight mark", L::curveHighlight,
         with(P::inputting, [](auto& f) { f.curveHighlightMarked = true; }), true},
        {"curve flash", L::curveHighlight,
         with(P::inputting, [](auto& f) { f.curveFlashRunning = true; }), true},
        {"curve highlight none", L::curveHighlight, in(P::inputting), false},
        {"partition layer", L::partition, in(P::partition), true},
        {"partition layer in result", L::partition, in(P::result), false},
        {"sub-plots", L::subPlots, with(P::partition, [](auto& f) { f.hasSubPlots = true; }), true},
        {"sub-plot labels in dimension-only view", L::subPlotLabels,
         with(P::partition,
              [](auto& f) {
                  f.hasSubPlots = true;
                  // The sub-plots exist, so it is the dimension-only view that takes their labels
                  // away.
                  f.dimensionOnlyView = true;
              }),
         false},
        {"source plots by default", L::sourcePlots, in(P::partition), true},
        {"source plots switched off", L::sourcePlots,
         with(P::partition, [](auto& f) { f.sourcePlotsShown = false; }), false},
        {"roads in result", L::roads, with(P::result, [](auto& f) { f.hasRoad = true; }), true},
        {"roads not while drawing", L::roads, with(P::drawing, [](auto& f) { f.hasRoad = true; }),
         false},
        {"survey points", L::surveyPoints, with(P::result, [](auto& f) { f.surveyPointCount = 2; }),
         true},
        {"survey points hidden", L::surveyPoints,
         with(P::partition,
              [](auto& f) {
                  f.surveyPointCount = 2;
                  // Two survey points would show the layer; the hidden flag wins over the count.
                  f.surveyPointsHidden = true;
              }),
         false},
        {"survey points none", L::surveyPoints, in(P::partition), false},
    };
    for (const Rule& rule : rules) {
        // Fresh facts for each row, so no setting leaks from one rule into the next.
        LayerVisibilityFacts facts;
        rule.setUp(facts);
        EXPECT_EQ(freeform::layerVisible(rule.layer, facts), rule.visible) << rule.name;
    }
}

// The table tests made-up facts; this test lets the workspace gather them. The document has three
// points throughout, so the phase is what decides.
TEST(LayerVisibility, StartPhaseDrawsNoBoundaryWhateverTheDocumentHolds) {
    freeform::ProjectDocument document;
    document.points = {point(0, 0), point(5, 0), point(5, 5)};
    CadHarness h(std::move(document), P::start);
    ASSERT_EQ(h.ws().phase(), P::start);
    EXPECT_FALSE(freeform::layerVisibilityTest(L::boundary)(h.ws()));
    EXPECT_FALSE(freeform::layerVisibilityTest(L::boundaryPoints)(h.ws()));
    // Same document and same workspace: moving on to drawing is enough to bring both layers back.
    h.ws().setPhase(P::drawing);
    EXPECT_TRUE(freeform::layerVisibilityTest(L::boundary)(h.ws()));
    EXPECT_TRUE(freeform::layerVisibilityTest(L::boundaryPoints)(h.ws()));
}

// These two flags live among the document's unknown keys as raw JSON. Only a real boolean counts:
// the text "false" does not hide the source plots, and the text "true" does not hide the survey
// points.
TEST(LayerVisibility, CarriedAlongDocumentKeys) {
    struct Case {
        const char* key;
        Json value;
        L layer;
        bool visible;
    };
    const Case cases[] = {
        {"showSourcePlots", false, L::sourcePlots, false},
        {"showSourcePlots", "false", L::sourcePlots, true},
        {"showSourcePlots", true, L::sourcePlots, true},
        {"surveyPointsHidden", true, L::surveyPoints, false},
        {"surveyPointsHidden", "true", L::surveyPoints, true},
        {"surveyPointsHidden", false, L::surveyPoints, true},
    };
    freeform::LayerVisibilitySources sources;
    // The document holds no survey points, so a fixed count of 3 is supplied. With none the layer
    // would be hidden in every case and the flag would go untested.
    sources.surveyPointCount = [](const FreeformWorkspace&) { return std::size_t{3}; };
    for (const Case& c : cases) {
        freeform::ProjectDocument document;
        document.points = {point(0, 0), point(5, 0), point(5, 5)};
        document.unknownKeys[c.key] = c.value;
        // Partition is a phase in which both layers show by default, so a hidden layer can be put
        // down to the key.
        CadHarness h(std::move(document), P::partition);
        EXPECT_EQ(freeform::layerVisibilityTest(c.layer, sources)(h.ws()), c.visible)
            << c.key << "=" << c.value.dump();
        // Removing the key brings the layer back.
        h.ws().document().unknownKeys.erase(c.key);
        // A missing key means visible for both layers, whichever value it had before.
        EXPECT_TRUE(freeform::layerVisibilityTest(c.layer, sources)(h.ws())) << c.key;
    }
}

TEST(LayerVisibility, CommandStatesShowTheCadDrawing) {
    CadHarness h;
    // The test function holds no answer of its own. It takes the workspace on each call, so one
    // copy can follow the commands through all the steps below.
    const auto cad = freeform::layerVisibilityTest(L::cadDrawing);
    EXPECT_FALSE(cad(h.ws()));
    freeform::startLineCommand(h.ws());
    // A running LINE command draws nothing yet; the first placed point makes the layer visible.
    EXPECT_FALSE(cad(h.ws()));
    freeform::placeLinePoint(h.ws(), {1, 2});
    EXPECT_TRUE(cad(h.ws()));
    freeform::endLineCommand(h.ws());
    // Ending after a single point discards it. No line was stored, so the layer has nothing left
    // to show.
    EXPECT_FALSE(cad(h.ws()));

    freeform::startBoundaryRepeat(h.ws());
    EXPECT_FALSE(cad(h.ws()));
    freeform::PickedArea area;
    area.points = {{0, 0}, {4, 0}, {4, 4}};
    // Half of the 4 by 4 square: 4 * 4 / 2 = 8.
    area.area = 8;
    freeform::setBoundaryPick(h.ws(), area);
    EXPECT_TRUE(cad(h.ws()));
    freeform::createBoundaryFromPick(h.ws());
    // Creation uses up the pending pick, yet the layer stays visible because the stored boundary
    // takes over as its reason.
    EXPECT_TRUE(cad(h.ws()));  // the boundary itself now
    EXPECT_EQ(h.ws().document().cadBoundaries.size(), 1u);
}

TEST(LayerVisibility, PartitionHidesUnderlayAndSettingsFlowThrough) {
    freeform::ProjectDocument document;
    document.points = {point(0, 0), point(5, 0), point(5, 5)};
    freeform::MapLayer map;
    map.id = "m";
    document.mapDocuments = {map};
    CadHarness h(std::move(document));
    const auto underlay = freeform::layerVisibilityTest(L::mouzaMapUnderlay);
    // The setting has to be on from the start, otherwise the underlay would be hidden for another
    // reason than the phase.
    ASSERT_TRUE(h.ws().settings().showMouzaMapUnderlay);
    EXPECT_TRUE(underlay(h.ws()));
    h.ws().setPhase(P::partition);
    EXPECT_FALSE(underlay(h.ws()));

    // Back to drawing before the settings change, because that phase shows the boundary points.
    // Their absence below then comes from the "hidden" mode.
    h.ws().setPhase(P::drawing);
    h.ws().updateSettings([](freeform::WorkspaceSettings& s) {
        s.pointViewMode = "hidden";
        s.showRuler = true;
    });
    EXPECT_FALSE(freeform::layerVisibilityTest(L::boundaryPoints)(h.ws()));
    // The ruler is off by default, so seeing it proves that the changed setting reaches the facts.
    EXPECT_TRUE(freeform::layerVisibilityTest(L::ruler)(h.ws()));
}

}  // namespace
}  // namespace quillmark::testing
