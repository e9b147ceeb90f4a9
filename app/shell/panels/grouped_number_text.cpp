/*
 * Turns a number into fixed-decimal text, cuts that into sign, whole part and fraction, and puts
 * commas into the whole part alone. Digits become Bengali last, because the grouping counts one
 * byte per digit.
 */
#include "shell/panels/grouped_number_text.h"

#include <algorithm>
#include <cmath>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark {

std::string formatGroupedBengali(int decimals, double value) {
    if (!std::isfinite(value)) return "—";
    const std::string fixed = toStringAsFixed(value, std::clamp(decimals, 0, 20));
    // Values of 1e21 and more print in exponent form, which has no groups.
    if (fixed.find_first_of("eE") != std::string::npos) return formatBengaliDigits(fixed);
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
        // For "12345" three digits remain at i = 2, so the comma goes before "3"; i > 0 keeps
        // "123" from starting with one.
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(whole[i]);
    }
    return formatBengaliDigits(sign + grouped + fraction);
}

}  // namespace quillmark
