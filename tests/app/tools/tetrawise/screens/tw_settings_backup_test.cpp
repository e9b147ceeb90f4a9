// The settings dialog's size fields, the backup text file's layout and reading a backup file over
// the settings in use.
#include "tools/tetrawise/screens/tw_settings_backup.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillmark::tetrawise;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

}  // namespace

TEST(TwSettingsSizes, FieldsReadWholeNumbersOrTheDefault) {
    const struct {
        const char* text;
        int arcSize;
    } cases[] = {{"৪৫", 45}, {"18.9", 18}, {"০", 40},     {"0", 40},
                 {"", 40},   {"abc", 40},  {" 22px", 22}, {"-5", -5}};
    for (const auto& c : cases) {
        const TwDisplaySettings read =
            readTwSizeFields(TwDisplaySettings(), {"১৪", "11", "15", "11", c.text});
        EXPECT_EQ(read.arcSize, c.arcSize) << c.text;
        EXPECT_EQ(read.edgeSize, 14);
    }
    // Each field falls back to its own key's default.
    const TwDisplaySettings empty = readTwSizeFields(TwDisplaySettings(), {"", "", "", "", ""});
    EXPECT_EQ(empty.edgeSize, 12);
    EXPECT_EQ(empty.diagSize, 11);
    EXPECT_EQ(empty.labelSize, 15);
    EXPECT_EQ(empty.angSize, 11);
    EXPECT_EQ(empty.arcSize, 40);
}

// A large whole number is the size typed, as the settings file keeps it; only a number beyond
// what a size can hold is held to that range, the way the settings file's reader holds it.
TEST(TwSettingsSizes, LargeWholeNumbersAreKept) {
    const struct {
        const char* text;
        int edgeSize;
    } cases[] = {{"২০০০০০০", 2000000},
                 {"1000001", 1000001},
                 {"2147483647", std::numeric_limits<int>::max()},
                 {"99999999999", std::numeric_limits<int>::max()},
                 {"-99999999999", std::numeric_limits<int>::min()}};
    for (const auto& c : cases) {
        const TwDisplaySettings read =
            readTwSizeFields(TwDisplaySettings(), {c.text, "11", "15", "11", "40"});
        EXPECT_EQ(read.edgeSize, c.edgeSize) << c.text;
    }
}

TEST(TwSettingsBackup, TextLayout) {
    TwDisplaySettings settings;
    settings.areaUnit2 = "acre";
    settings.lineCol = "#000000";
    EXPECT_EQ(twSettingsBackupText(settings),
              "{\n"
              "  \"areaUnit1\": \"shatak\",\n"
              "  \"areaUnit2\": \"acre\",\n"
              "  \"edgeSize\": 12,\n"
              "  \"diagSize\": 11,\n"
              "  \"labelSize\": 15,\n"
              "  \"angSize\": 11,\n"
              "  \"arcSize\": 40,\n"
              "  \"lineCol\": \"#000000\",\n"
              "  \"diagCol\": \"#e6a817\",\n"
              "  \"arcLineCol\": \"#f59e0b\",\n"
              "  \"arcBgCol\": \"#ffffff\"\n"
              "}");
    const auto back =
        twSettingsFromBackup(bytesOf(twSettingsBackupText(settings)), TwDisplaySettings());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, settings);
}

TEST(TwSettingsBackup, ReadsOverTheSettingsInUseAndRejectsOtherFiles) {
    TwDisplaySettings inUse;
    inUse.arcSize = 55;
    const auto partial = twSettingsFromBackup(bytesOf(R"({"lineCol": "#000000"})"), inUse);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->lineCol, "#000000");
    EXPECT_EQ(partial->arcSize, 55);

    for (const std::string& bad :
         {std::string("[1, 2]"), std::string("not json"), std::string("\"text\""),
          std::string("{\"lineCol\": \"\xff\"}")}) {
        EXPECT_FALSE(twSettingsFromBackup(bytesOf(bad), inUse)) << bad;
    }
}
