// Opening a large sheet as a map source beside `vips thumbnail`, through the plug-in's channel as
// the program opens one, on inputs with a scanner's grain (drawn apart for every channel of every
// pixel, so they compress no better than a surveyor's scan): JPEGs of 10,000 x 6,400 and
// 20,000 x 12,800 (the most pixels the image readers take; about 147 MB, as such a scan is) in
// 4:4:4, in 4:2:0 and saved twice (a second time at quality 85 in 4:2:0), a
// tiled LZW TIFF sized to come near the map sources' 128 MB, and 8-bit RGB PNGs of 4,000 x 3,000
// and 8,000 x 6,000, a scanner's smoothed output (about 57 MB) and a scan with its whole grain
// (about 100 MB), all made on the spot and removed after. A process of ours reads
// the file, sends it through the channel with the 4,096 px preview the application asks for, and
// vips thumbnails it to the same size as a PNG (never enlarging a smaller sheet, as the preview
// does not); then the session of open, 2,048 px overview and 16
// full-resolution tiles (four strips of four, as the map view asks for them, each through the
// channel) against the same vips steps. Run alternately, with the median time, peak memory and the
// ratios printed beside the target (time at most vips', peak at most 1.5 times vips'), and for the
// PNGs what the program holds at the end of the open however it is done (a process of ours
// opening a tiny map, the file's bytes the application keeps, the whole picture the level cache
// keeps, the preview the answer carries) beside vips' peak. Last, a TIFF
// over 128 MB sent through the channel, which the plug-in must refuse before it copies the file's
// bytes: its peak is printed beside the size of the file.
//
//   bench_map_source_open [--size W H] [--runs N] [--only jpeg|tiff|png|refusal]
//                                                   the comparison (default 20000 12800, 3 runs),
//                                                   or one part of it
//   bench_map_source_open --open IN [--session] [--bytes]
//                                                   one opening, for /usr/bin/time -v
//   bench_map_source_open --write-jpeg OUT W H      writes the sheet JPEG the comparison uses
//   bench_map_source_open --write-png OUT W H [--grainy]
//                                                   writes the smoothed (or grainy) sheet PNG the
//                                                   comparison uses
//   bench_map_source_open --write-tiff OUT W H      writes the sheet tiled TIFF it uses

#include <png.h>
#include <tiffio.h>

#include <QCoreApplication>
#include <chrono>
#include <cmath>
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
#include "plugin_channel.h"
#include "process_cost.h"

namespace {

using quillmark::bench::kJpegGrain;
using quillmark::bench::kLosslessGrain;
using quillmark::bench::scanPixel;
using quillmark::bench::writeSheetPng;
using quillmark::embedding::EncodableMap;
using quillmark::embedding::EncodableValue;

constexpr const char* kChannel = "quillmark/native_files";
constexpr int kPreviewMax = 4096;
// The most a TIFF map source may be.
constexpr std::int64_t kTiffSourceLimit = 128LL * 1024 * 1024;

constexpr int kOverview = 2048;
constexpr int kTile = 512;

// The top left corner of the 4 x 4 tiles: the middle of the sheet, on the tile grid.
std::pair<int, int> tileBlockCorner(int width, int height) {
    return {std::max(0, (width / 2 - 2 * kTile) / kTile * kTile),
            std::max(0, (height / 2 - 2 * kTile) / kTile * kTile)};
}

// The overview and the tiles of an open source, asked for through the channel; false when one of
// them failed.
bool browse(quillmark::bench::PluginChannel& plugin, const EncodableValue& id, int width,
            int height) {
    std::string failure;
    const double scale = std::min(1.0, double(kOverview) / std::max(width, height));
    EncodableMap overview;
    overview.emplace(EncodableValue("id"), id);
    overview.emplace(EncodableValue("left"), EncodableValue(0));
    overview.emplace(EncodableValue("top"), EncodableValue(0));
    overview.emplace(EncodableValue("right"), EncodableValue(width));
    overview.emplace(EncodableValue("bottom"), EncodableValue(height));
    overview.emplace(EncodableValue("width"), EncodableValue(std::max(1, int(scale * width))));
    overview.emplace(EncodableValue("height"), EncodableValue(std::max(1, int(scale * height))));
    overview.emplace(EncodableValue("limit"), EncodableValue(kOverview));
    const auto pictured =
        plugin.call(kChannel, "renderMapTile", EncodableValue(std::move(overview)), failure);
    if (!pictured || std::get_if<std::vector<uint8_t>>(&*pictured) == nullptr) {
        std::fprintf(stderr, "the overview failed: %s\n", failure.c_str());
        return false;
    }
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
        EncodableMap arguments;
        arguments.emplace(EncodableValue("id"), id);
        arguments.emplace(EncodableValue("generation"), EncodableValue(1));
        arguments.emplace(EncodableValue("request"), EncodableValue("strip" + std::to_string(row)));
        arguments.emplace(EncodableValue("tiles"), EncodableValue(std::move(strip)));
        const auto tiles =
            plugin.call(kChannel, "renderMapTiles", EncodableValue(std::move(arguments)), failure);
        const auto* list =
            tiles ? std::get_if<quillmark::embedding::EncodableList>(&*tiles) : nullptr;
        if (list == nullptr || list->size() != 4) {
            std::fprintf(stderr, "a strip of tiles failed: %s\n", failure.c_str());
            return false;
        }
        for (const EncodableValue& tile : *list) {
            if (std::get_if<std::vector<uint8_t>>(&tile) == nullptr) {
                std::fprintf(stderr, "a tile failed\n");
                return false;
            }
        }
    }
    return true;
}

// One opening as the program makes it: the file read whole (as a picked file is, and kept, as
// the application keeps it for saving), named to the plug-in by its URI with its size and digest
// so that the plug-in reads its own copy of it, with the 4,096 px preview asked for; with
// `session` the overview and the four strips of tiles asked for through the channel too, the way
// the map view asks for them. With `bytes` the file's bytes cross the channel instead, as for the
// callers that hold no file of it.
int openOnce(const char* in, bool session, bool bytes) {
    int argc = 1;
    char name[] = "bench_map_source_open";
    char* argv[] = {name, nullptr};
    // The memory policy the program's main sets before anything else.
    quillmark::platform::setProcessMemoryPolicy();
    QCoreApplication app(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    quillmark::bench::PluginChannel plugin;
    std::string failure;
    std::optional<EncodableValue> opened;
    std::vector<uint8_t> kept;
    {
        EncodableMap arguments;
        if (bytes) {
            arguments.emplace(EncodableValue("bytes"),
                              EncodableValue(quillmark::bench::readWholeFile(in)));
        } else {
            kept = quillmark::bench::readWholeFile(in);
            arguments.emplace(EncodableValue("uri"),
                              EncodableValue(quillmark::pathToFileUri(
                                  quillmark::utf8ToWide(std::filesystem::absolute(in).string()))));
            arguments.emplace(EncodableValue("size"), EncodableValue(int64_t(kept.size())));
            arguments.emplace(
                EncodableValue("digest"),
                EncodableValue(int64_t(quillmark::mapFileDigest(kept.data(), kept.size()))));
        }
        arguments.emplace(EncodableValue("pdf"), EncodableValue(false));
        arguments.emplace(EncodableValue("page"), EncodableValue(1));
        arguments.emplace(EncodableValue("previewMax"), EncodableValue(kPreviewMax));
        arguments.emplace(EncodableValue("hq"), EncodableValue(false));
        // The application drops its call once it is sent; so does this one.
        opened =
            plugin.call(kChannel, "openMapSource", EncodableValue(std::move(arguments)), failure);
    }
    if (!opened) {
        std::fprintf(stderr, "open failed: %s\n", failure.c_str());
        return 1;
    }
    const auto* id = quillmark::embedding::findStringKey(*opened, "id");
    const auto* width = quillmark::embedding::findStringKey(*opened, "width");
    const auto* height = quillmark::embedding::findStringKey(*opened, "height");
    if (id == nullptr || width == nullptr || height == nullptr) {
        std::fprintf(stderr, "open answered without the source's id and size\n");
        return 1;
    }
    if (session && !browse(plugin, *id, int(width->as<double>()), int(height->as<double>()))) {
        return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const auto* preview = quillmark::embedding::findStringKey(*opened, "preview");
    const auto* previewBytes =
        preview != nullptr ? std::get_if<std::vector<uint8_t>>(preview) : nullptr;
    std::printf("opened through the channel with its preview of %zu bytes%s in %.2f s\n",
                previewBytes != nullptr ? previewBytes->size() : size_t{0},
                session ? ", overview and tiles" : "", took.count());
    return 0;
}

// The size of the preview an opening of `in` answers with, which the application keeps for as
// long as the map is open; 0 when the opening failed.
double previewMegabytes(const std::string& in) {
    const std::string command = "'" + quillmark::bench::selfPath() + "' --open '" + in + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return 0;
    char line[256] = {};
    unsigned long long bytes = 0;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        if (std::sscanf(line, "opened through the channel with its preview of %llu", &bytes) == 1) {
            break;
        }
    }
    ::pclose(pipe);
    return double(bytes) / 1e6;
}

// The peak of a process of ours that opens a map of a few pixels as the comparison opens one: the
// program's code and libraries with next to nothing open.
double emptyOpenMegabytes(const quillmark::bench::ScratchFolder& folder, int runs) {
    using namespace quillmark::bench;
    const std::string tiny = folder.file("tiny.png");
    if (!writeSheetPng(tiny, 64, 64, kLosslessGrain)) return 0;
    const double peak = medianPeakMb({selfPath(), "--open", tiny}, runs);
    std::remove(tiny.c_str());
    return peak;
}

// How a scan's JPEG was saved: at quality 90 in 4:4:4 as a scanner's software saves it, in
// 4:2:0 as most cameras and phones do, or saved again (decoded and written once more at quality
// 85, 4:2:0), as a scan passed on by message or e-mail comes.
enum class ScanJpeg { fullChroma, halvedChroma, savedTwice };

// Writes `rows` (each called with the row's index and a buffer of width x 3 bytes to fill) as a
// baseline JPEG.
template <typename Rows>
bool writeJpegRows(const std::string& path, uint32_t width, uint32_t height, int quality,
                   bool halved, Rows&& rowsOf) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.comp_info[0].h_samp_factor = halved ? 2 : 1;
    info.comp_info[0].v_samp_factor = halved ? 2 : 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (uint32_t y = 0; y < height; ++y) {
        rowsOf(y, row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

bool writeScanJpeg(const std::string& path, uint32_t width, uint32_t height,
                   ScanJpeg kind = ScanJpeg::fullChroma) {
    const auto scanRow = [width](uint32_t y, uint8_t* row) {
        for (uint32_t x = 0; x < width; ++x) scanPixel(x, y, row + size_t(x) * 3, kJpegGrain);
    };
    if (kind != ScanJpeg::savedTwice) {
        return writeJpegRows(path, width, height, 90, kind == ScanJpeg::halvedChroma, scanRow);
    }
    const std::string first = path + ".first.jpg";
    if (!writeJpegRows(first, width, height, 90, false, scanRow)) return false;
    FILE* in = std::fopen(first.c_str(), "rb");
    if (in == nullptr) return false;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const bool ok = writeJpegRows(path, width, height, 85, true, [&](uint32_t, uint8_t* row) {
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
    });
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(in);
    std::remove(first.c_str());
    return ok;
}

// The noisy sheet as a tiled LZW TIFF with horizontal differencing, as a scanner's software keeps
// a scan; `padding` bytes of zeros after the image make a file over the map sources' limit
// without writing a picture of that size.
bool writeSheetTiledTiff(const std::string& path, uint32_t width, uint32_t height,
                         std::uint64_t padding = 0) {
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
                    scanPixel(tx + x, ty + y, tile.data() + (size_t(y) * kSide + x) * 3,
                              kLosslessGrain);
                }
            }
            ok = TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0) >= 0;
        }
    }
    ok = ok && TIFFWriteDirectory(tif) == 1;
    TIFFClose(tif);
    if (ok && padding > 0) {
        FILE* file = std::fopen(path.c_str(), "ab");
        if (file == nullptr) return false;
        const std::vector<uint8_t> zeros(1 << 20);
        for (std::uint64_t left = padding; ok && left > 0;) {
            const std::size_t n = std::size_t(std::min<std::uint64_t>(left, zeros.size()));
            ok = std::fwrite(zeros.data(), 1, n, file) == n;
            left -= n;
        }
        ok = std::fclose(file) == 0 && ok;
    }
    return ok;
}

std::uint64_t fileBytes(const std::string& path) {
    std::error_code sizeError;
    const auto bytes = std::filesystem::file_size(path, sizeError);
    return sizeError ? 0 : bytes;
}

// The side of a square tiled TIFF of the noisy sheet that comes to about 90 % of the map
// sources' limit, worked out from a small sample; at most `most`.
uint32_t nearLimitTiffSide(const quillmark::bench::ScratchFolder& folder, uint32_t most) {
    const std::string sample = folder.file("sample.tif");
    constexpr uint32_t kSample = 2048;
    if (!writeSheetTiledTiff(sample, kSample, kSample)) return std::min<uint32_t>(most, 4096);
    const double perPixel = double(fileBytes(sample)) / (double(kSample) * kSample);
    std::remove(sample.c_str());
    const double pixels = 0.9 * double(kTiffSourceLimit) / std::max(perPixel, 0.01);
    return std::min<uint32_t>(most, uint32_t(std::sqrt(pixels)) / 256 * 256);
}

// A TIFF over the limit sent through the channel: the plug-in must refuse it before it copies
// the file's bytes out of the call, so that our peak stays at what the application side holds
// (the file and the encoded call) and the process's own size.
bool compareRefusal(const quillmark::bench::ScratchFolder& folder, int runs) {
    using namespace quillmark::bench;
    const std::string big = folder.file("over.tif");
    if (!writeSheetTiledTiff(big, 1024, 1024, std::uint64_t(kTiffSourceLimit) + (8 << 20))) {
        return false;
    }
    const double fileMb = megabytes(double(fileBytes(big)));
    std::vector<double> seconds, peaks;
    bool refused = true;
    for (int i = 0; i < runs; ++i) {
        // Our --open fails (exit 1) when the open is refused, which is what is wanted here.
        std::vector<std::string> args = {
            "/bin/sh", "-c", "'" + selfPath() + "' --open '" + big + "' --bytes; test $? = 1"};
        const ProcessCost cost = runMeasured(args);
        refused = refused && cost.ok;
        seconds.push_back(cost.seconds);
        peaks.push_back(cost.peakMb);
    }
    std::printf("TIFF of %.0f MB (over the 128 MB limit) through the channel (median of %d)\n",
                fileMb, runs);
    const double most = 2 * fileMb + 60;
    std::printf("  ours      %8.2f s %8.1f MB  %s\n", median(seconds), median(peaks),
                refused ? "refused" : "NOT refused");
    std::printf(
        "  target    refused, no copy on the plug-in's side: peak <= twice the file + 60 MB "
        "(%.0f MB): %s\n",
        most, refused && median(peaks) <= most ? "met" : "NOT met");
    std::fflush(stdout);
    std::remove(big.c_str());
    return refused;
}

std::string megabytesText(const std::string& path) {
    std::error_code sizeError;
    const auto bytes = std::filesystem::file_size(path, sizeError);
    return std::to_string(sizeError ? 0 : (bytes + 500000) / 1000000) + " MB";
}

// The open with its preview against `vips thumbnail`, then the session against the vips steps.
// With `held` (the PNGs), what the program holds at the peak however the open is done is printed
// beside each: the parts given, the file's bytes the application keeps and the preview.
bool compareSheet(const std::string& in, const std::string& kind, int width, int height, int runs,
                  const quillmark::bench::ScratchFolder& folder,
                  const std::vector<quillmark::bench::HeldPart>* held = nullptr) {
    using namespace quillmark::bench;
    constexpr RatioTarget kTarget{1.0, 1.5};
    std::vector<HeldPart> least;
    if (held != nullptr) {
        least = *held;
        least.push_back({"the file's bytes the application keeps", double(fileBytes(in)) / 1e6});
        least.push_back({"the preview the answer carries", previewMegabytes(in)});
    }
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    const std::string job = "map source open with a 4096 px preview, " + size + " " + kind;
    ComparedPeaks peaks;
    bool ok = compareAlternating(job.c_str(), {selfPath(), "--open", in}, "vips",
                                 {"/usr/bin/vips", "thumbnail", in, folder.file("thumb.png"),
                                  std::to_string(kPreviewMax), "--size", "down"},
                                 runs, kTarget, &peaks);
    if (held != nullptr) printLeastHeld(least, "vips", peaks.peerMb, kTarget.peak);
    const auto [left, top] = tileBlockCorner(width, height);
    const int side = std::min({4 * kTile, width - left, height - top});
    const std::string vipsSteps =
        "/usr/bin/vips thumbnail '" + in + "' '" + folder.file("p.png") + "' " +
        std::to_string(kPreviewMax) + " --size down && /usr/bin/vips thumbnail '" + in + "' '" +
        folder.file("o.png") + "' " + std::to_string(kOverview) +
        " --size down && /usr/bin/vips crop '" + in + "' '" + folder.file("t.png") + "' " +
        std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(side) + " " +
        std::to_string(side);
    const std::string session = "map source session (open, " + std::to_string(kOverview) +
                                " px overview, 16 tiles of " + std::to_string(kTile) + " px), " +
                                size + " " + kind;
    std::vector<std::string> peer;
    if (programExists("/usr/bin/vips")) peer = {"/bin/sh", "-c", vipsSteps};
    // What the open cannot go below: the application keeps the file's bytes for saving (vips
    // reads the file from disk as it goes; so does the plug-in, from its own copy).
    if (held == nullptr) {
        std::printf("  (the file once, the bytes the application keeps: %.0f MB)\n",
                    megabytes(double(fileBytes(in))));
    }
    ok = compareAlternating(session.c_str(), {selfPath(), "--open", in, "--session"}, "vips", peer,
                            runs, kTarget, &peaks) &&
         ok;
    if (held != nullptr) printLeastHeld(least, "vips", peaks.peerMb, kTarget.peak);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmark::bench;
    if (argc == 5 && std::strcmp(argv[1], "--write-jpeg") == 0) {
        const auto w = uint32_t(std::strtoul(argv[3], nullptr, 10));
        const auto h = uint32_t(std::strtoul(argv[4], nullptr, 10));
        return writeScanJpeg(argv[2], w, h) ? 0 : 1;
    }
    if ((argc == 5 || (argc == 6 && std::strcmp(argv[5], "--grainy") == 0)) &&
        std::strcmp(argv[1], "--write-png") == 0) {
        const auto w = uint32_t(std::strtoul(argv[3], nullptr, 10));
        const auto h = uint32_t(std::strtoul(argv[4], nullptr, 10));
        return writeSheetPng(argv[2], w, h, argc == 6 ? kJpegGrain : kLosslessGrain) ? 0 : 1;
    }
    if (argc == 5 && std::strcmp(argv[1], "--write-tiff") == 0) {
        const auto w = uint32_t(std::strtoul(argv[3], nullptr, 10));
        const auto h = uint32_t(std::strtoul(argv[4], nullptr, 10));
        return writeSheetTiledTiff(argv[2], w, h) ? 0 : 1;
    }
    if (argc >= 3 && argc <= 5 && std::strcmp(argv[1], "--open") == 0) {
        bool session = false, bytes = false;
        for (int i = 3; i < argc; ++i) {
            session = session || std::strcmp(argv[i], "--session") == 0;
            bytes = bytes || std::strcmp(argv[i], "--bytes") == 0;
        }
        return openOnce(argv[2], session, bytes);
    }
    // "--only KIND" runs one part of the comparison; the other options go to the shared parser.
    std::string only;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!only.empty() && only != "jpeg" && only != "tiff" && only != "png" && only != "refusal") {
        std::fprintf(stderr, "--only takes jpeg, tiff, png or refusal\n");
        return 2;
    }
    const auto runsPart = [&only](const char* kind) { return only.empty() || only == kind; };
    const std::optional<SheetRunOptions> options = parseSheetRunOptions(
        int(rest.size()), rest.data(), {20000, 12800, 3}, "--open IN [--session]");
    if (!options) return 2;
    const uint32_t width = options->width, height = options->height;
    const int runs = options->runs;
    if (width < 4 * kTile || height < 4 * kTile) {
        std::fprintf(stderr, "the sheet needs room for 4 x 4 tiles of %d px\n", kTile);
        return 2;
    }
    ScratchFolder folder;
    if (!folder.ok()) return 1;
    bool ok = true;
    // The sheet at half its sides and at its size: what the open holds beyond the file grows
    // with the picture, so one size would hide it.
    const auto sizesUpTo = [](uint32_t w, uint32_t h) {
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
        if (w / 2 >= 4 * kTile && h / 2 >= 4 * kTile) sizes.emplace_back(w / 2, h / 2);
        sizes.emplace_back(w, h);
        return sizes;
    };
    if (runsPart("jpeg")) {
        const std::pair<ScanJpeg, const char*> kinds[] = {
            {ScanJpeg::fullChroma, "noisy 4:4:4 JPEG scan ("},
            {ScanJpeg::halvedChroma, "noisy 4:2:0 JPEG scan ("},
            {ScanJpeg::savedTwice, "noisy JPEG scan saved twice ("}};
        for (const auto& [kind, label] : kinds) {
            for (const auto& [w, h] : sizesUpTo(width, height)) {
                const std::string jpeg = folder.file("sheet.jpg");
                if (!writeScanJpeg(jpeg, w, h, kind)) return 1;
                ok = compareSheet(jpeg, label + megabytesText(jpeg) + ")", int(w), int(h), runs,
                                  folder) &&
                     ok;
                std::remove(jpeg.c_str());
            }
        }
    }
    if (runsPart("tiff")) {
        const uint32_t tiffSide = nearLimitTiffSide(folder, std::min(width, height));
        const uint32_t tiffWidth = tiffSide, tiffHeight = tiffSide;
        const std::string tiff = folder.file("sheet.tif");
        if (!writeSheetTiledTiff(tiff, tiffWidth, tiffHeight)) return 1;
        ok = compareSheet(tiff, "tiled LZW TIFF (" + megabytesText(tiff) + ")", int(tiffWidth),
                          int(tiffHeight), runs, folder) &&
             ok;
        std::remove(tiff.c_str());
    }
    if (runsPart("png")) {
        // A scanner's smoothed output, and a scan saved with its whole grain (the sensor's noise
        // that deflate cannot find again: a file of some 2.1 bytes a pixel).
        const double emptyMb = emptyOpenMegabytes(folder, runs);
        for (const int grain : {kLosslessGrain, kJpegGrain}) {
            for (const auto& [w, h] :
                 sizesUpTo(std::min<uint32_t>(width, 8000), std::min<uint32_t>(height, 6000))) {
                const std::string png = folder.file("sheet.png");
                if (!writeSheetPng(png, w, h, grain)) return 1;
                const std::string kind =
                    grain == kLosslessGrain ? "RGB PNG scan (" : "grainy RGB PNG scan (";
                // The level cache keeps the whole picture the preview is made of, three bytes a
                // pixel of an RGB sheet, for the tiles to be cut from while the map is open.
                const std::vector<HeldPart> held = {
                    {"a process of ours opening a 64 x 64 map", emptyMb},
                    {"the picture the level cache keeps", double(w) * h * 3 / 1e6}};
                ok = compareSheet(png, kind + megabytesText(png) + ")", int(w), int(h), runs,
                                  folder, &held) &&
                     ok;
                std::remove(png.c_str());
            }
        }
    }
    if (runsPart("refusal")) ok = compareRefusal(folder, runs) && ok;
    return ok ? 0 : 1;
}
