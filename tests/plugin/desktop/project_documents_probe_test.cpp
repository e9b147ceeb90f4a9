// Project documents in the built plug-in library, driven through the channel probe: a document
// saved into its project folder is listed and then deleted with that folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "tests/plugin/core/probe_runner.h"

namespace {

using Json = nlohmann::ordered_json;
using quillmark::testing::ProbeRun;

constexpr const char* kFiles = "quillmark/native_files";

// With the default argument, args is a null Json and the entry gets no "args" key at all, which is
// different from sending "args": null.
Json call(const char* channel, const char* method, const Json& args = nullptr) {
    Json entry = {{"channel", channel}, {"method", method}};
    if (!args.is_null()) entry["args"] = args;
    return entry;
}

TEST(ProjectDocumentsProbe, SaveListAndDeleteThroughThePlugin) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string chosen = home.filePath("work").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(chosen)));
    // The folder is the cleaned name, a hyphen and the first eight digits of the project's
    // identity. The identity sent below is 32 lower-case hex digits, so its suffix is taken
    // directly: fedcba98.
    const std::string folder = chosen + "/Quillmark/Plot 7-fedcba98";

    // Order matters here. The answer to the folder dialog is set up before requestProjectFolder
    // asks for it, and the save needs the folder chosen by then. Entry n of this array is answered
    // by run.lines[n], so an added call shifts the indexes below.
    const ProbeRun run = quillmark::testing::runChannelProbe(
        home.path(),
        Json::array({
            call(kFiles, "listProjectDocuments"),
            call("quillmark/windows", "folderDialogTestMode",
                 {{"answers", Json::array({chosen})}, {"documents", home.path().toStdString()}}),
            call(kFiles, "requestProjectFolder"),
            call(kFiles, "saveProjectDocument",
                 {{"bytes", {{"$bytes", "AQID"}}},  // the bytes 1, 2, 3
                  {"filename", "PrimerMeasure-Plot 7.qmk"},
                  {"projectName", "Plot 7"},
                  {"projectId", "fedcba98fedcba98fedcba98fedcba98"}}),
            call(kFiles, "listProjectDocuments"),
            call(kFiles, "deleteProjectDocument",
                 {{"uri", "file://" +
                              QString::fromStdString(folder).replace(" ", "%20").toStdString() +
                              "/PrimerMeasure-Plot%207.qmk"}}),
            call(kFiles, "listProjectDocuments"),
        }));
    // Both checks stop the test, because indexing a vector beyond its size is undefined.
    ASSERT_EQ(run.exitCode, 0) << run.error;
    ASSERT_EQ(run.lines.size(), 7u);
    // Before a folder has been chosen, listing gives an empty array and not an error.
    EXPECT_EQ(run.lines[0], Json({{"ok", Json::array()}}));
    ASSERT_TRUE(run.lines[3].contains("ok")) << run.lines[3].dump();

    const Json listed = run.lines[4].at("ok");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].at("name"), "Plot 7");
    EXPECT_EQ(listed[0].at("file"), "PrimerMeasure-Plot 7.qmk");
    EXPECT_EQ(listed[0].at("folder"), "Plot 7-fedcba98");
    EXPECT_EQ(listed[0].at("projectFolder"), true);
    // "AQID" reaches the disk as three bytes, not as four characters of text.
    EXPECT_EQ(listed[0].at("size"), 3);
    // Listing must give the very URI that saving returned, since a URI is what the delete call
    // takes.
    EXPECT_EQ(listed[0].at("uri"), run.lines[3].at("ok").at("uri"));

    EXPECT_EQ(run.lines[5], Json({{"ok", true}}));
    EXPECT_EQ(run.lines[6], Json({{"ok", Json::array()}}));
    // The folder name ends in a hyphen and eight hex digits, so deleting its document removes the
    // folder too.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder)));
}

}  // namespace
