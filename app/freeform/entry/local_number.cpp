/*
 * Turns typed text into numbers and converts between feet and whole feet with inches.
 * parseLocalNumber first rewrites the decimal mark and the Bengali digits, then hands plain ASCII
 * to parseNumberPrefix, which finds the longest number at the start and lets std::from_chars
 * compute it. Trailing text such as a unit is ignored, and input without a number ends as 0. The
 * functions keep no state, and the views they take are not held after the call.
 */
#include "freeform/entry/local_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "freeform/measure/measurement_keys.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length in bytes of the white-space character (as a JavaScript pattern's \s, or as trim()
// sees it) at the start of the UTF-8 text; 0 when there is none.
std::size_t whiteSpaceAt(std::string_view s) {
    if (s.empty()) {
        return 0;
    }
    const auto c = static_cast<unsigned char>(s[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
        return 1;
    }
    // Multi-byte spaces: U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F,
    // U+3000, U+FEFF.
    static constexpr std::string_view kSpaces[] = {"\u00A0", "\u1680", "\u2000", "\u2001", "\u2002",
                                                   "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
                                                   "\u2008", "\u2009", "\u200A", "\u2028", "\u2029",
                                                   "\u202F", "\u205F", "\u3000", "\uFEFF"};
    // The sizes differ, U+00A0 taking two bytes and U+3000 three, so the matched entry's own size
    // is what the caller has to skip.
    for (const auto space : kSpaces) {
        if (s.starts_with(space)) {
            return space.size();
        }
    }
    return 0;
}

std::string_view trimmed(std::string_view s) {
    for (std::size_t n = whiteSpaceAt(s); n > 0; n = whiteSpaceAt(s)) {
        s.remove_prefix(n);
    }
    // From the end: step back over one UTF-8 character at a time while it is a space.
    while (!s.empty()) {
        std::size_t start = s.size() - 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so this walks back to the byte
        // that starts the last one.
        while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
            --start;
        }
        // The space must fill the whole tail. A shorter match would mean that other bytes follow
        // it, and cutting the tail would lose them.
        if (whiteSpaceAt(s.substr(start)) != s.size() - start) {
            break;
        }
        s.remove_suffix(s.size() - start);
    }
    return s;
}

// A matched number whose value lies outside the range of a double: an infinity when its
// magnitude is large, a zero when it is tiny.
double outOfRangeValue(std::string_view number) {
    // std::from_chars reports overflow and underflow with the same error, so the digits are
    // scanned again to tell them apart. The text has already matched the number pattern in
    // parseNumberPrefix.
    const bool negative = number.starts_with('-');
    std::size_t i = (number.starts_with('-') || number.starts_with('+')) ? 1 : 0;
    long long integerDigits = 0;
    bool leading = true;
    long long leadingFractionZeros = 0;
    bool nonZero = false;
    for (; i < number.size() && isAsciiDigit(number[i]); ++i) {
        if (leading && number[i] == '0') continue;
        leading = false;
        nonZero = true;
        ++integerDigits;
    }
    if (i < number.size() && number[i] == '.') {
        ++i;
        for (; i < number.size() && isAsciiDigit(number[i]); ++i) {
            if (!nonZero && number[i] == '0') {
                ++leadingFractionZeros;
            } else {
                nonZero = true;
            }
        }
    }
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        for (; i < number.size() && isAsciiDigit(number[i]); ++i) {
            // The bound keeps a very long exponent from overflowing: the value stays below ten
            // thousand million, already far outside the range of a double, and further digits are
            // skipped.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (number[i] - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }
    // The power of ten of the first non-zero digit. "1e400" has one integer digit, giving 0 + 400
    // = 400 and so infinity; "0.001e-400" has two leading fraction zeros, giving -400 - 2 - 1 =
    // -403 and so zero.
    const long long magnitude =
        integerDigits > 0 ? integerDigits - 1 + exponent : exponent - leadingFractionZeros - 1;
    const double value = nonZero && magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    // The sign is kept on a zero too: "-1e-400" gives -0.0.
    return negative ? -value : value;
}

}  // namespace

std::optional<double> parseNumberPrefix(std::string_view text) {
    std::string_view rest = text;
    for (std::size_t n = whiteSpaceAt(rest); n > 0; n = whiteSpaceAt(rest)) {
        rest.remove_prefix(n);
    }
    // [+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?
    std::size_t i = 0;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) ++i;
    bool matched = false;
    if (i < rest.size() && isAsciiDigit(rest[i])) {
        while (i < rest.size() && isAsciiDigit(rest[i])) ++i;
        if (i < rest.size() && rest[i] == '.') ++i;
        while (i < rest.size() && isAsciiDigit(rest[i])) ++i;
        // Set only after a digit was seen, so a lone sign, a lone point or "e5" does not count as
        // a number.
        matched = true;
    } else if (i + 1 < rest.size() && rest[i] == '.' && isAsciiDigit(rest[i + 1])) {
        ++i;
        while (i < rest.size() && isAsciiDigit(rest[i])) ++i;
        matched = true;
    }
    if (matched) {
        // The exponent is tried with a second index and taken over only when it has a digit. "2e"
        // and "2e+" therefore give 2, with the rest treated as trailing text.
        std::size_t j = i;
        if (j < rest.size() && (rest[j] == 'e' || rest[j] == 'E')) {
            ++j;
            if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) ++j;
            if (j < rest.size() && isAsciiDigit(rest[j])) {
                while (j < rest.size() && isAsciiDigit(rest[j])) ++j;
                i = j;
            }
        }
        const std::string_view number = rest.substr(0, i);
        // from_chars takes neither a "+" nor a mantissa ending in "."; neither changes the value.
        std::string plain(number.substr(number.starts_with('+') ? 1 : 0));
        // A point with no digit after it is dropped: "5." becomes "5" and "5.e2" becomes "5e2",
        // which is 500. In ".5" and "5.25" it stays.
        const auto point = plain.find('.');
        if (point != std::string::npos &&
            (point + 1 == plain.size() || !isAsciiDigit(plain[point + 1]))) {
            plain.erase(point, 1);
        }
        double value = 0;
        const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
        if (error == std::errc::result_out_of_range) {
            return outOfRangeValue(number);
        }
        if (error == std::errc() && end == plain.data() + plain.size()) {
            return value;
        }
    }
    // Reached when no digits matched, as with "-Infinity", where the scan stops after the sign.
    // The match is case-sensitive and also accepts trailing text.
    const std::string_view t = trimmed(text);
    if (t.starts_with("Infinity") || t.starts_with("+Infinity")) {
        return std::numeric_limits<double>::infinity();
    }
    if (t.starts_with("-Infinity")) {
        return -std::numeric_limits<double>::infinity();
    }
    return std::nullopt;
}

double parseLocalNumber(std::string_view text) {
    // Owns the converted text for as long as parseNumberPrefix reads it through a view. "৫।৫"
    // arrives there as "5.5".
    const std::string latin = bengaliToAsciiDigits(normaliseDecimalMark(text));
    return numberOrZero(parseNumberPrefix(latin));
}

double lengthUnitFactor(LengthInputUnit unit) {
    return feetPerUnit(unit);
}

double feetFromFeetInches(std::string_view feetText, std::string_view inchText) {
    // Each part is parsed alone, so an empty field counts as 0 and inches may exceed 11: "5" and
    // "18" give 6.5. A minus sign on the feet does not reach the inches: "-5" and "6" give -4.5.
    return parseLocalNumber(feetText) + parseLocalNumber(inchText) / 12;
}

FeetInches splitFeetInches(double feet) {
    if (!std::isfinite(feet)) {
        return {};
    }
    // Rounding before splitting keeps the inches below 12: 5.99 ft is 71.88 inches, rounded to 72,
    // which is 6 ft 0 in and not 5 ft 12 in.
    const double total = roundHalfUp(feet * 12);
    // A finite length can still overflow when multiplied by 12, for example 1e308.
    if (!std::isfinite(total)) {
        return {};
    }
    // floor, not truncation, keeps the inches from going negative: -0.5 ft is -6 inches, split
    // into -1 ft and 6 in.
    const double whole = std::floor(total / 12);
    return {whole, total - whole * 12};
}

}  // namespace quillmark::freeform
