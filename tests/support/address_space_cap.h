#pragma once
// Memory limits of readers, asserted without timing: the reader runs in a forked child whose
// address space is capped a given amount above what the child already holds, so a reader that
// allocates more than that fails there (out of memory, or killed) instead of passing. Inputs made
// before the call are shared with the child and do not count against the cap.

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <new>
#include <string>

namespace quillmark::test {

// Whether the cap can be trusted in this build: sanitizers reserve address space of their own.
inline constexpr bool kAddressSpaceCapUsable =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
    false;
#else
    true;
#endif
#else
    true;
#endif

struct CappedRun {
    // What the body answered; "out of memory" when an allocation failed, "error: <what>" for
    // another exception; empty when the child ended without answering.
    std::string answer;
    // The signal that ended the child (0 when it exited).
    int signal = 0;
};

// The address space this process holds now, in bytes.
inline std::uint64_t currentAddressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// One heap for every thread of a capped process. glibc gives a thread that finds the heaps locked
// a heap of its own, reserving 64 MiB of address space for it; how many a run makes depends on how
// its threads meet, which on a busy machine is more, and the reservations would count against the
// cap although they hold nothing.
inline void useOneHeap() {
#ifdef M_ARENA_MAX
    ::mallopt(M_ARENA_MAX, 1);
#endif
}

// Runs `body` in a child process whose address space may grow by at most `headroomBytes`.
inline CappedRun runUnderAddressSpaceCap(std::uint64_t headroomBytes,
                                         const std::function<std::string()>& body) {
    CappedRun run;
    int fds[2];
    if (::pipe(fds) != 0) {
        run.answer = "no pipe";
        return run;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        std::string answer;
        useOneHeap();
        const std::uint64_t cap = currentAddressSpace() + headroomBytes;
        const rlimit limit{static_cast<rlim_t>(cap), static_cast<rlim_t>(cap)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            answer = "no cap";
        } else {
            try {
                answer = body();
            } catch (const std::bad_alloc&) {
                answer = "out of memory";
            } catch (const std::exception& e) {
                answer = std::string("error: ") + e.what();
            } catch (...) {
                answer = "error: unknown";
            }
        }
        std::size_t done = 0;
        while (done < answer.size()) {
            const ssize_t n = ::write(fds[1], answer.data() + done, answer.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        run.answer = "no child";
        return run;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        run.answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

// For a GoogleTest death test's child: caps the calling process's address space at what it holds
// now plus `allowance` bytes. False when the cap could not be set (the caller should then not run
// the reader at all).
inline bool capAddressSpace(long long allowance) {
    if (allowance <= 0) return false;
    useOneHeap();
    rlimit limit{};
    limit.rlim_cur =
        static_cast<rlim_t>(currentAddressSpace() + static_cast<std::uint64_t>(allowance));
    limit.rlim_max = limit.rlim_cur;
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// Ends a death-test child: exit code 0 when `passed`, 1 otherwise, after printing `report` to
// standard error so that the parent's failure message shows what the child saw.
[[noreturn]] inline void endCappedChild(bool passed, const std::string& report) {
    std::fprintf(stderr, "%s\n", report.c_str());
    std::fflush(stderr);
    std::_Exit(passed ? 0 : 1);
}

}  // namespace quillmark::test
