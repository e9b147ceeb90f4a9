/*
 * Checks what the wizard offers at each step by reading the returned StepBar values and then the
 * workspace state that their back action leaves behind. The drawing bar is tested directly with a
 * DrawingStepState, while the choice between competing bars is tested by putting groups into a
 * FreeformWorkspace and asking currentDock. The later tests cover the helpers around the steps:
 * startOver, applyDocumentView and reopenMapScaleStep. Tests that build their own workspace call
 * ensureCoreApp first and dispose it at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "freeform/wizard/map_underlay_state.h"
#include "freeform/wizard/wizard_step_bars.h"
#include "wizard_test_support.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::drawnDocument;
using quillmark::testing::WorkspaceHarness;
using Phase = FreeformWorkflow;

// A group that offers the bars of the drawing and mouza steps, as the workspace's groups do.
class OfferingGroup : public CommandGroup, public StepBarOffering {
  public:
    OfferingGroup(int priority, bool mouza) : priority_(priority), mouza_(mouza) {}
    int stepBarPriority() const override { return priority_; }
    std::optional<StepBar> stepBarOffer(FreeformWorkspace& workspace) override {
        return mouza_ ? mouzaStepBar(workspace) : drawingStepBar(state, workspace);
    }
    // Kept as a member so that it outlives the bars built from it, since drawingStepBar takes it
    // by reference.
    DrawingStepState state;

  private:
    int priority_;
    bool mouza_;
};

TEST(DrawingStepBar, EnablingByPointsAndEditing) {
    struct Case {
        const char* name;
        int points;
        bool editing;
        const char* label;
        bool mainEnabled;
        bool backEnabled;
    };
    // Main and next need three points, so two points leave both off. Back is on for an empty
    // drawing and while editing, but off once points exist outside editing.
    const Case cases[] = {
        {"empty drawing", 0, false, "পরিমাপ দিন", false, true},
        {"two points", 2, false, "পরিমাপ দিন", false, false},
        {"three points", 3, false, "পরিমাপ দিন", true, false},
        {"editing after measuring", 4, true, "পরিমাপে ফিরুন", true, true},
    };
    for (const auto& c : cases) {
        WorkspaceHarness h;
        ProjectDocument document;
        for (int i = 0; i < c.points; ++i) {
            // The points run (0,0), (1,1), (2,4), (3,9), so no three of them lie on one line.
            document.points.push_back(quillmark::testing::point(i, i * i));
        }
        h.ws().loadDocument(std::move(document), Phase::drawing);
        h.ws().setEditingShape(c.editing);
        DrawingStepState state;
        const auto bar = drawingStepBar(state, h.ws());
        // An assert rather than an expect, because the checks below dereference the optional.
        ASSERT_TRUE(bar.has_value()) << c.name;
        EXPECT_EQ(bar->mainLabel, c.label) << c.name;
        EXPECT_EQ(bar->mainEnabled, c.mainEnabled) << c.name;
        EXPECT_EQ(bar->nextEnabled, c.mainEnabled) << c.name;
        EXPECT_EQ(bar->backEnabled, c.backEnabled) << c.name;
        EXPECT_EQ(bar->nextLabel, "পরের ধাপ") << c.name;
    }
}

// With no points there is nothing to bring back, so the step to start leaves the undo history
// empty. Compare StartOver.KeepsIdAndAreaDisplayAndCanBeUndone, where a drawn outline can be
// restored.
TEST(DrawingStepBar, BackOnAnEmptyDrawingStartsOverWithoutAnUndoStep) {
    WorkspaceHarness h;
    ProjectDocument document;
    document.projectId = "project-kept";
    h.ws().loadDocument(std::move(document), Phase::drawing);
    DrawingStepState state;
    drawingStepBar(state, h.ws())->backAction(nullptr);
    EXPECT_EQ(h.ws().phase(), Phase::start);
    EXPECT_FALSE(h.ws().canUndo());
    EXPECT_EQ(h.ws().document().projectId, "project-kept");
}

// Going back compares the outline with the signature saved earlier. Moving a corner keeps the
// measurements, but adding one drops numericInputs, while otherInputs stay in every case. The
// saved signature is cleared in the end either way.
TEST(DrawingStepBar, BackWhileEditingReturnsToMeasuring) {
    struct Case {
        const char* name;
        bool moveCorner;
        bool addCorner;
        bool measurementsKept;
    };
    const Case cases[] = {
        {"unchanged", false, false, true},
        {"point moved", true, false, true},
        {"point added", false, true, false},
    };
    for (const auto& c : cases) {
        WorkspaceHarness h;
        auto document = drawnDocument({{0, 0}, {3, 0}, {3, 4}, {0, 4}});
        // The entry side_0 stands for the measurements and note for the other inputs, so the two
        // maps can be told apart afterwards.
        document.numericInputs["side_0"] = 30;
        document.otherInputs["note"] = "kept";
        h.ws().loadDocument(std::move(document), Phase::drawing);
        DrawingStepState state;
        // Taken after loading and before the edits. Taken later, the signature would already
        // include the added corner and the third case would look unchanged.
        state.savedSignature = outlineSignature(h.ws().document());
        h.ws().setEditingShape(true);
        // Corner v1 goes from (3,0) to (5,0); the number of points and their ids stay as they
        // were.
        if (c.moveCorner) h.ws().applyChange([](ProjectDocument& d) { d.points[1].x = 5; });
        if (c.addCorner) {
            h.ws().applyChange([](ProjectDocument& d) {
                auto p = quillmark::testing::point(1, 5);
                // drawnDocument has already used v0 to v3, so the new corner needs an id outside
                // that run.
                p.id = "v9";
                d.points.push_back(p);
            });
        }
        // Read before going back, so that it tells only of history left by the edits themselves.
        const bool undoBefore = h.ws().canUndo();
        drawingStepBar(state, h.ws())->backAction(nullptr);
        EXPECT_EQ(h.ws().phase(), Phase::inputting) << c.name;
        EXPECT_FALSE(h.ws().editingShape()) << c.name;
        EXPECT_FALSE(state.savedSignature.has_value()) << c.name;
        EXPECT_EQ(h.ws().document().numericInputs.count("side_0") == 1, c.measurementsKept)
            << c.name;
        EXPECT_EQ(h.ws().document().otherInputs.count("note"), 1u) << c.name;
        ASSERT_FALSE(h.ws().toasts().empty()) << c.name;
        EXPECT_EQ(h.ws().toasts().back().text,
                  c.measurementsKept ? "আকৃতি আপডেট হয়েছে; আগের পরিমাপগুলো রাখা হয়েছে।"
                                     : "আকৃতির point/curve বদলেছে—নির্ভুলতার জন্য মাপগুলো নতুন করে দিন।")
            << c.name;
        if (!c.measurementsKept) {
            EXPECT_TRUE(undoBefore);
            // A single undo has to bring the dropped measurements back.
            h.ws().undo();
            EXPECT_EQ(h.ws().document().numericInputs.count("side_0"), 1u) << c.name;
        }
    }
}

TEST(StepBarChoice, MouzaOfferWinsInTraceMode) {
    quillmark::testing::ensureCoreApp();
    auto drawing = std::make_shared<OfferingGroup>(kDrawingStepBarPriority, false);
    auto mouza = std::make_shared<OfferingGroup>(kMouzaStepBarPriority, true);
    auto store = std::make_shared<MemoryProjectStore>();
    // The drawing group comes first, so a tie in rank would leave the dock with it. The mouza bar
    // seen below therefore cannot be owed to list order.
    FreeformWorkspace ws(CommandGroupList{drawing, mouza}, store,
                         quillmark::testing::fastOptions());
    ws.loadDocument(drawnDocument({{0, 0}, {3, 0}, {3, 4}}), Phase::drawing);
    EXPECT_EQ(currentDock(ws)->mainLabel, "পরিমাপ দিন");

    ws.applyChange([](ProjectDocument& d) { d.mouzaTraceMode = true; });
    // Fetched again because a StepBar is a plain value with fixed flags and labels; one obtained
    // before the change would still describe the drawing step.
    const auto bar = currentDock(ws);
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(bar->mainLabel, "ভাগবণ্টন");
    EXPECT_EQ(bar->mainIcon, StepIcon::split);
    EXPECT_FALSE(bar->backEnabled);  // no map layer
    EXPECT_TRUE(bar->nextEnabled);   // three points

    // Neither group offers a bar in the result phase, so there is no dock at all.
    ws.setPhase(Phase::result);
    EXPECT_FALSE(currentDock(ws).has_value());
    ws.dispose();
}

// A group that always offers a bar named after itself.
class NamedOffer : public CommandGroup, public StepBarOffering {
  public:
    NamedOffer(int priority, std::string name) : priority_(priority), name_(std::move(name)) {}
    int stepBarPriority() const override { return priority_; }
    // Only the label is filled in, which is enough to tell whose offer was chosen; the other
    // fields keep their defaults.
    std::optional<StepBar> stepBarOffer(FreeformWorkspace&) override {
        StepBar bar;
        bar.mainLabel = name_;
        return bar;
    }

  private:
    int priority_;
    std::string name_;
};

// The choice starts from a floor of -2^30: an offer must rank strictly above it to be shown, and
// of equal ranks the earlier group keeps the dock.
TEST(StepBarChoice, OffersAtOrBelowTheFloorAreNotShown) {
    quillmark::testing::ensureCoreApp();
    // This is -1073741824, still above the smallest int of -2147483648, so priorities below the
    // floor exist and are covered too.
    constexpr int kFloor = -(1 << 30);
    struct Case {
        std::vector<int> priorities;
        std::string shown;  // the main label of the bar shown; empty: no dock
    };
    // In the last case g0 with 3 is beaten by g1 with 7, and g2 with another 7 does not rank
    // strictly higher, so g1 stays.
    const Case cases[] = {
        {{kFloor}, ""},
        {{std::numeric_limits<int>::min()}, ""},
        {{kFloor, kFloor}, ""},
        {{kFloor + 1}, "g0"},
        {{kFloor, kFloor + 1}, "g1"},
        {{5, 5}, "g0"},
        {{3, 7, 7}, "g1"},
    };
    for (const Case& c : cases) {
        // The cases have no names, so the list of priorities identifies a failing one.
        SCOPED_TRACE(::testing::PrintToString(c.priorities));
        CommandGroupList groups;
        for (std::size_t i = 0; i < c.priorities.size(); ++i) {
            // Labels come from the position in the list, because equal priorities could not show
            // which group won.
            groups.push_back(std::make_shared<NamedOffer>(c.priorities[i], "g" + std::to_string(i)));
        }
        auto store = std::make_shared<MemoryProjectStore>();
        FreeformWorkspace ws(groups, store, quillmark::testing::fastOptions());
        ws.loadDocument(drawnDocument({{0, 0}, {3, 0}, {3, 4}}), Phase::drawing);
        const std::optional<StepBar> bar = currentDock(ws);
        // A missing dock is mapped to an empty label so that both outcomes fit one comparison.
        EXPECT_EQ(bar ? bar->mainLabel : std::string(), c.shown);
        ws.dispose();
    }
}

TEST(StartOver, KeepsIdAndAreaDisplayAndCanBeUndone) {
    WorkspaceHarness h;
    auto document = drawnDocument({{0, 0}, {3, 0}, {3, 4}});
    document.projectId = "project-1";
    document.areaDisplay = DisplaySettings{};
    document.areaDisplay->mainAreaMode = "single";
    h.ws().loadDocument(std::move(document), Phase::drawing);
    // Both are set after loading, so the later checks show that startOver resets them and not the
    // load.
    h.ws().setEditingShape(true);
    h.ws().setActiveSubPlotIdx(2);

    startOver(h.ws());
    EXPECT_EQ(h.ws().phase(), Phase::start);
    EXPECT_TRUE(h.ws().document().points.empty());
    EXPECT_EQ(h.ws().document().projectId, "project-1");
    ASSERT_TRUE(h.ws().document().areaDisplay.has_value());
    EXPECT_EQ(h.ws().document().areaDisplay->mainAreaMode, "single");
    EXPECT_FALSE(h.ws().editingShape());
    EXPECT_EQ(h.ws().activeSubPlotIdx(), -1);
    // Asserted first, because the undo below must have a step to take back; it then returns all
    // three points.
    ASSERT_TRUE(h.ws().canUndo());
    h.ws().undo();
    EXPECT_EQ(h.ws().document().points.size(), 3u);
}

TEST(StartOver, IsOneRevisionStepWithOnePhaseHookAndTheBlankView) {
    WorkspaceHarness h;
    auto document = drawnDocument({{0, 0}, {30, 0}, {30, 40}});
    // The values are zoom 2.5, pan 40 and -30, and reference zoom 3. Each differs from the blank
    // view checked below, so a field that was not reset would show.
    document.view = ViewState{2.5, 40, -30, 3, Json::object()};
    h.ws().loadDocument(std::move(document), Phase::drawing);
    // Confirms that the stored view really reached the workspace; otherwise the final value of 1
    // would prove nothing.
    ASSERT_EQ(h.ws().referenceZoom(), 3);
    // Removes what loading logged, so that the count below covers startOver alone.
    h.log->clear();
    const auto before = h.ws().revision();

    startOver(h.ws());
    EXPECT_EQ(h.ws().phase(), Phase::start);
    // Replacing the document, changing the phase and resetting the view must together count as one
    // revision.
    EXPECT_EQ(h.ws().revision(), before + 1);
    EXPECT_EQ(std::count(h.log->begin(), h.log->end(), "g:phase drawing>start"), 1);
    EXPECT_EQ(h.ws().zoom(), 1);
    EXPECT_EQ(h.ws().panX(), 0);
    EXPECT_EQ(h.ws().panY(), 0);
    EXPECT_EQ(h.ws().referenceZoom(), 1);
    h.ws().dispose();
}

TEST(ApplyDocumentView, StoredReferenceZoomIsAppliedWhenUsable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double stored;
        double applied;
    };
    // A positive stored value is taken as it is, while zero, NaN and negative values each become
    // 1.
    for (const Case c : {Case{2.5, 2.5}, Case{0, 1}, Case{nan, 1}, Case{-4, 1}}) {
        WorkspaceHarness h;
        h.ws().fitToContent();
        // Written straight into the document, so only the applyDocumentView call below carries it
        // over to the workspace.
        h.ws().document().view = ViewState{2, 5, 6, c.stored, Json::object()};
        applyDocumentView(h.ws());
        EXPECT_EQ(h.ws().referenceZoom(), c.applied) << c.stored;
        EXPECT_EQ(h.ws().zoom(), 2);
    }
}

TEST(ApplyDocumentView, UnusableZoomBecomesOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Only the zoom is replaced; the pan stored beside an unusable zoom is still applied.
    for (const double zoom : {0.0, nan, -2.0}) {
        WorkspaceHarness h;
        h.ws().document().view = ViewState{zoom, 12, -7, 1, Json::object()};
        applyDocumentView(h.ws());
        EXPECT_EQ(h.ws().zoom(), 1);
        EXPECT_EQ(h.ws().panX(), 12);
        EXPECT_EQ(h.ws().panY(), -7);
    }
    WorkspaceHarness h;
    // No view is put into this document, so applying it gives zoom 1 and pan 0 instead of keeping
    // the 3 and 4 set here.
    h.ws().setView(3, 4, 5);
    applyDocumentView(h.ws());
    EXPECT_EQ(h.ws().zoom(), 1);
    EXPECT_EQ(h.ws().panX(), 0);
}

TEST(MapScaleStep, FormFromTheStoredScaleInput) {
    struct Case {
        const char* name;
        Json scale;
        const char* mediaType;
        std::optional<double> interpretedDpi;
        const char* kind;
        double value;
        const char* unit;
        double dpi;
    };
    // A missing ground value becomes 3960 and a missing traditional one 16. The image with a dpi
    // of 300 keeps it and those without one get 96, but the PDF gets 72 although 300 is stored for
    // it.
    const Case cases[] = {
        {"ground without value", Json{{"mode", "ground-per-map-inch"}}, "image/png", 300, "ground",
         3960, "inch", 300},
        {"ground in feet", Json{{"mode", "ground-per-map-inch"}, {"value", 200}, {"unit", "ft"}},
         "image/png", std::nullopt, "ground", 200, "ft", 96},
        {"pdf page", Json{{"mode", "traditional"}, {"value", 32}}, "application/pdf", 300,
         "traditional", 32, "inch", 72},
        {"nothing stored", Json(), "image/jpeg", std::nullopt, "traditional", 16, "inch", 96},
    };
    for (const auto& c : cases) {
        WorkspaceHarness h;
        ProjectDocument document;
        MapLayer layer;
        layer.id = "map-1";
        layer.mediaType = c.mediaType;
        // For the case with nothing stored the field is left untouched, rather than set to a null
        // value.
        if (!c.scale.is_null()) layer.sourceMeta.scaleInput = c.scale;
        layer.sourceMeta.interpretedDpi = c.interpretedDpi;
        document.mapDocuments.push_back(layer);
        h.ws().loadDocument(std::move(document), Phase::drawing);
        MapUnderlayState& underlay = mapUnderlayOf(h.ws());
        // A leftover entry, set so that the check below can show that reopening the step discards
        // it.
        underlay.pendingScaleEntry = "12";
        int notified = 0;
        auto listening = underlay.listen([&] { ++notified; });
        reopenMapScaleStep(underlay, h.ws());
        EXPECT_EQ(underlay.stage, SetupStage::scale) << c.name;
        EXPECT_EQ(underlay.editedLayerId, "map-1") << c.name;
        EXPECT_FALSE(underlay.pendingScaleEntry.has_value()) << c.name;
        EXPECT_EQ(underlay.form.kind, c.kind) << c.name;
        // The form keeps ground and traditional values in separate fields, so the one belonging to
        // the expected kind is compared.
        const double shown = std::string(c.kind) == "ground" ? underlay.form.groundValue
                                                             : underlay.form.traditionalValue;
        EXPECT_EQ(shown, c.value) << c.name;
        EXPECT_EQ(underlay.form.groundUnit, c.unit) << c.name;
        EXPECT_EQ(underlay.form.dpi, c.dpi) << c.name;
        // Stage, layer, entry and form all change, yet listeners hear of it once.
        EXPECT_EQ(notified, 1) << c.name;
    }
}

}  // namespace
}  // namespace quillmark::freeform
