// A writer process killed (SIGKILL) at random moments while it replaces the local bundle again and
// again: every time, the bundle on disk is one whole version, never a torn one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "tests/support/built_files.h"

namespace {

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PendingFileWriteCrash, KilledWriterLeavesAWholeBundle) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string target = folder + "/measure-autosave.qmk";
    const std::string wholeA(300'000, 'A');
    const std::string wholeB(200'000, 'B');
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> pause(0, 40'000);  // microseconds
    constexpr int kRuns = 25;
    // Made before the children are forked: a child only calls exec.
    const std::string writer = quillmark::build_output::builtFile(QM_CRASH_PENDING_WRITER);
    for (int run = 0; run < kRuns; ++run) {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::execl(writer.c_str(), writer.c_str(), folder.c_str(), "measure-autosave",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char ready[6] = {};
        ASSERT_GT(::read(out[0], ready, 5), 0) << "the writer did not start";
        ::close(out[0]);
        ::usleep(static_cast<useconds_t>(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
        const std::string content = readWhole(target);
        EXPECT_TRUE(content == wholeA || content == wholeB)
            << "run " << run << ": torn bundle of " << content.size() << " bytes";
    }
}

}  // namespace
