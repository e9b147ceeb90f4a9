#pragma once
// Editing a measurement in place: a tapped caption of the figure (a main side, the measured main
// diagonal, a part's rail edge or a part's area) gives the dialog's content, and the typed value
// is applied with the part locks. A refused apply leaves the document as it was (apart from the
// lock conflict text) and queues one message saying why.

#include <optional>
#include <string>

#include "tools/tetrawise/solver/tw_figure_painter.h"
#include "tools/tetrawise/solver/tw_solver.h"

namespace quillmark::tetrawise {

// Chosen here for rail edges of parts that have no cut positions (an engine division).
inline constexpr const char* kTwNoRailEdgeMessage = "এই ভাগের বাহুর মাপ এখানে বদলানো যায় না।";

struct TwMeasurementEdit {
    std::string title;
    std::string hint;
    std::string unit;
    std::string initialText;
    bool showLocks = false;
    bool areaLocked = false;
    bool firstSideLocked = false;
    bool oppositeSideLocked = false;
};

// Feet "." inches (inches 1..11 without a leading zero), Bengali digits: 25 ft 5 in is ২৫.৫.
std::string twLengthEditText(double feet);

// None (with one queued message) when the target cannot be edited here.
std::optional<TwMeasurementEdit> buildTwMeasurementEdit(TwSolver& solver,
                                                        const TwLabelTarget& target);

bool applyTwMeasurementEdit(TwSolver& solver, const TwLabelTarget& target, const std::string& text,
                            bool areaLock, bool firstSideLock, bool oppositeSideLock);

}  // namespace quillmark::tetrawise
