#pragma once
// The traditional 16-ana share notation of the land records: a share written in ana, ganda,
// kora, kranti and til, where the whole plot is 16 ana. Everything is counted in til:
// 1 ana = 20 ganda, 1 ganda = 4 kora, 1 kora = 3 kranti, 1 kranti = 20 til, so 16 ana = 76,800
// til. The operations are pure; every number in their texts is written in Bengali digits.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include "shell/enums/calculator_enums.h"

namespace quillmark::calc {

// The five units in their display order.
using ::quillmark::AnaUnit;

inline constexpr std::array<AnaUnit, 5> kAnaUnits = {AnaUnit::ana, AnaUnit::ganda, AnaUnit::kora,
                                                     AnaUnit::kranti, AnaUnit::til};

inline constexpr std::int64_t kTilPerAna = 4800;
inline constexpr std::int64_t kTilPerGanda = 240;
inline constexpr std::int64_t kTilPerKora = 60;
inline constexpr std::int64_t kTilPerKranti = 20;
// The whole plot, 16 ana.
inline constexpr std::int64_t kWholeTil = 76800;

// The unit's Bengali name ("আনা", "গণ্ডা", "কড়া", "ক্রান্তি", "তিল").
QString anaUnitName(AnaUnit unit);
// Til in one unit.
std::int64_t anaUnitTil(AnaUnit unit);
// The largest count the unit picker offers: 16 ana, 19 ganda, 3 kora, 2 kranti, 19 til. Kora and
// kranti stay within what the symbol notation can write.
int anaUnitLargest(AnaUnit unit);

// A share as five counts. Shares made by fromTil are normalised (ganda < 20, kora < 4,
// kranti < 3, til < 20); a picked share keeps each count as picked.
struct AnaGandaShare {
    std::int64_t ana = 0;
    std::int64_t ganda = 0;
    std::int64_t kora = 0;
    std::int64_t kranti = 0;
    std::int64_t til = 0;

    // ana = til ÷ 4800 truncated toward zero; the rest is the floor remainder split into ganda,
    // kora, kranti and til.
    static AnaGandaShare fromTil(std::int64_t til);

    std::int64_t totalTil() const;
    bool isZero() const { return totalTil() == 0; }
    // The count of one unit.
    std::int64_t count(AnaUnit unit) const;
    // A copy with one unit's count replaced as given (no carrying).
    AnaGandaShare withUnit(AnaUnit unit, std::int64_t value) const;

    // "৮ আনা ০ গণ্ডা ০ কড়া ০ ক্রান্তি ০ তিল": all five counts with their unit words.
    QString fullText() const;
    // The khatian symbol notation: "১ (সম্পূর্ণ)" for exactly 16 ana, "০" for the zero share,
    // else the non-zero parts (ana symbol, ganda + " গণ্ডা", kora symbol, kranti symbol,
    // til + " তিল") joined by blanks.
    QString symbolText() const;

    friend bool operator==(const AnaGandaShare&, const AnaGandaShare&) = default;
};

// The symbol of a count of one unit: the ana symbols for 0-16, the kora symbols for 0-3, the
// kranti symbols for 0-2, "০" for zero ganda or til; any other count in Bengali digits.
QString anaUnitSymbol(AnaUnit unit, std::int64_t count);

// The share as a decimal fraction of the whole: til ÷ 76,800 with six decimals, trailing zeros
// dropped while more than three decimals remain, Bengali digits ("০.৫০০", "০.০০০০১৩").
QString shareFractionText(std::int64_t til);
inline QString decimalShareText(std::int64_t til) {
    return shareFractionText(til);
}

// A number typed into a calculator field: Bengali or ASCII digits, "।" or "." as the mark, ","
// ignored. Empty, unreadable or non-finite text gives no value.
std::optional<double> calculatorNumber(const QString& text);

// A decimal share typed as text: no value counts as 0 and negatives are clamped to 0. A value too
// large to count in whole til (76,800 × value at or above 2^53) also counts as 0, rather than
// overflowing the count.
double decimalShareValue(const QString& text);
// The til of that value: 76,800 × value rounded half away from zero.
std::int64_t decimalShareTil(const QString& text);

// The sum of til over shares given as any range of AnaGandaShare.
template <class Range>
std::int64_t sumTil(const Range& shares) {
    std::int64_t sum = 0;
    for (const AnaGandaShare& share : shares) sum += share.totalTil();
    return sum;
}

// How a set of co-sharers stands against the whole 16 ana.
enum class SixteenAnaBalance { complete, short_, over };
SixteenAnaBalance sixteenAnaBalance(std::int64_t totalTil);
// The shortfall or excess in til (0 when complete).
std::int64_t sixteenAnaDifference(std::int64_t totalTil);

}  // namespace quillmark::calc
