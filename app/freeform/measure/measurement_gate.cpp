// The measurement gate: the first obstacle on the way to the calculation (a decision not yet
// taken, measurements still missing, sides that form no quadrilateral), with its message.
#include <algorithm>

#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/measure/plan_internal.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

std::string toBengaliDigits(long long k) {
    return formatBengaliDigits(std::to_string(k));
}

std::string remainingMeasurementsMessage(int k) {
    return "এই মাপসহ আরও " + toBengaliDigits(k) + "টি প্রয়োজনীয় পরিমাপ বাকি।";
}

std::string sectionsReadyMessage(int quads, int triangles) {
    return toBengaliDigits(quads) + " চতুর্ভুজ + " + toBengaliDigits(triangles) +
           " ত্রিভুজ প্রস্তুত—সূত্র নির্বাচন করুন।";
}

// Returns at the first obstacle, so the order of the checks is the order in which the user is led
// through them. Later checks build on earlier ones: the shape of a quadrilateral is judged only
// once no measurement is missing.
MeasurementGate MeasurementPlan::evaluateGate() const {
    using detail::givenIn;
    const int n = pointCount();
    const auto method = fields_.method;
    const bool formula =
        method == MeasurementMethod::brahmagupta || method == MeasurementMethod::average;
    const bool manual = fields_.entryMode == DiagonalEntryMode::manual;
    // Starts every gate with the typed inputs. The returns further down replace them with
    // gateInputs once worked-out lengths or angles have been added.
    const auto result = [this](GateStatus status,
                               std::optional<std::string> message = std::nullopt) {
        MeasurementGate gate;
        gate.status = status;
        gate.message = std::move(message);
        gate.inputs = fields_.inputs;
        return gate;
    };

    if (const auto boundary = missingBoundaryMeasurements(); !boundary.empty()) {
        MeasurementGate gate = result(GateStatus::boundaryMissing);
        for (const auto& entry : boundary) gate.missingKeys.push_back(entry.key);
        gate.firstMissingKey = gate.missingKeys.front();
        return gate;
    }
    // Only these three phases stop here; in any other one the checks below decide.
    switch (phase()) {
        case MeasurementPhase::quadMethod:
            return result(GateStatus::quadMethod,
                          "কর্ণ, কোণ, Tie-line, ব্রহ্মগুপ্ত অথবা গড়—একটি হিসাব পদ্ধতি বাছুন।");
        case MeasurementPhase::quadFormulaChoice:
            return result(GateStatus::quadFormulaChoice,
                          "অতিরিক্ত কর্ণ/লাইন দেবেন কি না নির্বাচন করুন।");
        case MeasurementPhase::sections:
            return result(GateStatus::sections);
        default:
            break;
    }
    if (awaitsManualDiagonals()) return result(GateStatus::manualDraft);
    if (method == MeasurementMethod::tieLine && !fields_.tieLinePatternConfirmed) {
        return result(GateStatus::tieLinePatternNotConfirmed, "আগে Tie-line pattern নিশ্চিত করুন।");
    }
    // A triangle has no inner diagonal, so there is no pattern to choose with three points.
    if (method == MeasurementMethod::diagonal && n > 3 && !fields_.entryMode) {
        return result(GateStatus::diagonalPatternNotSelected,
                      "আগে প্যাটার্ন সিলেক্ট করুন; প্রয়োজন হলে নিজে কর্ণ/লাইন দিন।");
    }
    if (method == MeasurementMethod::diagonal && manual && !manualDiagonalsComplete()) {
        // The plan's own method is the diagonal one, for which manualSplit answers nothing. Asking
        // for the average method instead shows whether the lines drawn so far already form
        // quadrilaterals and triangles; if so, the message offers a formula and splitReady is set.
        const auto split = manualSplit(MeasurementMethod::average);
        if (split && split->valid) {
            MeasurementGate gate =
                result(GateStatus::manualDiagonalsIncomplete,
                       sectionsReadyMessage(static_cast<int>(split->quads.size()),
                                            static_cast<int>(split->triangles.size())));
            gate.splitReady = true;
            return gate;
        }
        return result(GateStatus::manualDiagonalsIncomplete,
                      "আরও কর্ণ দিন অথবা গড়/ব্রহ্মগুপ্ত সূত্র নির্বাচন করুন।");
    }
    if (formula && !fields_.entryMode) {
        return result(GateStatus::formulaPatternNotSelected,
                      "আগে অটো কর্ণ প্যাটার্ন দেখুন; প্রয়োজন হলে নিজে কর্ণ/লাইন দিন।");
    }
    // Declared outside the block because the list of missing keys below reads it. Whenever formula
    // and manual both hold, it is set and valid from here on.
    std::optional<ManualSplit> split;
    if (formula && manual) {
        split = manualSplit();
        if (!split || !split->valid) {
            return result(GateStatus::manualSectionsIncomplete,
                          "বড় অংশগুলোকে আরও separator কর্ণ দিয়ে চতুর্ভুজ/ত্রিভুজ করুন।");
        }
    }

    // Missing inputs, without repeats, in the order the user is asked for them.
    const bool manualFormula = formula && manual;
    std::vector<std::string> missing;
    const auto addMissing = [&missing](const std::string& key) {
        if (std::find(missing.begin(), missing.end(), key) == missing.end()) missing.push_back(key);
    };
    const MeasurementInputs& own = fields_.inputs;
    if (manualFormula) {
        // The edges of the split include the separators as well as the outline, so this one list
        // covers both.
        for (const auto& key : splitEdgeKeys(n, &*split)) {
            if (!givenIn(own, key)) addMissing(key);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            if (!givenIn(own, sideKey(i))) addMissing(sideKey(i));
        }
    }
    // Curves come after the straight sides. Each needs its own measurement, and a station only
    // where curveNeedsStation asks for one.
    for (int l = 0; l < n; ++l) {
        if (!fields_.curves.contains(l)) continue;
        if (!givenIn(own, curveInputKey(l))) addMissing(curveInputKey(l));
        if (curveNeedsStation(l) && !givenIn(own, curveStationKey(l)))
            addMissing(curveStationKey(l));
    }
    MeasurementInputs gateInputs = own;
    if (method == MeasurementMethod::diagonal || formula) {
        // For the diagonal method this is the typed inputs unchanged; for a formula method the
        // worked-out diagonals are added.
        gateInputs = formulaInputs();
        if (!manualFormula) {
            // The required diagonals are asked of a copy that holds the completed inputs, so a
            // diagonal that has been worked out counts as given and the user is not asked for it.
            // A manual split needs no such step, its separators being among the edge keys above.
            const MeasurementPlan view = copyWith(std::nullopt, gateInputs);
            for (const auto& entry : view.requiredDiagonals()) {
                if (!givenIn(gateInputs, entry.key)) addMissing(entry.key);
            }
        }
    } else if (method == MeasurementMethod::angle) {
        for (const int c : anglePatternCorners()) {
            if (!givenIn(gateInputs, angleInputKey(c))) addMissing(angleInputKey(c));
        }
    } else if (method == MeasurementMethod::tieLine) {
        // A tie-line corner counts only through an angle its three distances form. A typed angle
        // there does not stand in for it: the calculation would still wait for the tie-line
        // triangle while the gate said ready, and the main action would do nothing at all.
        for (const int c : anglePatternCorners()) {
            const auto angle = tieLineAngle(c);
            // An angle of 0 counts as missing, like no angle at all. A usable one is stored under
            // the corner's angle key, replacing a typed angle in the gate's inputs but not in the
            // plan's.
            if (angle && *angle != 0) {
                gateInputs[angleInputKey(c)] = *angle;
            } else {
                addMissing(angleInputKey(c));
            }
        }
    }
    if (!missing.empty()) {
        MeasurementGate gate =
            result(GateStatus::inputsMissing,
                   method == MeasurementMethod::tieLine
                       ? std::string("নিচের Tie-line কার্ডে বাকি মাপ দিন।")
                       : remainingMeasurementsMessage(static_cast<int>(missing.size())));
        gate.missingKeys = missing;
        gate.firstMissingKey = missing.front();
        gate.inputs = gateInputs;
        return gate;
    }

    // The shape checks need the completed inputs, because the inner sides of a quadrilateral may
    // exist only there. They come after the missing list, since an absent side would otherwise be
    // reported as a shape that does not close.
    const MeasurementPlan view = copyWith(std::nullopt, gateInputs);
    // With four points the outer sides are tested directly: 3, 4, 5, 12 cannot close, so the area
    // is 0. From five points on each quadrilateral of the layout is tested instead, and a triangle
    // skips both checks.
    if (formula && n == 4 && view.fourSideArea() == 0) {
        MeasurementGate gate = result(GateStatus::invalidQuadrilateral,
                                      "চার বাহুর মাপ দিয়ে বৈধ চতুর্ভুজ তৈরি হচ্ছে না। মাপ যাচাই করুন।");
        gate.inputs = gateInputs;
        return gate;
    }
    if (formula && n >= 5 && !view.formulaQuadsValid()) {
        MeasurementGate gate =
            result(GateStatus::invalidHybridQuadrilateral,
                   "এই pattern-এর একটি চতুর্ভুজ বৈধ নয়—মাপ যাচাই করুন বা অন্য pattern নিন।");
        gate.inputs = gateInputs;
        return gate;
    }
    MeasurementGate gate = result(GateStatus::ready);
    // The ready gate passes on the completed inputs, including worked-out diagonals and tie-line
    // angles, not just the typed ones.
    gate.inputs = gateInputs;
    return gate;
}

}  // namespace quillmark::freeform
