// The tools' work folders: paths, and a record saved beside the sources it names.
#include "storage/workfolders/tool_work_folder.h"

#include <filesystem>

#include "tests/app/storage/files/storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::workfolders;
namespace fs = std::filesystem;

namespace {

// Each call allocates a new vector, so two calls with the same text give equal bytes behind
// different pointers. The source tests below depend on that difference.
SourceBytes bytesOf(const std::string& text) {
    return std::make_shared<const std::vector<unsigned char>>(text.begin(), text.end());
}

}  // namespace

TEST(WorkFolderPaths, JoinFoldersAndTurnSeparators) {
    // Each pair is the path as built, then the path expected. The fileAt case with a backslash
    // must come out with a forward slash.
    const std::pair<std::string, std::string> cases[] = {
        {toolFolderPath("/data", {kMeasureEasyFolder, "autosave2"}),
         "/data/measure_easy/autosave2"},
        {toolFolderPath("/data", {kLandMeasurementFolder}), "/data/landmeasurement"},
        {ToolWorkFolder("/data/mapsplice/autosave").projectFile(),
         "/data/mapsplice/autosave/project.json"},
        {ToolWorkFolder("/data/rescaler/autosave").fileAt("sources/map0.pdf"),
         "/data/rescaler/autosave/sources/map0.pdf"},
        {ToolWorkFolder("/data/rescaler/autosave").fileAt("sources\\map1.png"),
         "/data/rescaler/autosave/sources/map1.png"},
        {appDataFile("/data", "desk-prefs.json"), "/data/desk-prefs.json"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

// GoogleTest builds a new fixture for each test, so every test gets its own TemporaryHome and no
// saved folder carries over.
class ToolWorkFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
    std::string folderPath() const { return home.path() + "/mapsplice/autosave"; }
    TemporaryHome home;
};

TEST_F(ToolWorkFolderTest, SourcesAreWrittenOnlyWhenTheirObjectChangesAndUnnamedOnesGo) {
    ToolWorkFolder folder(folderPath());
    // Held in a variable because later saves must pass this very object again, not a copy of it.
    auto map0 = bytesOf("PDF-0");
    auto map3 = bytesOf("JPG-3");
    settle(
        folder.saveRecord(R"({"maps":["sources/map0.pdf","sources/map3.jpg"]})",
                          {{"0", {map0, "sources/map0.pdf"}}, {"3", {map3, "sources/map3.jpg"}}}));
    EXPECT_EQ(readWhole(folder.fileAt("sources/map0.pdf")), "PDF-0");
    EXPECT_EQ(readWhole(folder.fileAt("sources/map3.jpg")), "JPG-3");
    // Comparing shared pointers checks identity: the cache must hold the same object, not just
    // equal bytes.
    EXPECT_EQ(folder.sourceCache().at("0"), map0);

    // The same object is not written again: a changed file on disk stays as it is.
    writeWhole(folder.fileAt("sources/map0.pdf"), "edited");
    // No record ever names this file, yet it must outlive the clean-up that removes map3.jpg.
    writeWhole(folder.fileAt("sources/map3.jpg.tmp"), "half");
    // Source "3" is left out of this save, so its file and its cache entry must both go. Had map0
    // been written again, "edited" would have become "PDF-0".
    settle(
        folder.saveRecord(R"({"maps":["sources/map0.pdf"]})", {{"0", {map0, "sources/map0.pdf"}}}));
    EXPECT_EQ(readWhole(folder.fileAt("sources/map0.pdf")), "edited");
    EXPECT_EQ(readWhole(folder.projectFile()), R"({"maps":["sources/map0.pdf"]})");
    EXPECT_FALSE(fs::exists(folder.fileAt("sources/map3.jpg")));
    EXPECT_TRUE(fs::exists(folder.fileAt("sources/map3.jpg.tmp")));
    EXPECT_EQ(folder.sourceCache().count("3"), 0u);

    // A new object with equal content, or a missing file, is written.
    fs::remove(folder.fileAt("sources/map0.pdf"));
    // The object is still map0, so a matching pointer alone must not skip the write when the file
    // is gone.
    settle(folder.saveRecord("{}", {{"0", {map0, "sources/map0.pdf"}}}));
    EXPECT_EQ(readWhole(folder.fileAt("sources/map0.pdf")), "PDF-0");
    writeWhole(folder.fileAt("sources/map0.pdf"), "edited");
    // The second bytesOf call holds the same five bytes in a new object; replacing "edited" shows
    // that content is not what decides.
    settle(folder.saveRecord("{}", {{"0", {bytesOf("PDF-0"), "sources/map0.pdf"}}}));
    EXPECT_EQ(readWhole(folder.fileAt("sources/map0.pdf")), "PDF-0");
}

TEST_F(ToolWorkFolderTest, AFailedRecordKeepsTheOldSources) {
    ToolWorkFolder folder(folderPath());
    settle(folder.saveRecord(R"({"v":1})", {{"3", {bytesOf("old"), "sources/map3.jpg"}}}));
    // The record cannot be replaced: a folder stands in its place.
    fs::remove(folder.projectFile());
    // The inner folder keeps project.json from being an empty directory, which a plain remove
    // could clear away.
    fs::create_directories(folder.projectFile() + "/blocked");
    // The empty source list would drop map3.jpg if the save went through, so its survival shows
    // that a failed record stops the clean-up.
    auto failed = settle(folder.saveRecord(R"({"v":2})", {}));
    EXPECT_TRUE(failed.hasError());
    EXPECT_EQ(readWhole(folder.fileAt("sources/map3.jpg")), "old");
}

TEST_F(ToolWorkFolderTest, RestoreReadsOnlyJsonObjects) {
    const std::string path = home.path() + "/landmeasurement/autosave.json";
    // nullopt stands for a missing file, "" for an empty one. The array and the string are valid
    // JSON but not objects, so they must not restore.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, false}, {"", false},         {"{\"a\":", false},
        {"[1,2]", false},      {"\"text\"", false}, {R"({"b":2,"a":1})", true},
    };
    for (const auto& [content, restores] : cases) {
        // Clears the previous case's file; removing a path that does not exist is no error, so the
        // first round passes too.
        fs::remove(path);
        if (content) writeWhole(path, *content);
        const auto record = readRecordObject(path);
        EXPECT_EQ(record.has_value(), restores) << content.value_or("<missing>");
        if (record) {
            // Keys must keep the file's order: a type that sorts them would give {"a":1,"b":2}.
            EXPECT_EQ(record->dump(), R"({"b":2,"a":1})");
        }
    }
}
