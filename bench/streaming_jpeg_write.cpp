// The streaming JPEG writer beside `vips jpegsave`: a 20,000 x 15,000 noisy RGB sheet made on the
// spot as a binary PPM and fed through a pipe to both sides, so that each reads its rows as they
// come and neither can map the whole file: a process of ours writes it through the streaming
// writer (quality 90, no chroma subsampling), and vips (its PPM loader reading from the pipe)
// at the same quality and subsampling; run alternately, with the median time, peak memory, the
// ratios and the target (time at most vips') printed.
//
//   bench_streaming_jpeg_write [--size W H] [--runs N]   the comparison (default 20000 15000, 3)
//   bench_streaming_jpeg_write --write IN.ppm OUT.jpg    one writing (IN "-" reads the PPM from
//                                                        standard input), for /usr/bin/time -v

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_images.h"
#include "export/drawing/byte_sink.h"
#include "export/drawing/scr_jpeg_writer.h"
#include "process_cost.h"

namespace {

constexpr int kQuality = 90;

int writeOnce(const char* in, const char* out) {
    FILE* ppm = std::strcmp(in, "-") == 0 ? stdin : std::fopen(in, "rb");
    if (ppm == nullptr) return 1;
    int width = 0, height = 0, most = 0;
    if (std::fscanf(ppm, "P6 %d %d %d", &width, &height, &most) != 3 || most != 255 ||
        std::fgetc(ppm) == EOF) {
        std::fclose(ppm);
        return 1;
    }
    try {
        quillmark::drawing_export::FileByteSink sink(out);
        quillmark::drawing_export::ScrJpegWriter writer(sink, width, height, 300, kQuality);
        constexpr int kBand = 64;
        std::vector<std::uint8_t> rgb(std::size_t(width) * 3 * kBand);
        std::vector<std::uint8_t> rgba(std::size_t(width) * 4 * kBand);
        for (int y = 0; y < height; y += kBand) {
            const int rows = std::min(kBand, height - y);
            const std::size_t pixels = std::size_t(width) * std::size_t(rows);
            if (std::fread(rgb.data(), 3, pixels, ppm) != pixels) throw std::runtime_error("short");
            for (std::size_t i = 0; i < pixels; ++i) {
                std::memcpy(rgba.data() + i * 4, rgb.data() + i * 3, 3);
                rgba[i * 4 + 3] = 255;
            }
            writer.appendRows(std::span<const std::uint8_t>(rgba.data(), pixels * 4), rows);
        }
        writer.finish();
        sink.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "writing failed: %s\n", e.what());
        std::fclose(ppm);
        return 1;
    }
    std::fclose(ppm);
    return 0;
}

bool writeSheetPpm(const std::string& path, uint32_t width, uint32_t height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P6\n%u %u\n255\n", width, height);
    std::vector<uint8_t> row(std::size_t(width) * 3);
    bool ok = true;
    for (uint32_t y = 0; y < height && ok; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            quillmark::bench::sheetPixel(x, y, row.data() + std::size_t(x) * 3);
        }
        ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmark::bench;
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) return writeOnce(argv[2], argv[3]);
    const std::optional<SheetRunOptions> options =
        parseSheetRunOptions(argc, argv, {20000, 15000, 3}, "--write IN OUT");
    if (!options) return 2;
    const uint32_t width = options->width, height = options->height;
    const int runs = options->runs;
    ScratchFolder folder;
    if (!folder.ok()) return 1;
    const std::string in = folder.file("sheet.ppm");
    if (!writeSheetPpm(in, width, height)) return 1;
    const std::string job = "streaming JPEG write, " + std::to_string(width) + " x " +
                            std::to_string(height) + " noisy RGB from a pipe, quality 90, 4:4:4";
    const std::string feed = "cat '" + in + "' | ";
    std::vector<std::string> peer;
    if (programExists("/usr/bin/vips")) {
        peer = {"/bin/sh", "-c",
                feed + "/usr/bin/vips jpegsave stdin '" + folder.file("vips.jpg") + "' --Q " +
                    std::to_string(kQuality) + " --subsample-mode off"};
    }
    const bool ok = compareAlternating(
        job.c_str(),
        {"/bin/sh", "-c",
         feed + "'" + selfPath() + "' --write - '" + folder.file("ours.jpg") + "'"},
        "vips", peer, runs, {1.0, 0});
    return ok ? 0 : 1;
}
