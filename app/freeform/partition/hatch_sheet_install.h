#pragma once
// Opens the hatch sheet for a sub-plot of the workspace and writes the answer back, and hands
// that opener to the partition palette's hatch button.
//
// Inline so that the partition library does not link the layers and groups libraries (the
// stored hatch is read by the layers' `HatchSpec::fromJson`), which link it.

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "framework/future.h"
#include "freeform/document/plot_records.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/partition/hatch_sheet_names.h"
#include "freeform/partition/palette_actions.h"
#include "freeform/partition/sub_plot_hatch.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "geometry/hatch_geometry.h"
#include "shell/kits/sheet_labels.h"

namespace quillmark::freeform {

using geometry::HatchSpec;

// The hatch sheet of sub-plot `index` of the document's sub-plot list: starts from the stored
// hatch (none when absent or not a map), offers red for a white plot and the plot's own colour
// otherwise, titled with the plot's label. A choice that comes back while the index still holds
// a sub-plot is written as one undoable change with an information toast. Nothing happens for an
// index outside the list (or a road).
inline framework::Future<void> editPlotHatch(QWidget* context, FreeformWorkspace& workspace,
                                             int index) {
    const auto& plots = workspace.document().subPlots;
    if (index < 0 || static_cast<std::size_t>(index) >= plots.size()) {
        return framework::readyFuture();
    }
    const auto* record = std::get_if<SubPlotRecord>(&plots[static_cast<std::size_t>(index)]);
    if (record == nullptr) return framework::readyFuture();
    std::optional<HatchSpec> spec;
    if (record->unknownKeys.is_object()) {
        if (const auto it = record->unknownKeys.find(kHatchKey); it != record->unknownKeys.end()) {
            spec = HatchSpec::fromJson(*it);
        }
    }
    const std::string colour = hatchSheetColourFor(hatchPlotColour(record->color));
    WorkspaceRef ref(workspace);
    return showHatchSheet(context, spec, colour, record->label.value_or(""))
        .then([ref, index](const std::optional<HatchChoice>& choice) {
            FreeformWorkspace* target = ref.get();
            if (!choice || target == nullptr) return;
            const auto& now = target->document().subPlots;
            if (index < 0 || static_cast<std::size_t>(index) >= now.size() ||
                !std::holds_alternative<SubPlotRecord>(now[static_cast<std::size_t>(index)])) {
                return;
            }
            const HatchChoice answer = *choice;
            target->applyChange([index, answer](ProjectDocument& document) {
                writeSubPlotHatch(document, index, answer);
            });
            target->showToast(sheetLabel(answer.remove ? QStringLiteral("hatch.removed")
                                                       : QStringLiteral("hatch.applied"))
                                  .toStdString(),
                              ToastKind::info);
        });
}

// Gives the workspace's palette its hatch opener (the palette keeps one per workspace).
inline void provideHatchOpener(FreeformWorkspace& workspace) {
    setSubPlotHatchOpener(workspace, editPlotHatch);
}

// The palette asks for the opener of its own workspace. The groups have no hook that runs when a
// workspace is built, so the opener is handed over on the two ways to the palette: entering the
// partition phase, and the frame's rebuild of the rail (which happens before any palette button
// can be pressed, also for a project opened straight into the partition phase).
inline void installHatchSheet(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> group = featureGroupNamed(groups, "partition");
    if (!group) return;
    group->addPhaseHook([](FreeformWorkspace& workspace, FreeformWorkflow, FreeformWorkflow now) {
        if (now == FreeformWorkflow::partition) provideHatchOpener(workspace);
    });
    group->addRailItems([](FreeformWorkspace& workspace) {
        provideHatchOpener(workspace);
        return std::vector<RailItem>{};
    });
}

}  // namespace quillmark::freeform
