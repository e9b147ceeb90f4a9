#pragma once
// The plots of a measured drawing handed to the Freeform divider: one plot hand-off map per plot
// (corners in map pixels with the drawing's scale, curved sides as sagittas in feet, area, hatch
// and what the plot shows), which plots may go, their titles, and the send command that asks
// which plots, joins adjacent ones into one land and opens the divider.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor.h"
#include "primer_measure/handoff/pm_handoff_services.h"
#include "storage/handoffs/print_desk_pick.h"

class QWidget;

namespace quillmark::primer {

inline constexpr const char* kPrimerToFreeformKind = "qm_primer_measure_to_freeform";
inline constexpr const char* kFreeformDividerToolSlug = "freeform-divider";
inline constexpr const char* kNoFreeformPlotMessage =
    "ভাগ-বণ্টনে পাঠানোর মতো কোনো প্লট নেই (বৃত্ত পাঠানো যায় না)";
inline constexpr const char* kPlotNotSentMessage = "এই প্লট পাঠানো গেল না";
inline constexpr const char* kFreeformOpeningMessage = "Freeform Divider খুলছে...";

// Side index (decimal text) to its arc record, for the curved sides whose middle stands off the
// chord by at least 1e-6 feet.
nlohmann::ordered_json freeformCurves(const MeasureItem& item, double feetPerPixel);

// "দাগ " and the dag number; else the name; else "প্লট " and index + 1 in Western digits.
std::string plotTitle(const MeasureDocument& document, std::size_t index);

// The plots of at least 3 points in the selection, in document order; with an empty selection
// the visible ones that are not roads.
std::vector<std::size_t> freeformCandidates(const MeasureDocument& document,
                                            const std::set<std::size_t>& selection);

// The hand-off of one plot; none when the scale is not a positive finite number, the index is
// outside the items, or the item is not a plot of at least 3 points.
std::optional<nlohmann::ordered_json> plotToFreeformHandoff(
    const MeasureDocument& document, std::size_t index,
    std::optional<std::int64_t> nowMs = std::nullopt);

// The picker rows of the candidates.
std::vector<PrintDeskPickItem> freeformPickRows(const MeasureDocument& document,
                                                const std::vector<std::size_t>& candidates,
                                                const std::set<std::size_t>& selection);
PrintDeskPickOptions freeformPickOptions();

// Sends the chosen plots to the Freeform divider; `index` names the plot of a plot sheet.
framework::Future<void> sendPlotsToFreeform(
    const std::shared_ptr<MeasureEditor>& editor, std::optional<std::size_t> index = std::nullopt,
    HandoffCommandServices services = defaultHandoffCommandServices());

}  // namespace quillmark::primer
