#pragma once
// Helpers shared by the sources of the measurement plan; not part of its interface.

#include <optional>
#include <string>
#include <vector>

#include "freeform/measure/measurement_plan.h"

namespace quillmark::freeform::detail {

// "diag_0_2" -> {"diag", "0", "2"}.
std::vector<std::string> splitAtUnderscore(const std::string& text);
// The integer of parts[index]; none when missing or not a whole number.
std::optional<int> idPartAsInteger(const std::vector<std::string>& parts, std::size_t index);
bool presentForMissingList(const MeasurementInputs& inputs, const std::string& key);
bool givenIn(const MeasurementInputs& inputs, const std::string& key);
double valueIn(const MeasurementInputs& inputs, const std::string& key);

}  // namespace quillmark::freeform::detail

namespace quillmark::freeform {

// Values of a plan computed on first use and kept with it.
struct MeasurementPlan::Derived {
    std::optional<PatternLayout> layout;
    std::optional<std::vector<DiagonalEntry>> manualEntries;
    std::optional<bool> manualComplete;
    std::optional<SectionLayout> sections;
    bool ownSplitDone = false;
    std::optional<ManualSplit> ownSplit;
};

}  // namespace quillmark::freeform
