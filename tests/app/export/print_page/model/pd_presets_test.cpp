// The header preset store: its file form read leniently and written back, the choices of the main
// and one-field kinds, defaults, the active profile, the surveyor's own presets, and presets put
// into the page header.
#include "export/print_page/model/pd_presets.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "export/print_page/model/pd_files.h"

using namespace quillmark::print_page;

namespace {

// Exercises the header preset store in memory, its file on disk, and the way presets reach a
// page's header. The store joins built-in presets with the user's own and remembers a default id
// for each kind; applyPreset then copies a chosen preset into the header and records its id.
// One-field kinds own no presets: their choices are gathered from the profiles and the current
// header. Default ids decide both the active profile and what applySampleDefaults puts on a fresh
// page.
std::vector<std::string> ids(const std::vector<PdJson>& choices) {
    std::vector<std::string> out;
    for (const PdJson& c : choices) out.push_back(jsonText(c, "id"));
    return out;
}

// The profile is pushed straight into the list, so the test picks its id and no default is set
// along the way.
PdPresetStore storeWithUserProfile(const char* id, const char* company = "নিজ সার্ভে") {
    PdPresetStore store;
    store.user["profile"].push_back(PdJson{{"id", id},
                                           {"name", "রহিম"},
                                           {"designation", "আমিন"},
                                           {"company", company},
                                           {"phones", "০১৭১১"}});
    return store;
}

}  // namespace

TEST(PdPresetStore, ReadsTheFileLenientlyAndWritesItsFourKeysInOrder) {
    // Each part is damaged differently: a string where a list belongs, numbers among the presets,
    // an unknown kind and a flag written as text. Entries that are not objects are dropped, but an
    // object without an id is kept.
    const PdJson file = PdJson::parse(R"({
        "user": {"title": "not a list", "tapsil": [{"id": "t"}, 5],
                 "profile": [3, {"name": "no id"}], "extra": []},
        "defaults": {"title": "tit-2", "scale": "preset:16"},
        "onboarded": "true", "onboardingDismissed": true, "other": 1})");
    const PdPresetStore store = PdPresetStore::fromJson(file);
    EXPECT_TRUE(store.user["title"].empty());
    EXPECT_EQ(store.user["tapsil"], PdJson::parse(R"([{"id":"t"}])"));
    EXPECT_EQ(store.user["profile"], PdJson::parse(R"([{"name":"no id"}])"));
    EXPECT_FALSE(store.user.contains("extra"));
    EXPECT_FALSE(store.onboarded);  // only JSON true counts
    EXPECT_TRUE(store.onboardingDismissed);
    EXPECT_EQ(store.defaultId("scale"), "preset:16");

    const PdJson out = store.toJson();
    std::vector<std::string> keys;
    for (const auto& [k, v] : out.items()) keys.push_back(k);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"user", "defaults", "onboarded", "onboardingDismissed"}));
    // Reading the written form and writing it again must change nothing, so repeated saves cannot
    // alter the file.
    EXPECT_EQ(PdPresetStore::fromJson(out).toJson(), out);

    // Anything that is no object gives the empty store.
    const PdPresetStore empty = PdPresetStore::fromJson(PdJson("x"));
    EXPECT_EQ(empty.toJson(), PdPresetStore().toJson());
}

TEST(PdPresetStore, MainKindsListBuiltInsThenTheUsersOwn) {
    PdPresetStore store;
    store.user["title"].push_back(PdJson{{"id", "user-title-a"}, {"text", "আমার টাইটেল"}});
    // The built-in titles have their own order, with tit-4 second, so the list must not be sorted
    // by id.
    EXPECT_EQ(ids(store.choices("title")),
              (std::vector<std::string>{"tit-1", "tit-4", "tit-2", "tit-3", "user-title-a"}));
    EXPECT_EQ(ids(store.choices("tapsil")), (std::vector<std::string>{"tap-1"}));
    EXPECT_EQ(ids(store.choices("profile")), (std::vector<std::string>{"prof-1"}));
    // An unknown kind gives an empty list rather than an error.
    EXPECT_TRUE(store.choices("bogus").empty());
    EXPECT_TRUE(store.isUserPreset("title", "user-title-a"));
    EXPECT_FALSE(store.isUserPreset("title", "tit-1"));
    // The id exists, but under another kind, so the kind has to be part of the lookup.
    EXPECT_FALSE(store.isUserPreset("profileName", "user-title-a"));
}

TEST(PdPresetStore, OneFieldKindsTakeDistinctValuesFromProfilesAndTheHeader) {
    // The user's company differs from the sample's only by blanks: one choice, the sample's id.
    PdPresetStore store = storeWithUserProfile("user-profile-x", "  কুইলমার্ক ডিজিটাল সার্ভে ");
    const std::vector<PdJson> companies = store.choices("profileCompany");
    ASSERT_EQ(companies.size(), 1u);
    // The id is built from the kind and the id of the profile that supplied the value. When two
    // profiles share a value, the first one names it.
    EXPECT_EQ(jsonText(companies[0], "id"), "field-profileCompany-prof-1");

    // Passing the header adds its present value as a choice, trimmed and placed first, under an id
    // ending in "current".
    PdJson header = PdJson{{"profileCompany", " অন্য প্রতিষ্ঠান "}};
    const std::vector<PdJson> withCurrent = store.choices("profileCompany", &header);
    ASSERT_EQ(withCurrent.size(), 2u);
    EXPECT_EQ(withCurrent[0],
              (PdJson{{"id", "field-profileCompany-current"}, {"value", "অন্য প্রতিষ্ঠান"}}));
    // Now the header repeats the sample's company, so no second choice appears.
    header["profileCompany"] = "কুইলমার্ক ডিজিটাল সার্ভে";
    EXPECT_EQ(store.choices("profileCompany", &header).size(), 1u);
}

TEST(PdPresetStore, ChoiceLabels) {
    struct Case {
        const char* kind;
        PdJson choice;
        const char* label;
    };
    // A blank title gives way to the mouza, and a blank name to the company. When both name and
    // company are filled, they are joined with a dash.
    const Case cases[] = {
        {"title", PdJson{{"text", "শিরোনাম"}}, "শিরোনাম"},
        {"tapsil", PdJson{{"title", ""}, {"mouza", "মৌজা ক"}}, "মৌজা ক"},
        {"tapsil", PdJson{{"title", "নাম"}, {"mouza", "মৌজা ক"}}, "নাম"},
        {"profile", PdJson{{"name", ""}, {"company", "প্রতিষ্ঠান"}}, "প্রতিষ্ঠান"},
        {"profile", PdJson{{"name", "নাম"}, {"company", "প্রতিষ্ঠান"}}, "নাম — প্রতিষ্ঠান"},
        {"profilePhones", PdJson{{"value", "০১৭"}}, "০১৭"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printDeskProfileValue(c.kind, c.choice), c.label) << c.kind;
    }
}

TEST(PdPresetStore, DefaultsAreSetAndOnlyTheirOwnIdClearsThem) {
    PdPresetStore store;
    store.setDefault("title", "tit-1", true);
    // Clearing tit-2 does nothing, because tit-1 is the default; a stale request cannot remove
    // another choice.
    store.setDefault("title", "tit-2", false);
    EXPECT_EQ(store.defaultId("title"), "tit-1");
    store.setDefault("title", "tit-1", false);
    // Clearing removes the key itself instead of leaving an empty string.
    EXPECT_FALSE(store.defaults.contains("title"));

    // "none" is a real default, different from having no default, and is stored with an empty
    // value beside it.
    store.setDefault("profileName", "none", true);
    EXPECT_EQ(store.defaultId("profileName"), "none");
    EXPECT_EQ(store.defaults["profileNameValue"], "");
    // For a one-field kind the value is stored next to the id, under the kind's name followed by
    // "Value". Both keys must be set and removed together.
    store.setDefault("profileName", "field-profileName-prof-1", true);
    EXPECT_EQ(store.defaults["profileNameValue"], "মোঃ নমুনা সার্ভেয়ার");
    store.setDefault("profileName", "field-profileName-prof-1", false);
    EXPECT_FALSE(store.defaults.contains("profileName"));
    EXPECT_FALSE(store.defaults.contains("profileNameValue"));
}

TEST(PdPresetStore, ActiveProfileIsOnlyEverTheUsersOwn) {
    PdPresetStore store = storeWithUserProfile(kPrimaryProfileId);
    // No default has been set, so the user's own profile is active by itself.
    EXPECT_EQ(jsonText(*store.activeProfile(), "id"), kPrimaryProfileId);
    store.setDefault("profile", kSampleProfileId, true);
    // The default now names the sample, and the user's profile must not step in for it.
    EXPECT_FALSE(store.activeProfile().has_value());
    EXPECT_FALSE(PdPresetStore().activeProfile().has_value());
}

TEST(PdPresetStore, UserPresetsKeepTheirPlaceWhenEditedAndNewOnesAreAppended) {
    PdPresetStore store;
    // A call without an id creates a new one that starts with "user-" and the kind.
    const std::string first = store.saveUserPreset("title", PdJson{{"text", "এক"}});
    const std::string second = store.saveUserPreset("title", PdJson{{"text", "দুই"}});
    EXPECT_EQ(first.rfind("user-title-", 0), 0u);
    EXPECT_NE(first, second);  // even within one millisecond
    // Passing an existing id replaces that entry where it stands and returns the same id, so the
    // order of the choices does not change.
    EXPECT_EQ(store.saveUserPreset("title", PdJson{{"text", "এক (নতুন)"}}, first), first);
    EXPECT_EQ(store.user["title"][0], (PdJson{{"id", first}, {"text", "এক (নতুন)"}}));
    EXPECT_EQ(jsonText(store.user["title"][1], "id"), second);
    // One-field kinds have no list of their own to save into, and the empty id reports this.
    EXPECT_EQ(store.saveUserPreset("profileName", PdJson{{"value", "x"}}), "");

    // The preset is made the default before it is deleted, to check that the default goes with it.
    // Otherwise the store would point at an id that no longer exists.
    store.setDefault("title", second, true);
    store.deleteUserPreset("title", second);
    EXPECT_EQ(store.user["title"].size(), 1u);
    EXPECT_FALSE(store.defaults.contains("title"));
}

TEST(PdPresetStore, SavingTheUsersProfileReplacesTheActiveOneInPlace) {
    PdPresetStore store;
    const PdJson record = PdJson{{"name", "করিম"}, {"designation", "আমিন"}, {"phones", "০১৮"}};
    // The first save gives the profile the fixed primary id, marks the user as onboarded and makes
    // the profile the default, all in one call.
    const PdJson first = store.saveUserProfile(record);
    EXPECT_EQ(jsonText(first, "id"), kPrimaryProfileId);
    EXPECT_TRUE(store.onboarded);
    EXPECT_EQ(store.defaultId("profile"), kPrimaryProfileId);
    PdJson changed = record;
    changed["name"] = "করিম উদ্দিন";
    // The changed record carries no id, so the active profile decides what is replaced. Appending
    // it would leave two profiles.
    store.saveUserProfile(changed);
    ASSERT_EQ(store.user["profile"].size(), 1u);
    EXPECT_EQ(jsonText(store.user["profile"][0], "name"), "করিম উদ্দিন");
}

TEST(PdPresetFileStore, RoundTripsThePresetsFileAndSkipsBrokenOnes) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const PdPresetFileStore files(folder);
    EXPECT_FALSE(files.load().has_value());
    { std::ofstream(folder + "/presets.json") << "{ not json"; }
    // The stream above sits in its own block, so it is closed and its text written before this
    // load. Broken JSON gives the same empty result as a missing file.
    EXPECT_FALSE(files.load().has_value());

    PdPresetStore store = storeWithUserProfile(kPrimaryProfileId);
    store.setDefault("scale", "preset:32", true);
    files.save(store);
    const auto loaded = files.load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->toJson(), store.toJson());
    // Loading reports failure by an empty result, but saving throws, so callers have to handle the
    // two differently.
    EXPECT_THROW(PdPresetFileStore("").save(store), std::exception);
}

TEST(PdPresetsOnThePage, ApplyingFillsTheGroupAndRecordsTheId) {
    PdPresetStore store = storeWithUserProfile("user-profile-x");
    PdDocument page = PdDocument::create();
    // Applying fills the group's fields and records the preset's id, but adds no tapsilTitle key
    // to the header.
    EXPECT_TRUE(applyPreset(page, store, "tapsil", "tap-1"));
    EXPECT_EQ(page.headerText("tapsilPresetId"), "tap-1");
    EXPECT_EQ(page.headerText("tapsilMouza"), "নমুনা মৌজা");
    EXPECT_FALSE(page.header.contains("tapsilTitle"));

    EXPECT_TRUE(applyPreset(page, store, "profile", "user-profile-x"));
    EXPECT_EQ(page.headerText("profileName"), "রহিম");
    EXPECT_EQ(currentPresetId(page, store, "profile"), "user-profile-x");

    // A one-field choice detaches the profile and switches its line on.
    putKey(page.header, "profileShowCompany", false);
    EXPECT_TRUE(applyPreset(page, store, "profileCompany", "field-profileCompany-prof-1"));
    EXPECT_EQ(page.headerText("profileCompany"), "কুইলমার্ক ডিজিটাল সার্ভে");
    // The company no longer matches the applied profile, so the recorded profile id is emptied.
    // The other profile fields, such as the name, stay as they were.
    EXPECT_EQ(page.headerText("profilePresetId"), "");
    EXPECT_EQ(page.header["profileShowCompany"], true);
    EXPECT_EQ(page.headerText("profileName"), "রহিম");
    EXPECT_EQ(currentPresetId(page, store, "profileCompany"), "field-profileCompany-prof-1");

    // A snapshot is taken because a failed call must leave the whole header untouched, for an
    // unknown id as well as an unknown kind.
    const PdJson before = page.header;
    EXPECT_FALSE(applyPreset(page, store, "title", "gone"));
    EXPECT_FALSE(applyPreset(page, store, "bogus", "tit-1"));
    EXPECT_EQ(page.header, before);

    // Choosing "none" empties the profile fields and records "none" as the id, and the one-field
    // kinds then report "none" too.
    EXPECT_TRUE(applyPreset(page, store, "profile", "none"));
    EXPECT_EQ(page.headerText("profilePresetId"), "none");
    EXPECT_EQ(page.headerText("profileName"), "");
    EXPECT_EQ(page.headerText("profileEmails"), "");
    EXPECT_EQ(currentPresetId(page, store, "profileName"), "none");
}

TEST(PdPresetsOnThePage, SampleDefaultsRunOnceAndFollowTheStoresDefaults) {
    PdPresetStore store;
    // Only title and scale get a default here, so the tapsil and the profile must fall back to the
    // built-in samples.
    store.setDefault("title", "none", true);
    store.setDefault("scale", "preset:64", true);
    PdDocument page = PdDocument::create();
    applySampleDefaults(page, store);
    EXPECT_EQ(page.headerText("titlePresetId"), "none");
    EXPECT_EQ(page.headerText("title"), "");
    EXPECT_EQ(page.headerText("tapsilPresetId"), "tap-1");
    EXPECT_EQ(page.headerText("profilePresetId"), "prof-1");
    EXPECT_EQ(page.headerText("scaleValue"), "preset:64");
    // This number marks the header as already filled and is what keeps a second pass from running.
    EXPECT_EQ(page.header["sampleDefaultsVersion"], 3);

    // A second pass changes nothing.
    putKey(page.header, "tapsilMouza", "");
    const PdJson after = page.header;
    applySampleDefaults(page, store);
    EXPECT_EQ(page.header, after);

    // A blank pad never takes them.
    PdDocument blank = PdDocument::create();
    // An empty object is enough: the presence of the key marks a blank pad, whatever it holds.
    putKey(blank.header, "blankPad", PdJson::object());
    const PdJson blankBefore = blank.header;
    applySampleDefaults(blank, store);
    EXPECT_EQ(blank.header, blankBefore);
}
