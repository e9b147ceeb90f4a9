// A PDF page region rendered whole beside mutool and pdftoppm: an A0 survey sheet made on the
// spot as a CAD or GIS program exports one (plot boundaries as strokes, hatched plots, Bengali
// plot numbers, owners' names and a legend in an embedded font, and a scanned map inset as a
// raster), rendered at 150 dpi to a PNG by a process of ours that sends the file through the
// plug-in's "quillmark/pdf_region" channel as the app asks for a region, by
// `mutool draw -r 150` and by `pdftoppm -r 150 -png`, run alternately; prints the median time and
// peak memory of each, the ratios and the target (time at most mutool's), then the processor
// time of each (user and system, all threads), which shows what a second thread costs.
//
//   bench_pdf_region_render [--lines N] [--dpi D] [--runs N]   the comparison (50,000 strokes)
//   bench_pdf_region_render --render IN.pdf OUT.png DPI         one rendering, for /usr/bin/time -v
//   bench_pdf_region_render --write-sheet OUT.pdf N             writes the sheet of N strokes

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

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

// One rendering as the app asks for it: the file read whole, sent through the channel with the
// region (the whole page) and the size wanted; the PNG that comes back is written out.
int renderOnce(const char* in, const char* out, double dpi) {
    int argc = 1;
    char name[] = "bench_pdf_region_render";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    quillmark::setPdfEngineFolderForTesting(engineFolder());
    quillmark::bench::PluginChannel plugin;
    std::optional<EncodableValue> rendered;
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
        rendered = plugin.call("quillmark/pdf_region", "renderRegion",
                               EncodableValue(std::move(arguments)), failure);
    }
    const auto* png = rendered ? std::get_if<std::vector<uint8_t>>(&*rendered) : nullptr;
    if (png == nullptr || png->empty()) {
        std::fprintf(stderr, "render failed: %s\n", failure.c_str());
        return 1;
    }
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()),
               static_cast<std::streamsize>(png->size()));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("rendered in %.2f s\n", took.count());
    return 0;
}

// The processor time (user and system, all its threads) of one run of a program, output thrown
// away; a negative number when it could not be started or failed.
double cpuSecondsOf(std::vector<std::string> args) {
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
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Both sides' processor time, alternating, as medians.
void compareCpu(const std::vector<std::string>& ours, const char* peerName,
                const std::vector<std::string>& peer, int runs) {
    std::vector<double> ourCpu, peerCpu;
    for (int i = 0; i < runs; ++i) {
        ourCpu.push_back(cpuSecondsOf(ours));
        if (quillmark::bench::programExists(peer.front())) peerCpu.push_back(cpuSecondsOf(peer));
    }
    const double a = quillmark::bench::median(ourCpu);
    std::printf("  cpu       ours %.2f s", a);
    if (!peerCpu.empty()) {
        const double b = quillmark::bench::median(peerCpu);
        std::printf(", %s %.2f s, ratio %.2fx", peerName, b, b > 0 ? a / b : 0);
    }
    std::printf(" (user + system, median of %d alternating runs)\n", runs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmark::bench;
    if (argc == 5 && std::strcmp(argv[1], "--render") == 0) {
        return renderOnce(argv[2], argv[3], std::atof(argv[4]));
    }
    // The sheet is drawn with Qt's PDF writer, which needs a display only for fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QGuiApplication app(appArgc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--write-sheet") == 0) {
        return writeSurveySheet(argv[2], std::max(1, std::atoi(argv[3]))) ? 0 : 1;
    }
    int lines = 50000;
    int dpi = 150;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lines") == 0 && i + 1 < argc) {
            lines = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--dpi") == 0 && i + 1 < argc) {
            dpi = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--lines N] [--dpi D] [--runs N] | --render IN OUT DPI\n",
                         argv[0]);
            return 2;
        }
    }
    ScratchFolder folder;
    if (!folder.ok()) return 1;
    const std::string in = folder.file("sheet.pdf");
    if (!writeSurveySheet(in, lines)) return 1;
    std::error_code sizeError;
    const auto fileSize = std::filesystem::file_size(in, sizeError);
    const std::string job =
        "A0 survey sheet (" + std::to_string(lines) + " strokes, " + std::to_string(lines / 40) +
        " hatched plots, " + std::to_string(lines / 10) + " Bengali labels, a raster inset; " +
        std::to_string(sizeError ? 0 : fileSize / 1000) + " kB) at " + std::to_string(dpi) + " dpi";
    const std::string ours = folder.file("ours.png");
    const std::string resolution = std::to_string(dpi);
    const std::vector<std::string> mutool = {
        "/usr/bin/mutool", "draw", "-q", "-r", resolution, "-o", folder.file("mutool.png"), in};
    bool ok = compareAlternating(job.c_str(), {selfPath(), "--render", in, ours, resolution},
                                 "mutool", mutool, runs, {1.0, 0});
    compareCpu({selfPath(), "--render", in, ours, resolution}, "mutool", mutool, runs);
    ok = compareAlternating(
             job.c_str(), {selfPath(), "--render", in, ours, resolution}, "pdftoppm",
             {"/usr/bin/pdftoppm", "-r", resolution, "-png", in, folder.file("pdftoppm")}, runs) &&
         ok;
    return ok ? 0 : 1;
}
