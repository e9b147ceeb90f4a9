// Opening a large JPEG as a map source beside `vips thumbnail`: a 20,000 x 12,800 JPEG (4:2:0,
// the most pixels the image readers take) made on the spot, opened by a process of ours with its 4,096 px preview (as the application
// asks for it), and thumbnailed by vips to the same size as a PNG; run alternately, with the
// median time, peak memory and the ratio printed.
//
//   bench_map_source_open [--size W H] [--runs N]   the comparison (default 20000 12800, 3 runs)
//   bench_map_source_open --open IN.jpg             one opening, for /usr/bin/time -v

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_images.h"
#include "embedding/encodable_value.h"
#include "plugin/imaging/map_sources.h"
#include "process_cost.h"

namespace {

using quillmark::embedding::EncodableMap;
using quillmark::embedding::EncodableValue;

constexpr int kPreviewMax = 4096;

int openOnce(const char* in) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> bytes = quillmark::bench::readWholeFile(in);
    auto state = quillmark::createMapSourcesState();
    try {
        // Built by moves: an initializer list would copy the file's bytes once more.
        EncodableMap arguments;
        arguments.emplace(EncodableValue("bytes"), EncodableValue(std::move(bytes)));
        arguments.emplace(EncodableValue("previewMax"), EncodableValue(kPreviewMax));
        const quillmark::Outcome opened =
            quillmark::openMapSource(*state, EncodableValue(std::move(arguments)));
        if (opened.kind != quillmark::Outcome::kSuccess) {
            std::fprintf(stderr, "open failed: %s\n", opened.message.c_str());
            return 1;
        }
        if (const EncodableValue* preview =
                quillmark::embedding::findStringKey(opened.value, "preview")) {
            if (const auto* png = std::get_if<std::vector<uint8_t>>(preview)) {
                std::printf("preview PNG of %zu bytes\n", png->size());
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "open failed: %s\n", e.what());
        return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("opened with its preview in %.2f s\n", took.count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmark::bench;
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0) return openOnce(argv[2]);
    uint32_t width = 20000, height = 12800;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 2 < argc) {
            width = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
            height = uint32_t(std::strtoul(argv[i + 2], nullptr, 10));
            i += 2;
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--size W H] [--runs N] | --open IN\n", argv[0]);
            return 2;
        }
    }
    ScratchFolder folder;
    if (!folder.ok()) return 1;
    const std::string in = folder.file("sheet.jpg");
    if (!writeSheetJpeg(in, width, height, 90, true)) return 1;
    const std::string job = "map source open with a 4096 px preview, " + std::to_string(width) +
                            " x " + std::to_string(height) + " JPEG";
    const bool ok = compareAlternating(
        job.c_str(), {selfPath(), "--open", in}, "vips",
        {"/usr/bin/vips", "thumbnail", in, folder.file("thumb.png"), std::to_string(kPreviewMax)},
        runs);
    return ok ? 0 : 1;
}
