// Opening a large sheet as a map source beside `vips thumbnail`: a 20,000 x 12,800 JPEG (4:2:0,
// the most pixels the image readers take), a tiled LZW TIFF (tiles of 256, at most 16,000
// pixels a side, so that it stays within the TIFF reader's 256,000,000 pixels and the map
// sources' 128 MB) and an 8-bit RGB PNG of at most 8,000 x 6,000 pixels, all made on the spot, opened by a process of ours with the 4,096 px preview
// the application asks for, and thumbnailed by vips to the same size as a PNG; then the session
// of open, 2,048 px overview and 16 full-resolution tiles against the same vips steps. Run
// alternately, with the median time, peak memory and the ratio printed.
//
//   bench_map_source_open [--size W H] [--runs N]   the comparison (default 20000 12800, 3 runs)
//   bench_map_source_open --open IN [--session]     one opening, for /usr/bin/time -v
//   bench_map_source_open --write-jpeg OUT W H          writes the sheet JPEG the comparison uses
//   bench_map_source_open --write-png OUT W H           writes the sheet PNG the comparison uses
//   bench_map_source_open --open IN --channel [--copied]
//       one opening through the plug-in's channel, the application side building its call as a
//       map source does (the bytes lent to the call and kept afterwards); --copied builds it the
//       way that copies the file for the source and again for the call, to compare peaks

#include <png.h>
#include <tiffio.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_images.h"
#include "embedding/encodable_value.h"
#include "embedding/engine.h"
#include "embedding/method_channel.h"
#include "plugin/core/quillmark_windows_plugin_c_api.h"
#include "plugin/imaging/map_sources.h"
#include "plugin/imaging/map_tile_rendering.h"
#include "process_cost.h"

namespace {

using quillmark::embedding::EncodableMap;
using quillmark::embedding::EncodableValue;

constexpr int kPreviewMax = 4096;

constexpr int kOverview = 2048;
constexpr int kTile = 512;

// The top left corner of the 4 x 4 tiles: the middle of the sheet, on the tile grid.
std::pair<int, int> tileBlockCorner(int width, int height) {
    return {std::max(0, (width / 2 - 2 * kTile) / kTile * kTile),
            std::max(0, (height / 2 - 2 * kTile) / kTile * kTile)};
}

// The overview and the tiles of an open source; false when one of them failed.
bool browse(quillmark::Source& source) {
    const std::vector<uint8_t> overview = quillmark::makePreview(source, kOverview);
    if (overview.empty()) return false;
    const int width = int(source.width), height = int(source.height);
    const auto [left, top] = tileBlockCorner(width, height);
    for (int row = 0; row < 4; ++row) {
        quillmark::embedding::EncodableList strip;
        for (int column = 0; column < 4; ++column) {
            const int l = left + column * kTile, t = top + row * kTile;
            strip.push_back(EncodableValue(quillmark::embedding::EncodableList{
                EncodableValue(l), EncodableValue(t), EncodableValue(std::min(width, l + kTile)),
                EncodableValue(std::min(height, t + kTile)), EncodableValue(kTile),
                EncodableValue(kTile)}));
        }
        const EncodableValue tiles = quillmark::renderTileStrip(source, strip, false);
        const auto* list = std::get_if<quillmark::embedding::EncodableList>(&tiles);
        if (list == nullptr || list->size() != 4) return false;
        for (const EncodableValue& tile : *list) {
            if (std::get_if<std::vector<uint8_t>>(&tile) == nullptr) return false;
        }
    }
    return true;
}

int openOnce(const char* in, bool session) {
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
        if (session && !browse(*state->sources.begin()->second)) {
            std::fprintf(stderr, "a tile or the overview failed\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "open failed: %s\n", e.what());
        return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("opened with its preview%s in %.2f s\n", session ? ", overview and tiles" : "",
                took.count());
    return 0;
}

int openThroughChannel(const char* in, bool copied) {
    int argc = 1;
    char name[] = "bench_map_source_open";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> bytes = quillmark::bench::readWholeFile(in);
    quillmark::embedding::Engine engine(quillmark::embedding::EngineProject{});
    QuillmarkWindowsPluginCApiRegisterWithRegistrar(
        engine.getRegistrarForPlugin("QuillmarkWindowsPluginCApi"));
    std::shared_ptr<const std::vector<uint8_t>> kept;
    EncodableMap arguments;
    if (copied) {
        kept = std::make_shared<const std::vector<uint8_t>>(bytes);
        arguments.emplace(EncodableValue("bytes"), EncodableValue(bytes));
    } else {
        arguments.emplace(EncodableValue("bytes"), EncodableValue(std::move(bytes)));
    }
    arguments.emplace(EncodableValue("pdf"), EncodableValue(false));
    arguments.emplace(EncodableValue("page"), EncodableValue(1));
    arguments.emplace(EncodableValue("previewMax"), EncodableValue(kPreviewMax));
    arguments.emplace(EncodableValue("hq"), EncodableValue(false));
    EncodableValue packed(std::move(arguments));
    bool done = false;
    std::string failure;
    const quillmark::embedding::MethodChannel channel(engine.appMessenger(),
                                                      "quillmark/native_files");
    channel.invokeMethod(
        "openMapSource", packed,
        std::make_unique<quillmark::embedding::MethodResultFunctions>(
            [&](const EncodableValue&) { done = true; },
            [&](const std::string& code, const std::string& message, const EncodableValue*) {
                failure = code + ": " + message;
                done = true;
            },
            [&] {
                failure = "not implemented";
                done = true;
            }));
    if (!copied) {
        kept = std::make_shared<const std::vector<uint8_t>>(std::move(
            packed.as<EncodableMap>().at(EncodableValue("bytes")).as<std::vector<uint8_t>>()));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    engine.shutdown();
    if (!done || !failure.empty()) {
        std::fprintf(stderr, "open failed: %s\n", done ? failure.c_str() : "no answer");
        return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("opened through the channel (%s) in %.2f s, %zu bytes kept\n",
                copied ? "copied" : "lent", took.count(), kept->size());
    return 0;
}

// The sheet as a tiled LZW TIFF with horizontal differencing, its paper without noise (as a
// cleaned scan is kept), so that a large sheet stays a file the map sources take.
bool writeSheetTiledTiff(const std::string& path, uint32_t width, uint32_t height) {
    constexpr uint32_t kSide = 256;
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr) return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_PREDICTOR, 2);
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, kSide);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, kSide);
    std::vector<uint8_t> tile(size_t(kSide) * kSide * 3);
    bool ok = true;
    for (uint32_t ty = 0; ok && ty < height; ty += kSide) {
        for (uint32_t tx = 0; ok && tx < width; tx += kSide) {
            for (uint32_t y = 0; y < kSide; ++y) {
                for (uint32_t x = 0; x < kSide; ++x) {
                    quillmark::bench::sheetPixel(tx + x, ty + y,
                                                 tile.data() + (size_t(y) * kSide + x) * 3, false);
                }
            }
            ok = TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0) >= 0;
        }
    }
    ok = ok && TIFFWriteDirectory(tif) == 1;
    TIFFClose(tif);
    return ok;
}

// Runs the libpng calls; its frame holds nothing with a destructor for the jump back to skip.
bool writePngRows(png_structp png, png_infop info, FILE* file, uint32_t width, uint32_t height,
                  uint8_t* row) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            quillmark::bench::sheetPixel(x, y, row + size_t(x) * 3, false);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

// The sheet as an 8-bit RGB PNG (not interlaced, libpng's default compression), its paper without
// noise as for the TIFF.
bool writeSheetPng(const std::string& path, uint32_t width, uint32_t height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(width) * 3);
    const bool ok = info != nullptr && writePngRows(png, info, file, width, height, row.data());
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

std::string megabytesText(const std::string& path) {
    std::error_code sizeError;
    const auto bytes = std::filesystem::file_size(path, sizeError);
    return std::to_string(sizeError ? 0 : (bytes + 500000) / 1000000) + " MB";
}

// The open with its preview against `vips thumbnail`, then the session against the vips steps.
bool compareSheet(const std::string& in, const std::string& kind, int width, int height, int runs,
                  const quillmark::bench::ScratchFolder& folder) {
    using namespace quillmark::bench;
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    const std::string job = "map source open with a 4096 px preview, " + size + " " + kind;
    bool ok = compareAlternating(
        job.c_str(), {selfPath(), "--open", in}, "vips",
        {"/usr/bin/vips", "thumbnail", in, folder.file("thumb.png"), std::to_string(kPreviewMax)},
        runs);
    const auto [left, top] = tileBlockCorner(width, height);
    const int side = std::min({4 * kTile, width - left, height - top});
    const std::string vipsSteps =
        "/usr/bin/vips thumbnail '" + in + "' '" + folder.file("p.png") + "' " +
        std::to_string(kPreviewMax) + " && /usr/bin/vips thumbnail '" + in + "' '" +
        folder.file("o.png") + "' " + std::to_string(kOverview) + " && /usr/bin/vips crop '" + in +
        "' '" + folder.file("t.png") + "' " + std::to_string(left) + " " + std::to_string(top) +
        " " + std::to_string(side) + " " + std::to_string(side);
    const std::string session = "map source session (open, " + std::to_string(kOverview) +
                                " px overview, 16 tiles of " + std::to_string(kTile) + " px), " +
                                size + " " + kind;
    std::vector<std::string> peer;
    if (programExists("/usr/bin/vips")) peer = {"/bin/sh", "-c", vipsSteps};
    return compareAlternating(session.c_str(), {selfPath(), "--open", in, "--session"}, "vips",
                              peer, runs) &&
           ok;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmark::bench;
    if (argc == 5 && std::strcmp(argv[1], "--write-jpeg") == 0) {
        const auto w = uint32_t(std::strtoul(argv[3], nullptr, 10));
        const auto h = uint32_t(std::strtoul(argv[4], nullptr, 10));
        return writeSheetJpeg(argv[2], w, h, 90, true) ? 0 : 1;
    }
    if (argc == 5 && std::strcmp(argv[1], "--write-png") == 0) {
        const auto w = uint32_t(std::strtoul(argv[3], nullptr, 10));
        const auto h = uint32_t(std::strtoul(argv[4], nullptr, 10));
        return writeSheetPng(argv[2], w, h) ? 0 : 1;
    }
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--open") == 0 &&
        std::strcmp(argv[3], "--channel") == 0) {
        return openThroughChannel(argv[2], argc == 5 && std::strcmp(argv[4], "--copied") == 0);
    }
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--open") == 0) {
        return openOnce(argv[2], argc == 4 && std::strcmp(argv[3], "--session") == 0);
    }
    const std::optional<SheetRunOptions> options =
        parseSheetRunOptions(argc, argv, {20000, 12800, 3}, "--open IN [--session]");
    if (!options) return 2;
    const uint32_t width = options->width, height = options->height;
    const int runs = options->runs;
    if (width < 4 * kTile || height < 4 * kTile) {
        std::fprintf(stderr, "the sheet needs room for 4 x 4 tiles of %d px\n", kTile);
        return 2;
    }
    ScratchFolder folder;
    if (!folder.ok()) return 1;
    const std::string jpeg = folder.file("sheet.jpg");
    if (!writeSheetJpeg(jpeg, width, height, 90, true)) return 1;
    bool ok = compareSheet(jpeg, "JPEG", int(width), int(height), runs, folder);
    std::remove(jpeg.c_str());
    const uint32_t tiffWidth = std::min<uint32_t>(width, 16000);
    const uint32_t tiffHeight = std::min<uint32_t>(height, 16000);
    const std::string tiff = folder.file("sheet.tif");
    if (!writeSheetTiledTiff(tiff, tiffWidth, tiffHeight)) return 1;
    ok = compareSheet(tiff, "tiled LZW TIFF (" + megabytesText(tiff) + ")", int(tiffWidth),
                      int(tiffHeight), runs, folder) &&
         ok;
    std::remove(tiff.c_str());
    const uint32_t pngWidth = std::min<uint32_t>(width, 8000);
    const uint32_t pngHeight = std::min<uint32_t>(height, 6000);
    const std::string png = folder.file("sheet.png");
    if (!writeSheetPng(png, pngWidth, pngHeight)) return 1;
    ok = compareSheet(png, "RGB PNG (" + megabytesText(png) + ")", int(pngWidth), int(pngHeight),
                      runs, folder) &&
         ok;
    return ok ? 0 : 1;
}
