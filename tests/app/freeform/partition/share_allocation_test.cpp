// The allocation of typed shares to target areas, with its tolerances and its three blocking
// messages, and the summary lines shown under the share table.

#include <gtest/gtest.h>

#include "freeform/partition/division_options.h"

namespace quillmark::freeform {
namespace {

const std::string kOver = "মোট জমির চেয়ে বেশি বরাদ্দ হয়েছে।";
const std::string kNoneLeft = "অবশিষ্ট জমি নেই—ফাঁকা ভাগের জন্য পরিমাণ রাখা যাচ্ছে না।";
const std::string kRemainderTail =
    " বরাদ্দ বাকি। কোনো ভাগ ফাঁকা রাখলে অবশিষ্ট জমি ফাঁকা ভাগগুলোতে সমানভাবে বণ্টিত হবে।";

PartitionOptions optionsWith(AutoAllocationMode mode, AreaUnit unit,
                             const std::vector<std::string>& values) {
    PartitionOptions o = PartitionOptions().withShareCount(static_cast<int>(values.size()));
    o = o.copyWith({.areaUnit = unit, .allocationMode = mode});
    for (std::size_t i = 0; i < values.size(); ++i) {
        o = o.setShareField(static_cast<int>(i), "value", values[i]);
    }
    return o;
}

std::vector<double> targets(const ShareAllocation& a) {
    std::vector<double> out;
    for (const AllocatedShare& s : a.shares) out.push_back(s.targetArea);
    return out;
}

TEST(ShareAllocation, EqualModeSplitsEvenly) {
    PartitionOptions o = PartitionOptions().withShareCount(3);
    o = o.setShareField(1, "value", "99");  // values are not read in equal mode
    const ShareAllocation a = allocateShares(o, 1000);
    ASSERT_EQ(a.shares.size(), 3u);
    for (const AllocatedShare& s : a.shares) {
        EXPECT_DOUBLE_EQ(s.targetArea, 1000.0 / 3);
        EXPECT_FALSE(s.isEmpty);
    }
    EXPECT_EQ(a.shares[1].valueText, "99");
    EXPECT_EQ(a.shares[2].index, 2);
    EXPECT_EQ(a.shares[2].name, "প্লট ৩");
    EXPECT_EQ(a.message, "");
    EXPECT_EQ(a.emptyCount, 0);
    EXPECT_NEAR(a.allocatedArea, 1000, 1e-9);
    EXPECT_NEAR(a.remainingArea, 0, 1e-9);
}

TEST(ShareAllocation, EqualModeOnNoAreaLeavesSharesWithout) {
    const ShareAllocation a = allocateShares(PartitionOptions(), 0);
    EXPECT_EQ(a.message, kNoneLeft);
    EXPECT_EQ(countUnfilledShares(a), 2);
}

TEST(ShareAllocation, EmptyShareTakesTheRemainderInKatha) {
    const ShareAllocation a =
        allocateShares(optionsWith(AutoAllocationMode::amount, AreaUnit::katha, {"1", ""}), 2000);
    EXPECT_EQ(targets(a), (std::vector<double>{720, 1280}));
    EXPECT_FALSE(a.shares[0].isEmpty);
    EXPECT_TRUE(a.shares[1].isEmpty);
    EXPECT_EQ(a.emptyCount, 1);
    EXPECT_DOUBLE_EQ(a.emptyShareArea, 1280);
    EXPECT_DOUBLE_EQ(a.allocatedArea, 2000);
    EXPECT_DOUBLE_EQ(a.remainingArea, 0);
    EXPECT_EQ(a.message, "");

    const AllocationSummary s = summariseAllocation(a, AreaUnit::katha);
    EXPECT_EQ(s.summaryLine, "বরাদ্দ: ২.৭৭৮ কাঠা • অবশিষ্ট: ০.০০০ কাঠা • বাকি শরিক: ০ জন");
    EXPECT_EQ(s.emptyLine, "ফাঁকা ১ জনের প্রত্যেকে অবশিষ্ট জমি থেকে ১.৭৭৮ কাঠা করে পাবেন।");
    EXPECT_EQ(s.message, "");
}

TEST(ShareAllocation, LeftoverWithinOrBeyondTheTolerance) {
    // Decimal: tolerance max(435.6 * 0.005, 0.1) = 2.178 sq ft.
    const PartitionOptions o =
        optionsWith(AutoAllocationMode::amount, AreaUnit::decimal, {"1", "1"});
    const ShareAllocation beyond = allocateShares(o, 871.2 + 3.6);
    EXPECT_EQ(beyond.message, "এখনও ০.০০৮ শতক" + kRemainderTail);
    EXPECT_EQ(targets(beyond), (std::vector<double>{435.6, 435.6}));
    EXPECT_EQ(beyond.emptyCount, 0);

    const ShareAllocation within = allocateShares(o, 871.2 + 2);
    EXPECT_EQ(within.message, "");
    EXPECT_NEAR(within.shares[1].targetArea, 437.6, 1e-9);
    EXPECT_DOUBLE_EQ(within.shares[0].targetArea, 435.6);
    EXPECT_EQ(within.remainingArea, 0);
    EXPECT_EQ(within.allocatedArea, 871.2 + 2);

    // A small over-allocation within the tolerance is taken from the last share.
    const ShareAllocation under = allocateShares(o, 871.2 - 2);
    EXPECT_EQ(under.message, "");
    EXPECT_NEAR(under.shares[1].targetArea, 433.6, 1e-9);
    // Beyond it, the over-allocation message.
    EXPECT_EQ(allocateShares(o, 871.2 - 2.5).message, kOver);
}

TEST(ShareAllocation, OverAllocatedPercentIgnoresEmptyShares) {
    const ShareAllocation a = allocateShares(
        optionsWith(AutoAllocationMode::percent, AreaUnit::decimal, {"60", "50", ""}), 1000);
    EXPECT_EQ(a.message, kOver);
    EXPECT_EQ(a.emptyCount, 0);
    EXPECT_EQ(a.emptyShareArea, 0);
    EXPECT_EQ(targets(a), (std::vector<double>{600, 500, 0}));
    EXPECT_NEAR(a.remainingArea, -100, 1e-9);

    const AllocationSummary s = summariseAllocation(a, AreaUnit::sqft);
    EXPECT_EQ(s.summaryLine, "বরাদ্দ: ১,১০০.০০০ বর্গফুট • অবশিষ্ট: ০.০০০ বর্গফুট • বাকি শরিক: ১ জন");
    EXPECT_EQ(s.emptyLine, "");
    EXPECT_EQ(s.message, kOver);
}

// Nothing left over is written as a plain zero, also when the leftover is a negative zero (the
// area figure writes the sign of every negative value) or a small shortfall.
TEST(ShareAllocation, ALeftoverOfNothingIsAPlainZero) {
    for (const double remaining : {-0.0, 0.0, -1e-9}) {
        SCOPED_TRACE(remaining);
        ShareAllocation a;
        a.remainingArea = remaining;
        const AllocationSummary s = summariseAllocation(a, AreaUnit::sqft);
        EXPECT_NE(s.summaryLine.find("অবশিষ্ট: ০.০০০ বর্গফুট"), std::string::npos) << s.summaryLine;
    }
}

TEST(ShareAllocation, PercentToleranceFollowsTheTotal) {
    // 0.00005 of 100,000 sq ft is 5 sq ft: 99.996 % leaves 4 sq ft, added to the last share.
    const ShareAllocation a = allocateShares(
        optionsWith(AutoAllocationMode::percent, AreaUnit::decimal, {"50", "49.996"}), 100000);
    EXPECT_EQ(a.message, "");
    EXPECT_NEAR(a.shares[1].targetArea, 50000, 1e-6);
    const ShareAllocation b = allocateShares(
        optionsWith(AutoAllocationMode::percent, AreaUnit::decimal, {"50", "49.99"}), 100000);
    EXPECT_EQ(b.message.rfind("এখনও ", 0), 0u) << b.message;
}

TEST(ShareAllocation, WholeTotalUsedLeavesTheEmptyShareWithNothing) {
    const ShareAllocation a = allocateShares(
        optionsWith(AutoAllocationMode::amount, AreaUnit::decimal, {"1", "1", ""}), 871.2);
    EXPECT_EQ(a.message, kNoneLeft);
    EXPECT_EQ(a.shares[2].targetArea, 0);
    EXPECT_TRUE(a.shares[2].isEmpty);
    EXPECT_EQ(a.emptyCount, 1);
    EXPECT_EQ(countUnfilledShares(a), 1);
}

TEST(ShareAllocation, UnusableValuesMakeTheEntryEmpty) {
    struct Case {
        std::string text;
        bool empty;
        double area;  // square feet, unit sqft
    };
    const Case cases[] = {
        {"0", true, 0},     {"-3", true, 0},  {"abc", true, 0},   {"5abc", true, 0},
        {"", true, 0},      {"   ", true, 0}, {"nan", true, 0},   {"++5", true, 0},
        {" 7 ", false, 7},  {"+5", false, 5}, {"1e1", false, 10}, {"2.5", false, 2.5},
        {".5", false, 0.5},
    };
    for (const Case& c : cases) {
        // A second share, left empty, takes the remainder of 100 sq ft.
        const ShareAllocation a = allocateShares(
            optionsWith(AutoAllocationMode::amount, AreaUnit::sqft, {c.text, ""}), 100);
        EXPECT_EQ(a.shares[0].isEmpty, c.empty) << c.text;
        if (c.empty) {
            EXPECT_EQ(a.emptyCount, 2) << c.text;
            EXPECT_DOUBLE_EQ(a.shares[0].targetArea, 50) << c.text;
        } else {
            EXPECT_DOUBLE_EQ(a.shares[0].targetArea, c.area) << c.text;
            EXPECT_DOUBLE_EQ(a.shares[1].targetArea, 100 - c.area) << c.text;
        }
        EXPECT_EQ(a.message, "") << c.text;
    }
}

}  // namespace
}  // namespace quillmark::freeform
