// A process that autosaves a hand sketch in a loop is killed at random moments; after every kill
// the autosave and every project parse, and the photo each of them names is on disk with its
// bytes (photos are written before the records that name them, and cleaned up only when no
// readable sketch names them).
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "storage/tool_stores/sketch_document.h"
#include "tests/app/storage/files/kill_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/support/built_files.h"

using namespace quillmark;
using namespace quillmark::testing;
namespace fs = std::filesystem;

namespace {

// The sketch in `file` parses and its photo holds the bytes of its save; answers its number.
long long checkSketch(const std::string& folder, const std::string& file) {
    const std::string text = readWhole(file);
    const auto sketch = nlohmann::json::parse(text, nullptr, false);
    EXPECT_TRUE(sketch.is_object()) << "torn sketch " << file << ": " << text;
    if (!sketch.is_object()) return -1;
    const long long seq = sketch["seq"].get<long long>();
    const std::string photo = sketch["underlay"]["file"].get<std::string>();
    const std::string image = folder + "/images/" + safeFileId(photo);
    EXPECT_TRUE(fs::exists(image)) << file << " names a missing photo " << photo;
    EXPECT_EQ(readWhole(image), "photo " + std::to_string(seq)) << image;
    return seq;
}

}  // namespace

TEST(CrashDuringSketchAutosave, KilledEditorLeavesWholeSketchesWithTheirPhotos) {
    TemporaryHome home;
    const std::string appData = home.path() + "/app";
    const std::string folder = appData + "/hand_sketch";
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> delayMicros(0, 40000);
    long long lastSeq = 0;
    int lastProjects = 0;
    const auto started = std::chrono::steady_clock::now();
    int rounds = 0;
    for (; rounds < 120; ++rounds) {
        if (rounds >= 40 && std::chrono::steady_clock::now() - started > std::chrono::seconds(8))
            break;
        const auto run = quillmark::testing::runUntilKilled(
            {quillmark::build_output::builtFile(QM_SKETCH_CRASH_WRITER), appData},
            std::chrono::microseconds(delayMicros(random)));
        ASSERT_TRUE(run) << "the child did not start";
        const bool saving = run->announced;
        ASSERT_TRUE(saving) << "the editor did not start (round " << rounds << ")";

        if (!fs::exists(folder + "/autosave.json")) {
            ASSERT_EQ(lastSeq, 0) << "the autosave went missing in round " << rounds;
            continue;  // killed before its first save
        }
        const long long seq = checkSketch(folder, folder + "/autosave.json");
        EXPECT_GE(seq, std::max(lastSeq, 1LL)) << "the autosave went back to an older sketch";
        int projects = 0;
        if (fs::is_directory(folder + "/projects")) {
            for (const auto& entry : fs::directory_iterator(folder + "/projects")) {
                const std::string name = entry.path().filename().string();
                if (name.size() < 5 || name.substr(name.size() - 5) != ".json") continue;
                ++projects;
                checkSketch(folder, entry.path().string());
            }
        }
        // A kill between filing a project and deleting the oldest may leave one over the limit;
        // kills in that window in several rounds running may each add one, until a save of a
        // later round completes and trims the list back to 20.
        EXPECT_LE(projects, std::max(21, lastProjects + 1));
        if (::testing::Test::HasFailure()) break;
        lastSeq = seq;
        lastProjects = projects;
    }
    EXPECT_GT(lastSeq, 0) << "no sketch was ever saved in " << rounds << " rounds";
}
