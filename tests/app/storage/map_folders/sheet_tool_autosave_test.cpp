// The autosave of Map Splice and the Rescaler as their screens hold it: the restore offer read
// at start, the untouched project never written, annotation-only work saved, the busy check,
// and a failure written again.
#include "storage/map_folders/sheet_tool_autosave.h"

#include <filesystem>

#include "map_folders_support.h"
#include "shell/common/json_text.h"
#include "storage/files/storage_folders.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::mapfolders;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

class SheetToolAutosaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureCoreApp();
        storage::forgetAppDataFolder();
        native.reply("quillmark/app_dir", "getFilesDir", EncodableValue(appData()));
        project.document = Json::parse(
            R"({"format":"quillmark-mapsplice","schemaVersion":1,"maps":[],"annotations":[]})");
    }
    void TearDown() override { storage::forgetAppDataFolder(); }

    std::string appData() const { return home.path() + "/app"; }
    std::string folder() const { return appData() + "/mapsplice/autosave"; }

    SheetToolAutosave::Screen screen() {
        return {[this] { return open; }, [this] { return busy; }, [this] { return project; }};
    }
    std::shared_ptr<SheetToolAutosave> opened() {
        auto autosave = SheetToolAutosave::create(
            workfolders::kMapSpliceFolder,
            [](ToolWorkFolder& f, const SheetToolProject& p) { return writeSpliceAutosave(f, p); },
            screen());
        settle(autosave->open());
        return autosave;
    }
    void addSheet(std::int64_t id, const std::string& bytes) {
        Json entry = Json::object();
        entry["id"] = id;
        entry["source"] = Json::object();
        project.document["maps"].push_back(entry);
        project.sheets.push_back({id, SheetSourceFile{bytesOf(bytes), "image/png"}});
    }

    TemporaryHome home;
    ScriptedNative native;
    SheetToolProject project;
    bool open = true;
    bool busy = false;
};

}  // namespace

TEST_F(SheetToolAutosaveTest, OpeningOffersThePreviousWorkAndLeavesTheFreshProjectUnwritten) {
    writeWhole(folder() + "/project.json",
               R"({"maps":[{"id":1,"source":{"file":"sources/map1.png"}},{"id":2}],)"
               R"("annotations":[]})");
    auto autosave = opened();
    ASSERT_TRUE(autosave->folder());
    EXPECT_EQ(autosave->folder()->folder(), folder());
    ASSERT_TRUE(autosave->restoreOffer());
    EXPECT_EQ(autosave->restoreOffer()->mapCount, 1);
    EXPECT_EQ(autosave->lastFingerprint(), encodeJsonText(project.toJson()));

    // A project in which no sheet has a file is never written, even forced.
    settle(autosave->autosave(true));
    EXPECT_EQ(listFolder(folder()), (std::vector<std::string>{"project.json"}));
}

TEST_F(SheetToolAutosaveTest, AnnotationsAloneAreWorkWorthSaving) {
    auto autosave = opened();
    project.document["annotations"].push_back({{"id", "t1"}, {"type", "text"}, {"text", "সীমানা"}});
    settle(autosave->autosave(true));
    ASSERT_TRUE(fs::exists(folder() + "/project.json"));
    EXPECT_NE(readWhole(folder() + "/project.json").find("সীমানা"), std::string::npos);
}

TEST_F(SheetToolAutosaveTest, SavesChangedWorkButNotWhileBusyUnlessForced) {
    auto autosave = opened();
    EXPECT_FALSE(autosave->restoreOffer());
    addSheet(4, "PNG-4");

    busy = true;
    settle(autosave->autosave());
    EXPECT_FALSE(fs::exists(folder() + "/project.json"));

    autosave->lifecycleChanged(framework::AppLifecycleState::paused);
    settle(autosave->pending());
    EXPECT_EQ(readWhole(folder() + "/project.json"),
              R"({"format":"quillmark-mapsplice","schemaVersion":1,)"
              R"("maps":[{"id":4,"source":{"file":"sources/map4.png"}}],"annotations":[]})");
    EXPECT_EQ(readWhole(folder() + "/sources/map4.png"), "PNG-4");

    // The same project is not written again: an edit on disk stays.
    busy = false;
    writeWhole(folder() + "/project.json", "edited");
    settle(autosave->autosave());
    EXPECT_EQ(readWhole(folder() + "/project.json"), "edited");

    settle(autosave->refreshRestoreOffer());
    EXPECT_FALSE(autosave->restoreOffer());  // "edited" is no JSON object
}

TEST_F(SheetToolAutosaveTest, AFailedSaveIsWrittenAgainAtTheNextTrigger) {
    auto autosave = opened();
    addSheet(1, "PNG-1");
    blockWritesOf(folder() + "/project.json.tmp");
    settle(autosave->autosave());
    settle(autosave->pending());
    EXPECT_FALSE(autosave->lastFingerprint());
    EXPECT_FALSE(fs::exists(folder() + "/project.json"));

    unblockWritesOf(folder() + "/project.json.tmp");
    settle(autosave->autosave());
    EXPECT_EQ(Json::parse(readWhole(folder() + "/project.json"))["maps"][0]["source"]["file"],
              "sources/map1.png");
    EXPECT_EQ(autosave->lastFingerprint(), encodeJsonText(project.toJson()));
}

TEST_F(SheetToolAutosaveTest, ClosingSavesTheLatestEditAtOnceEvenWhileBusy) {
    auto autosave = opened();
    addSheet(1, "PNG-1");
    settle(autosave->autosave());
    ASSERT_TRUE(fs::exists(folder() + "/project.json"));

    // An edit inside the 2 s period, then the tab closes while the screen is busy.
    addSheet(2, "PNG-2");
    busy = true;
    settle(autosave->close());
    const Json written = Json::parse(readWhole(folder() + "/project.json"));
    ASSERT_EQ(written["maps"].size(), 2u);
    EXPECT_EQ(written["maps"][1]["source"]["file"], "sources/map2.png");
    EXPECT_EQ(readWhole(folder() + "/sources/map2.png"), "PNG-2");

    // Nothing writes after the close, not even a forced save or a lifecycle point.
    writeWhole(folder() + "/project.json", "after");
    addSheet(3, "PNG-3");
    settle(autosave->autosave(true));
    autosave->lifecycleChanged(framework::AppLifecycleState::paused);
    settle(autosave->close());
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(readWhole(folder() + "/project.json"), "after");
}

TEST_F(SheetToolAutosaveTest, AScreenOpenedAgainWaitsForTheClosingSaveOfTheOneBefore) {
    auto first = opened();
    addSheet(1, "PNG-1");
    addSheet(2, "PNG-2");
    // The tab closes and the tool is opened again at once, while the closing save still writes.
    const framework::Future<void> closing = first->close();
    auto second = SheetToolAutosave::create(
        workfolders::kMapSpliceFolder,
        [](ToolWorkFolder& f, const SheetToolProject& p) { return writeSpliceAutosave(f, p); },
        screen());
    const framework::Future<void> opening = second->open();
    settle(opening);
    EXPECT_TRUE(closing.isCompleted());
    // The new screen offers the work the closing save wrote.
    ASSERT_TRUE(second->restoreOffer());
    EXPECT_EQ(second->restoreOffer()->mapCount, 2);
    EXPECT_EQ(readWhole(folder() + "/sources/map2.png"), "PNG-2");
}

TEST_F(SheetToolAutosaveTest, ClosingAnUnchangedProjectWritesNothing) {
    auto autosave = opened();
    addSheet(1, "PNG-1");
    settle(autosave->autosave());
    writeWhole(folder() + "/project.json", "edited");
    settle(autosave->close());
    EXPECT_EQ(readWhole(folder() + "/project.json"), "edited");
}

TEST_F(SheetToolAutosaveTest, WithoutAnAppDataFolderNothingIsEverWritten) {
    storage::forgetAppDataFolder();
    native.fail("quillmark/app_dir", "getFilesDir", "native-file-error", "no local app data");
    auto autosave = opened();
    EXPECT_FALSE(autosave->folder());
    addSheet(1, "PNG-1");
    settle(autosave->autosave(true));
    EXPECT_TRUE(listFolder(appData()).empty());
}

TEST_F(SheetToolAutosaveTest, TheRescalerKeepsItsOwnFolder) {
    auto autosave = openRescalerAutosave(screen());
    ASSERT_TRUE(pumpUntil([&] { return autosave->folder() != nullptr; }));
    EXPECT_EQ(autosave->folder()->folder(), appData() + "/rescaler/autosave");
}

// A write queued behind a slow one writes the project as it is when its turn comes; one whose
// screen has closed by then writes the project of its trigger, never an emptied one.
TEST_F(SheetToolAutosaveTest, AQueuedWriteTakesTheEditsMadeWhileItWaited) {
    std::vector<std::size_t> sheetsWritten;
    std::vector<framework::Promise<void>> slowWrites;
    int slowLeft = 1;
    auto autosave = SheetToolAutosave::create(
        workfolders::kMapSpliceFolder,
        [&](ToolWorkFolder& f, const SheetToolProject& p) -> framework::Future<void> {
            sheetsWritten.push_back(p.sheets.size());
            if (slowLeft > 0) {
                --slowLeft;
                slowWrites.emplace_back();
                return slowWrites.back().future();
            }
            return writeSpliceAutosave(f, p);
        },
        screen());
    settle(autosave->open());

    addSheet(1, "PNG-1");
    autosave->autosave();
    ASSERT_TRUE(pumpUntil([&] { return slowWrites.size() == 1; }));
    // A second trigger while the first write is under way; a third edit before its turn comes.
    addSheet(2, "PNG-2");
    autosave->autosave();
    addSheet(3, "PNG-3");
    slowWrites[0].complete();
    settle(autosave->pending());
    EXPECT_EQ(sheetsWritten, (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(Json::parse(readWhole(folder() + "/project.json"))["maps"].size(), 3u);
    EXPECT_EQ(readWhole(folder() + "/sources/map3.png"), "PNG-3");

    // The tab closes behind a slow write; when the closing save's turn comes the screen is gone.
    slowLeft = 1;
    addSheet(4, "PNG-4");
    autosave->autosave();
    ASSERT_TRUE(pumpUntil([&] { return slowWrites.size() == 2; }));
    addSheet(5, "PNG-5");
    const framework::Future<void> closing = autosave->close();
    open = false;
    project = SheetToolProject{};
    slowWrites[1].complete();
    settle(closing);
    EXPECT_EQ(sheetsWritten.back(), 5u);
    EXPECT_EQ(Json::parse(readWhole(folder() + "/project.json"))["maps"].size(), 5u);
}
