// A process that saves the Map Scrubber's job folder in a loop is killed at random moments; after
// every kill the job reads back, and the copy its record names holds that job's file (or a later
// one of the same name): the old copy is deleted only after a record naming the new one is in
// place.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "map_folders_support.h"
#include "shell/map_folders/scr_job_folder.h"

extern char** environ;

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::mapfolders;

TEST(CrashDuringJobSave, KilledSaverLeavesAJobWithItsCopy) {
    ensureCoreApp();
    TemporaryHome home;
    const std::string folder = home.path() + "/mapscrubber/autosave";
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> delayMicros(0, 30000);
    int lastPage = 0;
    bool committed = false;  // a record has been in place (not only its temporary file)
    const auto started = std::chrono::steady_clock::now();
    int rounds = 0;
    for (; rounds < 120; ++rounds) {
        if (rounds >= 40 && std::chrono::steady_clock::now() - started > std::chrono::seconds(8)) {
            break;
        }
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::string program = QM_SCRUBBER_CRASH_WRITER;
        std::string argument = folder;
        // Far above any page reached so far, so every save of this round is newer.
        std::string start = std::to_string((rounds + 1) * 100000);
        char* argv[] = {program.data(), argument.data(), start.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        char ready = 0;
        const bool saving = ::read(pipeFds[0], &ready, 1) == 1;
        ::close(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(saving) << "the saver did not start (round " << rounds << ")";

        auto read = settle(readScrubberJob(std::make_shared<ScrJobFolder>(folder)));
        const std::optional<ScrJob>& job = read.value();
        if (!job) {
            // Until a first record is in place, the reader may only have had the temporary
            // file of one that was being written, and a later saver may be killed rewriting it.
            std::string listing;
            for (const std::string& name : listFolder(folder)) listing += " " + name;
            ASSERT_FALSE(committed) << "a job that was saved no longer reads (round " << rounds
                                    << "); folder:" << listing;
            continue;
        }
        EXPECT_GE(job->page, lastPage) << "the job went back to an older one";
        EXPECT_EQ(job->filename, "f" + std::to_string(job->page) + "." +
                                     std::string(job->page % 3 == 0   ? "pdf"
                                                 : job->page % 3 == 1 ? "png"
                                                                      : "jpg"));
        // The copy holds this job's file, or a later save's of the same name.
        const std::string content(job->bytes->begin(), job->bytes->end());
        ASSERT_EQ(content.rfind("job ", 0), 0u) << content;
        const int copyOf = std::stoi(content.substr(4));
        EXPECT_GE(copyOf, job->page) << content;
        EXPECT_EQ(copyOf % 3, job->page % 3) << content;
        lastPage = job->page;
        committed = committed || std::filesystem::exists(folder + "/state.json");
    }
    EXPECT_GT(lastPage, 0) << "no job was ever written in " << rounds << " rounds";
}
