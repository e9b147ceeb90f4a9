// The measuring preferences record: defaults, its JSON form and how stored objects are read.

#include "shell/prefs/measure_preferences.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "shell/prefs/measure_preferences_file.h"
#include "shell/prefs/result_units.h"

namespace quillmark {
namespace {

using Json = nlohmann::ordered_json;

// The adjacent literals join into one line without spaces, exactly as a record is stored. The text
// serves both as the expected output for the defaults and as an input that must read back as the
// defaults, so a changed default has to be changed here too.
constexpr const char* kDefaultsText =
    R"({"primaryUnit":"শতাংশ","decimals":3,"digits":"bengali","textScale":"normal",)"
    R"("liveResult":true,"showSteps":false,"copyEnglish":true,"measureMagnifier":true,)"
    R"("measureCornerPinSize":"zoom","mapQuality":"full","liveTools":true,"cutFineSound":true})";

// Test names show the stored text, in ASCII and without quotes.
std::string caseLabel(const char* json) {
    std::string label;
    for (const char* p = json; *p != '\0'; ++p) {
        // Plain char may be signed; a byte of a Bengali letter would then be negative and pass the
        // test for being below 0x80.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') continue;
        // Works byte by byte, so a Bengali letter gives three question marks and "কাঠা", with four
        // code points, gives twelve.
        label += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return label;
}

// Goes through fromJson alone, without a file. Text that is not JSON fails earlier, in parse(),
// with the JSON library's own exception instead of MeasurePreferencesFormatError.
MeasurePreferences read(const char* text) {
    return MeasurePreferences::fromJson(Json::parse(text));
}

TEST(MeasurePreferences, DefaultsAreTheStartingRecord) {
    const MeasurePreferences prefs;
    // Ties the default unit to the first row of the unit table, so reordering that table breaks
    // this line.
    EXPECT_EQ(prefs.primaryUnit, resultUnits()[0].name);
    EXPECT_EQ(prefs.decimals, 3);
    EXPECT_EQ(prefs.digits, DigitStyle::bengali);
    EXPECT_EQ(prefs.textScale, TextScalePref::normal);
    EXPECT_TRUE(prefs.liveResult);
    EXPECT_FALSE(prefs.showSteps);
    EXPECT_TRUE(prefs.copyEnglish);
    EXPECT_TRUE(prefs.measureMagnifier);
    EXPECT_EQ(prefs.measureCornerPinSize, "zoom");
    EXPECT_EQ(prefs.mapQuality, MapQuality::full);
    EXPECT_TRUE(prefs.liveTools);
    EXPECT_TRUE(prefs.cutFineSound);
    EXPECT_EQ(measurePreferencesText(prefs), kDefaultsText);
}

TEST(MeasurePreferences, StoredTextKeepsKeyOrderAndIntegerForm) {
    // Every field differs from its default, so a field that is left out, or written from the wrong
    // member of the record, changes the text.
    const MeasurePreferences prefs = MeasurePreferences().copyWith({
        .primaryUnit = "বর্গমিটার",
        .decimals = 4,
        .digits = DigitStyle::english,
        .textScale = TextScalePref::xlarge,
        .liveResult = false,
        .showSteps = true,
        .copyEnglish = false,
        .measureMagnifier = false,
        .measureCornerPinSize = "fixed",
        .mapQuality = MapQuality::fast,
        .liveTools = false,
        .cutFineSound = false,
    });
    EXPECT_EQ(
        measurePreferencesText(prefs),
        R"({"primaryUnit":"বর্গমিটার","decimals":4,"digits":"english","textScale":"xlarge",)"
        R"("liveResult":false,"showSteps":true,"copyEnglish":false,"measureMagnifier":false,)"
        R"("measureCornerPinSize":"fixed","mapQuality":"fast","liveTools":false,"cutFineSound":false})");
    // Reading back the JSON value, not its text, checks that fromJson undoes toJson for each
    // field.
    EXPECT_EQ(MeasurePreferences::fromJson(prefs.toJson()), prefs);
}

// A field that is not named in the changes stays unset and keeps the value of the base. The base
// itself is not modified, and an empty set of changes gives an equal record.
TEST(MeasurePreferences, CopyWithChangesOnlyTheGivenFields) {
    const MeasurePreferences base;
    const MeasurePreferences changed = base.copyWith({.decimals = 2, .liveTools = false});
    MeasurePreferences expected;
    expected.decimals = 2;
    expected.liveTools = false;
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(base, MeasurePreferences());
    EXPECT_EQ(base.copyWith({}), base);
}

// How one stored object reads; `fails` means the whole read is refused.
struct ReadCase {
    const char* json;
    bool fails;
    MeasurePreferencesChanges expected;  // applied to the defaults
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of ReadCase. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << caseLabel(c.json);
}

class MeasurePreferencesRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MeasurePreferencesRead, ReadsAsTheRulesSay) {
    const ReadCase& c = GetParam();
    if (c.fails) {
        // The exact type matters: any other exception, such as one from the JSON library, fails
        // the case. The expected changes are not looked at here.
        EXPECT_THROW(read(c.json), MeasurePreferencesFormatError);
    } else {
        EXPECT_EQ(read(c.json), MeasurePreferences().copyWith(c.expected));
    }
}

// A null counts as an absent key. For the unit, the decimals and the switches, a value of the
// wrong type refuses the whole object; the named choices (digits, text size, pin size, map
// quality) fall back to the default for an unknown name, and names are case-sensitive. This is
// stricter than reading from a file, where a bad key costs only itself. An array or a bare string
// at the top is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Keys, MeasurePreferencesRead,
    ::testing::Values(
        ReadCase{R"({})", false, {}}, ReadCase{kDefaultsText, false, {}},
        ReadCase{R"({"primaryUnit":"কাঠা"})", false, {.primaryUnit = "কাঠা"}},
        // Any text is taken as the unit, listed or not.
        ReadCase{R"({"primaryUnit":"hand"})", false, {.primaryUnit = "hand"}},
        ReadCase{R"({"primaryUnit":null})", false, {}}, ReadCase{R"({"primaryUnit":7})", true, {}},
        ReadCase{R"({"decimals":4})", false, {.decimals = 4}},
        ReadCase{R"({"decimals":2.9})", false, {.decimals = 2}},
        ReadCase{R"({"decimals":"3"})", true, {}}, ReadCase{R"({"decimals":true})", true, {}},
        ReadCase{R"({"digits":"english"})", false, {.digits = DigitStyle::english}},
        ReadCase{R"({"digits":"latin"})", false, {}},
        ReadCase{R"({"digits":"English"})", false, {}}, ReadCase{R"({"digits":1})", false, {}},
        ReadCase{R"({"textScale":"xlarge"})", false, {.textScale = TextScalePref::xlarge}},
        ReadCase{R"({"textScale":"huge"})", false, {}},
        ReadCase{R"({"liveResult":false})", false, {.liveResult = false}},
        ReadCase{R"({"showSteps":true})", false, {.showSteps = true}},
        ReadCase{R"({"showSteps":1})", true, {}}, ReadCase{R"({"copyEnglish":"false"})", true, {}},
        ReadCase{R"({"measureMagnifier":false})", false, {.measureMagnifier = false}},
        ReadCase{R"({"cutFineSound":false})", false, {.cutFineSound = false}},
        ReadCase{R"({"liveTools":null})", false, {}}, ReadCase{R"({"liveTools":"no"})", true, {}},
        ReadCase{R"({"measureCornerPinSize":"fixed"})", false, {.measureCornerPinSize = "fixed"}},
        ReadCase{R"({"measureCornerPinSize":"Fixed"})", false, {}},
        ReadCase{R"({"measureCornerPinSize":"tiny"})", false, {}},
        ReadCase{R"({"measureCornerPinSize":1})", false, {}},
        ReadCase{R"({"mapQuality":"fast"})", false, {.mapQuality = MapQuality::fast}},
        ReadCase{R"({"mapQuality":"FAST"})", false, {}},
        // Keys of no meaning here are skipped.
        ReadCase{R"({"theme":"dark","decimals":2,"extra":{"a":[1]}})", false, {.decimals = 2}},
        ReadCase{R"([])", true, {}}, ReadCase{R"("decimals")", true, {}}));

// Result screens cannot write numbers with a count of decimals outside 0 to 20; such a stored count
// reads as the default 3 instead of reaching them.
struct DecimalsCase {
    const char* json;
    std::int64_t expected;
};

void PrintTo(const DecimalsCase& c, std::ostream* out) {
    *out << caseLabel(c.json);
}

class StoredDecimals : public ::testing::TestWithParam<DecimalsCase> {};

// An out-of-range number does not throw, unlike a value of the wrong type; the default takes its
// place.
TEST_P(StoredDecimals, OutOfRangeReadsAsTheDefault) {
    EXPECT_EQ(read(GetParam().json).decimals, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Range, StoredDecimals,
                         ::testing::Values(DecimalsCase{R"({"decimals":0})", 0},
                                           DecimalsCase{R"({"decimals":20})", 20},
                                           DecimalsCase{R"({"decimals":21})", 3},
                                           DecimalsCase{R"({"decimals":-1})", 3},
                                           DecimalsCase{R"({"decimals":1000000})", 3},
                                           DecimalsCase{R"({"decimals":-9223372036854775808})", 3},
                                           DecimalsCase{R"({"decimals":18446744073709551615})", 3},
                                           DecimalsCase{R"({"decimals":1e300})", 3},
                                           DecimalsCase{R"({"decimals":-1e300})", 3},
                                           DecimalsCase{R"({"decimals":20.9})", 20},
                                           DecimalsCase{R"({"decimals":21.0})", 3},
                                           DecimalsCase{R"({"decimals":-0.5})", 0}));

TEST(MeasurePreferences, TextScaleFactorsAndResultUnits) {
    EXPECT_EQ(dataOf(read(R"({"textScale":"xlarge"})").textScale).factor, 1.25);
    // Must stop the test on a wrong size, since the loop below indexes the table up to 6 entries.
    ASSERT_EQ(resultUnits().size(), 6u);
    const std::vector<std::string_view> names = {"শতাংশ", "কাঠা",  "বিঘা",
                                                 "একর",   "বর্গফুট", "বর্গমিটার"};
    // Checks position as well as name, because the first row doubles as the default unit.
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(resultUnits()[i].name, names[i]);
    // Exact equality works because this is a constant from the table and not a computed result.
    EXPECT_EQ(findResultUnit("বর্গমিটার")->squareFeet, 10.7639);
    EXPECT_EQ(findResultUnit("বর্গফুট")->decimals, 2);
    // Lookup goes by the Bengali name as listed; an unknown name gives a null pointer, which
    // callers have to check before use.
    EXPECT_EQ(findResultUnit("acre"), nullptr);
}

}  // namespace
}  // namespace quillmark
