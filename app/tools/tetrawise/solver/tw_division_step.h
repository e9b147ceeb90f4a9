#pragma once
// The division of the guided quadrilateral page: a division run from the current settings (by the
// division engine, or laid out on the two rails under the part locks), the default plots made
// when the division step opens on a figure without parts, the frontage-fixed division along a
// rail, the ranking of the four sides for the best stacking direction, and the check that runs
// before any report, drawing or hand-off leaves the tool.
//
// Everything works on the solver only and is synchronous; refusals are queued messages, failed
// divisions keep their text in the division result.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/tetrawise/solver/tw_solver.h"

namespace quillmark::tetrawise {

// The refusals of the output check.
inline constexpr const char* kTwRoughOutputMessage =
    "আগে বৈধ হিসাব সম্পূর্ণ করুন; রাফ চিত্রের রিপোর্ট তৈরি হবে না।";
inline constexpr const char* kTwUnbalancedMessage = "বণ্টনের মাপ ও ক্ষেত্রফল মিলিয়ে আবার হিসাব করুন।";
// The frontage division when its fixed rail has no length.
inline constexpr const char* kTwSideCutFailedMessage = "এই দিক থেকে ভাগ করা গেল না";

// ---- results ----

// The sum of the part areas (0 for none).
double sumTwPartAreas(const TwDivisionResult& result);
// No error, at least one part, and parts plus road pieces within 1e-6 x max(total, 1) of the
// total.
bool isTwDivisionBalanced(const TwDivisionResult& result);

// True for settings that are laid out on the rails under the part locks: the rails or
// frontage cut without a road of positive width (a width that is not a number counts as
// positive). Everything else goes through the division engine.
bool isTwRailLayoutSpec(const TwDivisionSpec& spec);

// ---- division run ----

// Divides the plot by the current settings (created when missing) and leaves the parts, the
// cut positions and the division result in agreement. Adds no message of its own.
void runDivision(TwSolver& solver);

// A change of the division settings, then the division run again (the settings normalised and the
// direction counted as chosen). When the plot held parts and the changed settings are refused,
// the change is undone whole: the work state and the division result are as they were, the parts
// a moment ago included, and the refusal's text is queued as the one message. Otherwise the
// change stays (a refusal with no parts to keep shows in the division result). True when the
// change stays.
bool changeTwDivision(TwSolver& solver, const std::function<void(TwDivisionSpec&)>& change);

// Whether the figure and the division may leave the tool; on refusal one message is queued.
// The page empties the queue before and shows it after (checkTwOutputReady).
bool validateTwOutput(TwSolver& solver);

// ---- default plots and the frontage division ----

// The set-up of default plots: equal metric, the "parts" and "dir" inputs applied, and, on the
// division step without parts, the plots built and laid out.
void switchToEqualMetric(TwSolver& solver);
void applyPartsAndDirection(TwSolver& solver);
bool buildDefaultPartitions(TwSolver& solver);

double railLength(const TwRail& rail);

// Locks every cut on the fixed rail at the owners' frontages; none on success (also when not
// every owner but the last gave a usable length, which leaves the cuts as they were).
std::optional<std::string> divideBySideLengths(TwSolver& solver, const TwDivisionSpec& spec,
                                               const std::vector<double>& targets);

// ---- smart pattern ----

double medianOf(std::vector<double> values);
std::vector<double> smartCandidateTargets(const TwSolver& solver);
bool scoreSmartCandidate(TwRailLayout& candidate);
// Even layouts from N, S, E and W, scored; the lowest penalty first (ties keep that order).
std::vector<TwRailLayout> rankSmartCandidates(const TwSolver& solver);

}  // namespace quillmark::tetrawise
