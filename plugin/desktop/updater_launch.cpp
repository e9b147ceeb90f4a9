#include "plugin/desktop/updater_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace quillmark {

namespace {

// Only async-signal-safe calls from here on: the parent has other threads.
[[noreturn]] void runChild(int fd, char* const* argv, const char* folder, int errorPipe) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &standard, nullptr);
    sigaction(SIGCHLD, &standard, nullptr);
    ::setsid();
    int error = 0;
    if (::chdir(folder) != 0) error = errno;
    // A copy without close-on-exec: a script started from a descriptor is read by its
    // interpreter through that descriptor after the start.
    const int executable = error == 0 ? ::dup(fd) : -1;
    if (error == 0 && executable < 0) error = errno;
    if (error == 0) {
        ::fexecve(executable, argv, environ);
        error = errno;
    }
    while (::write(errorPipe, &error, sizeof error) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

}  // namespace

std::variant<int64_t, LaunchError> launchInstallerFromDescriptor(
    int fd, const std::vector<std::string>& argv, const std::string& workingFolder) {
    // The downloaded file may lack the owner's execute bit; the file's bytes stay as checked.
    struct stat info {};
    if (::fstat(fd, &info) != 0) return LaunchError{errno};
    if ((info.st_mode & S_IXUSR) == 0 && info.st_uid == ::geteuid()) {
        if (::fchmod(fd, (info.st_mode & 07777) | S_IXUSR) != 0) return LaunchError{errno};
    }

    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& word : argv) pointers.push_back(const_cast<char*>(word.c_str()));
    pointers.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return LaunchError{errno};
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return LaunchError{error};
    }
    if (pid == 0) {
        ::close(pipeEnds[0]);
        runChild(fd, pointers.data(), workingFolder.c_str(), pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    // The pipe closes unread when the start succeeded; otherwise it carries the error number.
    int error = 0;
    ssize_t read = 0;
    do {
        read = ::read(pipeEnds[0], &error, sizeof error);
    } while (read < 0 && errno == EINTR);
    ::close(pipeEnds[0]);
    if (read == static_cast<ssize_t>(sizeof error)) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return LaunchError{error != 0 ? error : ENOEXEC};
    }
    // Nobody else waits for the installer; collect its exit so that it leaves no zombie while
    // the application stays open.
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the finished installer stays a zombie until the application ends.
    }
    return static_cast<int64_t>(pid);
}

}  // namespace quillmark
