// The allocation of a division's shares: typed amounts or percentages become target areas in
// square feet, the shares left empty split what remains, and three situations block the
// division (over-allocation, an unassigned remainder without empty shares, a share with no area).

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "freeform/partition/division_options.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

constexpr std::string_view kOverAllocated = "মোট জমির চেয়ে বেশি বরাদ্দ হয়েছে।";
constexpr std::string_view kNoAreaLeft = "অবশিষ্ট জমি নেই—ফাঁকা ভাগের জন্য পরিমাণ রাখা যাচ্ছে না।";

// Returns a view into the caller's text, not a copy, so the result must not outlive that text.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The value of a typed share: an ordinary decimal number (sign and exponent allowed) filling the
// whole text; none for anything else.
std::optional<double> readShareValue(std::string_view text) {
    text = trimmed(text);
    // std::from_chars does not accept a leading plus, so one is removed here. A second one is
    // refused below, which makes "+5" valid and "++5" not.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // Requiring the parse to reach the end rejects texts such as "12abc", where a number is only
    // the beginning. A number out of range for double fails through ec.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

double sumOfTargets(const ShareAllocation& allocation) {
    double sum = 0;
    for (const AllocatedShare& share : allocation.shares) sum += share.targetArea;
    return sum;
}

}  // namespace

// Converts each entry first, then checks for over-allocation, and only then hands out the
// remainder, because the split needs the sum of all typed shares. Shares keep the order of the
// options. A blocked division is reported only through a non-empty message; the shares and totals
// are filled in either way.
ShareAllocation allocateShares(const PartitionOptions& options, double totalArea) {
    const double u = squareFeetPerUnit(options.areaUnit);
    const AutoAllocationMode mode = options.allocationMode;
    ShareAllocation allocation;
    allocation.totalArea = totalArea;

    const auto count = static_cast<double>(options.shares.size());
    for (std::size_t i = 0; i < options.shares.size(); ++i) {
        const ShareEntry& entry = options.shares[i];
        AllocatedShare share{entry.name, entry.valueText, static_cast<int>(i), 0, false};
        if (mode == AutoAllocationMode::equal) {
            // The division is reached only inside the loop, so a count of zero never divides.
            share.targetArea = totalArea / count;
        } else {
            const std::optional<double> value = readShareValue(entry.valueText);
            // The negated comparison treats zero, negative values and NaN like an empty field, so
            // such a share takes part in the split of the remainder.
            if (!value || !(*value > 0)) {
                share.isEmpty = true;
            } else {
                // An amount is scaled by the square feet of its unit; a percentage is taken of the
                // whole plot, so 25 on 2000 square feet gives 500.
                share.targetArea =
                    mode == AutoAllocationMode::amount ? *value * u : *value * totalArea / 100;
            }
        }
        allocation.shares.push_back(std::move(share));
    }

    allocation.allocatedArea = sumOfTargets(allocation);
    allocation.remainingArea = totalArea - allocation.allocatedArea;

    // Typed figures are rounded, so a small difference must not block. Percentages allow 0.005
    // percent of the plot, otherwise 0.005 of a unit, and never less than 0.1 square feet: 10000
    // square feet divided by percentages tolerates 0.5.
    const double tolerance = mode == AutoAllocationMode::percent
                                 ? std::max(totalArea * 0.00005, 0.1)
                                 : std::max(u * 0.005, 0.1);

    // This must come before the split, which clamps a negative remainder to zero. On this return
    // empty shares keep area 0, emptyCount stays 0 and the remainder stays negative.
    if (allocation.remainingArea < -tolerance) {
        allocation.message = std::string(kOverAllocated);
        return allocation;
    }
    if (mode != AutoAllocationMode::equal) {
        const auto emptyCount = std::count_if(allocation.shares.begin(), allocation.shares.end(),
                                              [](const AllocatedShare& s) { return s.isEmpty; });
        if (emptyCount > 0) {
            // With 1000 square feet, 600 of them typed and two shares empty, each empty one gets
            // 200. An overshoot within the tolerance gives 0 here, and the check for shares
            // without area then blocks the division.
            const double each =
                std::max(allocation.remainingArea, 0.0) / static_cast<double>(emptyCount);
            for (AllocatedShare& share : allocation.shares) {
                if (share.isEmpty) share.targetArea = each;
            }
            // The totals were taken while the empty shares still stood at 0, so both are computed
            // again.
            allocation.allocatedArea = sumOfTargets(allocation);
            allocation.remainingArea = totalArea - allocation.allocatedArea;
            allocation.emptyCount = static_cast<int>(emptyCount);
            allocation.emptyShareArea = each;
        } else if (allocation.remainingArea > tolerance) {
            allocation.message = "এখনও " +
                                 formatAreaNumber(allocation.remainingArea, options.areaUnit) +
                                 " " + std::string(areaUnitLabel(options.areaUnit)) +
                                 " বরাদ্দ বাকি। কোনো ভাগ ফাঁকা রাখলে অবশিষ্ট জমি ফাঁকা "
                                 "ভাগগুলোতে সমানভাবে বণ্টিত হবে।";
        } else if (!allocation.shares.empty()) {
            // Within the tolerance: the last share takes up the rounding difference.
            allocation.shares.back().targetArea += allocation.remainingArea;
            // Set directly instead of summed again, so no floating-point residue remains. Three
            // shares of 33.333 percent on 3000 square feet give 999.99 each; the missing 0.03 is
            // within 0.15, and the last share becomes 1000.02.
            allocation.remainingArea = 0;
            allocation.allocatedArea = totalArea;
        }
    }
    // An earlier message about unassigned land is kept. This check also covers equal mode, where a
    // plot without area leaves every share at 0.
    if (allocation.message.empty()) {
        const bool someWithoutArea =
            std::any_of(allocation.shares.begin(), allocation.shares.end(),
                        [](const AllocatedShare& s) { return !(s.targetArea > 0); });
        if (someWithoutArea) allocation.message = std::string(kNoAreaLeft);
    }
    return allocation;
}

AllocationSummary summariseAllocation(const ShareAllocation& allocation, AreaUnit unit) {
    const std::string label(areaUnitLabel(unit));
    AllocationSummary summary;
    summary.summaryLine =
        "বরাদ্দ: " + formatAreaNumber(allocation.allocatedArea, unit) + " " + label +
        // Nothing left over is a plain zero: std::max keeps a negative zero, which the area
        // figure would write with its sign.
        " • অবশিষ্ট: " +
        formatAreaNumber(allocation.remainingArea > 0 ? allocation.remainingArea : 0.0, unit) +
        " " + label + " • বাকি শরিক: " + formatBengaliDigits(countUnfilledShares(allocation)) +
        " জন";
    // emptyCount is set only when a remainder was split, so an over-allocated division gets no
    // such line even if it has empty shares.
    if (allocation.emptyCount >= 1) {
        summary.emptyLine = "ফাঁকা " + formatBengaliDigits(allocation.emptyCount) +
                            " জনের প্রত্যেকে অবশিষ্ট জমি থেকে " +
                            formatAreaNumber(allocation.emptyShareArea, unit) + " " + label +
                            " করে পাবেন।";
    }
    summary.message = allocation.message;
    return summary;
}

// Counts by area, not by isEmpty: an empty share that received part of the remainder is no longer
// unfilled. After over-allocation the empty shares still have 0 and are counted.
int countUnfilledShares(const ShareAllocation& allocation) {
    return static_cast<int>(
        std::count_if(allocation.shares.begin(), allocation.shares.end(),
                      [](const AllocatedShare& s) { return !(s.targetArea > 0); }));
}

}  // namespace quillmark::freeform
