#pragma once
// Crash tests start a child process that saves in a loop and kill it at a random moment; this is
// the one start-and-kill step they share.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quillmark::testing {

struct KilledRun {
    bool announced = false;  // the child wrote its byte: its saving had begun
    int status = 0;          // as waitpid gives it
};

// Starts `argv[0]` with `argv`, waits for the one byte the child writes to its standard output
// once it has started saving, lets it run for `delay`, kills it with SIGKILL and reaps it. None
// when the child could not be started.
inline std::optional<KilledRun> runUntilKilled(std::vector<std::string> argv,
                                               std::chrono::microseconds delay) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }
    KilledRun run;
    char ready = 0;
    run.announced = ::read(pipeFds[0], &ready, 1) == 1;
    ::close(pipeFds[0]);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    ::waitpid(child, &run.status, 0);
    return run;
}

}  // namespace quillmark::testing
