// The share channel and its test hooks in the built plug-in library, driven through the channel
// probe. The probe runs a headless engine: a share writes its private copy and reports it, then
// fails for want of a window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "tests/plugin/core/probe_runner.h"

namespace {

using Json = nlohmann::ordered_json;
using quillmark::testing::ProbeRun;

// Runs the probe twice. The first run sends a bare ping and reads from the answer whether the
// share channel's shareBytes is ready; if not, the test is skipped. The second run sends six calls
// as one batch, so share mode and last report carry over from call to call, and each answer is
// read at the index of its call. At the end the reported path is checked on disk.
Json call(const char* channel, const char* method, const Json& args = nullptr) {
    Json entry = {{"channel", channel}, {"method", method}};
    if (!args.is_null()) entry["args"] = args;
    return entry;
}

TEST(ShareProbe, AHeadlessShareWritesAndReportsItsCopyThenFails) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString temp = home.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(temp));
    QProcessEnvironment env;
    // TMPDIR puts the share root under this test's own folder, which is why the expected root can
    // be computed from `temp` further down.
    env.insert("TMPDIR", temp);

    const ProbeRun bound = quillmark::testing::runChannelProbe(
        home.path(), Json::array({call("quillmark/windows", "ping")}));
    ASSERT_EQ(bound.exitCode, 0) << bound.error;
    const Json channels = bound.lines.at(0).at("ok").at("channels");
    if (!channels.at("quillmark/share").at("shareBytes").get<bool>()) {
        GTEST_SKIP() << "the plug-in does not create its share channel state yet";
    }

    const ProbeRun run = quillmark::testing::runChannelProbe(
        home.path(),
        Json::array({
            call("quillmark/windows", "lastShare"),
            call("quillmark/windows", "shareTestMode", {{"mode", "Real"}}),
            call("quillmark/windows", "shareTestMode", {{"mode", "dryRun"}}),
            call("quillmark/share", "shareBytes", {{"filename", "x.pdf"}}),
            call("quillmark/share", "shareBytes",
                 {{"bytes", {{"$bytes", "JVBERg=="}}},  // "%PDF"
                  {"filename", "a//b:c.pdf"},
                  {"mime", "application/pdf"}}),
            call("quillmark/windows", "lastShare"),
        }),
        env);
    ASSERT_EQ(run.exitCode, 0) << run.error;
    // A fatal check, because the lines below index run.lines directly and a short list would be
    // read past its end.
    ASSERT_EQ(run.lines.size(), 6u);
    EXPECT_EQ(run.lines[0], Json({{"ok", Json::object()}}));
    // Mode names are matched by case: "Real" is refused, while "dryRun" in the next call is
    // accepted.
    EXPECT_EQ(run.lines[1].at("error").at("code"), "bad-args");
    EXPECT_EQ(run.lines[1].at("error").at("message"), "mode: real, dryRun or fallback");
    EXPECT_EQ(run.lines[2], Json({{"ok", nullptr}}));
    EXPECT_EQ(run.lines[3].at("error").at("code"), "empty");
    EXPECT_EQ(run.lines[3].at("error").at("message"), "nothing to share");
    // The copy is written before the window is looked for, so this failure still leaves a file and
    // a report for lastShare.
    EXPECT_EQ(run.lines[4].at("error").at("code"), "share-failed");
    EXPECT_EQ(run.lines[4].at("error").at("message"), "no app window");

    const Json report = run.lines[5].at("ok");
    const std::string root =
        QDir(temp).filePath(QString("Quillmark-share-%1").arg(::geteuid())).toStdString();
    EXPECT_EQ(report.at("root"), root);
    // A run of unusable characters becomes one underscore: "//" gives "_" and ":" gives "_", so
    // "a//b:c.pdf" turns into "a_b_c.pdf".
    EXPECT_EQ(report.at("name"), "a_b_c.pdf");
    EXPECT_EQ(report.at("mime"), "application/pdf");
    // The call sent no title, so this is the default one.
    EXPECT_EQ(report.at("title"), "শেয়ার করুন");
    EXPECT_FALSE(report.contains("ui"));
    const QString copy = QString::fromStdString(report.at("path").get<std::string>());
    EXPECT_TRUE(QFileInfo(copy).isFile());
    // Going up two levels from the copy must reach the root: each copy lies in a sub-folder of its
    // own, not in the root itself.
    EXPECT_EQ(QFileInfo(QFileInfo(copy).path()).path().toStdString(), root);
}

}  // namespace
