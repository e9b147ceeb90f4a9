#pragma once
// Exact-fraction operations and texts shared by both heir-share engines, the estate rows and the
// later phases. Every result is a reduced Frac; nothing here rounds except the two texts that say
// so.

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/common/frac.h"

namespace quillmark {

// f × n, reduced.
Frac fracTimesInt(const Frac& f, const mpz_class& n);
inline Frac fracTimesInt(const Frac& f, std::int64_t n) {
    return fracTimesInt(f, mpz_class(static_cast<long>(n)));
}
// f ÷ n, reduced; n must not be 0 (the Frac constructor throws on a zero denominator).
Frac fracDivInt(const Frac& f, const mpz_class& n);
inline Frac fracDivInt(const Frac& f, std::int64_t n) {
    return fracDivInt(f, mpz_class(static_cast<long>(n)));
}
// a ÷ b, reduced; b must not be 0.
Frac fracDiv(const Frac& a, const Frac& b);
// a / b of two whole numbers (b = 1 when not given), reduced.
Frac fracOf(std::int64_t a, std::int64_t b = 1);

bool fracGreater(const Frac& a, const Frac& b);
bool fracIsPositive(const Frac& f);
bool fracIsZero(const Frac& f);
bool fracIsNegative(const Frac& f);

// The sum from 0, adding in sequence order; empty gives 0.
Frac sumFracs(const std::vector<Frac>& fracs);
// The least common multiple of the denominators, from 1; empty gives 1.
mpz_class denominatorLcm(const std::vector<Frac>& fracs);

// n/d written over the common denominator N: (n × N) integer-divided by d, "/", N, in Bengali
// digits. The division truncates toward zero.
std::string shareInCommonDenominator(const Frac& f, const mpz_class& commonDenominator);

// "n/d" (or "n" for a whole value) in Bengali digits.
std::string formatFracBengali(const Frac& f);

// The value × 100 with 6 decimals (rounded half away from zero on the exact value), trailing
// zeros and then a trailing point removed, in Bengali digits, followed by "%": 1/3 gives
// "৩৩.৩৩৩৩৩৩%", 1/2 gives "৫০%".
std::string formatSharePercent(const Frac& f);

}  // namespace quillmark
