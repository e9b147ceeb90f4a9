#pragma once
// Opening a plot that another tool handed to the Freeform divider: the plot arrives read (a
// `PlotLoadResult`) or as the raw hand-off map, which the installed hand-off reader reads first.

#include <any>
#include <functional>
#include <optional>

#include "shell/common/json_field_reader.h"
#include "storage/handoffs/plot_load_notice.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kNoHandedPlotMessage = "Primer Measure থেকে কোনো প্লট পাওয়া যায়নি।";
inline constexpr const char* kHandedPlotFailurePrefix =
    "Primer Measure থেকে প্লট ইম্পোর্ট করতে সমস্যা হয়েছে: ";

// Reads a raw plot hand-off map into a load result. The reader belongs to the divider's import
// layer, which installs it; without one a raw map cannot be opened.
using PlotHandoffReader = std::function<PlotLoadResult(const Json& handoff)>;
void setPlotHandoffReader(PlotHandoffReader reader);

// Applies one handed-over plot to the workspace: a `PlotLoadResult`, a `SurveyPlotLoadResult` or
// a raw hand-off map (`Json`, read with the installed reader). Without a document the result's
// error (or the no-plot text) shows as an error toast and the answer is false. Otherwise the
// document opens in a new project tab titled after the plot, in the partition phase, with the
// plot's notice as a success toast, and the answer is true. A document that cannot be decoded,
// a reader that throws or a missing reader show the failure prefix with the reason.
bool applyReceivedPlot(FreeformWorkspace& workspace, const std::any& handoff);

}  // namespace quillmark::freeform
