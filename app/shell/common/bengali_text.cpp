#include "shell/common/bengali_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "shell/common/number_text.h"

namespace quillmark {
namespace {

// Bengali digit zero is U+09E6, "\xE0\xA7\xA6" in UTF-8; the ten digits differ in the last byte.
constexpr unsigned char kBengaliLead0 = 0xE0;
constexpr unsigned char kBengaliLead1 = 0xA7;
constexpr unsigned char kBengaliZeroLast = 0xA6;
// The danda U+0964.
constexpr std::string_view kDanda = "\xE0\xA5\xA4";

bool isBengaliDigitAt(std::string_view text, std::size_t i) {
    if (i + 2 >= text.size()) return false;
    const auto b0 = static_cast<unsigned char>(text[i]);
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    return b0 == kBengaliLead0 && b1 == kBengaliLead1 && b2 >= kBengaliZeroLast &&
           b2 <= kBengaliZeroLast + 9;
}

// White space trimmed from typed numbers: the Unicode spaces, line breaks and the BOM.
bool isTrimmedSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Length of the well-formed UTF-8 sequence at `i` and its code point; 0 when ill-formed.
std::size_t decodeAt(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    return len;
}

// The start of the last code point ending at `end` (exclusive); end when none decodes cleanly.
std::size_t lastCodePointStart(std::string_view s, std::size_t begin, std::size_t end) {
    std::size_t i = end;
    while (i > begin && end - i < 4) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return i;
    }
    return end;
}

std::string_view trimSpace(std::string_view s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    char32_t cp = 0;
    while (begin < end) {
        const std::size_t len = decodeAt(s, begin, cp);
        if (len == 0 || !isTrimmedSpace(cp)) break;
        begin += len;
    }
    while (end > begin) {
        const std::size_t start = lastCodePointStart(s, begin, end);
        if (start == end || decodeAt(s, start, cp) != end - start || !isTrimmedSpace(cp)) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the decimal syntax of `s` (no sign): digits with an optional point (at least one digit
// on either side), then an optional exponent. On success tells whether the magnitude is at least
// one, which decides between overflow and underflow when the value does not fit a double.
bool readDecimalSyntax(std::string_view s, bool& atLeastOne) {
    std::size_t i = 0;
    while (i < s.size() && isDigit(s[i])) ++i;
    const std::size_t integerDigits = i;
    // Decimal order of the first non-zero digit: 1 for the units, 0 for tenths, -1 for hundredths.
    std::optional<long long> order;
    for (std::size_t j = 0; j < integerDigits && !order; ++j) {
        if (s[j] != '0') order = static_cast<long long>(integerDigits - j);
    }
    std::size_t fractionDigits = 0;
    if (i < s.size() && s[i] == '.') {
        const std::size_t start = ++i;
        while (i < s.size() && isDigit(s[i])) ++i;
        fractionDigits = i - start;
        for (std::size_t j = 0; j < fractionDigits && !order; ++j) {
            if (s[start + j] != '0') order = -static_cast<long long>(j);
        }
    }
    if (integerDigits + fractionDigits == 0) return false;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            negative = s[i] == '-';
            ++i;
        }
        if (i >= s.size() || !isDigit(s[i])) return false;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    if (i != s.size()) return false;
    atLeastOne = order && *order + exponent > 0;
    return true;
}

}  // namespace

std::string formatBengaliDigits(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        if (isDigit(c)) {
            out += static_cast<char>(kBengaliLead0);
            out += static_cast<char>(kBengaliLead1);
            out += static_cast<char>(kBengaliZeroLast + (c - '0'));
        } else {
            out += c;
        }
    }
    return out;
}

std::string formatBengaliDigits(double value) {
    return formatBengaliDigits(runtimeDoubleText(value));
}

std::string formatBengaliDigits(bool value) {
    return value ? "true" : "false";
}

std::string bengaliIntegerText(std::int64_t value) {
    return formatBengaliDigits(std::string_view(std::to_string(value)));
}

std::string bengaliToAsciiDigits(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (isBengaliDigitAt(text, i)) {
            out += static_cast<char>('0' +
                                     (static_cast<unsigned char>(text[i + 2]) - kBengaliZeroLast));
            i += 3;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

std::string normaliseDecimalMark(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, kDanda.size()) == kDanda) {
            out += '.';
            i += kDanda.size();
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

std::optional<double> parseBengaliDecimal(std::string_view text) {
    std::string ascii = bengaliToAsciiDigits(normaliseDecimalMark(text));
    std::erase(ascii, ',');
    std::string_view s = trimSpace(ascii);
    if (s.empty()) return std::nullopt;

    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    double magnitude = 0;
    if (s == "NaN") {
        magnitude = std::numeric_limits<double>::quiet_NaN();
    } else if (s == "Infinity") {
        magnitude = std::numeric_limits<double>::infinity();
    } else {
        bool atLeastOne = false;
        if (!readDecimalSyntax(s, atLeastOne)) return std::nullopt;
        const auto result = std::from_chars(s.data(), s.data() + s.size(), magnitude);
        if (result.ec == std::errc::result_out_of_range) {
            magnitude = atLeastOne ? std::numeric_limits<double>::infinity() : 0.0;
        } else if (result.ec != std::errc() || result.ptr != s.data() + s.size()) {
            return std::nullopt;
        }
    }
    return negative ? -magnitude : magnitude;
}

std::string trimNumberText(double value, int decimals) {
    std::string text = toStringAsFixed(value, decimals);
    // Unlike the shown number forms, the trimmed text keeps the sign of a negative value that
    // rounds to zero: −0.00001 reads "-0", so a field filled from it still says which side it lay.
    if (value < 0 && text.front() != '-') text.insert(0, 1, '-');
    if (text.find('.') == std::string::npos) return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string formatByteSize(std::int64_t bytes) {
    if (bytes > 1'048'575) {
        return formatBengaliDigits(toStringAsFixed(static_cast<double>(bytes) / 1'048'576.0, 2)) +
               " MB";
    }
    if (bytes < 1'024) return bengaliIntegerText(bytes) + " B";
    return formatBengaliDigits(toStringAsFixed(static_cast<double>(bytes) / 1'024.0, 0)) + " KB";
}

}  // namespace quillmark
