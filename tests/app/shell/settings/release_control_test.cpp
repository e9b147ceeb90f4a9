// The stored release control verdict restored at start-up, the card reader, and the release
// status polling's start and stop.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "services/updates/release_polling.h"
#include "settings_test_support.h"
#include "shell/seams/update_action_reader.h"
#include "shell/settings/platform_wording.h"
#include "shell/settings/release_control_restore.h"

using namespace quillmark;
using embedding::EncodableMap;
using embedding::EncodableValue;
using quillmark::testing::AppDataFolder;
using quillmark::testing::NativeSide;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using quillmark::testing::settle;
using Json = nlohmann::ordered_json;

// Checks three parts of release control: reading a card out of JSON, restoring a stored verdict
// from a file, and polling the release status. The restore tests write a file into a temporary app
// data folder, run the restore to its end and look at the app-wide holder, which the fixture
// empties before and after a test. The polling tests pass in a restore whose future they control,
// so they decide when it ends. They pump the event loop before counting checks, because a check
// follows the restore in a later turn.
TEST(UpdateActionReader, ReadsCardsAsTheServiceSendsThem) {
    const auto card = readUpdateAction(Json::parse(R"({
        "action": "warn", "title": "  নতুন সংস্করণ  ", "message": "বার্তা", "whats_new": 3.0,
        "button": true, "url": "https://service.example/get", "block_at": 1941000000.9})"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->action, "warn");
    EXPECT_EQ(card->title, "নতুন সংস্করণ");
    EXPECT_EQ(card->message, "বার্তা");
    // Values that are not strings are taken over as their JSON text: 3.0 gives "3.0" and true
    // gives "true".
    EXPECT_EQ(card->whatsNew, "3.0");
    EXPECT_EQ(card->button, "true");
    EXPECT_EQ(card->url, "https://service.example/get");
    ASSERT_TRUE(card->blockAt);
    // block_at counts seconds and loses its fraction: 1941000000.9 becomes 1941000000 s, or
    // 1941000000000 ms.
    EXPECT_EQ(epochMillis(*card->blockAt), 1941000000000);

    const auto plain = readUpdateAction(
        Json::parse(R"({"action":"WARN","title":"t","url":"http://x.example","block_at":-5})"));
    ASSERT_TRUE(plain);
    // The action is matched by case: "WARN" does not pass for "warn" and comes out as "block".
    EXPECT_EQ(plain->action, "block");
    // An http link and a negative date are dropped on their own; the card stays, with an empty url
    // and no date.
    EXPECT_EQ(plain->url, "");
    EXPECT_FALSE(plain->blockAt);
    EXPECT_EQ(
        readUpdateAction(Json::parse(R"({"url":"ms-windows-store://pdp/?id=1","title":"t"})"))->url,
        "ms-windows-store://pdp/?id=1");

    // The title decides whether there is a card: blank, absent or null gives none, and so does
    // JSON that is not an object.
    for (const char* none : {R"({"title":"   "})", R"({"message":"m"})", R"([1])", "null", R"("t")",
                             R"({"title":null})"}) {
        EXPECT_FALSE(readUpdateAction(Json::parse(none))) << none;
    }
    // 1e300 seconds does not fit a time point, so the date is left out while the card survives.
    EXPECT_FALSE(readUpdateAction(Json::parse(R"({"title":"t","block_at":1e300})"))->blockAt);
}

// Gives a test its own data folder, a native side that reports build 42, and an empty holder. The
// members are built before SetUp runs, so messenger and folder are in place by then. The holder
// and the web host outlive a test and are therefore put back in TearDown.
class RestoreReleaseControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        releaseControlHolder().setValue(std::nullopt);
        savedHost = appServiceSeams().webHost;
        appServiceSeams().webHost = "https://service.example";
        // The build number arrives as the string "42", while the stored file holds the number 42,
        // so the restore has to parse it before comparing.
        native.answer("quillmark_plugins/package_info", "getAll", [](const EncodableValue&) {
            return EncodableValue(
                EncodableMap{{EncodableValue("packageName"), EncodableValue("quillmark")},
                             {EncodableValue("buildNumber"), EncodableValue("42")},
                             {EncodableValue("version"), EncodableValue("0.1.0")}});
        });
    }
    void TearDown() override {
        releaseControlHolder().setValue(std::nullopt);
        appServiceSeams().webHost = savedHost;
    }
    // A failed ASSERT leaves this helper, not the calling test. The holder is not cleared here, so
    // a value from an earlier call can still be in it.
    void restore(const std::string& fileText) {
        folder.write(releaseControlFile, fileText);
        ASSERT_TRUE(settle(restoreReleaseControl()));
    }

    NativeSide native;
    AppDataFolder folder;
    std::string savedHost;
};

TEST_F(RestoreReleaseControlTest, PutsAStoredDisableVerdictBackInForce) {
    restore(
        R"({"build":42,"enabled":false,"message":"বন্ধ","card":{"title":"আপডেট"},"package":"quillmark"})");
    const auto& control = releaseControlHolder().value();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->build, 42);
    EXPECT_EQ(control->message, "বন্ধ");
    ASSERT_TRUE(control->card);
    EXPECT_EQ(control->card->title, "আপডেট");
}

TEST_F(RestoreReleaseControlTest, WithoutAMessageTheDefaultWordingStandsIn) {
    // A null card counts as no card, and an absent message keeps the verdict valid, unlike a
    // message of the wrong type.
    restore(R"({"build":42,"enabled":false,"card":null,"package":"quillmark"})");
    ASSERT_TRUE(releaseControlHolder().value());
    EXPECT_EQ(releaseControlHolder().value()->message,
              "এই version বন্ধ করা হয়েছে। service.example থেকে নতুন version নামিয়ে ইনস্টল করুন।");
    // The literal above fixes the wording; this line ties it to the function that supplies it.
    EXPECT_EQ(releaseControlHolder().value()->message, PlatformWording::disabledVersionText());
    EXPECT_FALSE(releaseControlHolder().value()->card);
}

TEST_F(RestoreReleaseControlTest, RestoresNothingForOtherBuildsPackagesOrBadFiles) {
    // The rows down to the numeric message differ from a valid file in one field. Types are
    // strict: "42" and 42.0 do not match build 42, and 0 is not false. The others are an array
    // around a valid object, cut-off JSON and an empty file.
    const char* files[] = {
        R"({"build":41,"enabled":false,"message":"m","package":"quillmark"})",
        R"({"build":42,"enabled":false,"message":"m","package":"other"})",
        R"({"build":42,"enabled":true,"message":"m","package":"quillmark"})",
        R"({"build":"42","enabled":false,"message":"m","package":"quillmark"})",
        R"({"build":42.0,"enabled":false,"message":"m","package":"quillmark"})",
        R"({"build":42,"enabled":0,"message":"m","package":"quillmark"})",
        R"({"build":42,"message":"m","package":"quillmark"})",
        R"({"build":42,"enabled":false,"message":7,"package":"quillmark"})",
        R"([{"build":42,"enabled":false,"package":"quillmark"}])",
        R"({"build":42,"enabled":false,)",
        "",
    };
    for (const char* file : files) {
        restore(file);
        EXPECT_FALSE(releaseControlHolder().value()) << file;
    }
}

TEST_F(RestoreReleaseControlTest, AMissingFileOrPackageInformationChangesNothing) {
    ASSERT_TRUE(settle(restoreReleaseControl()));
    EXPECT_FALSE(releaseControlHolder().value());

    NativeSide bare;  // replaces the messenger: no package information is answered
    // The file itself would be valid for build 42, which leaves the unanswered package query as
    // the one reason to restore nothing.
    folder.write(releaseControlFile, R"({"build":42,"enabled":false,"package":"quillmark"})");
    ASSERT_TRUE(settle(restoreReleaseControl()));
    EXPECT_FALSE(releaseControlHolder().value());
}

TEST_F(RestoreReleaseControlTest, AnUnreadableInstalledBuildRestoresNothing) {
    // A parser that stops at the first non-digit would read "42b" as 42 and match the file, so the
    // whole text has to be a number. The second call uses the same file with "42" and succeeds,
    // which pins the refusal on the suffix.
    const InstalledPackage odd{"quillmark", "42b", "0.1.0"};
    EXPECT_FALSE(
        applyStoredReleaseControl(R"({"build":42,"enabled":false,"package":"quillmark"})", odd));
    EXPECT_TRUE(applyStoredReleaseControl(R"({"build":42,"enabled":false,"package":"quillmark"})",
                                          {"quillmark", "42", "0.1.0"}));
}

TEST(ReleasePolling, RestoresFirstThenChecksAtOnceAndPeriodically) {
    quillmark::testing::ensureCoreApp();
    framework::Promise<void> restored;
    int restores = 0;
    int checks = 0;
    AppReleaseStatusPolling polling(
        [&] {
            ++restores;
            return restored.future();
        },
        std::chrono::milliseconds(20));
    polling.setCheck([&] { ++checks; });
    polling.start();
    pumpTurns();
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(checks, 0);  // waits for the stored verdict
    EXPECT_FALSE(polling.timerActive());
    restored.complete();
    // One check comes straight after the restore, so reaching three needs the 20 ms timer to fire
    // as well.
    ASSERT_TRUE(pumpUntil([&] { return checks >= 3; }));
    EXPECT_TRUE(polling.timerActive());
    polling.stop();
    const int stopped = checks;
    // The condition is never true, so the event loop runs until the limit and a leftover timer
    // tick would show in the count.
    pumpUntil([] { return false; }, 80);
    EXPECT_EQ(checks, stopped);
    EXPECT_FALSE(polling.timerActive());
}

TEST(ReleasePolling, EveryStartBeginsTheWarmUpBeforeTheRestoreEnds) {
    quillmark::testing::ensureCoreApp();
    framework::Promise<void> restored;
    int warmUps = 0;
    int checks = 0;
    AppReleaseStatusPolling polling([&] { return restored.future(); },
                                    std::chrono::milliseconds(1000));
    polling.setCheck([&] { ++checks; });
    polling.setWarmUp([&] { ++warmUps; });
    polling.start();
    EXPECT_EQ(warmUps, 1);  // not held back by the pending restore
    EXPECT_EQ(checks, 0);
    polling.start();
    EXPECT_EQ(warmUps, 2);
    // A failing warm-up is only a lost head start.
    polling.setWarmUp([] { throw std::runtime_error("no package information"); });
    // The exception must not leave start(), and the check and the timer must still follow once the
    // restore completes.
    polling.start();
    restored.complete();
    ASSERT_TRUE(pumpUntil([&] { return checks >= 1; }));
    EXPECT_TRUE(polling.timerActive());
    polling.stop();
}

TEST(ReleasePolling, AStopDuringTheRestoreNeverArmsTheTimer) {
    quillmark::testing::ensureCoreApp();
    framework::Promise<void> restored;
    int checks = 0;
    AppReleaseStatusPolling polling([&] { return restored.future(); },
                                    std::chrono::milliseconds(10));
    polling.setCheck([&] { ++checks; });
    polling.start();
    polling.stop();
    // The restore ends after the stop, so whatever follows it has to notice the stop; otherwise it
    // would run a check and arm the 10 ms timer.
    restored.complete();
    pumpUntil([] { return false; }, 60);
    EXPECT_EQ(checks, 0);
    EXPECT_FALSE(polling.timerActive());
}

TEST(ReleasePolling, ASecondStartStopsTheFirst) {
    quillmark::testing::ensureCoreApp();
    int checks = 0;
    AppReleaseStatusPolling polling([] { return framework::readyFuture(); },
                                    std::chrono::milliseconds(1000));
    polling.setCheck([&] { ++checks; });
    polling.start();
    polling.start();
    ASSERT_TRUE(pumpUntil([&] { return checks >= 1; }));
    // The 1000 ms interval keeps periodic ticks out of these few turns, so a second check would
    // have to come from the first start.
    pumpTurns(8);
    EXPECT_EQ(checks, 1);  // the first start was abandoned before its restore ended
    EXPECT_TRUE(polling.timerActive());
}
