#pragma once
// The label sizes of a drawing that follow its map scale: the text heights of labels and
// dimensions and the dimension arrows, unless the user set them by hand. A size still at its
// default, or at the automatic size of the scale it was last set for, takes the automatic size of
// the new scale; any other size is the user's and stays.

#include <nlohmann/json.hpp>
#include <optional>

namespace quillmark::primer {

// clamp(textFtAt16 × 16 ÷ inches × factor, 0.05, 500); none for a scale that is not a finite
// number above 0.
std::optional<double> labelSizeForMapScale(double inches, double factor, double textFtAt16);

// Brings "fontHeightFt", "dimensionFontHeightFt" (factor 1) and "dimensionArrowSizeFt" (factor
// 0.5) to the scale `inches` as above (the stored "scaleTextInches" and `previous` name the
// scales whose automatic sizes count as automatic), then stores "scaleTextInches". True when a
// size changed; nothing changes for a scale that is not a finite number above 0.
// `textFtAt16` is the text height in feet at 16 inches per mile (the display defaults in force
// when none is given).
bool rescaleLabelSizes(nlohmann::ordered_json& settings, double inches,
                       std::optional<double> previous,
                       std::optional<double> textFtAt16 = std::nullopt);

}  // namespace quillmark::primer
