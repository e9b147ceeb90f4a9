#pragma once
// Map Splice's configuration of the sheet tools' control panel: what it shows over the selected
// sheet's controls (its status and the notes about an affine placement and an unlocked joined
// sheet) and the rule that every control of the panel is an undo step.

#include "tools/sheet_common/sheet_control_panel.h"

namespace quillmark::sheets {

// The panel's view of the project: the sheets with an image, the selected one (when it has an
// image) with its status chip (green for the reference and joined sheets, amber otherwise) and
// its notes.
SheetPanelView spliceControlPanelView(const SpliceProject& project, double scaleStep);

// The sheet the panel opens on: the selected sheet when it has an image, else the first sheet
// with an image; none when no sheet has one.
std::optional<std::int64_t> controlPanelSheetId(const SpliceProject& project);

}  // namespace quillmark::sheets
