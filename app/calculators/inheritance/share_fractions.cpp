#include "calculators/inheritance/share_fractions.h"

#include "shell/common/bengali_text.h"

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
    // value × 100 × 10^6, rounded half away from zero, as an integer count of millionths of a
    // percent.
    const mpz_class scaled = f.numerator() * 100'000'000;
    const mpz_class magnitude = abs(scaled);
    mpz_class rounded;
    mpz_class twice = magnitude * 2 + f.denominator();
    mpz_class twiceDen = f.denominator() * 2;
    mpz_fdiv_q(rounded.get_mpz_t(), twice.get_mpz_t(), twiceDen.get_mpz_t());
    const bool negative = scaled < 0 && rounded != 0;

    std::string digits = rounded.get_str();
    if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - 6);
    std::string fraction = digits.substr(digits.size() - 6);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string text = (negative ? "-" : "") + whole;
    if (!fraction.empty()) text += "." + fraction;
    return formatBengaliDigits(text) + "%";
}

}  // namespace quillmark
