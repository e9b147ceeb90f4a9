// The storage folder in the built plug-in library, driven through the channel probe: the choice
// made in one run is what the next run finds.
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

using quillmark::testing::ProbeRun;

ProbeRun runProbe(const QString& home, const Json& calls) {
    return quillmark::testing::runChannelProbe(home, calls);
}

// With no arguments the entry has no "args" key at all, rather than one set to null.
Json call(const char* channel, const char* method, const Json& args = nullptr) {
    Json entry = {{"channel", channel}, {"method", method}};
    if (!args.is_null()) entry["args"] = args;
    return entry;
}

TEST(StorageSetupProbe, TheChosenFolderIsFoundAgainInTheNextRun) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The space in the name makes the encoding visible: "survey data" on disk must become
    // "survey%20data" in the uri. The expected uri is written out by hand, so it does not depend
    // on the plug-in's own conversion.
    const std::string chosen = home.filePath("survey data").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(chosen)));
    const std::string storage = chosen + "/Quillmark";
    const std::string uri = "file://" + home.filePath("survey%20data/Quillmark").toStdString();

    // The order matters, as lines[i] is read as the answer to call i. The status comes first to
    // see an untouched home, and the script must be in place before the folder is requested.
    const ProbeRun first = runProbe(
        home.path(),
        Json::array({
            call("quillmark/native_files", "storageSetupStatus"),
            call("quillmark/windows", "folderDialogTestMode",
                 {{"answers", Json::array({chosen})}, {"documents", home.path().toStdString()}}),
            call("quillmark/native_files", "requestProjectFolder"),
            call("quillmark/native_files", "markStorageSetupShown"),
            call("quillmark/windows", "lastFolderDialog"),
        }));
    ASSERT_EQ(first.exitCode, 0) << first.error;
    // Guards the indexing below, since a missing answer line would shift or end the list.
    ASSERT_EQ(first.lines.size(), 5u);
    EXPECT_EQ(first.lines[0].at("ok").at("configured"), false);
    EXPECT_EQ(first.lines[0].at("ok").at("seen"), false);
    EXPECT_EQ(first.lines[2], Json({{"ok", {{"name", "Quillmark"}, {"uri", uri}}}}));
    EXPECT_TRUE(first.lines[3].at("ok").is_null());
    // The report names the folder the user chose, not the Quillmark folder made inside it.
    EXPECT_EQ(first.lines[4].at("ok").at("picked"), chosen);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(storage)).isDir());

    // A new process with no script: the remembered folder answers without a picker.
    const ProbeRun second =
        runProbe(home.path(), Json::array({
                                  call("quillmark/native_files", "storageSetupStatus"),
                                  call("quillmark/native_files", "requestProjectFolder"),
                                  call("quillmark/windows", "lastFolderDialog"),
                              }));
    ASSERT_EQ(second.exitCode, 0) << second.error;
    ASSERT_EQ(second.lines.size(), 3u);
    // The two runs share nothing but the home folder, so configured, seen and the uri must have
    // been read from files stored there.
    EXPECT_EQ(second.lines[0].at("ok").at("configured"), true);
    EXPECT_EQ(second.lines[0].at("ok").at("seen"), true);
    EXPECT_EQ(second.lines[0].at("ok").at("uri"), uri);
    EXPECT_EQ(second.lines[1], Json({{"ok", {{"name", "Quillmark"}, {"uri", uri}}}}));
    EXPECT_TRUE(second.lines[2].at("ok").is_null());
}

}  // namespace
