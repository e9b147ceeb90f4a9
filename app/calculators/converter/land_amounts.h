#pragma once
// Land amounts as the converter reads, converts and writes them: typed amounts (Bengali or Latin
// digits, group commas, several minus signs, decimals, fractions and mixed fractions), the way
// through square feet, fixed-decimal texts with thousands grouping, the acre–bigha–katha split
// and the small texts built from these. None of it keeps state.
//
// Texts are UTF-8. A text that is not an amount reads as NaN.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "calculators/converter/land_units.h"

class QDateTime;

namespace quillmark {

// An area split into whole acres, bighas and kathas of a preset and the square feet left over.
struct LandBreakdown {
    std::int64_t acres = 0;
    std::int64_t bighas = 0;
    std::int64_t kathas = 0;
    double restSqft = 0;

    bool operator==(const LandBreakdown&) const = default;
};

// What a conversion request gave: the amount in square feet and the text describing it.
struct ConversionResult {
    double sqft = 0;
    std::string label;

    bool operator==(const ConversionResult&) const = default;
};

// Bengali digits made ASCII, the dashes "−", "–", "—" made "-", "," and "٬" removed, white
// space runs made one space, the ends trimmed. No text counts as "".
std::string normaliseAmountText(const std::optional<std::string>& text);

// The amount: 0 for an empty text, NaN when the text is not an amount. Reads a mixed fraction
// ("2 1/2", "-2 1/2" is −2.5), a fraction ("1.5/3") or a plain number (".5", "+3"); "." is the
// only decimal mark.
double parseLandAmount(const std::optional<std::string>& text);

// NaN when the amount is not finite, else amount × the unit's size.
double toSquareFeet(LucUnit unit, const KathaPreset& preset, double amount);
// NaN when sqft is not finite, else sqft ÷ the unit's size.
double fromSquareFeet(LucUnit unit, const KathaPreset& preset, double sqft);

// The value with `decimals` (clamped to 0..6) fixed decimals, halves away from zero, trailing
// zeros and point removed, "," between thousands, never "-0"; "" when the value is not finite.
std::string formatLandNumber(int decimals, double value);
// formatLandNumber, with Bengali digits when asked.
std::string formatLandAmount(int decimals, bool bengali, double value);
// The amount, a space and the unit's short label.
std::string formatAmountWithUnit(LucUnit unit, int decimals, bool bengali, double value);

LandBreakdown splitAcreBighaKatha(const KathaPreset& preset, double sqft);
// "১ একর + ৮ কাঠা + ৬৮০ বর্গফুট": acres, bighas, kathas and the rest in square feet, the
// parts that are above 0 only ("০ বর্গফুট" when none is).
std::string combinedExpression(const KathaPreset& preset, int decimals, bool bengali, double sqft);

// "১ কাঠা = ৭২০ বর্গফুট · ২০ কাঠা = ১ বিঘা".
std::string presetSizeLine(const KathaPreset& preset, bool bengali);

// Converts one typed amount in `from`; nothing when it is not an amount or is negative.
std::optional<ConversionResult> convertSingleAmount(const std::optional<std::string>& text,
                                                    LucUnit from, const KathaPreset& preset,
                                                    int decimals, bool bengali);
// Totals the typed amounts of the mixed fields (acre, bigha, katha, shotok, sqft; a missing
// field counts as empty); nothing when one is not an amount or is negative.
std::optional<ConversionResult> totalMixedAmounts(const std::map<LucUnit, std::string>& texts,
                                                  const KathaPreset& preset, int decimals,
                                                  bool bengali);

// "১৪ মার্চ, ৯:০৫ PM" in local time.
std::string historyTimeText(const QDateTime& dateTime);
std::string historyTimeText(std::int64_t epochMicros);

}  // namespace quillmark
