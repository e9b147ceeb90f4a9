#pragma once
// Memory bounds of readers are asserted in a process of their own: inside a GoogleTest death
// test the child caps its address space with setrlimit a given number of bytes above what it
// already maps, then runs the reader. A reader that believes a hostile header and allocates what
// it declares then fails in the child (std::bad_alloc, a refused mmap) instead of growing the
// test machine's memory, and the test sees that it did not refuse the input by its own limits.

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace quillmark::test {

// Bytes of address space the calling process maps now (VmSize), or -1 when unknown.
inline long long mappedAddressSpace() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) return std::atoll(line.c_str() + 7) * 1024;
    }
    return -1;
}

// Caps the calling process's address space at what it maps now plus `allowance` bytes. False
// when the cap could not be set (the caller should then not run the reader at all).
inline bool capAddressSpace(long long allowance) {
    const long long mapped = mappedAddressSpace();
    if (mapped < 0 || allowance <= 0) return false;
    rlimit limit{};
    limit.rlim_cur = static_cast<rlim_t>(mapped + allowance);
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
