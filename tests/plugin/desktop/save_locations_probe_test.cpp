// Saving exports and the save mode in the built plug-in library, driven through the channel probe.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "tests/plugin/core/probe_runner.h"

namespace {

using Json = nlohmann::ordered_json;

// Points the download folder into the temporary home, so the saves land where the test can read
// them. The probe's error text comes back through error, with a prefix if the run failed, and the
// lines are returned in either case, so callers must check their count before indexing.
std::vector<Json> runProbe(const QString& home, const Json& calls, std::string& error) {
    QProcessEnvironment extra;
    extra.insert("XDG_DOWNLOAD_DIR", home + "/Downloads");
    quillmark::testing::ProbeRun run = quillmark::testing::runChannelProbe(home, calls, extra);
    error = run.succeeded() ? run.error : "probe failed: " + run.error;
    return run.lines;
}

TEST(SaveLocationsProbe, SavesTwiceWithoutReplacingAndReportsTheMode) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The value under "$bytes" is base64 and arrives as the three bytes "abc", which the files are
    // compared with below.
    const Json save = {{"channel", "quillmark/app_dir"},
                       {"method", "saveToDownloads"},
                       {"args", {{"bytes", {{"$bytes", "YWJj"}}}, {"filename", "khatian.csv"}}}};
    // The same save is sent twice to force a name clash. The last call asks for folder mode while
    // no storage folder has been chosen, so it has to be refused.
    const Json calls = Json::array({
        save,
        save,
        {{"channel", "quillmark/app_dir"},
         {"method", "saveToDownloads"},
         {"args", {{"bytes", {{"$bytes", "YWJj"}}}, {"filename", "   "}}}},
        {{"channel", "quillmark/native_files"}, {"method", "saveLocationStatus"}},
        {{"channel", "quillmark/native_files"},
         {"method", "setSaveLocation"},
         {"args", {{"mode", "folder"}}}},
    });
    std::string error;
    const std::vector<Json> lines = runProbe(home.path(), calls, error);
    // Five calls must give five answers; a probe that stopped early shows its error here.
    ASSERT_EQ(lines.size(), 5u) << error;

    const QString folder = home.path() + "/Downloads/Quillmark";
    EXPECT_EQ(lines[0].at("ok").at("name"), "khatian.csv") << lines[0].dump();
    EXPECT_EQ(lines[0].at("ok").at("path"), "Downloads/Quillmark/khatian.csv");
    EXPECT_EQ(lines[0].at("ok").at("kind"), "downloads");
    EXPECT_EQ(lines[0].at("ok").at("fellBack"), false);
    // The number goes before the extension, so the file keeps its type.
    EXPECT_EQ(lines[1].at("ok").at("name"), "khatian (1).csv") << lines[1].dump();
    for (const char* name : {"/khatian.csv", "/khatian (1).csv"}) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(file.readAll(), QByteArray("abc"));
    }
    // A name of three spaces counts as missing, so it gets the same answer as no name.
    EXPECT_EQ(lines[2].at("error").at("code"), "bad-args") << lines[2].dump();
    EXPECT_EQ(lines[2].at("error").at("message"), "bytes and filename are required");
    // Key order does not matter in a codec map.
    EXPECT_EQ(nlohmann::json::parse(lines[3].at("ok").dump()),
              nlohmann::json({{"mode", "downloads"},
                              {"granted", false},
                              {"folder", nullptr},
                              {"path", "Downloads/Quillmark"}}))
        << lines[3].dump();
    // The mode itself is known, but it needs a storage folder; the message tells the user to
    // choose a Quillmark folder first.
    EXPECT_EQ(lines[4].at("error").at("code"), "native-file-error") << lines[4].dump();
    EXPECT_EQ(lines[4].at("error").at("message"), "আগে একটি Quillmark ফোল্ডার বেছে নিন");
}

}  // namespace
