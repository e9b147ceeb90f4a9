// The canvas key commands of the annotation, drawing and partition groups through the
// workspace's key routing, as a table of keys and their effects.

#include <gtest/gtest.h>

#include <QWidget>
#include <Qt>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "freeform/canvas/canvas_keys.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/workspace/workspace_attachments.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::freeform {
namespace {

using P = FreeformWorkflow;

// Feeds key events to routeCanvasKey on a real workspace and checks the returned handled flag
// together with the document, active tool, toasts and undo stack. The harness supplies a clock
// that moves only when a test advances it, which makes the typing window exact, and a widget that
// serves as the context of a key. The table tests build a new harness for each row, so no
// selection, typed letter or toast carries over from one row to the next.
struct KeysHarness {
    std::int64_t clock = 1'000'000;
    std::unique_ptr<FreeformWorkspace> workspace;
    QWidget context;

    // The comma expression runs ensureApp while the argument is evaluated, before the delegated
    // constructor initialises the members. The order matters because context is a QWidget, and Qt
    // requires the application object to exist before a widget is constructed.
    KeysHarness() : KeysHarness((testing::ensureApp(), 0)) {}

  private:
    // The int carries no information; it only gives the public constructor something to delegate
    // to.
    explicit KeysHarness(int) {
        CommandGroupList groups = freeformCommandGroups();
        installCanvasKeyCommands(groups);
        FreeformWorkspaceOptions options = testing::fastOptions();
        // Reads the member at each call, so raising clock in a test takes effect at once. The
        // lambda holds this, so the harness must not be moved.
        options.clock = [this] { return clock; };
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<MemoryProjectStore>(), options);
    }

  public:
    FreeformWorkspace& ws() { return *workspace; }
    std::string toolId() const {
        return workspace->activeTool() ? workspace->activeTool()->id(*workspace) : "none";
    }
    // Returns what the routing returns, true when the key was handled. With withContext false the
    // routing gets a null context.
    bool key(int code, std::string text = {}, bool control = false, bool withContext = true) {
        CanvasKeyInput input;
        input.event.key = code;
        input.text = std::move(text);
        input.control = control;
        return routeCanvasKey(ws(), input, withContext ? &context : nullptr);
    }
    // The key code ignores case while the text keeps it: 'b' and 'B' both give Qt::Key_A + 1, with
    // the text "b" or "B". The cast is needed because toupper is undefined for negative char
    // values.
    bool letter(char c, bool control = false) {
        const int code = Qt::Key_A + (std::toupper(static_cast<unsigned char>(c)) - 'A');
        return key(code, std::string(1, c), control);
    }
    // Ids count from TXT0, so four texts end at TXT3. A second call on the same harness would
    // repeat the ids.
    void addTexts(int n) {
        ws().applyChange([n](ProjectDocument& d) {
            for (int i = 0; i < n; ++i) {
                CustomText text;
                text.id = "TXT" + std::to_string(i);
                text.text = "t" + std::to_string(i);
                d.customTexts.push_back(text);
            }
        });
    }
    void addDimension(std::string id) {
        ws().applyChange([&id](ProjectDocument& d) {
            DimensionItem item;
            item.id = id;
            d.dimensions.push_back(item);
        });
    }
    // Replaces the points with a zigzag, for example (0, 0), (10, 7), (20, 0), so neighbouring
    // points never coincide.
    void drawPoints(int n) {
        ws().applyChange([n](ProjectDocument& d) {
            d.points.clear();
            for (int i = 0; i < n; ++i) d.points.push_back(testing::point(10.0 * i, i % 2 * 7.0));
        });
    }
    std::string lastToast() const {
        return workspace->toasts().empty() ? "" : workspace->toasts().back().text;
    }
};

// --- typed "bo" ---

TEST(CanvasKeys, TypedBoStartsTheBoundaryCommand) {
    struct Case {
        std::string name;
        std::vector<std::string> typed;  // "~" waits a second
        bool control;
        P phase;
        bool starts;
    };
    // The row with a leading x shows that earlier letters do no harm as long as the last two are b
    // and o; the reversed row shows that their order counts.
    const std::vector<Case> cases = {
        {"b o", {"b", "o"}, false, P::drawing, true},
        {"x b o", {"x", "b", "o"}, false, P::drawing, true},
        {"B O", {"B", "O"}, false, P::partition, true},
        {"b wait o", {"b", "~", "o"}, false, P::drawing, false},
        {"ctrl b o", {"b", "o"}, true, P::drawing, false},
        {"start phase", {"b", "o"}, false, P::start, false},
        {"o b", {"o", "b"}, false, P::drawing, false},
    };
    for (const Case& c : cases) {
        KeysHarness h;
        // The start row runs in the phase a new workspace is in, without a call to setPhase.
        if (c.phase != P::start) h.ws().setPhase(c.phase);
        bool last = false;
        for (const std::string& t : c.typed) {
            // 1000 on the clock is past the window, which the next test places between 899 and
            // 900.
            if (t == "~") {
                h.clock += 1000;
                continue;
            }
            // Only the result of the final letter is kept; what the earlier ones return is not
            // checked.
            last = h.letter(t[0], c.control);
        }
        EXPECT_EQ(last, c.starts) << c.name;
        EXPECT_EQ(h.toolId() == "cad-boundary", c.starts) << c.name;
        if (c.starts) {
            // A started command uses up its letters, so they cannot count towards the next one.
            EXPECT_TRUE(typedCommandBuffer(h.ws()).empty()) << c.name;
        }
    }
}

TEST(CanvasKeys, TypedBufferKeepsTheLastTwoLettersWithinTheWindow) {
    KeysHarness h;
    h.letter('x');
    h.letter('y');
    h.letter('z');
    EXPECT_EQ(typedCommandBuffer(h.ws()), "yz");
    // A gap of 899 still joins the letters, and z followed by q gives "zq". The gap of 900 below
    // drops the old letters, so r stands alone.
    h.clock += 899;
    h.letter('q');
    EXPECT_EQ(typedCommandBuffer(h.ws()), "zq");
    h.clock += 900;
    h.letter('r');
    EXPECT_EQ(typedCommandBuffer(h.ws()), "r");
}

// --- Delete / Backspace ---

TEST(CanvasKeys, DeleteRemovesSelectedTextsAndDimensions) {
    // Each row starts from four texts and one dimension, DIM1, and gives the counts expected after
    // one key.
    struct Case {
        std::string name;
        P phase;
        int selectedTexts;  // -1: a dimension selection
        std::string dimensionId;
        bool dimensionOnly;
        int key;
        bool handled;
        std::size_t textsLeft;
        std::size_t dimensionsLeft;
    };
    // The row for the gone dimension separates handled from changed: the key is consumed although
    // DIM9 does not exist, and neither the document nor the undo stack changes.
    const std::vector<Case> cases = {
        {"one text", P::partition, 1, "", false, Qt::Key_Delete, true, 3, 1},
        {"three texts", P::partition, 3, "", false, Qt::Key_Backspace, true, 1, 1},
        {"result phase", P::result, 1, "", false, Qt::Key_Delete, false, 4, 1},
        {"dimension only view", P::partition, 1, "", true, Qt::Key_Delete, false, 4, 1},
        {"dimension", P::partition, -1, "DIM1", false, Qt::Key_Delete, true, 4, 0},
        {"gone dimension", P::partition, -1, "DIM9", false, Qt::Key_Delete, true, 4, 1},
        {"other key", P::partition, 1, "", false, Qt::Key_Insert, false, 4, 1},
    };
    for (const Case& c : cases) {
        KeysHarness h;
        h.addTexts(4);
        h.addDimension("DIM1");
        h.ws().setPhase(c.phase);
        if (c.dimensionOnly) h.ws().updateSettings([](auto& s) { s.dimensionOnlyView = true; });
        if (c.selectedTexts > 0) {
            WorkspaceUiState& ui = workspaceUiStateOf(h.ws());
            // TXT0 is the selection itself and the others are added here. For three texts the loop
            // adds TXT2 and TXT3, which leaves TXT1. A count above three would name a text that
            // was not created.
            for (int i = 1; i < c.selectedTexts; ++i)
                ui.selectedTextIds.push_back("TXT" + std::to_string(i + 1));
            h.ws().setSelection({"text", std::string("TXT0"), std::nullopt});
        } else {
            h.ws().setSelection({"dimension", c.dimensionId, std::nullopt});
        }
        // Taken after the setup, so that only steps made by the key are counted.
        const std::size_t undoBefore = h.ws().undoHistory().undoStack().size();
        EXPECT_EQ(h.key(c.key), c.handled) << c.name;
        EXPECT_EQ(h.ws().document().customTexts.size(), c.textsLeft) << c.name;
        EXPECT_EQ(h.ws().document().dimensions.size(), c.dimensionsLeft) << c.name;
        // Compares with the starting counts of 4 and 1. Deleting three texts still has to add
        // exactly one undo step.
        const bool changed = c.textsLeft != 4 || c.dimensionsLeft != 1;
        EXPECT_EQ(h.ws().undoHistory().undoStack().size(), undoBefore + (changed ? 1 : 0))
            << c.name;
        if (changed) {
            EXPECT_TRUE(h.ws().selection().isNone()) << c.name;
            EXPECT_TRUE(workspaceUiStateOf(h.ws()).selectedTextIds.empty()) << c.name;
        }
    }
}

TEST(CanvasKeys, DeletingThreeTextsKeepsTheOthersInOrderAndUndoesInOneStep) {
    KeysHarness h;
    h.addTexts(5);
    h.ws().setPhase(P::partition);
    // The list is out of document order and lacks TXT0, which is only in the selection. The
    // deletion has to take both together, leaving TXT2 and TXT4.
    workspaceUiStateOf(h.ws()).selectedTextIds = {"TXT3", "TXT1"};
    h.ws().setSelection({"text", std::string("TXT0"), std::nullopt});
    ASSERT_TRUE(h.key(Qt::Key_Delete));
    ASSERT_EQ(h.ws().document().customTexts.size(), 2u);
    EXPECT_EQ(h.ws().document().customTexts[0].id, std::optional<std::string>("TXT2"));
    EXPECT_EQ(h.ws().document().customTexts[1].id, std::optional<std::string>("TXT4"));
    h.ws().undo();
    EXPECT_EQ(h.ws().document().customTexts.size(), 5u);
}

// Whatever way the texts went, the multi-selection they stood in goes with them: the next tap on
// a text picks it alone again.
TEST(CanvasKeys, DeletingTextsEndsTheMultiSelection) {
    for (const int selected : {1, 2}) {
        SCOPED_TRACE(selected);
        KeysHarness h;
        h.addTexts(3);
        h.ws().setPhase(P::partition);
        WorkspaceUiState& ui = workspaceUiStateOf(h.ws());
        ui.multiSelect = true;
        ui.selectedTextIds = {"TXT0"};
        if (selected == 2) ui.selectedTextIds.push_back("TXT2");
        // The primary text is the last one picked: TXT0 when one is selected, TXT2 when two are.
        ui.primaryTextId = ui.selectedTextIds.back();
        h.ws().setSelection({"text", ui.primaryTextId, std::nullopt});
        ASSERT_TRUE(h.key(Qt::Key_Delete));
        EXPECT_EQ(h.ws().document().customTexts.size(), 3u - static_cast<std::size_t>(selected));
        const WorkspaceUiState& after = workspaceUiStateOf(h.ws());
        EXPECT_TRUE(after.selectedTextIds.empty());
        EXPECT_FALSE(after.primaryTextId.has_value());
        EXPECT_FALSE(after.multiSelect);
    }
}

// --- Enter / Space on the draw tool ---

TEST(CanvasKeys, EnterOnTheDrawTool) {
    struct Case {
        std::string name;
        int points;
        // Three states: unset is distinct from false, and a refused finish must leave it unset.
        std::optional<bool> polylineActive;
        int key;
        bool withContext;
        std::string toast;
        std::optional<bool> polylineAfter;
    };
    // On an empty drawing the key activates the polyline and the toast asks for the first point.
    // With two points the toast asks for at least three and the flag stays as it was. Without a
    // context the key still counts as handled, but there is no toast and no change.
    const std::vector<Case> cases = {
        {"empty drawing", 0, false, Qt::Key_Return, true, "Polyline সক্রিয়—প্রথম point দিন।", true},
        {"empty drawing, space", 0, false, Qt::Key_Space, true, "Polyline সক্রিয়—প্রথম point দিন।",
         true},
        {"two points, open", 2, true, Qt::Key_Enter, true,
         "Polyline শেষ করতে কমপক্ষে ৩টি point দিন।", true},
        {"two points, unset", 2, std::nullopt, Qt::Key_Space, true,
         "Polyline শেষ করতে কমপক্ষে ৩টি point দিন।", std::nullopt},
        {"no context", 0, false, Qt::Key_Return, false, "", false},
    };
    for (const Case& c : cases) {
        KeysHarness h;
        h.ws().setPhase(P::drawing);
        h.drawPoints(c.points);
        // Written straight to the document after the points are in place, so the flag has the
        // row's value when the key arrives.
        h.ws().document().polylineCommandActive = c.polylineActive;
        // Entering the drawing phase is enough to make draw the active tool; the rows depend on
        // that.
        ASSERT_EQ(h.toolId(), "draw") << c.name;
        EXPECT_TRUE(h.key(c.key, c.key == Qt::Key_Space ? " " : "", false, c.withContext))
            << c.name;
        EXPECT_EQ(h.lastToast(), c.toast) << c.name;
        EXPECT_EQ(h.ws().document().polylineCommandActive, c.polylineAfter) << c.name;
        EXPECT_EQ(h.toolId(), "draw") << c.name;
    }
}

TEST(CanvasKeys, EnterIsNotTheDrawingGroupsOutsideTheDrawTool) {
    KeysHarness h;
    h.ws().setPhase(P::drawing);
    // With another tool active, Enter must be reported as unhandled and leave no toast.
    h.ws().setToolMode(std::string("move"));
    EXPECT_FALSE(h.key(Qt::Key_Return));
    EXPECT_EQ(h.lastToast(), "");
}

// --- Escape in the partition phase ---

TEST(CanvasKeys, EscapeInThePartitionPhase) {
    KeysHarness h;
    h.ws().setPhase(P::partition);
    h.ws().setToolMode(std::string("partition"));
    EXPECT_FALSE(h.key(Qt::Key_Escape));  // nothing open: the key is left to others

    // An open label rotation is closed first, and that press leaves the tool alone. Later presses
    // lead back to the partition tool, from partition-point and from no tool at all.
    partitionPhaseStateOf(h.ws()).labelRotatePlot = 2;
    EXPECT_TRUE(h.key(Qt::Key_Escape));
    EXPECT_FALSE(partitionPhaseStateOf(h.ws()).labelRotatePlot.has_value());
    EXPECT_EQ(h.toolId(), "partition");

    h.ws().setToolMode(std::string("partition-point"));
    EXPECT_TRUE(h.key(Qt::Key_Escape));
    EXPECT_EQ(h.toolId(), "partition");

    h.ws().setToolMode(std::nullopt);
    EXPECT_TRUE(h.key(Qt::Key_Escape));
    EXPECT_EQ(h.toolId(), "partition");
}

TEST(CanvasKeys, KeyUpIsNeverHandled) {
    KeysHarness h;
    h.ws().setPhase(P::partition);
    CanvasKeyInput input;
    // The false marks a release. A press of Escape with no tool active would switch to the
    // partition tool, so a tool id that stays "none" shows that the release did nothing.
    input.event = {Qt::Key_Escape, false};
    EXPECT_FALSE(routeCanvasKey(h.ws(), input, &h.context));
    EXPECT_EQ(h.toolId(), "none");
}

}  // namespace
}  // namespace quillmark::freeform
