#include "calculators/inheritance/share_fractions.h"

#include <string>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark {

Frac fracTimesInt(const Frac& f, const mpz_class& n) {
    return Frac(mpz_class(f.numerator() * n), f.denominator());
}

Frac fracDivInt(const Frac& f, const mpz_class& n) {
    return Frac(f.numerator(), mpz_class(f.denominator() * n));
}

Frac fracDiv(const Frac& a, const Frac& b) {
    return Frac(mpz_class(a.numerator() * b.denominator()),
                mpz_class(a.denominator() * b.numerator()));
}

Frac fracOf(std::int64_t a, std::int64_t b) {
    return Frac(mpz_class(static_cast<long>(a)), mpz_class(static_cast<long>(b)));
}

bool fracGreater(const Frac& a, const Frac& b) {
    return a.compareTo(b) > 0;
}
bool fracIsPositive(const Frac& f) {
    return sgn(f.numerator()) > 0;
}
bool fracIsZero(const Frac& f) {
    return sgn(f.numerator()) == 0;
}
bool fracIsNegative(const Frac& f) {
    return sgn(f.numerator()) < 0;
}

Frac sumFracs(const std::vector<Frac>& fracs) {
    Frac sum = Frac::zero();
    for (const Frac& f : fracs) sum = sum + f;
    return sum;
}

mpz_class denominatorLcm(const std::vector<Frac>& fracs) {
    mpz_class lcm = 1;
    for (const Frac& f : fracs) {
        mpz_lcm(lcm.get_mpz_t(), lcm.get_mpz_t(), f.denominator().get_mpz_t());
    }
    return lcm;
}

std::string shareInCommonDenominator(const Frac& f, const mpz_class& commonDenominator) {
    mpz_class scaled = f.numerator() * commonDenominator;
    mpz_class quotient;
    mpz_tdiv_q(quotient.get_mpz_t(), scaled.get_mpz_t(), f.denominator().get_mpz_t());
    return formatBengaliDigits(quotient.get_str() + "/" + commonDenominator.get_str());
}

std::string formatFracBengali(const Frac& f) {
    return formatBengaliDigits(f.toString());
}

std::string formatSharePercent(const Frac& f) {
    // The share's value as a double, in percent to six places, rounded from the double's exact
    // value as the runtime's fixed notation does: a tie at the sixth place goes up.
    std::string text = toStringAsFixed(f.toDouble() * 100, 6);
    if (text.find('.') != std::string::npos) {
        while (text.ends_with('0')) text.pop_back();
        if (text.ends_with('.')) text.pop_back();
    }
    // A value that rounds to zero is shown without its sign.
    if (text == "-0") text = "0";
    return formatBengaliDigits(text) + "%";
}

}  // namespace quillmark
