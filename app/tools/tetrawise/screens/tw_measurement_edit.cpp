/*
 * Edits one caption of the figure in two stages: the first builds the dialog's texts from the
 * solver's state, the second parses the typed text and applies it. An apply checks the number,
 * takes a snapshot of the fields it may write, changes the state and has the solver lay the parts
 * again under their locks. When the solver refuses, the snapshot goes back and the corners are
 * solved once more, so that derived values match the restored inputs. Both stages choose their
 * branch by the target's kind and report refusals through the solver's message list.
 */
#include "tools/tetrawise/screens/tw_measurement_edit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/tetrawise/screens/tw_page_ops.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {
namespace {

// Areas are typed in shatak but kept in square feet: 2 shatak are stored as 871.2.
constexpr double kShatakSqft = 435.6;

// Anything other than N, S or E is named as west.
std::string sideWord(const std::string& side) {
    if (side == "N") return "উত্তর";
    if (side == "S") return "দক্ষিণ";
    if (side == "E") return "পূর্ব";
    return "পশ্চিম";
}

// What an apply may have to put back.
struct SavedFields {
    // The corners and the area are not saved; whoever calls restore() must run solveQuadCorners()
    // afterwards. A field that an apply starts to write has to be added to the constructor and to
    // restore() as well.
    std::map<std::string, double> sides;
    double diagX = 0;
    double diagY = 0;
    std::string diagChoice;
    std::string diagMethod;
    std::optional<TwMeasuredDiagonals> measuredDiagonals;
    std::vector<TwPart> partitions;
    std::vector<TwBoundaryNode> boundaryNodes;
    std::string divMetric;
    TwTextMap inputs;

    explicit SavedFields(const TwWorkState& s)
        : sides(s.sides),
          diagX(s.diagX),
          diagY(s.diagY),
          diagChoice(s.diagChoice),
          diagMethod(s.diagMethod),
          measuredDiagonals(s.measuredDiagonals),
          partitions(s.partitions),
          boundaryNodes(s.boundaryNodes),
          divMetric(s.divMetric),
          inputs(s.inputs) {}

    void restore(TwWorkState& s) const {
        s.sides = sides;
        s.diagX = diagX;
        s.diagY = diagY;
        s.diagChoice = diagChoice;
        s.diagMethod = diagMethod;
        s.measuredDiagonals = measuredDiagonals;
        s.partitions = partitions;
        s.boundaryNodes = boundaryNodes;
        s.divMetric = divMetric;
        s.inputs = TwTextMap(inputs);
    }
};

// Re-lays the parts with their locks; on failure puts the saved fields back and keeps the
// conflict text.
bool checkLocks(TwSolver& solver, const SavedFields& saved) {
    if (solver.applyLocks()) return true;
    // The error and the note are taken out before the restore, so that the user sees this refusal
    // whatever the second solve leaves in the state.
    const std::string error = solver.state.partitionError;
    std::optional<std::string> note;
    if (solver.divisionResult) note = solver.divisionResult->note;
    saved.restore(solver.state);
    solver.solveQuadCorners();
    solver.state.partitionError = error;
    // The old parts are back by now, so the result is rebuilt from them and not from the refused
    // layout.
    solver.divisionResult = solver.twDivisionResultFromParts(note);
    return false;
}

// Gives null for an index outside the parts. The pointer leads into the vector and holds only
// until the parts are changed.
const TwPart* partAt(const TwSolver& solver, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= solver.state.partitions.size())
        return nullptr;
    return &solver.state.partitions[static_cast<std::size_t>(index)];
}

// Gives 0 when the part has no polygon or either index is beyond its points.
double vertexDistance(const TwPart& part, std::size_t i, std::size_t j) {
    if (!part.geometry || part.geometry->size() <= std::max(i, j)) return 0;
    const TwPt& p = (*part.geometry)[i];
    const TwPt& q = (*part.geometry)[j];
    return robustHypot(q.x - p.x, q.y - p.y);
}

}  // namespace

std::string twLengthEditText(double feet) {
    if (!std::isfinite(feet)) return formatBengaliNumber("0");
    double whole = std::floor(feet);
    double inches = twRoundHalfUp((feet - whole) * 12);
    // Rounding can reach a full foot: 7.98 ft leaves 11.76 inches, which rounds to 12 and is
    // carried to give 8 ft.
    if (inches >= 12) {
        inches = 0;
        whole += 1;
    }
    std::string text = plainNumberText(static_cast<std::int64_t>(whole));
    // The digits after the dot are a count of inches and not a decimal fraction: 8 ft 1 in ends in
    // .1 and 8 ft 10 in ends in .10.
    if (inches > 0) text += "." + plainNumberText(static_cast<std::int64_t>(inches));
    return formatBengaliNumber(text);
}

std::optional<TwMeasurementEdit> buildTwMeasurementEdit(TwSolver& solver,
                                                        const TwLabelTarget& target) {
    const TwWorkState& s = solver.state;
    TwMeasurementEdit edit;
    if (target.kind == "subEdge" || target.kind == "area") {
        const TwPart* part = partAt(solver, target.index);
        if (!part) {
            solver.messages.push_back(kTwNoRailEdgeMessage);
            return std::nullopt;
        }
        // The last part takes what the others leave, so its edge cannot be edited and its area
        // dialog offers no locks.
        const bool last = static_cast<std::size_t>(target.index) + 1 == s.partitions.size();
        if (target.kind == "subEdge") {
            if (last) {
                solver.messages.push_back("শেষ প্লটের মাপ অবশিষ্ট জমির ওপর নির্ভর করে।");
                return std::nullopt;
            }
            // Parts cut by the division engine have no cut positions on the rails to move.
            if (static_cast<std::size_t>(target.index) >= s.boundaryNodes.size()) {
                solver.messages.push_back(kTwNoRailEdgeMessage);
                return std::nullopt;
            }
            const bool first = target.sub == "u";
            edit.title = part->name + " - " + (first ? "প্রথম দিকের বাহু" : "বিপরীত দিকের বাহু");
            edit.hint = "ক্ষেত্রফল ঠিক রেখে নতুন বাহুর মাপ দিন।";
            edit.unit = "ফুট.ইঞ্চি";
            // The "u" edge is measured between points 3 and 0 and the "v" edge between 2 and 1, so
            // this depends on the point order of part polygons. With fewer than four points the
            // "u" edge reads as zero.
            edit.initialText =
                twLengthEditText(first ? vertexDistance(*part, 3, 0) : vertexDistance(*part, 2, 1));
            return edit;
        }
        edit.title = part->name + " - শতক";
        edit.hint = "শতক পরিবর্তন করলে সীমানা সরে গিয়ে জায়গা সমন্বয় হবে।";
        edit.unit = "শতক";
        // Shows the area the part has now, even where a locked area is stored beside it.
        edit.initialText = formatBengaliFixed(3, part->computedSqft / kShatakSqft);
        if (!last) {
            edit.showLocks = true;
            edit.areaLocked = part->lockedArea;
            const auto index = static_cast<std::size_t>(target.index);
            // Without a cut position for this part both side flags stay false.
            if (index < s.boundaryNodes.size()) {
                edit.firstSideLocked =
                    s.boundaryNodes[index].lockedSide == std::optional<std::string>("u");
                edit.oppositeSideLocked =
                    s.boundaryNodes[index].lockedSide == std::optional<std::string>("v");
            }
        }
        return edit;
    }
    if (target.kind == "mainEdge") {
        edit.title = "মূল জমির " + sideWord(target.side) + " বাহু";
        edit.hint = "মূল জমির বাহুর নতুন মাপ দিন।";
        edit.unit = "ফুট.ইঞ্চি";
        edit.initialText = twLengthEditText(s.side(target.side));
        return edit;
    }
    if (target.kind == "mainDiag") {
        edit.title = "মূল জমির কর্ণ";
        edit.hint = "কর্ণের নতুন মাপ দিন।";
        edit.unit = "ফুট.ইঞ্চি";
        // Any diagonal other than "X" is taken as Y, here and in the apply.
        edit.initialText = twLengthEditText(target.diagonal == "X" ? s.diagX : s.diagY);
        return edit;
    }
    solver.messages.push_back("উপ-প্লটের কর্ণ পরিবর্তনযোগ্য নয়।");
    return std::nullopt;
}

bool applyTwMeasurementEdit(TwSolver& solver, const TwLabelTarget& target, const std::string& text,
                            bool areaLock, bool firstSideLock, bool oppositeSideLock) {
    TwWorkState& s = solver.state;
    // Only an area is read as a plain decimal number; the other kinds are read as feet and inches,
    // in line with the unit shown in the dialog.
    const double a = target.kind == "area" ? parseLeadingNumber(bengaliDigitsToAscii(text))
                                           : parseFeetInches(text);
    // Also turns away NaN, and does so before anything in the state has changed.
    if (!(std::isfinite(a) && a > 0)) {
        solver.messages.push_back("সঠিক ধনাত্মক মাপ দিন।");
        return false;
    }
    // Must come before the first write to the state, or a refused edit could not be taken back.
    const SavedFields saved(s);

    if (target.kind == "subEdge") {
        // The clamp keeps a negative index from wrapping in the cast; the sign itself is tested on
        // the next line.
        const auto index = static_cast<std::size_t>(std::max(target.index, 0));
        if (target.index < 0 || index >= s.boundaryNodes.size()) {
            solver.messages.push_back(kTwNoRailEdgeMessage);
            return false;
        }
        const bool first = target.sub == "u";
        const auto [rail1, rail2] = solver.railsForSide(s.divSide);
        const TwRail& rail = first ? rail1 : rail2;
        const double railLength = twPointDistance(rail.start, rail.end);
        // Written as a negation so that NaN is refused along with zero, since the length is a
        // divisor below.
        if (!(railLength > 0)) {
            solver.messages.push_back(kTwNoRailEdgeMessage);
            return false;
        }
        double previous = 0;
        if (index > 0)
            previous = first ? s.boundaryNodes[index - 1].u : s.boundaryNodes[index - 1].v;
        // Cuts are stored as fractions of the rail, counted from its start. On an 80 ft rail with
        // the previous cut at 0.25, a 20 ft edge puts this cut at 0.5; a length running past the
        // end stops at 1.
        const double position = std::min(previous + a / railLength, 1.0);
        TwBoundaryNode& node = s.boundaryNodes[index];
        if (first)
            node.u = position;
        else
            node.v = position;
        // A node holds one locked side at most, so this replaces a lock on the opposite side.
        node.lockedSide = first ? "u" : "v";
        if (!checkLocks(solver, saved)) return false;
        solver.messages.push_back("বাহুর মাপ আপডেট হয়েছে!");
        return true;
    }

    if (target.kind == "area") {
        if (target.index < 0 || static_cast<std::size_t>(target.index) >= s.partitions.size()) {
            solver.messages.push_back(kTwNoRailEdgeMessage);
            return false;
        }
        const auto index = static_cast<std::size_t>(target.index);
        // From here the sums are in shatak, the unit of the typed value.
        const double total = s.areaSqft / kShatakSqft;
        const double tolerance = total * 1e-8;
        double lockedOthers = 0;
        double unlockedSqft = 0;
        std::size_t unlockedCount = 0;
        for (std::size_t i = 0; i < s.partitions.size(); ++i) {
            if (i == index) continue;
            if (s.partitions[i].lockedArea) {
                lockedOthers += s.partitions[i].lockedAreaSqft / kShatakSqft;
            } else {
                ++unlockedCount;
                unlockedSqft += s.partitions[i].computedSqft;
            }
        }
        // What remains for the unlocked parts: with 10 in total, 4 typed and 3 locked elsewhere,
        // the gap is 3.
        const double gap = total - a - lockedOthers;
        // Refuses when the locked areas exceed the plot, when unlocked parts would get nothing, or
        // when no unlocked part exists to take up a remainder. The tolerance lets rounding errors
        // through.
        if (gap < -tolerance || (unlockedCount > 0 && gap <= 0) ||
            (unlockedCount == 0 && std::fabs(gap) > tolerance)) {
            solver.messages.push_back("অন্য লক করা ভাগের জমি রেখে এই পরিমাণ দেওয়া সম্ভব নয়।");
            return false;
        }
        TwPart& part = s.partitions[index];
        part.lockedArea = areaLock;
        part.lockedAreaSqft = a * kShatakSqft;
        if (index < s.boundaryNodes.size()) {
            // If both flags are set the first side wins; if neither is, an earlier side lock is
            // removed.
            if (firstSideLock)
                s.boundaryNodes[index].lockedSide = "u";
            else if (oppositeSideLock)
                s.boundaryNodes[index].lockedSide = "v";
            else
                s.boundaryNodes[index].lockedSide.reset();
        }
        // Within the tolerance the gap may be slightly negative, which must not become a negative
        // share.
        const double share = std::max(gap, 0.0);
        for (std::size_t i = 0; i < s.partitions.size(); ++i) {
            TwPart& other = s.partitions[i];
            // Unlocked parts share the gap in proportion to their present areas: 1000 and 500 sq
            // ft with a gap of 3 shatak get 2 and 1. If they have no area yet, they share it
            // equally.
            if (i == index)
                other.metricVal = a;
            else if (other.lockedArea)
                other.metricVal = other.lockedAreaSqft / kShatakSqft;
            else if (unlockedSqft > 0)
                other.metricVal = other.computedSqft / unlockedSqft * share;
            else
                other.metricVal = share / static_cast<double>(unlockedCount);
        }
        // All the metric values were just written in shatak, so the metric has to say so before
        // the parts are laid again.
        s.divMetric = "shatak";
        if (!checkLocks(solver, saved)) return false;
        solver.messages.push_back("ক্ষেত্রফল আপডেট হয়েছে!");
        return true;
    }

    if (target.kind == "mainEdge") {
        if (!twSideCorners.count(target.side)) return true;
        s.sides[target.side] = a;
        s.inputs[target.side] = normaliseTwInput(text);
        // The new outline has to be solved first, because the locks are applied to parts inside
        // it.
        if (solver.solveQuadCorners()) {
            if (!checkLocks(solver, saved)) return false;
            solver.messages.push_back("বাহুর মাপ আপডেট হয়েছে!");
            return true;
        }
        // Copied before the restore, as the second solve may replace the text.
        const std::string error = s.measurementError;
        saved.restore(s);
        solver.solveQuadCorners();
        solver.messages.push_back(error);
        return false;
    }

    if (target.kind == "mainDiag") {
        const std::string which = target.diagonal == "X" ? "X" : "Y";
        // Tested before any write, so a refusal here has nothing to undo.
        if (!solver.diagonalFits(which, a)) {
            solver.messages.push_back("এই কর্ণ চার বাহুর সঙ্গে মেলে না।");
            return false;
        }
        s.diagMethod = "diag";
        // The record keeps both measured diagonals, so typing one leaves an earlier measure of the
        // other in place.
        if (!s.measuredDiagonals) s.measuredDiagonals = TwMeasuredDiagonals{};
        // The other working diagonal is set to zero, leaving the typed one to fix the shape.
        if (which == "X") {
            s.measuredDiagonals->x = a;
            s.diagX = a;
            s.diagY = 0;
        } else {
            s.measuredDiagonals->y = a;
            s.diagY = a;
            s.diagX = 0;
        }
        s.diagChoice = which;
        s.inputs["diag"] = normaliseTwInput(text);
        solver.solveQuadCorners();
        if (!checkLocks(solver, saved)) return false;
        solver.messages.push_back("কর্ণের মাপ আপডেট হয়েছে!");
        return true;
    }
    return true;
}

}  // namespace quillmark::tetrawise
