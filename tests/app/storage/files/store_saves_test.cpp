// The stores' saves: counted from their start to their end, so a wait for them leaves every
// file whole on the disk before a folder goes or the program ends.
#include "shell/seams/store_saves.h"

#include <QTimer>

#include "framework/background.h"
#include "shell/seams/atomic_file.h"
#include "storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;
namespace fs = std::filesystem;

namespace {

class StoreSavesTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
    TemporaryHome home;
};

// A store's save as the stores run them: the folder is answered on a later turn, then the bytes
// are written on a worker.
framework::Future<void> saveWhenFolderKnown(const framework::Promise<std::string>& folder,
                                            std::string name, std::string bytes) {
    return folder.future().then([name, bytes](const std::string& dir) {
        return framework::runInBackground(
            [path = dir + "/" + name, bytes] { replaceFileWhole(path, bytes); });
    });
}

TEST_F(StoreSavesTest, AStoreWrittenThenWaitedOnLeavesItsFileComplete) {
    StoreSaves saves;
    const std::string bytes(2 * 1024 * 1024, 'q');
    framework::Promise<std::string> folder;
    saves.track(saveWhenFolderKnown(folder, "notes.json", bytes));
    framework::Future<void> done = saves.done();
    EXPECT_EQ(saves.underWay(), 1);
    EXPECT_GE(storeSavesUnderWay(), 1);
    EXPECT_FALSE(done.isCompleted());
    QTimer::singleShot(0, [folder, dir = home.path()] { folder.complete(dir); });

    ASSERT_FALSE(settle(done).hasError());
    EXPECT_EQ(saves.underWay(), 0);
    EXPECT_EQ(readWhole(home.path() + "/notes.json"), bytes);
    EXPECT_FALSE(fs::exists(home.path() + "/notes.json.tmp"));
    // With nothing under way the wait is over at once.
    EXPECT_TRUE(saves.done().isCompleted());
}

TEST_F(StoreSavesTest, TheExitWaitFinishesASaveStillUnderWay) {
    const std::string bytes = "{\"theme\":\"dark\"}";
    framework::Promise<std::string> folder;
    processStoreSaves().track(saveWhenFolderKnown(folder, "appearance.json", bytes));
    // The folder comes only after the wait has begun, as the native side's answer would.
    QTimer::singleShot(30, [folder, dir = home.path()] { folder.complete(dir); });
    ASSERT_FALSE(fs::exists(home.path() + "/appearance.json"));

    EXPECT_TRUE(waitForStoreSaves());
    EXPECT_EQ(storeSavesUnderWay(), 0);
    EXPECT_EQ(readWhole(home.path() + "/appearance.json"), bytes);
}

TEST_F(StoreSavesTest, FailedAndAbandonedSavesEndTooAndTheWaitGivesUpInTime) {
    StoreSaves saves;
    // A save that fails ends like one that succeeds.
    saves.track(
        framework::Future<void>::failed(std::make_exception_ptr(std::runtime_error("no folder"))));
    pumpTurns();
    EXPECT_EQ(saves.underWay(), 0);
    // A save run through a callback that is dropped unrun ends with it.
    {
        std::function<void()> callback = [token = saves.begin()] {};
        EXPECT_EQ(saves.underWay(), 1);
    }
    EXPECT_EQ(saves.underWay(), 0);
    // One that never ends keeps the wait no longer than it is allowed.
    framework::Promise<void> stuck;
    saves.track(stuck.future());
    EXPECT_FALSE(waitForStoreSaves(50));
    stuck.complete();
    pumpTurns();
    EXPECT_EQ(saves.underWay(), 0);
    EXPECT_TRUE(waitForStoreSaves());
}

}  // namespace
