// The desk preferences file, the refine-settings hint count and the last update check.
#include "storage/workfolders/desk_prefs.h"

#include <filesystem>

#include "tests/app/storage/files/storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::workfolders;
namespace fs = std::filesystem;

// Each test gets a fresh fixture and so its own temporary home, which keeps a count stored by one
// test away from the next. file() is the path at which a DeskPrefs given home.path() as its folder
// stores its JSON.
class DeskPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
    std::string file() const { return home.path() + "/desk-prefs.json"; }
    TemporaryHome home;
};

TEST_F(DeskPrefsTest, TheHintIsShownThreeTimesInTheLifeOfTheFolder) {
    std::vector<bool> answers;
    for (int start = 0; start < 4; ++start) {
        // Nothing is carried over in memory, so the count can reach the next pass only through the
        // file.
        DeskPrefs prefs(fixedFolder(home.path()));  // every start a new process
        answers.push_back(settle(prefs.takeRefineSettingsPeek()).value());
        // The answer comes before the write is done, so the next start must wait or it could read
        // the old count. The digits waited for are 1, 2, 3 and again 3, because min(3 + 1, 3) is
        // 3.
        pumpUntil(
            [&] {
                return readWhole(file()).find(std::to_string(std::min(start + 1, 3))) !=
                       std::string::npos;
            },
            2000);
    }
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(readWhole(file()), R"({"mouza.refineSettingsPeeks":3})");
}

TEST_F(DeskPrefsTest, ValuesOfTheFileAreReadAndBadOnesDoNotShowTheHint) {
    struct Case {
        const char* file;
        bool shows;
    };
    // 2.9 is still below the limit of three and shows the hint, while 3 does not. A count stored
    // as text withholds it, but a file that is no JSON object acts like one without a count.
    const Case cases[] = {
        {R"({"mouza.refineSettingsPeeks":2.9,"other":"x"})", true},
        {R"({"mouza.refineSettingsPeeks":3})", false},
        {R"({"mouza.refineSettingsPeeks":"1"})", false},
        {"not json", true},
        {"[1]", true},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A folder per case: the count a case stores is written after its answer.
        const std::string folder = home.path() + "/case" + std::to_string(index++);
        writeWhole(folder + "/desk-prefs.json", c.file);
        DeskPrefs prefs(fixedFolder(folder));
        EXPECT_EQ(settle(prefs.takeRefineSettingsPeek()).value(), c.shows) << c.file;
    }
}

TEST_F(DeskPrefsTest, AValueSetBeforeTheLoadFinishedSurvivesIt) {
    writeWhole(file(), R"({"mouza.refineSettingsPeeks":1,"other":true})");
    // The folder stays unknown until complete() is called, so the load cannot finish before the
    // value is set.
    framework::Promise<std::optional<std::string>> folder;
    DeskPrefs prefs([folder] { return folder.future(); });
    auto loaded = prefs.ensureLoaded();
    auto stored = prefs.setRefineSettingsPeeks(2);
    // The set counts at once, without waiting for the folder.
    EXPECT_EQ(prefs.revision().value(), 1);
    folder.complete(home.path());
    settle(loaded);
    settle(stored);
    // The file said 1 and the caller 2: the caller's value wins, and "other", known only from the
    // file, is merged in.
    EXPECT_EQ(prefs.values()["mouza.refineSettingsPeeks"], 2);
    EXPECT_EQ(prefs.values()["other"], true);
    // The same value again changes nothing.
    settle(prefs.setRefineSettingsPeeks(2));
    EXPECT_EQ(prefs.revision().value(), 1);
    // What the file held before is kept by the write.
    EXPECT_EQ(readWhole(file()), R"({"mouza.refineSettingsPeeks":2,"other":true})");
}

TEST(LastUpdateCheck, OnlyADateTextCounts) {
    using Json = nlohmann::ordered_json;
    // A number, a text that is no date, a missing key and a state that is an array all give no
    // date instead of an error.
    const std::pair<Json, std::optional<QDateTime>> cases[] = {
        {Json{{"last_check", "2026-03-01T10:20:30.000"}},
         QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30))},
        {Json{{"last_check", 1700000000}}, std::nullopt},
        {Json{{"last_check", "yesterday"}}, std::nullopt},
        {Json::object(), std::nullopt},
        {Json::array(), std::nullopt},
    };
    for (const auto& [state, expected] : cases)
        EXPECT_EQ(lastCheckOf(state), expected) << state.dump();
}
