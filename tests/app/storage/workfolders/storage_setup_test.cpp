// Reading the native side's storage and save-location answers, and the calls that change them.
#include "storage/workfolders/storage_setup.h"

#include "tests/app/storage/files/storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::workfolders;

namespace {

const char* kFiles = "quillmark/native_files";

// Takes every field as an EncodableValue so that a case can send the wrong type, such as the text
// "true" for granted or the number 7 for the folder.
EncodableValue locationReply(EncodableValue mode, EncodableValue granted, EncodableValue folder,
                             EncodableValue path) {
    return EncodableValue(
        EncodableMap{{"mode", mode}, {"granted", granted}, {"folder", folder}, {"path", path}});
}

}  // namespace

TEST(SaveLocationReply, IsReadStrictly) {
    struct Case {
        const char* name;
        EncodableValue reply;
        SaveLocationInfo expected;
    };
    // Each field falls back on its own. "Folder" with a capital is not a known mode and gives
    // downloads, but granted, folder and path of the same reply are kept. The path is trimmed
    // first, so one of white space alone counts as missing and becomes Downloads/Quillmark.
    const Case cases[] = {
        {"no reply",
         EncodableValue(),
         {SaveLocationKind::downloads, false, std::nullopt, "Downloads/Quillmark"}},
        {"not a map",
         EncodableValue("folder"),
         {SaveLocationKind::downloads, false, std::nullopt, "Downloads/Quillmark"}},
        {"folder mode granted",
         locationReply("folder", true, "/home/u/Q", " /home/u/Q/Exports\n"),
         {SaveLocationKind::folder, true, std::string("/home/u/Q"), "/home/u/Q/Exports"}},
        {"white space path",
         locationReply("downloads", false, EncodableValue(), "  \t"),
         {SaveLocationKind::downloads, false, std::nullopt, "Downloads/Quillmark"}},
        {"mode in other case",
         locationReply("Folder", true, "/q", "/d"),
         {SaveLocationKind::downloads, true, std::string("/q"), "/d"}},
        {"granted as text, folder as number",
         locationReply("folder", "true", 7, "/d"),
         {SaveLocationKind::folder, false, std::nullopt, "/d"}},
        {"path missing",
         EncodableValue(EncodableMap{{"mode", "folder"}}),
         {SaveLocationKind::folder, false, std::nullopt, "Downloads/Quillmark"}},
    };
    for (const Case& c : cases) EXPECT_EQ(readSaveLocationInfo(c.reply), c.expected) << c.name;
    // The default has to equal what an absent reply reads as.
    EXPECT_EQ(defaultSaveLocation(), (SaveLocationInfo{SaveLocationKind::downloads, false,
                                                       std::nullopt, "Downloads/Quillmark"}));
}

TEST(StorageSetupReply, TakesOnlyBooleansAndTexts) {
    // Unlike the save location, a reply that is no map has no default here: the result is empty,
    // and the caller can tell it from a status that says false.
    EXPECT_EQ(readStorageSetupInfo(EncodableValue()), std::nullopt);
    EXPECT_EQ(readStorageSetupInfo(EncodableValue(EncodableList{})), std::nullopt);
    const auto info = readStorageSetupInfo(
        EncodableValue(EncodableMap{{"configured", true},
                                    {"seen", 1},
                                    {"uri", "file:///q"},
                                    {"folder", EncodableValue()},
                                    {"defaultFolder", "/home/u/Documents/Quillmark"}}));
    // Stops the test here if nothing was read, since the next line dereferences it.
    ASSERT_TRUE(info);
    // The number 1 under seen is not taken as true, and the null folder becomes an empty optional.
    EXPECT_EQ(*info, (StorageSetupInfo{true, false, std::nullopt,
                                       std::string("/home/u/Documents/Quillmark")}));
}

// Runs the calls against a scripted native side. It is a member, so every test starts with no
// replies and no recorded calls.
class NativeFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
    ScriptedNative native;
};

TEST_F(NativeFilesTest, FolderRequestsSendTheirFlagsAndReadTheAnswer) {
    struct Case {
        EncodableValue reply;
        bool expected;
    };
    // Only a map counts as a folder that was set; a bare text does not, even if it holds a
    // location.
    const Case cases[] = {
        {EncodableValue(EncodableMap{{"uri", "file:///q"}, {"name", "Q"}}), true},
        {EncodableValue(), false},
        {EncodableValue("file:///q"), false},
    };
    for (const Case& c : cases) {
        // The calls are checked by index below, so those of the case before must go first.
        native.calls.clear();
        native.reply(kFiles, "requestProjectFolder", c.reply);
        EXPECT_EQ(settle(askProjectFolder()).value(), c.expected);
        EXPECT_EQ(settle(askProjectFolder(true)).value(), c.expected);
        EXPECT_EQ(settle(useDefaultProjectFolder()).value(), c.expected);
        ASSERT_EQ(native.calls.size(), 3u);
        // Without an argument force is false, and it is sent all the same instead of being left
        // out.
        EXPECT_EQ(native.calls[0].arguments, EncodableValue(EncodableMap{{"force", false}}));
        EXPECT_EQ(native.calls[1].arguments, EncodableValue(EncodableMap{{"force", true}}));
        EXPECT_EQ(native.calls[2].arguments,
                  EncodableValue(EncodableMap{{"force", true}, {"useDefault", true}}));
    }
}

TEST_F(NativeFilesTest, ChoosingAFolderSwitchesTheSavesOnlyWhenOneWasChosen) {
    native.reply(kFiles, "setSaveLocation",
                 locationReply("folder", true, "/home/u/Q", "/home/u/Q/Exports"));
    // The picker closes without a choice, so the switch scripted above must stay unused.
    native.reply(kFiles, "requestProjectFolder", EncodableValue());
    EXPECT_EQ(settle(chooseSaveFolder()).value(), std::nullopt);
    EXPECT_EQ(native.count("setSaveLocation"), 0);

    native.reply(kFiles, "requestProjectFolder",
                 EncodableValue(EncodableMap{{"uri", "file:///q"}}));
    const auto chosen = settle(chooseSaveFolder()).value();
    ASSERT_TRUE(chosen);
    // The path comes from the answer to the switch, not from the picker's reply, which has only a
    // uri.
    EXPECT_EQ(chosen->path, "/home/u/Q/Exports");
    // The first call is left from the closed picker; the other two are the second request and the
    // switch that follows it.
    ASSERT_EQ(native.calls.size(), 3u);
    // Choosing a save folder always asks with force.
    EXPECT_EQ(native.calls[1].arguments, EncodableValue(EncodableMap{{"force", true}}));
    EXPECT_EQ(native.calls[2].arguments, EncodableValue(EncodableMap{{"mode", "folder"}}));

    native.calls.clear();
    settle(setSaveLocationMode(SaveLocationKind::downloads));
    EXPECT_EQ(native.calls.at(0).arguments, EncodableValue(EncodableMap{{"mode", "downloads"}}));
}

TEST_F(NativeFilesTest, RefusalsAndAMissingMethodReachTheCaller) {
    // At this level a refusal is passed on as an error with the native message. It is left to the
    // caller, such as the save-folder card, to show a default instead.
    native.fail(kFiles, "saveLocationStatus", "native-file-error", "Cannot read");
    auto refused = settle(fetchSaveLocationStatus());
    EXPECT_TRUE(failedWith<storage::NativeCallError>(refused));
    EXPECT_EQ(errorText(refused), "Cannot read");
    // No reply is scripted for this method, which reaches the caller as a missing method. The
    // separate error type lets a caller tell it from a refusal.
    auto missing = settle(fetchStorageSetupStatus());
    EXPECT_TRUE(failedWith<storage::MissingNativeMethodError>(missing));
}
