// A process that autosaves in a loop is killed at random moments; after every kill the file on
// disk parses and holds a whole document, never an older one than before the kill.

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "crash_document.h"
#include "kill_test_support.h"
#include "storage_test_support.h"
#include "tests/support/built_files.h"

using namespace quillmark::testing;

namespace {

TEST(CrashDuringAutosave, KilledWriterNeverLeavesATornOrMissingFile) {
    TemporaryHome home;
    const std::string target = home.path() + "/work/autosave.json";
    writeWhole(target, crashDocument(0));

    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delayMicros(0, 20000);
    long long lastSeq = 0;
    int advanced = 0;
    // 200 kills, fewer on a machine so busy that they would take more than a few seconds; never
    // fewer than 50.
    const auto started = std::chrono::steady_clock::now();
    int kills = 0;
    for (int round = 0; round < 200; ++round, ++kills) {
        if (round >= 50 && std::chrono::steady_clock::now() - started > std::chrono::seconds(6)) {
            break;
        }
        // Wait until the child's first write has started, then let it run a random while.
        const auto run = quillmark::testing::runUntilKilled(
            {quillmark::build_output::builtFile(QM_CRASH_WRITER), target},
            std::chrono::microseconds(delayMicros(random)));
        ASSERT_TRUE(run) << "the child did not start";
        const bool writing = run->announced;
        const int status = run->status;
        ASSERT_TRUE(writing) << "the writer did not start (round " << round << ")";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own (round " << round << ")";

        const std::string text = readWhole(target);
        const auto document = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(document.is_object())
            << "round " << round << ": the file does not parse (" << text.size() << " bytes)";
        const long long seq = document.at("seq").get<long long>();
        ASSERT_EQ(text, crashDocument(seq)) << "round " << round;
        ASSERT_GE(seq, lastSeq) << "round " << round << ": an older document came back";
        if (seq > lastSeq) ++advanced;
        lastSeq = seq;
    }
    // The kills must have landed while writes were going on, not only before the first one.
    EXPECT_GT(advanced, kills / 10);
}

}  // namespace
