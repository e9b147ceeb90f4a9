// The division options as values: copies with changed fields (and explicitly cleared start
// fields), share edits, the share count and the grid choice, and the defaults of new options.

#include "freeform/partition/division_options.h"

#include <gtest/gtest.h>

#include "freeform/geometry/sub_plot.h"

namespace quillmark::freeform {
namespace {

// Reduces the shares to their names in order, so that a check on naming does not depend on values
// or the road flag.
std::vector<std::string> names(const PartitionOptions& o) {
    std::vector<std::string> out;
    for (const ShareEntry& e : o.shares) out.push_back(e.name);
    return out;
}

TEST(PartitionOptions, DefaultsOfTheBuilder) {
    const PartitionOptions o =
        defaultPartitionOptions("main", nullptr, std::nullopt, AreaUnit::katha);
    EXPECT_EQ(o.areaUnit, AreaUnit::katha);
    EXPECT_EQ(o.shareCount, 2);
    EXPECT_EQ(o.allocationMode, AutoAllocationMode::equal);
    // Default names count from one in Bengali digits, and a new share has an empty value text
    // rather than a zero.
    const std::vector<ShareEntry> shares{{"প্লট ১", "", false}, {"প্লট ২", "", false}};
    EXPECT_EQ(o.shares, shares);
    EXPECT_FALSE(o.startKind);
    EXPECT_FALSE(o.startSide);
    EXPECT_FALSE(o.referenceLine);
    EXPECT_EQ(o.shapePriority, "auto");
    EXPECT_TRUE(o.gridPriority.empty());
    // Kept apart from the empty list above: withGridPriority(false, false, false) also yields an
    // empty list, but marks it as chosen.
    EXPECT_FALSE(o.gridPriorityChosen);
    EXPECT_FALSE(o.specialShapeEnabled);
    EXPECT_EQ(o.specialShape, "square");
    EXPECT_EQ(o.specialShareIndex, 0);
    EXPECT_TRUE(o.frontageSides.empty());
    EXPECT_TRUE(o.roadEntrySides.empty());
    EXPECT_TRUE(o.keepNameOrder);
    EXPECT_EQ(o.scope, "main");
    EXPECT_FALSE(o.targetPlotId);
    EXPECT_EQ(o.targetPlotLabel, "");
    EXPECT_EQ(o.targetGeneration, 0);
    EXPECT_FALSE(o.targetIndex);
}

TEST(PartitionOptions, BuilderTakesTheTarget) {
    struct Case {
        std::string scope;
        std::string id;
        std::string label;
        std::optional<std::int64_t> generation;
        std::string wantScope;
        std::optional<std::string> wantId;
        std::int64_t wantGeneration;
    };
    // The rows cover the fallbacks one by one: an empty id becomes no id, a generation of -3 or a
    // missing one becomes 0, and an unknown scope becomes "main" while the target's id, label and
    // generation are still taken.
    const Case cases[] = {
        {"subplot", "SP_a", "প্লট ১", 2, "subplot", "SP_a", 2},
        {"subplot", "", "প্লট ২", -3, "subplot", std::nullopt, 0},
        {"subplot", "SP_c", "", std::nullopt, "subplot", "SP_c", 0},
        {"whatever", "SP_d", "x", 1, "main", "SP_d", 1},
    };
    for (const Case& c : cases) {
        SubPlot target;
        target.id = c.id;
        target.label = c.label;
        target.partitionGeneration = c.generation;
        const PartitionOptions o = defaultPartitionOptions(c.scope, &target, 4, AreaUnit::decimal);
        EXPECT_EQ(o.scope, c.wantScope) << c.id;
        EXPECT_EQ(o.targetPlotId, c.wantId) << c.id;
        EXPECT_EQ(o.targetPlotLabel, c.label) << c.id;
        EXPECT_EQ(o.targetGeneration, c.wantGeneration) << c.id;
        EXPECT_EQ(o.targetIndex, std::optional<int>(4)) << c.id;
    }
}

TEST(PartitionOptions, CopyWithKeepsUnsetFieldsAndClearsTheStartExplicitly) {
    PartitionOptions o;
    // A start field in a change has three states: left out keeps the old value, a value replaces
    // it, and a given but empty optional clears it.
    o = o.copyWith({.startKind = std::string("line"),
                    .startSide = 2,
                    .referenceLine = std::vector<PlanePoint>{{0, 0}, {3, 4}},
                    .shapePriority = "square"});
    EXPECT_EQ(o.startKind, std::optional<std::string>("line"));
    EXPECT_EQ(o.startSide, std::optional<int>(2));
    ASSERT_TRUE(o.referenceLine);
    EXPECT_EQ(o.referenceLine->size(), 2u);

    // Not giving the start fields keeps them.
    const PartitionOptions kept = o.copyWith({.keepNameOrder = false});
    EXPECT_EQ(kept.startKind, o.startKind);
    EXPECT_EQ(kept.startSide, o.startSide);
    EXPECT_EQ(kept.referenceLine, o.referenceLine);
    EXPECT_FALSE(kept.keepNameOrder);
    EXPECT_EQ(kept.shapePriority, "square");

    // Giving them as empty clears them, each on its own.
    PartitionOptionsChange clearSide;
    clearSide.clearStartSide();
    const PartitionOptions noSide = o.copyWith(clearSide);
    EXPECT_FALSE(noSide.startSide);
    EXPECT_EQ(noSide.startKind, o.startKind);
    EXPECT_EQ(noSide.referenceLine, o.referenceLine);

    // The typed empty optionals count as given, unlike a field that is left out. Kind and line are
    // therefore cleared, while startSide, which is not mentioned, stays 2.
    const PartitionOptions cleared =
        o.copyWith({.startKind = std::optional<std::string>{},
                    .referenceLine = std::optional<std::vector<PlanePoint>>{}});
    EXPECT_FALSE(cleared.startKind);
    EXPECT_FALSE(cleared.referenceLine);
    EXPECT_EQ(cleared.startSide, std::optional<int>(2));
    // The original is untouched.
    EXPECT_EQ(o.startKind, std::optional<std::string>("line"));
}

TEST(PartitionOptions, SetShareField) {
    PartitionOptions o;
    // Set beforehand so that the rows for index 1 start from true: after a value edit, and after
    // the key "noRoad" with the text "true", the flag is expected to be false.
    o.shares[1].noRoad = true;
    struct Case {
        int index;
        std::string key;
        std::string value;
        bool changed;
        ShareEntry want;
    };
    // Keys are matched by name, and the last three rows are edits that must be ignored: an unknown
    // key, an index one past the two shares, and a negative index.
    const Case cases[] = {
        {0, "name", "করিম", true, {"করিম", "", false}},
        {1, "value", "12.5", true, {"প্লট ২", "12.5", false}},
        {1, "noRoad", "true", true, {"প্লট ২", "", false}},
        {1, "colour", "x", false, {}},
        {2, "name", "x", false, {}},
        {-1, "name", "x", false, {}},
    };
    for (const Case& c : cases) {
        const PartitionOptions next = o.setShareField(c.index, c.key, c.value);
        if (!c.changed) {
            // An ignored edit returns options equal to the original. Leaving the loop here also
            // keeps indexes 2 and -1 away from the subscript below.
            EXPECT_EQ(next, o) << c.key << c.index;
            continue;
        }
        EXPECT_EQ(next.shares[static_cast<std::size_t>(c.index)], c.want) << c.key;
        // The other entry is carried over as it was.
        const std::size_t other = c.index == 0 ? 1 : 0;
        // For an edit of share 0 the other entry is share 1 with noRoad set, so this also shows
        // that the flag is cleared only on the edited share.
        EXPECT_EQ(next.shares[other], o.shares[other]) << c.key;
    }
}

TEST(PartitionOptions, WithShareCount) {
    struct Case {
        int n;
        int want;
    };
    // The count is held within 2 to 50: 0, 1 and -4 give 2, 80 gives 50, and 4 passes unchanged.
    for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{-4, 2}, Case{80, 50}, Case{4, 4}}) {
        const PartitionOptions o = PartitionOptions().withShareCount(c.n);
        EXPECT_EQ(o.shareCount, c.want) << c.n;
        // The count and the length of the share list have to move together, since code that
        // indexes shares by the count relies on both.
        EXPECT_EQ(static_cast<int>(o.shares.size()), c.want) << c.n;
    }
    PartitionOptions o = PartitionOptions().setShareField(0, "name", "করিম");
    // Growing keeps the renamed first share and appends entries named after their position, so the
    // fourth is "প্লট ৪" whatever the earlier names are.
    o = o.withShareCount(4);
    EXPECT_EQ(names(o), (std::vector<std::string>{"করিম", "প্লট ২", "প্লট ৩", "প্লট ৪"}));
    EXPECT_FALSE(o.shares[3].noRoad);
    EXPECT_EQ(o.withShareCount(50).shares[49].name, "প্লট ৫০");

    // The special share stays while it is still a share; otherwise it goes back to the first.
    o = o.copyWith({.specialShareIndex = 2});
    // Index 2 is the third share: it is still valid with three shares and out of range with two,
    // where it becomes 0.
    EXPECT_EQ(o.withShareCount(3).specialShareIndex, 2);
    EXPECT_EQ(o.withShareCount(2).specialShareIndex, 0);
    // Shrinking cuts from the end, so the edited first name survives.
    EXPECT_EQ(names(o.withShareCount(2)), (std::vector<std::string>{"করিম", "প্লট ২"}));
}

TEST(PartitionOptions, WithGridPriorityKeepsTheFixedOrder) {
    struct Case {
        bool s, d, m;
        std::vector<std::string> want;
    };
    // The names come out in the order single, double, multiple with the unselected ones dropped.
    // The last row gives an empty list that still counts as a choice.
    const Case cases[] = {
        {true, true, true, {"single", "double", "multiple"}},
        {false, true, true, {"double", "multiple"}},
        {true, false, true, {"single", "multiple"}},
        {false, false, false, {}},
    };
    for (const Case& c : cases) {
        const PartitionOptions o = PartitionOptions().withGridPriority(c.s, c.d, c.m);
        EXPECT_EQ(o.gridPriority, c.want);
        EXPECT_TRUE(o.gridPriorityChosen);
    }
}

}  // namespace
}  // namespace quillmark::freeform
