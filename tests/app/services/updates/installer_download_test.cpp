// The installer download against the fake service: the file it keeps, and each failure with its
// code and detail, never leaving a ".part" file behind.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "services/updates/update_check_installer.h"
#include "shell/seams/service_files.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/services/client/test_await.h"

using namespace quillmark;
using quillmark::testing::awaitFuture;
using quillmark::testing::failureOf;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

namespace {

// The last segment is also the file name the finished installer gets in the update folder.
constexpr const char* kPath = "/downloads/Quillmark-Setup-120.exe";

// Gives the digest as lowercase hex, the form used for the entry's sha256 and for the detail of a
// hash failure.
std::string sha256Of(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// A server, an empty folder and an entry whose size and hash match the payload. A test then spoils
// one of these, so the failure it sees has one cause.
struct Fixture {
    FakeWebService service;
    QTemporaryDir dir;
    // 100,000 filler bytes and the six of "MZ-end" make 100,006, the number the size case expects
    // in its detail text. Changing the payload's length means changing that text too.
    std::string payload = std::string(100'000, 'x') + "MZ-end";
    WindowsUpdateEntry entry;
    std::vector<std::int64_t> progress;

    Fixture() {
        entry.url = service.origin() + kPath;
        entry.versionCode = 120;
        entry.size = static_cast<std::int64_t>(payload.size());
        entry.sha256 = sha256Of(payload);
    }
    // The progress callback captures this, so the fixture must outlive the returned future.
    // Without a token the download gets a fresh one that nobody cancels.
    framework::Future<std::string> download(std::shared_ptr<InstallCancelToken> token = nullptr) {
        InstallerDownload options;
        options.folder = dir.path().toStdString();
        return downloadInstaller(
            entry, token ? token : std::make_shared<InstallCancelToken>(),
            [this](std::int64_t got, std::int64_t total) {
                EXPECT_EQ(total, entry.size);
                progress.push_back(got);
            },
            options);
    }
    // QDir::Files leaves subfolders out but would list a leftover ".part" file, so comparing this
    // list covers partial files as well.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }
};

}  // namespace

TEST(InstallerDownload, KeepsTheVerifiedInstallerAndEmptiesTheFolderFirst) {
    Fixture f;
    {
        // The inner block closes both old files before the download starts, so no open handle is
        // in the way when the folder is emptied.
        QFile old(f.dir.path() + "/install-119.log");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        QFile oldSetup(f.dir.path() + "/Quillmark-Setup-119.exe");
        ASSERT_TRUE(oldSetup.open(QIODevice::WriteOnly));
    }
    // Emptying removes files but leaves subfolders, which the check for "kept" below holds it to.
    QDir(f.dir.path()).mkdir("kept");
    f.service.route("GET", kPath, ScriptedReply::raw(200, f.payload));
    auto done = f.download();
    ASSERT_TRUE(awaitFuture(done));
    ASSERT_FALSE(done.hasError())
        << failureOf<WindowsUpdateException>(done).value_or(WindowsUpdateException("?")).what();
    EXPECT_EQ(done.value(), f.dir.path().toStdString() + "/Quillmark-Setup-120.exe");
    EXPECT_EQ(readWholeFile(done.value()), f.payload);
    // Comparing the whole list shows at once that the old log, the old setup and a partial file
    // are gone.
    EXPECT_EQ(f.files(), QStringList{"Quillmark-Setup-120.exe"});
    EXPECT_TRUE(QDir(f.dir.path() + "/kept").exists());
    // The assertion has to stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(f.progress.empty());
    EXPECT_EQ(f.progress.back(), f.entry.size);
}

TEST(InstallerDownload, FailsWithTheRightCodeAndLeavesNoPartialFile) {
    // A null change leaves the entry matching the payload. detailStart is compared as a prefix, so
    // an empty one accepts whatever detail comes.
    struct Case {
        const char* what;
        ScriptedReply reply;
        std::function<void(Fixture&)> change;
        std::string code;
        std::string detailStart;
    };
    // "short" is 5 bytes against the 100,006 in the entry, which fails on size. The hash case
    // sends a body of the right length, so it passes the size check and differs in the digest
    // alone.
    const std::vector<Case> cases = {
        {"status 404", ScriptedReply::raw(404, "gone"), nullptr, "network", "HTTP 404"},
        {"announced length differs", ScriptedReply::raw(200, "short"), nullptr, "size",
         "server sends 5 bytes, manifest says 100006"},
        {"one byte changed", ScriptedReply::raw(200, ""),
         [](Fixture& f) { f.entry.sha256 = sha256Of("other"); }, "hash", ""},
        {"dropped", ScriptedReply::drop(), nullptr, "network", ""},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps routes, files and changed entries from reaching the
        // next one.
        Fixture f;
        ScriptedReply reply = c.reply;
        // The payload exists only once the fixture is made, so the table holds an empty body that
        // is swapped here. The match is by the case's text: renaming it in the table alone would
        // leave the empty body in place.
        if (std::string(c.what) == "one byte changed") reply = ScriptedReply::raw(200, f.payload);
        f.service.route("GET", kPath, reply);
        // Calling an empty std::function throws std::bad_function_call, hence the test first.
        if (c.change) c.change(f);
        auto done = f.download();
        ASSERT_TRUE(awaitFuture(done)) << c.what;
        const auto error = failureOf<WindowsUpdateException>(done);
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code(), c.code) << c.what;
        // For "HTTP 404" the first eight characters of the detail are compared; for an empty start
        // substr gives "" and the check passes.
        EXPECT_EQ(error->detail().substr(0, c.detailStart.size()), c.detailStart) << c.what;
        if (c.code == "hash") {
            // The detail carries the digest of the bytes received, not the one the entry asked
            // for.
            EXPECT_EQ(error->detail(), sha256Of(f.payload)) << c.what;
        }
        EXPECT_TRUE(f.files().isEmpty()) << c.what << " " << f.files().join(",").toStdString();
    }
}

TEST(InstallerDownload, CancellingStopsItWithoutAnError) {
    Fixture f;
    f.service.route("GET", kPath, ScriptedReply::hang());
    auto token = std::make_shared<InstallCancelToken>();
    auto done = f.download(token);
    // Cancelling waits until the server has seen the request, so this covers a download under way
    // and not one refused at the start.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !f.service.requests.empty(); }));
    token->cancel();
    ASSERT_TRUE(awaitFuture(done));
    const auto error = failureOf<WindowsUpdateException>(done);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), "cancelled");
    // With no detail the text holds the code alone; with one it reads "network: timeout", as the
    // timeout test shows.
    EXPECT_EQ(std::string(error->what()), "WindowsUpdateException(cancelled)");
    EXPECT_TRUE(f.files().isEmpty());

    // A token cancelled before the start fails at once without asking.
    Fixture g;
    auto early = std::make_shared<InstallCancelToken>();
    early->cancel();
    auto refused = g.download(early);
    ASSERT_TRUE(awaitFuture(refused));
    EXPECT_EQ(failureOf<WindowsUpdateException>(refused)->code(), "cancelled");
    EXPECT_TRUE(g.service.requests.empty());
}

TEST(InstallerDownload, AHeadThatNeverComesTimesOut) {
    Fixture f;
    f.service.route("GET", kPath, ScriptedReply::hang());
    InstallerDownload options;
    options.folder = f.dir.path().toStdString();
    // The server never answers, so this limit is what ends the wait; 200 ms keeps the test short.
    // The null progress callback must be accepted too.
    options.headLimit = std::chrono::milliseconds(200);
    auto done =
        downloadInstaller(f.entry, std::make_shared<InstallCancelToken>(), nullptr, options);
    ASSERT_TRUE(awaitFuture(done));
    const auto error = failureOf<WindowsUpdateException>(done);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), "network");
    EXPECT_EQ(error->detail(), "timeout");
    EXPECT_EQ(std::string(error->what()), "WindowsUpdateException(network: timeout)");
}

TEST(UpdateFolder, IsPrivateToThisUser) {
    // Inside a temporary folder of the test's own, never the machine's shared one.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Must be set before updateFolder() is called, since Qt takes the temporary folder from TMPDIR
    // on Unix.
    qputenv("TMPDIR", temp.path().toUtf8());
    const QString folder = QString::fromStdString(updateFolder());
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    // The mask keeps the read and write bits of group and others; an empty result means none of
    // the four is set.
    EXPECT_EQ(info.permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
    EXPECT_EQ(info.fileName(), QStringLiteral("Quillmark-update"));
    EXPECT_EQ(info.dir().path(), QDir::cleanPath(temp.path()));

    // A folder open to others is refused.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::WriteOther | QFile::ExeOther));
    // The folder exists by now, so this call meets one already there, and it must throw rather
    // than use it.
    EXPECT_THROW(updateFolder(), std::runtime_error);
    qunsetenv("TMPDIR");
}

TEST(LaunchInstaller, RefusesWithoutTouchingTheUpdaterWhileInAppInstallationIsOff) {
    ASSERT_FALSE(inAppInstallBuildSwitch()) << "this build keeps in-app installation off";
    EXPECT_FALSE(inAppInstallEnabled(WindowsUpdateEntry()));
    int calls = 0;
    // Stands in for the updater's channel and counts the calls that reach it. The refusal must
    // arrive as a failed future with the count still at 0.
    auto invoke = [&](const std::string&, const std::string&, const embedding::EncodableValue&) {
        ++calls;
        return framework::readyFuture(embedding::EncodableValue());
    };
    WindowsUpdateEntry entry;
    entry.versionCode = 120;
    auto launched = launchInstaller("/tmp/none.exe", entry, invoke);
    ASSERT_TRUE(awaitFuture(launched));
    const auto error = failureOf<WindowsUpdateException>(launched);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), "unsupported");
    EXPECT_EQ(calls, 0);
}

namespace {

// A server that reads the first request and closes the connection without answering it.
struct RawServer {
    QTcpServer server;
    QTcpSocket* socket = nullptr;

    // listen() without a port lets the system pick a free one, so url() is valid only after
    // construction.
    RawServer() {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this] {
                // The blank line ends the request head, so the client has sent its question before
                // the connection closes.
                if (socket->readAll().contains("\r\n\r\n")) socket->disconnectFromHost();
            });
        });
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(server.serverPort()) + kPath;
    }
};

}  // namespace

// A connection that breaks before any answer is a network failure with the transport's own
// words, not a made-up status.
TEST(InstallerDownload, AConnectionLostBeforeTheAnswerGivesTheErrorsText) {
    Fixture f;
    RawServer server;
    f.entry.url = server.url();
    auto done = [&] {
        InstallerDownload options;
        options.folder = f.dir.path().toStdString();
        return downloadInstaller(f.entry, std::make_shared<InstallCancelToken>(), nullptr, options);
    }();
    ASSERT_TRUE(awaitFuture(done));
    const auto error = failureOf<WindowsUpdateException>(done);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), "network");
    EXPECT_FALSE(error->detail().empty());
    // rfind with position 0 returns 0 only when the text begins with "HTTP ", so this rules out a
    // status reported for an answer that never came.
    EXPECT_NE(error->detail().rfind("HTTP ", 0), 0u) << error->detail();
    EXPECT_TRUE(f.files().isEmpty());
}
