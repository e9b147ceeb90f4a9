// Map Splice's erase button: the inputs of the erase method dialog, the dialog itself (shared
// with the Rescaler) and what its answer does to the workspace.
#include "tools/map_splice/map_splice_erase_target.h"

#include <algorithm>

#include "tools/map_splice/map_splice_screen.h"

namespace quillmark::sheets {

// Sheets without an image are left out of the choices, so an empty list means there is nothing to
// erase on.
EraseTargetInputs eraseTargetInputs(const SpliceProject& project) {
    EraseTargetInputs inputs;
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (sheet.source) inputs.sheets.push_back({sheet.id, sheet.name});
    }
    const SpliceSheetLayer* selected =
        project.selectedId ? project.findSheet(*project.selectedId) : nullptr;
    // The target is taken under the same condition that fills the list, so a preselected sheet is
    // also one of the choices.
    if (selected && selected->source) {
        inputs.target = selected->id;
    } else if (!inputs.sheets.empty()) {
        inputs.target = inputs.sheets.front().id;
    }
    // A bound project counts even when none of its sheets carries the joined flag.
    inputs.joined =
        project.bound || std::any_of(project.maps.begin(), project.maps.end(),
                                     [](const SpliceSheetLayer& sheet) { return sheet.joined; });
    return inputs;
}

framework::Future<std::optional<EraseTargetChoice>> showEraseTargetDialog(
    QWidget* context, const EraseTargetInputs& inputs) {
    // The shared dialog answers in its own type; here it is turned into this tool's choice, and a
    // dismissed dialog stays an empty answer.
    return showEraseMethodDialog(context, inputs.sheets, inputs.target, inputs.joined,
                                 SheetToolKind::mapSplice)
        .then([](const std::optional<EraseMethod>& method) -> std::optional<EraseTargetChoice> {
            if (!method) return std::nullopt;
            return EraseTargetChoice{method->hand, method->target};
        });
}

framework::Future<void> SpliceWorkspace::openEraseTargetDialog() {
    const EraseTargetInputs inputs = eraseTargetInputs(project_);
    if (inputs.sheets.empty()) return showMessage("দয়া করে আগে ম্যাপ আপলোড করুন।");
    // The workspace can go away while the dialog is open, so the answer is applied only if it is
    // still alive.
    return showEraseTargetDialog(screen(), inputs)
        .then([this, alive = aliveCheck()](const std::optional<EraseTargetChoice>& choice) {
            if (choice && alive()) applyEraseTargetChoice(*choice);
        });
}

void SpliceWorkspace::applyEraseTargetChoice(const EraseTargetChoice& choice) {
    setState([&] {
        // The reset comes first, so that whatever it clears, the sheet and tool set after it
        // remain. A choice without a target leaves `eraseSheetId_` empty, which means the combined
        // view.
        resetToolState();
        eraseSheetId_ = choice.target;
        tool_ = choice.handErase ? SplTool::brush : SplTool::pen;
    });
}

}  // namespace quillmark::sheets
