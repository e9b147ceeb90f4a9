#pragma once
// Finishing a plot traced on a mouza map: the open trace becomes a mouza plot (its sides,
// diagonals and angles measured on the calibrated map) and the user is asked for its dag number,
// which becomes the plot's label.

#include <optional>
#include <string>
#include <string_view>

#include "framework/future.h"
#include "freeform/document/mouza_records.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr std::string_view kTraceTooShortError = "Plot শেষ করতে কমপক্ষে ৩টি point দিন।";

// "<label> সম্পন্ন • <s> বাহু, <d> কর্ণ ও <a> কোণ automatic", the counts in Bengali digits.
std::string traceCompletedMessage(const MouzaPlot& plot);

// In trace mode with the polyline command not switched off: with fewer than three points an
// error toast and none; otherwise the traced points become a new mouza plot (labelled with the
// next plot number, its map layer the active one) while the trace drawing is emptied, as one
// undo step, with a success toast. Answers the new plot as it was added. Outside trace mode:
// none, silently.
std::optional<MouzaPlot> finishMouzaTrace(FreeformWorkspace& workspace);

// Asks for a dag number (key "mouza-dag"); the trimmed entry, or none when cancelled.
framework::Future<std::optional<std::string>> promptDagNumber(QWidget* context,
                                                              FreeformWorkspace& workspace);

// Relabels the mouza plot `plotId` (one undo step); nothing for an unknown id.
void setMouzaPlotLabel(FreeformWorkspace& workspace, const std::string& plotId,
                       const std::string& label);

// Finishes the trace, then, while the screen is still shown, asks for the dag number and, when a
// non-empty one is given, labels the new plot with it. Completes with the new plot's id (none when
// no plot was made).
framework::Future<std::optional<std::string>> finishTraceWithDagNumber(
    QWidget* context, FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
