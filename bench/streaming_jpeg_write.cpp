// The streaming JPEG writer beside `vips jpegsave`: a 20,000 x 15,000 RGB sheet under a scanner's
// grain made on the spot as a binary PPM and fed through a pipe to both sides, so that each reads
// its rows as they come and neither can map the whole file: a process of ours writes it through the
// streaming writer (quality 90, no chroma subsampling, libjpeg's defaults otherwise: baseline, the
// example Huffman tables, the integer DCT; bands of 64 rows coded on the writer's thread and
// one worker, joined by restart markers), its rows read and widened to RGBA on the writer's
// own thread as the program makes its rows, and vips (its PPM loader reading from the pipe on
// a worker thread of its own) at the same quality and subsampling and the same libjpeg
// defaults; run alternately, with the median time, the processor time, peak memory, the ratios
// and the target (time at most vips') printed.
//
//   bench_streaming_jpeg_write [--size W H] [--runs N]   the comparison (default 20000 15000, 3)
//   bench_streaming_jpeg_write --write IN.ppm OUT.jpg    one writing (IN "-" reads the PPM from
//                                                        standard input), for /usr/bin/time -v

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench_images.h"
#include "export/drawing/byte_sink.h"
#include "export/drawing/scr_jpeg_writer.h"
#include "platform/process_memory.h"
#include "process_cost.h"

namespace {

constexpr int kQuality = 90;

// Rows of a binary PPM read from a file descriptor a band at a time and widened to RGBA, on the
// writer's own thread: the program's export hands the writer rows it made itself on the thread
// that writes, so the reading and widening here are part of the work measured, as vips' loader
// and its encoder are part of its run.
class PpmBandReader {
  public:
    static constexpr int kBand = 64;

    PpmBandReader(int fd, int width, int height)
        : fd_(fd), width_(width), height_(height), band_(std::size_t(width) * 4 * kBand) {}

    // The next band's RGBA rows and their count, 0 at the end or after a short read (failed).
    std::pair<const std::uint8_t*, int> next() {
        if (failed_ || y_ >= height_) return {nullptr, 0};
        const int rows = std::min(kBand, height_ - y_);
        const std::size_t pixels = std::size_t(width_) * std::size_t(rows);
        // The RGB bytes go to the end of the band and are widened forwards in place: pixel i is
        // written at 4i, below where pixel i + 1 is still to be read.
        std::uint8_t* rgba = band_.data();
        std::uint8_t* rgb = rgba + pixels;
        if (!readFully(rgb, pixels * 3)) {
            failed_ = true;
            return {nullptr, 0};
        }
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint8_t r = rgb[i * 3], g = rgb[i * 3 + 1], b = rgb[i * 3 + 2];
            rgba[i * 4] = r;
            rgba[i * 4 + 1] = g;
            rgba[i * 4 + 2] = b;
            rgba[i * 4 + 3] = 255;
        }
        y_ += rows;
        return {rgba, rows};
    }
    bool failed() const { return failed_; }

  private:
    // Reads exactly `size` bytes; false at a short read.
    bool readFully(std::uint8_t* out, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::read(fd_, out, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            out += n;
            size -= std::size_t(n);
        }
        return true;
    }

    int fd_;
    int width_;
    int height_;
    std::vector<std::uint8_t> band_;
    int y_ = 0;
    bool failed_ = false;
};

// The PPM header's width and height, read a byte at a time so that nothing after it is taken
// from the descriptor; false for anything but "P6 W H 255" and one white-space byte.
bool readPpmHeader(int fd, int& width, int& height) {
    std::string head;
    int fields = 0;
    bool inField = false;
    while (fields < 4 && head.size() < 64) {
        char c = 0;
        if (::read(fd, &c, 1) != 1) return false;
        const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (space && inField) ++fields;
        inField = !space;
        head.push_back(c);
    }
    int most = 0;
    char magic[3] = {};
    return std::sscanf(head.c_str(), "%2s %d %d %d", magic, &width, &height, &most) == 4 &&
           std::strcmp(magic, "P6") == 0 && most == 255 && width > 0 && height > 0;
}

int writeOnce(const char* in, const char* out) {
    const bool fromPipe = std::strcmp(in, "-") == 0;
    const int fd = fromPipe ? 0 : ::open(in, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    // A larger pipe lets the feeding process run further ahead between our reads.
    if (fromPipe) ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
    int width = 0, height = 0;
    if (!readPpmHeader(fd, width, height)) {
        if (!fromPipe) ::close(fd);
        return 1;
    }
    int status = 0;
    try {
        quillmark::drawing_export::FileByteSink sink(out);
        quillmark::drawing_export::ScrJpegWriter writer(sink, width, height, 300, kQuality);
        PpmBandReader reader(fd, width, height);
        for (auto band = reader.next(); band.second > 0; band = reader.next()) {
            const std::size_t bytes = std::size_t(width) * 4 * std::size_t(band.second);
            writer.appendRows(std::span<const std::uint8_t>(band.first, bytes), band.second);
        }
        if (reader.failed()) throw std::runtime_error("the PPM ended early");
        writer.finish();
        sink.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "writing failed: %s\n", e.what());
        status = 1;
    }
    if (!fromPipe) ::close(fd);
    return status;
}

bool writeSheetPpm(const std::string& path, uint32_t width, uint32_t height) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P6\n%u %u\n255\n", width, height);
    std::vector<uint8_t> row(std::size_t(width) * 3);
    bool ok = true;
    for (uint32_t y = 0; y < height && ok; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            quillmark::bench::scanPixel(x, y, row.data() + std::size_t(x) * 3,
                                        quillmark::bench::kJpegGrain);
        }
        ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmark::bench;
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        // Written under the memory policy the program sets for itself.
        quillmark::platform::setProcessMemoryPolicy();
        return writeOnce(argv[2], argv[3]);
    }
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
