// Saving exports, reading the native answer, showing the saved file and sharing.
#include "storage/files/saved_exports.h"

#include "storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;
using storage::SavedFile;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each row gives one native reply and the whole SavedFile it must become, all with the same
// requested name "out/req.pdf", type and hint. No native side is needed, as the reply is read
// directly.
TEST(SavedFileReply, IsReadAsTheNativeSideAnswers) {
    struct Case {
        const char* name;
        EncodableValue reply;
        SavedFile expected;
    };
    // Paths are trimmed, and a blank or absent one gives way to "out/req.pdf", whose last part
    // "req.pdf" becomes the name; kind and fellBack are still taken from such a reply. Without a
    // given name, the name is what follows the last separator of either sort, so
    // "Downloads/Quillmark\plot 1.pdf" gives "plot 1.pdf". Matching is strict: the text "true"
    // does not count as a true flag, and "Folder" with a capital falls to downloads, as does a
    // missing kind.
    const Case cases[] = {
        {"full map",
         EncodableValue(EncodableMap{{"path", " /home/u/Documents/Quillmark/Exports/plot.pdf "},
                                     {"name", "plot.pdf"},
                                     {"uri", "file:///home/u/Documents/Quillmark/Exports/plot.pdf"},
                                     {"folderUri", "file:///home/u/Documents/Quillmark/Exports"},
                                     {"kind", "folder"},
                                     {"fellBack", false}}),
         {"plot.pdf", "/home/u/Documents/Quillmark/Exports/plot.pdf", "application/pdf",
          std::string("file:///home/u/Documents/Quillmark/Exports/plot.pdf"),
          std::string("file:///home/u/Documents/Quillmark/Exports"), SaveLocationKind::folder,
          false, std::string("hint")}},
        {"blank path and no name",
         EncodableValue(EncodableMap{{"path", "  "}, {"kind", "downloads"}, {"fellBack", true}}),
         {"req.pdf", "out/req.pdf", "application/pdf", std::nullopt, std::nullopt,
          SaveLocationKind::downloads, true, std::string("hint")}},
        {"mixed separators",
         EncodableValue(EncodableMap{{"path", "C:\\Users/me\\Downloads/Quillmark\\plot 1.pdf"}}),
         {"plot 1.pdf", "C:\\Users/me\\Downloads/Quillmark\\plot 1.pdf", "application/pdf",
          std::nullopt, std::nullopt, SaveLocationKind::downloads, false, std::string("hint")}},
        {"fellBack as text",
         EncodableValue(
             EncodableMap{{"path", "/d/a.pdf"}, {"fellBack", "true"}, {"kind", "Folder"}}),
         {"a.pdf", "/d/a.pdf", "application/pdf", std::nullopt, std::nullopt,
          SaveLocationKind::downloads, false, std::string("hint")}},
        {"text answer",
         EncodableValue("  /d/Quillmark/b.pdf\n"),
         {"b.pdf", "/d/Quillmark/b.pdf", "application/pdf", std::nullopt, std::nullopt,
          SaveLocationKind::downloads, false, std::string("hint")}},
        {"null answer",
         EncodableValue(),
         {"req.pdf", "out/req.pdf", "application/pdf", std::nullopt, std::nullopt,
          SaveLocationKind::downloads, false, std::string("hint")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storage::savedFileFromReply(c.reply, "out/req.pdf", "application/pdf", "hint"),
                  c.expected)
            << c.name;
    }
}

// Scripts the native side and collects each file the save feedback announces, so a test can tell a
// silent save from an announced one.
class SaveExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureCoreApp();
        // The hook is set through a free function and captures this fixture, so it would outlive
        // the test and point at a destroyed object if TearDown did not clear it.
        storage::setSaveFeedback([this](const SavedFile& file) { announced.push_back(file); });
    }
    void TearDown() override { storage::setSaveFeedback(nullptr); }
    ScriptedNative native;
    // Files in the order they were announced; a test with several cases clears it between them.
    std::vector<SavedFile> announced;
};

// Follows one save from the bytes sent, through the reply, to the announcement, then repeats it
// with the announcement turned off.
TEST_F(SaveExportTest, SavedFileIsAnnouncedUnlessAskedNotTo) {
    native.reply("quillmark/app_dir", "saveToDownloads",
                 EncodableValue(EncodableMap{{"path", "/home/u/Downloads/Quillmark/a.csv"},
                                             {"name", "a.csv"},
                                             {"uri", "file:///home/u/Downloads/Quillmark/a.csv"},
                                             {"folderUri", "file:///home/u/Downloads/Quillmark"},
                                             {"kind", "downloads"},
                                             {"fellBack", true}}));
    auto saved = settle(storage::saveFileToDownloads(Bytes{0xEF, 0xBB, 0xBF, 'x'}, "a.csv",
                                                     "text/csv", std::string("৩টি সারি")));
    ASSERT_FALSE(saved.hasError()) << errorText(saved);
    EXPECT_EQ(saved.value().path, "/home/u/Downloads/Quillmark/a.csv");
    EXPECT_TRUE(saved.value().fellBack);
    // The hint travels past the native side: it is absent from the arguments checked below and is
    // joined to the result afterwards.
    EXPECT_EQ(saved.value().hint, std::optional<std::string>("৩টি সারি"));
    EXPECT_EQ(
        native.calls.back().arguments,
        EncodableValue(EncodableMap{
            {"bytes", Bytes{0xEF, 0xBB, 0xBF, 'x'}}, {"filename", "a.csv"}, {"mime", "text/csv"}}));
    ASSERT_EQ(announced.size(), 1u);
    // The listener gets the same record as the caller, hint included.
    EXPECT_EQ(announced.front(), saved.value());

    // The script from above still stands and answers with a.csv although b.csv is asked for, which
    // shows that the path in the reply wins over the requested name.
    auto path = settle(storage::saveExportFile(Bytes{1}, "b.csv", "text/csv", std::nullopt, false));
    EXPECT_EQ(path.value(), "/home/u/Downloads/Quillmark/a.csv");
    EXPECT_EQ(announced.size(), 1u) << "a save with announce off shows no notice";
}

// A reply that does not say where the file went still gives the file that was asked for: its
// path and name come from the requested file name (a name the reply gives is kept), and the
// save is announced. Only a native failure fails the save.
TEST_F(SaveExportTest, ReplyWithoutAPathGivesTheRequestedFile) {
    struct Case {
        const char* name;
        EncodableValue reply;
        const char* expectedName;
    };
    // The name and the path fall back separately: a map with just the name "given.pdf" keeps that
    // name while its path becomes "out/req.pdf". A list is not searched, even when its first item
    // looks like a path.
    const Case cases[] = {
        {"null", EncodableValue(), "req.pdf"},
        {"empty text", EncodableValue("   "), "req.pdf"},
        {"map without path", EncodableValue(EncodableMap{{"name", "given.pdf"}}), "given.pdf"},
        {"map with blank path", EncodableValue(EncodableMap{{"path", " "}, {"name", " "}}),
         "req.pdf"},
        {"path not text", EncodableValue(EncodableMap{{"path", int32_t{3}}}), "req.pdf"},
        {"a number", EncodableValue(int32_t{1}), "req.pdf"},
        {"a list", EncodableValue(EncodableList{"/d/a.pdf"}), "req.pdf"},
    };
    for (const Case& c : cases) {
        // Both the previous case's saves would otherwise count towards the single announcement
        // expected below.
        announced.clear();
        native.reply("quillmark/app_dir", "saveToDownloads", c.reply);
        auto saved = settle(storage::saveFileToDownloads(Bytes{1}, "out/req.pdf", "application/pdf"));
        // Completion is checked as well as the error, since a future still pending has no error
        // either and its value is read next.
        ASSERT_TRUE(saved.isCompleted() && !saved.hasError()) << c.name;
        EXPECT_EQ(saved.value().path, "out/req.pdf") << c.name;
        EXPECT_EQ(saved.value().name, c.expectedName) << c.name;
        EXPECT_EQ(saved.value().kind, SaveLocationKind::downloads) << c.name;
        EXPECT_FALSE(saved.value().fellBack) << c.name;
        ASSERT_EQ(announced.size(), 1u) << c.name;
        EXPECT_EQ(announced[0].path, "out/req.pdf") << c.name;

        // The shorter form, which answers just the path, must fall back in the same way.
        auto path = settle(storage::saveExportFile(Bytes{1}, "out/req.pdf", "application/pdf"));
        ASSERT_TRUE(path.isCompleted() && !path.hasError()) << c.name;
        EXPECT_EQ(path.value(), "out/req.pdf") << c.name;
    }
}

// In contrast to an unclear reply, these two failures reach the caller as errors of different
// types, and neither may announce a file.
TEST_F(SaveExportTest, NativeFailureAndMissingNativeSideReachTheCaller) {
    native.fail("quillmark/app_dir", "saveToDownloads", "save-failed", "Cannot write file");
    auto failed = settle(storage::saveExportFile(Bytes{1}, "a.pdf", "application/pdf"));
    EXPECT_TRUE(failedWith<storage::NativeCallError>(failed));
    EXPECT_EQ(errorText(failed), "Cannot write file");

    // No handler for the share channel at all.
    auto noShare = settle(storage::shareFileBytes(Bytes{1}, "a.pdf", "application/pdf"));
    EXPECT_TRUE(failedWith<storage::MissingNativeMethodError>(noShare));
    EXPECT_TRUE(announced.empty());
}

// Opening the location is a convenience after a save that has already succeeded, so each failure
// is turned into SaveOpenResult::none instead of an error.
TEST_F(SaveExportTest, OpeningTheLocationReadsEveryAnswerAndNeverFails) {
    const SavedFile file{"a.pdf",
                         "/d/Quillmark/a.pdf",
                         "application/pdf",
                         std::string("file:///d/Quillmark/a.pdf"),
                         std::string("file:///d/Quillmark"),
                         SaveLocationKind::folder,
                         false,
                         std::nullopt};
    // Answers are matched exactly: "Folder" differs from "folder" in case alone and gives none,
    // like null and a value that is not text.
    const std::pair<EncodableValue, SaveOpenResult> answers[] = {
        {EncodableValue("folder"), SaveOpenResult::folder},
        {EncodableValue("downloads"), SaveOpenResult::downloads},
        {EncodableValue("file"), SaveOpenResult::file},
        {EncodableValue("none"), SaveOpenResult::none},
        {EncodableValue("Folder"), SaveOpenResult::none},
        {EncodableValue(), SaveOpenResult::none},
        {EncodableValue(true), SaveOpenResult::none},
    };
    for (const auto& [answer, expected] : answers) {
        native.reply("quillmark/native_files", "openSavedLocation", answer);
        auto opened = settle(storage::openSavedFileLocation(file));
        ASSERT_FALSE(opened.hasError());
        EXPECT_EQ(opened.value(), expected);
    }
    // The arguments are the same for each answer, so checking the last call is enough. The kind
    // goes over the channel as text.
    EXPECT_EQ(native.calls.back().arguments,
              EncodableValue(EncodableMap{{"folderUri", "file:///d/Quillmark"},
                                          {"fileUri", "file:///d/Quillmark/a.pdf"},
                                          {"mime", "application/pdf"},
                                          {"kind", "folder"}}));
    // With false the file address is withheld, but its key stays in the map with a null value; a
    // missing key would make the lookup below fail.
    settle(storage::openSavedFileLocation(file, false));
    EXPECT_TRUE(embedding::findStringKey(native.calls.back().arguments, "fileUri")->isNull());

    native.fail("quillmark/native_files", "openSavedLocation", "open-failed", "gone");
    // An error and a method the native side does not implement both end as none.
    EXPECT_EQ(settle(storage::openSavedFileLocation(file)).value(), SaveOpenResult::none);
    native.on("quillmark/native_files", "openSavedLocation",
              [](const EncodableValue&, embedding::MethodResult& r) { r.notImplemented(); });
    EXPECT_EQ(settle(storage::openSavedFileLocation(file)).value(), SaveOpenResult::none);
}

// The title is sent even when the caller gives none, so the default text is part of what the
// native side receives.
TEST_F(SaveExportTest, ShareSendsItsTitleAndAnswersTheNativeFlag) {
    native.reply("quillmark/share", "shareBytes", EncodableValue(true));
    auto shared = settle(storage::shareFileBytes(Bytes{7}, "r.pdf", "application/pdf"));
    EXPECT_EQ(shared.value(), std::optional<bool>(true));
    EXPECT_EQ(native.calls.back().arguments,
              EncodableValue(EncodableMap{{"bytes", Bytes{7}},
                                          {"filename", "r.pdf"},
                                          {"mime", "application/pdf"},
                                          {"title", "শেয়ার করুন"}}));
    // Null stays apart from false: the caller gets an empty optional, meaning that the native side
    // did not say whether anything was shared.
    native.reply("quillmark/share", "shareBytes", EncodableValue());
    EXPECT_EQ(
        settle(storage::shareFileBytes(Bytes{7}, "r.pdf", "application/pdf", "পাঠান")).value(),
        std::nullopt);
    // The refusal of empty bytes comes from the scripted native side, and its message reaches the
    // caller unchanged.
    native.fail("quillmark/share", "shareBytes", "empty", "nothing to share");
    auto empty = settle(storage::shareFileBytes(Bytes{}, "r.pdf", "application/pdf"));
    EXPECT_EQ(errorText(empty), "nothing to share");
}

}  // namespace
