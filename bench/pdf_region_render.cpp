// A PDF page region rendered whole beside mutool and pdftoppm: A0 sheets made on the spot as CAD
// and GIS programs export them, rendered to a PNG file by a process of ours that sends the file
// through the plug-in's "quillmark/pdf_region" channel as the app asks for a region (naming the
// file the region is written to, band by band as it is drawn), by `mutool draw -B 256 -T 2` (its
// own bands on two threads, as ours draws two bands at once) and by `pdftoppm -png`. Two kinds of
// sheet: a survey sheet of strokes (plot boundaries as strokes, hatched plots, Bengali plot
// numbers, owners' names and a legend in an embedded font, and a scanned map inset as a raster)
// of 10,000, 50,000 and 150,000 strokes, and a vector mouza sheet (every plot a filled path at
// 85 % opacity, one in six hatched by a tiling pattern, dashed curved double-line roads, a
// clipping frame, shaped Bengali numbers, some turned) of 10,000 and 30,000 plots; each at 150
// and 300 dpi. The three run in turn as whole processes, and each prints its median time, peak
// memory and processor time, the ratios, the target (time at most mutool's, peak within 1.5
// times mutool's) and the load around the runs. Our peak is what all our processes of the job
// hold (the caller, the engine's host and its second drawing process): the larger of their tree's
// peak and their own peaks added up, both printed. Beside mutool's peak stands what our processes
// hold drawing a blank A0 page at the same resolution: the route's own cost, before any content.
//
//   bench_pdf_region_render [--lines N] [--plots N] [--dpi D] [--runs N] [--without-pdftoppm]
//                                                              the comparison (all sheets when
//                                                              neither --lines nor --plots is
//                                                              given; pdftoppm, far the
//                                                              slowest, can be left out)
//   bench_pdf_region_render --render IN.pdf OUT.png DPI [PEAKS] one rendering, for /usr/bin/time;
//                                                              PEAKS gets the peaks in kB of this
//                                                              process and of its largest child
//   bench_pdf_region_render --write-sheet OUT.pdf N             writes the sheet of N strokes
//   bench_pdf_region_render --write-vector-sheet OUT.pdf N      writes the mouza sheet of N plots

#include <sys/resource.h>
#include <unistd.h>

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <QPolygonF>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench_images.h"
#include "embedding/encodable_value.h"
#include "platform/process_memory.h"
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

// One A0 page in points, edge to edge, as CAD and GIS programs export a sheet.
void setUpA0Page(QPdfWriter& writer) {
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A0));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

// One A0 page: `lines` boundary strokes in a fan of lengths and directions, a hatched plot for
// every 40 strokes (two directions of hatching), a Bengali label for every 10 and a noisy scan
// of 1,600 x 1,200 px placed as an inset.
bool writeSurveySheet(const std::string& path, int lines) {
    QPdfWriter writer(QString::fromStdString(path));
    setUpA0Page(writer);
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

// One A0 page with nothing on it: drawn as a region, it costs only what the route itself holds
// (the processes of the job, their code and libraries, the bands' memory).
bool writeBlankSheet(const std::string& path) {
    QPdfWriter writer(QString::fromStdString(path));
    setUpA0Page(writer);
    QPainter painter(&writer);
    return painter.isActive() && painter.end();
}

// One A0 page as a GIS program exports a vector mouza sheet: `plots` plots, each a filled path
// at 85 % opacity with its boundary stroked, one in six also hatched by a tiling pattern; roads
// as dashed curved double lines between them; a frame that clips the sheet's content; and a
// Bengali plot number on each plot (shaped text, one in four turned along its plot).
bool writeVectorSurveySheet(const std::string& path, int plots) {
    QPdfWriter writer(QString::fromStdString(path));
    setUpA0Page(writer);
    QPainter painter(&writer);
    if (!painter.isActive()) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(36, 36, kA0Width - 72, kA0Height - 72);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawRect(frame);
    QPainterPath clip;
    clip.addRoundedRect(frame.adjusted(4, 4, -4, -4), 12, 12);
    painter.setClipPath(clip);

    // The plots lie on a grid of cells over the frame, each a quadrilateral with its corners
    // moved a little, as a mouza's plots share their sides.
    const int columns = std::max(1, int(std::sqrt(plots * frame.width() / frame.height())));
    const int rows = (plots + columns - 1) / columns;
    const double cw = frame.width() / columns, ch = frame.height() / rows;
    const auto corner = [&](int cx, int cy) {
        const uint32_t h = uint32_t(cx) * 73856093u ^ uint32_t(cy) * 19349663u;
        return QPointF(frame.left() + cx * cw + (int(h % 100) - 50) * cw / 400,
                       frame.top() + cy * ch + (int((h >> 8) % 100) - 50) * ch / 400);
    };
    const QColor fills[] = {QColor(214, 234, 200), QColor(250, 236, 190), QColor(200, 222, 240),
                            QColor(240, 210, 210), QColor(226, 226, 226)};
    QFont font("Noto Sans Bengali");
    font.setPointSizeF(std::max(2.0, std::min(cw, ch) / 5));
    painter.setFont(font);
    for (int i = 0; i < plots; ++i) {
        const int cx = i % columns, cy = i / columns;
        QPainterPath plot(corner(cx, cy));
        plot.lineTo(corner(cx + 1, cy));
        plot.lineTo(corner(cx + 1, cy + 1));
        plot.lineTo(corner(cx, cy + 1));
        plot.closeSubpath();
        painter.setOpacity(0.85);
        painter.fillPath(plot, fills[i % 5]);
        painter.setOpacity(1.0);
        if (i % 6 == 0) {
            painter.fillPath(plot, QBrush(QColor(60, 90, 60), Qt::BDiagPattern));
        }
        painter.strokePath(plot, QPen(QColor(30, 30, 30), 0.6));
        const QPointF middle = plot.boundingRect().center();
        const QString number = QString::fromUtf8("দাগ ") + QString::number(i + 1);
        if (i % 4 == 0) {
            painter.save();
            painter.translate(middle);
            painter.rotate(-30 + (i % 7) * 10);
            painter.drawText(QPointF(-cw / 4, 0), number);
            painter.restore();
        } else {
            painter.drawText(middle - QPointF(cw / 4, 0), number);
        }
    }
    // Roads: a curve every few rows and columns, drawn as two dashed edges.
    QPen edge(QColor(120, 80, 40), 0.8, Qt::DashLine);
    painter.setPen(edge);
    for (int r = 3; r < rows; r += 7) {
        QPainterPath road(corner(0, r));
        for (int c = 1; c <= columns; c += 2) {
            road.quadTo(corner(c, r) + QPointF(0, ch / 3), corner(std::min(columns, c + 1), r));
        }
        painter.drawPath(road);
        painter.drawPath(road.translated(0, ch / 6));
    }
    for (int c = 5; c < columns; c += 9) {
        QPainterPath road(corner(c, 0));
        for (int r = 1; r <= rows; r += 2) {
            road.quadTo(corner(c, r) + QPointF(cw / 3, 0), corner(c, std::min(rows, r + 1)));
        }
        painter.drawPath(road);
        painter.drawPath(road.translated(cw / 6, 0));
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

// One run of a program as a whole process: wall time, peak memory (of its largest process or of
// its whole process tree at once, whichever is more, runMeasured's measure) and processor time
// (user and system, all threads and waited-for children).
struct Run {
    double seconds = 0;
    double peakMb = 0;
    double cpuSeconds = 0;
    double allPeaksMb = 0;  // ours: the peaks of our processes added up
    bool ok = false;
};

Run runOnce(std::vector<std::string> args, const std::string& peaks = {}) {
    if (!peaks.empty()) args.push_back(peaks);
    const quillmark::bench::ProcessCost cost = quillmark::bench::runMeasured(std::move(args));
    Run run;
    run.seconds = cost.seconds;
    run.peakMb = cost.peakMb;
    run.cpuSeconds = cost.cpuSeconds;
    run.ok = cost.ok;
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

// The median peak of all our processes drawing a blank A0 page at `dpi` as the comparison draws
// a sheet; 0 when it could not be drawn.
double blankRegionMegabytes(const quillmark::bench::ScratchFolder& folder, int dpi, int runs) {
    const std::string in = folder.file("blank.pdf");
    if (!writeBlankSheet(in)) return 0;
    std::vector<Run> blank;
    for (int i = 0; i < runs; ++i) {
        blank.push_back(runOnce({quillmark::bench::selfPath(), "--render", in,
                                 folder.file("blank.png"), std::to_string(dpi)},
                                folder.file("peaks")));
    }
    std::remove(in.c_str());
    std::remove(folder.file("blank.png").c_str());
    const Medians m = mediansOf(blank);
    return m.failed == runs ? 0 : std::max(m.peakMb, m.allPeaksMb);
}

// One sheet at one resolution: ours, mutool and pdftoppm in turn, `runs` times; with `blankMb`,
// the peak of the blank page at that resolution is set beside mutool's. False when a run of ours
// failed.
bool compareOne(const quillmark::bench::ScratchFolder& folder, const std::string& in,
                const std::string& sheet, int dpi, int runs, bool withPdftoppm,
                double blankMb = 0) {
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
    std::printf("%s; %lld kB) at %d dpi: medians of %d alternating runs, load %.2f to %.2f\n",
                sheet.c_str(), static_cast<long long>(sizeError ? 0 : fileSize / 1000), dpi, runs,
                loadBefore, loadAfter);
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
        // The job's memory is what all our processes hold: the target judges the larger of
        // the tree's peak and the processes' own peaks added up.
        const double judgedRatio = std::max(peakRatio, allRatio);
        std::printf("  %-26s %6.2fx %9.2fx %8.2fx  (all our processes: %.2fx)\n",
                    (std::string("ours / ") + name).c_str(), timeRatio, peakRatio,
                    b.cpuSeconds > 0 ? a.cpuSeconds / b.cpuSeconds : 0, allRatio);
        if (timeTarget > 0) {
            std::printf("  target against %s: time <= %.2fx %s, peak <= %.2fx %s\n", name,
                        timeTarget, a.failed == 0 && timeRatio <= timeTarget ? "met" : "NOT met",
                        peakTarget, a.failed == 0 && judgedRatio <= peakTarget ? "met" : "NOT met");
        }
        if (peakTarget > 0 && blankMb > 0) {
            quillmark::bench::printLeastHeld(
                {{"all our processes drawing a blank A0 page at " + std::to_string(dpi) + " dpi",
                  blankMb}},
                name, b.peakMb, peakTarget);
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
        // Drawn under the memory policy the program sets for itself (its host sets its own).
        quillmark::platform::setProcessMemoryPolicy();
        return renderOnce(argv[2], argv[3], std::atof(argv[4]), argc == 6 ? argv[5] : nullptr);
    }
    // The sheet is drawn with Qt's PDF writer, which needs a display only for fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QGuiApplication app(appArgc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--write-sheet") == 0) {
        return writeSurveySheet(argv[2], std::max(1, std::atoi(argv[3]))) ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--write-vector-sheet") == 0) {
        return writeVectorSurveySheet(argv[2], std::max(1, std::atoi(argv[3]))) ? 0 : 1;
    }
    std::vector<int> sheets = {10000, 50000, 150000};
    std::vector<int> vectorSheets = {10000, 30000};
    bool strokeSheets = true, linesGiven = false, plotsGiven = false;
    std::vector<int> resolutions = {150, 300};
    int runs = 3;
    bool withPdftoppm = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lines") == 0 && i + 1 < argc) {
            sheets = {std::max(1, std::atoi(argv[++i]))};
            if (!plotsGiven) vectorSheets.clear();
            linesGiven = true;
        } else if (std::strcmp(argv[i], "--plots") == 0 && i + 1 < argc) {
            vectorSheets = {std::max(1, std::atoi(argv[++i]))};
            if (!linesGiven) strokeSheets = false;
            plotsGiven = true;
        } else if (std::strcmp(argv[i], "--dpi") == 0 && i + 1 < argc) {
            resolutions = {std::max(1, std::atoi(argv[++i]))};
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--without-pdftoppm") == 0) {
            withPdftoppm = false;
        } else {
            std::fprintf(
                stderr,
                "usage: %s [--lines N] [--plots N] [--dpi D] [--runs N] [--without-pdftoppm] | "
                "--render IN OUT DPI [PEAKS] | --write-sheet OUT N | --write-vector-sheet OUT N\n",
                argv[0]);
            return 2;
        }
    }
    ScratchFolder folder;
    if (!folder.ok()) return 1;
    bool ok = true;
    std::map<int, double> blankMb;
    for (const int dpi : resolutions) blankMb[dpi] = blankRegionMegabytes(folder, dpi, runs);
    for (const int lines : sheets) {
        if (!strokeSheets) break;
        const std::string in = folder.file("sheet.pdf");
        if (!writeSurveySheet(in, lines)) return 1;
        const std::string sheet = "A0 survey sheet of " + std::to_string(lines) + " strokes (" +
                                  std::to_string(lines / 40) + " hatched plots, " +
                                  std::to_string(lines / 10) + " Bengali labels, a raster inset";
        for (const int dpi : resolutions) {
            ok = compareOne(folder, in, sheet, dpi, runs, withPdftoppm, blankMb[dpi]) && ok;
        }
    }
    for (const int plots : vectorSheets) {
        const std::string in = folder.file("vector.pdf");
        if (!writeVectorSurveySheet(in, plots)) return 1;
        const std::string sheet =
            "A0 vector mouza sheet of " + std::to_string(plots) +
            " plots (filled at 85 % opacity, one in six hatched by a tiling pattern, dashed "
            "curved double-line roads, a clipping frame, Bengali numbers, one in four turned";
        for (const int dpi : resolutions) {
            ok = compareOne(folder, in, sheet, dpi, runs, withPdftoppm, blankMb[dpi]) && ok;
        }
    }
    return ok ? 0 : 1;
}
