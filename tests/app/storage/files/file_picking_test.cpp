// Picking and reading files through the native chooser.
#include "storage/files/file_picking.h"

#include "storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;
using storage::PickedFile;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the choosing and reading of files against a scripted native side and checks the files,
// errors and user messages that come back. A test first scripts pickFiles to answer with URIs and
// readFile to answer for each URI, then starts the storage call and settles its future. The
// scripted side also records calls, which lets tests check the arguments sent and the number of
// reads. Scripting a method again replaces its earlier answer, and the tests that loop over
// answers depend on that.
EncodableValue readReply(EncodableMap fields) {
    return EncodableValue(std::move(fields));
}

// Each test gets a fresh fixture, so scripted answers and recorded calls do not carry over to the
// next one.
class FilePickingTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
    // readFile answers from a table of URI -> reply; an unknown URI is "File not found".
    void files(std::map<std::string, EncodableValue> replies) {
        // The handler captures the table by value because it runs after this function has returned
        // and its parameter is gone.
        native.on("quillmark/file_chooser", "readFile",
                  [replies](const EncodableValue& args, embedding::MethodResult& result) {
                      const auto* uri = embedding::findStringKey(args, "uri");
                      // A call without a "uri" key ends up at the same error as an unknown URI.
                      auto it = uri ? replies.find(uri->as<std::string>()) : replies.end();
                      if (it == replies.end()) {
                          result.error("native-file-error", "File not found");
                      } else {
                          result.success(it->second);
                      }
                  });
    }
    ScriptedNative native;
};

// Four URIs give three files. A reply whose "bytes" is text is dropped, while one with an empty
// byte list is kept as an empty file, so what counts is the type of the value, not its length.
TEST_F(FilePickingTest, ChosenFilesAreReadInDialogOrderAndFilesWithoutBytesLeftOut) {
    native.reply("quillmark/file_chooser", "pickFiles",
                 EncodableValue(EncodableList{"file:///m/b.PDF", "file:///m/empty",
                                              "file:///m/a.tif", "file:///m/noname"}));
    files({
        {"file:///m/b.PDF", readReply({{"bytes", Bytes{1, 2}},
                                       {"name", "b.PDF"},
                                       {"uri", "file:///real/b.PDF"},
                                       {"writable", true}})},
        {"file:///m/empty", readReply({{"name", "empty"}, {"bytes", "not bytes"}})},
        {"file:///m/a.tif",
         readReply({{"bytes", Bytes{3}}, {"name", "a.tif"}, {"writable", false}})},
        {"file:///m/noname", readReply({{"bytes", Bytes{}}, {"name", EncodableValue(int32_t{7})}})},
    });
    auto chosen = settle(storage::chooseFiles({"application/pdf", "image/*"}, true));
    ASSERT_FALSE(chosen.hasError()) << errorText(chosen);
    // Order follows the dialog, not the names. A reply without "uri" or "writable" leaves those
    // fields unset, and the integer name 7 becomes the text "7".
    const std::vector<PickedFile> expected{
        {"b.PDF", {1, 2}, std::string("file:///real/b.PDF"), true},
        {"a.tif", {3}, std::nullopt, false},
        {"7", {}, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(chosen.value(), expected);
    // Stops the test here if nothing was recorded, since front() on an empty list is undefined.
    ASSERT_FALSE(native.calls.empty());
    const EncodableValue& pickArgs = native.calls.front().arguments;
    EXPECT_EQ(pickArgs, EncodableValue(
                            EncodableMap{{"mimeTypes", EncodableList{"application/pdf", "image/*"}},
                                         {"allowMultiple", true}}));
    // The dropped file was read as well: leaving it out is decided from its reply.
    EXPECT_EQ(native.count("readFile"), 4);
}

TEST_F(FilePickingTest, CancelledDialogGivesNothingWithoutAnError) {
    // A null reply and an empty list both count as a cancelled dialog.
    for (const EncodableValue& cancelled : {EncodableValue(), EncodableValue(EncodableList{})}) {
        native.reply("quillmark/file_chooser", "pickFiles", cancelled);
        auto many = settle(storage::chooseFiles({"*/*"}));
        ASSERT_FALSE(many.hasError());
        EXPECT_TRUE(many.value().empty());
        auto single = settle(storage::pickSingleFile({"*/*"}));
        ASSERT_FALSE(single.hasError());
        EXPECT_FALSE(single.value().has_value());
    }
    EXPECT_EQ(native.count("readFile"), 0);
    // The last recorded call comes from pickSingleFile, which must ask for one file only.
    EXPECT_EQ(native.calls.back().arguments,
              EncodableValue(
                  EncodableMap{{"mimeTypes", EncodableList{"*/*"}}, {"allowMultiple", false}}));
}

// The first file reads well and the second fails, yet the result is an error and not a list of
// one: a choice succeeds or fails as a whole.
TEST_F(FilePickingTest, NativeReadErrorAbortsTheWholeChoiceWithItsMessage) {
    native.reply("quillmark/file_chooser", "pickFiles",
                 EncodableValue(EncodableList{"file:///ok", "file:///huge"}));
    native.on("quillmark/file_chooser", "readFile",
              [](const EncodableValue& args, embedding::MethodResult& result) {
                  if (*embedding::findStringKey(args, "uri") == EncodableValue("file:///ok")) {
                      result.success(EncodableValue(EncodableMap{{"bytes", Bytes{1}}}));
                  } else {
                      result.error("native-file-error", "File exceeds 256 MB");
                  }
              });
    auto chosen = settle(storage::chooseFiles({"*/*"}, true));
    EXPECT_TRUE(failedWith<storage::NativeCallError>(chosen));
    EXPECT_EQ(errorText(chosen), "File exceeds 256 MB");
}

// All four read errors carry the same code, "read-failed", so only the message can tell the size
// refusal from the rest.
TEST_F(FilePickingTest, OnlyTheReadersSizeRefusalIsToldAsTooLarge) {
    const std::string tooLarge =
        "ফাইলটি ২৫৬ MB-এর বেশি, তাই খোলা যায়নি। ছোট বা সংকুচিত ফাইল বেছে নিন।";
    const std::string notOpened = "ফাইল খোলা যায়নি। আবার চেষ্টা করুন।";
    const std::pair<const char*, const std::string*> cases[] = {
        {"File exceeds 256 MB", &tooLarge},
        {"File not found", &notOpened},
        {"could not open file", &notOpened},
        {"Unsupported URI: x:y", &notOpened},
    };
    for (const auto& [answer, told] : cases) {
        SCOPED_TRACE(answer);
        native.reply("quillmark/file_chooser", "pickFiles",
                     EncodableValue(EncodableList{"file:///m/a.png"}));
        // The handler captures its own string, which it hands to the error reply.
        const std::string error = answer;
        native.on("quillmark/file_chooser", "readFile",
                  [error](const EncodableValue&, embedding::MethodResult& result) {
                      result.error("read-failed", error);
                  });
        auto picked = settle(storage::pickSingleFile({"image/*"}));
        ASSERT_TRUE(picked.hasError());
        // Compares addresses, not texts: true just for the row that points at tooLarge.
        EXPECT_EQ(storage::isFileOverReadLimit(picked.error()), told == &tooLarge);
        EXPECT_EQ(storage::filePickFailureText(picked.error()), *told);
    }
    // A dialog that could not be shown, and a reply read as no file, are not the size refusal.
    native.on("quillmark/file_chooser", "pickFiles",
              [](const EncodableValue&, embedding::MethodResult& result) {
                  // The message is the same as the reader's size refusal, but it comes from the
                  // dialog call, so the general text is expected: the message alone does not
                  // decide.
                  result.error("dialog-failed", "File exceeds 256 MB");
              });
    auto undialled = settle(storage::pickSingleFile({"image/*"}));
    ASSERT_TRUE(undialled.hasError());
    EXPECT_EQ(storage::filePickFailureText(undialled.error()), notOpened);
    files({{"file:///a/broken", readReply({{"name", "broken"}})}});
    auto broken = settle(storage::readPickedFile("file:///a/broken"));
    ASSERT_TRUE(broken.hasError());
    EXPECT_FALSE(storage::isFileOverReadLimit(broken.error()));
}

// Reading one known URI differs from choosing. The asked URI is kept even when the reply names
// another, and a reply without bytes is an error instead of being left out.
TEST_F(FilePickingTest, ReadPickedFileKeepsTheAskedUriAndRefusesAReplyWithoutBytes) {
    files({
        {"file:///a/plot.DXF", readReply({{"bytes", Bytes{9}}, {"uri", "file:///elsewhere"}})},
        {"file:///a/broken", readReply({{"name", "broken"}})},
    });
    auto read = settle(storage::readPickedFile("file:///a/plot.DXF"));
    ASSERT_FALSE(read.hasError()) << errorText(read);
    // The reply has no name, so "file" stands in for it, with no extension taken from the URI; a
    // missing "writable" stays unset.
    EXPECT_EQ(read.value(),
              (PickedFile{"file", {9}, std::string("file:///a/plot.DXF"), std::nullopt}));

    auto broken = settle(storage::readPickedFile("file:///a/broken"));
    EXPECT_TRUE(failedWith<storage::StorageFormatError>(broken));
    EXPECT_EQ(errorText(broken), "ফাইল পড়া যায়নি");

    // This URI is not in the table, so the native side itself reports the error. That gives a
    // NativeCallError with the native message, unlike the StorageFormatError for a reply that
    // arrived but held no bytes.
    auto missing = settle(storage::readPickedFile("file:///a/gone"));
    EXPECT_TRUE(failedWith<storage::NativeCallError>(missing));
    EXPECT_EQ(errorText(missing), "File not found");
}

// Only the last point counts, so "sheet.final.PDF" gives "pdf". A leading point counts too, making
// ".hidden" all extension, while a name with no point or with nothing after it gives an empty
// text.
TEST(FileExtension, IsTheLowerCasedTextAfterTheLastPoint) {
    const std::pair<const char*, const char*> cases[] = {
        {"sheet.final.PDF", "pdf"}, {"map.TiF", "tif"},    {"noextension", ""},
        {"ends-with-point.", ""},   {".hidden", "hidden"}, {"file", ""},
    };
    for (const auto& [name, extension] : cases) {
        EXPECT_EQ(storage::fileExtensionOf(PickedFile{name, {}, std::nullopt, std::nullopt}),
                  extension)
            << name;
    }
}

}  // namespace
