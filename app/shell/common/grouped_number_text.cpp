#include "shell/common/grouped_number_text.h"

#include <algorithm>
#include <cmath>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark {

namespace {

// The value in fixed point; decimals outside what the fixed form takes are clamped.
std::string fixedText(double value, int decimals) {
    return toStringAsFixed(value, std::clamp(decimals, 0, 20));
}

}  // namespace

std::string formatGroupedNumber(int decimals, double value) {
    if (!std::isfinite(value)) return "—";
    const std::string fixed = fixedText(value, decimals);
    // Values of 1e21 and more print in exponent form, which has no groups.
    if (fixed.find_first_of("eE") != std::string::npos) return fixed;
    std::string sign;
    std::string rest = fixed;
    if (!rest.empty() && rest.front() == '-') {
        sign = "-";
        rest.erase(0, 1);
    }
    const std::size_t point = rest.find('.');
    const std::string whole = rest.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : rest.substr(point);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(whole[i]);
    }
    return sign + grouped + fraction;
}

std::string formatGroupedBengali(int decimals, double value) {
    return formatBengaliDigits(formatGroupedNumber(decimals, value));
}

std::string formatTrimmedNumber(double value, int decimals) {
    if (!std::isfinite(value)) return "—";
    std::string text = fixedText(value, decimals);
    // The exponent form of very large values has no fraction digits to trim.
    if (text.find('.') == std::string::npos || text.find_first_of("eE") != std::string::npos)
        return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string formatNumberBengali(double value, int decimals) {
    return formatBengaliDigits(formatTrimmedNumber(value, decimals));
}

}  // namespace quillmark
