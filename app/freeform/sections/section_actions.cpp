/*
 * Carries out what the user does with the diagonals of the measurement: stepping through the ready
 * patterns, changing the entry mode, and editing or dropping manual diagonals. Changes to the
 * document go through applyChange(), and most actions then tell the user the result with a toast.
 * The pattern list comes from the measurement plan, while the chosen index, the mode and the
 * manual ids are kept in the document.
 */
#include "freeform/sections/section_actions.h"

#include <algorithm>
#include <string>

#include "freeform/measure/measurement_plan.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

std::string bengaliDigits(long long value) {
    return formatBengaliDigits(value);
}

// The index counts from 0 and the message from 1: index 0 of 3 reads 1/3, in Bengali digits.
std::string patternChosenMessage(int index, int count) {
    return "কর্ণ Pattern " + bengaliDigits(index + 1) + "/" + bengaliDigits(count) +
           " নির্বাচন করা হয়েছে";
}

}  // namespace

// An index outside the list falls back to the first pattern, so 5 with three patterns gives 0. An
// empty list gives 0 as well, so a caller must check the list before using the result to index it.
int shownTriangulationIndex(const MeasurementPlan& plan) {
    const int index = plan.triangulationIndex();
    const int count = static_cast<int>(plan.triangulations().size());
    return index >= 0 && index < count ? index : 0;
}

void stepDiagonalPattern(FreeformWorkspace& workspace, int step) {
    const MeasurementPlan& plan = workspaceMeasurementPlan(workspace);
    const int count = static_cast<int>(plan.triangulations().size());
    // With one pattern there is nothing to step to, and with none the remainder below would divide
    // by zero.
    if (count < 2) return;
    // On from the stored index (absent reads 0), wrapped into the list: an index left over
    // from an earlier outline lands on a pattern that exists.
    const long long stored = plan.triangulationIndex();
    // Adding count before the second remainder handles steps below zero, as C++ keeps the sign:
    // stored 0, step -1 and count 4 give -1, then 3. A stored 7 with step 1 and count 3 gives 2.
    // The sum is made in long long so that it cannot overflow an int.
    const int index = static_cast<int>(((stored + step) % count + count) % count);
    workspace.applyChange([index](ProjectDocument& document) {
        document.currentTriangulationIndex = index;
        // Fills in the mode only where none is set; a document in manual mode stays in it.
        if (!document.diagonalEntryMode) {
            document.diagonalEntryMode = std::string(enumName(DiagonalEntryMode::pattern));
        }
    });
    workspace.showToast(patternChosenMessage(index, count));
}

// Either choice withdraws the confirmation. Only the change to pattern mode drops the manual ids;
// choosing manual keeps those already there.
void chooseDiagonalEntryMode(FreeformWorkspace& workspace, DiagonalEntryMode mode) {
    workspace.applyChange([mode](ProjectDocument& document) {
        document.diagonalEntryMode = std::string(enumName(mode));
        document.manualDiagonalConfirmed = false;
        if (mode == DiagonalEntryMode::pattern) document.manualDiagonalIds.clear();
    });
    // Asked for after the change, so the message speaks of the plan as it now stands.
    const MeasurementPlan& plan = workspaceMeasurementPlan(workspace);
    // Manual mode and outlines of five or more points get general guidance. Pattern mode on a
    // smaller outline names the pattern instead, such as 1/2.
    if (plan.pointCount() >= 5 || mode == DiagonalEntryMode::manual) {
        workspace.showToast(mode == DiagonalEntryMode::pattern
                                ? "সহজ section pattern প্রস্তুত হয়েছে—প্রয়োজনে পাশের তীর দিয়ে বদলান।"
                                : "Canvas-এ point-to-point বা point-to-edge কর্ণ/লাইন দিন।");
        return;
    }
    const int count = static_cast<int>(plan.triangulations().size());
    workspace.showToast(patternChosenMessage(plan.triangulationIndex(), count));
}

// Lifts the confirmation only; the diagonals already entered stay.
void reopenManualDiagonals(FreeformWorkspace& workspace) {
    workspace.applyChange(
        [](ProjectDocument& document) { document.manualDiagonalConfirmed = false; });
    workspace.showToast("Manual কর্ণ edit চালু হয়েছে—শেষে Confirm করুন।");
}

// Empties the list but leaves the entry mode as it was, and shows no toast.
void resetManualDiagonals(FreeformWorkspace& workspace) {
    workspace.applyChange([](ProjectDocument& document) {
        document.manualDiagonalIds.clear();
        document.manualDiagonalConfirmed = false;
    });
}

void undoLastManualDiagonal(FreeformWorkspace& workspace) {
    // Returns before applyChange(), so an undo with nothing to take back changes nothing in the
    // document.
    if (workspace.document().manualDiagonalIds.empty()) {
        workspace.showToast("Undo করার মতো manual কর্ণ নেই।");
        return;
    }
    workspace.applyChange([](ProjectDocument& document) {
        // Removes the last id in list order. It checks again because pop_back() on an empty vector
        // is undefined.
        if (!document.manualDiagonalIds.empty()) document.manualDiagonalIds.pop_back();
    });
    workspace.showToast("শেষ manual কর্ণটি Undo হয়েছে।");
}

// Settles for the four sides by going back to pattern mode without manual diagonals; the stored
// pattern index is not touched.
void acceptFourSidesOnly(FreeformWorkspace& workspace) {
    workspace.applyChange([](ProjectDocument& document) {
        document.diagonalEntryMode = std::string(enumName(DiagonalEntryMode::pattern));
        document.manualDiagonalIds.clear();
    });
    workspace.showToast("অতিরিক্ত কর্ণ/লাইন ছাড়াই চার বাহুর হিসাব প্রস্তুত হয়েছে।");
}

}  // namespace quillmark::freeform
