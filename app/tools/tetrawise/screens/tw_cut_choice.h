#pragma once
// How the plot is cut, on the division panel: the grid of cut methods, the start side, corner,
// angle or fixed side, the reverse switch, the smart pattern's best side with its reason, and
// the road. Every control changes the division settings through the panel, so the division
// runs again at once.

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/tetrawise/solver/tw_solver.h"

namespace quillmark::tetrawise {

class TwDivisionPanel;

struct TwCutMethodInfo {
    TwCutMode mode;
    const char* title;
    const char* description;
};
// Grid order: rails and sideLength, parallel and perpendicular, corner and angle.
const std::array<TwCutMethodInfo, 6>& twCutMethods();

// "উত্তর থেকে", "দক্ষিণ থেকে", "পূর্ব থেকে", "পশ্চিম থেকে".
std::string twSideFromText(const std::string& side);
// The subtitle of "কোন দিক থেকে?".
std::string twDirectionSubtitle(const TwDivisionSpec& spec);
// The line under a side chip: the candidate's score for the rail cuts, "বাহু" for parallel,
// the side's corners for perpendicular.
std::string twSideChipNote(const TwDivisionSpec& spec, const std::string& side,
                           const std::vector<TwRailLayout>& candidates);
// The subtitle of "রাস্তা".
std::string twRoadSubtitle(const TwDivisionSpec& spec);

std::string twSmartBestSide(const TwWorkState& state, const std::vector<TwRailLayout>& candidates);
std::string twSmartBestLabel(const TwWorkState& state, const std::vector<TwRailLayout>& candidates);
std::string twSmartInsight(const TwRailLayout& best);

// Fills the owners' frontages from the stored parts when there is exactly one part per owner;
// the given rail becomes the fixed one first. Runs inside a settings change.
void prefillSideLengths(TwSolver& solver, TwDivisionSpec& spec,
                        const std::optional<std::string>& rail);

// The cut-choice controls of the panel, built for the current settings.
QWidget* buildTwCutChoice(TwDivisionPanel& panel, TwSolver& solver);
// The road controls of the panel.
QWidget* buildTwRoadChoice(TwDivisionPanel& panel, TwSolver& solver);

}  // namespace quillmark::tetrawise
