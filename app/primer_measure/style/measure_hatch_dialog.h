#pragma once
// The hatch command of the selection: the hatch dialog over the selected plots and circles (the
// shared pattern, colour and opacity chooser, then the spacing and angle fields the pattern
// needs) and its answer written into every selected plot and circle as one undo step.
//
// Keys: "measure-hatch-dialog", "hatch-spacing", "hatch-angle", "hatch-error", "hatch-cancel",
// "hatch-remove", "hatch-apply".

#include <QWidget>
#include <memory>

#include "framework/future.h"
#include "primer_measure/style/measure_item_styles.h"

namespace quillmark::kit {
class HatchSheet;
}
namespace quillmark::framework {
class TextField;
}

namespace quillmark::primer {

// The dialog's content over a shared dialog state: every change of the chooser or the fields is
// stored there; the rows follow the pattern (no spacing or angle for "solid", no angle for a
// pattern without line angles). "প্রয়োগ" closes with "apply" only when validateHatchDialog
// passes, else shows its error; "হ্যাচ সরান" (when offered) closes with "remove".
QWidget* hatchDialogContent(const std::shared_ptr<HatchDialogState>& dialog,
                            const HatchDialogStart& start);

// The hatch command: an error toast without selected plots or circles; else the dialog, and its
// answer applied while the editor is still shown. Completes when the dialog is done.
framework::Future<void> editHatchOfSelection(MeasureEditorState& state);

}  // namespace quillmark::primer
