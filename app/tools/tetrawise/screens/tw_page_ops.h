#pragma once
// The operations the guided quadrilateral page runs on its solver: the typed inputs of the sides
// and the area method, the step change with its checks, the area texts, the step bar's rules,
// the reset of all work, and the undo history of whole documents.
//
// Every operation here changes only the solver; the page runs the ones that change the document
// inside its recorded edit, which takes care of undo, autosave and showing the queued messages.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/tetrawise/solver/tw_solver.h"

namespace quillmark::tetrawise {

// Messages of the step change and the sides step.
inline constexpr const char* kTwSidesIncompleteMessage = "আগে চার বাহুর মাপ সম্পূর্ণ করুন।";
inline constexpr const char* kTwNoValidShapeMessage = "আগে বৈধ আকৃতি তৈরি করুন।";

// ---- input texts ----

// Danda to ".", every digit written as a Bengali digit; nothing else changes.
std::string normaliseTwInput(const std::string& text);
// The length as an input text: feet, ".", inches, in Bengali digits; empty when not above 0.
std::string feetToInputText(double feet);

// ---- sides step ----

// The parts, boundary nodes and division result become empty.
void clearTwDivision(TwSolver& solver);
void setTwSideInput(TwSolver& solver, const std::string& side, const std::string& text);
// The next button of the sides step.
void proceedToTwMethod(TwSolver& solver);
// The sides whose length is above 0 (a NaN length does not count).
int twFilledSideCount(const TwSolver& solver);

// ---- method step ----

void setTwDiagMethod(TwSolver& solver, const std::string& method, bool restoring = false);
void setTwDiagChoice(TwSolver& solver, const std::string& choice, bool restoring = false);
void setTwDiagonalInput(TwSolver& solver, const std::string& text);
void setTwAngleCorner(TwSolver& solver, const std::string& corner, bool restoring = false);
void setTwAngleInput(TwSolver& solver, const std::string& text);
void setTwTieLineCorner(TwSolver& solver, const std::string& corner, bool restoring = false);
// Texts given replace the inputs "tlA", "tlB", "tlC"; absent ones keep the stored text.
void setTwTieLineInputs(TwSolver& solver, const std::optional<std::string>& a = std::nullopt,
                        const std::optional<std::string>& b = std::nullopt,
                        const std::optional<std::string>& c = std::nullopt);
// The next button of the method step.
void proceedToTwArea(TwSolver& solver);

// The tie-line corner's two sides and the diagonal it yields ("উত্তর (N)", ..., "Y (BD)").
struct TwTieLineCornerInfo {
    std::string sideA;
    std::string sideB;
    std::string diagonal;
};
TwTieLineCornerInfo twTieLineCornerInfo(const std::string& corner);
// "কোণ C: দক্ষিণ (S) ও পূর্ব (E) — কর্ণ Y (BD)".
std::string twTieLineCaption(const std::string& corner);

// ---- steps ----

// Moves to the step after its checks; on refusal adds one message and changes nothing.
bool goToTwStep(TwSolver& solver, int step);
// The division result again after undo/redo: none without parts, the engine's for an engine
// division, else rebuilt from the stored parts.
void recomputeTwDivision(TwSolver& solver);

bool isTwStepReachable(const TwSolver& solver, int step);
bool isTwStepDone(const TwSolver& solver, int step);
std::string twFlowStatusText(const TwSolver& solver);
// The five step labels, "বাহু" to "রিপোর্ট".
const std::vector<std::string>& twStepLabels();

// The confirmed reset: a new document, no division, the corners solved and the view reset.
void resetTwWorkState(TwSolver& solver);

// ---- area texts ----

std::string twAreaUnitText(const std::string& unit, double sqft);
std::string twAreaBadgeText(const TwSolver& solver);
// (bold lead, text) of the note under the area tiles.
std::pair<std::string, std::string> twAreaMethodNote(const TwSolver& solver);

// ---- undo history ----

// Whole documents as compact JSON texts, oldest first. A typed run in one field (same merge key,
// less than 2 s apart) is one step; at most 60 steps are kept.
class TwEditHistory {
  public:
    using Clock = std::chrono::system_clock;
    static constexpr std::size_t kMaxSteps = 60;
    static constexpr std::chrono::microseconds kMergeWindow{2'000'000};

    // Records `before` as an undo step unless the edit merges into the last one; empties the
    // redo stack either way.
    void record(const std::string& before, const std::optional<std::string>& mergeKey,
                Clock::time_point now);
    // The document to install, after pushing `current` onto the other stack; none when empty.
    std::optional<std::string> undo(const std::string& current);
    std::optional<std::string> redo(const std::string& current);

    const std::vector<std::string>& undoStack() const { return undo_; }
    const std::vector<std::string>& redoStack() const { return redo_; }
    const std::optional<std::string>& lastMergeKey() const { return lastMergeKey_; }
    Clock::time_point lastEditTime() const { return lastEditTime_; }

  private:
    std::vector<std::string> undo_;
    std::vector<std::string> redo_;
    std::optional<std::string> lastMergeKey_;
    // 1 January 2000, 00:00 local time until the first edit.
    Clock::time_point lastEditTime_ = twHistoryEpoch();
    static Clock::time_point twHistoryEpoch();
};

}  // namespace quillmark::tetrawise
