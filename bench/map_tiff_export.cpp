// The map TIFF export of large sheets beside vips: JPEG scans under a scanner's grain of 20,000 x
// 4,000 made on the spot (4:4:4, whose decoded sheet is larger than the level cache, and 4:2:0),
// and PNG scans (a scanner's smoothed output and a noisy one, 7,000 x 5,000 and 8,000 x 6,000),
// each opened as a map source and written as the export's LZW RGBA TIFF by a process of ours, and
// by `vips bandjoin_const in out.tif[compression=lzw,predictor=horizontal] 255` (the same RGBA LZW
// TIFF with the same predictor), run alternately; prints the median time and peak memory of each,
// the ratios and the targets (time within 1.1 times vips', peak within 1.1 times vips' for the
// JPEGs; for the PNGs, whose peer reads its rows as they come where the map source keeps the whole
// picture its preview decoded for the map view, time within vips' and peak within 1.5 times, and
// what is left of our peak beside the file's bytes and that picture, and what those and a process
// of ours exporting a tiny map come to beside vips' peak). Without --size
// it climbs the heights 2,000, 4,000, 8,000 and 12,800 rows of the JPEG, where the export's own
// part of the peak (beyond the file's bytes, which the source holds) must stay flat: it prints that
// part at each height.
//
//   bench_map_tiff_export [--size W H] [--runs N] [--only jpeg|png]
//                                                   the comparison (default the height ladder
//                                                   at 20,000 columns and the two PNG sizes,
//                                                   3 runs)
//   bench_map_tiff_export --export IN OUT.tif       one export, for /usr/bin/time -v (prints
//                                                   the open's and the export's times)

#include "plugin/imaging/map_tiff_export.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_images.h"
#include "bench_scans.h"
#include "embedding/encodable_value.h"
#include "platform/process_memory.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/files/file_paths.h"
#include "plugin/imaging/map_sources.h"
#include "process_cost.h"

namespace {

using quillmark::embedding::EncodableMap;
using quillmark::embedding::EncodableValue;

int exportOnce(const char* in, const char* out) {
    // The memory policy the program's main sets before anything else.
    quillmark::platform::setProcessMemoryPolicy();
    // The application keeps the file's bytes, and names the file to the plug-in, which reads
    // its own copy of it, as the program opens a map the user picked.
    const std::vector<uint8_t> bytes = quillmark::bench::readWholeFile(in);
    auto state = quillmark::createMapSourcesState();
    const auto start = std::chrono::steady_clock::now();
    auto openedAt = start;
    try {
        EncodableMap arguments;
        arguments.emplace(EncodableValue("uri"),
                          EncodableValue(quillmark::pathToFileUri(
                              quillmark::utf8ToWide(std::filesystem::absolute(in).string()))));
        arguments.emplace(EncodableValue("size"), EncodableValue(int64_t(bytes.size())));
        arguments.emplace(
            EncodableValue("digest"),
            EncodableValue(int64_t(quillmark::mapFileDigest(bytes.data(), bytes.size()))));
        arguments.emplace(EncodableValue("previewMax"), EncodableValue(512));
        const quillmark::Outcome opened =
            quillmark::openMapSource(*state, EncodableValue(std::move(arguments)));
        if (opened.kind != quillmark::Outcome::kSuccess || state->sources.empty()) {
            std::fprintf(stderr, "open failed: %s\n", opened.message.c_str());
            return 1;
        }
        quillmark::SourcePtr source = state->sources.begin()->second;
        openedAt = std::chrono::steady_clock::now();
        quillmark::writeSourceTiff(*source, quillmark::utf8ToWide(out));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "export failed: %s\n", e.what());
        return 1;
    }
    const auto end = std::chrono::steady_clock::now();
    const std::chrono::duration<double> opening = openedAt - start;
    const std::chrono::duration<double> exporting = end - openedAt;
    std::printf("opened in %.2f s, exported in %.2f s\n", opening.count(), exporting.count());
    return 0;
}

// The PNG scans: the export reads each row band of a PNG through restart points, so a band cut
// into chunks must not decode its rows once a chunk.
bool comparePngExports(const quillmark::bench::ScratchFolder& folder, int runs,
                       std::optional<std::pair<uint32_t, uint32_t>> only) {
    using namespace quillmark::bench;
    std::vector<std::pair<uint32_t, uint32_t>> sizes = {{7000, 5000}, {8000, 6000}};
    if (only) sizes = {*only};
    bool ok = true;
    // A process of ours exporting a map of a few pixels: the program's code and libraries with
    // next to nothing open.
    const std::string tiny = folder.file("tiny.png");
    if (!writeSheetPng(tiny, 64, 64, kLosslessGrain)) return false;
    const double emptyMb =
        medianPeakMb({selfPath(), "--export", tiny, folder.file("tiny.tif")}, runs);
    std::remove(tiny.c_str());
    for (const int grain : {kLosslessGrain, kJpegGrain}) {
        std::printf("\n");
        for (const auto& [width, height] : sizes) {
            const std::string in = folder.file("scan.png");
            if (!writeSheetPng(in, width, height, grain)) return false;
            const std::string ours = folder.file("ours.tif");
            const std::string theirs = folder.file("vips.tif");
            char job[160];
            std::snprintf(job, sizeof job, "map TIFF export, %u x %u PNG %s, the file %.1f MB",
                          width, height, grain == kLosslessGrain ? "scan" : "noisy scan",
                          double(readWholeFile(in).size()) / 1e6);
            const std::vector<std::string> self = {selfPath(), "--export", in, ours};
            constexpr RatioTarget kTarget{1.0, 1.5};
            ComparedPeaks peaks;
            ok = compareAlternating(job, self, "vips",
                                    {"/usr/bin/vips", "bandjoin_const", in,
                                     theirs + "[compression=lzw,predictor=horizontal]", "255"},
                                    runs, kTarget, &peaks) &&
                 ok;
            // What the design holds whatever the export does: the application's copy of the
            // file, and the whole picture the preview decodes and keeps (three bytes a pixel),
            // which the export's bands are cut from.
            const double fileMb = double(readWholeFile(in).size()) / 1e6;
            const double pictureMb = double(width) * height * 3 / 1e6;
            std::printf("  ours less the file (%.1f MB) and the kept picture (%.1f MB): %.1f MB\n",
                        fileMb, pictureMb, peaks.oursMb - fileMb - pictureMb);
            printLeastHeld({{"a process of ours exporting a 64 x 64 map", emptyMb},
                            {"the file's bytes the application keeps", fileMb},
                            {"the picture the level cache keeps", pictureMb}},
                           "vips", peaks.peerMb, kTarget.peak);
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmark::bench;
    if (argc == 4 && std::strcmp(argv[1], "--export") == 0) return exportOnce(argv[2], argv[3]);
    // --only jpeg|png is taken off before the shared options are read.
    std::string only;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (i + 1 < argc && std::strcmp(argv[i], "--only") == 0) {
            only = argv[++i];
            continue;
        }
        rest.push_back(argv[i]);
    }
    if (!only.empty() && only != "jpeg" && only != "png") {
        std::fprintf(stderr, "--only takes jpeg or png\n");
        return 2;
    }
    const std::optional<SheetRunOptions> options =
        parseSheetRunOptions(int(rest.size()), rest.data(), {20000, 0, 3}, "--export IN OUT");
    if (!options) return 2;
    const uint32_t width = options->width;
    const int runs = options->runs;
    std::vector<uint32_t> heights = {2000, 4000, 8000, 12800};
    if (options->height != 0) heights = {options->height};
    ScratchFolder folder;
    if (!folder.ok()) return 1;
    bool ok = true;
    for (const bool halved : {false, true}) {
        if (only == "png") break;
        std::printf("\n");
        std::vector<std::pair<uint32_t, double>> beyondFile;
        for (const uint32_t height : heights) {
            const std::string in = folder.file(halved ? "sheet420.jpg" : "sheet444.jpg");
            if (!writeSheetJpeg(in, width, height, 90, halved, kJpegGrain)) return 1;
            const std::string ours = folder.file("ours.tif");
            const std::string theirs = folder.file("vips.tif");
            // The application holds the file's bytes (vips reads them from the disk): that part
            // of our peak grows with the file, the export's own part must not.
            const double fileMb = double(readWholeFile(in).size()) / 1e6;
            char size[64];
            std::snprintf(size, sizeof size, ", the file %.1f MB", fileMb);
            const std::string job = "map TIFF export, " + std::to_string(width) + " x " +
                                    std::to_string(height) + " noisy JPEG " +
                                    (halved ? "4:2:0" : "4:4:4") + size;
            const std::vector<std::string> self = {selfPath(), "--export", in, ours};
            ok = compareAlternating(job.c_str(), self, "vips",
                                    {"/usr/bin/vips", "bandjoin_const", in,
                                     theirs + "[compression=lzw,predictor=horizontal]", "255"},
                                    runs, {1.1, 1.1}) &&
                 ok;
            beyondFile.emplace_back(height, runMeasured(self).peakMb - fileMb);
        }
        std::printf("the export's own peak (ours less the file's bytes), %s:",
                    halved ? "4:2:0" : "4:4:4");
        for (const auto& [height, mb] : beyondFile) std::printf("  %u rows %.1f MB", height, mb);
        std::printf("\n");
    }
    if (only != "jpeg") {
        std::optional<std::pair<uint32_t, uint32_t>> size;
        if (options->height != 0) size = std::make_pair(width, options->height);
        ok = comparePngExports(folder, runs, size) && ok;
    }
    return ok ? 0 : 1;
}
