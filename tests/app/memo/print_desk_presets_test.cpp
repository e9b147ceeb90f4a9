// What the memo reads of Print Desk's presets: the lenient value text, the store read from the
// preset file, and the profile presets with their labels.

#include "memo/print_desk_presets.h"

#include <gtest/gtest.h>

namespace quillmark::print_desk {
namespace {

TEST(PrintDeskPresets, JsonText) {
    struct Case {
        PdJson value;
        const char* text;
    };
    // Null, false and zero of either number type read as empty text, while true reads as "true". A
    // whole double loses its decimals, so 3.0 gives "3".
    const Case cases[] = {
        {PdJson(nullptr), ""}, {PdJson(false), ""},    {PdJson(0), ""},      {PdJson(0.0), ""},
        {PdJson(3.0), "3"},    {PdJson(-12.0), "-12"}, {PdJson(2.5), "2.5"}, {PdJson(true), "true"},
        {PdJson(17), "17"},    {PdJson("x"), "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonText(&c.value), c.text) << c.value;
    // A null pointer stands for an absent value, and a key the object lacks gives the same empty
    // text.
    EXPECT_EQ(jsonText(nullptr), "");
    EXPECT_EQ(jsonText(PdJson{{"a", 1}}, "b"), "");
}

TEST(PrintDeskPresets, StoreIsReadLenientlyAndListsTheSampleFirst) {
    // Each oddity is dropped by itself: a string where a list belongs gives an empty list, 4 and
    // "x" are left out of the profiles, and the text "true" is not the boolean, so onboarded stays
    // false.
    const PdPresetStore store = PdPresetStore::fromJson(PdJson::parse(R"({
        "user": {"title": "text", "profile": [{"id": "u", "name": "N", "company": ""}, 4, "x"],
                 "other": []},
        "defaults": {"profile": "u"}, "onboarded": "true", "onboardingDismissed": true,
        "extra": 1})"));
    EXPECT_TRUE(store.user["title"].empty());
    EXPECT_EQ(store.user["profile"].size(), 1u);
    EXPECT_FALSE(store.user.contains("other"));
    EXPECT_EQ(jsonText(store.defaults, "profile"), "u");
    EXPECT_FALSE(store.onboarded);
    EXPECT_TRUE(store.onboardingDismissed);

    const auto profiles = printDeskProfileFields(store, "profile");
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(jsonText(profiles[0], "id"), "prof-1");
    EXPECT_EQ(jsonText(profiles[0], "designation"), "সরকারি সনদ প্রাপ্ত সার্ভেয়ার/আমিন");
    // An empty company leaves the bare name without a joining dash; with an empty name the company
    // stands alone.
    EXPECT_EQ(printDeskProfileValue("profile", profiles[1]), "N");
    EXPECT_EQ(printDeskProfileValue("profile", PdJson{{"name", ""}, {"company", "C"}}), "C");
    EXPECT_EQ(printDeskProfileValue("profile", PdJson::object()), "");
    EXPECT_TRUE(printDeskProfileFields(store, "unknown").empty());
}

}  // namespace
}  // namespace quillmark::print_desk
