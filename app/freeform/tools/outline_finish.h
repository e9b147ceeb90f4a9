#pragma once
// Closing the drawn outline: the polyline command is switched off (no undo step of its own), the
// user is told the shape is done and asked for the plot's dag number, which is shown in the
// middle of the plot. The command "drawing.finishPolyline" runs this.

#include <string_view>

#include "framework/future.h"
#include "freeform/workspace/workspace_types.h"

class QWidget;

namespace quillmark::freeform {

inline constexpr const char* kFinishPolylineCommand = "drawing.finishPolyline";
inline constexpr std::string_view kPolylineTooShort = "Polyline শেষ করতে কমপক্ষে ৩টি point দিন।";
inline constexpr std::string_view kOutlineClosedToast =
    "আকৃতি সম্পন্ন। এখন “পরিমাপ দিন” চাপুন এবং বাস্তব বাহুর মাপ লিখুন।";

// With fewer than three points an error toast and nothing else. Otherwise the polyline is closed,
// the success toast shown and, when there is a `context` to show it over, the dag number asked
// for (key "dag"); a confirmed number is stored trimmed in one undo step. Completes when the
// dialog is done; cancelling keeps the closed polyline and the old number.
framework::Future<void> closeOutlineAndAskDagNumber(QWidget* context, FreeformWorkspace& workspace);

// The handler of "drawing.finishPolyline" (the argument is not read).
CommandHandler finishPolylineCommand();

}  // namespace quillmark::freeform
