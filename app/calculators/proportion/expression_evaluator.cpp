#include "calculators/proportion/expression_evaluator.h"

#include <charconv>
#include <cmath>

#include "embedding/gcc_false_positive.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"

namespace quillmark {

namespace {

// Deeper nesting than any typed expression needs; beyond it the text is treated as unreadable
// instead of risking the stack.
constexpr int kMaxDepth = 1500;

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        // GCC 12 takes the replacement of a found sign for an unbounded, overlapping copy.
        QM_GCC_FALSE_POSITIVE_2("-Wstringop-overflow", "-Wrestrict")
        text.replace(at, from.size(), to);
        QM_GCC_FALSE_POSITIVE_END
        at += to.size();
    }
}

// White space as a text's trimming counts it: the ASCII controls and space, the next line, and
// the Unicode space separators, line and paragraph separators and the byte-order mark.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Whether UTF-8 `text` holds nothing but white space; a byte that starts no valid sequence is
// not white space.
bool isBlank(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) return false;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        if (!isWhiteSpace(c)) return false;
        i += length;
    }
    return true;
}

bool hasLatinLetter(const std::string& text) {
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    }
    return false;
}

// Bengali digits to ASCII, and the typographic operators to the ones the grammar reads.
std::string normaliseExpression(std::string_view text) {
    std::string normal = bengaliToAsciiDigits(text);
    replaceAll(normal, "\u00D7", "*");  // ×
    replaceAll(normal, "\u00F7", "/");  // ÷
    replaceAll(normal, "\u2212", "-");  // −
    return normal;
}

}  // namespace

struct ExpressionParser::DepthGuard {
    explicit DepthGuard(ExpressionParser& parser) : parser_(parser) {
        if (++parser_.depth_ > kMaxDepth) {
            --parser_.depth_;
            throw ExpressionFormatError("nesting too deep");
        }
    }
    ~DepthGuard() { --parser_.depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    ExpressionParser& parser_;
};

void ExpressionParser::skipSpaces() {
    while (position_ < source_.size() && isSpace(source_[position_])) ++position_;
}

bool ExpressionParser::peek(std::string_view token) {
    skipSpaces();
    return std::string_view(source_).substr(position_).starts_with(token);
}

bool ExpressionParser::accept(std::string_view token) {
    if (!peek(token)) return false;
    position_ += token.size();
    return true;
}

double ExpressionParser::parseSum() {
    DepthGuard guard(*this);
    double value = parseTerm();
    while (true) {
        if (accept("+")) {
            value += parseTerm();
        } else if (accept("-")) {
            value -= parseTerm();
        } else {
            return value;
        }
    }
}

double ExpressionParser::parseTerm() {
    double value = parsePower();
    while (true) {
        // A "**" here has no base: the power level already took any exponent of this operand.
        if (peek("**")) throw ExpressionFormatError("unexpected **");
        if (accept("*")) {
            value *= parsePower();
        } else if (accept("/")) {
            value /= parsePower();
        } else if (accept("%")) {
            // fmod truncates and keeps the sign of the left operand; a zero divisor gives NaN.
            value = std::fmod(value, parsePower());
        } else {
            return value;
        }
    }
}

double ExpressionParser::parsePower() {
    DepthGuard guard(*this);
    const double base = parseSigned();
    if (accept("**")) return std::pow(base, parsePower());
    return base;
}

double ExpressionParser::parseSigned() {
    DepthGuard guard(*this);
    if (accept("+")) return parseSigned();
    if (accept("-")) return -parseSigned();
    return parsePrimary();
}

double ExpressionParser::parsePrimary() {
    if (accept("(")) {
        const double value = parseSum();
        if (!accept(")")) throw ExpressionFormatError("missing )");
        return value;
    }
    return parseNumber();
}

double ExpressionParser::parseNumber() {
    skipSpaces();
    std::string digits;
    bool sawPoint = false;
    bool sawDigit = false;
    while (position_ < source_.size()) {
        const char c = source_[position_];
        if (isDigit(c)) {
            sawDigit = true;
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
        digits.push_back(c);
        ++position_;
    }
    if (!sawDigit) throw ExpressionFormatError("number expected");
    if (digits.back() == '.') digits.pop_back();
    if (digits.front() == '.') digits.insert(digits.begin(), '0');
    // from_chars reads the plain decimal form to the nearest double, whatever the process
    // locale's decimal mark is.
    double value = 0.0;
    const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::fixed);
    if (read.ec == std::errc::result_out_of_range) {
        // Too large for a double overflows to infinity (shown as an error); too small is 0.
        const std::string whole = digits.substr(0, digits.find('.'));
        const bool large = whole.find_first_not_of('0') != std::string::npos;
        return large ? HUGE_VAL : 0.0;
    }
    return value;
}

std::optional<double> parseExpressionValue(std::string_view text) {
    const std::string normal = normaliseExpression(text);
    if (hasLatinLetter(normal)) return std::nullopt;
    try {
        ExpressionParser parser(normal);
        const double value = parser.parseSum();
        parser.skipSpaces();
        if (!parser.atEnd()) return std::nullopt;
        return value;
    } catch (const ExpressionFormatError&) {
        return std::nullopt;
    }
}

std::string evaluateExpression(std::string_view text) {
    // Blank text reads as 0: white space of any script (a no-break or an ideographic space, a
    // byte-order mark), whatever the process locale.
    if (isBlank(text)) return "0";
    const std::optional<double> value = parseExpressionValue(text);
    if (!value || !std::isfinite(*value)) return "Error";
    std::string result = formatTrimmedNumber(*value, 6);
    // A tiny negative value (0.3-0.1-0.2 is -2.8e-17) rounds to "-0"; it reads as zero.
    if (result == "-0") result = "0";
    return result;
}

}  // namespace quillmark
