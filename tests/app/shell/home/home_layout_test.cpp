// The rules of the home shell that need no window: greeting by hour and first name, grid columns
// and tile height, the section bar's narrow form, entrance slots, rail widths, the tabs badge
// and the section page names.
#include "shell/home/home_layout.h"

#include <gtest/gtest.h>

#include <QString>
#include <tuple>

#include "shell/frame/window_class.h"

using namespace quillmark;

// The pairs give the first and last hour of each greeting: 4 to 11, 12 to 15, 16 to 17 and 18 to
// 20. The night runs from 21 to 3 across midnight, so hour 0 checks the wrap that a plain range
// comparison would miss.
TEST(HomeGreeting, FollowsTheHourAtEachBoundary) {
    const std::vector<std::pair<int, const char*>> cases = {
        {3, "শুভ রাত্রি"},  {4, "শুভ সকাল"},   {11, "শুভ সকাল"},  {12, "শুভ দুপুর"},
        {15, "শুভ দুপুর"},   {16, "শুভ বিকেল"}, {17, "শুভ বিকেল"}, {18, "শুভ সন্ধ্যা"},
        {20, "শুভ সন্ধ্যা"}, {21, "শুভ রাত্রি"}, {0, "শুভ রাত্রি"}};
    for (const auto& [hour, expected] : cases) {
        EXPECT_EQ(greetingForHour(hour), QString::fromUtf8(expected)) << "hour " << hour;
    }
}

TEST(HomeGreeting, AddsTheFirstWordOfTheNameOnly) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", "শুভ সকাল"},
        {"    ", "শুভ সকাল"},
        {"  রহিম   উদ্দিন  ", "শুভ সকাল, রহিম"},
        {"Karim", "শুভ সকাল, Karim"},
        {"\tSalma\nAkter", "শুভ সকাল, Salma"},
        // A name typed with a no-break or an ideographic space between its words.
        {"রহিম\u00A0উদ্দিন", "শুভ সকাল, রহিম"},
        {"Salma\u3000Akter", "শুভ সকাল, Salma"}};
    // Hour 9 keeps the greeting fixed, so only the name varies. An empty or all-blank name must
    // leave no trailing comma, and leading blanks must not count as an empty first word.
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(greetingLine(9, QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
    }
}

TEST(HomeHeaderRules, NarrowHeadersDropTheWordmarkAndTheTagline) {
    // g = 150 at text scale 1: the wordmark needs 220 + 124.5, the helpline 468.
    EXPECT_TRUE(headerWordmarkFits(345, 1.0));
    // The need is 344.5, so 345 and 344 are the nearest whole widths on either side of it.
    EXPECT_FALSE(headerWordmarkFits(344, 1.0));
    EXPECT_TRUE(headerHelplineFits(468, 1.0));
    // 468 itself fits and 467 does not: the limit is inclusive.
    EXPECT_FALSE(headerHelplineFits(467, 1.0));
    // The text scale counts up to 1.4 only.
    EXPECT_EQ(headerHelplineFits(528, 2.0), headerHelplineFits(528, 1.4));
    // With true the tagline follows the greeting; with false the app name leads it instead, so the
    // name still appears when the wordmark is dropped.
    EXPECT_EQ(headerGreetingText(QStringLiteral("শুভ সকাল"), true),
              QStringLiteral("শুভ সকাল · জমির হিসাব, সহজে ও নির্ভুলভাবে।"));
    EXPECT_EQ(headerGreetingText(QStringLiteral("শুভ সকাল"), false),
              QStringLiteral("Quillmark · শুভ সকাল"));
}

TEST(HomeGrid, ColumnsByWindowClassAndWidth) {
    // Class and width are separate inputs. Compact stays at 2 columns even at 2000, while the
    // other classes gain one column on reaching their threshold exactly: 1180, 960 or 720.
    const std::vector<std::tuple<AppWindowClass, double, int>> cases = {
        {AppWindowClass::compact, 2000, 2}, {AppWindowClass::compact, 100, 2},
        {AppWindowClass::large, 1180, 6},   {AppWindowClass::large, 1179, 5},
        {AppWindowClass::expanded, 960, 5}, {AppWindowClass::expanded, 959, 4},
        {AppWindowClass::medium, 720, 4},   {AppWindowClass::medium, 719, 3},
        {AppWindowClass::medium, 300, 3}};
    for (const auto& [windowClass, width, columns] : cases) {
        EXPECT_EQ(homeGridColumns(windowClass, width), columns) << width;
    }
}

TEST(HomeGrid, TileHeightGrowsOnlyAboveTextScaleOne) {
    EXPECT_DOUBLE_EQ(homeTileHeight(1.0), 178);
    EXPECT_DOUBLE_EQ(homeTileHeight(0.9), 178);
    // The tile gains 56 over its base of 178 here, while 0.9 above leaves the base unchanged.
    EXPECT_DOUBLE_EQ(homeTileHeight(1.5), 234);
}

TEST(HomeSectionBar, IsNarrowWhenAThirdIsBelow118ScaledWidths) {
    // 330 / 3 = 110 is below 118, but 354 / 3 = 118 is not, so the comparison is strict. At scale
    // 1.2 the limit is 141.6, and 400 / 3 is about 133.3.
    EXPECT_TRUE(isSectionBarNarrow(330, 1.0));
    EXPECT_FALSE(isSectionBarNarrow(354, 1.0));
    EXPECT_TRUE(isSectionBarNarrow(400, 1.2));
}

TEST(HomeEntranceSlots, TilesAndIntervals) {
    // The arguments are row and column, and the slot is their sum plus 3, capped at 10: 3 + 3 + 3
    // = 9, while 9 + 5 + 3 = 17 becomes 10.
    EXPECT_EQ(homeTileEntranceSlot(0, 0), 3);
    EXPECT_EQ(homeTileEntranceSlot(3, 3), 9);
    EXPECT_EQ(homeTileEntranceSlot(4, 3), 10);
    EXPECT_EQ(homeTileEntranceSlot(9, 5), 10);
    const auto first = homeEntranceInterval(0, 12);
    EXPECT_DOUBLE_EQ(first.first, 0);
    EXPECT_DOUBLE_EQ(first.second, 280.0 / 640.0);
    // Slots past the stagger's count use its last place.
    EXPECT_EQ(homeEntranceInterval(20, 12), homeEntranceInterval(12, 12));
    // The last place equals the count, and its interval must end exactly at 1.0, when the whole
    // entrance ends.
    EXPECT_DOUBLE_EQ(homeEntranceInterval(12, 12).second, 1.0);
    // A count of zero leaves nothing to stagger, so the part gets the full interval. The outer
    // parentheses keep the macro from splitting the pair at its commas.
    EXPECT_EQ(homeEntranceInterval(5, 0), (std::pair<double, double>{0.0, 1.0}));
}

TEST(HomeNavigation, BarOrRailByWindowWidth) {
    // Dock and rail exclude each other: the rail is 0 wide where the dock is used. 600 and 1024
    // already belong to the wider form.
    const std::vector<std::tuple<double, bool, int>> cases = {{599, true, 0},
                                                              {600, false, 96},
                                                              {1023, false, 96},
                                                              {1024, false, 232},
                                                              {1440, false, 232}};
    for (const auto& [width, dock, rail] : cases) {
        const AppWindowClass windowClass = windowClassForWidth(width);
        EXPECT_EQ(usesBottomDock(windowClass), dock) << width;
        EXPECT_EQ(navigationRailWidth(windowClass), rail) << width;
    }
    EXPECT_DOUBLE_EQ(bottomDockHeight(1.0), 66);
    EXPECT_DOUBLE_EQ(bottomDockHeight(0.8), 66);
    // Text scale counts only up to 1.3 here, so 2.0 gives 66 + 5.4 = 71.4. The tolerance absorbs
    // floating-point rounding.
    EXPECT_NEAR(bottomDockHeight(2.0), 66 + 18 * 0.3, 1e-9);
}

TEST(HomeNavigation, TabsBadgeTextAndLabel) {
    // Zero and negative counts both give empty text.
    EXPECT_EQ(tabBadgeText(0), QString());
    EXPECT_EQ(tabBadgeText(-3), QString());
    EXPECT_EQ(tabBadgeText(7), QStringLiteral("৭"));
    EXPECT_EQ(tabBadgeText(99), QStringLiteral("৯৯"));
    EXPECT_EQ(tabBadgeText(100), QStringLiteral("৯৯+"));
    // The badge stops at 99 with a plus sign, but the accessible label keeps the real count of
    // 100.
    EXPECT_EQ(tabBadgeAccessibleLabel(100), QStringLiteral("১০০টি খোলা ট্যাব"));
}

TEST(HomeNavigation, SectionPageNames) {
    // The index fixes the page order as well as the spelling, so inserting or swapping a section
    // fails here.
    EXPECT_EQ(mainPageName(0), QStringLiteral("home"));
    EXPECT_EQ(mainPageName(1), QStringLiteral("tools"));
    EXPECT_EQ(mainPageName(2), QStringLiteral("services"));
    EXPECT_EQ(mainPageName(3), QStringLiteral("profile"));
}
