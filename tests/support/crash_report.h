#pragma once
// A test program that crashes says which case it was in and where, before it dies: a crash seen
// once under load in CI is otherwise a bare "SEGFAULT" with nothing to start from. The frames are
// printed as module+offset (the test programs carry no symbols); `addr2line -e <module>` turns
// them into lines. Only async-signal-safe calls are made once a case name has been copied out.
#include <execinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace quillmark::test_support {

namespace crash_report_detail {

inline char currentCase[512] = "(outside any case)";

class CaseTracker : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        const std::string name = std::string(info.test_suite_name()) + "." + info.name();
        std::strncpy(currentCase, name.c_str(), sizeof currentCase - 1);
        currentCase[sizeof currentCase - 1] = '\0';
    }
};

inline void write(const char* text) {
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

inline void onFatalSignal(int signal) {
    write("\n*** fatal signal ");
    write(signal == SIGSEGV  ? "SIGSEGV"
          : signal == SIGBUS ? "SIGBUS"
          : signal == SIGFPE ? "SIGFPE"
          : signal == SIGILL ? "SIGILL"
                             : "SIGABRT");
    write(" in test case ");
    write(currentCase);
    write("\n");
    // A runaway recursion repeats itself at the top; where it began is at the bottom, so of a
    // deep stack the first and the last frames are printed.
    static void* frames[1 << 18];
    const int count = backtrace(frames, static_cast<int>(std::size(frames)));
    constexpr int kEnds = 48;
    if (count <= 2 * kEnds) {
        backtrace_symbols_fd(frames, count, STDERR_FILENO);
    } else {
        backtrace_symbols_fd(frames, kEnds, STDERR_FILENO);
        write("... (deeper frames left out) ...\n");
        backtrace_symbols_fd(frames + count - kEnds, kEnds, STDERR_FILENO);
    }
    std::raise(signal);
}

}  // namespace crash_report_detail

// Call after InitGoogleTest.
inline void installCrashReport() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new crash_report_detail::CaseTracker);
    // backtrace() loads its unwinder on first use, which is not safe inside a signal handler.
    void* warmUp[1];
    backtrace(warmUp, 1);
    // A runaway recursion dies of a SIGSEGV on the stack's guard page, where the handler has no
    // stack left to run on: it runs on a stack of its own, so that such a crash is reported too.
    static char alternateStack[256 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = crash_report_detail::onFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
}

}  // namespace quillmark::test_support
