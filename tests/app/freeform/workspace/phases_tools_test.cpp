// Phases, tools and commands: the phase a document opens in and how it is written back, the tool
// of each phase, the remembered return tool and the command registry.
#include <stdexcept>

#include "freeform/workspace/workflow_phase.h"
#include "freeform/workspace/workspace_attachments.h"
#include "tests/app/freeform/support/unknown_commands.h"
#include "workspace_test_support.h"

using namespace quillmark;
using namespace quillmark::freeform;
using namespace quillmark::testing;

// A known stored state decides before the contents do: the report case has points and would
// otherwise open in drawing. Without one the contents decide, and sub-plots outrank exact points,
// which is why that case gives partition and not result.
TEST(WorkflowPhase, ADocumentOpensInThePhaseItsStateOrContentsSay) {
    struct Case {
        const char* name;
        Json stored;
        FreeformWorkflow expected;
    };
    const Json point = {{"x", 1}, {"y", 2}};
    const Case cases[] = {
        {"blank", Json::object(), FreeformWorkflow::start},
        {"report", {{"workflowState", "REPORT"}, {"points", {point}}}, FreeformWorkflow::result},
        {"drawn point", {{"points", {point}}}, FreeformWorkflow::drawing},
        {"exact points", {{"exactPoints", {point}}}, FreeformWorkflow::result},
        {"sub-plots",
         {{"subPlots", {{{"id", "s1"}}}}, {"exactPoints", {point}}},
         FreeformWorkflow::partition},
        {"unknown state", {{"workflowState", "CALCULATING"}}, FreeformWorkflow::start},
        {"manual source", {{"drawingSourceMode", "manual"}}, FreeformWorkflow::drawing},
        {"map underlay", {{"mapDocuments", {{{"id", "m"}}}}}, FreeformWorkflow::drawing},
        {"inputting", {{"workflowState", "INPUTTING"}}, FreeformWorkflow::inputting},
    };
    for (const auto& c : cases) {
        // Each case goes through the JSON reader first, so reading and resolving are checked
        // together.
        EXPECT_EQ(resolveWorkspacePhase(readProjectDocument(c.stored)), c.expected) << c.name;
    }
}

TEST(WorkflowPhase, ReportIsSavedBackAsResultAndCalculatingIsNeverWritten) {
    WorkspaceHarness h;
    h.ws().loadDocument(readProjectDocument({{"workflowState", "REPORT"}}));
    EXPECT_EQ(h.ws().phase(), FreeformWorkflow::result);
    // The older name REPORT is understood on reading but not written back; what is saved says
    // RESULT.
    EXPECT_EQ(projectDocumentToJson(h.ws().captureDocument())["workflowState"], "RESULT");

    // Setting a phase writes its state into the document at once, without waiting for a capture.
    h.ws().setPhase(FreeformWorkflow::inputting);
    EXPECT_EQ(h.ws().document().workflowState, "INPUTTING");
    // Loads a document in another state, so that a value left from the inputting phase cannot be
    // mistaken for the result below.
    h.ws().loadDocument(
        readProjectDocument({{"workflowState", "DRAWING"}, {"points", pointsJson(3)}}));
    h.ws().setPhase(FreeformWorkflow::calculating);
    EXPECT_EQ(h.ws().document().workflowState, "DRAWING") << "calculating must not be written";
    // The live document still says DRAWING, but a capture taken while calculating says INPUTTING.
    // Loaded again, it opens in the inputting phase instead of in a calculation that is no longer
    // running.
    EXPECT_EQ(h.ws().captureDocument().workflowState, "INPUTTING");
}

TEST(WorkflowPhase, SettingTheSamePhaseChangesNothingUnlessAFitIsAsked) {
    WorkspaceHarness h;
    h.ws().setCanvasSize({800, 600});
    // The stored zoom of 2 is the marker: it stays until a fit replaces it.
    h.ws().loadDocument(readProjectDocument(
        {{"workflowState", "DRAWING"}, {"points", pointsJson(4)}, {"view", {{"zoom", 2}}}}));
    // Loading may have logged hooks of its own, so the log has to start empty for the comparisons
    // below.
    h.log->clear();
    const auto revision = h.ws().revision();
    h.ws().setPhase(FreeformWorkflow::drawing);
    EXPECT_EQ(h.ws().revision(), revision);
    EXPECT_TRUE(h.log->empty());

    // With the second argument set, the same phase is no longer ignored. It counts as one revision
    // and runs the phase hook with drawing on both sides.
    h.ws().setPhase(FreeformWorkflow::drawing, true);
    EXPECT_EQ(h.ws().revision(), revision + 1);
    EXPECT_NE(h.ws().zoom(), 2) << "the view was not fitted";
    // The whole log is compared, so a change hook running as well would fail here.
    EXPECT_EQ(*h.log, (std::vector<std::string>{"g:phase drawing>drawing"}))
        << "a phase change runs the phase hooks, not the change hooks";
}

TEST(WorkspaceTools, EachPhaseGetsItsDefaultTool) {
    struct Case {
        const char* name;
        bool curveRegistered;
        const char* drawingMode;
        FreeformWorkflow phase;
        const char* expected;
    };
    // The drawing phase follows drawingMode if that names an accepted, registered tool and
    // otherwise falls back to draw. The other phases have fixed defaults and ignore the mode.
    const Case cases[] = {
        {"curve mode", true, "curve", FreeformWorkflow::drawing, "curve"},
        {"curve missing", false, "curve", FreeformWorkflow::drawing, "draw"},
        {"unknown mode", true, "pan", FreeformWorkflow::drawing, "draw"},
        {"move mode", true, "move", FreeformWorkflow::drawing, "move"},
        {"inputting", true, "draw", FreeformWorkflow::inputting, "measure-input"},
        {"result", true, "draw", FreeformWorkflow::result, "none"},
        {"partition", true, "draw", FreeformWorkflow::partition, "none"},
    };
    for (const auto& c : cases) {
        WorkspaceHarness h(c.curveRegistered);
        // The mode has to be stored before the phase is set, because entering the phase is what
        // picks the tool.
        h.ws().applyChange([&](ProjectDocument& d) { d.drawingMode = c.drawingMode; }, false);
        h.ws().setPhase(c.phase);
        EXPECT_EQ(h.activeToolId(), c.expected) << c.name;
    }
}

TEST(WorkspaceTools, ResultDropsADisallowedToolAndRestoresAnnotationEditing) {
    WorkspaceHarness h;
    h.ws().setPhase(FreeformWorkflow::drawing);
    ASSERT_EQ(h.activeToolId(), "draw");
    h.log->clear();
    h.ws().setPhase(FreeformWorkflow::result);
    EXPECT_EQ(h.activeToolId(), "none");
    // The first entry must be the old tool being switched off, ahead of anything else that the
    // phase change logs.
    EXPECT_EQ(h.log->front(), "-draw");
    h.ws().restoreTool();
    // Restoring in the result phase gives annot-edit, although entering the phase gave none, so
    // the two defaults differ.
    EXPECT_EQ(h.activeToolId(), "annot-edit");

    // A tool allowed in the new phase stays active.
    h.ws().setToolMode("dimension");
    h.ws().setPhase(FreeformWorkflow::partition);
    EXPECT_EQ(h.activeToolId(), "dimension");
}

TEST(WorkspaceTools, TheReturnToolSurvivesASwitchBetweenAnnotationCommands) {
    WorkspaceHarness h;
    h.ws().setPhase(FreeformWorkflow::drawing);
    h.ws().setToolMode("move");
    // Starting a command remembers the tool active at that moment, here move.
    h.ws().startCadTool("dimension");
    EXPECT_EQ(h.ws().rememberedReturnTool(), "move");
    // The active tool is now dimension, itself a command. Remembering it would make restoreTool
    // return to a command instead of to move.
    h.ws().startCadTool("cad-line");
    EXPECT_EQ(h.activeToolId(), "cad-line");
    EXPECT_EQ(h.ws().rememberedReturnTool(), "move") << "switching between commands forgot it";
    h.log->clear();
    h.ws().restoreTool();
    EXPECT_EQ(h.activeToolId(), "move");
    // One tool goes off and one comes on; dimension is not passed through on the way back.
    EXPECT_EQ(*h.log, (std::vector<std::string>{"-cad-line", "+move"}));
    // Restoring uses up the remembered tool, so a later command starts with a fresh one.
    EXPECT_FALSE(h.ws().rememberedReturnTool().has_value());

    // A remembered tool not allowed in the phase falls back to the phase's default.
    h.ws().startCadTool("dimension");
    // The command remembered move, which is not allowed in the inputting phase, so the phase is
    // changed before restoring to force the fallback.
    h.ws().setPhase(FreeformWorkflow::inputting);
    h.ws().restoreTool();
    EXPECT_EQ(h.activeToolId(), "measure-input");
}

TEST(WorkspaceTools, ACadLineStartedInTheDivisionReturnsToItsToolOrToThePhaseDefault) {
    struct Case {
        const char* name;
        std::optional<FreeformWorkflow> phaseBeforeEnd;
        const char* expected;
    };
    // In the second case the remembered partition tool is not allowed in the result phase, so
    // restoring gives that phase's annot-edit.
    const Case cases[] = {
        {"ended in the division", std::nullopt, "partition"},
        {"ended after the result phase began", FreeformWorkflow::result, "annot-edit"},
    };
    for (const auto& c : cases) {
        WorkspaceHarness h;
        h.ws().setPhase(FreeformWorkflow::partition);
        // Chosen explicitly, because entering the partition phase alone leaves the tool at none.
        h.ws().setToolMode("partition");
        h.ws().startCadTool("cad-line");
        ASSERT_EQ(h.activeToolId(), "cad-line") << c.name;
        EXPECT_EQ(h.ws().rememberedReturnTool(), "partition") << c.name;
        if (c.phaseBeforeEnd) h.ws().setPhase(*c.phaseBeforeEnd);
        h.ws().restoreTool();
        EXPECT_EQ(h.activeToolId(), c.expected) << c.name;
    }
}

TEST(WorkspaceTools, AnUnknownToolLeavesNoneActiveAndTheSameToolDoesNotNotify) {
    WorkspaceHarness h;
    h.ws().setPhase(FreeformWorkflow::drawing);
    int notified = 0;
    auto handle = h.ws().listen([&] { ++notified; });
    // Entering the drawing phase has already made draw active, so this request changes nothing and
    // stays silent.
    h.ws().setToolMode("draw");
    EXPECT_EQ(notified, 0);
    const auto revision = h.ws().revision();
    // An unknown id is not ignored: draw is dropped, none becomes active and listeners are told
    // once.
    h.ws().setToolMode("no-such-tool");
    EXPECT_EQ(h.activeToolId(), "none");
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(h.ws().revision(), revision) << "a tool change is not a document change";
}

TEST(WorkspaceCommands, RunCommandAnswersWhetherAHandlerRanAndPassesItsErrors) {
    ensureCoreApp();
    auto log = newLog();
    auto group = std::make_shared<RecordingGroup>("g", log);
    std::any seen;
    // Keeps the first handler's future open until the test completes it, so that the waiting can
    // be observed.
    framework::Promise<void> gate;
    group->commandList = {
        {"curves.openSettings",
         [&](QWidget*, FreeformWorkspace&, const std::any& argument) {
             seen = argument;
             return gate.future();
         }},
        {"broken.sync",
         [](QWidget*, FreeformWorkspace&, const std::any&) -> framework::Future<void> {
             throw std::runtime_error("sync");
         }},
        {"broken.async", [](QWidget*, FreeformWorkspace&, const std::any&) {
             return framework::Future<void>::failed(
                 std::make_exception_ptr(std::runtime_error("async")));
         }}};
    // Declared after seen and gate, which the first handler captures by reference, so both outlive
    // the workspace.
    FreeformWorkspace ws({group}, std::make_shared<MemoryProjectStore>(), fastOptions());

    {
        // An id without a handler does nothing and answers false; only the reporter hears of
        // the id.
        ExpectUnknownCommands unknown;
        const auto before = ws.revision();
        auto missing = ws.runCommand("projects.openSheet");
        // Complete at once, without pumping any events, and with the value false instead of an
        // error.
        ASSERT_TRUE(missing.isCompleted());
        EXPECT_FALSE(missing.value());
        EXPECT_EQ(unknown.ids, std::vector<std::string>{"projects.openSheet"});
        EXPECT_TRUE(ws.toasts().empty());
        EXPECT_EQ(ws.revision(), before);
        EXPECT_FALSE(ws.hasCommand("projects.openSheet"));
        // The ids come back in alphabetical order, not in the order in which the group lists them.
        EXPECT_EQ(ws.commandIds(),
                  (std::vector<std::string>{"broken.async", "broken.sync", "curves.openSettings"}));
    }

    auto running = ws.runCommand("curves.openSettings", nullptr, std::any(2));
    pumpTurns();
    EXPECT_FALSE(running.isCompleted()) << "the command must wait for its handler";
    // The argument arrives as the same type that was passed; any_cast would throw if it were not
    // exactly an int.
    EXPECT_EQ(std::any_cast<int>(seen), 2);
    gate.complete();
    // Completing the gate may reach the command only through the event loop, so events are pumped
    // until it does.
    ASSERT_TRUE(pumpUntil([&] { return running.isCompleted(); }));
    EXPECT_TRUE(running.value());

    // A handler that throws directly makes runCommand itself throw, whereas one that returns a
    // failed future passes the error on in the returned future.
    EXPECT_THROW(ws.runCommand("broken.sync"), std::runtime_error);
    auto failed = ws.runCommand("broken.async");
    ASSERT_TRUE(pumpUntil([&] { return failed.isCompleted(); }));
    EXPECT_TRUE(failed.hasError());
}

TEST(WorkspaceSelection, SelectionChangesNotifyWithoutARevision) {
    WorkspaceHarness h;
    int notified = 0;
    auto handle = h.ws().listen([&] { ++notified; });
    const auto revision = h.ws().revision();
    h.ws().setSelection(CanvasSelection{"text", "t1", std::nullopt});
    // The selection is unchanged here but listeners are still told, which makes three
    // notifications with the set and the clear.
    h.ws().refreshSelection();
    EXPECT_EQ(h.ws().selection().kind, "text");
    h.ws().clearSelection();
    EXPECT_TRUE(h.ws().selection().isNone());
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(h.ws().revision(), revision);
}

TEST(WorkspaceAttachments, EachWorkspaceHasItsOwnRecordThatLoadingKeeps) {
    WorkspaceHarness first;
    WorkspaceHarness second;
    WorkspaceUiState& state = workspaceUiStateOf(first.ws());
    // Addresses are compared to show that repeated calls return the same record and not an equal
    // copy.
    EXPECT_EQ(&state, &workspaceUiStateOf(first.ws()));
    EXPECT_NE(&state, &workspaceUiStateOf(second.ws()));
    state.selectedTextIds = {"t1"};
    // The record belongs to the workspace and not to the document, so loading another document
    // leaves the selected ids in place.
    first.ws().loadDocument(readProjectDocument(Json::object()));
    EXPECT_EQ(workspaceUiStateOf(first.ws()).selectedTextIds, std::vector<std::string>{"t1"});
    EXPECT_TRUE(workspaceUiStateOf(second.ws()).selectedTextIds.empty());
}

namespace {

// An intent controlled from the test through pointers. The flag and the list belong to the test
// and must outlive the intent.
struct FlagIntent : CanvasIntent {
    std::string name;
    bool* enabled;
    std::vector<std::string>* ran;
    FlagIntent(std::string n, bool* e, std::vector<std::string>* r)
        : name(std::move(n)), enabled(e), ran(r) {}
    // Reads the flag at each call, so a test can switch the intent after the workspace has been
    // built.
    bool enabledFor(const FreeformWorkspace&) const override { return *enabled; }
    bool run(FreeformWorkspace&, CanvasPoint) override {
        // The names collect in the order of the calls, which lets a test check order as well as
        // selection.
        ran->push_back(name);
        return true;
    }
};

struct IntentGroup : CommandGroup {
    std::vector<std::shared_ptr<CanvasIntent>> list;
    std::vector<std::shared_ptr<CanvasIntent>> intents() override { return list; }
};

}  // namespace

TEST(CanvasIntents, TheWorkspaceOffersTheEnabledIntentsOfEveryGroupInGroupOrder) {
    ensureCoreApp();
    bool on = true;
    bool off = false;
    std::vector<std::string> ran;
    auto first = std::make_shared<IntentGroup>();
    first->list = {std::make_shared<FlagIntent>("a", &on, &ran),
                   std::make_shared<FlagIntent>("b", &off, &ran)};
    auto silent = std::make_shared<IntentGroup>();  // lists none and adds nothing
    auto second = std::make_shared<IntentGroup>();
    second->list = {std::make_shared<FlagIntent>("c", &on, &ran)};
    FreeformWorkspace ws(CommandGroupList{first, silent, second},
                         std::make_shared<MemoryProjectStore>(), fastOptions());

    // Intent b is skipped because its flag is off, and the empty group leaves no gap between a and
    // c.
    for (const auto& intent : ws.enabledIntents()) intent->run(ws, {0, 0});
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));

    // Enabled is asked again each time: switching flips which intents are offered.
    ran.clear();
    // Intents a and c share this flag, so one change turns both off while b comes on.
    on = false;
    off = true;
    for (const auto& intent : ws.enabledIntents()) intent->run(ws, {0, 0});
    EXPECT_EQ(ran, (std::vector<std::string>{"b"}));
}

TEST(CanvasIntents, AToolPressesNormallyUnlessItSaysOtherwise) {
    WorkspaceHarness h;
    // Without this guard an empty tool list would let the loop below pass without checking
    // anything.
    ASSERT_FALSE(h.group->toolList.empty());
    for (const auto& tool : h.group->toolList) {
        EXPECT_EQ(tool->pointerMode(h.ws()), PressMode::normal) << tool->id(h.ws());
    }
}
