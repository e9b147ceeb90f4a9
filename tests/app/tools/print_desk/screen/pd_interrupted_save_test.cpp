// Print Desk saves cut short: a process saving the last work and a pad over and over is killed at
// random moments. Every kill leaves each file whole and at most one temporary file per file it
// was writing (the next save of that file overwrites it); opening Print Desk then removes every
// temporary file left, also the time-stamped ones of earlier versions, and shows the last work.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_pad_files.h"
#include "pd_screen_fixture.h"
#include "tests/app/storage/files/kill_test_support.h"
#include "tests/support/built_files.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {
namespace {

using namespace testing_support;

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void plantFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> temporaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::filesystem::path& dir :
         {std::filesystem::path(folder), std::filesystem::path(folder) / "pads"}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".tmp")) names.push_back(name);
        }
    }
    return names;
}

class PdInterruptedSave : public PdScreenFixture {};

TEST_F(PdInterruptedSave, KilledSavesLeaveWholeFilesAndOpeningClearsTheirTemporaries) {
    std::mt19937 random(20270106);
    std::uniform_int_distribution<int> delayMicros(0, 20000);
    const std::string pads = printDeskPadsFolder(folder());
    int cutShort = 0;
    // A writer slowed down (a sanitizer build, a loaded machine) may not reach its saves within
    // the first kills' times: then the kills come later, until some land inside a save.
    for (int round = 0; round < 25 || (cutShort == 0 && round < 60); ++round) {
        const int stretch = round < 25 ? 1 : 1 + (round - 25) / 5;
        const auto run = quillmark::testing::runUntilKilled(
            {quillmark::build_output::builtFile(QM_PRINT_DESK_CRASH_WRITER), folder()},
            std::chrono::microseconds(delayMicros(random) * stretch));
        ASSERT_TRUE(run && run->announced) << "the writer did not start (round " << round << ")";
        const std::optional<PdDocument> state = loadPrintDeskState(folder());
        ASSERT_TRUE(state.has_value()) << "the last work is torn after kill " << round;
        EXPECT_TRUE(state->padTitle.starts_with("save ")) << state->padTitle;
        if (std::filesystem::exists(pads + "/pad-crash.json")) {
            ASSERT_TRUE(readPrintDeskJson(pads, "pad-crash.json").has_value())
                << "the pad is torn after kill " << round;
        }
        // One temporary file at most for each of the two files, however many saves were cut.
        const std::vector<std::string> left = temporaryFiles(folder());
        EXPECT_LE(left.size(), 2u) << "after kill " << round << ": " << left.size() << " left";
        for (const std::string& name : left) {
            EXPECT_TRUE(name == "state.json.tmp" || name == "pad-crash.json.tmp") << name;
        }
        if (!left.empty()) ++cutShort;
    }
    EXPECT_GT(cutShort, 0) << "no kill landed inside a save";

    // Earlier versions named each temporary file by its time; those are left from before.
    plantFile(folder() + "/state.json.1767225600000000.3.tmp", "{\"half");
    plantFile(pads + "/pad-crash.meta.json.1767225600000001.4.tmp", "{");
    const std::optional<PdDocument> last = loadPrintDeskState(folder());
    ASSERT_TRUE(last.has_value());

    open();
    EXPECT_EQ(temporaryFiles(folder()), std::vector<std::string>{});
    EXPECT_EQ(controller().document.padTitle, last->padTitle);
    EXPECT_TRUE(std::filesystem::exists(pads + "/pad-crash.json"));
}

TEST_F(PdInterruptedSave, ASaveOverwritesTheTemporaryFileOfOneCutShort) {
    const std::string target = folder() + "/presets.json";
    plantFile(target + ".tmp", "left by a save cut short");
    writePrintDeskFile(target, "{\"v\":1}");
    EXPECT_EQ(readWhole(target), "{\"v\":1}");
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
    // A write that cannot make its temporary file fails and keeps the old content.
    std::filesystem::create_directories(target + ".tmp/blocked");
    EXPECT_THROW(writePrintDeskFile(target, "{\"v\":2}"), std::system_error);
    EXPECT_EQ(readWhole(target), "{\"v\":1}");
}

TEST_F(PdInterruptedSave, DeletingAPadTakesTheTemporaryFilesOfItsSaves) {
    const std::string pads = printDeskPadsFolder(folder());
    plantFile(padFilePath(pads, "pad-k1", ".json"), "{}");
    plantFile(padFilePath(pads, "pad-k1", ".meta.json") + ".tmp", "{");
    plantFile(padFilePath(pads, "pad-k2", ".json") + ".tmp", "{");
    EXPECT_TRUE(deletePad(pads, "pad-k1"));
    EXPECT_EQ(temporaryFiles(folder()), std::vector<std::string>{"pad-k2.json.tmp"});
}

}  // namespace
}  // namespace quillmark::printdesk
