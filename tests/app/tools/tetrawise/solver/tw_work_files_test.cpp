// The autosave and settings files of the tool's work folder: round trip through the disk,
// tolerant reads, and a failed write that keeps the previous file.
#include "tools/tetrawise/solver/tw_work_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/storage/files/storage_test_support.h"
#include "tools/tetrawise/solver/tw_solver.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::tetrawise;

namespace {

class TwWorkFiles : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
    std::string folder() const { return twWorkFolder(home.path()); }
    TemporaryHome home;
};

}  // namespace

TEST_F(TwWorkFiles, TheAutosaveComesBackAsWritten) {
    EXPECT_EQ(folder(), home.path() + "/tetrawise");
    EXPECT_FALSE(readTwAutosave(folder()));

    TwSolver solver;
    solver.state.sides = {{"N", 100}, {"E", 100}, {"S", 100}, {"W", 100}};
    solver.state.diagMethod = "brahmagupta";
    solver.state.inputs["N"] = "১০০";
    solver.solveQuadCorners();
    settle(writeTwAutosave(folder(), solver.state));
    const auto back = readTwAutosave(folder());
    ASSERT_TRUE(back);
    EXPECT_EQ(twWorkStateText(*back), twWorkStateText(solver.state));
    EXPECT_EQ(readWhole(folder() + "/autosave.json"), twWorkStateText(solver.state));
    EXPECT_TRUE(twHasWork(*back));
}

TEST_F(TwWorkFiles, BrokenAutosavesCountAsNoWork) {
    for (const char* text : {"", "not json", "[1]", R"({"currentStep": "NaN"})"}) {
        writeWhole(folder() + "/autosave.json", text);
        EXPECT_FALSE(readTwAutosave(folder())) << text;
    }
    writeWhole(folder() + "/autosave.json", R"({"sides": {"N": 12}, "unknown": [1]})");
    const auto partial = readTwAutosave(folder());
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->side("N"), 12);
}

TEST_F(TwWorkFiles, SettingsReadBackAndFallBack) {
    EXPECT_EQ(readTwSettings(folder()), TwDisplaySettings{});
    TwDisplaySettings settings;
    settings.areaUnit2 = "acre";
    settings.edgeSize = 16;
    settle(saveTwSettingsFile(folder(), settings));
    EXPECT_EQ(readTwSettings(folder()), settings);
    writeWhole(folder() + "/settings.json", "[]");
    EXPECT_EQ(readTwSettings(folder()), TwDisplaySettings{});
}

TEST_F(TwWorkFiles, AFailedWriteKeepsThePreviousFile) {
    const TetrawiseFolder work(folder());
    TwWorkState first;
    first.sides["N"] = 1;
    settle(writeTwAutosave(work, first));
    // A folder where the second write's temporary file should go makes that write fail.
    std::filesystem::create_directories(folder() + "/autosave.json.1.tmp/block");
    TwWorkState second;
    second.sides["N"] = 2;
    auto write = settle(writeTwAutosave(work, second));
    EXPECT_TRUE(write.hasError());
    const auto kept = readTwAutosave(folder());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->side("N"), 1);
}

// Every write of one folder goes through a temporary file numbered by the folder's write count,
// whichever file it writes: a folder standing at one of those names fails that write alone, and
// the name without a number is never used.
TEST_F(TwWorkFiles, EachWriteOfAFolderHasItsOwnNumberedTemporaryFile) {
    const TetrawiseFolder work(folder());
    EXPECT_EQ(work.fileNamed("autosave.json"), folder() + "/autosave.json");
    for (const char* blocked : {"autosave.json.tmp", "autosave.json.1.tmp", "settings.json.1.tmp",
                                "settings.json.tmp"}) {
        std::filesystem::create_directories(folder() + "/" + blocked + "/block");
    }
    TwWorkState first;
    first.sides["N"] = 1;
    TwDisplaySettings settings;
    settings.edgeSize = 16;
    TwWorkState third;
    third.sides["N"] = 3;

    auto w0 = settle(writeTwAutosave(work, first));
    auto w1 = settle(saveTwSettingsFile(work, settings));
    auto w2 = settle(writeTwAutosave(work, third));
    EXPECT_FALSE(w0.hasError()) << "write 0";
    EXPECT_TRUE(w1.hasError()) << "write 1 goes through settings.json.1.tmp";
    EXPECT_FALSE(w2.hasError()) << "write 2";
    const auto back = readTwAutosave(folder());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->side("N"), 3);
    EXPECT_EQ(readTwSettings(folder()), TwDisplaySettings{});
    EXPECT_FALSE(std::filesystem::exists(folder() + "/autosave.json.0.tmp"));
    EXPECT_FALSE(std::filesystem::exists(folder() + "/autosave.json.2.tmp"));

    // A copy of the folder counts on: its first write is the fourth of the folder.
    const TetrawiseFolder copy = work;
    std::filesystem::create_directories(folder() + "/autosave.json.3.tmp/block");
    EXPECT_TRUE(settle(writeTwAutosave(copy, first)).hasError());
    EXPECT_FALSE(settle(writeTwAutosave(work, first)).hasError());
}
