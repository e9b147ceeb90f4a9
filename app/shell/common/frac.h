#pragma once
// An exact fraction of two unbounded integers, for heirs' shares that must add up exactly.
// Always in lowest terms with the sign on the numerator and a positive denominator; zero is 0/1.

#include <gmpxx.h>

#include <cstddef>
#include <functional>
#include <string>

namespace quillmark {

class Frac {
  public:
    // Throws std::invalid_argument("Frac: zero denominator") when the denominator is zero.
    Frac(const mpz_class& numerator, const mpz_class& denominator);
    Frac(long numerator, long denominator) : Frac(mpz_class(numerator), mpz_class(denominator)) {}

    static const Frac& zero();
    static const Frac& one();

    const mpz_class& numerator() const { return numerator_; }
    const mpz_class& denominator() const { return denominator_; }

    Frac operator+(const Frac& other) const;
    Frac operator-(const Frac& other) const;
    Frac operator*(const Frac& other) const;

    // -1, 0 or 1 by numeric order.
    int compareTo(const Frac& other) const;
    // Lowest terms make equal fields the same as equal values.
    bool operator==(const Frac& other) const {
        return numerator_ == other.numerator_ && denominator_ == other.denominator_;
    }

    // The double nearest the exact value (ties to even), also when numerator and denominator lie
    // beyond the double range on their own: 10^400 / 10^399 is 10.0.
    double toDouble() const;

    // "n" when the denominator is 1, else "n/d".
    std::string toString() const;

    std::size_t hash() const;

  private:
    mpz_class numerator_;
    mpz_class denominator_;
};

}  // namespace quillmark

template <>
struct std::hash<quillmark::Frac> {
    std::size_t operator()(const quillmark::Frac& f) const noexcept { return f.hash(); }
};
