#include "shell/common/frac.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace quillmark {
namespace {

// The seed is 0, 1 or 2 for a negative, zero or positive value, because the limbs hold just the
// magnitude: 5 and -5 differ by their seed.
std::size_t hashOf(const mpz_class& value) {
    std::size_t h = static_cast<std::size_t>(mpz_sgn(value.get_mpz_t()) + 1);
    const std::size_t limbs = mpz_size(value.get_mpz_t());
    for (std::size_t i = 0; i < limbs; ++i) {
        const auto limb =
            static_cast<std::size_t>(mpz_getlimbn(value.get_mpz_t(), static_cast<mp_size_t>(i)));
        h ^= limb + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
    return h;
}

}  // namespace

Frac::Frac(const mpz_class& numerator, const mpz_class& denominator)
    : numerator_(numerator), denominator_(denominator) {
    if (denominator_ == 0) throw std::invalid_argument("Frac: zero denominator");
    if (denominator_ < 0) {
        numerator_ = -numerator_;
        denominator_ = -denominator_;
    }
    if (numerator_ == 0) {
        denominator_ = 1;
        return;
    }
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), numerator_.get_mpz_t(), denominator_.get_mpz_t());
    if (g != 1) {
        // mpz_divexact is valid only for a division without remainder, which the common divisor
        // guarantees. 6/-8 becomes -6/8 above and -3/4 here.
        mpz_divexact(numerator_.get_mpz_t(), numerator_.get_mpz_t(), g.get_mpz_t());
        mpz_divexact(denominator_.get_mpz_t(), denominator_.get_mpz_t(), g.get_mpz_t());
    }
}

const Frac& Frac::zero() {
    static const Frac value(0, 1);
    return value;
}

const Frac& Frac::one() {
    static const Frac value(1, 1);
    return value;
}

Frac Frac::operator+(const Frac& other) const {
    // 1/6 + 1/3 gives 9/18, which the constructor reduces to 1/2.
    return Frac(mpz_class(numerator_ * other.denominator_ + other.numerator_ * denominator_),
                mpz_class(denominator_ * other.denominator_));
}

Frac Frac::operator-(const Frac& other) const {
    return Frac(mpz_class(numerator_ * other.denominator_ - other.numerator_ * denominator_),
                mpz_class(denominator_ * other.denominator_));
}

Frac Frac::operator*(const Frac& other) const {
    return Frac(mpz_class(numerator_ * other.numerator_),
                mpz_class(denominator_ * other.denominator_));
}

int Frac::compareTo(const Frac& other) const {
    // Cross-multiplying keeps the order because both denominators are positive; 1/2 against 2/3
    // compares 3 with 4 and gives -1.
    const int c =
        cmp(mpz_class(numerator_ * other.denominator_), mpz_class(other.numerator_ * denominator_));
    return (c > 0) - (c < 0);
}

double Frac::toDouble() const {
    // Converting numerator and denominator to doubles first would give inf/inf = NaN once both
    // pass the double range, and rounds twice even below it. Instead the exact quotient is cut to
    // the double's precision at its own binary exponent and rounded once, half to even.
    if (numerator_ == 0) return 0.0;
    const mpz_class magnitude = abs(numerator_);
    const bool negative = numerator_ < 0;

    // e with 2^e <= |n|/d < 2^(e+1).
    long e = static_cast<long>(mpz_sizeinbase(magnitude.get_mpz_t(), 2)) -
             static_cast<long>(mpz_sizeinbase(denominator_.get_mpz_t(), 2));
    {
        mpz_class lhs = magnitude;
        mpz_class rhs = denominator_;
        if (e >= 0) {
            mpz_mul_2exp(rhs.get_mpz_t(), rhs.get_mpz_t(), static_cast<mp_bitcnt_t>(e));
        } else {
            mpz_mul_2exp(lhs.get_mpz_t(), lhs.get_mpz_t(), static_cast<mp_bitcnt_t>(-e));
        }
        // The difference of the bit lengths is either e or one too high. For 1/3 it is 1 - 2 = -1;
        // 2 < 3 then lowers it to -2, as 1/4 <= 1/3 < 1/2.
        if (lhs < rhs) --e;
    }
    const double signedInfinity = negative ? -std::numeric_limits<double>::infinity()
                                           : std::numeric_limits<double>::infinity();
    if (e > 1023) return signedInfinity;

    // Value of the last kept bit: 2^(e-52) for normal results, 2^-1074 for subnormal ones.
    const long lastBit = std::max(e - 52, -1074L);
    mpz_class num = magnitude;
    mpz_class den = denominator_;
    // Scales one side so that the integer quotient counts units of 2^lastBit. 1/3 has lastBit -54,
    // so 2^54 is divided by 3.
    if (lastBit < 0) {
        mpz_mul_2exp(num.get_mpz_t(), num.get_mpz_t(), static_cast<mp_bitcnt_t>(-lastBit));
    } else {
        mpz_mul_2exp(den.get_mpz_t(), den.get_mpz_t(), static_cast<mp_bitcnt_t>(lastBit));
    }
    mpz_class quotient;
    mpz_class remainder;
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
    // Twice the remainder against the divisor tells below, at or above half without a fraction; a
    // tie rounds up only an odd quotient.
    const int half = cmp(mpz_class(remainder * 2), den);
    if (half > 0 || (half == 0 && mpz_odd_p(quotient.get_mpz_t()))) quotient += 1;

    // At most 2^53 here, so the conversion is exact and ldexp only scales (or overflows to inf).
    const double result = std::ldexp(quotient.get_d(), static_cast<int>(lastBit));
    return negative ? -result : result;
}

std::string Frac::toString() const {
    if (denominator_ == 1) return numerator_.get_str();
    return numerator_.get_str() + "/" + denominator_.get_str();
}

std::size_t Frac::hash() const {
    // Equal values have equal fields after reduction, so they hash alike.
    return hashOf(numerator_) * 31 + hashOf(denominator_);
}

}  // namespace quillmark
