// "survey.import" through the file chooser channel (answered by a scripted native side): a file
// that is not a point file, another try, a cancelled pick and a failing pick.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "freeform/groups/freeform_command_groups.h"
#include "freeform/store/project_store.h"
#include "freeform/survey/survey_commands.h"
#include "freeform/survey/survey_dialogs.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/icons/font_icon.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark::freeform::survey {
namespace {

using quillmark::testing::EncodableList;
using quillmark::testing::EncodableMap;
using quillmark::testing::EncodableValue;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpUntil;
using quillmark::testing::ScriptedNative;
using Bytes = std::vector<std::uint8_t>;

// Drives the whole command with only the native side scripted. A test sets the channel's answers,
// starts the command and keeps its result, then presses the dialogs' buttons by key. The command
// waits for those presses, so the result may be awaited only after the last one.
class SurveyImportCommandTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        // The survey commands go into the groups first, because the workspace is built from the
        // finished set.
        auto groups = freeformCommandGroups();
        installSurveyCommands(groups);
        workspace =
            std::make_unique<FreeformWorkspace>(groups, std::make_shared<MemoryProjectStore>());
    }
    void TearDown() override {
        KitFixture::TearDown();
        // dispose() needs the live object, so it comes before the pointer is reset.
        workspace->dispose();
        workspace.reset();
    }
    // Each pick answers the next URI of `uris` (an empty text: cancelled); readFile answers the
    // file of that URI.
    void serve(std::vector<std::string> uris, std::map<std::string, std::string> files) {
        // The counter is shared because the handler outlives serve() and its captures are const:
        // through the pointer, copies of the handler still advance one count.
        auto next = std::make_shared<std::size_t>(0);
        native.on("quillmark/file_chooser", "pickFiles",
                  [uris, next](const EncodableValue&, embedding::MethodResult& result) {
                      // A pick beyond the end of `uris` answers as cancelled instead of reading
                      // past the list.
                      const std::string uri = *next < uris.size() ? uris[*next] : std::string();
                      ++*next;
                      result.success(uri.empty() ? EncodableValue(EncodableList{})
                                                 : EncodableValue(EncodableList{uri}));
                  });
        native.on("quillmark/file_chooser", "readFile",
                  [files](const EncodableValue& args, embedding::MethodResult& result) {
                      const auto* uri = embedding::findStringKey(args, "uri");
                      // at() throws for a URI that has no entry, so a test must list a text for
                      // each file that it lets the command read.
                      const std::string& text = files.at(uri->as<std::string>());
                      result.success(EncodableValue(EncodableMap{
                          {"bytes", Bytes(text.begin(), text.end())},
                          {"name",
                           uri->as<std::string>().substr(uri->as<std::string>().rfind('/') + 1)}}));
                  });
    }
    // Waits for the button, since it may belong to a dialog that opens only after the previous
    // press. The ASSERT leaves this helper alone: the test is marked as failed, but its next lines
    // still run.
    void click(const char* key) {
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            button = framework::findByKey<QAbstractButton>(window.get(), QString::fromLatin1(key));
            return button != nullptr && button->isVisible();
        })) << key;
        QTest::qWait(350);
        button->click();
    }
    ScriptedNative native;
    std::unique_ptr<FreeformWorkspace> workspace;
};

TEST_F(SurveyImportCommandTest, AWrongFileThenAnotherTry) {
    // The order matters: the first pick gets the letter, which holds no points, and the retry gets
    // the real point file.
    serve({"file:///in/letter.txt", "file:///in/site.csv"},
          {{"file:///in/letter.txt", "Dear surveyor,\nnot points\nat all\n"},
           {"file:///in/site.csv", "P,N,E\n1,5000,3000\n2,5000,3010\n3,5010,3010\n"}});
    workspace->setPhase(FreeformWorkflow::partition);
    auto done = workspace->runCommand(kSurveyImportCommand, anchor);
    // The dialog's document icon (red) and the retry's folder icon are the icon font's glyphs.
    QLabel* icon = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        icon = framework::findByKey<QLabel>(window.get(), QStringLiteral("survey-wrong-icon"));
        return icon != nullptr;
    }));
    EXPECT_EQ(icon->pixmap().toImage(),
              namedFontIcon("description", QColor(0xDC, 0x26, 0x26), 24).pixmap(24, 24).toImage());
    auto* retry =
        framework::findByKey<QPushButton>(window.get(), QStringLiteral("survey-wrong-retry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->icon().pixmap(18, 18).toImage(),
              namedFontIcon("folder_open", Qt::white, 18).pixmap(18, 18).toImage());
    // Each press brings up what the next one waits for: the retry picks and reads the second file,
    // the manual choice follows, and the last button takes the points as references only.
    click("survey-wrong-retry");
    click("autoplot-manual");
    click("survey-refs-only");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(native.count("pickFiles"), 2);
    // Four lines were read, but the header is no point, so three remain.
    EXPECT_EQ(readSurveyReferencePoints(workspace->document()).size(), 3u);
    // The chooser was asked for point files.
    const auto* types = embedding::findStringKey(native.calls.front().arguments, "mimeTypes");
    // The front call is the first pick, made before any file was read.
    ASSERT_NE(types, nullptr);
    // Only the number of types is compared, not the types themselves.
    EXPECT_EQ(types->as<EncodableList>().size(), surveyPointFileTypes().size());
}

// The wrong-file dialog says under its message what the reader found wrong, and where.
TEST_F(SurveyImportCommandTest, AFileInBengaliDigitsIsRefusedWithItsLine) {
    serve({"file:///in/bangla.csv"},
          {{"file:///in/bangla.csv", "P,N,E\n\n১,৫০০০,৩০০০\n২,৫০০০,৩০১০\n৩,৫০১০,৩০১০\n"}});
    auto done = workspace->runCommand(kSurveyImportCommand, anchor);
    QLabel* why = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        why = framework::findByKey<QLabel>(window.get(), QStringLiteral("survey-wrong-detail"));
        return why != nullptr && why->isVisible();
    }));
    // The dialog's texts are rich text around the words.
    EXPECT_TRUE(why->text().contains(QString::fromUtf8(
        "লাইন ৩: সংখ্যাগুলো বাংলা অঙ্কে লেখা; ইংরেজি অঙ্কে (0-9) লিখে ফাইলটি আবার দিন।")))
        << why->text().toStdString();
    auto* message =
        framework::findByKey<QLabel>(window.get(), QStringLiteral("survey-wrong-message"));
    ASSERT_NE(message, nullptr);
    // The word for "line" may appear in the detail only, so the general message must not repeat
    // the place.
    EXPECT_FALSE(message->text().contains(QString::fromUtf8("লাইন")))
        << "the message stays as it is";
    click("survey-wrong-close");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // Closing the dialog completes the command without writing a point into the document.
    EXPECT_TRUE(readSurveyReferencePoints(workspace->document()).empty());
}

// A cell that holds no finite number (nan, inf) is no coordinate: its row is passed over and the
// rest of the file imports.
TEST_F(SurveyImportCommandTest, ARowWhoseCoordinateIsNotFiniteIsPassedOver) {
    // There is no header here, so the first row is already a point. Row 2 has a bad northing and
    // row 3 a bad easting, which covers both columns.
    serve({"file:///in/nan.csv"},
          {{"file:///in/nan.csv",
            "1,2534120.25,512880.4,10\n2,nan,512890.4,11\n3,2534140.25,inf,12\n"
            "4,2534150.25,512910.4,13\n5,2534160.25,512920.4,14\n6,2534170.25,512930.4,15\n"}});
    workspace->setPhase(FreeformWorkflow::partition);
    auto done = workspace->runCommand(kSurveyImportCommand, anchor);
    click("autoplot-manual");
    click("survey-refs-only");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // A row that is passed over must not bring up the wrong-file dialog.
    EXPECT_EQ(framework::findByKey<QLabel>(window.get(), QStringLiteral("survey-wrong-detail")),
              nullptr);
    // Six rows less the nan and the inf row leave 1, 4, 5 and 6.
    EXPECT_EQ(readSurveyReferencePoints(workspace->document()).size(), 4u);
}

// A spreadsheet's "Unicode text" (UTF-16, little-endian, tabs) imports as its UTF-8 text would.
TEST_F(SurveyImportCommandTest, AUtf16FileImports) {
    const std::u16string text =
        u"Point\tNorthing\tEasting\r\n1\t5000\t3000\r\n2\t5000\t3010\r\n"
        u"3\t5010\t3010\r\n";
    // These two bytes are the little-endian byte order mark; the text follows as pairs of bytes.
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        // The low byte goes first: 'P' (0x0050) becomes 50 00. The zero bytes survive because the
        // text is a std::string with its own length, copied from begin to end by serve().
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    serve({"file:///in/unicode.txt"}, {{"file:///in/unicode.txt", bytes}});
    workspace->setPhase(FreeformWorkflow::partition);
    auto done = workspace->runCommand(kSurveyImportCommand, anchor);
    click("autoplot-manual");
    click("survey-refs-only");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(readSurveyReferencePoints(workspace->document()).size(), 3u);
}

TEST_F(SurveyImportCommandTest, ACancelledPickEndsQuietly) {
    // One empty URI makes the native side answer with an empty list, which is how a cancelled pick
    // looks. No file text is needed, since nothing may be read.
    serve({""}, {});
    auto done = workspace->runCommand(kSurveyImportCommand, anchor);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // Cancelling is the user's own choice, so it raises no message.
    EXPECT_TRUE(workspace->toasts().empty());
    EXPECT_EQ(native.count("readFile"), 0);
}

TEST_F(SurveyImportCommandTest, AFailingPickIsTold) {
    // The pick itself ends in an error here, unlike a cancelled pick, which succeeds with an empty
    // list.
    native.fail("quillmark/file_chooser", "pickFiles", "native-file-error", "File exceeds 256 MB");
    auto done = workspace->runCommand(kSurveyImportCommand, anchor);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_EQ(workspace->toasts().size(), 1u);
    // The user sees the fixed message, not the text that came from the native side.
    EXPECT_EQ(workspace->toasts()[0].text, kFileOpenFailedMessage);
}

}  // namespace
}  // namespace quillmark::freeform::survey
