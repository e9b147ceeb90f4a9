/*
 * Carries out the page's actions on one shared solver: it stores typed measurements, moves between
 * the five steps, renews the division result and words the status and area texts. A typed text is
 * kept in normalised form next to the number parsed from it, and a changed measurement drops the
 * laid parts before the corners are solved again. Moves to later steps pass through readiness
 * checks, and a refusal normally queues a message and leaves the current step alone. The undo
 * history stands apart from the solver and works on whole snapshots held as strings.
 */
#include "tools/tetrawise/screens/tw_page_ops.h"

#include <cmath>
#include <ctime>

#include "tools/tetrawise/solver/tw_division.h"
#include "tools/tetrawise/solver/tw_division_step.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {
namespace {

constexpr double kShatakSqft = 435.6;
constexpr double kAcreSqft = 43560.0;

// Infinity and NaN fail here too, not just zero and negative numbers.
bool validLength(double x) {
    return std::isfinite(x) && x > 0;
}

bool allSidesValid(const TwSolver& solver) {
    for (const char* key : {"N", "S", "E", "W"}) {
        if (!validLength(solver.state.side(key))) return false;
    }
    return true;
}

// Replaces every occurrence of `from` with `to`.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    std::size_t pos = 0;
    // The search goes on after the inserted text, so a replacement that contains the searched text
    // is not replaced again. The searched text must not be empty.
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

// Tells the two formula methods from those that rest on a measured diagonal, angle or tie-line.
bool isFormulaMethod(const std::string& method) {
    return method == "brahmagupta" || method == "average";
}

void clearAndSolve(TwSolver& solver) {
    // The parts go first because they belong to the outline that is about to change.
    clearTwDivision(solver);
    solver.solveQuadCorners();
}

}  // namespace

// ---- input texts ----

std::string normaliseTwInput(const std::string& text) {
    // A danda typed as the decimal point becomes a dot. Going through ASCII digits and back gives
    // mixed typing one form, and normalising a text twice changes nothing more.
    const std::string dotted = replaceAll(text, "।", ".");
    return formatBengaliNumber(bengaliDigitsToAscii(dotted));
}

std::string feetToInputText(double feet) {
    // An unknown length gives an empty text, not a zero.
    if (!validLength(feet)) return {};
    std::string text = twFormatFeetInches(feet);
    // Each foot or inch mark becomes a dot, and a dot left at the end is removed: 25′5″ turns into
    // 25.5. and then 25.5.
    for (const char* mark : {"′", "'", "″", "\""}) text = replaceAll(text, mark, ".");
    if (!text.empty() && text.back() == '.') text.pop_back();
    return formatBengaliNumber(text);
}

// ---- sides step ----

void clearTwDivision(TwSolver& solver) {
    // The division settings in the state are kept on purpose: goToTwStep() runs them again when
    // step 4 is entered without parts.
    solver.state.partitions.clear();
    solver.state.boundaryNodes.clear();
    solver.divisionResult.reset();
}

void setTwSideInput(TwSolver& solver, const std::string& side, const std::string& text) {
    const std::string t = normaliseTwInput(text);
    solver.state.inputs[side] = t;
    // The number is parsed from the normalised text, so the field and the stored side cannot
    // disagree.
    solver.state.sides[side] = parseFeetInches(t);
    clearAndSolve(solver);
}

int twFilledSideCount(const TwSolver& solver) {
    int n = 0;
    for (const char* key : {"N", "S", "E", "W"}) {
        // A side holding NaN counts as not filled, because the comparison is false.
        if (solver.state.side(key) > 0) ++n;
    }
    return n;
}

void proceedToTwMethod(TwSolver& solver) {
    int missing = 0;
    for (const char* key : {"N", "S", "E", "W"}) {
        const double x = solver.state.side(key);
        // A negative side is not counted as missing here; the side check in goToTwStep() refuses
        // it.
        if (x == 0 || std::isnan(x)) ++missing;
    }
    if (missing == 0) {
        solver.solveQuadCorners();
        goToTwStep(solver, 2);
        return;
    }
    solver.messages.push_back("আরও " + formatBengaliNumber(missing) + "টি বাহুর মান দিন।");
}

// ---- method step ----

void setTwDiagMethod(TwSolver& solver, const std::string& method, bool restoring) {
    TwWorkState& s = solver.state;
    // Diagonals filled in by a formula must not pass for measured ones once a measuring method is
    // chosen, so they are cleared on the way out.
    if (isFormulaMethod(s.diagMethod) && !isFormulaMethod(method) && s.formulaDerivedDiagonals) {
        s.diagX = 0;
        s.diagY = 0;
        s.formulaDerivedDiagonals = false;
    }
    s.diagMethod = method;
    if (isFormulaMethod(method) && !restoring) s.diagView = "none";
    // Passed as restoring so that only the corner is set; the clearing and solving is left to the
    // next line and happens once.
    if (method == "tieLine") setTwTieLineCorner(solver, s.tieLineCorner, true);
    // While saved state is being restored the parts must survive, so nothing is cleared or solved.
    if (!restoring) clearAndSolve(solver);
}

void setTwDiagChoice(TwSolver& solver, const std::string& choice, bool restoring) {
    TwWorkState& s = solver.state;
    s.diagChoice = choice;
    if (!restoring) s.diagView = choice;
    // Fills the field with the length the solver has for the chosen diagonal, or empties it if
    // there is none.
    s.inputs["diag"] = feetToInputText(solver.diagonalLength(choice));
    // Under the other methods the choice alters only the view and the text, so the parts may stay.
    if (!restoring && s.diagMethod == "diag") clearAndSolve(solver);
}

void setTwDiagonalInput(TwSolver& solver, const std::string& text) {
    TwWorkState& s = solver.state;
    const std::string t = normaliseTwInput(text);
    s.inputs["diag"] = t;
    const double x = parseFeetInches(t);
    if (!s.measuredDiagonals) s.measuredDiagonals = TwMeasuredDiagonals{};
    // Only the chosen diagonal stays as a working value. Typing 60 for Y sets diagY to 60 and
    // diagX to 0, while a measured X remains in the record.
    if (s.diagChoice == "Y") {
        s.measuredDiagonals->y = x;
        s.diagY = x;
        s.diagX = 0;
    } else {
        s.measuredDiagonals->x = x;
        s.diagX = x;
        s.diagY = 0;
    }
    // The value now comes from the user, so a later change of method must not wipe it as a
    // formula's result.
    s.formulaDerivedDiagonals = false;
    clearAndSolve(solver);
}

void setTwAngleCorner(TwSolver& solver, const std::string& corner, bool restoring) {
    solver.state.angleCorner = corner;
    if (!restoring && solver.state.diagMethod == "angle") clearAndSolve(solver);
}

void setTwAngleInput(TwSolver& solver, const std::string& text) {
    const std::string t = normaliseTwInput(text);
    solver.state.inputs["angle"] = t;
    // An angle is a plain decimal number, unlike the lengths, where the part after the dot means
    // inches. Text without a number counts as 0.
    const double value = parseLeadingNumber(bengaliDigitsToAscii(t));
    solver.state.angleValue = std::isnan(value) ? 0 : value;
    clearAndSolve(solver);
}

void setTwTieLineCorner(TwSolver& solver, const std::string& corner, bool restoring) {
    // The corner is held in two places that must stay equal.
    solver.state.tieLineCorner = corner;
    solver.state.tieLine.corner = corner;
    if (!restoring) setTwTieLineInputs(solver);
}

void setTwTieLineInputs(TwSolver& solver, const std::optional<std::string>& a,
                        const std::optional<std::string>& b, const std::optional<std::string>& c) {
    TwWorkState& s = solver.state;
    // A missing argument leaves the stored text as it was, so a call without texts just parses the
    // kept ones again.
    if (a) s.inputs["tlA"] = *a;
    if (b) s.inputs["tlB"] = *b;
    if (c) s.inputs["tlC"] = *c;
    for (const char* key : {"tlA", "tlB", "tlC"}) {
        // A text that was not entered yet is stored as an empty one, so all three keys exist for
        // the parsing below.
        const auto found = s.inputs.find(key);
        s.inputs[key] = normaliseTwInput(found != s.inputs.end() ? found->second : std::string());
    }
    s.tieLine.corner = s.tieLineCorner;
    s.tieLine.a = parseFeetInches(s.inputs["tlA"]);
    s.tieLine.b = parseFeetInches(s.inputs["tlB"]);
    s.tieLine.c = parseFeetInches(s.inputs["tlC"]);
    // The values are stored under any method, but they shape the plot only under this one.
    if (s.diagMethod == "tieLine") clearAndSolve(solver);
}

void proceedToTwArea(TwSolver& solver) {
    // Readiness covers missing input; the solve after it can still fail on measurements that do
    // not fit together, and then its own error is shown.
    const TwReadiness r = checkTwMethodReadiness(solver);
    if (!r.ok) {
        solver.messages.push_back(r.title);
        return;
    }
    if (solver.solveQuadCorners()) {
        goToTwStep(solver, 3);
        return;
    }
    solver.messages.push_back(solver.state.measurementError);
}

TwTieLineCornerInfo twTieLineCornerInfo(const std::string& corner) {
    // Gives the two sides meeting at the corner and the diagonal that does not pass through it: N
    // and E meet at B, so the diagonal is AC. Corner A, like any other text, gets the last row.
    if (corner == "B") return {"উত্তর (N)", "পূর্ব (E)", "X (AC)"};
    if (corner == "C") return {"দক্ষিণ (S)", "পূর্ব (E)", "Y (BD)"};
    if (corner == "D") return {"দক্ষিণ (S)", "পশ্চিম (W)", "X (AC)"};
    return {"উত্তর (N)", "পশ্চিম (W)", "Y (BD)"};
}

std::string twTieLineCaption(const std::string& corner) {
    const TwTieLineCornerInfo info = twTieLineCornerInfo(corner);
    return "কোণ " + corner + ": " + info.sideA + " ও " + info.sideB + " — কর্ণ " + info.diagonal;
}

// ---- steps ----

bool goToTwStep(TwSolver& solver, int step) {
    // All the checks run before the step changes. Step 2 needs four valid sides, later steps a
    // ready method and solved corners, and step 4 also a plot that can be divided; step 5 does not
    // ask for a division.
    TwWorkState& s = solver.state;
    if (step < 1 || step > 5) return false;
    const TwReadiness r = checkTwMethodReadiness(solver);
    if (step == 2 && !allSidesValid(solver)) {
        solver.messages.push_back(kTwSidesIncompleteMessage);
        return false;
    }
    if (step >= 3) {
        if (!r.ok) {
            solver.messages.push_back(r.title);
            return false;
        }
        if (!s.geometryReady) {
            solver.messages.push_back(!s.measurementError.empty()
                                          ? s.measurementError
                                          : std::string(kTwNoValidShapeMessage));
            return false;
        }
    }
    if (step == 4) {
        const TwReadiness d = solver.checkTwDivisionReadiness();
        if (!d.ok) {
            solver.messages.push_back(d.title);
            return false;
        }
    }
    s.currentStep = step;
    // Coming back to step 4 with parts in place leaves them untouched.
    if (step == 4 && s.partitions.empty()) {
        // A first division: default plots along the best side, then the default settings, or
        // the kept settings run again.
        const std::optional<TwDivisionSpec> kept = s.division;
        // The settings are set aside while the defaults are prepared, then put back before they
        // are run.
        s.division.reset();
        // The count and its input text have to change together.
        s.divPartsCount = 2;
        s.inputs["parts"] = "2";
        switchToEqualMetric(solver);
        if (!kept) {
            solver.ensureTwDivisionSpec();
        } else {
            s.division = kept;
            runDivision(solver);
        }
    }
    solver.resetView();
    return true;
}

void recomputeTwDivision(TwSolver& solver) {
    const TwWorkState& s = solver.state;
    if (s.partitions.empty()) {
        solver.divisionResult.reset();
        return;
    }
    if (s.division) {
        const TwDivisionSpec& spec = *s.division;
        // For rail and side-length cuts the parts themselves hold the layout, so their result is
        // read from the parts. Other cuts go through the division engine, as do these when a road
        // is wanted; a road mode with a width of 0 counts as no road.
        const bool railLike = spec.cut == TwCutMode::rails || spec.cut == TwCutMode::sideLength;
        const bool road = spec.road != TwRoadMode::none && spec.roadWidth > 0;
        if (!railLike || road) {
            TwDivisionSpec copy = spec;
            solver.divisionResult = divideQuadrilateral(s.coords, copy);
            return;
        }
    }
    solver.divisionResult = solver.twDivisionResultFromParts();
}

// A lighter test than goToTwStep(), which may still refuse over the corners or the division.
bool isTwStepReachable(const TwSolver& solver, int step) {
    if (step <= 1) return true;
    if (step == 2) return allSidesValid(solver);
    return checkTwMethodReadiness(solver).ok;
}

bool isTwStepDone(const TwSolver& solver, int step) {
    switch (step) {
        case 1:
            return allSidesValid(solver);
        case 2:
            return checkTwMethodReadiness(solver).ok;
        // The area step counts as done only once the user has moved past it; steps 4 and 5 are not
        // reported as done.
        case 3:
            return checkTwMethodReadiness(solver).ok &&
                   (solver.state.currentStep == 4 || solver.state.currentStep == 5);
        default:
            return false;
    }
}

std::string twFlowStatusText(const TwSolver& solver) {
    const TwReadiness r = checkTwMethodReadiness(solver);
    const int step = solver.state.currentStep;
    // A reason that blocks the current step takes precedence over its usual hint.
    if (step >= 3 && !r.ok) return r.title;
    if (step == 4) {
        const TwReadiness d = solver.checkTwDivisionReadiness();
        if (!d.ok) return d.title;
    }
    switch (step) {
        case 1: {
            const int n = twFilledSideCount(solver);
            if (n == 4) return "চার বাহু সম্পূর্ণ—হিসাব পদ্ধতি বাছুন";
            return "আরও " + formatBengaliNumber(4 - n) + "টি বাহুর মাপ দিন";
        }
        case 2:
            return r.ok ? "পদ্ধতি প্রস্তুত—ক্ষেত্রফল দেখুন" : r.title;
        case 3:
            return "ক্ষেত্রফল প্রস্তুত—বণ্টন বা রিপোর্ট নিন";
        case 4:
            return "বণ্টনের দিক ও ভাগ নির্ধারণ করুন";
        default:
            return "রিপোর্ট ও ফাইল ডাউনলোড করুন";
    }
}

const std::vector<std::string>& twStepLabels() {
    // Built once and kept for the whole run, so the returned reference stays valid. Step 1 is at
    // index 0.
    static const std::vector<std::string> labels = {"বাহু", "পদ্ধতি", "ক্ষেত্রফল", "বণ্টন", "রিপোর্ট"};
    return labels;
}

void resetTwWorkState(TwSolver& solver) {
    // Only the work state and the result start afresh; the solver's settings, such as the area
    // units, are left alone.
    solver.state = TwWorkState();
    solver.divisionResult.reset();
    solver.solveQuadCorners();
    solver.resetView();
}

// ---- area texts ----

std::string twAreaUnitText(const std::string& unit, double sqft) {
    // For example, 871.2 sq ft reads as 2.000 shatak or 0.0200 acre. An unknown unit gives an
    // empty text, which the badge leaves out.
    if (unit == "shatak") return formatBengaliFixed(3, sqft / kShatakSqft) + " শতক";
    if (unit == "acre") return formatBengaliFixed(4, sqft / kAcreSqft) + " একর";
    if (unit == "sqft") return formatBengaliFixed(3, sqft) + " বর্গফুট";
    return {};
}

std::string twAreaBadgeText(const TwSolver& solver) {
    const std::string& u1 = solver.settings.areaUnit1;
    const std::string& u2 = solver.settings.areaUnit2;
    const double area = solver.state.areaSqft;
    std::vector<std::string> parts;
    if (u1 != "none") parts.push_back(twAreaUnitText(u1, area));
    // The same unit chosen twice is shown once.
    if (u2 != "none" && u2 != u1) parts.push_back(twAreaUnitText(u2, area));
    std::string text;
    for (const auto& part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += " | ";
        text += part;
    }
    return text;
}

std::pair<std::string, std::string> twAreaMethodNote(const TwSolver& solver) {
    const TwWorkState& s = solver.state;
    // The pair is a lead phrase and the rest of the sentence. An empty lead means that there is no
    // area to explain yet.
    if (!s.geometryReady) {
        return {std::string(), !s.measurementError.empty()
                                   ? s.measurementError
                                   : std::string("রাফ চিত্র — পরিমাপ সম্পূর্ণ না হওয়া পর্যন্ত "
                                                 "ক্ষেত্রফল নির্ণীত হয়নি।")};
    }
    if (s.diagMethod == "brahmagupta") {
        return {"ব্রহ্মগুপ্ত:",
                " বৃত্তীয় আকৃতি ধরে হিসাব; এটি এই চার বাহুর সর্বোচ্চ ক্ষেত্রফল। বাস্তব "
                "জমিতে কর্ণ/কোণ দিয়ে নিশ্চিত করুন।"};
    }
    if (s.diagMethod == "average") {
        // The averaged area and that of the drawn shape can differ, so both are shown, and the
        // division check decides which closing remark fits.
        const bool agrees = solver.checkTwDivisionReadiness().ok;
        return {"গড় ফল আনুমানিক:", " " + formatBengaliFixed(3, s.areaSqft / kShatakSqft) +
                                      " শতক। বাহু-অক্ষত বৃত্তীয় মডেল: " +
                                      formatBengaliFixed(3, s.geometryAreaSqft / kShatakSqft) +
                                      " শতক। " +
                                      (agrees ? "মাপ ও চিত্র সামঞ্জস্যপূর্ণ।"
                                              : "এই পার্থক্য থাকলে নির্ভুল বণ্টনের জন্য কর্ণ/কোণ দিন।")};
    }
    if (s.diagMethod == "angle")
        return {"কোণ ও বাহু থেকে নির্মিত জ্যামিতিক আকৃতির", " ক্ষেত্রফল নির্ণীত।"};
    if (s.diagMethod == "tieLine") {
        return {"টাই-লাইন থেকে নির্ণীত কর্ণ ও বাহু দিয়ে", " ক্ষেত্রফল নির্ণীত।"};
    }
    return {"পরিমাপকৃত কর্ণ ও বাহু দিয়ে", " জ্যামিতিক ক্ষেত্রফল নির্ণীত।"};
}

// ---- undo history ----

TwEditHistory::Clock::time_point TwEditHistory::twHistoryEpoch() {
    std::tm local{};
    // Years count from 1900, so this is midnight on 1 January 2000 in local time; the -1 below
    // lets mktime work out daylight saving.
    local.tm_year = 100;
    local.tm_mon = 0;
    local.tm_mday = 1;
    local.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&local));
}

void TwEditHistory::record(const std::string& before, const std::optional<std::string>& mergeKey,
                           Clock::time_point now) {
    // Quick edits under the same key share one undo step: typing 1, 12, 125 keeps only the
    // snapshot from before the 1. Each edit renews the time, so the window runs from the latest
    // edit and not from the first.
    const bool newStep =
        !mergeKey || mergeKey != lastMergeKey_ || now - lastEditTime_ >= kMergeWindow;
    if (newStep) {
        undo_.push_back(before);
        if (undo_.size() > kMaxSteps) undo_.erase(undo_.begin());
    }
    // Any new edit, a merged one included, makes the undone states obsolete.
    redo_.clear();
    lastMergeKey_ = mergeKey;
    lastEditTime_ = now;
}

std::optional<std::string> TwEditHistory::undo(const std::string& current) {
    if (undo_.empty()) return std::nullopt;
    redo_.push_back(current);
    std::string restored = std::move(undo_.back());
    undo_.pop_back();
    // Without a key the next edit starts a step of its own and cannot merge into one from before
    // the undo.
    lastMergeKey_.reset();
    return restored;
}

std::optional<std::string> TwEditHistory::redo(const std::string& current) {
    if (redo_.empty()) return std::nullopt;
    // Needs no size check, because each entry being redone was taken off the undo list earlier.
    undo_.push_back(current);
    std::string restored = std::move(redo_.back());
    redo_.pop_back();
    lastMergeKey_.reset();
    return restored;
}

}  // namespace quillmark::tetrawise
