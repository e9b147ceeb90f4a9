// The partition phase's picking tools through a real workspace with all its groups: the
// automatic division's side picks, sub-plot and corner selection, the cut line's geometry,
// preview, taps, handle drags and the split with its undo step, corner drags, the area-fix side
// pick, the cut texts, and the cut layer painted offscreen.

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "framework/keys.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/group_states.h"
#include "freeform/partition/auto_pick.h"
#include "freeform/partition/hand_plots.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/tools/cut_line_bar.h"
#include "freeform/tools/cut_line_geometry.h"
#include "freeform/tools/cut_line_layer.h"
#include "freeform/tools/cut_line_state.h"
#include "freeform/tools/cut_line_texts.h"
#include "freeform/tools/partition_tools.h"
#include "tests/app/freeform/partition/geos_reference.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "shell/frame/step_drag.h"
#include "shell/prefs/app_measure_preferences.h"

namespace quillmark::testing {
namespace {

using freeform::CanvasPoint;
using freeform::CanvasPointerEvent;
using freeform::PlanePoint;
using P = FreeformWorkflow;

// A 100 x 50 rectangle, solved, with the given sub-plots.
freeform::ProjectDocument plotDocument(std::vector<freeform::PlotRecord> plots = {}) {
    freeform::ProjectDocument document;
    for (const PlanePoint c : {PlanePoint{0, 0}, {100, 0}, {100, 50}, {0, 50}}) {
        document.points.push_back(point(c.x, c.y));
        document.exactPoints.emplace_back(point(c.x, c.y));
    }
    document.subPlots = std::move(plots);
    return document;
}

freeform::BoundaryPoint idPoint(double x, double y, std::string id) {
    freeform::BoundaryPoint p = point(x, y);
    p.id = std::move(id);
    return p;
}

// Two halves side by side sharing the corners (50, 0) and (50, 50) by id.
std::vector<freeform::PlotRecord> twoHalves() {
    return {freeform::SubPlotRecord("PLOT_a", "ক", "#aabbcc",
                                    {idPoint(0, 0, "V0"), idPoint(50, 0, "S1"),
                                     idPoint(50, 50, "S2"), idPoint(0, 50, "V3")}),
            freeform::SubPlotRecord("PLOT_b", "খ", "#ccbbaa",
                                    {idPoint(50, 0, "S1"), idPoint(100, 0, "V5"),
                                     idPoint(100, 50, "V6"), idPoint(50, 50, "S2")})};
}

CanvasPointerEvent at(double x, double y, double zoom = 1, bool touch = false) {
    CanvasPointerEvent p;
    p.planPoint = {x, y};
    p.pressPlanPoint = {x, y};
    p.screenPoint = {x * zoom, y * zoom};
    p.pressScreenPoint = p.screenPoint;
    p.zoom = zoom;
    p.isTouch = touch;
    return p;
}

class PickTools : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        FreeformWorkspaceOptions options = fastOptions();
        options.toastLifetime = std::chrono::minutes(5);
        auto groups = freeform::freeformCommandGroups();
        freeform::installPartitionTools(groups);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<freeform::MemoryProjectStore>(), options);
    }
    void TearDown() override { workspace.reset(); }

    FreeformWorkspace& ws() { return *workspace; }
    void open(std::vector<freeform::PlotRecord> plots = {}) {
        ws().loadDocument(plotDocument(std::move(plots)), P::partition);
        ws().setView(1, 0, 0);
    }
    void use(const char* tool) {
        ws().setToolMode(std::string(tool));
        ASSERT_NE(ws().activeTool(), nullptr);
        ASSERT_EQ(ws().activeTool()->id(ws()), tool);
    }
    freeform::CanvasTool& tool() { return *ws().activeTool(); }
    std::string lastToast() const {
        return workspace->toasts().empty() ? "" : workspace->toasts().back().text;
    }
    std::optional<freeform::CutState>& cutState() { return freeform::cutStateOf(ws()); }
    // The split tool on two halves with no plot picked yet, the feedback's impacts and clicks
    // counted into `impacts` and `clicks`.
    void openSplitOnTwoHalvesCounting(int& impacts, int& clicks) {
        setTapFeedbackOutput({[&impacts] { ++impacts; }, [&clicks] { ++clicks; }});
        open(twoHalves());
        noMagnet();
        ws().setActiveSubPlotIdx(-1);
        use(freeform::kDirectSplitTool);
    }
    void noMagnet() {
        ws().updateSettings([](freeform::WorkspaceSettings& s) { s.partMagnetEnabled = false; });
    }
    std::vector<double> storedAreas() {
        std::vector<double> areas;
        for (const auto& record : ws().document().subPlots)
            areas.push_back(freeform::plotBase(record).area.value_or(-1));
        return areas;
    }

    std::unique_ptr<FreeformWorkspace> workspace;
};

// --- automatic division picks ---

TEST_F(PickTools, AutoPickTapsPickTheSideWithinThirtyPixels) {
    open();
    auto state = freeform::partitionPanelStateFor(ws(), freeform::partitionPhaseStateOf(ws()));
    state->pickMode = freeform::AutoPickMode::start;
    use(freeform::kAutoPickTool);

    struct Case {
        PlanePoint tap;
        double zoom;
        std::vector<int> picked;
        bool error;
    };
    // Sides: 0 top (y = 0), 1 right, 2 bottom, 3 left.
    const Case cases[] = {
        {{50, 10}, 2, {0}, false},  // 20 px from the top side
        {{95, 25}, 1, {1}, false},  // 5 px from the right side
        {{50, 16}, 2, {1}, true},   // 32 px from the nearest side: nothing picked, earlier stays
        {{1, 25}, 1, {3}, false},   // a second side replaces the first
        {{12, 40}, 1, {2}, false},  // 10 px from the bottom and 12 from the left: the nearer
    };
    for (const Case& c : cases) {
        const std::size_t toastsBefore = ws().toasts().size();
        tool().onTap(ws(), at(c.tap.x, c.tap.y, c.zoom));
        EXPECT_EQ(state->pickedSides, c.picked) << c.tap.x << "," << c.tap.y;
        if (c.error) {
            EXPECT_EQ(lastToast(), freeform::kTapNearSideMessage);
        } else {
            EXPECT_EQ(ws().toasts().size(), toastsBefore);
        }
    }
}

TEST_F(PickTools, AutoPickFrontageTogglesSides) {
    open();
    auto state = freeform::partitionPanelStateFor(ws(), freeform::partitionPhaseStateOf(ws()));
    state->pickMode = freeform::AutoPickMode::frontage;
    use(freeform::kAutoPickTool);
    tool().onTap(ws(), at(50, 2));
    tool().onTap(ws(), at(98, 25));
    EXPECT_EQ(state->pickedSides, (std::vector<int>{0, 1}));
    tool().onTap(ws(), at(50, 1));
    EXPECT_EQ(state->pickedSides, std::vector<int>{1});
}

// --- selection ---

TEST_F(PickTools, TapInsideSubPlotSelectsItAndEmptyCanvasClears) {
    open(twoHalves());
    use(freeform::kPartitionTool);
    tool().onTap(ws(), at(75, 25));
    EXPECT_EQ(ws().activeSubPlotIdx(), 1);
    EXPECT_EQ(ws().selection().kind, "plot");
    EXPECT_EQ(ws().selection().index, std::optional<int>(1));
    EXPECT_EQ(lastToast(), freeform::kPlotSelectedMessage);

    // The same plot again: no second announcement.
    const std::size_t toasts = ws().toasts().size();
    tool().onTap(ws(), at(70, 20));
    EXPECT_EQ(ws().toasts().size(), toasts);

    tool().onTap(ws(), at(25, 25));
    EXPECT_EQ(ws().activeSubPlotIdx(), 0);

    tool().onTap(ws(), at(150, 25));
    EXPECT_EQ(ws().activeSubPlotIdx(), -1);
    EXPECT_TRUE(ws().selection().isNone());
}

TEST_F(PickTools, CornerTapNeedsTheActivePlotWithAMouseButNotWithTouch) {
    open(twoHalves());
    use(freeform::kPartitionTool);
    auto& group = freeform::partitionGroupStateOf(ws());

    // Plot 1 active: a mouse tap 3 px from corner (0, 50) of plot 0 selects plot 0, not the corner.
    ws().setActiveSubPlotIdx(1);
    tool().onTap(ws(), at(3, 48));
    EXPECT_EQ(ws().activeSubPlotIdx(), 0);
    EXPECT_FALSE(group.selectedVertex.has_value());
    // Now plot 0 is active: the same tap selects the corner.
    tool().onTap(ws(), at(3, 48));
    ASSERT_TRUE(group.selectedVertex.has_value());
    EXPECT_EQ(*group.selectedVertex, (freeform::PlotPointRef{0, 3}));
    EXPECT_EQ(ws().selection().kind, "subplot-vertex");

    // Touch selects a corner of another plot at once.
    tool().onTap(ws(), at(97, 3, 1, true));
    ASSERT_TRUE(group.selectedVertex.has_value());
    EXPECT_EQ(*group.selectedVertex, (freeform::PlotPointRef{1, 1}));
    EXPECT_EQ(ws().activeSubPlotIdx(), 1);
}

TEST_F(PickTools, ActivePlotCornerIsTriedFirst) {
    open(twoHalves());
    struct Case {
        int active;
        PlanePoint p;
        std::optional<freeform::SubPlotVertexHit> hit;
    };
    const Case cases[] = {
        // The shared corner (50, 0) answers for whichever plot is active.
        {0, {48, 2}, freeform::SubPlotVertexHit{0, 1}},
        {1, {48, 2}, freeform::SubPlotVertexHit{1, 0}},
        // Nothing of the active plot within reach: the others, last first.
        {1, {3, 3}, freeform::SubPlotVertexHit{0, 0}},
        {-1, {52, 48}, freeform::SubPlotVertexHit{1, 3}},
        {0, {25, 25}, std::nullopt},
    };
    for (const Case& c : cases) {
        ws().setActiveSubPlotIdx(c.active);
        EXPECT_EQ(freeform::subPlotVertexAt(ws(), c.p, 25), c.hit) << c.active << " " << c.p.x;
    }
}

TEST(PendingSideEdit, TapsChooseTheMovingEndOrDropTheChange) {
    ensureApp();
    struct Call {
        int side;
        bool moveStart;
    };
    auto calls = std::make_shared<std::vector<Call>>();
    freeform::PartitionToolHooks hooks;
    hooks.completeSideEdit = [calls](FreeformWorkspace&, const freeform::PendingSideEdit& edit,
                                     bool moveStart) {
        calls->push_back({edit.side, moveStart});
    };
    auto groups = freeform::freeformCommandGroups();
    freeform::installPartitionTools(groups, hooks);
    FreeformWorkspace workspace(groups, std::make_shared<freeform::MemoryProjectStore>(),
                                fastOptions());
    workspace.loadDocument(plotDocument(twoHalves()), P::partition);
    workspace.setView(1, 0, 0);
    workspace.setToolMode(std::string(freeform::kPartitionTool));
    auto& pending = freeform::pendingSideEditOf(workspace);

    struct Case {
        PlanePoint tap;
        std::optional<bool> moveStart;  // the hook's answer, none when not called
        bool stillPending;
    };
    // Side 0 of plot 0 runs from (0, 0) to (50, 0); its middle is (25, 0).
    const Case cases[] = {
        {{2, 2}, true, false},           {{49, 3}, false, false},
        {{25, 10}, std::nullopt, false},  // near the middle: dropped
        {{75, 25}, std::nullopt, true},   // another plot: neither selected nor dropped
        {{14.1, 15.56}, true, false},     // 21 from the start and 19 from the middle
    };
    for (const Case& c : cases) {
        pending = freeform::PendingSideEdit{0, 0, 60};
        workspace.setActiveSubPlotIdx(0);
        calls->clear();
        workspace.activeTool()->onTap(workspace, at(c.tap.x, c.tap.y));
        EXPECT_EQ(pending.has_value(), c.stillPending) << c.tap.x;
        if (c.moveStart) {
            ASSERT_EQ(calls->size(), 1u) << c.tap.x;
            EXPECT_EQ(calls->front().moveStart, *c.moveStart) << c.tap.x;
        } else {
            EXPECT_TRUE(calls->empty()) << c.tap.x;
        }
        EXPECT_EQ(workspace.activeSubPlotIdx(), 0) << c.tap.x;
    }
}

// --- cut geometry ---

TEST(CutGeometry, ChordOfAConvexPlotAndTouchingLines) {
    const std::vector<PlanePoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const auto chord = freeform::findCutChord(square, {4, -5}, {4, 15});
    ASSERT_TRUE(chord.has_value());
    EXPECT_EQ(chord->start.point, (PlanePoint{4, 0}));
    EXPECT_EQ(chord->end.point, (PlanePoint{4, 10}));
    EXPECT_EQ(chord->start.edge, 0);
    EXPECT_EQ(chord->end.edge, 2);

    // Only touching a corner from outside: no crossing there.
    EXPECT_TRUE(freeform::lineCrossings(square, {-5, 5}, {5, -5}).empty());
    // Through a corner and across the opposite corner: the diagonal.
    const auto diagonal = freeform::findCutChord(square, {-1, -1}, {11, 11});
    ASSERT_TRUE(diagonal.has_value());
    EXPECT_DOUBLE_EQ(diagonal->start.fraction, 0);
    EXPECT_EQ(diagonal->start.edge, 0);
    // Missing the plot, two taps on one spot, a two-point outline.
    EXPECT_FALSE(freeform::findCutChord(square, {20, -5}, {20, 15}).has_value());
    EXPECT_FALSE(freeform::findCutChord(square, {4, 4}, {4, 4}).has_value());
    EXPECT_FALSE(freeform::findCutChord({{0, 0}, {10, 0}}, {4, -5}, {4, 5}).has_value());
}

TEST(CutGeometry, UShapeCutsTheStretchNearestTheLineMiddle) {
    // A U open at the top: arms x 0..10 and 20..30, base y 20..30.
    const std::vector<PlanePoint> u = {{0, 0},  {10, 0}, {10, 20}, {20, 20},
                                       {20, 0}, {30, 0}, {30, 30}, {0, 30}};
    // A horizontal line at y = 10 crosses both arms; its middle at x = 24 lies in the right arm.
    const auto chord = freeform::findCutChord(u, {18, 10}, {30, 10});
    ASSERT_TRUE(chord.has_value());
    EXPECT_DOUBLE_EQ(chord->start.point.x, 20);
    EXPECT_DOUBLE_EQ(chord->end.point.x, 30);
}

TEST(CutGeometry, PiecesOfASplitAndTheirSubPlots) {
    freeform::BoundaryGeometry boundary;
    boundary.exactPoints = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    boundary.drawnPoints = boundary.exactPoints;
    const std::vector<PlanePoint> outline = freeform::mainCutOutline(boundary);
    const auto chord = freeform::findCutChord(outline, {30, -10}, {30, 60});
    ASSERT_TRUE(chord.has_value());
    const auto result = freeform::splitPlotByCut(freeform::previewIdGenerator(), boundary,
                                                 chord->start, chord->end, "decimal", {}, -1);
    ASSERT_TRUE(result.ok);
    // Straight sides: the note names the parts as they were made and speaks of no curve.
    EXPECT_EQ(result.note, "জমি সোজা রেখায় দুটি প্লটে ভাগ হয়েছে: প্লট ১ ও প্লট ২।");
    EXPECT_EQ(result.index, 0);
    ASSERT_EQ(result.plots.size(), 2u);
    EXPECT_EQ(result.partA->label, "প্লট ১");
    EXPECT_EQ(result.partB->label, "প্লট ২");
    EXPECT_EQ(result.partA->color, "#ffffff");
    EXPECT_DOUBLE_EQ(result.partA->fillOpacity, 0.55);
    EXPECT_DOUBLE_EQ(*result.partA->area, 3500);
    EXPECT_DOUBLE_EQ(*result.partA->targetArea, 3500);
    EXPECT_DOUBLE_EQ(*result.partB->area, 1500);
    EXPECT_TRUE(result.partA->directSplit);
    EXPECT_EQ(result.partA->id.find("PLOT_PREVIEW_"), 0u);

    // Splitting a labelled sub-plot keeps its colour and numbers the pieces after it.
    freeform::SubPlot parent;
    parent.id = "PLOT_p";
    parent.label = "ক";
    parent.color = "#123456";
    parent.ownerIndex = 4;
    parent.points = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    freeform::SubPlot other = parent;
    other.id = "PLOT_o";
    other.label = "খ";
    const auto sub =
        freeform::splitPlotByCut(freeform::previewIdGenerator(), boundary, chord->start, chord->end,
                                 "decimal", {other, parent, other}, 1);
    ASSERT_TRUE(sub.ok);
    ASSERT_EQ(sub.plots.size(), 4u);
    EXPECT_EQ(sub.plots[1].label, "ক-১");
    EXPECT_EQ(sub.plots[2].label, "ক-২");
    EXPECT_EQ(sub.plots[3].label, "খ");
    EXPECT_EQ(sub.plots[1].color, "#123456");
    EXPECT_EQ(sub.plots[1].ownerIndex, std::optional<std::int64_t>(4));
    EXPECT_EQ(sub.plots[1].directSplitParentId, std::optional<std::string>("PLOT_p"));
}

// The note of a cut follows the cut made: a part that keeps part of a curved side is told it
// follows the curve, whichever way the line runs; a cut of straight sides only is not.
TEST(CutGeometry, TheNoteOfACutSaysWhetherItsPartsFollowACurve) {
    struct Case {
        const char* name;
        std::optional<int> curvedSide;
        PlanePoint a;
        PlanePoint b;
        bool curved;
    };
    const Case cases[] = {
        {"straight sides, across", std::nullopt, {30, -10}, {30, 60}, false},
        {"straight sides, along", std::nullopt, {-10, 20}, {110, 20}, false},
        {"curved right side, line away from it", 1, {30, -10}, {30, 60}, true},
        {"curved right side, line through it", 1, {-10, 20}, {130, 20}, true},
        {"curved top side", 2, {60, -10}, {60, 70}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freeform::BoundaryGeometry boundary;
        boundary.exactPoints = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
        boundary.drawnPoints = boundary.exactPoints;
        if (c.curvedSide) {
            freeform::EdgeCurve curve;
            curve.sagitta = 8;
            boundary.curves[*c.curvedSide] = curve;
        }
        const std::vector<PlanePoint> outline = freeform::mainCutOutline(boundary);
        const auto chord = freeform::findCutChord(outline, c.a, c.b);
        ASSERT_TRUE(chord.has_value());
        const auto result = freeform::splitPlotByCut(freeform::previewIdGenerator(), boundary,
                                                     chord->start, chord->end, "decimal", {}, -1);
        ASSERT_TRUE(result.ok);
        if (c.curved) {
            EXPECT_EQ(result.note, freeform::kCutDoneMessage);
        } else {
            EXPECT_EQ(result.note, freeform::straightCutDoneMessage("প্লট ১", "প্লট ২"));
        }
    }
}

TEST(CutGeometry, SideSplitReachesTheTrueCornersOfACurvedSide) {
    // A square whose top side is an arc sampled by inner points (turns of about 2 degrees).
    std::vector<PlanePoint> outline = {{0, 0}};
    const int samples = 8;
    for (int k = 1; k < samples; ++k) {
        const double t = static_cast<double>(k) / samples;
        outline.push_back({100 * t, -4 * t * (1 - t) * 4});
    }
    for (const PlanePoint p : {PlanePoint{100, 0}, {100, 100}, {0, 100}}) outline.push_back(p);
    // A crossing in the middle of sample edge 3 (between samples 3 and 4).
    const int edge = 3;
    const double half = std::hypot(outline[4].x - outline[3].x, outline[4].y - outline[3].y) / 2;
    const auto split = freeform::sideSplit(outline, edge, half, half);
    EXPECT_EQ(split.backCorner, (PlanePoint{0, 0}));
    EXPECT_EQ(split.forwardCorner, (PlanePoint{100, 0}));
    double arc = 0;
    for (int k = 0; k < samples; ++k) {
        const PlanePoint a = outline[static_cast<std::size_t>(k)];
        const PlanePoint b = outline[static_cast<std::size_t>(k + 1)];
        arc += std::hypot(b.x - a.x, b.y - a.y);
    }
    EXPECT_NEAR(split.back + split.forward, arc, 1e-9);
    // A plain square side stays as measured.
    const std::vector<PlanePoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const auto plain = freeform::sideSplit(square, 0, 4, 6);
    EXPECT_EQ(plain.backCorner, (PlanePoint{0, 0}));
    EXPECT_DOUBLE_EQ(plain.back, 4);
    EXPECT_EQ(plain.forwardCorner, (PlanePoint{10, 0}));
    EXPECT_DOUBLE_EQ(plain.forward, 6);
}

TEST(CutTexts, FeetInchesAndPlaceholders) {
    struct Case {
        double feet;
        const char* text;
    };
    const Case cases[] = {
        {12.46, "১২'-৬\""},       {-3, "০'-০\""},
        {std::nan(""), "০'-০\""}, {10.0 + 5.5 / 12, "১০'-৬\""},  // half an inch rounds up
        {0.04, "০'-০\""},
    };
    for (const Case& c : cases) EXPECT_EQ(freeform::cut::formatFeetInches(c.feet), c.text);
    EXPECT_EQ(freeform::cut::formatCutText("cut.sides", {{"n", "3"}}), "৩টি বাহু ভাগ হচ্ছে");
    EXPECT_EQ(freeform::cut::formatCutText("cut.length", {{"len", "12'-6\""}}), "কাট ১২'-৬\"");
    EXPECT_EQ(freeform::cut::cutToolText("cut.nothing"), "cut.nothing");
    EXPECT_EQ(freeform::cut::cutToolText("cut.confirm"), "কাটুন");
}

// A caption box is its text's width and 10 more: at 11.5 pixels the text is 11.5 pixels, half
// of what it is at 23, and narrower than at 12.
TEST(CutCaption, KeepsAFractionalSize) {
    const auto boxWidth = [](double size) {
        QImage image(300, 80, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            const QString text = QStringLiteral("কাট ১২'-৬\" WWWW");
            freeform::drawCutCaption(painter, QPointF(150, 40), text, Qt::white,
                                     QColor(0xDC, 0x26, 0x26), 0, size);
        }
        int left = 300;
        int right = -1;
        for (int x = 0; x < 300; ++x) {
            const QColor c = image.pixelColor(x, 40);
            if (c.green() < 235) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        return static_cast<double>(right - left + 1);
    };
    const double small = boxWidth(11.5);
    const double large = boxWidth(23);
    ASSERT_GT(large, 60);
    EXPECT_NEAR(small - 10, (large - 10) / 2, 1.5);
    EXPECT_LT(small, boxWidth(12) - 1);
}

// --- cut tool ---

TEST_F(PickTools, SplitToolStartsOnTheMainPlotWithoutSubPlots) {
    open();
    use(freeform::kDirectSplitTool);
    ASSERT_TRUE(cutState().has_value());
    EXPECT_EQ(cutState()->target, std::optional<int>(-1));
    EXPECT_EQ(cutState()->p1, (PlanePoint{50, -7.5}));
    EXPECT_EQ(cutState()->p2, (PlanePoint{50, 57.5}));
    // Leaving the tool drops the cut.
    use(freeform::kPartitionTool);
    EXPECT_FALSE(cutState().has_value());
}

TEST_F(PickTools, SplitToolWaitsForAPickWithSubPlotsAndNoActiveOne) {
    open(twoHalves());
    ws().setActiveSubPlotIdx(-1);
    use(freeform::kDirectSplitTool);
    ASSERT_TRUE(cutState().has_value());
    EXPECT_FALSE(cutState()->target.has_value());
    tool().onTap(ws(), at(150, 20));
    EXPECT_EQ(lastToast(), "কাটতে একটি প্লটের ভিতরে টাচ করুন");
    EXPECT_FALSE(cutState()->target.has_value());
    tool().onTap(ws(), at(70, 20));
    EXPECT_EQ(cutState()->target, std::optional<int>(1));
    EXPECT_EQ(ws().activeSubPlotIdx(), 1);
}

TEST_F(PickTools, CutPreviewNumbers) {
    open();
    noMagnet();
    use(freeform::kDirectSplitTool);
    struct Case {
        PlanePoint p1, p2;
        bool chord;
        bool parts;
        double areaA;
        double areaB;
        int sides;
    };
    const Case cases[] = {
        {{50, -7.5}, {50, 57.5}, true, true, 2500, 2500, 2},  // the default line
        {{30, -10}, {30, 60}, true, true, 3500, 1500, 2},
        {{30, 60}, {30, -10}, true, true, 1500, 3500, 2},   // drawn upwards: parts swap
        {{-10, 10}, {110, 10}, true, true, 1000, 4000, 2},  // horizontal
        {{-1, 2}, {2, -1}, true, false, 0, 0, 2},           // clips a corner: under 1 sq ft
        {{120, -5}, {120, 60}, false, false, 0, 0, 0},      // misses the plot
        {{-10, -2}, {110, 22}, true, true, 1000, 4000, 1},  // through corner (0, 0)
    };
    for (const Case& c : cases) {
        cutState()->p1 = c.p1;
        cutState()->p2 = c.p2;
        const auto preview = freeform::cutPreviewFor(ws(), *cutState());
        ASSERT_TRUE(preview) << c.p1.x;
        EXPECT_EQ(preview->chord.has_value(), c.chord) << c.p1.x << "," << c.p1.y;
        EXPECT_EQ(preview->hasParts(), c.parts) << c.p1.x << "," << c.p1.y;
        EXPECT_EQ(freeform::cutSidesDivided(*preview), c.sides) << c.p1.x << "," << c.p1.y;
        if (c.chord && !c.parts) {
            ASSERT_TRUE(preview->result.has_value());
            EXPECT_FALSE(preview->result->ok);
            EXPECT_EQ(preview->result->error, freeform::kCutNoPlotsMessage);
            EXPECT_TRUE(preview->result->plots.empty());
        }
        if (c.parts && c.areaA > 0) {
            EXPECT_NEAR(*preview->partA()->area, c.areaA, 1e-9);
            EXPECT_NEAR(*preview->partB()->area, c.areaB, 1e-9);
        }
        if (c.parts) {
            EXPECT_NEAR(*preview->partA()->area + *preview->partB()->area, 5000, 1e-9);
        }
        // Asked again without a change: the same preview object.
        EXPECT_EQ(freeform::cutPreviewFor(ws(), *cutState()).get(), preview.get());
    }
}

// Two projects open side by side can stand at the same revision with the same line on their main
// plots; each must still see the parts of its own plot, and the split must cut its own outline.
TEST_F(PickTools, TwoOpenProjectsAtOneRevisionKeepTheirOwnCutPreviews) {
    auto groups = freeform::freeformCommandGroups();
    freeform::installPartitionTools(groups);
    FreeformWorkspaceOptions options = fastOptions();
    FreeformWorkspace other(groups, std::make_shared<freeform::MemoryProjectStore>(), options);
    // The other project's plot: 100 x 30 instead of 100 x 50.
    freeform::ProjectDocument narrow;
    for (const PlanePoint c : {PlanePoint{0, 0}, {100, 0}, {100, 30}, {0, 30}}) {
        narrow.points.push_back(point(c.x, c.y));
        narrow.exactPoints.emplace_back(point(c.x, c.y));
    }
    open();
    other.loadDocument(std::move(narrow), P::partition);
    other.setView(1, 0, 0);
    for (FreeformWorkspace* w : {&ws(), &other}) {
        w->updateSettings([](freeform::WorkspaceSettings& s) { s.partMagnetEnabled = false; });
        w->setToolMode(std::string(freeform::kDirectSplitTool));
    }
    ASSERT_EQ(ws().revision(), other.revision());
    for (FreeformWorkspace* w : {&ws(), &other}) {
        std::optional<freeform::CutState>& state = freeform::cutStateOf(*w);
        ASSERT_TRUE(state.has_value());
        ASSERT_EQ(state->target, std::optional<int>(-1));
        state->p1 = {30, -10};
        state->p2 = {30, 60};
    }

    const auto mine = freeform::cutPreviewFor(ws(), *cutState());
    const auto theirs = freeform::cutPreviewFor(other, *freeform::cutStateOf(other));
    ASSERT_TRUE(mine && theirs);
    ASSERT_TRUE(mine->hasParts() && theirs->hasParts());
    EXPECT_NEAR(*mine->partA()->area + *mine->partB()->area, 5000, 1e-9);
    EXPECT_NEAR(*theirs->partA()->area + *theirs->partB()->area, 3000, 1e-9);
    // Each project keeps its own preview for its own repaints.
    EXPECT_EQ(freeform::cutPreviewFor(ws(), *cutState()).get(), mine.get());

    ASSERT_TRUE(freeform::confirmCut(other));
    double total = 0;
    for (const auto& record : other.document().subPlots)
        total += freeform::plotBase(record).area.value_or(0);
    EXPECT_NEAR(total, 3000, 1e-6);
    other.dispose();
}

// Picking the plot and drawing the line are each felt as a short impact; a second tap too near
// the first draws nothing and is not felt.
TEST_F(PickTools, SplitTapsThatPickOrDrawAreFelt) {
    int impacts = 0;
    int clicks = 0;
    openSplitOnTwoHalvesCounting(impacts, clicks);
    tool().onTap(ws(), at(150, 20));  // outside every plot
    EXPECT_EQ(impacts, 0);
    tool().onTap(ws(), at(70, 20));
    ASSERT_EQ(cutState()->target, std::optional<int>(1));
    EXPECT_EQ(impacts, 1);
    tool().onTap(ws(), at(60, 10, 2));  // the first end: not yet a line
    EXPECT_EQ(impacts, 1);
    tool().onTap(ws(), at(63.5, 10, 2));  // 7 px away on screen
    EXPECT_EQ(impacts, 1);
    EXPECT_EQ(cutState()->firstTap, std::optional<PlanePoint>(PlanePoint{60, 10}));
    tool().onTap(ws(), at(64, 10, 2));  // 8 px away
    EXPECT_EQ(impacts, 2);
    EXPECT_FALSE(cutState()->firstTap.has_value());
    EXPECT_EQ(cutState()->p2, (PlanePoint{64, 10}));
    EXPECT_EQ(clicks, 0);
    setTapFeedbackOutput({});
}

// A drag that picks the plot, or grabs a handle of the line, is felt like the tap that picks; a
// drag that only draws a new line inside the picked plot, or misses every plot, is not.
TEST_F(PickTools, SplitDragsThatPickOrGrabAreFelt) {
    int impacts = 0;
    int clicks = 0;
    openSplitOnTwoHalvesCounting(impacts, clicks);
    EXPECT_EQ(tool().onDragStart(ws(), at(150, 20)), DragClaim::none);  // outside every plot
    EXPECT_EQ(impacts, 0);
    ASSERT_EQ(tool().onDragStart(ws(), at(70, 20)), DragClaim::claimed);
    ASSERT_EQ(cutState()->target, std::optional<int>(1));
    EXPECT_EQ(impacts, 1);
    tool().onDragUpdate(ws(), at(70, 45));
    tool().onDragEnd(ws(), at(70, 45));
    ASSERT_EQ(cutState()->p1, (PlanePoint{70, 20}));
    ASSERT_EQ(tool().onDragStart(ws(), at(70.5, 20.5)), DragClaim::claimed);  // the end p1
    EXPECT_EQ(cutState()->draggedHandle, std::optional<int>(0));
    EXPECT_EQ(impacts, 2);
    tool().onDragEnd(ws(), at(70.5, 20.5));
    ASSERT_EQ(tool().onDragStart(ws(), at(95, 8)), DragClaim::claimed);  // a new line
    EXPECT_EQ(cutState()->draggedHandle, std::optional<int>(3));
    EXPECT_EQ(impacts, 2);
    tool().onDragEnd(ws(), at(95, 8));
    EXPECT_EQ(clicks, 0);
    setTapFeedbackOutput({});
}

TEST_F(PickTools, TwoTapsDrawTheLineAndTheSplitIsOneUndoStep) {
    struct Case {
        PlanePoint first, second;
        double areaA, areaB;
    };
    const Case cases[] = {
        {{20, -5}, {20, 55}, 4000, 1000},
        {{75, 60}, {75, -10}, 3750, 1250},
        {{-5, 40}, {105, 40}, 4000, 1000},
        {{-10, -5}, {110, 55}, 2500, 2500},  // corner to corner
    };
    for (const Case& c : cases) {
        open();
        noMagnet();
        use(freeform::kDirectSplitTool);
        const std::size_t undoBefore = ws().undoHistory().undoStack().size();
        tool().onTap(ws(), at(c.first.x, c.first.y, 2));
        EXPECT_EQ(cutState()->firstTap, std::optional<PlanePoint>(c.first));
        tool().onTap(ws(), at(c.second.x, c.second.y, 2));
        EXPECT_FALSE(cutState()->firstTap.has_value());
        EXPECT_EQ(cutState()->p1, c.first);
        EXPECT_EQ(cutState()->p2, c.second);

        ASSERT_TRUE(freeform::confirmCut(ws()));
        EXPECT_EQ(ws().activeTool()->id(ws()), freeform::kPartitionTool);
        EXPECT_EQ(lastToast(), freeform::straightCutDoneMessage("প্লট ১", "প্লট ২"));
        const std::vector<double> areas = storedAreas();
        ASSERT_EQ(areas.size(), 2u);
        EXPECT_NEAR(areas[0], c.areaA, 1e-6);
        EXPECT_NEAR(areas[1], c.areaB, 1e-6);
        EXPECT_NEAR(areas[0] + areas[1], 5000, 1e-6);
        EXPECT_EQ(ws().activeSubPlotIdx(), 0);
        EXPECT_EQ(freeform::plotBase(ws().document().subPlots[0]).label,
                  std::optional<std::string>("প্লট ১"));
        EXPECT_EQ(ws().undoHistory().undoStack().size(), undoBefore + 1);

        ws().undo();
        EXPECT_TRUE(ws().document().subPlots.empty());
    }
}

TEST_F(PickTools, CuttingASubPlotKeepsTheOthersInOrder) {
    open(twoHalves());
    noMagnet();
    ws().setActiveSubPlotIdx(0);
    use(freeform::kDirectSplitTool);
    EXPECT_EQ(cutState()->target, std::optional<int>(0));
    cutState()->p1 = {-5, 20};
    cutState()->p2 = {55, 20};
    ASSERT_TRUE(freeform::confirmCut(ws()));
    ASSERT_EQ(ws().document().subPlots.size(), 3u);
    const auto label = [&](int i) {
        return freeform::plotBase(ws().document().subPlots[static_cast<std::size_t>(i)])
            .label.value_or("");
    };
    EXPECT_EQ(label(0), "ক-১");
    EXPECT_EQ(label(1), "ক-২");
    EXPECT_EQ(label(2), "খ");
    EXPECT_NEAR(storedAreas()[0] + storedAreas()[1], 2500, 1e-6);
    ws().undo();
    ASSERT_EQ(ws().document().subPlots.size(), 2u);
    EXPECT_EQ(label(0), "ক");
}

TEST_F(PickTools, ACutThroughAnInwardCornerIsRefusedAndOthersStillCut) {
    // A square main plot holding one sub-plot whose right side turns in to (50, 40).
    freeform::ProjectDocument document;
    for (const PlanePoint c : {PlanePoint{0, 0}, {100, 0}, {100, 100}, {0, 100}}) {
        document.points.push_back(point(c.x, c.y));
        document.exactPoints.emplace_back(point(c.x, c.y));
    }
    const std::vector<PlanePoint> notched{{20, 20}, {80, 20}, {50, 40}, {80, 70}, {20, 70}};
    std::vector<freeform::BoundaryPoint> corners;
    for (std::size_t i = 0; i < notched.size(); ++i) {
        corners.push_back(idPoint(notched[i].x, notched[i].y, "N" + std::to_string(i)));
    }
    document.subPlots = {freeform::SubPlotRecord("PLOT_n", "ক", "#aabbcc", corners)};
    struct Case {
        PlanePoint p1, p2;
        bool cuts;
        double areaA, areaB;
    };
    const Case cases[] = {
        {{50, 10}, {50, 80}, false, 0, 0},       // straight through the inward corner
        {{40, 10}, {60, 70}, false, 0, 0},       // slanted through it
        {{10, 40}, {90, 40}, true, 900, 1350},   // into the corner and stopping there
        {{45, 10}, {45, 80}, true, 1000, 1250},  // beside it
    };
    freeform::geos_reference::Geos geos;
    for (const Case& c : cases) {
        ws().loadDocument(document, P::partition);
        ws().setView(1, 0, 0);
        noMagnet();
        ws().setActiveSubPlotIdx(0);
        use(freeform::kDirectSplitTool);
        ASSERT_EQ(cutState()->target, std::optional<int>(0));
        QWidget window;
        ASSERT_NE(tool().bottomPanel(ws(), &window), nullptr);
        cutState()->p1 = c.p1;
        cutState()->p2 = c.p2;
        ws().refreshSelection();
        auto* status = framework::findByKey<QLabel>(&window, QStringLiteral("line-cut-status"));
        auto* confirm = framework::findByKey<freeform::FilledActionButton>(
            &window, QStringLiteral("line-cut-confirm"));
        ASSERT_TRUE(status && confirm);
        const std::size_t undoBefore = ws().undoHistory().undoStack().size();
        EXPECT_EQ(confirm->hasAction(), c.cuts) << c.p1.x << "," << c.p1.y;
        if (!c.cuts) {
            // The bar says why before the user tries, and the cut itself refuses too.
            EXPECT_EQ(status->text().toStdString(), freeform::kCutTouchesCornerMessage);
            EXPECT_FALSE(freeform::confirmCut(ws()));
            EXPECT_EQ(lastToast(), freeform::kCutTouchesCornerMessage);
            ASSERT_EQ(ws().document().subPlots.size(), 1u);
            EXPECT_EQ(ws().undoHistory().undoStack().size(), undoBefore);
            continue;
        }
        confirm->click();
        EXPECT_EQ(lastToast(), freeform::straightCutDoneMessage("ক-১", "ক-২"));
        ASSERT_EQ(ws().document().subPlots.size(), 2u);
        EXPECT_NEAR(storedAreas()[0], c.areaA, 1e-6);
        EXPECT_NEAR(storedAreas()[1], c.areaB, 1e-6);
        std::vector<std::vector<PlanePoint>> parts;
        for (const auto& record : ws().document().subPlots) {
            std::vector<PlanePoint> points;
            for (const auto& v : freeform::plotBase(record).points) points.push_back({v.x, v.y});
            EXPECT_TRUE(geos.isValidPolygon(points)) << c.p1.x << "," << c.p1.y;
            EXPECT_TRUE(geos.liesWithin(notched, points, 1e-6));
            parts.push_back(std::move(points));
        }
        EXPECT_NEAR(geos.overlap(parts[0], parts[1]), 0, 1e-9);
    }
}

TEST_F(PickTools, TapsCloserThanEightPixelsMakeNoLine) {
    open();
    use(freeform::kDirectSplitTool);
    tool().onTap(ws(), at(20, 10, 2));
    tool().onTap(ws(), at(23.5, 10, 2));  // 7 px away at zoom 2
    ASSERT_TRUE(cutState()->firstTap.has_value());
    EXPECT_EQ(*cutState()->firstTap, (PlanePoint{20, 10}));
    EXPECT_EQ(cutState()->p1, (PlanePoint{50, -7.5}));
}

TEST_F(PickTools, FailedConfirmKeepsTheCutOpenAndTheDocument) {
    open();
    use(freeform::kDirectSplitTool);
    cutState()->p1 = {120, -5};
    cutState()->p2 = {120, 60};
    const std::size_t undoBefore = ws().undoHistory().undoStack().size();
    EXPECT_FALSE(freeform::confirmCut(ws()));
    EXPECT_EQ(lastToast(), "রেখাটি প্লটের ভিতর দিয়ে টানুন");
    EXPECT_TRUE(cutState().has_value());
    EXPECT_TRUE(ws().document().subPlots.empty());
    EXPECT_EQ(ws().undoHistory().undoStack().size(), undoBefore);
    freeform::cancelCut(ws());
    EXPECT_EQ(lastToast(), "কাট বাতিল · প্লট আগের মতোই আছে");
    EXPECT_EQ(ws().activeTool()->id(ws()), freeform::kPartitionTool);
}

TEST_F(PickTools, AStaleTargetNeverCutsOtherSubPlots) {
    open();
    noMagnet();
    use(freeform::kDirectSplitTool);
    ASSERT_EQ(cutState()->target, std::optional<int>(-1));
    // Sub-plots appear while the cut of the main plot is open (an undo, a redo).
    ws().applyChange([](freeform::ProjectDocument& d) { d.subPlots = twoHalves(); });
    EXPECT_EQ(freeform::cutPreviewFor(ws(), *cutState()), nullptr);
    EXPECT_FALSE(freeform::confirmCut(ws()));
    ASSERT_EQ(ws().document().subPlots.size(), 2u);
    // The next tap picks a plot again.
    tool().onTap(ws(), at(70, 20));
    EXPECT_EQ(cutState()->target, std::optional<int>(1));
}

TEST_F(PickTools, HandleDragsMoveTheLineAndShortNewLinesAreDropped) {
    open();
    noMagnet();
    use(freeform::kDirectSplitTool);
    // Grab p1 (50, -7.5) and move it.
    CanvasPointerEvent press = at(51, -7, 1);
    ASSERT_EQ(tool().onDragStart(ws(), press), DragClaim::claimed);
    EXPECT_EQ(cutState()->draggedHandle, std::optional<int>(0));
    EXPECT_TRUE(tool().showsPrecisionLoupe(ws()));
    tool().onDragUpdate(ws(), at(30, -10));
    tool().onDragEnd(ws(), at(30, -10));
    EXPECT_EQ(cutState()->p1, (PlanePoint{30, -10}));
    EXPECT_FALSE(cutState()->draggedHandle.has_value());

    // The middle moves the whole line; no loupe for it.
    const PlanePoint middle{(30 + 50) / 2.0, (-10 + 57.5) / 2};
    ASSERT_EQ(tool().onDragStart(ws(), at(middle.x, middle.y)), DragClaim::claimed);
    EXPECT_EQ(cutState()->draggedHandle, std::optional<int>(2));
    EXPECT_FALSE(tool().showsPrecisionLoupe(ws()));
    tool().onDragUpdate(ws(), at(middle.x + 5, middle.y));
    tool().onDragEnd(ws(), at(middle.x + 5, middle.y));
    EXPECT_EQ(cutState()->p1, (PlanePoint{35, -10}));
    EXPECT_EQ(cutState()->p2, (PlanePoint{55, 57.5}));

    // A drag inside the plot away from the handles draws a new line.
    ASSERT_EQ(tool().onDragStart(ws(), at(80, 10)), DragClaim::claimed);
    EXPECT_EQ(cutState()->draggedHandle, std::optional<int>(3));
    tool().onDragUpdate(ws(), at(80, 45));
    tool().onDragEnd(ws(), at(80, 45));
    EXPECT_EQ(cutState()->p1, (PlanePoint{80, 10}));
    EXPECT_EQ(cutState()->p2, (PlanePoint{80, 45}));

    // A new line shorter than 12 px is dropped and the line before comes back.
    ASSERT_EQ(tool().onDragStart(ws(), at(20, 30)), DragClaim::claimed);
    tool().onDragUpdate(ws(), at(25, 30));
    tool().onDragEnd(ws(), at(25, 30));
    EXPECT_EQ(cutState()->p1, (PlanePoint{80, 10}));
    EXPECT_EQ(cutState()->p2, (PlanePoint{80, 45}));

    // Outside the plot nothing is claimed (the view pans).
    EXPECT_EQ(tool().onDragStart(ws(), at(150, 30)), DragClaim::none);
    // In fine mode a drag away from the handles pans too.
    freeform::toggleCutFineMode(ws());
    EXPECT_EQ(tool().onDragStart(ws(), at(20, 30)), DragClaim::none);
}

TEST_F(PickTools, MagnetSnapsLineEndsToCorners) {
    open();
    use(freeform::kDirectSplitTool);
    // Magnet on (level 5, mouse: 10 px); at zoom 4 the corner reach is 14 / 4 = 3.5 ft.
    tool().onTap(ws(), at(1, 1, 4));
    tool().onTap(ws(), at(99, 48, 4));
    EXPECT_EQ(cutState()->p1, (PlanePoint{0, 0}));
    EXPECT_EQ(cutState()->p2, (PlanePoint{100, 50}));
}

// With a finger at magnet level 5 (22 px) a line end snaps to a corner within 14 px and to a
// point inside a side within 0.72 x 22 = 15.84 px; a point past a corner, 15 px from it, is
// nearest to the ends of the sides but snaps to nothing.
TEST_F(PickTools, LineEndsSnapToCornersAndInsideSidesButNotPastTheirEnds) {
    struct Case {
        PlanePoint tap;
        PlanePoint end;
    };
    const double past = 15 / std::sqrt(2.0);
    for (const Case c : {Case{{100 + past, -past}, {100 + past, -past}},
                         Case{{50, -10}, {50, 0}},
                         Case{{105, -5}, {100, 0}}}) {
        open();
        use(freeform::kDirectSplitTool);
        ASSERT_EQ(cutState()->target, std::optional<int>(-1));
        tool().onTap(ws(), at(c.tap.x, c.tap.y, 1, true));
        tool().onTap(ws(), at(50, 25, 1, true));
        EXPECT_NEAR(cutState()->p1.x, c.end.x, 1e-9) << c.tap.x << ", " << c.tap.y;
        EXPECT_NEAR(cutState()->p1.y, c.end.y, 1e-9) << c.tap.x << ", " << c.tap.y;
        EXPECT_EQ(cutState()->p2, (PlanePoint{50, 25}));
    }
}

// The magnet's reach is measured on the screen the pointer works: at a pointer zoom of 4 a tap
// 10 ft from a corner is 40 px away and stays where it is, at zoom 1 it snaps to the corner.
TEST_F(PickTools, TheLineEndMagnetReachesAsFarAsThePointerZoomSays) {
    for (const double zoom : {4.0, 1.0}) {
        open();
        use(freeform::kDirectSplitTool);
        tool().onTap(ws(), at(8, 6, zoom));
        tool().onTap(ws(), at(50, 25, zoom));
        EXPECT_EQ(cutState()->p1, zoom == 4 ? (PlanePoint{8, 6}) : (PlanePoint{0, 0})) << zoom;
    }
}

// In step mode the line's middle handle moves it an inch along its normal for every 14 px of
// drag, with a tick of feedback each time a drag step crosses one.
TEST_F(PickTools, SteppedMiddleHandleMovesByWholeInchesWithATickPerStep) {
    int impacts = 0;
    setTapFeedbackOutput({[&impacts] { ++impacts; }, {}});
    open();
    noMagnet();
    use(freeform::kDirectSplitTool);
    freeform::toggleCutFineMode(ws());
    // The switch gives its own pulse; the drag's ticks are counted from here.
    EXPECT_EQ(impacts, 1);
    impacts = 0;
    const PlanePoint p1 = cutState()->p1, p2 = cutState()->p2;
    ASSERT_NEAR(p1.x, p2.x, 1e-9) << "the default line is upright";
    const PlanePoint middle{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    ASSERT_EQ(tool().onDragStart(ws(), at(middle.x, middle.y, 2)), DragClaim::claimed);
    ASSERT_EQ(cutState()->draggedHandle, std::optional<int>(2));
    // Grabbing the handle is felt once; the steps' ticks are counted after it.
    EXPECT_EQ(impacts, 1);
    impacts = 0;
    struct Step {
        double screenPixels;
        int steps;
        int ticks;
    };
    for (const Step s : {Step{10, 0, 0}, Step{13.9, 0, 0}, Step{14.1, 1, 1}, Step{20, 1, 1},
                         Step{30, 2, 2}, Step{60, 4, 3}}) {
        tool().onDragUpdate(ws(), at(middle.x + s.screenPixels / 2, middle.y, 2));
        EXPECT_NEAR(std::abs(cutState()->p1.x - p1.x), s.steps / 12.0, 1e-9) << s.screenPixels;
        EXPECT_NEAR(cutState()->p2.x - p2.x, cutState()->p1.x - p1.x, 1e-9) << s.screenPixels;
        EXPECT_NEAR(cutState()->p1.y, p1.y, 1e-9);
        EXPECT_EQ(impacts, s.ticks) << s.screenPixels;
    }
    tool().onDragEnd(ws(), at(middle.x + 30, middle.y, 2));
    setTapFeedbackOutput({});
}

// A fixed plot needs no solved land: on a drawing not yet solved its square stands about the
// origin, added with its message like any other.
TEST_F(PickTools, AFixedPlotOnAnUnsolvedDrawingStandsAboutTheOrigin) {
    freeform::ProjectDocument document = plotDocument();
    document.exactPoints.clear();
    ws().loadDocument(std::move(document), P::partition);
    ASSERT_TRUE(freeform::addFixedPlot(ws(), 10));
    ASSERT_EQ(ws().document().subPlots.size(), 1u);
    const auto& points = freeform::plotBase(ws().document().subPlots[0]).points;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_NEAR(points[0].x, -33, 1e-9);
    EXPECT_NEAR(points[0].y, -33, 1e-9);
    EXPECT_NEAR(points[2].x, 33, 1e-9);
    EXPECT_NEAR(points[2].y, 33, 1e-9);
    EXPECT_EQ(lastToast(), "১০ শতকের ফিক্সড প্লট যুক্ত হয়েছে।");
}

TEST_F(PickTools, RotateTwiceSwapsTheEndsAndFineStepsReturn) {
    open();
    use(freeform::kDirectSplitTool);
    const PlanePoint p1 = cutState()->p1, p2 = cutState()->p2;
    freeform::rotateCutLine(ws());
    EXPECT_NEAR(cutState()->p1.x, 50 + 32.5, 1e-9);
    EXPECT_NEAR(cutState()->p1.y, 25, 1e-9);
    freeform::rotateCutLine(ws());
    EXPECT_NEAR(cutState()->p1.x, p2.x, 1e-9);
    EXPECT_NEAR(cutState()->p1.y, p2.y, 1e-9);
    EXPECT_NEAR(cutState()->p2.x, p1.x, 1e-9);

    freeform::resetCutLine(ws());
    freeform::toggleCutFineMode(ws());
    freeform::stepCutLine(ws(), 1);
    EXPECT_EQ(freeform::cutFineOffset(ws()), 1);
    freeform::stepCutLine(ws(), -1);
    EXPECT_EQ(freeform::cutFineOffset(ws()), 0);
    for (int i = 0; i < 14; ++i) freeform::stepCutLine(ws(), 1);
    EXPECT_EQ(freeform::cutFineOffset(ws()), 14);
    // A positive step enlarges part ক.
    const auto preview = freeform::cutPreviewFor(ws(), *cutState());
    ASSERT_TRUE(preview->hasParts());
    EXPECT_NEAR(*preview->partA()->area, 2500 + 50 * 14.0 / 12, 1e-6);
}

// --- corner drags ---

TEST_F(PickTools, DraggingASharedCornerMovesItInOnePlotOnly) {
    open(twoHalves());
    ws().updateSettings([](freeform::WorkspaceSettings& s) {
        s.pointsLocked = false;
        s.partMagnetEnabled = false;
    });
    ws().setActiveSubPlotIdx(0);
    use(freeform::kPartitionTool);
    const std::size_t undoBefore = ws().undoHistory().undoStack().size();
    ASSERT_EQ(tool().onDragStart(ws(), at(51, 1)), DragClaim::claimed);
    EXPECT_TRUE(tool().showsPrecisionLoupe(ws()));
    tool().onDragUpdate(ws(), at(61, 1));
    tool().onDragEnd(ws(), at(61, 1));
    EXPECT_FALSE(tool().showsPrecisionLoupe(ws()));

    const auto& a = freeform::plotBase(ws().document().subPlots[0]);
    const auto& b = freeform::plotBase(ws().document().subPlots[1]);
    EXPECT_DOUBLE_EQ(a.points[1].x, 60);
    EXPECT_NE(a.points[1].id, std::optional<std::string>("S1"));
    EXPECT_DOUBLE_EQ(b.points[0].x, 50);
    EXPECT_EQ(b.points[0].id, std::optional<std::string>("S1"));
    // The stored area follows: a trapezoid of 50 high, 60 and 50 wide.
    EXPECT_NEAR(a.area.value_or(0), 2750, 1e-9);
    EXPECT_EQ(ws().undoHistory().undoStack().size(), undoBefore + 1);
    ws().undo();
    EXPECT_DOUBLE_EQ(freeform::plotBase(ws().document().subPlots[0]).points[1].x, 50);
}

TEST_F(PickTools, DimensionEndsOfTheDraggedPlotFollowTheDetachedCorner) {
    auto document = plotDocument(twoHalves());
    auto anchored = [](const char* plot) {
        freeform::AnchoredEndpoint end;
        end.x = 50;
        freeform::EndpointRef ref;
        ref.kind = "subVertex";
        ref.plotId = plot;
        ref.pointId = "S1";
        end.ref = ref;
        return end;
    };
    freeform::DimensionItem ofA;
    ofA.p1 = anchored("PLOT_a");
    freeform::DimensionItem ofB;
    ofB.p1 = anchored("PLOT_b");
    document.dimensions = {ofA, ofB};
    ws().loadDocument(std::move(document), P::partition);
    ws().setView(1, 0, 0);
    ws().updateSettings([](freeform::WorkspaceSettings& s) { s.pointsLocked = false; });
    ws().setActiveSubPlotIdx(0);
    use(freeform::kPartitionTool);
    ASSERT_EQ(tool().onDragStart(ws(), at(51, 1)), DragClaim::claimed);
    tool().onDragEnd(ws(), at(51, 1));

    const auto newId = freeform::plotBase(ws().document().subPlots[0]).points[1].id;
    ASSERT_TRUE(newId.has_value());
    EXPECT_NE(*newId, "S1");
    EXPECT_EQ(ws().document().dimensions[0].p1.ref->pointId, newId);
    EXPECT_EQ(ws().document().dimensions[1].p1.ref->pointId, std::optional<std::string>("S1"));
}

TEST_F(PickTools, WithTouchOnlyTheSelectedCornerMovesByItsHandle) {
    open(twoHalves());
    ws().updateSettings([](freeform::WorkspaceSettings& s) {
        s.pointsLocked = false;
        s.partMagnetEnabled = false;
    });
    ws().setActiveSubPlotIdx(0);
    use(freeform::kPartitionTool);
    // Nothing selected: a touch press on a corner pans.
    EXPECT_EQ(tool().onDragStart(ws(), at(50, 0, 1, true)), DragClaim::none);

    freeform::partitionGroupStateOf(ws()).selectedVertex = freeform::PlotPointRef{0, 1};
    // The handle sits 50 px out from the plot's centre (25, 25) beyond the corner (50, 0).
    const CanvasPoint handle = freeform::vertexHandlePosition(ws(), {0, 1});
    const double k = 50 / std::sqrt(2.0);
    EXPECT_NEAR(handle.x, 50 + k, 1e-9);
    EXPECT_NEAR(handle.y, -k, 1e-9);
    // On the corner itself: nothing; on the handle: the corner.
    EXPECT_EQ(tool().onDragStart(ws(), at(50, 0, 1, true)), DragClaim::none);
    CanvasPointerEvent press = at(handle.x, handle.y, 1, true);
    ASSERT_EQ(tool().onDragStart(ws(), press), DragClaim::claimed);
    CanvasPointerEvent move = press;
    move.planPoint = {handle.x + 5, handle.y};
    tool().onDragUpdate(ws(), move);
    tool().onDragEnd(ws(), move);
    EXPECT_DOUBLE_EQ(freeform::plotBase(ws().document().subPlots[0]).points[1].x, 55);

    // Near the canvas edge the handle stays 31 px inside.
    ws().setCanvasSize({200, 100});
    const CanvasPoint kept = freeform::vertexHandlePosition(ws(), {0, 1});
    EXPECT_DOUBLE_EQ(kept.y, 31);
}

TEST_F(PickTools, LockedPointsRefuseCornerDrags) {
    open(twoHalves());
    ws().updateSettings([](freeform::WorkspaceSettings& s) { s.pointsLocked = true; });
    ws().setActiveSubPlotIdx(0);
    use(freeform::kPartitionTool);
    EXPECT_EQ(tool().onDragStart(ws(), at(51, 1)), DragClaim::none);
    EXPECT_EQ(lastToast(), freeform::kPointsLockedMessage);
}

// --- area fix pick ---

TEST(AreaFixPick, LengthModeMovesTheFlagAndMultiOffsetKeepsBoth) {
    const std::vector<PlanePoint> plot = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
    freeform::AreaFixPick pick;
    pick.sides = {false, false, false, false};
    pick.mode = AreaFixMode::length;
    pick.end = "start";
    pick = freeform::pickAreaFixSide(pick, {25, 3}, plot, 2);
    EXPECT_EQ(pick.sides, (std::vector<bool>{true, false, false, false}));
    pick = freeform::pickAreaFixSide(pick, {48, 25}, plot, 2);
    EXPECT_EQ(pick.sides, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(pick.end, "start");
    // Beyond 20 px: unchanged.
    pick = freeform::pickAreaFixSide(pick, {25, 25}, plot, 2);
    EXPECT_EQ(pick.sides, (std::vector<bool>{false, true, false, false}));

    pick = pick.copyWith(AreaFixMode::offset, std::nullopt, true);
    pick = freeform::pickAreaFixSide(pick, {25, 49}, plot, 2);
    EXPECT_EQ(pick.sides, (std::vector<bool>{false, true, true, false}));
    pick = freeform::pickAreaFixSide(pick, {25, 49}, plot, 2);
    EXPECT_EQ(pick.sides, (std::vector<bool>{false, true, false, false}));
}

// --- bars ---

TEST_F(PickTools, SplitAndCutBarsFollowTheCut) {
    open();
    noMagnet();
    use(freeform::kDirectSplitTool);
    QWidget window;
    new freeform::SplitBar(ws(), &window);
    QWidget* bottom = tool().bottomPanel(ws(), &window);
    ASSERT_NE(bottom, nullptr);
    auto key = [&](const char* name) {
        return framework::findByKey<QWidget>(&window, QString::fromUtf8(name));
    };
    auto label = [&](const char* name) {
        return framework::findByKey<QLabel>(&window, QString::fromUtf8(name));
    };
    ASSERT_NE(key("split-bar"), nullptr);
    ASSERT_NE(key("line-cut-bar"), nullptr);
    EXPECT_EQ(label("split-step")->text().toStdString(),
              "গোল হ্যান্ডেল টেনে রেখা সরান · মাঝেরটি পুরো রেখা সরায় · অথবা প্লটের উপর নতুন রেখা টানুন");

    // The default line halves the plot: 2500 sq ft is 5.739 decimals each; 50 ft long, 2 sides.
    EXPECT_EQ(label("line-cut-area-cut.partA")->text().toStdString(), "৫.৭৩৯ শতক");
    EXPECT_EQ(label("line-cut-area-cut.partB")->text().toStdString(), "৫.৭৩৯ শতক");
    EXPECT_EQ(label("line-cut-status")->text().toStdString(), "কাট ৫০'-০\" · ২টি বাহু ভাগ হচ্ছে");
    auto* confirm = framework::findByKey<freeform::FilledActionButton>(
        &window, QStringLiteral("line-cut-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->hasAction());

    // A line outside the plot: no parts, a red hint, no cut.
    cutState()->p1 = {120, -5};
    cutState()->p2 = {120, 60};
    ws().refreshSelection();
    EXPECT_EQ(label("line-cut-area-cut.partA")->text().toStdString(), "—");
    EXPECT_EQ(label("line-cut-status")->text().toStdString(), "রেখাটি প্লটের ভিতর দিয়ে টানুন");
    EXPECT_FALSE(confirm->hasAction());

    // The shared fine control: its switch with the hint, then the one-inch steps around the
    // offset moved, in feet and inches; the switch turns fine work on and off.
    freeform::resetCutLine(ws());
    ASSERT_NE(key("cut-fine-toggle"), nullptr);
    EXPECT_EQ(label("cut-fine-title")->text().toStdString(), "সূক্ষ্ম নিয়ন্ত্রণ");
    EXPECT_EQ(label("cut-fine-subtitle")->text().toStdString(), "প্রতি ধাপে ১ ইঞ্চি সরে");
    EXPECT_EQ(key("cut-fine-plus"), nullptr);
    qobject_cast<QAbstractButton*>(key("cut-fine-toggle"))->click();
    EXPECT_TRUE(cutState()->fineMode);
    ASSERT_NE(key("cut-fine-plus"), nullptr);
    ASSERT_NE(key("cut-fine-minus"), nullptr);
    for (int i = 0; i < 14; ++i) freeform::stepCutLine(ws(), 1);
    EXPECT_EQ(label("cut-fine-offset-value")->text().toStdString(), "+১′ ২″");
    freeform::stepCutLine(ws(), -1);
    freeform::stepCutLine(ws(), -1);
    EXPECT_EQ(label("cut-fine-offset-value")->text().toStdString(), "+১′");

    // The cut button splits and the tool goes back to selection.
    confirm->click();
    EXPECT_EQ(ws().document().subPlots.size(), 2u);
    EXPECT_EQ(ws().activeTool()->id(ws()), freeform::kPartitionTool);
    EXPECT_EQ(label("split-step")->text().toStdString(), "");
}

// The cut is felt: switching the fine control and a done cut give a light pulse, every inch
// step the tick of the inch steps, with the click only while the click sounds are on.
TEST_F(PickTools, FineStepsAndTheCutAreFelt) {
    open();
    noMagnet();
    use(freeform::kDirectSplitTool);
    int haptics = 0;
    int clicks = 0;
    setTapFeedbackOutput({[&] { ++haptics; }, [&] { ++clicks; }});
    struct Restore {
        MeasurePreferences before = appMeasurePreferences().value();
        ~Restore() {
            appMeasurePreferences().setValue(before);
            setTapFeedbackOutput({});
        }
    } restore;
    MeasurePreferences prefs = restore.before;
    prefs.cutFineSound = true;
    appMeasurePreferences().setValue(prefs);

    freeform::toggleCutFineMode(ws());
    EXPECT_EQ(haptics, 1);
    EXPECT_EQ(clicks, 0);
    freeform::stepCutLine(ws(), 1);
    freeform::stepCutLine(ws(), -1);
    EXPECT_EQ(haptics, 3);
    EXPECT_EQ(clicks, 2);
    prefs.cutFineSound = false;
    appMeasurePreferences().setValue(prefs);
    freeform::stepCutLine(ws(), 1);
    EXPECT_EQ(haptics, 4);
    EXPECT_EQ(clicks, 2);
    ASSERT_TRUE(freeform::confirmCut(ws()));
    EXPECT_EQ(haptics, 5);
    EXPECT_EQ(clicks, 2);
}

TEST_F(PickTools, SplitBarAsksForAPlotFirstAndClosesToSelection) {
    open(twoHalves());
    ws().setActiveSubPlotIdx(-1);
    use(freeform::kDirectSplitTool);
    QWidget window;
    new freeform::SplitBar(ws(), &window);
    EXPECT_EQ(
        framework::findByKey<QLabel>(&window, QStringLiteral("split-step"))->text().toStdString(),
        "যে প্লটটি কাটবেন সেটিতে টাচ করুন");
    auto* close = framework::findByKey<QPushButton>(&window, QStringLiteral("split-cancel"));
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_EQ(ws().activeTool()->id(ws()), freeform::kPartitionTool);
    EXPECT_FALSE(cutState().has_value());
}

// --- painting ---

TEST_F(PickTools, CutLayerPaintsThePartsInTheirColours) {
    open();
    noMagnet();
    use(freeform::kDirectSplitTool);
    ws().setCanvasSize({400, 300});
    ws().setView(3, 50, 50);
    cutState()->p1 = {30, -10};
    cutState()->p2 = {30, 60};

    const auto layers = ws().layers();
    const auto layer = std::find_if(layers.begin(), layers.end(),
                                    [](const auto& l) { return l.id == "cut-preview"; });
    ASSERT_NE(layer, layers.end());
    ASSERT_TRUE(layer->visible(ws()));

    const auto paintedWith = [&](bool magnifier) {
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        freeform::CanvasPaintContext context;
        context.workspace = &ws();
        context.view = {3, 50, 50};
        context.size = {400, 300};
        context.magnifier = magnifier;
        freeform::ActivePaintPass pass(context);
        layer->paint(painter, ws());
        return image;
    };
    const QImage image = paintedWith(false);
    // The cut side ক (x 30..100) is tinted green, খ (x 0..30) amber, read where no caption lies:
    // plan (90, 45) and (5, 10).
    const QColor a = image.pixelColor(50 + 90 * 3, 50 + 45 * 3);
    const QColor b = image.pixelColor(50 + 5 * 3, 50 + 10 * 3);
    EXPECT_GT(a.green(), a.red());
    EXPECT_GT(b.red(), b.blue());
    EXPECT_NE(a, b);
    // The captions are drawn over the parts: the cut's length shows on its red box ...
    const QColor box = image.pixelColor(50 + 30 * 3 - 8, 50 + 12 * 3);
    EXPECT_GT(box.red(), 180);
    EXPECT_LT(box.green(), 120);
    // ... and the precision magnifier shows the cut exactly so, with every caption.
    EXPECT_EQ(paintedWith(true), image);

    // Without a cut nothing is painted.
    use(freeform::kPartitionTool);
    QImage blank(400, 300, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    {
        QPainter painter(&blank);
        freeform::paintCutPreview(painter, freeform::activePaintContext(ws()));
    }
    EXPECT_EQ(blank.pixelColor(200, 150), QColor(Qt::white));
}

}  // namespace
}  // namespace quillmark::testing
