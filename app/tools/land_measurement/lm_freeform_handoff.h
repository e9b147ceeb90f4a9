#pragma once
// The plot handed between the land measurement tool and the Freeform divider, both ways: the
// solved plot written as a plot hand-off map (corners in feet, every measurement, the measured
// curved sides), and the divider's result map read back into a fresh document that is then
// calculated. The maps travel in memory, never through a file.

#include <QWidget>
#include <any>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/future.h"
#include "tools/land_measurement/lm_document.h"

namespace quillmark::landmeasure {

using PlotHandoff = nlohmann::ordered_json;

inline constexpr const char* kLandToFreeformKind = "qm_land_measurement_to_freeform";
inline constexpr const char* kFreeformToLandKind = "qm_freeform_to_land_measurement_result";
inline constexpr const char* kLandHandoffTitle = "জমি পরিমাপ থেকে প্লট";
inline constexpr const char* kFreeformDividerSlug = "freeform-divider";
inline constexpr const char* kFreeformAnswerMissing = "Freeform-এর ফলাফল তথ্য পাওয়া যায়নি।";
inline constexpr const char* kExactViewHint = "ত্রিভুজ বা শেপে ক্লিক করে হিসাব দেখুন";

// The plot of a solved document (at least three corners, every exact corner known); none before.
// The document is not changed.
std::optional<PlotHandoff> buildLandToFreeformHandoff(const LandMeasureDocument& document);

// Opens the Freeform divider with the hand-off as its opening plot; completes when the divider's
// route closes.
framework::Future<void> openFreeformWithHandoff(QWidget* context, PlotHandoff handoff);

// Takes the divider's result map into `document` and calculates it; the calculation's outcome
// goes to `status` (none when the plot solves). Answers none on success, else the message; on
// failure the document is left as it was.
using ImportStatus = std::function<void(const std::optional<LandCalculationIssue>&)>;
std::optional<std::string> importFreeformResult(LandMeasureDocument& document,
                                                const nlohmann::ordered_json& answer,
                                                const ImportStatus& status);

// The text of an imported measurement: six decimals without trailing zeros, Bengali digits.
std::string importedInputText(double value);

struct LandMeasureStart;

// How the screen starts for the arguments the Freeform divider opens the tool with (its result
// map to take over, and whether it waits for a plot back); a plain start for anything else.
// The answer is imported into the fresh document at start-up, its calculation outcome becoming
// the screen's issue.
LandMeasureStart landMeasureStartFromHandoff(const std::any& arguments);
// Lets the divider open the tool with its arguments.
void installLandMeasureHandoffScreen();

// Closes the tool's route (or its tool session) with `result` as the route's answer.
void closeToolRouteWith(QWidget* context, const PlotHandoff& result);

}  // namespace quillmark::landmeasure
