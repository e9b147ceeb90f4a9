// The app's folders as the native side names them, and the update-state file.
#include "storage/files/storage_folders.h"

#include <nlohmann/json.hpp>

#include "shell/app_services.h"
#include "shell/common/json_text.h"
#include "storage/files/storage_install.h"
#include "storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// The app data folder is kept for the whole process, so it is forgotten before and after each
// test. Otherwise one test would see another's folder, and the counts of native calls would depend
// on the order of the tests.
class StorageFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureCoreApp();
        storage::forgetAppDataFolder();
    }
    void TearDown() override { storage::forgetAppDataFolder(); }
    TemporaryHome home;
    ScriptedNative native;
};

TEST_F(StorageFoldersTest, AppDataFolderIsAskedOnceAfterItsFirstSuccess) {
    // The reply ends in a slash on purpose: the folder must come back without it, so that joining
    // a file name gives one slash.
    native.reply("quillmark/app_dir", "getFilesDir", EncodableValue(home.path() + "/app/"));
    auto first = settle(storage::appDataFolder());
    ASSERT_FALSE(first.hasError()) << errorText(first);
    EXPECT_EQ(first.value(), home.path() + "/app");
    // Not passed through settle, since the point is that the future is complete without a turn of
    // the event loop.
    auto second = storage::appDataFolder();
    EXPECT_TRUE(second.isCompleted()) << "a kept folder answers at once";
    EXPECT_EQ(second.value(), home.path() + "/app");
    // The update file's path is built on the kept folder, so the count below stays at 1.
    EXPECT_EQ(settle(storage::updateStateFile()).value(), home.path() + "/app/update_state.json");
    EXPECT_EQ(native.count("getFilesDir"), 1);
}

// Only a success is kept. An error, a null and then a real folder take three native calls, the
// last of which succeeds.
TEST_F(StorageFoldersTest, FailedLookupIsAskedAgainAndKeepsItsError) {
    native.fail("quillmark/app_dir", "getFilesDir", "native-file-error", "no local app data");
    auto failed = settle(storage::appDataFolder());
    ASSERT_TRUE(failed.hasError());
    try {
        std::rethrow_exception(failed.error());
    } catch (const storage::NativeCallError& error) {
        EXPECT_EQ(error.code(), "native-file-error");
        EXPECT_STREQ(error.what(), "no local app data");
    }
    // A null reply is a call that worked but named no folder, hence a different error type from
    // the one above, with the channel and method in its text.
    native.reply("quillmark/app_dir", "getFilesDir", EncodableValue());
    auto null = settle(storage::appDataFolder());
    EXPECT_TRUE(failedWith<storage::StorageStateError>(null));
    EXPECT_EQ(errorText(null), "quillmark/app_dir.getFilesDir returned null");
    native.reply("quillmark/app_dir", "getFilesDir", EncodableValue("/data/app"));
    EXPECT_EQ(settle(storage::appDataFolder()).value(), "/data/app");
    EXPECT_EQ(native.count("getFilesDir"), 3);
}

// Unlike the app data folder this one is not kept, so two lookups make two native calls. Its null
// error has wording of its own.
TEST_F(StorageFoldersTest, NoBackupFolderIsAskedEveryTimeAndNullIsAStateError) {
    native.reply("quillmark/app_dir", "getNoBackupFilesDir", EncodableValue("/data/nobackup"));
    EXPECT_EQ(settle(storage::noBackupFolder()).value(), "/data/nobackup");
    EXPECT_EQ(settle(storage::noBackupFolder()).value(), "/data/nobackup");
    EXPECT_EQ(native.count("getNoBackupFilesDir"), 2);
    native.reply("quillmark/app_dir", "getNoBackupFilesDir", EncodableValue());
    auto null = settle(storage::noBackupFolder());
    EXPECT_TRUE(failedWith<storage::StorageStateError>(null));
    EXPECT_EQ(errorText(null), "Native installation storage unavailable");
}

TEST_F(StorageFoldersTest, ResolversShareTheKeptFolderAndAnswerNothingOnFailure) {
    native.fail("quillmark/app_dir", "getFilesDir", "native-file-error", "x");
    // The first pair of brackets makes the resolver, the second asks it. A failed lookup becomes a
    // future holding no value, so users of a resolver have no error to handle.
    auto nothing = settle(storage::appDataFolderResolver()());
    EXPECT_FALSE(nothing.value().has_value());
    native.reply("quillmark/app_dir", "getFilesDir", EncodableValue("/data/app"));
    EXPECT_EQ(settle(storage::appDataFolderResolver()()).value(),
              std::optional<std::string>("/data/app"));
    // The plain lookup is answered by what the resolver found: of the two calls counted, one
    // failed and one succeeded.
    EXPECT_EQ(settle(storage::appDataFolder()).value(), "/data/app");
    EXPECT_EQ(native.count("getFilesDir"), 2);
}

// Installing fills in the folder resolvers that are still unset, and the one for app data shares
// its kept answer with the direct lookup.
TEST_F(StorageFoldersTest, InstalledIntoTheServicesTheWholeAppSharesOneLookup) {
    native.reply("quillmark/app_dir", "getFilesDir", EncodableValue("/data/app"));
    AppServiceSeams seams;
    storage::installStorage(seams);
    ASSERT_TRUE(seams.appDataFolder);
    ASSERT_TRUE(seams.noBackupFolder);
    EXPECT_EQ(settle(seams.appDataFolder()).value(), std::optional<std::string>("/data/app"));
    EXPECT_TRUE(storage::appDataFolder().isCompleted()) << "the services' answer is kept for all";
    EXPECT_EQ(native.count("getFilesDir"), 1);

    // A resolver set before (by a test) stays.
    AppServiceSeams own;
    own.appDataFolder = fixedFolder("/elsewhere");
    storage::installStorage(own);
    EXPECT_EQ(settle(own.appDataFolder()).value(), std::optional<std::string>("/elsewhere"));
}

// The update state is read leniently: a missing file, broken text or JSON of another kind gives an
// empty object and no error.
TEST_F(StorageFoldersTest, UpdateStateReadsAnObjectAndAnswersEmptyForEverythingElse) {
    const std::string folder = home.path() + "/app";
    native.reply("quillmark/app_dir", "getFilesDir", EncodableValue(folder));
    struct Case {
        const char* name;
        std::optional<std::string> content;  // none: no file
        std::string expected;                // the answer as compact JSON text
    };
    // In the last row the keys come in neither sorted nor reverse order, so equal text proves that
    // the file's own order is kept.
    const Case cases[] = {
        {"missing file", std::nullopt, "{}"},
        {"empty file", "", "{}"},
        {"JSON list", "[1,2]", "{}"},
        {"not JSON", "last_check=2026", "{}"},
        {"JSON text", "\"x\"", "{}"},
        {"object keeps key order", "{\"z\":1,\"last_check\":\"2026-12-01T10:00:00.000\",\"a\":2.5}",
         "{\"z\":1,\"last_check\":\"2026-12-01T10:00:00.000\",\"a\":2.5}"},
    };
    for (const Case& c : cases) {
        // Removing a file that is not there is no error, which the first row relies on. Each row
        // thus starts without a file, wherever it stands in the table.
        std::filesystem::remove(folder + "/update_state.json");
        if (c.content) writeWhole(folder + "/update_state.json", *c.content);
        auto state = settle(storage::readUpdateState());
        ASSERT_FALSE(state.hasError()) << c.name;
        EXPECT_EQ(encodeJsonText(state.value()), c.expected) << c.name;
    }
}

// No method is scripted, so the folder lookup itself fails, and even that must end as an empty
// object.
TEST_F(StorageFoldersTest, UpdateStateWithoutAFolderIsEmpty) {
    auto state = settle(storage::readUpdateState());
    ASSERT_FALSE(state.hasError());
    EXPECT_TRUE(state.value().is_object());
    EXPECT_TRUE(state.value().empty());
}


// The app data folder the native side named is kept for the process, until a case forgets it:
// then the next use asks again and answers the new folder, not the one that has gone.
TEST(NativeAppFolderTest, ForgettingTheKeptFoldersAsksTheNativeSideAgain) {
    std::string answer = "/first/app";
    int asked = 0;
    // Captures by reference, so assigning a new answer later changes what the next native call
    // returns, and every call that gets through is counted.
    const NativeCall native = [&](const std::string& channel, const std::string& method,
                                  const embedding::EncodableValue&) {
        EXPECT_EQ(channel, "quillmark/app_dir");
        EXPECT_EQ(method, "getFilesDir");
        ++asked;
        return framework::readyFuture(NativeReply(embedding::EncodableValue(answer)));
    };
    const FolderResolver resolver = nativeAppDataFolder(native);
    // Folds a failed or unfinished lookup into an empty optional, so each step below is a single
    // comparison.
    const auto folder = [&] {
        const auto found = settle(resolver());
        return found.isCompleted() && !found.hasError() ? found.value() : std::nullopt;
    };
    EXPECT_EQ(folder(), std::optional<std::string>("/first/app"));
    // The native side now names another folder, but the kept one must still be given and the count
    // must stay at 1.
    answer = "/second/app";
    EXPECT_EQ(folder(), std::optional<std::string>("/first/app"));
    EXPECT_EQ(asked, 1);
    // After this the next lookup asks again and gets "/second/app"; the one after it is served
    // from the kept value, which makes 2 calls in all.
    storage::forgetAppDataFolder();
    EXPECT_EQ(folder(), std::optional<std::string>("/second/app"));
    EXPECT_EQ(folder(), std::optional<std::string>("/second/app"));
    EXPECT_EQ(asked, 2);
}

}  // namespace
