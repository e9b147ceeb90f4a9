// A process that saves the Map Scrubber's job folder in a loop is killed at random moments; after
// every kill the job reads back, and the copy its record names holds that job's file (or a later
// one of the same name): the old copy is deleted only after a record naming the new one is in
// place.

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "map_folders_support.h"
#include "tests/app/storage/files/kill_test_support.h"
#include "tests/support/built_files.h"
#include "tools/map_scrubber/scr_job_folder.h"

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
        // Far above any page reached so far, so every save of this round is newer.
        std::string start = std::to_string((rounds + 1) * 100000);
        const auto run = quillmark::testing::runUntilKilled(
            {quillmark::build_output::builtFile(QM_SCRUBBER_CRASH_WRITER), folder, start},
            std::chrono::microseconds(delayMicros(random)));
        ASSERT_TRUE(run) << "the child did not start";
        const bool saving = run->announced;
        ASSERT_TRUE(saving) << "the saver did not start (round " << rounds << ")";

        auto read = settle(readScrubberJobQueued(std::make_shared<ScrJobFolder>(folder)));
        const std::optional<ScrJobSnapshot>& job = read.value();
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
        EXPECT_EQ(job->fileName, "f" + std::to_string(job->page) + "." +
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
