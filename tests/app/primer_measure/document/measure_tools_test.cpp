// Tool selection: every tool with the hint it shows, the guards that refuse a switch (read-only
// DWG template, a map waiting for its place, calibration over a CAD drawing, a missing scale) and
// what a switch resets.

#include "primer_measure/document/measure_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "state_test_support.h"

namespace quillmark::testing {
namespace {

using primer::MeasureEditorTool;
using T = primer::MeasureEditorTool;

// Drives selectTool and the read-only guard on a prepared editor state, then inspects the active
// tool, hint, toasts, open panel and half-finished steps. A shared table with the name and hint of
// the tools feeds the loops, so a rule can be tried against the whole set with its exceptions
// named in the test. The fixture starts with a valid scale, and a test that needs a refusal sets
// up its cause. Toasts pile up in a list during a test, so loops that count them clear it first.
struct ToolCase {
    MeasureEditorTool tool;
    const char* name;
    const char* hint;
};

// The order is free, but the number of rows must equal the number of tools. Four rows (pan, paste,
// mapPlace and modelWindow) share one hint, so the hint alone cannot tell which of them is active.
const ToolCase kTools[] = {
    {T::pan, "pan", "দুই আঙুলে জুম · ডাবল ট্যাপে পুরো ম্যাপ"},
    {T::select, "select", "ট্যাপ করলে যোগ · টেনে বাক্স/লাসো/বেড়া · বাদ দিতে “বাদ দিন”"},
    {T::draw, "draw", "কোণগুলোতে ট্যাপ করুন · শুরুর বৃত্তে ট্যাপ করলে প্লট শেষ"},
    {T::line, "line", "দূরত্ব মাপতে পরপর পয়েন্ট বসান"},
    {T::point, "point", "পয়েন্ট টেনে সরান · বাহুতে ট্যাপ করে পয়েন্ট যোগ করুন"},
    {T::move, "move", "আইটেম টেনে সরান · লেবেল সরাতে লেবেলে লং-প্রেস করে \"লেবেল সরান\" দিন"},
    {T::basePoint, "basePoint", "বেস পয়েন্টে ট্যাপ করুন"},
    {T::paste, "paste", "দুই আঙুলে জুম · ডাবল ট্যাপে পুরো ম্যাপ"},
    {T::bend, "bend", "যে বাহু বাঁকাতে চান তার কাছে ট্যাপ করুন"},
    {T::cut, "cut", "রেখার গোল হ্যান্ডেল টেনে ভাগ ঠিক করুন · শেষে \"কাটুন\""},
    {T::circle, "circle", "কেন্দ্র ট্যাপ করে বাস্তব ব্যাসার্ধ দিন"},
    {T::dimension, "dimension", "দুই পয়েন্ট, তারপর Dimension-এর অবস্থান"},
    {T::totalDimension, "totalDimension", "পথের পয়েন্ট বসিয়ে সম্পন্ন চাপুন"},
    {T::marker, "marker", "Reference point বসাতে ট্যাপ করুন"},
    {T::symbol, "symbol", "যেখানে চিহ্ন বসাবেন সেখানে ট্যাপ করুন · শেষ হলে ESC"},
    {T::text, "text", "যেখানে লেখা দরকার সেখানে ট্যাপ করুন"},
    {T::cadText, "cadText", "টেমপ্লেটের লেখায় ট্যাপ করে এডিট করুন · দুই আঙুলে জুম"},
    {T::calibration, "calibration", "জানা দৈর্ঘ্যের দুই প্রান্তে ট্যাপ করুন"},
    {T::mapAlign, "mapAlign", "ম্যাপ মেলানো · ধাপ অনুযায়ী ট্যাপ করুন"},
    {T::mapMove, "mapMove", "এক আঙুলে ম্যাপ টেনে মেলান · দুই আঙুলে জুম"},
    {T::mapPlace, "mapPlace", "দুই আঙুলে জুম · ডাবল ট্যাপে পুরো ম্যাপ"},
    {T::modelWindow, "modelWindow", "দুই আঙুলে জুম · ডাবল ট্যাপে পুরো ম্যাপ"},
};

// The full toast when no action is named. With an action, the guard puts that action's text and a
// separator in front of this same message.
const QString kDwgMessage =
    QString::fromUtf8("DWG শুধু দেখা যায় · এডিট করতে AutoCAD-এ \"Save As → DXF\" করে DXF ফাইলটি খুলুন");

class ToolSelection : public StateFixture {
  protected:
    void SetUp() override {
        // The base set-up runs first so that the scale set next is the last change to the document
        // before the test body.
        StateFixture::SetUp();
        // A positive scale lets the circle and dimension tools through, so they are not refused in
        // tests about something else.
        editor->document.feetPerPixel = 0.5;
    }
    // The flag has to be the boolean true; GuardNamesTheRefusedAction shows that the string "true"
    // does not count.
    void makeReadOnly() { editor->document.projectMap["cadReadOnly"] = true; }
    // An empty object is enough: the calibration rule reacts to a CAD drawing being present, not
    // to its contents.
    void openCad() { editor->cadDrawing = nlohmann::ordered_json::object(); }
    void addLayer() {
        primer::MeasureMapLayer layer;
        layer.drawWidth = 100;
        layer.drawHeight = 50;
        editor->mapLayers.push_back(layer);
    }
};

TEST_F(ToolSelection, EveryToolSwitchesWithItsHint) {
    // Catches a tool that was added without a row here. It compares counts only, so a row entered
    // twice in place of another would pass.
    ASSERT_EQ(primer::allMeasureEditorTools().size(), std::size(kTools));
    for (const ToolCase& c : kTools) {
        SCOPED_TRACE(c.name);
        // Start from another tool so that each switch is visible.
        primer::selectTool(*state, c.tool == T::select ? T::pan : T::select);
        // The loop goes on after mapPlace without a refusal, so choosing that tool does not by
        // itself make a placement pending.
        primer::selectTool(*state, c.tool);
        EXPECT_EQ(state->tool, c.tool);
        EXPECT_STREQ(primer::measureToolName(c.tool), c.name);
        EXPECT_EQ(state->statusHint(), QString::fromUtf8(c.hint));
    }
    // The list is never cleared in this loop, so one check covers the switches of the whole table.
    // Calibration passes because no CAD drawing is open.
    EXPECT_TRUE(toasts.empty());
}

TEST_F(ToolSelection, ReadOnlyDrawingAllowsOnlyViewingTools) {
    makeReadOnly();
    primer::selectTool(*state, T::select);
    // Taken while select is active, to show later that a refused switch leaves the hint as well as
    // the tool alone.
    const QString selectHint = state->statusHint();
    for (const ToolCase& c : kTools) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        // Select is allowed on a read-only drawing, so this gives each round the same known
        // starting tool without adding a toast.
        primer::selectTool(*state, T::select);
        primer::selectTool(*state, c.tool);
        // These three tools are the complete exception list. A new tool is expected to be refused
        // on a read-only drawing unless it is added here.
        const bool viewing = c.tool == T::pan || c.tool == T::select || c.tool == T::modelWindow;
        if (viewing) {
            EXPECT_EQ(state->tool, c.tool);
            EXPECT_TRUE(toasts.empty());
        } else {
            EXPECT_EQ(state->tool, T::select);
            EXPECT_EQ(state->statusHint(), selectHint);
            ASSERT_EQ(toasts.size(), 1u);
            EXPECT_EQ(toasts[0].text, kDwgMessage);
            EXPECT_TRUE(toasts[0].error);
        }
    }
}

TEST_F(ToolSelection, GuardNamesTheRefusedAction) {
    // On an editable drawing the guard returns false and stays silent, even when an action is
    // named. True means the caller must stop.
    EXPECT_FALSE(primer::guardReadOnlyCad(*state, QString::fromUtf8("পেস্ট")));
    // Only the value true marks a drawing read-only.
    editor->document.projectMap["cadReadOnly"] = "true";
    EXPECT_FALSE(primer::isReadOnlyCad(*state));
    EXPECT_FALSE(primer::guardReadOnlyCad(*state));
    EXPECT_TRUE(toasts.empty());

    makeReadOnly();
    EXPECT_TRUE(primer::guardReadOnlyCad(*state, QString::fromUtf8(primer::kGuardPaste)));
    EXPECT_TRUE(primer::guardReadOnlyCad(*state));
    EXPECT_TRUE(primer::guardReadOnlyCad(*state, primer::exportGuardAction("dxf")));
    // One toast for each call that returned true; the earlier calls that returned false added
    // none.
    ASSERT_EQ(toasts.size(), 3u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8("পেস্ট হবে না · ") + kDwgMessage);
    EXPECT_EQ(toasts[1].text, kDwgMessage);
    EXPECT_EQ(toasts[2].text, QString::fromUtf8("DXF বানানো হবে না · ") + kDwgMessage);
    for (const ShownToast& t : toasts) EXPECT_TRUE(t.error);
}

TEST_F(ToolSelection, WaitingMapPlacementRefusesEveryOtherTool) {
    // The line tool must be chosen before the placement is set, since afterwards this switch would
    // itself be refused.
    primer::selectTool(*state, T::line);
    state->pendingMapPlacement = primer::PendingMapPlacement{0, 0, 10, 10, {}};
    for (const ToolCase& c : kTools) {
        if (c.tool == T::mapPlace) continue;
        SCOPED_TRACE(c.name);
        toasts.clear();
        primer::selectTool(*state, c.tool);
        EXPECT_EQ(state->tool, T::line);
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0].text, QString::fromUtf8("আগে ম্যাপের জায়গা বাছুন অথবা বাতিল করুন"));
        // Unlike the read-only refusal, this is a plain notice and not an error.
        EXPECT_FALSE(toasts[0].error);
    }
    toasts.clear();
    primer::selectTool(*state, T::mapPlace);
    EXPECT_EQ(state->tool, T::mapPlace);
    EXPECT_TRUE(toasts.empty());

    // The store's own flag counts the same.
    state->pendingMapPlacement.reset();
    // The pending placement on the state has just been cleared, so the refusal below can come only
    // from this flag.
    editor->mapPlacementPending = true;
    primer::selectTool(*state, T::pan);
    // The tool is still mapPlace from the switch above, which shows that pan was refused.
    EXPECT_EQ(state->tool, T::mapPlace);
}

TEST_F(ToolSelection, CalibrationNeedsAMapOverACadDrawing) {
    openCad();
    primer::selectTool(*state, T::calibration);
    // No tool has been chosen yet, so pan is the tool the state starts with and the refusal leaves
    // it in place.
    EXPECT_EQ(state->tool, T::pan);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8("CAD / জরিপের মূল একক বদলানো হবে না। ম্যাপ overlay "
                                                "করলে তার স্কেল ঠিক করুন।"));
    EXPECT_FALSE(toasts[0].error);

    // One map layer is the only change before the same call is repeated, and it is enough to allow
    // calibration over the CAD drawing.
    addLayer();
    primer::selectTool(*state, T::calibration);
    EXPECT_EQ(state->tool, T::calibration);

    // Without a CAD drawing a plain map is calibrated as it is.
    editor->cadDrawing.reset();
    // Now there is neither a CAD drawing nor a layer. Calibration still works, so a missing layer
    // blocks it only when a CAD drawing is open.
    editor->mapLayers.clear();
    // Calibration is already active here, so without moving away first the next check would pass
    // even if the switch were refused.
    primer::selectTool(*state, T::pan);
    primer::selectTool(*state, T::calibration);
    EXPECT_EQ(state->tool, T::calibration);
    // Still the single toast from the first attempt: the two later switches added nothing.
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(ToolSelection, LengthToolsWithoutAScaleOpenTheScalePanel) {
    struct Case {
        double fpp;
        bool switches;
    };
    // Zero and negative scales are refused but NaN passes, as with a test like fpp <= 0, which is
    // false for NaN. Rewriting the condition as "not greater than 0" would change that last case.
    const Case cases[] = {
        {0.0, false}, {-1.0, false}, {0.5, true}, {std::numeric_limits<double>::quiet_NaN(), true}};
    for (MeasureEditorTool tool : {T::circle, T::dimension, T::totalDimension}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(primer::measureToolName(tool)) + " " + std::to_string(c.fpp));
            // Leaving for pan also closes the scale panel opened by the previous case; otherwise
            // the check for no open panel would fail at 0.5.
            primer::selectTool(*state, T::pan);
            editor->document.feetPerPixel = c.fpp;
            primer::selectTool(*state, tool);
            if (c.switches) {
                EXPECT_EQ(state->tool, tool);
                EXPECT_FALSE(state->openPanelName.has_value());
            } else {
                EXPECT_EQ(state->tool, T::pan);
                // The refusal is not silent: the user gets the panel where the scale can be set,
                // while the tool stays as it was.
                EXPECT_EQ(state->openPanelName, "scale");
                // Choosing it again keeps the panel it needs open.
                primer::selectTool(*state, tool);
                EXPECT_EQ(state->openPanelName, "scale");
            }
        }
    }
    // Tools that need no length switch without a scale.
    editor->document.feetPerPixel = 0;
    primer::selectTool(*state, T::line);
    EXPECT_EQ(state->tool, T::line);
}

TEST_F(ToolSelection, SwitchResetsTheToolsStepsButKeepsTheSelection) {
    openCad();
    // The selection is the one value set here that must survive. The rest is given a non-default
    // value so that a missed reset shows up.
    editor->selection = {2, 5};
    state->openPanelName = "style";
    state->activeVertex = std::make_pair<std::size_t, std::size_t>(1, 2);
    state->selectedMapLayer = 0;
    state->selectedCadText = "1F";
    state->cadSelection = {"1F", "2A"};
    state->pickedPoints = {{1, 1}};
    state->dimensionAwaitsPosition = true;
    state->mapAlignment = nlohmann::ordered_json{{"step", 1}};
    state->moveDragStarted = true;
    state->basePointMove.basePoint = std::make_pair(3.0, 4.0);
    state->basePointMove.itemIndexes = {2};
    state->selectedSide = primer::MeasureSideRef{2, 1};
    state->bendTarget = primer::MeasureSideRef{2, 1};
    state->bendDragging = true;
    state->bendReturnTool = T::draw;
    state->cut.lineStart = std::make_pair(0.0, 0.0);
    state->cut.dragging = true;

    // Point is not one of the tools that keep a step of their own, so nothing set above is exempt
    // from the reset. With mapAlign, move, bend or basePoint one of the checks below would fail.
    primer::selectTool(*state, T::point);

    EXPECT_EQ(editor->selection, (std::vector<std::size_t>{2, 5}));
    EXPECT_FALSE(state->openPanelName);
    EXPECT_FALSE(state->activeVertex);
    EXPECT_FALSE(state->selectedMapLayer);
    EXPECT_FALSE(state->selectedCadText);
    EXPECT_TRUE(state->cadSelection.empty());
    EXPECT_TRUE(state->pickedPoints.empty());
    EXPECT_FALSE(state->dimensionAwaitsPosition);
    EXPECT_FALSE(state->mapAlignment);
    EXPECT_FALSE(state->moveDragStarted);
    EXPECT_FALSE(state->basePointMove.basePoint);
    EXPECT_TRUE(state->basePointMove.itemIndexes.empty());
    EXPECT_FALSE(state->selectedSide);
    EXPECT_FALSE(state->bendTarget);
    EXPECT_FALSE(state->bendDragging);
    EXPECT_FALSE(state->bendReturnTool);
    EXPECT_FALSE(state->cut.lineStart);
    EXPECT_FALSE(state->cut.dragging);
}

TEST_F(ToolSelection, EachToolKeepsItsOwnStepWhenChosenAgain) {
    // Base point: choosing it again keeps the move; another tool clears it.
    primer::selectTool(*state, T::basePoint);
    // Set after the tool is active, as a move in progress would be; the repeated choice below must
    // not lose it.
    state->basePointMove.basePoint = std::make_pair(3.0, 4.0);
    state->basePointMove.cadHandles = {"7"};
    primer::selectTool(*state, T::basePoint);
    EXPECT_TRUE(state->basePointMove.basePoint);
    EXPECT_EQ(state->basePointMove.cadHandles.size(), 1u);
    primer::selectTool(*state, T::select);
    EXPECT_FALSE(state->basePointMove.basePoint);
    EXPECT_TRUE(state->basePointMove.cadHandles.empty());

    struct Case {
        MeasureEditorTool tool;
        bool keepsAlignment, keepsMoveDrag, keepsBendReturn;
    };
    // Each column has exactly one true, so a tool protects its own step and still clears those of
    // the others. Pan protects none.
    const Case cases[] = {{T::mapAlign, true, false, false},
                          {T::move, false, true, false},
                          {T::bend, false, false, true},
                          {T::pan, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(primer::measureToolName(c.tool));
        // The values are set again in each round because the previous switch cleared at least two
        // of them. What is kept depends on the tool being chosen and not on the one being left:
        // mapAlign keeps the alignment although select was active before.
        state->mapAlignment = nlohmann::ordered_json{{"step", 1}};
        state->moveDragStarted = true;
        state->bendReturnTool = T::draw;
        primer::selectTool(*state, c.tool);
        EXPECT_EQ(state->mapAlignment.has_value(), c.keepsAlignment);
        EXPECT_EQ(state->moveDragStarted, c.keepsMoveDrag);
        EXPECT_EQ(state->bendReturnTool.has_value(), c.keepsBendReturn);
    }
}

TEST_F(ToolSelection, DrawingRoadLastsWhileAPlotIsUnderWay) {
    state->drawingRoad = true;
    // The draw tool keeps the road even though no point has been placed yet.
    primer::selectTool(*state, T::draw);
    EXPECT_TRUE(state->drawingRoad);
    primer::selectTool(*state, T::line);
    EXPECT_FALSE(state->drawingRoad) << "an empty plot draft ends the road";

    state->drawingRoad = true;
    // Points in the current draft are what count as under way; with them the same switch to line
    // no longer ends the road.
    editor->document.currentPoints = {{0, 0}, {5, 0}};
    primer::selectTool(*state, T::line);
    EXPECT_TRUE(state->drawingRoad) << "a road half drawn stays a road";
}

TEST_F(ToolSelection, SwitchClosesTextInputAndRebuilds) {
    int closed = 0;
    state->onCloseTextInput = [&] { ++closed; };
    const int refreshes = editor->refreshCount();
    primer::selectTool(*state, T::text);
    // The callback must run exactly once per switch, while the refresh below may happen more than
    // once.
    EXPECT_EQ(closed, 1);
    EXPECT_GT(editor->refreshCount(), refreshes);
    // A refused switch does neither.
    makeReadOnly();
    // The baseline is taken again after the successful switch, so the last check sees only what
    // the refused one does.
    const int afterSwitch = editor->refreshCount();
    primer::selectTool(*state, T::draw);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(editor->refreshCount(), afterSwitch);
}

}  // namespace
}  // namespace quillmark::testing
