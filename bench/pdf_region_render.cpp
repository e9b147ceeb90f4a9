// A PDF page region rendered whole beside mutool and pdftoppm: an A0 survey sheet made on the
// spot as a CAD or GIS program exports one (plot boundaries as strokes, hatched plots, Bengali
// plot numbers, owners' names and a legend in an embedded font, and a scanned map inset as a
// raster), rendered to a PNG file by a process of ours that sends the file through the plug-in's
// "quillmark/pdf_region" channel as the app asks for a region (naming the file the region is
// written to, band by band as it is drawn), by `mutool draw -B 256 -T 2` (its
// own bands on two threads, as ours draws two bands at once) and by `pdftoppm -png`. Each sheet
// (10,000, 50,000 and 150,000 strokes) at 150 and 300 dpi; the three run in turn as whole
// processes, and each prints its median time, peak memory and processor time, the ratios, the
// target (time at most mutool's, peak within 1.5 times mutool's) and the load around the runs.
// Our peak is that of our largest process, as for the others; the peaks of all our processes
// added up (the caller, the engine's host and its second drawing process) are printed beside it.
//
//   bench_pdf_region_render [--lines N] [--dpi D] [--runs N] [--without-pdftoppm]
//                                                              the comparison (all sizes when
//                                                              neither is given; pdftoppm, far
//                                                              the slowest, can be left out)
//   bench_pdf_region_render --render IN.pdf OUT.png DPI [PEAKS] one rendering, for /usr/bin/time;
//                                                              PEAKS gets the peaks in kB of this
//                                                              process and of its largest child
//   bench_pdf_region_render --write-sheet OUT.pdf N             writes the sheet of N strokes

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPolygonF>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench_images.h"
#include "embedding/encodable_value.h"
#include "plugin/pdf/pdf_engine_api.h"
#include "plugin_channel.h"
#include "process_cost.h"

namespace {

using quillmark::embedding::EncodableMap;
using quillmark::embedding::EncodableValue;

constexpr double kA0Width = 2384;  // points
constexpr double kA0Height = 3370;

// The sheet's words: plot numbers, owners' names and the legend, in Bengali as the land
// records write them.
const char* const kBengaliWords[] = {
    "দাগ নং ১২৩৪", "খতিয়ান ৫৬৭", "মৌজা: রামপুর", "জে.এল. নং ৪২", "মোঃ আব্দুল করিম", "শ্রীমতী রাধা রানী",
    "নাল জমি",     "ভিটা",       "পুকুর",         "রাস্তা",        "খাল",           "বসতবাড়ি",
};

// One A0 page: `lines` boundary strokes in a fan of lengths and directions, a hatched plot for
// every 40 strokes (two directions of hatching), a Bengali label for every 10 and a noisy scan
// of 1,600 x 1,200 px placed as an inset.
bool writeSurveySheet(const std::string& path, int lines) {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A0));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    if (!painter.isActive()) return false;
    painter.setRenderHint(QPainter::Antialiasing);

    QImage scan(1600, 1200, QImage::Format_RGB888);
    for (int y = 0; y < scan.height(); ++y) {
        uint8_t* row = scan.scanLine(y);
        for (int x = 0; x < scan.width(); ++x) quillmark::bench::sheetPixel(x, y, row + x * 3);
    }
    painter.drawImage(QRectF(1500, 2600, 800, 600), scan);

    painter.setPen(QPen(Qt::black, 0.5));
    for (int i = 0; i < lines; ++i) {
        const double x = 20 + (i * 7919 % 23440) / 10.0;
        const double y = 20 + (i * 104729 % 33300) / 10.0;
        const double dx = ((i * 31) % 400) - 200.0;
        const double dy = ((i * 17) % 400) - 200.0;
        painter.drawLine(QPointF(x, y), QPointF(x + dx, y + dy));
    }
    for (int i = 0; i < lines / 40; ++i) {
        const double x = 40 + (i * 4001 % 22800) / 10.0;
        const double y = 40 + (i * 7727 % 32600) / 10.0;
        const QPolygonF plot({QPointF(x, y), QPointF(x + 60, y + 8), QPointF(x + 52, y + 55),
                              QPointF(x - 6, y + 47)});
        painter.setBrush(QBrush(QColor(40, 90, 40), i % 2 ? Qt::BDiagPattern : Qt::CrossPattern));
        painter.drawPolygon(plot);
    }
    painter.setBrush(Qt::NoBrush);
    QFont font("Noto Sans Bengali");
    for (int i = 0; i < lines / 10; ++i) {
        font.setPointSizeF(4 + i % 5);
        painter.setFont(font);
        const double x = 30 + (i * 6007 % 23000) / 10.0;
        const double y = 30 + (i * 9973 % 33000) / 10.0;
        painter.drawText(QPointF(x, y), QString::fromUtf8(kBengaliWords[i % 12]));
    }
    return painter.end();
}

// The engine library sits in the build's bin folder, beside the tests.
std::string engineFolder() {
    const std::string self = quillmark::bench::selfPath();
    return self.substr(0, self.rfind('/')) + "/../bin/";
}

// Where a rendering reports the peaks of its processes, once the engine's host has ended.
std::string peaksFile;

void writePeaks() {
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    if (FILE* out = std::fopen(peaksFile.c_str(), "w")) {
        std::fprintf(out, "%ld %ld\n", self.ru_maxrss, children.ru_maxrss);
        std::fclose(out);
    }
}

// One rendering as the app asks for it: the file read whole and sent through the channel with the
// region (the whole page), the size wanted and the file the PNG is to go to, which the channel
// writes band by band as it draws (as mutool and pdftoppm write theirs); the answer names it.
int renderOnce(const char* in, const char* out, double dpi, const char* peaks) {
    if (peaks != nullptr) {
        // Registered before the plug-in's own exit work, so it runs after the host has ended.
        peaksFile = peaks;
        std::atexit(writePeaks);
    }
    int argc = 1;
    char name[] = "bench_pdf_region_render";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    quillmark::setPdfEngineFolderForTesting(engineFolder());
    quillmark::bench::PluginChannel plugin;
    bool written = false;
    std::string failure;
    {
        EncodableMap arguments;
        arguments.emplace(EncodableValue("bytes"),
                          EncodableValue(quillmark::bench::readWholeFile(in)));
        arguments.emplace(EncodableValue("token"), EncodableValue(std::string("bench")));
        arguments.emplace(EncodableValue("nx"), EncodableValue(0.0));
        arguments.emplace(EncodableValue("ny"), EncodableValue(0.0));
        arguments.emplace(EncodableValue("nw"), EncodableValue(1.0));
        arguments.emplace(EncodableValue("nh"), EncodableValue(1.0));
        arguments.emplace(EncodableValue("outW"),
                          EncodableValue(static_cast<int32_t>(kA0Width * dpi / 72 + 0.5)));
        arguments.emplace(EncodableValue("outH"),
                          EncodableValue(static_cast<int32_t>(kA0Height * dpi / 72 + 0.5)));
        arguments.emplace(EncodableValue("path"), EncodableValue(std::string(out)));
        plugin.callWith(
            "quillmark/pdf_region", "renderRegion", EncodableValue(std::move(arguments)),
            [&](const EncodableValue& answer) {
                const auto* path = std::get_if<std::string>(&answer);
                std::error_code error;
                written = path != nullptr && *path == out &&
                          std::filesystem::file_size(*path, error) > 0 && !error;
            },
            failure);
    }
    if (!written) {
        std::fprintf(stderr, "render failed: %s\n", failure.c_str());
        return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("rendered in %.2f s\n", took.count());
    return 0;
}

// One run of a program as a whole process: wall time, peak resident memory (of its largest
// process, GNU time's measure) and processor time (user and system, all threads and waited-for
// children).
struct Run {
    double seconds = 0;
    double peakMb = 0;
    double cpuSeconds = 0;
    double allPeaksMb = 0;  // ours: the peaks of our processes added up
    bool ok = false;
};

Run runOnce(std::vector<std::string> args, const std::string& peaks = {}) {
    const std::string report = "/tmp/quillmark_bench_" + std::to_string(::getpid()) + ".time";
    args.insert(args.begin(), {"/usr/bin/time", "-f", "%e %M %U %S", "-o", report});
    if (!peaks.empty()) args.push_back(peaks);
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
    Run run;
    if (spawned != 0) return run;
    int status = 0;
    ::waitpid(child, &status, 0);
    double kilobytes = 0, user = 0, system = 0;
    std::ifstream in(report);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        in >> run.seconds >> kilobytes >> user >> system) {
        run.peakMb = kilobytes * 1024 / 1e6;
        run.cpuSeconds = user + system;
        run.ok = true;
    }
    std::remove(report.c_str());
    if (!peaks.empty()) {
        long self = 0, children = 0;
        std::ifstream written(peaks);
        if (written >> self >> children) run.allPeaksMb = double(self + children) * 1024 / 1e6;
        std::remove(peaks.c_str());
    }
    return run;
}

double loadNow() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

struct Medians {
    double seconds, peakMb, cpuSeconds, allPeaksMb;
    int failed;
};

Medians mediansOf(const std::vector<Run>& runs) {
    using quillmark::bench::median;
    std::vector<double> s, p, c, a;
    int failed = 0;
    for (const Run& r : runs) {
        if (!r.ok) {
            ++failed;
            continue;
        }
        s.push_back(r.seconds);
        p.push_back(r.peakMb);
        c.push_back(r.cpuSeconds);
        a.push_back(r.allPeaksMb);
    }
    return {median(s), median(p), median(c), median(a), failed};
}

// One sheet at one resolution: ours, mutool and pdftoppm in turn, `runs` times. False when a
// run of ours failed.
bool compareOne(const quillmark::bench::ScratchFolder& folder, const std::string& in, int lines,
                int dpi, int runs, bool withPdftoppm) {
    using quillmark::bench::programExists;
    using quillmark::bench::selfPath;
    std::error_code sizeError;
    const auto fileSize = std::filesystem::file_size(in, sizeError);
    const std::string resolution = std::to_string(dpi);
    const std::vector<std::string> ours = {selfPath(), "--render", in, folder.file("ours.png"),
                                           resolution};
    const std::vector<std::string> mutool = {
        "/usr/bin/mutool",         "draw", "-q", "-B", "256", "-T", "2", "-r", resolution, "-o",
        folder.file("mutool.png"), in};
    const std::vector<std::string> pdftoppm = {"/usr/bin/pdftoppm",    "-r", resolution, "-png", in,
                                               folder.file("pdftoppm")};
    const bool haveMutool = programExists(mutool.front());
    const bool havePdftoppm = withPdftoppm && programExists(pdftoppm.front());
    std::vector<Run> ourRuns, mutoolRuns, pdftoppmRuns;
    const double loadBefore = loadNow();
    for (int i = 0; i < runs; ++i) {
        ourRuns.push_back(runOnce(ours, folder.file("peaks")));
        if (haveMutool) mutoolRuns.push_back(runOnce(mutool));
        if (havePdftoppm) pdftoppmRuns.push_back(runOnce(pdftoppm));
    }
    const double loadAfter = loadNow();
    const Medians a = mediansOf(ourRuns);
    std::printf(
        "A0 survey sheet of %d strokes (%d hatched plots, %d Bengali labels, a raster "
        "inset; %lld kB) at %d dpi: medians of %d alternating runs, load %.2f to %.2f\n",
        lines, lines / 40, lines / 10, static_cast<long long>(sizeError ? 0 : fileSize / 1000), dpi,
        runs, loadBefore, loadAfter);
    std::printf("  %-26s %8s %10s %9s\n", "", "time", "peak", "cpu");
    std::printf("  %-26s %6.2f s %7.1f MB %7.2f s   (all our processes: %.1f MB)%s\n", "ours",
                a.seconds, a.peakMb, a.cpuSeconds, a.allPeaksMb,
                a.failed > 0 ? "  (a run FAILED)" : "");
    const auto peer = [&](const char* name, bool installed, const std::vector<Run>& runsOf,
                          double timeTarget, double peakTarget) {
        const Medians b = mediansOf(runsOf);
        if (!installed || b.failed == static_cast<int>(runsOf.size())) {
            std::printf("  %-26s not run (%s)\n", name, installed ? "it failed" : "not installed");
            return;
        }
        std::printf("  %-26s %6.2f s %7.1f MB %7.2f s\n", name, b.seconds, b.peakMb, b.cpuSeconds);
        const double timeRatio = b.seconds > 0 ? a.seconds / b.seconds : 0;
        const double peakRatio = b.peakMb > 0 ? a.peakMb / b.peakMb : 0;
        const double allRatio = b.peakMb > 0 ? a.allPeaksMb / b.peakMb : 0;
        std::printf("  %-26s %6.2fx %9.2fx %8.2fx  (all our processes: %.2fx)\n",
                    (std::string("ours / ") + name).c_str(), timeRatio, peakRatio,
                    b.cpuSeconds > 0 ? a.cpuSeconds / b.cpuSeconds : 0, allRatio);
        if (timeTarget > 0) {
            std::printf("  target against %s: time <= %.2fx %s, peak <= %.2fx %s\n", name,
                        timeTarget, a.failed == 0 && timeRatio <= timeTarget ? "met" : "NOT met",
                        peakTarget, a.failed == 0 && peakRatio <= peakTarget ? "met" : "NOT met");
        }
    };
    peer("mutool -B 256 -T 2", haveMutool, mutoolRuns, 1.0, 1.5);
    if (withPdftoppm) peer("pdftoppm", havePdftoppm, pdftoppmRuns, 0, 0);
    std::fflush(stdout);
    return a.failed == 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmark::bench;
    if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "--render") == 0) {
        return renderOnce(argv[2], argv[3], std::atof(argv[4]), argc == 6 ? argv[5] : nullptr);
    }
    // The sheet is drawn with Qt's PDF writer, which needs a display only for fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QGuiApplication app(appArgc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--write-sheet") == 0) {
        return writeSurveySheet(argv[2], std::max(1, std::atoi(argv[3]))) ? 0 : 1;
    }
    std::vector<int> sheets = {10000, 50000, 150000};
    std::vector<int> resolutions = {150, 300};
    int runs = 3;
    bool withPdftoppm = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lines") == 0 && i + 1 < argc) {
            sheets = {std::max(1, std::atoi(argv[++i]))};
        } else if (std::strcmp(argv[i], "--dpi") == 0 && i + 1 < argc) {
            resolutions = {std::max(1, std::atoi(argv[++i]))};
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--without-pdftoppm") == 0) {
            withPdftoppm = false;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--lines N] [--dpi D] [--runs N] [--without-pdftoppm] | "
                         "--render IN OUT DPI [PEAKS] | --write-sheet OUT N\n",
                         argv[0]);
            return 2;
        }
    }
    ScratchFolder folder;
    if (!folder.ok()) return 1;
    bool ok = true;
    for (const int lines : sheets) {
        const std::string in = folder.file("sheet.pdf");
        if (!writeSurveySheet(in, lines)) return 1;
        for (const int dpi : resolutions) {
            ok = compareOne(folder, in, lines, dpi, runs, withPdftoppm) && ok;
        }
    }
    return ok ? 0 : 1;
}
