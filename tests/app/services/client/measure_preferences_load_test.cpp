// The stored measuring preferences are loaded into the app-wide holder once per process.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "shell/app_services.h"
#include "shell/prefs/app_measure_preferences.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using quillmark::testing::pumpUntil;

// Holder and gate belong to the process, so this test counts on no earlier load having run in it.
TEST(MeasurePreferencesLoadTest, LoadsTheStoredFileOnceFromTheAppDataFolder) {
    quillmark::testing::ensureCoreApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    std::ofstream(folder + "/tool-settings.json") << R"({"decimals":4,"digits":"english"})";
    int resolved = 0;
    appServiceSeams().appDataFolder = [&] {
        ++resolved;
        return framework::readyFuture(std::optional<std::string>(folder));
    };
    // Had the holder been at 4 already, the check after the load would prove nothing.
    ASSERT_NE(appMeasurePreferences().value().decimals, 4);

    auto first = loadMeasurePreferences();
    ASSERT_TRUE(pumpUntil([&] { return first.isCompleted(); }));
    EXPECT_EQ(appMeasurePreferences().value().decimals, 4);
    EXPECT_EQ(appMeasurePreferences().value().digits, DigitStyle::english);

    // A second read would show as 1 decimal, a second look-up of the folder as a resolved count of
    // 2.
    std::ofstream(folder + "/tool-settings.json") << R"({"decimals":1})";
    auto second = loadMeasurePreferences();
    ASSERT_TRUE(pumpUntil([&] { return second.isCompleted(); }));
    EXPECT_EQ(appMeasurePreferences().value().decimals, 4) << "a rebuilt gate loads nothing again";
    EXPECT_EQ(resolved, 1);
    // The lambda refers to locals of this test, so it must not stay in the app-wide seams after
    // they are gone.
    appServiceSeams().appDataFolder = nullptr;
}
