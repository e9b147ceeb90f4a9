// The seven "roads." commands on the fixture document: selecting a road, the road pen, the
// display modes with their stored default, the guided text size; and the road edit tool's taps.

#include "freeform/roads/road_commands.h"

#include <gtest/gtest.h>

#include "freeform/document/workspace_settings.h"
#include "freeform/roads/road_display.h"
#include "freeform/roads/road_selection.h"
#include "freeform/settings_panel/settings_actions.h"
#include "road_fixture.h"

namespace quillmark::testing {
namespace {

using namespace freeform;

// Runs the road commands by id against a fixture document whose items 0 and 1 are sub-plots, 2 and
// 3 the roads of one network and 4 a road on its own. Each test then reads the tool mode, the
// selection, the road tool state and the last toast. The remembered tool ties many of them
// together: entering a road tool from another tool stores that tool, moving between road tools
// keeps it, and leaving them returns to it and clears it. Cases that share a test reload the
// document first, so that what one case selected or scaled does not reach the next.
class RoadCommandsTest : public RoadFixture {};

TEST_F(RoadCommandsTest, TheRoadGroupRegistersTheSevenCommands) {
    // The ids are spelled out here instead of taken from the command constants, so a change to a
    // constant's text shows up as a missing command.
    for (const char* id :
         {"roads.startDrawing", "roads.emptySpaceToRoad", "roads.selectRoad", "roads.openMenu",
          "roads.setDisplayMode", "roads.toggleDisplayMode", "roads.setGuidedFontPercent"}) {
        EXPECT_TRUE(ws().hasCommand(id)) << id;
    }
}

TEST_F(RoadCommandsTest, SelectRoadTakesAnIntegerOrItsTextAndIgnoresEverythingElse) {
    struct Case {
        // The type held by the std::any is part of the case: 2 is an int, 2.0 a double and the
        // texts are std::string. A bare literal would be stored as a const char pointer, which is
        // yet another type.
        std::any argument;
        int activeItem;  // -1: nothing selected
    };
    const std::vector<Case> cases = {
        {2, 2},
        {std::string("3"), 3},
        {std::string("৪"), 4},      // Bengali digits
        {std::string(" 3 "), 3},    // spaces around
        {std::string("2.5"), -1},   // not an integer
        {std::string("road"), -1},  // not a number
        {0, -1},                    // a sub-plot, not a road
        {5, -1},                    // out of range
        {-1, -1},
        {2.0, -1},  // a double is not an index
    };
    for (const Case& c : cases) {
        // An ignored argument is expected to leave the partition tool on and nothing selected.
        // That can only be told when the road picked by the case before is gone.
        load(rectangle(roadFixtureItems()));
        run(kSelectRoadCommand, c.argument);
        EXPECT_EQ(ws().activeSubPlotIdx(), c.activeItem);
        if (c.activeItem >= 0) {
            EXPECT_EQ(tool(), "road-edit");
            EXPECT_EQ(ws().selection().kind, "road");
            EXPECT_EQ(ws().selection().index, c.activeItem);
            EXPECT_EQ(roads().rememberedTool, std::optional<std::string>("partition"));
        } else {
            EXPECT_EQ(tool(), "partition");
            EXPECT_TRUE(ws().selection().isNone());
        }
    }
}

TEST_F(RoadCommandsTest, SelectingARoadDoesNothingOutsideThePartitionPhase) {
    // In the result phase both ways into the road tools have to stay shut: selecting a road must
    // not open the edit tool, and the drawing command must not start a pen session.
    load(rectangle(roadFixtureItems()), FreeformWorkflow::result);
    run(kSelectRoadCommand, 2);
    EXPECT_EQ(ws().activeSubPlotIdx(), -1);
    EXPECT_NE(tool(), "road-edit");
    run(kStartDrawingCommand);
    EXPECT_FALSE(roads().penSession.has_value());
}

TEST_F(RoadCommandsTest, ThePenThenTheEditToolKeepTheToolToReturnToAndDropThePen) {
    run(kStartDrawingCommand);
    EXPECT_EQ(tool(), "road-pen");
    ASSERT_TRUE(roads().penSession.has_value());
    // A new pen session begins with the road's path, at the stage where its location is tapped.
    EXPECT_EQ(roads().penSession->step, "path");
    EXPECT_EQ(roads().penSession->pathStage, "location");
    EXPECT_EQ(roads().rememberedTool, std::optional<std::string>("partition"));
    EXPECT_EQ(lastToast(),
              "ক্যানভাসে রাস্তার শুরুর বিন্দুতে ট্যাপ করুন, এরপর একে একে পরের পয়েন্টে ট্যাপ করে "
              "রাস্তার পথ আঁকুন।");

    // Going from the pen straight to the edit tool has to discard the unfinished pen road and must
    // not store the pen as the tool to return to.
    run(kSelectRoadCommand, 3);
    EXPECT_EQ(tool(), "road-edit");
    EXPECT_FALSE(roads().penSession.has_value());
    // Entered from a road tool: the tool to return to is still the partition tool.
    EXPECT_EQ(roads().rememberedTool, std::optional<std::string>("partition"));
}

TEST_F(RoadCommandsTest, ToggleAndSetCycleTheDisplayModeWithTheirToasts) {
    struct Step {
        const char* command;
        std::any argument;
        const char* mode;
        const char* toast;  // empty: no new toast
    };
    const char* roadToast = "Road View চালু হয়েছে।";
    const char* guidedToast =
        "Guided Road View চালু হয়েছে—বাম নিচের “রাস্তা দেখান” দিয়ে ফিরতে পারবেন।";
    const char* hiddenToast = "রাস্তা hide করা হয়েছে—বাম নিচের “রাস্তা দেখান” দিয়ে ফিরতে পারবেন।";
    // Each step starts from the mode the one before it left. Toggling goes from road to guided and
    // back, and from hidden to guided. An unknown name or an argument that is no text leaves the
    // mode as it was, without a toast.
    const std::vector<Step> steps = {
        {kToggleRoadDisplayModeCommand, {}, "guided", guidedToast},
        {kToggleRoadDisplayModeCommand, {}, "road", roadToast},
        {kSetRoadDisplayModeCommand, std::string("hidden"), "hidden", hiddenToast},
        {kToggleRoadDisplayModeCommand, {}, "guided", guidedToast},
        {kSetRoadDisplayModeCommand, std::string("bands"), "guided", ""},
        {kSetRoadDisplayModeCommand, 3, "guided", ""},
        {kSetRoadDisplayModeCommand, std::string("road"), "road", roadToast},
    };
    EXPECT_EQ(roadDisplayModeOf(ws()), "road");
    for (const Step& step : steps) {
        // Taken anew for every step, since the toasts and the revision grow along the list and
        // only the change made by this one command counts.
        const std::size_t toasts = ws().toasts().size();
        const std::int64_t revision = ws().revision();
        const bool undoable = ws().canUndo();
        run(step.command, step.argument);
        EXPECT_EQ(roadDisplayModeOf(ws()), step.mode) << step.command;
        // Tests the first character, which is the terminator when the text is empty.
        if (*step.toast) {
            EXPECT_EQ(lastToast(), step.toast);
            EXPECT_GT(ws().revision(), revision);
        } else {
            EXPECT_EQ(ws().toasts().size(), toasts);
        }
        // A view setting, never an undo step.
        EXPECT_EQ(ws().canUndo(), undoable);
    }
    // With the settings group the mode is the settings panel's current road view.
    EXPECT_EQ(currentRoadViewOf(ws()), std::optional<std::string>("road"));
    // The settings hold the mode, and the road tool state keeps no second copy that could drift
    // away from it.
    EXPECT_FALSE(roads().displayMode.has_value());
}

TEST_F(RoadCommandsTest, WithoutTheViewSettingsGroupTheModeLivesInTheRoadToolState) {
    CommandGroupList groups = freeformCommandGroups();
    installRoadCommands(groups);
    // The cast gives null for a group that is not a FeatureGroup. Such a group stays in the list,
    // and only the feature group named "settings" is taken out.
    std::erase_if(groups, [](const std::shared_ptr<CommandGroup>& group) {
        auto* feature = dynamic_cast<FeatureGroup*>(group.get());
        return feature && feature->name() == "settings";
    });
    // Assigning destroys the fixture's earlier workspace, so references taken from it before this
    // line must not be used afterwards.
    workspace = std::make_unique<FreeformWorkspace>(groups, std::make_shared<MemoryProjectStore>(),
                                                    fastOptions());
    load(rectangle(roadFixtureItems()));
    EXPECT_EQ(roadDisplayModeOf(ws()), "road");
    run(kToggleRoadDisplayModeCommand);
    // The reverse of the case with the settings group: the mode is now kept in the road tool
    // state, and the settings panel has no road view to report.
    EXPECT_EQ(roads().displayMode, std::optional<std::string>("guided"));
    EXPECT_EQ(roadDisplayModeOf(ws()), "guided");
    EXPECT_FALSE(currentRoadViewOf(ws()).has_value());
}

TEST_F(RoadCommandsTest, TheStoredDefaultModeCountsOnlyWithItsVersionMarker) {
    struct Case {
        Json stored;
        const char* mode;
        // The toggle starts from the mode in force, not from the stored text. With marker 2 the
        // stored "guided" is passed over, the mode is road, and the first toggle therefore gives
        // guided.
        const char* toggled;
    };
    const std::vector<Case> cases = {
        {Json{{"defaultRoadDisplayMode", "guided"}, {"roadViewDefaultVersion", 3}}, "guided",
         "road"},
        {Json{{"defaultRoadDisplayMode", "guided"}, {"roadViewDefaultVersion", 2}}, "road",
         "guided"},
        {Json{{"defaultRoadDisplayMode", "guided"}}, "road", "guided"},
        {Json{{"defaultRoadDisplayMode", "hidden"}, {"roadViewDefaultVersion", 3}}, "road",
         "guided"},
    };
    for (const Case& c : cases) {
        buildRoads();
        // The settings are handed over before the document is loaded, so the stored default is in
        // place when the mode is first read.
        ws().setInitialSettings(WorkspaceSettings::fromJson(c.stored));
        load(rectangle(roadFixtureItems()));
        EXPECT_EQ(roadDisplayModeOf(ws()), c.mode) << c.stored.dump();
        run(kToggleRoadDisplayModeCommand);
        EXPECT_EQ(roadDisplayModeOf(ws()), c.toggled) << c.stored.dump();
    }
}

TEST_F(RoadCommandsTest, GuidedFontPercentIsClampedAndReachesEveryRoad) {
    struct Case {
        std::any argument;
        // The percentage is divided by 100 and held between 0.55 and 4: 1000 gives 10 and ends at
        // 4, and 20 gives 0.2 and ends at 0.55. Zero is not clamped to the lower bound but means
        // normal size, 1.0.
        std::optional<double> scale;  // none: nothing changes
    };
    const std::vector<Case> cases = {
        {0, 1.0},
        {1000, 4.0},
        {20, 0.55},
        {150.0, 1.5},
        {std::string("১২০"), 1.2},
        {std::string("abc"), std::nullopt},
        {std::string(""), std::nullopt},
    };
    for (const Case& c : cases) {
        load(rectangle(roadFixtureItems()));
        // Gives one road a scale of its own, so an ignored argument can be told from one that
        // resets the roads, and an accepted one is seen to overwrite it.
        road(2).guidedFontScale = 0.8;
        const std::int64_t revision = ws().revision();
        run(kSetGuidedFontPercentCommand, c.argument);
        for (int item : {2, 3, 4}) {
            if (c.scale) {
                ASSERT_TRUE(road(item).guidedFontScale.has_value());
                EXPECT_DOUBLE_EQ(*road(item).guidedFontScale, *c.scale);
            } else {
                EXPECT_EQ(road(item).guidedFontScale,
                          item == 2 ? std::optional<double>(0.8) : std::nullopt);
            }
        }
        // The revision has to move exactly when a scale was set; an ignored argument must not mark
        // the document as changed.
        EXPECT_EQ(ws().revision() > revision, c.scale.has_value());
    }
}

TEST_F(RoadCommandsTest, GuidedTextStepsStayInTheirNetworkWithinTheirBounds) {
    struct Case {
        int item;
        std::optional<double> stored;
        double step;
        double expected;
        const char* toast;
        std::vector<int> changed;
    };
    // The step is added to the stored scale and then clamped: 0.6 - 0.1 gives 0.5 and becomes
    // 0.55, while 3.95 + 0.1 gives 4.05 and becomes 4. A missing or zero scale counts as 1, so one
    // step down from 0.0 gives 0.9.
    const std::vector<Case> cases = {
        {2, 0.6, -0.1, 0.55, "Road লেখা ৫৫%", {2, 3}},
        {3, 3.95, 0.1, 4.0, "Road লেখা ৪০০%", {2, 3}},
        {4, std::nullopt, 0.1, 1.1, "Road লেখা ১১০%", {4}},
        {4, 0.0, -0.1, 0.9, "Road লেখা ৯০%", {4}},
    };
    for (const Case& c : cases) {
        load(rectangle(roadFixtureItems()));
        // Only the addressed road gets the stored scale. Its network partner starts without one
        // and still has to end at the same value.
        road(c.item).guidedFontScale = c.stored;
        stepGuidedFontScale(ws(), c.item, c.step);
        EXPECT_EQ(lastToast(), c.toast);
        for (int item : {2, 3, 4}) {
            const bool changed = std::count(c.changed.begin(), c.changed.end(), item) != 0;
            if (changed) {
                ASSERT_TRUE(road(item).guidedFontScale.has_value());
                EXPECT_NEAR(*road(item).guidedFontScale, c.expected, 1e-12);
            } else {
                EXPECT_EQ(road(item).guidedFontScale, item == c.item ? c.stored : std::nullopt);
            }
        }
    }
    // Reset: the network back to 1 with its toast; a sub-plot index does nothing.
    load(rectangle(roadFixtureItems()));
    road(2).guidedFontScale = 2.5;
    // The reset is asked for on road 3 although the scale sits on road 2: the index only names the
    // network, and both of its roads go back to 1.
    resetGuidedFontScale(ws(), 3);
    EXPECT_EQ(road(2).guidedFontScale, std::optional<double>(1.0));
    EXPECT_EQ(road(3).guidedFontScale, std::optional<double>(1.0));
    EXPECT_FALSE(road(4).guidedFontScale.has_value());
    EXPECT_EQ(lastToast(), "Guided Road লেখার সাইজ reset হয়েছে।");
    const std::size_t toasts = ws().toasts().size();
    stepGuidedFontScale(ws(), 0, 0.1);
    resetGuidedFontScale(ws(), 1);
    EXPECT_EQ(ws().toasts().size(), toasts);
}

TEST_F(RoadCommandsTest, TheEditToolSelectsTheRoadUnderATapOrHandsTheTapBack) {
    struct Case {
        double x;
        double y;
        bool touch;
        int selected;  // -1: road editing ends
    };
    // ROAD_lone's band is y 55..60 over x 50..100. At zoom 4 a mouse reaches 3 px = 0.75 ft
    // beside it and touch 8 px = 2 ft.
    const std::vector<Case> cases = {
        {75, 57, false, 4},      // inside the band
        {75, 54.5, false, 4},    // 2 px outside with a mouse
        {75, 53.75, false, -1},  // 5 px outside with a mouse
        {75, 53.75, true, 4},    // 5 px outside with touch
        {75, 52.5, true, -1},    // 10 px outside with touch
    };
    for (const Case& c : cases) {
        load(rectangle(roadFixtureItems()));
        // Road 2 is selected first, so a hit has to move the selection on to road 4 and a miss has
        // to end an editing session that is really open.
        run(kSelectRoadCommand, 2);
        ASSERT_EQ(tool(), "road-edit");
        ws().activeTool()->onTap(ws(), tapAt(c.x, c.y, c.touch, 4));
        pumpTurns();
        if (c.selected >= 0) {
            EXPECT_EQ(tool(), "road-edit");
            EXPECT_EQ(ws().activeSubPlotIdx(), c.selected);
            EXPECT_EQ(ws().selection().kind, "road");
            EXPECT_EQ(ws().selection().index, c.selected);
        } else {
            EXPECT_EQ(tool(), "partition") << c.x << "," << c.y;
            // Once the edit tool has handed control back, the remembered tool is used up. Left in
            // place, it would be stale at the next entry into the road tools.
            EXPECT_FALSE(roads().rememberedTool.has_value());
            // The same tap reached the partition tool, which picked the right half there.
            EXPECT_EQ(ws().selection().kind, "plot");
            EXPECT_EQ(ws().activeSubPlotIdx(), 1);
        }
    }
}

TEST_F(RoadCommandsTest, EscapeLeavesTheEditToolForTheToolItCameFrom) {
    run(kSelectRoadCommand, 2);
    ASSERT_EQ(tool(), "road-edit");
    // The second value marks a key press, and a true result means that the key was handled.
    EXPECT_TRUE(ws().routeKey(CanvasKeyEvent{Qt::Key_Escape, true}));
    EXPECT_EQ(tool(), "partition");
    EXPECT_FALSE(roads().rememberedTool.has_value());
}

// Escape with the road pen leaves the road tools for the tool they were entered from (none when
// there was none) and drops the pen's road; with the network tool it abandons the network in
// progress, restoring the records without an undo step, and is handled even with none.
TEST_F(RoadCommandsTest, EscapeLeavesThePenAndTheNetworkTool) {
    run(kStartDrawingCommand);
    ASSERT_EQ(tool(), "road-pen");
    ASSERT_TRUE(roads().penSession.has_value());
    EXPECT_TRUE(ws().routeKey(CanvasKeyEvent{Qt::Key_Escape, true}));
    EXPECT_EQ(tool(), "partition");
    EXPECT_FALSE(roads().penSession.has_value());
    EXPECT_FALSE(roads().rememberedTool.has_value());

    // With no tool set there is nothing to remember, so Escape from the pen has to end with no
    // tool instead of falling back to the partition tool.
    ws().setToolMode(std::nullopt);
    run(kStartDrawingCommand);
    ASSERT_EQ(tool(), "road-pen");
    EXPECT_TRUE(ws().routeKey(CanvasKeyEvent{Qt::Key_Escape, true}));
    EXPECT_EQ(tool(), "none");
    EXPECT_FALSE(roads().penSession.has_value());

    // The mode is set directly, without opening an edit. Escape then has nothing to abandon: it
    // counts as handled and leaves the tool where it is.
    ws().setToolMode(std::string("road-network"));
    const std::string before = documentText();
    const std::size_t undoBefore = ws().undoHistory().undoStack().size();
    EXPECT_TRUE(ws().routeKey(CanvasKeyEvent{Qt::Key_Escape, true}));
    EXPECT_EQ(tool(), "road-network") << "nothing to abandon";

    RoadNetworkEdit edit;
    // The copy has to be taken before the width is changed below, because Escape puts these items
    // back into the document.
    edit.savedItems = ws().document().subPlots;
    roads().networkEdit = edit;
    roads().rememberedTool = "partition";
    // Written straight into the record, so the change itself leaves no undo step. The stack size
    // compared at the end then shows whether abandoning the edit added one.
    road(2).width = 99;
    ASSERT_NE(documentText(), before);
    EXPECT_TRUE(ws().routeKey(CanvasKeyEvent{Qt::Key_Escape, true}));
    EXPECT_EQ(documentText(), before);
    EXPECT_FALSE(roads().networkEdit.has_value());
    EXPECT_EQ(tool(), "partition");
    EXPECT_EQ(ws().undoHistory().undoStack().size(), undoBefore);
    // A key release is left alone.
    run(kStartDrawingCommand);
    EXPECT_FALSE(ws().routeKey(CanvasKeyEvent{Qt::Key_Escape, false}));
    EXPECT_EQ(tool(), "road-pen");
}

TEST_F(RoadCommandsTest, ATapOnARoadWithThePartitionToolSelectsIt) {
    ASSERT_EQ(tool(), "partition");
    // Stays false if no active handler carries the "road-pick" id, so the check after the loop
    // also covers the handler being there at all.
    bool handled = false;
    for (const CanvasHitHandler& handler : ws().activeHitHandlers()) {
        if (handler.id != "road-pick") continue;
        handled = handler.onTap(ws(), tapAt(25, 31));
    }
    EXPECT_TRUE(handled);
    EXPECT_EQ(tool(), "road-edit");
    EXPECT_EQ(ws().activeSubPlotIdx(), 2);
    // Beside every road the handler leaves the tap to the tool.
    load(rectangle(roadFixtureItems()));
    // The handler is called directly, so its own answer is tested: false means that it did not
    // take the tap.
    for (const CanvasHitHandler& handler : ws().activeHitHandlers()) {
        if (handler.id == "road-pick") {
            EXPECT_FALSE(handler.onTap(ws(), tapAt(25, 10)));
        }
    }
}

}  // namespace
}  // namespace quillmark::testing
