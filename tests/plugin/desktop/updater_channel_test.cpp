// "quillmark/updater" and "updaterTestMode" through real method channels, with a main window,
// a trusted publisher made at run time and a harmless installer script in the update folder.
#include "plugin/desktop/updater_channel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QWidget>
#include <cctype>
#include <memory>

#include "embedding/engine.h"
#include "embedding/plugin_registrar.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "tests/plugin/core/plugin_test_support.h"
#include "tests/plugin/desktop/updater_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using test::Answer;
using test::TestIdentity;

// Sends installUpdate, inspect and updaterTestMode through the engine's messenger and judges each
// by its answer, by a marker file the installer script writes, and by whether the main window is
// still visible. The fixture creates engine, window, registrar and registry in that order and then
// binds the channels. A test places a script with its detached signature in the update folder and
// sends arguments that match it, changed where a refusal is wanted. The dry-run and keep-open
// switches outlive a single test, so they are cleared before and after each one.
constexpr const char* kPublisher = "Quillmark Publisher";

// Members are destroyed in reverse order of declaration: the window outlives the engine it was
// given to, and the sandbox folder goes last, after everything that may still use its files.
class UpdaterChannelTest : public ::testing::Test {
  protected:
    UpdaterChannelTest()
        : engine_(embedding::EngineProject{}),
          pools_(createExecutorPools()),
          publisher_(TestIdentity::create({.commonName = kPublisher})),
          stranger_(TestIdentity::create({.commonName = "Somebody Else"})) {
        window_.resize(200, 100);
        window_.show();
        engine_.setWindow(&window_);
        registrar_ = embedding::PluginRegistrarManager::instance().getRegistrar(
            engine_.getRegistrarForPlugin("UpdaterChannelTest"));
        // The registry has to exist before bindChannels, which dereferences it.
        registry_ = std::make_unique<ChannelRegistry>(registrar_->messenger(), queue_, pools_);
        bindChannels(registrar_);
    }

    ~UpdaterChannelTest() override {
        // The channel handlers go first, then the threads that run their work, then the engine
        // that carries the answers. Stopping in another order could leave a handler with nothing
        // to run on or to answer through.
        registry_.reset();
        pools_.stopAll();
        engine_.shutdown();
        updaterDryRun() = false;
        updaterKeepAppOpen() = false;
    }

    void SetUp() override {
        ASSERT_TRUE(sandbox_.valid());
        // Creating an identity can fail, and gtest's fatal checks cannot be used in a constructor,
        // so the result is tested here.
        ASSERT_TRUE(publisher_.valid() && stranger_.valid());
        const QString publisherFile = sandbox_.root() + "/publisher.pem";
        const QString strangerFile = sandbox_.root() + "/stranger.pem";
        ASSERT_TRUE(publisher_.writeCertificate(publisherFile));
        ASSERT_TRUE(stranger_.writeCertificate(strangerFile));
        // The stranger is trusted too. A file signed by it therefore passes the trust check and
        // fails on the publisher name alone, which keeps "untrusted" and "wrong-publisher" apart.
        ASSERT_TRUE(test::trustPublisherCertificates({publisherFile, strangerFile}));
        marker_ = sandbox_.root() + "/ran.txt";
        // The script writes its own name, its working folder and one "arg:" line per argument. It
        // writes to a ".part" file and renames that at the end, so once the marker exists it is
        // complete and waiting for its existence is enough.
        script_ =
            ("#!/bin/sh\n{ echo \"$0\"; pwd; for a in \"$@\"; do echo \"arg:$a\"; done; } > '" +
             marker_ + ".part' && mv '" + marker_ + ".part' '" + marker_ + "'\n")
                .toUtf8();
        updaterDryRun() = false;
        updaterKeepAppOpen() = false;
    }

    // Registers the channels as the plug-in does, with this registrar (null: no main window).
    void bindChannels(embedding::PluginRegistrar* registrar) {
        // One test calls this a second time with null, which replaces the handlers bound by the
        // constructor.
        registerUpdaterMethods(registrar, *registry_, pools_);
        registry_->registerChannel(diagnosticsChannelSpec());
        // updaterTestMode is called on the diagnostics channel, so that channel is registered
        // before the hook.
        registerUpdaterTestHook(*registry_);
    }

    // Places an installer (and its signature by `signer`, if any) in `folder`.
    QString placeInstaller(const QByteArray& bytes, const TestIdentity* signer,
                           const QString& folder = {}) {
        const QString path = sandbox_.put("setup.run", bytes, folder);
        if (signer != nullptr) {
            // The signature is a separate file named after the installer with ".p7s" added. It
            // covers exactly these bytes, so other contents need a new signature.
            sandbox_.put("setup.run.p7s", signer->signDetached(bytes), folder);
        }
        return path;
    }

    // Arguments that pass every check for a file with these bytes signed by kPublisher; tests
    // spoil single entries of it. The list holds a number and a text with a space, so each
    // accepted install also exercises how arguments are filtered and split.
    EncodableMap installArguments(const QString& path, const QByteArray& bytes) const {
        return {
            {EncodableValue("path"), EncodableValue(path.toStdString())},
            {EncodableValue("sha256"), EncodableValue(test::sha256Hex(bytes).toStdString())},
            {EncodableValue("size"), EncodableValue(static_cast<int64_t>(bytes.size()))},
            {EncodableValue("publisher"), EncodableValue(kPublisher)},
            {EncodableValue("arguments"),
             EncodableValue(
                 EncodableList{EncodableValue(int32_t{5}), EncodableValue("--mode unattended")})},
        };
    }

    Answer call(const char* channel, const char* method, const EncodableValue& arguments) {
        return test::callMethod(engine_.appMessenger(), channel, method, arguments);
    }
    Answer install(const EncodableMap& arguments) {
        return call(kUpdaterChannel, "installUpdate", EncodableValue(arguments));
    }
    // Both switches are sent each time, because the method refuses a call that lacks one of them.
    Answer testMode(bool dryRun, bool keepAppOpen) {
        return call(kDiagnosticsChannel, "updaterTestMode",
                    EncodableValue(EncodableMap{
                        {EncodableValue("dryRun"), EncodableValue(dryRun)},
                        {EncodableValue("keepAppOpen"), EncodableValue(keepAppOpen)}}));
    }

    QStringList markerLines() const {
        // Skipping empty parts drops the piece after the final newline, so the list size equals
        // the number of lines written.
        return QString::fromUtf8(test::readFile(marker_)).split('\n', Qt::SkipEmptyParts);
    }
    bool installerRan() const { return QFile::exists(marker_); }

    test::UpdateSandbox sandbox_;
    QWidget window_;
    embedding::Engine engine_;
    PlatformThreadQueue queue_;
    ExecutorPools pools_;
    // Borrowed: the fixture does not delete it.
    embedding::PluginRegistrar* registrar_ = nullptr;
    std::unique_ptr<ChannelRegistry> registry_;
    TestIdentity publisher_;
    TestIdentity stranger_;
    QString marker_;
    QByteArray script_;
};

TEST_F(UpdaterChannelTest, ChecksRunInOrderAndTheFirstFailureAnswers) {
    // Signed by the right publisher, so each row of the table below fails for the fault it names
    // and not for the signature.
    const QString installer = placeInstaller(script_, &publisher_);
    const QString unsigned_ = sandbox_.root() + "/unsigned";
    const QString strangerDir = sandbox_.root() + "/stranger";
    const QString elsewhere = sandbox_.root() + "/elsewhere";
    // The folders are made before a file is placed in one of them.
    for (const QString& dir : {unsigned_, strangerDir, elsewhere}) QDir().mkpath(dir);
    const QString outside = placeInstaller(script_, &publisher_, elsewhere);

    const EncodableMap valid = installArguments(installer, script_);
    // Returns a changed copy and leaves `valid` as it was. A null value removes the key, while an
    // empty string stays in the map as a present but empty entry, so "missing" and "empty" can be
    // tested apart.
    auto with = [&valid](std::initializer_list<std::pair<const char*, EncodableValue>> changes) {
        EncodableMap changed = valid;
        for (const auto& [key, value] : changes) {
            if (value.isNull()) {
                changed.erase(EncodableValue(key));
            } else {
                changed[EncodableValue(key)] = value;
            }
        }
        return changed;
    };
    const std::string digest = test::sha256Hex(script_).toStdString();
    std::string upper = digest;
    // std::toupper needs a value in the unsigned char range, as a negative char would be undefined
    // behaviour. Digits stay as they are.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const EncodableValue none;
    const EncodableValue missingPath((sandbox_.updateFolder() + "/none.run").toStdString());

    // Rows with two faults fix the order of the checks. An upper-case sha256 with no size answers
    // for the sha256, size 0 with an empty publisher answers for the size, and an empty publisher
    // with an absent file answers for the publisher. Later, a size one byte off with a wrong
    // digest gives "size differs", so the size is compared before the digest. The double holds the
    // right number and is still refused: the size must be an integer.
    const struct {
        const char* label;
        EncodableMap arguments;
        const char* code;
        std::string message;
    } cases[] = {
        {"sha256 upper-case, size missing", with({{"sha256", upper}, {"size", none}}), "bad-args",
         "sha256 must be 64 lower-case hex"},
        {"sha256 of 63", with({{"sha256", digest.substr(1)}}), "bad-args",
         "sha256 must be 64 lower-case hex"},
        {"sha256 missing", with({{"sha256", none}, {"publisher", none}}), "bad-args",
         "sha256 must be 64 lower-case hex"},
        {"size 0, publisher empty", with({{"size", int32_t{0}}, {"publisher", ""}}), "bad-args",
         "size is required"},
        {"size negative", with({{"size", int64_t{-4}}}), "bad-args", "size is required"},
        {"size missing", with({{"size", none}}), "bad-args", "size is required"},
        {"size as a double", with({{"size", static_cast<double>(script_.size())}}), "bad-args",
         "size is required"},
        {"publisher empty, path missing", with({{"publisher", ""}, {"path", missingPath}}),
         "bad-args", "publisher is required"},
        {"publisher missing", with({{"publisher", none}}), "bad-args", "publisher is required"},
        {"path missing", with({{"path", none}}), "bad-args", "path is required"},
        {"file missing", with({{"path", missingPath}}), "bad-args",
         "cannot open installer (0x00000002)"},
        {"outside the update folder", with({{"path", outside.toStdString()}}), "bad-args",
         "installer is not in the update folder"},
        {"size one byte off, sha256 wrong too",
         with({{"size", static_cast<int64_t>(script_.size() + 1)},
               {"sha256", std::string(64, 'a')}}),
         "hash-mismatch", "size differs"},
        {"sha256 differs", with({{"sha256", std::string(64, 'a')}}), "hash-mismatch",
         "sha256 differs"},
        {"publisher differs in case", with({{"publisher", "quillmark publisher"}}),
         "wrong-publisher", "signed by Quillmark Publisher"},
    };
    for (const auto& c : cases) {
        // Adds the row's label to a failure message, since all rows share the same three checks.
        SCOPED_TRACE(c.label);
        const Answer answer = install(c.arguments);
        EXPECT_EQ(answer.kind, Answer::Kind::error);
        EXPECT_EQ(answer.code, c.code);
        EXPECT_EQ(answer.message, c.message);
    }

    // An unsigned installer, and one signed by another (trusted) publisher.
    QFile::remove(installer + ".p7s");
    // The bytes are unchanged, so path, size and digest still pass and the absent signature is
    // what decides.
    Answer answer = install(valid);
    EXPECT_EQ(answer.code, "untrusted");
    EXPECT_EQ(answer.message, "Authenticode 0x800B0100");
    // Puts a signature by the other identity in place of the removed one. The answer names the
    // actual signer, not the publisher that was asked for.
    sandbox_.put("setup.run.p7s", stranger_.signDetached(script_));
    answer = install(valid);
    EXPECT_EQ(answer.code, "wrong-publisher");
    EXPECT_EQ(answer.message, "signed by Somebody Else");

    // Nothing was started, no window closed, the installer stays where it is.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(installerRan());
    EXPECT_TRUE(window_.isVisible());
    EXPECT_TRUE(QFile::exists(installer));
}

TEST_F(UpdaterChannelTest, DryRunChecksEverythingAndStartsNothing) {
    // The switch is set through the channel and not directly, so the test hook is part of what is
    // tested.
    ASSERT_TRUE(testMode(true, false).ok());
    const QString installer = placeInstaller(script_, &publisher_);
    const Answer answer = install(installArguments(installer, script_));
    ASSERT_TRUE(answer.ok()) << answer.code << ": " << answer.message;
    // A dry run answers with the same fields as a real start; launched is false and pid is 0
    // because no process was made.
    EXPECT_EQ(answer.at("launched"), EncodableValue(false));
    EXPECT_EQ(answer.at("pid"), EncodableValue(int64_t{0}));
    EXPECT_EQ(answer.at("publisher"), EncodableValue(kPublisher));
    EXPECT_EQ(answer.at("thumbprint"), EncodableValue(publisher_.thumbprint().toStdString()));
    // The path is put in quotes, the number 5 is left out, and the text follows one space later,
    // unchanged.
    EXPECT_EQ(answer.at("commandLine"),
              EncodableValue("\"" + installer.toStdString() + "\" --mode unattended"));
    // Gives a wrongly started installer time to show itself through the marker.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(installerRan());
    EXPECT_TRUE(window_.isVisible());
}

TEST_F(UpdaterChannelTest, StartsTheCheckedFileThenClosesTheMainWindow) {
    const QString installer = placeInstaller(script_, &publisher_);
    const Answer answer = install(installArguments(installer, script_));
    ASSERT_TRUE(answer.ok()) << answer.code << ": " << answer.message;
    EXPECT_EQ(answer.at("launched"), EncodableValue(true));
    EXPECT_GT(answer.at("pid").longValue(), 0);
    // The close request was queued before the answer.
    EXPECT_FALSE(window_.isVisible());

    // The answer comes when the process has been started, not when the script has finished, so the
    // marker must be waited for.
    ASSERT_TRUE(test::waitUntil([this] { return installerRan(); }));
    const QStringList lines = markerLines();
    // One line for the script's name, one for its folder and two for the arguments. The check is
    // fatal because the lines are indexed below.
    ASSERT_EQ(lines.size(), 4) << lines.join('|').toStdString();
    // Started through the descriptor that was checked, not by the file's name.
    EXPECT_TRUE(lines[0].startsWith("/dev/fd/")) << lines[0].toStdString();
    // The installer runs with the update folder as its working folder, whatever the folder of the
    // calling process is.
    EXPECT_EQ(lines[1], sandbox_.updateFolder());
    // The number is skipped; the text with a space reaches the installer as two words.
    EXPECT_EQ(lines[2], "arg:--mode");
    EXPECT_EQ(lines[3], "arg:unattended");
}

TEST_F(UpdaterChannelTest, KeepAppOpenStartsTheInstallerAndLeavesTheWindow) {
    ASSERT_TRUE(testMode(false, true).ok());
    const QString installer = placeInstaller(script_, &publisher_);
    const Answer answer = install(installArguments(installer, script_));
    ASSERT_TRUE(answer.ok()) << answer.code << ": " << answer.message;
    EXPECT_EQ(answer.at("launched"), EncodableValue(true));
    ASSERT_TRUE(test::waitUntil([this] { return installerRan(); }));
    // By now the installer has run; the extra wait leaves room for a late close request before the
    // window is checked.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(window_.isVisible());
}

TEST_F(UpdaterChannelTest, WithoutAMainWindowTheInstallerStillStarts) {
    // Binds the updater methods again without a registrar, so the handler has no main window to
    // reach.
    bindChannels(nullptr);
    const QString installer = placeInstaller(script_, &publisher_);
    const Answer answer = install(installArguments(installer, script_));
    ASSERT_TRUE(answer.ok()) << answer.code << ": " << answer.message;
    EXPECT_EQ(answer.at("launched"), EncodableValue(true));
    ASSERT_TRUE(test::waitUntil([this] { return installerRan(); }));
    // The fixture's window still exists but the handler was not given a way to it, so it stays
    // open while the start itself succeeds.
    EXPECT_TRUE(window_.isVisible());
}

TEST_F(UpdaterChannelTest, AnInstallerTheSystemCannotRunIsALaunchFailure) {
    // The literal is split because "\x7fE" would be read as one longer hex escape. The length is
    // given as 15: one byte for the escape and 14 for the text, without the closing zero.
    const QByteArray broken(
        "\x7f"
        "ELF not really",
        15);
    // Properly signed, so all checks pass and the failure comes from starting the file.
    const QString installer = placeInstaller(broken, &publisher_);
    const Answer answer = install(installArguments(installer, broken));
    EXPECT_EQ(answer.code, "launch-failed");
    EXPECT_EQ(answer.message, "CreateProcess 0x00000008");
    // The window is closed after a successful start, so a failed one leaves the user with the app
    // still open.
    EXPECT_TRUE(window_.isVisible());
}

TEST_F(UpdaterChannelTest, AStoppedWorkerAnswersShuttingDown) {
    // Stopped before the call, so the work cannot be handed over. The caller must still get an
    // answer instead of waiting for one for good.
    pools_.worker->stop();
    // The installer is valid, which leaves the stopped worker as the sole cause of the error.
    const QString installer = placeInstaller(script_, &publisher_);
    const Answer answer = install(installArguments(installer, script_));
    EXPECT_EQ(answer.code, "update-failed");
    EXPECT_EQ(answer.message, "shutting down");
    EXPECT_FALSE(installerRan());
}

TEST_F(UpdaterChannelTest, TestModeNeedsBothSwitches) {
    // Both switches start as true while the refused calls below send dryRun as false. A call that
    // stored one value before it found the other missing would show up in the last two checks.
    ASSERT_TRUE(testMode(true, true).ok());
    EXPECT_TRUE(updaterDryRun().load());
    EXPECT_TRUE(updaterKeepAppOpen().load());
    // No arguments at all, keepAppOpen missing, and keepAppOpen given as text instead of a bool.
    const EncodableValue cases[] = {
        EncodableValue(),
        EncodableValue(EncodableMap{{EncodableValue("dryRun"), EncodableValue(false)}}),
        EncodableValue(EncodableMap{{EncodableValue("dryRun"), EncodableValue(false)},
                                    {EncodableValue("keepAppOpen"), EncodableValue("no")}}),
    };
    for (const EncodableValue& arguments : cases) {
        const Answer answer = call(kDiagnosticsChannel, "updaterTestMode", arguments);
        EXPECT_EQ(answer.code, "bad-args");
        EXPECT_EQ(answer.message, "dryRun and keepAppOpen are required");
    }
    EXPECT_TRUE(updaterDryRun().load());
    EXPECT_TRUE(updaterKeepAppOpen().load());
}

TEST_F(UpdaterChannelTest, InspectReportsTheFactsWithoutJudging) {
    const QString signedInstaller = placeInstaller(script_, &publisher_);
    const QString elsewhere = sandbox_.root() + "/elsewhere";
    QDir().mkpath(elsewhere);
    // Without a signer no ".p7s" file is written, so this file is both unsigned and outside the
    // update folder.
    const QString plain = placeInstaller("plain bytes", nullptr, elsewhere);

    // The sha256 entry is not even a digest, and the call succeeds all the same: inspect works out
    // its own value and does not compare.
    Answer answer =
        call(kUpdaterChannel, "inspect",
             EncodableValue(EncodableMap{
                 {EncodableValue("path"), EncodableValue(signedInstaller.toStdString())},
                 {EncodableValue("sha256"), EncodableValue("ignored")}}));
    ASSERT_TRUE(answer.ok()) << answer.code << ": " << answer.message;
    EXPECT_EQ(answer.at("sha256"), EncodableValue(test::sha256Hex(script_).toStdString()));
    EXPECT_EQ(answer.at("size"), EncodableValue(static_cast<int64_t>(script_.size())));
    EXPECT_EQ(answer.at("inUpdateDir"), EncodableValue(true));
    EXPECT_EQ(answer.at("trusted"), EncodableValue(true));
    EXPECT_EQ(answer.at("status"), EncodableValue("0x00000000"));
    EXPECT_EQ(answer.at("publisher"), EncodableValue(kPublisher));
    EXPECT_EQ(answer.at("thumbprint"), EncodableValue(publisher_.thumbprint().toStdString()));

    answer = call(kUpdaterChannel, "inspect",
                  EncodableValue(
                      EncodableMap{{EncodableValue("path"), EncodableValue(plain.toStdString())}}));
    // Being unsigned and in the wrong place are errors for installUpdate, but here they are facts
    // in a successful answer.
    ASSERT_TRUE(answer.ok()) << answer.code << ": " << answer.message;
    EXPECT_EQ(answer.at("inUpdateDir"), EncodableValue(false));
    EXPECT_EQ(answer.at("trusted"), EncodableValue(false));
    // The same status that installUpdate puts in its "untrusted" message for a file without a
    // signature.
    EXPECT_EQ(answer.at("status"), EncodableValue("0x800B0100"));
    // With no signature there is no signer to name, so both fields are present but empty.
    EXPECT_EQ(answer.at("publisher"), EncodableValue(""));
    EXPECT_EQ(answer.at("thumbprint"), EncodableValue(""));

    // A missing path is still an error, since there is no file to report on.
    answer = call(kUpdaterChannel, "inspect", EncodableValue());
    EXPECT_EQ(answer.code, "bad-args");
    EXPECT_EQ(answer.message, "path is required");
    EXPECT_FALSE(installerRan());
}

}  // namespace
}  // namespace quillmark
