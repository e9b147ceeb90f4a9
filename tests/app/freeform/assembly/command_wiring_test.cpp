// The commands of the Freeform divider as the launcher assembles it: every command id of the
// thirteen groups is registered, every control of the page runs only registered commands, and a
// command run without a handler says so to the user.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "freeform/assembly/freeform_assembly.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/groups/feature_tools.h"
#include "freeform/partition/palette_actions.h"
#include "freeform/partition/palette_tool_button.h"
#include "freeform/store/project_store.h"
#include "freeform/tools/partition_tools.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/app/freeform/support/unknown_commands.h"

namespace quillmark::freeform {
namespace {

using testing::AssembledDividerPage;
using testing::findShown;
using testing::waitShown;
using P = FreeformWorkflow;

// The command ids of the groups, by group in registration order.
const std::vector<std::pair<const char*, std::vector<const char*>>> kGroupCommands = {
    {"start", {"start.createProject"}},
    {"drawing",
     {"drawing.editShape", "drawing.finishPolyline", "annotations.openFontSize",
      "annotations.openLineThickness"}},
    {"result", {"result.openBreakdown"}},
    {"measurement",
     {"measurement.openUnitSheet", "measurement.openInput", "measurement.openNextMissing"}},
    {"settings", {"settings.open"}},
    {"projects",
     {"projects.openSheet", "projects.rename", "projects.exportSaved", "projects.delete",
      "projects.exportCurrent", "projects.reset"}},
    {"curves", {"curves.openSettings"}},
    {"roads",
     {"roads.startDrawing", "roads.emptySpaceToRoad", "roads.selectRoad", "roads.openMenu",
      "roads.setDisplayMode", "roads.toggleDisplayMode", "roads.setGuidedFontPercent"}},
    {"maps",
     {"maps.import", "maps.openLayers", "maps.openScale", "maps.calibrate", "maps.startTrace",
      "mouza.openViewSettings", "mouza.openPartitionPicker", "print.openHub", "print.saveSvg",
      "print.savePdf", "print.quickPrint"}},
    {"partition",
     {"partition.openAuto", "partition.addFixedPlot", "partition.addFreePlot",
      "partition.directSplit", "partition.openReport", "partition.checkGeometry",
      "partition.exit"}},
    {"annotations",
     {"annotations.openPalette", "annotations.startLine", "annotations.startBoundary",
      "annotations.startDimension", "annotations.generateDimensions", "annotations.openTextTool",
      "annotations.openFontSize", "annotations.openLineThickness", "annotations.openPlanRotation"}},
    {"survey", {"survey.import", "survey.openPreview", "survey.export", "survey.openHub"}},
};

TEST(FreeformDividerCommands, EveryCommandIdOfTheGroupsIsRegistered) {
    quillmark::testing::ensureApp();
    FreeformWorkspace workspace(assembledFreeformGroups(), std::make_shared<MemoryProjectStore>(),
                                quillmark::testing::fastOptions());
    std::set<std::string> ids;
    for (const auto& [group, commands] : kGroupCommands) {
        for (const char* id : commands) {
            ids.insert(id);
            EXPECT_TRUE(workspace.hasCommand(id)) << group << ": " << id;
        }
    }
    // 55 ids in the table; the font size and line thickness commands belong to two groups each.
    std::size_t entries = 0;
    for (const auto& group : kGroupCommands) entries += group.second.size();
    EXPECT_EQ(entries, 55u);
    EXPECT_EQ(ids.size(), 53u);
    const std::vector<std::string> registered = workspace.commandIds();
    for (const std::string& id : ids) {
        EXPECT_TRUE(std::count(registered.begin(), registered.end(), id) == 1) << id;
    }
    // The palette finds its commands under their first names.
    for (const auto purpose :
         {PaletteCommandPurpose::roadDrawing, PaletteCommandPurpose::textTool,
          PaletteCommandPurpose::dimensions, PaletteCommandPurpose::printing}) {
        EXPECT_TRUE(paletteCommandFor(workspace, purpose).has_value());
    }
    workspace.dispose();
}

class FreeformDividerControls : public AssembledDividerPage {
  protected:
    // The keys of the shown header buttons, rail buttons and palette buttons.
    std::vector<QString> controlKeys() {
        std::vector<QString> keys;
        for (const HeaderAction& action : ws->headerActions()) {
            keys.push_back(QStringLiteral("header-") + QString::fromStdString(action.id));
        }
        for (auto* button : screen->findChildren<PaletteToolButton*>()) {
            if (!button->isVisible() || !button->isEnabled()) continue;
            const QString key = button->objectName();
            if (key == QLatin1String("rail-undo") || key == QLatin1String("rail-redo")) continue;
            keys.push_back(key);
        }
        return keys;
    }

    // Every control shown in `phase` clicked once, each from the phase with no tool active;
    // answers how many were clicked. The tool each click left active goes into `selected`.
    int clickEveryControl(P phase, const std::set<QString>& skip = {},
                          std::set<std::string>* selected = nullptr) {
        ws->setToolMode(std::nullopt);
        ws->setPhase(phase);
        quillmark::testing::pumpTurns(4);
        int clicked = 0;
        for (const QString& key : controlKeys()) {
            if (skip.count(key)) continue;
            ws->setToolMode(std::nullopt);
            ws->setPhase(phase);
            quillmark::testing::pumpTurns(4);
            auto* button = findShown<QAbstractButton>(key);
            if (!button || !button->isEnabled()) continue;
            SCOPED_TRACE(key.toStdString());
            try {
                QTest::mouseClick(button, Qt::LeftButton);
                quillmark::testing::pumpTurns(6);
                if (selected && ws->activeTool()) selected->insert(ws->activeTool()->id(*ws));
                closeDialogs();
            } catch (const std::exception& error) {
                ADD_FAILURE() << key.toStdString() << " threw: " << error.what();
            }
            ++clicked;
        }
        return clicked;
    }
};

TEST_F(FreeformDividerControls, EveryControlOfThePageRunsARegisteredCommand) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    quillmark::testing::ExpectUnknownCommands unknown;
    // Leaving the phase is clicked last, by the loop over the result phase's controls.
    const int partition = clickEveryControl(P::partition, {QStringLiteral("part-exit")});
    const int result = clickEveryControl(P::result);
    // The rails of the measuring and drawing phases; clearing the project is clicked last.
    const int inputting = clickEveryControl(P::inputting);
    const int drawing = clickEveryControl(P::drawing, {QStringLiteral("rail-clear")});
    EXPECT_GT(inputting, 5);
    EXPECT_GT(drawing, 8);
    // Header (download, reset, project, settings, print) and the rails and palette of both
    // phases: more than the header alone.
    EXPECT_GT(partition, 10);
    EXPECT_GT(result, 5);

    // The sheet buttons that run commands: the result bar, the report, the palette's chips.
    ws->setPhase(P::result);
    quillmark::testing::pumpTurns(4);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("result-detail")));
    EXPECT_NE(waitShown<QWidget>(QStringLiteral("result-breakdown")), nullptr);
    closeDialogs();
    ws->setPhase(P::partition);
    quillmark::testing::pumpTurns(4);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("status-report")));
    EXPECT_NE(waitShown<QWidget>(QStringLiteral("partition-report")), nullptr);
    closeDialogs();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
    QWidget* palette = waitShown<QWidget>(QStringLiteral("cad-tools-palette"));
    ASSERT_NE(palette, nullptr);
    std::vector<QString> chips;
    for (auto* chip : palette->findChildren<QAbstractButton*>()) {
        if (chip->objectName().startsWith(QLatin1String("cad-card-")))
            chips.push_back(chip->objectName());
    }
    closeDialogs();
    EXPECT_EQ(chips.size(), 13u) << "every entry but the pinned line";
    for (const QString& chip : chips) {
        SCOPED_TRACE(chip.toStdString());
        ws->setToolMode(std::nullopt);
        ws->setPhase(P::partition);
        quillmark::testing::pumpTurns(4);
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
        ASSERT_NO_FATAL_FAILURE(click(chip));
        closeDialogs();
    }
    EXPECT_TRUE(unknown.ids.empty()) << unknown.ids.front();
}

// Whether taps or drags on the canvas reach something with `tool` active: a tool of the
// feature kit with neither slot filled (and nothing inside it that handles the pointer) leaves
// the user tapping at a canvas that never answers.
bool handlesThePointer(CanvasTool* tool) {
    if (!tool) return false;
    if (dynamic_cast<PartitionAutoPickTool*>(tool) || dynamic_cast<PartitionTool*>(tool) ||
        dynamic_cast<PartitionSplitTool*>(tool) || dynamic_cast<PartitionAreaFixTool*>(tool)) {
        return true;
    }
    auto* feature = dynamic_cast<FeatureTool*>(tool);
    if (!feature) return false;
    if (feature->spec().onTap || feature->spec().onDragStart) return true;
    return handlesThePointer(feature->spec().inner.get());
}

TEST_F(FreeformDividerControls, EveryToolTheControlsSelectIsInstalledAndAnswersThePointer) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    quillmark::testing::ExpectUnknownCommands unknown;
    std::set<std::string> selected;
    clickEveryControl(P::partition, {QStringLiteral("part-exit")}, &selected);
    clickEveryControl(P::result, {}, &selected);
    clickEveryControl(P::inputting, {}, &selected);
    clickEveryControl(P::drawing, {QStringLiteral("rail-clear")}, &selected);
    // The CAD palette's tiles select the drawing tools of the drawing phase.
    ws->setToolMode(std::nullopt);
    ws->setPhase(P::partition);
    quillmark::testing::pumpTurns(4);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
    QWidget* palette = waitShown<QWidget>(QStringLiteral("cad-tools-palette"));
    ASSERT_NE(palette, nullptr);
    std::vector<QString> chips;
    for (auto* chip : palette->findChildren<QAbstractButton*>()) {
        if (chip->objectName().startsWith(QLatin1String("cad-card-")))
            chips.push_back(chip->objectName());
    }
    closeDialogs();
    for (const QString& chip : chips) {
        ws->setToolMode(std::nullopt);
        ws->setPhase(P::partition);
        quillmark::testing::pumpTurns(4);
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
        ASSERT_NO_FATAL_FAILURE(click(chip));
        if (ws->activeTool()) selected.insert(ws->activeTool()->id(*ws));
        closeDialogs();
    }
    // The controls reach the pen, the CAD commands, the dimension tool and the partition tools;
    // fewer means the table of controls lost its tools, not that every tool passed.
    for (const char* id : {"draw", "cad-line", "cad-boundary", "dimension", "partition"}) {
        EXPECT_TRUE(selected.count(id)) << id << " is selected by no control";
    }
    for (const std::string& id : selected) {
        SCOPED_TRACE(id);
        EXPECT_NE(ws->toolFor(id), nullptr) << "selected but not installed";
    }
    // Every installed tool, reached by a control or by its own command flow.
    ASSERT_GE(ws->tools().size(), selected.size());
    for (const auto& [id, tool] : ws->tools()) {
        EXPECT_TRUE(handlesThePointer(tool.get())) << id << " has no tap or drag handling";
    }
    EXPECT_TRUE(unknown.ids.empty()) << unknown.ids.front();
}

TEST_F(FreeformDividerControls, ACommandWithoutAHandlerDoesNothingOnThePage) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    quillmark::testing::ExpectUnknownCommands unknown;
    const std::size_t toastsBefore = ws->toasts().size();
    const auto revision = ws->revision();
    auto ran = ws->runCommand("annotations.openRuler", canvas);
    ASSERT_TRUE(ran.isCompleted());
    EXPECT_FALSE(ran.value());
    EXPECT_EQ(unknown.ids, std::vector<std::string>{"annotations.openRuler"});
    quillmark::testing::pumpTurns(8);
    EXPECT_EQ(ws->toasts().size(), toastsBefore);
    EXPECT_EQ(ws->revision(), revision);
    auto* toasts = screen->findChild<WorkspaceToastLayer*>();
    ASSERT_NE(toasts, nullptr);
    for (const auto& shown : toasts->shown()) {
        EXPECT_NE(shown.text, QString::fromUtf8(kUnknownCommandMessage));
    }
}

}  // namespace
}  // namespace quillmark::freeform
