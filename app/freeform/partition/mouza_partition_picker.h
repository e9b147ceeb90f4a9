#pragma once
// The way into dividing plots traced on a mouza map (or closed CAD boundaries) one at a time:
// an open trace is finished first, the CAD boundaries become mouza plots, and the picker of the
// plots to divide opens with the earlier choice ticked.

#include <string_view>

#include "framework/future.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr std::string_view kNoMouzaPlotError =
    "আগে অন্তত একটি Polyline/Boundary plot শেষ করুন।";

// Completes when the picker has closed (or at once when there was nothing to pick). An open
// trace of at least three points in trace mode is finished through its dag number prompt first;
// when the screen goes meanwhile, nothing more happens.
framework::Future<void> openMouzaPartitionPicker(QWidget* context, FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
