/*
 * Turns the workspace's present state into the palette's list of buttons and carries out what the
 * buttons do. Commands of other features are looked up while the list is built, so a command
 * registered later shows up with the next build. Each action receives its widget and workspace at
 * press time and captures neither. The hatch button takes another path: its opener is installed
 * per workspace and looked up when pressed. Visibility is decided separately, from the phase, the
 * active tool and the division's side state.
 */
#include "freeform/partition/palette_actions.h"

#include <QColor>
#include <any>
#include <variant>

#include "freeform/document/plot_records.h"
#include "freeform/partition/auto_pick.h"
#include "freeform/partition/palette_empty_space_roads.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/kits/sheet_labels.h"

namespace quillmark::freeform {

namespace {

inline constexpr const char* kPaletteHooksAttachment = "freeform-partition-palette";
inline constexpr const char* kSplitTool = "partition-split";
inline constexpr const char* kRoadEditTool = "road-edit";

// Kept as an attachment of the workspace, so each workspace has its own opener; it is empty until
// setSubPlotHatchOpener fills it.
struct PaletteHooks {
    SubPlotHatchOpener openHatch;
};

PaletteHooks& hooksOf(FreeformWorkspace& workspace) {
    return workspace.attachment<PaletteHooks>(kPaletteHooksAttachment);
}

// The screens hand the workspace around as const where they only read it; the side records
// are created on first use, which changes nothing a reader sees.
FreeformWorkspace& mutableWorkspace(const FreeformWorkspace& workspace) {
    return const_cast<FreeformWorkspace&>(workspace);
}

std::function<void(QWidget*, FreeformWorkspace&)> runs(std::string id, std::any argument = {}) {
    // Id and argument are owned by the closure, because the action is run long after the function
    // that built it has returned.
    return [id = std::move(id), argument = std::move(argument)](QWidget* context,
                                                                FreeformWorkspace& workspace) {
        runCommandButton(context, workspace, id, argument);
    };
}

// The command of a purpose run with `argument`, or no action when none is registered.
std::function<void(QWidget*, FreeformWorkspace&)> runsPurpose(const FreeformWorkspace& workspace,
                                                              PaletteCommandPurpose purpose,
                                                              std::any argument = {}) {
    // The id is settled here and not at the press, so a purpose's second id stays in use until the
    // entries are built again, even if the first is registered meanwhile.
    const std::optional<std::string> id = paletteCommandFor(workspace, purpose);
    // An empty function is what PaletteEntry::enabled tests, so this return greys the button.
    if (!id) return {};
    return runs(*id, std::move(argument));
}

}  // namespace

void runCommandButton(QWidget* context, FreeformWorkspace& workspace, const std::string& id,
                      const std::any& argument) {
    (void)workspace.runCommand(id, context, argument);
}

std::optional<std::string> paletteCommandFor(const FreeformWorkspace& workspace,
                                             PaletteCommandPurpose purpose) {
    std::pair<const char*, const char*> ids;
    switch (purpose) {
        case PaletteCommandPurpose::roadDrawing:
            ids = {"roads.startDrawing", "roads.draw"};
            break;
        case PaletteCommandPurpose::textTool:
            ids = {"annotations.openTextTool", "annotations.openText"};
            break;
        case PaletteCommandPurpose::dimensions:
            ids = {"annotations.generateDimensions", "annotations.generateAllPlotDimensions"};
            break;
        case PaletteCommandPurpose::printing:
            ids = {"print.openHub", "print.open"};
            break;
    }
    // Order matters when both are registered: with "print.openHub" and "print.open" present, the
    // first is used. If only "print.open" exists, that one is returned.
    if (workspace.hasCommand(ids.first)) return std::string(ids.first);
    if (workspace.hasCommand(ids.second)) return std::string(ids.second);
    return std::nullopt;
}

std::vector<PaletteEntry> partitionPaletteEntries(const FreeformWorkspace& workspace) {
    std::vector<PaletteEntry> entries;
    // Returns a pointer into the vector so that a caller can set the rarer fields. The next add
    // may reallocate the vector, so the pointer must be used before then.
    auto add = [&entries](std::string key, QString label, PaletteIcon icon,
                          std::function<void(QWidget*, FreeformWorkspace&)> action) {
        PaletteEntry entry;
        entry.key = std::move(key);
        entry.label = std::move(label);
        entry.icon = icon;
        entry.action = std::move(action);
        entries.push_back(std::move(entry));
        return &entries.back();
    };

    // The fixed plot is made by the partition engine behind its command; the command asks for
    // the area itself.
    add("part-fixed", QStringLiteral("প্লট তৈরী"), PaletteIcon::lock,
        workspace.hasCommand(kAddFixedPlotCommand)
            ? std::function<void(QWidget*, FreeformWorkspace&)>(
                  [](QWidget* context, FreeformWorkspace& ws) {
                      (void)promptFixedPlot(context, ws);
                  })
            : nullptr);
    // Needs no registered command: it just sets the tool mode, so this button is enabled in every
    // build.
    add("part-split", QStringLiteral("সরাসরি ভাগ"), PaletteIcon::scissors,
        [](QWidget*, FreeformWorkspace& ws) { ws.setToolMode(std::string(kSplitTool)); });
    // Runs its command without a look-up, so unlike the entries made by runsPurpose it is enabled
    // even when the command is not registered.
    PaletteEntry* autoEntry = add(std::string("part-") + "auto", QStringLiteral("অটো বন্টন"),
                                  PaletteIcon::mosaic, runs(kOpenAutoCommand));
    autoEntry->badge = QStringLiteral("BETA");
    // Stays enabled without a selection; openHatchForSelection answers with a toast when no
    // suitable plot is active.
    add(std::string("part-") + "hatch", sheetLabel(QStringLiteral("hatch.tool")),
        PaletteIcon::texture,
        [](QWidget* context, FreeformWorkspace& ws) { (void)openHatchForSelection(context, ws); });
    add("part-road", QStringLiteral("রাস্তা আঁকুন"), PaletteIcon::addRoad,
        runsPurpose(workspace, PaletteCommandPurpose::roadDrawing));
    add("part-text", QStringLiteral("টেক্সট"), PaletteIcon::textFields,
        runsPurpose(workspace, PaletteCommandPurpose::textTool));
    // This entry and the next run the same command and differ only in the bool passed along, false
    // here and true there. Both are therefore enabled or greyed together.
    add("part-measured", QStringLiteral("Measured"), PaletteIcon::ruler,
        runsPurpose(workspace, PaletteCommandPurpose::dimensions, false));
    add("part-unscaled", QStringLiteral("স্কেলবিহীন"), PaletteIcon::spaceBar,
        runsPurpose(workspace, PaletteCommandPurpose::dimensions, true));
    // Empty space becomes roads through the road command when the road tools registered it,
    // else as gap roads through the sub-plot list.
    add(
        "part-empty-road", QStringLiteral("ফাঁকা→রাস্তা"), PaletteIcon::alternateRoute,
        workspace.hasCommand(kEmptySpaceRoadCommand)
            ? runs(kEmptySpaceRoadCommand)
            : [](QWidget*, FreeformWorkspace& ws) { addEmptySpaceRoadPlots(ws); });
    // Set before the next add, while the returned pointer is still valid.
    PaletteEntry* print = add("part-print", QStringLiteral("প্রিন্ট/PDF"), PaletteIcon::printer,
                              runsPurpose(workspace, PaletteCommandPurpose::printing));
    print->iconColour = QColor(0x0F, 0x1B, 0x2D);
    PaletteEntry* exit = add("part-exit", QStringLiteral("বন্ধ"), PaletteIcon::close,
                             [](QWidget*, FreeformWorkspace& ws) { exitPartition(ws); });
    exit->danger = true;
    return entries;
}

// Each test can only hide the palette; it shows when all of them pass. Having no active tool
// passes the tool test.
bool partitionPaletteVisible(const FreeformWorkspace& workspace) {
    if (workspace.phase() != FreeformWorkflow::partition) return false;
    if (const CanvasTool* tool = workspace.activeTool()) {
        const std::string id = tool->id(workspace);
        if (id != kPartitionTool && id != kRoadEditTool) return false;
    }
    // The state accessor needs a mutable workspace, as it may create the record on first use.
    const PartitionPhaseState& state = partitionPhaseStateOf(mutableWorkspace(workspace));
    if (state.labelRotatePlot) return false;
    // No panel state means there is no preview or pick stage to wait for, so the palette may show.
    if (const auto& panel = state.panelState) {
        if (panel->previewActive || panel->pickMode) return false;
    }
    return true;
}

framework::Future<void> promptFixedPlot(QWidget* context, FreeformWorkspace& workspace) {
    // The command's bool answer is dropped, so the future's completion does not tell the caller
    // whether a plot was made.
    return workspace.runCommand(kAddFixedPlotCommand, context).then([](bool) {});
}

void setSubPlotHatchOpener(FreeformWorkspace& workspace, SubPlotHatchOpener opener) {
    // Replaces any earlier opener. Passing an empty function takes the feature away again, and the
    // hatch button then reports an unknown command.
    hooksOf(workspace).openHatch = std::move(opener);
}

framework::Future<void> openHatchForSelection(QWidget* context, FreeformWorkspace& workspace) {
    const int index = workspace.activeSubPlotIdx();
    const auto& plots = workspace.document().subPlots;
    // The range test has to come first, since the index may be -1, as exitPartition sets it, or
    // may no longer fit the list. With three entries, 3 is refused before the list is read, and 2
    // passes only if it holds a SubPlotRecord rather than another kind such as a road.
    const bool plot = index >= 0 && index < static_cast<int>(plots.size()) &&
                      std::holds_alternative<SubPlotRecord>(plots[static_cast<std::size_t>(index)]);
    if (!plot) {
        workspace.showToast(sheetLabel(QString::fromUtf8(kHatchSelectFirstLabel)).toStdString(),
                            ToastKind::info);
        return framework::readyFuture();
    }
    // Checked after the selection, so a user with nothing selected is asked to pick a plot even
    // where no opener is installed.
    const SubPlotHatchOpener& opener = hooksOf(workspace).openHatch;
    if (!opener) {
        // A hatch button that does nothing would look broken: say so.
        workspace.showError(kUnknownCommandMessage);
        reportUnknownCommand("sub-plot hatch sheet");
        return framework::readyFuture();
    }
    return opener(context, workspace, index);
}

// The selection is cleared before the phase changes, so whatever reacts to the result phase
// already finds no active sub-plot.
void exitPartition(FreeformWorkspace& workspace) {
    // Leaving the phase drops the division tools' pending state (the partition phase hook).
    workspace.setActiveSubPlotIdx(-1);
    // The result is read over the whole plot, wherever the division left the view.
    workspace.setPhase(FreeformWorkflow::result, true);
}

}  // namespace quillmark::freeform
