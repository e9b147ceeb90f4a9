// The Tetrawise work folder: its writes, the readers with their defaults, the immediate save and
// the start-up order.
#include "shell/map_folders/tetrawise_folder.h"

#include <filesystem>

#include "map_folders_support.h"
#include "shell/common/json_text.h"
#include "shell/storage/storage_folders.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::mapfolders;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Plays the part of the tool around a session. The hooks read state, undoEmpty and open from the
// fixture and record what the session applies, installs or shows, so a test steers the session by
// changing fields and then looks at the recorded ones.
class TetrawiseFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureCoreApp();
        // Each test has its own temporary home, so a folder remembered from an earlier test has to
        // be dropped before the native reply names this one.
        storage::forgetAppDataFolder();
        native.reply("quillmark/app_dir", "getFilesDir", EncodableValue(appData()));
    }
    void TearDown() override {
        // The hooks point into this fixture, so the session is closed before the members go away.
        // Some tests have closed it already, which means that closing twice has to work.
        if (session) settle(session->close());
        storage::forgetAppDataFolder();
    }

    std::string appData() const { return home.path() + "/app"; }
    std::string file(const std::string& name) const { return appData() + "/tetrawise/" + name; }

    std::shared_ptr<TetrawiseSession> makeSession() {
        TetrawiseSession::Hooks hooks;
        // The hooks look the fields up when they are called, not when the session is made, so a
        // test can change state between two saves.
        hooks.isOpen = [this] { return open; };
        hooks.currentState = [this] { return state; };
        hooks.undoHistoryEmpty = [this] { return undoEmpty; };
        hooks.applySettings = [this](const TwDisplaySettings& s) { settings = s; };
        hooks.installState = [this](const TwWorkState& s) { installed = s; };
        hooks.showToast = [this](const std::string& text) { toasts.push_back(text); };
        session = TetrawiseSession::create(hooks);
        return session;
    }

    TemporaryHome home;
    ScriptedNative native;
    std::shared_ptr<TetrawiseSession> session;
    TwWorkState state;
    bool undoEmpty = true;
    bool open = true;
    std::optional<TwDisplaySettings> settings;
    std::optional<TwWorkState> installed;
    std::vector<std::string> toasts;
};

}  // namespace

// Pins the exact text of a default settings file, including the order of its keys, and then how
// damaged files read. A missing file, broken JSON or a list gives all the defaults, while a single
// value of the wrong type falls back alone.
TEST_F(TetrawiseFolderTest, SettingsFallBackToTheirDefaults) {
    TetrawiseFolder folder(appData() + "/tetrawise");
    settle(saveTetrawiseSettings(folder, TwDisplaySettings()));
    EXPECT_EQ(readWhole(file("settings.json")),
              R"({"areaUnit1":"shatak","areaUnit2":"none","edgeSize":12,"diagSize":11,)"
              R"("labelSize":15,"angSize":11,"arcSize":40,"lineCol":"#1e293b",)"
              R"("diagCol":"#e6a817","arcLineCol":"#f59e0b","arcBgCol":"#ffffff"})");
    // Expected from the last row: the unit and edge size are taken from the file, and diagSize,
    // which holds text there, keeps its default of 11.
    TwDisplaySettings custom;
    custom.areaUnit1 = "katha";
    custom.edgeSize = 14;
    const std::pair<std::optional<std::string>, TwDisplaySettings> cases[] = {
        {std::nullopt, TwDisplaySettings()},
        {"[1,2]", TwDisplaySettings()},
        {"{broken", TwDisplaySettings()},
        {R"({"areaUnit1":"katha","edgeSize":14,"diagSize":"big"})", custom},
    };
    for (const auto& [content, expected] : cases) {
        // Removed before each row, so the row without content really has no file rather than the
        // one from the row before.
        fs::remove(file("settings.json"));
        if (content) writeWhole(file("settings.json"), *content);
        auto read = settle(readTetrawiseSettings(folder));
        EXPECT_EQ(read.value(), expected) << content.value_or("<missing>");
    }
}

// The text must match exactly, so key order counts, empty names and dates are still written, and
// an entry without data gets null. Reading and encoding again has to give the same text.
TEST_F(TetrawiseFolderTest, SavedCalculationsAreAListTheToolReadsBack) {
    TetrawiseFolder folder(appData() + "/tetrawise");
    settle(saveTetrawiseCalculations(
        folder, {{"c1", "পূর্ব প্লট", "2026-12-17", Json::parse(R"({"sides":[1.5,2]})")},
                 {"c2", "", "", Json()}}));
    const std::string expected = R"([{"id":"c1","name":"পূর্ব প্লট","date":"2026-12-17",)"
                                 R"("data":{"sides":[1.5,2]}},{"id":"c2","name":"","date":"",)"
                                 R"("data":null}])";
    EXPECT_EQ(readWhole(file("saves.json")), expected);
    auto read = settle(folder.readJson("saves.json"));
    ASSERT_TRUE(read.value());
    EXPECT_EQ(encodeJsonText(*read.value()), expected);
    // A list that breaks off reads as no value, not as an empty list.
    writeWhole(file("saves.json"), "[{");
    EXPECT_FALSE(settle(folder.readJson("saves.json")).value());
}

// Unlike the settings, the work state is refused as a whole when currentStep or sides has the
// wrong type. Values of the right type that are out of range or mixed are repaired instead, as the
// last row shows.
TEST_F(TetrawiseFolderTest, TheWorkStateIsReadOnlyFromAWellFormedObject) {
    TetrawiseFolder folder(appData() + "/tetrawise");
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, false},
        {"[]", false},
        {R"({"v":1,"currentStep":"two"})", false},
        {R"({"v":1,"sides":{"a":1}})", false},
        {R"({"v":1,"currentStep":9,"sides":[12.5,"7",null,""],"inputs":{"partCount":"3"},)"
         R"("corners":[1,2]})",
         true},
    };
    for (const auto& [content, reads] : cases) {
        fs::remove(file("autosave.json"));
        if (content) writeWhole(file("autosave.json"), *content);
        auto read = settle(readTetrawiseAutosave(folder));
        EXPECT_EQ(read.value().has_value(), reads) << content.value_or("<missing>");
    }
    // Reads the file left by the last row, so that row has to stay last and well formed.
    const TwWorkState read = *settle(readTetrawiseAutosave(folder)).value();
    // Step 9 is brought down to 5. The sides become four texts: the number 12.5 turns into "12.5"
    // and null into an empty text. The corners list is carried through to the output.
    EXPECT_EQ(read.currentStep, 5);
    EXPECT_EQ(read.sides, (std::array<std::string, 4>{"12.5", "7", "", ""}));
    EXPECT_EQ(encodeJsonText(read.toJson()), R"({"v":1,"currentStep":5,"sides":["12.5","7","",""],)"
                                             R"("inputs":{"partCount":"3"},"corners":[1,2]})");
}

TEST_F(TetrawiseFolderTest, EveryWriteReplacesTheFileWhole) {
    TetrawiseFolder folder(appData() + "/tetrawise");
    // All three writes are started before any is waited for, so they overlap. Each one counts,
    // giving 3, and the file must hold step 3 from the last one started.
    std::vector<framework::Future<void>> writes;
    for (int i = 0; i < 3; ++i) {
        TwWorkState next;
        next.currentStep = i + 1;
        writes.push_back(writeTetrawiseAutosave(folder, next));
    }
    for (auto& write : writes) settle(write);
    EXPECT_EQ(folder.writeCount(), 3);
    // Overlapping writes end with the last one started; no temporary file stays behind.
    EXPECT_EQ(listFolder(appData() + "/tetrawise"), (std::vector<std::string>{"autosave.json"}));
    EXPECT_EQ(readWhole(file("autosave.json")),
              R"({"v":1,"currentStep":3,"sides":["","","",""],"inputs":{}})");

    // A failed write keeps the previous file.
    blockWritesOf(file("autosave.json.tmp"));
    // The temporary file's path is blocked, so the write fails before autosave.json is replaced;
    // the caller gets the error and step 3 stays on disk.
    auto failed = settle(writeTetrawiseAutosave(folder, TwWorkState()));
    EXPECT_TRUE(failed.hasError());
    EXPECT_EQ(Json::parse(readWhole(file("autosave.json")))["currentStep"], 3);
}

// Decides when saved work is offered again. A part count and a direction alone do not count as
// work, but a road width or one filled side does. Work is left alone when the undo history is not
// empty, and an unreadable state installs nothing.
TEST_F(TetrawiseFolderTest, StartUpRestoresWorkOnlyWhenThereIsSome) {
    writeWhole(file("settings.json"), R"({"areaUnit1":"bigha"})");
    struct Case {
        std::string autosave;
        bool undoEmpty;
        bool installs;
    };
    const Case cases[] = {
        {R"({"v":1,"sides":["","","",""],"inputs":{"partCount":"4","direction":"x"}})", true,
         false},
        {R"({"v":1,"sides":["","","",""],"inputs":{"partCount":"4","roadWidth":"6"}})", true, true},
        {R"({"v":1,"sides":["10","","",""]})", true, true},
        {R"({"v":1,"sides":["10","","",""]})", false, false},
        {R"({"v":1,"currentStep":[]})", true, false},
    };
    for (const Case& c : cases) {
        writeWhole(file("autosave.json"), c.autosave);
        undoEmpty = c.undoEmpty;
        // Cleared for each row, so a result recorded by an earlier session cannot pass for this
        // one's.
        settings.reset();
        installed.reset();
        toasts.clear();
        settle(openTetrawiseFolder(makeSession()));
        pumpTurns();
        // The settings are applied in every row, even when the work state is refused or not
        // installed.
        ASSERT_TRUE(settings) << c.autosave;
        EXPECT_EQ(settings->areaUnit1, "bigha");
        EXPECT_EQ(installed.has_value(), c.installs) << c.autosave;
        EXPECT_EQ(toasts, c.installs ? std::vector<std::string>{kTwRestoredMessage}
                                     : std::vector<std::string>{})
            << c.autosave;
        // Closing can write autosave.json, so it has to finish before the next row puts its own
        // content there and makeSession replaces the session.
        settle(session->close());
    }
}

TEST_F(TetrawiseFolderTest, SavesAtOnceWhenAskedAndWhenTheAppLeavesTheForeground) {
    auto tool = makeSession();
    settle(saveTetrawiseNow(tool));  // no folder yet: nothing is written
    EXPECT_FALSE(fs::exists(appData() + "/tetrawise"));

    settle(openTetrawiseFolder(tool));
    state.sides[0] = "25";
    // Saving now also takes over the scheduled save: the schedule is cleared, and the file already
    // holds side 25.
    tool->scheduleAutosave();
    EXPECT_TRUE(tool->autosaveScheduled());
    settle(saveTetrawiseNow(tool));
    EXPECT_FALSE(tool->autosaveScheduled());
    EXPECT_EQ(Json::parse(readWhole(file("autosave.json")))["sides"][0], "25");

    // No fingerprint: the same state is written again.
    writeWhole(file("autosave.json"), "edited");
    // The word "edited" marks whether the file was written. Coming back to the foreground leaves
    // it in place, while being hidden replaces it although the state has not changed since the
    // last save.
    onTetrawiseLifecycle(tool, framework::AppLifecycleState::resumed);
    pumpTurns();
    EXPECT_EQ(readWhole(file("autosave.json")), "edited");
    onTetrawiseLifecycle(tool, framework::AppLifecycleState::hidden);
    // The test holds no future for this save, so it polls the file until the marker is gone.
    ASSERT_TRUE(pumpUntil([&] { return readWhole(file("autosave.json")) != "edited"; }));

    // This change was never scheduled, so closing has to write the current state itself for 30 to
    // reach the file.
    state.sides[1] = "30";
    settle(tool->close());
    EXPECT_EQ(Json::parse(readWhole(file("autosave.json")))["sides"][1], "30");
}

TEST_F(TetrawiseFolderTest, WithoutAnAppDataFolderTheToolKeepsItsStartAndNeverWrites) {
    // SetUp has prepared a working folder, so the memory is cleared again and the native call is
    // set to fail before the session first asks for it.
    storage::forgetAppDataFolder();
    native.fail("quillmark/app_dir", "getFilesDir", "native-file-error", "no local app data");
    auto tool = makeSession();
    settle(openTetrawiseFolder(tool));
    EXPECT_FALSE(tool->folder());
    // Without a folder not even default settings are applied, so the tool keeps the values it
    // started with.
    EXPECT_FALSE(settings);
    state.sides[0] = "5";
    // With no folder the request is dropped rather than kept waiting. Saving now and closing must
    // still finish normally, and the empty listing proves that none of them wrote a file.
    tool->scheduleAutosave();
    EXPECT_FALSE(tool->autosaveScheduled());
    settle(saveTetrawiseNow(tool));
    settle(tool->close());
    EXPECT_TRUE(listFolder(appData()).empty());
}
