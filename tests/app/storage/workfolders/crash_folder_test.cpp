// A process that saves a tool work folder in a loop is killed at random moments; after every kill
// the record parses, and every source it names is on disk with exactly the content that record
// wrote: a later save never writes over a copy the record on disk names, and old copies are
// removed only after a newer record is in place.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "tests/app/storage/files/kill_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/support/built_files.h"

using namespace quillmark::testing;

TEST(CrashDuringFolderSave, KilledSaverLeavesARecordWithAllItsSources) {
    TemporaryHome home;
    const std::string folder = home.path() + "/mapsplice/autosave";
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> delayMicros(0, 30000);
    long long lastSeq = 0;
    const auto started = std::chrono::steady_clock::now();
    int rounds = 0;
    for (; rounds < 120; ++rounds) {
        if (rounds >= 40 && std::chrono::steady_clock::now() - started > std::chrono::seconds(8)) {
            break;
        }
        const auto run = quillmark::testing::runUntilKilled(
            {quillmark::build_output::builtFile(QM_CRASH_FOLDER_WRITER), folder},
            std::chrono::microseconds(delayMicros(random)));
        ASSERT_TRUE(run) << "the child did not start";
        const bool saving = run->announced;
        ASSERT_TRUE(saving) << "the saver did not start (round " << rounds << ")";

        const std::string text = readWhole(folder + "/project.json");
        if (text.empty() && lastSeq == 0) continue;  // killed before its first record
        const auto record = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(record.is_object()) << "torn record in round " << rounds << ": " << text;
        const long long seq = record["seq"].get<long long>();
        EXPECT_GE(seq, std::max(lastSeq, 1LL)) << "the record went back to an older one";
        for (const auto& path : record["sources"]) {
            const std::string file = folder + "/" + path.get<std::string>();
            ASSERT_TRUE(std::filesystem::exists(file))
                << "record " << seq << " names a missing source " << path;
            // The source holds its own record's content, not a later save's.
            const std::string content = readWhole(file);
            const auto of = content.rfind(" of ");
            ASSERT_NE(of, std::string::npos) << content;
            EXPECT_EQ(std::stoll(content.substr(of + 4)), seq)
                << path << " holds " << content << " under record " << seq;
        }
        lastSeq = seq;
    }
    EXPECT_GT(lastSeq, 0) << "no record was ever written in " << rounds << " rounds";
}
