#pragma once
// Tetrawise's figure as Print Desk receives it: the main plot alone, or every divided part and
// road strip as a plot of its own with the whole boundary drawn over them.

#include <optional>
#include <string>
#include <vector>

#include "tools/tetrawise/solver/tw_work_state.h"

namespace quillmark::tetrawise {

// The four main sides in the order N, E, S, W (edges A-B, B-C, C-D, D-A): the entered length when
// above 0, else the drawn distance of the side's corners, as feet and inches.
std::vector<std::string> twMainSideLabels(const TwWorkState& state);

// None without a positive area, with a side that is not above 0, or when nothing drawable is left.
// `roads` are the division result's road strips (empty without a division).
std::optional<TwJson> buildTwPrintDeskHandoff(const TwWorkState& state,
                                              const std::vector<TwRoadPiece>& roads,
                                              bool withDivision, std::int64_t (*clock)() = nullptr);

}  // namespace quillmark::tetrawise
