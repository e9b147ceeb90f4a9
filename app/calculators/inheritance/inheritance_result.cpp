#include "calculators/inheritance/inheritance_result.h"

#include <charconv>
#include <cmath>

namespace quillmark {
namespace {

// No real family holds this many persons of one kind; larger values are taken as unreadable, which
// also keeps every sum of counts inside 64 bits.
constexpr double kLargestReadableCount = 1e12;

std::int64_t countOfNumber(double value) {
    if (!std::isfinite(value) || value < 0 || value > kLargestReadableCount) return 0;
    return static_cast<std::int64_t>(std::floor(value));
}

std::optional<double> numberOfText(const std::string& raw) {
    std::size_t begin = 0;
    std::size_t end = raw.size();
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (begin < end && space(raw[begin])) ++begin;
    while (end > begin && space(raw[end - 1])) --end;
    if (begin == end) return std::nullopt;
    std::string_view text(raw.data() + begin, end - begin);
    if (text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // Only plain decimal notation: digits, one point and an exponent (from_chars also takes
    // "inf" and "nan", which are no counts).
    for (char c : text) {
        const bool allowed =
            (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+';
        if (!allowed) return std::nullopt;
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::int64_t readHeirCount(const HeirCountValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return *i < 0 || static_cast<double>(*i) > kLargestReadableCount ? 0 : *i;
    }
    if (const auto* d = std::get_if<double>(&value)) return countOfNumber(*d);
    if (const auto* s = std::get_if<std::string>(&value)) {
        const std::optional<double> number = numberOfText(*s);
        return number ? countOfNumber(*number) : 0;
    }
    return 0;
}

InheritanceResult InheritanceResult::failed(std::string errorText) {
    InheritanceResult result;
    result.distributed = Frac::zero();
    result.unallocated = Frac::one();
    result.error = std::move(errorText);
    return result;
}

}  // namespace quillmark
