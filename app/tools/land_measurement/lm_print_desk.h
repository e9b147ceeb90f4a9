#pragma once
// The measured plot sent to Print Desk, where the user arranges it on a printed page: its
// corners, one label per side with its length (and the height of a curved side), the measured
// diagonals, points along each curved side, the corner letters, the area in decimal and a note on
// whether the drawing is to scale.

#include <optional>
#include <vector>

#include "framework/future.h"
#include "storage/handoffs/pd_handoff_builder.h"
#include "tools/land_measurement/lm_document.h"

namespace quillmark::landmeasure {

class LandMeasureState;

inline constexpr const char* kCalculateFirstMessage = "আগে হিসাব করুন।";
inline constexpr const char* kUnscaledDrawingNote =
    "স্কেল: নকশা মাপ অনুযায়ী নয় — প্রতিটি বাহুর মাপ ফুটে লেখা";

// Fifteen points along a curved side from a to b (its kind and signed height as the drawing
// uses them), evenly spaced by length, the corners themselves left out; empty when the curve has
// no length.
std::vector<LandPoint> curvedSidePoints(LandPoint a, LandPoint b, bool isArc, double height);

// The hand-off for Print Desk; none before a result or with fewer than three corners. A shape
// that is not solved exactly is sent in its drawn form with "feetPerPixel" 0.
std::optional<nlohmann::ordered_json> buildLandPrintDeskPayload(
    const LandMeasureDocument& document, const HandoffExtras& base = HandoffExtras());

// The report sheet's "Print Desk-তে সাজান": opens Print Desk with the plot, or says to calculate
// first.
framework::Future<void> sendLandReportToPrintDesk(LandMeasureState& state);

}  // namespace quillmark::landmeasure
