/*
 * Turns numbers into the tool's texts and typed texts back into numbers. The Bengali writers build
 * an ASCII text first and swap the digits last. The readers strip white space and a sign, measure
 * how far a number reaches with the scanners in the unnamed namespace, and pass just that span to
 * asciiDecimalValue. parseFeetInches converts Bengali digits itself; the other readers match ASCII
 * digits, so Bengali input has to go through bengaliDigitsToAscii first. The one piece of shared
 * state is the "C" numeric locale.
 */
#include "tools/tetrawise/solver/tw_number_text.h"

#include <locale.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::tetrawise {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// U+0085 is not in this set although Unicode counts it as white space, so a text ending in it is
// not trimmed.
bool isTwWhiteSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

// The code point starting at `pos` and its byte length; a malformed byte counts as one
// non-space character.
std::pair<char32_t, std::size_t> codePointAt(std::string_view text, std::size_t pos) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return {0xFFFD, 1};
    }
    // A sequence cut short by the end of the view must not be read past it. Returning a length of
    // 1 here, as for other malformed bytes, keeps the loops of the callers moving forward.
    if (pos + len > text.size()) return {0xFFFD, 1};
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[pos + k]);
        if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
        // Each continuation byte adds six bits. The bytes E0 A7 A7 start with 0, then give 0x27,
        // then 0x27 * 64 + 0x27 = 0x9E7, the Bengali digit one.
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, len};
}

// Length of the white space at the start of `text`.
std::size_t leadingSpaceBytes(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto [cp, len] = codePointAt(text, pos);
        if (!isTwWhiteSpace(cp)) break;
        pos += len;
    }
    return pos;
}

// Length of the text without the white space at its end.
std::size_t withoutTrailingSpace(std::string_view text) {
    // Walk forwards, remembering where the last non-space code point ended.
    std::size_t pos = 0;
    // Stays 0 for an empty or all-space text, so nothing is kept. Inner spaces survive because a
    // later character moves it on: "a b " gives 3.
    std::size_t end = 0;
    while (pos < text.size()) {
        const auto [cp, len] = codePointAt(text, pos);
        pos += len;
        if (!isTwWhiteSpace(cp)) end = pos;
    }
    return end;
}

std::size_t digitRun(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && isAsciiDigit(text[end])) ++end;
    return end - pos;
}

// Length of the decimal number "(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?" at `pos`, 0 when none.
std::size_t decimalNumberLength(std::string_view text, std::size_t pos) {
    std::size_t p = pos;
    const std::size_t intDigits = digitRun(text, p);
    p += intDigits;
    if (intDigits > 0) {
        // After digits the point may stand alone, so "5." has length 2. Without digits before it,
        // the branch below demands at least one after it, so "." has length 0.
        if (p < text.size() && text[p] == '.') {
            ++p;
            p += digitRun(text, p);
        }
    } else {
        if (p >= text.size() || text[p] != '.') return 0;
        const std::size_t frac = digitRun(text, p + 1);
        if (frac == 0) return 0;
        p += 1 + frac;
    }
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < text.size() && (text[q] == '+' || text[q] == '-')) ++q;
        const std::size_t expDigits = digitRun(text, q);
        // The exponent counts only when it has a digit. "12e+" has length 2, which makes
        // parseFullDouble refuse the text while parseLeadingNumber returns 12.
        if (expDigits > 0) p = q + expDigits;
    }
    return p - pos;
}

locale_t cLocale() {
    // Made on the first call and kept for the life of the process. Plain strtod would follow the
    // process locale, and one with a decimal comma would stop reading at the point.
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

std::string plainNumberText(double value) { return jsNumberText(value); }

std::string plainNumberText(std::int64_t value) { return std::to_string(value); }

std::string formatBengaliNumber(double value) { return formatBengaliDigits(jsNumberText(value)); }

std::string formatBengaliNumber(std::int64_t value) {
    return formatBengaliDigits(std::string_view(std::to_string(value)));
}

std::string formatBengaliNumber(std::string_view text) { return formatBengaliDigits(text); }

std::string formatBengaliFixed(int decimals, double value) {
    if (std::isnan(value)) return formatBengaliDigits("0");
    return formatBengaliDigits(toStringAsFixed(value, std::clamp(decimals, 0, 20)));
}

std::string trimmedNumberText(double value) {
    if (!std::isfinite(value)) return formatBengaliDigits(jsNumberText(value));
    if (value == std::round(value)) {
        // Negative zero also compares equal to 0, so it loses its sign here.
        if (value == 0) return formatBengaliDigits("0");
        if (std::fabs(value) >= 1e21) return formatBengaliDigits(jsNumberText(value));
        return formatBengaliDigits(toStringAsFixed(value, 0));
    }
    // With two decimals there is a point in the text, which stops the loop before it can eat zeros
    // of the whole part. 3.999 becomes "4.00", then "4.", then "4".
    std::string text = toStringAsFixed(value, 2);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return formatBengaliDigits(text);
}

std::string bengaliDigitsToAscii(std::string_view text) { return bengaliToAsciiDigits(text); }

// The result is a view into the caller's text and is valid only as long as that text is.
std::string_view trimTwWhiteSpace(std::string_view text, bool leading, bool trailing) {
    if (leading) text.remove_prefix(leadingSpaceBytes(text));
    if (trailing) text = text.substr(0, withoutTrailingSpace(text));
    return text;
}

double asciiDecimalValue(std::string_view text) {
    // The copy supplies the terminating zero that strtod_l needs; a view may be followed directly
    // by more digits that do not belong to the number.
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, cLocale());
}

bool parseFullDouble(std::string_view text, double& out) {
    text = trimTwWhiteSpace(text);
    if (text.empty()) return false;
    double sign = 1;
    std::string_view body = text;
    if (body.front() == '+' || body.front() == '-') {
        sign = body.front() == '-' ? -1 : 1;
        body.remove_prefix(1);
    }
    if (body == "NaN") {
        out = kNaN;
        return true;
    }
    if (body == "Infinity") {
        out = sign * kInf;
        return true;
    }
    // The scanned length must cover the whole body. This refuses "12abc" and also "0x10", which
    // strtod_l alone would read as hexadecimal. A false return leaves `out` untouched.
    if (body.empty() || decimalNumberLength(body, 0) != body.size()) return false;
    out = sign * asciiDecimalValue(body);
    return true;
}

double parseLeadingInt(std::string_view text) {
    text = trimTwWhiteSpace(text, true, false);
    double sign = 1;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    const std::size_t digits = digitRun(text, 0);
    if (digits == 0) return kNaN;
    // The digits are read as a double, so a very long run loses precision or becomes infinite
    // instead of wrapping round.
    return sign * asciiDecimalValue(text.substr(0, digits));
}

double parseLeadingNumber(std::string_view text) {
    text = trimTwWhiteSpace(text, true, false);
    double sign = 1;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    // Only the first eight characters are compared, so text after the word is ignored as it is
    // after a number. A shorter text simply fails to match.
    if (text.substr(0, 8) == "Infinity") return sign * kInf;
    const std::size_t length = decimalNumberLength(text, 0);
    if (length == 0) return kNaN;
    return sign * asciiDecimalValue(text.substr(0, length));
}

double parseFeetInches(std::string_view text) {
    const std::string ascii = bengaliDigitsToAscii(text);
    // `t` points into `ascii`, which therefore has to be a named local that lives to the end of
    // the function.
    const std::string_view t = trimTwWhiteSpace(ascii);
    // "\d+(\.\d{0,2})?" or "\.\d{1,2}", and nothing else.
    const std::size_t feetDigits = digitRun(t, 0);
    std::size_t pos = feetDigits;
    bool hasPoint = false;
    std::size_t inchDigits = 0;
    if (pos < t.size() && t[pos] == '.') {
        hasPoint = true;
        inchDigits = digitRun(t, pos + 1);
        pos += 1 + inchDigits;
    }
    if (pos != t.size() || t.empty()) return 0;
    if (inchDigits > 2) return 0;
    if (feetDigits == 0 && (!hasPoint || inchDigits == 0)) return 0;

    double feet = feetDigits > 0 ? parseLeadingInt(t.substr(0, feetDigits)) : kNaN;
    if (std::isnan(feet)) feet = 0;
    // A negative value means no inches were given. For "12." parseLeadingInt gets an empty text
    // and returns NaN; both comparisons below are then false and the result is 12.
    double inches = -1;
    if (hasPoint) inches = parseLeadingInt(t.substr(feetDigits + 1));
    // Twelve or more inches carry over into feet. "10.50" has 50 inches: 4 feet are added, 2
    // inches remain, and the result is 14 + 2/12.
    if (inches >= 12) {
        feet += std::floor(inches / 12);
        inches = std::fmod(inches, 12);
    }
    return inches >= 0 ? feet + inches / 12 : feet;
}

}  // namespace quillmark::tetrawise
