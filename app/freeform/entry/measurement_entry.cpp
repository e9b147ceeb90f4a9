/*
 * Holds the rules of one measurement prompt without any widgets. A typed number is converted to
 * stored units and checked against the document, and applyMeasurementSave then writes it;
 * suggestedEntryTexts goes the other way, from a stored value to field texts. The save does not
 * repeat the check, so a caller has to validate first. Apart from that save, the functions leave
 * the document unchanged.
 */
#include "freeform/entry/measurement_entry.h"

#include <algorithm>
#include <cmath>

#include "freeform/document/project_document.h"
#include "freeform/entry/local_number.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {

namespace {

// The stored curve of a side (curves are keyed by the side index as text), or null.
template <typename Document>
auto* storedCurve(Document& document, int edgeIndex) {
    // Document is deduced with its constness, so a const document yields a pointer to const and
    // the save gets one it can write through. The pointer refers into document.curves and must not
    // be kept across changes to it.
    const std::string key = std::to_string(edgeIndex);
    const auto it = std::ranges::find_if(document.curves,
                                         [&](const auto& entry) { return entry.first == key; });
    return it == document.curves.end() ? nullptr : &it->second;
}

}  // namespace

double valueInStoredUnits(double typed, InputKind kind, FfInputKind mode, LengthInputUnit unit) {
    // Feet and inches were already combined into feet, so the display unit must not be applied
    // again. Other lengths are scaled: 10 links become 10 * 0.66 = 6.6 ft.
    if (kind == InputKind::angle || mode == FfInputKind::ftIn) {
        return typed;
    }
    return typed * lengthUnitFactor(unit);
}

std::optional<std::string> validateMeasurementValue(const MeasurementInputKey& key, double value,
                                                    const ProjectDocument& document) {
    if (key.kind == InputKind::angle) {
        // 0 passes because an empty field reads as 0, and the save writes no value for it. 359.5
        // passes; 360, -5 and NaN are refused.
        if (std::isnan(value) || (value != 0 && !(value > 0 && value < 360))) {
            return std::string(kAngleOutOfRangeMessage);
        }
        return std::nullopt;
    }
    if (key.kind == InputKind::curveStation && value > 0) {
        const auto side = document.numericInputs.find(sideKey(key.index));
        const double chord = side == document.numericInputs.end() ? 0.0 : side->second;
        // An unmeasured side counts as a chord of 0 and refuses any positive station. With a chord
        // of 10, a station of 9.9 passes and 10 is refused.
        if (!(chord > 0) || value >= chord) {
            return std::string(kCurveStationMessage);
        }
    }
    return std::nullopt;
}

CurveType initialCurveType(const ProjectDocument& document, int edgeIndex) {
    const CurveSpec* curve = storedCurve(document, edgeIndex);
    if (curve == nullptr) {
        return CurveType::parabolic;
    }
    // Any stored type text other than "parabolic" is taken as an arc.
    return curve->type == "parabolic" ? CurveType::parabolic : CurveType::arc;
}

SuggestedEntryTexts suggestedEntryTexts(InputKind kind, FfInputKind mode, LengthInputUnit unit,
                                        double value) {
    SuggestedEntryTexts texts;
    // Tested before the mode, so an angle gets the single text even when the mode is feet and
    // inches. putSuggestedValue makes its choice in the same order, and the two must agree.
    if (kind == InputKind::angle) {
        texts.single = formatBengaliDigits(toStringAsFixed(value, 2));
    } else if (mode == FfInputKind::ftIn) {
        const FeetInches split = splitFeetInches(value);
        texts.feet = toStringAsFixed(split.feet, 0);
        texts.inches = toStringAsFixed(split.inches, 0);
    } else {
        texts.single = formatBengaliDigits(formatLengthInUnit(unit, value));
    }
    return texts;
}

bool offersCurvedSideButton(const ProjectDocument& document, const MeasurementInputKey& key,
                            bool canOpenCurveSettings) {
    return key.kind == InputKind::side && storedCurve(document, key.index) == nullptr &&
           canOpenCurveSettings && document.subPlots.empty();
}

bool applyMeasurementSave(ProjectDocument& document, const MeasurementInputKey& key, double value,
                          std::optional<CurveType> changedCurveType) {
    bool changed = false;
    if (value > 0) {
        const std::string text = key.text();
        // Keeps the key from standing in both maps at once. A value of 0, below 0 or NaN skips
        // this block and leaves the earlier entry as it was.
        document.otherInputs.erase(text);
        document.numericInputs[text] = value;
        changed = true;
    }
    if (changedCurveType) {
        // Independent of the value, so a new curve type can be saved with an empty number field.
        // No curve is created when the side has none.
        if (CurveSpec* curve = storedCurve(document, key.index)) {
            curve->type = std::string(enumName(*changedCurveType));
            changed = true;
        }
    }
    return changed;
}

}  // namespace quillmark::freeform
