#include "shell/common/number_text.h"

#include <gmpxx.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

namespace quillmark {
namespace {

// A finite non-zero double as 0.d1...dk x 10^n with the shortest digits that read back to it.
struct ShortestDecimal {
    bool negative = false;
    std::string digits;
    int n = 0;
};

ShortestDecimal shortestDecimal(double value) {
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    ShortestDecimal out;
    const char* p = buffer;
    const char* end = written.ptr;
    if (p < end && *p == '-') {
        out.negative = true;
        ++p;
    }
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.') out.digits.push_back(*p);
    }
    int exponent = 0;
    if (p < end) {
        ++p;  // 'e'
        if (p < end && *p == '+') ++p;
        std::from_chars(p, end, exponent);
    }
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    out.n = exponent + 1;
    return out;
}

// The special values both text forms share; returns false for a finite non-zero value.
bool specialText(double value, std::string& out) {
    if (std::isnan(value)) {
        out = "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out = value > 0 ? "Infinity" : "-Infinity";
        return true;
    }
    return false;
}

// The shared layout; `wholeSuffix` is appended to whole values written without a point.
std::string layoutShortest(double value, const char* wholeSuffix) {
    const ShortestDecimal d = shortestDecimal(value);
    const int k = static_cast<int>(d.digits.size());
    const int n = d.n;
    std::string out = d.negative ? "-" : "";
    if (k <= n && n <= 21) {
        out += d.digits;
        out.append(static_cast<std::size_t>(n - k), '0');
        out += wholeSuffix;
    } else if (0 < n && n <= 21) {
        out += d.digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += d.digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += d.digits;
    } else {
        out += d.digits[0];
        if (k > 1) {
            out += '.';
            out += d.digits.substr(1);
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

// The powers of ten a value of a few decimals is scaled by; each is exact as a double.
constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};

// Writes a value that some decimal of at most six decimals reads back to, the way jsNumberText
// would, without the shortest-digits search: a drawing's coordinates are mostly such values.
// Returns false (nothing written) for any other value.
//
// Why it is the same text: for a whole m below 2^53 and 10^k exact, m / 10^k in doubles is the
// correctly rounded quotient, so it equals `value` exactly when the decimal m x 10^-k reads back
// to it. Below 2^50 a double's rounding interval, scaled by 10^k, is at most a quarter wide, so
// only the whole number nearest to value x 10^k can read back, and no two can: the first k that
// reads back gives the one shortest digit string, as the search would find it. Such a value lies
// between 1e-6 and 1e21, where jsNumberText writes fixed notation.
bool appendFewDecimals(std::string& out, double value) {
    const double magnitude = std::fabs(value);
    for (int k = 0; k < static_cast<int>(std::size(kPowersOfTen)); ++k) {
        const double scaled = magnitude * kPowersOfTen[k];
        if (!(scaled < 0x1p50)) return false;
        const double whole = std::nearbyint(scaled);
        if (whole / kPowersOfTen[k] != magnitude) continue;
        const auto digits = static_cast<std::uint64_t>(whole);
        // A last digit 0 would have read back with a decimal fewer.
        if (k > 0 && digits % 10 == 0) return false;
        const auto unit = static_cast<std::uint64_t>(kPowersOfTen[k]);
        char text[40];
        char* at = text;
        if (value < 0) *at++ = '-';
        at = std::to_chars(at, text + sizeof text, digits / unit).ptr;
        if (k > 0) {
            *at++ = '.';
            std::uint64_t fraction = digits % unit;
            for (int i = k - 1; i >= 0; --i) {
                at[i] = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
            at += k;
        }
        out.append(text, at);
        return true;
    }
    return false;
}

}  // namespace

std::string jsNumberText(double value) {
    std::string special;
    if (specialText(value, special)) return special;
    if (value == 0) return "0";
    return layoutShortest(value, "");
}

void appendJsNumberText(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    if (value == 0) {
        out += '0';
        return;
    }
    if (appendFewDecimals(out, value)) return;
    // The shortest digits as d.ddde±x, laid out as layoutShortest lays out shortestDecimal's.
    char scientific[64];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, value,
                                       std::chars_format::scientific);
    const char* p = scientific;
    const char* const end = written.ptr;
    const bool negative = *p == '-';
    if (negative) ++p;
    char digits[32];
    int k = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.') digits[k++] = *p;
    }
    int exponent = 0;
    if (p < end) {
        ++p;
        if (p < end && *p == '+') ++p;
        std::from_chars(p, end, exponent);
    }
    while (k > 1 && digits[k - 1] == '0') --k;
    const int n = exponent + 1;
    // At most a sign, "0.", five zeros and 17 digits, or 21 digits, or d.ddde-324.
    char text[64];
    char* at = text;
    if (negative) *at++ = '-';
    const auto copy = [&at](const char* from, int count) {
        for (int i = 0; i < count; ++i) *at++ = from[i];
    };
    if (k <= n && n <= 21) {
        copy(digits, k);
        for (int i = k; i < n; ++i) *at++ = '0';
    } else if (0 < n && n <= 21) {
        copy(digits, n);
        *at++ = '.';
        copy(digits + n, k - n);
    } else if (-6 < n && n <= 0) {
        *at++ = '0';
        *at++ = '.';
        for (int i = 0; i < -n; ++i) *at++ = '0';
        copy(digits, k);
    } else {
        *at++ = digits[0];
        if (k > 1) {
            *at++ = '.';
            copy(digits + 1, k - 1);
        }
        *at++ = 'e';
        *at++ = n - 1 >= 0 ? '+' : '-';
        at = std::to_chars(at, text + sizeof text, std::abs(n - 1)).ptr;
    }
    out.append(text, at);
}

std::string runtimeDoubleText(double value) {
    std::string special;
    if (specialText(value, special)) return special;
    // Zero has no sign in any text the program shows or writes.
    if (value == 0) return "0.0";
    return layoutShortest(value, ".0");
}

std::string toStringAsFixed(double value, int fractionDigits) {
    if (fractionDigits < 0 || fractionDigits > 20) {
        throw std::out_of_range("fractionDigits must lie in 0..20, got " +
                                std::to_string(fractionDigits));
    }
    std::string special;
    if (specialText(value, special)) return special;
    if (std::fabs(value) >= 1e21) return runtimeDoubleText(value);

    // |value| = mantissa x 2^exponent exactly; scale by 10^digits and round the exact quotient.
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(value), &binaryExponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const long exponent = binaryExponent - 53;

    mpz_class scaled(static_cast<unsigned long>(mantissa));
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(fractionDigits));
    scaled *= power;
    if (exponent >= 0) {
        mpz_mul_2exp(scaled.get_mpz_t(), scaled.get_mpz_t(), static_cast<mp_bitcnt_t>(exponent));
    } else {
        const auto shift = static_cast<mp_bitcnt_t>(-exponent);
        // The remainder is at least half the divisor exactly when the bit below the cut is set.
        const bool roundUp = mpz_tstbit(scaled.get_mpz_t(), shift - 1) != 0;
        mpz_fdiv_q_2exp(scaled.get_mpz_t(), scaled.get_mpz_t(), shift);
        if (roundUp) scaled += 1;
    }

    std::string digits = scaled.get_str();
    const auto fractionLength = static_cast<std::size_t>(fractionDigits);
    if (digits.size() <= fractionLength) digits.insert(0, fractionLength + 1 - digits.size(), '0');
    // A value that rounds to zero is written without a sign: "-0.00" reads as a debt of nothing.
    std::string out = std::signbit(value) && scaled != 0 ? "-" : "";
    out += digits.substr(0, digits.size() - fractionLength);
    if (fractionLength > 0) {
        out += '.';
        out += digits.substr(digits.size() - fractionLength);
    }
    return out;
}

bool mayReadAsNonFinite(std::string_view text) {
    if (text.size() > 300) return true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'n' || c == 'N' || c == 'i' || c == 'I') return true;
        if (c == 'e' || c == 'E') {
            std::size_t j = i + 1;
            if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
            std::size_t digits = 0;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++digits;
            if (digits >= 3) return true;
        }
    }
    return false;
}

}  // namespace quillmark
