// The updater channel of the built plug-in library, driven by the channel probe in a private home
// and temporary folder: facts of a signed installer, a refused publisher, and a start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "tests/plugin/core/plugin_test_support.h"
#include "tests/plugin/core/probe_runner.h"
#include "tests/plugin/desktop/updater_test_support.h"

namespace {

using Json = nlohmann::json;
using quillmark::test::TestIdentity;

// The whole scene is laid out on disk first, because the probe then makes four calls in a single
// run. Its answers are read by position, so the order of the calls array and the indices 0 to 3
// below must change together.
TEST(UpdaterProbe, InspectsRefusesAndStartsThroughTheBuiltPlugin) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString temp = home.path() + "/tmp";
    const QString updates = temp + "/Quillmark-update";
    ASSERT_TRUE(QDir().mkpath(updates));
    // mkpath leaves the mode to the umask, so the owner-only mode 0700 is set explicitly.
    ASSERT_TRUE(
        QFile::setPermissions(updates, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    TestIdentity publisher = TestIdentity::create({.commonName = "Quillmark Publisher"});
    ASSERT_TRUE(publisher.valid());
    const QString certificate = home.path() + "/publisher.pem";
    ASSERT_TRUE(publisher.writeCertificate(certificate));
    QDir().mkpath(home.path() + "/config/Quillmark");
    {
        // The inner block ends the life of the settings object, whose destructor writes the INI
        // file out before the probe starts.
        QSettings settings(home.path() + "/config/Quillmark/NativeFiles.ini", QSettings::IniFormat);
        settings.setValue("UpdatePublisherCertificates", QStringList{certificate});
    }

    const QString marker = home.path() + "/ran.txt";
    // The script writes its arguments to ran.txt.part and renames that to ran.txt only when the
    // write succeeded. The marker therefore never exists half written, and the test may read it as
    // soon as it appears.
    const QByteArray script = ("#!/bin/sh\necho \"$@\" > '" + marker + ".part' && mv '" + marker +
                               ".part' '" + marker + "'\n")
                                  .toUtf8();
    const QString installer = updates + "/setup.run";
    QFile file(installer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    // The signature lies beside the installer under the same name plus .p7s, and covers exactly
    // the bytes written above.
    QFile signature(installer + ".p7s");
    ASSERT_TRUE(signature.open(QIODevice::WriteOnly));
    signature.write(publisher.signDetached(script));
    signature.close();

    const Json install = {{"path", installer.toStdString()},
                          {"sha256", quillmark::test::sha256Hex(script).toStdString()},
                          {"size", script.size()},
                          {"publisher", "Quillmark Publisher"},
                          {"arguments", Json::array({"--from-probe"})}};
    Json refused = install;
    // Only the publisher differs from the accepted request, so the refusal can come from nothing
    // but the name; hash, size and signature still match.
    refused["publisher"] = "Another Publisher";
    const Json calls = Json::array({
        {{"channel", "quillmark/updater"},
         {"method", "inspect"},
         {"args", {{"path", installer.toStdString()}}}},
        {{"channel", "quillmark/updater"}, {"method", "installUpdate"}, {"args", refused}},
        {{"channel", "quillmark/windows"}, {"method", "ping"}},
        {{"channel", "quillmark/updater"}, {"method", "installUpdate"}, {"args", install}},
    });
    QProcessEnvironment extra;
    // Without this the probe would look for its update folder under another temporary folder, and
    // inUpdateDir would not be true.
    extra.insert("TMPDIR", temp);
    const quillmark::testing::ProbeRun run =
        quillmark::testing::runChannelProbe(home.path(), nlohmann::ordered_json(calls), extra);
    ASSERT_TRUE(run.succeeded()) << run.error;
    ASSERT_EQ(run.lines.size(), 4u) << run.error;
    const std::vector<Json> answers(run.lines.begin(), run.lines.end());

    // at() throws when an answer holds an error instead of ok, and gtest reports the exception as
    // a failure.
    const Json facts = answers[0].at("ok");
    EXPECT_EQ(facts.at("sha256"), quillmark::test::sha256Hex(script).toStdString());
    EXPECT_EQ(facts.at("size"), script.size());
    EXPECT_EQ(facts.at("inUpdateDir"), true);
    EXPECT_EQ(facts.at("trusted"), true);
    EXPECT_EQ(facts.at("status"), "0x00000000");
    EXPECT_EQ(facts.at("publisher"), "Quillmark Publisher");
    EXPECT_EQ(facts.at("thumbprint"), publisher.thumbprint().toStdString());

    EXPECT_EQ(answers[1].at("error").at("code"), "wrong-publisher");
    EXPECT_EQ(answers[1].at("error").at("message"), "signed by Quillmark Publisher");

    const Json updater = answers[2].at("ok").at("channels").at("quillmark/updater");
    EXPECT_EQ(updater, Json({{"inspect", true}, {"installUpdate", true}}));

    const Json started = answers[3].at("ok");
    EXPECT_EQ(started.at("launched"), true);
    EXPECT_GT(started.at("pid").get<int64_t>(), 0);
    // The path is quoted and the argument is not.
    EXPECT_EQ(started.at("commandLine"), "\"" + installer.toStdString() + "\" --from-probe");
    // The answer may arrive before the started script has run, so the marker is waited for. The
    // newline in the expected text comes from echo.
    ASSERT_TRUE(quillmark::test::waitUntil([&] { return QFile::exists(marker); }));
    EXPECT_EQ(quillmark::test::readFile(marker), "--from-probe\n");
}

}  // namespace
