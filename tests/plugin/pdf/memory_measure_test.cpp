// The benchmarks' measure of what a job's processes hold together: memory files (memfd_create's)
// count once each and whole, whether the processes map them at the moment or only hold them open,
// as the region benchmark's band slots are held between the drawing processes that fill them.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "bench/process_cost.h"

namespace quillmark::bench {
namespace {

constexpr size_t kFileBytes = 16u << 20;

// A child that holds a memory file of kFileBytes written whole: mapped or only open, and a second
// child holding the same file when `twice`. Returns their ids once the file is written.
std::vector<pid_t> holders(bool mapped, bool twice) {
    int ready[2];
    if (pipe(ready) != 0) return {};
    const int file = memfd_create("measure-test", MFD_CLOEXEC);
    std::vector<pid_t> children;
    if (file < 0 || ftruncate(file, kFileBytes) != 0) return {};
    const pid_t writer = fork();
    if (writer == 0) {
        void* at = mmap(nullptr, kFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (at == MAP_FAILED) _exit(1);
        std::memset(at, 0x3C, kFileBytes);
        if (!mapped) munmap(at, kFileBytes);
        const char done = 1;
        if (write(ready[1], &done, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    children.push_back(writer);
    char done = 0;
    if (read(ready[0], &done, 1) != 1) return children;
    if (twice) {
        const pid_t second = fork();
        if (second == 0) {
            pause();
            _exit(0);
        }
        children.push_back(second);
    }
    close(file);
    close(ready[0]);
    close(ready[1]);
    return children;
}

TEST(MemoryMeasureTest, AMemoryFileCountsOnceWholeWhetherMappedOrOnlyHeld) {
    struct Case {
        const char* name;
        bool mapped, twice;
    };
    const Case cases[] = {
        {"mapped and written", true, false},
        {"written, then only held open", false, false},
        {"held by two processes", false, true},
        {"mapped by one, held by another", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<pid_t> children = holders(c.mapped, c.twice);
        ASSERT_EQ(children.size(), c.twice ? 2u : 1u);
        const double measured = treeResidentBytes(getpid());
        // What the children hold apart from the file (their share of this process's pages).
        double own = 0;
        for (const pid_t child : children) {
            const std::string base = "/proc/" + std::to_string(child);
            own += proportionalBytes(base, double(sysconf(_SC_PAGESIZE))) - memoryFileShareOf(base);
        }
        for (const pid_t child : children) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
        EXPECT_NEAR(measured - own, double(kFileBytes), double(kFileBytes) * 0.02);
    }
}

}  // namespace
}  // namespace quillmark::bench
