// A process that autosaves in a loop is killed at random moments; after every kill the file on
// disk parses and holds a whole document, never an older one than before the kill.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "crash_document.h"
#include "storage_test_support.h"

extern char** environ;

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
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::string program = QM_CRASH_WRITER;
        std::string argument = target;
        char* argv[] = {program.data(), argument.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        // Wait until the child's first write has started, then let it run a random while.
        char ready = 0;
        const bool writing = ::read(pipeFds[0], &ready, 1) == 1;
        ::close(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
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
