/*
 * Drives the handling of files that reach the program from outside, on a plug-in host with real
 * channels. Files arrive by command line, by drop or as a block forwarded from another thread, and
 * each route ends in one queue that takePending empties one URI at a time. The state call shows
 * the number pending and the last notice, which tells the source, the accepted URIs and the
 * skipped count. The fixture waits for attachment before each test, and the tests let events run
 * before they read how often "available" was announced.
 */
#include "plugin/desktop/external_files.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <future>
#include <thread>

#include "embedding/method_channel.h"
#include "platform/single_instance.h"
#include "plugin/files/chosen_file_list.h"
#include "plugin/files/file_paths.h"
#include "tests/plugin/core/plugin_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using test::Answer;
using test::map;
using test::PluginHost;

constexpr const char* kWindows = "quillmark/windows";

// Each test gets its own temporary folder, host and application-side channel, so the queue and the
// last notice start out empty.
class ExternalFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Listen as the application library does, counting "available".
        appChannel_ =
            std::make_unique<embedding::MethodChannel>(host_.appSide(), kExternalFilesChannel);
        // The handler captures this fixture, so TearDown takes it off again before the members go
        // away. An "available" call with arguments would not be counted, which makes the tests
        // notice a changed payload.
        appChannel_->setMethodCallHandler([this](const embedding::MethodCall& call,
                                                 std::unique_ptr<embedding::MethodResult> result) {
            if (call.method == "available" && call.arguments.isNull()) ++available_;
            result->success();
        });
        // The delegate attaches on the main window's first event.
        host_.window()->show();
        // Tests that looked at the state earlier could see an unattached window, so the set-up
        // fails here if attachment never comes.
        ASSERT_TRUE(
            test::waitUntil([&] { return state().at("attached") == EncodableValue(true); }));
    }
    void TearDown() override { appChannel_->setMethodCallHandler(nullptr); }

    // Creates files "name0".."name<n-1>" and returns their paths.
    std::vector<std::string> makeFiles(const std::string& stem, int count) {
        // The index is padded to two digits: stem "f" and index 3 give f03.qmk. The files hold one
        // byte each and must exist, because missing files are skipped rather than queued. EXPECT
        // is used since ASSERT cannot return from a function that yields a value.
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            const QString path = dir_.filePath(QString::fromStdString(stem) +
                                               QString("%1.qmk").arg(i, 2, 10, QChar('0')));
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
            paths.push_back(path.toStdString());
        }
        return paths;
    }
    static std::string uriOf(const std::string& path) {
        // Expected URIs come from the same conversion the plug-in's file code offers, so the
        // escaping of special characters is not restated here.
        return pathToFileUri(QString::fromStdString(path).toStdU16String());
    }
    static std::string commandLine(const std::vector<std::string>& paths) {
        // The first word stands for the program and is dropped by the parser. Every path is
        // quoted, so a temporary folder with a space in its name stays one argument.
        std::string text = "Quillmark";
        for (const std::string& p : paths) text += " \"" + p + "\"";
        return text;
    }

    Answer state() { return host_.call(kWindows, "externalFilesState"); }
    Answer acceptCommandLine(const std::string& text) {
        // With "accept" set, the parsed files are also queued; without it the call just answers
        // the parsed list.
        return host_.call(
            kWindows, "externalFilesCommandLine",
            map({{"commandLine", EncodableValue(text)}, {"accept", EncodableValue(true)}}));
    }
    EncodableValue last() { return state().at("last"); }
    static EncodableValue notice(const char* source, std::vector<std::string> uris,
                                 int64_t skipped) {
        // Builds the complete expected notice, so comparing it with last() also catches an extra
        // or missing key.
        EncodableList accepted;
        for (std::string& uri : uris) accepted.emplace_back(std::move(uri));
        return map({{"source", EncodableValue(source)},
                    {"accepted", EncodableValue(std::move(accepted))},
                    {"skipped", EncodableValue(skipped)}});
    }
    int64_t pending() { return state().at("pending").longValue(); }
    std::vector<std::string> takeAll() {
        std::vector<std::string> uris;
        for (;;) {
            // One call hands out one URI and removes it from the queue; null marks the end. A
            // failed call ends the loop too, otherwise it would repeat for ever.
            Answer a = host_.call(kExternalFilesChannel, "takePending");
            EXPECT_TRUE(a.ok());
            if (!a.ok() || a.value.isNull()) return uris;
            uris.push_back(a.value.as<std::string>());
        }
    }
    void processEvents() {
        // The condition is never true, so the wait uses its full 50 milliseconds and a second,
        // unwanted announcement has time to arrive.
        test::waitUntil([] { return false; }, std::chrono::milliseconds(50));
    }

    // Members are destroyed in reverse order: the channel goes before the host whose messenger it
    // uses, and the folder goes last.
    QTemporaryDir dir_;
    PluginHost host_;
    std::unique_ptr<embedding::MethodChannel> appChannel_;
    int available_ = 0;
};

TEST_F(ExternalFilesTest, StateReportsAttachmentAndProcess) {
    const Answer s = state();
    ASSERT_TRUE(s.ok());
    // The size check covers the whole map: the five keys below and "last".
    EXPECT_EQ(s.value.as<EncodableMap>().size(), 6u);
    EXPECT_EQ(s.at("attached"), EncodableValue(true));
    EXPECT_EQ(s.at("prop"), EncodableValue(true));
    EXPECT_EQ(s.at("acceptFiles"), EncodableValue(true));
    EXPECT_EQ(s.at("pending"), EncodableValue(int64_t{0}));
    EXPECT_EQ(s.at("processId"),
              EncodableValue(static_cast<int64_t>(QCoreApplication::applicationPid())));
    // The test process has no file arguments: no notice yet.
    EXPECT_TRUE(s.at("last").isNull());
    EXPECT_EQ(host_.window()->property(kExternalFilesProperty), QVariant(1));
    EXPECT_TRUE(host_.window()->acceptDrops());
}

// Of 20 files the first 16 are accepted in their given order and the other 4 are counted as
// skipped. The whole batch leads to a single announcement, not one for each file.
TEST_F(ExternalFilesTest, BatchTakesAtMostSixteenAndTakePendingAnswersOldestFirst) {
    const auto files = makeFiles("f", 20);
    EXPECT_EQ(takeAll(), std::vector<std::string>{});  // empty queue answers null at once
    ASSERT_TRUE(acceptCommandLine(commandLine(files)).ok());
    std::vector<std::string> expected;
    for (int i = 0; i < 16; ++i) expected.push_back(uriOf(files[i]));
    EXPECT_EQ(last(), notice("commandLine", expected, 4));
    EXPECT_EQ(pending(), 16);
    processEvents();
    EXPECT_EQ(available_, 1);
    // Reading back the same list shows that the queue is first in, first out.
    EXPECT_EQ(takeAll(), expected);
    EXPECT_EQ(pending(), 0);
    // Accepted files count as chosen by the user.
    EXPECT_TRUE(isChosenFile(QString::fromStdString(files[0]).toStdU16String()));
}

// The batch limit of 16 and the queue limit of 64 act together. After 60 files the last call
// offers 10, well within a batch, but there is room for just 4, so 6 are skipped.
TEST_F(ExternalFilesTest, PendingQueueHoldsAtMostSixtyFour) {
    const auto files = makeFiles("p", 70);
    // 16 + 16 + 16 + 12 = 60 pending.
    for (int start : {0, 16, 32}) {
        // The iterator pair copies files start to start + 15, a full batch that is accepted
        // without a remainder.
        ASSERT_TRUE(
            acceptCommandLine(commandLine({files.begin() + start, files.begin() + start + 16}))
                .ok());
    }
    ASSERT_TRUE(acceptCommandLine(commandLine({files.begin() + 48, files.begin() + 60})).ok());
    ASSERT_EQ(pending(), 60);
    ASSERT_TRUE(acceptCommandLine(commandLine({files.begin() + 60, files.end()})).ok());
    EXPECT_EQ(last(),
              notice("commandLine",
                     {uriOf(files[60]), uriOf(files[61]), uriOf(files[62]), uriOf(files[63])}, 6));
    EXPECT_EQ(pending(), 64);
}

// Two kinds of duplicate are covered: the same file twice in one batch, and a file that is still
// pending from an earlier batch. Neither appears among the accepted ones nor raises the skipped
// count, so the second call reports files[1] alone with 0 skipped.
TEST_F(ExternalFilesTest, DuplicatesAreQueuedOnceAndCountNeitherWay) {
    const auto files = makeFiles("d", 2);
    ASSERT_TRUE(acceptCommandLine(commandLine({files[0], files[0]})).ok());
    EXPECT_EQ(last(), notice("commandLine", {uriOf(files[0])}, 0));
    ASSERT_TRUE(acceptCommandLine(commandLine({files[0], files[1]})).ok());
    EXPECT_EQ(last(), notice("commandLine", {uriOf(files[1])}, 0));
    EXPECT_EQ(pending(), 2);
}

TEST_F(ExternalFilesTest, MissingFilesAndFoldersAreSkippedAndNothingIsAnnounced) {
    const std::string folder = dir_.filePath("folder").toStdString();
    // The folder really exists, so it is skipped for being a folder and not for being absent.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string missing = dir_.filePath("missing.qmk").toStdString();
    ASSERT_TRUE(acceptCommandLine(commandLine({missing, folder})).ok());
    EXPECT_EQ(last(), notice("commandLine", {}, 2));
    EXPECT_EQ(pending(), 0);
    processEvents();
    EXPECT_EQ(available_, 0);
}

TEST_F(ExternalFilesTest, CommandLineDropsTheProgramAndFlagArguments) {
    // Relative arguments are resolved against the current folder, which belongs to the whole
    // process. It is therefore noted here and put back at the end, so that later tests are not
    // affected.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    const Answer answer = host_.call(
        kWindows, "externalFilesCommandLine",
        map({{"commandLine",
              EncodableValue("/usr/bin/Quillmark --open-x sub/../a.qmk \"\" \"b c.qmk\" --x=1")}}));
    ASSERT_TRUE(answer.ok());
    // The base is read back from Qt instead of taken from dir_, as the system may report the
    // folder under a resolved path. "sub/../a.qmk" becomes base + "/a.qmk" although neither "sub"
    // nor the file exists: parsing alone does not look at the disk.
    const std::string base = QDir::currentPath().toStdString();
    EXPECT_EQ(answer.value, EncodableValue(EncodableList{EncodableValue(base + "/a.qmk"),
                                                         EncodableValue(base + "/b c.qmk")}));
    // Without "accept" nothing is queued.
    EXPECT_EQ(pending(), 0);
    EXPECT_TRUE(last().isNull());
    QDir::setCurrent(previous);
}

TEST_F(ExternalFilesTest, HooksRejectMissingArguments) {
    // The "paths" case below passes a string where a list is needed, and gets the same answer as a
    // missing value would suggest: a wrong type counts as not given.
    const Answer noLine =
        host_.call(kWindows, "externalFilesCommandLine", map({{"accept", EncodableValue(true)}}));
    EXPECT_EQ(noLine.code, "bad-args");
    EXPECT_EQ(noLine.message, "commandLine is required");
    const Answer noPaths =
        host_.call(kWindows, "externalFilesTestDrop", map({{"paths", EncodableValue("a")}}));
    EXPECT_EQ(noPaths.code, "bad-args");
    EXPECT_EQ(noPaths.message, "paths is required");
}

// The limit works differently from the command line: names past the sixteenth are not looked at,
// so 20 files give 16 accepted and 0 skipped, not 4. The leading number does not use up one of the
// sixteen places.
TEST_F(ExternalFilesTest, TestDropLooksAtSixteenNamesAndBringsTheWindowForward) {
    const auto files = makeFiles("drop", 20);
    EncodableList paths;
    paths.emplace_back(int32_t{5});  // not a string: skipped before the drop
    for (const std::string& f : files) paths.emplace_back(f);
    const Answer answer =
        host_.call(kWindows, "externalFilesTestDrop", map({{"paths", EncodableValue(paths)}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_TRUE(answer.value.isNull());
    std::vector<std::string> expected;
    for (int i = 0; i < 16; ++i) expected.push_back(uriOf(files[i]));
    EXPECT_EQ(last(), notice("drop", expected, 0));
    processEvents();
    EXPECT_EQ(available_, 1);
}

// Acceptance depends on the kind of URL alone; x.qmk is never created, and the drag is still
// taken.
TEST_F(ExternalFilesTest, DragWithLocalFilesIsAccepted) {
    QMimeData withFiles;
    withFiles.setUrls({QUrl::fromLocalFile(dir_.filePath("x.qmk"))});
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &withFiles, Qt::LeftButton, Qt::NoModifier);
    // Starting from an ignored event means that a later accepted state must come from the window's
    // handling. sendEvent returns after delivery, so the result can be read at once.
    enter.ignore();
    QCoreApplication::sendEvent(host_.window(), &enter);
    EXPECT_TRUE(enter.isAccepted());

    QMimeData webOnly;
    webOnly.setUrls({QUrl("https://example.org/a.pdf")});
    QDragEnterEvent web(QPoint(1, 1), Qt::CopyAction, &webOnly, Qt::LeftButton, Qt::NoModifier);
    web.ignore();
    QCoreApplication::sendEvent(host_.window(), &web);
    EXPECT_FALSE(web.isAccepted());
}

// Sends a block from another thread (the server answers on this one) and waits for the answer.
int forward(const std::vector<uint8_t>& block) {
    // The name is derived from the program's own path, the same way the listening tests below
    // derive it, so the block reaches this very process.
    const std::string name = platform::instanceName(
        platform::instanceHash(QCoreApplication::applicationFilePath().toStdU16String()));
    // The send blocks for up to 5000 milliseconds while this thread has to answer it. Made
    // directly here, the call would wait for an answer that its own thread could not give. Name
    // and block are copied into the task.
    auto result = std::async(std::launch::async, [name, block] {
        return platform::sendForwardedFiles(name, block, 5000);
    });
    // A wait of zero seconds just asks whether the task is done, which leaves this thread free to
    // serve the request.
    test::waitUntil(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return result.get();
}

// Forwarded files follow the same batch rule as the command line: 16 of 20 accepted, 4 skipped.
// The send answers 1 when the block was taken and 0 when it was refused.
TEST_F(ExternalFilesTest, ForwardedFilesFromASecondStart) {
    const auto files = makeFiles("fw", 20);
    std::vector<std::u16string> full;
    for (const std::string& f : files) full.push_back(QString::fromStdString(f).toStdU16String());
    EXPECT_EQ(forward(platform::buildForwardedBlock(full)), 1);
    std::vector<std::string> expected;
    for (int i = 0; i < 16; ++i) expected.push_back(uriOf(files[i]));
    EXPECT_EQ(last(), notice("forwarded", expected, 4));

    // No files: taken, nothing queued, the last notice stays.
    EXPECT_EQ(forward({}), 1);
    EXPECT_EQ(last(), notice("forwarded", expected, 4));
    EXPECT_EQ(pending(), 16);
    // An odd byte count is refused.
    EXPECT_EQ(forward({0x41, 0x00, 0x42}), 0);
    EXPECT_EQ(pending(), 16);
}

TEST_F(ExternalFilesTest, WindowDestructionDetachesAndPluginDestructionRemovesTheProperty) {
    const std::string name = platform::instanceName(
        platform::instanceHash(QCoreApplication::applicationFilePath().toStdU16String()));
    EXPECT_TRUE(platform::instanceListening(name));
    // The plug-in goes while the window lives on, so the window must be left without the property
    // and the instance name without a listener.
    host_.releasePlugin();
    EXPECT_FALSE(host_.window()->property(kExternalFilesProperty).isValid());
    EXPECT_FALSE(platform::instanceListening(name));
}

// A host without a window still answers the state call with everything false, while a drop fails
// even for an empty list.
TEST(ExternalFilesHeadless, TestDropNeedsAWindow) {
    PluginHost host(false);
    const Answer answer = host.call(kWindows, "externalFilesTestDrop",
                                    map({{"paths", EncodableValue(EncodableList{})}}));
    EXPECT_EQ(answer.code, "native-file-error");
    EXPECT_EQ(answer.message, "no top-level window");
    const Answer s = host.call(kWindows, "externalFilesState");
    EXPECT_EQ(s.at("attached"), EncodableValue(false));
    EXPECT_EQ(s.at("prop"), EncodableValue(false));
    EXPECT_EQ(s.at("acceptFiles"), EncodableValue(false));
}

TEST(ExternalFilesWindow, DestroyedWindowDetaches) {
    PluginHost host;
    host.window()->show();
    ASSERT_TRUE(test::waitUntil([&] {
        return host.call(kWindows, "externalFilesState").at("attached") == EncodableValue(true);
    }));
    const std::string name = platform::instanceName(
        platform::instanceHash(QCoreApplication::applicationFilePath().toStdU16String()));
    EXPECT_TRUE(platform::instanceListening(name));
    // takeWindow gives the window to the caller, who deletes it here. The plug-in stays alive, so
    // it can still answer that it is detached.
    delete host.takeWindow();
    EXPECT_EQ(host.call(kWindows, "externalFilesState").at("attached"), EncodableValue(false));
    EXPECT_FALSE(platform::instanceListening(name));
}

}  // namespace
}  // namespace quillmark
