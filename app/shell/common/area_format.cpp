/*
 * Turns stored square feet into display text by working on decimal digits rather than binary
 * arithmetic. An area is divided by its unit's size, formatThreeDecimals gets the quotient's
 * shortest text, splitDecimalText removes the exponent, and rounding and grouping run on the digit
 * string before the digits become Bengali. The numberOrZero overloads keep NaN and absent values
 * out of that path.
 */
#include "shell/common/area_format.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>

#include "shell/common/bengali_text.h"
#include "shell/common/json_field_reader.h"
#include "shell/common/number_text.h"

namespace quillmark {
namespace {

// Adds one to a string of decimal digits (the digits may be any number long).
void incrementDigits(std::string& digits) {
    // Carries from the right: trailing nines turn to zero until another digit takes the one, so
    // "1999" becomes "2000".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached only when every digit was nine: "999" is now "000" and becomes "1000", one digit
    // longer.
    digits.insert(digits.begin(), '1');
}

// Never returns an empty string: all zeros, or no digits, give "0", which std::stoll and the
// padding in the callers can take.
std::string stripLeadingZeros(std::string digits) {
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) return "0";
    return digits.substr(first);
}

}  // namespace

std::string_view areaUnitKey(AreaUnit unit) {
    return dataOf(unit).key;
}

std::string_view areaUnitLabel(AreaUnit unit) {
    return dataOf(unit).shortLabel;
}

double squareFeetPerUnit(AreaUnit unit) {
    return dataOf(unit).squareFeet;
}

AreaUnit areaUnitFromKey(std::string_view key) {
    for (const AreaUnit unit : enumValues<AreaUnit>()) {
        if (dataOf(unit).key == key) return unit;
    }
    return AreaUnit::decimal;
}

double numberOrZero(std::optional<double> value) {
    return value ? numberOrZero(*value) : 0;
}

double numberOrZero(double value) {
    return std::isnan(value) ? 0 : value;
}

// The type test comes first because get<double> throws on a string; text that spells a number
// therefore counts as 0.
double numberOrZero(const Json& value) {
    if (!value.is_number()) return 0;
    return numberOrZero(value.get<double>());
}

double numberFromMap(const Json& map, const std::string& key) {
    return numberOfKey(map, key);
}

DecimalDigits splitDecimalText(std::string_view text) {
    static const std::regex pattern(R"(^(\d+)(?:\.(\d+))?(?:e([+-]?\d+))?$)");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_match(text.begin(), text.end(), match, pattern)) return {"0", ""};
    const std::string i = match[1].str();
    const std::string f = match[2].matched ? match[2].str() : std::string();
    // The exponent of a shortest double text has at most three digits; a longer one (only in
    // hand-written text) is clamped so the padding below stays bounded.
    long long e = 0;
    if (match[3].matched) {
        const std::string exponent = match[3].str();
        const bool negative = exponent.front() == '-';
        const std::string digits =
            stripLeadingZeros(exponent.substr(exponent.front() == '+' || negative ? 1 : 0));
        // Zeros were stripped first so the length reflects the size: "0000003" is 3, while seven
        // or more digits skip std::stoll, which throws on overflow.
        e = digits.size() > 6 ? 1000000 : std::stoll(digits);
        if (negative) e = -e;
    }
    DecimalDigits out;
    if (e > 0) {
        const std::string d = i + f;
        // p is how many digits of d stand left of the point. "1.234e2" has p = 3 and splits into
        // "123" and "4"; "1.5e3" has p = 4, past the end, and is filled to "1500".
        const long long p = e + static_cast<long long>(i.size());
        if (p < static_cast<long long>(d.size())) {
            out.integer = d.substr(0, static_cast<std::size_t>(p));
            out.fraction = d.substr(static_cast<std::size_t>(p));
        } else {
            out.integer = d + std::string(static_cast<std::size_t>(p) - d.size(), '0');
        }
    } else if (e < 0) {
        const std::string d = i + f;
        const long long p = e + static_cast<long long>(i.size());
        if (p > 0) {
            out.integer = d.substr(0, static_cast<std::size_t>(p));
            out.fraction = d.substr(static_cast<std::size_t>(p));
        } else {
            // The point falls before all the digits: "1.5e-7" has p = -6, so six zeros precede
            // "15" in the fraction.
            out.integer = "0";
            out.fraction = std::string(static_cast<std::size_t>(-p), '0') + d;
        }
    } else {
        out.integer = i;
        out.fraction = f;
    }
    // Moving the point can leave extra zeros in front: "0.05e1" splits into "00" and "5", which
    // becomes "0" and "5".
    out.integer = stripLeadingZeros(out.integer);
    return out;
}

std::string formatThreeDecimals(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "∞" : "-∞";
    const bool negative = value < 0 || std::signbit(value);
    const double magnitude = value == 0 ? 0.0 : std::fabs(value);

    // The sign must be off by now, since splitDecimalText accepts none and would answer zero.
    const DecimalDigits parts = splitDecimalText(jsNumberText(magnitude));
    std::string fraction = parts.fraction.substr(0, 3);
    fraction.append(3 - fraction.size(), '0');
    const bool roundUp = parts.fraction.size() >= 4 && parts.fraction[3] >= '5';

    // Integer and three fraction digits form one whole number of thousandths, so a carry crosses
    // the point by itself: 0.9996 gives "999", then "1000", and reads "1.000".
    std::string n = stripLeadingZeros(parts.integer + fraction);
    if (roundUp) incrementDigits(n);
    // At least four digits are needed, one for the integer part and three for the fraction; 0.0004
    // leaves "0" and is padded to "0000".
    if (n.size() < 4) n.insert(0, 4 - n.size(), '0');

    const std::string integer = n.substr(0, n.size() - 3);
    std::string grouped;
    for (std::size_t k = 0; k < integer.size(); ++k) {
        // A comma goes in where the digits still to come are a multiple of three: "1234567" gets
        // one before the 2 and the 5.
        if (k > 0 && (integer.size() - k) % 3 == 0) grouped += ',';
        grouped += integer[k];
    }
    // The sign follows the value, not the rounded figure: a negative zero and a small negative
    // value both read "-0.000", so a shortfall never looks like an exact fit.
    return (negative ? "-" : "") + grouped + "." + n.substr(n.size() - 3);
}

std::string formatAreaNumber(std::optional<double> squareFeet, AreaUnit unit) {
    return formatBengaliDigits(
        std::string_view(formatThreeDecimals(numberOrZero(squareFeet) / squareFeetPerUnit(unit))));
}

std::string formatAreaWithUnit(std::optional<double> squareFeet, AreaUnit unit) {
    return formatAreaNumber(squareFeet, unit) + " " + std::string(areaUnitLabel(unit));
}

std::string formatAreaDecimal(std::optional<double> squareFeet) {
    return formatAreaWithUnit(squareFeet, AreaUnit::decimal);
}

}  // namespace quillmark
