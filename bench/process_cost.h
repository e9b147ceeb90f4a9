#pragma once
// Measuring whole processes for the benchmarks that run an outside tool beside our code: wall
// time and peak resident size of one run, and medians over several alternating runs.
//
// GNU time measures the peak: a process started straight from the benchmark would be charged the
// benchmark's own size too (Linux counts the size a process had before it started another
// program). A job of several processes (a program and the helper processes it starts) is charged
// what they hold together: GNU time reports only the largest of them, so what the processes of
// the whole tree hold (proportional set sizes, and the memory files they share whole) is also
// summed every few milliseconds while the job runs, and the peak is the larger of the two.

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace quillmark::bench {

struct ProcessCost {
    double seconds = 0;
    // User and system processor time, all threads together.
    double cpuSeconds = 0;
    double peakMb = 0;
    bool ok = false;
};

inline double megabytes(double bytes) {
    return bytes / 1e6;
}

// What one process holds of memory: its proportional set size (each page it shares with other
// processes counted in part, so that the libraries of a program and its helpers are not counted
// once for each of them), or its resident size where the kernel gives no proportional one.
inline double proportionalBytes(const std::string& base, double page) {
    std::ifstream rollup(base + "/smaps_rollup");
    std::string key;
    double kilobytes = 0;
    while (rollup >> key) {
        if (key == "Pss:" && rollup >> kilobytes) return kilobytes * 1024.0;
        rollup.ignore(4096, '\n');
    }
    std::ifstream statm(base + "/statm");
    double size = 0, pages = 0;
    if (!(statm >> size >> pages)) return 0;
    return pages * page;
}

// The memory files (memfd_create's) a process holds open, each by its inode with the bytes it has
// been given: their pages are the job's memory whether or not a process maps them at the moment
// (a process that draws into one and ends leaves its pages to the file alone, counted in no
// process's size).
inline void memoryFilesOf(const std::string& base, std::map<unsigned long long, double>& files) {
    const std::string folder = base + "/fd";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    char target[256];
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string link = folder + "/" + entry->d_name;
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0) continue;
        target[length] = '\0';
        if (std::string(target).rfind("/memfd:", 0) != 0) continue;
        struct stat file {};
        if (::stat(link.c_str(), &file) == 0)
            files[static_cast<unsigned long long>(file.st_ino)] = double(file.st_blocks) * 512.0;
    }
    ::closedir(dir);
}

// The part of a process's proportional size that is pages of memory files it maps: counted with
// the files themselves instead.
inline double memoryFileShareOf(const std::string& base) {
    {
        // Most processes map none: their map is looked through before their sizes are read.
        std::ifstream maps(base + "/maps");
        std::string line;
        bool any = false;
        while (!any && std::getline(maps, line)) any = line.find("/memfd:") != std::string::npos;
        if (!any) return 0;
    }
    std::ifstream smaps(base + "/smaps");
    std::string line;
    bool inFile = false;
    double kilobytes = 0;
    while (std::getline(smaps, line)) {
        if (line.empty()) continue;
        // A mapping's first line starts with its address range, its fields with a capital.
        if (line[0] >= 'A' && line[0] <= 'Z') {
            if (inFile && line.rfind("Pss:", 0) == 0)
                kilobytes += std::strtod(line.c_str() + 4, nullptr);
        } else {
            inFile = line.find("/memfd:") != std::string::npos;
        }
    }
    return kilobytes * 1024.0;
}

// The memory of every process below `root` (not `root` itself) together, read from /proc: each
// process's parent from its stat, what it holds by proportionalBytes, the memory files they hold
// counted once each in place of their shares of them.
inline double treeResidentBytes(pid_t root) {
    std::map<pid_t, pid_t> parents;
    std::map<pid_t, double> resident;
    DIR* dir = ::opendir("/proc");
    if (dir == nullptr) return 0;
    const double page = double(::sysconf(_SC_PAGESIZE));
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || pid <= 0) continue;
        const std::string base = std::string("/proc/") + entry->d_name;
        std::ifstream stat(base + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The name in parentheses may hold spaces: the fields after it start at the last ')'.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) != 2) continue;
        parents[pid_t(pid)] = pid_t(parent);
        resident[pid_t(pid)] = proportionalBytes(base, page);
    }
    ::closedir(dir);
    double total = 0;
    std::map<unsigned long long, double> files;
    for (const auto& [pid, bytes] : resident) {
        // Below root: some ancestor is root (the chain is short; a cycle cannot occur, but the
        // walk is bounded all the same).
        pid_t up = pid;
        for (int depth = 0; depth < 64 && up > 1; ++depth) {
            up = parents.count(up) != 0 ? parents[up] : 0;
            if (up == root) {
                const std::string base = "/proc/" + std::to_string(pid);
                total += bytes - memoryFileShareOf(base);
                memoryFilesOf(base, files);
                break;
            }
        }
    }
    for (const auto& [inode, bytes] : files) total += bytes;
    return total;
}

// Runs a program to its end with its output thrown away; `ok` is false when it could not be
// started or did not exit with 0.
inline ProcessCost runMeasured(std::vector<std::string> args) {
    const std::string report = "/tmp/quillmark_bench_" + std::to_string(::getpid()) + ".time";
    args.insert(args.begin(), {"/usr/bin/time", "-f", "%e %M %U %S", "-o", report});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ProcessCost cost;
    if (spawned != 0) return cost;
    int status = 0;
    double treePeak = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child || done < 0) break;
        treePeak = std::max(treePeak, treeResidentBytes(child));
        const timespec pause{0, 5'000'000};
        ::nanosleep(&pause, nullptr);
    }
    double kilobytes = 0, user = 0, system = 0;
    std::ifstream in(report);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        in >> cost.seconds >> kilobytes >> user >> system) {
        cost.peakMb = megabytes(std::max(kilobytes * 1024.0, treePeak));
        cost.cpuSeconds = user + system;
        cost.ok = true;
    }
    std::remove(report.c_str());
    return cost;
}

inline bool programExists(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

inline std::string selfPath() {
    char path[4096];
    const ssize_t size = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return size > 0 ? std::string(path, static_cast<std::size_t>(size)) : std::string();
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The median peak of `runs` runs of a program, in megabytes.
inline double medianPeakMb(const std::vector<std::string>& args, int runs) {
    std::vector<double> peaks;
    for (int i = 0; i < runs; ++i) peaks.push_back(runMeasured(args).peakMb);
    return median(peaks);
}

// The most our time and peak may be, as ratios to the peer's; 0 where there is no target.
struct RatioTarget {
    double time = 0;
    double peak = 0;
};

// The median peaks a comparison printed, for figures set beside them; the peer's is 0 when it
// did not run.
struct ComparedPeaks {
    double oursMb = 0;
    double peerMb = 0;
};

// Runs `ours` and `peer` alternately `runs` times and prints each median beside the other, the
// ratios (ours over the peer's) and, with a target, whether the ratios meet it. Answers false
// when one of our runs failed.
inline bool compareAlternating(const char* job, const std::vector<std::string>& ours,
                               const char* peerName, const std::vector<std::string>& peer, int runs,
                               RatioTarget target = {}, ComparedPeaks* peaks = nullptr) {
    std::vector<double> ourSeconds, ourPeak, peerSeconds, peerPeak, ourCpu, peerCpu;
    bool ok = true;
    const bool havePeer = !peer.empty() && programExists(peer.front());
    for (int i = 0; i < runs; ++i) {
        const ProcessCost a = runMeasured(ours);
        if (!a.ok) ok = false;
        ourSeconds.push_back(a.seconds);
        ourCpu.push_back(a.cpuSeconds);
        ourPeak.push_back(a.peakMb);
        if (havePeer) {
            const ProcessCost b = runMeasured(peer);
            if (b.ok) {
                peerSeconds.push_back(b.seconds);
                peerCpu.push_back(b.cpuSeconds);
                peerPeak.push_back(b.peakMb);
            }
        }
    }
    if (peaks != nullptr) *peaks = {median(ourPeak), median(peerPeak)};
    std::printf("%s (median of %d alternating runs)\n", job, runs);
    std::printf("  ours      %8.2f s %8.1f MB  (processor %.2f s)%s\n", median(ourSeconds),
                median(ourPeak), median(ourCpu), ok ? "" : "  (a run FAILED)");
    if (peerSeconds.empty()) {
        std::printf("  %-9s not run (%s)\n", peerName, havePeer ? "it failed" : "not installed");
    } else {
        const double s = median(peerSeconds), mb = median(peerPeak);
        std::printf("  %-9s %8.2f s %8.1f MB  (processor %.2f s)\n", peerName, s, mb,
                    median(peerCpu));
        const double timeRatio = s > 0 ? median(ourSeconds) / s : 0;
        const double peakRatio = mb > 0 ? median(ourPeak) / mb : 0;
        std::printf("  ratio     %8.2fx  %7.2fx (ours / %s)\n", timeRatio, peakRatio, peerName);
        if ((target.time > 0 || target.peak > 0) && !ok) {
            std::printf("  target    NOT met: a run of ours failed\n");
        } else if (target.time > 0 || target.peak > 0) {
            std::printf("  target   ");
            if (target.time > 0) {
                std::printf(" time <= %.2fx: %s", target.time,
                            timeRatio <= target.time ? "met" : "NOT met");
            }
            if (target.peak > 0) {
                std::printf("  peak <= %.2fx: %s", target.peak,
                            peakRatio <= target.peak ? "met" : "NOT met");
            }
            std::printf("\n");
        }
    }
    std::fflush(stdout);
    return ok;
}

// One thing the program holds at a job's peak however the job's own work is done: the process
// with nothing open, the bytes of a file the application keeps, a picture a cache keeps.
struct HeldPart {
    std::string what;
    double mb = 0;
};

// Prints what `parts` come to beside the peer's peak and the most the target lets ours be: when
// they alone are over it, no way of doing the job's work meets the target while they are held.
inline void printLeastHeld(const std::vector<HeldPart>& parts, const char* peerName,
                           double peerPeakMb, double peakTarget) {
    double sum = 0;
    std::string list;
    for (const HeldPart& part : parts) {
        sum += part.mb;
        char item[160];
        std::snprintf(item, sizeof item, "%s%s %.1f MB", list.empty() ? "" : ", ",
                      part.what.c_str(), part.mb);
        list += item;
    }
    std::printf("  held      %8.1f MB at the least: %s\n", sum, list.c_str());
    if (peerPeakMb > 0 && peakTarget > 0) {
        const double allowed = peakTarget * peerPeakMb;
        std::printf(
            "            %.2fx the peak of %s, where the target allows %.2fx (%.1f MB): %s\n",
            sum / peerPeakMb, peerName, peakTarget, allowed,
            sum > allowed ? "over it before the job's own work"
                          : "under it, the rest is the job's own");
    }
    std::fflush(stdout);
}

}  // namespace quillmark::bench
