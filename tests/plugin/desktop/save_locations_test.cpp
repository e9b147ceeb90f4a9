// "saveToDownloads", the save mode, "openSavedLocation" and the file-manager test hooks.
#include "plugin/desktop/save_locations.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <mutex>

#include "embedding/engine.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/desktop/session_sealing.h"
#include "plugin/files/file_paths.h"
#include "tests/plugin/core/plugin_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableValue;
using test::Answer;

constexpr const char* kAppDir = "quillmark/app_dir";
constexpr const char* kNativeFiles = "quillmark/native_files";

// Only works out the path and creates nothing, so tests can use it to check that the folder does
// not exist.
QString downloadsQuillmark() {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + "/Quillmark";
}

std::string uriOf(const QString& path) {
    return pathToFileUri(path.toStdU16String());
}

// The marker keeps a file that cannot be opened apart from an empty one, which reads as an empty
// array. The test of saving zero bytes relies on that.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The MIME type is the same for every name. "empty.txt" keeps its extension when saved with it, so
// the type does not rewrite the name.
EncodableValue saveArgs(const std::string& name, std::vector<uint8_t> bytes) {
    return test::map({{"bytes", EncodableValue(std::move(bytes))},
                      {"filename", EncodableValue(name)},
                      {"mime", EncodableValue("application/pdf")}});
}

// Each test starts with no save mode, no storage folder, an empty Downloads folder and the file
// manager in dry-run mode, so nothing is ever opened on the machine running the tests.
class SaveLocationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(storage_.isValid());
        // Dropping the settings file clears SaveMode and ProjectFolder together, whatever an
        // earlier test stored.
        QFile::remove(QString::fromStdString(nativeSettingsPath()));
        // This removes whatever DownloadLocation resolves to, with all its contents and not just
        // the Quillmark folder. Names left by an earlier test would otherwise push the expected
        // "(1)" numbers up.
        QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
            .removeRecursively();
        setExplorerDryRun(true);
    }
    // Dry run is set by a free function and not on host_, so it would outlast the fixture if it
    // were not switched off here.
    void TearDown() override { setExplorerDryRun(false); }

    // Writes straight to the plug-in's settings file, bypassing its checks, so tests can set up
    // states that setSaveLocation would refuse.
    static void store(const char* key, const QVariant& value) {
        QSettings settings(QString::fromStdString(nativeSettingsPath()), QSettings::IniFormat);
        if (value.isValid()) {
            settings.setValue(key, value);
        } else {
            // An invalid QVariant means "not set": the key is removed, since storing an empty
            // value would be a different state.
            settings.remove(key);
        }
        // Writes the change to the file now, before the plug-in is next called and reads it.
        settings.sync();
    }
    QString storedMode() const {
        QSettings settings(QString::fromStdString(nativeSettingsPath()), QSettings::IniFormat);
        return settings.value("SaveMode", "<none>").toString();
    }

    test::PluginHost host_{false};
    QTemporaryDir storage_;
};

TEST_F(SaveLocationsTest, SavesIntoDownloadsAndNeverReplacesAnEarlierFile) {
    const Answer first = host_.call(kAppDir, "saveToDownloads", saveArgs("plot 7.pdf", {1, 2, 3}));
    ASSERT_TRUE(first.ok()) << first.message;
    const QString folder = downloadsQuillmark();
    EXPECT_EQ(first.at("path"), EncodableValue("Downloads/Quillmark/plot 7.pdf"));
    EXPECT_EQ(first.at("name"), EncodableValue("plot 7.pdf"));
    EXPECT_EQ(first.at("uri"), EncodableValue(uriOf(folder + "/plot 7.pdf")));
    EXPECT_EQ(first.at("folderUri"), EncodableValue(uriOf(folder)));
    EXPECT_EQ(first.at("kind"), EncodableValue("downloads"));
    EXPECT_EQ(first.at("fellBack"), EncodableValue(false));

    // Different bytes under the same name let the reads below tell which save wrote which file.
    const Answer second = host_.call(kAppDir, "saveToDownloads", saveArgs("plot 7.pdf", {9}));
    ASSERT_TRUE(second.ok()) << second.message;
    EXPECT_EQ(second.at("name"), EncodableValue("plot 7 (1).pdf"));
    EXPECT_EQ(second.at("path"), EncodableValue("Downloads/Quillmark/plot 7 (1).pdf"));
    EXPECT_EQ(second.at("uri"), EncodableValue(uriOf(folder + "/plot 7 (1).pdf")));
    EXPECT_EQ(readAll(folder + "/plot 7.pdf"), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(readAll(folder + "/plot 7 (1).pdf"), QByteArray("\x09", 1));

    // An empty byte list is a valid file of size 0; only missing or wrongly typed bytes are
    // refused.
    const Answer empty = host_.call(kAppDir, "saveToDownloads", saveArgs("empty.txt", {}));
    ASSERT_TRUE(empty.ok()) << empty.message;
    EXPECT_TRUE(QFile::exists(folder + "/empty.txt"));
    EXPECT_EQ(readAll(folder + "/empty.txt"), QByteArray());
    // No part file is left beside the saved files.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(SaveLocationsTest, SaveModeAndStorageFolderChooseTheTarget) {
    // In folder mode saves go into Exports below the storage folder, not into the storage folder
    // itself.
    const QString exports = storage_.path() + "/Exports";
    const QString missing = storage_.path() + "/gone";
    // The mode is compared exactly, so "Folder" acts like no mode at all. fellBack is true only
    // where folder mode is stored but its storage folder is missing or not set; going to Downloads
    // for any other reason is no fallback.
    const struct {
        const char* label;
        QVariant mode;
        QVariant projectFolder;
        QString folder;
        const char* kind;
        bool fellBack;
        const char* nameForDots;
    } cases[] = {
        {"no mode", QVariant(), QVariant(), downloadsQuillmark(), "downloads", false, "mouza-map"},
        {"capital Folder", QString("Folder"), storage_.path(), downloadsQuillmark(), "downloads",
         false, "mouza-map"},
        {"downloads", QString("downloads"), storage_.path(), downloadsQuillmark(), "downloads",
         false, "mouza-map"},
        {"folder", QString("folder"), storage_.path(), exports, "folder", false, "quillmark-file"},
        {"folder, storage gone", QString("folder"), missing, downloadsQuillmark(), "downloads",
         true, "mouza-map"},
        {"folder, none chosen", QString("folder"), QVariant(), downloadsQuillmark(), "downloads",
         true, "mouza-map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both keys are written for each case, an unset one by removal, so nothing carries over
        // from the case before.
        store("SaveMode", c.mode);
        store("ProjectFolder", c.projectFolder);
        const Answer named = host_.call(kAppDir, "saveToDownloads", saveArgs("a.pdf", {7}));
        ASSERT_TRUE(named.ok()) << named.message;
        EXPECT_EQ(named.at("folderUri"), EncodableValue(uriOf(c.folder)));
        EXPECT_EQ(named.at("kind"), EncodableValue(c.kind));
        EXPECT_EQ(named.at("fellBack"), EncodableValue(c.fellBack));
        // The file is found by the name in the answer, which is the name actually used.
        EXPECT_EQ(readAll(c.folder + "/" +
                          QString::fromStdString(std::get<std::string>(named.at("name")))),
                  QByteArray("\x07", 1));
        // A name made only of dots sanitises to nothing: the target's own fallback name is used.
        const Answer dots = host_.call(kAppDir, "saveToDownloads", saveArgs("...", {1}));
        ASSERT_TRUE(dots.ok()) << dots.message;
        EXPECT_EQ(dots.at("name"), EncodableValue(c.nameForDots));
        // A print to a PDF file is offered in the same folder under a free name of its job.
        const std::optional<std::u16string> printed = printToFileTarget(u"জমির রিপোর্ট/১");
        ASSERT_TRUE(printed.has_value());
        // The slash in the job name becomes an underscore, so it cannot act as a folder separator,
        // and ".pdf" is added.
        EXPECT_EQ(QString::fromStdU16String(*printed), c.folder + "/জমির রিপোর্ট_১.pdf");
        // Takes the offered name: the temporary QFile creates an empty file and closes it at the
        // end of the statement. The next offer has to avoid it.
        QFile(c.folder + "/জমির রিপোর্ট_১.pdf").open(QIODevice::WriteOnly);
        // An extension already in the job name is not doubled, whatever its case: ".PDF" gives
        // "(1).pdf" and not ".PDF (1).pdf".
        EXPECT_EQ(QString::fromStdU16String(printToFileTarget(u"জমির রিপোর্ট/১.PDF").value()),
                  c.folder + "/জমির রিপোর্ট_১ (1).pdf");
        // Several cases share the Downloads target, so a file left there would turn the next
        // case's expected names into numbered ones.
        QDir(c.folder).removeRecursively();
    }
}

TEST_F(SaveLocationsTest, SaveRejectsBadArgumentsAndReportsFolderFailures) {
    // A value of the wrong type counts as missing: text under "bytes" gets the same code and
    // message as no bytes. A name of blanks, tabs and line ends counts as empty.
    const struct {
        const char* label;
        EncodableValue arguments;
    } bad[] = {
        {"no arguments", EncodableValue()},
        {"no bytes", test::map({{"filename", EncodableValue("a.pdf")}})},
        {"bytes as text",
         test::map({{"bytes", EncodableValue("abc")}, {"filename", EncodableValue("a.pdf")}})},
        {"no name", test::map({{"bytes", EncodableValue(std::vector<uint8_t>{1})}})},
        {"blank name", saveArgs(" \t\r\n", {1})},
        {"empty name", saveArgs("", {1})},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.label);
        const Answer answer = host_.call(kAppDir, "saveToDownloads", c.arguments);
        EXPECT_EQ(answer.kind, Answer::Kind::error);
        EXPECT_EQ(answer.code, "bad-args");
        EXPECT_EQ(answer.message, "bytes and filename are required");
    }
    // The arguments are checked before the folder is made, so refused calls leave nothing on disk.
    EXPECT_FALSE(QFileInfo::exists(downloadsQuillmark()));

    // A file where the target folder should be: the folder cannot be made.
    const QString folder = downloadsQuillmark();
    // Only the parent is made. SetUp removed Downloads, and the blocking file could not be created
    // without it.
    QDir().mkpath(QFileInfo(folder).path());
    {
        // The inner block closes the file, so "keep" is on disk before the save runs into it.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("keep");
    }
    const Answer blocked = host_.call(kAppDir, "saveToDownloads", saveArgs("a.pdf", {1}));
    EXPECT_EQ(blocked.kind, Answer::Kind::error);
    EXPECT_EQ(blocked.code, "save-failed");
    EXPECT_EQ(blocked.message, "Cannot create folder " + folder.toStdString());
    // The failed save must leave the file in its way untouched.
    EXPECT_EQ(readAll(folder), QByteArray("keep"));
}

TEST_F(SaveLocationsTest, SaveModeIsCheckedStoredAndReported) {
    const Answer initial = host_.call(kNativeFiles, "saveLocationStatus");
    ASSERT_TRUE(initial.ok()) << initial.message;
    EXPECT_EQ(initial.at("mode"), EncodableValue("downloads"));
    EXPECT_EQ(initial.at("granted"), EncodableValue(false));
    // Without a usable storage folder the answer is null, not an empty string.
    EXPECT_EQ(initial.at("folder"), EncodableValue());
    EXPECT_EQ(initial.at("path"), EncodableValue("Downloads/Quillmark"));

    // There are three stages: a mode that is missing or not text, a text that is not a known mode,
    // and a known mode that cannot be used yet. The last row becomes valid once a storage folder
    // is stored, as the second half of the test shows.
    const struct {
        const char* label;
        EncodableValue arguments;
        const char* message;
    } refused[] = {
        {"no mode", test::map({}), "mode required"},
        {"mode not text", test::map({{"mode", EncodableValue(1)}}), "mode required"},
        {"capital letter", test::map({{"mode", EncodableValue("Folder")}}), "Unknown save mode"},
        {"other mode", test::map({{"mode", EncodableValue("desktop")}}), "Unknown save mode"},
        {"no storage folder", test::map({{"mode", EncodableValue("folder")}}),
         "আগে একটি Quillmark ফোল্ডার বেছে নিন"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        const Answer answer = host_.call(kNativeFiles, "setSaveLocation", c.arguments);
        EXPECT_EQ(answer.kind, Answer::Kind::error);
        EXPECT_EQ(answer.code, "native-file-error");
        EXPECT_EQ(answer.message, c.message);
        // Checked after each refusal: a rejected mode must not reach the settings.
        EXPECT_EQ(storedMode(), "<none>");
    }

    store("ProjectFolder", storage_.path());
    // The expected text comes from the plug-in's own friendlyPath, since the temporary folder has
    // a new path in each run.
    const std::string friendly = wideToUtf8(friendlyPath(storage_.path().toStdU16String()));
    const Answer set = host_.call(kNativeFiles, "setSaveLocation",
                                  test::map({{"mode", EncodableValue("folder")}}));
    ASSERT_TRUE(set.ok()) << set.message;
    EXPECT_EQ(storedMode(), "folder");
    EXPECT_EQ(set.at("mode"), EncodableValue("folder"));
    EXPECT_EQ(set.at("granted"), EncodableValue(true));
    EXPECT_EQ(set.at("folder"), EncodableValue(friendly));
    EXPECT_EQ(set.at("path"), EncodableValue(friendly + "/Exports"));
    // Setting the mode answers with the same map as asking for the status, so a caller needs no
    // second call.
    EXPECT_EQ(host_.call(kNativeFiles, "saveLocationStatus").value, set.value);

    // The storage folder disappears: the mode stays, but saves and the display go to Downloads.
    store("ProjectFolder", storage_.path() + "/gone");
    // The status is worked out from the stored folder at the time of the call, so it changes
    // although the mode was not set again.
    const Answer gone = host_.call(kNativeFiles, "saveLocationStatus");
    EXPECT_EQ(gone.at("mode"), EncodableValue("folder"));
    EXPECT_EQ(gone.at("granted"), EncodableValue(false));
    EXPECT_EQ(gone.at("folder"), EncodableValue());
    EXPECT_EQ(gone.at("path"), EncodableValue("Downloads/Quillmark"));

    // Going back to downloads needs no storage folder, so it succeeds even while the stored one is
    // gone.
    const Answer back = host_.call(kNativeFiles, "setSaveLocation",
                                   test::map({{"mode", EncodableValue("downloads")}}));
    ASSERT_TRUE(back.ok()) << back.message;
    EXPECT_EQ(storedMode(), "downloads");
    EXPECT_EQ(back.at("mode"), EncodableValue("downloads"));
}

TEST_F(SaveLocationsTest, OpenSavedLocationShowsWhatStillExists) {
    const QString folder = storage_.path() + "/shown";
    const QString file = folder + "/map.pdf";
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // The file stays empty; only its existence matters here.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    const QString goneFile = folder + "/old.pdf";
    const QString goneFolder = storage_.path() + "/gone";
    // Builds the map that lastExplorerRequest is expected to report, with a plain path and not a
    // URI.
    auto request = [](const char* action, const QString& path) {
        return test::map(
            {{"action", EncodableValue(action)}, {"path", EncodableValue(path.toStdString())}});
    };
    // answer is what the caller is told, last what the file manager was asked. For the kind
    // "downloads" the choice falls from the file to its folder and then to Downloads/Quillmark.
    // The kind "file" has no such fallback, so a missing file gives "none". A folder passed as the
    // file is not accepted as one.
    const struct {
        const char* label;
        EncodableValue arguments;
        const char* answer;
        EncodableValue last;
    } cases[] = {
        {"existing file is selected",
         test::map({{"folderUri", EncodableValue(uriOf(folder))},
                    {"fileUri", EncodableValue(uriOf(file))},
                    {"kind", EncodableValue("downloads")},
                    {"mime", EncodableValue("application/pdf")}}),
         "folder", request("select", file)},
        {"missing file, existing folder",
         test::map({{"folderUri", EncodableValue(uriOf(folder))},
                    {"fileUri", EncodableValue(uriOf(goneFile))},
                    {"kind", EncodableValue("downloads")}}),
         "folder", request("folder", folder)},
        {"both gone, Downloads is opened",
         test::map({{"folderUri", EncodableValue(uriOf(goneFolder))},
                    {"fileUri", EncodableValue(uriOf(goneFile))},
                    {"kind", EncodableValue("downloads")}}),
         "downloads", request("folder", downloadsQuillmark())},
        {"file kind opens the file",
         test::map({{"folderUri", EncodableValue(uriOf(folder))},
                    {"fileUri", EncodableValue(uriOf(file))},
                    {"kind", EncodableValue("file")}}),
         "file", request("file", file)},
        {"file kind, file gone",
         test::map(
             {{"fileUri", EncodableValue(uriOf(goneFile))}, {"kind", EncodableValue("file")}}),
         "none", EncodableValue()},
        {"a folder as the file",
         test::map({{"fileUri", EncodableValue(uriOf(folder))}, {"folderUri", EncodableValue()}}),
         "none", EncodableValue()},
        {"bad URIs",
         test::map({{"fileUri", EncodableValue("http://host/a.pdf")},
                    {"folderUri", EncodableValue("relative/x")}}),
         "none", EncodableValue()},
        {"no arguments", EncodableValue(), "none", EncodableValue()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Answer answer = host_.call(kNativeFiles, "openSavedLocation", c.arguments);
        ASSERT_TRUE(answer.ok()) << answer.message;
        EXPECT_EQ(answer.value, EncodableValue(c.answer));
        // A "none" case follows one that did open something, so its null also shows that each call
        // clears the earlier request.
        EXPECT_EQ(lastExplorerRequest(), c.last);
    }
    // Downloads/Quillmark was created so that it could be shown.
    EXPECT_TRUE(QFileInfo(downloadsQuillmark()).isDir());
}

// A file manager on a private message bus that records what it is asked to show, on a thread of
// its own so that it answers while the caller waits.
class FakeFileManager : public QDBusVirtualObject {
  public:
    // Returning false tells Qt that the message was not handled here; true means that this object
    // has taken it and sends the reply itself.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != "org.freedesktop.FileManager1" ||
            message.member() != "ShowItems") {
            return false;
        }
        // The lock covers calls_ and refuse_, because messages arrive on the manager's thread
        // while the test reads and sets them from its own.
        std::lock_guard lock(mutex_);
        // Recorded before the reply goes out, so once the caller has its answer the call is
        // already in the list. Refused calls are recorded too.
        calls_.push_back(message.arguments());
        connection.send(refuse_ ? message.createErrorReply(QStringLiteral("org.example.Refused"),
                                                           QStringLiteral("no"))
                                : message.createReply());
        return true;
    }
    // QDBusVirtualObject requires this override; an empty text describes no interfaces.
    QString introspect(const QString&) const override { return QString(); }

    void refuse(bool refuse) {
        std::lock_guard lock(mutex_);
        refuse_ = refuse;
    }
    // Returns a copy made under the lock, so the test can examine it while the manager goes on
    // running.
    std::vector<QVariantList> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    std::mutex mutex_;
    bool refuse_ = false;
    std::vector<QVariantList> calls_;
};

TEST(FileManager, SelectingAFileAsksTheFileManagerToShowIt) {
    QProcess daemon;
    // --print-address=1 makes the daemon write its address to standard output, where the test
    // reads it, and --nofork keeps it as the child process that is stopped at the end.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {"--session", "--nofork", "--print-address=1", "--nopidfile"});
    ASSERT_TRUE(daemon.waitForStarted()) << "dbus-daemon is needed";
    ASSERT_TRUE(daemon.waitForReadyRead(10000));
    // The line ends in a newline, which would be part of the address if it were not trimmed.
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    {
        // Two named connections to one bus let the test act as the file manager and as its caller
        // within one process.
        QDBusConnection service = QDBusConnection::connectToBus(address, "file-manager");
        QDBusConnection client = QDBusConnection::connectToBus(address, "program");
        ASSERT_TRUE(service.isConnected() && client.isConnected());

        // No file manager on the bus yet.
        EXPECT_FALSE(showItemInFileManager(client, u"/maps/a.pdf"));

        FakeFileManager manager;
        QThread thread;
        // The move comes before registration, so calls are handled on the other thread. On this
        // one, a call that waits for its reply would be waiting for itself.
        manager.moveToThread(&thread);
        thread.start();
        // The object is registered before the name is claimed, so whoever sees the name also finds
        // the object.
        ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/FileManager1", &manager));
        ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));

        EXPECT_TRUE(showItemInFileManager(client, u"/maps/a b #১.pdf"));
        const std::vector<QVariantList> calls = manager.calls();
        ASSERT_EQ(calls.size(), 1u);
        // ShowItems takes a list of URIs and a startup id, empty here. In the path the space
        // becomes %20, "#" becomes %23 so it does not begin a fragment, and "১" becomes its three
        // UTF-8 bytes %E0%A7%A7, while the slashes stay.
        EXPECT_EQ(calls[0],
                  QVariantList({QStringList{"file:///maps/a%20b%20%23%E0%A7%A7.pdf"}, QString()}));

        manager.refuse(true);
        // An error reply counts as not shown, although the call did arrive, as the count of 2
        // confirms.
        EXPECT_FALSE(showItemInFileManager(client, u"/maps/a.pdf"));
        EXPECT_EQ(manager.calls().size(), 2u);
        // A connection to no bus at all.
        EXPECT_FALSE(showItemInFileManager(QDBusConnection(QStringLiteral("none")), u"/a.pdf"));

        // The object leaves the bus before its thread stops, so no message is directed to it any
        // more. The thread must have ended before the QThread is destroyed, which otherwise aborts
        // the program.
        service.unregisterObject("/org/freedesktop/FileManager1");
        thread.quit();
        thread.wait();
    }
    // The inner block has released both connection objects by now, so removing the names drops the
    // last references held here.
    QDBusConnection::disconnectFromBus("file-manager");
    QDBusConnection::disconnectFromBus("program");
    daemon.terminate();
    // Waits for the exit so that the QProcess is not destroyed while its daemon is still running.
    daemon.waitForFinished();
}

// The test hooks on the diagnostics channel, in a registry of their own.
TEST(ExplorerTestHooks, SwitchDryRunAndReportTheLastRequest) {
    embedding::Engine engine{embedding::EngineProject{}};
    PlatformThreadQueue queue;
    ExecutorPools pools = createExecutorPools();
    {
        // The registry is given the messenger, the queue and the pools. The inner block destroys
        // it before the pools stop and the engine shuts down.
        ChannelRegistry registry(engine.messenger(), queue, pools);
        registry.registerChannel(diagnosticsChannelSpec());
        // The hooks are registered separately from the channel's own spec but answer on the same
        // channel, kDiagnosticsChannel.
        registerExplorerTestHooks(registry);
        auto call = [&](const char* method, const EncodableValue& args = EncodableValue()) {
            return test::callMethod(engine.appMessenger(), kDiagnosticsChannel, method, args);
        };
        // dryRun must be a boolean: the text "yes" is refused like a missing value.
        for (const EncodableValue& args :
             {EncodableValue(), test::map({}), test::map({{"dryRun", EncodableValue("yes")}})}) {
            const Answer refused = call("explorerTestMode", args);
            EXPECT_EQ(refused.kind, Answer::Kind::error);
            EXPECT_EQ(refused.code, "bad-args");
            EXPECT_EQ(refused.message, "dryRun is required");
        }
        const Answer on = call("explorerTestMode", test::map({{"dryRun", EncodableValue(true)}}));
        ASSERT_TRUE(on.ok()) << on.message;
        EXPECT_EQ(on.value, EncodableValue());
        EXPECT_EQ(call("lastExplorerOpen").value, EncodableValue());

        // The path does not exist, yet the call succeeds: in dry-run mode the request is only
        // recorded.
        EXPECT_TRUE(openInExplorer("select", u"/nowhere/a b.pdf"));
        EXPECT_EQ(call("lastExplorerOpen").value,
                  test::map({{"action", EncodableValue("select")},
                             {"path", EncodableValue("/nowhere/a b.pdf")}}));
        // Switching the mode clears the last request.
        ASSERT_TRUE(call("explorerTestMode", test::map({{"dryRun", EncodableValue(true)}})).ok());
        // The mode was already on, so setting it to the value it has clears the record as well.
        EXPECT_EQ(call("lastExplorerOpen").value, EncodableValue());
    }
    pools.stopAll();
    engine.shutdown();
    // The mode was switched on through the channel but outlives this registry, so it is reset for
    // the tests that follow in the same process.
    setExplorerDryRun(false);
}

}  // namespace
}  // namespace quillmark
